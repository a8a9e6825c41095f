// Loading and saving charts in the real window: panels, unsaved state, the guard, failures.

#include "AAF.h"
#include "CommentBounds.h"
#include "Frames.h"
#include "LangData.h"
#include "helpers_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <swephexp.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The path is built from adjacent string literals, so the macro for the data directory has to
// expand to a quoted literal; a plain token would not compile here.
QString Fixture(const QString &name)
{
    return QStringLiteral(KESTROM_TEST_DATA_DIR "/") + name;
}

// A shown window with scripted questions and file dialogs; recalculations are recorded.
struct tFilesWindow : tPanelsWindow
{
    // Collects the texts of one kind in the order they were shown. Comparing the whole result with
    // a one-element list also proves that no second message of that kind appeared.
    QStringList messages(tMsgKind kind) const
    {
        QStringList out;
        for (const auto &m : fx.Messages.Shown)
            if (m.first == kind)
                out << m.second;
        return out;
    }
    // The chart as its panels hold it, without the state that loading and saving reset on
    // purpose (selections, relocation switch and edits).
    tAAFChart content(tOneTwoCo s) const
    {
        tAAFChart c = w->ChartFromPanels(s);
        // An index of -1 stands for nothing selected. With these fields levelled, a chart taken
        // before a save compares equal to the same chart loaded back.
        c.RelocIndex = c.EventIndex = -1;
        c.RelocOn = false;
        c.RelocLon.clear();
        c.RelocLat.clear();
        c.RelocPlace.clear();
        c.RelocCountry.clear();
        return c;
    }
};

// A file that cannot be opened gives the same empty array as an empty file, so a caller that
// expects content fails on its own comparison and not here.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY leaves only this helper when it fails: the test is recorded as failed, but the
    // caller carries on with its next line.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Qt Test runs the private slots as test functions; one with a matching _data slot runs once for
// every row of it. The test functions build their own window, so no chart, queued answer or
// recorded message carries over from one run to the next.
class tst_window_files : public QObject
{
    Q_OBJECT
private slots:
    void loadFillsPanelAndMarksSaved();
    void loadIntoActiveWheel();
    void saveAndLoadBack_data();
    void saveAndLoadBack();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
    void oversizedFileSaysSo();
    void placeRecordMissingIsRepaired();
    void multipleAndQuickChartFilesRefused_data();
    void multipleAndQuickChartFilesRefused();
    void saveProposesCleanName_data();
    void saveProposesCleanName();
    void cancelledSaveWritesNothing();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void refusedChartTextsAreNotWritten();
    void saveSwitchesRelocationOffFirst();
    void guardAsksOnEveryTab_data();
    void guardAsksOnEveryTab();
    void closeYesSavesTheChartNamed();
    void loadAsksBeforeReplacing();
    void busyRefusesLoadAndSave();
    void longCommentsAreCutForTheBox_data();
    void longCommentsAreCutForTheBox();
    void largestFilesLoadWhole_data();
    void largestFilesLoadWhole();
    void chartPastTheCapIsNotSaved();
    void storedPositionsAreTheLibrarys_data();
    void storedPositionsAreTheLibrarys();
};

