/*
 * Turns body codes into what the rest of the program shows, stores and sorts by: names, glyphs,
 * two-letter file codes, label numbers, moon phases, terms and position texts, and reads such
 * position texts back. Most functions are plain lookups on the code, with a fixed answer for a
 * code or longitude they do not cover. Two pieces of state are shared between threads, each behind
 * its own read-write lock: the body tables, whose Lilith slot SetLilithCode rewrites, and the
 * translated texts, which SetAxisNames and SetPlanetPhaseShort fill. Until those two have run, the
 * axis names and phase texts come out empty. Reading a file entry goes from ZodiacNumber or
 * HouseNumber through ParseAAFPos to SignNumber and TwoDigits, and a negative position means the
 * text was refused.
 */
#include "BodyCodes.h"

#include "AngleMath.h"
#include "LangData.h"
#include "SweLock.h"

#include <QReadWriteLock>
#include <QStringDecoder>

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------------
// The Lilith-dependent tables. The writes come from the user-interface thread; the
// lock only keeps a worker's snapshot from seeing half a rewrite.

namespace {
// The order is shared with GetPlanetLabelNo: a body's label is its index here plus one. Ceres (17)
// stands at index 5 and has label 6. PlanetIsSelected also takes a position minus one as an index
// into this table, so reordering it changes what a selection means.
std::array<int, 22> gChartBodies = {
    0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16, 17066, 18405, 11, 160, 12,
    101, 110};
// PlanetNumber returns indexes into this order, so its code list and this table must change
// together. Unlike the chart table it has no entry 160, which moves Lilith to index 18.
std::array<int, 21> gSearchBodies = {
    0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16, 17066, 18405, 11, 12,
    101, 110};
// The leading -1 is an entry without a body, so the bodies sit one index later than in
// gSearchBodies.
std::array<int, 43> gBirthPlanetCodes = {
    -1, 0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16, 17066, 18405, 11, 12,
    200, 201, 202, 203, 204,
    101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
    220, 221, 120, 150, 180, 181};
// Two entries without a body come first, so the bodies sit two indexes later than in
// gSearchBodies.
std::array<int, 23> gMidpointPlanetCodes = {
    -1, -1, 0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16, 17066, 18405, 11, 12,
    101, 110};
int gLilithCode = 12;

// These four are the indexes of the Lilith entry in the tables above. Adding or removing a body
// ahead of Lilith requires moving the matching constant, or SetLilithCode would overwrite a
// different body.
constexpr int kChartBodiesLilith = 19;
constexpr int kSearchBodiesLilith = 18;
constexpr int kBirthLilith = 19;
constexpr int kMidpointLilith = 20;

QReadWriteLock &TablesLock()
{
    // Being local to the function, the lock is built on first use, and the language makes that
    // construction happen once even when threads race for it.
    static QReadWriteLock lock;
    return lock;
}

// Translation-dependent texts that worker threads read (phase texts, axis names).
struct TextState
{
    // Guards the three texts below; each function here that reads or writes them holds it while
    // doing so.
    QReadWriteLock lock;
    QStringList phaseShort;
    QString icString;
    QString mcString;
};
TextState &Texts()
{
    static TextState t;
    return t;
}
} // namespace

// These are references to the live tables, so a change by SetLilithCode shows through them at
// once. Reading through them takes no lock, so a worker thread should use BodyTablesSnapshot
// instead.
const std::array<int, 22> &ChartBodies = gChartBodies;
const std::array<int, 21> &SearchBodies = gSearchBodies;
const std::array<int, 43> &BirthPlanetCodes = gBirthPlanetCodes;
const std::array<int, 23> &MidpointPlanetCodes = gMidpointPlanetCodes;

// Puts the chosen Lilith variant into all four tables under one write lock, so no snapshot can
// hold one variant in one table and the other elsewhere. Any other code is refused before anything
// is written, and the result is then false.
bool SetLilithCode(int code)
{
    if (code != cMeanLilith && code != cInterpolatedLilith)
        return false;
    QWriteLocker lock(&TablesLock());
    gChartBodies[kChartBodiesLilith] = code;
    gSearchBodies[kSearchBodiesLilith] = code;
    gBirthPlanetCodes[kBirthLilith] = code;
    gMidpointPlanetCodes[kMidpointLilith] = code;
    gLilithCode = code;
    return true;
}

