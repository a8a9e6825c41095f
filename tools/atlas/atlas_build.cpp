// Builds the world atlas from the input that generate.cjs wrote: the place databases, the
// region lists, the country index and one rule file per rule key, into the run-time atlas
// folder; and the same per country as ZIP archives into the download tree.
//
//   kestrom_atlas_build <input folder> <atlas folder> <download folder>
//
// Both output folders are written beside their final place and then swapped in, so that an
// interrupted run never leaves half an atlas behind.

#include "RuleKey.h"
#include "download/ZipWriter.h"
#include "places/PlaceDatabaseWriter.h"
#include "tz/RuleFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QTextStream>
#include <QtConcurrent>

#include <cstdio>

namespace {

// One country's input, filled by ReadCountry. The code comes from the file name and returns in the
// names of the place database, the region list and the archive. The set of rule keys is first
// checked against the zones and later decides which rule files go into the archive.
struct tCountry
{
    QString Code;             // lower case
    std::vector<tPlaceRow> Rows;
    QSet<QString> RuleKeys;   // the rule files its places use
};

// An empty list can mean an empty file or a failed read; only the error text tells them apart.
// Callers therefore test that text, and it must be empty on entry.
QStringList ReadLines(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": cannot be read");
        return {};
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Drops the CR of files with CRLF line ends, which would otherwise stick to the last field of
    // each line.
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

// Appends to the given country, whose code must already be set because it decides how rule keys
// are formed. The first bad line ends the read with an error that quotes it.
bool ReadCountry(const QString &tsvPath, tCountry &c, QString *error)
{
    const QStringList lines = ReadLines(tsvPath, error);
    if (!error->isEmpty())
        return false;
    const bool us = c.Code == QLatin1String("us");
    c.Rows.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        // name, region field, lon, lat, population, zone, second-level region, alternate names
        const QStringList f = line.split(QLatin1Char('\t'));
        bool populationOk = false;
        // A line with fewer than five fields yields an empty string here, which fails the
        // conversion, so reading the field before the size check does no harm.
        const qint64 population = f.value(4).toLongLong(&populationOk);
        // The name must not hold a comma because the row text built below joins its fields with
        // commas. Alternate names are optional, so seven fields are enough.
        if (f.size() < 7 || f[0].contains(QLatin1Char(',')) || !populationOk) {
            *error = tsvPath + QStringLiteral(": bad line: ") + line;
            return false;
        }
        const QString &region = f[1];
        // For the US the whole region field goes into the key: region "XX" gives "us_XX".
        // Elsewhere the key is what follows the first asterisk: "12*abc" gives "abc", and a field
        // without an asterisk gives an empty key.
        const QString key = us ? QStringLiteral("us_") + region : region.section(QLatin1Char('*'), 1);
        if (!IsValidRuleKey(key)) {
            *error = tsvPath + QStringLiteral(": bad rule key: ") + key;
            return false;
        }
        c.RuleKeys.insert(key);
        // The first member packs name, region field, longitude and latitude into one
        // comma-separated text. The region goes in unchanged, with its asterisk part, not as the
        // derived key.
        c.Rows.push_back({f[0] + QLatin1Char(',') + region + QLatin1Char(',') + f[2] + QLatin1Char(',') + f[3],
                          population, f[5], f[6], f.mid(7)});
    }
    return true;
}

bool CopyInto(const QString &from, const QString &toDir, QString *error)
{
    const QString to = QDir(toDir).filePath(QFileInfo(from).fileName());
    // QFile::copy refuses to overwrite, so an existing target has to go first. Nothing is there to
    // remove on a first copy, which is why the result is not checked.
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        *error = from + QStringLiteral(": cannot be copied");
        return false;
    }
    return true;
}

// Puts the freshly written folder in place of the old one.
bool SwapIn(const QString &fresh, const QString &final, QString *error)
{
    const QString old = final + QStringLiteral(".old");
    // Clears what an earlier run may have left under this name, since the rename below needs it
    // free. On a first run there is no final folder and the rename is skipped.
    QDir(old).removeRecursively();
    if (QFileInfo::exists(final) && !QDir().rename(final, old)) {
        *error = final + QStringLiteral(": cannot be replaced");
        return false;
    }
    if (!QDir().rename(fresh, final)) {
        *error = final + QStringLiteral(": cannot be written");
        return false;
    }
    // The previous folder is deleted only once the new one stands in its place.
    QDir(old).removeRecursively();
    return true;
}

