#pragma once
// Replacing a file as a whole: the new content goes to a temporary file beside the
// target, which takes the target's name only when every byte reached the disk.

#include <QByteArray>
#include <QString>

// Writes `data` to `fileName`: to a temporary file beside it ("<name>.<pid>-<n>.kestrom-new"),
// which reaches the disk and then takes the target's name. Returns true when the file
// now holds exactly `data`; on failure the old file (if any) is left as it was, no
// temporary file stays behind, and `errorText` (when given) gets the reason. A link is
// followed; the replaced file keeps its permissions. The first write into a folder in a
// run of the program removes what a killed earlier run left there (RemoveStaleTempFiles).
bool SafeWriteFile(const QString &fileName, const QByteArray &data, QString *errorText = nullptr);

// The same replacement without waiting for the disk after each file, for writing many
// files in one go: the target is still replaced only by a complete file. Call
// SyncFileSystemOf once after the last file.
bool SafeWriteFileUnsynced(const QString &fileName, const QByteArray &data, QString *errorText = nullptr);
// Returns when everything written to the file system that holds `path` is on the disk.
void SyncFileSystemOf(const QString &path);

// Removes the temporary files that a write of this kind left in a folder when its process
// was killed between writing and renaming ("<name>.<pid>-<n>.kestrom-new", and the
// "<name>.aaf.<pid>-<n>.tmp" of earlier imports, of a process that no longer runs). Files
// of a process that still runs are left alone.
void RemoveStaleTempFiles(const QString &folder);
