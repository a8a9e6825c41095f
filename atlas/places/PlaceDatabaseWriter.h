#pragma once
#include <QString>
#include <QStringList>

// Writes a place database: table placesdata with the fullname of every place and its
// searchname (the key of its name), indexed for the prefix search. Replaces the file.
bool WritePlaceDatabase(const QString &filePath, const QStringList &fullNames, QString *error);