// Puts chart One into a state that differs from a freshly loaded one in relocation, unsaved flag
// and chart type, then loads through the button and checks that nothing of that state is left.
void tst_window_files::loadFillsPanelAndMarksSaved()
{
    tFilesWindow t;
    // The chart had a relocation in force and unsaved changes.
    t.in(one, "person")->setText(QStringLiteral("Someone else"));
    t.sf(one, "lon_reloc")->setText(QStringLiteral("2°20 E"));
    t.sf(one, "lat_reloc")->setText(QStringLiteral("48°52 N"));
    t.sf<QPushButton>(one, "button_relocon")->setChecked(true);
    t.w->RefreshAll(nullptr);
    // Degrees are compared as whole arc-minutes, which keeps floating-point noise out: 48°52' is
    // 48 * 60 + 52 = 2932.
    QCOMPARE(qRound(t.w->One.ChartData.cdLat * 60), 48 * 60 + 52); // computed for the relocation
    QVERIFY(t.w->One.Unsaved);
    // Any value other than 0 would do; it lets the later check for 0 prove that loading resets it.
    t.w->One.CalcWhat = 2;
    const int calcsBefore = t.w->CalcCount;

    // The path is the scripted answer to the file dialog, so the click runs the whole way from the
    // button through the dialog to the reader.
    t.files.Opens = {Fixture(QStringLiteral("chart.aaf"))};
    t.bf(one, "ButtonLoad")->click();

    // Comparing the full list checks two things at once: exactly one dialog was opened, and it
    // started in the data folder.
    QCOMPARE(t.files.OpenFolders, QStringList{t.w->DataDir});
    // value(0) gives an empty string when no filter was recorded, so the check fails instead of
    // reading past the end of the list.
    QVERIFY(t.files.Filters.value(0).contains(QStringLiteral("*.aaf")));
    QVERIFY(t.messages(tMsgKind::Error).isEmpty());

    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Miller, Anna"));
    QCOMPARE(t.in(one, "date")->text(), QStringLiteral("12/03/1956"));
    QCOMPARE(t.in(one, "time")->text(), QStringLiteral("09:05:07"));
    QCOMPARE(t.in(one, "tz")->text(), QStringLiteral("+2"));
    QCOMPARE(t.in(one, "tzname")->text(), QStringLiteral("CEST"));
    QCOMPARE(t.w->IFOne->DSTState, 1);
    QCOMPARE(t.w->IFOne->SourceState, 1);
    QCOMPARE(t.in<QPushButton>(one, "button_dst")->text(), t.w->Languages.captions_DST.value(1));
    QCOMPARE(t.in(one, "place")->text(), QStringLiteral("Berlin"));
    QCOMPARE(t.in(one, "country")->text(), QStringLiteral("Germany"));
    QCOMPARE(t.in(one, "lat")->text(), QStringLiteral("52°31 N"));
    QCOMPARE(t.in(one, "lon")->text(), QStringLiteral("13°24'05 E"));
    QCOMPARE(t.in<QListWidget>(one, "lb_kind")->currentRow(), 1);
    QCOMPARE(t.in(one, "via")->text(), QStringLiteral("Birth register"));
    // The empty second line and the two leading spaces of the third have to survive; a reader that
    // trims or skips blank lines would fail here.
    QCOMPARE(t.in<QPlainTextEdit>(one, "Comment")->toPlainText(), QStringLiteral("First line\n\n  indented line\nlast"));

    // Relocations sorted, with their data at the same index; events sorted.
    QCOMPARE(t.sf<QComboBox>(one, "cb_reloc")->count(), 3);
    // The lower-case name shows that sorting ignores case. By character code "amsterdam" would
    // come last, since 'a' (97) lies after 'L' (76) and 'P' (80).
    QCOMPARE(t.sf<QComboBox>(one, "cb_reloc")->itemText(0), QStringLiteral("amsterdam"));
    QCOMPARE(t.sf<QComboBox>(one, "cb_reloc")->itemText(1), QStringLiteral("London"));
    QCOMPARE(t.sf<QComboBox>(one, "cb_reloc")->itemText(2), QStringLiteral("Paris"));
    // These lists run parallel to the combo box and have to be reordered together with the names.
    // Index 2 is Paris, so it must give France and 48°52 N; index 1 is London with 0°07 W.
    QCOMPARE(t.w->OneCountryList, (QStringList{"Netherlands", "England", "France"}));
    QCOMPARE(t.w->OneLatList.value(2), QStringLiteral("48°52 N"));
    QCOMPARE(t.w->OneLonList.value(1), QStringLiteral("0°07 W"));
    QCOMPARE(t.sf<QComboBox>(one, "cb_event")->count(), 2);
    QCOMPARE(t.sf<QComboBox>(one, "cb_event")->itemText(0), QStringLiteral("Birth of son"));
    QCOMPARE(t.sf<QComboBox>(one, "cb_event")->itemText(1), QStringLiteral("Wedding"));
    QCOMPARE(t.w->OneEventList.size(), size_t(2));
    // The records kept for an event share its index in the combo box: entry 1 is "Wedding", and
    // its first stored line names the same event.
    QVERIFY(t.w->OneEventList[1].value(0).startsWith(QStringLiteral("#SUB1_EV:Wedding")));
    QCOMPARE(t.sf<QComboBox>(one, "cb_event")->currentIndex(), 0);
    QCOMPARE(t.sf<QLabel>(one, "LabelRelocList")->text(), QStringLiteral("Relocations (3)"));
    QCOMPARE(t.sf<QLabel>(one, "LabelEventList")->text(), QStringLiteral("Events (2)"));

    // Relocation off, recalculated, saved, birth chart.
    QVERIFY(t.sf<QPushButton>(one, "button_relocoff")->isChecked());
    QVERIFY(!t.sf<QPushButton>(one, "button_relocon")->isChecked());
    QVERIFY(t.sf(one, "lon_reloc")->text().isEmpty());
    QVERIFY(t.w->CalcCount > calcsBefore);
    // In arc-seconds 52°31' is 189060. The chart was computed for 48°52' before the load, so this
    // value proves a new calculation for the birth place and not just new text in the panel.
    QCOMPARE(qRound(t.w->One.ChartData.cdLat * 3600), 52 * 3600 + 31 * 60);
    QCOMPARE(qRound(t.w->One.ChartData.cdLon * 3600), 13 * 3600 + 24 * 60 + 5);
    QCOMPARE(t.w->One.CalcWhat, 0);
    QVERIFY(!t.w->One.Unsaved);
    // isHidden() tells whether the button itself was hidden, whereas isVisible() would also be
    // false when one of its parents is not shown.
    QVERIFY(t.bf(one, "ButtonSave")->isHidden());
    // Chart Two is not touched.
    QCOMPARE(t.in(two, "person")->text(), QStringLiteral("Now"));
}

void tst_window_files::loadIntoActiveWheel()
{
    tFilesWindow t;
    // From a page that is not a wheel, loading goes to chart Two.
    t.showTab("WheelComp");
    // Called directly, LoadHoroscope opens no dialog and takes its target chart from the current
    // page.
    QVERIFY(t.w->LoadHoroscope(Fixture(QStringLiteral("chart.aaf"))));
    // Computed for the loaded chart, though its wheel is not shown.
    QCOMPARE(qRound(t.w->Two.ChartData.cdLon * 3600), 13 * 3600 + 24 * 60 + 5);
    // Filling chart Two must not switch the user to its wheel.
    QCOMPARE(t.w->findChild<QTabWidget *>(QStringLiteral("MainPanel"))->currentWidget()->objectName(),
             QStringLiteral("WheelComp"));
    QCOMPARE(t.in(two, "person")->text(), QStringLiteral("Miller, Anna"));
    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Now"));
    QVERIFY(!t.w->Two.Unsaved);
}

void tst_window_files::saveAndLoadBack_data()
{
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<int>("dst");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("comment");
    // The comma inside the name and the comment is also the field separator of the records, and
    // the blank line and the indent could be lost in the comment.
    QTest::newRow("full") << "Miller, Anna" << "09:05:07" << "+2" << 1 << 1 << 6 << "First\n\n  third, with comma";
    // The empty comment checks that no comment comes back as no lines, not as one empty line.
    QTest::newRow("half hour") << "Singh" << "23:59" << "+5:30" << 3 << 0 << 10 << "";
    QTest::newRow("west, unknown time") << "Doe, John" << "" << "-5" << 0 << 3 << 0 << "one line";
    // "x\n" splits into "x" and an empty line, so a trailing blank line has to survive the round
    // trip as well.
    QTest::newRow("local mean time") << "Old Chart" << "12:00" << "L" << 0 << 2 << 2 << "x\n";
}

