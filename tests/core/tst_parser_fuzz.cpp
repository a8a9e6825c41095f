// Feeds random and hostile texts to every text parser of the core. A parser must
// not crash, throw or read out of bounds (run under the sanitizer build too), and
// its results must stay within the ranges it documents. The seed is fixed, so a
// failure repeats; the failing text is printed escaped.

#include "BodyCodes.h"
#include "CommaText.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "InputChecks.h"
#include "LanguageIndex.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

namespace {

// Feed mixes this with a salt, so each parser gets its own repeatable sequence; the two number
// tests use it as it is.
constexpr quint32 kSeed = 0x4b657374; // fixed: failures must repeat
// This is also the count of numbers tried in stringFromLatLonNumbers() and
// zoneWritersOverTheIntRange().
constexpr int kRounds = 15000;        // texts per parser
// The date and time parsers cost about forty times more in the unoptimised
// sanitizer build; fewer texts there keep the run within a few seconds.
#ifdef __SANITIZE_ADDRESS__
constexpr int kDateRounds = 1500;
#else
// The count is shared out over the regional settings of DateEnvs(): 6000 / 3 gives 2000 texts for
// each.
constexpr int kDateRounds = 6000;
#endif

QString Escaped(const QString &text)
{
    QString out;
    const QString shown = text.size() > 200 ? text.left(200) : text;
    for (const QChar c : shown) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    if (text.size() > 200)
        out += QStringLiteral("... (%1 characters)").arg(text.size());
    return out;
}

// Deterministic source of hostile texts.
class HostileTexts
{
public:
    // All choices draw from one generator, so a text depends on every draw before it. Adding or
    // removing a Pick call, or changing the samples, shifts the texts that follow.
    explicit HostileTexts(quint32 seed, QStringList samples) : rng(seed), samples(std::move(samples)) {}

    QString Next()
    {
        // Cases 0 to 7 have one chance in twelve each; 8 to 11 fall to the default, so a third of
        // the texts are edited samples, which get deeper into a parser than noise does.
        switch (Pick(12)) {
        case 0: return QString();
        case 1: return ShortText();
        case 2: return Tokens();
        case 3: return HugeNumber();
        case 4: return SeparatorsOnly();
        // Very long texts are slow, so they come once in 12 * 40 = 480 texts, about 31 times in
        // 15000 rounds.
        case 5: return Pick(40) == 0 ? VeryLong() : Tokens();
        case 6: return WithNul();
        case 7: return NonAscii();
        default: return Mutated();
        }
    }

    // Gives 0 to n - 1 and needs n of at least 1, as the range would otherwise be upside down. The
    // generator is fixed by the C++ standard but the distribution is not, so another standard
    // library may produce other texts from the same seed.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

private:
    QChar AnyChar()
    {
        // Besides the characters of real input, the pool holds digits of other scripts that
        // QChar::isDigit accepts, a minus sign that is not the ASCII hyphen, invisible characters,
        // single halves of surrogate pairs, and control characters including NUL.
        static const char16_t pool[] = {
            u'0', u'1', u'2', u'5', u'9', u'+', u'-', u':', u'.', u',', u'/', u'\'', u' ', u'\t',
            u'\n', u'\r', u'#', u'*', u'{', u'N', u'S', u'E', u'W', u'L', u'n', u's', u'e', u'w',
            u'l', u'j', u'g', u'J', u'G', u'h', u'a', u'r', u'x', u'A', u'M', u'P', 0x00B0,
            0x00A0, 0x2212, 0x0663, 0xFF15, 0x00E4, 0x00DF, 0x4E2D, 0xFFFD, 0xFEFF, 0x200B,
            0xD800, 0xDC00, 0xD83D, 0xDE00, 0x0000, 0x0001, 0x007F};
        return QChar(pool[Pick(int(std::size(pool)))]);
    }

    QString ShortText()
    {
        QString s;
        const int n = 1 + Pick(3);
        for (int i = 0; i < n; ++i)
            s += AnyChar();
        return s;
    }

    // Mixes plausible values with ones at or beyond the int range, so that both the range checks
    // and the number conversion itself are met.
    QString Number()
    {
        switch (Pick(6)) {
        case 0: return QString::number(Pick(100));
        case 1: return QString::number(-Pick(100));
        case 2: return HugeNumber();
        case 3: return QString::number(std::uniform_int_distribution<qint64>(
                    std::numeric_limits<int>::min(), std::numeric_limits<int>::max())(rng));
        // A leading zero, as in 07, must not switch a parser to octal reading.
        case 4: return QStringLiteral("0%1").arg(Pick(10));
        // Yields 0 to about 285.57 with up to three decimals, which gives whole-number fields an
        // unexpected point.
        default: return QString::number(Pick(2000) / 7.0, 'f', Pick(4));
        }
    }

