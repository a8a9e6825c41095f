#include "PlaceDatabase.h"
#include "PlaceRecord.h"

#include "AtlasLog.h"

#include <QAtomicInt>
#include <QHash>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>

namespace {
QAtomicInt gConnectionCount;

// SQLite calls this every few thousand steps of a query; a non-zero answer stops it.
int StopWhenLate(void *deadline)
{
    return static_cast<const QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0;
}

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    qCWarning(lcAtlas) << "place database refused:" << text;
    return false;
}
} // namespace

tPlaceDatabase::tPlaceDatabase()
    : FConnection(QStringLiteral("kestrom_places_%1").arg(gConnectionCount.fetchAndAddRelaxed(1)))
{
}

tPlaceDatabase::~tPlaceDatabase()
{
    Close();
}

bool tPlaceDatabase::Open(const QString &filePath, QString *error)
{
    Close();
    if (!QFileInfo(filePath).isFile())
        return Fail(error, QStringLiteral("%1 is not there").arg(filePath));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
        // immutable: the file is read as it is, no journal is looked for or made beside it.
        QUrl uri = QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath());
        uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        FOpen = db.open();
        if (!FOpen) {
            const QString why = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(FConnection);
            return Fail(error, why);
        }
        const QVariant handle = db.driver()->handle();
        sqlite3 *sql = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                           ? *static_cast<sqlite3 *const *>(handle.data())
                           : nullptr;
        if (!sql) {
            Close();
            return Fail(error, QStringLiteral("the SQLite driver gives no handle"));
        }
        sqlite3_progress_handler(sql, 1000, StopWhenLate, &FDeadline);
        FLite = sql;
    }
    QString why;
    if (!CheckSchema(&why)) {
        Close();
        return Fail(error, why);
    }
    return true;
}

