// The search tab in the real window: the placement and name searches over a generated tree
// of chart files and over a group, loading a found chart into a panel, the analysis drawn
// on its image with weights that take effect at once, and the group dialog's browsing,
// group files, export and import.

#include "AAF.h"
#include "Frames.h"
#include "GroupDialog.h"
#include "helpers_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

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

struct tSearchWindow : tPanelsWindow
{
    template <class T> T *c(const char *name) const { return w->findChild<T *>(QLatin1String(name)); }
    QTableWidget *grid(const char *name) const { return c<QTableWidget>(name); }
    QComboBox *combo(const char *name) const { return c<QComboBox>(name); }
    QAbstractButton *button(const char *name) const { return c<QAbstractButton>(name); }
    QListWidget *planets() const { return c<QListWidget>("list_analyze_planets"); }
    static QLineEdit *root(QWidget *frame) { return frame->findChild<QLineEdit *>(QStringLiteral("SearchDir")); }
    QImage analysisImage() const { return c<tImageSpace>("AnalyzeSpace")->Image(); }
    // Generous: under the sanitizers a walk over thousands of charts takes many seconds.
    void wait() const { QTRY_VERIFY_WITH_TIMEOUT(!w->FolderScanRunning(), 120000); }
    QStringList rows(QTableWidget *grid) const
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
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

} // namespace

class TestWindowSearch : public QObject
{
    Q_OBJECT
private slots:
    void placementSearchAndLoad();
    void nameSearch();
    void groupSearch();
    void analysisDrawnAndWeighted();
    void cancelledWalk();
    void openFolderOnlyForFolders();
    void groupDialogBrowseAndFiles();
    void groupDialogExportImport();
};

void TestWindowSearch::placementSearchAndLoad()
{
    tTree t;
    tSearchWindow s;
    s.root(s.w->DFSearchFor)->setText(t.root);
    s.combo("list_search_planets")->setCurrentIndex(0); // Sun
    s.combo("list_search_signs")->setCurrentIndex(4);   // in Leo
    s.button("button_searchfor")->click();
    QVERIFY(s.w->FolderScanRunning() || s.grid("gSearchForResults")->rowCount() > 0);
    s.wait();
    QCOMPARE(s.rows(s.grid("gSearchForResults")),
             (QStringList{U(" 0 le 00|leo2|sub|Load into 1|Load into 2"), U(" 8 le 30|leo||Load into 1|Load into 2")}));
    QVERIFY(s.c<QProgressBar>("SearchProgress")->isHidden());
    // The file too large to read is reported once, after the walk.
    const QStringList warnings = s.messages(tMsgKind::Warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().startsWith(U("1 chart files could not be read")));
    QVERIFY(warnings.first().contains(t.root + U("huge.aaf")));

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
    s.c<QLineEdit>("IncSearchEdit")->clear();
    s.button("button_incsearch")->click();
    s.wait();
    QCOMPARE(s.grid("gIncSearchResults")->rowCount(), 0);
    QVERIFY(s.messages(tMsgKind::Warning).isEmpty());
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
    QVERIFY(warnings.first().contains(U("File not found: gone.aaf")));
    s.w->gSearchForResultsCellClick(3, 0);
    QCOMPARE(s.in(one, "person")->text(), U("Leo2, Second"));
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
    QVERIFY(!s.w->FolderScanRunning()); // drawn again from the stored counts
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
    QVERIFY(s.w->FolderScanRunning());
    QVERIFY(!s.c<QProgressBar>("SearchProgress")->isHidden());
    QVERIFY(!s.button("button_searchcancel")->isHidden());
    s.button("button_searchcancel")->click();
    s.wait();
    QVERIFY(s.c<QProgressBar>("SearchProgress")->isHidden());
    QVERIFY(s.button("button_searchcancel")->isHidden());
    // What was counted is shown, but the next run counts again.
    QVERIFY(s.w->AnalyzeResult.Files < 3000);
    QVERIFY(s.w->NewAnalysis);
    s.button("button_analyze")->click();
    s.wait();
    QCOMPARE(s.w->AnalyzeResult.Files, 3000);
    QVERIFY(!s.w->NewAnalysis);
    QVERIFY(s.analysisTexts().contains(QStringLiteral(" (n=3000)")));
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
    d->ReadDir(t.root);
    QCOMPARE(d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->item(0)->text(), U("sub"));
    QCOMPARE(d->findChild<QListWidget *>(QStringLiteral("GroupFiles"))->count(), 2); // huge.aaf, leo.aaf
    d->GroupDirsItemClick(d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->item(0));
    QCOMPARE(d->CurrDir, t.root + U("sub/"));
    QCOMPARE(d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->item(0)->text(), U(".."));
    QCOMPARE(d->findChild<QListWidget *>(QStringLiteral("GroupFiles"))->item(0)->text(), U("aries.aaf"));
    d->findChild<QListWidget *>(QStringLiteral("GroupFiles"))->item(1)->setSelected(true); // leo2.aaf
    d->button_selectClick();
    d->button_selectClick();
    QCOMPARE(d->GroupEntries(), QStringList{U("sub/leo2.aaf")});
    d->GroupDirsItemClick(d->findChild<QListWidget *>(QStringLiteral("GroupDirs"))->item(0));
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

QTEST_MAIN(TestWindowSearch)
#include "tst_window_search.moc"
