#pragma once
// Installing one country's atlas archive (a ZIP of places_xx.db3, regions_xx.idx and the
// tz_*.idx rule files its places use) into the atlas folder.
//
// The archive comes from a server, so nothing in it is trusted: every entry must have one of
// the expected flat names, be stored or deflated, unencrypted and no link, and stay within the
// size limits; the whole archive is extracted into a private folder inside the atlas folder,
// every place database is opened and checked, and only then are the files moved into place.
// Any failure installs nothing and leaves the atlas folder as it was.

#include <QString>
#include <QStringList>

struct tArchiveLimits
{
    int MaxEntries = 4000;
    qint64 MaxEntryBytes = qint64(512) << 20;  // uncompressed, per entry
    qint64 MaxTotalBytes = qint64(1) << 30;    // uncompressed, whole archive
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
