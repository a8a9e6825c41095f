#include "QCK.h"

#include "AAF.h"
#include "ChartGroups.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "TextDecode.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>

namespace {

// Display texts are only a way station between the two formats here: one fixed set of
// formats on both sides keeps the conversion independent of the user's settings.
const tDateTextEnv &ConversionEnv()
{
    static const tDateTextEnv env{tFormatSettings{}, QStringLiteral(" BC"), nullptr};
    return env;
}

tQCKResult Refused(const QString &key, const QString &detail = {})
{
    tQCKResult r;
    r.Ok = false;
    r.MessageKey = key;
    r.Detail = detail;
    return r;
}

// First moment of the Gregorian calendar (15 October 1582, noon) as a Julian day.
constexpr double GregorianStartNoon = 2299161.0;

bool BeforeReform(int y, int m, int d)
{
    return y < 1582 || (y == 1582 && (m < 10 || (m == 10 && d < 15)));
}

tQCKResult RefusedField(tAAFField field)
{
    tQCKResult r = Refused(QStringLiteral("qckBadChart"));
    r.Field = field;
    return r;
}

QString Pad(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// An unsigned decimal of 1 to `maxDigits` ASCII digits (blanks around it allowed).
bool ReadNumber(const QString &text, int maxDigits, int &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > maxDigits)
        return false;
    value = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

// Days of a month in the calendar in force at that date.
int DaysOfMonth(int y, int m, int d)
{
    if (!BeforeReform(y, m, d))
        return DaysInMonth(y, m);
    if (m == 2)
        return ((y % 4) + 4) % 4 == 0 ? 29 : 28;
    return DaysInMonth(2001, m);
}

// A coordinate column: degrees (degDigits), direction letter, two-digit minutes, any
// separator, two-digit seconds.
bool ReadCoordinate(const QString &field, int degDigits, int maxDeg, QChar plus, QChar minus, int &deg,
                    int &min, int &sec, tDirCode &dir, tDirCode plusDir, tDirCode minusDir)
{
    if (field.size() < degDigits + 6)
        return false;
    const QChar letter = field.at(degDigits).toUpper();
    if (letter == plus)
        dir = plusDir;
    else if (letter == minus)
        dir = minusDir;
    else
        return false;
    if (!ReadNumber(field.left(degDigits), degDigits, deg) || !ReadNumber(field.mid(degDigits + 1, 2), 2, min)
        || !ReadNumber(field.mid(degDigits + 4, 2), 2, sec))
        return false;
    if (field.mid(degDigits + 1, 2).trimmed().size() != 2 || field.mid(degDigits + 4, 2).trimmed().size() != 2)
        return false;
    if (deg > maxDeg || min > 59 || sec > 59 || (deg == maxDeg && (min > 0 || sec > 0)))
        return false;
    return true;
}

QString CoordinateColumn(int deg, int min, int sec, int degDigits, QChar letter)
{
    return Pad(deg, degDigits) + letter + Pad(min, 2) + u':' + Pad(sec, 2);
}

} // namespace

namespace {

// A chart's values as the columns of a QCK line take them.
struct tQCKValues
{
    QString Name;  // "Name,First name"
    int Year = 0, Month = 0, Day = 0; // in the calendar in force at the date
    QString YearText;
    int Hour = 12, Minute = 0, Second = 0;
    int LonDeg = 0, LonMin = 0, LonSec = 0, LatDeg = 0, LatMin = 0, LatSec = 0;
    tDirCode LonDir = DirInvalid, LatDir = DirInvalid;
    int Zone = 0;   // the chart's zone value
    QString ZoneName;
    QString ZoneText; // the offset in force, east negative
    QString Place;    // "Place,Country"
};

// Name, with the first name after a comma.
QString QCKName(const tAAFChart &c)
{
    const qsizetype comma = c.Person.indexOf(u',');
    const QString last = (comma < 0 ? c.Person : c.Person.left(comma)).trimmed();
    const QString first = comma < 0 ? QString() : c.Person.mid(comma + 1).trimmed();
    return first.isEmpty() ? last : last + u',' + first;
}

// Date, in the calendar in force at the time.
tQCKResult QCKDate(const tAAFChart &c, tQCKValues &v)
{
    int y = 0, m = 0, d = 0;
    bool greg = false, jul = false;
    if (!DateFromString(c.Date, y, m, d, greg, jul, ConversionEnv()))
        return RefusedField(tAAFField::Date);
    const bool julian = jul || (!greg && BeforeReform(y, m, d));
    const double jd = SweJulDay(y, m, d, 12.0, julian ? JulianCal : GregorianCal);
    double hour = 0;
    if (!SweRevJul(jd, jd >= GregorianStartNoon ? GregorianCal : JulianCal, y, m, d, hour))
        return RefusedField(tAAFField::Date);
    // Four columns hold the year: 0000 to 9999, and -001 to -999 for the years BC.
    if (y < -999 || y > 9999)
        return Refused(QStringLiteral("qckYearRange"), QString::number(y));
    v.Year = y;
    v.Month = m;
    v.Day = d;
    v.YearText = y >= 0 ? Pad(y, 4) : u'-' + Pad(-y, 3);
    return {};
}

// Time; an unknown time is noon.
tQCKResult QCKTime(const tAAFChart &c, tQCKValues &v)
{
    if (!c.Time.trimmed().isEmpty() && !TimeFromString(c.Time, v.Hour, v.Minute, v.Second, ConversionEnv()))
        return RefusedField(tAAFField::Time);
    return {};
}

tQCKResult QCKCoordinates(const tAAFChart &c, tQCKValues &v)
{
    v.LonDir = DegFromString(c.Lon, v.LonDeg, v.LonMin, v.LonSec, true);
    v.LatDir = DegFromString(c.Lat, v.LatDeg, v.LatMin, v.LatSec, false);
    if (v.LonDir == DirInvalid)
        return RefusedField(tAAFField::Longitude);
    if (v.LatDir == DirInvalid)
        return RefusedField(tAAFField::Latitude);
    return {};
}

// Zone: the offset in force (daylight saving included), east negative. Local mean
// time is the offset of the longitude.
tQCKResult QCKZone(const tAAFChart &c, tQCKValues &v)
{
    v.ZoneName = c.ZoneName;
    int offset = 0; // minutes east of Greenwich
    bool zoneOk = false;
    v.Zone = StrToTZ(c.Zone, &zoneOk);
    if (v.Zone == LMTZone) {
        const double lon = (v.LonDeg + v.LonMin / 60.0 + v.LonSec / 3600.0) * (v.LonDir == DirWest ? -1 : 1);
        offset = int(std::lround(lon * 4.0));
        v.ZoneName = QStringLiteral("LMT");
    } else if (zoneOk) {
        offset = (v.Zone / 100) * 60 + v.Zone % 100;
    } else {
        return RefusedField(tAAFField::Zone);
    }
    if (std::abs(offset) >= 100 * 60)
        return RefusedField(tAAFField::Zone);
    v.ZoneText = QString(offset >= 0 ? u'-' : u'+') + Pad(std::abs(offset) / 60, 2) + u':'
                 + Pad(std::abs(offset) % 60, 2);
    return {};
}

// What the line cannot hold: named, so that the export can say what it left out. A zone
// name that would read as local mean time is dropped here.
tQCKResult LostInQCK(const tAAFChart &c, tQCKValues &v)
{
    tQCKResult result;
    const auto lost = [&result](const char *key) { result.Notes.append({QString::fromLatin1(key)}); };
    if (c.Kind != akEvent)
        lost("qckLostKind");
    if (c.DST != adNone)
        lost("qckLostDST");
    if (c.Time.trimmed().isEmpty())
        lost("qckLostTime");
    // A zone name cut to "LMT" would be read as local mean time: a fixed zone leaves it out.
    if (v.Zone != LMTZone && ExtendString(v.ZoneName, 3).compare(u"LMT", Qt::CaseInsensitive) == 0
        && v.ZoneName.compare(u"LMT", Qt::CaseInsensitive) != 0) {
        v.ZoneName.clear();
        lost("qckLostZoneName");
    } else if (CharacterCount(v.ZoneName) > 3) {
        lost("qckLostZoneName");
    }
    if (CharacterCount(v.Name) > 23)
        lost("qckLostName");
    if (CharacterCount(v.Place) > 25)
        lost("qckLostPlace");
    bool comment = !c.WholeComment.isEmpty();
    for (const QString &line : c.Comment)
        comment = comment || !line.trimmed().isEmpty();
    if (comment)
        lost("qckLostComment");
    if (c.Source != 0)
        lost("qckLostSource");
    if (!c.Via.trimmed().isEmpty())
        lost("qckLostVia");
    if (!c.Relocations.isEmpty())
        lost("qckLostReloc");
    if (!c.Events.isEmpty())
        lost("qckLostEvents");
    return result;
}

QString QCKLineText(const tQCKValues &v)
{
    const QString ampm = v.Hour >= 12 ? QStringLiteral("PM") : QStringLiteral("AM");
    const int h12 = v.Hour > 12 ? v.Hour - 12 : v.Hour;
    return ExtendString(v.Name, 23) + QString(MonthAbbrev[size_t(v.Month - 1)]) + u' ' + Pad(v.Day, 2)
           + QStringLiteral(", ") + v.YearText + Pad(h12, 2) + u':' + Pad(v.Minute, 2) + u':' + Pad(v.Second, 2)
           + u' ' + ampm + u' ' + ExtendString(v.ZoneName, 3) + v.ZoneText
           + CoordinateColumn(v.LonDeg, v.LonMin, v.LonSec, 3, v.LonDir == DirWest ? u'W' : u'E') + u'"'
           + CoordinateColumn(v.LatDeg, v.LatMin, v.LatSec, 2, v.LatDir == DirSouth ? u'S' : u'N') + u'"'
           + ExtendString(v.Place, 25) + u' ';
}

// The chart just read as one QCK line.
tQCKResult QCKLineOf(const tAAFReadResult &read, const tAAFChart &c, QString &qckLine)
{
    if (!read.ok())
        return RefusedField(read.Field);
    tQCKValues v;
    v.Name = QCKName(c);
    for (const auto stage : {QCKDate, QCKTime, QCKCoordinates, QCKZone}) {
        tQCKResult refused = stage(c, v);
        if (!refused.ok())
            return refused;
    }
    v.Place = c.Country.isEmpty() ? c.Place : c.Place + u',' + c.Country;
    tQCKResult result = LostInQCK(c, v);
    qckLine = QCKLineText(v);
    return result;
}

} // namespace

const tDateTextEnv &QCKTextEnv() { return ConversionEnv(); }

tQCKResult ConvertToQCK(QStringView chartText, QString &qckLine)
{
    tAAFChart c;
    // The line carries no comment: a long one is kept whole in one text, not line by line.
    const tAAFReadResult read = ReadAAFText(chartText, c, ConversionEnv(), 1);
    return QCKLineOf(read, c, qckLine);
}

namespace {

// The columns of one line, each decoded on its own. Cols counted from 0 here.
struct tQCKColumns
{
    qsizetype Length = 0; // characters (or bytes) of the line
    QString Name, Month, Day, Year, Time, AmPm, ZoneName, Zone, Lon, Lat, Place;
    bool NameCut = false, PlaceCut = false;           // a character cut short was left out
    bool NameBroken = false, PlaceBroken = false;     // a broken sequence shows as U+FFFD
};

constexpr qsizetype kZoneSign = 50;
constexpr qsizetype kPlaceStart = 75;
constexpr qsizetype kPlaceWidth = 25;

// A line as a row of units: code points, or bytes of a line padded in bytes. Both forms
// have the month letters and the zone sign at their columns; the quote after the longitude
// is left out by some programs.
template <typename Units>
bool LooksLikeQCK(const Units &u)
{
    if (u.size() <= kZoneSign)
        return false;
    for (qsizetype i = 23; i < 26; ++i) {
        const uint c = uint(u[i]);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    const auto sign = uint(u[kZoneSign]);
    return sign == '+' || sign == '-';
}

QString CodePoints(const QList<uint> &u, qsizetype from, qsizetype count)
{
    if (from >= u.size())
        return QString();
    count = std::min(count, u.size() - from);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(u.constData() + from), count);
}

tQCKColumns SplitCodePoints(const QList<uint> &u)
{
    tQCKColumns c;
    c.Length = u.size();
    c.Name = CodePoints(u, 0, 23);
    c.Month = CodePoints(u, 23, 3);
    c.Day = CodePoints(u, 27, 2);
    c.Year = CodePoints(u, 31, 4);
    c.Time = CodePoints(u, 35, 8);
    c.AmPm = CodePoints(u, 44, 2);
    c.ZoneName = CodePoints(u, 46, 4);
    c.Zone = CodePoints(u, 50, 6);
    c.Lon = CodePoints(u, 56, 9);
    c.Lat = CodePoints(u, 66, 8);
    c.Place = CodePoints(u, kPlaceStart, kPlaceWidth);
    return c;
}

QString ByteColumn(QByteArrayView b, qsizetype from, qsizetype count, bool *cut = nullptr, bool *broken = nullptr)
{
    if (from >= b.size())
        return QString();
    tDecodeInfo info;
    const QString text = DecodeLineBytes(b.sliced(from, std::min(count, b.size() - from)), true, &info);
    if (cut)
        *cut = info.CutDropped;
    if (broken)
        *broken = info.Repaired;
    return text;
}

tQCKColumns SplitBytes(QByteArrayView b)
{
    tQCKColumns c;
    c.Length = b.size();
    c.Name = ByteColumn(b, 0, 23, &c.NameCut, &c.NameBroken);
    c.Month = ByteColumn(b, 23, 3);
    c.Day = ByteColumn(b, 27, 2);
    c.Year = ByteColumn(b, 31, 4);
    c.Time = ByteColumn(b, 35, 8);
    c.AmPm = ByteColumn(b, 44, 2);
    c.ZoneName = ByteColumn(b, 46, 4);
    c.Zone = ByteColumn(b, 50, 6);
    c.Lon = ByteColumn(b, 56, 9);
    c.Lat = ByteColumn(b, 66, 8);
    c.Place = ByteColumn(b, kPlaceStart, kPlaceWidth, &c.PlaceCut, &c.PlaceBroken);
    return c;
}

template <typename Text, typename Needle>
void RemoveMarks(Text &t, const Needle &mark, const Needle &format)
{
    const qsizetype m = t.indexOf(mark);
    if (m >= 0)
        t.remove(m, 3);
    const qsizetype f = t.indexOf(format);
    if (f >= 0)
        t.remove(f, 14);
}

bool OnlyBlanks(QByteArrayView b)
{
    for (const char c : b)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

struct tQCKRead;
tQCKResult ReadQCKDate(const tQCKColumns &t, tQCKRead &v);
tQCKResult ReadQCKTime(const tQCKColumns &t, tQCKRead &v);
tQCKResult ChartFromColumns(const tQCKColumns &t, tAAFChart &c, QString &name);

// How well a line reads in one form of padding: 0 not at all, 1 its month, zone sign,
// date and time read, 2 the whole line reads.
int FormFit(bool looksLike, const tQCKColumns &columns);

// The columns of a line read from a file. Other programs pad the columns either in
// characters or in bytes of UTF-8; each line is taken in the form in which it reads,
// the whole line before its date and time alone.
tQCKColumns ColumnsOfBytes(QByteArray b)
{
    while (b.endsWith('\r') || b.endsWith('\n'))
        b.chop(1);
    RemoveMarks(b, QByteArray("=\"'"), QByteArray("%02d:%02d:%02d"));
    if (IsAscii(b))
        return SplitBytes(b);
    const QList<uint> chars = DecodeLineBytes(b).toUcs4();
    tQCKColumns byBytes = SplitBytes(b), byChars = SplitCodePoints(chars);
    const int bytesFit = FormFit(LooksLikeQCK(b), byBytes), charsFit = FormFit(LooksLikeQCK(chars), byChars);
    if (bytesFit != charsFit)
        return bytesFit > charsFit ? byBytes : byChars;
    if (bytesFit == 0)
        return byChars;
    // Up to the place both agree; a place longer than its 25 bytes but not than its 25
    // characters was padded in characters.
    QByteArrayView rest = QByteArrayView(b).sliced(std::min<qsizetype>(kPlaceStart, b.size()));
    while (!rest.isEmpty() && rest.back() == ' ')
        rest.chop(1);
    const qsizetype restChars = DecodeLineBytes(rest).toUcs4().size();
    return rest.size() > kPlaceWidth && restChars <= kPlaceWidth ? byChars : byBytes;
}

tQCKColumns ColumnsOfText(QString t)
{
    while (t.endsWith(u'\r') || t.endsWith(u'\n'))
        t.chop(1);
    RemoveMarks(t, QStringLiteral("=\"'"), QStringLiteral("%02d:%02d:%02d"));
    return SplitCodePoints(t.toUcs4());
}

// The number sign starts a record in a chart file: inside a text it becomes the
// full-width sign, which reads the same.
constexpr char16_t kNumberSignStandIn = u'\uFF03';

bool ReplaceNumberSign(QString &text)
{
    if (!text.contains(u'#'))
        return false;
    text.replace(u'#', QChar(kNumberSignStandIn));
    return true;
}

// Commas between the parts of a place ("Seattle, WA") become " - ": a chart file's place
// field holds no comma.
QString PlaceWithoutCommas(const QString &place)
{
    QStringList parts = place.split(u',');
    for (QString &p : parts)
        p = p.trimmed();
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" - "));
}

// The values of a line's columns, read and checked.
struct tQCKRead
{
    int Year = 0, Month = 0, Day = 0;
    QString DateText; // the date columns as the line has them
    int Hour = 0, Minute = 0, Second = 0;
    QString ZoneName;
    int ZoneValue = 0;       // hours * 100 + minutes, east positive
    int ZoneEastMinutes = 0;
    int LonDeg = 0, LonMin = 0, LonSec = 0, LatDeg = 0, LatMin = 0, LatSec = 0;
    tDirCode LonDir = DirInvalid, LatDir = DirInvalid;
    QString Person, Place, Country;
};

tQCKResult ReadQCKDate(const tQCKColumns &t, tQCKRead &v)
{
    const QString monthText = t.Month.toUpper();
    for (int i = 0; i < 12; ++i)
        if (monthText == MonthAbbrev[size_t(i)])
            v.Month = i + 1;
    if (v.Month == 0)
        return Refused(QStringLiteral("qckBadDate"), t.Month);
    if (!ReadNumber(t.Day, 2, v.Day))
        return Refused(QStringLiteral("qckBadDate"), t.Day);
    const QString yearText = t.Year.trimmed();
    const bool bc = yearText.startsWith(u'-');
    if (!ReadNumber(bc ? yearText.mid(1) : yearText, 4, v.Year))
        return Refused(QStringLiteral("qckBadDate"), t.Year);
    if (bc)
        v.Year = -v.Year;
    v.DateText = t.Month + u' ' + t.Day + QStringLiteral(", ") + t.Year;
    if (v.Day < 1 || v.Day > DaysOfMonth(v.Year, v.Month, v.Day))
        return Refused(QStringLiteral("qckBadDate"), v.DateText);
    return {};
}

// Time: hh:mm[:ss], 12-hour with AM/PM or 24-hour without.
tQCKResult ReadQCKTime(const tQCKColumns &t, tQCKRead &v)
{
    const QStringList parts = t.Time.trimmed().split(u':');
    int &h = v.Hour;
    if (parts.size() < 2 || parts.size() > 3 || !ReadNumber(parts.at(0), 2, h)
        || !ReadNumber(parts.at(1), 2, v.Minute) || (parts.size() == 3 && !ReadNumber(parts.at(2), 2, v.Second)))
        return Refused(QStringLiteral("qckBadTime"), t.Time);
    const QString ampm = t.AmPm.toUpper();
    if (ampm == u"AM" || ampm == u"PM") {
        if (h > 12)
            return Refused(QStringLiteral("qckBadTime"), t.Time + u' ' + t.AmPm);
        if (ampm == u"PM" && h < 12)
            h += 12;
        else if (ampm == u"AM" && h == 12)
            h = 0; // 12 AM is midnight
    }
    if (h > 23 || v.Minute > 59 || v.Second > 59)
        return Refused(QStringLiteral("qckBadTime"), t.Time + u' ' + t.AmPm);
    return {};
}

// Zone: "-" east, "+" west.
tQCKResult ReadQCKZone(const tQCKColumns &t, tQCKRead &v)
{
    v.ZoneName = t.ZoneName.trimmed();
    const QString &z = t.Zone;
    int zh = 0, zm = 0;
    if (z.size() != 6 || (z.at(0) != u'-' && z.at(0) != u'+') || z.mid(1, 2).trimmed().size() != 2
        || !ReadNumber(z.mid(1, 2), 2, zh) || z.mid(4, 2).trimmed().size() != 2 || !ReadNumber(z.mid(4, 2), 2, zm)
        || zh > 18 || zm > 59)
        return Refused(QStringLiteral("qckBadZone"), z);
    v.ZoneValue = (z.at(0) == u'-' ? 1 : -1) * (zh * 100 + zm);
    v.ZoneEastMinutes = (z.at(0) == u'-' ? 1 : -1) * (zh * 60 + zm);
    return {};
}

tQCKResult ReadQCKCoordinates(const tQCKColumns &t, tQCKRead &v)
{
    if (!ReadCoordinate(t.Lon, 3, 180, u'E', u'W', v.LonDeg, v.LonMin, v.LonSec, v.LonDir, DirEast, DirWest))
        return Refused(QStringLiteral("qckBadCoordinate"), t.Lon);
    if (!ReadCoordinate(t.Lat, 2, 90, u'N', u'S', v.LatDeg, v.LatMin, v.LatSec, v.LatDir, DirNorth, DirSouth))
        return Refused(QStringLiteral("qckBadCoordinate"), t.Lat);
    return {};
}

// Person, place, country and zone name as a chart file can hold them; every change and
// every flaw of the columns is noted in result.
void MendQCKTexts(const tQCKColumns &t, const QString &name, tQCKRead &v, tQCKResult &result)
{
    const auto note = [&result](const char *key, tAAFField field, const QString &detail = {}) {
        result.Notes.append({QString::fromLatin1(key), field, detail});
    };
    // The place column holds place and country; the country is the last part, so
    // "Seattle, WA, USA" keeps "Seattle - WA" as its place.
    const QString placeText = t.Place.trimmed();
    const qsizetype comma = placeText.lastIndexOf(u',');
    QString &place = v.Place;
    QString &country = v.Country;
    place = comma < 0 ? placeText : placeText.left(comma).trimmed();
    country = comma < 0 ? QString() : placeText.mid(comma + 1).trimmed();
    if (place.contains(u',')) {
        const QString joined = PlaceWithoutCommas(place);
        note("qckPlaceCommas", tAAFField::Place, joined);
        place = joined;
    }
    // The person text holds one comma, between name and first name.
    QString &person = v.Person;
    person = name;
    const qsizetype firstComma = person.indexOf(u',');
    if (firstComma >= 0 && person.indexOf(u',', firstComma + 1) >= 0) {
        QString rest = person.mid(firstComma + 1);
        rest.replace(u',', u' ');
        person = person.left(firstComma + 1) + rest.simplified();
        note("qckNameCommas", tAAFField::Person, person);
    }
    if (ReplaceNumberSign(person))
        note("qckNumberSign", tAAFField::Person, person);
    if (ReplaceNumberSign(place))
        note("qckNumberSign", tAAFField::Place, place);
    if (ReplaceNumberSign(country))
        note("qckNumberSign", tAAFField::Country, country);
    if (ReplaceNumberSign(v.ZoneName))
        note("qckNumberSign", tAAFField::ZoneName, v.ZoneName);
    if (v.ZoneName.contains(u',')) {
        v.ZoneName.replace(u',', u' ');
        note("qckZoneNameComma", tAAFField::ZoneName, v.ZoneName);
    }
    if (t.NameCut)
        note("qckCutChar", tAAFField::Person);
    if (t.NameBroken)
        note("qckBrokenChar", tAAFField::Person);
    if (t.PlaceCut)
        note("qckCutChar", tAAFField::Place);
    if (t.PlaceBroken)
        note("qckBrokenChar", tAAFField::Place);
}

// The chart of the values read, with result's notes; refused when its date cannot be
// written.
tQCKResult ChartOfQCK(const tQCKRead &v, tAAFChart &c, tQCKResult result)
{
    // Local mean time is the zone named "LMT" whose offset is that of the longitude (to
    // the minute the column holds); another offset under that name is a fixed zone.
    const double lon = (v.LonDeg + v.LonMin / 60.0 + v.LonSec / 3600.0) * (v.LonDir == DirWest ? -1 : 1);
    const bool namedLMT = v.ZoneName.compare(u"LMT", Qt::CaseInsensitive) == 0;
    const bool lmt = namedLMT && std::abs(v.ZoneEastMinutes - lon * 4.0) <= 1.0;

    const tDateTextEnv &env = ConversionEnv();
    c = tAAFChart();
    c.Person = v.Person;
    c.Kind = akEvent;
    c.Date = StringFromDate(v.Year, v.Month, v.Day, {}, env);
    if (c.Date.isEmpty())
        return Refused(QStringLiteral("qckBadDate"), v.DateText);
    c.Time = StringFromTime(v.Hour, v.Minute, v.Second, env);
    if (lmt) {
        c.Zone = QStringLiteral("L");
        c.ZoneName = QStringLiteral("LMT");
    } else {
        // Another offset is a fixed zone, whatever its name: the chart file keeps the name,
        // and mean time is read from its zone fields alone.
        c.Zone = TZToStr(v.ZoneValue);
        c.ZoneName = v.ZoneName;
    }
    c.Lon = StringFromDeg(v.LonDeg, v.LonMin, v.LonSec, v.LonDir);
    c.Lat = StringFromDeg(v.LatDeg, v.LatMin, v.LatSec, v.LatDir);
    c.Place = v.Place;
    c.Country = v.Country;
    return result;
}

tQCKResult ChartFromColumns(const tQCKColumns &t, tAAFChart &c, QString &name)
{
    if (t.Length < QCKMinLineLength)
        return Refused(QStringLiteral("qckShortLine"));
    name = t.Name.trimmed();
    tQCKRead v;
    for (const auto stage : {ReadQCKDate, ReadQCKTime, ReadQCKZone, ReadQCKCoordinates}) {
        tQCKResult refused = stage(t, v);
        if (!refused.ok())
            return refused;
    }
    tQCKResult result;
    MendQCKTexts(t, name, v, result);
    return ChartOfQCK(v, c, std::move(result));
}

int FormFit(bool looksLike, const tQCKColumns &columns)
{
    tQCKRead v;
    if (!looksLike || !ReadQCKDate(columns, v).ok() || !ReadQCKTime(columns, v).ok())
        return 0;
    tAAFChart chart;
    QString name;
    return ChartFromColumns(columns, chart, name).ok() ? 2 : 1;
}

} // namespace

tQCKResult ChartFromQCKBytes(const QByteArray &line, tAAFChart &chart, QString &name)
{
    QByteArrayView b = line;
    while (b.endsWith('\r') || b.endsWith('\n'))
        b.chop(1);
    if (OnlyBlanks(b))
        return Refused(QString());
    return ChartFromColumns(ColumnsOfBytes(line), chart, name);
}

tQCKResult ChartFromQCK(const QString &line, tAAFChart &chart, QString &name)
{
    if (line.trimmed().isEmpty())
        return Refused(QString());
    return ChartFromColumns(ColumnsOfText(line), chart, name);
}

tQCKResult ConvertFromQCK(const tAAFChart &chart, const tPlanetList *bodies, int houseSystem,
                          QStringList &chartLines)
{
    QStringList out;
    const tAAFWriteResult written = WriteAAF(out, chart, false, bodies, houseSystem, ConversionEnv());
    if (!written.ok()) {
        tQCKResult refused = Refused(written.MessageKey.isEmpty() ? QStringLiteral("qckBadChart") : written.MessageKey);
        refused.Field = written.Field;
        return refused;
    }
    chartLines = QStringList{AAFConvertedLine} + out;
    return {};
}
