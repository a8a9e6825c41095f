#pragma once
// Writing downloaded and unpacked files so that a failure keeps the system's own reason:
// QFile reports a write cut short by a full disk as "Unknown error".

#include <QByteArrayView>
#include <QFile>
#include <QString>

// Writes all of data to the open file straight to the system; false with the system's
// reason ("No space left on device") when it cannot.
bool WriteWhole(QFile &file, QByteArrayView data, QString &reason);

// The system's words for an error number.
QString SystemReason(int error);
