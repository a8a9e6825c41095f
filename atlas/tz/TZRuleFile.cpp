/*
 * Turns the bytes of a rule file into lines and those lines into a checked tTZRuleFile.
 * LoadRuleFile and RuleLinesFromBytes produce the lines; ReadRuleFile then runs one reader per
 * section over the same list, so sections may stand in a different order in the file. The order of
 * the readers does matter, because the later ones correct or extend what the earlier ones stored.
 * Section readers fetch their lines through sectionLines and stop at the first bad line with its
 * number and a reason. A failed read can leave the result partly filled, so it must not be used
 * then.
 */
#include "TZRuleFile.h"

#include "AtlasText.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "TZChangeDates.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

// What a rule file can mean: years of the Gregorian calendar as the program computes them,
// zone offsets of the world's clocks, and sections of the size real zones need (the
// largest has under a hundred lines).
constexpr qint32 kMinYear = 1;
constexpr qint32 kMaxYear = 9999;
constexpr qint32 kMaxOffset = 1500; // hours * 100 + minutes
constexpr qsizetype kMaxLineLength = 1000;
constexpr qsizetype kMaxSectionLines = 2000;
// Applied separately to the year messages and the near messages, so the joint list can hold up to
// twice this number.
constexpr qsizetype kMaxMessages = 100;

