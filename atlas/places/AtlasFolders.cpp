#include "AtlasFolders.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString PlacesName(const QString &code)
{
    return QStringLiteral("places_") + code.toLower() + QStringLiteral(".db3");
}

bool HasFile(const QString &dir, const QString &name)
{
    return !dir.isEmpty() && QFileInfo(QDir(dir).filePath(name)).isFile();
}

// The upper-case codes of the place databases in the folder.
QStringList CodesIn(const QString &dir)
{
    QStringList codes;
    if (dir.isEmpty())
        return codes;
    const QStringList files = QDir(dir).entryList({QStringLiteral("places_*.db3")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString code = file.mid(7, file.size() - 7 - 4).toUpper();
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes;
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
    for (auto it = fetched.begin(); it != fetched.end(); ++it)
        names.insert(it.key(), it.value());
    return names;
}

void InstalledCountries(const tAtlasFolders &folders, const QString &lanSuffix, QStringList &codes,
                        QStringList &names, const QLocale &locale)
{
    codes.clear();
    names.clear();
    const QHash<QString, tCountryNames> index = folders.CountryNames();
    std::vector<std::pair<QString, QString>> countries;
    QSet<QString> seen;
    for (const QString &code : CodesIn(folders.User) + CodesIn(folders.Shipped)) {
        if (seen.contains(code))
            continue;
        seen.insert(code);
        QString name;
        if (!CountryName(index, code, lanSuffix, name))
            name = code;
        countries.emplace_back(name, code);
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(countries.begin(), countries.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    for (const auto &[name, code] : countries) {
        names.append(name);
        codes.append(code);
    }
}
