/*
 * Turns dates and times into display or chart-file text and back, and does the calendar arithmetic
 * behind both. Reading blanks out the era marker, AM/PM text and format words, scans what is left
 * into plain numbers, then checks ranges; when that fails, the public readers fill in today or the
 * current time and return false. Writing walks the tokens of the configured format. The move
 * routines chain the two: read, step one field with carry, write again. Settings, era marker and
 * clock arrive through tDateTextEnv. Years stay astronomical inside and become display years only
 * where text is written or parsed.
 */
#include "DateTexts.h"

#include "LangData.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- calendar

namespace {
constexpr qint64 kDaysFrom1970To1899 = -25569; // 30 Dec 1899 relative to 1 Jan 1970
// Used by parseDate and by dateInDisplayRange, so that reader and writer accept the same span of
// years.
constexpr int kMaxDisplayYear = 9999;

// Division rounding toward minus infinity, where C++ rounds toward zero: floorDiv(-1, 400) is -1,
// not 0. The calendar routines rely on it so that years and days before their origin fall into the
// right cycle. The divisor must not be zero.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1 Jan 1970 of a proleptic Gregorian date (month 1-12).
qint64 daysFromCivil(qint64 y, int m, qint64 d)
{
    // January and February count with the previous year, so the computed year starts in March and
    // the leap day comes last.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // The 153 formula gives the days before a month counted from March, whose lengths repeat in
    // groups of five months totalling 153 days. The day is simply added, so values outside the
    // month run on into its neighbours, which DayNumber needs.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days, and 719468 days lie between 1 March of year 0 and 1
    // January 1970. For 1 January 1970: era 4, year of era 369, day of year 306, so 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil: shifts the origin back to 1 March of year 0, splits off the 400-year
// cycle, then finds the year, the March-based month and the day.
void civilFromDays(qint64 z, qint64 &y, int &m, int &d)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // Taking out the leap days collected so far (one per 1460 days, none per 36524, one at the
    // very end of the cycle) leaves a count that divides evenly by 365.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get their own year back
    // here.
    y = yoe + era * 400 + (m <= 2);
}

// ISO weekday of a date in the calendar it is read in; Julian day number 0 was a Monday.
int WeekdayInCalendar(int year, int month, int day, bool isGregorian, bool isJulian)
{
    const qint64 jdn = CalendarDayNumber(year, month, day, InJulianCalendar(year, month, day, isGregorian, isJulian));
    // The floored remainder is 0 for Monday, also for negative day numbers. 1 January 1970 is
    // 2440588, remainder 3, so 4, a Thursday.
    return int(jdn - floorDiv(jdn, 7) * 7) + 1;
}

// The year number a display text shows for an astronomical year.
qint64 displayYear(int year) { return year < 1 ? 1 - qint64(year) : qint64(year); }

} // namespace

// 14 October 1582 still counts as before the reform, 15 October does not. The ten dates from 5 to
// 14 October therefore read as Julian when unmarked.
bool BeforeGregorianReform(int year, int month, int day)
{
    return year < 1582 || (year == 1582 && (month < 10 || (month == 10 && day < 15)));
}

bool InJulianCalendar(int year, int month, int day, bool isGregorian, bool isJulian)
{
    return isJulian || (!isGregorian && BeforeGregorianReform(year, month, day));
}

// The remainder test also holds for negative years, because a multiple of four leaves 0 whatever
// its sign.
bool IsLeapYearIn(int year, bool julian) { return julian ? year % 4 == 0 : IsLeapYear(year); }

int DaysInMonthIn(int year, int month, bool julian)
{
    if (month == 2)
        return IsLeapYearIn(year, julian) ? 29 : 28;
    // February is already handled, so any year would do here. A month outside 1-12 still comes
    // back as 0.
    return DaysInMonth(2001, month);
}

// Counts from March of the year -4800, with the leap day last. The month must be 1-12, as nothing
// here carries it into the year. The two calendars join without a gap at the reform: 4 October
// 1582 Julian gives 2299160 and 15 October 1582 Gregorian gives 2299161.
qint64 CalendarDayNumber(int year, int month, int day, bool julian)
{
    const qint64 a = month <= 2 ? 1 : 0;
    const qint64 y = qint64(year) + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    const qint64 base = day + (153 * m + 2) / 5 + 365 * y + floorDiv(y, 4);
    return julian ? base - 32083 : base - floorDiv(y, 100) + floorDiv(y, 400) - 32045;
}

