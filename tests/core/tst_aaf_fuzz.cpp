// Chart files against hostile and random input. The reader must never crash,
// hang, throw or read out of bounds (this suite also runs in the sanitizer
// build), and must always give one of its four verdicts. Random charts that the
// writer accepts must read back unchanged. Seeds are fixed, so a failure
// repeats; the whole suite stays well under five seconds.

#include "AAF.h"
#include "BodyCodes.h"
#include "Clock.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "LangData.h"
#include "helpers_core.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <random>

using CoreTest::AAFTestEnv;
using CoreTest::U;

namespace {

constexpr quint32 kSeed = 0x41414621; // fixed: failures must repeat
// The timed loops share a shape: a least number of rounds always runs, a fixed maximum ends the
// loop, and between the two this budget, or half of it, decides. A slow build therefore still gets
// the minimum.
constexpr qint64 kBudgetMs = 700;     // per random test; enough rounds even under the sanitizers


QString Escaped(const QString &text)
{
    QString out;
    const QString shown = text.size() > 400 ? text.left(400) : text;
    for (const QChar c : shown) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += c;
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    if (text.size() > 400)
        out += QStringLiteral("... (%1 characters)").arg(text.size());
    return out;
}

// Gives 31 bodies: the first 19 take their codes from BirthPlanetCodes, entries 1 to 19, and the
// other twelve are numbered 101 to 112. randomChartsRoundTrip counts on this mix when it checks
// how many positions come back.
tPlanetList Bodies()
{
    tPlanetList list;
    for (int i = 0; i < 31; ++i) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = i < 19 ? BirthPlanetCodes[size_t(i + 1)] : 101 + (i - 19);
        // The step spreads the bodies round the circle and fmod keeps them below 360: body 16 is
        // at 3.7 + 374.672 = 378.372, which becomes 18.372.
        p->PlanetPos = std::fmod(3.7 + i * 23.417, 360.0);
        p->MCPos = 201.25;
        p->Valid = true;
        list.push_back(std::move(p));
    }
    return list;
}

// A full chart file as lines: every record kind, relocations, events.
QStringList SampleFile()
{
    // The event is a small chart of its own. It is written first because the main chart stores it
    // as finished lines under the event's name.
    tAAFChart e;
    e.Person = U("Event, One");
    e.Kind = akEvent;
    e.Date = U("01.06.1980");
    e.Time = U("14:30");
    e.Zone = U("+2");
    e.DST = adOneHour;
    e.Lat = U("52°31 N");
    e.Lon = U("13°24 E");
    e.Comment = {U("event")};
    QStringList eventLines;
    WriteAAF(eventLines, e, true, nullptr, 0, AAFTestEnv());

    tAAFChart c;
    c.Person = U("Müller, Anna");
    c.Kind = akFemale;
    c.Date = U("12.03.1956");
    c.Time = U("09:05:07");
    c.Zone = U("+5:30");
    c.DST = adHalfHour;
    c.ZoneName = U("IST");
    c.Source = 4;
    c.Place = U("St. Louis");
    c.Country = U("U.S.A.");
    c.Lat = U("38°37'12 N");
    c.Lon = U("90°11 W");
    c.Via = U("Register");
    // The empty middle line and the comma inside the last one are deliberate: a comment line is
    // free text, and neither may split or shorten it.
    c.Comment = {U("line one"), QString(), U("line, three")};
    // The order here is place, country, longitude, latitude, so longitude comes before latitude,
    // unlike the Lat and Lon assignments above.
    c.Relocations = {{U("Paris"), U("France"), U("2°20 E"), U("48°52 N")},
                     {U("Zürich"), QString(), U("8°33 E"), U("47°22 N")}};
    c.Events = {{U("Event, One"), eventLines}};
    const tPlanetList bodies = Bodies();
    QStringList lines{AAFCreatedLine};
    WriteAAF(lines, c, false, &bodies, 5, AAFTestEnv());
    return lines;
}

