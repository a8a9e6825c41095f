// Chart files: writer and reader on the chart record, round trips, the exact
// bytes of saved files, foreign forms of the fields, the guarded faults and the
// result codes.

#include "AAF.h"
#include "AAFLineOwner.h"
#include "BodyCodes.h"
#include "ChartGroups.h"
#include "Clock.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "LangData.h"
#include "QCK.h"
#include "helpers_core.h"

#include <QtTest>

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <memory>

// QTest keeps the values of its data tables by meta type, so the types used in addColumn and
// QFETCH below are declared to it.
Q_DECLARE_METATYPE(tAAFChart)
Q_DECLARE_METATYPE(tAAFReadStatus)
Q_DECLARE_METATYPE(tAAFField)
Q_DECLARE_METATYPE(tAAFRecord)

using CoreTest::AAFTestEnv;
using CoreTest::U;

namespace {

// An empty text gives a list with one empty line, not an empty list, which is why Chart() asks for
// a non-empty middle before it calls this.
QStringList Lines(const char *text) { return U(text).split(u'\n'); }

// A chart with every field filled, as the panels would hold it.
tAAFChart FullChart()
{
    tAAFChart c;
    c.Person = U("Miller, Anna");
    c.Kind = akFemale;
    c.Date = U("12.03.1956");
    c.Time = U("09:05:07");
    // The zone is the whole offset from UT with daylight saving included: +2 with adOneHour is a
    // standard zone of +1, which the writer puts down as "1e00,1". Tests that change Zone or DST
    // work with this sum.
    c.Zone = U("+2");
    c.DST = adOneHour;
    c.ZoneName = U("CEST");
    c.Source = 1;
    c.Place = U("Berlin");
    c.Country = U("Germany");
    c.Lat = U("52°31 N");
    c.Lon = U("13°24'05 E");
    c.Via = U("Birth register, copy");
    c.Comment = {U("First line"), QString(), U("  indented, with comma"), U("last")};
    // A relocation is listed as place, country, longitude, latitude, so the longitude comes first
    // here, the other way round from the two lines for the chart itself. London and Paris are
    // already in the order the reader sorts them into.
    c.Relocations = {{U("London"), U("England"), U("0°07 W"), U("51°30 N")},
                     {U("Paris"), U("France"), U("2°20 E"), U("48°52 N")}};
    return c;
}

// `bodies` valid bodies with fixed longitudes, then the twelve cusps 101..112; the
// midheaven entry carries its MCPos.
tPlanetList Bodies(int bodies = 19)
{
    // Bodies beyond the nineteenth start again at the first code, so 22 bodies repeat three of
    // them. The order matters: the tests expect the first two entries to be written as So and Mo.
    static const int codes[19] = {0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16, 17066, 18405, 11, 12};
    tPlanetList list;
    for (int i = 0; i < bodies; ++i) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = codes[i % 19];
        // Entry 0 is 5.2094°, which is 5°12'33 in Aries once the rest of the second is cut off,
        // and entry 1 is 22.5427°, or 22°32'33. Later entries can pass the full circle: fmod
        // brings entry 21 from 369.2087 back to 9.2087.
        p->PlanetPos = std::fmod(5.2094 + i * 17.3333, 360.0);
        p->Valid = true;
        list.push_back(std::move(p));
    }
    for (int n = 1; n <= 12; ++n) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = 100 + n;
        // Cusp 1 falls on 130.75, or 10°45 in Leo, cusp 2 on 161, or 11° in Virgo, and cusp 10 on
        // 403 - 360 = 43, or 13° in Taurus. The literals in the house tests come from this line.
        p->PlanetPos = std::fmod(100.5 + n * 30.25, 360.0);
        // The midheaven's 12.5 is far from the tenth cusp's 43, so a writer that mixed the two up
        // would be noticed: the tests expect both MC12ar30 and 13ta00.
        if (n == 10)
            p->MCPos = 12.5;
        p->Valid = true;
        list.push_back(std::move(p));
    }
    return list;
}

// Names of the record fields that differ, for failure messages.
QString Diff(const tAAFChart &a, const tAAFChart &b)
{
    // This only feeds failure messages; the verdict comes from the record's own operator==. A
    // field compared there but not listed here would fail a test with an empty list of names, so a
    // new field needs a line here too.
    QStringList d;
    auto cmp = [&](const char *name, const auto &x, const auto &y) {
        if (!(x == y))
            d << QString::fromLatin1(name);
    };
    cmp("Person", a.Person, b.Person);
    cmp("Kind", a.Kind, b.Kind);
    cmp("Date", a.Date, b.Date);
    cmp("Time", a.Time, b.Time);
    cmp("Zone", a.Zone, b.Zone);
    cmp("ZoneName", a.ZoneName, b.ZoneName);
    cmp("DST", a.DST, b.DST);
    cmp("Source", a.Source, b.Source);
    cmp("Place", a.Place, b.Place);
    cmp("Country", a.Country, b.Country);
    cmp("Lon", a.Lon, b.Lon);
    cmp("Lat", a.Lat, b.Lat);
    cmp("Via", a.Via, b.Via);
    cmp("Comment", a.Comment, b.Comment);
    // The four fields of the current relocation are compared as one list and reported under one
    // name.
    cmp("Reloc fields", QStringList({a.RelocLon, a.RelocLat, a.RelocPlace, a.RelocCountry}),
        QStringList({b.RelocLon, b.RelocLat, b.RelocPlace, b.RelocCountry}));
    cmp("RelocOn", a.RelocOn, b.RelocOn);
    cmp("Relocations", a.Relocations, b.Relocations);
    cmp("RelocIndex", a.RelocIndex, b.RelocIndex);
    cmp("Events", a.Events, b.Events);
    cmp("EventIndex", a.EventIndex, b.EventIndex);
    cmp("Positions", a.Positions, b.Positions);
    cmp("HousePositions", a.HousePositions, b.HousePositions);
    return d.join(QStringLiteral(", "));
}

// A record whose every field holds something else, so that a read must set them.
tAAFChart Stale()
{
    tAAFChart c;
    c.Person = U("stale");
    // Not akComposite, because reading over a composite record also reports a released lock, which
    // compositeLock() tests on its own.
    c.Kind = akOther;
    c.Date = U("01.01.2000");
    c.Time = U("11:11");
    c.Zone = U("+7");
    c.ZoneName = U("XXX");
    c.DST = adTwoHours;
    c.Source = 5;
    c.Place = c.Country = c.Via = U("stale");
    c.Lat = U("1°01 S");
    c.Lon = U("1°01 W");
    c.Comment = {U("stale")};
    c.RelocLon = U("9°00 E");
    c.RelocLat = U("9°00 N");
    c.RelocPlace = c.RelocCountry = U("stale");
    c.RelocOn = true;
    // One selected relocation and one selected event, so that a read has to empty both lists and
    // set the indexes back to -1.
    c.Relocations = {{U("stale"), U("stale"), U("1°00 E"), U("1°00 N")}};
    c.RelocIndex = 0;
    c.Events = {{U("stale"), {U("#SUB1_EV:stale")}}};
    c.EventIndex = 0;
    c.Positions = {U("stale")};
    return c;
}

// What a read of the written chart gives: relocations and events sorted, nothing
// selected, relocation fields empty and off.
tAAFChart Expected(tAAFChart c)
{
    // The sort has to be stable and use the program's own name order: AAFCompareNames treats A and
    // a as equal, and such names are expected in the order they were given.
    std::stable_sort(c.Relocations.begin(), c.Relocations.end(),
                     [](const tAAFRelocation &a, const tAAFRelocation &b) { return AAFCompareNames(a.Place, b.Place) < 0; });
    std::stable_sort(c.Events.begin(), c.Events.end(),
                     [](const tAAFEvent &a, const tAAFEvent &b) { return AAFCompareNames(a.Name, b.Name) < 0; });
    c.RelocLon.clear();
    c.RelocLat.clear();
    c.RelocPlace.clear();
    c.RelocCountry.clear();
    c.RelocOn = false;
    c.RelocIndex = -1;
    c.EventIndex = -1;
    // Positions are left as they are. What they should be depends on whether the chart was written
    // with a body list, so the callers set them.
    return c;
}

// The test setting is passed in so that the date and time texts compared below don't depend on the
// settings or clock of the machine.
tAAFReadResult Read(const QStringList &lines, tAAFChart &c) { return ReadAAF(lines, c, AAFTestEnv()); }

tAAFChart ReadOk(const QStringList &lines)
{
    // Starting from the stale record makes a field that the read leaves alone visible. A failed
    // read is only logged and the half-read chart returned, so the caller's comparisons have to
    // catch it.
    tAAFChart c = Stale();
    const tAAFReadResult r = Read(lines, c);
    if (!r.ok())
        qWarning() << "read failed:" << int(r.Status) << AAFRecordName(r.Record) << AAFFieldName(r.Field) << r.Text;
    return c;
}

QStringList Write(const tAAFChart &c, bool isEvent = false, const tPlanetList *bodies = nullptr, int hs = 0)
{
    // A refusal is only logged, so callers that index into the result rely on a chart that can be
    // written. Without a body list the chart still gets a bare "#LPOS:" line; with isEvent the
    // first line is "#SUB1_EV:" instead of "#A93:".
    QStringList lines;
    const tAAFWriteResult r = WriteAAF(lines, c, isEvent, bodies, hs, AAFTestEnv());
    if (!r.ok())
        qWarning() << "write refused:" << r.MessageKey << AAFFieldName(r.Field);
    return lines;
}

// The event lines of a chart written as an event.
tAAFEvent EventOf(const tAAFChart &c)
{
    tAAFEvent e;
    // The event is listed under the person's name, and its lines are a complete chart written in
    // event form. The reader has to find the same name again in the "#SUB1_EV" line.
    e.Name = c.Person;
    e.Lines = Write(c, true);
    return e;
}

// A chart file around the given middle: chart record, place record, then the rest.
QStringList Chart(const char *middle = "", const char *chartRecord = "#A93:X,*,m,1.2.2000,10:00:00,P,C",
                  const char *placeRecord = "#B93:*,52n31,13e24,1e00,0")
{
    // The chart record carries name, first name, kind, date, time, place and country; the place
    // record carries, after its first field, latitude, longitude, standard zone and daylight
    // saving. The middle comes after both, so a test can add records without repeating the
    // required two.
    QStringList l{AAFCreatedLine, U(chartRecord), U(placeRecord)};
    if (*middle)
        l += Lines(middle);
    return l;
}

} // namespace

// QTest runs a slot once for each row that the slot of the same name ending in _data has filled
// in. initTestCase runs before them and sets the language that the other tests depend on. Many
// tests write a chart to lines, read them into a stale record and compare, which holds writer and
// reader to each other; the tests with literal lines hold each side to the format itself.
class TestAAF : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void roundTrip_data();
    void roundTrip();
    void readSavesBackOrTells_data();
    void readSavesBackOrTells();
    void roundTripThroughFile();
    void eventRoundTrip();
    void storedPositions();

    void writtenLines_data();
    void writtenLines();
    void personFields_data();
    void personFields();
    void positionLines_data();
    void positionLines();
    void housePositions();
    void sourceRecord();
    void writerRefuses_data();
    void writerRefuses();
    void golden_data();
    void golden();

    void foreignFields_data();
    void foreignFields();
    void calendarMarks_data();
    void calendarMarks();
    void foreignRecords();
    void emptyZoneName_data();
    void emptyZoneName();
    void severalChartsInOneFile();
    void missingCoordinateIsZero();
    void readErrors_data();
    void readErrors();
    void resultCodes();
    void chartWithoutPlaceRecordKeepsPlace();
    void relocationWithoutPlaceRecord();
    void compositeLock();
    void eventsAreTakenOut();
    void lineOwners_data();
    void lineOwners();

    void clearOperations();
    void sortedIndex();
    void utf8extract_data();
    void utf8extract();
    void clearForSave_data();
    void clearForSave();
    void fileDecoding_data();
    void fileDecoding();
    void isMultiple();
    void isMultipleInEveryEncoding_data();
    void isMultipleInEveryEncoding();
    void sizeCap();
    void failedSaveKeepsOldFile();

private:
    // The language in use during the run. It is a member so that it lives as long as the tests
    // that call GetTrans.
    tLangData lang;
};

