#pragma once
// Installing one country's atlas archive (a ZIP of places_xx.db3, regions_xx.idx and the
// tz_*.idx rule files its places use) into the atlas folder.
//
// The archive comes from a server, so nothing in it is trusted: every entry must have one of
// the expected flat names, be stored or deflated, unencrypted and no link, within the size
// limit of its kind, and no two entries may share data. The whole archive is extracted into
// a private folder inside the atlas folder and every file is read by the program's own
// readers: the place database must be a plain table of readable places inside the country,
// each rule file must read cleanly and be used by a place of the archive. Only then are the
// files moved into place. Any failure installs nothing and leaves the atlas folder as it was.
//
// Moving into place is one step that a kill cannot split: the private folder is renamed to a
// committed one first, and whatever a kill left of it is finished at the next start
// (RecoverAtlasFolder), so that a country is either the old one or the new one, whole.

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct tArchiveLimits
{
    int MaxEntries = 4000;
    qint64 MaxEntryBytes = qint64(256) << 20;  // a place database, unpacked
    qint64 MaxTextBytes = qint64(4) << 20;     // a rule file or region list, as their readers take them
    qint64 MaxTotalBytes = qint64(1) << 30;    // unpacked, whole archive
    qint64 MaxPlaces = 2'000'000;
    int MaxRegions = 20'000;
    // The shipped atlas: the country's places there give the box its new places must lie in,
    // and a plausible count. Empty or without the country: no such check.
    QString ShippedAtlasDir;
    // Called after each step of the installation (tests stop the process there).
    std::function<void(int step)> AfterStep;
};

struct tInstallReport
{
    bool Ok = false;
    bool NotAZip = false;    // the file is no ZIP archive at all (an HTML page, say)
    QString Detail;          // why it failed, in plain words (names the entry)
    QStringList Installed;   // the file names moved into the atlas folder
};

// Is name one of the files a country's archive may hold? countryCode is the archive's
// country ("DE"); the place database and region list must be that country's.
bool IsAtlasArchiveEntryName(const QString &name, const QString &countryCode);

tInstallReport InstallAtlasArchive(const QString &zipPath, const QString &atlasDir,
                                   const QString &countryCode, const tArchiveLimits &limits = {});

// The atlas folder's lock, held by the instance of the program that downloads into it or
// installs from it; null while another running instance holds it. A lock left by an
// instance that ended is taken over.
std::unique_ptr<QLockFile> LockAtlasFolder(const QString &atlasDir);

// Finishes an installation that a kill interrupted after it was committed, and removes the
// private folders of one interrupted before. atStart: also the downloads and index fetches
// the last run left behind ("de.zip", "newcountries.idx"); then the folder's lock is taken
// first, and while another instance holds it nothing is touched. Returns what it did, one
// line each.
QStringList RecoverAtlasFolder(const QString &atlasDir, bool atStart);