// Keeps the position in the whole file with the trimmed text, so that a reader working on a
// cut-out section can still name the right line.
struct tLine
{
    qsizetype No = 0; // 1-based, for the message
    QString Text;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The result is false in every case, so that a reader can report and give up in one return
// statement.
bool lineError(QString *error, qsizetype lineNo, const QString &reason)
{
    setError(error, AtlasText("tzErrLine", "line %1: %2").arg(lineNo).arg(reason));
    return false;
}

QString reasonNumber() { return AtlasText("tzErrNumber", "a field is not a whole number of the range it needs"); }
QString reasonDate() { return AtlasText("tzErrDate", "there is no such date"); }
QString reasonHour() { return AtlasText("tzErrHour", "there is no such time of day"); }
QString reasonFields() { return AtlasText("tzErrFields", "the line does not have the fields it needs"); }
QString reasonOrder() { return AtlasText("tzErrOrder", "the line does not come after the one before it in time"); }

// A decimal integer as written in the file: optional sign and digits, nothing else.
bool toInt(const QString &text, qint32 &value)
{
    // Eleven characters are enough for a sign and ten digits, the longest 32-bit number. Longer
    // text is refused even if it only has leading zeros.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 11)
        return false;
    // A sign counts only in first place, so "1-2" stops here. A lone "-" passes this loop and is
    // refused by the conversion below, as is a ten-digit number beyond 32 bits.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!(t[i] >= u'0' && t[i] <= u'9') && !(i == 0 && (t[i] == u'-' || t[i] == u'+')))
            return false;
    bool ok = false;
    value = t.toInt(&ok);
    return ok;
}

bool isYear(qint32 year) { return year >= kMinYear && year <= kMaxYear; }

// Index of the line that equals the tag (letter case ignored), or -1.
qsizetype findTag(const QStringList &lines, const QString &tag, qsizetype from = 0)
{
    // The whole trimmed line must equal the tag, and the first match wins. A second section with
    // the same tag is therefore not read.
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].trimmed().compare(tag, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The lines strictly between the tags; false when the start tag has no end tag, or a line
// is empty, overlong or holds control characters, or the section is far too long.
bool sectionLines(const QStringList &lines, const QString &startTag, const QString &endTag,
                  std::vector<tLine> &out, QString *error)
{
    out.clear();
    const qsizetype start = findTag(lines, startTag);
    // A section that is absent counts as empty, not as an error. Readers that need content, such
    // as ReadZones for the periods, must check for it themselves.
    if (start < 0)
        return true;
    const qsizetype end = findTag(lines, endTag, start + 1);
    if (end < 0)
        return lineError(error, start + 1,
                         AtlasText("tzErrNoEnd", "%1 has no closing %2").arg(startTag, endTag));
    // Counts only the lines between the tags: with the tags at indexes 10 and 13 there are two.
    if (end - start - 1 > kMaxSectionLines)
        return lineError(error, start + 1, AtlasText("tzErrTooMany", "the section has too many lines"));
    for (qsizetype i = start + 1; i < end; ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            return lineError(error, i + 1, AtlasText("tzErrEmpty", "empty line inside a section"));
        out.push_back({i + 1, line});
    }
    return true;
}

bool readZoneLine(const tLine &line, tTZZone &zone, QString *error)
{
    // The English name holds no comma; the German name runs to the Hour field, if any.
    const QStringList f = line.Text.split(u',');
    // A comma inside a name shifts the fields. One extra comma in a six-field line makes seven,
    // and the tail of the name then fails as an hour.
    if (f.size() < 6 || f.size() > 7)
        return lineError(error, line.No, reasonFields());
    qint32 year = 0, month = 0, day = 0, hour = 0;
    // Only the year needs a range check here, since LocalTimeOf rejects a wrong month or day
    // further down. Without the optional seventh field the hour stays 0, so the period starts at
    // midnight.
    if (!toInt(f[0], year) || !toInt(f[1], month) || !toInt(f[2], day) || !isYear(year))
        return lineError(error, line.No, reasonNumber());
    if (f.size() == 7 && (!toInt(f[6], hour) || hour < 0 || hour > 23))
        return lineError(error, line.No, reasonHour());
    bool ok = false;
    zone.TZDelta = StrToTZ(f[3].trimmed(), &ok);
    if (!ok || zone.TZDelta == LMTZone || zone.TZDelta > kMaxOffset || zone.TZDelta < -kMaxOffset)
        return lineError(error, line.No,
                         AtlasText("tzErrOffset", "the zone offset is not one between -15:00 and +15:00"));
    tLocalTime start = 0;
    if (!LocalTimeOf(year, month, day, 0, 0, 0, start))
        return lineError(error, line.No, reasonDate());
    zone.ZoneStart = start + qint64(hour) * 3600;
    zone.TZName_en = f[4].trimmed();
    zone.TZName_de = f[5].trimmed();
    return true;
}

bool readMessageLine(const tLine &line, const QString &lanSuffix, tTZMessage &msg, QString *error)
{
    const qsizetype bar1 = line.Text.indexOf(u'|');
    const qsizetype bar2 = bar1 < 0 ? -1 : line.Text.indexOf(u'|', bar1 + 1);
    // Also catches a line without any bar, because bar2 is set to -1 when bar1 was not found.
    if (bar2 < 0)
        return lineError(error, line.No, reasonFields());
    const QStringList years = line.Text.left(bar1).split(u',');
    // -1 is accepted in place of either year, and the order is compared only between two real
    // years: "1950,1940" is refused, "1950,-1" passes.
    if (years.size() != 2 || !toInt(years[0], msg.StartYear) || !toInt(years[1], msg.EndYear)
        || (msg.StartYear != -1 && !isYear(msg.StartYear)) || (msg.EndYear != -1 && !isYear(msg.EndYear))
        || (msg.StartYear != -1 && msg.EndYear != -1 && msg.StartYear > msg.EndYear))
        return lineError(error, line.No, reasonNumber());
    // In "1940,1945|abc|xyz" the bars are at 9 and 13, so the English text is the 3 characters
    // from 10. The German text runs to the end of the line and may hold further bars; the English
    // text cannot. Any suffix other than "_de" selects English.
    msg.MsgText = lanSuffix == QLatin1String("_de") ? line.Text.mid(bar2 + 1)
                                                   : line.Text.mid(bar1 + 1, bar2 - bar1 - 1);
    return true;
}

bool readRuleLine(const tLine &line, tTZRule &rule, QString *error)
{
    // The "!" must go before the split, or the start year would fail as a number.
    QString text = line.Text;
    rule.rInvert = text.startsWith(u'!');
    if (rule.rInvert)
        text.remove(0, 1);
    const QStringList f = text.split(u',');
    if (f.size() != 4)
        return lineError(error, line.No, reasonFields());
    // The sign of the day selects its meaning: above 0 a fixed day, 0 no change, below 0 a weekday
    // code. No lower limit is needed here, since negative values are looked up in the code table.
    if (!toInt(f[0], rule.rStartYear) || !toInt(f[1], rule.rMonth) || !toInt(f[2], rule.rDay)
        || !isYear(rule.rStartYear))
        return lineError(error, line.No, reasonNumber());
    if (rule.rMonth < 1 || rule.rMonth > 12)
        return lineError(error, line.No, reasonDate());
    // A fixed day must exist in the month in some year (29 February in leap years).
    if (rule.rDay > 0 && rule.rDay > DaysInMonth(2000, rule.rMonth))
        return lineError(error, line.No, reasonDate());
    // Refusing an unknown code here gives the user a line number; GetDSTChangeDate would otherwise
    // fall back to the first of the month.
    if (rule.rDay < 0) {
        const std::vector<int> &codes = WeekdayCodes();
        if (std::find(codes.begin(), codes.end(), rule.rDay) == codes.end())
            return lineError(error, line.No, AtlasText("tzErrWeekday", "the weekday code is not one the program knows"));
    }
    // Whole hours up to 24 (the end of the day), or hours and minutes before it.
    if (!ParseRuleHour(f[3].trimmed(), rule.rHour) || rule.rHour > 24 * 60)
        return lineError(error, line.No, reasonHour());
    return true;
}

} // namespace

// Only the date is checked; hour, minute and second are added as they are, so hour 24 gives
// midnight of the next day. On failure the output is left untouched. The month is tested first so
// that DaysInMonth gets a valid one.
bool LocalTimeOf(int year, int month, int day, int hour, int minute, int second, tLocalTime &out)
{
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    out = DayNumber(year, month, day) * SecondsPerDay + qint64(hour) * 3600 + qint64(minute) * 60 + second;
    return true;
}

// Gives minutes: "2" becomes 120 and "0:30" becomes 30. The limit of 1000 hours only bounds the
// number, so callers must apply their own, as readRuleLine does with 24 hours: "24:00" passes
// there, "24:30" does not.
bool ParseRuleHour(const QString &text, qint32 &minutes)
{
    const qsizetype colon = text.indexOf(u':');
    qint32 h = 0, m = 0;
    const QString hText = colon < 0 ? text : text.left(colon);
    if (!toInt(hText, h) || h < 0 || h > 1000 || hText.startsWith(u'+') || hText.startsWith(u'-'))
        return false;
    if (colon >= 0) {
        const QString mText = text.mid(colon + 1);
        if (mText.size() != 2 || !toInt(mText, m) || !mText[0].isDigit() || m > 59)
            return false;
    }
    minutes = h * 60 + m;
    return true;
}

bool ReadZones(const QStringList &lines, const QString &lanSuffix, tTZRuleFile &file, QString *error)
{
    // The description and the hemisphere are single lines directly after their tags, and no
    // closing tag is looked for. Without a tag the description is empty and South is false;
    // "south" must be in lower case.
    const qsizetype desc = findTag(lines, QStringLiteral("<zone.desc>"));
    file.Desc = desc >= 0 && desc + 1 < lines.size() ? lines[desc + 1].trimmed() : QString();
    const qsizetype hemi = findTag(lines, QStringLiteral("<dst.hemisphere>"));
    file.South = hemi >= 0 && hemi + 1 < lines.size() && lines[hemi + 1].trimmed() == QLatin1String("south");

    std::vector<tLine> section;
    if (!sectionLines(lines, QStringLiteral("<zone.start>"), QStringLiteral("</zone.start>"), section, error))
        return false;
    file.Zones.clear();
    for (const tLine &line : section) {
        tTZZone zone;
        if (!readZoneLine(line, zone, error))
            return false;
        // Periods follow each other: the one in force is found by scanning them in order.
        if (!file.Zones.empty() && zone.ZoneStart <= file.Zones.back().ZoneStart)
            return lineError(error, line.No, reasonOrder());
        file.Zones.push_back(zone);
    }
    // At least one period is required, so a file that lacks the whole section, which sectionLines
    // lets pass, ends here.
    if (file.Zones.empty()) {
        setError(error, AtlasText("tzErrNoZones", "the file holds no zone period"));
        return false;
    }

    if (!sectionLines(lines, QStringLiteral("<messages>"), QStringLiteral("</messages>"), section, error))
        return false;
    // The index is valid because the section is longer than the limit; it names the first message
    // too many.
    if (qsizetype(section.size()) > kMaxMessages)
        return lineError(error, section[kMaxMessages].No, AtlasText("tzErrTooMany", "the section has too many lines"));
    // This clears the list, so ReadNearMessages, which appends to it, has to run afterwards.
    file.Messages.clear();
    for (const tLine &line : section) {
        tTZMessage msg;
        if (!readMessageLine(line, lanSuffix, msg, error))
            return false;
        file.Messages.push_back(msg);
    }
    return true;
}

// Serves all six daylight-saving lists. An absent section gives an empty list and success, which
// GetDSTChangeDate answers with no valid change.
bool ReadSection(const QStringList &lines, const QString &startTag, const QString &endTag,
                 tTZRuleList &target, QString *error)
{
    std::vector<tLine> section;
    if (!sectionLines(lines, startTag, endTag, section, error))
        return false;
    target.clear();
    for (const tLine &line : section) {
        tTZRule rule;
        if (!readRuleLine(line, rule, error))
            return false;
        // The rule in force is the last one started: the years must rise.
        if (!target.empty() && rule.rStartYear <= target.back().rStartYear)
            return lineError(error, line.No, reasonOrder());
        target.push_back(rule);
    }
    return true;
}

bool ReadDstNames(const QStringList &lines, std::vector<tTZDstName> &target, QString *error)
{
    std::vector<tLine> section;
    if (!sectionLines(lines, QStringLiteral("<dst.names>"), QStringLiteral("</dst.names>"), section, error))
        return false;
    target.clear();
    for (const tLine &line : section) {
        const QStringList f = line.Text.split(u',');
        qint32 year = 0, month = 0, day = 0;
        tTZDstName name;
        // The English name is required, while the German one may be empty as long as its comma is
        // there.
        if (f.size() != 5 || f[3].trimmed().isEmpty())
            return lineError(error, line.No, reasonFields());
        if (!toInt(f[0], year) || !toInt(f[1], month) || !toInt(f[2], day) || !isYear(year))
            return lineError(error, line.No, reasonNumber());
        if (!LocalTimeOf(year, month, day, 0, 0, 0, name.Start))
            return lineError(error, line.No, reasonDate());
        // Unlike zone periods, two names may start on the same day; only a step back in time is
        // refused.
        if (!target.empty() && name.Start < target.back().Start)
            return lineError(error, line.No, reasonOrder());
        name.Name_en = f[3].trimmed();
        name.Name_de = f[4].trimmed();
        target.push_back(name);
    }
    return true;
}

bool ReadMovedStarts(const QStringList &lines, std::vector<tLocalTime> &target, QString *error)
{
    std::vector<tLine> section;
    if (!sectionLines(lines, QStringLiteral("<zone.moved>"), QStringLiteral("</zone.moved>"), section, error))
        return false;
    target.clear();
    for (const tLine &line : section) {
        const QStringList f = line.Text.split(u',');
        qint32 year = 0, month = 0, day = 0, hour = 0;
        tLocalTime start = 0;
        if (f.size() != 4)
            return lineError(error, line.No, reasonFields());
        if (!toInt(f[0], year) || !toInt(f[1], month) || !toInt(f[2], day) || !toInt(f[3], hour) || !isYear(year))
            return lineError(error, line.No, reasonNumber());
        // Hours from 24 to 47 reach into the following day: 1 May with hour 26 means 2 May, 02:00.
        if (hour < 0 || hour > 47)
            return lineError(error, line.No, reasonHour());
        if (!LocalTimeOf(year, month, day, 0, 0, 0, start))
            return lineError(error, line.No, reasonDate());
        // Neither the order nor a matching zone period is checked here; ReadExactStarts later
        // removes entries by their value.
        target.push_back(start + qint64(hour) * 3600);
    }
    return true;
}

namespace {

// "h:mm" or "h:mm:ss", a time of day before 24:00, in seconds.
bool parseClock(const QString &text, qint64 &seconds)
{
    const QStringList f = text.trimmed().split(u':');
    qint32 h = 0, m = 0, s = 0;
    if (f.size() < 2 || f.size() > 3 || !toInt(f[0], h) || h < 0 || h > 23)
        return false;
    // Minutes and seconds need exactly two characters, so "2:5" is refused while the hour may have
    // one digit. "0:19:32" gives 19 * 60 + 32 = 1172 seconds.
    for (qsizetype i = 1; i < f.size(); ++i)
        if (f[i].size() != 2 || !f[i][0].isDigit() || !f[i][1].isDigit())
            return false;
    m = f[1].toInt();
    s = f.size() == 3 ? f[2].toInt() : 0;
    if (m > 59 || s > 59)
        return false;
    seconds = qint64(h) * 3600 + m * 60 + s;
    return true;
}

// "Year,Month,Day" and a clock text into a local moment; false with the line's reason.
bool readMoment(const tLine &line, const QStringList &f, qsizetype first, tLocalTime &out, QString *error)
{
    // Reads four fields from index first on, so the caller must have checked the field count
    // before.
    qint32 year = 0, month = 0, day = 0;
    qint64 clock = 0;
    if (!toInt(f[first], year) || !toInt(f[first + 1], month) || !toInt(f[first + 2], day) || !isYear(year))
        return lineError(error, line.No, reasonNumber());
    if (!parseClock(f[first + 3], clock))
        return lineError(error, line.No, reasonHour());
    if (!LocalTimeOf(year, month, day, 0, 0, 0, out))
        return lineError(error, line.No, reasonDate());
    out += clock;
    return true;
}

} // namespace

// Replaces whole-hour period starts by their true moments. It needs the periods and the moved
// starts already read, since it edits both. A line that matches no period, or whose moment does
// not fit between the neighbours, is passed over without an error.
bool ReadExactStarts(const QStringList &lines, tTZRuleFile &file, QString *error)
{
    std::vector<tLine> section;
    if (!sectionLines(lines, QStringLiteral("<zone.exact>"), QStringLiteral("</zone.exact>"), section, error))
        return false;
    for (const tLine &line : section) {
        QStringList f = line.Text.split(u',');
        if (f.size() != 8)
            return lineError(error, line.No, reasonFields());
        // parseClock insists on minutes, so "2" is turned into "2:00" before both halves go
        // through the same reader.
        f[3] += QStringLiteral(":00"); // the written start is a whole hour
        tLocalTime written = 0, exact = 0;
        if (!readMoment(line, f, 0, written, error) || !readMoment(line, f, 4, exact, error))
            return false;
        for (size_t i = 0; i < file.Zones.size(); ++i) {
            if (file.Zones[i].ZoneStart != written)
                continue;
            // Strict comparison on both sides keeps the periods rising, as ReadZones ensured. The
            // first period has no lower limit and the last no upper one.
            const bool afterPrevious = i == 0 || file.Zones[i - 1].ZoneStart < exact;
            const bool beforeNext = i + 1 == file.Zones.size() || exact < file.Zones[i + 1].ZoneStart;
            if (afterPrevious && beforeNext) {
                // With 2:00 written and 1:40:28 exact, the period now starts 1172 seconds earlier.
                // The start is no longer an approximation, so its entry among the moved starts has
                // to go as well.
                file.Zones[i].ZoneStart = exact;
                file.MovedStarts.erase(std::remove(file.MovedStarts.begin(), file.MovedStarts.end(), written),
                                       file.MovedStarts.end());
            }
            // Starts are strictly rising, so no second period can match.
            break;
        }
    }
    return true;
}

bool ReadNearMessages(const QStringList &lines, const QString &lanSuffix, tTZRuleFile &file, QString *error)
{
    std::vector<tLine> section;
    if (!sectionLines(lines, QStringLiteral("<messages.near>"), QStringLiteral("</messages.near>"), section, error))
        return false;
    if (qsizetype(section.size()) > kMaxMessages)
        return lineError(error, section[kMaxMessages].No, AtlasText("tzErrTooMany", "the section has too many lines"));
    for (const tLine &line : section) {
        const qsizetype bar1 = line.Text.indexOf(u'|');
        const qsizetype bar2 = bar1 < 0 ? -1 : line.Text.indexOf(u'|', bar1 + 1);
        // Without a bar, left(-1) returns the whole text, so the split does no harm and the bar2
        // test below refuses the line.
        const QStringList f = line.Text.left(bar1).split(u',');
        if (bar2 < 0 || f.size() != 4)
            return lineError(error, line.No, reasonFields());
        tTZMessage msg;
        if (!readMoment(line, f, 0, msg.At, error))
            return false;
        msg.Near = true;
        // Both years are set to the year of the moment, so the message covers that one year. The
        // conversion needs no check, as readMoment has already accepted the field.
        msg.StartYear = msg.EndYear = f[0].trimmed().toInt();
        msg.MsgText = lanSuffix == QLatin1String("_de") ? line.Text.mid(bar2 + 1)
                                                       : line.Text.mid(bar1 + 1, bar2 - bar1 - 1);
        file.Messages.push_back(msg);
    }
    return true;
}

bool ReadRuleFile(const QStringList &lines, const QString &lanSuffix, tTZRuleFile &file, QString *error)
{
    // Every line is plain text of a sensible length, also outside the sections: a NUL or a
    // control character would reach the panels and the chart files.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // This runs before the section readers, so they can rely on bounded lines, and text
        // between sections that no reader looks at is checked too.
        const QString &line = lines[i];
        if (line.size() > kMaxLineLength)
            return lineError(error, i + 1, AtlasText("tzErrLong", "the line is too long"));
        for (QChar c : line)
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\r') || c.unicode() == 0x7f)
                return lineError(error, i + 1, AtlasText("tzErrControl", "the line holds a control character"));
    }
    // The chain stops at the first failure, and its order is binding: ReadExactStarts needs the
    // results of ReadZones and ReadMovedStarts, and ReadNearMessages adds to the messages that
    // ReadZones has reset.
    return ReadZones(lines, lanSuffix, file, error)
           && ReadSection(lines, QStringLiteral("<dst1.start>"), QStringLiteral("</dst1.start>"), file.Dst1Start, error)
           && ReadSection(lines, QStringLiteral("<dst1.end>"), QStringLiteral("</dst1.end>"), file.Dst1End, error)
           && ReadSection(lines, QStringLiteral("<dst2.start>"), QStringLiteral("</dst2.start>"), file.Dst2Start, error)
           && ReadSection(lines, QStringLiteral("<dst2.end>"), QStringLiteral("</dst2.end>"), file.Dst2End, error)
           && ReadSection(lines, QStringLiteral("<dsth.start>"), QStringLiteral("</dsth.start>"), file.DstHStart, error)
           && ReadSection(lines, QStringLiteral("<dsth.end>"), QStringLiteral("</dsth.end>"), file.DstHEnd, error)
           && ReadDstNames(lines, file.DstNames, error) && ReadMovedStarts(lines, file.MovedStarts, error)
           && ReadExactStarts(lines, file, error) && ReadNearMessages(lines, lanSuffix, file, error);
}

