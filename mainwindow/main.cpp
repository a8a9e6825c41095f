#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrom"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kestrom"));
    w.resize(1020, 654);
    w.show();
    return app.exec();
}
