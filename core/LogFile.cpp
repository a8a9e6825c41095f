#include "LogFile.h"

#include "AppFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <atomic>
#include <mutex>

namespace {

struct tLogState
{
    std::mutex m;
    // Read without the lock: a message raised while the lock is held (by the file or the
    // folder lookup) still reaches it.
    std::atomic<QtMessageHandler> previous = nullptr;
    bool installed = false;
    std::function<QString()> folder;
    qint64 maxBytes = DefaultLogFileBytes;
    bool resolved = false; // the folder was asked for
    QString dir;           // "" : no file
    QString home;          // written as "~"
    QFile file;
};

// Never destroyed: a message may still come while static objects are torn down.
tLogState &State()
{
    static tLogState *s = new tLogState;
    return *s;
}

// A message raised while a message is written (by the file or the folder lookup) goes to
// the terminal only.
thread_local bool tInHandler = false;

QString LevelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return QStringLiteral("debug");
    case QtInfoMsg: return QStringLiteral("info");
    case QtWarningMsg: return QStringLiteral("warning");
    case QtCriticalMsg: return QStringLiteral("critical");
    case QtFatalMsg: return QStringLiteral("fatal");
    }
    return QStringLiteral("?");
}

QByteArray LogLine(QtMsgType type, const QMessageLogContext &context, const QString &msg, const QString &home)
{
    QString text = msg;
    if (home.size() > 1)
        text.replace(home, QStringLiteral("~"));
    text.replace(u'\n', QStringLiteral("\n    "));
    const QString category = context.category ? QString::fromLatin1(context.category) : QStringLiteral("default");
    return (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + u' ' + LevelName(type) + u' '
            + category + QStringLiteral(": ") + text + u'\n')
        .toUtf8();
}

// The folder, asked for at the first message.
void Resolve(tLogState &s)
{
    if (s.resolved)
        return;
    s.resolved = true;
    s.dir = s.folder ? s.folder() : QString();
    s.home = QDir::homePath();
    if (!s.dir.isEmpty() && !QDir().mkpath(s.dir))
        s.dir.clear();
}

// Opens the file at the first line; moves it aside when the line would take it past its
// bound. False when there is no file to write to.
bool ReadyFor(tLogState &s, qint64 bytes)
{
    if (s.dir.isEmpty())
        return false;
    const QString path = QDir(s.dir).filePath(QLatin1String(LogFileName));
    if (!s.file.isOpen()) {
        s.file.setFileName(path);
        if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            s.dir.clear(); // no file from here on: the terminal still has every message
            return false;
        }
    }
    if (s.file.size() + bytes <= s.maxBytes || s.file.size() == 0)
        return true;
    s.file.close();
    const QString old = QDir(s.dir).filePath(QLatin1String(OldLogFileName));
    QFile::remove(old);
    if (!QFile::rename(path, old))
        QFile::remove(path);
    s.file.setFileName(path);
    return s.file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void Handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    tLogState &s = State();
    // Debug messages of other libraries stay on the terminal: the file holds what the
    // program's own categories let through and every warning.
    const bool own = context.category && qstrncmp(context.category, "kestrom.", 8) == 0;
    if (!tInHandler && (type != QtDebugMsg || own)) {
        tInHandler = true;
        {
            std::lock_guard<std::mutex> g(s.m);
            Resolve(s);
            const QByteArray line = LogLine(type, context, msg, s.home);
            if (ReadyFor(s, line.size())) {
                s.file.write(line);
                s.file.flush();
            }
        }
        tInHandler = false;
    }
    if (QtMessageHandler previous = s.previous.load())
        previous(type, context, msg);
}

} // namespace

void InstallLogFile(std::function<QString()> folder, qint64 maxBytes)
{
    tLogState &s = State();
    {
        std::lock_guard<std::mutex> g(s.m);
        s.folder = std::move(folder);
        s.maxBytes = maxBytes > 0 ? maxBytes : DefaultLogFileBytes;
        s.resolved = false;
        s.dir.clear();
        s.file.close();
        if (s.installed)
            return;
        s.installed = true;
    }
    s.previous = qInstallMessageHandler(Handler);
}

QString SettingsFolderForLog()
{
    if (!QCoreApplication::instance())
        return QString();
    tAppFolders folders;
    folders.SetFixedFromApplication();
    folders.ReadDirs();
    return folders.SettingsDir;
}