// Sends a chart from the panels to a file and back. The two states are compared as the panels
// return them, so whatever the panels do to the entered texts is on both sides and does not count
// as a difference.
void tst_window_files::saveAndLoadBack()
{
    QFETCH(QString, person);
    QFETCH(QString, time);
    QFETCH(QString, zone);
    QFETCH(int, dst);
    QFETCH(int, kind);
    QFETCH(int, source);
    QFETCH(QString, comment);

    tFilesWindow t;
    QTemporaryDir dir;
    tAAFChart chart;
    chart.Person = person;
    chart.Kind = kind;
    chart.Date = QStringLiteral("02/01/1990");
    chart.Time = time;
    chart.Zone = zone;
    // A chart in local mean time has no named zone, so this row leaves the name empty.
    chart.ZoneName = zone == u"L" ? QString() : QStringLiteral("XZT");
    chart.DST = dst;
    chart.Source = source;
    chart.Place = QStringLiteral("Zürich");
    chart.Country = QStringLiteral("Switzerland");
    chart.Lat = QStringLiteral("47°22 N");
    chart.Lon = QStringLiteral("8°32'30 E");
    chart.Via = QStringLiteral("Register");
    // split() on an empty string returns a list holding one empty string, which would be a comment
    // of one blank line; no comment needs an empty list.
    chart.Comment = comment.isEmpty() ? QStringList() : comment.split(u'\n');
    // The second relocation has no country, which checks that an empty field keeps its position
    // and does not shift the coordinates after it.
    chart.Relocations = {{QStringLiteral("Bern"), QStringLiteral("Switzerland"), QStringLiteral("7°27 E"),
                          QStringLiteral("46°57 N")},
                         {QStringLiteral("Rome"), QString(), QStringLiteral("12°30 E"), QStringLiteral("41°54 N")}};
    QStringList eventLines;
    // An event is a chart of its own, kept as the record lines that WriteAAF produces. The copy is
    // taken before chart.Events is filled, so the event holds the relocations but no events.
    tAAFChart event = chart;
    event.Person = QStringLiteral("Move");
    QVERIFY(WriteAAF(eventLines, event, true).ok());
    chart.Events = {{QStringLiteral("Move"), eventLines}};
    t.w->ChartToPanels(one, chart);
    // The flag is set by hand so that the checks after the save can see it cleared.
    t.w->SetSaveOne(true, 0);
    const tAAFChart before = t.content(one);

    // The name has no extension on purpose; the save has to add ".aaf" itself.
    const QString path = dir.filePath(QStringLiteral("round"));
    t.files.Saves = {path};
    t.bf(one, "ButtonSave")->click();
    QVERIFY(t.w->SaveResult);
    QVERIFY(!t.w->One.Unsaved);
    QVERIFY(t.bf(one, "ButtonSave")->isHidden());
    // The typed name gets its extension; the user is told.
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".aaf")));
    QCOMPARE(t.messages(tMsgKind::Information), QStringList{QStringLiteral("round.aaf has been saved.")});
    const QByteArray bytes = ReadAll(path + QStringLiteral(".aaf"));
    // The three bytes in front are the UTF-8 byte order mark. The place name "Zürich" makes the
    // encoding matter in these rows.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF#: Created by Kestrom 4.1\n"));

    // Replace the chart, then load the file back.
    t.w->one_button_nowClick();
    // Without this check the test could pass even if the load below did nothing, because the
    // panels would still hold the old chart.
    QVERIFY(t.content(one) != before);
    QVERIFY(t.w->LoadHoroscope(path + QStringLiteral(".aaf")));
    const tAAFChart after = t.content(one);
    // The fields are compared singly first so that a failure names the field. The comparison of
    // the whole chart at the end covers the rest, such as zone name, place, coordinates and source
    // text.
    QCOMPARE(after.Person, before.Person);
    QCOMPARE(after.Kind, before.Kind);
    QCOMPARE(after.Date, before.Date);
    QCOMPARE(after.Time, before.Time);
    QCOMPARE(after.Zone, before.Zone);
    QCOMPARE(after.DST, before.DST);
    QCOMPARE(after.Source, before.Source);
    QCOMPARE(after.Comment, before.Comment);
    QCOMPARE(after.Relocations, before.Relocations);
    QCOMPARE(after.Events, before.Events);
    QCOMPARE(after, before);
    QVERIFY(!t.w->One.Unsaved);
}

void tst_window_files::failedLoadChangesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("latitude out of range") << "broken.aaf" << "The file could not be read completely";
    QTest::newRow("not a chart") << "notchart.aaf" << "The file could not be read completely";
    QTest::newRow("relocation without coordinates")
        << "badreloc.aaf" << "The file could not be read completely";
    // A file that cannot be found has its own message, so the user can tell it from one that is
    // there but cannot be read.
    QTest::newRow("missing file") << "nosuchfile.aaf" << "File not found";
    // The place record added for a chart record without one must not bring a second note.
    QTest::newRow("record followed by garbage") << "garbage.aaf" << "The file could not be read completely";
}

// A load is all or nothing: the file is refused with one message before anything reaches the
// panels, the unsaved flag or the calculation.
void tst_window_files::failedLoadChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    tFilesWindow t;
    // A chart with unsaved changes, relocations and an event.
    t.w->LoadHoroscope(Fixture(QStringLiteral("chart.aaf")));
    t.in(one, "person")->setText(QStringLiteral("Edited"));
    QVERIFY(t.w->One.Unsaved);
    t.w->One.CalcWhat = 0;
    // The full panel state is taken here, not the reduced one from content(), since a failed load
    // must leave the selections and the relocation alone too.
    const tAAFChart before = t.w->ChartFromPanels(one);
    const int calcsBefore = t.w->CalcCount;
    // Messages from loading the starting chart are dropped, so the count below belongs to the
    // failing load alone.
    t.fx.Messages.Shown.clear();

    QVERIFY(!t.w->LoadHoroscope(Fixture(file)));
    const QStringList errors = t.messages(tMsgKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(message), qPrintable(errors.first()));
    QCOMPARE(t.w->ChartFromPanels(one), before);
    QVERIFY(t.w->One.Unsaved);
    QVERIFY(!t.bf(one, "ButtonSave")->isHidden());
    // An unchanged counter shows that the refusal came before any recalculation, not that the old
    // chart was computed again.
    QCOMPARE(t.w->CalcCount, calcsBefore);
}

void tst_window_files::oversizedFileSaysSo()
{
    tFilesWindow t;
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.aaf"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ReadAll(Fixture(QStringLiteral("chart.aaf"))));
        // The file begins with a readable chart and is one byte over the cap, the smallest size
        // that has to be refused. The enclosing block closes it before the load.
        QVERIFY(f.resize(AAFMaxFileSize + 1)); // sparse
    }
    const tAAFChart before = t.w->ChartFromPanels(one);
    QVERIFY(!t.w->LoadHoroscope(big));
    const QStringList errors = t.messages(tMsgKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("The file is larger than 4 MB")), qPrintable(errors.first()));
    // The size has its own message; the general one about unreadable content must not appear along
    // with it.
    QVERIFY(!errors.first().contains(QStringLiteral("could not be read completely")));
    QVERIFY(errors.first().contains(big));
    QCOMPARE(t.w->ChartFromPanels(one), before);
}

