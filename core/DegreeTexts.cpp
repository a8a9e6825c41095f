#include "DegreeTexts.h"

#include "DateTexts.h"

#include <QReadLocker>
#include <QRegularExpression>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Entries 4 and 5 change with the language while worker threads format coordinates.
QReadWriteLock gDirLock;
QString gDirLetters[6] = {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("N"),
                          QStringLiteral("S"), QStringLiteral("E"), QStringLiteral("W")};

// Whole decimal number with an optional sign, ASCII digits only. QString::toInt
// alone would stop at an embedded NUL and accept "12\0abc" as 12.
qint64 ToNumber(const QString &text, bool *ok)
{
    *ok = false;
    const qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (text.size() <= start)
        return 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return 0;
    }
    const qint64 value = text.toLongLong(ok);
    return *ok ? value : 0;
}

int ToInt(const QString &text, bool *ok)
{
    const qint64 value = ToNumber(text, ok);
    if (*ok && (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()))
        *ok = false;
    return *ok ? int(value) : 0;
}

// A one-character direction letter that cannot be mistaken for part of the number
// or for the latitude letters.
bool UsableDirLetter(const QString &letter)
{
    if (letter.size() != 1)
        return false;
    const QChar c = letter.at(0);
    return !c.isDigit() && !c.isSpace() && c != u'-' && c != u'+' && c != u'\'' && c != DegSign
           && c != u'N' && c != u'S' && c != QChar(0);
}

} // namespace

QString DirLetters(int code)
{
    if (code < 0 || code > 5)
        return QStringLiteral("-");
    QReadLocker lock(&gDirLock);
    return gDirLetters[code];
}

bool SetDirLetters(const QString &east, const QString &west)
{
    QString e = east.trimmed();
    QString w = west.trimmed();
    const bool taken = UsableDirLetter(e) && UsableDirLetter(w) && e != w;
    if (!taken) {
        e = QStringLiteral("E");
        w = QStringLiteral("W");
    }
    QWriteLocker lock(&gDirLock);
    gDirLetters[DirEast] = e;
    gDirLetters[DirWest] = w;
    return taken;
}

QString RelabelLongitude(const QString &text, const QString &oldEast, const QString &oldWest)
{
    qsizetype last = text.size() - 1;
    while (last >= 0 && text.at(last).isSpace())
        --last;
    if (last < 0)
        return text;
    const QString letter = text.mid(last, 1);
    tDirCode dir = DirInvalid;
    if (letter == oldEast)
        dir = DirEast;
    else if (letter == oldWest)
        dir = DirWest;
    else
        return text;
    QString out = text;
    out.replace(last, 1, DirLetters(dir));
    return out;
}

int GetValidValue(const QString &text, int bound, bool &ok)
{
    const QString t = text.trimmed();
    bool isInt = false;
    const int value = ToInt(t, &isInt);
    if (!isInt) {
        ok = false;
        return 0;
    }
    // A minus sign is refused even on zero: degree texts carry their sign in the letter.
    if (value < 0 || t.startsWith(u'-') || value >= bound)
        ok = false;
    return value;
}

tDirCode DegFromString(const QString &text, int &degrees, int &minutes, int &seconds,
                       bool isLongitude, QChar separator)
{
    degrees = minutes = seconds = 0;
    QString t = text.trimmed();
    if (t.isEmpty())
        return DirEmpty;

    const QString last = t.right(1);
    tDirCode dir;
    if (last == u"N")
        dir = DirNorth;
    else if (last == u"S")
        dir = DirSouth;
    else {
        QReadLocker lock(&gDirLock);
        if (last == gDirLetters[DirWest])
            dir = DirWest;
        else if (last == gDirLetters[DirEast])
            dir = DirEast;
        else
            return DirInvalid;
    }
    const bool isLonLetter = dir == DirEast || dir == DirWest;
    if (isLonLetter != isLongitude)
        return DirInvalid;

    t.chop(1);
    const qsizetype sep = t.indexOf(separator);
    if (sep < 0)
        return DirInvalid;

    bool ok = true;
    degrees = GetValidValue(t.left(sep), isLongitude ? 181 : 91, ok);
    const QString rest = t.mid(sep + 1);
    const qsizetype tick = rest.indexOf(u'\'');
    if (tick >= 0) {
        minutes = GetValidValue(rest.left(tick), 60, ok);
        seconds = GetValidValue(rest.mid(tick + 1), 60, ok);
    } else {
        minutes = GetValidValue(rest, 60, ok);
        seconds = 0;
    }
    // The calculation expects latitudes within +-90: 90°00 is the largest.
    if (ok && !isLongitude && degrees == 90 && (minutes > 0 || seconds > 0))
        ok = false;
    return ok ? dir : DirInvalid;
}

