#include "AtlasArchive.h"

#include "RuleKey.h"
#include "places/PlaceDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <unzip.h>

#include <memory>
#include <vector>

namespace {

constexpr unsigned long kFlagEncrypted = 1;
constexpr int kHostUnix = 3;
constexpr unsigned long kFileTypeMask = 0170000;
constexpr unsigned long kRegularFile = 0100000;

struct tUnzCloser
{
    void operator()(void *z) const { unzClose(z); }
};
using tUnzFile = std::unique_ptr<void, tUnzCloser>;

struct tEntry
{
    QString Name;
    qint64 Size = 0;
};

QString Fail(tInstallReport &r, const QString &why)
{
    r.Ok = false;
    r.Detail = why;
    return why;
}

// The entry's name and the checks that need only its header.
bool CheckHeader(unzFile zip, const QString &country, const tArchiveLimits &limits, tEntry &entry,
                 QString &why)
{
    unz_file_info64 info{};
    char name[512];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
        why = QStringLiteral("an entry header cannot be read");
        return false;
    }
    // A name longer than the buffer, or one with a NUL inside, is not one of ours.
    if (info.size_filename >= sizeof name || qstrlen(name) != info.size_filename) {
        why = QStringLiteral("an entry has an unreadable name");
        return false;
    }
    entry.Name = QString::fromUtf8(name, qsizetype(info.size_filename));
    if (!IsAtlasArchiveEntryName(entry.Name, country)) {
        why = QStringLiteral("unexpected entry \"%1\"").arg(entry.Name);
        return false;
    }
    if (info.flag & kFlagEncrypted) {
        why = QStringLiteral("entry \"%1\" is encrypted").arg(entry.Name);
        return false;
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        why = QStringLiteral("entry \"%1\" uses an unknown compression").arg(entry.Name);
        return false;
    }
    const unsigned long type = (info.external_fa >> 16) & kFileTypeMask;
    if ((info.version >> 8) == kHostUnix && type != 0 && type != kRegularFile) {
        why = QStringLiteral("entry \"%1\" is a link or special file").arg(entry.Name);
        return false;
    }
    if (info.uncompressed_size > quint64(limits.MaxEntryBytes)) {
        why = QStringLiteral("entry \"%1\" is too large").arg(entry.Name);
        return false;
    }
    entry.Size = qint64(info.uncompressed_size);
    return true;
}

// Copies the current entry into path, never more than its declared size (a lying header
// cannot fill the disk), and lets the library check the CRC at the end.
bool ExtractCurrent(unzFile zip, const tEntry &entry, const QString &path, QString &why)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        why = QStringLiteral("entry \"%1\" cannot be opened").arg(entry.Name);
        return false;
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        unzCloseCurrentFile(zip);
        why = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
    std::vector<char> buf(1 << 16);
    qint64 total = 0;
    for (;;) {
        const int n = unzReadCurrentFile(zip, buf.data(), unsigned(buf.size()));
        if (n < 0) {
            unzCloseCurrentFile(zip);
            why = QStringLiteral("entry \"%1\" is damaged").arg(entry.Name);
            return false;
        }
        if (n == 0)
            break;
        total += n;
        if (total > entry.Size) {
            unzCloseCurrentFile(zip);
            why = QStringLiteral("entry \"%1\" is larger than its header says").arg(entry.Name);
            return false;
        }
        if (out.write(buf.data(), n) != n) {
            unzCloseCurrentFile(zip);
            why = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
            return false;
        }
    }
    const int closed = unzCloseCurrentFile(zip);
    if (closed == UNZ_CRCERROR || total != entry.Size) {
        why = QStringLiteral("entry \"%1\" is damaged (checksum)").arg(entry.Name);
        return false;
    }
    if (closed != UNZ_OK || !out.flush()) {
        why = QStringLiteral("entry \"%1\" cannot be read completely").arg(entry.Name);
        return false;
    }
    return true;
}