// Copies all tables and the Lilith code under a single read lock. The result is built before the
// lock is released, and later changes do not reach it.
tBodyTables BodyTablesSnapshot()
{
    QReadLocker lock(&TablesLock());
    return tBodyTables{gChartBodies, gSearchBodies, gBirthPlanetCodes, gMidpointPlanetCodes,
                       gLilithCode};
}

// Takes a position in SpeedRank, not a body code. A position outside the table gives 100 instead
// of an out-of-bounds read.
int SpeedRankAt(int position)
{
    if (position < 0 || position >= int(SpeedRank.size()))
        return 100;
    return SpeedRank[position];
}

// ---------------------------------------------------------------------------------
// Names.

namespace {
// Progressed and solar-arc names, by offset in ProgressedBodyOrder.
const char *const kProgrKeys[15] = {
    "Progr. Sun", "Progr. Moon", "Progr. Mercury", "Progr. Venus", "Progr. Mars",
    "Progr. Ceres", "Progr. Jupiter", "Progr. Saturn", "Progr. Uranus", "Progr. Neptune",
    "Progr. Pluto", "Progr. Quaoar", "Progr. Sedna", "Progr. Chiron", "Progr. Pholus"};
// Offset 0 has no key. NameKey would pass on the nullptr as it does for an unknown code, and
// GetPlanetName would then ask the library.
const char *const kArcKeys[15] = {
    nullptr, "Arc Moon", "Arc Mercury", "Arc Venus", "Arc Mars",
    "Arc Ceres", "Arc Jupiter", "Arc Saturn", "Arc Uranus", "Arc Neptune",
    "Arc Pluto", "Arc Quaoar", "Arc Sedna", "Arc Chiron", "Arc Pholus"};

// The language key of a code, nullptr when the table has none.
const char *NameKey(int code, bool over)
{
    // `over` selects a different key for the Moon and Venus, in their plain, progressed and arc
    // forms; for other codes it has no effect. The progressed and arc Moon and Venus are caught
    // here, ahead of the range tests below, which would lose the `over` form.
    switch (code) {
    case 0: return "Sun";
    case 1: return over ? "overMoon" : "Moon";
    case 2: return "Mercury";
    case 3: return over ? "overVenus" : "Venus";
    case 4: return "Mars";
    case 5: return "Jupiter";
    case 6: return "Saturn";
    case 7: return "Uranus";
    case 8: return "Neptune";
    case 9: return "Pluto";
    case 10: return "Mean Node";
    case 11: return "True Node";
    case 12: return "mLilith";
    case 15: return "Chiron";
    case 16: return "Pholus";
    case 17: return "Ceres";
    case 21: return "iLilith";
    case 17066: return "Nessus";
    case 18405: return "Asbolus";
    case 60000: return "Quaoar";
    case 100377: return "Sedna";
    case cAllHouses: return "All Houses";
    case cAllPlanets: return "All Planets";
    case cSouthNode: return "South Node";
    case cNorthNode: return "North Node";
    case cEphemerisOnly: return "Ephemeris Only";
    case cSabianSymbols: return "Sabian Symbols";
    case cProgressedBase + 1: return over ? "overProgrMoon" : kProgrKeys[1];
    case cProgressedBase + 3: return over ? "overProgrVenus" : kProgrKeys[3];
    case cProgressedAscendant: return "Progr. AC";
    case cProgressedMidheaven: return "Progr. MC";
    case cArcBase + 1: return over ? "overArcMoon" : kArcKeys[1];
    case cArcBase + 3: return over ? "overArcVenus" : kArcKeys[3];
    case cDirectedAscendant: return "Arc AC";
    case cDirectedMidheaven: return "Arc MC";
    default: break;
    }
    // The code minus the base is the index into the key table, so this range test must accept no
    // offset above 14, the last entry. The same holds for the arc bodies below.
    if (IsProgressedBody(code))
        return kProgrKeys[code - cProgressedBase];
    if (IsArcBody(code))
        return kArcKeys[code - cArcBase];
    return nullptr;
}

// Builds the language key from the house number, so house 5 asks for "5. House".
QString HouseKey(int code) { return QString::number(CuspHouse(code)) + QStringLiteral(". House"); }

QString LibraryName(int code)
{
    char buf[256];
    std::memset(buf, 0, sizeof buf);
    {
        // The inner block holds the library lock just for the call; decoding the private buffer
        // needs no lock.
        SweLocker lock;
        swe_get_planet_name(code, buf);
    }
    buf[sizeof buf - 1] = 0;
    const QByteArray bytes(buf, qsizetype(std::strlen(buf)));
    // The library's names are ASCII; a names file in another encoding is read as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work when the result is converted to QString, so the conversion has to
    // come before hasError. With `auto` here the error would be asked for before anything was
    // decoded.
    QString name = utf8.decode(bytes);
    if (utf8.hasError())
        name = QString::fromLatin1(bytes);
    return name.left(20);
}
} // namespace

