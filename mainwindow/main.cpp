#include "MainWindow.h"
#include "MessageBoxService.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrom"));

    MessageBoxService messages;
    SetMessageService(&messages);

    TMainWindow *w = CreateAppWindows();
    w->show();
    const int rc = app.exec();

    SetMessageService(nullptr);
    DestroyAppWindows();
    return rc;
}
