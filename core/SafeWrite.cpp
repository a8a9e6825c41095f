#include "SafeWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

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

bool SafeWriteFileUnsynced(const QString &fileName, const QByteArray &data, QString *errorText)
{
    static std::atomic<quint64> counter{0};
    const QString temp = fileName + QStringLiteral(".%1-%2.tmp").arg(QCoreApplication::applicationPid()).arg(++counter);
    QFile file(temp);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
              && file.write(data) == data.size();
    QString error = file.errorString();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    // rename() replaces the target in one step, so it is never seen half written.
    if (ok && ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(fileName).constData()) != 0) {
        ok = false;
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok)
        QFile::remove(temp);
    if (errorText)
        *errorText = ok ? QString() : error;
    return ok;
}

void SyncFileSystemOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ::sync();
        return;
    }
    ::syncfs(fd);
    ::close(fd);
}