// Reads and checks the verdict; the record is reused across reads on purpose.
void CheckRead(const tAAFReadResult &r, const tAAFChart &chart, const QString &input)
{
    // QFAIL returns from this function alone, not from the test that called it. That is why the
    // loops ask QTest::currentTestFailed() after a checked read and stop there; without it they
    // would run on and report further failures.
    const int code = r.code();
    if (code < 0 || code > 3)
        QFAIL(qPrintable(U("verdict out of range for: ") + Escaped(input)));
    if (!r.ok() && r.MessageKey != u"Err05")
        QFAIL(qPrintable(U("failure without Err05 for: ") + Escaped(input)));
    // This is checked after failed reads too, so a rejected file must not leave a value out of
    // range in the record. The limits match what tRandom::Chart draws: Pick(5), Pick(4) and
    // Pick(11).
    if (chart.Kind < 0 || chart.Kind > 4 || chart.DST < 0 || chart.DST > 3 || chart.Source < 0 || chart.Source > 10)
        QFAIL(qPrintable(U("record out of range for: ") + Escaped(input)));
}

void ReadChecked(const QStringList &lines, tAAFChart &chart)
{
    // The lines are joined only for the failure message; the reader gets the list itself.
    CheckRead(ReadAAF(lines, chart, AAFTestEnv()), chart, lines.join(u'\n'));
}

// A file's bytes, read the way a chart file is loaded: decoded whole, then read as text.
void ReadCheckedBytes(const QByteArray &bytes, tAAFChart &chart)
{
    const QString text = AAFTextFromBytes(bytes);
    CheckRead(ReadAAFText(text, chart, AAFTestEnv()), chart, text);
}

// Source of random input for the tests, all drawn from one generator. A draw moves the generator
// on, so adding, removing or reordering draws changes the cases that follow for the same seed.
class tRandom
{
public:
    explicit tRandom(quint32 seed) : Rng(seed) {}
    // Gives 0 to n - 1, so n must be at least 1. Callers with a size that may be zero have to
    // guard it, as Mutate does by adding a line to an empty list.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Rng); }
    bool Chance(int percent) { return Pick(100) < percent; }

    QChar HostileChar()
    {
        // Characters listed twice, such as "#", the comma and "{", come up twice as often. The
        // numeric entries include NUL, a byte order mark, a noncharacter and two surrogate halves,
        // which can turn up alone or in the wrong order.
        static const char16_t pool[] = {
            u'#', u'#', u':', u',', u',', u'.', u'{', u'{', u'*', u'^', u' ', u'\t', u'\r', u'\n',
            u'0', u'1', u'5', u'9', u'-', u'+', u'n', u's', u'e', u'w', u'h', u'm', u'L', u'l', u'g', u'j',
            u'A', u'B', u'C', u'O', u'M', u'V', u'I', u'S', u'R', u'Z', u'N', u'U', u'_', u'E',
            0x00B0, 0x00C3, 0x00BC, 0x00FC, 0xFFFF, 0xFFFD, 0xFEFF, 0xD800, 0xDC00, 0x0000, 0x0001, 0x007F, 0x4E2D};
        return QChar(pool[Pick(int(std::size(pool)))]);
    }

    QString HostileText(int maxLength)
    {
        QString s;
        const int n = Pick(maxLength + 1);
        for (int i = 0; i < n; ++i)
            s += HostileChar();
        return s;
    }

