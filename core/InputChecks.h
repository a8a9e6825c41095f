#pragma once
// Checks of the chart input fields, run when the user leaves a field (and, for date
// and time, before every calculation). Each check takes the field's text and
// returns what the window has to do: show a message and/or write a repaired text.
// The checks themselves touch no widget and show nothing.
//
// Typical use in the window's focus-out filter:
//     const tCheckResult r = CheckIfValidGeo(edit->text(), isLongitude, caption);
//     ShowCheckMessage(r);
//     if (r.changed) edit->setText(r.text);
//
// Messages are built from language keys (GetTrans). Most begin with a heading that names
// the field: the text of "Input", ": ", the field's caption (as its label reads) and two
// line feeds.

#include "DateTexts.h"
#include "Messages.h"

#include <QString>

struct tCheckResult
{
    bool ok = true;                     // the text passed; false: show `message`
    tMsgKind kind = tMsgKind::Warning;  // dialog of the message (OK button only)
    QString messageKey;                 // language key of the message's main text, "" when ok
    QString message;                    // the whole translated message, "" when ok
    bool changed = false;               // write `text` into the field
    QString text;                       // the field's text afterwards (the input when unchanged)
};

// Shows the message of a failed check through the message service; nothing when ok.
void ShowCheckMessage(const tCheckResult &result);

// Heading of the messages: text of "Input", ": " and the field's caption, two line feeds;
// without a caption just the text of "Input".
QString InputMessageLine(const QString &field);

// Coordinate field: the display form passes as it is (an empty text too). A coordinate
// typed in another common form (ReadTypedCoordinate: "13 24 E", "52n31", "13.4") passes
// and is written back in the display form (changed). Anything else gives an information
// message ("Err08") and keeps the text as typed, so that nothing the user wrote is lost;
// the window marks the field.
tCheckResult CheckIfValidGeo(const QString &text, bool isLongitude, const QString &field = {});

// Date field: any text DateFromString accepts. A valid date without a calendar
// mark that lies in the Julian period (IsJulian) passes with "j" appended
// (changed, no message). An unreadable text gives an error message (heading, "Err06",
// "Err06a", today's date as an example of the form, "Err06b", 5 April 40 with the era
// marker) and is kept as typed, so that nothing the user wrote is lost; the window
// marks the field and calculates nothing until it reads.
tCheckResult CheckIfValidDate(const QString &text, const QString &field = {});
tCheckResult CheckIfValidDate(const QString &text, const QString &field, const tDateTextEnv &env);

// Time field: any text TimeFromString accepts (an empty text is noon and passes).
// Otherwise an error message (heading, "Err07", "Err07a", the current time as an
// example of the form); the text is kept as typed, like an unreadable date.
tCheckResult CheckIfValidTime(const QString &text, const QString &field = {});
tCheckResult CheckIfValidTime(const QString &text, const QString &field, const tDateTextEnv &env);

// Zone field: "L" (blanks around it ignored), or a zone text that StrToTZ reads as
// an offset of at most 15:00 either way with minutes below 60. Otherwise a warning
// ("Err09") and the field becomes "0". "130" (130 hours) and "99" (which would read
// as local mean time) are refused.
tCheckResult CheckIfValidTimezone(const QString &text, const QString &field = {});

// Comment memo: a warning ("Err18") when any line holds "#"; the text stays (the
// chart-file writer deals with it).
tCheckResult CheckIfValidComment(const QString &text, const QString &field = {});

// Person field: "#" is the record mark and "," the field separator of chart files;
// one comma separates name and first name. A second comma gives "Err10", a "#" the
// text of "# not allowed here.". The text stays.
tCheckResult CheckIfValidName(const QString &text, const QString &field = {});

// Other single-field texts written to chart files (place, country, via, zone name,
// relocation place and country): neither "#" nor "," ("Err17"). The text stays.
tCheckResult CheckIfValidText(const QString &text, const QString &field = {});

// The person text of a chart moved in time: " *" appended unless it already ends in "*".
QString MarkMoved(const QString &person);
