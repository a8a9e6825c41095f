#pragma once
// Body codes and the tables that map them to selector positions, names, glyphs,
// chart-file abbreviations and mean speeds; the small routines that translate between
// codes, positions and texts.
//
// Every body, point and pseudo-body is named by one integer code. Ephemeris-library
// body numbers are used unchanged (0 Sun .. 9 Pluto, 10/11 nodes, 12/21 Lilith,
// 15 Chiron, 16 Pholus, 17 Ceres, 10000 + n asteroids); the program's own codes lie
// above 100: 101..112 house cusps (101 ascendant, 110 midheaven), 120/150/180/181
// selector entries, 160/161 south/north node, 190 the midpoint marker, 200..214
// progressed bodies, 220/221 progressed axes, 301..314 solar-arc bodies, 320/321
// directed axes.
//
// Threads: every routine here may be called from a worker thread, except that the
// four Lilith-dependent tables (ChartBodies, SearchBodies, BirthPlanetCodes,
// MidpointPlanetCodes) are read directly only on the user-interface thread, which is
// the only thread that rewrites them. A worker takes BodyTablesSnapshot() when it
// starts and reads its copy.

#include "ChartTypes.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// ---------------------------------------------------------------------------------
// Named codes. The numbers are fixed: chart files, selector lists and stored searches
// hold them.

// Ephemeris-library bodies.
inline constexpr int cSun = 0, cMoon = 1, cMercury = 2, cVenus = 3, cMars = 4, cJupiter = 5,
                     cSaturn = 6, cUranus = 7, cNeptune = 8, cPluto = 9;
inline constexpr int cMeanNode = 10, cTrueNode = 11, cMeanLilith = 12, cChiron = 15,
                     cPholus = 16, cCeres = 17, cInterpolatedLilith = 21;
// Asteroids: the library's offset plus the catalogue number.
inline constexpr int cAsteroidOffset = 10000;
inline constexpr int cNessus = 17066, cAsbolus = 18405, cQuaoar = 60000, cSedna = 100377;

// Library body numbers lie below this; the program's own codes above it.
inline constexpr int cOwnCodes = 100;
// House cusps 1..12; the ascendant and the midheaven are cusps 1 and 10, the imum coeli 4.
inline constexpr int cFirstCusp = 101, cLastCusp = 112;
inline constexpr int cAscendant = 101, cImumCoeli = 104, cDescendant = 107, cMidheaven = 110;
// Selector entries that stand for no single body.
inline constexpr int cAllHouses = 120, cAllPlanets = 150, cEphemerisOnly = 180,
                     cSabianSymbols = 181;
// The lunar nodes as points of the wheel and the dignity table.
inline constexpr int cSouthNode = 160, cNorthNode = 161;
// The "+" marker of a midpoint.
inline constexpr int cMidpointMarker = 190;
// Progressed bodies: cProgressedBase + index into ProgressedBodyOrder (200 progressed
// Sun .. 214 progressed Pholus); progressed ascendant and midheaven.
inline constexpr int cProgressedBase = 200, cLastProgressed = 214;
inline constexpr int cProgressedAscendant = 220, cProgressedMidheaven = 221;
// Solar-arc bodies: cArcBase + index into ProgressedBodyOrder (301 Moon .. 314 Pholus;
// the Sun's arc is the progressed Sun); directed ascendant and midheaven.
inline constexpr int cArcBase = 300, cFirstArc = 301, cLastArc = 314;
inline constexpr int cDirectedAscendant = 320, cDirectedMidheaven = 321;
// A body label of a wheel: its ring (0 the chart's own bodies, 1 the second list) and its
// position 1..22 in ChartBodies. Its number, ring * 100 + position, keys the multiple-
// aspect set and is what a dragged label carries.
struct tLabelTag
{
    int Ring = 0;
    int Position = 0;

    static constexpr int RingStride = 100;
    constexpr int Number() const { return Ring * RingStride + Position; }
    static constexpr tLabelTag FromNumber(int number)
    {
        return {number / RingStride, number % RingStride};
    }
    // A label the wheels have: ring 0 or 1, position 1..22.
    constexpr bool IsValid() const { return Ring >= 0 && Ring <= 1 && Position >= 1 && Position <= 22; }
    friend constexpr bool operator==(tLabelTag, tLabelTag) = default;
};

// A chart space's body selection: nothing, one clicked label, or the multiple-aspect set.
class tBodySelection
{
public:
    constexpr tBodySelection() = default;
    static constexpr tBodySelection Label(tLabelTag tag) { return {tKind::Label, tag}; }
    static constexpr tBodySelection Set() { return {tKind::Set, {}}; }

