#include "AtlasArchive.h"

#include "FileWrite.h"

#include "AtlasLog.h"
#include "AtlasText.h"
#include "RuleKey.h"
#include "places/PlaceDatabase.h"
#include "places/PlaceRecord.h"
#include "tz/TZRuleFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr unsigned long kFlagEncrypted = 1;
constexpr int kHostUnix = 3;
constexpr unsigned long kFileTypeMask = 0170000;
constexpr unsigned long kRegularFile = 0100000;
constexpr quint64 kZip64Marker = 0xffffffffULL;
// A country's places lie in the box of the shipped country, give or take this much.
constexpr double kBoxMargin = 0.5;

const QString kStagingPrefix = QStringLiteral(".install-");
const QString kCommittedPrefix = QStringLiteral(".commit-");

struct tUnzCloser
{
    void operator()(void *z) const { unzClose(z); }
};
using tUnzFile = std::unique_ptr<void, tUnzCloser>;

struct tEntry
{
    QString Name;
    qint64 Size = 0;        // unpacked
    qint64 Packed = 0;      // its data in the archive
    quint64 DataStart = 0;  // where that data begins
};

QString Fail(tInstallReport &r, const QString &why)
{
    r.Ok = false;
    r.Detail = why;
    qCWarning(lcAtlas) << "atlas archive refused:" << why;
    return why;
}

bool IsDatabase(const QString &name) { return name.endsWith(QLatin1String(".db3")); }
bool IsRuleFile(const QString &name) { return name.startsWith(QLatin1String("tz_")); }

// Sizes marked 0xFFFFFFFF stand in the zip64 field (id 1) of the central record's extra
// data, in the order uncompressed, compressed.
void ReadZip64Sizes(const QByteArray &extra, quint64 &uncompressed, quint64 &compressed)
{
    const bool needU = uncompressed == kZip64Marker, needC = compressed == kZip64Marker;
    if (!needU && !needC)
        return;
    auto le = [&](qsizetype at, int bytes) {
        quint64 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | quint8(extra[at + i]);
        return v;
    };
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const quint64 id = le(at, 2), len = le(at + 2, 2);
        const qsizetype data = at + 4;
        if (data + qsizetype(len) > extra.size())
            return;
        if (id == 1) {
            qsizetype p = data;
            if (needU && p + 8 <= data + qsizetype(len))
                uncompressed = le(p, 8), p += 8;
            if (needC && p + 8 <= data + qsizetype(len))
                compressed = le(p, 8);
            return;
        }
        at = data + qsizetype(len);
    }
}

// The entry's name and the checks that need only its header.
bool CheckHeader(unzFile zip, const QString &country, const tArchiveLimits &limits, tEntry &entry,
                 QString &why)
{
    unz_file_info64 info{};
    char name[512];
    QByteArray extra(65535, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, extra.data(), uLong(extra.size()), nullptr, 0)
        != UNZ_OK) {
        why = AtlasText("arHeader", "an entry header cannot be read");
        return false;
    }
    extra.truncate(qsizetype(std::min<quint64>(info.size_file_extra, quint64(extra.size()))));
    // A name longer than the buffer, or one with a NUL inside, is not one of ours.
    if (info.size_filename >= sizeof name || qstrlen(name) != info.size_filename) {
        why = AtlasText("arName", "an entry has an unreadable name");
        return false;
    }
    entry.Name = QString::fromUtf8(name, qsizetype(info.size_filename));
    if (!IsAtlasArchiveEntryName(entry.Name, country)) {
        why = AtlasText("arUnexpected", "unexpected entry \"%1\"").arg(entry.Name.left(80));
        return false;
    }
    if (info.flag & kFlagEncrypted) {
        why = AtlasText("arEncrypted", "entry \"%1\" is encrypted").arg(entry.Name);
        return false;
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        why = AtlasText("arMethod", "entry \"%1\" uses an unknown compression").arg(entry.Name);
        return false;
    }
    const unsigned long type = (info.external_fa >> 16) & kFileTypeMask;
    if ((info.version >> 8) == kHostUnix && type != 0 && type != kRegularFile) {
        why = AtlasText("arLink", "entry \"%1\" is a link or special file").arg(entry.Name);
        return false;
    }
    quint64 size = info.uncompressed_size, packed = info.compressed_size;
    ReadZip64Sizes(extra, size, packed);
    // Each kind no larger than its reader takes: rule files and region lists are read whole.
    const qint64 cap = IsDatabase(entry.Name) ? limits.MaxEntryBytes : limits.MaxTextBytes;
    if (size > quint64(cap) || packed > quint64(limits.MaxTotalBytes)) {
        why = AtlasText("arTooLarge", "entry \"%1\" is too large").arg(entry.Name);
        return false;
    }
    entry.Size = qint64(size);
    entry.Packed = qint64(packed);
    // Where the entry's data begins: two directory records pointing at one stream would
    // unpack it twice.
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        why = AtlasText("arDamaged", "entry \"%1\" is damaged").arg(entry.Name);
        return false;
    }
    entry.DataStart = unzGetCurrentFileZStreamPos64(zip);
    unzCloseCurrentFile(zip);
    return true;
}

