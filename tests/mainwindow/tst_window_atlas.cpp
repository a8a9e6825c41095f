// The atlas dialog driven through its controls on a small atlas made here, and the atlas
// buttons of the main window that open it and copy the accepted place back.

#include "AtlasDialog.h"
#include "LoadAtlasForm.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Frames.h"
#include "LangData.h"
#include "helpers_window.h"
#include "places/PlaceDatabaseWriter.h"
#include "tz/RuleFileWriter.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Both names serve as database rows and as expected texts, so the two sides can't drift apart. The
// bytes are decoded as UTF-8 explicitly because the umlaut is outside ASCII.
const QString kMuenchen = QString::fromUtf8("München");
const QString kMuenster = QString::fromUtf8("Münster");

// An existing file is overwritten, and without the Text flag "\n" goes out unchanged on every
// platform. A failed QVERIFY in this and the other helpers marks the test as failed but returns
// from the helper alone, so the calling test goes on.
void WriteText(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// The writer's error text becomes the failure message, so a row it refuses is reported with its
// reason.
void WritePlaces(const QString &path, const QStringList &rows)
{
    QString error;
    QVERIFY2(WritePlaceDatabase(path, rows, &error), qPrintable(error));
}

void WriteRules(const QString &path, const char *zone)
{
    QString error;
    QVERIFY2(WriteRuleFile(zone, path, &error), qPrintable(error));
}

// A place database with rows the generator would never write.
void WriteHostile(const QString &path)
{
    {
        // The connection has its own name, so it doesn't replace the default one. The inner block
        // makes `db` and `q` go out of scope before removeDatabase; a connection removed while
        // such objects still live draws a warning from Qt and leaves them unusable.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hostile"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE placesdata (fullname, searchname)")));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO placesdata VALUES (?, ?)")));
        // In order: a name of three million characters, a longitude that is no number, a zone key
        // that climbs out of the folder, a key that has no rule file, and one valid row as the
        // control. The tests on country XX rely on these names and on their order when sorted.
        const QStringList rows{QString(3'000'000, 'H') + ",1*europe_berlin,13,52", "Bad,1*europe_berlin,abc,52",
                               "Evil,1*../../../outside,13.4,52.5", "Missing,1*nosuchzone,13.4,52.5",
                               "Good,1*europe_berlin,13.4,52.5"};
        for (const QString &r : rows) {
            q.bindValue(0, r);
            // The search column holds the upper-case text before the first comma, so
            // "Good,1*europe_berlin,13.4,52.5" is stored under "GOOD".
            q.bindValue(1, r.section(',', 0, 0).toUpper());
            QVERIFY(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("hostile"));
}

// The UTC offset in minutes of a zone text (the zone field holds daylight saving included).
int OffsetMinutes(const QString &tz)
{
    // The number holds hours times 100 plus minutes, with one sign for both. Division and
    // remainder truncate towards zero in C++, so -430 gives -4 * 60 + -30 = -270 minutes, and no
    // separate case for western zones is needed.
    const int z = StrToTZ(tz);
    return z / 100 * 60 + z % 100;
}

// The daylight-saving state that the IANA database gives: "0", "1", "2" or "0:30".
QString IanaDst(const char *zone, const QDate &date, const QTime &time)
{
    const QDateTime local(date, time, QTimeZone(zone));
    // The difference to standard time is the daylight saving alone: for Berlin in June 1945, 10800
    // - 3600 = 7200 seconds, which is 120 minutes and gives "2".
    const int minutes = (local.offsetFromUtc() - QTimeZone(zone).standardTimeOffset(local)) / 60;
    // Half an hour needs its own case, because 30 / 60 is 0 in whole numbers and would read as no
    // daylight saving.
    return minutes == 30 ? QStringLiteral("0:30") : QString::number(minutes / 60);
}

int IanaOffsetMinutes(const char *zone, const QDate &date, const QTime &time)
{
    return QDateTime(date, time, QTimeZone(zone)).offsetFromUtc() / 60;
}

// The dialog's controls, found by name as a user would find them by their captions.
struct tAtlasControls
{
    // A control is found only if both its name and its type match. qFatal ends the run at once
    // with the name, where a null pointer would crash later at some unrelated line.
    template <class T> static T *find(const char *name)
    {
        T *c = AtlasDialog->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // The initialisers run while the struct is being built, so AtlasDialog must exist by then. The
    // pointers are borrowed: the controls belong to the dialog and are valid as long as it lives.
    QLineEdit *atlas_place = find<QLineEdit>("atlas_place"), *atlas_lon = find<QLineEdit>("atlas_lon"),
              *atlas_lat = find<QLineEdit>("atlas_lat"), *atlas_tz = find<QLineEdit>("atlas_tz"),
              *atlas_dst = find<QLineEdit>("atlas_dst"), *atlas_tzname = find<QLineEdit>("atlas_tzname"),
              *atlas_date = find<QLineEdit>("atlas_date"), *atlas_time = find<QLineEdit>("atlas_time");
    QComboBox *atlas_country = find<QComboBox>("atlas_country");
    QListWidget *lb_places = find<QListWidget>("lb_places");
    QPushButton *button_search = find<QPushButton>("button_search"), *button_select = find<QPushButton>("button_select"),
                *button_accept = find<QPushButton>("button_accept"), *button_discard = find<QPushButton>("button_discard");
};

// The base class is built before the members, so the window is there when `controls` looks up the
// dialog's fields. `a` points into this same object and is just a short way to write `controls`.
struct tAtlasWindow : tPanelsWindow
{
    QString atlas;
    tAtlasControls controls;
    tAtlasControls *a = &controls;

    tAtlasWindow()
    {
        atlas = w->AtlasDir;
        QDir().mkpath(atlas);
        // An entry holds the country code, then the English and the German name separated by "~".
        // FR is left out on purpose: the tests use it as the country without an atlas.
        WriteText(atlas + "/countries.idx", QString::fromUtf8("|DE|Germany~Deutschland<\n|US|United States~Vereinigte "
                                                               "Staaten<\n|XX|Hostile~Feindlich<\n"));
        // The fields are name, region and zone key, longitude, latitude. The number before "*" is
        // the region's line in regions_de.idx, counted from 1: München has 2 and is listed with
        // Bayern. The key after it names the rule file, here tz_europe_berlin.idx.
        WritePlaces(atlas + "/places_de.db3", {kMuenchen + ",2*europe_berlin,11.57549,48.13743",
                                               "Berlin,1*europe_berlin,13.41053,52.52437",
                                               kMuenster + ",3*europe_berlin,7.62571,51.96236"});
        WriteText(atlas + "/regions_de.idx", "Berlin\nBayern\nNordrhein-Westfalen\n");
        // US rows carry a state key with no region number. "mo" leads to tz_us_mo.idx, and
        // "in_america_indiana_knox" to the file of that longer name, though the place is still
        // listed under IN. Western longitudes are negative.
        WritePlaces(atlas + "/places_us.db3", {"Springfield,il,-89.64371,39.80172", "Springfield,mo,-93.29824,37.21533",
                                               "Knox,in_america_indiana_knox,-86.62501,41.29587",
                                               "Phoenix,az,-112.07404,33.44838"});
        WriteHostile(atlas + "/places_xx.db3");
        WriteRules(atlas + "/tz_europe_berlin.idx", "Europe/Berlin");
        WriteRules(atlas + "/tz_us_il.idx", "America/Chicago");
        WriteRules(atlas + "/tz_us_mo.idx", "America/Chicago");
        WriteRules(atlas + "/tz_us_in_america_indiana_knox.idx", "America/Indiana/Knox");
        WriteRules(atlas + "/tz_us_az.idx", "America/Phoenix");
        // A valid rule file outside the atlas folder, where the unchecked key "../../../outside"
        // would lead ("tz_../../../outside.idx", through a folder "tz_.." that an archive
        // could have made).
        QDir().mkpath(atlas + "/tz_..");
        // cleanPath resolves the ".." in the text, so the file lands beside the atlas folder. The
        // key leads there too: down into "tz_..", up to the atlas, up again to its parent. Because
        // the rules are valid, a lookup that followed the key would find a zone and the test would
        // notice.
        WriteRules(QDir::cleanPath(atlas + "/../outside.idx"), "Europe/Berlin");
        // The country list is read after all files are written, or the countries would be missing
        // from it. Messages shown up to here are dropped, so a test can compare the whole message
        // list with what its own steps cause.
        w->EnumAtlasCountriesNow();
        fx.Messages.Shown.clear();
    }

    // Call this before the dialog is opened: the zone found there is checked against the moment
    // set here.
    void setMoment(tOneTwoCo s, const QDate &date, const QTime &time)
    {
        in(s, "date")->setText(StringFromDate(date.year(), date.month(), date.day()));
        in(s, "time")->setText(StringFromTime(time.hour(), time.minute(), time.second()));
    }

    // Presses an atlas button and runs `inDialog` while the modal dialog is open; the
    // dialog is discarded afterwards unless `inDialog` closed it.
    void runAtlas(QAbstractButton *button, const std::function<void()> &inDialog)
    {
        bool ran = false;
        // The timer is set before the click because the click doesn't return while the modal
        // dialog is open; the dialog's own event loop fires it. A failed check inside `inDialog`
        // returns from that lambda alone, so the code after it still closes the dialog and lets
        // the click return.
        QTimer::singleShot(0, AtlasDialog, [&] {
            ran = true;
            inDialog();
            if (AtlasDialog->isVisible())
                a->button_discard->click();
        });
        button->click();
        // If no dialog came up, the checks in `inDialog` were not run; without this line such a
        // test would pass without having tested anything.
        QVERIFY(ran);
        QVERIFY(!AtlasDialog->isVisible());
    }

    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < a->lb_places->count(); ++i)
            out << a->lb_places->item(i)->text();
        return out;
    }
    // The text is typed key by key, as a user would enter it. An empty `typed` sends no keys, so
    // the search then runs on the cleared field.
    void search(const QString &typed)
    {
        a->atlas_place->clear();
        QTest::keyClicks(a->atlas_place, typed);
        a->button_search->click();
    }
    // Makes the row current before pressing Select. The row counts from 0 in the list as the last
    // search left it.
    void selectRow(int row)
    {
        a->lb_places->setCurrentRow(row);
        a->button_select->click();
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &m : fx.Messages.Shown)
            out << m.second;
        return out;
    }
};

} // namespace

