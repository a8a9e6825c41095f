#include "SafeWrite.h"

#include "Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Folders this process has already cleared of stale temporary files: each is looked
// through once, at its first write, not at every save.
bool FirstWriteIn(const QString &folder)
{
    static QMutex mutex;
    static QSet<QString> cleared;
    const QMutexLocker lock(&mutex);
    if (cleared.contains(folder))
        return false;
    cleared.insert(folder);
    return true;
}

// Writes data beside the target under a name that tells the writing process
// ("<name>.<pid>-<n>.kestrom-new"), so that a kill between writing and renaming leaves a file
// the next write recognises as a leftover; then renames it over the target, which is
// never seen half written. synced: the data and the rename reach the disk first.
bool WriteReplacing(const QString &fileName, const QByteArray &data, bool synced, QString *errorText)
{
    // A link is followed: the file it names is replaced, the link stays.
    const QFileInfo info(fileName);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : fileName;
    const QString folder = QFileInfo(target).absolutePath();
    if (FirstWriteIn(folder))
        RemoveStaleTempFiles(folder);

    static std::atomic<quint64> counter{0};
    const QString temp =
        target + QStringLiteral(".%1-%2.kestrom-new").arg(QCoreApplication::applicationPid()).arg(++counter);
    QFile file(temp);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
              && file.write(data) == data.size();
    if (ok && QFileInfo::exists(target))
        file.setPermissions(QFile::permissions(target));
    if (ok && synced && ::fsync(file.handle()) != 0)
        ok = false;
    QString error = file.errorString();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (ok && ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) {
        qCWarning(lcCore) << "file not replaced:" << error;
        QFile::remove(temp);
    } else if (synced) {
        // The new name itself reaches the disk with its folder.
        const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    if (errorText)
        *errorText = ok ? QString() : error;
    return ok;
}

} // namespace

bool SafeWriteFile(const QString &fileName, const QByteArray &data, QString *errorText)
{
    return WriteReplacing(fileName, data, true, errorText);
}

bool SafeWriteFileUnsynced(const QString &fileName, const QByteArray &data, QString *errorText)
{
    return WriteReplacing(fileName, data, false, errorText);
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
    // Also the names imports of earlier versions gave their chart files ("<name>.aaf.<pid>-<n>.tmp").
    static const QRegularExpression pattern(
        QStringLiteral("^.+\\.(\\d{1,10})-\\d{1,20}\\.kestrom-new$|^.+\\.aaf\\.(\\d{1,10})-\\d{1,20}\\.tmp$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.kestrom-new"), QStringLiteral("*.aaf.*.tmp")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    const qint64 own = QCoreApplication::applicationPid();
    for (const QString &name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = (m.hasCaptured(1) ? m.captured(1) : m.captured(2)).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > 0x7FFFFFFF)
            continue;
        // A process of this number that still runs may be writing it; this process's own
        // files are removed by the write that made them.
        if (pid == own || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(dir.filePath(name));
    }
}
