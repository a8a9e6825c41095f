#pragma once
// The history of one IANA zone as QTimeZone (Debian tzdata) gives it: a list of stretches
// of constant UTC offset, split into standard offset and daylight-saving amount, from
// 1800 to the end of 2100. Daylight-saving amounts are brought into the forms a rule
// file can hold (see NormalizeZoneHistory).

#include <QByteArray>
#include <QString>

#include <vector>

struct tZoneStretch
{
    qint64 UtcStart = 0;  // seconds since 1970 UTC; the first stretch starts at the range start
    int Offset = 0;       // total UTC offset in seconds
    int Standard = 0;     // standard offset in seconds
    int Daylight = 0;     // daylight-saving amount in seconds
    QString Abbreviation;
    bool LocalMeanTime = false; // before the zone's first standard time ("LMT", "-00")
};

// The stretches of the zone from 1 January 1800 UTC to 1 January 2101 UTC; false when
// Qt does not know the zone.
bool ReadZoneHistory(const QByteArray &ianaId, std::vector<tZoneStretch> &out, QString *error);

// Makes every daylight-saving amount 0, 30, 60 or 120 minutes: a negative amount
// ("winter time" of Europe/Dublin and Africa/Casablanca) is turned around so that the
// lower offset is standard, and any other amount becomes part of the standard offset.
// Returns how many stretches had such another amount.
int NormalizeZoneHistory(std::vector<tZoneStretch> &stretches);
