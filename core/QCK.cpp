#include "QCK.h"

#include "AAF.h"
#include "ChartGroups.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"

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

// The chart just read as one QCK line.
tQCKResult QCKLineOf(const tAAFReadResult &read, const tAAFChart &c, QString &qckLine)
{
    const tDateTextEnv &env = ConversionEnv();
    if (!read.ok())
        return Refused(QStringLiteral("qckBadChart"), AAFFieldName(read.Field));

    // Name, with the first name after a comma.
    const qsizetype comma = c.Person.indexOf(u',');
    const QString last = (comma < 0 ? c.Person : c.Person.left(comma)).trimmed();
    const QString first = comma < 0 ? QString() : c.Person.mid(comma + 1).trimmed();
    const QString name = first.isEmpty() ? last : last + u',' + first;

    // Date, in the calendar in force at the time.
    int y = 0, m = 0, d = 0;
    bool greg = false, jul = false;
    if (!DateFromString(c.Date, y, m, d, greg, jul, env))
        return Refused(QStringLiteral("qckBadChart"), AAFFieldName(tAAFField::Date));
    const bool julian = jul || (!greg && BeforeReform(y, m, d));
    const double jd = SweJulDay(y, m, d, 12.0, julian ? JulianCal : GregorianCal);
    double hour = 0;
    if (!SweRevJul(jd, jd >= GregorianStartNoon ? GregorianCal : JulianCal, y, m, d, hour))
        return Refused(QStringLiteral("qckBadChart"), AAFFieldName(tAAFField::Date));
    // Four columns hold the year: 0000 to 9999, and -001 to -999 for the years BC.
    if (y < -999 || y > 9999)
        return Refused(QStringLiteral("qckYearRange"), QString::number(y));
    const QString year = y >= 0 ? Pad(y, 4) : u'-' + Pad(-y, 3);

    // Time; an unknown time is noon.
    int h = 12, mi = 0, s = 0;
    if (!c.Time.trimmed().isEmpty() && !TimeFromString(c.Time, h, mi, s, env))
        return Refused(QStringLiteral("qckBadChart"), AAFFieldName(tAAFField::Time));
    const QString ampm = h >= 12 ? QStringLiteral("PM") : QStringLiteral("AM");
    const int h12 = h > 12 ? h - 12 : h;

    // Coordinates.
    int lonDeg = 0, lonMin = 0, lonSec = 0, latDeg = 0, latMin = 0, latSec = 0;
    const tDirCode lonDir = DegFromString(c.Lon, lonDeg, lonMin, lonSec, true);
    const tDirCode latDir = DegFromString(c.Lat, latDeg, latMin, latSec, false);
    if (lonDir == DirInvalid)
        return Refused(QStringLiteral("qckBadChart"), AAFFieldName(tAAFField::Longitude));
    if (latDir == DirInvalid)
        return Refused(QStringLiteral("qckBadChart"), AAFFieldName(tAAFField::Latitude));

    // Zone: the offset in force (daylight saving included), east negative. Local mean
    // time is the offset of the longitude.
    QString zoneName = c.ZoneName;
    int offset = 0; // minutes east of Greenwich
    bool zoneOk = false;
    const int zone = StrToTZ(c.Zone, &zoneOk);
    if (zone == LMTZone) {
        const double lon = (lonDeg + lonMin / 60.0 + lonSec / 3600.0) * (lonDir == DirWest ? -1 : 1);
        offset = int(std::lround(lon * 4.0));
        zoneName = QStringLiteral("LMT");
    } else if (zoneOk) {
        offset = (zone / 100) * 60 + zone % 100;
    } else {
        return Refused(QStringLiteral("qckBadChart"), AAFFieldName(tAAFField::Zone));
    }
    if (std::abs(offset) >= 100 * 60)
        return Refused(QStringLiteral("qckBadChart"), AAFFieldName(tAAFField::Zone));
    const QString zoneText = QString(offset >= 0 ? u'-' : u'+') + Pad(std::abs(offset) / 60, 2) + u':'
                             + Pad(std::abs(offset) % 60, 2);

    const QString place = c.Country.isEmpty() ? c.Place : c.Place + u',' + c.Country;

    qckLine = ExtendString(name, 23) + QString(MonthAbbrev[size_t(m - 1)]) + u' ' + Pad(d, 2) + QStringLiteral(", ") + year
              + Pad(h12, 2) + u':' + Pad(mi, 2) + u':' + Pad(s, 2) + u' ' + ampm + u' ' + ExtendString(zoneName, 3)
              + zoneText + CoordinateColumn(lonDeg, lonMin, lonSec, 3, lonDir == DirWest ? u'W' : u'E') + u'"'
              + CoordinateColumn(latDeg, latMin, latSec, 2, latDir == DirSouth ? u'S' : u'N') + u'"'
              + ExtendString(place, 25) + u' ';
    return {};
}

} // namespace

tQCKResult ConvertToQCK(const QStringList &lines, qsizetype a93Index, QString &qckLine)
{
    tAAFChart c;
    const tAAFReadResult read = ReadAAF(lines.mid(a93Index), c, ConversionEnv());
    return QCKLineOf(read, c, qckLine);
}

tQCKResult ConvertToQCK(QStringView chartText, QString &qckLine)
{
    tAAFChart c;
    // The line carries no comment: a long one is kept whole in one text, not line by line.
    const tAAFReadResult read = ReadAAFText(chartText, c, ConversionEnv(), 1);
    return QCKLineOf(read, c, qckLine);
}