    QString HugeNumber()
    {
        QString s = Chance(30) ? QStringLiteral("-") : QString();
        // Between 10 and 49 digits, far beyond 64 bits at the upper end. Leading zeros can occur,
        // so a long run of digits may still hold a smaller value.
        const int n = 10 + Pick(40);
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + Pick(10));
        return s;
    }

    // A mutated copy of the lines.
    QStringList Mutate(QStringList lines)
    {
        // One to six changes, each applied to the result of the one before, so the line and the
        // position are picked anew from the current sizes.
        const int steps = 1 + Pick(6);
        for (int k = 0; k < steps; ++k) {
            if (lines.isEmpty())
                lines.append(QString());
            const qsizetype li = Pick(int(lines.size()));
            QString &line = lines[li];
            // The position may be one past the last character, which is valid for inserting and
            // truncating. The cases that remove or overwrite a character test for it first.
            const qsizetype at = line.isEmpty() ? 0 : Pick(int(line.size()) + 1);
            switch (Pick(10)) {
            case 0: line.insert(at, HostileChar()); break;
            case 1: if (at < line.size()) line.remove(at, 1 + Pick(5)); break;
            case 2: if (at < line.size()) line[at] = HostileChar(); break;
            case 3: line.insert(at, HugeNumber()); break;
            // This may remove the last line. A later step then puts back an empty one, but after
            // the final step the list is returned empty, which is also a case for the reader.
            case 4: lines.removeAt(li); break;
            case 5: lines.insert(li, lines.at(Pick(int(lines.size())))); break;
            case 6: line.truncate(at); break;
            case 7: lines.insert(li, HostileText(30)); break;
            case 8: line.insert(at, QStringLiteral(",,,")); break;
            // Both picks can be the same line, and then this step changes nothing.
            default: if (lines.size() > 1) lines.swapItemsAt(li, Pick(int(lines.size()))); break;
            }
        }
        return lines;
    }

    // ---- parts of a chart the writer accepts and the reader gives back unchanged

    QString Text(bool commaAllowed)
    {
        // The pool has no "#", no line end and no comma. Commas come in only through commaAllowed,
        // for fields whose text may hold them.
        static const char16_t pool[] = {u'a', u'Z', u'x', u'1', u' ', u' ', u'.', u':', u'{', u'}', u'*', u'^', u'-',
                                        u'\'', u'(', u'/', u'\t', 0x00FC, 0x00B0, 0x4E2D, 0x03A9, 0x2609};
        QString s;
        const int n = Pick(12);
        for (int i = 0; i < n; ++i)
            s += commaAllowed && Chance(5) ? QChar(u',') : QChar(pool[Pick(int(std::size(pool)))]);
        if (Chance(10))
            s += QString::fromUtf16(u"\U0001F600"); // a surrogate pair
        // Trimming can bare a comma and dropping a comma can bare a space, so both repeat until
        // neither applies: "a, ," becomes "a, ", then "a,", then "a". An empty text leaves the
        // loop at once.
        for (;;) {
            s = s.trimmed();
            if (!s.endsWith(u','))
                break;
            s.chop(1);
        }
        // Only a text that is exactly one of these is replaced; inside a longer text, as in "a*",
        // they stay.
        if (s == u"*" || s == u"LMT")
            s = QStringLiteral("x");
        return s;
    }

    // Gives a comment line that must come back exactly, outer spaces included, so nothing is
    // trimmed here. Characters that could not make the round trip become "x" rather than being
    // skipped: the writer refuses "#", for example, and a line end would make two lines of one.
    QString CommentLine()
    {
        QString s;
        const int n = Pick(15);
        for (int i = 0; i < n; ++i) {
            QChar c = HostileChar();
            if (c == u'#' || c == u'\r' || c == u'\n' || c.isSurrogate() || c.unicode() == 0xFFFF
                || (c.unicode() >= 0x80 && c.unicode() <= 0xFF))
                c = u'x';
            s += c;
        }
        return s;
    }

    QString Date()
    {
        // About one year in three is zero or negative, from 0 down to -2999; the others run from 1
        // to 9999.
        const int year = Pick(3) == 0 ? -Pick(3000) : 1 + Pick(9999);
        const int month = 1 + Pick(12);
        bool g = Chance(20), j = Chance(20);
        // Days of the month in the calendar the date is read in.
        const int day = 1 + Pick(DaysInMonthIn(year, month, InJulianCalendar(year, month, 1, g, j)));
        // True up to 14 October 1582 and false from the 15th. An unmarked 14.10.1582 thus gets the
        // Julian mark below, while 15.10.1582 stays unmarked; without this the date text read back
        // would differ from the one written.
        const bool julianPeriod = year < 1582 || (year == 1582 && (month < 10 || (month == 10 && day < 15)));
        if (!g && !j && julianPeriod)
            j = true; // the reader marks such dates Julian
        return StringFromDate(year, month, day, {.Gregorian = g, .Julian = j}, AAFTestEnv());
    }

    QString Coordinate(bool isLongitude)
    {
        const int deg = Pick(isLongitude ? 181 : 91);
        int min = Pick(60), sec = Chance(50) ? 0 : Pick(60);
        // At 90 degrees nothing may be added, or the latitude would lie beyond the pole.
        if (!isLongitude && deg == 90)
            min = sec = 0;
        const tDirCode dir = isLongitude ? (Chance(50) ? DirEast : DirWest) : (Chance(50) ? DirNorth : DirSouth);
        return StringFromDeg(deg, min, sec, dir);
    }

    // Builds a random chart that the writer must accept. Events are charts made by the same method
    // with withEvents false, which ends the recursion after one level.
    tAAFChart Chart(bool withEvents)
    {
        tAAFChart c;
        const QString name = Text(false);
        const QString first = Text(false);
        // The two names are joined only if neither is empty, since an empty half would leave the
        // separator at the start or end of the text. Text(false) gives no commas, so a person
        // holds at most one.
        c.Person = Chance(30) && !name.isEmpty() && !first.isEmpty() ? name + QStringLiteral(", ") + first : name;
        c.Kind = Pick(5);
        c.Date = Date();
        c.Time = Chance(15) ? QString() : StringFromTime(Pick(24), Pick(60), Chance(50) ? 0 : Pick(60), AAFTestEnv());
        c.DST = Pick(4);
        if (Chance(10)) {
            c.Zone = QStringLiteral("L");
        } else {
            static const int dstMinutes[4] = {0, 60, 120, 30};
            // Standard time runs from -900 to +900 minutes, fifteen hours either way, both ends
            // included.
            const int standard = Pick(15 * 60 * 2 + 1) - 15 * 60;
            const int total = standard + dstMinutes[c.DST];
            const int a = std::abs(total);
            // The zone includes daylight saving and is written as hours times 100 plus minutes.
            // Standard -210 with DST 1 gives a total of -150, so 2 * 100 + 30 = 230 and the zone
            // is -230. The sign is applied last, so that division and remainder work on a positive
            // number.
            c.Zone = SignedStr((total < 0 ? -1 : 1) * ((a / 60) * 100 + a % 60));
        }
        c.ZoneName = Text(false);
        c.Source = Pick(11);
        c.Place = Text(false);
        c.Country = Text(false);
        c.Lat = Coordinate(false);
        c.Lon = Coordinate(true);
        c.Via = Text(true);
        const int commentLines = Chance(30) ? 0 : Pick(5) + 1;
        for (int i = 0; i < commentLines; ++i)
            c.Comment.append(CommentLine());
        const int relocs = Pick(4);
        for (int i = 0; i < relocs; ++i)
            c.Relocations.append({Text(false), Text(false), Coordinate(true), Coordinate(false)});
        if (withEvents) {
            const int events = Pick(3);
            for (int i = 0; i < events; ++i) {
                tAAFChart e = Chart(false);
                tAAFEvent ev;
                ev.Name = e.Person;
                // The event keeps its written lines, not the chart, and is added only if the
                // writer accepted it.
                if (WriteAAF(ev.Lines, e, true, nullptr, 0, AAFTestEnv()).ok())
                    c.Events.append(ev);
            }
        }
        return c;
    }