void DateFromCalendarDayNumber(qint64 jdn, bool julian, int &year, int &month, int &day)
{
    if (!julian) {
        // 1 January 1970 is Julian day number 2440588.
        qint64 y = 0;
        civilFromDays(jdn - 2440588, y, month, day);
        year = int(y);
        return;
    }
    // The offset is one less than the 32083 of CalendarDayNumber, because days are counted from 0
    // here and the 1 is added back when the day is formed.
    const qint64 c = jdn + 32082;
    // Four Julian years have 1461 days. For 2299160, c is 2331242, d is 6382, e is 217 and m is 7,
    // which gives 4 October 1582.
    const qint64 d = floorDiv(4 * c + 3, 1461);
    const qint64 e = c - floorDiv(1461 * d, 4);
    const qint64 m = floorDiv(5 * e + 2, 153);
    day = int(e - floorDiv(153 * m + 2, 5) + 1);
    month = int(m + 3 - 12 * floorDiv(m, 10));
    year = int(d - 4800 + floorDiv(m, 10));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The check must precede the table lookup, which would otherwise read outside the array.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

qint64 DayNumber(int year, int month, int day)
{
    // The month is made zero-based so that floored division carries it into the year: month 13 of
    // 2020 becomes January 2021, and month 0 of 2020 becomes December 2019.
    const qint64 m0 = qint64(month) - 1;
    const qint64 y = qint64(year) + floorDiv(m0, 12);
    const int m = int(m0 - floorDiv(m0, 12) * 12) + 1;
    return daysFromCivil(y, m, day) - kDaysFrom1970To1899;
}

void DateFromDayNumber(qint64 dayNumber, int &year, int &month, int &day)
{
    qint64 y = 0;
    // Undoes the shift of DayNumber, going back to days since 1970 before the conversion.
    civilFromDays(dayNumber + kDaysFrom1970To1899, y, month, day);
    year = int(y);
}

int IsoWeekday(qint64 dayNumber)
{
    // 30 Dec 1899 was a Saturday (6).
    return int((dayNumber % 7 + 7 + 5) % 7) + 1;
}

// ---------------------------------------------------------------- environment

tDateTextEnv tDateTextEnv::Current()
{
    return tDateTextEnv{CurrentFS(), GetTrans(QStringLiteral("BCStr")), CurrentClock()};
}

namespace {

// The fallback clock is static, so the returned reference stays good; a clock taken from env lives
// only as long as something keeps hold of it.
const tClock &clockOf(const tDateTextEnv &env)
{
    static const tSystemClock systemClock;
    return env.Clock ? *env.Clock : systemClock;
}

// A clock that yields an invalid date is replaced by 1 January 2000, so callers get usable numbers
// whatever happens.
QDate todayOf(const tDateTextEnv &env)
{
    const QDate today = clockOf(env).Today();
    return today.isValid() ? today : QDate(2000, 1, 1);
}

// ---------------------------------------------------------------- scanning

struct tNumber
{
    qint64 value = 0;
    // Kept beside the value because leading zeros matter for years: "43" falls under the century
    // window of parseDate, "0043" means the year 43.
    int digits = 0;
};

enum class CharKind { Digit, Neutral, Separator, Invalid };

CharKind kindOf(char32_t c)
{
    // Accepts the decimal digits of every script, not just ASCII; scanNumbers takes their value
    // with digitValue.
    if (QChar::isDigit(c))
        return CharKind::Digit;
    if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format)
        return CharKind::Neutral; // blanks, and direction marks some locales put into dates
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return CharKind::Separator;
    default:
        return CharKind::Invalid; // words, other numbers, symbols, control characters
    }
}

