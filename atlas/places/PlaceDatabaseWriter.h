#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// One place as the atlas builder writes it: its fullname ("Name,Region,Lon,Lat") and what
// the search ranks and tells apart by.
struct tPlaceRow
{
    QString FullName;
    qint64 Population = 0;
    QString Zone;          // IANA zone name
    QString Detail;        // second-level region, empty when unknown
    QStringList AltNames;  // other names the place is found by
};

// Writes a place database: table placesdata with the fullname of every place, its
// searchname (the key of its name), population, zone and second-level region, and table
// placenames with the key of every alternate name; both indexed for the prefix search.
// The places are stored in the order in which a search for every place ranks them.
// Replaces the file.
bool WritePlaceDatabaseRows(const QString &filePath, const std::vector<tPlaceRow> &rows, QString *error);

// The same for places known by their fullname alone.
bool WritePlaceDatabase(const QString &filePath, const QStringList &fullNames, QString *error);
