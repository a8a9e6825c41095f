#include "PlaceDatabase.h"
#include "PlaceRecord.h"

#include <QAtomicInt>
#include <QSqlDatabase>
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
    if (!FOpen)
        return result;
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    q.setForwardOnly(true);
    // The length is checked in SQL, so that an oversized row is never copied out.
    if (!q.prepare(QStringLiteral("SELECT CASE WHEN typeof(fullname) = 'text' AND length(fullname) <= %1 "
                                  "THEN fullname END FROM placesdata WHERE searchname LIKE ?")
                       .arg(kMaxFullNameLength)))
        return result;
    q.addBindValue(key + QLatin1Char('%'));
    if (!q.exec())
        return result;
    while (q.next()) {
        const QVariant v = q.value(0);
        if (v.isNull())
            ++result.Skipped;
        else
            result.FullNames.append(v.toString());
    }
    result.Ok = true;
    return result;
}
