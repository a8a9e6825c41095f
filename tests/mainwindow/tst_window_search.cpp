// The search tab in the real window: the placement and name searches over a generated tree
// of chart files and over a group, loading a found chart into a panel, the analysis drawn
// on its image with weights that take effect at once, and the group dialog's browsing,
// group files, export and import.

#include "AAF.h"
#include "FolderScanRun.h"
#include "Frames.h"
#include "GroupDialog.h"
#include "LangData.h"
#include "SearchResultModel.h"
#include "helpers_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QFile>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QStyle>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString U(const char *s) { return QString::fromUtf8(s); }

QString Chart(const char *name) { return QStringLiteral(KESTROM_SOURCE_DIR "/tests/core/fixtures/charts/") + U(name); }

// root/leo.aaf, root/huge.aaf (too large to read), root/sub/leo2.aaf, root/sub/aries.aaf,
// root/sub/two.aaf, root/sub/back -> root
struct tTree
{
    QTemporaryDir dir;
    QString root;
    tTree()
    {
        root = dir.path() + u'/';
        QDir(root).mkpath(U("sub"));
        QFile::copy(Chart("leo.aaf"), root + U("leo.aaf"));
        QFile::copy(Chart("leo2.aaf"), root + U("sub/leo2.aaf"));
        QFile::copy(Chart("aries.aaf"), root + U("sub/aries.aaf"));
        QFile::copy(Chart("two.aaf"), root + U("sub/two.aaf"));
        QFile huge(root + U("huge.aaf"));
        huge.open(QIODevice::WriteOnly);
        huge.resize(5 * 1024 * 1024);
        QFile::link(root, root + U("sub/back"));
    }
};

// The group dialog shows the folder it read: every folder but the root lists "..", and each
// folder these tests open holds subfolders or chart files.
bool Listed(TGroupDialog *d)
{
    return d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->count() > 0
           || d->findChild<QListView *>(QStringLiteral("GroupFiles"))->model()->rowCount() > 0;
}

struct tSearchWindow : tPanelsWindow
{
    template <class T> T *c(const char *name) const { return w->findChild<T *>(QLatin1String(name)); }
    QTableView *grid(const char *name) const { return c<QTableView>(name); }
    QComboBox *combo(const char *name) const { return c<QComboBox>(name); }
    QAbstractButton *button(const char *name) const { return c<QAbstractButton>(name); }
    QListWidget *planets() const { return c<QListWidget>("list_analyze_planets"); }
    static QLineEdit *root(QWidget *frame) { return frame->findChild<QLineEdit *>(QStringLiteral("SearchDir")); }
    QImage analysisImage() const { return c<tImageSpace>("AnalyzeSpace")->Image(); }
    // A walk runs while its Cancel button shows.
    bool walking() const { return !button("button_searchcancel")->isHidden(); }
    // Generous: under the sanitizers a walk over thousands of charts takes many seconds.
    void wait() const { QTRY_VERIFY_WITH_TIMEOUT(!walking(), 120000); }
    static QStringList rows(QTableView *grid)
    {
        const QAbstractItemModel *m = grid->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList messages(tMsgKind kind) const { return fx.Messages.Of(kind); }
    QStringList analysisTexts() const
    {
        QStringList out;
        for (const tTextLayout &t : w->rAnalyzeSpace)
            out << t.Text;
        return out;
    }
};

void SelectLanguage(TMainWindow *w, const QString &suffix)
{
    auto *cb = w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
    const int index = w->Languages.LanList.indexOf(suffix);
    QVERIFY(index >= 0);
    if (cb->currentIndex() != index)
        cb->setCurrentIndex(index);
    QCOMPARE(w->Languages.LanIndex, index);
}

// A cell's text as the grid draws it: cut with an ellipsis to the room its column gives
// (the cell less its grid line and the text margins on both sides).
QString ShownText(QTableView *grid, int row, int column)
{
    const QString text = grid->model()->index(row, column).data().toString();
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const int room = grid->columnWidth(column) - (grid->showGrid() ? 1 : 0) - 2 * margin;
    return QFontMetrics(grid->font()).elidedText(text, grid->textElideMode(), room);
}

// The same for a row of a list.
QString ShownItemText(QListView *list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int room = list->visualRect(index).width() - 2 * margin;
    return QFontMetrics(list->font()).elidedText(index.data().toString(), list->textElideMode(), room);
}

QStringList ShownRows(QTableView *grid)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            cells << ShownText(grid, r, c);
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestWindowSearch : public QObject
{
    Q_OBJECT
private slots:
    void placementSearchAndLoad();
    void nameSearch();
    void emptyResultsAreSaid_data();
    void emptyResultsAreSaid();
    void groupSearch();
    void analysisDrawnAndWeighted();
    void cancelledWalk();
    void walkReportsWhatItPassedOver();
    void resultRowsReadable_data();
    void resultRowsReadable();
    void openFolderOnlyForFolders();
    void groupDialogBrowseAndFiles();
    void groupDialogExportImport();
    void millionRowsHandedOverWithoutPause();
    void groupDialogMillionEntriesWithoutPause();
};

void TestWindowSearch::placementSearchAndLoad()
{
    tTree t;
    tSearchWindow s;
    s.root(s.w->DFSearchFor)->setText(t.root);
    s.combo("list_search_planets")->setCurrentIndex(0); // Sun
    s.combo("list_search_signs")->setCurrentIndex(4);   // in Leo
    s.button("button_searchfor")->click();
    QVERIFY(s.walking() || s.grid("gSearchForResults")->model()->rowCount() > 0);
    s.wait();
    QCOMPARE(s.rows(s.grid("gSearchForResults")),
             (QStringList{U(" 0 le 00|leo2|sub|Load into 1|Load into 2"), U(" 8 le 30|leo||Load into 1|Load into 2")}));
    QVERIFY(s.c<QProgressBar>("SearchProgress")->isHidden());
    // The file too large to read is reported once, after the walk.
    const QStringList warnings = s.messages(tMsgKind::Warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(U("Not everything could be searched (1 entries):")), qPrintable(warnings.first()));
    QVERIFY(warnings.first().contains(t.root + U("huge.aaf: The file is larger than 4 MB")));

    // A later analysis elsewhere does not change which file a row loads.
    s.root(s.w->DFAnalyze)->setText(t.root + U("sub/"));
    s.button("button_analyze")->click();
    s.wait();
    s.w->gSearchForResultsCellClick(3, 1);
    QCOMPARE(s.tab(), U("WheelOne"));
    QCOMPARE(s.in(one, "person")->text(), U("Leo"));
    QCOMPARE(s.in(one, "place")->text(), U("Berlin"));
    s.w->gSearchForResultsCellClick(4, 0);
    QCOMPARE(s.tab(), U("WheelTwo"));
    QCOMPARE(s.in(two, "person")->text(), U("Leo2, Second"));
    // Other columns load nothing.
    s.in(two, "person")->setText(U("kept"));
    s.w->gSearchForResultsCellClick(1, 0);
    QCOMPARE(s.in(two, "person")->text(), U("kept"));
}

void TestWindowSearch::nameSearch()
{
    tTree t;
    tSearchWindow s;
    s.root(s.w->DFIncSearch)->setText(t.root);
    s.c<QLineEdit>("IncSearchEdit")->setText(U("LEO"));
    s.button("button_incsearch")->click();
    s.wait();
    QCOMPARE(s.rows(s.grid("gIncSearchResults")),
             (QStringList{U("leo||Load into 1|Load into 2"), U("leo2|sub|Load into 1|Load into 2")}));
    // Files of several charts are listed: the name search does not open them.
    s.c<QLineEdit>("IncSearchEdit")->setText(U("two"));
    s.button("button_incsearch")->click();
    s.wait();
    QCOMPARE(s.rows(s.grid("gIncSearchResults")), QStringList{U("two|sub|Load into 1|Load into 2")});
    s.w->gIncSearchResultsCellClick(2, 0);
    QCOMPARE(s.in(one, "person")->text(), U("First"));
    QVERIFY(s.messages(tMsgKind::Warning).isEmpty());
}

// Searches that find nothing say so: an empty name is asked for first, a name or a
// placement no chart has is reported under the page, and the statistics ask for a body.
void TestWindowSearch::emptyResultsAreSaid_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "_en";
    QTest::newRow("German") << "_de";
}