    constexpr bool IsNone() const { return FKind == tKind::None; }
    constexpr bool IsLabel() const { return FKind == tKind::Label; }
    constexpr bool IsSet() const { return FKind == tKind::Set; }
    // The clicked label; ring 0, position 0 unless IsLabel.
    constexpr tLabelTag Tag() const { return FTag; }
    friend constexpr bool operator==(const tBodySelection &, const tBodySelection &) = default;

private:
    enum class tKind { None, Label, Set };
    constexpr tBodySelection(tKind kind, tLabelTag tag) : FKind(kind), FTag(tag) {}
    tKind FKind = tKind::None;
    tLabelTag FTag;
};

constexpr bool IsCusp(int code) { return code >= cFirstCusp && code <= cLastCusp; }
// The cusp code of house 1..12, and the house of a cusp code.
constexpr int CuspCode(int house) { return cFirstCusp - 1 + house; }
constexpr int CuspHouse(int code) { return code - cFirstCusp + 1; }
// Entry of a cusp in a calculated chart's list sorted by OrderNo: the 19 bodies come first.
constexpr int CuspListIndex(int code) { return 19 + code - cFirstCusp; }
// The two axes every chart carries as bodies of its own.
constexpr bool IsAxis(int code) { return code == cAscendant || code == cMidheaven; }
// A cusp other than the two axes.
constexpr bool IsIntermediateCusp(int code) { return IsCusp(code) && !IsAxis(code); }
constexpr bool IsProgressedBody(int code) { return code >= cProgressedBase && code <= cLastProgressed; }
constexpr bool IsProgressedAxis(int code)
{
    return code == cProgressedAscendant || code == cProgressedMidheaven;
}
constexpr bool IsArcBody(int code) { return code >= cFirstArc && code <= cLastArc; }
constexpr bool IsDirectedAxis(int code) { return code == cDirectedAscendant || code == cDirectedMidheaven; }
constexpr bool IsAsteroid(int code) { return code >= cAsteroidOffset; }

// ---------------------------------------------------------------------------------
// Selector tables. A selector list shows its table from position 1 on, so list item i
// stands for table position i + 1; -1 means "nothing".

// Body order of the multiple selection and of the drag search (22 codes).
// Position 19 is Lilith (12 or 21).
extern const std::array<int, 22> &ChartBodies;
// The same without the south node (21 codes); PlanetNumber returns positions here.
// Position 18 is Lilith.
extern const std::array<int, 21> &SearchBodies;
// Codes of the birth-planet selector (43). Positions 1 to 19 are the 19 bodies every
// chart computes, in calculation order. Position 19 is Lilith.
extern const std::array<int, 43> &BirthPlanetCodes;
// Codes of the midpoint selector (23). Position 20 is Lilith.
extern const std::array<int, 23> &MidpointPlanetCodes;

// Codes of the transit selector (53). Position 19 is always mean Lilith.
inline constexpr std::array<int, 53> TransitPlanetCodes = {
    -1, 0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16, 17066, 18405, 10, 12,
    200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 220, 221,
    301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 320, 321};

// Speed rank parallel to BirthPlanetCodes: smaller is faster; 100 and above means
// the body cannot be used in mundane mode.
inline constexpr std::array<int, 43> SpeedRank = {
    100, 3, 0, 1, 2, 4, 5, 6, 7, 10, 13, 14, 15, 16, 8, 11, 12, 9, 100, 100,
    203, 200, 201, 202, 204,
    100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
    210, 210, 100, 100, 100, 100};
// SpeedRank at a position; positions outside the table count as 100.
int SpeedRankAt(int position);

// Days a body needs to run through its cycle, parallel to TransitPlanetCodes; the
// transit search derives its sampling steps from it.
inline constexpr std::array<double, 53> BodySpanDays = {
    -1, 365, 27, 150, 340, 340, 630, 900, 900,
    1260, 1260, 1260, 1260, 1260, 1260, 1260, 1260, 1260, 1260, 1260,
    365, 27, 170, 340, 340, 630, 1260, 1260, 1260, 1260, 1260, 1260, 1260, 1260, 1260,
    360, 360,
    365, 365, 365, 365, 365, 365, 365, 365, 365, 365, 365, 365, 365, 365, 365, 365};

