#pragma once
// Writes a ZIP archive of named byte blocks (deflated), as the atlas download tree serves
// them: one archive per country holding its atlas files at the top level.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct tZipEntryOptions
{
    QByteArray Password;         // non-empty: the entry is encrypted (traditional PKWARE)
    quint32 UnixMode = 0100644;  // file type and permissions in the external attributes
    bool Stored = false;         // no compression
};

struct tZipEntry
{
    QByteArray Name;             // as written into the archive, unchecked
    QByteArray Data;
    tZipEntryOptions Options = {};
};

bool WriteZipArchive(const QString &zipPath, const QList<tZipEntry> &entries, QString *error = nullptr);