// A slot with a `_data` partner runs once for each row of it. QCOMPARE and QVERIFY return from the
// function or lambda they stand in, so after a failure inside a dialog lambda the rest of the slot
// still runs.
class TestWindowAtlas : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so text formatted through the default locale
    // doesn't depend on the machine's settings.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Search, select and accept from chart One: the panel receives the place, the country
    // code, the coordinates and the zone that the IANA database gives for the date.
    void inputPanelReceivesThePlace_data()
    {
        // The rows cover daylight saving of one, zero and two hours: Berlin is at 120, 60 and 180
        // minutes from UTC at these moments.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("summer 1990") << QDate(1990, 7, 1) << QTime(12, 0);
        QTest::newRow("winter 2031") << QDate(2031, 1, 15) << QTime(8, 30);
        QTest::newRow("double summer time 1945") << QDate(1945, 6, 1) << QTime(12, 0);
    }
    void inputPanelReceivesThePlace()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        tAtlasWindow t;
        t.in(one, "country")->setText("de"); // a lower-case code finds its atlas
        // Lower case and without the umlaut, this must still find München. It stops short of
        // matching Münster, so exactly one line is expected.
        t.in(one, "place")->setText("munch");
        t.setMoment(one, date, time);
        // Taken after the panel is filled in, so the calculations that filling it may cause don't
        // count towards the check at the end.
        const int calcs = t.w->CalcCount;
        QString tz, dst;
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            QCOMPARE(t.a->atlas_country->currentText(), QStringLiteral("Germany"));
            QCOMPARE(t.a->atlas_place->text(), QStringLiteral("munch"));
            QVERIFY(!t.a->button_accept->isEnabled());
            t.a->button_search->click();
            QCOMPARE(t.listed(), QStringList{kMuenchen + " (Bayern)"});
            t.a->button_select->click(); // the single result is selected by Select
            QCOMPARE(t.a->atlas_place->text(), kMuenchen);
            QCOMPARE(t.a->atlas_lon->text(), StringFromLatLon(true, QChar(0x00B0), false, 11.57549));
            QCOMPARE(t.a->atlas_lat->text(), StringFromLatLon(false, QChar(0x00B0), false, 48.13743));
            // Kept in locals because accepting closes the dialog; the panel is compared with these
            // texts afterwards.
            tz = t.a->atlas_tz->text();
            dst = t.a->atlas_dst->text();
            QCOMPARE(OffsetMinutes(tz), IanaOffsetMinutes("Europe/Berlin", date, time));
            QCOMPARE(dst, IanaDst("Europe/Berlin", date, time));
            QVERIFY(t.a->button_accept->isEnabled());
            t.a->button_accept->click();
        });
        QCOMPARE(t.in(one, "place")->text(), kMuenchen);
        QCOMPARE(t.in(one, "country")->text(), QStringLiteral("DE"));
        QCOMPARE(t.in(one, "lon")->text(), StringFromLatLon(true, QChar(0x00B0), false, 11.57549));
        QCOMPARE(t.in(one, "lat")->text(), StringFromLatLon(false, QChar(0x00B0), false, 48.13743));
        QCOMPARE(t.in(one, "tz")->text(), tz);
        // The states 0 to 2 equal the hours shown, and half an hour is state 3. It needs its own
        // case because toInt() gives 0 for "0:30".
        QCOMPARE(t.w->IFOne->DSTState, dst == "0:30" ? 3 : dst.toInt());
        QVERIFY(!t.in(one, "tzname")->text().isEmpty());
        QVERIFY(t.w->CalcCount > calcs);
        QVERIFY(t.messages().isEmpty());
    }

    // US places are listed and selected with their state; the state's rule file (or the
    // zone's own one in a state of several zones) gives the zone.
    void usPlacesWithTheirState_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("zone");
        // Both Springfields have the same zone, so a wrongly chosen row would not show in the
        // offset; the expected place text with its state tells them apart.
        QTest::newRow("springfield mo") << "springfield" << QStringList{"Springfield (IL)", "Springfield (MO)"} << 1
                                        << "Springfield (MO)" << "America/Chicago";
        QTest::newRow("indiana county") << "Knox" << QStringList{"Knox (IN)"} << 0 << "Knox (IN)"
                                        << "America/Indiana/Knox";
        QTest::newRow("arizona") << "Phoenix" << QStringList{"Phoenix (AZ)"} << 0 << "Phoenix (AZ)"
                                 << "America/Phoenix";
    }
    void usPlacesWithTheirState()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        QFETCH(int, row);
        QFETCH(QString, place);
        QFETCH(QString, zone);
        tAtlasWindow t;
        t.in(one, "country")->setText("US");
        // On this date Springfield and Knox are both at -300 minutes, but Springfield has daylight
        // saving and Knox doesn't. The offset alone would not reveal the wrong rule file for Knox;
        // the daylight-saving check does. Phoenix is at -420 without daylight saving.
        const QDate date(2005, 7, 4);
        t.setMoment(one, date, QTime(12, 0));
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            t.search(typed);
            QCOMPARE(t.listed(), lines);
            t.selectRow(row);
            QCOMPARE(t.a->atlas_place->text(), place);
            QCOMPARE(OffsetMinutes(t.a->atlas_tz->text()), IanaOffsetMinutes(zone.toLatin1().constData(), date, QTime(12, 0)));
            QCOMPARE(t.a->atlas_dst->text(), IanaDst(zone.toLatin1().constData(), date, QTime(12, 0)));
            QVERIFY(t.a->button_accept->isEnabled());
        });
        QVERIFY(t.messages().isEmpty());
    }

    // Empty text, "%" and "_" in the text; Select without a chosen line.
    void searchTexts()
    {
        tAtlasWindow t;
        t.in(one, "country")->setText("DE");
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            t.search("");
            // Ranked: without population figures, by name.
            QCOMPARE(t.listed(), (QStringList{"Berlin (Berlin)", kMuenchen + " (Bayern)", kMuenster + " (Nordrhein-Westfalen)"}));
            // With three lines listed and none current, Select asks for a choice. The
            // single-result shortcut must not apply here.
            t.a->button_select->click();
            QCOMPARE(t.messages(), QStringList{GetTrans("aMsgSelect")});
            QVERIFY(!t.a->button_accept->isEnabled());
            // "%" stands for any run of characters and "_" for exactly one. The last search,
            // "erlin", finds nothing because a text has to match from the start of the name.
            t.search("M%ster");
            QCOMPARE(t.listed(), QStringList{kMuenster + " (Nordrhein-Westfalen)"});
            t.search("Berl_n");
            QCOMPARE(t.listed(), QStringList{"Berlin (Berlin)"});
            t.search("erlin");
            QCOMPARE(t.listed(), QStringList{});
        });
    }

    // A search that finds nothing says so, naming what was typed and the country searched,
    // in the window's language.
    void emptyResultIsSaid_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::newRow("English") << "_en" << "Germany";
        QTest::newRow("German") << "_de" << "Deutschland";
    }
    void emptyResultIsSaid()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        tAtlasWindow t;
        // The language is switched through the combo box before anything is compared, so GetTrans
        // below returns the texts of that language. Messages are cleared after the switch for the
        // same reason as in the fixture.
        t.w->findChild<QComboBox *>(QStringLiteral("cbLanguages"))->setCurrentIndex(t.w->Languages.LanList.indexOf(language));
        t.in(one, "country")->setText("DE");
        t.fx.Messages.Shown.clear();
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            t.search("Springfield");
            QCOMPARE(t.listed(), QStringList{});
            QCOMPARE(t.messages(), QStringList{GetTrans("aMsgNoPlace").arg("Springfield", country)});
            // Not covered by the comparison above: if the translated text had no place for the
            // country, both sides would lack it and still be equal.
            QVERIFY(t.messages().first().contains(country));
            // A search that finds places says nothing more.
            t.search("Ber");
            QCOMPARE(t.listed(), QStringList{"Berlin (Berlin)"});
            QCOMPARE(t.messages().size(), 1);
        });
    }

    // A date or time typed in the dialog after the selection: the zone found for the old
    // moment is not accepted with the new one; selecting again gives the new moment's zone.
    void editedMomentNeedsANewSelection_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("summer date changed to winter") << "atlas_date" << QDate(1990, 1, 15) << QTime(12, 0);
        QTest::newRow("time moved past the end of summer time") << "atlas_time" << QDate(1990, 9, 30) << QTime(4, 0);
    }
    void editedMomentNeedsANewSelection()
    {
        QFETCH(QString, field);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        tAtlasWindow t;
        t.in(one, "country")->setText("DE");
        // Both rows start in summer time. The date row goes from 1 July to 15 January at noon; the
        // time row stays on 30 September 1990, the day summer time ended, and goes from 01:00 to
        // 04:00.
        t.setMoment(one, field == "atlas_date" ? QDate(1990, 7, 1) : date, field == "atlas_time" ? QTime(1, 0) : time);
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            t.search("Berlin");
            t.selectRow(0);
            QCOMPARE(OffsetMinutes(t.a->atlas_tz->text()), 120);
            QLineEdit *edit = field == "atlas_date" ? t.a->atlas_date : t.a->atlas_time;
            // With the old text selected, the first key replaces it; otherwise the new date or
            // time would be added to the old one.
            edit->selectAll();
            QTest::keyClicks(edit, field == "atlas_date"
                                       ? StringFromDate(date.year(), date.month(), date.day())
                                       : StringFromTime(time.hour(), time.minute(), time.second()));
            QVERIFY(!t.a->button_accept->isEnabled());
            QVERIFY(t.a->atlas_tz->text().isEmpty() && t.a->atlas_dst->text().isEmpty());
            // The result list survives the edit, so the same row can be selected again without a
            // new search.
            t.selectRow(0);
            QVERIFY(t.a->button_accept->isEnabled());
            t.a->button_accept->click();
        });
        QCOMPARE(OffsetMinutes(t.in(one, "tz")->text()), IanaOffsetMinutes("Europe/Berlin", date, time));
        // The fixed number stands beside the IANA comparison to make sure that the moment really
        // moved out of summer time, from 120 to 60 minutes.
        QCOMPARE(OffsetMinutes(t.in(one, "tz")->text()), 60);
        QCOMPARE(t.w->IFOne->DSTState, 0);
    }

    // A half hour that occurred twice is asked about, and a file's notes for the moment
    // come as one message however many there are.
    void foldIsAskedAndNotesComeTogether()
    {
        tAtlasWindow t;
        WritePlaces(t.atlas + "/places_ve.db3", {"Caracas,0*america_caracas,-66.87919,10.48801", "Notas,0*notes,-66.9,10.5"});
        WriteRules(t.atlas + "/tz_america_caracas.idx", "America/Caracas");
        // One zone line puts the place at -4 from 1900 on, and the message section gets a hundred
        // entries, each with an English and a German text. They all apply to the moment set below.
        QString notes = QStringLiteral("<zone.start>\n1900,1,1,-4,VET,VET\n</zone.start>\n<messages>\n");
        for (int i = 1; i <= 100; ++i)
            notes += QStringLiteral("-1,-1|note %1|Notiz %1\n").arg(i);
        WriteText(t.atlas + "/tz_notes.idx", notes + QStringLiteral("</messages>\n"));
        // The fixture listed the countries before places_ve.db3 existed, so the list must be read
        // again.
        t.w->EnumAtlasCountriesNow();
        t.in(one, "country")->setText("VE");
        // Clocks went back from 03:00 to 02:30 that night, so 02:45 occurred twice: first at -4
        // (-240 minutes), then at -4:30 (-270 minutes).
        t.setMoment(one, QDate(2007, 12, 9), QTime(2, 45));
        // The answers are used in order, one per question: No for the first selection of Caracas,
        // Yes for the second.
        t.fx.Questions.Answers = {tAnswer::No, tAnswer::Yes};
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            t.search("Caracas");
            t.selectRow(0);
            QCOMPARE(t.fx.Questions.Asked.size(), 1);
            QVERIFY2(t.fx.Questions.Asked[0].contains("put back by 0:30 h at 03:00 (offset -4, then -4:30)"),
                     qPrintable(t.fx.Questions.Asked[0]));
            QCOMPARE(OffsetMinutes(t.a->atlas_tz->text()), -270); // No: the second reading
            t.selectRow(0);
            QCOMPARE(OffsetMinutes(t.a->atlas_tz->text()), -240); // Yes: the first
            QVERIFY(t.messages().isEmpty());
            t.search("Notas");
            t.selectRow(0);
            QCOMPARE(t.messages().size(), 1);
            // The notes are joined by blank lines in the file's order, and the first and last are
            // checked so that a shortened message would fail.
            QVERIFY(t.messages()[0].startsWith("note 1\n\nnote 2\n\n"));
            QVERIFY(t.messages()[0].endsWith("\n\nnote 100"));
        });
    }

    // A country change or a failed selection never leaves an earlier zone to be accepted.
    void newSelectionClearsTheZone()
    {
        tAtlasWindow t;
        t.in(one, "country")->setText("XX");
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            // A good selection comes first so that there is a zone to lose; the failed one after
            // it must empty the field and disable Accept again.
            t.search("Good");
            t.selectRow(0);
            QVERIFY(t.a->button_accept->isEnabled());
            QVERIFY(!t.a->atlas_tz->text().isEmpty());
            t.search("Missing");
            t.selectRow(0);
            QVERIFY(!t.a->button_accept->isEnabled());
            QVERIFY(t.a->atlas_tz->text().isEmpty());
            QCOMPARE(t.messages().last(),
                     GetTrans("aMsgTZ") + " NOSUCHZONE " + GetTrans("aNotFound"));

            t.search("Good");
            t.selectRow(0);
            QVERIFY(t.a->button_accept->isEnabled());
            // Changing the country also empties the result list and the coordinates, as they
            // belong to the old country. Search stays enabled because DE has a database.
            t.a->atlas_country->setCurrentIndex(t.w->CountryIndex("DE"));
            QVERIFY(!t.a->button_accept->isEnabled());
            QCOMPARE(t.a->lb_places->count(), 0);
            QVERIFY(t.a->atlas_tz->text().isEmpty() && t.a->atlas_lon->text().isEmpty());
            QVERIFY(t.a->button_search->isEnabled());
        });
    }

    // Oversized rows, unreadable numbers and a rule key that leaves the atlas folder give
    // a message; nothing outside the atlas folder is read.
    void hostileDatabase()
    {
        tAtlasWindow t;
        t.in(one, "country")->setText("XX");
        const QString place = t.in(one, "place")->text();
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            t.search("");
            QCOMPARE(t.listed(), (QStringList{"Bad", "Evil", "Good", "Missing"}));
            // The oversized row is left out of the list and counted in the message, hence the 1.
            // The other four are sorted by name, which makes Bad row 0 and Evil row 1 below.
            QCOMPARE(t.messages(), QStringList{GetTrans("aMsgBadPlaces") + " 1"});

            t.selectRow(0);
            // The unreadable longitude doesn't keep the row out of the list; it is refused on
            // selection, before any coordinate reaches the fields.
            QCOMPARE(t.messages().last(), GetTrans("aMsgBadPlace") + " Bad");
            QVERIFY(!t.a->button_accept->isEnabled());
            QVERIFY(t.a->atlas_lon->text().isEmpty());

            t.selectRow(1);
            QCOMPARE(t.messages().last(), GetTrans("aMsgTZ") + " ../../../OUTSIDE " + GetTrans("aNotFound"));
            QVERIFY(!t.a->button_accept->isEnabled());
            QVERIFY(t.a->atlas_tz->text().isEmpty());
        });
        QCOMPARE(t.in(one, "place")->text(), place);
    }

    // The relocation button fills the relocation fields and switches relocation on; the
    // chart's own place and zone stay.
    void relocationPanelReceivesThePlace()
    {
        tAtlasWindow t;
        // A value that Berlin could not give, so the last check would notice if the accepted zone
        // were written to the chart itself.
        t.in(one, "tz")->setText("+5");
        t.sf(one, "country_reloc")->setText("DE");
        t.sf(one, "place_reloc")->setText("Berlin");
        t.runAtlas(t.sf<QAbstractButton>(one, "button_atlasreloc"), [&] {
            // Nothing is typed here: the dialog takes its search text from the relocation place,
            // and the single result needs no chosen row.
            t.a->button_search->click();
            t.a->button_select->click();
            t.a->button_accept->click();
        });
        QCOMPARE(t.sf(one, "place_reloc")->text(), QStringLiteral("Berlin"));
        QCOMPARE(t.sf(one, "country_reloc")->text(), QStringLiteral("DE"));
        QCOMPARE(t.sf(one, "lon_reloc")->text(), StringFromLatLon(true, QChar(0x00B0), false, 13.41053));
        QCOMPARE(t.sf(one, "lat_reloc")->text(), StringFromLatLon(false, QChar(0x00B0), false, 52.52437));
        QVERIFY(t.sf<QAbstractButton>(one, "button_relocon")->isChecked());
        QCOMPARE(t.in(one, "tz")->text(), QStringLiteral("+5"));
    }

    // Discard changes nothing; a country without an atlas opens the dialog with no country;
    // a missing database is reported.
    void discardAndMissingCountries()
    {
        tAtlasWindow t;
        t.in(one, "country")->setText("FR");
        t.in(one, "place")->setText("Paris");
        // A country without an atlas leads to the download window; closing it without a
        // choice ends the command.
        bool downloadShown = false;
        QTimer::singleShot(0, LoadAtlasForm, [&] {
            downloadShown = LoadAtlasForm->isVisible();
            LoadAtlasForm->reject();
        });
        t.in<QAbstractButton>(one, "button_atlas")->click();
        QVERIFY(downloadShown);
        QVERIFY(!AtlasDialog->isVisible());
        QCOMPARE(t.in(one, "place")->text(), QStringLiteral("Paris"));

        // Picking an installed country there opens the atlas dialog on that country.
        bool ran = false;
        // A repeating timer is used because two modal windows follow each other within one click.
        // Each tick acts on the one that is visible: first it picks the country in the download
        // window, and on a later tick it finds the atlas dialog open.
        QTimer pick;
        pick.setInterval(10);
        QObject::connect(&pick, &QTimer::timeout, [&] {
            if (LoadAtlasForm->isVisible()) {
                // The country's index serves as the row, so the list of installed countries must
                // keep the same order as the window's country list.
                LoadAtlasForm->findChild<QListWidget *>(QStringLiteral("lbInstalled"))->setCurrentRow(t.w->CountryIndex("DE"));
                LoadAtlasForm->findChild<QPushButton *>(QStringLiteral("button_selectinstalled"))->click();
            } else if (AtlasDialog->isVisible() && !ran) {
                ran = true;
                // Stopped before the checks, so that no further tick comes in while these steps
                // work on the dialog.
                pick.stop();
                QCOMPARE(t.a->atlas_country->currentIndex(), t.w->CountryIndex("DE"));
                QVERIFY(t.a->button_search->isEnabled());
                t.search("Berlin");
                t.a->button_discard->click();
            }
        });
        pick.start();
        t.in<QAbstractButton>(one, "button_atlas")->click();
        QVERIFY(ran);
        QVERIFY(t.messages().isEmpty());
        QCOMPARE(t.in(one, "place")->text(), QStringLiteral("Paris"));
        QCOMPARE(t.in(one, "country")->text(), QStringLiteral("FR"));

        // The file is removed without listing the countries again, so US is still offered although
        // its database is gone.
        QVERIFY(QFile::remove(t.atlas + "/places_us.db3"));
        t.in(one, "country")->setText("US");
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            QCOMPARE(t.messages(), QStringList{GetTrans("aMsgIndex") + " US " + GetTrans("aNotFound")});
            QVERIFY(!t.a->button_search->isEnabled());
        });
    }

    void refusedWhileSearching()
    {
        tAtlasWindow t;
        t.w->CalcBusy = true;
        bool shown = false;
        // If the dialog does open, it is closed again at once, so the test fails at the check
        // below and doesn't hang in the modal loop.
        QTimer::singleShot(0, AtlasDialog, [&] {
            shown = AtlasDialog->isVisible();
            if (shown)
                AtlasDialog->reject();
        });
        t.in<QAbstractButton>(one, "button_atlas")->click();
        // With the command refused, no event loop has run during the click. This lets the timer
        // fire while `shown`, which it captures by reference, is still in scope.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        t.w->CalcBusy = false;
    }

    // The start reads the countries of the user's atlas folder.
    void startListsTheInstalledCountries()
    {
        // The plain fixture is used because the files must be in place before Create() builds the
        // window; tAtlasWindow writes its atlas afterwards.
        tWindowFixture fx;
        const QString atlas = fx.UserBase() + "Atlas";
        QVERIFY(QDir().mkpath(atlas));
        WritePlaces(atlas + "/places_at.db3", {"Wien,9*europe_vienna,16.37208,48.20849"});
        WritePlaces(atlas + "/places_ch.db3", {"Bern,1*europe_zurich,7.44744,46.94809"});
        // CH has a database but no entry here, so its code stands in for the name in the long
        // list.
        WriteText(atlas + "/countries.idx", QString::fromUtf8("|AT|Austria~Österreich<\n"));
        TMainWindow *w = fx.Create();
        QCOMPARE(w->CountryListLong, (QStringList{"Austria", "CH"}));
        QCOMPARE(w->CountryListShort, (QStringList{"AT", "CH"}));
    }

    // The lists follow the language: German names in German order, codes beside them.
    // Every label of the dialog shows its whole text in English and in German, and so does
    // the zone description of every zone; the zone name is the one in force at the moment.
    void everyTextFitsInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("summerName");
        QTest::newRow("English") << "_en" << "CEST";
        QTest::newRow("German") << "_de" << "MESZ";
    }
    void everyTextFitsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, summerName);
        tAtlasWindow t;
        auto *languages = t.w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
        QVERIFY(languages);
        languages->setCurrentIndex(t.w->Languages.LanList.indexOf(language));
        QCOMPARE(t.w->Languages.LanSuffix == QLatin1String("_de"), language == QLatin1String("_de"));
        t.in(one, "country")->setText("DE");
        t.in(one, "place")->setText("Berlin");
        t.setMoment(one, QDate(2020, 7, 1), QTime(12, 0));
        t.runAtlas(t.in<QAbstractButton>(one, "button_atlas"), [&] {
            t.a->button_search->click();
            t.a->button_select->click();
            QCOMPARE(t.a->atlas_tzname->text(), summerName);
            QCOMPARE(t.a->atlas_dst->text(), QStringLiteral("1"));
            QStringList cut;
            // Wrapped labels are measured by the height they need at their width, others by the
            // width of their text on one line. Misfits are collected, not failed at once, so one
            // run names all of them.
            const auto fits = [&cut](QLabel *label) {
                const QRect r = label->contentsRect();
                const QFontMetrics fm(label->font());
                const bool ok = label->wordWrap() ? label->heightForWidth(r.width()) <= r.height()
                                                  : fm.horizontalAdvance(label->text()) <= r.width();
                if (!ok)
                    cut << label->objectName() + QStringLiteral(": ") + label->text();
            };
            for (QLabel *label : AtlasDialog->findChildren<QLabel *>())
                fits(label);
            for (QPushButton *button : AtlasDialog->findChildren<QPushButton *>())
                if (button->sizeHint().width() > button->width())
                    cut << button->objectName() + QStringLiteral(": ") + button->text();
            // The description as the rule files write it: the zone and its comment.
            auto *desc = AtlasDialog->findChild<QLabel *>(QStringLiteral("alRuleDesc"));
            QVERIFY(desc && !desc->text().isEmpty());
            int zones = 0;
            // The real label is reused for each zone, so its font, wrapping and size in the open
            // dialog decide whether the text fits.
            for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
                const QString comment = QTimeZone(id).comment();
                desc->setText(comment.isEmpty() ? QString::fromLatin1(id)
                                                : QStringLiteral("%1 (%2)").arg(QString::fromLatin1(id), comment));
                fits(desc);
                ++zones;
            }
            // Guards against a system with little or no time zone data, where the loop would check
            // next to nothing and still pass.
            QVERIFY(zones > 300);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        });
    }

    void countryListsFollowTheLanguage()
    {
        tAtlasWindow t;
        QCOMPARE(t.w->CountryListLong, (QStringList{"Germany", "Hostile", "United States"}));
        QCOMPARE(t.w->CountryListShort, (QStringList{"DE", "XX", "US"}));
        // The suffix is set directly, without the combo box, so the country list has to be rebuilt
        // by hand.
        t.w->Languages.LanSuffix = "_de";
        t.w->EnumAtlasCountriesNow();
        QCOMPARE(t.w->CountryListLong, (QStringList{"Deutschland", "Feindlich", "Vereinigte Staaten"}));
        // The lookup ignores case and returns the position in the sorted list, or -1 for a country
        // without an atlas.
        QCOMPARE(t.w->CountryIndex("us"), 2);
        QCOMPARE(t.w->CountryIndex("FR"), -1);
    }
};

// Creates the application object that the widgets need and runs the slots. The moc file is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWindowAtlas)
#include "tst_window_atlas.moc"
