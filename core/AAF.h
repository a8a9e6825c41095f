#pragma once
// Chart files (".aaf"): the program's own storage of birth data, a text file of
// "#"-tagged records with comma-separated fields ("#A93:", "#B93:", "#ZNAM:",
// "#COM:", "#SRC:", "#VIA:", "#LPOS:", "#HPOS:", "#SUB1_OH:", "#SUB1_EV:").
//
// Reader and writer work on a plain chart record (tAAFChart) that holds the
// texts of one chart's input panels; the window moves that record to and from
// its controls. Nothing here touches a widget or shows a message: results and
// messages come back to the caller.
//
// Texts have no escape in this format. The writer therefore refuses a chart
// whose texts would not read back as fields ("#" anywhere, "," in a single-field
// text, a second comma in the person text, line breaks); it never writes a
// partial chart. The reader checks every number it converts and stops with a
// typed error instead of throwing.

#include "ChartTypes.h"
#include "DateTexts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// ---------------------------------------------------------------------------------
// The chart record.

// Kind of a chart: the item index of the kind list, written with the file codes
// m, f, o, e, ko.
enum tAAFKind { akMale = 0, akFemale = 1, akOther = 2, akEvent = 3, akComposite = 4 };

// Daylight-saving code (the tag of the daylight-saving button).
enum tAAFDST { adNone = 0, adOneHour = 1, adTwoHours = 2, adHalfHour = 3 };

struct tAAFRelocation
{
    QString Place;
    QString Country;
    QString Lon; // display degree texts ("2°20 E")
    QString Lat;
    bool operator==(const tAAFRelocation &) const = default;
};

struct tAAFEvent
{
    QString Name;      // the name shown in the event list
    QStringList Lines; // the event's own chart lines ("#SUB1_EV:" ...), kept verbatim
    bool operator==(const tAAFEvent &) const = default;
};

struct tAAFChart
{
    // Input panel. Date, time, zone and coordinates are display texts.
    QString Person;     // "Name" or "Name, First name"
    int Kind = akMale;  // tAAFKind
    QString Date;       // e.g. "12.03.1956", "01.01.1500j", "15.03.0044 BCj"
    QString Time;       // empty: birth time unknown
    QString Zone;       // zone text: "+1", "-5:30", "L" (local mean time)
    QString ZoneName;   // e.g. "CET", "LMT"
    int DST = adNone;   // tAAFDST
    int Source = 0;     // source rating 0 (none) .. 10
    QString Place;
    QString Country;
    QString Lon;        // "13°24 E"
    QString Lat;        // "52°31 N"
    QString Via;
    QStringList Comment; // memo lines, empty lines included
    // A comment read with a bound on its lines (ReadAAFText) and longer than that: the whole
    // comment, lines joined by "\n", of which Comment holds the beginning. Written in place
    // of Comment when set; empty otherwise.
    QString WholeComment;

    // Relocation fields of the second panel (the relocation being edited or in force).
    QString RelocLon, RelocLat, RelocPlace, RelocCountry;
    bool RelocOn = false;                 // relocation-on pressed (off pressed otherwise)
    QList<tAAFRelocation> Relocations;    // sorted by place, as the combo shows them
    int RelocIndex = -1;                  // selected relocation, -1 none
    QList<tAAFEvent> Events;              // sorted by name
    int EventIndex = -1;                  // selected event, -1 none

    // Stored positions as read from the file, fields as written: the "#LPOS:" fields
    // (bodies, then ascendant and midheaven) and the "#HPOS:" fields (house-system
    // code, then the six cusp fields). The writer takes positions from the body list
    // it is given, never from here.
    QStringList Positions;
    QStringList HousePositions;

    bool operator==(const tAAFChart &) const = default;
};

// Empties the relocation fields and list, selects none and switches the
// relocation off.
void ClearReloc(tAAFChart &chart);
// Empties the event list and selects none.
void ClearEvent(tAAFChart &chart);

// Index at which a name goes into a sorted relocation or event list: after every
// name that sorts before it or equal to it (case-insensitive, locale-aware).
qsizetype AAFSortedIndex(const QStringList &names, const QString &name);
// The order of that list: negative, 0 or positive.
int AAFCompareNames(const QString &a, const QString &b);

// ---------------------------------------------------------------------------------
// Which record and field a result refers to.

enum class tAAFRecord {
    None,
    Chart,      // "#A93:" (or "#SUB1_EV:" for an event)
    Place,      // "#B93:"
    ZoneName,   // "#ZNAM:"
    Comment,    // "#COM:"
    Source,     // "#SRC:"
    Via,        // "#VIA:"
    Positions,  // "#LPOS:", "#HPOS:"
    Relocation, // "#SUB1_OH:" and its "#B93:"
    Event,      // an event block
    File        // the file as a whole
};

