#include "CountryIndex.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

QString ReadCountryIndex(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool CountryName(const QString &indexText, const QString &code, const QString &lanSuffix, QString &name)
{
    const QString tag = QLatin1Char('|') + code.toUpper() + QLatin1Char('|');
    const qsizetype at = indexText.indexOf(tag);
    if (at < 0 || code.isEmpty())
        return false;
    const qsizetype english = at + tag.size();
    const qsizetype tilde = indexText.indexOf(QLatin1Char('~'), english);
    if (tilde < 0)
        return false;
    if (lanSuffix != QLatin1String("_de")) {
        name = indexText.mid(english, tilde - english);
        return true;
    }
    const qsizetype lt = indexText.indexOf(QLatin1Char('<'), tilde + 1);
    if (lt < 0)
        return false;
    name = indexText.mid(tilde + 1, lt - tilde - 1);
    return true;
}

void InstalledCountries(const QString &atlasDir, const QString &lanSuffix, QStringList &codes,
                        QStringList &names, const QLocale &locale)
{
    codes.clear();
    names.clear();
    const QDir dir(atlasDir);
    const QString index = ReadCountryIndex(dir.filePath(QStringLiteral("countries.idx")));

    // Names and codes stay together as pairs while sorting, so that a code can never end up
    // beside another country's name.
    std::vector<std::pair<QString, QString>> countries;
    QSet<QString> seen;
    const QStringList files = dir.entryList({QStringLiteral("places_*.db3")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const qsizetype underscore = file.indexOf(QLatin1Char('_'));
        const QString code = file.mid(underscore + 1, file.size() - underscore - 1 - 4).toUpper();
        if (code.isEmpty() || seen.contains(code))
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
