#pragma once
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

// A country's place database ("places_<code>.db3", table placesdata), opened read-only
// through its own Qt Sql connection. The connection name is made once per object and the
// connection is removed again when the database is closed.
//
// The file may have come from a server, so it is opened as an immutable file (SQLite
// writes nothing beside it, no -wal or -shm), only a plain table placesdata with the
// columns fullname and searchname is accepted (no views, triggers or virtual tables, which
// run code of the file's own), and every query has a time limit.
class tPlaceDatabase
{
public:
    tPlaceDatabase();
    ~tPlaceDatabase();
    tPlaceDatabase(const tPlaceDatabase &) = delete;
    tPlaceDatabase &operator=(const tPlaceDatabase &) = delete;

    // False with a reason when the file is no database of that form.
    bool Open(const QString &filePath, QString *error = nullptr);
    void Close();
    bool IsOpen() const { return FOpen; }
    QString ConnectionName() const { return FConnection; }

    // The longest any one query may run before it is stopped (and fails).
    int QueryTimeLimitMs = 3000;

    struct tSearchResult
    {
        bool Ok = false;        // false: the query could not run (no such table, not a database)
        QString Error;          // then the database's own reason, told apart from "no place found"
        QStringList FullNames;  // in the database's order
        int Skipped = 0;        // rows not used: not text, or longer than a fullname can be
        bool Truncated = false; // more rows matched than maxRows; only the first are listed
    };
    // Every place whose searchname begins with the key (at most maxRows of them when it is
    // above 0). The key goes into a LIKE pattern as a bound parameter, so "%" and "_" in it
    // keep their LIKE meaning and nothing else.
    tSearchResult Search(const QString &key, int maxRows = 0) const;

    // The number of rows of placesdata, or -1 with a reason.
    qint64 RowCount(QString *error = nullptr) const;

private:
    bool CheckSchema(QString *error);
    void StartQuery() const;

    QString FConnection;
    bool FOpen = false;
    mutable QDeadlineTimer FDeadline;
};
