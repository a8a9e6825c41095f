/*
 * Builds a place database file in SQLite from a list of places. The list of bare fullnames is
 * first turned into full rows, so both entry points end in the same write. That write creates the
 * tables, sorts the places into ranking order, inserts them with their alternate names in one
 * transaction and builds the indexes last. A failure at any step puts its reason in the caller's
 * error text, and the file is then removed.
 */
#include "PlaceDatabaseWriter.h"
#include "PlaceKey.h"
#include "PlaceRecord.h"

#include <QAtomicInt>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Gives each writer a connection name of its own, since Qt keeps connections in a registry by name
// and adding a name again replaces the earlier one.
QAtomicInt gWriterCount;

// Returns false in every case, so that a caller can report and leave in one statement; error may
// be null.
bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool Write(QSqlDatabase &db, const std::vector<tPlaceRow> &rows, QString *error)
{
    QSqlQuery q(db);
    // The indexes are case-insensitive (NOCASE) because SQLite's LIKE is; only then does a
    // prefix pattern use them. placenames.place is the rowid of the place in placesdata.
    for (const char *sql : {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF",
                            "CREATE TABLE placesdata (fullname TEXT NOT NULL, searchname TEXT NOT NULL, "
                            "population INTEGER NOT NULL DEFAULT 0, zone TEXT NOT NULL DEFAULT '', "
                            "detail TEXT NOT NULL DEFAULT '')",
                            "CREATE TABLE placenames (place INTEGER NOT NULL, searchname TEXT NOT NULL, "
                            "altname TEXT NOT NULL)"}) {
        if (!q.exec(QString::fromLatin1(sql)))
            return Fail(error, q.lastError().text());
    }
    if (!db.transaction())
        return Fail(error, db.lastError().text());
    QSqlQuery names(db);
    if (!q.prepare(QStringLiteral("INSERT INTO placesdata (rowid, fullname, searchname, population, zone, detail) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"))
        || !names.prepare(QStringLiteral("INSERT INTO placenames (place, searchname, altname) VALUES (?, ?, ?)")))
        return Fail(error, q.lastError().text());
    // The places are stored in the order a listing of the whole country shows them (a place
    // without a key first, then by population, largest first, then by fullname), so that
    // such a listing finds them sorted.
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const tPlaceRow &row : rows)
        keys.push_back(Prepare(PlaceName(row.FullName)));
    // Sorts positions, not rows, because rows is const and keys must stay parallel to it.
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) {
        if (keys[i].isEmpty() != keys[j].isEmpty())
            return keys[i].isEmpty();
        // A negative population ranks as 0, just as tPlaceListing::Take reads it. Populations 500
        // for "B", 500 for "A" and -3 for "C" give A, B, C with ids 1, 2, 3.
        const qint64 a = std::max<qint64>(0, rows[i].Population), b = std::max<qint64>(0, rows[j].Population);
        if (a != b)
            return a > b;
        return rows[i].FullName.compare(rows[j].FullName) < 0;
    });
    qint64 id = 0;
    for (const size_t i : order) {
        const tPlaceRow &row = rows[i];
        const QString &key = keys[i];
        // Ids start at 1 and follow the sorted order, so reading by rowid yields the ranking. The
        // alternates below refer to the same id.
        ++id;
        q.bindValue(0, id);
        q.bindValue(1, row.FullName);
        q.bindValue(2, key);
        q.bindValue(3, row.Population);
        // A null text would bind as NULL.
        q.bindValue(4, row.Zone.isNull() ? QStringLiteral("") : row.Zone);
        q.bindValue(5, row.Detail.isNull() ? QStringLiteral("") : row.Detail);
        if (!q.exec())
            return Fail(error, q.lastError().text());
        // One row per key: an alternate that folds to the name's own key, or to an
        // earlier alternate's, finds nothing new.
        QSet<QString> known{key};
        for (const QString &alt : row.AltNames) {
            const QString altKey = Prepare(alt);
            // An alternate such as "(Loire)" is cut to an empty key and skipped. With a name key
            // of LODZ, the alternate "Lodz" is skipped as known.
            if (altKey.isEmpty() || alt.contains(QLatin1Char(',')) || known.contains(altKey))
                continue;
            known.insert(altKey);
            names.bindValue(0, id);
            names.bindValue(1, altKey);
            names.bindValue(2, alt);
            if (!names.exec())
                return Fail(error, names.lastError().text());
        }
    }
    if (!db.commit())
        return Fail(error, db.lastError().text());
    // Indexing the filled tables once costs less than updating the indexes at every insert.
    for (const char *sql : {"CREATE INDEX placesdata_searchname ON placesdata (searchname COLLATE NOCASE)",
                            "CREATE INDEX placenames_searchname ON placenames (searchname COLLATE NOCASE)"})
        if (!q.exec(QString::fromLatin1(sql)))
            return Fail(error, q.lastError().text());
    return true;
}

} // namespace

bool WritePlaceDatabase(const QString &filePath, const QStringList &fullNames, QString *error)
{
    std::vector<tPlaceRow> rows;
    rows.reserve(size_t(fullNames.size()));
    for (const QString &full : fullNames)
        rows.push_back({full, 0, {}, {}, {}});
    return WritePlaceDatabaseRows(filePath, rows, error);
}

bool WritePlaceDatabaseRows(const QString &filePath, const std::vector<tPlaceRow> &rows, QString *error)
{
    // The tables are created without IF NOT EXISTS, so an old database left here would make the
    // write fail.
    QFile::remove(filePath);
    const QString connection = QStringLiteral("kestrom_places_writer_%1").arg(gWriterCount.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        // This scope ends the handle's life before removeDatabase, which warns about a connection
        // still in use. The queries are local to Write for the same reason.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(filePath);
        if (!db.open())
            ok = Fail(error, db.lastError().text());
        else
            ok = Write(db, rows, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        QFile::remove(filePath);
    return ok;
}