namespace {

// The direction of a typed letter: the current language's East and West letters first,
// then N, S, E and W; small letters count as capitals.
tDirCode TypedLetterDirection(QChar c)
{
    const QString letter = QString(c).toUpper();
    {
        QReadLocker lock(&gDirLock);
        if (letter == gDirLetters[DirEast].toUpper())
            return DirEast;
        if (letter == gDirLetters[DirWest].toUpper())
            return DirWest;
    }
    if (letter == u"N")
        return DirNorth;
    if (letter == u"S")
        return DirSouth;
    if (letter == u"E")
        return DirEast;
    if (letter == u"W")
        return DirWest;
    return DirInvalid;
}

// Degrees, minutes and seconds separated by blanks, colons, degree signs or ticks, as one
// number of whole seconds. Only the last number may have a decimal fraction. False for
// anything else, for minutes or seconds of 60 and more and for more than `maxDegrees`.
bool TypedNumbersToSeconds(const QString &text, int maxDegrees, qint64 &seconds)
{
    static const QRegularExpression separators(QStringLiteral("[\\s:\\x{00B0}'\\x{2032}\\x{2033}\"]+"));
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,12}(\\.[0-9]{1,12})?$"));
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 3)
        return false;
    double total = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (!number.match(part).hasMatch())
            return false;
        if (part.contains(u'.') && i != parts.size() - 1)
            return false;
        const double v = part.toDouble();
        if (i > 0 && v >= 60)
            return false;
        total += v * (i == 0 ? 3600.0 : i == 1 ? 60.0 : 1.0);
    }
    // Default rounding mode: halves to the even neighbour, as the display texts round.
    const double rounded = std::nearbyint(total);
    if (!(rounded <= maxDegrees * 3600.0))
        return false;
    seconds = qint64(rounded);
    return true;
}

} // namespace

tDirCode ReadTypedCoordinate(const QString &text, bool isLongitude, int &degrees, int &minutes,
                             int &seconds)
{
    degrees = minutes = seconds = 0;
    QString t = text.trimmed();
    if (t.isEmpty())
        return DirEmpty;
    {
        int d, m, s;
        const tDirCode dir = DegFromString(t, d, m, s, isLongitude, DegSign);
        if (dir != DirInvalid) {
            degrees = d;
            minutes = m;
            seconds = s;
            return dir;
        }
    }

    static const QRegularExpression fileForm(QStringLiteral("^([0-9]+)(\\p{L})([0-9]+(:[0-9]+)?)$"));
    static const QRegularExpression anyLetter(QStringLiteral("\\p{L}"));
    tDirCode dir = DirInvalid;
    if (t.back().isLetter()) {
        // "13 24 E", "52.5 N", "13°24 e"
        dir = TypedLetterDirection(t.back());
        t.chop(1);
    } else if (const QRegularExpressionMatch match = fileForm.match(t); match.hasMatch()) {
        // The chart-file form: the letter between degrees and minutes ("52n31", "13e24:36").
        dir = TypedLetterDirection(match.captured(2).at(0));
        t = match.captured(1) + u':' + match.captured(3);
    } else {
        // Decimal degrees (or blank-separated numbers) with an optional sign: minus is
        // South or West.
        const bool negative = t.startsWith(u'-');
        if (negative || t.startsWith(u'+'))
            t.remove(0, 1);
        dir = isLongitude ? (negative ? DirWest : DirEast) : (negative ? DirSouth : DirNorth);
    }
    // An unknown letter, a second letter, or a sign beside a letter.
    if (dir == DirInvalid || t.contains(anyLetter) || t.contains(u'-') || t.contains(u'+'))
        return DirInvalid;
    const bool isLonLetter = dir == DirEast || dir == DirWest;
    if (isLonLetter != isLongitude)
        return DirInvalid;

    qint64 total = 0;
    if (!TypedNumbersToSeconds(t, isLongitude ? 180 : 90, total))
        return DirInvalid;
    degrees = int(total / 3600);
    minutes = int(total % 3600 / 60);
    seconds = int(total % 60);
    return dir;
}

QString StringFromDeg(int degrees, int minutes, int seconds, tDirCode direction, QChar separator)
{
    QString s = QString::number(degrees) + separator + inttostr2(minutes);
    if (seconds > 0)
        s += u'\'' + inttostr2(seconds);
    return s + u' ' + DirLetters(direction);
}