// Looks in four places in turn: the stored axis names, the house texts, the key table, then the
// ephemeris library. The two axes come first so that they show their own names even where IsCusp
// accepts their codes.
QString GetPlanetName(int code, bool over)
{
    if (code == cImumCoeli || code == cMidheaven) {
        TextState &t = Texts();
        QReadLocker lock(&t.lock);
        return code == cImumCoeli ? t.icString : t.mcString;
    }
    if (IsCusp(code))
        return GetTrans(HouseKey(code));
    if (code == cMidpointMarker) // the midpoint marker is a glyph only
        return QString();
    if (const char *key = NameKey(code, over))
        return GetTrans(QString::fromLatin1(key));
    return LibraryName(code);
}

// Takes the write lock because GetPlanetName may be copying one of these strings on another thread
// at the same moment.
void SetAxisNames(const QString &ic, const QString &mc)
{
    TextState &t = Texts();
    QWriteLocker lock(&t.lock);
    t.icString = ic;
    t.mcString = mc;
}

// ---------------------------------------------------------------------------------
// Glyphs, chart-file codes, label slots.

QString GetPlanetGlyph(int code)
{
    // Both Lilith codes share one glyph. A code without an entry, such as 10 (the mean node),
    // gives an empty string.
    switch (code) {
    case 0: return QStringLiteral("Q");
    case 1: return QStringLiteral("W");
    case 2: return QStringLiteral("E");
    case 3: return QStringLiteral("R");
    case 4: return QStringLiteral("T");
    case 5: return QStringLiteral("Y");
    case 6: return QStringLiteral("U");
    case 7: return QString(QChar(0x201A));
    case 8: return QStringLiteral("O");
    case 9: return QStringLiteral("P");
    case 11: return QString(QChar(0x2039));
    case 12:
    case 21: return QStringLiteral("`");
    case 15: return QStringLiteral("M");
    case 16: return QString(QChar(0x00AC));
    case 17: return QStringLiteral("C");
    case 17066: return QStringLiteral("Ne");
    case 18405: return QStringLiteral("As");
    case 60000: return QString(QChar(0x00BD));
    case 100377: return QString(QChar(0x00BA));
    case cAscendant: return QStringLiteral("Z");
    case cMidheaven: return QStringLiteral("X");
    case cSouthNode: return QString(QChar(0x0152));
    case cMidpointMarker: return QStringLiteral("+");
    default: return QString();
    }
}

// PlanetNumber knows each of these codes in lower case, so a code added here needs an entry there
// to be readable again. Both Lilith variants are written as "Ll", so the text does not tell which
// one was meant.
QString GetPlanetAAF(int code)
{
    switch (code) {
    case 0: return QStringLiteral("So");
    case 1: return QStringLiteral("Mo");
    case 2: return QStringLiteral("Me");
    case 3: return QStringLiteral("Ve");
    case 4: return QStringLiteral("Ma");
    case 5: return QStringLiteral("Ju");
    case 6: return QStringLiteral("Sa");
    case 7: return QStringLiteral("Ur");
    case 8: return QStringLiteral("Ne");
    case 9: return QStringLiteral("Pl");
    case 11: return QStringLiteral("TN");
    case 12:
    case 21: return QStringLiteral("Ll");
    case 15: return QStringLiteral("Ch");
    case 16: return QStringLiteral("Ph");
    case 17: return QStringLiteral("Ce");
    case 17066: return QStringLiteral("Ns");
    case 18405: return QStringLiteral("As");
    case 60000: return QStringLiteral("Qu");
    case 100377: return QStringLiteral("Sd");
    case cAscendant: return QStringLiteral("AC");
    case cMidheaven: return QStringLiteral("MC");
    default: return QString();
    }
}

