#pragma once
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

// The country index "countries.idx": lines "|CC|English name~German name<...".

// The index's text; a missing or unreadable file counts as empty.
QString ReadCountryIndex(const QString &filePath);

struct tCountryNames
{
    QString English, German;
    bool HasGerman = false; // the line has the "<" that ends the German name
};

// The index read once, in time linear in its size: each line that begins "|CODE|" gives its
// code's names (the first line of a code wins). A code is only ever taken from the start of
// a line, never from another line's text.
QHash<QString, tCountryNames> ParseCountryIndex(const QString &indexText);

// The name of the upper-cased code: German for the language suffix "_de", English otherwise.
// False (and no change) when the index has no entry for it.
bool CountryName(const QHash<QString, tCountryNames> &index, const QString &code, const QString &lanSuffix,
                 QString &name);

// The upper-case codes of the place databases ("places_<code>.db3") in the folder, in the
// order of their file names; none for an empty folder name.
QStringList PlaceDatabaseCodes(const QString &atlasDir);

// The countries of the given codes as two parallel lists: names sorted (case-insensitively,
// by the collation of the locale) and the codes at the same index. A code without an index
// entry is listed under the code; a code given twice is listed once.
void SortedCountries(const QStringList &candidates, const QHash<QString, tCountryNames> &index,
                     const QString &lanSuffix, QStringList &codes, QStringList &names,
                     const QLocale &locale = QLocale());
