#include "SafeWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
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

void RemoveStaleTempFiles(const QString &folder)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.aaf\\.(\\d{1,10})-\\d{1,20}\\.tmp$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.aaf.*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    const qint64 own = QCoreApplication::applicationPid();
    for (const QString &name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > 0x7FFFFFFF)
            continue;
        // A process of this number that still runs may be writing it; this process's own
        // files are removed by the write that made them.
        if (pid == own || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(dir.filePath(name));
    }
}