    // Strings one to ten pieces together, half of them numbers on average. The pieces are right
    // but their order is not, so the grammar of a parser is tested more than its character checks.
    QString Tokens()
    {
        static const char *const words[] = {"°", "'", ":", " ", "N", "S", "E", "W", "L", "j", "g",
                                            "ar", "sg", "pi", "so", "mo", "mc", ".", ",", "-", "+",
                                            "AM", "PM", "BC", "v. Chr.", "e", "w", "h", "n", "s"};
        QString s;
        const int n = 1 + Pick(10);
        for (int i = 0; i < n; ++i)
            s += Pick(2) ? Number() : QString::fromUtf8(words[Pick(int(std::size(words)))]);
        return s;
    }

    QString HugeNumber()
    {
        // The values sit on both sides of the int and qint64 limits. The last one is long but
        // small: counting digits would call it too big, while its value is just 12.
        static const char *const huge[] = {"99999999999999999999", "2147483647", "2147483648",
                                           "-2147483648", "-2147483649", "9223372036854775807",
                                           "9223372036854775808", "1e308", "-1e309", "nan", "inf",
                                           "0x7fffffff", "000000000000000000000000000012"};
        QString s = QString::fromLatin1(huge[Pick(int(std::size(huge)))]);
        // The added tail makes the number look like the first field of a coordinate or a time, as
        // in 2147483648°00 E, so that it gets as far as the conversion.
        if (Pick(2))
            s += QString::fromUtf8(Pick(2) ? "°00 E" : ":99");
        return s;
    }

    QString SeparatorsOnly()
    {
        static const char16_t seps[] = {u'°', u'\'', u':', u'.', u',', u'/', u' ', u'-', u'+', u'#'};
        QString s;
        const int n = 1 + Pick(6);
        for (int i = 0; i < n; ++i)
            s += QChar(seps[Pick(int(std::size(seps)))]);
        return s;
    }

    QString VeryLong()
    {
        QString unit = Pick(2) ? Tokens() : QStringLiteral("9");
        // An empty unit would never make s longer, and the loop below would not end.
        if (unit.isEmpty())
            unit = QStringLiteral("x");
        QString s;
        // The length is at least 2000 and below 62000, plus at most the rest of one unit.
        const int target = 2000 + Pick(60000);
        while (s.size() < target)
            s += unit;
        return s;
    }

    QString WithNul()
    {
        QString s = Mutated();
        // QString keeps NUL as an ordinary character, while code that goes through a C string
        // would stop there and accept the front part. The + 1 allows the place behind the last
        // character.
        s.insert(s.isEmpty() ? 0 : Pick(int(s.size()) + 1), QChar(0));
        return s;
    }

    QString NonAscii()
    {
        // These look like valid input but use full-width, Arabic or mathematical digits, a Greek
        // letter, an ordinal sign or a real minus sign.
        static const char *const texts[] = {"５２°３１ Ｎ", "٥٢°٣١ N", "52°31 Ν" /* Greek Nu */,
                                            "52º31 N" /* ordinal sign */, "−5:30", "１２:３０",
                                            "12.3.2016 ק", "😀", "ä:ö", "𝟓𝟐°𝟑𝟏 N"};
        QString s = QString::fromUtf8(texts[Pick(int(std::size(texts)))]);
        if (Pick(3) == 0)
            s += QChar(0xD800); // lone surrogate
        return s;
    }

    QString Mutated()
    {
        // Without samples there is nothing to edit, so the text is built from tokens.
        QString s = samples.isEmpty() ? Tokens() : samples.at(Pick(int(samples.size())));
        // With zero edits, one time in four, the sample is passed on as it is.
        const int edits = Pick(4);
        for (int i = 0; i < edits; ++i) {
            // Pick must not be called with 0, so an empty text uses position 0. Only the insertion
            // is possible then; removing and replacing are skipped below.
            const int pos = s.isEmpty() ? 0 : Pick(int(s.size()));
            switch (Pick(3)) {
            case 0: s.insert(pos, AnyChar()); break;
            case 1: if (!s.isEmpty()) s.remove(pos, 1); break;
            default: if (!s.isEmpty()) s[pos] = AnyChar(); break;
            }
        }
        return s;
    }