// Reads the decimal numbers of a text such as "05.03.2016" or "14:30:05".
// Blanks may stand anywhere; nothing else before the first number; at most
// one separator character between two numbers and after the last one (so that
// "15.3.-43" is not taken as a date of 43 AD). At most nine digits a number.
bool scanNumbers(const QString &text, QList<tNumber> &numbers, int maxNumbers)
{
    numbers.clear();
    bool inNumber = false;
    int separators = 0;
    // Goes by whole code points, so digits and marks stored as surrogate pairs are classified
    // correctly.
    for (const char32_t c : text.toUcs4()) {
        switch (kindOf(c)) {
        case CharKind::Digit:
            if (!inNumber) {
                if (numbers.size() >= maxNumbers)
                    return false;
                // numbers is empty only before the first digit, so this rejects a leading sign or
                // dot as in "-5.3.2016".
                if (numbers.isEmpty() && separators > 0)
                    return false;
                numbers.append(tNumber());
                inNumber = true;
                // Only a new number resets the count. Blanks do not, so "5. .3" still has two
                // separators and fails.
                separators = 0;
            }
            // Leading zeros count too. The limit keeps each value below 1000000000, so it later
            // fits an int.
            if (++numbers.last().digits > 9)
                return false;
            numbers.last().value = numbers.last().value * 10 + QChar::digitValue(c);
            break;
        case CharKind::Neutral:
            inNumber = false;
            break;
        case CharKind::Separator:
            inNumber = false;
            if (++separators > 1)
                return false;
            break;
        case CharKind::Invalid:
            return false;
        }
    }
    // An empty or blank text also succeeds, with no numbers; callers must check how many they got.
    return true;
}

