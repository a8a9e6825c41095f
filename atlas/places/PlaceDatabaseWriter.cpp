#include "PlaceDatabaseWriter.h"
#include "PlaceKey.h"
#include "PlaceRecord.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QAtomicInt gWriterCount;

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool Write(QSqlDatabase &db, const QStringList &fullNames, QString *error)
{
    QSqlQuery q(db);
    // The index is case-insensitive (NOCASE) because SQLite's LIKE is; only then does a
    // prefix pattern use it.
    for (const char *sql : {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF",
                            "CREATE TABLE placesdata (fullname TEXT NOT NULL, searchname TEXT NOT NULL)"}) {
        if (!q.exec(QString::fromLatin1(sql)))
            return Fail(error, q.lastError().text());
    }
    if (!db.transaction())
        return Fail(error, db.lastError().text());
    if (!q.prepare(QStringLiteral("INSERT INTO placesdata (fullname, searchname) VALUES (?, ?)")))
        return Fail(error, q.lastError().text());
    for (const QString &full : fullNames) {
        q.bindValue(0, full);
        q.bindValue(1, Prepare(PlaceName(full)));
        if (!q.exec())
            return Fail(error, q.lastError().text());
    }
    if (!db.commit())
        return Fail(error, db.lastError().text());
    if (!q.exec(QStringLiteral("CREATE INDEX placesdata_searchname ON placesdata (searchname COLLATE NOCASE)")))
        return Fail(error, q.lastError().text());
    return true;
}

} // namespace

bool WritePlaceDatabase(const QString &filePath, const QStringList &fullNames, QString *error)
{
    QFile::remove(filePath);
    const QString connection = QStringLiteral("kestrom_places_writer_%1").arg(gWriterCount.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(filePath);
        if (!db.open())
            ok = Fail(error, db.lastError().text());
        else
            ok = Write(db, fullNames, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        QFile::remove(filePath);
    return ok;
}