    std::mt19937 rng;
    QStringList samples;
};

// Runs `check` on kRounds texts; `check` returns an empty string when the results
// are in range, otherwise what is wrong.
void Feed(quint32 salt, const QStringList &samples, const std::function<QString(const QString &)> &check,
          int rounds = kRounds)
{
    // Callers pass different salts, since equal salts and samples would give equal texts.
    HostileTexts texts(kSeed ^ salt, samples);
    // The samples go first and unedited, so a check that is too strict for ordinary input fails at
    // once with a short text.
    for (const QString &s : samples) {
        const QString problem = check(s);
        // QFAIL returns from Feed only. A test that calls Feed in a loop therefore goes on with
        // its next regional setting.
        if (!problem.isEmpty())
            QFAIL(qPrintable(QStringLiteral("\"%1\": %2").arg(Escaped(s), problem)));
    }
    for (int i = 0; i < rounds; ++i) {
        const QString text = texts.Next();
        QString problem;
        // An exception that left this function would lose the text that caused it; caught here, it
        // is reported like a wrong result.
        try {
            problem = check(text);
        } catch (...) {
            problem = QStringLiteral("threw");
        }
        if (!problem.isEmpty())
            QFAIL(qPrintable(QStringLiteral("\"%1\": %2").arg(Escaped(text), problem)));
    }
}

// Includes both limits, 90 and 180 degrees, so that small edits fall just inside and just outside
// the range.
const QStringList kDegreeSamples = {
    QString::fromUtf8("52°31 N"), QString::fromUtf8("13°24'36 E"), QString::fromUtf8("180°00 W"),
    QString::fromUtf8("90°00 S"), QString::fromUtf8("0°00 N"), QString::fromUtf8("122°05'07 W")};
const QStringList kZoneSamples = {QStringLiteral("L"), QStringLiteral("+1"), QStringLiteral("-5:30"),
                                  QStringLiteral("+5:45"), QStringLiteral("-0:30"), QStringLiteral("0")};

// Covers three field orders or separators, both calendar letters alone and together, and the era
// markers of all the settings in DateEnvs().
const QStringList kDateSamples = {
    QStringLiteral("15.03.1956"), QStringLiteral("04.10.1582j"), QStringLiteral("1.1.1500gj"),
    QStringLiteral("15.03.0044 BC"), QStringLiteral("3/15/2016"), QStringLiteral("29.02.2016"),
    QStringLiteral("31/12/9999"), QStringLiteral("15.03.0044 v. Chr.j"), QStringLiteral("05/04/0040 av. j.-c.")};
const QStringList kTimeSamples = {QStringLiteral("14:30"), QStringLiteral("9:05:07"), QStringLiteral("2:30 PM"),
                                  QStringLiteral("12:00:00 AM"), QStringLiteral("23:59:59"), QString()};

// The parsers fall back to the current moment when they cannot read a text, so the tests need a
// fixed one. The seconds are not zero, so a fallback that drops them is noticed, and there are no
// milliseconds, so QTime(h, m, s) can equal it.
const QDateTime kNow(QDate(2016, 3, 5), QTime(14, 30, 7));

// Regional settings the date and time parsers meet: German, US with AM/PM, and a
// French era marker that contains the calendar letter "j".
QList<tDateTextEnv> DateEnvs()
{
    // All three settings share this clock and keep it alive through the shared pointer after the
    // function returns.
    auto clock = std::make_shared<tFixedClock>(kNow);
    tDateTextEnv de;
    de.EraMarker = QStringLiteral(" v. Chr.");
    de.Clock = clock;
    tDateTextEnv us;
    us.FS.ShortDateFormat = QStringLiteral("M/d/yyyy");
    us.FS.LongTimeFormat = QStringLiteral("h:mm:ss AP");
    us.EraMarker = QStringLiteral(" BC");
    us.Clock = clock;
    tDateTextEnv fr;
    fr.FS.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    fr.EraMarker = QStringLiteral(" av. j.-c.");
    fr.Clock = clock;
    return {de, us, fr};
}

// A date the display texts can hold: display years 1 to 9999, a real day.
QString DateProblem(int y, int m, int d)
{
    // Years are counted with a year 0 inside, so 0 is shown as 1 BC and -43 as 44 BC. The year may
    // therefore run from -9998 to 9999.
    const int shown = y < 1 ? 1 - y : y;
    // The month is tested before DaysInMonth is called, so that function never gets a month
    // outside 1 to 12.
    if (shown < 1 || shown > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(shown, m))
        return QStringLiteral("date %1-%2-%3").arg(y).arg(m).arg(d);
    return QString();
}

} // namespace

// Nearly every test hands Feed a lambda that returns an empty string or a description of the
// problem. The salts in use are 1 to 6, 11 to 13, 21 to 23, 31 to 33 and 40; a new test should
// take another one.
class TestParserFuzz : public QObject
{
    Q_OBJECT
private slots:
    void getValidValue();
    void degFromString();
    void getLatLonAndChartFileForm();
    void stringFromLatLonNumbers();
    void strToTZ();
    void zoneWritersOverTheIntRange();
    void inputChecks();
    void chartFilePositions();
    void dates();
    void dateMoves();
    void times();
    void languageTexts();
};