void TestWindowSearch::emptyResultsAreSaid()
{
    QFETCH(QString, language);
    tTree t;
    tSearchWindow s;
    SelectLanguage(s.w, language);
    auto *status = s.c<QLabel>("SearchStatus");
    const auto information = [&s] { return s.messages(tMsgKind::Information); };
    s.fx.Messages.Shown.clear();

    // An empty name: nothing is walked, the user is asked for a name.
    s.showTab("Search");
    s.c<QTabWidget>("SearchPanel")->setCurrentWidget(s.c<QWidget>("IncSearch"));
    s.root(s.w->DFIncSearch)->setText(t.root);
    s.c<QLineEdit>("IncSearchEdit")->setText(U("  "));
    s.button("button_incsearch")->click();
    QVERIFY(!s.walking());
    QCOMPARE(information(), QStringList{GetTrans(U("IncSearchEmpty"))});
    // A name no chart file has: the status line says the search found nothing.
    s.c<QLineEdit>("IncSearchEdit")->setText(U("Nobody"));
    s.button("button_incsearch")->click();
    s.wait();
    QCOMPARE(s.grid("gIncSearchResults")->model()->rowCount(), 0);
    QVERIFY(status->isVisible());
    QVERIFY2(status->text().startsWith(GetTrans(U("walkNothingFound")).section(U("%1"), 0, 0)), qPrintable(status->text()));
    // One that is found: the line goes.
    s.c<QLineEdit>("IncSearchEdit")->setText(U("leo"));
    s.button("button_incsearch")->click();
    s.wait();
    QCOMPARE(s.grid("gIncSearchResults")->model()->rowCount(), 2);
    QVERIFY(!status->isVisible());

    // Statistics with no body chosen: asked for one, nothing drawn, nothing walked.
    s.c<QTabWidget>("SearchPanel")->setCurrentWidget(s.c<QWidget>("Analyze"));
    s.root(s.w->DFAnalyze)->setText(t.root);
    s.planets()->clearSelection();
    s.button("button_analyze")->click();
    QVERIFY(!s.walking());
    QCOMPARE(information().size(), 2);
    QCOMPARE(information().last(), GetTrans(U("AnalyzeNoBody")));
    QVERIFY(s.analysisTexts().isEmpty());
    // A folder without charts: nothing to count, and the status line says so.
    QTemporaryDir empty;
    s.root(s.w->DFAnalyze)->setText(empty.path());
    s.planets()->item(0)->setSelected(true);
    s.button("button_analyze")->click();
    s.wait();
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), GetTrans(U("walkNoCharts")));
    QCOMPARE(information().size(), 2);
}

