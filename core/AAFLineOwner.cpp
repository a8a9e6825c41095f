#include "AAFLineOwner.h"

#include <QLatin1String>

#include <utility>

// Only a tag at the start of a line counts: a text that holds the word changes nothing.
template <typename View, typename Tag>
tAAFLineOwnerScan::tHead tAAFLineOwnerScan::HeadOf(View line, Tag event, Tag sub, Tag chart)
{
    if (!line.startsWith(sub))
        return line.startsWith(chart) ? tHead::Chart : tHead::Other;
    return line.startsWith(event) ? tHead::Event : tHead::Sub;
}

tAAFLineOwner tAAFLineOwnerScan::Next(QStringView line)
{
    return Step(HeadOf(line, QLatin1String("#SUB1_EV"), QLatin1String("#SUB"), QLatin1String("#A93")));
}

tAAFLineOwner tAAFLineOwnerScan::Next(QByteArrayView line)
{
    return Step(HeadOf(line, QByteArrayView("#SUB1_EV"), QByteArrayView("#SUB"), QByteArrayView("#A93")));
}

tAAFLineOwner tAAFLineOwnerScan::Step(tHead head)
{
    const bool first = std::exchange(First, false);
    Begins = false;
    if (Ended)
        return tAAFLineOwner::NextChart;
    if (InEvent) {
        if (head == tHead::Other)
            return tAAFLineOwner::Event;
        Begins = head == tHead::Event; // the next event
        if (Begins)
            return tAAFLineOwner::Event;
        InEvent = false; // another "#SUB" record, or the next chart
    }
    if (head == tHead::Event) {
        if (first) {
            EventFile = ChartSeen = true;
            return tAAFLineOwner::Chart;
        }
        if (!EventFile) {
            InEvent = Begins = true;
            return tAAFLineOwner::Event;
        }
        head = tHead::Chart; // a file of events: the next one
    }
    if (head == tHead::Chart) {
        if (ChartSeen) {
            Ended = true;
            return tAAFLineOwner::NextChart;
        }
        ChartSeen = true;
    }
    return tAAFLineOwner::Chart;
}