void TestParserFuzz::getValidValue()
{
    Feed(1, {QStringLiteral("59"), QStringLiteral("-1"), QStringLiteral("+7")}, [](const QString &t) {
        // The bound is exclusive: 60 admits 0 to 59, 91 admits 0 to 90 and 181 admits 0 to 180.
        for (const int bound : {60, 91, 181}) {
            bool ok = true;
            const int v = GetValidValue(t, bound, ok);
            if (ok && (v < 0 || v >= bound))
                return QStringLiteral("accepted %1 with bound %2").arg(v).arg(bound);
            // The flag may be cleared but never set, so one flag can be passed through several
            // fields and still tell whether one of them failed.
            bool stays = false;
            GetValidValue(t, bound, stays);
            if (stays)
                return QStringLiteral("set ok to true");
        }
        return QString();
    });
}

void TestParserFuzz::degFromString()
{
    Feed(2, kDegreeSamples, [](const QString &t) {
        for (const bool isLongitude : {false, true}) {
            // -7 is no valid result, so an output the parser forgets to write shows up. A blank
            // text, for instance, has to leave all three at 0.
            int d = -7, m = -7, s = -7;
            const tDirCode dir = DegFromString(t, d, m, s, isLongitude, DegSign);
            if (dir > DirWest)
                return QStringLiteral("direction %1").arg(dir);
            if (dir == DirEmpty && (!t.trimmed().isEmpty() || d || m || s))
                return QStringLiteral("empty verdict for a text");
            if (dir == DirInvalid || dir == DirEmpty)
                continue;
            // Only digits, signs, blanks, the separators and the letter make a valid text.
            const QString letter = DirLetters(dir);
            // The last character is the direction letter and is left out. Digits are compared by
            // code, because QChar::isDigit would also let digits of other scripts through.
            for (const QChar c : t.trimmed().chopped(1))
                if (!(c.unicode() >= u'0' && c.unicode() <= u'9') && c != u'+' && !c.isSpace()
                    && c != DegSign && c != u'\'')
                    return QStringLiteral("accepted the character \\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            if (!t.trimmed().endsWith(letter))
                return QStringLiteral("valid without its letter");
            // A north or south letter must not pass when a longitude is asked for, nor east or
            // west for a latitude.
            const bool lonLetter = dir == DirEast || dir == DirWest;
            if (lonLetter != isLongitude)
                return QStringLiteral("wrong kind of letter %1").arg(dir);
            // Latitude ends exactly at 90°00'00, which is 324000 seconds, so 90°01 with 324060 is
            // too much. Longitude may go on to 180°59'59, which is 651599 seconds.
            const int maxSeconds = (isLongitude ? 180 : 90) * 3600 + (isLongitude ? 59 * 60 + 59 : 0);
            if (d < 0 || m < 0 || m > 59 || s < 0 || s > 59 || d * 3600 + m * 60 + s > maxSeconds)
                return QStringLiteral("accepted %1 %2 %3").arg(d).arg(m).arg(s);
            // A valid text reads back the same after writing it out again.
            int d2, m2, s2;
            // The text itself may be spelled differently after rewriting; what has to stay is the
            // direction and the three numbers.
            if (DegFromString(StringFromDeg(d, m, s, dir, DegSign), d2, m2, s2, isLongitude, DegSign) != dir
                || d2 != d || m2 != m || s2 != s)
                return QStringLiteral("does not survive rewriting");
        }
        return QString();
    });
}

void TestParserFuzz::getLatLonAndChartFileForm()
{
    // Static, so that the lambda below can use both patterns without capturing them. A matching
    // longitude looks like 13e24:36, with the direction letter in place of the degree sign.
    static const QRegularExpression aafLon(QStringLiteral("^\\d{1,3}[ew]\\d\\d(:\\d\\d)?$"));
    static const QRegularExpression aafLat(QStringLiteral("^\\d{1,2}[ns]\\d\\d(:\\d\\d)?$"));
    Feed(3, kDegreeSamples, [](const QString &t) {
        // The starting value lies far outside the limits tested below, so both outputs must be
        // written even when the text is refused.
        double lon = 1e9, lat = 1e9;
        // The same text is given for both coordinates. One letter cannot fit both, so success is
        // possible for a blank text only.
        const bool valid = GetLatLon(t, t, lon, lat, DegSign);
        // Longitude is held to 181 rather than 180, because DegFromString accepts up to 180°59'59.
        if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 181 || std::fabs(lat) > 90)
            return QStringLiteral("coordinates %1 %2").arg(lon).arg(lat);
        if (valid && !t.trimmed().isEmpty())
            return QStringLiteral("one text valid as both longitude and latitude");
        for (const bool isLongitude : {false, true}) {
            int d, m, s;
            const tDirCode dir = DegFromString(t, d, m, s, isLongitude, DegSign);
            const QString aaf = AAFDegFromString(t, isLongitude, DegSign);
            // The comparison relies on the order of the direction codes, in which the invalid and
            // empty verdicts lie below DirNorth.
            if (dir >= DirNorth && !(isLongitude ? aafLon : aafLat).match(aaf).hasMatch())
                return QStringLiteral("chart-file form %1").arg(aaf);
        }
        return QString();
    });
}