// Labels run from 1 to 22 in the order of gChartBodies, and 0 means the body has no label.
// PlanetIsSelected relies on that 0 to leave such bodies out of a multiple selection.
int GetPlanetLabelNo(int code)
{
    switch (code) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 17: return 6;
    case 5: return 7;
    case 6: return 8;
    case 7: return 9;
    case 8: return 10;
    case 9: return 11;
    case 60000: return 12;
    case 100377: return 13;
    case 15: return 14;
    case 16: return 15;
    case 17066: return 16;
    case 18405: return 17;
    case 11: return 18;
    case cSouthNode: return 19;
    case 12:
    case 21: return 20;
    case cAscendant: return 21;
    case cMidheaven: return 22;
    default: return 0;
    }
}

// Finds the code's row by linear search and returns the entry for the given column. A column
// outside 0..4 and a code that is not listed both give 0. The two dropdown tables are parallel:
// index i must mean the same body in both.
int GetPlanetDropdownPos(int code, int column)
{
    if (column < 0 || column >= 5)
        return 0;
    for (size_t i = 0; i < BodyDropdownCodes.size(); ++i)
        if (BodyDropdownCodes[i] == code)
            return BodyDropdownRows[i][size_t(column)];
    return 0;
}

// ---------------------------------------------------------------------------------
// Moon phase texts and glyphs.

void SetPlanetPhaseShort(const QStringList &items)
{
    TextState &t = Texts();
    QWriteLocker lock(&t.lock);
    t.phaseShort = items;
}

// Returns a copy made under the lock, so a later language change does not alter the list the
// caller holds.
QStringList PlanetPhaseShort()
{
    TextState &t = Texts();
    QReadLocker lock(&t.lock);
    return t.phaseShort;
}

QString StringPlanetPhase(int phase)
{
    // Item 0 belongs to no phase; a list from a missing or short language text may
    // hold fewer items than there are phases.
    if (phase < 0)
        return QString();
    TextState &t = Texts();
    QReadLocker lock(&t.lock);
    // Phase p is stored at item p + 1. The last phase, 23, is item 24, so a complete list has 25
    // items.
    const qsizetype item = qsizetype(phase) + 1;
    if (item >= t.phaseShort.size())
        return QString();
    return t.phaseShort.at(item);
}

// ---------------------------------------------------------------------------------
// Classifications.

int GetPlanetPhase(double sunLon, double moonLon)
{
    // The angle runs forward from the Moon to the Sun, so it shrinks as the Moon moves ahead. Sun
    // 10 and Moon 350 give -340, then 20, which is class 1; a Moon 90 degrees ahead of the Sun
    // gives 270, class 18.
    double d = sunLon - moonLon;
    if (d < 0)
        d += 360;
    // Just one turn was added above, so longitudes from outside the circle can still be out of
    // range here. They and NaN go to class 23, and the test must precede the conversion to int,
    // which is undefined for such values.
    if (!std::isfinite(d) || d < 0 || d >= 360)
        return 23;
    // The fraction is dropped before comparing, so an upper bound of 2 covers everything below 3:
    // 2.9 is class 0 and 3.0 is class 1. Class 23 is left with 357 to 359.
    const int deg = int(d);
    // Upper bounds (inclusive) of the classes 0..22; the rest is class 23.
    static constexpr int kUpper[23] = {2,   41,  44,  47,  86,  89,  92,  131,
                                       134, 137, 176, 179, 182, 221, 224, 227,
                                       266, 269, 272, 311, 314, 317, 356};
    for (int c = 0; c < 23; ++c)
        if (deg <= kUpper[c])
            return c;
    return 23;
}

