#include "PlaceResultLines.h"

#include "DegreeTexts.h"
#include "PlaceRecord.h"

#include <QHash>

namespace {

QString BaseLine(const tPlaceHit &hit, bool isUS, const QStringList &regionList)
{
    const QString line = PlaceDisplayLine(hit.FullName, isUS, regionList);
    if (hit.AltName.isEmpty())
        return line;
    const qsizetype nameLength = PlaceName(hit.FullName).size();
    return line.left(nameLength) + QLatin1String(" (") + hit.AltName + QLatin1Char(')') + line.mid(nameLength);
}

// Where the place lies and which zone it keeps: enough to tell two places of one name apart.
QString Whereabouts(const tPlaceHit &hit, const QString &countryCode)
{
    tPlaceRecord place;
    if (!ParsePlaceRecord(hit.FullName, place))
        return {};
    const QString zone = hit.Zone.isEmpty() ? PlaceRuleKey(place, countryCode) : hit.Zone;
    return StringFromLatLon(false, QChar(0x00B0), false, place.Lat) + QLatin1Char(' ')
           + StringFromLatLon(true, QChar(0x00B0), false, place.Lon) + QLatin1String(", ") + zone;
}

// Indexes of the lines that share their text with another line: each line is looked up once,
// beside the first line of its text.
std::vector<bool> Repeated(const QStringList &lines)
{
    QHash<QStringView, qsizetype> first; // text -> index of its first line + 1
    first.reserve(lines.size());
    std::vector<bool> out(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        qsizetype &seen = first[QStringView(lines[i])];
        if (seen == 0)
            seen = i + 1;
        else
            out[size_t(i)] = out[size_t(seen - 1)] = true;
    }
    return out;
}

} // namespace

QStringList PlaceResultLines(const std::vector<tPlaceHit> &hits, bool isUS, const QStringList &regionList,
                             const QString &countryCode)
{
    QStringList lines;
    lines.reserve(qsizetype(hits.size()));
    for (const tPlaceHit &h : hits)
        lines.append(BaseLine(h, isUS, regionList));
    std::vector<bool> repeated = Repeated(lines);
    if (std::find(repeated.begin(), repeated.end(), true) == repeated.end())
        return lines;
    for (size_t i = 0; i < hits.size(); ++i)
        if (repeated[i] && !hits[i].Detail.isEmpty())
            lines[qsizetype(i)] += QLatin1String(", ") + hits[i].Detail;
    repeated = Repeated(lines);
    for (size_t i = 0; i < hits.size(); ++i)
        if (repeated[i])
            lines[qsizetype(i)] += QStringLiteral(" \u2013 ") + Whereabouts(hits[i], countryCode);
    return lines;
}