// A missing place record is the case in between: the load succeeds and fills the panels with
// default values, yet one error message tells the user what was added.
void tst_window_files::placeRecordMissingIsRepaired()
{
    tFilesWindow t;
    const QByteArray original = ReadAll(Fixture(QStringLiteral("noplace.aaf")));
    QVERIFY(t.w->LoadHoroscope(Fixture(QStringLiteral("noplace.aaf"))));
    const QStringList errors = t.messages(tMsgKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains(QStringLiteral("the place record is missing")));
    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Placeless"));
    // The defaults are zero for both coordinates and the zone, no summer time and an empty time
    // field, while the fields the file does hold are kept.
    QCOMPARE(t.in(one, "lat")->text(), QStringLiteral("0°00 N"));
    QCOMPARE(t.in(one, "lon")->text(), QStringLiteral("0°00 E"));
    QCOMPARE(t.in(one, "tz")->text(), QStringLiteral("0"));
    QCOMPARE(t.w->IFOne->DSTState, 0);
    QVERIFY(t.in(one, "time")->text().isEmpty());
    QCOMPARE(t.in(one, "via")->text(), QStringLiteral("Old notes"));
    // The repaired chart differs from its file but counts as saved, so the user is not asked about
    // a change he did not make.
    QVERIFY(!t.w->One.Unsaved);
    // The repair lives in memory only.
    QCOMPARE(ReadAll(Fixture(QStringLiteral("noplace.aaf"))), original);
}

void tst_window_files::multipleAndQuickChartFilesRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("several charts") << "multi.aaf";
    QTest::newRow("Quick*Chart") << "group.qck";
}

void tst_window_files::multipleAndQuickChartFilesRefused()
{
    QFETCH(QString, file);
    tFilesWindow t;
    const tAAFChart before = t.w->ChartFromPanels(one);
    const int calcsBefore = t.w->CalcCount;
    t.files.Opens = {Fixture(file)};
    t.w->button_loadClick();
    // The notice is an information and not an error, put together from two translated lines.
    // Comparing the list shows that it appears once.
    QCOMPARE(t.messages(tMsgKind::Information),
             QStringList{GetTrans(QStringLiteral("Err21*1")) + u'\n' + GetTrans(QStringLiteral("Err21*2"))});
    QCOMPARE(t.w->ChartFromPanels(one), before);
    QCOMPARE(t.w->CalcCount, calcsBefore);
}

void tst_window_files::saveProposesCleanName_data()
{
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("plain") << "Miller, Anna" << "Miller, Anna.aaf";
    // The star goes, and so does the space that would then stand in front of the extension.
    QTest::newRow("moved chart") << "Miller *" << "Miller.aaf";
    // Slashes are dropped without a substitute: 12/03/2016 becomes 12032016.
    QTest::newRow("slashes of a date") << "Tr 12/03/2016" << "Tr 12032016.aaf";
    // Without the slash the name is "....hidden", and without the leading dots "hidden". The
    // proposal therefore cannot point to a parent folder or name a hidden file.
    QTest::newRow("leading dots") << "../..hidden" << "hidden.aaf";
    // The literal is split because a hexadecimal escape takes in all the hex digits that follow:
    // "\x01C" would be the single character 0x1C.
    QTest::newRow("control characters") << QString("A\tB\x01" "C") << "ABC.aaf";
    // With no usable character left the proposal is empty, not a bare ".aaf".
    QTest::newRow("nothing left") << " * " << "";
}

void tst_window_files::saveProposesCleanName()
{
    QFETCH(QString, person);
    QFETCH(QString, proposed);
    tFilesWindow t;
    t.in(one, "person")->setText(person);
    // No save path was scripted, so the dialog returns nothing; the proposed name is recorded all
    // the same.
    t.w->button_saveClick(one); // cancelled
    QCOMPARE(t.files.Proposed, QStringList{proposed});
    QCOMPARE(t.files.SaveFolders, QStringList{t.w->DataDir});
    QVERIFY(t.files.Filters.value(0).endsWith(QStringLiteral("(*.aaf)")));
}

void tst_window_files::cancelledSaveWritesNothing()
{
    tFilesWindow t;
    t.in(one, "person")->setText(QStringLiteral("Ada"));
    t.w->SaveResult = true; // left from an earlier save
    QVERIFY(!t.w->button_saveClick(one));
    // The flag has to be cleared even on a cancel. Otherwise a caller that looks at it would take
    // the earlier success for this save.
    QVERIFY(!t.w->SaveResult);
    QVERIFY(t.w->One.Unsaved);
    QVERIFY(t.messages(tMsgKind::Information).isEmpty());
    QVERIFY(QDir(t.w->DataDir).entryList({QStringLiteral("*.aaf")}).isEmpty());
}

void tst_window_files::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("file size limit") << false;
}

// Makes the save fail in two ways, before the new file can be created and in the middle of writing
// it. In both cases the old file must stay byte for byte, with one error and the chart still
// unsaved.
void tst_window_files::failedSaveKeepsOldFile()
{
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && geteuid() == 0)
        QSKIP("the superuser writes into read-only folders");
    tFilesWindow t;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ada.aaf"));
    const QByteArray old("#A93:Old,*,m,1.1.1950,*,Here,*\n#B93:*,1n00,1e00,0e00,0\n");
    WriteAll(path, old);
    t.in(one, "person")->setText(QStringLiteral("Ada"));
    // 400 characters make the new file longer than the 200 bytes allowed below, so the limit is
    // certain to be reached.
    t.in<QPlainTextEdit>(one, "Comment")->setPlainText(QString(400, u'x'));
    t.files.Saves = {path};

    bool saved = true;
    if (readOnlyFolder) {
        // Only the folder loses its write permission; the old file itself stays writable. The
        // folder therefore refuses new entries, which a save that first writes a second file
        // needs.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        saved = t.w->button_saveClick(one);
        // Restored before the first check, because a failing check leaves the function and the
        // temporary folder could then not be cleaned up.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        // The disk fills up halfway through the new file.
        struct rlimit oldLimit {};
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write returns an error that the save can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = oldLimit;
        // Only the soft limit is lowered. An ordinary process may raise it again up to the hard
        // limit, which the reset below depends on.
        limit.rlim_cur = 200;
        setrlimit(RLIMIT_FSIZE, &limit);
        saved = t.w->button_saveClick(one);
        // The limit holds for the whole process, test output included, so it is lifted straight
        // after the save and before any check can leave the function.
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
    }

    QVERIFY(!saved);
    QVERIFY(!t.w->SaveResult);
    QCOMPARE(ReadAll(path), old);
    // A single entry in the folder shows that no half-written temporary file was left beside the
    // old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Ada.aaf")});
    const QStringList errors = t.messages(tMsgKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains(path));
    QVERIFY(t.messages(tMsgKind::Information).isEmpty());
    QVERIFY(t.w->One.Unsaved);
}

