#include "PlaceDatabase.h"
#include "PlaceRecord.h"

#include <QAtomicInt>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

#include <sqlite3.h>

namespace {
QAtomicInt gConnectionCount;
}

tPlaceDatabase::tPlaceDatabase()
    : FConnection(QStringLiteral("kestrom_places_%1").arg(gConnectionCount.fetchAndAddRelaxed(1)))
{
}

tPlaceDatabase::~tPlaceDatabase()
{
    Close();
}

bool tPlaceDatabase::Open(const QString &filePath)
{
    Close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
        db.setDatabaseName(filePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        FOpen = db.open();
    }
    if (!FOpen)
        QSqlDatabase::removeDatabase(FConnection);
    return FOpen;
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

tPlaceDatabase::tSearchResult tPlaceDatabase::Search(const QString &key) const
{
    tSearchResult result;
    if (!FOpen)
        return result;
    if (!FLayoutRead)
        ReadLayout();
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
    // An empty key lists every place once, by its own name: a plain scan of the table.
    QString sql = QStringLiteral("SELECT p.rowid, %1, p.searchname, %2, NULL FROM placesdata p WHERE %3")
                      .arg(fullName, details,
                           key.isEmpty() ? QStringLiteral("p.searchname IS NOT NULL") : QStringLiteral("p.searchname LIKE ?"));
    const bool alternates = FHasAltNames && !key.isEmpty();
    if (alternates)
        sql += QStringLiteral(" UNION ALL SELECT p.rowid, %1, n.searchname, %2, %3 FROM placenames n "
                              "JOIN placesdata p ON p.rowid = n.place WHERE n.searchname LIKE ?")
                   .arg(fullName, details, shortText("n.altname"));
    const QString pattern = key + QLatin1Char('%');

    struct tFound
    {
        tPlaceHit Hit;
        tMatch Match;
        bool Bad;
    };
    std::vector<tFound> found;
    QHash<qint64, size_t> byPlace;
    // One row: place id, fullname (null: unusable), the key matched, the details and the
    // alternate name (null: matched by its own name).
    const auto take = [&](qint64 id, const QString *full, QStringView matchedKey, qint64 population,
                          QString zone, QString detail, const QString *alt) {
        tMatch match{matchedKey.compare(key, Qt::CaseInsensitive) == 0, alt != nullptr, matchedKey.size(),
                     alt ? *alt : QString()};
        // Without alternate names every place comes once.
        const auto it = alternates ? byPlace.constFind(id) : byPlace.cend();
        if (it != byPlace.cend()) {
            tFound &f = found[*it];
            if (match < f.Match) {
                f.Match = match;
                f.Hit.AltName = match.AltName;
                f.Hit.Exact = match.Exact;
            }
            return;
        }
        if (alternates)
            byPlace.insert(id, found.size());
        tFound f{{}, match, full == nullptr};
        if (!f.Bad) {
            f.Hit.FullName = *full;
            f.Hit.AltName = match.AltName;
            f.Hit.Exact = match.Exact;
            f.Hit.Population = std::max<qint64>(0, population);
            f.Hit.Zone = std::move(zone);
            f.Hit.Detail = std::move(detail);
        }
        found.push_back(std::move(f));
    };

    // SQLite's own interface where the driver gives it: a whole country is tens of
    // thousands of rows, and Qt's row objects would cost more than the query.
    const QVariant handle = QSqlDatabase::database(FConnection, false).driver()->handle();
    sqlite3 *lite = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                        ? *static_cast<sqlite3 *const *>(handle.data())
                        : nullptr;
    if (lite) {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sqlText = sql.toUtf8();
        if (sqlite3_prepare_v2(lite, sqlText.constData(), int(sqlText.size()), &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return result;
        }
        const QByteArray patternText = pattern.toUtf8();
        for (int i = 1; i <= (key.isEmpty() ? 0 : alternates ? 2 : 1); ++i)
            sqlite3_bind_text(stmt, i, patternText.constData(), int(patternText.size()), SQLITE_TRANSIENT);
        const auto text = [stmt](int column) {
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
            return t ? QString::fromUtf8(t, sqlite3_column_bytes(stmt, column)) : QString();
        };
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const bool fullNull = sqlite3_column_type(stmt, 1) == SQLITE_NULL;
            const bool altNull = sqlite3_column_type(stmt, 6) == SQLITE_NULL;
            const QString full = fullNull ? QString() : text(1);
            const QString alt = altNull ? QString() : text(6);
            take(sqlite3_column_int64(stmt, 0), fullNull ? nullptr : &full, text(2), sqlite3_column_int64(stmt, 3),
                 text(4), text(5), altNull ? nullptr : &alt);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return result;
    } else {
        if (!q.prepare(sql))
            return result;
        if (!key.isEmpty())
            q.addBindValue(pattern);
        if (alternates)
            q.addBindValue(pattern);
        if (!q.exec())
            return result;
        while (q.next()) {
            const QVariant full = q.value(1), alt = q.value(6);
            const QString fullText = full.toString(), altText = alt.toString();
            take(q.value(0).toLongLong(), full.isNull() ? nullptr : &fullText, q.value(2).toString(),
                 q.value(3).toLongLong(), q.value(4).toString(), q.value(5).toString(),
                 alt.isNull() ? nullptr : &altText);
        }
    }
    // Ranked through an index, so that the sort moves numbers, not places.
    std::vector<size_t> order;
    order.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i].Bad)
            ++result.Skipped;
        else
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&found](size_t i, size_t j) {
        const tPlaceHit &a = found[i].Hit, &b = found[j].Hit;
        if (a.Exact != b.Exact)
            return a.Exact;
        if (a.Population != b.Population)
            return a.Population > b.Population;
        const int c = a.FullName.compare(b.FullName);
        return c != 0 ? c < 0 : i < j;
    });
    std::vector<tPlaceHit> hits;
    hits.reserve(order.size());
    for (size_t i : order)
        hits.push_back(std::move(found[i].Hit));
    result.FullNames.reserve(qsizetype(hits.size()));
    for (const tPlaceHit &h : hits)
        result.FullNames.append(h.FullName);
    result.Hits = std::move(hits);
    result.Ok = true;
    return result;
}