// Returns the body code of the ruler of the term that holds the longitude. The value 6, Saturn's
// code, is also the answer for NaN and for longitudes outside the accepted range.
int GetEgyptianTerm(double lon)
{
    if (!std::isfinite(lon) || lon <= -1 || lon >= 360)
        return 6;
    const int t = int(std::trunc(lon)); // -0.5 truncates to 0, inside the table
    // `end` is the first degree of the sign that no longer belongs to the term, and `ruler` is a
    // body code. Longitude 47.9 becomes 47, so sign 1 and degree 17: not below 8 or 14 but below
    // 22, which gives 5, Jupiter. Each row must rise and finish at 30 to cover its whole sign.
    struct Term { int end; int ruler; };
    static constexpr Term kTerms[12][5] = {
        {{6, 5}, {12, 3}, {20, 2}, {25, 4}, {30, 6}},  // Aries
        {{8, 3}, {14, 2}, {22, 5}, {27, 6}, {30, 4}},  // Taurus
        {{6, 2}, {12, 5}, {17, 3}, {24, 4}, {30, 6}},  // Gemini
        {{7, 4}, {13, 3}, {19, 2}, {26, 5}, {30, 6}},  // Cancer
        {{6, 5}, {11, 3}, {18, 6}, {24, 2}, {30, 4}},  // Leo
        {{7, 2}, {17, 3}, {21, 5}, {28, 4}, {30, 6}},  // Virgo
        {{6, 6}, {14, 2}, {21, 5}, {28, 3}, {30, 4}},  // Libra
        {{7, 4}, {11, 3}, {19, 2}, {24, 5}, {30, 6}},  // Scorpio
        {{12, 5}, {17, 3}, {21, 2}, {26, 6}, {30, 4}}, // Sagittarius
        {{7, 2}, {14, 5}, {22, 3}, {26, 6}, {30, 4}},  // Capricorn
        {{7, 2}, {13, 3}, {20, 5}, {25, 4}, {30, 6}},  // Aquarius
        {{12, 3}, {16, 5}, {19, 2}, {28, 4}, {30, 6}}, // Pisces
    };
    const int sign = t / 30;
    const int deg = t % 30;
    for (const Term &term : kTerms[sign])
        if (deg < term.end)
            return term.ruler;
    return 6;
}

tElementQuality Classify(double lon)
{
    const double n = std::trunc(lon / 30);
    // Written as a negated range test so that NaN, which fails every comparison, also lands here.
    // The answer {3, 2} is the same as for Pisces, sign 11.
    if (!(n >= 0 && n <= 11))
        return {3, 2};
    const int s = int(n);
    // Elements repeat every four signs and qualities every three. Longitude 125 is sign 4, which
    // gives {0, 1}.
    return {s % 4, s % 3};
}

namespace {
// A result of 0 marks a code without a mean speed; GetAvgSpeed tests for it before dividing.
double MeanSpeed(int code)
{
    switch (code) {
    case 0:
    case 2:
    case 3: return 1.014601;
    case 1: return 13.17716;
    case 4: return 0.524033;
    case 5: return 0.083089;
    case 6: return 0.033459;
    case 7: return 0.011732;
    case 8: return 0.005981;
    case 9: return 0.003976;
    case 15: return 0.01951;
    case 16: return 0.010713;
    case 17: return 0.21421;
    case 17066: return 0.008079;
    case 18405: return 0.01297;
    case 60000: return 0.003447;
    case 100377: return 0.000089;
    default: return 0;
    }
}
} // namespace

// Gives the speed as a multiple of the body's mean, without its sign, so retrograde motion counts
// like direct: Jupiter at -0.166178 gives 2. As a real ratio is never negative, -1 can stand for
// "no mean known".
double GetAvgSpeed(int code, double speed)
{
    const double mean = MeanSpeed(code);
    if (mean == 0)
        return -1;
    return std::fabs(speed / mean);
}

// These three tests compare code ranges, so they depend on the numeric order of the constants. A
// new code placed between the limits is included without further change.
bool PlanetIsFast(int code) { return (code >= cSun && code <= cMars) || IsAxis(code); }
bool PlanetIsProgr(int code) { return code >= cProgressedBase && code <= cProgressedMidheaven; }
bool PlanetIsArc(int code) { return code >= cFirstArc && code <= cDirectedMidheaven; }