void TestAAF::initTestCase()
{
    QString error;
    QVERIFY2(lang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng"), &error), qPrintable(error));
    SetAppLanguage(&lang);
    // A file that loads but lacks its texts would make later comparisons fail in confusing ways.
    // foreignRecords() expects comment lines that begin with this English word.
    QCOMPARE(GetTrans(QStringLiteral("Category")), U("Category"));
}

// ---------------------------------------------------------------- round trips

void TestAAF::roundTrip_data()
{
    // Each row is a chart that must come back equal after writing and reading, so its texts have
    // to be in the form the reader produces: two-digit day and month, a calendar mark for old
    // dates, no seconds when they are 00.
    QTest::addColumn<tAAFChart>("chart");

    QTest::newRow("full") << FullChart();

    // The letters only name the rows. The index is the kind itself, in the numbering the reader
    // uses for these letters, from 0 for m to 4 for ko.
    const QString kinds[5] = {U("m"), U("f"), U("o"), U("e"), U("ko")};
    for (int k = 0; k < 5; ++k) {
        tAAFChart c = FullChart();
        c.Kind = k;
        QTest::addRow("kind %s", qPrintable(kinds[k])) << c;
    }

    struct Z { const char *name; const char *zone; int dst; };
    // These test the split into standard zone and daylight saving and the sum that undoes it.
    // +0:30 with one hour is stored as half an hour west, "0w30,1", and has to come back as +0:30;
    // -0:30 must keep its sign although its hours are 0; +5:5 must come back without a padding
    // zero.
    const Z zones[] = {{"zone +2 one hour", "+2", 1},   {"zone +5:30 half hour", "+5:30", 3},
                       {"zone -0:30", "-0:30", 0},      {"zone -3:30", "-3:30", 0},
                       {"zone -2:30 one hour", "-2:30", 1}, {"zone +0:30 one hour", "+0:30", 1},
                       {"zone +13:45", "+13:45", 0},    {"zone +3 two hours", "+3", 2},
                       {"zone -11 one hour", "-11", 1}, {"zone 0", "0", 0},
                       {"zone +5:5", "+5:5", 0},         {"zone L", "L", 0}};
    for (const Z &z : zones) {
        tAAFChart c = FullChart();
        c.Zone = U(z.zone);
        c.DST = z.dst;
        // Local mean time is kept as the letter L and not as an offset, so this row has no
        // daylight saving and gets a zone name that fits.
        if (c.Zone == u"L")
            c.ZoneName = U("LMT");
        QTest::newRow(z.name) << c;
    }
    for (int r = 0; r <= 10; ++r) {
        tAAFChart c = FullChart();
        c.Source = r;
        QTest::addRow("rating %d", r) << c;
    }

    tAAFChart c = FullChart();
    // The file counts with a year 0: 44 BC is written as -43 and 1 BC as 0. The text in the record
    // uses the era marker of the test setting, followed by j for the Julian calendar.
    c.Date = U("15.03.0044 BCj");
    c.Time = U("12:00");
    QTest::newRow("44 BC") << c;
    c = FullChart();
    c.Date = U("01.01.0001 BCj");
    QTest::newRow("1 BC") << c;
    c = FullChart();
    // The calendar changes from 4 October 1582 to 15 October 1582. An unmarked date before the gap
    // comes back with j and one after it without a mark, so these rows give the marks in just that
    // form. The rows 1500g and 1900j carry the calendar that isn't the usual one for their time.
    c.Date = U("04.10.1582j");
    QTest::newRow("last Julian day") << c;
    c = FullChart();
    c.Date = U("15.10.1582");
    QTest::newRow("first Gregorian day") << c;
    c = FullChart();
    c.Date = U("01.01.1500g");
    QTest::newRow("Gregorian mark") << c;
    c = FullChart();
    c.Date = U("01.01.1900j");
    QTest::newRow("Julian mark late") << c;
    c = FullChart();
    c.Date = U("31.12.9999");
    QTest::newRow("year 9999") << c;

    c = FullChart();
    // An unknown time is the empty text, written as *, and has to stay different from midnight in
    // the next row.
    c.Time.clear();
    QTest::newRow("time unknown") << c;
    c = FullChart();
    c.Time = U("00:00");
    QTest::newRow("midnight") << c;
    c = FullChart();
    c.Time = U("23:59:59");
    QTest::newRow("last second") << c;

    c = FullChart();
    // The reader repairs UTF-8 that was taken for Latin-1, so real accented letters must pass
    // through that repair unchanged.
    c.Person = U("Zoë Müller-Lüdenscheidt, Åsa");
    c.Place = U("São Paulo");
    c.Country = U("Brasil ☉");
    c.Via = U("中文 source");
    c.Comment = {U("Grüße 😀"), U("Ελληνικά")};
    c.Relocations = {{U("Zürich"), U("Schweiz"), U("8°33 E"), U("47°22 N")}};
    QTest::newRow("non-ASCII") << c;

    c = FullChart();
    c.Person = U("Miller");
    QTest::newRow("person without comma") << c;
    c = FullChart();
    c.Person.clear();
    QTest::newRow("empty person") << c;
    c = FullChart();
    // The star belongs to the name and marks a moved chart. A field that is nothing but * stands
    // for an empty value, and the reader has to tell the two apart.
    c.Person = U("Miller *");
    QTest::newRow("moved chart") << c;

    c = FullChart();
    // Empty texts leave no record for zone name, comment or via in the file. The reader has to
    // clear the stale values even though nothing in the file mentions them.
    c.Place.clear();
    c.Country.clear();
    c.Via.clear();
    c.ZoneName.clear();
    c.Comment.clear();
    c.Source = 0;
    c.Relocations.clear();
    QTest::newRow("empty texts") << c;

    c = FullChart();
    c.Country = U("U.S.A.");
    c.ZoneName = U("E.S.T.");
    c.Place = U("St. Louis: Mo.");
    c.Relocations = {{U("Washington D.C."), U("U.S.A."), U("77°02 W"), U("38°54 N")}};
    QTest::newRow("dots and colons in texts") << c;

    c = FullChart();
    c.Place = U("{Braces} {{here");
    c.Via = U("via{x");
    c.Comment = {U("{"), U("a{b"), U("{{")};
    QTest::newRow("braces") << c;

    c = FullChart();
    // Comment lines after the first are written bare, without a tag, so the reader has to keep the
    // empty ones, also at the end. A list with one empty line isn't the same as an empty list, and
    // the next row keeps them apart.
    c.Comment = {QString(), U("after an empty first line"), QString(), QString(), U("x"), QString()};
    QTest::newRow("comment with empty lines") << c;
    c = FullChart();
    c.Comment = {QString()};
    QTest::newRow("comment of one empty line") << c;
    c = FullChart();
    c.Comment = {U("single"), U("bare"), U("lines"), U("*")};
    QTest::newRow("comment of bare lines") << c;
    c = FullChart();
    // Words that are tags in a record are plain text when no # stands before them. This row and
    // the next put them into the comment, person, place, country, zone name, via and relocation,
    // where a reader that searched for the bare word would cut the text.
    c.Comment = {U("COM VIA SRC ZNAM SUB1_OH"), U("tab\there"), U("trailing blanks   "), U("SUB1_EV"), U("A93 B93")};
    QTest::newRow("comment with tag words") << c;
    c = FullChart();
    c.Person = U("SUB1_EV, A93");
    c.Place = U("SUB1_EV");
    c.Country = U("COMPLETELY");
    c.ZoneName = U("COM");
    c.Via = U("SRC VIA");
    c.Relocations = {{U("SUB1_OH"), U("ZNAM"), U("1°00 E"), U("1°00 N")}};
    QTest::newRow("texts with tag words") << c;
    c = FullChart();
    c.Via = U("ADB");
    c.Source = 0;
    QTest::newRow("bare via before positions") << c;

    c = FullChart();
    // 90 south and 180 west are still valid; readErrors() holds 90n01 and 181e00, which aren't.
    c.Lat = U("90°00 S");
    c.Lon = U("180°00 W");
    QTest::newRow("coordinate limits") << c;
    c = FullChart();
    c.Lat = U("0°00'01 N");
    c.Lon = U("0°59'59 E");
    QTest::newRow("coordinate seconds") << c;

    c = FullChart();
    c.Relocations.clear();
    // Without the Ä name these sort to A, a, b, B2, c; its place is left to AAFCompareNames. A and
    // a compare equal, so the reader has to keep A first, as it was written.
    for (const char *p : {"b", "A", "c", "a", "B2", "Ärzte"})
        c.Relocations.append({U(p), QString(), U("1°00 E"), U("1°00 N")});
    QTest::newRow("relocations sorted, empty countries") << c;

    c = FullChart();
    tAAFChart e1 = FullChart();
    e1.Person = U("Wedding, Anna");
    e1.Kind = akEvent;
    e1.Relocations.clear();
    tAAFChart e2 = FullChart();
    e2.Person = U("Accident");
    e2.Kind = akEvent;
    e2.Time.clear();
    e2.Comment.clear();
    // Accident is stored second but expected first after the read, since events are sorted by
    // name. e2 still has its relocations, which writing in event form leaves out.
    c.Events = {EventOf(e1), EventOf(e2)};
    c.Events[0].Name = U("Wedding, Anna");
    QTest::newRow("events") << c;
}

void TestAAF::roundTrip()
{
    QFETCH(tAAFChart, chart);
    const QStringList lines = Write(chart);
    QVERIFY(!lines.isEmpty());
    tAAFChart read = Stale();
    const tAAFReadResult r = Read(lines, read);
    QVERIFY2(r.ok(), qPrintable(AAFRecordName(r.Record) + u' ' + AAFFieldName(r.Field) + u' ' + r.Text));
    // A message means that the read had to alter or assume something, and a chart written by the
    // program mustn't need that.
    QVERIFY(r.Messages.isEmpty());
    tAAFChart expected = Expected(chart);
    expected.Positions.clear(); // written without a body list
    QVERIFY2(read == expected, qPrintable(Diff(read, expected) + u'\n' + lines.join(u'\n') + U("\nread comment: ")
                                          + read.Comment.join(u'|')));
}

void TestAAF::roundTripThroughFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(U("chart.aaf"));
    const tAAFChart chart = FullChart();
    const tPlanetList bodies = Bodies();
    const tAAFWriteResult w = SaveAAF(file, chart, &bodies, 0);
    QVERIFY(w.ok());
    QString text;
    QVERIFY(LoadAAFText(file, text).ok());
    const QStringList lines = tLangData::SplitLines(text);
    // SaveAAF puts the header line in by itself; callers of WriteAAF and SaveAAFLines add it to
    // their list.
    QCOMPARE(lines.first(), AAFCreatedLine);
    tAAFChart read = Stale();
    // This call takes no date setting, so only the person is compared afterwards, a text that
    // doesn't depend on date forms. The second read uses the test setting and is checked for
    // comment, relocations and positions.
    QVERIFY(ReadAAF(lines, read).ok()); // the process-wide settings
    tAAFChart again = Stale();
    QVERIFY(Read(lines, again).ok());
    QCOMPARE(read.Person, chart.Person);
    QCOMPARE(again.Comment, chart.Comment);
    QCOMPARE(again.Relocations, Expected(chart).Relocations);
    QCOMPARE(again.Positions.size(), 21); // 19 bodies, ascendant, midheaven
}

void TestAAF::eventRoundTrip()
{
    // A chart stored as an event of another chart, saved with it, read back, and
    // loaded from the event list gives the chart again.
    tAAFChart event = FullChart();
    event.Person = U("Event, Name");
    event.Kind = akEvent;
    tAAFChart owner = FullChart();
    owner.Events = {EventOf(event)};
    // The event chart has two relocations of its own, but the loop below expects none in its
    // lines: a "#SUB1_OH" line inside an event would end it when the file is read, and the
    // relocation would go to the owner.
    const QStringList lines = Write(owner, false, nullptr);
    for (const QString &l : owner.Events.first().Lines)
        QVERIFY(!l.startsWith(u"#LPOS") && !l.startsWith(u"#SUB1_OH"));
    const tAAFChart read = ReadOk(lines);
    QCOMPARE(read.Events.size(), 1);
    QCOMPARE(read.Events.first().Name, U("Event, Name"));
    // The lines must return unchanged, since they are the event's stored form and are read as a
    // chart only when the event is loaded.
    QCOMPARE(read.Events.first().Lines, owner.Events.first().Lines);

    tAAFChart loaded = Stale();
    // "#SUB1_EV" as the first line is taken as a chart record, so an event needs no conversion
    // before it is read.
    const tAAFReadResult r = Read(read.Events.first().Lines, loaded);
    QVERIFY(r.ok());
    tAAFChart expected = Expected(event);
    expected.Relocations.clear(); // an event carries no relocations
    expected.Positions.clear();
    QVERIFY2(loaded == expected, qPrintable(Diff(loaded, expected)));
}

void TestAAF::storedPositions()
{
    const tPlanetList bodies = Bodies();
    // House system 5 is the one written as EA. The nineteen bodies are followed by the ascendant
    // and the midheaven, at indexes 19 and 20.
    const QStringList lines = Write(FullChart(), false, &bodies, 5);
    const tAAFChart read = ReadOk(lines);
    QCOMPARE(read.Positions.size(), 21);
    QCOMPARE(read.Positions.first(), U("So05ar12:33"));
    // The ascendant is cusp 1 at 130.75°, which is 10°45 in Leo. The midheaven is MCPos at 12.5°,
    // or 12°30 in Aries, and not cusp 10.
    QCOMPARE(read.Positions.at(19), U("AC10le45:00"));
    QCOMPARE(read.Positions.at(20), U("MC12ar30:00"));
    // The house code and six cusps: 1, 2, 3, 10, 11 and 12. Cusps 4 to 9 aren't stored.
    QCOMPARE(read.HousePositions,
             QStringList({U("EA"), U("10le45:00"), U("11vi00:00"), U("11li15:00"), U("13ta00:00"), U("13ge15:00"),
                          U("13cn30:00")}));
    // Every stored body position reads back as the body's longitude.
    for (int i = 0; i < 19; ++i)
        QCOMPARE(read.Positions.at(i).mid(2), ZodiacName(bodies[size_t(i)]->PlanetPos, {.Seconds = true, .AAF = true}));
}

// ---------------------------------------------------------------- writer

