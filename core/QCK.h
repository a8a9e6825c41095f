#pragma once
// Quick*Chart files (".qck"): the fixed-column text format in which other programs
// exchange charts, one chart per line of 101 characters as written:
//
//   cols  1-23 name ("Name,First name" or "Name")   cols 57-65 longitude "013E24:36"
//   cols 24-26 month "JAN".."DEC"                   col  66    double quote
//   cols 28-29 day, cols 30-31 ", "                 cols 67-74 latitude "52N31:00"
//   cols 32-35 year (zero-padded; "-043" for 44 BC) col  75    double quote
//   cols 36-43 time "hh:mm:ss" in the 12-hour form  cols 76-100 place ("Place,Country")
//   cols 45-46 "AM" / "PM", cols 48-50 zone name
//   cols 51-56 zone "-01:00" (east "-", west "+"), the offset in force at birth
//
// The line carries no calendar mark: dates are written in the calendar in force at the
// time (Julian before 15 October 1582, Gregorian from then on), which is how the chart
// reader takes an unmarked date. Local mean time is written as the offset of the
// longitude with the zone name "LMT" and read back as local mean time; "LMT" beside any
// other offset is a fixed zone of that name.
//
// Both directions go through the chart reader and writer, so a line becomes a chart file
// only when every field reads completely; nothing is half-converted.

#include "AAF.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int QCKLineLength = 101;
// A line must reach the end of the latitude column.
inline constexpr int QCKMinLineLength = 74;

// Something the reading changed so that the chart fits a chart file, or a flaw of the
// line that was mended; the chart is read all the same.
struct tQCKNote
{
    QString MessageKey;
    tAAFField Field = tAAFField::None; // the field concerned
    QString Detail;                    // the text as the chart now holds it, if any
};

struct tQCKResult
{
    bool Ok = true;
    // Language key of the reason a chart or line was refused; Detail quotes the column or
    // value concerned, Field names the field of the chart when the reason lies there.
    QString MessageKey;
    QString Detail;
    tAAFField Field = tAAFField::None;
    QList<tQCKNote> Notes; // of a line that was read
    bool ok() const { return Ok; }
};

// The fixed text formats the conversion builds chart texts in (dates, times, degrees),
// whatever the user's settings are.
const tDateTextEnv &QCKTextEnv();

// The chart of a file's text from the start of its "#A93:" line on as one QCK line.
tQCKResult ConvertToQCK(QStringView chartText, QString &qckLine);

// One QCK line as a chart (kind "e"); name is the name column as the line gives it. A
// line with nothing but blanks is refused with an empty MessageKey (nothing to report).
// The place column's last comma parts place and country. The bytes form takes a line as
// read from a file: columns padded in bytes of UTF-8 or in characters, as each line shows.
tQCKResult ChartFromQCK(const QString &line, tAAFChart &chart, QString &name);
tQCKResult ChartFromQCKBytes(const QByteArray &line, tAAFChart &chart, QString &name);
// A chart so read as the lines of a chart file: first the conversion comment, then the
// chart with the stored positions `bodies` (of house system `houseSystem`) when given.
// A chart the writer refuses gives its reason ("qckBadChart" when it names none).
tQCKResult ConvertFromQCK(const tAAFChart &chart, const tPlanetList *bodies, int houseSystem,
                          QStringList &chartLines);
