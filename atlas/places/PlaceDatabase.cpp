#include "PlaceDatabase.h"
#include "PlaceRecord.h"

#include "AtlasLog.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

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

tPlaceDatabase::tSearchResult tPlaceDatabase::Search(const QString &key, int maxRows) const
{
    tSearchResult result;
    if (!FOpen) {
        result.Error = QStringLiteral("the place database is not open");
        return result;
    }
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
    // The length is checked in SQL, so that an oversized row is never copied out.
    QString sql = QStringLiteral("SELECT CASE WHEN typeof(fullname) = 'text' AND length(fullname) <= %1 "
                                 "THEN fullname END FROM placesdata WHERE searchname LIKE ?")
                      .arg(kMaxFullNameLength);
    if (maxRows > 0)
        sql += QStringLiteral(" LIMIT %1").arg(qint64(maxRows) + 1);
    if (!q.prepare(sql))
        return failed(q);
    q.addBindValue(key + QLatin1Char('%'));
    StartQuery();
    if (!q.exec())
        return failed(q);
    int rows = 0;
    while (q.next()) {
        if (maxRows > 0 && ++rows > maxRows) {
            result.Truncated = true;
            break;
        }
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
