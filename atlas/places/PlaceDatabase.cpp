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
#include <string>
#include <string_view>
#include <unordered_map>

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
struct tCell
{
    const char *Text = nullptr;
    int Bytes = 0;
    bool IsNull() const { return Text == nullptr; }
    QString ToString() const { return Text ? QString::fromUtf8(Text, Bytes) : QString(); }
};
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

// Texts many places share (zones, counties), converted once per search and then shared.
class tSharedTexts
{
public:
    QString Get(const tCell &cell)
    {
        if (cell.IsNull())
            return {};
        const std::string_view bytes(cell.Text, size_t(cell.Bytes));
        if (const auto it = FTexts.find(bytes); it != FTexts.end())
            return it->second;
        QString text = cell.ToString();
        if (FTexts.size() < kMostShared)
            FTexts.emplace(std::string(bytes), text);
        return text;
    }

private:
    static constexpr size_t kMostShared = 8192;
    struct tHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    std::unordered_map<std::string, QString, tHash, std::equal_to<>> FTexts;
};

} // namespace

// The places a search read, each once with its best match, in the order first read.
struct tPlaceDatabase::tFoundPlaces
{
    tFoundPlaces(const QString &key, bool alternates) : Key(key), Alternates(alternates) {}

    // One row of the query; a place read before keeps the better of its matches.
    // exact: the key matched equals the key searched for; keyLength: its length.
    void Take(qint64 id, const QString *full, bool exact, qsizetype keyLength, qint64 population, QString zone,
              QString detail, const QString *alt)
    {
        tMatch match{exact, alt != nullptr, keyLength, alt ? *alt : QString()};
        // Without alternate names every place comes once.
        const auto it = Alternates ? ByPlace.constFind(id) : ByPlace.cend();
        if (it != ByPlace.cend()) {
            if (match < Matches[*it]) {
                Hits[*it].AltName = match.AltName;
                Hits[*it].Exact = match.Exact;
                Matches[*it] = std::move(match);
            }
            return;
        }
        tPlaceHit hit;
        if (full) {
            hit.FullName = *full;
            hit.AltName = match.AltName;
            hit.Exact = match.Exact;
            hit.Population = std::max<qint64>(0, population);
            hit.Zone = std::move(zone);
            hit.Detail = std::move(detail);
        } else {
            ++Bad;
        }
        if (Alternates) {
            ByPlace.insert(id, Hits.size());
            Matches.push_back(std::move(match));
        }
        Hits.push_back(std::move(hit));
        Usable.push_back(full != nullptr);
    }

    const QString Key;
    const bool Alternates;
    // Per place in the order first read: its hit (empty when unusable), whether it is
    // usable (its fullname is text, and not longer than a fullname can be), and, with
    // alternate names, its best match so far.
    std::vector<tPlaceHit> Hits;
    std::vector<bool> Usable;
    std::vector<tMatch> Matches;
    int Bad = 0;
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
    tSharedTexts shared;
    int rc = SQLITE_ROW;
    StartQuery();
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Ranking needs the rows read, but never without end: the time limit stops a
        // query, and so does this many places.
        if (found.Hits.size() >= size_t(MaxScannedRows)) {
            truncated = true;
            break;
        }
        const tCell fullCell = CheckedText(stmt, 1, kMaxFullNameLength);
        const tCell altCell = CheckedText(stmt, 6, kMaxShortText);
        const QString full = fullCell.ToString();
        const QString alt = altCell.ToString();
        bool exact = false;
        qsizetype keyLength = 0;
        if (key.isEmpty()) {
            // Listing every place, only a place without a key matches exactly; no key is
            // needed as text then.
            exact = sqlite3_column_bytes(stmt, 2) == 0;
        } else {
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2));
            const QString matched = t ? QString::fromUtf8(t, sqlite3_column_bytes(stmt, 2)) : QString();
            exact = matched.compare(key, Qt::CaseInsensitive) == 0;
            keyLength = matched.size();
        }
        found.Take(sqlite3_column_int64(stmt, 0), fullCell.IsNull() ? nullptr : &full, exact, keyLength,
                   sqlite3_column_int64(stmt, 3), shared.Get(CheckedText(stmt, 4, kMaxShortText)),
                   shared.Get(CheckedText(stmt, 5, kMaxShortText)), altCell.IsNull() ? nullptr : &alt);
    }
    reason = QString::fromUtf8(sqlite3_errmsg(FLite));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void tPlaceDatabase::Rank(tFoundPlaces &found, int maxRows, tSearchResult &result)
{
    std::vector<tPlaceHit> &hits = found.Hits;
    result.Skipped = found.Bad;
    // Ranked through an index, so that the sort moves numbers, not places.
    std::vector<size_t> order;
    order.reserve(hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        if (found.Usable[i])
            order.push_back(i);
    const auto before = [&hits](size_t i, size_t j) {
        const tPlaceHit &a = hits[i], &b = hits[j];
        if (a.Exact != b.Exact)
            return a.Exact;
        if (a.Population != b.Population)
            return a.Population > b.Population;
        const int c = a.FullName.compare(b.FullName);
        return c != 0 ? c < 0 : i < j;
    };
    // The order is total (the row read first wins a tie), so each way below gives the same
    // list. A whole country of a database written in this order (as the atlas builder
    // writes it) needs no sorting.
    const bool cut = maxRows > 0 && order.size() > size_t(maxRows);
    if (!std::is_sorted(order.begin(), order.end(), before)) {
        if (cut)
            std::partial_sort(order.begin(), order.begin() + maxRows, order.end(), before);
        else
            std::sort(order.begin(), order.end(), before);
    }
    if (cut) {
        order.resize(size_t(maxRows));
        result.Truncated = true;
    }
    // Places read in their ranked order are handed on as they are, without a copy of the
    // list (tens of thousands of places for a whole country).
    bool asRead = true;
    for (size_t k = 0; k < order.size() && asRead; ++k)
        asRead = order[k] == k;
    if (asRead) {
        hits.erase(hits.begin() + qsizetype(order.size()), hits.end());
        result.Hits = std::move(hits);
    } else {
        result.Hits.reserve(order.size());
        for (size_t i : order)
            result.Hits.push_back(std::move(hits[i]));
    }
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
