#pragma once
// Geographic coordinates and time-zone offsets as texts.
//
// Display degree text: degrees, the separator (always the degree sign), two-digit
// minutes, optionally "'" and two-digit seconds, a blank and the direction letter:
// "52°31 N", "13°24'36 E". Chart-file form: "52n31", "13e24:36", "122w05".
// Coordinates as numbers: decimal degrees, North and East positive.
// Zone offset: one integer, hours * 100 + minutes, both parts carrying the sign
// (+5:45 is 545, -0:30 is -30); 9900 means local mean time, written "L".
//
// Every routine here may be called from any thread.

#include <QChar>
#include <QString>

// Direction code of a parsed degree text; it is also the parse verdict (0 = invalid).
using tDirCode = quint8;
inline constexpr tDirCode DirInvalid = 0;
inline constexpr tDirCode DirEmpty = 1;
inline constexpr tDirCode DirNorth = 2;
inline constexpr tDirCode DirSouth = 3;
inline constexpr tDirCode DirEast = 4;
inline constexpr tDirCode DirWest = 5;

// The degree sign every caller passes as separator.
inline constexpr QChar DegSign = QChar(0x00B0);

// Zone value of local mean time.
inline constexpr int LMTZone = 9900;

// The letter written for a direction code: "-", "-", "N", "S", then the letters of
// East and West of the current language ("E" and "W" until SetDirLetters changes
// them). Codes outside 0..5 give "-".
QString DirLetters(int code);

// Replaces the East and West letters (called at every language change with the
// texts of the keys "East" and "West"). Direction letters are single characters:
// the reader recognises a direction by the last character of a text, so a longer
// word could be written but never read back. A text is taken when, trimmed, it is
// one character that is not a digit, blank, "-", "'", the degree sign, "N" or "S",
// and the two differ; otherwise "E" and "W" are used. Returns whether both texts
// were taken as given.
bool SetDirLetters(const QString &east, const QString &west);

// A longitude text that ends in oldEast or oldWest (the letters before a language
// change), with that letter replaced by the current East or West letter. Any other text
// comes back unchanged.
QString RelabelLongitude(const QString &text, const QString &oldEast, const QString &oldWest);

// The integer value of the trimmed text. When the text is not an integer the result
// is 0 and ok becomes false; when the value is negative or not below bound, ok
// becomes false and the value is still returned. ok is never set to true here.
int GetValidValue(const QString &text, int bound, bool &ok);

// Parses a display degree text. The returned direction code is the verdict: 0 for
// an invalid text, 1 for an empty one (all numbers 0). A longitude needs East or
// West and at most 180 degrees, a latitude North or South and at most 90°00'00.
// Minutes and seconds are integers below 60; minutes cannot be left out ("52° N"
// is invalid), blanks between the parts are allowed. On an invalid verdict the
// numbers hold what could be read (0 for each part that is not an integer).
tDirCode DegFromString(const QString &text, int &degrees, int &minutes, int &seconds,
                       bool isLongitude, QChar separator = DegSign);

// Reads a coordinate the way people type it when they have no degree key, besides the
// display form: blanks or colons between degrees, minutes and seconds ("13 24 E",
// "13:24:36 E"), the chart-file form with the letter inside ("52n31", "13e24:36"), and
// decimal degrees ("13.4", "-33.87", "52.5 N"), where a minus sign means South or West
// and only the last number given may carry a fraction ("52 31.5 N"). Letters may be
// small; the letter may be left out (a sign then decides; none means North or East).
// The value is rounded to whole seconds. Returns the direction code, DirInvalid for a
// text that is none of these forms or out of range (more than 180 degrees of longitude,
// 90 of latitude, minutes or seconds of 60 and more, a latitude letter for a longitude
// or the other way round, a sign together with a letter), DirEmpty for an empty text.
tDirCode ReadTypedCoordinate(const QString &text, bool isLongitude, int &degrees, int &minutes,
                             int &seconds);

// "13°24'36 E": degrees, separator, two-digit minutes, "'" and two-digit seconds
// only when seconds > 0, a blank and the direction letter.
QString StringFromDeg(int degrees, int minutes, int seconds, tDirCode direction,
                      QChar separator = DegSign);

// Display text of one coordinate, rounded to whole minutes (halves to even).
// aligned: the letter follows without a blank and a one-digit degree number gets a
// leading blank, so that columns of coordinates line up. A value that is not a
// finite number is written as 0.
QString StringFromLatLon(bool isLongitude, QChar separator, bool aligned, double value);

// Signed decimal degrees of a longitude and a latitude text. A text that the degree
// parser rejects gives 0 for its coordinate (the value the input check repairs it
// to); the result is false then. Empty texts give 0 and count as valid.
bool GetLatLon(const QString &lonText, const QString &latText, double &longitude,
               double &latitude, QChar separator = DegSign);

// Chart-file coordinate: degrees, the lower-case letter ("n", "s", "e", "w"; none
// for codes 0 and 1), two-digit minutes, ":" and two-digit seconds when seconds > 0.
QString AAFDeg(int degrees, int minutes, int seconds, tDirCode direction);

// DegFromString of the display text, then AAFDeg of its parts. An empty or unreadable text
// gives "0n00" or "0e00": the value the calculation uses for it, in a form the chart-file
// reader takes back (a field without its letter would make the file unreadable).
QString AAFDegFromString(const QString &text, bool isLongitude, QChar separator = DegSign);

// Zone text with an explicit sign and unpadded minutes: 100 "+1", -530 "-5:30",
// 505 "+5:5", 0 "0", 9900 "L".
QString SignedStr(int zone);

// Zone text with an explicit sign and two-digit minutes: 100 "+1", 505 "+5:05",
// 0 "+0", -30 "-0:30"; every value from 9900 to 9999 gives "L".
QString TZToStr(int zone);

// The zone value of a text: "L" is 9900; "[sign]H" is H * 100; "[sign]H:M" is
// H * 100 + M (minus M for a text beginning with "-", so "-0:30" is -30).
// Never throws. *ok (when given) tells whether the text had one of these forms
// with M an unsigned number below 60 and H small enough to fit; a text that is not
// well formed gives 0 (9900 when it contains "L"). Whether the value is a
// plausible offset is the caller's question (see the zone input check).
int StrToTZ(const QString &text, bool *ok = nullptr);