void TestAAF::writtenLines_data()
{
    QTest::addColumn<tAAFChart>("chart");
    QTest::addColumn<QStringList>("expected"); // the first lines written

    // Day, month and hour lose their leading zero, minutes and seconds keep it: 09:05:07 is
    // written 9:05:07. Coordinates put the letter where the degree sign was and the seconds after
    // a colon, so 13°24'05 E becomes 13e24:05.
    tAAFChart c = FullChart();
    c.Comment.clear();
    c.Source = 0;
    c.Via.clear();
    QTest::newRow("full") << c
                          << QStringList{U("#A93:Miller, Anna,f,12.3.1956,9:05:07,Berlin,Germany"),
                                         U("#B93:*,52n31,13e24:05,1e00,1"), U("#ZNAM:CEST")};
    struct Z { const char *name; const char *zone; int dst; const char *fields; };
    // The standard zone is the zone less daylight saving: +5:30 with half an hour (code 3) is
    // 5e00,h, and -5 with two hours is 7w00,2. L is written as mean time even with code 1, an
    // unknown code such as 9 counts as none, and -17 with one hour just reaches the limit of 18
    // hours.
    const Z zones[] = {{"+2 one hour", "+2", 1, "1e00,1"},   {"+5:30 half hour", "+5:30", 3, "5e00,h"},
                       {"-0:30", "-0:30", 0, "0w30,0"},       {"+0:30 one hour", "+0:30", 1, "0w30,1"},
                       {"-5 two hours", "-5", 2, "7w00,2"},   {"0", "0", 0, "0e00,0"},
                       {"L", "L", 1, "*,L"},                  {"L with blanks", " L ", 0, "*,L"},
                       {"bad code", "+1", 9, "1e00,0"}, {"18 hours", "-17", 1, "18w00,1"}};
    for (const Z &z : zones) {
        c = FullChart();
        c.Zone = U(z.zone);
        c.DST = z.dst;
        // With zone name, comment, source and via empty, the "#LPOS:" line has to follow the place
        // record at once, which shows that empty texts leave no record behind.
        c.ZoneName.clear();
        c.Comment.clear();
        c.Source = 0;
        c.Via.clear();
        QTest::addRow("zone %s", z.name) << c
                                         << QStringList{U("#A93:Miller, Anna,f,12.3.1956,9:05:07,Berlin,Germany"),
                                                        U("#B93:*,52n31,13e24:05,") + U(z.fields),
                                                        U("#LPOS:")};
    }
    c = FullChart();
    // What can't be written as it stands gets a fallback: the empty latitude and the unreadable
    // longitude become 0n00 and 0e00, kind 7 becomes e, and empty place and country become *.
    // Missing seconds are written as 00, and both calendar marks are kept.
    c.Date = U("01.01.1500gj");
    c.Time = U("09:05");
    c.Lat.clear();
    c.Lon = U("nonsense");
    c.Place.clear();
    c.Country.clear();
    c.Kind = 7;
    QTest::newRow("marks, seconds, empty and bad coordinates") << c
        << QStringList{U("#A93:Miller, Anna,e,1.1.1500gj,9:05:00,*,*"), U("#B93:*,0n00,0e00,1e00,1")};
    c = FullChart();
    c.Date = U("15.03.0044 BCj");
    c.Time.clear();
    QTest::newRow("BC, time unknown") << c << QStringList{U("#A93:Miller, Anna,f,15.3.-43j,*,Berlin,Germany")};
    c = FullChart();
    // The letter carries the direction, so 0° south must still be written with s.
    c.Lat = U("0°00 S");
    c.Lon = U("122°05'59 W");
    QTest::newRow("south and west") << c
        << QStringList{U("#A93:Miller, Anna,f,12.3.1956,9:05:07,Berlin,Germany"), U("#B93:*,0s00,122w05:59,1e00,1")};
    c = FullChart();
    // Blanks and line breaks at the ends are cut off, and a line break inside becomes a blank.
    // Left in, it would split the record over two lines.
    c.Person = U("  Miller, Anna \n");
    c.Place = U(" Ber\nlin ");
    QTest::newRow("blanks and line breaks") << c
        << QStringList{U("#A93:Miller, Anna,f,12.3.1956,9:05:07,Ber lin,Germany")};
}

void TestAAF::writtenLines()
{
    QFETCH(tAAFChart, chart);
    QFETCH(QStringList, expected);
    const QStringList lines = Write(chart);
    // A row lists only as many lines as it is about; what the chart writes after them is left to
    // the other tests.
    QCOMPARE(lines.mid(0, expected.size()), expected);
}

void TestAAF::personFields_data()
{
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("readBack");
    // Name and first name are two fields of the record. A name without a comma gets * for the
    // second one, and * reads back as empty, so "Miller,*" gives Miller. On reading the two are
    // joined with comma and blank, which is why "Miller,Anna" comes back with a blank.
    QTest::newRow("name") << U("Miller") << U("Miller,*") << U("Miller");
    QTest::newRow("name, first name") << U("Miller, Anna") << U("Miller, Anna") << U("Miller, Anna");
    QTest::newRow("no blank") << U("Miller,Anna") << U("Miller,Anna") << U("Miller, Anna");
    QTest::newRow("empty") << QString() << U("*,*") << QString();
    QTest::newRow("blank") << U("   ") << U("*,*") << QString();
    // An empty part around the comma would be an empty field, skipped when read.
    QTest::newRow("empty first name") << U("Miller,") << U("Miller,*") << U("Miller");
    QTest::newRow("empty first name, blank") << U("Miller, ") << U("Miller,*") << U("Miller");
    QTest::newRow("empty name") << U(", Anna") << U("*, Anna") << U(", Anna");
    QTest::newRow("comma alone") << U(",") << U("*,*") << QString();
}

void TestAAF::personFields()
{
    QFETCH(QString, person);
    QFETCH(QString, fields);
    QFETCH(QString, readBack);
    tAAFChart c = FullChart();
    c.Person = person;
    const QStringList lines = Write(c);
    QCOMPARE(lines.first(), U("#A93:") + fields + U(",f,12.3.1956,9:05:07,Berlin,Germany"));
    const tAAFChart read = ReadOk(lines);
    QCOMPARE(read.Person, readBack);
    // Kind and latitude show that the fields after the name weren't shifted: the reader skips
    // empty fields, so an empty first name would make it take the kind for one.
    QCOMPARE(read.Kind, int(akFemale));
    QCOMPARE(read.Lat, c.Lat);
}

void TestAAF::positionLines_data()
{
    QTest::addColumn<int>("bodies");
    QTest::addColumn<QList<int>>("invalid"); // 0-based entries marked not valid
    QTest::addColumn<QList<int>>("perLine");  // positions on the "#LPOS:" line and each continuation
    // The writer starts a new line after each fourth entry, counted over the whole list, but only
    // if that entry is valid. With 8 bodies and the fourth invalid there is no break after it, so
    // seven positions share the first line; the eighth breaks again and leaves an empty line. 22
    // bodies give five full lines and a last one with two.
    QTest::newRow("22 bodies") << 22 << QList<int>{} << QList<int>{4, 4, 4, 4, 4, 2};
    QTest::newRow("20 bodies: empty line after") << 20 << QList<int>{} << QList<int>{4, 4, 4, 4, 4, 0};
    QTest::newRow("19 bodies") << 19 << QList<int>{} << QList<int>{4, 4, 4, 4, 3};
    QTest::newRow("invalid fourth: no break") << 8 << QList<int>{3} << QList<int>{7, 0};
    QTest::newRow("invalid last") << 6 << QList<int>{5} << QList<int>{4, 1};
    QTest::newRow("no bodies") << 0 << QList<int>{} << QList<int>{0};
}

void TestAAF::positionLines()
{
    QFETCH(int, bodies);
    QFETCH(QList<int>, invalid);
    QFETCH(QList<int>, perLine);
    tPlanetList list = Bodies(bodies);
    for (int i : invalid)
        list[size_t(i)]->Valid = false;
    tAAFChart c = FullChart();
    c.Time.clear(); // no axes record
    // With neither axes nor relocations, nothing follows the positions, so the slice from the
    // first "#LPOS:" line to the end holds just them and their continuations.
    c.Relocations.clear();
    const QStringList lines = Write(c, false, &list);
    // A string list searched with a regular expression needs a match of the whole string, hence
    // the .* at the end.
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^#LPOS:.*")));
    QVERIFY(first > 0);
    const QStringList positionLines = lines.mid(first);
    QCOMPARE(positionLines.size(), perLine.size());
    QStringList fields;
    for (qsizetype i = 0; i < perLine.size(); ++i) {
        // The six characters taken off the first line are the tag "#LPOS:". A continuation has no
        // tag and mustn't begin with #, or it would be read as a new record.
        QString line = positionLines.at(i);
        if (i == 0)
            line.remove(0, 6);
        else
            QVERIFY(!line.startsWith(u'#'));
        const QStringList here = line.split(u',', Qt::SkipEmptyParts);
        QCOMPARE(here.size(), perLine.at(i));
        fields += here;
    }
    // Every position is followed by a comma except the last entry of the range.
    const bool lastValid = bodies > 0 && !invalid.contains(bodies - 1);
    // The last filled line can come before an empty one, as with 20 bodies. The comma rule is
    // checked up to this line, which may end without a comma only if the last body is valid: with
    // 6 bodies and the sixth invalid, the fifth still has its comma.
    qsizetype lastFilled = -1;
    for (qsizetype i = 0; i < perLine.size(); ++i)
        if (perLine.at(i) > 0)
            lastFilled = i;
    for (qsizetype i = 0; i <= lastFilled; ++i)
        QVERIFY2(positionLines.at(i).endsWith(u',') == !(lastValid && i == lastFilled), qPrintable(positionLines.at(i)));
    QCOMPARE(fields.size(), bodies - invalid.size());
    for (const QString &f : fields)
        QVERIFY2(ZodiacNumber(f).valid(), qPrintable(f));
    if (bodies >= 2)
        QVERIFY(positionLines.first().startsWith(U("#LPOS:So05ar12:33,Mo22ar32:33")));
}

void TestAAF::housePositions()
{
    const tPlanetList list = Bodies(4);
    // In system 0 cusps 1 and 10 are the ascendant and the midheaven, which the "#LPOS:" line just
    // before already holds, so both are written as *. System 5 writes them out, since its tenth
    // cusp (43°) needn't be the midheaven (12.5°).
    const QStringList placidus = Write(FullChart(), false, &list, 0);
    const qsizetype at = placidus.indexOf(U("#HPOS:PL,"));
    QVERIFY(at > 0);
    QCOMPARE(placidus.at(at - 1), U("#LPOS:AC10le45:00,MC12ar30:00"));
    QCOMPARE(placidus.at(at + 1), U("*,11vi00:00,11li15:00,"));
    QCOMPARE(placidus.at(at + 2), U("*,13ge15:00,13cn30:00"));
    QCOMPARE(placidus.at(at + 3), U("#SUB1_OH:^,^,^,^,^,London,England"));
    const QStringList equal = Write(FullChart(), false, &list, 5);
    QVERIFY(equal.contains(U("10le45:00,11vi00:00,11li15:00,")));
    QVERIFY(equal.contains(U("13ta00:00,13ge15:00,13cn30:00")));
    // The index is the house system number. A number outside this range, tested with 17, is
    // written as PL.
    const QString codes[6] = {U("PL"), U("GO"), U("RE"), U("CA"), U("PO"), U("EA")};
    for (int hs = 0; hs < 6; ++hs)
        QVERIFY(Write(FullChart(), false, &list, hs).contains(U("#HPOS:") + codes[hs] + u','));
    QVERIFY(Write(FullChart(), false, &list, 17).contains(U("#HPOS:PL,")));
    // Events carry no positions, relocations or events.
    tAAFChart withAll = FullChart();
    withAll.Events = {EventOf(FullChart())};
    // The chart has a known time, bodies, relocations and an event, so each of the parts that must
    // be left out would have something to write.
    const QStringList event = Write(withAll, true, &list, 0);
    QVERIFY(event.first().startsWith(U("#SUB1_EV:")));
    for (const QString &l : event.mid(1))
        QVERIFY2(!l.startsWith(u"#LPOS") && !l.startsWith(u"#HPOS") && !l.startsWith(u"#SUB"), qPrintable(l));
    QCOMPARE(event.size(), 9); // SUB1_EV, B93, ZNAM, four comment lines, SRC, VIA
}

void TestAAF::sourceRecord()
{
    // The language keys hold the rating in two digits: SSrc01 to SSrc09, then SSrc10. The record
    // takes the short text, a comma and the long text.
    for (int r = 1; r <= 10; ++r) {
        tAAFChart c = FullChart();
        c.Source = r;
        const QStringList lines = Write(c);
        const QString key = r == 10 ? U("10") : U("0") + QString::number(r);
        const QString expected = U("#SRC:") + GetTrans(U("SSrc") + key) + u',' + GetTrans(U("LSrc") + key);
        QVERIFY2(lines.contains(expected), qPrintable(expected));
    }
    // A language whose short texts are not the codes still writes the codes.
    tLangData other;
    // Here the short text is a word and not a code. The writer still has to put "1*" before the
    // long text, or the file could be read only with the language it was written in.
    other.LoadLangBytes("SSrc01=Urkunde\nLSrc01=Geburtsurkunde\n");
    SetAppLanguage(&other);
    tAAFChart c = FullChart();
    c.Source = 1;
    const QStringList lines = Write(c);
    // Set back before the checks: a failing QVERIFY leaves the function at once, and the other
    // language would stay in force for the tests after it.
    SetAppLanguage(&lang);
    QVERIFY(lines.contains(U("#SRC:1*,Geburtsurkunde")));
    QCOMPARE(ReadOk(lines).Source, 1);
}

