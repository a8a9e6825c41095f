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

} // namespace

tPlaceDatabase::tSearchResult tPlaceDatabase::Search(const QString &key, int maxRows) const
{
    tSearchResult result;
    if (!FOpen) {
        result.Error = QStringLiteral("the place database is not open");
        return result;
    }
    if (!FLayoutRead)
        ReadLayout();
    // A query that cannot run means a damaged or foreign file, never "no such place": the
    // reason is kept for the message and the log.
    const auto failed = [&](const QSqlQuery &q) {
        result.Error = FDeadline.hasExpired() ? QStringLiteral("the query took longer than %1 ms").arg(QueryTimeLimitMs)
                                              : q.lastError().text();
        if (result.Error.trimmed().isEmpty())
            result.Error = QStringLiteral("the query failed");
        qCWarning(lcAtlas) << "place search failed:" << result.Error;
        return result;
    };
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    q.setForwardOnly(true);
    // Lengths are checked in SQL, so that an oversized row is never copied out.
    const QString fullName = QStringLiteral("CASE WHEN typeof(p.fullname) = 'text' AND length(p.fullname) <= %1 "
                                            "THEN p.fullname END").arg(kMaxFullNameLength);
    const auto shortText = [](const char *column) {
        return QStringLiteral("CASE WHEN typeof(%1) = 'text' AND length(%1) <= %2 THEN %1 END")
            .arg(QLatin1String(column)).arg(kMaxShortText);
    };
    const QString details = FHasDetails ? QStringLiteral("CAST(p.population AS INTEGER), %1, %2")
                                              .arg(shortText("p.zone"), shortText("p.detail"))
                                        : QStringLiteral("0, NULL, NULL");
    QString sql = QStringLiteral("SELECT p.rowid, %1, p.searchname, %2, NULL FROM placesdata p WHERE p.searchname LIKE ?")
                      .arg(fullName, details);
    // An empty key lists every place once, by its own name.
    const bool alternates = FHasAltNames && !key.isEmpty();
    if (alternates)
        sql += QStringLiteral(" UNION ALL SELECT p.rowid, %1, n.searchname, %2, %3 FROM placenames n "
                              "JOIN placesdata p ON p.rowid = n.place WHERE n.searchname LIKE ?")
                   .arg(fullName, details, shortText("n.altname"));
    if (!q.prepare(sql))
        return failed(q);
    const QString pattern = key + QLatin1Char('%');
    q.addBindValue(pattern);
    if (alternates)
        q.addBindValue(pattern);
    StartQuery();
    if (!q.exec())
        return failed(q);

    struct tFound
    {
        tPlaceHit Hit;
        tMatch Match;
        bool Bad;
    };
    std::vector<tFound> found;
    QHash<qint64, size_t> byPlace;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QVariant full = q.value(1);
        const QString matchedKey = q.value(2).toString();
        const QVariant alt = q.value(6);
        tMatch match{matchedKey.compare(key, Qt::CaseInsensitive) == 0, !alt.isNull(), matchedKey.size(),
                     alt.toString()};
        const auto it = byPlace.constFind(id);
        if (it != byPlace.cend()) {
            tFound &f = found[*it];
            if (match < f.Match) {
                f.Match = match;
                f.Hit.AltName = match.AltName;
                f.Hit.Exact = match.Exact;
            }
            continue;
        }
        byPlace.insert(id, found.size());
        tFound f{{}, match, full.isNull()};
        if (!f.Bad) {
            f.Hit.FullName = full.toString();
            f.Hit.AltName = match.AltName;
            f.Hit.Exact = match.Exact;
            f.Hit.Population = std::max<qint64>(0, q.value(3).toLongLong());
            f.Hit.Zone = q.value(4).toString();
            f.Hit.Detail = q.value(5).toString();
        }
        // Ranking needs the rows read, but never without end: the time limit stops a
        // query, and so does this many places.
        if (found.size() >= size_t(MaxScannedRows)) {
            result.Truncated = true;
            break;
        }
        found.push_back(std::move(f));
    }
    // A page that breaks off part-way through the rows ends the loop like the last row.
    if (q.lastError().isValid())
        return failed(q);
    std::vector<tPlaceHit> hits;
    hits.reserve(found.size());
    for (tFound &f : found) {
        if (f.Bad)
            ++result.Skipped;
        else
            hits.push_back(std::move(f.Hit));
    }
    std::stable_sort(hits.begin(), hits.end(), [](const tPlaceHit &a, const tPlaceHit &b) {
        if (a.Exact != b.Exact)
            return a.Exact;
        if (a.Population != b.Population)
            return a.Population > b.Population;
        return a.FullName < b.FullName;
    });
    if (maxRows > 0 && hits.size() > size_t(maxRows)) {
        hits.resize(size_t(maxRows));
        result.Truncated = true;
    }
    result.FullNames.reserve(qsizetype(hits.size()));
    for (const tPlaceHit &h : hits)
        result.FullNames.append(h.FullName);
    result.Hits = std::move(hits);
    result.Ok = true;
    return result;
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