private:
    std::mt19937 Rng;
};

// Turns a chart as generated into the chart the reader should return. Relocations and events come
// back ordered by name, and the stable sort keeps entries with equal names in their first order.
// With zone "L" the daylight saving setting is not kept, so it is cleared here too.
tAAFChart Expected(tAAFChart c)
{
    std::stable_sort(c.Relocations.begin(), c.Relocations.end(),
                     [](const tAAFRelocation &a, const tAAFRelocation &b) { return AAFCompareNames(a.Place, b.Place) < 0; });
    std::stable_sort(c.Events.begin(), c.Events.end(),
                     [](const tAAFEvent &a, const tAAFEvent &b) { return AAFCompareNames(a.Name, b.Name) < 0; });
    if (c.Zone == u"L")
        c.DST = adNone;
    return c;
}

} // namespace

class TestAAFFuzz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void truncatedFiles();
    void truncatedBytes();
    void missingFields();
    void hugeNumbers();
    void binaryGarbage();
    void randomMutations();
    void randomChartsRoundTrip();
    void hostileWriterInput();
    void longInput();
    void textReadsAsItsLines();
    void wholeCommentIsWritten();

private:
    // SetAppLanguage is given the address of this object, so it is a member and lives as long as
    // the tests run.
    tLangData lang;
};

