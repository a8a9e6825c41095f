/*
 * Decides whether the user's folder or the shipped one serves an atlas file. CountryDir chooses by
 * the place database alone, and the lookups of places, regions and rule files start from its
 * answer. Country names are merged from the indexes of both folders instead. Nothing is cached, so
 * each call looks at the disk again.
 */
#include "AtlasFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString PlacesName(const QString &code)
{
    return QStringLiteral("places_") + code.toLower() + QStringLiteral(".db3");
}

bool HasFile(const QString &dir, const QString &name)
{
    // QDir takes an empty path as the current directory, so an empty folder name has to be refused
    // first.
    return !dir.isEmpty() && QFileInfo(QDir(dir).filePath(name)).isFile();
}

} // namespace

QString tAtlasFolders::CountryDir(const QString &code) const
{
    if (HasFile(User, PlacesName(code)))
        return User;
    if (HasFile(Shipped, PlacesName(code)))
        return Shipped;
    return {};
}

QString tAtlasFolders::PlacesFile(const QString &code) const
{
    const QString dir = CountryDir(code);
    return dir.isEmpty() ? QString() : QDir(dir).filePath(PlacesName(code));
}

QString tAtlasFolders::RegionsFile(const QString &code) const
{
    const QString dir = CountryDir(code);
    // Only the place database has been looked for; the regions file itself may be absent from the
    // folder.
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("regions_") + code.toLower() + QStringLiteral(".idx"));
}

QString tAtlasFolders::RuleFile(const QString &fileName, const QString &code) const
{
    const QString first = CountryDir(code);
    const QString second = first == User ? Shipped : User;
    for (const QString &dir : {first, second})
        if (HasFile(dir, fileName))
            return QDir(dir).filePath(fileName);
    return {};
}

QHash<QString, tCountryNames> tAtlasFolders::CountryNames() const
{
    const QString index = QStringLiteral("countries.idx");
    QHash<QString, tCountryNames> names =
        Shipped.isEmpty() ? QHash<QString, tCountryNames>() : ParseCountryIndex(ReadCountryIndex(QDir(Shipped).filePath(index)));
    const QHash<QString, tCountryNames> fetched = ParseCountryIndex(ReadCountryIndex(QDir(User).filePath(index)));
    // insert replaces a country's whole entry, English and German together; codes found only in
    // the shipped index stay.
    for (auto it = fetched.begin(); it != fetched.end(); ++it)
        names.insert(it.key(), it.value());
    return names;
}

void InstalledCountries(const tAtlasFolders &folders, const QString &lanSuffix, QStringList &codes,
                        QStringList &names, const QLocale &locale)
{
    SortedCountries(PlaceDatabaseCodes(folders.User) + PlaceDatabaseCodes(folders.Shipped), folders.CountryNames(),
                    lanSuffix, codes, names, locale);
}
