#include "StoredPositions.h"

#include "AAF.h"
#include "TextLines.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList RecordEntries(QStringView text, const QString &tag)
{
    const QString head = u'#' + tag + u':';
    QStringList entries;
    bool inside = false;
    const auto addEntries = [&entries](QStringView part) {
        for (QStringView e : part.split(u',')) {
            QString entry = e.toString();
            entry.remove(u'"');
            entry = entry.trimmed();
            if (!entry.isEmpty())
                entries.append(entry);
        }
    };
    ForEachLine(text, [&](QStringView line) {
        if (line.startsWith(u'#')) {
            if (line.startsWith(head)) {
                inside = true;
                addEntries(line.mid(head.size()));
            } else if (inside) {
                return false; // only a record of the same tag right after it continues it
            }
            return true;
        }
        if (inside)
            addEntries(line);
        return true;
    });
    return entries;
}

tStoredStatus StoredPositionsFromText(QStringView text, tStoredPositions &out)
{
    // "#A93" holds no line end, so counting it in the whole text counts it line by line.
    if (text.count(u"#A93") != 1)
        return tStoredStatus::NotSingleChart;
    out.Positions = RecordEntries(text, QStringLiteral("LPOS"));
    out.Houses = RecordEntries(text, QStringLiteral("HPOS"));
    out.Positions.removeAll(QStringLiteral("*"));
    return out.Positions.isEmpty() ? tStoredStatus::NoPositions : tStoredStatus::Ok;
}

tStoredStatus ReadStoredPositions(const QString &fileName, tStoredPositions &out, QString *why)
{
    return ReadStoredPositionsAt(QFile::encodeName(fileName), out, why);
}

tStoredStatus ReadStoredPositionsAt(const QByteArray &nativePath, tStoredPositions &out, QString *why)
{
    const auto failed = [why](tStoredStatus status) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return status;
    };
    // Non-blocking, so that a pipe put in a file's place cannot hang the walk.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? tStoredStatus::Missing : tStoredStatus::Unreadable);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(tStoredStatus::Unreadable);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failed(tStoredStatus::Unreadable);
    if (!S_ISREG(st.st_mode)) {
        if (why)
            *why = QString();
        return tStoredStatus::Unreadable;
    }
    if (st.st_size > AAFMaxFileSize)
        return tStoredStatus::TooLarge;
    // The file may grow while it is read: never take more than the cap.
    const QByteArray bytes = file.read(AAFMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        if (why)
            *why = file.errorString();
        return tStoredStatus::Unreadable;
    }
    if (bytes.size() > AAFMaxFileSize)
        return tStoredStatus::TooLarge;
    return StoredPositionsFromText(AAFTextFromBytes(bytes), out);
}
