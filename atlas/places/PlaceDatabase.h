#pragma once
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;
class tPlaceListing;

// One place found by a search: its fullname, and the alternate name that matched when it
// was not found by its own name.
struct tPlaceHit
{
    QString FullName;
    QString AltName;      // empty: found by its own name
    bool Exact = false;   // the matched key equals the key searched for
    qint64 Population = 0;
    QString Zone;         // IANA zone, empty when the database does not say
    QString Detail;       // second-level region, empty when unknown
};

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
    // The most rows a search reads for its ranking.
    int MaxScannedRows = 200000;

    struct tSearchResult
    {
        bool Ok = false;        // false: the query could not run (no such table, not a database)
        QString Error;          // then the database's own reason, told apart from "no place found"
        QStringList FullNames;  // ranked: see Search
        std::vector<tPlaceHit> Hits; // the same places in the same order, with what was matched
        int Skipped = 0;        // places not used: not text, or longer than a fullname can be
        bool Truncated = false; // more places matched than are listed (maxRows, or the scan's cap)
    };
    // Every place whose name, or one of whose alternate names, has a key beginning with the
    // given key; each place once. The key goes into a LIKE pattern as a bound parameter, so
    // "%" and "_" in it keep their LIKE meaning and nothing else. Ranked: places whose key
    // equals the key first, then by population (largest first), then by name. A database
    // with only the fullname and searchname columns is searched by name alone. At most
    // maxRows places are listed when it is above 0.
    tSearchResult Search(const QString &key, int maxRows = 0) const;
    // The same search into a listing whose storage is kept from one search to the next: the
    // whole country is read again without taking fresh memory. Ok, with the reason in
    // into.Error when not.
    bool Search(const QString &key, int maxRows, tPlaceListing &into) const;

    // The number of rows of placesdata, or -1 with a reason.
    qint64 RowCount(QString *error = nullptr) const;

private:
    // The rows of a search's query, into the listing that ranks them.
    bool ReadMatches(const QString &sql, const QString &key, bool alternates, tPlaceListing &found,
                     QString &reason) const;

    void ReadLayout() const;
    bool CheckSchema(QString *error);
    void StartQuery() const;

    QString FConnection;
    bool FOpen = false;
    sqlite3 *FLite = nullptr; // the open connection's own handle, for the row-by-row reads
    // What the database holds beyond fullname and searchname; read at the first search.
    mutable bool FLayoutRead = false;
    mutable bool FHasDetails = false;  // placesdata.population, zone and detail
    mutable bool FHasAltNames = false; // table placenames
    mutable QDeadlineTimer FDeadline;
};
