#pragma once
#include <QString>
#include <QStringList>

// The region names of a country ("regions_<code>.idx", UTF-8, line n names region n).
// A missing or unreadable file gives an empty list: the country then has no regions.
QStringList LoadRegionList(const QString &filePath);
