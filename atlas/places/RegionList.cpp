#include "RegionList.h"

#include <QFile>

namespace {
// A region list is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxRegionFile = 4 * 1024 * 1024;
}

QStringList LoadRegionList(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxRegionFile)
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
