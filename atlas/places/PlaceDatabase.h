#pragma once
#include <QString>
#include <QStringList>

#include <vector>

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
        QStringList FullNames;  // ranked: see Search
        std::vector<tPlaceHit> Hits; // the same places in the same order, with what was matched
        int Skipped = 0;        // places not used: not text, or longer than a fullname can be
    };
    // Every place whose name, or one of whose alternate names, has a key beginning with the
    // given key; each place once. The key goes into a LIKE pattern as a bound parameter, so
    // "%" and "_" in it keep their LIKE meaning and nothing else. Ranked: places whose key
    // equals the key first, then by population (largest first), then by name. A database
    // with only the fullname and searchname columns is searched by name alone.
    tSearchResult Search(const QString &key) const;

private:
    void ReadLayout() const;

    QString FConnection;
    bool FOpen = false;
    // What the database holds beyond fullname and searchname; read at the first search.
    mutable bool FLayoutRead = false;
    mutable bool FHasDetails = false;  // placesdata.population, zone and detail
    mutable bool FHasAltNames = false; // table placenames
};