// Selector positions of a body, one row per code of BodyDropdownCodes. Columns:
// 0 position in BirthPlanetCodes - 1, 1 in MidpointPlanetCodes - 1, 2 in
// TransitPlanetCodes - 1 (the true node maps to the mean node's entry), 3 and 4 the
// same for the body's progressed and solar-arc code. 900: not in that list.
inline constexpr int NotInList = 900;
inline constexpr std::array<int, 22> BodyDropdownCodes = {
    0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16, 17066, 18405, 11, 12, 21,
    101, 110};
inline constexpr std::array<std::array<int, 5>, 22> BodyDropdownRows = {{
    {0, 1, 0, 19, 19},     // Sun (its arc is the progressed Sun)
    {1, 2, 1, 20, 36},     // Moon
    {2, 3, 2, 21, 37},     // Mercury
    {3, 4, 3, 22, 38},     // Venus
    {4, 5, 4, 23, 39},     // Mars
    {5, 6, 5, 24, 40},     // Ceres
    {6, 7, 6, 25, 41},     // Jupiter
    {7, 8, 7, 26, 42},     // Saturn
    {8, 9, 8, 27, 43},     // Uranus
    {9, 10, 9, 28, 44},    // Neptune
    {10, 11, 10, 29, 45},  // Pluto
    {11, 12, 11, 30, 46},  // Quaoar
    {12, 13, 12, 31, 47},  // Sedna
    {13, 14, 13, 32, 48},  // Chiron
    {14, 15, 14, 33, 49},  // Pholus
    {15, 16, 15, 900, 900}, // Nessus
    {16, 17, 16, 900, 900}, // Asbolus
    {17, 18, 17, 900, 900}, // true node
    {18, 19, 18, 900, 900}, // mean Lilith
    {18, 19, 18, 900, 900}, // interpolated Lilith
    {24, 20, 900, 34, 50},  // ascendant
    {33, 21, 900, 35, 51},  // midheaven
}};

// The bodies behind the progressed (200 + offset) and solar-arc (300 + offset) codes.
inline constexpr std::array<int, 15> ProgressedBodyOrder = {
    0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16};
// The body behind a progressed body code and behind a solar-arc body code.
constexpr int ProgressedBodyOf(int code) { return ProgressedBodyOrder[size_t(code - cProgressedBase)]; }
constexpr int ArcBodyOf(int code) { return ProgressedBodyOrder[size_t(code - cArcBase)]; }

// The four Lilith-dependent tables as one value, for a worker thread's private copy.
struct tBodyTables
{
    std::array<int, 22> ChartBodies;
    std::array<int, 21> SearchBodies;
    std::array<int, 43> BirthPlanetCodes;
    std::array<int, 23> MidpointPlanetCodes;
    int LilithCode;
};

// Writes 12 (mean) or 21 (interpolated Lilith) into the Lilith entries of the four
// tables. Call on the user-interface thread only. Any other code is refused (false).
bool SetLilithCode(int code);
// A consistent copy of the four tables; safe from any thread.
tBodyTables BodyTablesSnapshot();

// ---------------------------------------------------------------------------------
// Sign and glyph tables.

// Chart files and the chart search ("sg" Sagittarius).
inline const std::array<QString, 12> SignAbbrevAAF = {
    QStringLiteral("ar"), QStringLiteral("ta"), QStringLiteral("ge"), QStringLiteral("cn"),
    QStringLiteral("le"), QStringLiteral("vi"), QStringLiteral("li"), QStringLiteral("sc"),
    QStringLiteral("sg"), QStringLiteral("cp"), QStringLiteral("aq"), QStringLiteral("pi")};
// Screen texts ("sa" Sagittarius).
inline const std::array<QString, 12> SignAbbrevSpaced = {
    QStringLiteral(" ar "), QStringLiteral(" ta "), QStringLiteral(" ge "), QStringLiteral(" cn "),
    QStringLiteral(" le "), QStringLiteral(" vi "), QStringLiteral(" li "), QStringLiteral(" sc "),
    QStringLiteral(" sa "), QStringLiteral(" cp "), QStringLiteral(" aq "), QStringLiteral(" pi ")};
inline const std::array<QString, 12> SignAbbrevQuoted = {
    QStringLiteral("'ar'"), QStringLiteral("'ta'"), QStringLiteral("'ge'"), QStringLiteral("'cn'"),
    QStringLiteral("'le'"), QStringLiteral("'vi'"), QStringLiteral("'li'"), QStringLiteral("'sc'"),
    QStringLiteral("'sa'"), QStringLiteral("'cp'"), QStringLiteral("'aq'"), QStringLiteral("'pi'")};

// Symbol-font characters: 0..11 the signs Aries..Pisces, 12..20 the aspect glyphs
// indexed by aspect kind (16 is a blank).
inline const QString GlyphChars = QStringLiteral("asdfghjklvxcqwer toyu");