bool tPlaceDatabase::CheckSchema(QString *error)
{
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    // Functions named in the file's own schema are not run on its behalf.
    StartQuery();
    q.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    if (!q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master")))
        return Fail(error, q.lastError().text());
    bool table = false;
    while (q.next()) {
        const QString type = q.value(0).toString(), name = q.value(1).toString();
        const QString sql = q.value(2).toString().simplified();
        if (type == QLatin1String("view") || type == QLatin1String("trigger"))
            return Fail(error, QStringLiteral("the database holds a %1 (%2)").arg(type, name.left(40)));
        if (name.compare(QLatin1String("placesdata"), Qt::CaseInsensitive) == 0) {
            if (type != QLatin1String("table") || sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
                return Fail(error, QStringLiteral("placesdata is no plain table"));
            table = true;
        }
    }
    if (q.lastError().isValid())
        return Fail(error, q.lastError().text());
    if (!table)
        return Fail(error, QStringLiteral("the database has no table placesdata"));
    // Both columns are stored columns (hidden 0), not computed ones.
    StartQuery();
    if (!q.exec(QStringLiteral("PRAGMA table_xinfo(placesdata)")))
        return Fail(error, q.lastError().text());
    int columns = 0;
    while (q.next()) {
        const QString name = q.value(1).toString();
        if ((name == QLatin1String("fullname") || name == QLatin1String("searchname")) && q.value(6).toInt() == 0)
            ++columns;
    }
    if (columns != 2)
        return Fail(error, QStringLiteral("placesdata lacks the columns fullname and searchname"));
    return true;
}

void tPlaceDatabase::StartQuery() const
{
    FDeadline.setRemainingTime(QueryTimeLimitMs);
}

void tPlaceDatabase::Close()
{
    if (!QSqlDatabase::contains(FConnection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
    FOpen = false;
    FLite = nullptr;
}

void tPlaceDatabase::ReadLayout() const
{
    FLayoutRead = true;
    FHasDetails = FHasAltNames = false;
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    QSqlQuery q(db);
    StartQuery();
    QStringList columns;
    if (q.exec(QStringLiteral("SELECT name FROM pragma_table_info('placesdata')")))
        while (q.next())
            columns << q.value(0).toString().toLower();
    FHasDetails = columns.contains(QLatin1String("population")) && columns.contains(QLatin1String("zone"))
                  && columns.contains(QLatin1String("detail"));
    columns.clear();
    if (q.exec(QStringLiteral("SELECT name FROM pragma_table_info('placenames')")))
        while (q.next())
            columns << q.value(0).toString().toLower();
    FHasAltNames = FHasDetails && columns.contains(QLatin1String("place"))
                   && columns.contains(QLatin1String("searchname")) && columns.contains(QLatin1String("altname"));
}

namespace {

// Longest alternate name, zone and second-level region used from a row.
constexpr int kMaxShortText = 200;

// How well a row matched its place: exact before prefix, the own name before an alternate,
// then the alternate closest to what was typed.
struct tMatch
{
    bool Exact;
    bool Alternate;
    qsizetype KeyLength;
    QString AltName;
    bool operator<(const tMatch &o) const
    {
        if (Exact != o.Exact)
            return Exact;
        if (Alternate != o.Alternate)
            return !Alternate;
        if (KeyLength != o.KeyLength)
            return KeyLength < o.KeyLength;
        return AltName < o.AltName;
    }
};

// The query of a search. One row: place id, fullname (null: unusable), the key matched,
// population, zone, second-level region and the alternate name (null: matched by its own
// name). Lengths are checked in SQL, so that an oversized row is never copied out.
QString SearchSql(bool allPlaces, bool details, bool alternates)
{
    const QString fullName = QStringLiteral("CASE WHEN typeof(p.fullname) = 'text' AND length(p.fullname) <= %1 "
                                            "THEN p.fullname END").arg(kMaxFullNameLength);
    const auto shortText = [](const char *column) {
        return QStringLiteral("CASE WHEN typeof(%1) = 'text' AND length(%1) <= %2 THEN %1 END")
            .arg(QLatin1String(column)).arg(kMaxShortText);
    };
    const QString detailColumns = details ? QStringLiteral("CAST(p.population AS INTEGER), %1, %2")
                                                .arg(shortText("p.zone"), shortText("p.detail"))
                                          : QStringLiteral("0, NULL, NULL");
    // An empty key lists every place once, by its own name: a plain scan of the table.
    QString sql = QStringLiteral("SELECT p.rowid, %1, p.searchname, %2, NULL FROM placesdata p WHERE %3")
                      .arg(fullName, detailColumns,
                           allPlaces ? QStringLiteral("p.searchname IS NOT NULL") : QStringLiteral("p.searchname LIKE ?"));
    if (alternates)
        sql += QStringLiteral(" UNION ALL SELECT p.rowid, %1, n.searchname, %2, %3 FROM placenames n "
                              "JOIN placesdata p ON p.rowid = n.place WHERE n.searchname LIKE ?")
                   .arg(fullName, detailColumns, shortText("n.altname"));
    return sql;
}

} // namespace

// The places a search read, each once with its best match, in the order first read.
struct tPlaceDatabase::tFoundPlaces
{
    struct tFound
    {
        tPlaceHit Hit;
        tMatch Match;
        bool Bad; // not text, or longer than a fullname can be
    };
    tFoundPlaces(const QString &key, bool alternates) : Key(key), Alternates(alternates) {}

    // One row of the query; a place read before keeps the better of its matches.
    void Take(qint64 id, const QString *full, QStringView matchedKey, qint64 population, QString zone,
              QString detail, const QString *alt)
    {
        tMatch match{matchedKey.compare(Key, Qt::CaseInsensitive) == 0, alt != nullptr, matchedKey.size(),
                     alt ? *alt : QString()};
        // Without alternate names every place comes once.
        const auto it = Alternates ? ByPlace.constFind(id) : ByPlace.cend();
        if (it != ByPlace.cend()) {
            tFound &f = Found[*it];
            if (match < f.Match) {
                f.Match = match;
                f.Hit.AltName = match.AltName;
                f.Hit.Exact = match.Exact;
            }
            return;
        }
        if (Alternates)
            ByPlace.insert(id, Found.size());
        tFound f{{}, match, full == nullptr};
        if (!f.Bad) {
            f.Hit.FullName = *full;
            f.Hit.AltName = match.AltName;
            f.Hit.Exact = match.Exact;
            f.Hit.Population = std::max<qint64>(0, population);
            f.Hit.Zone = std::move(zone);
            f.Hit.Detail = std::move(detail);
        }
        Found.push_back(std::move(f));
    }

    const QString Key;
    const bool Alternates;
    std::vector<tFound> Found;
    QHash<qint64, size_t> ByPlace;
};

tPlaceDatabase::tSearchResult tPlaceDatabase::Search(const QString &key, int maxRows) const
{
    tSearchResult result;
    if (!FOpen) {
        result.Error = QStringLiteral("the place database is not open");
        return result;
    }
    if (!FLayoutRead)
        ReadLayout();
    const bool alternates = FHasAltNames && !key.isEmpty();
    tFoundPlaces found(key, alternates);
    QString reason;
    if (!ReadMatches(SearchSql(key.isEmpty(), FHasDetails, alternates), key, found, result.Truncated, reason)) {
        // A query that cannot run means a damaged or foreign file, never "no such place":
        // the reason is kept for the message and the log.
        result.Error = FDeadline.hasExpired() ? QStringLiteral("the query took longer than %1 ms").arg(QueryTimeLimitMs)
                                              : reason;
        if (result.Error.trimmed().isEmpty())
            result.Error = QStringLiteral("the query failed");
        qCWarning(lcAtlas) << "place search failed:" << result.Error;
        return result;
    }
    Rank(found, maxRows, result);
    result.Ok = true;
    return result;
}

bool tPlaceDatabase::ReadMatches(const QString &sql, const QString &key, tFoundPlaces &found, bool &truncated,
                                 QString &reason) const
{
    // SQLite's own interface: a whole country is tens of thousands of rows, and Qt's row
    // objects would cost more than the query.
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sqlText = sql.toUtf8();
    if (sqlite3_prepare_v2(FLite, sqlText.constData(), int(sqlText.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        reason = QString::fromUtf8(sqlite3_errmsg(FLite));
        return false;
    }
    const QByteArray pattern = (key + QLatin1Char('%')).toUtf8();
    for (int i = 1; i <= (key.isEmpty() ? 0 : found.Alternates ? 2 : 1); ++i)
        sqlite3_bind_text(stmt, i, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    const auto text = [stmt](int column) {
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(stmt, column)) : QString();
    };
    int rc = SQLITE_ROW;
    StartQuery();
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Ranking needs the rows read, but never without end: the time limit stops a
        // query, and so does this many places.
        if (found.Found.size() >= size_t(MaxScannedRows)) {
            truncated = true;
            break;
        }
        const bool fullNull = sqlite3_column_type(stmt, 1) == SQLITE_NULL;
        const bool altNull = sqlite3_column_type(stmt, 6) == SQLITE_NULL;
        const QString full = fullNull ? QString() : text(1);
        const QString alt = altNull ? QString() : text(6);
        found.Take(sqlite3_column_int64(stmt, 0), fullNull ? nullptr : &full, text(2), sqlite3_column_int64(stmt, 3),
                   text(4), text(5), altNull ? nullptr : &alt);
    }
    reason = QString::fromUtf8(sqlite3_errmsg(FLite));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void tPlaceDatabase::Rank(tFoundPlaces &found, int maxRows, tSearchResult &result)
{
    // Ranked through an index, so that the sort moves numbers, not places.
    std::vector<size_t> order;
    order.reserve(found.Found.size());
    for (size_t i = 0; i < found.Found.size(); ++i) {
        if (found.Found[i].Bad)
            ++result.Skipped;
        else
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&found](size_t i, size_t j) {
        const tPlaceHit &a = found.Found[i].Hit, &b = found.Found[j].Hit;
        if (a.Exact != b.Exact)
            return a.Exact;
        if (a.Population != b.Population)
            return a.Population > b.Population;
        const int c = a.FullName.compare(b.FullName);
        return c != 0 ? c < 0 : i < j;
    });
    if (maxRows > 0 && order.size() > size_t(maxRows)) {
        order.resize(size_t(maxRows));
        result.Truncated = true;
    }
    result.Hits.reserve(order.size());
    for (size_t i : order)
        result.Hits.push_back(std::move(found.Found[i].Hit));
    result.FullNames.reserve(qsizetype(result.Hits.size()));
    for (const tPlaceHit &h : result.Hits)
        result.FullNames.append(h.FullName);
}

qint64 tPlaceDatabase::RowCount(QString *error) const
{
    if (!FOpen)
        return Fail(error, QStringLiteral("the place database is not open")), -1;
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    StartQuery();
    if (!q.exec(QStringLiteral("SELECT count(*) FROM placesdata")) || !q.next())
        return Fail(error, FDeadline.hasExpired() ? QStringLiteral("counting the places took too long")
                                                  : q.lastError().text()),
               -1;
    return q.value(0).toLongLong();
}