tQCKResult ConvertFromQCK(const QString &line, QStringList &chartLines, QString &name)
{
    QString t = line;
    while (t.endsWith(u'\r') || t.endsWith(u'\n'))
        t.chop(1);
    // Marks that some writers leave in their lines.
    const qsizetype mark = t.indexOf(QStringLiteral("=\"'"));
    if (mark >= 0)
        t.remove(mark, 3);
    const qsizetype fmt = t.indexOf(QStringLiteral("%02d:%02d:%02d"));
    if (fmt >= 0)
        t.remove(fmt, 14);
    if (t.trimmed().isEmpty())
        return Refused(QString());
    if (t.size() < QCKMinLineLength)
        return Refused(QStringLiteral("qckShortLine"));

    name = t.left(23).trimmed();

    // Date.
    int month = 0;
    const QString monthText = t.mid(23, 3).toUpper();
    for (int i = 0; i < 12; ++i)
        if (monthText == MonthAbbrev[size_t(i)])
            month = i + 1;
    if (month == 0)
        return Refused(QStringLiteral("qckBadDate"), t.mid(23, 3));
    int day = 0, year = 0;
    if (!ReadNumber(t.mid(27, 2), 2, day))
        return Refused(QStringLiteral("qckBadDate"), t.mid(27, 2));
    const QString yearText = t.mid(31, 4).trimmed();
    const bool bc = yearText.startsWith(u'-');
    if (!ReadNumber(bc ? yearText.mid(1) : yearText, 4, year))
        return Refused(QStringLiteral("qckBadDate"), t.mid(31, 4));
    if (bc)
        year = -year;
    if (day < 1 || day > DaysOfMonth(year, month, day))
        return Refused(QStringLiteral("qckBadDate"), t.mid(23, 12));

    // Time: hh:mm[:ss], 12-hour with AM/PM or 24-hour without.
    const QStringList parts = t.mid(35, 8).trimmed().split(u':');
    int h = 0, mi = 0, s = 0;
    if (parts.size() < 2 || parts.size() > 3 || !ReadNumber(parts.at(0), 2, h) || !ReadNumber(parts.at(1), 2, mi)
        || (parts.size() == 3 && !ReadNumber(parts.at(2), 2, s)))
        return Refused(QStringLiteral("qckBadTime"), t.mid(35, 8));
    const QString ampm = t.mid(44, 2).toUpper();
    if (ampm == u"AM" || ampm == u"PM") {
        if (h > 12)
            return Refused(QStringLiteral("qckBadTime"), t.mid(35, 11));
        if (ampm == u"PM" && h < 12)
            h += 12;
        else if (ampm == u"AM" && h == 12)
            h = 0; // 12 AM is midnight
    }
    if (h > 23 || mi > 59 || s > 59)
        return Refused(QStringLiteral("qckBadTime"), t.mid(35, 11));

    // Zone: "-" east, "+" west.
    const QString zoneName = t.mid(46, 4).trimmed();
    const QString z = t.mid(50, 6);
    int zh = 0, zm = 0;
    if (z.size() != 6 || (z.at(0) != u'-' && z.at(0) != u'+') || z.mid(1, 2).trimmed().size() != 2
        || !ReadNumber(z.mid(1, 2), 2, zh) || z.mid(4, 2).trimmed().size() != 2 || !ReadNumber(z.mid(4, 2), 2, zm)
        || zh > 18 || zm > 59)
        return Refused(QStringLiteral("qckBadZone"), z);
    const int zoneValue = (z.at(0) == u'-' ? 1 : -1) * (zh * 100 + zm);

    // Coordinates.
    int lonDeg = 0, lonMin = 0, lonSec = 0, latDeg = 0, latMin = 0, latSec = 0;
    tDirCode lonDir = DirInvalid, latDir = DirInvalid;
    if (!ReadCoordinate(t.mid(56, 9), 3, 180, u'E', u'W', lonDeg, lonMin, lonSec, lonDir, DirEast, DirWest))
        return Refused(QStringLiteral("qckBadCoordinate"), t.mid(56, 9));
    if (!ReadCoordinate(t.mid(66, 8), 2, 90, u'N', u'S', latDeg, latMin, latSec, latDir, DirNorth, DirSouth))
        return Refused(QStringLiteral("qckBadCoordinate"), t.mid(66, 8));

    const QString placeText = t.mid(75, 25).trimmed();
    const qsizetype comma = placeText.indexOf(u',');

    const tDateTextEnv &env = ConversionEnv();
    tAAFChart c;
    c.Person = name;
    c.Kind = akEvent;
    c.Date = StringFromDate(year, month, day, false, false, false, false, env);
    if (c.Date.isEmpty())
        return Refused(QStringLiteral("qckBadDate"), t.mid(23, 12));
    c.Time = StringFromTime(h, mi, s, env);
    if (zoneName.compare(u"LMT", Qt::CaseInsensitive) == 0) {
        c.Zone = QStringLiteral("L");
        c.ZoneName = QStringLiteral("LMT");
    } else {
        c.Zone = TZToStr(zoneValue);
        c.ZoneName = zoneName;
    }
    c.Lon = StringFromDeg(lonDeg, lonMin, lonSec, lonDir);
    c.Lat = StringFromDeg(latDeg, latMin, latSec, latDir);
    c.Place = (comma < 0 ? placeText : placeText.left(comma)).trimmed();
    c.Country = comma < 0 ? QString() : placeText.mid(comma + 1).trimmed();

    QStringList out;
    const tAAFWriteResult written = WriteAAF(out, c, false, nullptr, 0, env);
    if (!written.ok())
        return Refused(written.MessageKey.isEmpty() ? QStringLiteral("qckBadChart") : written.MessageKey,
                       AAFFieldName(written.Field));
    chartLines = QStringList{AAFConvertedLine} + out;
    return {};
}