void TestParserFuzz::stringFromLatLonNumbers()
{
    std::mt19937_64 rng(kSeed);
    // 89.99999999 and -179.999999 lie a small part of a second below a full degree, where rounding
    // up must carry into minutes and degrees without ending at 60 or past the limit.
    const double specials[] = {0.0, -0.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300,
                               std::numeric_limits<double>::denorm_min(), 89.99999999, 90.0,
                               -179.999999, 180.0, 2147483648.0, -9.2e18};
    // The range goes past both 90 and 180, so values that cannot be written as a valid coordinate
    // come up as well.
    std::uniform_real_distribution<double> any(-200.0, 200.0);
    for (int i = 0; i < kRounds; ++i) {
        const double v = i < int(std::size(specials)) ? specials[i] : any(rng);
        for (const bool isLongitude : {false, true}) {
            for (const bool aligned : {false, true}) {
                // Called before the limit is looked at, so that NaN, infinities and huge values go
                // through the writer too.
                const QString text = StringFromLatLon(isLongitude, DegSign, aligned, v);
                const double limit = isLongitude ? 180 : 90;
                // Written as a negation because comparisons with NaN are false: v > limit would
                // not skip NaN, this does.
                if (!(std::fabs(v) <= limit))
                    continue; // out of range: written, but no promise that it reads back
                int d, m, s;
                if (DegFromString(text, d, m, s, isLongitude, DegSign) < DirNorth)
                    QFAIL(qPrintable(QStringLiteral("%1 -> %2").arg(v, 0, 'g', 17).arg(text)));
            }
        }
    }
}

