#include "PlaceResultLines.h"

#include "DegreeTexts.h"
#include "PlaceListing.h"
#include "PlaceRecord.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace {

// Where the place lies and which zone it keeps: enough to tell two places of one name apart.
QString Whereabouts(const QString &fullName, const QString &knownZone, const QString &countryCode)
{
    tPlaceRecord place;
    if (!ParsePlaceRecord(fullName, place))
        return {};
    const QString zone = knownZone.isEmpty() ? PlaceRuleKey(place, countryCode) : knownZone;
    return StringFromLatLon(false, QChar(0x00B0), false, place.Lat) + QLatin1Char(' ')
           + StringFromLatLon(true, QChar(0x00B0), false, place.Lon) + QLatin1String(", ") + zone;
}

} // namespace

// The line without what tells it apart: the name, the alternate name that found the place,
// the region; appended to FText.
void tPlaceLines::WriteBaseLine(size_t i, bool isUS, const QStringList &regionList)
{
    const QStringView full = FPlaces->FullName(i);
    const qsizetype start = FText.size();
    AppendPlaceDisplayLine(FText, full, isUS, regionList);
    const QStringView alt = FPlaces->AltName(i);
    if (!alt.isEmpty()) {
        const qsizetype comma = full.indexOf(QLatin1Char(','));
        const qsizetype afterName = start + (comma < 0 ? full.size() : comma);
        FText.insert(afterName, QLatin1Char(')'));
        FText.insert(afterName, alt);
        FText.insert(afterName, QLatin1String(" ("));
    }
    FSpans[i] = {start, FText.size() - start};
    FHashes[i] = quint32(qHash(Text(i)));
}

// Marks the lines whose text another line shares. True when there is such a line.
bool tPlaceLines::MarkRepeated(quint8 mark)
{
    const size_t lines = Size();
    FSlots.assign(std::bit_ceil(lines + lines / 2 + 1), 0);
    const size_t mask = FSlots.size() - 1;
    bool any = false;
    for (size_t i = 0; i < lines; ++i) {
        for (size_t s = FHashes[i] & mask;; s = (s + 1) & mask) {
            if (FSlots[s] == 0) {
                FSlots[s] = quint32(i + 1);
                break;
            }
            const size_t first = FSlots[s] - 1;
            if (FHashes[first] == FHashes[i] && Text(first) == Text(i)) {
                FAdded[i] |= mark;
                FAdded[first] |= mark;
                any = true;
                break;
            }
        }
    }
    return any;
}

void tPlaceLines::Prepare(const tPlaceListing &places, bool isUS, const QStringList &regionList,
                          const QString &countryCode)
{
    FPlaces = &places;
    FCountry = countryCode;
    const size_t lines = places.Size();
    FText.truncate(0);
    FSpans.resize(lines);
    FHashes.resize(lines);
    FAdded.assign(lines, 0);
    for (size_t i = 0; i < lines; ++i)
        WriteBaseLine(i, isUS, regionList);
    if (!MarkRepeated(kRepeated))
        return;
    // Lines that read the same get the second-level region where there is one; what still
    // reads the same then gets the whereabouts.
    for (size_t i = 0; i < lines; ++i) {
        const bool detail = (FAdded[i] & kRepeated) && !places.Detail(i).isEmpty();
        FAdded[i] = detail ? kDetail : 0;
        if (!detail)
            continue;
        const QString detailText = places.Detail(i);
        const tSpan base = FSpans[i];
        FText.reserve(FText.size() + base.Length + 2 + detailText.size());
        const qsizetype start = FText.size();
        FText.append(QStringView(FText).mid(base.At, base.Length));
        FText += QLatin1String(", ");
        FText += detailText;
        FSpans[i] = {start, FText.size() - start};
        FHashes[i] = quint32(qHash(Text(i)));
    }
    MarkRepeated(kWhereabouts);
}

QString tPlaceLines::Line(size_t i) const
{
    QString line = Text(i).toString();
    if (FAdded[i] & kWhereabouts)
        line += QStringLiteral(" \u2013 ") + Whereabouts(FPlaces->FullName(i).toString(), FPlaces->Zone(i), FCountry);
    return line;
}