namespace {
// The check item that governs a minor body, -1 for the others.
int MinorItem(int code)
{
    // Nessus and Asbolus share one check item, as do the two Lilith codes. The true node and
    // Chiron have no item; BodyShown tests them separately.
    switch (code) {
    case 17: return miCeres;
    case 16: return miPholus;
    case 17066:
    case 18405: return miNessusAsbolus;
    case 12:
    case 21: return miLilith;
    case 60000: return miQuaoar;
    case 100377: return miSedna;
    default: return -1;
    }
}

// The true node and Chiron need just the general minors switch, while a body with its own check
// item needs both that item and the switch. Intermediate cusps are refused whatever the settings,
// and axes when `noAxes` is set.
bool BodyShown(int code, bool noAxes, bool minorsOn, const tShowMinors &showMinors)
{
    if ((code == cTrueNode || code == cChiron) && !minorsOn)
        return false;
    const int item = MinorItem(code);
    if (item >= 0 && !(minorsOn && showMinors[size_t(item)]))
        return false;
    if (IsIntermediateCusp(code))
        return false;
    if (IsAxis(code) && noAxes)
        return false;
    return true;
}

// Ordering of doubles that puts NaN after every number, so that a sort by it stays a
// strict weak ordering whatever the data.
bool KeyLess(double a, double b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

template <typename Key>
void SortOwning(tPlanetList &list, Key key)
{
    // The sort moves the owning pointers and not the planets, so raw pointers to the planets stay
    // valid. Entries with equal keys keep their order.
    std::stable_sort(list.begin(), list.end(),
                     [&](const std::unique_ptr<tPlanet> &a, const std::unique_ptr<tPlanet> &b) {
                         // Empty entries go to the end: a filled one precedes an empty one, and
                         // two empty ones count as equal. The key therefore never sees a null
                         // pointer.
                         if (!a || !b)
                             return a && !b;
                         return key(*a, *b);
                     });
}
} // namespace

bool PlanetIsActive(int a, int b, bool noAxes, bool minorsOn, const tShowMinors &showMinors)
{
    return BodyShown(a, noAxes, minorsOn, showMinors) && BodyShown(b, noAxes, minorsOn, showMinors);
}

// Here the planets themselves are moved, so pointers or indexes into the list no longer mean the
// same body afterwards. Planets at equal positions keep their order, and NaN positions come last.
void SortPlanetsByPos(std::vector<tPlanet> &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const tPlanet &a, const tPlanet &b) { return KeyLess(a.PlanetPos, b.PlanetPos); });
}

void SortPlanetsByOrder(tPlanetList &list)
{
    SortOwning(list, [](const tPlanet &a, const tPlanet &b) { return a.OrderNo < b.OrderNo; });
}

// ---------------------------------------------------------------------------------
// Position texts.

QString ZodiacName(double pos, tZodiacStyle style)
{
    const bool quoted = style.Quoted, wide = style.Wide, withSeconds = style.Seconds, aaf = style.AAF;
    // Work in whole seconds: 12.7 is stored a hair below 12°42' and must still
    // print as 42 minutes. Longitudes outside the circle wrap round it.
    constexpr qint64 kCircle = 360LL * 3600;
    qint64 s = 0;
    // A position that is not finite skips this block and prints as zero degrees of the first sign.
    if (std::isfinite(pos)) {
        const double wrapped = std::fmod(pos, 360.0); // keeps pos * 3600 in range
        // The small addition lifts a product that fell just short of a whole second, without
        // rounding real fractions up.
        s = qint64(std::floor(wrapped * 3600 + 1e-6));
        // The remainder of a negative number is negative in C++, hence the added circle and second
        // remainder. For -0.5 the seconds go from -1800 to 1294200, which is 29 degrees 30 minutes
        // of the last sign.
        s = ((s % kCircle) + kCircle) % kCircle;
    }
    const int sign = int(s / (30 * 3600)) % 12;
    const int deg = int((s / 3600) % 30);
    const int min = int((s / 60) % 60);
    const int sec = int(s % 60);

    QString degText;
    // `wide` wins over `withSeconds` for the degrees. Five degrees print as "  5" when wide, "05"
    // with seconds and "5" otherwise.
    if (wide)
        degText = QStringLiteral("%1").arg(deg, 3, 10, QLatin1Char(' '));
    else if (withSeconds)
        degText = QStringLiteral("%1").arg(deg, 2, 10, QLatin1Char('0'));
    else
        degText = QString::number(deg);
    // The AAF style takes precedence over the quoted one.
    const QString &abbrev = aaf ? SignAbbrevAAF[size_t(sign)]
                                : (quoted ? SignAbbrevQuoted[size_t(sign)] : SignAbbrevSpaced[size_t(sign)]);
    QString text = degText + abbrev + QStringLiteral("%1").arg(min, 2, 10, QLatin1Char('0'));
    if (withSeconds)
        text += QLatin1Char(':') + QStringLiteral("%1").arg(sec, 2, 10, QLatin1Char('0'));
    return text;
}