// Blanks out the first occurrence of `what` (any case); a blank keeps the
// numbers on either side apart ("14時30分" must not become "1430").
bool blankOut(QString &s, const QString &what)
{
    const qsizetype at = s.indexOf(what, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    s.replace(at, what.size(), QStringLiteral(" "));
    return true;
}

// ---------------------------------------------------------------- dates

QString padded(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

QString formatDate(const QString &format, qint64 year, int month, int day)
{
    QString out;
    for (const tFormatToken &t : SplitFormat(format)) {
        if (!t.IsField()) {
            out += t.Text;
        } else if (t.Letter == u'd' && t.Count <= 2) {
            out += padded(day, t.Count);
        } else if (t.Letter == u'M' && t.Count <= 2) {
            out += padded(month, t.Count);
        } else if (t.Letter == u'y') {
            // Four digits at least, so year 43 is written "0043" and the century window leaves it
            // alone when it is read back.
            out += t.Count == 2 ? padded(year % 100, 2) : padded(year, 4);
        } else {
            // Fields not handled above, such as "ddd" or "MMMM", come out as their own letters.
            out += QString(t.Count, t.Letter);
        }
    }
    return out;
}

// Positions of day, month and year among the three numbers of a date text.
void dateFieldOrder(const QString &format, int &dayIndex, int &monthIndex, int &yearIndex)
{
    dayIndex = monthIndex = yearIndex = -1;
    int next = 0;
    for (const tFormatToken &t : SplitFormat(format)) {
        if (!t.IsField())
            continue;
        if (t.Letter == u'd' && t.Count <= 2 && dayIndex < 0)
            dayIndex = next++;
        else if (t.Letter == u'M' && t.Count <= 2 && monthIndex < 0)
            monthIndex = next++;
        else if (t.Letter == u'y' && yearIndex < 0)
            yearIndex = next++;
    }
    // A format lacking one of the three numeric fields, for example one with a month name, falls
    // back to day, month, year.
    if (dayIndex < 0 || monthIndex < 0 || yearIndex < 0 || next != 3) {
        dayIndex = 0;
        monthIndex = 1;
        yearIndex = 2;
    }
}

// year, month and day are written only on success, while the two marks may already be set when it
// returns false; DateFromString clears them then.
bool parseDate(const QString &text, const tDateTextEnv &env, int &year, int &month, int &day, bool &isGregorian,
               bool &isJulian)
{
    isGregorian = isJulian = false;
    QString s = text;

    // The era marker goes first: it may itself hold a "g" or "j" ("av. j.-c.").
    bool bc = false;
    const QString marker = env.EraMarker.trimmed();
    if (!marker.isEmpty()) {
        bc = blankOut(s, marker);
    }

    // Calendar marks only at the end, in either order.
    for (;;) {
        // Trimmed on each pass, so blanks before or between the marks are accepted. A repeated
        // mark ends the loop and is then rejected by scanNumbers as a letter.
        s = s.trimmed();
        if (s.isEmpty())
            break;
        const QChar c = s.back().toLower();
        if (c == u'j' && !isJulian)
            isJulian = true;
        else if (c == u'g' && !isGregorian)
            isGregorian = true;
        else
            break;
        s.chop(1);
    }

    QList<tNumber> numbers;
    if (!scanNumbers(s, numbers, 3) || numbers.size() != 3)
        return false;
    int dayIndex, monthIndex, yearIndex;
    dateFieldOrder(env.FS.ShortDateFormat, dayIndex, monthIndex, yearIndex);
    qint64 y = numbers.at(yearIndex).value;
    const qint64 m = numbers.at(monthIndex).value;
    const qint64 d = numbers.at(dayIndex).value;

    if (numbers.at(yearIndex).digits <= 2 && !bc) {
        // A two-digit year means the century window around the current year
        // (50 years back, 49 ahead), as the regional date reader has it.
        const qint64 base = todayOf(env).year() - 50;
        // With the current year 2024, base is 1974: "74" becomes 1974, while "73" gives 1973,
        // which is below base, and so becomes 2073. Years with the era marker are left as written.
        y += floorDiv(base, 100) * 100;
        if (y < base)
            y += 100;
    }
    // The ranges are checked before the values are narrowed and used for the month length. Year 0
    // is refused, because a display text has no such year.
    if (y < 1 || y > kMaxDisplayYear || m < 1 || m > 12 || d < 1)
        return false;
    // 1 BC becomes 0 and 44 BC becomes -43.
    const int astro = bc ? int(1 - y) : int(y);
    // The date itself picks the calendar: an unmarked 29.2.1500 is Julian and accepted, but with a
    // "g" that February has 28 days and the text is refused.
    if (d > DaysInMonthIn(astro, int(m), InJulianCalendar(astro, int(m), int(d), isGregorian, isJulian)))
        return false;
    year = astro;
    month = int(m);
    day = int(d);
    return true;
}

// A date a display text can hold, in the calendar its marks and its date choose.
bool dateInDisplayRange(int year, int month, int day, bool isGregorian, bool isJulian)
{
    const qint64 shown = displayYear(year);
    return shown >= 1 && shown <= kMaxDisplayYear && month >= 1 && month <= 12 && day >= 1
           && day <= DaysInMonthIn(year, month, InJulianCalendar(year, month, day, isGregorian, isJulian));
}

enum class DateMove { MonthLess, MonthMore, DayLess, DayMore };

QString moveDate(const QString &date, DateMove move, const tDateTextEnv &env)
{
    int year = 0, month = 0, day = 0;
    bool greg = false, jul = false;
    // The verdict is not needed: an unreadable text leaves today's date here, and the move starts
    // from that.
    DateFromString(date, year, month, day, greg, jul, env);
    int y = year, m = month, d = day;
    // Month lengths follow the calendar the new date is read in, with its marks:
    // 29 February 1500 and 1 BC exist in the Julian calendar, 4 BC has none.
    auto monthLength = [greg, jul](int astroYear, int mon) {
        // Day 1 can stand for the whole month even in October 1582, since the calendars differ
        // only in the length of February.
        return DaysInMonthIn(astroYear, mon, InJulianCalendar(astroYear, mon, 1, greg, jul));
    };
    switch (move) {
    case DateMove::MonthLess:
        if (--m < 1) {
            m = 12;
            --y;
        }
        // The day is cut to the shorter month: 31 March goes to 28 or 29 February. The cut is not
        // undone by moving forward again.
        d = std::min(d, monthLength(y, m));
        break;
    case DateMove::MonthMore:
        if (++m > 12) {
            m = 1;
            ++y;
        }
        d = std::min(d, monthLength(y, m));
        break;
    case DateMove::DayLess:
        if (--d < 1) {
            if (--m < 1) {
                m = 12;
                --y;
            }
            // Looked up after month and year have stepped back, as the length wanted is that of
            // the month being entered. From 1 January of year 1 this gives 31 December of year 0.
            d = monthLength(y, m);
        }
        break;
    case DateMove::DayMore:
        if (++d > monthLength(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        break;
    }
    // A move past the writable range (year 9999, or into BC without an era
    // marker) keeps the date.
    const QString moved = StringFromDate(y, m, d, {.Gregorian = greg, .Julian = jul}, env);
    return moved.isEmpty() ? StringFromDate(year, month, day, {.Gregorian = greg, .Julian = jul}, env) : moved;
}

// ---------------------------------------------------------------- times

// Writes a time with a Qt time format, with the settings' AM/PM texts and
// ASCII digits. The zone token writes nothing.
QString formatTime(const QString &format, int hour, int minute, int second, const tFormatSettings &fs)
{
    const QList<tFormatToken> tokens = SplitFormat(format);
    // Found in a pass of its own, because the AM/PM field usually follows the hour field whose
    // value depends on it.
    bool twelveHour = false;
    for (const tFormatToken &t : tokens)
        if (t.IsField() && (t.Letter == u'a' || t.Letter == u'A'))
            twelveHour = true;
    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const tFormatToken &t = tokens.at(i);
        if (!t.IsField()) {
            out += t.Text;
            continue;
        }
        const char16_t c = t.Letter.unicode();
        if (c == u'h' && t.Count <= 2) {
            // Hours 0 and 12 are both written as 12, and 13 as 1. An "H" field ignores this and
            // keeps the 24-hour value.
            const int h = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out += padded(h, t.Count);
        } else if (c == u'H' && t.Count <= 2) {
            out += padded(hour, t.Count);
        } else if (c == u'm' && t.Count <= 2) {
            out += padded(minute, t.Count);
        } else if (c == u's' && t.Count <= 2) {
            out += padded(second, t.Count);
        } else if (c == u'z') {
            // The caller gives no milliseconds, so the field is filled with zeros.
            out += t.Count >= 3 ? QStringLiteral("000") : QStringLiteral("0");
        } else if (c == u't') {
            // the zone name is never written
        } else if ((c == u'a' || c == u'A') && t.Count == 1) {
            bool asIs = false;
            bool upper = c == u'A';
            // A following "p" belongs to the same mark and is skipped, otherwise it would be
            // written as a letter.
            if (i + 1 < tokens.size() && tokens.at(i + 1).IsField() && tokens.at(i + 1).Count == 1
                && tokens.at(i + 1).Letter.toLower() == u'p') {
                const bool pUpper = tokens.at(i + 1).Letter == u'P';
                // Mixed case ("aP" or "Ap") keeps the text of the settings as it is; equal case
                // forces upper or lower.
                asIs = pUpper != upper;
                ++i;
            }
            const QString text = hour < 12 ? fs.TimeAMString : fs.TimePMString;
            out += asIs ? text : (upper ? text.toUpper() : text.toLower());
        } else {
            out += QString(t.Count, t.Letter);
        }
    }
    return out;
}

// The format without its seconds field and the ":" before it.
QString formatWithoutSeconds(const QString &format)
{
    QList<tFormatToken> tokens = SplitFormat(format);
    // Starts at 1 because the piece before the seconds is needed. "HH:mm:ss" becomes "HH:mm",
    // whereas "HH.mm.ss" comes back unchanged.
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const tFormatToken &t = tokens.at(i);
        const tFormatToken &before = tokens.at(i - 1);
        if (t.IsField() && t.Letter == u's' && !before.IsField() && !before.Quoted && before.Text == u":") {
            tokens.remove(i - 1, 2);
            return JoinFormat(tokens);
        }
    }
    return format;
}

// The texts a time format writes around its numbers ("kl.", " h ", "時"),
// which a reader must skip: each whole piece between two fields, and each
// word of it on its own (a user may leave out the dot of "kl."). Longest
// first, so that a word inside a longer one is not cut out of it.
QStringList formatWords(const QString &format)
{
    QStringList words;
    QString piece, word;
    auto add = [&words](const QString &text) {
        const QString t = text.trimmed();
        bool letters = false;
        for (const QChar ch : t)
            letters = letters || ch.isLetter() || ch.isMark();
        // Pieces without letters are left to scanNumbers, which handles blanks and separators
        // itself. Case is ignored here because blankOut ignores it too.
        if (letters && !words.contains(t, Qt::CaseInsensitive))
            words.append(t);
    };
    auto endWord = [&] {
        add(word);
        word.clear();
    };
    auto endPiece = [&] {
        endWord();
        add(piece);
        piece.clear();
    };
    for (const tFormatToken &t : SplitFormat(format)) {
        if (t.IsField()) {
            const char16_t c = t.Letter.unicode();
            const bool known = c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u'z' || c == u't'
                               || c == u'a' || c == u'A' || c == u'p' || c == u'P';
            if (known) {
                endPiece();
            } else {
                // formatTime writes unknown letters literally, so the reader has to treat them as
                // text.
                word += QString(t.Count, t.Letter); // written as it stands
                piece += QString(t.Count, t.Letter);
            }
            continue;
        }
        for (const QChar ch : t.Text) {
            piece += ch;
            if (ch.isLetter() || ch.isMark())
                word += ch;
            else
                endWord();
        }
    }
    // Collects the text after the last field, which no further field would close.
    endPiece();
    std::stable_sort(words.begin(), words.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return words;
}


// The three results are written only on success.
bool parseTime(const QString &text, const tDateTextEnv &env, int &hour, int &minute, int &second)
{
    QString s = text;

    // AM/PM: the locale's texts and the English ones, longest first.
    struct Candidate { QString text; bool pm; };
    QList<Candidate> candidates;
    for (const Candidate &c : {Candidate{env.FS.TimePMString.trimmed(), true},
                               Candidate{env.FS.TimeAMString.trimmed(), false},
                               Candidate{QStringLiteral("PM"), true}, Candidate{QStringLiteral("AM"), false}})
        if (!c.text.isEmpty())
            candidates.append(c);
    // A long text must be tried before a short one that it contains. The sort is stable, so the
    // locale's texts stay ahead of the English ones of equal length.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.text.size() > b.text.size(); });
    int half = 0; // 0 none, 1 AM, 2 PM
    for (const Candidate &c : candidates) {
        if (blankOut(s, c.text)) {
            half = c.pm ? 2 : 1;
            break;
        }
    }
    // Done after the AM/PM search, so that a format word cannot cut into that text first.
    for (const QString &word : formatWords(env.FS.LongTimeFormat))
        blankOut(s, word);

    QList<tNumber> numbers;
    if (!scanNumbers(s, numbers, 3) || numbers.size() < 2)
        return false;
    qint64 h = numbers.at(0).value;
    const qint64 m = numbers.at(1).value;
    const qint64 sec = numbers.size() > 2 ? numbers.at(2).value : 0;
    if (half != 0) {
        if (h > 12)
            return false;
        // 12 AM becomes 0, 12 PM stays 12 and 2 PM becomes 14.
        h = h % 12 + (half == 2 ? 12 : 0);
    }
    if (h > 23 || m > 59 || sec > 59)
        return false;
    hour = int(h);
    minute = int(m);
    second = int(sec);
    return true;
}

enum class TimeMove { HourLess, HourMore, MinuteLess, MinuteMore };

QString moveTime(const QString &time, TimeMove move, bool &dayCarry, const tDateTextEnv &env)
{
    int h = 0, m = 0, s = 0;
    TimeFromString(time, h, m, s, env);
    // Set only when the hour wraps. It does not tell the direction, which the caller knows from
    // the move it asked for.
    dayCarry = false;
    auto hourBack = [&] {
        if (--h < 0) {
            h = 23;
            dayCarry = true;
        }
    };
    auto hourOn = [&] {
        if (++h > 23) {
            h = 0;
            dayCarry = true;
        }
    };
    switch (move) {
    case TimeMove::HourLess:
        hourBack();
        break;
    case TimeMove::HourMore:
        hourOn();
        break;
    case TimeMove::MinuteLess:
        if (--m < 0) {
            // The hour steps only when the minute wraps: 00:00:30 goes to 23:59:30 and sets
            // dayCarry through hourBack.
            m = 59;
            hourBack();
        }
        break;
    case TimeMove::MinuteMore:
        if (++m > 59) {
            m = 0;
            hourOn();
        }
        break;
    }
    return StringFromTime(h, m, s, env);
}

// ---------------------------------------------------------------- weekday rules

// The time part of the rules: whole hours and whole minutes of `hours`. The
// tiny allowance keeps 1.15 hours at 1:09 although 0.15 * 60 is 8.99999... in
// binary.
double hoursAsDays(double hours)
{
    const double whole = std::trunc(hours);
    // The allowance takes the sign of hours, so negative values round the same way: -1.5 gives -1
    // and -30, thus -90 / 1440 = -0.0625.
    const double minutes = std::trunc((hours - whole) * 60.0 + std::copysign(1e-6, hours));
    return (whole * 60.0 + minutes) / 1440.0;
}

// The year is not checked. ok is written on success as well, so callers need not preset it.
bool ruleArgsValid(int month, int weekday, double hours, bool *ok)
{
    const bool valid = month >= 1 && month <= 12 && weekday >= 1 && weekday <= 7 && std::isfinite(hours);
    if (ok)
        *ok = valid;
    return valid;
}

qint64 firstWeekdayDay(int year, int month, int weekday)
{
    const qint64 first = DayNumber(year, month, 1);
    // Adding 7 keeps the remainder from going negative. 1 March 2020 was a Sunday (7), so for
    // Monday (1 - 7 + 7) % 7 = 1 day is added, giving 2 March.
    return first + (weekday - IsoWeekday(first) + 7) % 7;
}

} // namespace

// ---------------------------------------------------------------- public routines

bool DateFromString(const QString &text, int &year, int &month, int &day, bool &isGregorian, bool &isJulian,
                    const tDateTextEnv &env)
{
    if (parseDate(text, env, year, month, day, isGregorian, isJulian))
        return true;
    const QDate today = todayOf(env);
    year = today.year();
    month = today.month();
    day = today.day();
    isGregorian = isJulian = false;
    return false;
}

bool DateFromString(const QString &text, int &year, int &month, int &day, bool &isGregorian, bool &isJulian)
{
    return DateFromString(text, year, month, day, isGregorian, isJulian, tDateTextEnv::Current());
}

bool IsJulian(const QString &date, const tDateTextEnv &env, bool *ok)
{
    int y = 0, m = 0, d = 0;
    bool g = false, j = false;
    const bool valid = parseDate(date, env, y, m, d, g, j);
    if (ok)
        *ok = valid;
    if (!valid)
        return false;
    // A text with the era marker holds a year below 1, so it is caught here too.
    return BeforeGregorianReform(y, m, d);
}

QString StringFromDate(int year, int month, int day, tDateStyle style, const tDateTextEnv &env)
{
    const bool isGregorian = style.Gregorian, isJulian = style.Julian;
    if (!dateInDisplayRange(year, month, day, isGregorian, isJulian))
        return QString();
    const bool bc = year < 1;
    if (bc && env.EraMarker.trimmed().isEmpty())
        return QString(); // without a marker the text would read back as an AD date
    QString weekday;
    // The list must start with Monday, as the weekday number runs from 1. Dates BC are written
    // without a weekday.
    if (!bc)
        weekday = env.FS.ShortDayNames.value(WeekdayInCalendar(year, month, day, isGregorian, isJulian) - 1);
    QString date = formatDate(env.FS.ShortDateFormat, displayYear(year), month, day);
    // Padding comes before the joining, so era marker and calendar marks follow the aligned
    // columns.
    if (style.Padded) {
        weekday = weekday.rightJustified(3, u' ');
        date = date.rightJustified(10, u' ');
    }
    QString result = style.Weekday ? weekday + u' ' + date : date;
    // Added with its own blanks; parseDate searches for the trimmed form. The marks must follow
    // the marker, since parseDate takes them from the end.
    if (bc)
        result += env.EraMarker;
    if (isGregorian)
        result += u'g';
    if (isJulian)
        result += u'j';
    return result;
}

QString StringFromDate(int year, int month, int day, tDateStyle style)
{
    return StringFromDate(year, month, day, style, tDateTextEnv::Current());
}

QString MoveMonthLess(const QString &date, const tDateTextEnv &env) { return moveDate(date, DateMove::MonthLess, env); }
QString MoveMonthMore(const QString &date, const tDateTextEnv &env) { return moveDate(date, DateMove::MonthMore, env); }
QString MoveDayLess(const QString &date, const tDateTextEnv &env) { return moveDate(date, DateMove::DayLess, env); }
QString MoveDayMore(const QString &date, const tDateTextEnv &env) { return moveDate(date, DateMove::DayMore, env); }

// The year stays astronomical, without era marker: 44 BC is written as -43. The numbers are not
// checked.
QString AAFDate(int year, int month, int day, bool isGregorian, bool isJulian)
{
    QString s = QString::number(day) + u'.' + QString::number(month) + u'.' + QString::number(year);
    if (isGregorian)
        s += u'g';
    if (isJulian)
        s += u'j';
    return s;
}

QString AAFDateFromString(const QString &date, const tDateTextEnv &env, bool *ok)
{
    int y = 0, m = 0, d = 0;
    bool g = false, j = false;
    const bool read = DateFromString(date, y, m, d, g, j, env);
    if (ok)
        *ok = read;
    return AAFDate(y, m, d, g, j);
}


bool TimeFromString(const QString &text, int &hour, int &minute, int &second, const tDateTextEnv &env)
{
    // Only a truly empty text is noon. One of blanks reaches parseTime, fails, and gives the
    // current time.
    if (text.isEmpty()) {
        // An unknown birth time counts as noon.
        hour = 12;
        minute = second = 0;
        return true;
    }
    if (parseTime(text, env, hour, minute, second))
        return true;
    // The clock is read once, so hour, minute and second belong to the same moment.
    const QTime now = clockOf(env).Now().time();
    hour = now.isValid() ? now.hour() : 12;
    minute = now.isValid() ? now.minute() : 0;
    second = now.isValid() ? now.second() : 0;
    return false;
}

bool TimeFromString(const QString &text, int &hour, int &minute, int &second)
{
    return TimeFromString(text, hour, minute, second, tDateTextEnv::Current());
}

QString StringFromTime(int hour, int minute, int second, const tDateTextEnv &env)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return QString();
    const QString text = formatTime(env.FS.LongTimeFormat, hour, minute, second, env.FS);
    // The colons are counted in the finished text: 14:30:00 has two and is rewritten as 14:30,
    // while 14.30.00 has none and keeps its seconds.
    if (second == 0 && text.count(u':') >= 2)
        return formatTime(formatWithoutSeconds(env.FS.LongTimeFormat), hour, minute, second, env.FS);
    return text;
}

QString StringFromTime(int hour, int minute, int second)
{
    return StringFromTime(hour, minute, second, tDateTextEnv::Current());
}

QString MoveHourLess(const QString &time, bool &dayCarry, const tDateTextEnv &env) { return moveTime(time, TimeMove::HourLess, dayCarry, env); }
QString MoveHourMore(const QString &time, bool &dayCarry, const tDateTextEnv &env) { return moveTime(time, TimeMove::HourMore, dayCarry, env); }
QString MoveMinuteLess(const QString &time, bool &dayCarry, const tDateTextEnv &env) { return moveTime(time, TimeMove::MinuteLess, dayCarry, env); }
QString MoveMinuteMore(const QString &time, bool &dayCarry, const tDateTextEnv &env) { return moveTime(time, TimeMove::MinuteMore, dayCarry, env); }

QString AAFTime(int hour, int minute, int second)
{
    // The hour is not padded, so 5:07:00 has one digit in front.
    return QString::number(hour) + u':' + padded(minute, 2) + u':' + padded(second, 2);
}

QString AAFTimeFromString(const QString &time, const tDateTextEnv &env, bool *ok)
{
    int h = 0, m = 0, s = 0;
    const bool read = TimeFromString(time, h, m, s, env);
    if (ok)
        *ok = read;
    return AAFTime(h, m, s);
}


double FirstWeekday(int year, int month, int weekday, double hours, bool *ok)
{
    if (!ruleArgsValid(month, weekday, hours, ok))
        return 0;
    return double(firstWeekdayDay(year, month, weekday)) + hoursAsDays(hours);
}

double FirstWeekdayAfter(int year, int month, int day, int weekday, double hours, bool *ok)
{
    if (!ruleArgsValid(month, weekday, hours, ok))
        return 0;
    qint64 n = firstWeekdayDay(year, month, weekday);
    const qint64 wanted = DayNumber(year, month, 1) + qint64(day) - 1;
    // Rounds the missing days up to whole weeks: from the 2nd to a wanted 15th, (13 + 6) / 7 * 7 =
    // 14, giving the 16th. A late day can lead into the next month.
    if (n < wanted)
        n += (wanted - n + 6) / 7 * 7; // whole weeks until on or after the given day
    return double(n) + hoursAsDays(hours);
}

double LastWeekday(int year, int month, int weekday, double hours, bool *ok)
{
    if (!ruleArgsValid(month, weekday, hours, ok))
        return 0;
    const qint64 first = firstWeekdayDay(year, month, weekday);
    const int firstDay = int(first - DayNumber(year, month, 1)) + 1;
    // A fifth one exists when the first plus 28 still fits: a first on the 3rd of a 31-day month
    // gives the 31st, one on the 4th gives the 25th.
    const qint64 last = firstDay + 28 <= DaysInMonth(year, month) ? first + 28 : first + 21;
    return double(last) + hoursAsDays(hours);
}

QString inttostr2(int n)
{
    const QString s = QString::number(n);
    // Goes by text length, not value: 5 becomes "05", while -5 already has two characters and is
    // left alone.
    return s.size() == 1 ? u'0' + s : s;
}