void tst_window_files::refusedChartTextsAreNotWritten()
{
    tFilesWindow t;
    QTemporaryDir dir;
    // In the file a '#' at the start of a line opens a record, so the character is refused in the
    // chart's texts.
    t.in(one, "person")->setText(QStringLiteral("Ada #1"));
    // A path is ready for the dialog, so the failed save cannot be put down to a cancel.
    t.files.Saves = {dir.filePath(QStringLiteral("ada.aaf"))};
    QVERIFY(!t.w->button_saveClick(one));
    QCOMPARE(t.messages(tMsgKind::Error).size(), 1);
    QVERIFY(t.messages(tMsgKind::Error).first().startsWith(GetTrans(QStringLiteral("# not allowed here."))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("ada.aaf"))));
    QVERIFY(t.w->One.Unsaved);
}

void tst_window_files::saveSwitchesRelocationOffFirst()
{
    tFilesWindow t;
    QTemporaryDir dir;
    t.showTab("WheelTwo");
    t.in(two, "person")->setText(QStringLiteral("Grace"));
    t.in(two, "lat")->setText(QStringLiteral("52°31 N"));
    t.sf(two, "lon_reloc")->setText(QStringLiteral("2°20 E"));
    t.sf(two, "lat_reloc")->setText(QStringLiteral("48°52 N"));
    t.sf<QPushButton>(two, "button_relocon")->click();
    // The starting point is 2932 arc-minutes, the relocated latitude. The birth place is at 52 *
    // 60 + 31 = 3151, so the two cannot be mistaken for each other.
    QCOMPARE(qRound(t.w->Two.ChartData.cdLat * 60), 48 * 60 + 52);

    // The starting values are ones that fail the checks below, so a callback that is not run
    // cannot pass unnoticed.
    bool offAtDialog = false;
    double latAtDialog = 0;
    // The state is taken at the moment the dialog opens. After the save it would no longer show
    // whether the relocation was switched off before or after the file was chosen.
    t.files.OnSave = [&] {
        offAtDialog = t.sf<QPushButton>(two, "button_relocoff")->isChecked();
        latAtDialog = t.w->Two.ChartData.cdLat;
    };
    t.files.Saves = {dir.filePath(QStringLiteral("grace.aaf"))};
    // Without an argument the save takes the chart of the current page, here chart Two.
    QVERIFY(t.w->button_saveClick());
    // Off and recalculated for the birth place before the file was chosen and written.
    QVERIFY(offAtDialog);
    QCOMPARE(qRound(latAtDialog * 60), 52 * 60 + 31);
    QVERIFY(!t.sf<QPushButton>(two, "button_relocon")->isChecked());
    QVERIFY(!t.w->Two.Unsaved);
    // The file has to hold the birth latitude, 52n31, and not the relocated one.
    QVERIFY(ReadAll(dir.filePath(QStringLiteral("grace.aaf"))).contains("#B93:*,52n31,"));
}

void tst_window_files::guardAsksOnEveryTab_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("oneUnsaved");
    QTest::addColumn<bool>("twoUnsaved");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("about");
    QTest::newRow("wheel One, One changed") << "WheelOne" << true << true << 1 << "Ada";
    // Only the chart that would be replaced matters: on wheel One that is chart One, so unsaved
    // changes in chart Two raise no question.
    QTest::newRow("wheel One, only Two changed") << "WheelOne" << false << true << 0 << "";
    QTest::newRow("wheel Two") << "WheelTwo" << true << true << 1 << "Grace";
    // A page without a wheel of its own counts as chart Two, the same choice that loading makes.
    QTest::newRow("composite page") << "WheelComp" << true << true << 1 << "Grace";
    QTest::newRow("composite page, only One changed") << "WheelComp" << true << false << 0 << "";
}

void tst_window_files::guardAsksOnEveryTab()
{
    QFETCH(QString, tab);
    QFETCH(bool, oneUnsaved);
    QFETCH(bool, twoUnsaved);
    QFETCH(int, asked);
    QFETCH(QString, about);
    tFilesWindow t;
    t.in(one, "person")->setText(QStringLiteral("Ada"));
    t.in(two, "person")->setText(QStringLiteral("Grace"));
    // The flags are set after the names because editing a panel marks its chart as unsaved; in the
    // other order the rows with false would not hold.
    t.w->SetSaveOne(oneUnsaved, 0);
    t.w->SetSaveTwo(twoUnsaved, 0);
    t.showTab(qPrintable(tab));
    t.fx.Questions.Answers = {tAnswer::Cancel};
    // The chart a command would replace is asked about; Cancel stops the command.
    QCOMPARE(t.w->AbortIfNotSaved(false), asked == 1);
    // Zero questions matters as much as one: a command that replaces nothing unsaved has to run
    // without interruption.
    QCOMPARE(t.fx.Questions.Asked.size(), asked);
    if (asked)
        QVERIFY(t.fx.Questions.Asked.first().contains(u'"' + about + u'"'));
    // Answering Cancel, or not being asked, leaves both flags as they were.
    QCOMPARE(t.w->One.Unsaved, oneUnsaved);
    QCOMPARE(t.w->Two.Unsaved, twoUnsaved);
}