void TestWindowSearch::groupSearch()
{
    tTree t;
    tSearchWindow s;
    s.w->DataDir = t.root;
    s.w->GroupSearchFor = {U("sub/leo2.aaf"), U("gone.aaf"), t.root + U("leo.aaf")};
    s.root(s.w->DFSearchFor)->setText(U("Group mine"));
    s.combo("list_search_planets")->setCurrentIndex(1); // Moon
    s.combo("list_search_signs")->setCurrentIndex(14);  // in house 3
    s.button("button_searchfor")->click();
    s.wait();
    QCOMPARE(s.rows(s.grid("gSearchForResults")),
             QStringList{U("28 ta 00|leo2|") + t.root + U("sub|Load into 1|Load into 2")});
    const QStringList warnings = s.messages(tMsgKind::Warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains(U("gone.aaf: File not found")));
    s.w->gSearchForResultsCellClick(3, 0);
    QCOMPARE(s.in(one, "person")->text(), U("Leo2, Second"));

    // The name search reads no file, yet passes over no entry without a word either.
    s.w->GroupIncSearch = {U("sub/leo2.aaf"), U("gone.aaf"), t.root + U("leo.aaf"), U("sub")};
    s.root(s.w->DFIncSearch)->setText(U("Group mine"));
    s.c<QLineEdit>("IncSearchEdit")->setText(U("leo"));
    s.button("button_incsearch")->click();
    s.wait();
    QCOMPARE(s.rows(s.grid("gIncSearchResults")),
             (QStringList{U("leo|") + t.dir.path() + U("|Load into 1|Load into 2"),
                          U("leo2|") + t.root + U("sub|Load into 1|Load into 2")}));
    const QStringList named = s.messages(tMsgKind::Warning).mid(1);
    QCOMPARE(named.size(), 1);
    QVERIFY2(named.first().startsWith(U("Not everything could be searched (2 entries):")), qPrintable(named.first()));
    QVERIFY(named.first().contains(U("\ngone.aaf: File not found")));
    QVERIFY(named.first().contains(U("\nsub: This is not a chart file.")));
}

void TestWindowSearch::analysisDrawnAndWeighted()
{
    tTree t;
    tSearchWindow s;
    s.root(s.w->DFAnalyze)->setText(t.root);
    s.combo("list_analyze")->setCurrentIndex(1); // signs
    s.combo("list_analyze_weighed")->setCurrentIndex(0);
    s.planets()->item(0)->setSelected(true); // Sun
    s.button("button_analyze")->click();
    s.wait();
    QVERIFY(!s.w->NewAnalysis);
    // Suns: Leo twice (leo, leo2), Aries once (aries); two.aaf holds two charts.
    QVERIFY(s.analysisTexts().contains(U(" (n=3)")));
    const QImage image = s.analysisImage();
    QCOMPARE(image.pixel(270, 100), QRgb(0xFFD75761)); // Leo, full height, fire
    QCOMPARE(image.pixel(70, 300), QRgb(0xFFD75761));  // Aries, half height
    QCOMPARE(image.pixel(70, 100), QRgb(0xFFFFFFFF));  // above it
    QCOMPARE(image.pixel(120, 300), QRgb(0xFFFFFFFF)); // Taurus: no Sun there

    // Sun and Moon weighted: Aries 1 Sun + 1 Moon, Taurus 1 Moon, Leo 2 Suns.
    s.planets()->item(1)->setSelected(true);
    s.combo("list_analyze_weighed")->setCurrentIndex(1);
    s.w->WeightEdits().at(0)->setText(U("1"));
    s.w->WeightEdits().at(1)->setText(U("1"));
    s.button("button_analyze")->click();
    QVERIFY(!s.walking()); // drawn again from the stored counts
    QVERIFY(s.analysisTexts().contains(U("(40%)")));
    QVERIFY(s.analysisTexts().contains(U("(20%)")));
    // A change of a weight shows at once: Sun 3 gives Leo 6 of 11.
    s.w->WeightEdits().at(0)->setText(U("3"));
    QVERIFY(s.analysisTexts().contains(U("(55%)")));
    QVERIFY(s.analysisTexts().contains(U("(9%)")));

    // Another root is counted anew: sub/ with leo2 and aries, and through its link back up
    // the root's leo once (the folder sub/ is not walked a second time).
    s.combo("list_analyze_weighed")->setCurrentIndex(0);
    s.planets()->item(1)->setSelected(false);
    s.root(s.w->DFAnalyze)->setText(t.root + U("sub"));
    QVERIFY(s.w->NewAnalysis);
    s.button("button_analyze")->click();
    s.wait();
    QVERIFY(s.analysisTexts().contains(U(" (n=3)")));
    s.root(s.w->DFAnalyze)->setText(t.root + U("sub/"));
    s.planets()->item(0)->setSelected(false);
    s.planets()->item(19)->setSelected(true); // ascendant: leo2 and leo
    s.combo("list_analyze")->setCurrentIndex(4);                   // houses: none for the axes
    s.button("button_analyze")->click();
    s.wait();
    QVERIFY(s.analysisTexts().contains(U(" (n=0)")));
}

