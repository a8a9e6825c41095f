#pragma once
// The date and time format settings of the program (`FS`), derived from the
// user's locale. The date format is always numeric (day, month, four-digit
// year); the time format is the locale's long one without the zone name, which
// cannot be read back. Formats use Qt's notation ("d", "MM", "yyyy", "HH",
// "mm", "ss", "AP" ...).

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

struct tFormatSettings
{
    QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString LongTimeFormat = QStringLiteral("HH:mm:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // Seven short weekday names, Monday first (ISO weekday 1 is index 0).
    QStringList ShortDayNames = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                 QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                 QStringLiteral("Sun")};

    bool operator==(const tFormatSettings &) const = default;

    static tFormatSettings FromLocale(const QLocale &locale);

    // Makes a locale's short date format numeric: four-digit years ("yy" ->
    // "yyyy"), no weekday ("ddd, " removed), numeric months ("MMM"/"MMMM" ->
    // "MM"), no quoted or other literal letters. A result that still does not
    // hold exactly one day, month and year field apart from each other gives
    // "dd.MM.yyyy".
    static QString NormalizeShortDateFormat(const QString &format);
    // Removes the zone token ("t", with its brackets or comma) from a time
    // format; a result without hour and minute fields gives "HH:mm:ss".
    static QString NormalizeLongTimeFormat(const QString &format);
};

// The process-wide settings: set once by the main window at start, read from
// any thread (each read returns a copy). Until set, they come from the system
// locale.
tFormatSettings CurrentFS();
void SetCurrentFS(const tFormatSettings &fs);

// One piece of a Qt date/time format: a field (a run of one ASCII letter, e.g.
// "yyyy") or literal text (quoted text with its quotes resolved, or a single
// other character).
struct tFormatToken
{
    QChar Letter;  // the field letter; null for literal text
    int Count = 0; // run length of a field
    QString Text;  // literal text
    bool Quoted = false;

    bool IsField() const { return !Letter.isNull(); }
};
QList<tFormatToken> SplitFormat(const QString &format);
// The format text of tokens (quotes restored).
QString JoinFormat(const QList<tFormatToken> &tokens);
