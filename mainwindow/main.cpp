#include "LogFile.h"
#include "MainWindow.h"
#include "MessageBoxService.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Qt WebEngine, loaded with the map's plugin when the map is first shown, shares its
    // OpenGL contexts; that must be said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrom"));
    InstallLogFile(SettingsFolderForLog); // the file is opened at the first message

    // Problems found while the window is built are shown before it appears.
    MessageBoxService startMessages;
    SetMessageService(&startMessages);
    TMainWindow *w = CreateAppWindows();
    MessageBoxService messages(w);
    SetMessageService(&messages);

    w->show();
    const int rc = app.exec();

    SetMessageService(nullptr);
    DestroyAppWindows();
    return rc;
}