enum class tAAFField {
    None,
    Tag,
    Person,
    Kind,
    Day,
    Month,
    Year,
    Hour,
    Minute,
    Second,
    Place,
    Country,
    Latitude,
    Longitude,
    Zone,
    DST,
    ZoneName,
    Via,
    Comment,
    Source,
    Date, // the date as a whole (a day that the month does not have, a year out of range)
    Time
};

// Record and field names for logs and tests ("B93", "latitude").
QString AAFRecordName(tAAFRecord record);
QString AAFFieldName(tAAFField field);
// The field's label as the input panel shows it, in the current language ("Country",
// "Land"); the record name's field word when the panel has no label for it.
QString AAFFieldLabel(tAAFField field);

// ---------------------------------------------------------------------------------
// Reading.

enum class tAAFReadStatus {
    Ok = 0,            // read
    NotAChart = 1,     // no chart record first, or a relocation record without its "B93"
    NoPlaceRecord = 2, // the chart record is not followed by a "B93" record
    BadField = 3       // a number or coordinate could not be read or is out of range
};

struct tAAFReadResult
{
    tAAFReadStatus Status = tAAFReadStatus::Ok;
    QString MessageKey;                   // "Err05" whenever Status is not Ok
    tAAFRecord Record = tAAFRecord::None; // the record that failed
    tAAFField Field = tAAFField::None;    // the field that failed (BadField)
    int Index = -1;                       // 0-based relocation number for relocation records
    QString Text;                         // the field text that failed (at most 80 characters)
    // Texts for error dialogs (OK) that the caller shows even when the chart was
    // read, in order: a coordinate "*" replaced by 0°00 gives
    // GetTrans("Err04") + " " + GetTrans("Err04a").
    QStringList Messages;
    // The kind was 4 (composite placed in a wheel) before the read: the caller
    // releases the composite lock (button, click handler, locked flag).
    bool CompositeLockReleased = false;

    bool ok() const { return Status == tAAFReadStatus::Ok; }
    int code() const { return int(Status); } // 0 read, 1, 2, 3 as above
};

// Reads the first chart of the lines into the record. The record is read and
// written: fields the file does not reach keep their values (a chart without
// "B93" keeps coordinates, zone, daylight saving, zone name and source); event
// blocks ("#SUB1_EV:" after the first line) become the record's events. Date,
// time, coordinate and zone texts are built with the given text settings (the
// short form takes the process-wide ones).
tAAFReadResult ReadAAF(const QStringList &lines, tAAFChart &chart);
tAAFReadResult ReadAAF(const QStringList &lines, tAAFChart &chart, const tDateTextEnv &env);
// The same on a file's whole text, split at CR, LF and CR LF: a file of millions of lines
// is read without a string per line. With commentLines >= 1 a comment of more lines keeps
// only its first commentLines lines in Comment and the whole of it in WholeComment (the
// window's comment box shows no more); a negative bound keeps every line.
tAAFReadResult ReadAAFText(QStringView text, tAAFChart &chart, qsizetype commentLines = -1);
tAAFReadResult ReadAAFText(QStringView text, tAAFChart &chart, const tDateTextEnv &env, qsizetype commentLines = -1);

// The event blocks of a chart's lines as ranges of line indexes [First, End), as
// tAAFLineOwnerScan tells them: each from a line beginning "#SUB1_EV" (not the first line)
// up to the next line beginning "#SUB" or "#A93", or the end; none after the next chart of
// the file begins. Every other line up to that next chart is the chart's own.
struct tAAFLineRange
{
    qsizetype First = 0;
    qsizetype End = 0;
};
QList<tAAFLineRange> AAFEventBlocks(const QList<QStringView> &lines);

// ---------------------------------------------------------------------------------
// Writing.

struct tAAFWriteResult
{
    bool Ok = true;
    // Language key of the reason: "Err10" (second comma in the person text),
    // "# not allowed here." ("#" in the person text), "Err17" ("#", "," or a line
    // break in another single-field text), "Err18" ("#" in a comment line), "Err06"
    // (unreadable date), "Err07" (unreadable time), "Err09" (a zone text that is not
    // "L" or an offset whose standard time lies within 18 hours), "ErrChartTooLarge" (the
    // file would be larger than AAFMaxFileSize, so it could not be read back; nothing is
    // written; its %1: the cap in MB, AAFMessageText). Empty for a file failure.
    QString MessageKey;
    tAAFRecord Record = tAAFRecord::None;
    tAAFField Field = tAAFField::None;
    int Index = -1;    // relocation number for relocation fields
    QString FileError; // the platform's text when saving the file failed
    bool ok() const { return Ok; }
};

