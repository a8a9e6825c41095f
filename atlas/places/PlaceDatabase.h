#pragma once
#include <QString>
#include <QStringList>

// A country's place database ("places_<code>.db3", table placesdata), opened read-only
// through its own Qt Sql connection. The connection name is made once per object and the
// connection is removed again when the database is closed.
class tPlaceDatabase
{
public:
    tPlaceDatabase();
    ~tPlaceDatabase();
    tPlaceDatabase(const tPlaceDatabase &) = delete;
    tPlaceDatabase &operator=(const tPlaceDatabase &) = delete;

    bool Open(const QString &filePath);
    void Close();
    bool IsOpen() const { return FOpen; }
    QString ConnectionName() const { return FConnection; }

    struct tSearchResult
    {
        bool Ok = false;        // false: the query could not run (no such table, not a database)
        QString Error;          // then the database's own reason, told apart from "no place found"
        QStringList FullNames;  // in the database's order
        int Skipped = 0;        // rows not used: not text, or longer than a fullname can be
    };
    // Every place whose searchname begins with the key. The key goes into a LIKE pattern
    // as a bound parameter, so "%" and "_" in it keep their LIKE meaning and nothing else.
    tSearchResult Search(const QString &key) const;

private:
    QString FConnection;
    bool FOpen = false;
};