void TestWindowSearch::cancelledWalk()
{
    // Enough charts that the walk is still running when the cancel button is pressed.
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QFile source(Chart("leo.aaf"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray chart = source.readAll();
    for (int i = 0; i < 3000; ++i) {
        QFile f(root + QStringLiteral("c%1.aaf").arg(i));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(chart);
    }
    tSearchWindow s;
    s.root(s.w->DFAnalyze)->setText(root);
    s.combo("list_analyze")->setCurrentIndex(1);
    s.planets()->item(0)->setSelected(true);
    s.button("button_analyze")->click();
    QVERIFY(s.walking());
    QVERIFY(!s.c<QProgressBar>("SearchProgress")->isHidden());
    QVERIFY(!s.button("button_searchcancel")->isHidden());
    s.button("button_searchcancel")->click();
    s.wait();
    QVERIFY(s.c<QProgressBar>("SearchProgress")->isHidden());
    QVERIFY(s.button("button_searchcancel")->isHidden());
    // What was counted is shown, marked as cancelled with how far it got; the next run
    // counts again.
    const int counted = s.w->AnalyzeResult.Files;
    QVERIFY(counted < 3000);
    QVERIFY(s.w->NewAnalysis);
    auto *status = s.c<QLabel>("SearchStatus");
    s.c<QTabWidget>("SearchPanel")->setCurrentWidget(s.c<QWidget>("Analyze"));
    QVERIFY(!status->isHidden());
    QCOMPARE(status->text(), U("Cancelled after %1 chart files, in the folder %2: the results are incomplete.")
                                 .arg(QLocale().toString(counted), root));
    // The mark belongs to the analysis page, not to the searches beside it.
    s.c<QTabWidget>("SearchPanel")->setCurrentWidget(s.c<QWidget>("IncSearch"));
    QVERIFY(status->isHidden());
    s.c<QTabWidget>("SearchPanel")->setCurrentWidget(s.c<QWidget>("Analyze"));
    s.button("button_analyze")->click();
    s.wait();
    QVERIFY(status->isHidden());
    QCOMPARE(s.w->AnalyzeResult.Files, 3000);
    QVERIFY(!s.w->NewAnalysis);
    QVERIFY(s.analysisTexts().contains(QStringLiteral(" (n=3000)")));
}

void TestWindowSearch::walkReportsWhatItPassedOver()
{
    // A chart under a Latin-1 name, one in a Latin-1 folder, and an imported chart without
    // stored positions.
    tTree t;
    const auto copyTo = [](const char *fixture, const QByteArray &to) {
        QFile source(Chart(fixture));
        if (!source.open(QIODevice::ReadOnly))
            return false;
        const QByteArray chart = source.readAll();
        const int fd = ::open(to.constData(), O_WRONLY | O_CREAT, 0644);
        const bool written = fd >= 0 && ::write(fd, chart.constData(), size_t(chart.size())) == ssize_t(chart.size());
        ::close(fd);
        return written;
    };
    const QByteArray latin1 = QFile::encodeName(t.root) + "Jos\xE9.aaf";
    const QByteArray latin1Folder = QFile::encodeName(t.root) + "M\xFCnchen";
    QVERIFY(copyTo("leo.aaf", latin1));
    QCOMPARE(::mkdir(latin1Folder.constData(), 0755), 0);
    QVERIFY(copyTo("aries.aaf", latin1Folder + "/aries.aaf"));
    QFile imported(t.root + U("imported.aaf"));
    QVERIFY(imported.open(QIODevice::WriteOnly));
    imported.write("#A93:Imported,Anna,f,1.1.2000,12:00,Here,There\n#B93:*,52n31,13e24,1e00,0\n");
    imported.close();

    tSearchWindow s;
    s.root(s.w->DFSearchFor)->setText(t.root);
    s.combo("list_search_planets")->setCurrentIndex(0); // Sun
    s.combo("list_search_signs")->setCurrentIndex(4);   // in Leo
    s.button("button_searchfor")->click();
    s.wait();
    QCOMPARE(s.rows(s.grid("gSearchForResults")),
             (QStringList{U(" 0 le 00|leo2|sub|Load into 1|Load into 2"), U(" 8 le 30|Jos\\xE9||Load into 1|Load into 2"),
                          U(" 8 le 30|leo||Load into 1|Load into 2")}));
    const QStringList warnings = s.messages(tMsgKind::Warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(U("Charts that store no positions and were not searched: 1.")),
             qPrintable(warnings.first()));
    QVERIFY(warnings.first().contains(U("Not everything could be searched (3 entries):")));
    QVERIFY(warnings.first().contains(t.root + U("Jos\\xE9.aaf: the name is not valid UTF-8; searched")));
    QVERIFY(warnings.first().contains(t.root + U("M\\xFCnchen: the name is not valid UTF-8; searched")));
    // Its row loads the file by the name's bytes.
    s.in(one, "person")->setText(U("kept"));
    s.w->gSearchForResultsCellClick(3, 1);
    QVERIFY(s.messages(tMsgKind::Error).isEmpty());
    QCOMPARE(s.in(one, "person")->text(), U("Leo"));
    QCOMPARE(s.in(one, "place")->text(), U("Berlin"));

    // The same for a name search, through a folder whose name is not UTF-8.
    s.root(s.w->DFIncSearch)->setText(t.root);
    s.c<QLineEdit>("IncSearchEdit")->setText(U("aries"));
    s.button("button_incsearch")->click();
    s.wait();
    QCOMPARE(s.rows(s.grid("gIncSearchResults")),
             (QStringList{U("aries|M\\xFCnchen|Load into 1|Load into 2"), U("aries|sub|Load into 1|Load into 2")}));
    s.w->gIncSearchResultsCellClick(3, 0);
    QCOMPARE(s.tab(), U("WheelTwo"));
    QVERIFY(s.messages(tMsgKind::Error).isEmpty());
    QCOMPARE(s.in(two, "person")->text(), U("Aries"));

    // A file gone since the walk is reported as any file not found.
    QCOMPARE(::unlink(latin1.constData()), 0);
    s.in(one, "person")->setText(U("kept"));
    s.w->gSearchForResultsCellClick(3, 1);
    QCOMPARE(s.messages(tMsgKind::Error), QStringList{U("File not found")});
    QCOMPARE(s.in(one, "person")->text(), U("kept"));
    QCOMPARE(::unlink((latin1Folder + "/aries.aaf").constData()), 0);
    QCOMPARE(::rmdir(latin1Folder.constData()), 0);
}

void TestWindowSearch::resultRowsReadable_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << U("_en");
    QTest::newRow("German") << U("_de");
}

void TestWindowSearch::resultRowsReadable()
{
    // Long names that differ only at their ends, in a deep folder, at 1366x768: every row
    // of a different chart must read differently, as drawn.
    QFETCH(QString, language);
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    const QString folder = U("Sammlung der Familie Müller-Lüdenscheidt/Zweig Hans-Joachim von Hohenzollern/");
    QVERIFY(QDir(root).mkpath(folder));
    QStringList names;
    for (const char *end : {"Anna", "Anne", "Anna-Maria", "Annabell"})
        names << U("Müller-Lüdenscheidt, Hans-Joachim Maximilian Friedrich ") + U(end);
    for (const QString &name : names)
        QVERIFY(QFile::copy(Chart("leo.aaf"), root + folder + name + U(".aaf")));
    QVERIFY(QFile::copy(Chart("leo.aaf"), root + U("Müller.aaf")));

    tSearchWindow s;
    SelectLanguage(s.w, language);
    s.w->resize(1366, 768);
    s.w->show();
    s.showTab("Search");
    s.root(s.w->DFIncSearch)->setText(root);
    s.c<QLineEdit>("IncSearchEdit")->setText(U("müller"));
    s.button("button_incsearch")->click();
    s.wait();
    s.root(s.w->DFSearchFor)->setText(root);
    s.combo("list_search_planets")->setCurrentIndex(0); // Sun
    s.combo("list_search_signs")->setCurrentIndex(4);   // in Leo
    s.button("button_searchfor")->click();
    s.wait();
    QApplication::processEvents();
    for (const char *name : {"gIncSearchResults", "gSearchForResults"}) {
        QTableView *grid = s.grid(name);
        QCOMPARE(grid->model()->rowCount(), 5);
        const QStringList shown = ShownRows(grid);
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 5);
        // Names and folders are whole.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < grid->model()->columnCount() - 2; ++c)
                QCOMPARE(ShownText(grid, r, c), grid->model()->index(r, c).data().toString());
    }

    // The group dialog: the folder's files and the group's entries, whole.
    TGroupDialog *d = GroupDialog;
    d->RootDir = root;
    d->SetGroupEntries({});
    d->show();
    d->ReadDir(root + folder);
    QTRY_VERIFY(Listed(d));
    auto *files = d->findChild<QListView *>(QStringLiteral("GroupFiles"));
    QCOMPARE(files->model()->rowCount(), 4);
    files->selectAll();
    d->button_selectClick();
    auto *group = d->findChild<QListView *>(QStringLiteral("GroupList"));
    QCOMPARE(group->model()->rowCount(), 4);
    QApplication::processEvents();
    for (QListView *list : {files, group}) {
        QSet<QString> seen;
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QString text = list->model()->index(r, 0).data().toString();
            QCOMPARE(ShownItemText(list, r), text);
            seen.insert(text);
        }
        QCOMPARE(seen.size(), 4);
    }
    d->hide();
}

