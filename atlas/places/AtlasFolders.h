#pragma once
// Where the atlas files are: the atlas shipped with the program, read where it is installed
// and never written, and the user's atlas folder, which holds only the countries downloaded
// later. A downloaded country wins over the shipped one as a whole (its places and its
// regions); a rule file is looked for beside the country's places first, then in the other
// folder.

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "CountryIndex.h"

struct tAtlasFolders
{
    QString User;    // the user's atlas folder (downloads), ends in "/"
    QString Shipped; // the installed program's atlas, ends in "/"; may be empty

    // The folder that holds the country's place database: the user's when it has one, else
    // the shipped one when it has one, else empty.
    QString CountryDir(const QString &code) const;
    QString PlacesFile(const QString &code) const;
    QString RegionsFile(const QString &code) const;
    // A rule file ("tz_<key>.idx") of a place of the country; empty when neither folder has it.
    QString RuleFile(const QString &fileName, const QString &code) const;
    // The country names: the shipped index, with the user's (fetched from the server) over it.
    QHash<QString, tCountryNames> CountryNames() const;
};

// The countries whose place database ("places_<code>.db3") is in either folder, as two
// parallel lists: names sorted (case-insensitively, by the collation of the locale) and the
// upper-case codes at the same index. A code without an index entry is listed under the code;
// a code found twice (places_de.db3 and places_DE.db3, or in both folders) is listed once.
void InstalledCountries(const tAtlasFolders &folders, const QString &lanSuffix, QStringList &codes,
                        QStringList &names, const QLocale &locale = QLocale());