void TestAAF::writerRefuses_data()
{
    QTest::addColumn<tAAFChart>("chart");
    QTest::addColumn<QString>("key");
    QTest::addColumn<tAAFField>("field");
    QTest::addColumn<int>("index");
    tAAFChart c = FullChart();
    c.Person = U("Miller #2");
    // The key is looked up in the language file, and this one is a sentence where the others are
    // short codes. The index is that of the relocation at fault and -1 for other faults, also for
    // one in the second comment line.
    QTest::newRow("# in person") << c << U("# not allowed here.") << tAAFField::Person << -1;
    c = FullChart();
    c.Person = U("Miller, Anna, Jr.");
    // One comma parts name and first name; a second would add a field to the record and push the
    // rest along.
    QTest::newRow("second comma") << c << U("Err10") << tAAFField::Person << -1;
    c = FullChart();
    c.Place = U("Berlin, Mitte");
    QTest::newRow("comma in place") << c << U("Err17") << tAAFField::Place << -1;
    c = FullChart();
    c.Country = U("#B93:*");
    QTest::newRow("record in country") << c << U("Err17") << tAAFField::Country << -1;
    c = FullChart();
    c.ZoneName = U("CET,x");
    QTest::newRow("comma in zone name") << c << U("Err17") << tAAFField::ZoneName << -1;
    c = FullChart();
    c.Via = U("see #3");
    QTest::newRow("# in via") << c << U("Err17") << tAAFField::Via << -1;
    c = FullChart();
    c.Comment = {U("fine"), U("call #3")};
    QTest::newRow("# in comment") << c << U("Err18") << tAAFField::Comment << -1;
    c = FullChart();
    // A line break inside one comment line would put a record of its own into the file, here a
    // relocation. It is refused with the same key as a plain # in a comment.
    c.Comment = {U("fine\n#SUB1_OH:^,^,^,^,^,Forged,X")};
    QTest::newRow("forged record in comment") << c << U("Err18") << tAAFField::Comment << -1;
    c = FullChart();
    c.Relocations[1].Country = U("Fr,ance");
    QTest::newRow("comma in relocation country") << c << U("Err17") << tAAFField::Country << 1;
    c = FullChart();
    c.Zone = U("abc");
    QTest::newRow("unreadable zone") << c << U("Err09") << tAAFField::Zone << -1;
    c = FullChart();
    c.Zone = U("+95");
    QTest::newRow("zone of 95 hours") << c << U("Err09") << tAAFField::Zone << -1;
    c = FullChart();
    // The limit holds for the standard zone and not for the sum: -17:30 is within 18 hours, but
    // less one hour of daylight saving it is -18:30.
    c.Zone = U("-17:30");
    c.DST = adOneHour;
    QTest::newRow("standard zone beyond 18 hours") << c << U("Err09") << tAAFField::Zone << -1;
    c = FullChart();
    c.Date = U("32.13.2000");
    QTest::newRow("unreadable date") << c << U("Err06") << tAAFField::Date << -1;
    c = FullChart();
    c.Time = U("25:00");
    QTest::newRow("unreadable time") << c << U("Err07") << tAAFField::Time << -1;
}

void TestAAF::writerRefuses()
{
    QFETCH(tAAFChart, chart);
    QFETCH(QString, key);
    QFETCH(tAAFField, field);
    QFETCH(int, index);
    // The list isn't empty at the start, so a writer that cleared it, or added part of a chart
    // before it found the fault, would be noticed.
    QStringList lines{U("kept")};
    const tAAFWriteResult r = WriteAAF(lines, chart, false, nullptr, 0, AAFTestEnv());
    QVERIFY(!r.ok());
    QCOMPARE(r.MessageKey, key);
    QCOMPARE(r.Field, field);
    QCOMPARE(r.Index, index);
    QCOMPARE(lines, QStringList{U("kept")}); // nothing written
    // The key has to lead to a real text, so that the user is told the reason in words.
    QVERIFY(GetTrans(key) != u"N/A");
}

void TestAAF::golden_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<tAAFChart>("chart");
    QTest::addColumn<int>("bodies"); // -1: no body list
    QTest::addColumn<int>("houseSystem");

    tAAFChart full = FullChart();
    tAAFChart event = FullChart();
    event.Person = U("Wedding");
    event.Kind = akEvent;
    event.Date = U("01.06.1980");
    event.Time = U("14:30");
    event.Zone = U("+2");
    event.DST = adOneHour;
    event.Comment = {U("Church")};
    event.Source = 6;
    event.Via.clear();
    // The event is turned into its lines first and then stored, so this file covers bodies,
    // houses, relocations and an event in one chart.
    full.Events = {EventOf(event)};
    QTest::newRow("full") << U("full.aaf") << full << 19 << 0;

    // The time stays empty, so this file shows a chart without axes. The date needs its j, because
    // the reader adds the mark for 1471 and the record is compared with the read afterwards.
    tAAFChart lmt;
    lmt.Person = U("Dürer, Albrecht");
    lmt.Kind = akMale;
    lmt.Date = U("21.05.1471j");
    lmt.Zone = U("L");
    lmt.ZoneName = U("LMT");
    lmt.Place = U("Nürnberg");
    lmt.Country = U("Deutschland");
    lmt.Lat = U("49°27 N");
    lmt.Lon = U("11°05 E");
    QTest::newRow("time unknown, local mean time") << U("lmt.aaf") << lmt << 19 << 5;

    tAAFChart sparse;
    // What isn't set here keeps its default, so this file shows how empty values are written.
    // -5:30 with half an hour of daylight saving is a standard zone of -6, and the relocation has
    // neither country nor latitude.
    sparse.Kind = akComposite;
    sparse.Date = U("15.03.0044 BCj");
    sparse.Time = U("12:00");
    sparse.Zone = U("-5:30");
    sparse.DST = adHalfHour;
    sparse.Relocations = {{U("Rome"), QString(), U("12°29 E"), QString()}};
    QTest::newRow("sparse") << U("sparse.aaf") << sparse << -1 << 0;
}

void TestAAF::golden()
{
    QFETCH(QString, name);
    QFETCH(tAAFChart, chart);
    QFETCH(int, bodies);
    QFETCH(int, houseSystem);
    const tPlanetList list = Bodies(std::max(bodies, 0));
    // WriteAAF appends a chart to the list and adds no header, so the header goes in first.
    QStringList lines{AAFCreatedLine};
    QVERIFY(WriteAAF(lines, chart, false, bodies < 0 ? nullptr : &list, houseSystem, AAFTestEnv()).ok());
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    QVERIFY(SaveAAFLines(file, lines).ok());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QFile golden(QStringLiteral(KESTROM_TEST_DATA_DIR "/aaf/") + name);
    // A golden file is written only if it is missing and the variable is set. An existing one
    // isn't replaced, so it has to be deleted before a changed format can be recorded. The skip
    // keeps such a run from counting as a pass.
    if (!golden.exists() && qEnvironmentVariableIsSet("KESTROM_WRITE_GOLDEN")) {
        QVERIFY(golden.open(QIODevice::WriteOnly));
        golden.write(bytes);
        QSKIP("golden file written");
    }
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
    const QByteArray expected = golden.readAll();
    QVERIFY2(bytes == expected, qPrintable(QString::fromUtf8(bytes)));
    // The byte order mark and the header are given literally and not through AAFCreatedLine, so a
    // change of the constant is noticed here.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF#: Created by Kestrom 4.1\n"));
    // And the golden file reads as the chart.
    QString goldenText;
    QVERIFY(LoadAAFText(golden.fileName(), goldenText).ok());
    const QStringList back = tLangData::SplitLines(goldenText);
    tAAFChart read = Stale();
    QVERIFY(Read(back, read).ok());
    tAAFChart exp = Expected(chart);
    // An empty coordinate is written as 0°00.
    for (tAAFRelocation &r : exp.Relocations)
        if (r.Lat.isEmpty())
            r.Lat = U("0°00 N");
    if (exp.Lat.isEmpty())
        exp.Lat = U("0°00 N");
    if (exp.Lon.isEmpty())
        exp.Lon = U("0°00 E");
    // Positions and houses are taken over from the read, because the chart was built without any;
    // the comparison of the bytes has already covered them.
    exp.Positions = read.Positions;
    exp.HousePositions = read.HousePositions;
    QVERIFY2(read == exp, qPrintable(Diff(read, exp)));
}

// ---------------------------------------------------------------- reader

namespace {
// Turns one field, or a group that belongs together, into a text for the tables. Zone comes with
// its daylight saving code: "1e00,2" gives +3/2, the sum and the code for two hours. An unknown
// name gives "?", so a misspelt row fails instead of passing unnoticed.
QString FieldOf(const tAAFChart &c, const QString &name)
{
    if (name == u"Person") return c.Person;
    if (name == u"Kind") return QString::number(c.Kind);
    if (name == u"Date") return c.Date;
    if (name == u"Time") return c.Time;
    if (name == u"Zone") return c.Zone + u'/' + QString::number(c.DST);
    if (name == u"ZoneName") return c.ZoneName;
    if (name == u"Place") return c.Place + u'/' + c.Country;
    if (name == u"LatLon") return c.Lat + u'/' + c.Lon;
    if (name == u"Comment") return c.Comment.join(u'|');
    if (name == u"Via") return c.Via;
    if (name == u"Source") return QString::number(c.Source);
    if (name == u"Positions") return c.Positions.join(u',') + u'|' + c.HousePositions.join(u',');
    if (name == u"Events") {
        QStringList l;
        for (const tAAFEvent &e : c.Events)
            l << e.Name + u'/' + QString::number(e.Lines.size());
        return l.join(u'|');
    }
    if (name == u"Relocations") {
        QStringList l;
        for (const tAAFRelocation &r : c.Relocations)
            l << r.Place + u'/' + r.Country + u'/' + r.Lat + u'/' + r.Lon;
        return l.join(u'|');
    }
    return U("?");
}
} // namespace