void tst_window_files::closeYesSavesTheChartNamed()
{
    tFilesWindow t;
    QTemporaryDir dir;
    t.in(two, "person")->setText(QStringLiteral("Grace"));
    t.in(two, "date")->setText(QStringLiteral("01/07/2000"));
    t.in(two, "time")->setText(QStringLiteral("12:00"));
    t.in(two, "tz")->setText(QStringLiteral("0"));
    QVERIFY(t.w->Two.Unsaved && !t.w->One.Unsaved);
    // The changed chart is Two while the page shows One, so the close has to save the chart it
    // asked about and not the one on display.
    t.showTab("WheelOne");
    t.fx.Questions.Answers = {tAnswer::Yes};
    t.files.Saves = {dir.filePath(QStringLiteral("grace.aaf"))};
    QVERIFY(t.w->close());
    // The proposal comes from the person's name; the lower-case file name is the scripted answer
    // and wins over it.
    QCOMPARE(t.files.Proposed, QStringList{QStringLiteral("Grace.aaf")});
    const QByteArray saved = ReadAll(dir.filePath(QStringLiteral("grace.aaf")));
    // The panel's 01/07/2000 and 12:00 are written without leading zeros in the date and with
    // seconds in the time: 1.7.2000 and 12:00:00.
    QVERIFY(saved.contains("#A93:Grace,*,e,1.7.2000,12:00:00,"));
    // The positions are those of the edited chart (Sun at 9°56' Cancer), though its tab
    // was not shown.
    QVERIFY2(saved.contains("\n#LPOS:So09cn56:"), saved.constData());

    // A save cancelled at its dialog keeps the window open.
    tFilesWindow u;
    u.in(one, "person")->setText(QStringLiteral("Ada"));
    u.fx.Questions.Answers = {tAnswer::Yes};
    // Yes was answered but no save path is scripted, so the save ends at its dialog. Closing
    // anyway would lose the changes.
    QVERIFY(!u.w->close());
    QVERIFY(u.w->isVisible());
    QVERIFY(u.w->One.Unsaved);
    QCOMPARE(u.files.Proposed.size(), 1);
}

void tst_window_files::loadAsksBeforeReplacing()
{
    tFilesWindow t;
    t.in(one, "person")->setText(QStringLiteral("Ada"));
    t.files.Opens = {Fixture(QStringLiteral("chart.aaf"))};

    t.fx.Questions.Answers = {tAnswer::Cancel};
    t.bf(one, "ButtonLoad")->click();
    QCOMPARE(t.fx.Questions.Asked.size(), 1);
    // The question comes before the dialog, so the scripted path is still unused and serves the
    // second click.
    QVERIFY(t.files.OpenFolders.isEmpty()); // no dialog opened
    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Ada"));
    QVERIFY(t.w->One.Unsaved);

    // No gives up the changes and goes on, in contrast to Cancel, which stops the whole command.
    t.fx.Questions.Answers = {tAnswer::No};
    t.bf(one, "ButtonLoad")->click();
    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Miller, Anna"));
    QVERIFY(!t.w->One.Unsaved);
}

void tst_window_files::busyRefusesLoadAndSave()
{
    tFilesWindow t;
    QTemporaryDir dir;
    t.in(one, "person")->setText(QStringLiteral("Ada"));
    t.files.Opens = {Fixture(QStringLiteral("chart.aaf"))};
    t.files.Saves = {dir.filePath(QStringLiteral("ada.aaf"))};
    const int calcsBefore = t.w->CalcCount;
    // Stands for a calculation in progress. Paths are ready for both dialogs, so only this flag
    // can be what stops the load and the save.
    t.w->CalcBusy = true;
    t.w->SaveResult = true;
    t.bf(one, "ButtonLoad")->click();
    QVERIFY(!t.w->LoadHoroscope(Fixture(QStringLiteral("chart.aaf"))));
    // A refused save never reads as a completed one (the close guard relies on it).
    QVERIFY(!t.w->button_saveClick(one));
    QVERIFY(!t.w->SaveResult);
    QVERIFY(t.files.OpenFolders.isEmpty());
    QVERIFY(t.files.SaveFolders.isEmpty());
    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Ada"));
    QVERIFY(t.w->One.Unsaved);
    QCOMPARE(t.w->CalcCount, calcsBefore);
    t.w->CalcBusy = false;
}

void tst_window_files::longCommentsAreCutForTheBox_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length");
    // The two rows exceed the box in different ways, one by characters and one by lines. Both come
    // to about 3 MB, which stays within the reader's cap: 1000000 lines of 2 characters and a line
    // break are 3000000 bytes.
    QTest::newRow("one line of 3 MB") << 1 << 3000000;
    QTest::newRow("a million short lines") << 1000000 << 2;
}

// A comment far too long for the comment box: the box gets its beginning and the user is
// told; saved unedited, the file keeps the whole comment.
void tst_window_files::longCommentsAreCutForTheBox()
{
    QFETCH(int, lines);
    QFETCH(int, length);
    QTemporaryDir dir;
    QByteArray bytes = "#A93:Long,*,m,1.1.2000,12:00:00,Berlin,DE\n#B93:*,52n31,13e24,1e00,0\n#COM:";
    const QByteArray line(length, 'c');
    bytes.reserve(bytes.size() + qsizetype(lines) * (length + 1));
    for (int i = 0; i < lines; ++i)
        bytes += line + '\n';
    const QString path = dir.filePath(QStringLiteral("long.aaf"));
    WriteAll(path, bytes);

    tFilesWindow t;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(t.w->LoadHoroscope(path));
    qInfo("loaded in %lld ms", timer.elapsed());
    const QString shown = t.in<QPlainTextEdit>(one, "Comment")->toPlainText();
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown.size() <= CommentBoxMaxChars);
    QVERIFY(shown.split(u'\n').size() <= CommentBoxMaxLines);
    // For the short lines the first line is shown whole; the single long line is cut, so what is
    // shown can only be the start of it.
    QVERIFY(QString(line).startsWith(shown.split(u'\n').first()));
    QCOMPARE(t.messages(tMsgKind::Information), QStringList{GetTrans(QStringLiteral("CommentCut"))});

    const QString saved = dir.filePath(QStringLiteral("saved"));
    t.files.Saves = {saved};
    t.w->SetSaveOne(true, 0);
    t.bf(one, "ButtonSave")->click();
    QVERIFY(t.w->SaveResult);
    // The saved file is read with the reader and not through the window, since the comment box
    // would return the shortened text again.
    tAAFChart back;
    QString fileText;
    QVERIFY(LoadAAFText(saved + QStringLiteral(".aaf"), fileText).ok());
    QVERIFY(ReadAAFText(fileText, back).ok());
    // The line break at the very end of the file adds no empty line, so the count equals the
    // number of lines written.
    QCOMPARE(back.Comment.size(), lines);
    QCOMPARE(back.Comment.first(), QString(line));
    QCOMPARE(back.Comment.last(), QString(line));
}

