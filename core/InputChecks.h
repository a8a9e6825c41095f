#pragma once
// Checks of the chart input fields, run when the user leaves a field (and, for date
// and time, before every calculation). Each check takes the field's text and
// returns what the window has to do: show a message and/or write a repaired text.
// The checks themselves touch no widget and show nothing.
//
// Typical use in the window's focus-out filter:
//     const tCheckResult r = CheckIfValidGeo(edit->text(), isLongitude, edit->property("tag").toInt());
//     ShowCheckMessage(r);
//     if (r.changed) edit->setText(r.text);
//
// Messages are built from language keys (GetTrans). Most begin with the "Input"
// line: the text of "Input", a blank, the field's tag in decimal and two line feeds.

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

// "Input" line of the messages: text of "Input", a blank, the tag, two line feeds.
QString InputMessageLine(int tag);

// Coordinate field: any text the degree parser accepts (an empty text passes).
// Otherwise an information message ("Err08") and the field becomes "0°00 " plus the
// East letter (longitude) or "0°00 N" (latitude).
tCheckResult CheckIfValidGeo(const QString &text, bool isLongitude, int tag = 0);

// Date field: any text DateFromString accepts. A valid date without a calendar
// mark that lies in the Julian period (IsJulian) passes with "j" appended
// (changed, no message). An unreadable text gives an error message (own layout,
// no "Input" line: "Err06", "Err06a", today's date, "Err06b", 5 April 40 with the
// era marker) and the field becomes today's date.
tCheckResult CheckIfValidDate(const QString &text);
tCheckResult CheckIfValidDate(const QString &text, const tDateTextEnv &env);

// Time field: any text TimeFromString accepts (an empty text is noon and passes).
// Otherwise an error message ("Input" line, "Err07", "Err07a", the current time)
// and the field becomes the current time.
tCheckResult CheckIfValidTime(const QString &text, int tag = 0);
tCheckResult CheckIfValidTime(const QString &text, int tag, const tDateTextEnv &env);

// Zone field: "L" (blanks around it ignored), or a zone text that StrToTZ reads as
// an offset of at most 15:00 either way with minutes below 60. Otherwise a warning
// ("Err09") and the field becomes "0". "130" (130 hours) and "99" (which would read
// as local mean time) are refused.
tCheckResult CheckIfValidTimezone(const QString &text, int tag = 0);

// Comment memo: a warning ("Err18") when any line holds "#"; the text stays (the
// chart-file writer deals with it).
tCheckResult CheckIfValidComment(const QString &text, int tag = 0);

// Person field: "#" is the record mark and "," the field separator of chart files;
// one comma separates name and first name. A second comma gives "Err10", a "#" the
// text of "# not allowed here.". The text stays.
tCheckResult CheckIfValidName(const QString &text, int tag = 0);

// Other single-field texts written to chart files (place, country, via, zone name,
// relocation place and country): neither "#" nor "," ("Err17"). The text stays.
tCheckResult CheckIfValidText(const QString &text, int tag = 0);

// Orb: a whole number from 1 to 15. Otherwise a warning with the text of "Err20"
// (no "Input" line) and the field becomes "5".
tCheckResult CheckIfValidOrb(const QString &text);

// The person text of a chart moved in time: " *" appended unless it already ends in "*".
QString MarkMoved(const QString &person);
