/*
 * Writes through the file's descriptor, past QFile, so that errno still tells why a write failed.
 */
#include "FileWrite.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool WriteWhole(QFile &file, QByteArrayView data, QString &reason)
{
    const int fd = file.handle();
    if (fd < 0) {
        reason = SystemReason(EBADF);
        return false;
    }
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        // A signal came before any byte was taken: try again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error number still means no room.
            reason = SystemReason(n < 0 ? errno : ENOSPC);
            return false;
        }
        // A write may be partial: if 60 of 100 bytes went, 40 follow from p + 60.
        p += n;
        left -= n;
    }
    return true;
}