bool RuleLinesFromBytes(const QByteArray &data, QStringList &lines, QString *error)
{
    // Stateless decoding makes a character cut off at the end of the data an error instead of
    // holding it back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError() || data.size() > MaxRuleFileBytes) {
        setError(error, AtlasText("tzErrFile", "the file is not UTF-8 text of at most 4 MiB"));
        return false;
    }
    // A byte order mark still present would stick to the first line, and a tag there would not be
    // found.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Removing the carriage returns makes CRLF files split like LF files. A final line feed leaves
    // one empty last line, which does no harm outside a section.
    text.remove(QLatin1Char('\r'));
    lines = text.split(QLatin1Char('\n'));
    return true;
}

bool LoadRuleFile(const QString &path, QStringList &lines, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, f.errorString());
        return false;
    }
    // Tested before reading, so that an oversized file is not loaded into memory.
    if (f.size() > MaxRuleFileBytes) {
        setError(error, AtlasText("tzErrFile", "the file is not UTF-8 text of at most 4 MiB"));
        return false;
    }
    // One byte more than allowed is requested, so that if more data arrives than size() reported,
    // the length check in RuleLinesFromBytes refuses it instead of a cut-off text being accepted.
    return RuleLinesFromBytes(f.read(MaxRuleFileBytes + 1), lines, error);
}
