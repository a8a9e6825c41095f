#include "PlaceDatabase.h"
#include "PlaceRecord.h"

#include "AtlasLog.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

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

tPlaceDatabase::tSearchResult tPlaceDatabase::Search(const QString &key) const
{
    tSearchResult result;
    if (!FOpen) {
        result.Error = QStringLiteral("the place database is not open");
        return result;
    }
    // A query that cannot run means a damaged or foreign file, never "no such place": the
    // reason is kept for the message and the log.
    const auto failed = [&](const QSqlQuery &q) {
        result.Error = q.lastError().text();
        if (result.Error.trimmed().isEmpty())
            result.Error = QStringLiteral("the query failed");
        qCWarning(lcAtlas) << "place search failed:" << result.Error;
        return result;
    };
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    q.setForwardOnly(true);
    // The length is checked in SQL, so that an oversized row is never copied out.
    if (!q.prepare(QStringLiteral("SELECT CASE WHEN typeof(fullname) = 'text' AND length(fullname) <= %1 "
                                  "THEN fullname END FROM placesdata WHERE searchname LIKE ?")
                       .arg(kMaxFullNameLength)))
        return failed(q);
    q.addBindValue(key + QLatin1Char('%'));
    if (!q.exec())
        return failed(q);
    while (q.next()) {
        const QVariant v = q.value(0);
        if (v.isNull())
            ++result.Skipped;
        else
            result.FullNames.append(v.toString());
    }
    // A page that breaks off part-way through the rows ends the loop like the last row.
    if (q.lastError().isValid())
        return failed(q);
    result.Ok = true;
    return result;
}
