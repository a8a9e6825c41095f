#pragma once
// Which lines of a chart file are the chart's own and which belong to its events, decided
// line by line in file order. The chart reader, the import and the folder search all ask
// this one scan, so that they agree on what is the chart's.
//
// An event runs from a line beginning "#SUB1_EV" (never the first line) up to, not
// including, the next line beginning "#SUB" or "#A93". So a relocation ("#SUB1_OH:" with its
// "#B93:") and whatever follows it after an event is the chart's again, while an event's
// own positions stay the event's. A second chart record ("#A93", or "#SUB1_EV" in a file
// that begins with one) starts the next chart of the file: from there on nothing is the
// first chart's.

#include <QByteArrayView>
#include <QStringView>

enum class tAAFLineOwner {
    Chart,    // the chart's own line
    Event,    // a line of one of its events
    NextChart // a line of a further chart of the file
};

class tAAFLineOwnerScan
{
public:
    // The owner of the next line of the file.
    tAAFLineOwner Next(QStringView line);
    tAAFLineOwner Next(QByteArrayView line); // a line of UTF-8 bytes
    // Whether the line last given begins an event (its "#SUB1_EV" line).
    bool EventBegins() const { return Begins; }

private:
    enum class tHead { Other, Chart, Event, Sub };
    template <typename View, typename Tag>
    static tHead HeadOf(View line, Tag event, Tag sub, Tag chart);
    tAAFLineOwner Step(tHead head);

    bool First = true;
    bool ChartSeen = false;
    bool EventFile = false; // the file's first line is an event record: it has no events
    bool InEvent = false;
    bool Ended = false;
    bool Begins = false;
};
