#include "TZRuleFile.h"

#include "DateTexts.h"
#include "DegreeTexts.h"

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A decimal integer as written in the file: optional sign and digits, nothing else.
bool toInt(const QString &text, qint32 &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() && !(i == 0 && (t[i] == u'-' || t[i] == u'+')))
            return false;
    bool ok = false;
    value = t.toInt(&ok);
    return ok;
}

// Index of the line that equals the tag (letter case ignored), or -1.
qsizetype findTag(const QStringList &lines, const QString &tag, qsizetype from = 0)
{
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].trimmed().compare(tag, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The lines strictly between the tags; false when the start tag has no end tag.
bool sectionLines(const QStringList &lines, const QString &startTag, const QString &endTag,
                  QStringList &out, QString *error)
{
    out.clear();
    const qsizetype start = findTag(lines, startTag);
    if (start < 0)
        return true;
    const qsizetype end = findTag(lines, endTag, start + 1);
    if (end < 0) {
        setError(error, QStringLiteral("%1 without %2").arg(startTag, endTag));
        return false;
    }
    for (qsizetype i = start + 1; i < end; ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            setError(error, QStringLiteral("empty line in %1").arg(startTag));
            return false;
        }
        out << line;
    }
    return true;
}

bool readZoneLine(const QString &line, tTZZone &zone)
{
    // The English name holds no comma; the German name runs to the Hour field, if any.
    const QStringList f = line.split(u',');
    if (f.size() < 6 || f.size() > 7)
        return false;
    qint32 year = 0, month = 0, day = 0, hour = 0;
    if (!toInt(f[0], year) || !toInt(f[1], month) || !toInt(f[2], day))
        return false;
    if (f.size() == 7 && !toInt(f[6], hour))
        return false;
    bool ok = false;
    zone.TZDelta = StrToTZ(f[3].trimmed(), &ok);
    if (!ok)
        return false;
    tLocalTime start = 0;
    if (!LocalTimeOf(year, month, day, 0, 0, 0, start))
        return false;
    zone.ZoneStart = start + qint64(hour) * 3600;
    zone.TZName_en = f[4].trimmed();
    zone.TZName_de = f[5].trimmed();
    return true;
}

bool readMessageLine(const QString &line, const QString &lanSuffix, tTZMessage &msg)
{
    const qsizetype bar1 = line.indexOf(u'|');
    const qsizetype bar2 = bar1 < 0 ? -1 : line.indexOf(u'|', bar1 + 1);
    if (bar2 < 0)
        return false;
    const QStringList years = line.left(bar1).split(u',');
    if (years.size() != 2 || !toInt(years[0], msg.StartYear) || !toInt(years[1], msg.EndYear))
        return false;
    msg.MsgText = lanSuffix == QLatin1String("_de") ? line.mid(bar2 + 1)
                                                   : line.mid(bar1 + 1, bar2 - bar1 - 1);
    return true;
}

bool readRuleLine(QString line, tTZRule &rule)
{
    rule.rInvert = line.startsWith(u'!');
    if (rule.rInvert)
        line.remove(0, 1);
    const QStringList f = line.split(u',');
    return f.size() == 4 && toInt(f[0], rule.rStartYear) && toInt(f[1], rule.rMonth)
           && toInt(f[2], rule.rDay) && ParseRuleHour(f[3].trimmed(), rule.rHour);
}

} // namespace

bool LocalTimeOf(int year, int month, int day, int hour, int minute, int second, tLocalTime &out)
{
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    out = DayNumber(year, month, day) * SecondsPerDay + qint64(hour) * 3600 + qint64(minute) * 60 + second;
    return true;
}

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
    const qsizetype desc = findTag(lines, QStringLiteral("<zone.desc>"));
    file.Desc = desc >= 0 && desc + 1 < lines.size() ? lines[desc + 1].trimmed() : QString();
    const qsizetype hemi = findTag(lines, QStringLiteral("<dst.hemisphere>"));
    file.South = hemi >= 0 && hemi + 1 < lines.size() && lines[hemi + 1].trimmed() == QLatin1String("south");

    QStringList section;
    if (!sectionLines(lines, QStringLiteral("<zone.start>"), QStringLiteral("</zone.start>"), section, error))
        return false;
    file.Zones.clear();
    for (const QString &line : std::as_const(section)) {
        tTZZone zone;
        if (!readZoneLine(line, zone)) {
            setError(error, QStringLiteral("bad zone line: %1").arg(line));
            return false;
        }
        file.Zones.push_back(zone);
    }
    if (file.Zones.empty()) {
        setError(error, QStringLiteral("no zone periods"));
        return false;
    }

    if (!sectionLines(lines, QStringLiteral("<messages>"), QStringLiteral("</messages>"), section, error))
        return false;
    file.Messages.clear();
    for (const QString &line : std::as_const(section)) {
        tTZMessage msg;
        if (!readMessageLine(line, lanSuffix, msg)) {
            setError(error, QStringLiteral("bad message line: %1").arg(line));
            return false;
        }
        file.Messages.push_back(msg);
    }
    return true;
}

