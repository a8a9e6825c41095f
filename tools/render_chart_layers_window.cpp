// Computes a fixed pair of charts in the real main window and writes what each chart tab
// shows in each of its three views as a PNG, so that a person can look at the glue of
// calculation, drawing and images without a display:
//     render_chart_layers_window <folder>
// Files: <tab>_<view>.png with tab one, two, comp and view wheel, aspects, dignities.
// Chart One is 1 January 2000 12:00 UT in Berlin with all aspect families on, chart Two
// 15 August 1987 04:20 at UTC+2 in Zurich shown as chart One's outer ring.

#include "DateTexts.h"
#include "Frames.h"
#include "MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

template <class T>
T *Find(QObject *root, const char *name)
{
    return root->findChild<T *>(QLatin1String(name));
}

void SetPanel(QWidget *panel, const QString &person, const QString &date, const QString &time,
              const QString &zone, const QString &lon, const QString &lat)
{
    Find<QLineEdit>(panel, "person")->setText(person);
    Find<QLineEdit>(panel, "date")->setText(date);
    Find<QLineEdit>(panel, "time")->setText(time);
    Find<QLineEdit>(panel, "tz")->setText(zone);
    Find<QLineEdit>(panel, "lon")->setText(lon);
    Find<QLineEdit>(panel, "lat")->setText(lat);
    Find<QListWidget>(panel, "lb_kind")->setCurrentRow(0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: render_chart_layers_window <folder>\n";
        return 2;
    }
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.absolutePath())) {
        QTextStream(stderr) << "cannot create " << out.absolutePath() << "\n";
        return 1;
    }
    QTemporaryDir home;
    tAppSeams seams;
    seams.ShareDir = QStringLiteral(KESTROM_SHARE_DIR);
    seams.HomeDir = home.path();
    seams.ScreenHeight = 800;
    seams.RunUpdateCheck = false;
    TMainWindow *w = CreateAppWindows(seams);
    w->show();
    QApplication::processEvents();

    auto *tabs = Find<QTabWidget>(w, "MainPanel");
    SetPanel(w->IFTwo, QStringLiteral("Partner"),
             StringFromDate(1987, 8, 15), StringFromTime(4, 20, 0),
             QStringLiteral("+2"), QStringLiteral("8°33 E"), QStringLiteral("47°22 N"));
    tabs->setCurrentIndex(1);
    Find<QAbstractButton>(w->BFTwo, "ButtonRadix")->click();
    SetPanel(w->IFOne, QStringLiteral("Sample"),
             StringFromDate(2000, 1, 1), StringFromTime(12, 0, 0),
             QStringLiteral("0"), QStringLiteral("13°24 E"), QStringLiteral("52°31 N"));
    for (const char *name : {"cgAspects_0", "cgAspects_1", "cgAspects_2", "cgAspects_3"})
        Find<QAbstractButton>(w->CFOne, name)->setChecked(true);
    w->One.HasSyn = 1;
    tabs->setCurrentIndex(0);
    Find<QAbstractButton>(w->BFOne, "ButtonRadix")->click();

    const struct {
        const char *Tab;
        int Index;
        const char *Buttons[3];
    } spaces[] = {
        {"one", 0, {"ShowRadixOne", "ShowAspectsOne", "ShowDignityOne"}},
        {"two", 1, {"ShowRadixTwo", "ShowAspectsTwo", "ShowDignityTwo"}},
        {"comp", 2, {"ShowRadixComp", "ShowAspectsComp", "ShowDignityComp"}},
    };
    const char *views[3] = {"wheel", "aspects", "dignities"};
    bool ok = true;
    for (const auto &s : spaces) {
        tabs->setCurrentIndex(s.Index);
        for (int v = 0; v < 3; ++v) {
            Find<QAbstractButton>(w, s.Buttons[v])->click();
            QApplication::processEvents();
            const QString file = out.filePath(QStringLiteral("%1_%2.png").arg(QLatin1String(s.Tab), QLatin1String(views[v])));
            ok = tabs->currentWidget()->grab().save(file) && ok;
        }
        Find<QAbstractButton>(w, s.Buttons[0])->click();
    }
    DestroyAppWindows();
    if (!ok) {
        QTextStream(stderr) << "cannot write the images into " << out.absolutePath() << "\n";
        return 1;
    }
    return 0;
}
