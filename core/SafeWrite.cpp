#include "SafeWrite.h"

#include <QSaveFile>

bool SafeWriteFile(const QString &fileName, const QByteArray &data, QString *errorText)
{
    QSaveFile file(fileName);
    // No direct-write fallback: if the temporary file cannot be made beside the
    // target, writing the target in place could leave it half written.
    file.setDirectWriteFallback(false);
    // Unbuffered: a buffered QSaveFile commits a file cut short by a failing
    // flush (disk full, size limit) as if it were complete; written directly, a
    // short write is seen here and the old file stays.
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(data) == data.size()
        && file.commit();
    if (errorText)
        *errorText = ok ? QString() : file.errorString();
    if (!ok)
        file.cancelWriting();
    return ok;
}
