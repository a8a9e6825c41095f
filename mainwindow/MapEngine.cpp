#include "MapEngine.h"

#include "UiLog.h"

#include <QDir>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>

QT_BEGIN_NAMESPACE
// Qt's own setter of the global share context (exported by Qt GUI, not in its public headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

QPluginLoader *gLoader = nullptr;
tMapEngine *gEngine = nullptr;

void DeleteShareContext()
{
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

// Qt WebEngine draws with OpenGL contexts that share one global context. Qt makes that
// context while the application object is built when Qt::AA_ShareOpenGLContexts is set, but
// under X11 that loads the OpenGL driver (Mesa's llvmpipe: some 50 MB and a thread per core)
// into every start, though the map may never be opened. So the context is made here, as Qt
// makes it, before the engine is loaded; the engine then finds what it asks for.
void ShareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        // No OpenGL on this display: the engine draws in software.
        qCInfo(lcUi) << "no OpenGL context for the map: it draws without the graphics card";
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(DeleteShareContext);
}

} // namespace

tMapEngine *MapEngine(QString *error)
{
    if (gEngine)
        return gEngine;
    if (!gLoader) {
        // Beside the executable; never searched for elsewhere (a library of that name in
        // the working folder or on a library path is not the program's).
        const QString file = QDir(QCoreApplication::applicationDirPath())
                                 .absoluteFilePath(QStringLiteral("libkestrom_mapengine.so"));
        gLoader = new QPluginLoader(file, QCoreApplication::instance());
    }
    if (!gLoader->isLoaded())
        ShareOpenGLContexts();
    if (QObject *instance = gLoader->instance())
        gEngine = qobject_cast<tMapEngine *>(instance);
    if (!gEngine && error)
        *error = gLoader->errorString();
    return gEngine;
}