void TestAAF::foreignFields_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    // The rows vary one part of a record and keep the rest of it valid, so a wrong value can be
    // traced to that part alone.
    auto a93 = [](const char *time) {
        return Chart("", qPrintable(U("#A93:X,*,m,1.2.2000,") + U(time) + U(",P,C")));
    };
    // Colon, point and h are accepted between hours and minutes. Seconds of 00 are dropped and
    // missing minutes count as 00, so 12:30:00 gives 12:30 and 12 gives 12:00.
    QTest::newRow("time 12h30") << a93("12h30") << U("Time") << U("12:30");
    QTest::newRow("time 12.30") << a93("12.30") << U("Time") << U("12:30");
    QTest::newRow("time 12:30") << a93("12:30") << U("Time") << U("12:30");
    QTest::newRow("time 12:30:00") << a93("12:30:00") << U("Time") << U("12:30");
    QTest::newRow("time 9:05:07") << a93("9:05:07") << U("Time") << U("09:05:07");
    QTest::newRow("time 12.30.15") << a93("12.30.15") << U("Time") << U("12:30:15");
    QTest::newRow("time hours only") << a93("12") << U("Time") << U("12:00");
    QTest::newRow("time *") << a93("*") << U("Time") << QString();

    auto b93 = [](const char *zoneAndDst) {
        return Chart("", "#A93:X,*,m,1.2.2000,10:00:00,P,C", qPrintable(U("#B93:*,52n31,13e24,") + U(zoneAndDst)));
    };
    // The letter may be of either case, stand after an h, or come at the end as in 5:30E; without
    // a letter the zone counts as east. The record stores the standard zone, and the reader adds
    // the daylight saving to it.
    QTest::newRow("zone 1hE00") << b93("1hE00,0") << U("Zone") << U("+1/0");
    QTest::newRow("zone 1e00") << b93("1e00,0") << U("Zone") << U("+1/0");
    QTest::newRow("zone 1E00") << b93("1E00,0") << U("Zone") << U("+1/0");
    QTest::newRow("zone 0h") << b93("0h,0") << U("Zone") << U("0/0");
    QTest::newRow("zone 5w30") << b93("5w30,0") << U("Zone") << U("-5:30/0");
    QTest::newRow("zone 5hw30") << b93("5hw30,0") << U("Zone") << U("-5:30/0");
    QTest::newRow("zone 0w17m") << b93("0w17m,0") << U("Zone") << U("-0:17/0");
    QTest::newRow("zone without letter") << b93("3,0") << U("Zone") << U("+3/0");
    QTest::newRow("zone 1e") << b93("1e,0") << U("Zone") << U("+1/0");
    // Zones are kept in whole minutes: 29 seconds are dropped, and 48 seconds turn 0:21 into 0:22.
    // In the row 0:59:30W further down, the rounding carries into the hours and gives -1.
    QTest::newRow("zone seconds rounded down") << b93("1e00:29,1") << U("Zone") << U("+2/1");
    QTest::newRow("zone seconds rounded up") << b93("0e21:48,0") << U("Zone") << U("+0:22/0");
    QTest::newRow("zone 5:30E") << b93("5:30E,0") << U("Zone") << U("+5:30/0");
    QTest::newRow("zone 3:30W") << b93("3:30W,0") << U("Zone") << U("-3:30/0");
    QTest::newRow("zone 8:00W") << b93("8:00W,0") << U("Zone") << U("-8/0");
    QTest::newRow("zone 12:45E") << b93("12:45E,0") << U("Zone") << U("+12:45/0");
    QTest::newRow("zone 3:30w with daylight saving") << b93("3:30w,1") << U("Zone") << U("-2:30/1");
    QTest::newRow("zone 5.30E") << b93("5.30E,0") << U("Zone") << U("+5:30/0");
    QTest::newRow("zone 0:59:30W") << b93("0:59:30W,0") << U("Zone") << U("-1/0");
    QTest::newRow("zone *") << b93("*,0") << U("Zone") << U("L/0");
    // 1, w and W stand for one hour, 2 for two and h for half an hour; m and an unknown letter add
    // nothing. L in this field makes the chart local mean time, even beside a zone of 1e00.
    QTest::newRow("dst w") << b93("1e00,w") << U("Zone") << U("+2/1");
    QTest::newRow("dst W") << b93("1e00,W") << U("Zone") << U("+2/1");
    QTest::newRow("dst 1") << b93("0w30,1") << U("Zone") << U("+0:30/1");
    QTest::newRow("dst 2") << b93("1e00,2") << U("Zone") << U("+3/2");
    QTest::newRow("dst h") << b93("5e00,h") << U("Zone") << U("+5:30/3");
    QTest::newRow("dst m") << b93("1e00,m") << U("Zone") << U("+1/0");
    QTest::newRow("dst L") << b93("1e00,L") << U("Zone") << U("L/0");
    QTest::newRow("dst l") << b93("1e00,l") << U("Zone") << U("L/0");
    QTest::newRow("dst unknown") << b93("1e00,x") << U("Zone") << U("+1/0");
    // Half an hour west plus half an hour of daylight saving is 0, which has to come out without a
    // sign.
    QTest::newRow("dst added to west zone") << b93("0w30,h") << U("Zone") << U("0/3");
    // The name LMT doesn't make a chart local mean time: the offset in the place record counts,
    // and the next row shows the case where that record says so.
    QTest::newRow("zone name LMT beside a fixed zone") << Chart("#ZNAM:LMT") << U("Zone") << U("+1/0");
    QTest::newRow("zone name LMT beside mean time")
        << Chart("#ZNAM:LMT", "#A93:X,*,m,1.2.2000,10:00:00,P,C", "#B93:*,52n31,13e24,*,L") << U("Zone") << U("L/0");

    QTest::newRow("lat 52N31") << Chart("", "#A93:X,*,m,1.2.2000,10:00:00,P,C", "#B93:*,52N31,13W24,1e00,0")
                               << U("LatLon") << U("52°31 N/13°24 W");
    QTest::newRow("lat seconds after colon") << Chart("", "#A93:X,*,m,1.2.2000,10:00:00,P,C",
                                                      "#B93:*,52n31:15,13e24:05,1e00,0")
                                             << U("LatLon") << U("52°31'15 N/13°24'05 E");
    // The digits after the point are seconds and not a decimal fraction: 31.15 is 31 minutes and
    // 15 seconds.
    QTest::newRow("lat seconds after dot") << Chart("", "#A93:X,*,m,1.2.2000,10:00:00,P,C",
                                                    "#B93:*,52n31.15,13e24.05,1e00,0")
                                           << U("LatLon") << U("52°31'15 N/13°24'05 E");
    QTest::newRow("coordinates with h") << Chart("", "#A93:X,*,m,1.2.2000,10:00:00,P,C", "#B93:*,33hs52,151hE12,10e00,0")
                                        << U("LatLon") << U("33°52 S/151°12 E");
    QTest::newRow("first B93 field with a point") << Chart("", "#A93:X,*,m,1.2.2000,10:00:00,P,C",
                                                           "#B93:0.0,52n31,13e24,1e00,0")
                                                  << U("LatLon") << U("52°31 N/13°24 E");

    // Case is ignored for the kind. In the rows below, l is read as the same kind as o, and a
    // letter without a meaning of its own, such as w, as the same kind as e.
    for (const char *k : {"m", "M"})
        QTest::addRow("kind %s", k) << Chart("", qPrintable(U("#A93:X,*,") + U(k) + U(",1.2.2000,*,P,C")))
                                    << U("Kind") << U("0");
    QTest::newRow("kind f") << Chart("", "#A93:X,*,f,1.2.2000,*,P,C") << U("Kind") << U("1");
    QTest::newRow("kind o") << Chart("", "#A93:X,*,o,1.2.2000,*,P,C") << U("Kind") << U("2");
    QTest::newRow("kind l") << Chart("", "#A93:X,*,l,1.2.2000,*,P,C") << U("Kind") << U("2");
    QTest::newRow("kind e") << Chart("", "#A93:X,*,e,1.2.2000,*,P,C") << U("Kind") << U("3");
    QTest::newRow("kind other") << Chart("", "#A93:X,*,w,1.2.2000,*,P,C") << U("Kind") << U("3");
    QTest::newRow("kind KO") << Chart("", "#A93:X,*,KO,1.2.2000,*,P,C") << U("Kind") << U("4");

    QTest::newRow("first name") << Chart("", "#A93:Miller,Anna,f,1.2.2000,*,P,C") << U("Person") << U("Miller, Anna");
    QTest::newRow("name *") << Chart("", "#A93:*,Anna,f,1.2.2000,*,P,C") << U("Person") << U(", Anna");
    // Empty fields are skipped and not counted, which is why a missing value needs a * to hold its
    // place.
    QTest::newRow("empty fields skipped") << Chart("", "#A93:X,*,,m,,1.2.2000,*,P,,C") << U("Place") << U("P/C");
    QTest::newRow("country with dots") << Chart("", "#A93:X,*,m,1.2.2000,*,St. Louis,U.S.A.") << U("Place")
                                       << U("St. Louis/U.S.A.");
    QTest::newRow("country with colon") << Chart("", "#A93:X,*,m,1.2.2000,*,P,A:B") << U("Place") << U("P/A:B");
    QTest::newRow("place and country *") << Chart("", "#A93:X,*,m,1.2.2000,*,*,*") << U("Place") << U("/");
    QTest::newRow("zone name with dots") << Chart("#ZNAM:E.S.T.") << U("ZoneName") << U("E.S.T.");
    QTest::newRow("Latin-1 read UTF-8 repaired") << Chart("", "#A93:M\u00c3\u00bcller,*,m,1.2.2000,*,P,C")
                                                 << U("Person") << U("Müller");
    // A record may break after a comma and go on in the next line, as long as that line doesn't
    // start with #.
    QTest::newRow("record split over lines") << QStringList{U("#A93:X,*,m,"), U("1.2.2000,*,P,C"),
                                                            U("#B93:*,52n31,"), U("13e24,1e00,0")}
                                             << U("LatLon") << U("52°31 N/13°24 E");
    // Lines that begin with "#:" are comments, with or without a blank after the colon, and a #
    // inside them starts no record.
    QTest::newRow("comment between records") << QStringList{U("#: one"), U("#A93:X,*,m,1.2.2000,*,P,C"),
                                                            U("#:two"), U("#: three, with # inside"),
                                                            U("#B93:*,52n31,13e24,1e00,0")}
                                             << U("LatLon") << U("52°31 N/13°24 E");
    // The relocation's own record gives place and country in its last two fields, and the place
    // record right after it gives the coordinates. The ^ fields add nothing to the result.
    QTest::newRow("relocation country") << Chart("#SUB1_OH:^,^,^,^,^,Boston,U.S.A.\n#B93:^,42n21,71w04,^,^")
                                        << U("Relocations") << U("Boston/U.S.A./42°21 N/71°04 W");
    QTest::newRow("relocation country *") << Chart("#SUB1_OH:^,^,^,^,^,Boston,*\n#B93:^,42n21,71w04,^,^")
                                          << U("Relocations") << U("Boston//42°21 N/71°04 W");
    // The first place record stops after the longitude. The reader mustn't look for the absent
    // fields in the record that follows, or relocation B would be lost.
    QTest::newRow("short relocation place record")
        << Chart("#SUB1_OH:^,^,^,^,^,A,X\n#B93:^,1n00,1e00\n#SUB1_OH:^,^,^,^,^,B,Y\n#B93:^,2n00,2e00,^,^")
        << U("Relocations") << U("A/X/1°00 N/1°00 E|B/Y/2°00 N/2°00 E");
    QTest::newRow("bare via, bare zone name") << Chart("#VIA:ADB\n#ZNAM:EST") << U("ZoneName") << U("EST");
    QTest::newRow("bare via") << Chart("#VIA:ADB\n#ZNAM:EST") << U("Via") << U("ADB");
    QTest::newRow("via trailing comma") << Chart("#VIA:a, b,") << U("Via") << U("a, b");
}

void TestAAF::foreignFields()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, field);
    QFETCH(QString, value);
    tAAFChart c = Stale();
    const tAAFReadResult r = Read(lines, c);
    QVERIFY2(r.ok(), qPrintable(AAFRecordName(r.Record) + u' ' + AAFFieldName(r.Field) + u' ' + r.Text));
    QCOMPARE(FieldOf(c, field), value);
}

void TestAAF::calendarMarks_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << U("1.2.2000") << U("01.02.2000");
    QTest::newRow("g") << U("1.2.2000g") << U("01.02.2000g");
    // A date before the change of calendar gets a j when it carries no mark, so the text says
    // which calendar is meant. A given g stays, and two marks come back as gj whatever their order
    // in the file.
    QTest::newRow("Julian period gets j") << U("1.2.1500") << U("01.02.1500j");
    QTest::newRow("g in Julian period") << U("1.2.1500g") << U("01.02.1500g");
    QTest::newRow("both marks") << U("1.2.1500gj") << U("01.02.1500gj");
    QTest::newRow("both marks, other order") << U("1.2.1500jg") << U("01.02.1500gj");
    QTest::newRow("upper case") << U("1.2.1500J") << U("01.02.1500j");
    QTest::newRow("44 BC") << U("15.3.-43") << U("15.03.0044 BCj");
    QTest::newRow("1 BC") << U("1.1.0") << U("01.01.0001 BCj");
    // 1500 is a leap year in the Julian calendar but not in the Gregorian one, so the calendar has
    // to be settled before the day is checked; readErrors() has the same day with g. Year -44, or
    // 45 BC, can be divided by 4 and is a leap year too.
    QTest::newRow("Julian leap day 1500") << U("29.2.1500") << U("29.02.1500j");
    QTest::newRow("Julian leap day 45 BC") << U("29.2.-44j") << U("29.02.0045 BCj");
    QTest::newRow("4 October 1582") << U("4.10.1582") << U("04.10.1582j");
    QTest::newRow("15 October 1582") << U("15.10.1582") << U("15.10.1582");
    QTest::newRow("leading zeros") << U("01.02.2000") << U("01.02.2000");
}

void TestAAF::calendarMarks()
{
    QFETCH(QString, date);
    QFETCH(QString, expected);
    const tAAFChart c = ReadOk(Chart("", qPrintable(U("#A93:X,*,m,") + date + U(",*,P,C"))));
    QCOMPARE(c.Date, expected);
}

void TestAAF::foreignRecords()
{
    tAAFChart c = Stale();
    // A category has no field of its own and goes into the comment behind a translated heading. AA
    // isn't a known rating, so Source is 0 and the record's text goes the same way. The unknown
    // record is skipped, although its text begins with the letters of the COM tag.
    QVERIFY(Read(Chart("#CWORD:Famous people\n#XYZ:COMPLETELY,ignored\n#SRC:AA, Rodden\n#VIA:Book p. 12"), c).ok());
    QCOMPARE(c.Comment, QStringList({U("Category: Famous people"), U("Source: AA, Rodden")}));
    QCOMPARE(c.Source, 0);
    QCOMPARE(c.Via, U("Book p. 12"));
    QCOMPARE(c.ZoneName, QString());

    // A comment is kept beside the category and source lines read before and after it.
    c = Stale();
    QVERIFY(Read(Chart("#CWORD:x\n#COM:the comment\nsecond line\n#SRC:1f,family"), c).ok());
    QCOMPARE(c.Comment, QStringList({U("Category: x"), U("the comment"), U("second line")}));
    QCOMPARE(c.Source, 2);
    c = Stale();
    QVERIFY(Read(Chart("#SRC:Q,unrated\n#CWORD:Famous people\n#COM:the comment"), c).ok());
    QCOMPARE(c.Comment, QStringList({U("Source: Q,unrated"), U("Category: Famous people"), U("the comment")}));
    QCOMPARE(c.Source, 0);

    // Every rating code, either case.
    const char *codes[] = {"1*", "1F", "1", "2M", "2F", "2P", "2B", "2R", "3", "4"};
    // The place in the list plus one is the rating. 1 has to be told from 1* and 1F, which begin
    // with it, and the codes are sent in lower case.
    for (int i = 0; i < 10; ++i) {
        c = Stale();
        QVERIFY(Read(Chart(qPrintable(U("#SRC:") + U(codes[i]).toLower() + U(",text"))), c).ok());
        QCOMPARE(c.Source, i + 1);
    }
    // Positions of another program are passed over field by field.
    c = Stale();
    // The house record breaks after PL and goes on in a line that begins with *, so the reader has
    // to continue up to "#ZNAM". The comma at its end adds no empty entry.
    QVERIFY(Read(Chart("#LPOS:So05ar12:34,Mo01ta00:00\n#HPOS:PL,\n*,1ar00,\n#ZNAM:CET"), c).ok());
    QCOMPARE(c.ZoneName, U("CET"));
    QCOMPARE(c.Positions, QStringList({U("So05ar12:34"), U("Mo01ta00:00")}));
    QCOMPARE(c.HousePositions, QStringList({U("PL"), U("*"), U("1ar00")}));
}

