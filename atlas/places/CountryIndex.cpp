/*
 * Builds the sorted country list from two sources: the index text, which gives names by code, and
 * the file names of the place databases, which give the codes. ParseCountryIndex makes the hash
 * that CountryName looks names up in, and SortedCountries joins it with the codes. Problems with
 * single entries are not reported as errors: a malformed index line is skipped, and a code without
 * a usable name stands for itself.
 */
#include "CountryIndex.h"

#include "AtlasLog.h"

#include <QByteArray>
#include <QCollator>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

QString ReadCountryIndex(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

namespace {

// The names of one index line "|CC|English~German<...", or false for another line.
bool ParseIndexLine(QStringView line, QString &code, tCountryNames &names)
{
    if (line.endsWith(u'\r'))
        line.chop(1);
    // A byte order mark would hide the leading bar and cost the line its entry.
    if (line.startsWith(QChar(0xFEFF)))
        line = line.mid(1);
    if (!line.startsWith(u'|'))
        return false;
    const qsizetype bar = line.indexOf(u'|', 1);
    // Covers both a missing second bar (-1) and an empty code, where "||" puts it at 1.
    if (bar < 2)
        return false;
    const qsizetype tilde = line.indexOf(u'~', bar + 1);
    if (tilde < 0)
        return false;
    const qsizetype lt = line.indexOf(u'<', tilde + 1);
    // For "|DE|Germany~Deutschland<" the bar is at 3, the tilde at 11 and the "<" at 23, which
    // gives "DE", 7 characters of English and 11 of German.
    code = line.mid(1, bar - 1).toString();
    names.English = line.mid(bar + 1, tilde - bar - 1).toString();
    names.German = lt < 0 ? QString() : line.mid(tilde + 1, lt - tilde - 1).toString();
    names.HasGerman = lt >= 0;
    return true;
}

} // namespace

QHash<QString, tCountryNames> ParseCountryIndex(const QString &indexText)
{
    QHash<QString, tCountryNames> index;
    for (QStringView line : QStringView(indexText).split(u'\n')) {
        QString code;
        tCountryNames names;
        // The code is stored as written, while CountryName looks it up in upper case, so the index
        // has to hold upper-case codes.
        if (ParseIndexLine(line, code, names) && !index.contains(code))
            index.insert(code, names);
    }
    return index;
}

bool CountryName(const QHash<QString, tCountryNames> &index, const QString &code, const QString &lanSuffix,
                 QString &name)
{
    const auto it = index.constFind(code.toUpper());
    if (code.isEmpty() || it == index.constEnd())
        return false;
    if (lanSuffix != QLatin1String("_de")) {
        name = it->English;
        return true;
    }
    // There is no fallback to English here: the caller gets false, and SortedCountries then shows
    // the code.
    if (!it->HasGerman)
        return false;
    name = it->German;
    return true;
}

QStringList PlaceDatabaseCodes(const QString &atlasDir)
{
    QStringList codes;
    if (atlasDir.isEmpty())
        return codes;
    const QString prefix = QStringLiteral("places_"), suffix = QStringLiteral(".db3");
    // The folder holds a thousand files: their names are read straight from the folder, not
    // a QFileInfo each, and matched as the name filter "places_*.db3" would (case-insensitive,
    // regular files and links to them).
    QStringList files;
    const QByteArray dirName = QFile::encodeName(atlasDir);
    DIR *dir = opendir(dirName.constData());
    if (!dir) {
        // No atlas folder yet means no country installed; anything else is worth a trace.
        if (errno != ENOENT)
            qCWarning(lcAtlas) << "atlas folder not readable:" << std::strerror(errno);
        return codes;
    }
    while (const dirent *entry = readdir(dir)) {
        const auto n = qsizetype(qstrlen(entry->d_name));
        // The length test comes first: it keeps n - 4 inside the name and stops prefix and suffix
        // from sharing characters.
        if (n < prefix.size() + suffix.size() || qstrnicmp(entry->d_name, "places_", 7) != 0
            || qstrnicmp(entry->d_name + n - 4, ".db3", 4) != 0)
            continue;
        struct stat info = {};
        // The entry type settles regular files without a further system call. Links, and file
        // systems that report no type, need stat, which follows a link to its target.
        const bool file = entry->d_type == DT_REG
                          || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                              && stat((dirName + '/' + entry->d_name).constData(), &info) == 0 && S_ISREG(info.st_mode));
        if (file)
            files.append(QFile::decodeName(entry->d_name));
    }
    closedir(dir);
    // readdir gives names in no particular order, so sorting makes the result repeatable.
    files.sort();
    for (const QString &file : std::as_const(files)) {
        // "places_de.db3" has 13 characters, less 7 and 4 leaves the 2 of "DE"; "places_.db3"
        // leaves none and is dropped.
        const QString code = file.mid(prefix.size(), file.size() - prefix.size() - suffix.size()).toUpper();
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes;
}

void SortedCountries(const QStringList &candidates, const QHash<QString, tCountryNames> &index,
                     const QString &lanSuffix, QStringList &codes, QStringList &names, const QLocale &locale)
{
    // The output lists are emptied before the candidates are read, so candidates must not be the
    // same list as codes or names.
    codes.clear();
    names.clear();
    // Names and codes stay together as pairs while sorting, so that a code can never end up
    // beside another country's name.
    std::vector<std::pair<QString, QString>> countries;
    QSet<QString> seen;
    for (const QString &code : candidates) {
        // Codes are compared exactly, so "de" and "DE" would count as two; PlaceDatabaseCodes
        // delivers them in upper case.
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
    // Countries whose names compare equal keep the order of the candidates.
    std::stable_sort(countries.begin(), countries.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    for (const auto &[name, code] : countries) {
        names.append(name);
        codes.append(code);
    }
}