// Compares exactly, so the caller lowers the letters first. Anything that matches none of the
// first eleven signs gives 11, which is why ParseAAFPos compares the text with the found sign once
// more.
int SignNumber(QStringView text)
{
    for (int i = 0; i < 11; ++i)
        if (text == SignAbbrevAAF[size_t(i)])
            return i;
    return 11;
}

// Expects lower-case letters and returns an index in the order of gSearchBodies, not a body code:
// "ju" gives 6, and entry 6 of that table is 5, Jupiter. Unknown letters give -1.
int PlanetNumber(QStringView text)
{
    static const char *const kCodes[21] = {"so", "mo", "me", "ve", "ma", "ce", "ju",
                                           "sa", "ur", "ne", "pl", "qu", "sd", "ch",
                                           "ph", "ns", "as", "tn", "ll", "ac", "mc"};
    for (int i = 0; i < 21; ++i)
        if (text == QLatin1String(kCodes[i]))
            return i;
    return -1;
}

namespace {
// Two ASCII digits at i, i + 1 as a number, -1 when they are not digits.
int TwoDigits(QStringView text, qsizetype i)
{
    if (i + 1 >= text.size())
        return -1;
    const QChar a = text.at(i), b = text.at(i + 1);
    if (a < QLatin1Char('0') || a > QLatin1Char('9') || b < QLatin1Char('0') || b > QLatin1Char('9'))
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// Two letters in lower case; only ASCII letters change, and the codes they are compared
// with are ASCII. Read in place: a folder search reads thousands of them.
std::array<char16_t, 2> LowerPair(QStringView text, qsizetype i)
{
    // There is no length check here, so the caller must make sure that i + 1 lies inside the text.
    // ParseAAFPos and ZodiacNumber test the size beforehand.
    const auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    };
    return {lower(text.at(i)), lower(text.at(i + 1))};
}
} // namespace

// Reads two digits of degrees, two sign letters, two digits of minutes and, after a colon, two
// digits of seconds. 12 degrees, sign 6, 42 minutes and 30 seconds give 180 + 12 + 0.7 + 0.00833 =
// 192.70833. Valid results are never negative, so -1 marks unreadable text.
double ParseAAFPos(QStringView text)
{
    if (text.size() < 6)
        return -1;
    const int deg = TwoDigits(text, 0);
    const int min = TwoDigits(text, 4);
    if (deg < 0 || deg > 29 || min < 0 || min > 59)
        return -1;
    // An unknown sign would otherwise read as Pisces.
    const std::array<char16_t, 2> signLetters = LowerPair(text, 2);
    // The view points into signLetters, so that array has to stay a named local for as long as the
    // view is used.
    const QStringView signText(signLetters.data(), 2);
    const int sign = SignNumber(signText);
    if (signText != SignAbbrevAAF[size_t(sign)])
        return -1;
    double pos = 30.0 * sign + deg + min / 60.0;
    // Without a colon here the rest of the text is ignored; with one, missing or bad seconds
    // refuse the whole position.
    if (text.size() > 6 && text.at(6) == QLatin1Char(':')) {
        const int sec = TwoDigits(text, 7);
        if (sec < 0 || sec > 59)
            return -1;
        pos += sec / 3600.0;
    }
    return pos;
}

tAAFBodyPos ZodiacNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    tAAFBodyPos r;
    // Two letters of body code and the six characters of the shortest position make eight.
    if (t.size() < 8)
        return r;
    // Nine characters are enough for a position with seconds; whatever follows is not looked at.
    r.Pos = ParseAAFPos(t.mid(2, 9));
    if (r.Pos < 0)
        return r; // a position that cannot be read names no usable body either
    const std::array<char16_t, 2> code = LowerPair(t, 0);
    // Body can be -1 although Pos is valid, when the position is readable but the letters are
    // unknown, so callers have to check both.
    r.Body = PlanetNumber(QStringView(code.data(), 2));
    return r;
}

// The text is a bare position without a body code in front. Surrounding blanks are removed first
// because ParseAAFPos counts characters from the start.
double HouseNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.size() < 6)
        return -1;
    return ParseAAFPos(t);
}