// Copies the current entry into path, never more than its declared size (a lying header
// cannot fill the disk), and lets the library check the CRC at the end.
bool ExtractCurrent(unzFile zip, const tEntry &entry, const QString &path, QString &why)
{
    const QString damaged = AtlasText("arDamaged", "entry \"%1\" is damaged").arg(entry.Name);
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        why = damaged;
        return false;
    }
    QFile out(path);
    auto cannotWrite = [&] {
        unzCloseCurrentFile(zip);
        why = AtlasText("arWrite", "cannot write %1: %2").arg(path, out.errorString());
        return false;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return cannotWrite();
    std::vector<char> buf(1 << 16);
    qint64 total = 0;
    for (;;) {
        const int n = unzReadCurrentFile(zip, buf.data(), unsigned(buf.size()));
        if (n < 0) {
            unzCloseCurrentFile(zip);
            why = damaged;
            return false;
        }
        if (n == 0)
            break;
        total += n;
        if (total > entry.Size) {
            unzCloseCurrentFile(zip);
            why = AtlasText("arLarger", "entry \"%1\" is larger than its header says").arg(entry.Name);
            return false;
        }
        QString reason;
        if (!WriteWhole(out, QByteArrayView(buf.data(), n), reason)) {
            unzCloseCurrentFile(zip);
            why = AtlasText("arWrite", "cannot write %1: %2").arg(path, reason);
            return false;
        }
    }
    const int closed = unzCloseCurrentFile(zip);
    if (closed != UNZ_OK || total != entry.Size) {
        why = damaged;
        return false;
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        why = AtlasText("arWrite", "cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}

// The box of the country's shipped places; false when there is none to compare with.
bool ShippedBox(const tArchiveLimits &limits, const QString &country, double box[4], qint64 &count)
{
    if (limits.ShippedAtlasDir.isEmpty())
        return false;
    const QString path = QDir(limits.ShippedAtlasDir).filePath(QStringLiteral("places_") + country.toLower() + QStringLiteral(".db3"));
    tPlaceDatabase db;
    if (!QFileInfo::exists(path) || !db.Open(path))
        return false;
    const auto all = db.Search(QString());
    bool any = false;
    for (const QString &full : all.FullNames) {
        tPlaceRecord p;
        if (!ParsePlaceRecord(full, p))
            continue;
        if (!any)
            box[0] = box[1] = p.Lon, box[2] = box[3] = p.Lat, any = true;
        box[0] = std::min(box[0], p.Lon), box[1] = std::max(box[1], p.Lon);
        box[2] = std::min(box[2], p.Lat), box[3] = std::max(box[3], p.Lat);
    }
    count = all.FullNames.size();
    return any;
}

// The place database: a plain table of readable places, a plausible number of them, all in
// the country. Gives the rule keys its places use.
bool VerifyPlaces(const QString &path, const QString &name, const QString &country, const tArchiveLimits &limits,
                  QSet<QString> &ruleKeys, QString &why)
{
    tPlaceDatabase db;
    QString reason;
    const auto notPlaces = [&](const QString &r) {
        why = AtlasText("arNotPlaces", "\"%1\" is no place database: %2").arg(name, r);
        return false;
    };
    if (!db.Open(path, &reason))
        return notPlaces(reason);
    // Every place is read once here, so the limits of an interactive search do not apply.
    db.MaxScannedRows = int(std::min<qint64>(limits.MaxPlaces + 1, std::numeric_limits<int>::max()));
    db.QueryTimeLimitMs = 60000;
    double box[4] = {0, 0, 0, 0};
    qint64 shipped = 0;
    const bool haveBox = ShippedBox(limits, country, box, shipped);
    const qint64 rows = db.RowCount(&reason);
    if (rows < 0)
        return notPlaces(reason);
    // Far more places than the shipped country has is no update of it.
    const qint64 most = haveBox ? std::min(limits.MaxPlaces, shipped * 10 + 1000) : limits.MaxPlaces;
    if (rows == 0 || rows > most) {
        why = AtlasText("arCount", "\"%1\" holds an implausible number of places (%2)").arg(name).arg(rows);
        return false;
    }
    const auto all = db.Search(QString());
    if (!all.Ok)
        return notPlaces(all.Error);
    if (all.Skipped > 0 || all.FullNames.size() != rows) {
        why = AtlasText("arBadPlace", "\"%1\" holds places that cannot be read").arg(name);
        return false;
    }
    for (const QString &full : all.FullNames) {
        tPlaceRecord p;
        if (!ParsePlaceRecord(full, p)) {
            why = AtlasText("arBadPlace", "\"%1\" holds places that cannot be read").arg(name) + QStringLiteral(": ")
                  + full.left(80);
            return false;
        }
        if (haveBox && (p.Lon < box[0] - kBoxMargin || p.Lon > box[1] + kBoxMargin || p.Lat < box[2] - kBoxMargin
                        || p.Lat > box[3] + kBoxMargin)) {
            why = AtlasText("arOutside", "the place \"%1\" lies outside %2").arg(p.Name.left(80), country);
            return false;
        }
        const QString key = PlaceRuleKey(p, country);
        if (!IsValidRuleKey(key)) {
            why = AtlasText("arBadPlace", "\"%1\" holds places that cannot be read").arg(name) + QStringLiteral(": ")
                  + full.left(80);
            return false;
        }
        ruleKeys.insert(key);
    }
    return true;
}

// The extracted files are what they claim to be, read by the program's own readers.
bool Verify(const QString &dir, const QString &country, const QList<tEntry> &entries, const tArchiveLimits &limits,
            QString &why)
{
    QSet<QString> ruleKeys;
    for (const tEntry &e : entries)
        if (IsDatabase(e.Name) && !VerifyPlaces(dir + QLatin1Char('/') + e.Name, e.Name, country, limits, ruleKeys, why))
            return false;
    for (const tEntry &e : entries) {
        const QString path = dir + QLatin1Char('/') + e.Name;
        if (IsRuleFile(e.Name)) {
            QStringList lines;
            tTZRuleFile file;
            QString reason;
            if (!LoadRuleFile(path, lines, &reason) || !ReadRuleFile(lines, QString(), file, &reason)) {
                why = AtlasText("arRuleFile", "\"%1\" cannot be used: %2").arg(e.Name, reason);
                return false;
            }
            // A country brings only the rules of its own places: never another country's.
            if (!ruleKeys.contains(e.Name.mid(3, e.Name.size() - 7))) {
                why = AtlasText("arRuleUnused", "\"%1\" is a rule file that no place of the archive uses").arg(e.Name);
                return false;
            }
        } else if (!IsDatabase(e.Name)) {
            QFile f(path);
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = f.open(QIODevice::ReadOnly) ? utf8.decode(f.read(limits.MaxTextBytes + 1)) : QString();
            if (utf8.hasError() || text.contains(QChar(0)) || text.count(QLatin1Char('\n')) > limits.MaxRegions) {
                why = AtlasText("arRegions", "\"%1\" is no region list in UTF-8").arg(e.Name);
                return false;
            }
        }
    }
    return true;
}

bool RemoveTree(const QString &path)
{
    return QDir(path).removeRecursively();
}

// Moves every file of a committed folder into the atlas folder (each rename replaces the
// old file at once), then removes the folder. Safe to run again after a kill.
bool FinishCommitted(const QString &committed, const QString &atlasDir, QStringList *moved, QString *why,
                     const std::function<void(int)> &afterStep, int &step)
{
    const QDir atlas(atlasDir);
    const QStringList files = QDir(committed).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
        const QString target = atlas.filePath(name);
        // rename(2) replaces the old file in one step; QFile::rename would not replace it.
        if (::rename(QFile::encodeName(QDir(committed).filePath(name)).constData(), QFile::encodeName(target).constData())
            != 0) {
            if (why)
                *why = AtlasText("arReplace", "cannot replace %1: %2").arg(target, QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        if (moved)
            moved->append(name);
        if (afterStep)
            afterStep(++step);
    }
    RemoveTree(committed);
    return true;
}

} // namespace

bool IsAtlasArchiveEntryName(const QString &name, const QString &countryCode)
{
    static const QRegularExpression code(QStringLiteral("^[A-Z]{2,3}$"));
    if (!code.match(countryCode).hasMatch())
        return false;
    const QString cc = countryCode.toLower();
    if (name == QStringLiteral("places_") + cc + QStringLiteral(".db3")
        || name == QStringLiteral("regions_") + cc + QStringLiteral(".idx"))
        return true;
    if (name.startsWith(QLatin1String("tz_")) && name.endsWith(QLatin1String(".idx")))
        return RuleFileName(name.mid(3, name.size() - 7)) == name;
    return false;
}

std::unique_ptr<QLockFile> LockAtlasFolder(const QString &atlasDir)
{
    QDir().mkpath(atlasDir);
    auto lock = std::make_unique<QLockFile>(QDir(atlasDir).filePath(QStringLiteral(".download.lock")));
    if (!lock->tryLock(0)) {
        qCWarning(lcAtlas) << "atlas folder: another instance is downloading into" << atlasDir
                           << "(lock error" << int(lock->error()) << ")";
        return nullptr;
    }
    return lock;
}

namespace {

// What a start or an installation does with an entry of the atlas folder.
enum class tLeftover { None, Committed, Staging, Download };

tLeftover LeftoverKind(const QFileInfo &e, bool atStart)
{
    static const QRegularExpression download(QStringLiteral("^[a-z]{2,3}\\.zip$"));
    const QString name = e.fileName();
    if (e.isSymLink())
        return tLeftover::None;
    if (e.isDir() && name.startsWith(kCommittedPrefix))
        return tLeftover::Committed;
    if (e.isDir() && name.startsWith(kStagingPrefix))
        return tLeftover::Staging;
    if (atStart && e.isFile() && (download.match(name).hasMatch() || name == QLatin1String("newcountries.idx")))
        return tLeftover::Download;
    return tLeftover::None;
}

} // namespace

QStringList RecoverAtlasFolder(const QString &atlasDir, bool atStart)
{
    QStringList done;
    const QDir atlas(atlasDir);
    if (!atlas.exists())
        return done;
    QFileInfoList entries =
        atlas.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    entries.removeIf([atStart](const QFileInfo &e) { return LeftoverKind(e, atStart) == tLeftover::None; });
    if (entries.isEmpty())
        return done; // the folder is not touched at all
    // Another instance's download and installation are its own to finish.
    std::unique_ptr<QLockFile> lock;
    if (atStart && !(lock = LockAtlasFolder(atlasDir)))
        return {QStringLiteral("left alone: another instance is using the atlas folder")};
    for (const QFileInfo &e : std::as_const(entries)) {
        const QString name = e.fileName();
        switch (LeftoverKind(e, atStart)) {
        case tLeftover::Committed: {
            int step = 0;
            QString why;
            if (FinishCommitted(e.filePath(), atlasDir, nullptr, &why, {}, step))
                done << QStringLiteral("finished the interrupted installation %1").arg(name);
            else
                done << why;
            break;
        }
        case tLeftover::Staging:
            RemoveTree(e.filePath());
            done << QStringLiteral("removed %1").arg(name);
            break;
        case tLeftover::Download:
            QFile::remove(e.filePath());
            done << QStringLiteral("removed %1").arg(name);
            break;
        case tLeftover::None:
            break;
        }
    }
    for (const QString &line : std::as_const(done))
        qCInfo(lcAtlas) << "atlas folder:" << line;
    return done;
}

namespace {

// The archive opened for reading; empty (with r failed) when it is empty or no ZIP file.
tUnzFile OpenArchive(const QString &zipPath, tInstallReport &r)
{
    if (!QFileInfo::exists(zipPath)) {
        Fail(r, AtlasText("arVanished", "the downloaded file %1 is gone: another program removed it before it could be installed")
                    .arg(zipPath));
        return nullptr;
    }
    // An archive with no entry at all is only its end record.
    QFile raw(zipPath);
    if (raw.open(QIODevice::ReadOnly) && raw.size() == 22 && raw.read(4) == QByteArray("PK\x05\x06", 4)) {
        Fail(r, AtlasText("arEmpty", "the archive is empty"));
        return nullptr;
    }
    raw.close();
    tUnzFile zip(unzOpen64(QFile::encodeName(zipPath).constData()));
    if (!zip) {
        r.NotAZip = true;
        Fail(r, AtlasText("arNotZip", "the file is no ZIP archive"));
    }
    return zip;
}

// First pass: every header, before anything is written. False (with r failed) when an
// entry or the directory cannot be installed.
bool CheckEntries(unzFile zip, const QString &countryCode, const tArchiveLimits &limits, QList<tEntry> &entries,
                  QString &why, tInstallReport &r)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        r.NotAZip = true;
        Fail(r, AtlasText("arDirectory", "the archive's directory is damaged"));
        return false;
    }
    if (global.number_entry == 0 || global.number_entry > quint64(limits.MaxEntries)) {
        Fail(r, global.number_entry == 0 ? AtlasText("arEmpty", "the archive is empty")
                                         : AtlasText("arTooMany", "the archive holds too many entries"));
        return false;
    }
    QSet<QString> names;
    qint64 total = 0;
    bool hasPlaces = false;
    int walk = unzGoToFirstFile(zip);
    while (walk == UNZ_OK) {
        tEntry e;
        if (!CheckHeader(zip, countryCode, limits, e, why)) {
            Fail(r, why);
            return false;
        }
        if (names.contains(e.Name)) {
            Fail(r, AtlasText("arTwice", "entry \"%1\" appears twice").arg(e.Name));
            return false;
        }
        names.insert(e.Name);
        total += e.Size;
        if (total > limits.MaxTotalBytes) {
            Fail(r, AtlasText("arTotal", "the archive is too large when unpacked"));
            return false;
        }
        hasPlaces = hasPlaces || IsDatabase(e.Name);
        entries.append(e);
        walk = unzGoToNextFile(zip);
    }
    if (walk != UNZ_END_OF_LIST_OF_FILE || quint64(entries.size()) != global.number_entry) {
        Fail(r, AtlasText("arDirectory", "the archive's directory is damaged"));
        return false;
    }
    if (!hasPlaces) {
        Fail(r, AtlasText("arNoPlaces", "the archive holds no place database"));
        return false;
    }
    // No two entries may share data (one stream unpacked twice, or more).
    QList<tEntry> byStart = entries;
    std::sort(byStart.begin(), byStart.end(), [](const tEntry &a, const tEntry &b) { return a.DataStart < b.DataStart; });
    for (qsizetype i = 1; i < byStart.size(); ++i) {
        if (byStart[i - 1].DataStart + quint64(byStart[i - 1].Packed) > byStart[i].DataStart) {
            Fail(r, AtlasText("arOverlap", "entries \"%1\" and \"%2\" overlap").arg(byStart[i - 1].Name, byStart[i].Name));
            return false;
        }
    }
    return true;
}

// Second pass: every entry into the folder dir. False (with r failed) when one cannot be
// unpacked.
bool ExtractEntries(unzFile zip, const QList<tEntry> &entries, const QTemporaryDir &dir, QString &why,
                    tInstallReport &r)
{
    int walk = unzGoToFirstFile(zip);
    for (const tEntry &e : entries) {
        if (walk != UNZ_OK || !ExtractCurrent(zip, e, dir.filePath(e.Name), why)) {
            Fail(r, why.isEmpty() ? AtlasText("arDirectory", "the archive's directory is damaged") : why);
            return false;
        }
        walk = unzGoToNextFile(zip);
    }
    return true;
}

} // namespace

tInstallReport InstallAtlasArchive(const QString &zipPath, const QString &atlasDir,
                                   const QString &countryCode, const tArchiveLimits &limits)
{
    tInstallReport r;
    RecoverAtlasFolder(atlasDir, false);
    int step = 0;
    const auto stepDone = [&] {
        if (limits.AfterStep)
            limits.AfterStep(++step);
    };

    tUnzFile zip = OpenArchive(zipPath, r);
    if (!zip)
        return r;
    QList<tEntry> entries;
    QString why;
    if (!CheckEntries(zip.get(), countryCode, limits, entries, why, r))
        return r;

    // Extraction into a private folder on the same file system as the atlas.
    if (!QDir().mkpath(atlasDir)) {
        Fail(r, AtlasText("arNoFolder", "cannot create a folder in %1").arg(atlasDir));
        return r;
    }
    QTemporaryDir work(QDir(atlasDir).filePath(kStagingPrefix + QStringLiteral("XXXXXX")));
    if (!work.isValid()) {
        Fail(r, AtlasText("arNoFolder", "cannot create a folder in %1").arg(atlasDir) + QStringLiteral(": ")
                    + work.errorString());
        return r;
    }
    if (!ExtractEntries(zip.get(), entries, work, why, r))
        return r;
    zip.reset();
    if (!Verify(work.path(), countryCode, entries, limits, why)) {
        Fail(r, why);
        return r;
    }
    stepDone();

    // The commit: one rename makes the installation happen, now or at the next start.
    const QString committed = QDir(atlasDir).filePath(kCommittedPrefix + QFileInfo(work.path()).fileName().mid(kStagingPrefix.size()));
    if (!QDir().rename(work.path(), committed)) {
        Fail(r, AtlasText("arReplace", "cannot replace %1: %2").arg(work.path(), QStringLiteral("rename")));
        return r;
    }
    work.setAutoRemove(false);
    stepDone();
    if (!FinishCommitted(committed, atlasDir, &r.Installed, &why, limits.AfterStep, step)) {
        // Stays committed: the next start finishes it.
        Fail(r, why);
        return r;
    }
    r.Ok = true;
    return r;
}