// Returns the exit code, so that main can print and leave in one statement. Several failures
// arrive joined by line breaks, and only the first line carries the program name.
int Fail(const QString &error)
{
    std::fprintf(stderr, "kestrom_atlas_build: %s\n", qPrintable(error));
    return 1;
}

// Rule keys and their zones.
bool ReadZones(const QDir &input, QMap<QString, QByteArray> &zones, QString *error)
{
    for (const QString &line : ReadLines(input.filePath(QStringLiteral("zones.tsv")), error)) {
        const QString key = line.section(QLatin1Char('\t'), 0, 0);
        if (!IsValidRuleKey(key)) {
            *error = QStringLiteral("zones.tsv: bad rule key: ") + key;
            return false;
        }
        // Everything after the first tab is the zone, further tabs included. A key that occurs
        // twice keeps its last zone.
        zones.insert(key, line.section(QLatin1Char('\t'), 1).toLatin1());
    }
    // When the file cannot be read the loop above has no lines to visit, so the failure shows only
    // in the error text.
    return error->isEmpty();
}

// The countries' places, each of whose rule keys must have a zone.
bool ReadCountries(const QDir &input, const QMap<QString, QByteArray> &zones, QList<tCountry> &countries,
                   QString *error)
{
    // Sorted by name, so that the countries are read in the same order on each run.
    const QStringList tsvs = QDir(input.filePath(QStringLiteral("places"))).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString &tsv : tsvs) {
        tCountry c;
        // Cuts off ".tsv": "de.tsv" gives the code "de".
        c.Code = tsv.chopped(4);
        if (!ReadCountry(input.filePath(QStringLiteral("places/") + tsv), c, error))
            return false;
        // Checked before anything is written, because each of these keys must later have a rule
        // file to put into the country's archive.
        for (const QString &key : std::as_const(c.RuleKeys))
            if (!zones.contains(key)) {
                *error = tsv + QStringLiteral(": rule key without a zone: ") + key;
                return false;
            }
        countries.append(std::move(c));
    }
    return true;
}

// Rule files and place databases into the atlas folder, spread over the cores; what
// failed, one line each.
QStringList WriteRulesAndPlaces(const QMap<QString, QByteArray> &zones, const QList<tCountry> &countries,
                                const QString &atlas)
{
    // Guards only the failure list. The zones and countries are just read by the worker threads,
    // and each task writes a file of its own. The order of the failures depends on the threads.
    QMutex lock;
    QStringList failures;
    const QList<QString> keys = zones.keys();
    QtConcurrent::blockingMap(keys, [&](const QString &key) {
        QString e;
        if (!WriteRuleFile(zones.value(key), QDir(atlas).filePath(RuleFileName(key)), &e)) {
            QMutexLocker l(&lock);
            failures << key + QStringLiteral(" (") + QString::fromLatin1(zones.value(key)) + QStringLiteral("): ") + e;
        }
    });
    // Starts when all rule files are done, and runs even if some of them failed, so one run
    // reports the failures of both steps.
    QtConcurrent::blockingMap(countries, [&](const tCountry &c) {
        QString e;
        if (!WritePlaceDatabaseRows(QDir(atlas).filePath(QStringLiteral("places_") + c.Code + QStringLiteral(".db3")),
                                c.Rows, &e)) {
            QMutexLocker l(&lock);
            failures << c.Code + QStringLiteral(": ") + e;
        }
    });
    return failures;
}

// Region lists into the atlas folder, the country index into both folders.
bool CopyRegionsAndIndex(const QDir &input, const QString &atlas, const QString &download, QString *error)
{
    const QDir regions(input.filePath(QStringLiteral("regions")));
    for (const QString &r : regions.entryList({QStringLiteral("regions_*.idx")}, QDir::Files))
        if (!CopyInto(regions.filePath(r), atlas, error))
            return false;
    return CopyInto(input.filePath(QStringLiteral("countries.idx")), atlas, error)
           && CopyInto(input.filePath(QStringLiteral("countries.idx")), download, error);
}