void TestWindowSearch::openFolderOnlyForFolders()
{
    tTree t;
    tSearchWindow s;
    QList<QUrl> opened;
    s.w->OpenFolderUrl = [&opened](const QUrl &url) {
        opened << url;
        return true;
    };
    s.root(s.w->DFSearchFor)->setText(t.root + U("sub"));
    s.w->DFSearchFor->findChild<QAbstractButton *>(QStringLiteral("StartExplorer"))->click();
    s.root(s.w->DFSearchFor)->setText(t.root + U("leo.aaf"));
    s.w->DFSearchFor->findChild<QAbstractButton *>(QStringLiteral("StartExplorer"))->click();
    s.root(s.w->DFSearchFor)->setText(t.root + U("nothing"));
    s.w->DFSearchFor->findChild<QAbstractButton *>(QStringLiteral("StartExplorer"))->click();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(t.root + U("sub")).canonicalFilePath())});
}

void TestWindowSearch::groupDialogBrowseAndFiles()
{
    tTree t;
    tSearchWindow s;
    TGroupDialog *d = GroupDialog;
    QVERIFY(d);
    d->RootDir = t.root;
    d->FileDialogs = &s.files;
    d->Questions = &s.fx.Questions;
    bool changed = false;
    d->OnGroupChanged = [&changed] { changed = true; };
    d->SetGroupEntries({});
    auto *files = d->findChild<QListView *>(QStringLiteral("GroupFiles"));
    const auto fileNames = [files] {
        QStringList out;
        for (int r = 0; r < files->model()->rowCount(); ++r)
            out << files->model()->index(r, 0).data().toString();
        return out;
    };
    d->ReadDir(t.root);
    QTRY_VERIFY(Listed(d));
    QCOMPARE(d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->item(0)->text(), U("sub"));
    QCOMPARE(fileNames(), (QStringList{U("huge.aaf"), U("leo.aaf")}));
    d->GroupDirsItemClick(d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->item(0));
    QTRY_VERIFY(Listed(d));
    QCOMPARE(d->CurrDir, t.root + U("sub/"));
    QCOMPARE(d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->item(0)->text(), U(".."));
    QCOMPARE(fileNames(), (QStringList{U("aries.aaf"), U("leo2.aaf"), U("two.aaf")}));
    files->selectionModel()->select(files->model()->index(1, 0), QItemSelectionModel::Select); // leo2.aaf
    d->button_selectClick();
    d->button_selectClick();
    QCOMPARE(d->GroupEntries(), QStringList{U("sub/leo2.aaf")});
    d->GroupDirsItemClick(d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->item(0));
    QTRY_VERIFY(Listed(d));
    QCOMPARE(d->CurrDir, t.root);
    QVERIFY(d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->findItems(U(".."), Qt::MatchExactly).isEmpty());

    s.files.Saves = {t.root + U("mine.kqg")};
    d->button_saveClick();
    QCOMPARE(d->GroupName, t.root + U("mine.kqg"));
    QVERIFY(s.messages(tMsgKind::Information).contains(U("mine.kqg has been saved.")));
    d->button_newClick();
    QVERIFY(changed);
    QVERIFY(d->GroupEntries().isEmpty());
    s.files.Opens = {t.root + U("mine.kqg")};
    d->button_loadClick();
    QCOMPARE(d->GroupEntries(), QStringList{U("sub/leo2.aaf")});
    s.files.Opens = {t.root + U("missing.kqg")};
    d->button_loadClick();
    QCOMPARE(s.messages(tMsgKind::Error).value(0), U("File not found"));
    // Saving over the file asks first; No keeps it.
    d->SetGroupEntries({U("other.aaf")});
    s.fx.Questions.Answers = {tAnswer::No};
    s.files.Saves = {t.root + U("mine.kqg")};
    d->button_saveClick();
    QCOMPARE(s.fx.Questions.Asked.size(), 1);
    QVERIFY(s.fx.Questions.Asked.first().contains(U("exists already.")));
    QFile f(t.root + U("mine.kqg"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBFsub/leo2.aaf\n"));
}

void TestWindowSearch::groupDialogExportImport()
{
    tTree t;
    tSearchWindow s;
    TGroupDialog *d = GroupDialog;
    d->RootDir = t.root;
    d->FileDialogs = &s.files;
    d->Questions = &s.fx.Questions;
    d->SetGroupEntries({U("leo.aaf"), U("sub/leo2.aaf"), U("gone.aaf"), U("huge.aaf")});
    s.files.Saves = {t.root + U("all.qck")};
    d->button_exportClick();
    const QStringList info = s.messages(tMsgKind::Information);
    QCOMPARE(info.size(), 1);
    QVERIFY(info.first().startsWith(U("all.qck has been saved.")));
    QVERIFY(info.first().contains(U("gone.aaf: File not found")));
    QVERIFY2(info.first().contains(U("huge.aaf: The file is larger than 4 MB")), qPrintable(info.first()));
    QVERIFY2(info.first().contains(U("The Quick*Chart format cannot hold these")), qPrintable(info.first()));

    d->SetGroupEntries({});
    s.files.Opens = {t.root + U("all.qck")};
    d->button_importClick();
    QCOMPARE(d->GroupEntries(), (QStringList{U("all/Leo.aaf"), U("all/Leo2,Second.aaf")}));
    QVERIFY(s.messages(tMsgKind::Information).last().startsWith(U("2 charts were saved")));
    QVERIFY(QFile::exists(t.root + U("all/Leo2,Second.aaf")));

    // Two lines of one name make two files; the message names the free name the later got.
    QFile twice(t.root + U("twice.qck"));
    QVERIFY(twice.open(QIODevice::WriteOnly));
    twice.write("Smith,John             JUL 04, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York,USA\n"
                "Smith,John             JUL 05, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York,USA\n");
    twice.close();
    s.files.Opens = {twice.fileName()};
    d->button_importClick();
    const QString both = s.messages(tMsgKind::Information).last();
    QVERIFY2(both.startsWith(U("2 charts were saved")), qPrintable(both));
    QVERIFY2(both.contains(U("Line 2 (Smith,John): An earlier chart of this import has the same name; this one was "
                             "saved as [Smith,John (2).aaf]")),
             qPrintable(both));
    QVERIFY(d->GroupEntries().contains(U("twice/Smith,John.aaf")));
    QVERIFY(d->GroupEntries().contains(U("twice/Smith,John (2).aaf")));

    // One chart is one chart; a three-part place is kept, and the message says how.
    QFile once(t.root + U("once.qck"));
    QVERIFY(once.open(QIODevice::WriteOnly));
    once.write("Hendrix,Jimi           NOV 27, 194210:15:00 AM PWT+07:00122W19:57\"47N36:23\"Seattle, WA, USA\n");
    once.close();
    s.files.Opens = {once.fileName()};
    d->button_importClick();
    const QString one = s.messages(tMsgKind::Information).last();
    QVERIFY2(one.startsWith(U("1 chart was saved as a single file")), qPrintable(one));
    QVERIFY2(one.contains(U("Line 1 (Hendrix,Jimi): Place: A chart file holds no comma inside the place")), qPrintable(one));

    // A file beyond what an import reads is refused with its limit named.
    QFile tooLarge(t.root + U("everything.qck"));
    QVERIFY(tooLarge.open(QIODevice::WriteOnly));
    QVERIFY(tooLarge.resize(AAFMaxImportSize + 1)); // sparse
    tooLarge.close();
    s.files.Opens = {tooLarge.fileName()};
    d->button_importClick();
    const QStringList errors = s.messages(tMsgKind::Error);
    QVERIFY(!errors.isEmpty());
    QVERIFY2(errors.last().startsWith(U("The file is larger than 64 MB")), qPrintable(errors.last()));
}

void TestWindowSearch::millionRowsHandedOverWithoutPause()
{
    // A name search that finds a million charts: the rows reach the shown grid in eight
    // hand-overs, each made ready as the walk's worker makes them, while a tick timer
    // measures how long the window's thread stands still.
    tSearchWindow s;
    s.w->resize(1366, 768);
    s.w->show();
    s.showTab("Search");
    s.c<QTabWidget>("SearchPanel")->setCurrentWidget(s.c<QWidget>("IncSearch"));
    QTableView *grid = s.grid("gIncSearchResults");
    auto *model = qobject_cast<tSearchResultModel *>(grid->model());
    QVERIFY(model);
    const QString root = U("/data/charts/");
    model->reset(root);
    constexpr int kRows = 1000000, kHandovers = 8;
    QList<QList<tScanRow>> found(kHandovers);
    QRandomGenerator rng(40);
    QString widestName;
    for (int i = 0; i < kRows; ++i) {
        tScanRow row;
        const QString name = QStringLiteral("Miller %1, Anna").arg(rng.bounded(10000000));
        // One long name, to be shown whole.
        row.Shown = root + QStringLiteral("sub%1/").arg(i % 100) + (i == 777777 ? name + U(" Maximiliane Friederike") : name)
                    + U(".aaf");
        found[i % kHandovers].append(std::move(row));
    }
    std::vector<tResultBatch> batches;
    tResultPlacer placer(false, root, grid->font());
    for (const QList<tScanRow> &rows : found)
        batches.push_back(placer.place(rows));
    found.clear();

    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = qMax(longest, sinceTick.restart());
    });
    int handed = 0;
    QTimer handover;
    handover.setInterval(100);
    QObject::connect(&handover, &QTimer::timeout, [&] {
        if (handed < kHandovers)
            TakeResultBatch(grid, std::move(batches[size_t(handed++)]));
    });
    QTest::qWait(100); // the window drawn
    sinceTick.start();
    tick.start();
    handover.start();
    QTRY_COMPARE_WITH_TIMEOUT(handed, kHandovers, 120000);
    QTest::qWait(200); // the last rows drawn
    qInfo() << "longest pause of the window's thread:" << longest << "ms";
    QCOMPARE(model->rowCount(), kRows);
    // Sorted by name without regard to case, rows of equal names in the order they came.
    for (int r = 1; r < kRows; r += 997)
        QVERIFY(model->text(r - 1, 0).compare(model->text(r, 0), Qt::CaseInsensitive) <= 0);
    // The long name shows whole.
    const QModelIndexList longName = model->match(model->index(0, 0), Qt::DisplayRole, U("Maximiliane"), 1, Qt::MatchContains);
    QCOMPARE(longName.size(), 1);
    grid->scrollTo(longName.first());
    QCOMPARE(ShownText(grid, longName.first().row(), 0), longName.first().data().toString());
    // Wide margin: the sanitizer builds on a loaded machine run several times slower;
    // making and merging all rows on the window's thread paused it 0.35-1.4 s.
#ifdef __SANITIZE_ADDRESS__
    constexpr qint64 allowedMs = 600; // about 110 ms alone under the sanitizer
#else
    constexpr qint64 allowedMs = 250;
#endif
    QVERIFY2(longest < allowedMs, qPrintable(QString::number(longest)));
}

