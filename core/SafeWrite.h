#pragma once
// Replacing a file as a whole: the new content goes to a temporary file beside the
// target, which takes the target's name only when every byte reached the disk.

#include <QByteArray>
#include <QString>

// Writes `data` to `fileName` through QSaveFile. Returns true when the file now
// holds exactly `data`; on failure the old file (if any) is left as it was, no
// temporary file stays behind, and `errorText` (when given) gets the reason.
bool SafeWriteFile(const QString &fileName, const QByteArray &data, QString *errorText = nullptr);