// ---------------------------------------------------------------------------------
// Name and symbol lookups.

// The translated name of a body. `over` picks the alternative key ("overMoon" ...)
// where there is one. 104 and 110 use the axis names set by SetAxisNames. Codes the
// program does not know are named by the ephemeris library (at most 20 characters).
QString GetPlanetName(int code, bool over = false);
// The texts of ICString / MCString, which depend on the house system.
void SetAxisNames(const QString &ic, const QString &mc);

// Glyph text for the symbol font, "" for codes without one. Glyphs that the font has
// at code-page bytes 0x80..0xFF are held as the Unicode characters of those bytes.
QString GetPlanetGlyph(int code);
// Two-letter chart-file code, "" for codes without one.
QString GetPlanetAAF(int code);
// Slot (1..22) of the body's hint label within one ring; 0 without a label.
int GetPlanetLabelNo(int code);
// BodyDropdownRows entry; 0 for codes without a row and for columns outside 0..4.
int GetPlanetDropdownPos(int code, int column);

// Short moon-phase texts, item 0 unused; the translation fills them.
void SetPlanetPhaseShort(const QStringList &items);
QStringList PlanetPhaseShort();
// Item phase + 1 of the short phase texts; "" when there is no such item.
QString StringPlanetPhase(int phase);

// ---------------------------------------------------------------------------------
// Classifications.

// Phase class 0..23 from the elongation Sun - Moon.
int GetPlanetPhase(double sunLon, double moonLon);
// Eclipse codes, numbered after the phase classes.
enum tEclipseCode {
    ecTotalSolar = 24, ecAnnularSolar = 25, ecPartialSolar = 26,
    ecTotalLunar = 27, ecPartialLunar = 28, ecPenumbralLunar = 29};

// Body code (2 Mercury .. 6 Saturn) of the Egyptian term ruler of a longitude.
int GetEgyptianTerm(double lon);

struct tElementQuality
{
    int Element; // 0 fire, 1 earth, 2 air, 3 water
    int Quality; // 0 cardinal, 1 fixed, 2 mutable
};
tElementQuality Classify(double lon);

// |speed / mean speed| for bodies with a mean speed, else -1.
double GetAvgSpeed(int code, double speed);
bool PlanetIsFast(int code);
bool PlanetIsProgr(int code);
bool PlanetIsArc(int code);

// The check items of the minor-bodies group, in its order.
enum tMinorItem { miPholus = 0, miNessusAsbolus = 1, miCeres = 2, miQuaoar = 3, miLilith = 4, miSedna = 5 };
using tShowMinors = std::array<bool, 6>;
// Whether an aspect between bodies a and b may be drawn.
bool PlanetIsActive(int a, int b, bool noAxes, bool minorsOn, const tShowMinors &showMinors);

// Stable sorts by longitude / by OrderNo. Empty entries of an owning list go last.
void SortPlanetsByPos(std::vector<tPlanet> &list);
void SortPlanetsByOrder(tPlanetList &list);

// ---------------------------------------------------------------------------------
// Position texts.

// How ZodiacName writes a position: "12 ta 30" (plain), " 12 ta 30" (Wide: degrees in 3
// columns), "12'ta'30" (Quoted), "12ta30" (AAF, before Quoted); Seconds appends ":ss"
// and pads the degrees to two digits.
struct tZodiacStyle
{
    bool Quoted = false;
    bool Wide = false;
    bool Seconds = false;
    bool AAF = false;
};
// Values are truncated to whole seconds, never rounded up a unit.
QString ZodiacName(double pos, tZodiacStyle style = {});
// Sign of a chart-file abbreviation; any other text gives 11.
int SignNumber(QStringView text);
// Position in SearchBodies of a lower-case chart-file body code, -1 when unknown.
int PlanetNumber(QStringView text);

// A stored position "ddssmm" or "ddssmm:ss" (degrees, sign letters, minutes,
// seconds) as a longitude; -1 when the text is not such a position.
double ParseAAFPos(QStringView text);
// A stored body position: body code letters followed by a stored position.
struct tAAFBodyPos
{
    double Pos = -1; // longitude, -1 when the position is not readable
    int Body = -1;   // position in SearchBodies, -1 when unknown or unreadable
    bool valid() const { return Pos >= 0 && Body >= 0; }
};
tAAFBodyPos ZodiacNumber(QStringView text);
// A stored house cusp; -1 for entries that are not positions (e.g. "*", "P").
double HouseNumber(QStringView text);