void TestAAF::emptyZoneName_data()
{
    // Another program's collection: every chart has an empty "#ZNAM:" followed by another
    // kind of record, which must be read as that record.
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("comment") << U("Comment") << U("Comment") << U("Born at home|second line");
    QTest::newRow("via") << U("Via") << U("Via") << U("Midwife notes");
    QTest::newRow("source") << U("Source") << U("Source") << U("7");
    QTest::newRow("category") << U("Category") << U("Comment") << U("Category: Musicians");
    QTest::newRow("positions") << U("Positions") << U("Positions")
                               << U("So10pi17:58,Mo01le24:03,AC09cn57:09,MC05pi15:21|PL,*,25cn15:20,12le28:49,*,"
                                    "09ar29:28,27ta53:54");
    QTest::newRow("houses") << U("Houses") << U("Positions")
                            << U("|EA,09cn57:09,09le57:09,09vi57:09,05pi15:21,05ar15:21,05ta15:21");
    QTest::newRow("relocation") << U("Relocation") << U("Relocations") << U("Paris/France/48°52 N/2°20 E");
    QTest::newRow("event") << U("Event") << U("Events") << U("Wedding/4");
    QTest::newRow("blanks, then a comment") << U("Blanks") << U("Comment") << U("After blanks");
    QTest::newRow("last line of the file") << U("Last") << U("Via") << U("Archive");
}

void TestAAF::emptyZoneName()
{
    QFETCH(QString, chart);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QString text;
    QVERIFY(LoadAAFText(QStringLiteral(KESTROM_TEST_DATA_DIR "/aaf/empty_zone_name.aaf"), text).ok());
    // The file holds one chart for each row, found by its name. If the name isn't there, the block
    // stays empty and the check after the loop stops the row.
    QString block;
    for (const tChartBlock &b : SplitChartBlocks(text))
        if (b.Name == chart)
            block = b.Text;
    QVERIFY(!block.isEmpty());
    tAAFChart c = Stale();
    QVERIFY(ReadAAFText(block, c, AAFTestEnv()).ok());
    // If the empty zone name took the next line for its text, the name would be filled and the
    // record in that line lost. This check and the next one catch the two effects.
    QCOMPARE(c.ZoneName, QString());
    QCOMPARE(FieldOf(c, field), value);
    QCOMPARE(c.Zone, U("+1"));
    // Saved and read again, nothing is lost (stored positions are the calculation's).
    if (field == u"Positions")
        return;
    QStringList saved;
    QVERIFY(WriteAAF(saved, c, false, nullptr, 0, AAFTestEnv()).ok());
    // An event's lines are kept as they were; the chart itself writes no zone name.
    const qsizetype events = saved.indexOf(QRegularExpression(U("#SUB1_EV:.*")));
    // Only the lines before the first event are searched. With no event, indexOf gives -1 and the
    // whole list is used.
    QVERIFY(!saved.mid(0, events < 0 ? saved.size() : events).join(u'\n').contains(U("#ZNAM")));
    tAAFChart again = Stale();
    QVERIFY(Read(saved, again).ok());
    QCOMPARE(FieldOf(again, field), value);
    QCOMPARE(again.ZoneName, QString());
}

void TestAAF::severalChartsInOneFile()
{
    tAAFChart first = FullChart();
    first.Relocations.clear();
    tAAFChart event = FullChart();
    event.Person = U("Event");
    event.Relocations.clear();
    // The second chart comes directly after this event. Its different zone name, comment and via
    // would show in the result if the event or the first chart ran on past the next "#A93".
    first.Events = {EventOf(event)};
    tAAFChart second = FullChart();
    second.Person = U("Second");
    second.ZoneName = U("EST");
    second.Comment = {U("second comment")};
    second.Via = U("second via");
    QStringList lines{AAFExportedLine};
    QVERIFY(WriteAAF(lines, first, false, nullptr, 0, AAFTestEnv()).ok());
    QVERIFY(WriteAAF(lines, second, false, nullptr, 0, AAFTestEnv()).ok());
    tAAFChart read = Stale();
    // Reading stops at the second chart record, and the text counts as good: more charts in a file
    // are no error for the reader.
    QVERIFY(Read(lines, read).ok());
    tAAFChart expected = Expected(first);
    expected.Positions.clear();
    QVERIFY2(read == expected, qPrintable(Diff(read, expected)));

    QTemporaryDir dir;
    const QString file = dir.filePath(U("group.aaf"));
    QVERIFY(SaveAAFLines(file, lines).ok());
    QVERIFY(AAFIsMultiple(file));
}

void TestAAF::missingCoordinateIsZero()
{
    tAAFChart c = Stale();
    // A * for a coordinate isn't an error: it counts as 0, and the read reports it once for the
    // latitude and once for the longitude, with the same message.
    const tAAFReadResult r = Read(Chart("", "#A93:X,*,m,1.2.2000,*,P,C", "#B93:*,*,*,1e00,0"), c);
    QVERIFY(r.ok());
    QCOMPARE(c.Lat, U("0°00 N"));
    QCOMPARE(c.Lon, U("0°00 E"));
    const QString message = GetTrans(U("Err04")) + u' ' + GetTrans(U("Err04a"));
    QCOMPARE(r.Messages, QStringList({message, message}));
    QVERIFY(!message.contains(U("N/A")));
}

void TestAAF::readErrors_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<tAAFRecord>("record");
    QTest::addColumn<tAAFField>("field");
    auto a93 = [](const char *dateTime) {
        return Chart("", qPrintable(U("#A93:X,*,m,") + U(dateTime) + U(",P,C")));
    };
    auto b93 = [](const char *fields) {
        return Chart("", "#A93:X,*,m,1.2.2000,*,P,C", qPrintable(U("#B93:*,") + U(fields)));
    };
    const tAAFRecord chart = tAAFRecord::Chart, place = tAAFRecord::Place;
    // A part that isn't a usable number is reported under its own field, such as 3x for the day or
    // 13 for the month. Numbers that pass alone but give no valid date are reported as Date: 31
    // February, day 0, year 10000.
    QTest::newRow("day not a number") << a93("3x.1.2000,*") << chart << tAAFField::Day;
    QTest::newRow("signed day") << a93("+3.1.2000,*") << chart << tAAFField::Day;
    QTest::newRow("month 13") << a93("1.13.2000,*") << chart << tAAFField::Month;
    QTest::newRow("year not a number") << a93("1.1.20x0,*") << chart << tAAFField::Year;
    // More digits than an integer can hold must end as a field error and not as some wrapped
    // number. The huge latitude further down tests the same.
    QTest::newRow("huge year") << a93("1.1.99999999999999999999,*") << chart << tAAFField::Year;
    QTest::newRow("31 February") << a93("31.2.2000,*") << chart << tAAFField::Date;
    QTest::newRow("29 February 1500 Gregorian") << a93("29.2.1500g,*") << chart << tAAFField::Date;
    QTest::newRow("29 February 1700") << a93("29.2.1700,*") << chart << tAAFField::Date;
    QTest::newRow("year 10000") << a93("1.1.10000,*") << chart << tAAFField::Date;
    QTest::newRow("day 0") << a93("0.1.2000,*") << chart << tAAFField::Date;
    QTest::newRow("hour 24") << a93("1.1.2000,24:00:00") << chart << tAAFField::Hour;
    QTest::newRow("minute 75") << a93("1.1.2000,12:75") << chart << tAAFField::Minute;
    QTest::newRow("second 60") << a93("1.1.2000,12:00:60") << chart << tAAFField::Second;
    QTest::newRow("time text") << a93("1.1.2000,noon") << chart << tAAFField::Hour;
    // The record ends after the kind, so the first part that is looked for next, the day, is the
    // one reported.
    QTest::newRow("date missing") << QStringList{U("#A93:X,*,m")} << chart << tAAFField::Day;
    QTest::newRow("latitude 95") << b93("95n00,13e24,1e00,0") << place << tAAFField::Latitude;
    QTest::newRow("latitude 90n01") << b93("90n01,13e24,1e00,0") << place << tAAFField::Latitude;
    QTest::newRow("latitude minutes 60") << b93("52n60,13e24,1e00,0") << place << tAAFField::Latitude;
    QTest::newRow("latitude without minutes") << b93("52n,13e24,1e00,0") << place << tAAFField::Latitude;
    // The letter also tells the two coordinates apart, so an e in the latitude is refused and not
    // read as some direction.
    QTest::newRow("latitude with east letter") << b93("52e31,13e24,1e00,0") << place << tAAFField::Latitude;
    QTest::newRow("huge latitude") << b93("99999999999999n00,13e24,1e00,0") << place << tAAFField::Latitude;
    QTest::newRow("latitude seconds") << b93("52n31:xx,13e24,1e00,0") << place << tAAFField::Latitude;
    QTest::newRow("longitude 181") << b93("52n31,181e00,1e00,0") << place << tAAFField::Longitude;
    QTest::newRow("longitude without letter") << b93("52n31,1324,1e00,0") << place << tAAFField::Longitude;
    QTest::newRow("longitude missing") << b93("52n31") << place << tAAFField::Longitude;
    QTest::newRow("zone 20 hours") << b93("52n31,13e24,20e00,0") << place << tAAFField::Zone;
    // One minute beyond the 18 hours that are still accepted. The row 18:00:30W is refused for the
    // same reason, since 30 seconds are rounded up to a minute.
    QTest::newRow("zone 18:01") << b93("52n31,13e24,18w01,0") << place << tAAFField::Zone;
    QTest::newRow("zone minutes 75") << b93("52n31,13e24,1e75,0") << place << tAAFField::Zone;
    QTest::newRow("zone hours missing") << b93("52n31,13e24,e30,0") << place << tAAFField::Zone;
    QTest::newRow("zone text") << b93("52n31,13e24,CET,0") << place << tAAFField::Zone;
    QTest::newRow("zone 3:30 with a strange letter") << b93("52n31,13e24,3:30X,0") << place << tAAFField::Zone;
    QTest::newRow("zone with two letters") << b93("52n31,13e24,5e30W,0") << place << tAAFField::Zone;
    QTest::newRow("zone minutes 75 behind") << b93("52n31,13e24,3:75W,0") << place << tAAFField::Zone;
    QTest::newRow("zone with four parts") << b93("52n31,13e24,1:00:00:00E,0") << place << tAAFField::Zone;
    QTest::newRow("zone 18:00:30") << b93("52n31,13e24,18:00:30W,0") << place << tAAFField::Zone;
    // The fault is in the place record, but it is reported as one of the relocation, with its
    // index, so that it isn't taken for the chart's own latitude.
    QTest::newRow("relocation latitude") << Chart("#SUB1_OH:^,^,^,^,^,A,X\n#B93:^,91n00,1e00,^,^")
                                         << tAAFRecord::Relocation << tAAFField::Latitude;
}

void TestAAF::readErrors()
{
    QFETCH(QStringList, lines);
    QFETCH(tAAFRecord, record);
    QFETCH(tAAFField, field);
    tAAFChart c = Stale();
    const tAAFReadResult r = Read(lines, c);
    QCOMPARE(r.Status, tAAFReadStatus::BadField);
    QCOMPARE(r.code(), 3);
    QCOMPARE(r.MessageKey, U("Err05"));
    // Compared by name, so that a failure prints the record and the field in words.
    QCOMPARE(AAFRecordName(r.Record), AAFRecordName(record));
    QCOMPARE(AAFFieldName(r.Field), AAFFieldName(field));
    // A failed read isn't undone: a caller that wants to keep the old chart has to read into a
    // copy.
    QCOMPARE(c.Person, U("X")); // read before the failing field, and kept
    if (record == tAAFRecord::Relocation)
        QCOMPARE(r.Index, 0);
}

void TestAAF::resultCodes()
{
    tAAFChart c = Stale();
    // The codes are 0 for a chart that was read, 1 for text that is no chart and 2 for a chart
    // without a place record; readErrors() covers 3. A place record alone is no chart, because the
    // chart record has to come first.
    QCOMPARE(Read({}, c).Status, tAAFReadStatus::NotAChart);
    QCOMPARE(Read({QString()}, c).Status, tAAFReadStatus::NotAChart);
    QCOMPARE(Read(Lines("just some text\nand more"), c).Status, tAAFReadStatus::NotAChart);
    QCOMPARE(Read(Lines("#B93:*,52n31,13e24,1e00,0"), c).Status, tAAFReadStatus::NotAChart);
    QCOMPARE(Read(Lines("#: only a comment"), c).Status, tAAFReadStatus::NotAChart);
    const tAAFReadResult notChart = Read(Lines("#QCK:Miller"), c);
    QCOMPARE(notChart.code(), 1);
    QCOMPARE(notChart.MessageKey, U("Err05"));
    QCOMPARE(notChart.Field, tAAFField::Tag);
    QCOMPARE(c.Person, U("stale")); // nothing but the events emptied
    QCOMPARE(c.Comment, QStringList{U("stale")});
    QVERIFY(c.Events.isEmpty());

    QCOMPARE(Read(Lines("#A93:X,*,m,1.2.2000,*,P,C"), c).code(), 2);
    QCOMPARE(Read(Lines("#A93:X,*,m,1.2.2000,*,P,C\n#ZNAM:CET"), c).code(), 2);
    QCOMPARE(Read(Chart(), c).code(), 0);
    QCOMPARE(Read(Chart(), c).MessageKey, QString());
}

