#pragma once
// The positions a chart file stores for the folder search ("#LPOS:" entries such as
// "So05ar12:34") and its house record ("#HPOS:": the house-system code and six cusp
// fields), read without calculating anything.
//
// Only the chart's own records count: those of its events, which may store positions of
// their own, are the events', as the chart reader sees it (tAAFLineOwnerScan).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

struct tStoredPositions
{
    QStringList Positions; // the "#LPOS:" entries, records of that kind joined, in order
    QStringList Houses;    // the "#HPOS:" entries
};

enum class tStoredStatus {
    Ok,
    Missing,        // no such file
    Unreadable,     // could not be read
    TooLarge,       // larger than a chart file can be
    NotSingleChart, // "#A93" not exactly once: no chart, or several
    NoPositions     // no position entries
};

// Reads the stored positions of a single-chart file's text.
tStoredStatus StoredPositionsFromText(QStringView text, tStoredPositions &out);
// Reads the stored positions of many files one after the other into one buffer that it
// keeps: the walk over a folder of chart files costs an open, a read and a close per file.
class tStoredPositionsReader
{
public:
    // A file by its path in the system's bytes (a name need not be UTF-8), read with the
    // chart files' size cap; `why` gets the system's reason when it could not be read.
    tStoredStatus Read(const QByteArray &nativePath, tStoredPositions &out, QString *why = nullptr);
    // A file that a folder listing gave as a regular file, by its name in that folder, held
    // open as folderFd: no lookup of the whole path, and no size asked before reading.
    tStoredStatus ReadListed(int folderFd, const char *name, tStoredPositions &out, QString *why = nullptr);

private:
    tStoredStatus ReadOpened(int fd, bool listed, tStoredPositions &out, QString *why);

    QByteArray FBuffer;
};
