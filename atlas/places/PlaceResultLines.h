#pragma once
// The lines of the atlas dialog's result list for the places a search found.

#include "PlaceDatabase.h"

#include <QStringList>

#include <vector>

class tPlaceListing;

// One line per place, in the same order: the place's own name, the alternate name that found
// it in parentheses ("Kyiv (Kiev)"), then the region as AppendPlaceDisplayLine writes it.
// Lines that would read the same are told apart by the second-level region where the
// database has one ("Springfield (IL), Sangamon County"), otherwise by the coordinates and
// the zone.
//
// Which lines need that is found for all places at once, their texts written one after the
// other into one text kept for the next listing, as is the rest of the storage; a line is
// copied out when it is asked for.
class tPlaceLines
{
public:
    // The listing must stay as it is while its lines are asked for.
    void Prepare(const tPlaceListing &places, bool isUS, const QStringList &regionList, const QString &countryCode);
    size_t Size() const { return FSpans.size(); }
    QString Line(size_t i) const;

private:
    enum : quint8 { kDetail = 1, kWhereabouts = 2, kRepeated = 4 };
    struct tSpan
    {
        qsizetype At = 0, Length = 0;
    };
    QStringView Text(size_t i) const { return QStringView(FText).mid(FSpans[i].At, FSpans[i].Length); }
    void WriteBaseLine(size_t i, bool isUS, const QStringList &regionList);
    bool MarkRepeated(quint8 mark);

    const tPlaceListing *FPlaces = nullptr;
    QString FCountry;
    QString FText;                // the lines, one after the other
    std::vector<tSpan> FSpans;    // per line: where its text is in FText
    std::vector<quint32> FHashes; // per line: the hash of its text
    std::vector<quint8> FAdded;   // per line: what is added to its base line
    // Lines by their text: the index + 1 of the first line of each text (0: empty slot).
    std::vector<quint32> FSlots;
};