void tst_window_files::largestFilesLoadWhole_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("line"); // repeated up to the reader's cap
    QTest::addColumn<QByteArray>("last");
    // The last line differs from the repeated ones, so a lost tail shows up even where the lines
    // in between are all alike.
    QTest::newRow("one-character lines") << QByteArray("first") << QByteArray("c\n") << QByteArray("z");
    QTest::newRow("empty lines") << QByteArray("first") << QByteArray("\n") << QByteArray("last");
    // The comment is spread over many records here; their texts have to join into one list of
    // lines, as if they had followed a single record.
    QTest::newRow("a comment record on every line")
        << QByteArray("first") << QByteArray("#COM:c\n") << QByteArray("#COM:z");
}

// The largest chart files, millions of comment lines in 4 MB: the chart loads with every
// comment line. Saved unedited it writes the same comment back, in a file that opens again
// as long as the records the writer adds keep it within the cap; a chart that would go past
// it is not saved, and says so.
void tst_window_files::largestFilesLoadWhole()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, last);
    QByteArray bytes = "#A93:Long,*,m,1.1.2000,12:00:00,Berlin,DE\n#B93:*,52n31,13e24,1e00,0\n#COM:" + first + '\n';
    // Room for the records and positions the writer adds.
    constexpr qsizetype WriterRoom = 16 * 1024;
    // What is left after the fixed parts is filled with whole lines. The division rounds down, so
    // with the 7-byte "#COM:c\n" at most 6 bytes stay unused, which is the shortfall the size
    // check allows for.
    const qsizetype repeats = (AAFMaxFileSize - WriterRoom - bytes.size() - last.size() - 1) / line.size();
    bytes.reserve(AAFMaxFileSize);
    for (qsizetype i = 0; i < repeats; ++i)
        bytes += line;
    bytes += last + '\n';
    QCOMPARE_GE(bytes.size(), AAFMaxFileSize - WriterRoom - line.size());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.aaf"));
    WriteAll(path, bytes);

    tFilesWindow t;
    QVERIFY(t.w->LoadHoroscope(path));
    const QStringList shown = t.in<QPlainTextEdit>(one, "Comment")->toPlainText().split(u'\n');
    // With lines this short it is the limit on lines that cuts the comment, so the box holds
    // exactly that many.
    QCOMPARE(shown.size(), CommentBoxMaxLines);
    QCOMPARE(shown.first(), QString::fromLatin1(first));
    QCOMPARE(t.messages(tMsgKind::Information), QStringList{GetTrans(QStringLiteral("CommentCut"))});

    const QString saved = dir.filePath(QStringLiteral("saved"));
    t.files.Saves = {saved};
    QVERIFY(t.w->button_saveClick(one));
    QString savedText;
    QVERIFY(LoadAAFText(saved + QStringLiteral(".aaf"), savedText).ok());
    tAAFChart back;
    QVERIFY(ReadAAFText(savedText, back).ok());
    // Turns a line of the file into the comment line expected from it by taking off the five
    // characters "#COM:" and the line break: "#COM:c\n" gives "c", and "\n" gives an empty line.
    const auto text = [](const QByteArray &l) {
        return QString::fromLatin1(l.startsWith("#COM:") ? l.mid(5) : l).remove(u'\n');
    };
    QStringList expected{QString::fromLatin1(first)};
    expected.reserve(repeats + 2);
    const QString body = text(line);
    for (qsizetype i = 0; i < repeats; ++i)
        expected.append(body);
    expected.append(text(last));
    // Size and last line are compared first because they give readable values on failure; the full
    // comparison of the lists only gives true or false.
    QCOMPARE(back.Comment.size(), expected.size());
    QCOMPARE(back.Comment.last(), expected.last());
    QVERIFY(back.Comment == expected);
}

// A chart file right at the cap loads, but the records the writer adds would take it past
// the cap, where it could not be opened again: it is not saved, and the user is told.
void tst_window_files::chartPastTheCapIsNotSaved()
{
    QByteArray bytes = "#A93:Long,*,m,1.1.2000,12:00:00,Berlin,DE\n#B93:*,52n31,13e24,1e00,0\n#COM:first\n";
    // Each repeat adds two bytes and the division rounds down, so the file ends at the cap or one
    // byte below it.
    bytes += QByteArray("c\n").repeated((AAFMaxFileSize - bytes.size()) / 2);
    QCOMPARE_LE(bytes.size(), AAFMaxFileSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("atcap.aaf"));
    WriteAll(path, bytes);

    tFilesWindow t;
    QVERIFY(t.w->LoadHoroscope(path));
    const QString refused = dir.filePath(QStringLiteral("refused"));
    t.files.Saves = {refused};
    QVERIFY(!t.w->button_saveClick(one));
    QVERIFY(!QFile::exists(refused + QStringLiteral(".aaf")));
    const QStringList errors = t.messages(tMsgKind::Error);
    QCOMPARE(errors.size(), 1);
    // The refusal gives its own reason and the size limit, so the user learns that the chart is
    // too large and not that the disk failed.
    QVERIFY(errors.first().contains(AAFMessageText(QStringLiteral("ErrChartTooLarge"))));
    QVERIFY(errors.first().contains(QStringLiteral("4 MB")));
}

QTEST_MAIN(tst_window_files)
void tst_window_files::storedPositionsAreTheLibrarys_data()
{
    // A row ties together three names of one house system: its index in the combo box, the code
    // written to the file and the letter the library expects.
    QTest::addColumn<int>("houseSystem");
    QTest::addColumn<QString>("code");
    QTest::addColumn<char>("letter");
    QTest::newRow("Placidus") << 0 << "PL" << 'P';
    QTest::newRow("Koch") << 1 << "GO" << 'K';
    QTest::newRow("Regiomontanus") << 2 << "RE" << 'R';
    QTest::newRow("Campanus") << 3 << "CA" << 'C';
    QTest::newRow("Porphyry") << 4 << "PO" << 'O';
    QTest::newRow("equal") << 5 << "EA" << 'E';
}