QString StringFromLatLon(bool isLongitude, QChar separator, bool aligned, double value)
{
    if (!std::isfinite(value))
        value = 0;
    const tDirCode dir = value < 0 ? (isLongitude ? DirWest : DirSouth)
                                   : (isLongitude ? DirEast : DirNorth);
    const double v = std::fabs(value);
    double whole = std::trunc(v);
    // Default rounding mode: halves go to the even neighbour.
    double m = std::nearbyint((v - whole) * 60.0);
    if (m >= 60) {
        whole += 1;
        m = 0;
    }
    // Degrees as a whole number of any size without going through int.
    QString s = QString::number(whole, 'f', 0) + separator + inttostr2(int(m));
    if (aligned) {
        // Pad by the degrees actually written, so 9.9999 (written 10°00) is not indented.
        if (whole < 10)
            s.prepend(u' ');
        s += DirLetters(dir);
    } else {
        s += u' ' + DirLetters(dir);
    }
    return s;
}

bool GetLatLon(const QString &lonText, const QString &latText, double &longitude,
               double &latitude, QChar separator)
{
    auto value = [separator](const QString &text, bool isLongitude, bool &valid) {
        int d, m, s;
        const tDirCode dir = DegFromString(text, d, m, s, isLongitude, separator);
        if (dir == DirInvalid) {
            valid = false;
            return 0.0;
        }
        const double v = d + m / 60.0 + s / 3600.0;
        return (dir == DirWest || dir == DirSouth) ? -v : v;
    };
    bool valid = true;
    longitude = value(lonText, true, valid);
    latitude = value(latText, false, valid);
    return valid;
}

QString AAFDeg(int degrees, int minutes, int seconds, tDirCode direction)
{
    static const char *const letters[6] = {"", "", "n", "s", "e", "w"};
    QString s = QString::number(degrees);
    if (direction <= DirWest)
        s += QLatin1String(letters[direction]);
    s += inttostr2(minutes);
    if (seconds > 0)
        s += u':' + inttostr2(seconds);
    return s;
}

QString AAFDegFromString(const QString &text, bool isLongitude, QChar separator)
{
    int d, m, s;
    const tDirCode dir = DegFromString(text, d, m, s, isLongitude, separator);
    if (dir < DirNorth)
        return isLongitude ? QStringLiteral("0e00") : QStringLiteral("0n00");
    return AAFDeg(d, m, s, dir);
}

QString SignedStr(int zone)
{
    if (zone == LMTZone)
        return QStringLiteral("L");
    const int h = zone / 100;
    const int m = std::abs(zone - 100 * h);
    QString s;
    if (zone < 0)
        s = u'-';
    else if (zone > 0)
        s = u'+';
    s += QString::number(std::abs(qint64(h)));
    if (m != 0)
        s += u':' + QString::number(m);
    return s;
}

QString TZToStr(int zone)
{
    const int h = zone / 100;
    const int m = std::abs(zone - 100 * h);
    if (h == 99)
        return QStringLiteral("L");
    QString s = zone < 0 ? QStringLiteral("-") : QStringLiteral("+");
    s += QString::number(std::abs(qint64(h)));
    if (m > 0)
        s += u':' + inttostr2(m);
    return s;
}

int StrToTZ(const QString &text, bool *ok)
{
    auto verdict = [ok](bool v) {
        if (ok)
            *ok = v;
    };
    const QString t = text.trimmed();
    if (t.contains(u'L')) {
        // Only the bare "L" is a well-formed zone text; anything else holding an
        // "L" still reads as local mean time, as it always has.
        verdict(t == u"L");
        return LMTZone;
    }
    // The largest hour count whose value (hours * 100 + 59) still fits an int.
    constexpr qint64 maxHours = (std::numeric_limits<int>::max() - 59) / 100;
    const qsizetype colon = t.indexOf(u':');
    bool okH = false;
    const qint64 h = ToNumber((colon < 0 ? t : t.left(colon)).trimmed(), &okH);
    if (!okH || h > maxHours || h < -maxHours) {
        verdict(false);
        return 0;
    }
    if (colon < 0) {
        verdict(true);
        return int(h * 100);
    }
    const QString mText = t.mid(colon + 1).trimmed();
    bool okM = false;
    const int mm = ToInt(mText, &okM);
    // The minutes carry no sign of their own: the sign of the text applies to them.
    if (!okM || mText.startsWith(u'-') || mText.startsWith(u'+') || mm >= 60) {
        verdict(false);
        return 0;
    }
    verdict(true);
    return int(t.startsWith(u'-') ? h * 100 - mm : h * 100 + mm);
}
