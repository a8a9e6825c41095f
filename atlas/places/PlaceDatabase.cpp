#include "PlaceDatabase.h"
#include "PlaceRecord.h"

#include <QAtomicInt>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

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
    QString sql = QStringLiteral("SELECT p.rowid, %1, p.searchname, %2, NULL FROM placesdata p WHERE p.searchname LIKE ?")
                      .arg(fullName, details);
    // An empty key lists every place once, by its own name.
    const bool alternates = FHasAltNames && !key.isEmpty();
    if (alternates)
        sql += QStringLiteral(" UNION ALL SELECT p.rowid, %1, n.searchname, %2, %3 FROM placenames n "
                              "JOIN placesdata p ON p.rowid = n.place WHERE n.searchname LIKE ?")
                   .arg(fullName, details, shortText("n.altname"));
    if (!q.prepare(sql))
        return result;
    const QString pattern = key + QLatin1Char('%');
    q.addBindValue(pattern);
    if (alternates)
        q.addBindValue(pattern);
    if (!q.exec())
        return result;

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
        found.push_back(std::move(f));
    }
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
    result.FullNames.reserve(qsizetype(hits.size()));
    for (const tPlaceHit &h : hits)
        result.FullNames.append(h.FullName);
    result.Hits = std::move(hits);
    result.Ok = true;
    return result;
}