// The download tree: one archive per country with its rule files; what failed, one
// line each.
QStringList WriteCountryArchives(const QList<tCountry> &countries, const QString &atlas, const QString &download)
{
    // Works on the files already in the atlas folder, so rule files, place databases and region
    // lists must be complete before this is called. A rule file used by several countries goes
    // into the archive of each.
    QMutex lock;
    QStringList failures;
    QtConcurrent::blockingMap(countries, [&](const tCountry &c) {
        const QDir a(atlas);
        QStringList files{a.filePath(QStringLiteral("places_") + c.Code + QStringLiteral(".db3"))};
        const QString regionFile = a.filePath(QStringLiteral("regions_") + c.Code + QStringLiteral(".idx"));
        // The region list is optional: a country without one gets an archive without it.
        if (QFileInfo::exists(regionFile))
            files << regionFile;
        QStringList keys(c.RuleKeys.begin(), c.RuleKeys.end());
        // A QSet has no fixed order and may change it from run to run; sorting keeps the archive
        // entries in a stable order.
        keys.sort();
        for (const QString &key : keys)
            files << a.filePath(RuleFileName(key));
        QList<tZipEntry> entries;
        QString e;
        for (const QString &path : files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                e = path + QStringLiteral(": cannot be read");
                break;
            }
            entries.append({QFileInfo(path).fileName().toUtf8(), f.readAll()});
        }
        // No archive is written when one of its files could not be read. The error text alone
        // decides whether the country counts as failed.
        if (e.isEmpty())
            WriteZipArchive(QDir(download).filePath(c.Code + QStringLiteral(".zip")), entries, &e);
        if (!e.isEmpty()) {
            QMutexLocker l(&lock);
            failures << e;
        }
    });
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return Fail(QStringLiteral("usage: kestrom_atlas_build <input folder> <atlas folder> <download folder>"));
    const QDir input(args[1]);
    // The path ends without a slash, so that the suffix makes a sibling: "/srv/atlas/" leads to
    // "/srv/atlas.new", not to a folder inside it. A sibling can be renamed into place.
    const QString atlasFinal = QDir::cleanPath(QDir(args[2]).absolutePath());
    const QString downloadFinal = QDir::cleanPath(QDir(args[3]).absolutePath());
    const QString atlas = atlasFinal + QStringLiteral(".new"), download = downloadFinal + QStringLiteral(".new");
    QElapsedTimer clock;
    clock.start();

    for (const QString &dir : {atlas, download}) {
        // Removes the remains of an interrupted run, so that no stale file gets into the new
        // atlas.
        QDir(dir).removeRecursively();
        if (!QDir().mkpath(dir))
            return Fail(dir + QStringLiteral(": cannot be created"));
    }

    QString error;
    QMap<QString, QByteArray> zones;
    QList<tCountry> countries;
    if (!ReadZones(input, zones, &error) || !ReadCountries(input, zones, countries, &error))
        return Fail(error);
    QStringList failures = WriteRulesAndPlaces(zones, countries, atlas);
    if (!failures.isEmpty())
        return Fail(failures.join(QLatin1Char('\n')));
    if (!CopyRegionsAndIndex(input, atlas, download, &error))
        return Fail(error);
    failures = WriteCountryArchives(countries, atlas, download);
    if (!failures.isEmpty())
        return Fail(failures.join(QLatin1Char('\n')));

    // Reached only when both new folders are complete. If the atlas cannot be swapped in, the
    // download folder is left as it was.
    if (!SwapIn(atlas, atlasFinal, &error) || !SwapIn(download, downloadFinal, &error))
        return Fail(error);
    int places = 0;
    for (const tCountry &c : countries)
        places += int(c.Rows.size());
    std::printf("atlas: %d places in %d countries, %d rule files, %.1f s\n", places, int(countries.size()),
                int(zones.size()), clock.elapsed() / 1000.0);
    return 0;
}