void TestWindowSearch::groupDialogMillionEntriesWithoutPause()
{
    // A group of a million entries shown, then a million chosen files added to it (half
    // of them already in it), while a tick timer measures how long the window's thread
    // stands still. A folder of a few thousand files is chosen whole and added the way a
    // user does it, to show that the button takes the same way.
    tSearchWindow s;
    TGroupDialog *d = GroupDialog;
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QVERIFY(QDir(root).mkpath(U("few")));
    constexpr int kFew = 3000;
    for (int i = 0; i < kFew; ++i) {
        QFile f(root + QStringLiteral("few/Few %1.aaf").arg(i, 4, 10, QChar(u'0')));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    d->RootDir = root;
    d->SetGroupEntries({});
    d->show();
    QTRY_VERIFY(Listed(d));

    constexpr int kEntries = 1000000;
    const QString deep = U("Sammlung der Familie Müller-Lüdenscheidt/Zweig Hans-Joachim/");
    QStringList group, chosen;
    group.reserve(kEntries);
    chosen.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        // Every other chosen file is in the group already: those are not added twice.
        group << deep + QStringLiteral("sub%1/Miller %2, Anna.aaf").arg(2 * i % 100).arg(2 * i);
        chosen << root + deep + QStringLiteral("sub%1/Miller %2, Anna.aaf").arg(i % 100).arg(i);
    }

    auto *list = d->findChild<QListView *>(QStringLiteral("GroupList"));
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = qMax(longest, sinceTick.restart()); });
    // The longest pause from the step until the list shows `rows` rows, drawn.
    const auto measure = [&](const std::function<void()> &step, int rows, qint64 &pause) {
        bool done = false;
        QTimer::singleShot(20, d, [&] {
            step();
            done = true;
        });
        sinceTick.start();
        longest = 0;
        tick.start();
        QTRY_VERIFY_WITH_TIMEOUT(done && list->model()->rowCount() == rows, 120000);
        QTest::qWait(100);
        tick.stop();
        pause = longest;
    };

    qint64 showing = -1, adding = -1;
    measure([&] { d->SetGroupEntries(group); }, kEntries, showing);
    QCOMPARE(d->GroupEntries(), group);
    measure([&] { d->AddAllToGroup(chosen); }, kEntries + kEntries / 2, adding);
    qInfo() << "longest pause of the window's thread: showing" << showing << "ms, adding" << adding << "ms";
    const QStringList entries = d->GroupEntries();
    QCOMPARE(entries.size(), kEntries + kEntries / 2);
    QCOMPARE(entries.first(), group.first());
    QCOMPARE(entries.at(kEntries - 1), group.last());
    // The new entries follow in the order chosen, relative to the root.
    QCOMPARE(entries.at(kEntries), deep + U("sub1/Miller 1, Anna.aaf"));
    QCOMPARE(entries.last(), deep + U("sub99/Miller 999999, Anna.aaf"));
    // The longest entry shows whole, once the list is laid out that far.
    const int longRow = kEntries + kEntries / 2 - 1;
    QTRY_VERIFY_WITH_TIMEOUT(!list->visualRect(list->model()->index(longRow, 0)).isEmpty(), 60000);
    list->scrollTo(list->model()->index(longRow, 0));
    QCOMPARE(ShownItemText(list, longRow), entries.last());
    // Removing the first million again leaves the added ones.
    list->selectionModel()->select(QItemSelection(list->model()->index(0, 0), list->model()->index(kEntries - 1, 0)),
                                   QItemSelectionModel::Select);
    d->button_deselectClick();
    QCOMPARE(d->GroupEntries(), entries.mid(kEntries));

    // A whole folder chosen in the list and added with the button.
    d->SetGroupEntries({});
    d->ReadDir(root + U("few/"));
    QTRY_VERIFY(Listed(d));
    auto *files = d->findChild<QListView *>(QStringLiteral("GroupFiles"));
    QCOMPARE(files->model()->rowCount(), kFew);
    files->selectAll();
    d->button_selectClick();
    QCOMPARE(d->GroupEntries().size(), kFew);
    QCOMPARE(d->GroupEntries().first(), U("few/Few 0000.aaf"));
    QCOMPARE(d->GroupEntries().last(), U("few/Few 2999.aaf"));
    d->hide();
    // Wide margins: the sanitizer builds on a loaded machine run several times slower.
    // Measuring and adding on the window's thread paused it 0.26-0.35 s for showing and
    // 1.7-3.5 s for adding (0.1 s for showing shorter entries on a quiet machine).
#ifdef __SANITIZE_ADDRESS__
    constexpr qint64 showingMs = 500, addingMs = 2000; // about 30 and 80 ms alone under the sanitizer
#else
    constexpr qint64 showingMs = 200, addingMs = 1000;
#endif
    QVERIFY2(showing < showingMs, qPrintable(QString::number(showing)));
    QVERIFY2(adding < addingMs, qPrintable(QString::number(adding)));
}

QTEST_MAIN(TestWindowSearch)
#include "tst_window_search.moc"