void TestAAFFuzz::initTestCase()
{
    QString error;
    QVERIFY2(lang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng"), &error), qPrintable(error));
    SetAppLanguage(&lang);
    tAAFChart c;
    // Qt Test skips the other tests if this function fails. Most of them start from this sample,
    // and cutting or mutating a file that did not read in the first place would prove little.
    QVERIFY(ReadAAF(SampleFile(), c, AAFTestEnv()).ok());
    QCOMPARE(c.Events.size(), 1);
    QCOMPARE(c.Relocations.size(), 2);
}

void TestAAFFuzz::truncatedFiles()
{
    // Every prefix of the file's text, cut anywhere.
    const QString text = SampleFile().join(u'\n');
    tAAFChart c;
    int ok = 0;
    for (qsizetype n = 0; n <= text.size(); ++n) {
        // Splitting an empty text gives one empty line, so the shortest prefix is a list with one
        // entry, not an empty list.
        const QStringList lines = text.left(n).split(u'\n');
        ReadChecked(lines, c);
        if (QTest::currentTestFailed())
            return;
        // The file is read a second time because ReadChecked returns no result to count.
        ok += ReadAAF(lines, c, AAFTestEnv()).ok();
    }
    QVERIFY(ok > 0); // the full text reads (and every prefix that still holds the zone)
}

void TestAAFFuzz::truncatedBytes()
{
    // Every prefix of the saved bytes, cut inside multi-byte sequences too.
    QStringList lines = SampleFile();
    // The file starts with a UTF-8 byte order mark, so the first prefixes end inside the mark
    // itself.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &l : lines)
        bytes += l.toUtf8() + '\n';
    tAAFChart c;
    for (qsizetype n = 0; n <= bytes.size(); n += 1) {
        ReadCheckedBytes(bytes.left(n), c);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestAAFFuzz::missingFields()
{
    // Each field of each line removed in turn, and each field emptied.
    const QStringList lines = SampleFile();
    tAAFChart c;
    for (qsizetype li = 0; li < lines.size(); ++li) {
        const QStringList fields = lines.at(li).split(u',');
        for (qsizetype fi = 0; fi < fields.size(); ++fi) {
            // Removing a field moves the later ones one place to the left, while emptying it keeps
            // the count. The first field includes the line's tag, as the split is at commas only,
            // so that tag is lost as well.
            QStringList removed = fields, emptied = fields;
            removed.removeAt(fi);
            emptied[fi].clear();
            QStringList a = lines, b = lines;
            a[li] = removed.join(u',');
            b[li] = emptied.join(u',');
            ReadChecked(a, c);
            ReadChecked(b, c);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestAAFFuzz::hugeNumbers()
{
    // Every number of the file replaced by huge ones, signed or not, and by
    // numbers just past their range.
    const QStringList lines = SampleFile();
    const QRegularExpression number(QStringLiteral("\\d+"));
    // Among these, -2147483649 is one below the smallest 32-bit integer, 4294967296 would wrap to
    // 0 in 32 bits, 60 is one too many for minutes or seconds, and the last is a digit outside
    // ASCII.
    const QStringList replacements{U("99999999999999999999999"), U("-2147483649"), U("4294967296"),
                                   U("999999999"), U("1000000000"), U("60"), U("+1"), U("٣")};
    tAAFChart c;
    for (qsizetype li = 0; li < lines.size(); ++li) {
        // Matches are searched in the unchanged line and replaced in a fresh copy, so their
        // offsets stay right whatever the length of the replacement. Digits within tags are
        // matched too.
        auto it = number.globalMatch(lines.at(li));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            for (const QString &r : replacements) {
                QStringList l = lines;
                l[li].replace(m.capturedStart(), m.capturedLength(), r);
                ReadChecked(l, c);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
}

void TestAAFFuzz::binaryGarbage()
{
    std::mt19937 rng(kSeed);
    tAAFChart c;
    QElapsedTimer t;
    t.start();
    int rounds = 0;
    while (rounds < 3000 && (rounds < 200 || t.elapsed() < kBudgetMs / 2)) {
        QByteArray bytes;
        const int n = std::uniform_int_distribution<int>(0, 600)(rng);
        for (int i = 0; i < n; ++i)
            bytes += char(std::uniform_int_distribution<int>(0, 255)(rng));
        // Purely random bytes would hardly ever start with a record tag, so every third input is
        // given one to reach the code behind it.
        if (rounds % 3 == 0)
            bytes.prepend("#A93:");
        // This goes in front of the tag: in rounds divisible by 15 both are present, and the plain
        // ASCII tag stands behind a mark that announces two-byte characters.
        if (rounds % 5 == 0)
            bytes.prepend("\xFF\xFE"); // claims UTF-16
        ReadCheckedBytes(bytes, c);
        if (QTest::currentTestFailed())
            return;
        ++rounds;
    }
}

void TestAAFFuzz::randomMutations()
{
    tRandom random(kSeed);
    const QStringList base = SampleFile();
    // A file in other notations than the sample's, such as 12h30 and 42N21:30, with "^" in many
    // fields and a comment that runs on in a line without a tag.
    const QStringList foreign = QString::fromUtf8("#: foreign file\n#A93:Doe,John,M,1.1.1900g,12h30,Boston,USA\n"
                                                  "#B93:0.0,42N21:30,71W04,5hW00,w\n#ZNAM:EST\n#CWORD:x\n#SRC:AA,x\n"
                                                  "#COM:a\nb\n#SUB1_OH:^,^,^,^,^,NY,US\n#B93:^,40n42,74w00,^,^")
                                    .split(u'\n');
    tAAFChart c;
    QElapsedTimer t;
    t.start();
    int rounds = 0, read = 0;
    while (rounds < 20000 && (rounds < 500 || t.elapsed() < kBudgetMs)) {
        // Mutate takes its list by value, so both base files stay as they are and damage does not
        // pile up over the rounds.
        const QStringList lines = random.Mutate(rounds % 4 == 0 ? foreign : base);
        ReadChecked(lines, c);
        if (QTest::currentTestFailed())
            return;
        read += ReadAAF(lines, c, AAFTestEnv()).ok();
        ++rounds;
    }
    qInfo("%d mutated files, %d of them still read as charts", rounds, read);
    QVERIFY(read > 0);
}

void TestAAFFuzz::randomChartsRoundTrip()
{
    tRandom random(kSeed ^ 0x5a5a);
    const tPlanetList bodies = Bodies();
    QElapsedTimer t;
    t.start();
    int rounds = 0;
    while (rounds < 5000 && (rounds < 300 || t.elapsed() < kBudgetMs)) {
        const tAAFChart chart = random.Chart(true);
        QStringList lines;
        // Odd rounds write positions and even rounds none, while the number before the environment
        // cycles through 0 to 5.
        const tAAFWriteResult w = WriteAAF(lines, chart, false, rounds % 2 ? &bodies : nullptr, rounds % 6, AAFTestEnv());
        QVERIFY2(w.ok(), qPrintable(w.MessageKey + u' ' + AAFFieldName(w.Field)));
        tAAFChart read;
        // The record starts with a random kind, so a reader that failed to set the kind would show
        // up in the comparison.
        read.Kind = random.Pick(5);
        const tAAFReadResult r = ReadAAF(lines, read, AAFTestEnv());
        const QString shown = Escaped(lines.join(u'\n'));
        QVERIFY2(r.ok(), qPrintable(AAFFieldName(r.Field) + u' ' + r.Text + U("\n") + shown));
        tAAFChart expected = Expected(chart);
        // The generated chart holds no positions to compare with, so those read are taken over,
        // and only their number is checked below.
        expected.Positions = read.Positions;
        expected.HousePositions = read.HousePositions;
        QVERIFY2(read == expected, qPrintable(shown));
        // Of the 31 bodies written, 19 positions come back for a chart without a time and 21 for
        // one with a time.
        if (rounds % 2)
            QCOMPARE(read.Positions.size(), chart.Time.isEmpty() ? 19 : 21);
        ++rounds;
    }
}

void TestAAFFuzz::hostileWriterInput()
{
    // Any texts at all: the writer either refuses with a key, or writes lines that
    // read as one chart without forged records.
    tRandom random(kSeed ^ 0x1234);
    QElapsedTimer t;
    t.start();
    int rounds = 0, written = 0;
    while (rounds < 5000 && (rounds < 300 || t.elapsed() < kBudgetMs / 2)) {
        tAAFChart c = random.Chart(false);
        // One part of an otherwise valid chart is replaced, so that a refusal or a misreading
        // comes from that part and not from several at once.
        switch (random.Pick(8)) {
        case 0: c.Person = random.HostileText(20); break;
        case 1: c.Place = random.HostileText(20); break;
        case 2: c.Country = random.HostileText(20); break;
        case 3: c.Comment = {random.HostileText(20), random.HostileText(20)}; break;
        case 4: c.Via = random.HostileText(20); break;
        case 5: c.ZoneName = random.HostileText(20); break;
        case 6: c.Lat = random.HostileText(10); c.Zone = random.HostileText(6); break;
        default: c.Relocations = {{random.HostileText(10), random.HostileText(10), random.HostileText(8), QString()}};
        }
        QStringList lines;
        const tAAFWriteResult w = WriteAAF(lines, c, false, nullptr, 0, AAFTestEnv());
        if (!w.ok()) {
            // A refusal must leave no half-written chart behind in the list.
            QVERIFY(lines.isEmpty());
            QVERIFY(!w.MessageKey.isEmpty());
        } else {
            ++written;
            // No text field put a record mark into the file.
            qsizetype marks = 0, tagLines = 0;
            for (const QString &l : lines) {
                marks += l.count(u'#');
                tagLines += l.startsWith(u'#');
            }
            // A "#" may stand only at the start of a line. A text that slipped one in, as in
            // "#COM:a#b", would give two marks for one tag line.
            QVERIFY2(marks == tagLines, qPrintable(Escaped(lines.join(u'\n'))));
            tAAFChart read;
            const tAAFReadResult r = ReadAAF(lines, read, AAFTestEnv());
            QVERIFY2(r.ok(), qPrintable(Escaped(lines.join(u'\n'))));
            // A forged relocation record would raise this number even if the file still reads
            // without error.
            QCOMPARE(read.Relocations.size(), c.Relocations.size());
        }
        ++rounds;
    }
    QVERIFY(written > 0);
}

void TestAAFFuzz::longInput()
{
    // Long lines and many records stay fast: no quadratic work per field.
    QStringList lines{U("#A93:X,*,m,1.1.2000,*,P,C"), U("#B93:*,1n00,1e00,0e00,0")};
    // Places are written from 9999 down to 0, so the reader gets them in reverse and has to bring
    // "Place 0" from the end to the front.
    for (int i = 0; i < 10000; ++i) {
        lines << U("#SUB1_OH:^,^,^,^,^,Place ") + QString::number(9999 - i) + U(",C");
        lines << U("#B93:^,1n00,1e00,^,^");
    }
    lines << U("#COM:") + QString(200000, u'x') << QString(100000, u',') << QString(100000, u'{');
    QElapsedTimer t;
    t.start();
    tAAFChart c;
    const tAAFReadResult r = ReadAAF(lines, c, AAFTestEnv());
    QVERIFY(r.ok());
    QCOMPARE(c.Relocations.size(), 10000);
    QCOMPARE(c.Relocations.first().Place, U("Place 0"));
    // Quadratic work would take minutes; the sanitizers slow everything tenfold.
#if defined(__SANITIZE_ADDRESS__)
    const qint64 limitMs = 20000;
#else
    const qint64 limitMs = 2000;
#endif
    QVERIFY2(t.elapsed() < limitMs, qPrintable(QString::number(t.elapsed())));
}

void TestAAFFuzz::textReadsAsItsLines()
{
    // A file read as one text gives what its lines give, with every kind of line end;
    // with a bound on the comment, the record holds the comment's first lines and the whole
    // of it apart, as one text.
    tRandom random(kSeed ^ 0x7e57);
    const QStringList base = SampleFile();
    const QString ends[] = {U("\n"), U("\r\n"), U("\r")};
    QElapsedTimer t;
    t.start();
    int rounds = 0, cut = 0;
    while (rounds < 5000 && (rounds < 300 || t.elapsed() < kBudgetMs / 2)) {
        QString text;
        if (rounds % 4 == 3) {
            QByteArray bytes;
            const int n = random.Pick(400);
            for (int i = 0; i < n; ++i)
                bytes += char(random.Pick(256));
            text = AAFTextFromBytes(bytes.prepend(rounds % 8 == 3 ? "#A93:" : ""));
        } else {
            const QStringList lines = random.Mutate(base);
            const QString &end = ends[rounds % 3];
            text = lines.join(end) + (random.Chance(50) ? end : QString());
        }
        // Mutated lines can themselves contain a carriage return or line feed, so the list is
        // split anew from the text; the mutated list could have other line borders than the text
        // has.
        const QStringList lines = tLangData::SplitLines(text);
        // Both reads start from the same filled record. Whatever the reader keeps or clears of
        // earlier contents must then be the same on both ways.
        const tAAFChart before = random.Chart(true);

        tAAFChart fromLines = before, fromText = before;
        const tAAFReadResult a = ReadAAF(lines, fromLines, AAFTestEnv());
        const tAAFReadResult b = ReadAAFText(text, fromText, AAFTestEnv());
        const QString shown = Escaped(text);
        QVERIFY2(a.code() == b.code() && a.Record == b.Record && a.Field == b.Field && a.Text == b.Text
                     && a.Messages == b.Messages && a.CompositeLockReleased == b.CompositeLockReleased,
                 qPrintable(shown));
        QVERIFY2(fromText == fromLines, qPrintable(shown));
        QVERIFY(fromLines.WholeComment.isEmpty());

        ++rounds;
        if (!a.ok())
            continue; // a chart that fails is not used
        const qsizetype bound = 1 + random.Pick(3);
        tAAFChart bounded = before;
        QVERIFY(ReadAAFText(text, bounded, AAFTestEnv(), bound).ok());
        tAAFChart expected = fromLines;
        // With five comment lines and a bound of 2, Comment keeps the first two and WholeComment
        // holds all five joined by line feeds. A comment of exactly the bound's length is not cut,
        // and WholeComment stays as it was.
        if (expected.Comment.size() > bound) {
            expected.WholeComment = expected.Comment.join(u'\n');
            expected.Comment = expected.Comment.mid(0, bound);
            ++cut;
        }
        QVERIFY2(bounded == expected, qPrintable(shown));
    }
    // Without a single cut comment the bounded reads would have tested nothing new. The sample's
    // three comment lines are cut by the bounds 1 and 2.
    QVERIFY(cut > 0);
}

void TestAAFFuzz::wholeCommentIsWritten()
{
    // The whole of a long comment is written in place of its first lines; a "#" in it
    // is refused as in any comment line.
    tAAFChart c;
    c.Person = U("Long");
    c.Date = U("01.01.2000");
    c.Time = U("12:00");
    c.Zone = U("+1");
    c.Lat = U("52°31 N");
    c.Lon = U("13°24 E");
    // Only the start of the comment, as a bounded read would leave it. The five lines expected
    // back can come only from WholeComment.
    c.Comment = {U("first"), QString()};
    c.WholeComment = U("first\n\nthird, with comma\n{braced}\nlast");
    QStringList lines;
    QVERIFY(WriteAAF(lines, c, false, nullptr, 0, AAFTestEnv()).ok());
    tAAFChart back;
    QVERIFY(ReadAAF(lines, back, AAFTestEnv()).ok());
    QCOMPARE(back.Comment, QStringList({U("first"), QString(), U("third, with comma"), U("{braced}"), U("last")}));
    QVERIFY(back.WholeComment.isEmpty());

    c.WholeComment += U("\ncall #3");
    // Emptied first, so that the check after the refusal shows that nothing was written.
    lines.clear();
    const tAAFWriteResult refused = WriteAAF(lines, c, false, nullptr, 0, AAFTestEnv());
    QCOMPARE(refused.MessageKey, U("Err18"));
    QVERIFY(lines.isEmpty());
}

// The tests need no window system, so the main function without a GUI is enough. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAAFFuzz)
#include "tst_aaf_fuzz.moc"