bool ReadSection(const QStringList &lines, const QString &startTag, const QString &endTag,
                 tTZRuleList &target, QString *error)
{
    QStringList section;
    if (!sectionLines(lines, startTag, endTag, section, error))
        return false;
    target.clear();
    for (const QString &line : std::as_const(section)) {
        tTZRule rule;
        if (!readRuleLine(line, rule)) {
            setError(error, QStringLiteral("bad rule line: %1").arg(line));
            return false;
        }
        target.push_back(rule);
    }
    return true;
}

bool ReadDstNames(const QStringList &lines, std::vector<tTZDstName> &target, QString *error)
{
    QStringList section;
    if (!sectionLines(lines, QStringLiteral("<dst.names>"), QStringLiteral("</dst.names>"), section, error))
        return false;
    target.clear();
    for (const QString &line : std::as_const(section)) {
        const QStringList f = line.split(u',');
        qint32 year = 0, month = 0, day = 0;
        tTZDstName name;
        if (f.size() != 5 || !toInt(f[0], year) || !toInt(f[1], month) || !toInt(f[2], day)
            || !LocalTimeOf(year, month, day, 0, 0, 0, name.Start) || f[3].trimmed().isEmpty()
            || (!target.empty() && name.Start < target.back().Start)) {
            setError(error, QStringLiteral("bad daylight-saving name line: %1").arg(line));
            return false;
        }
        name.Name_en = f[3].trimmed();
        name.Name_de = f[4].trimmed();
        target.push_back(name);
    }
    return true;
}

bool ReadMovedStarts(const QStringList &lines, std::vector<tLocalTime> &target, QString *error)
{
    QStringList section;
    if (!sectionLines(lines, QStringLiteral("<zone.moved>"), QStringLiteral("</zone.moved>"), section, error))
        return false;
    target.clear();
    for (const QString &line : std::as_const(section)) {
        const QStringList f = line.split(u',');
        qint32 year = 0, month = 0, day = 0, hour = 0;
        tLocalTime start = 0;
        if (f.size() != 4 || !toInt(f[0], year) || !toInt(f[1], month) || !toInt(f[2], day) || !toInt(f[3], hour)
            || hour < 0 || hour > 47 || !LocalTimeOf(year, month, day, 0, 0, 0, start)) {
            setError(error, QStringLiteral("bad moved-start line: %1").arg(line));
            return false;
        }
        target.push_back(start + qint64(hour) * 3600);
    }
    return true;
}

bool ReadRuleFile(const QStringList &lines, const QString &lanSuffix, tTZRuleFile &file, QString *error)
{
    return ReadZones(lines, lanSuffix, file, error)
           && ReadSection(lines, QStringLiteral("<dst1.start>"), QStringLiteral("</dst1.start>"), file.Dst1Start, error)
           && ReadSection(lines, QStringLiteral("<dst1.end>"), QStringLiteral("</dst1.end>"), file.Dst1End, error)
           && ReadSection(lines, QStringLiteral("<dst2.start>"), QStringLiteral("</dst2.start>"), file.Dst2Start, error)
           && ReadSection(lines, QStringLiteral("<dst2.end>"), QStringLiteral("</dst2.end>"), file.Dst2End, error)
           && ReadSection(lines, QStringLiteral("<dsth.start>"), QStringLiteral("</dsth.start>"), file.DstHStart, error)
           && ReadSection(lines, QStringLiteral("<dsth.end>"), QStringLiteral("</dsth.end>"), file.DstHEnd, error)
           && ReadDstNames(lines, file.DstNames, error) && ReadMovedStarts(lines, file.MovedStarts, error);
}
