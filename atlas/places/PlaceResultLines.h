#pragma once
// The lines of the atlas dialog's result list for the places a search found.

#include "PlaceDatabase.h"

#include <QStringList>

#include <vector>

// One line per hit, in the same order: the place's own name, the alternate name that found
// it in parentheses ("Kyiv (Kiev)"), then the region as PlaceDisplayLine gives it. Lines that
// would read the same are told apart by the second-level region where the database has one
// ("Springfield (IL), Sangamon County"), otherwise by the coordinates and the zone.
QStringList PlaceResultLines(const std::vector<tPlaceHit> &hits, bool isUS, const QStringList &regionList,
                             const QString &countryCode);
