// Renders the main window as it looks after start-up into a PNG, so that a person can look
// at it without a display:  render_main_window out.png [tab-index] [screen-height] [selector]
// where selector (birth, transit or midpoint) is a body selector shown open.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. The user's folders
// are those of $HOME, as for the program itself.

#include "MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: render_main_window out.png [tab-index] [screen-height] [birth|transit|midpoint]\n";
        return 2;
    }
    tAppSeams seams;
    seams.ShareDir = QStringLiteral(KESTROM_SHARE_DIR);
    seams.RunUpdateCheck = false;
    if (args.size() > 3)
        seams.ScreenHeight = args.at(3).toInt();
    TMainWindow *w = CreateAppWindows(seams);
    w->show();
    if (args.size() > 2)
        if (auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("MainPanel")))
            tabs->setCurrentIndex(args.at(2).toInt());
    if (args.size() > 4) {
        const QString expander = args.at(4) == u"birth" ? QStringLiteral("eBirthplanet")
                                 : args.at(4) == u"transit" ? QStringLiteral("eTransitPlanet")
                                                            : QStringLiteral("eMidpointPlanet");
        if (auto *e = w->findChild<QAbstractButton *>(expander))
            e->click();
    }
    QApplication::processEvents();
    const bool ok = w->grab().save(args.at(1));
    DestroyAppWindows();
    if (!ok) {
        QTextStream(stderr) << "cannot write " << args.at(1) << "\n";
        return 1;
    }
    return 0;
}