void TestParserFuzz::strToTZ()
{
    Feed(4, kZoneSamples, [](const QString &t) {
        // Starts as true, so a refusal has to clear it.
        bool ok = true;
        const int z = StrToTZ(t, &ok);
        // A refused text may leave only 0 or the local mean time value, never a half-read offset.
        if (!ok && z != 0 && z != LMTZone)
            return QStringLiteral("failed with value %1").arg(z);
        if (ok)
            for (const QChar c : t)
                if (!(c.unicode() >= u'0' && c.unicode() <= u'9') && c != u'+' && c != u'-' && c != u':'
                    && !c.isSpace() && c != u'L')
                    return QStringLiteral("accepted the character \\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        // L stands alone or not at all; a text such as L+1 must be refused.
        if (ok && t.contains(u'L') && t.trimmed() != u"L")
            return QStringLiteral("accepted a text with L that is not L");
        // A zone is hours * 100 + minutes with the sign on both parts: -5:30 is -530, and -530 %
        // 100 gives -30. Hence the absolute value.
        if (ok && z != LMTZone && std::abs(z % 100) > 59)
            return QStringLiteral("minutes of %1").arg(z);
        // Offsets of 99 hours are left out of the round trip here.
        if (ok && z != LMTZone && StrToTZ(TZToStr(z)) != z && std::abs(z / 100) != 99)
            return QStringLiteral("%1 does not survive TZToStr").arg(z);
        return QString();
    });
}

void TestParserFuzz::zoneWritersOverTheIntRange()
{
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> any(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // Comes to 21474835. That many hours with 59 minutes make 2147483559, which still fits into an
    // int, while one hour more might not.
    constexpr int maxHours = (std::numeric_limits<int>::max() - 59) / 100;
    for (int i = 0; i < kRounds; ++i) {
        // The two ends of the int range always come first, since random numbers would hardly hit
        // them.
        const int z = i == 0 ? std::numeric_limits<int>::min() : i == 1 ? std::numeric_limits<int>::max() : any(rng);
        const QString a = TZToStr(z);
        const QString b = SignedStr(z);
        // The writers have already run, so values that are no zone are still tried for crashes.
        // Dividing before taking the absolute value matters: the smallest int has no positive
        // counterpart.
        if (std::abs(z / 100) > maxHours || std::abs(z % 100) > 59)
            continue; // not a zone value: too many hours for an int, or 60 minutes or more
        bool ok = false;
        const int fromA = StrToTZ(a, &ok);
        // The exception for 99 hours belongs to TZToStr alone; the text of SignedStr must read
        // back for those values too.
        if (z / 100 != 99 && (!ok || fromA != z))
            QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3").arg(z).arg(a).arg(fromA)));
        const int fromB = StrToTZ(b, &ok);
        if (!ok || fromB != z)
            QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3").arg(z).arg(b).arg(fromB)));
    }
}

void TestParserFuzz::inputChecks()
{
    QStringList samples = kDegreeSamples + kZoneSamples;
    samples << QStringLiteral("Miller, Anna") << QStringLiteral("7");
    Feed(5, samples, [](const QString &t) {
        // The order counts: entries 0 and 1 are the coordinate checks, with true passed first, and
        // entry 2 is the time zone. The code below picks results by these indexes.
        const tCheckResult results[] = {
            CheckIfValidGeo(t, true), CheckIfValidGeo(t, false), CheckIfValidTimezone(t),
            CheckIfValidComment(t),   CheckIfValidName(t),       CheckIfValidText(t)};
        for (size_t i = 0; i < std::size(results); ++i) {
            const tCheckResult &r = results[i];
            // Only a coordinate is written anew when it passes: typed forms become the
            // display form.
            const bool coordinate = i < 2;
            if (r.ok && !r.message.isEmpty())
                return QStringLiteral("passed with a message");
            if (r.ok && !coordinate && (r.changed || r.text != t))
                return QStringLiteral("passed but changed the text");
            // A refusal needs both the key and the readable message, and a pass must carry no
            // message.
            if (!r.ok && (r.messageKey.isEmpty() || r.message.isEmpty()))
                return QStringLiteral("failed without message");
            if (!r.changed && r.text != t)
                return QStringLiteral("text differs although unchanged");
        }
        // An unreadable coordinate is kept as typed; a readable one, once written in the
        // display form, passes as it stands.
        for (int i = 0; i < 2; ++i) {
            if (!results[i].ok && (results[i].changed || results[i].text != t))
                return QStringLiteral("unreadable coordinate not kept");
            // Checks that a second pass changes nothing: once a coordinate has been written in the
            // display form, the same check must accept it unchanged.
            const tCheckResult again = CheckIfValidGeo(results[i].text, i == 0);
            if (results[i].ok && (!again.ok || again.changed))
                return QStringLiteral("written coordinate does not pass: ") + results[i].text;
        }
        // A repaired field passes its own check.
        if (!CheckIfValidTimezone(results[2].text).ok)
            return QStringLiteral("repair does not pass");
        // An accepted zone is "L" or an offset of at most 15 hours.
        if (results[2].ok && t.trimmed() != u"L") {
            bool ok = false;
            const int z = StrToTZ(t, &ok);
            // 1500 is 15 hours in the hours * 100 + minutes form, so 15:00 passes and 15:30, which
            // is 1530, does not.
            if (!ok || std::abs(z) > 1500)
                return QStringLiteral("accepted zone %1").arg(z);
        }
        return QString();
    });
}

void TestParserFuzz::chartFilePositions()
{
    const QStringList samples = {QStringLiteral("12ar05"), QStringLiteral("12ar05:30"),
                                 QStringLiteral("So05ar12:34"), QStringLiteral("mc29pi59:59"),
                                 QStringLiteral("00sg00"), QStringLiteral("*"), QStringLiteral("PL")};
    // -1 means no position. 360 must already have become 0, and NaN fails both comparisons and is
    // reported.
    auto isLongitudeOrNone = [](double v) { return v == -1 || (v >= 0 && v < 360); };
    Feed(6, samples, [&](const QString &t) {
        // Each text is also tried in lower case and cut to two characters, the length of codes
        // such as ar, so and mc in the samples.
        for (const QString &u : {t, t.toLower(), t.left(2)}) {
            const int sign = SignNumber(u);
            if (sign < 0 || sign > 11)
                return QStringLiteral("sign %1").arg(sign);
            const int planet = PlanetNumber(u);
            // The result serves as an index into SearchBodies, with -1 for no match, so a value
            // equal to the size would already be out of bounds.
            if (planet < -1 || planet >= int(SearchBodies.size()))
                return QStringLiteral("planet %1").arg(planet);
            const double pos = ParseAAFPos(u);
            if (!isLongitudeOrNone(pos))
                return QStringLiteral("position %1").arg(pos, 0, 'g', 17);
            const double house = HouseNumber(u);
            if (!isLongitudeOrNone(house))
                return QStringLiteral("house %1").arg(house, 0, 'g', 17);
            const tAAFBodyPos body = ZodiacNumber(u);
            // A body without a position is an error, while a position whose body is not known is
            // allowed.
            if (!isLongitudeOrNone(body.Pos) || body.Body < -1 || body.Body >= int(SearchBodies.size())
                || (body.Pos < 0 && body.Body >= 0))
                return QStringLiteral("body %1 at %2").arg(body.Body).arg(body.Pos, 0, 'g', 17);
        }
        return QString();
    });
}

void TestParserFuzz::dates()
{
    // The year may be negative, and when both calendar letters are present the g stands before the
    // j.
    static const QRegularExpression aafDate(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.-?\\d{1,4}g?j?$"));
    const QList<tDateTextEnv> envs = DateEnvs();
    quint32 salt = 10;
    for (const tDateTextEnv &env : envs) {
        Feed(++salt, kDateSamples, [&](const QString &t) {
            int y = 0, m = 0, d = 0;
            // Both marks start as true, so a failed read must clear them as well as fall back to
            // the date of kNow.
            bool g = true, j = true;
            const bool valid = DateFromString(t, y, m, d, g, j, env);
            if (!valid && (QDate(y, m, d) != kNow.date() || g || j))
                return QStringLiteral("failed without today's date");
            if (const QString p = DateProblem(y, m, d); !p.isEmpty())
                return p;
            if (valid) {
                // Written out and read again, the date stays.
                const QString again = StringFromDate(y, m, d, {.Gregorian = g, .Julian = j}, env);
                int y2, m2, d2;
                bool g2, j2;
                if (!DateFromString(again, y2, m2, d2, g2, j2, env) || y2 != y || m2 != m || d2 != d
                    || g2 != g || j2 != j)
                    return QStringLiteral("does not survive rewriting as %1").arg(again);
            }
            // For a readable date the flag starts as false, so an IsJulian that says true without
            // setting it is caught.
            bool ok = !valid;
            const bool julian = IsJulian(t, env, &ok);
            if (!ok && julian)
                return QStringLiteral("Julian without a date");
            // The chart-file form has to be well formed for every text, including those the parser
            // refuses.
            const QString aaf = AAFDateFromString(t, env);
            if (!aafDate.match(aaf).hasMatch())
                return QStringLiteral("chart-file date %1").arg(aaf);
            const tCheckResult check = CheckIfValidDate(t, QString(), env);
            // The input check and the parser must agree, or a field could be accepted whose text
            // cannot be read afterwards.
            if (check.ok != valid)
                return QStringLiteral("date check disagrees with the parser");
            // The one change allowed to a valid date is an added j; the typed part stays as it
            // was.
            if (check.ok && check.changed && check.text != t + u'j')
                return QStringLiteral("date check changed a valid date to %1").arg(check.text);
            if (!check.ok && (check.changed || check.text != t))
                return QStringLiteral("date check replaced an unreadable text with %1").arg(check.text);
            if (check.ok && !CheckIfValidDate(check.text, QString(), env).ok)
                return QStringLiteral("date check repair %1 fails").arg(check.text);
            return QString();
        }, kDateRounds / int(envs.size()));
    }
}

void TestParserFuzz::dateMoves()
{
    const QList<tDateTextEnv> envs = DateEnvs();
    quint32 salt = 20;
    for (const tDateTextEnv &env : envs) {
        Feed(++salt, kDateSamples, [&](const QString &t) {
            using Move = QString (*)(const QString &, const tDateTextEnv &);
            // Function pointers let the four moves share one check, since they have the same
            // signature.
            const Move moves[] = {MoveMonthLess, MoveMonthMore, MoveDayLess, MoveDayMore};
            for (const Move move : moves) {
                // The move must give a readable date even from an unreadable text. The sample
                // 31/12/9999 also tries a step forward from the last date that can be shown.
                const QString moved = move(t, env);
                int y, m, d;
                bool g, j;
                if (!DateFromString(moved, y, m, d, g, j, env))
                    return QStringLiteral("moved to unreadable %1").arg(moved);
            }
            return QString();
        }, kDateRounds / int(envs.size()));
    }
}

void TestParserFuzz::times()
{
    static const QRegularExpression aafTime(QStringLiteral("^\\d{1,2}:\\d\\d(:\\d\\d)?$"));
    const QList<tDateTextEnv> envs = DateEnvs();
    quint32 salt = 30;
    for (const tDateTextEnv &env : envs) {
        Feed(++salt, kTimeSamples, [&](const QString &t) {
            // -1 is no valid field, so a parser that returns without writing its outputs fails the
            // range check.
            int h = -1, m = -1, s = -1;
            const bool valid = TimeFromString(t, h, m, s, env);
            if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
                return QStringLiteral("time %1:%2:%3").arg(h).arg(m).arg(s);
            // The fallback is the time of kNow, 14:30:07, with its seconds.
            if (!valid && QTime(h, m, s) != kNow.time())
                return QStringLiteral("failed without the current time");
            if (valid) {
                int h2, m2, s2;
                const QString again = StringFromTime(h, m, s, env);
                // With the US setting this also covers the AM/PM form, where 0 and 12 o'clock are
                // easily confused.
                if (!TimeFromString(again, h2, m2, s2, env) || h2 != h || m2 != m || s2 != s)
                    return QStringLiteral("does not survive rewriting as %1").arg(again);
            }
            using Move = QString (*)(const QString &, bool &, const tDateTextEnv &);
            const Move moves[] = {MoveHourLess, MoveHourMore, MoveMinuteLess, MoveMinuteMore};
            for (const Move move : moves) {
                // Needed for the call but not examined here; what matters is that the moved text
                // can be read.
                bool carry = false;
                const QString moved = move(t, carry, env);
                // Overwrites h, m and s, so the checks on the first reading have to stand before
                // this loop. Emptiness is tested separately, so a parser that takes an empty text
                // for a time cannot hide a lost result.
                if (!TimeFromString(moved, h, m, s, env) || moved.isEmpty())
                    return QStringLiteral("moved to unreadable %1").arg(moved);
            }
            const QString aaf = AAFTimeFromString(t, env);
            if (!aafTime.match(aaf).hasMatch())
                return QStringLiteral("chart-file time %1").arg(aaf);
            const tCheckResult check = CheckIfValidTime(t, QString(), env);
            if (check.ok != valid || (check.ok && check.changed))
                return QStringLiteral("time check disagrees with the parser");
            // Unlike the date check, which may add a j, the time check never touches the text,
            // whether it passes or not.
            if (check.text != t)
                return QStringLiteral("time check replaced %1 with %2").arg(t, check.text);
            return QString();
        }, kDateRounds / int(envs.size()));
    }
}

void TestParserFuzz::languageTexts()
{
    const QStringList samples = {QStringLiteral("a,b c,\"d,e\",\"f\"\"g\","),
                                 QStringLiteral("|_de|Deutsch~_de@_de<,|_en|English~@<"),
                                 QStringLiteral("res_de.lng"), QStringLiteral("_de")};
    // States the suffix rule a second time, independently of IsSafeLanguageSuffix, so that the two
    // can be compared. The limit of 128 is needed because isLetter also accepts letters such as ü.
    auto safe = [](const QString &suffix) {
        return suffix.isEmpty()
               || (suffix.size() == 3 && suffix.at(0) == u'_' && suffix.at(1).unicode() < 128
                   && suffix.at(1).isLetter() && suffix.at(2).unicode() < 128 && suffix.at(2).isLetter());
    };
    Feed(40, samples, [&](const QString &t) {
        // Comma texts: what Split reads, Join writes back so that it reads the same.
        const QStringList items = CommaTextSplit(t);
        // The item lists are compared and not the texts, as the same items can be written with
        // different quoting.
        if (CommaTextSplit(CommaTextJoin(items)) != items)
            return QStringLiteral("comma text does not survive Join: %1").arg(CommaTextJoin(items));
        // The text serves as the index and, in the last round, also as the suffix asked for, so an
        // unusable suffix may even occur in its own index.
        for (const QString &suffix : {QStringLiteral("_de"), QStringLiteral("_en"), t}) {
            if (const auto entry = FindLanguageEntry(t, suffix))
                if (!safe(entry->Suffix) || !safe(entry->TutSuffix) || !safe(entry->SabSuffix))
                    return QStringLiteral("unsafe entry suffix");
        }
        if (!safe(LanguageSuffixOfFile(t)))
            return QStringLiteral("file suffix %1").arg(LanguageSuffixOfFile(t));
        if (IsSafeLanguageSuffix(t) != safe(t))
            return QStringLiteral("suffix verdict");
        // All three path builders must refuse: a single one that let the suffix through could lead
        // out of its folder.
        if (!safe(t) && !(LanguageFilePath(QStringLiteral("/x/"), t).isEmpty()
                          && SabianFilePath(QStringLiteral("/x/"), t).isEmpty()
                          && TutorialFilePath(QStringLiteral("/x/"), t).isEmpty()))
            return QStringLiteral("path from an unsafe suffix");
        return QString();
    });
}

// Provides a QCoreApplication but no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TestParserFuzz)
#include "tst_parser_fuzz.moc"