// The extracted files are what they claim to be: databases with the places table, and
// text files in UTF-8.
bool Verify(const QString &dir, const QList<tEntry> &entries, QString &why)
{
    for (const tEntry &e : entries) {
        const QString path = dir + QLatin1Char('/') + e.Name;
        if (e.Name.endsWith(QLatin1String(".db3"))) {
            tPlaceDatabase db;
            if (!db.Open(path) || !db.Search(QStringLiteral("\x01")).Ok) {
                why = QStringLiteral("\"%1\" is no place database").arg(e.Name);
                return false;
            }
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("\"%1\" cannot be read").arg(e.Name);
            return false;
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(f.readAll());
        if (utf8.hasError()) {
            why = QStringLiteral("\"%1\" is no UTF-8 text").arg(e.Name);
            return false;
        }
    }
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

tInstallReport InstallAtlasArchive(const QString &zipPath, const QString &atlasDir,
                                   const QString &countryCode, const tArchiveLimits &limits)
{
    tInstallReport r;
    tUnzFile zip(unzOpen64(QFile::encodeName(zipPath).constData()));
    if (!zip) {
        r.NotAZip = true;
        Fail(r, QStringLiteral("the file is no ZIP archive"));
        return r;
    }

    // First pass: every header, before anything is written.
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) {
        r.NotAZip = true;
        Fail(r, QStringLiteral("the archive's directory cannot be read"));
        return r;
    }
    if (global.number_entry == 0 || global.number_entry > quint64(limits.MaxEntries)) {
        Fail(r, global.number_entry == 0 ? QStringLiteral("the archive is empty")
                                         : QStringLiteral("the archive holds too many entries"));
        return r;
    }
    QList<tEntry> entries;
    QSet<QString> names;
    qint64 total = 0;
    bool hasPlaces = false;
    QString why;
    int step = unzGoToFirstFile(zip.get());
    while (step == UNZ_OK) {
        tEntry e;
        if (!CheckHeader(zip.get(), countryCode, limits, e, why)) {
            Fail(r, why);
            return r;
        }
        if (names.contains(e.Name)) {
            Fail(r, QStringLiteral("entry \"%1\" appears twice").arg(e.Name));
            return r;
        }
        names.insert(e.Name);
        total += e.Size;
        if (total > limits.MaxTotalBytes) {
            Fail(r, QStringLiteral("the archive is too large when unpacked"));
            return r;
        }
        hasPlaces = hasPlaces || e.Name.endsWith(QLatin1String(".db3"));
        entries.append(e);
        step = unzGoToNextFile(zip.get());
    }
    if (step != UNZ_END_OF_LIST_OF_FILE || quint64(entries.size()) != global.number_entry) {
        Fail(r, QStringLiteral("the archive's directory is damaged"));
        return r;
    }
    if (!hasPlaces) {
        Fail(r, QStringLiteral("the archive holds no place database"));
        return r;
    }

    // Second pass: extract into a private folder on the same file system as the atlas.
    QDir().mkpath(atlasDir);
    QTemporaryDir work(QDir(atlasDir).filePath(QStringLiteral(".install-XXXXXX")));
    if (!work.isValid()) {
        Fail(r, QStringLiteral("cannot create a folder in %1").arg(atlasDir));
        return r;
    }
    step = unzGoToFirstFile(zip.get());
    for (const tEntry &e : entries) {
        if (step != UNZ_OK || !ExtractCurrent(zip.get(), e, work.filePath(e.Name), why)) {
            Fail(r, why.isEmpty() ? QStringLiteral("the archive is damaged") : why);
            return r;
        }
        step = unzGoToNextFile(zip.get());
    }
    zip.reset();
    if (!Verify(work.path(), entries, why)) {
        Fail(r, why);
        return r;
    }

    // Move into place. A file that is replaced is kept aside until every move has worked,
    // so that a failure half-way puts the old files back.
    const QDir atlas(atlasDir);
    QStringList moved, keptAside;
    bool ok = true;
    for (const tEntry &e : entries) {
        const QString target = atlas.filePath(e.Name);
        const QString aside = work.filePath(e.Name + QStringLiteral(".old"));
        if (QFileInfo::exists(target)) {
            if (!QFile::rename(target, aside)) {
                ok = false;
                why = QStringLiteral("cannot replace %1").arg(target);
                break;
            }
            keptAside.append(e.Name);
        }
        if (!QFile::rename(work.filePath(e.Name), target)) {
            ok = false;
            why = QStringLiteral("cannot write %1").arg(target);
            break;
        }
        moved.append(e.Name);
    }
    if (!ok) {
        for (const QString &name : moved)
            QFile::remove(atlas.filePath(name));
        for (const QString &name : keptAside)
            QFile::rename(work.filePath(name + QStringLiteral(".old")), atlas.filePath(name));
        Fail(r, why);
        return r;
    }
    r.Ok = true;
    r.Installed = moved;
    return r;
}