void TestAAF::chartWithoutPlaceRecordKeepsPlace()
{
    tAAFChart c = Stale();
    // The read ends where the place record is missing, so the comment line isn't taken. The values
    // of the chart record are set, and via, comment and relocations are emptied, but coordinates,
    // zone, zone name and source keep what they held before.
    const tAAFReadResult r = Read(Lines("#A93:Miller,Anna,f,1.2.2000,10:30,Berlin,Germany\n#COM:x"), c);
    QCOMPARE(r.Status, tAAFReadStatus::NoPlaceRecord);
    QCOMPARE(r.Record, tAAFRecord::Chart);
    QCOMPARE(c.Person, U("Miller, Anna"));
    QCOMPARE(c.Kind, int(akFemale));
    QCOMPARE(c.Date, U("01.02.2000"));
    QCOMPARE(c.Time, U("10:30"));
    QCOMPARE(c.Place, U("Berlin"));
    QCOMPARE(c.Country, U("Germany"));
    QVERIFY(c.Via.isEmpty());
    QVERIFY(c.Comment.isEmpty());
    QVERIFY(c.Relocations.isEmpty());
    const tAAFChart stale = Stale();
    QCOMPARE(c.Lat, stale.Lat);
    QCOMPARE(c.Lon, stale.Lon);
    QCOMPARE(c.Zone, stale.Zone);
    QCOMPARE(c.DST, stale.DST);
    QCOMPARE(c.ZoneName, stale.ZoneName);
    QCOMPARE(c.Source, stale.Source);
}

void TestAAF::relocationWithoutPlaceRecord()
{
    tAAFChart c = Stale();
    // The second relocation is followed by "#ZNAM" where its place record should be. The status is
    // the one for no chart, so record and index are needed to tell what happened. The first
    // relocation stays in the list.
    const tAAFReadResult r = Read(Chart("#SUB1_OH:^,^,^,^,^,B,X\n#B93:^,1n00,1e00,^,^\n"
                                        "#SUB1_OH:^,^,^,^,^,A,Y\n#ZNAM:CET", "#A93:X,*,m,1.2.2000,*,P,C",
                                        "#B93:*,52n31,13e24,1e00,1"), c);
    QCOMPARE(r.Status, tAAFReadStatus::NotAChart);
    QCOMPARE(r.Record, tAAFRecord::Relocation);
    QCOMPARE(r.Index, 1);
    QCOMPARE(c.Relocations.size(), 1);
    QCOMPARE(c.Relocations.first().Place, U("B"));
    // Zone and daylight saving were read together, before the relocations.
    QCOMPARE(c.Zone, U("+2"));
    QCOMPARE(c.DST, int(adOneHour));
}

void TestAAF::compositeLock()
{
    tAAFChart c = Stale();
    // Reading a chart of another kind over a composite one releases the lock, and the result says
    // so once: the second read starts from a male chart and has nothing to release.
    c.Kind = akComposite;
    tAAFReadResult r = Read(Chart(), c);
    QVERIFY(r.CompositeLockReleased);
    QCOMPARE(c.Kind, int(akMale));
    r = Read(Chart(), c);
    QVERIFY(!r.CompositeLockReleased);
    c.Kind = akComposite;
    QVERIFY(!Read(Lines("#B93:x"), c).CompositeLockReleased); // not a chart: nothing changes
    QCOMPARE(c.Kind, int(akComposite));
}

void TestAAF::eventsAreTakenOut()
{
    // Events anywhere after the chart line, each up to the next "#SUB" line; the
    // name loses the first-name field "*" but keeps a moved chart's star.
    const QStringList lines = Chart("#SUB1_EV:Zed *,*,e,1.1.2001,*,Q,D\n#B93:*,1n00,1e00,0e00,0\n#COM:event comment\n"
                                    "#SUB1_OH:^,^,^,^,^,Reloc,*\n#B93:^,1n00,1e00,^,^\n"
                                    "#SUB1_EV:alpha,*,e,1.1.2001,*,Q,D\n#B93:*,1n00,1e00,0e00,0\n"
                                    "#SUB1_EV:Beta, First,e,1.1.2001,*,Q,D\n#ZNAM:EET");
    tAAFChart c = Stale();
    QVERIFY(Read(lines, c).ok());
    QCOMPARE(c.Events.size(), 3);
    // The order in the file is Zed, alpha, Beta. Sorting ignores case, so alpha comes before Beta
    // and Zed goes last.
    QCOMPARE(c.Events.at(0).Name, U("alpha"));
    QCOMPARE(c.Events.at(1).Name, U("Beta, First"));
    QCOMPARE(c.Events.at(2).Name, U("Zed *"));
    // Zed's block is its event record, the place record and the comment; the "#SUB1_OH" line after
    // them ends it.
    QCOMPARE(c.Events.at(2).Lines.size(), 3);
    QCOMPARE(c.Events.at(1).Lines, QStringList({U("#SUB1_EV:Beta, First,e,1.1.2001,*,Q,D"), U("#ZNAM:EET")}));
    QVERIFY(c.Comment.isEmpty());        // the event's comment stays with the event
    QCOMPARE(c.ZoneName, QString());     // and its zone name
    QCOMPARE(c.Relocations.size(), 1);   // the relocation after an event is the chart's
    QCOMPARE(c.EventIndex, -1);

    // An event's own lines read as a chart.
    tAAFChart e = Stale();
    QVERIFY(Read(c.Events.at(2).Lines, e).ok());
    QCOMPARE(e.Person, U("Zed *"));
    QCOMPARE(e.Comment, QStringList{U("event comment")});
    QVERIFY(e.Events.isEmpty());
}

void TestAAF::lineOwners_data()
{
    // Per line: c the chart's, e an event's, n a next chart's; the event blocks as
    // "first-end" line ranges.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("owners");
    QTest::addColumn<QString>("blocks");
    QTest::newRow("no event") << U("#: x\n#A93:x\n#B93:b\n#LPOS:a,\nb\n#SUB1_OH:r\n#B93:r") << U("ccccccc") << QString();
    QTest::newRow("a relocation ends the event, the records after it are the chart's")
        << U("#: x\n#A93:x\n#B93:b\n#SUB1_EV:e\n#B93:b\n#LPOS:e,\nf\n#SUB1_OH:r\n#B93:r\n#LPOS:c")
        << U("ccceeeeccc") << U("3-7");
    QTest::newRow("events in a row") << U("#A93:x\n#SUB1_EV:a\n#B93:b\n#SUB1_EV:b\n#COM:c\ncomment line")
                                     << U("ceeeee") << U("1-3 3-6");
    QTest::newRow("tag words inside a line cut nothing")
        << U("#A93:x\n#COM:#SUB1_EV #A93\n SUB1_EV\n#VIA:#SUB1_OH") << U("cccc") << QString();
    QTest::newRow("the next chart ends the event and the chart")
        << U("#A93:x\n#SUB1_EV:a\n#B93:b\n#A93:y\n#SUB1_EV:b\n#B93:b") << U("ceennn") << U("1-3");
    // As the first line "#SUB1_EV" opens a chart, as when a stored event is read, and a further
    // one then starts another chart. In the next row a comment line comes first, and the same
    // record is an event.
    QTest::newRow("an event's own lines: a later event record is another chart")
        << U("#SUB1_EV:a\n#B93:b\n#LPOS:p\n#SUB1_EV:b\n#B93:b") << U("cccnn") << QString();
    QTest::newRow("an event record after the first line is an event")
        << U("#: x\n#SUB1_EV:a\n#B93:b") << U("cee") << U("1-3");
}

void TestAAF::lineOwners()
{
    QFETCH(QString, text);
    QFETCH(QString, owners);
    QFETCH(QString, blocks);
    const QStringList lines = text.split(u'\n');
    const auto letter = [](tAAFLineOwner o) {
        return o == tAAFLineOwner::Chart ? u'c' : o == tAAFLineOwner::Event ? u'e' : u'n';
    };
    // Lines of text and lines of UTF-8 bytes are told alike.
    QString ofText, ofBytes;
    // Each scan remembers where it is in the file, so text and bytes need an object each and have
    // to be fed in order from the first line.
    tAAFLineOwnerScan textScan, byteScan;
    for (const QString &line : lines) {
        ofText += letter(textScan.Next(QStringView(line)));
        ofBytes += letter(byteScan.Next(QByteArrayView(line.toUtf8())));
    }
    QCOMPARE(ofText, owners);
    QCOMPARE(ofBytes, owners);
    // The views point into lines, which therefore has to stay unchanged until the ranges have been
    // made.
    QList<QStringView> views;
    for (const QString &line : lines)
        views.append(line);
    QStringList ranges;
    for (const tAAFLineRange &b : AAFEventBlocks(views))
        ranges.append(QString::number(b.First) + u'-' + QString::number(b.End));
    QCOMPARE(ranges.join(u' '), blocks);
}

// ---------------------------------------------------------------- operations

void TestAAF::clearOperations()
{
    tAAFChart c = Stale();
    // Each clear touches its own group: after ClearReloc the event is still there, and after both
    // the person is.
    ClearReloc(c);
    QVERIFY(c.RelocLon.isEmpty() && c.RelocLat.isEmpty() && c.RelocPlace.isEmpty() && c.RelocCountry.isEmpty());
    QVERIFY(c.Relocations.isEmpty());
    QCOMPARE(c.RelocIndex, -1);
    QVERIFY(!c.RelocOn);
    QCOMPARE(c.Events.size(), 1);
    ClearEvent(c);
    QVERIFY(c.Events.isEmpty());
    QCOMPARE(c.EventIndex, -1);
    QCOMPARE(c.Person, U("stale"));
}

void TestAAF::sortedIndex()
{
    const QStringList names{U("alpha"), U("Beta"), U("beta"), U("gamma")};
    // The index is where a new name goes. It lies behind names that compare equal, so BETA lands
    // after Beta and beta at 3, and a name beyond the last gives the size of the list.
    QCOMPARE(AAFSortedIndex(names, U("BETA")), 3);
    QCOMPARE(AAFSortedIndex(names, U("Aardvark")), 0);
    QCOMPARE(AAFSortedIndex(names, U("zeta")), 4);
    QCOMPARE(AAFSortedIndex({}, U("x")), 0);
    QVERIFY(AAFCompareNames(U("abc"), U("ABD")) < 0);
    QCOMPARE(AAFCompareNames(U("Abc"), U("aBC")), 0);
}

void TestAAF::utf8extract_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ASCII") << U("Miller") << U("Miller");
    QTest::newRow("empty") << QString() << QString();
    // Text that could be bytes read as Latin-1 is tried as UTF-8 and replaced only if all of it is
    // valid. In a correct Müller the ü is the byte FC, which can't begin a sequence, so that row
    // stays as it is.
    QTest::newRow("UTF-8 read as Latin-1") << QString::fromLatin1("M\xc3\xbcller") << U("Müller");
    QTest::newRow("three-byte sequence") << QString::fromLatin1("\xe2\x98\x89 Sun") << U("☉ Sun");
    QTest::newRow("four-byte sequence") << QString::fromLatin1("\xf0\x9f\x98\x80") << U("😀");
    QTest::newRow("correct Latin-1 text") << U("Müller") << U("Müller");
    QTest::newRow("invalid sequence") << QString::fromLatin1("\xc3(") << QString::fromLatin1("\xc3(");
    QTest::newRow("truncated sequence") << QString::fromLatin1("ab\xe2\x98") << QString::fromLatin1("ab\xe2\x98");
    // C0 AF spells a slash with one byte more than needed. UTF-8 forbids such forms, so the text
    // has to stay undecoded.
    QTest::newRow("overlong form") << QString::fromLatin1("\xc0\xaf") << QString::fromLatin1("\xc0\xaf");
    // A character above FF can't come from Latin-1, so the text was decoded properly before, and
    // even the pair that looks like UTF-8 is left alone.
    QTest::newRow("beyond Latin-1") << U("Ã¼ 中") << U("Ã¼ 中");
    QTest::newRow("already decoded") << U("中文") << U("中文");
    // 100000 pairs of bytes have to become 100000 letters, so the repair may not stop at some
    // length.
    const QString longText = QString::fromLatin1(QByteArray("\xc3\xa4").repeated(100000));
    QTest::newRow("long") << longText << QString(100000, QChar(0xE4));
}

void TestAAF::utf8extract()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(UTF8extract(text), expected);
}

void TestAAF::clearForSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << U("Miller, Anna") << U("Miller, Anna");
    QTest::newRow("moved mark") << U("Miller *") << U("Miller");
    QTest::newRow("stars") << U("*a*b*") << U("ab");
    // Stars, slashes and control characters go wherever they stand, dots only at the start: with
    // the slashes gone, "....etcpasswd" is left, and then the leading dots are dropped. The result
    // can be empty, as in the row with only dots, and a caller has to expect that.
    QTest::newRow("slashes") << U("../../etc/passwd") << U("etcpasswd");
    QTest::newRow("leading dots") << U("...hidden") << U("hidden");
    QTest::newRow("dots after blank") << U(" . .x") << U("x");
    QTest::newRow("inner dots kept") << U("A. B.") << U("A. B.");
    // The literal is split after \x01 because the d that follows is a hex digit and would be read
    // as part of the escape.
    QTest::newRow("control characters") << U("a\tb\nc\x01" "d\x7f") << U("abcd");
    QTest::newRow("only dots") << U("..") << QString();
    QTest::newRow("non-ASCII") << U("Zoë *") << U("Zoë");
}

void TestAAF::clearForSave()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(ClearForSave(name), expected);
}

