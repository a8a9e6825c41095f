#include "LogFile.h"
#include "MainWindow.h"
#include "MessageBoxService.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Qt WebEngine's shared OpenGL context is made when the map is first shown
    // (MapEngine), not here: the start loads no OpenGL driver.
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