// House-system codes of "#HPOS:" by the house-system setting's index 0..5.
inline constexpr const char *AAFHouseCodes[6] = {"PL", "GO", "RE", "CA", "PO", "EA"};

// Appends the chart's records to lines. isEvent writes the tag "#SUB1_EV:" and
// leaves out positions, relocations and events. bodies is the chart's body list
// (bodies in calculation order, the twelve cusps last); null writes an empty
// position record. On refusal nothing is appended.
tAAFWriteResult WriteAAF(QStringList &lines, const tAAFChart &chart, bool isEvent,
                         const tPlanetList *bodies = nullptr, int houseSystem = 0);
tAAFWriteResult WriteAAF(QStringList &lines, const tAAFChart &chart, bool isEvent,
                         const tPlanetList *bodies, int houseSystem, const tDateTextEnv &env);

// ---------------------------------------------------------------------------------
// Files.

// First lines of the program's chart files.
inline const QString AAFCreatedLine = QStringLiteral("#: Created by Kestrom 4.1");
inline const QString AAFExportedLine = QStringLiteral("#: Exported from Kestrom 4.1");
inline const QString AAFConvertedLine = QStringLiteral("#: Converted from Quick*Chart by Kestrom 4.1");

// Whole-file reads of chart files stop at this size.
inline constexpr qint64 AAFMaxFileSize = 4 * 1024 * 1024;
// A file of several charts chosen for import may be an export of a whole collection.
inline constexpr qint64 AAFMaxImportSize = 64 * 1024 * 1024;

enum class tAAFFileStatus { Ok, NotFound, TooLarge, ReadFailed, WriteFailed };
struct tAAFFileResult
{
    tAAFFileStatus Status = tAAFFileStatus::Ok;
    QString MessageKey; // "File not found" / "ErrFileTooLarge" (its %1: the cap in MB) / "Err05"; empty for a write failure
    QString ErrorText;  // the platform's text, when it has one
    bool ok() const { return Status == tAAFFileStatus::Ok; }
};

// Reads a chart file as one text: decoded by its byte-order mark (UTF-8, UTF-16), else as
// UTF-8, a line that is not UTF-8 at all as Latin-1 (DecodeTextBytes). Files larger than AAFMaxFileSize are refused.
tAAFFileResult LoadAAFText(const QString &fileName, QString &text, qint64 maxSize = AAFMaxFileSize);
// The same for a path in the system's bytes (a name need not be UTF-8).
tAAFFileResult LoadAAFTextAt(const QByteArray &nativePath, QString &text, qint64 maxSize = AAFMaxFileSize);
// The text of a read's message key in the current language; "ErrFileTooLarge" gets the
// size limit the file was refused at.
QString AAFMessageText(const QString &key, qint64 sizeLimit = AAFMaxFileSize);
// Decoding of LoadAAFText for bytes already in memory.
QString AAFTextFromBytes(const QByteArray &bytes);

// Writes lines as UTF-8 with byte-order mark, each ended by a line feed, through a
// temporary file that replaces the target only when complete. syncNow false leaves the
// wait for the disk to one SyncFileSystemOf after a run of files (SafeWrite.h).
// With maxSize >= 0, data longer than that is not written (TooLarge, "ErrChartTooLarge").
tAAFFileResult SaveAAFLines(const QString &fileName, const QStringList &lines, bool syncNow = true,
                            qint64 maxSize = -1);

// AAFCreatedLine, the chart's records (not as event), then SaveAAFLines.
tAAFWriteResult SaveAAF(const QString &fileName, const tAAFChart &chart, const tPlanetList *bodies,
                        int houseSystem);

// True when the file exists and its text holds "#A93" twice (the second at least
// four characters after the first). Only the first AAFMaxFileSize bytes are looked at.
bool AAFIsMultiple(const QString &fileName);

// ---------------------------------------------------------------------------------
// Text operations.

// Undoes UTF-8 read as Latin-1: when every character is at most U+00FF and their
// bytes are valid UTF-8 holding a multi-byte sequence, the decoded text; otherwise
// the text unchanged.
QString UTF8extract(const QString &text);
// A file name proposed from a person text: without "*", "/" and control
// characters, without leading dots, trimmed.
QString ClearForSave(const QString &name);