// Saves one chart through the window, picks the position records out of the file, then computes
// the same moment and place directly with the library and compares entry by entry.
void tst_window_files::storedPositionsAreTheLibrarys()
{
    // The positions a saved chart stores for the folder search are the library's, cut to
    // the arc-second: every body, the axes and the cusps of the house system chosen.
    QFETCH(int, houseSystem);
    QFETCH(QString, code);
    QFETCH(char, letter);
    tFilesWindow t;
    t.w->findChild<QComboBox *>(QStringLiteral("def_combo_hsys"))->setCurrentIndex(houseSystem);
    tAAFChart chart;
    chart.Person = QStringLiteral("Stored");
    chart.Date = QStringLiteral("15/07/1985");
    chart.Time = QStringLiteral("06:30:15");
    chart.Zone = QStringLiteral("+2");
    chart.DST = 1;
    chart.Lat = QStringLiteral("48°52'10 N");
    chart.Lon = QStringLiteral("2°20'35 E");
    t.w->ChartToPanels(one, chart);
    t.w->SetSaveOne(true, 0);
    QTemporaryDir dir;
    t.files.Saves = {dir.filePath(QStringLiteral("stored.aaf"))};
    t.bf(one, "ButtonSave")->click();
    QVERIFY(t.w->SaveResult);

    QStringList lines = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("stored.aaf")))).split(u'\n');
    QStringList positions, houses;
    // Points to the list that the current record fills, or to nothing for records of no interest.
    // A line without '#' continues the record before it, so the pointer is kept from line to line.
    QStringList *target = nullptr;
    for (const QString &line : std::as_const(lines)) {
        QString rest = line;
        if (line.startsWith(u'#')) {
            target = line.startsWith(QStringLiteral("#LPOS:")) ? &positions
                     : line.startsWith(QStringLiteral("#HPOS:")) ? &houses
                                                                 : nullptr;
            // Both tags have six characters, "#LPOS:" and "#HPOS:". For other records the cut does
            // not matter, since their rest is not used.
            rest = line.mid(6);
        }
        if (target)
            for (const QString &f : rest.split(u',', Qt::SkipEmptyParts))
                target->append(f.trimmed());
    }
    // A position text as degrees: "05ar12:34".
    static const QStringList signs{"ar", "ta", "ge", "cn", "le", "vi", "li", "sc", "sg", "cp", "aq", "pi"};
    // "05ar12:34" gives 0 * 30 + 5 + 12/60 + 34/3600, about 5.2094. An unknown sign or a length
    // other than nine gives -1, which the check refuses, so a "*" or a missing entry cannot pass
    // as 0 degrees.
    const auto degrees = [](const QString &text) {
        const int sign = signs.indexOf(text.mid(2, 2));
        return sign < 0 || text.size() != 9 ? -1.0
                                            : sign * 30 + text.left(2).toInt() + text.mid(4, 2).toInt() / 60.0
                                                  + text.mid(7, 2).toInt() / 3600.0;
    };
    // Written is the library's longitude cut (not rounded) to the arc-second.
    const auto check = [&](const QString &what, const QString &text, double lib) {
        const double written = degrees(text);
        // The tiny addition keeps a whole arc-second that is stored a hair too low from falling to
        // the one below. For 36000.9 arc-seconds the cut gives 36000; a rounded 36001 would be a
        // full second off and fail the half-second tolerance.
        const double cut = std::floor(lib * 3600 + 1e-7) / 3600;
        QVERIFY2(written >= 0 && std::abs(written - cut) < 0.5 / 3600,
                 qPrintable(what + u' ' + text + QStringLiteral(" library ") + QString::number(lib, 'f', 6)));
    };

    // The time is 06:30:15 at zone +2, so 04:30:15 in universal time, or 4.5 + 15/3600 hours. The
    // zone already contains the summer hour, so none is taken off for it.
    const double jd = swe_julday(1985, 7, 15, 4.5 + 15 / 3600.0, SE_GREG_CAL);
    static const QHash<QString, int> bodies{{"So", SE_SUN},   {"Mo", SE_MOON},    {"Me", SE_MERCURY},
                                            {"Ve", SE_VENUS}, {"Ma", SE_MARS},    {"Ju", SE_JUPITER},
                                            {"Sa", SE_SATURN}, {"Ur", SE_URANUS}, {"Ne", SE_NEPTUNE},
                                            {"Pl", SE_PLUTO}, {"TN", SE_TRUE_NODE}, {"Ch", SE_CHIRON}};
    int found = 0;
    for (const QString &entry : std::as_const(positions)) {
        const auto body = bodies.constFind(entry.left(2));
        // The same record also holds entries that are not in this table, such as the axes, which
        // are checked separately below.
        if (body == bodies.constEnd())
            continue;
        double xx[6] = {};
        char serr[256] = {};
        // The library reports failure with a negative return value; the longitude is the first of
        // the six results.
        QVERIFY(swe_calc_ut(jd, *body, 0, xx, serr) >= 0);
        check(entry.left(2), entry.mid(2), xx[0]);
        ++found;
    }
    // The loop checks only what it finds, so a body left out of the file would go unnoticed
    // without this count.
    QCOMPARE(found, bodies.size());

    // The library numbers the cusps from 1 to 12 and leaves index 0 unused, hence 13 places.
    double cusps[13] = {}, ascmc[10] = {};
    swe_houses_ex(jd, 0, 48 + 52 / 60.0 + 10 / 3600.0, 2 + 20 / 60.0 + 35 / 3600.0, letter, cusps, ascmc);
    const auto axis = [&](const QString &tag) {
        for (const QString &e : std::as_const(positions))
            if (e.startsWith(tag))
                return e.mid(2);
        // An empty text has no valid sign, so a missing axis fails in the check that follows.
        return QString();
    };
    check(QStringLiteral("AC"), axis(QStringLiteral("AC")), ascmc[SE_ASC]);
    check(QStringLiteral("MC"), axis(QStringLiteral("MC")), ascmc[SE_MC]);
    // The code of the house system comes first, followed by six cusps; the other six lie opposite
    // these and can be derived from them.
    QCOMPARE(houses.size(), 7);
    QCOMPARE(houses.at(0), code);
    const bool equal = code == u"EA";
    const int cuspOf[6] = {1, 2, 3, 10, 11, 12};
    for (int i = 0; i < 6; ++i) {
        const QString field = houses.at(i + 1);
        // In the quadrant systems cusps 1 and 10 are the AC and MC, already stored among the
        // positions, so the file has "*" there. With equal houses cusp 10 is in general not the
        // MC, and both cusps are written out.
        if (!equal && (cuspOf[i] == 1 || cuspOf[i] == 10))
            QCOMPARE(field, QStringLiteral("*"));
        else
            check(QStringLiteral("cusp %1").arg(cuspOf[i]), field, cusps[cuspOf[i]]);
    }
}

#include "tst_window_files.moc"
