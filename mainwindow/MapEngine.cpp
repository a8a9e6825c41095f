#include "MapEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

namespace {

QPluginLoader *gLoader = nullptr;
tMapEngine *gEngine = nullptr;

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
    if (QObject *instance = gLoader->instance())
        gEngine = qobject_cast<tMapEngine *>(instance);
    if (!gEngine && error)
        *error = gLoader->errorString();
    return gEngine;
}

bool MapEngineLoaded()
{
    return gEngine != nullptr;
}
