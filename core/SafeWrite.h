#pragma once
// Replacing a file as a whole: the new content goes to a temporary file beside the
// target, which takes the target's name only when every byte reached the disk.

#include <QByteArray>
#include <QString>

// Writes `data` to `fileName` through QSaveFile. Returns true when the file now
// holds exactly `data`; on failure the old file (if any) is left as it was, no
// temporary file stays behind, and `errorText` (when given) gets the reason.
bool SafeWriteFile(const QString &fileName, const QByteArray &data, QString *errorText = nullptr);

// The same replacement without waiting for the disk after each file, for writing many
// files in one go: the target is still replaced only by a complete file (written beside
// it under a temporary name, then renamed over it). Call SyncFileSystemOf once after the
// last file.
bool SafeWriteFileUnsynced(const QString &fileName, const QByteArray &data, QString *errorText = nullptr);
// Returns when everything written to the file system that holds `path` is on the disk.
void SyncFileSystemOf(const QString &path);

// Removes the temporary files that SafeWriteFileUnsynced left in a folder when its
// process was killed while writing chart files ("<name>.aaf.<pid>-<n>.tmp" of a process that no longer
// runs). Files of a process that still runs are left alone.
void RemoveStaleTempFiles(const QString &folder);