void TestAAF::fileDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QStringList two{U("#A93:Müller"), U("x")};
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF#A93:M\xC3\xBCller\nx\n") << two;
    QTest::newRow("UTF-8 without BOM") << QByteArray("#A93:M\xC3\xBCller\nx") << two;
    QTest::newRow("CR LF") << QByteArray("#A93:M\xC3\xBCller\r\nx\r\n") << two;
    QTest::newRow("CR") << QByteArray("#A93:M\xC3\xBCller\rx\r") << two;
    QTest::newRow("Latin-1") << QByteArray("#A93:M\xFCller\nx\n") << two;
    // One stray byte decides its own line only: the UTF-8 of the others stays UTF-8.
    QTest::newRow("UTF-8 with one Latin-1 line") << QByteArray("#A93:M\xC3\xBCller\r\nJos\xE9\n")
                                                 << QStringList{U("#A93:Müller"), U("José")};
    // The second line holds one valid sequence and one that is cut off. The valid one decides for
    // UTF-8, and the broken byte becomes U+FFFD. In the row above, E9 stands alone in its line, so
    // that line is read as Latin-1.
    QTest::newRow("UTF-8 with a broken sequence") << QByteArray("#A93:M\xC3\xBCller\nS\xC3\xA3o Pa\xC3\n")
                                                  << QStringList{U("#A93:Müller"), U("São Pa\uFFFD")};
    // After the mark FF FE each 16-bit unit goes in with its low byte first, so ü is FC 00. The
    // block below turns both the mark and the units round.
    QByteArray utf16le("\xFF\xFE");
    for (const QChar c : U("#A93:Müller\nx\n")) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
    }
    QTest::newRow("UTF-16 LE") << utf16le << two;
    QByteArray utf16be("\xFE\xFF");
    for (const QChar c : U("#A93:Müller\nx\n")) {
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    QTest::newRow("UTF-16 BE") << utf16be << two;
    // A line break closes a line and opens none at the end of the file: four breaks give four
    // lines, the last one empty.
    QTest::newRow("empty lines kept") << QByteArray("a\n\nb\n\n") << QStringList{U("a"), QString(), U("b"), QString()};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestAAF::fileDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // The bytes are decoded once in memory and once through a file, and both ways must give the
    // same lines.
    QCOMPARE(tLangData::SplitLines(AAFTextFromBytes(bytes)), lines);
    QTemporaryDir dir;
    QFile f(dir.filePath(U("x.aaf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closed before the read, so that buffered bytes are in the file when it is opened by its
    // name.
    f.close();
    QString read = U("old");
    QVERIFY(LoadAAFText(f.fileName(), read).ok());
    QCOMPARE(tLangData::SplitLines(read), lines);
}

void TestAAF::isMultiple()
{
    QTemporaryDir dir;
    auto file = [&](const char *name, const QStringList &lines) {
        const QString path = dir.filePath(U(name));
        if (!SaveAAFLines(path, lines).ok())
            qWarning() << "cannot write" << path;
        return path;
    };
    tAAFChart c = FullChart();
    c.Events = {EventOf(FullChart()), EventOf(FullChart())};
    QStringList one{AAFCreatedLine};
    QVERIFY(WriteAAF(one, c, false, nullptr, 0, AAFTestEnv()).ok());
    // The two events are charts in themselves but begin with "#SUB1_EV", so this still counts as
    // one chart.
    QVERIFY(!AAFIsMultiple(file("one.aaf", one)));
    QStringList two = one;
    QVERIFY(WriteAAF(two, FullChart(), false, nullptr, 0, AAFTestEnv()).ok());
    QVERIFY(AAFIsMultiple(file("two.aaf", two)));
    // The tag counts twice even within one line and with nothing between. A93 without its # and a
    // tag broken by a blank, as in the next check, don't count.
    QVERIFY(AAFIsMultiple(file("adjacent.aaf", {U("#A93#A93")})));
    QVERIFY(!AAFIsMultiple(file("once.aaf", {U("#A93:x"), U("A93 #A9 3")})));
    QVERIFY(!AAFIsMultiple(dir.filePath(U("missing.aaf"))));
    QVERIFY(!AAFIsMultiple(dir.path()));
}

void TestAAF::isMultipleInEveryEncoding_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    // UTF-16 is tried only with its byte order mark, UTF-8 with and without.
    for (const char *encoding : {"UTF-8", "UTF-16LE", "UTF-16BE"})
        for (const bool bom : {true, false})
            if (bom || QByteArray(encoding) == "UTF-8")
                QTest::addRow("%s%s", encoding, bom ? " with BOM" : "") << QString::fromLatin1(encoding) << bom;
    QTest::newRow("Latin-1") << U("ISO-8859-1") << false;
}

void TestAAF::isMultipleInEveryEncoding()
{
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QTemporaryDir dir;
    auto file = [&](const QString &text) {
        QStringEncoder encoder(qPrintable(encoding), bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        const QByteArray bytes = encoder.encode(text);
        // The hash of the text makes the file name, so the single and the doubled text go to
        // different files.
        const QString path = dir.filePath(QString::number(qHash(text)));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qWarning() << "cannot write" << path;
        return path;
    };
    // The A93 in the comment has no # and mustn't count as a chart; the second chart record comes
    // only from doubling the text.
    const QString one = U("#A93:Müller,*,m,1.1.2000,*,Köln,DE\n#B93:*,50n56,6e57,1e00,0\n#COM:A93 Grüße\n");
    QVERIFY(!AAFIsMultiple(file(one)));
    QVERIFY(AAFIsMultiple(file(one + one)));
}

void TestAAF::sizeCap()
{
    QTemporaryDir dir;
    const QString big = dir.filePath(U("big.aaf"));
    {
        // f lives only in this block, so the file is closed before it is loaded.
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A valid chart stands at the start, so the file is refused for its size and not for what
        // it holds.
        QStringList lines{AAFCreatedLine};
        QVERIFY(WriteAAF(lines, FullChart(), false, nullptr, 0, AAFTestEnv()).ok());
        f.write(lines.join(u'\n').toUtf8() + '\n');
        QVERIFY(f.resize(100LL * 1024 * 1024)); // sparse: 100 MB without writing them
    }
    QElapsedTimer t;
    t.start();
    QString text = U("old");
    const tAAFFileResult r = LoadAAFText(big, text);
    QCOMPARE(r.Status, tAAFFileStatus::TooLarge);
    QCOMPARE(r.MessageKey, U("ErrFileTooLarge"));
    // A failed load empties the text that was passed in, so the text of an earlier file can't be
    // taken for this one.
    QVERIFY(text.isEmpty());
    QVERIFY(!AAFIsMultiple(big)); // looks at the start only
    // The limit covers both calls and is there to notice if one of them begins to work through the
    // whole 100 MB.
    QVERIFY(t.elapsed() < 2000);

    QFile exact(dir.filePath(U("exact.aaf")));
    QVERIFY(exact.open(QIODevice::WriteOnly));
    // The limit itself is still allowed; only a larger file is refused.
    QVERIFY(exact.resize(AAFMaxFileSize));
    exact.close();
    QVERIFY(LoadAAFText(exact.fileName(), text).ok());

    const tAAFFileResult missing = LoadAAFText(dir.filePath(U("missing.aaf")), text);
    QCOMPARE(missing.Status, tAAFFileStatus::NotFound);
    QCOMPARE(missing.MessageKey, U("File not found"));
    QCOMPARE(LoadAAFText(dir.path(), text).Status, tAAFFileStatus::NotFound);
}

void TestAAF::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(U("chart.aaf"));
    const tPlanetList bodies = Bodies();
    QVERIFY(SaveAAF(file, FullChart(), &bodies, 0).ok());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // A refused chart leaves the file alone.
    tAAFChart bad = FullChart();
    bad.Comment = {U("#x")};
    const tAAFWriteResult refused = SaveAAF(file, bad, &bodies, 0);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.MessageKey, U("Err18"));

    // A save that cannot complete (the folder is gone) reports it.
    const tAAFWriteResult failed = SaveAAF(dir.filePath(U("no/such/folder/chart.aaf")), FullChart(), &bodies, 0);
    QVERIFY(!failed.ok());
    QCOMPARE(failed.Record, tAAFRecord::File);
    QVERIFY(!failed.FileError.isEmpty());

    // A write that fails half way (file size limit) leaves the old file whole.
    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // 64 bytes is less than the chart needs, so the save must fail. Only the soft limit is
    // lowered, so the process can raise it again without special rights.
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    tAAFChart other = FullChart();
    other.Person = U("Other");
    const tAAFWriteResult cut = SaveAAF(file, other, &bodies, 0);
    // Limit and handler go back before the checks, since a failing QVERIFY returns at once and the
    // tests after it couldn't write files of normal size.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    QVERIFY(!cut.ok());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{U("chart.aaf")}); // no temporary left
}

void TestAAF::readSavesBackOrTells_data()
{
    // A chart that reads must save back to the same data; where the read had to change
    // something for that, it says so.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("viaQCK");     // exported to Quick*Chart and imported again first
    QTest::addColumn<QString>("told");    // language key of the read's message, or of the
                                          // export's loss; empty: nothing changed
    QTest::addColumn<QString>("zone");    // the zone read
    QTest::addColumn<int>("dst");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("via");
    // 0e54 is a fixed offset, and the name only resembles the one for mean time. The name is lost
    // on the way through Quick*Chart, which has to be told, while the offset must come back as
    // +0:54 and not as L.
    QTest::newRow("zone named LMTX with a fixed offset, via Quick*Chart")
        << U("#A93:Fixed,*,e,2.10.1969,6:05:00,Berlin,*\n#B93:*,52n31,13e24,0e54,0\n#ZNAM:LMTX") << true
        << U("qckLostZoneName") << U("+0:54") << 0 << U("Berlin") << QString() << QString();
    QTest::newRow("local mean time via Quick*Chart")
        << U("#A93:Old,*,e,2.10.1769,6:05:00,Berlin,*\n#B93:*,52n31,13e24,*,L") << true << QString() << U("L") << 0
        << U("Berlin") << QString() << QString();
    // Local mean time takes no daylight saving here, so the 1 is dropped, the read tells of it,
    // and the code comes back as 0.
    QTest::newRow("local mean time with daylight saving 1")
        << U("#A93:Old,*,m,1.1.1850,12:00:00,Berlin,*\n#B93:*,52n31,13e24,*,1") << false << U("ReadLMTNoDST") << U("L")
        << 0 << U("Berlin") << QString() << QString();
    // The writer refuses a #, so the reader swaps it for the full-width ＃ and tells of it. Left as
    // it was, the chart could be read but not saved again.
    QTest::newRow("# in the place") << U("#A93:A,*,m,1.1.2000,12:00:00,Apt #5,DE\n#B93:*,52n31,13e24,1e00,0") << false
                                    << U("ReadNumberSign") << U("+1") << 0 << U("Apt ＃5") << U("DE") << QString();
    QTest::newRow("# in the country") << U("#A93:A,*,m,1.1.2000,12:00:00,Berlin,D#E\n#B93:*,52n31,13e24,1e00,0") << false
                                      << U("ReadNumberSign") << U("+1") << 0 << U("Berlin") << U("D＃E") << QString();
    QTest::newRow("# in the via text")
        << U("#A93:A,*,m,1.1.2000,12:00:00,Berlin,DE\n#B93:*,52n31,13e24,1e00,0\n#VIA:Rodden #12, p. 4") << false
        << U("ReadNumberSign") << U("+1") << 0 << U("Berlin") << U("DE") << U("Rodden ＃12, p. 4");
}

void TestAAF::readSavesBackOrTells()
{
    QFETCH(QString, file);
    QFETCH(bool, viaQCK);
    QFETCH(QString, told);
    QFETCH(QString, zone);
    QFETCH(int, dst);
    QFETCH(QString, place);
    QFETCH(QString, country);
    QFETCH(QString, via);

    QStringList lines = file.split(u'\n');
    QStringList messages;
    if (viaQCK) {
        QString line;
        const tQCKResult out = ConvertToQCK(file, line);
        QVERIFY(out.ok());
        for (const tQCKNote &n : out.Notes)
            messages.append(n.MessageKey);
        QString name;
        // This replaces the lines of the file by those of the import, so the read below tests what
        // came through Quick*Chart. Notes from the export and the import go into the same list.
        const tQCKResult in = CoreTest::ImportQCKLine(line, lines, name);
        QVERIFY(in.ok());
        for (const tQCKNote &n : in.Notes)
            messages.append(n.MessageKey);
    }
    tAAFChart read;
    const tAAFReadResult r = ReadAAF(lines, read, AAFTestEnv());
    QVERIFY(r.ok());
    // Messages are translated texts, so they are traced back to their key by how they begin. Only
    // these two keys are looked for.
    for (const QString &m : r.Messages)
        for (const QString &key : {U("ReadLMTNoDST"), U("ReadNumberSign")})
            if (m.startsWith(GetTrans(key)))
                messages.append(key);
    // Exactly the one expected key, or none: a loss told twice or an additional one fails as well.
    QCOMPARE(messages, told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(read.Zone, zone);
    QCOMPARE(read.DST, dst);
    QCOMPARE(read.Place, place);
    QCOMPARE(read.Country, country);
    QCOMPARE(read.Via, via);

    QStringList saved;
    const tAAFWriteResult w = WriteAAF(saved, read, false, nullptr, 0, AAFTestEnv());
    QVERIFY2(w.ok(), qPrintable(w.MessageKey));
    tAAFChart again;
    const tAAFReadResult r2 = ReadAAF(saved, again, AAFTestEnv());
    QVERIFY(r2.ok());
    // The changes of the first read have to be final: after saving, the second read has nothing
    // left to tell and gives the same chart.
    QVERIFY(r2.Messages.isEmpty());
    QCOMPARE(again, read);
}

// The tests need no windows, so this main function creates a QCoreApplication. The moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestAAF)
#include "tst_aaf.moc"
