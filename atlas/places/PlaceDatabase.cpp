#include "PlaceDatabase.h"
#include "PlaceListing.h"
#include "PlaceRecord.h"

#include "AtlasLog.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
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
    // Searches go through the places, the names and both indexes: a page cache that holds a
    // whole country (the largest is about 5 MB) reads each page from the file once, not on
    // every keystroke. Only pages read are kept, so a small country costs little.
    q.exec(QStringLiteral("PRAGMA cache_size = -16384"));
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

// The query of a search. One row: place id, fullname, the key matched, population, zone,
// second-level region and the alternate name (null: matched by its own name). Its texts are
// checked as they are read (CheckedText), before any of them is copied out.
QString SearchSql(bool allPlaces, bool details, bool alternates)
{
    const QString detailColumns = details ? QStringLiteral("CAST(p.population AS INTEGER), p.zone, p.detail")
                                          : QStringLiteral("0, NULL, NULL");
    // An empty key lists every place once, by its own name: a plain scan of the table.
    QString sql = QStringLiteral("SELECT p.rowid, p.fullname, p.searchname, %1, NULL FROM placesdata p WHERE %2")
                      .arg(detailColumns,
                           allPlaces ? QStringLiteral("p.searchname IS NOT NULL") : QStringLiteral("p.searchname LIKE ?"));
    if (alternates)
        sql += QStringLiteral(" UNION ALL SELECT p.rowid, p.fullname, n.searchname, %1, n.altname FROM placenames n "
                              "JOIN placesdata p ON p.rowid = n.place WHERE n.searchname LIKE ?")
                   .arg(detailColumns);
    return sql;
}

// The characters of a text as SQLite's length() counts them: up to the first NUL, a lead
// byte with the continuation bytes after it as one.
qsizetype SqlTextLength(const unsigned char *z)
{
    const unsigned char *start = z;
    qsizetype continuations = 0;
    for (unsigned char c; (c = *z) != 0;) {
        ++z;
        if (c >= 0xc0)
            while ((*z & 0xc0) == 0x80)
                ++z, ++continuations;
    }
    return (z - start) - continuations;
}

// A column's text when it is stored as text of at most `limit` characters; null otherwise
// (another type, or too long), and then nothing of it is copied out.
using tCell = tPlaceListing::tCell;
tCell CheckedText(sqlite3_stmt *stmt, int column, int limit)
{
    // The type first: asking for the text converts other types.
    if (sqlite3_column_type(stmt, column) != SQLITE_TEXT)
        return {};
    const auto *text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    if (!text || (bytes > limit && SqlTextLength(text) > limit))
        return {};
    return {reinterpret_cast<const char *>(text), bytes};
}

// The key a row matched, against the key searched for: whether it equals it, and its length.
class tMatchedKey
{
public:
    explicit tMatchedKey(const QString &key) : FKey(key) {}
    qsizetype Length = 0;
    // Reads the key of the row; true when it equals the key searched for.
    bool Read(sqlite3_stmt *stmt, int column)
    {
        // Listing every place, only a place without a key matches exactly; no key is needed
        // as text then.
        if (FKey.isEmpty())
            return sqlite3_column_bytes(stmt, column) == 0;
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        const int bytes = sqlite3_column_bytes(stmt, column);
        FText.resize(size_t(text ? bytes : 0) + 1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QChar *end = text ? decoder.appendToBuffer(FText.data(), QByteArrayView(text, bytes)) : FText.data();
        const QStringView matched(FText.data(), end - FText.data());
        Length = matched.size();
        return matched.compare(FKey, Qt::CaseInsensitive) == 0;
    }

private:
    const QString &FKey;
    std::vector<QChar> FText;
};

} // namespace

tPlaceDatabase::tSearchResult tPlaceDatabase::Search(const QString &key, int maxRows) const
{
    tPlaceListing listing;
    tSearchResult result;
    result.Ok = Search(key, maxRows, listing);
    result.Error = listing.Error;
    result.Skipped = listing.Skipped;
    result.Truncated = listing.Truncated;
    result.Hits.reserve(listing.Size());
    result.FullNames.reserve(qsizetype(listing.Size()));
    for (size_t i = 0; i < listing.Size(); ++i) {
        result.Hits.push_back(listing.Hit(i));
        result.FullNames.append(result.Hits.back().FullName);
    }
    return result;
}

bool tPlaceDatabase::Search(const QString &key, int maxRows, tPlaceListing &into) const
{
    if (!FLayoutRead && FOpen)
        ReadLayout();
    const bool alternates = FHasAltNames && !key.isEmpty();
    into.Start(alternates);
    if (!FOpen) {
        into.Error = QStringLiteral("the place database is not open");
        return false;
    }
    QString reason;
    if (!ReadMatches(SearchSql(key.isEmpty(), FHasDetails, alternates), key, alternates, into, reason)) {
        // A query that cannot run means a damaged or foreign file, never "no such place":
        // the reason is kept for the message and the log.
        const QString error = FDeadline.hasExpired()
                                  ? QStringLiteral("the query took longer than %1 ms").arg(QueryTimeLimitMs)
                                  : reason;
        into.Start(alternates);
        into.Error = error.trimmed().isEmpty() ? QStringLiteral("the query failed") : error;
        qCWarning(lcAtlas) << "place search failed:" << into.Error;
        return false;
    }
    into.Rank(maxRows);
    into.Ok = true;
    return true;
}

bool tPlaceDatabase::ReadMatches(const QString &sql, const QString &key, bool alternates, tPlaceListing &found,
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
    for (int i = 1; i <= (key.isEmpty() ? 0 : alternates ? 2 : 1); ++i)
        sqlite3_bind_text(stmt, i, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    tMatchedKey matched(key);
    int rc = SQLITE_ROW;
    StartQuery();
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Ranking needs the rows read, but never without end: the time limit stops a
        // query, and so does this many places.
        if (found.ReadCount() >= size_t(MaxScannedRows)) {
            found.Truncated = true;
            break;
        }
        const bool exact = matched.Read(stmt, 2);
        found.Take(sqlite3_column_int64(stmt, 0), CheckedText(stmt, 1, kMaxFullNameLength), exact, matched.Length,
                   sqlite3_column_int64(stmt, 3), CheckedText(stmt, 4, kMaxShortText),
                   CheckedText(stmt, 5, kMaxShortText), CheckedText(stmt, 6, kMaxShortText));
    }
    reason = QString::fromUtf8(sqlite3_errmsg(FLite));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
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
