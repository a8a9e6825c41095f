#pragma once
// The places one search found, ranked, in storage that the next search into the same listing
// reuses: the texts of all places in one block, a small record per place. A whole country is
// tens of thousands of places; a string and a hit object for each, made anew on every search,
// cost more than the query itself, most of it in fresh memory.

#include "PlaceDatabase.h"

#include <QString>
#include <QStringView>

#include <string>
#include <unordered_map>
#include <vector>

class tPlaceListing
{
public:
    // What the last search into this listing came to.
    bool Ok = false;
    QString Error;          // why the search could not run (then Ok is false)
    int Skipped = 0;        // places not used: not text, or longer than a fullname can be
    bool Truncated = false; // more places matched than are listed

    // The places in ranked order.
    size_t Size() const { return FOrder.size(); }
    QStringView FullName(size_t i) const { return Text(Row(i).Full, Row(i).FullLength); }
    QStringView AltName(size_t i) const; // empty: found by its own name
    bool Exact(size_t i) const { return Row(i).Exact; }
    qint64 Population(size_t i) const { return Row(i).Population; }
    QString Zone(size_t i) const { return Shared(Row(i).Zone); }     // null when not known
    QString Detail(size_t i) const { return Shared(Row(i).Detail); } // null when not known
    tPlaceHit Hit(size_t i) const;

    // Filling the listing. Start empties it (keeping its storage); with alternates, a place
    // may come in several rows and keeps its best match. The cells are the database's UTF-8
    // texts; a null fullname marks a place that cannot be used.
    struct tCell
    {
        const char *Text = nullptr;
        int Bytes = 0;
        bool IsNull() const { return Text == nullptr; }
    };
    void Start(bool alternates);
    void Take(qint64 id, tCell full, bool exact, qsizetype keyLength, qint64 population, tCell zone, tCell detail,
              tCell alt);
    // The places read, ranked: exact matches first, then by population (largest first), then
    // by fullname; at most maxRows of them when it is above 0.
    void Rank(int maxRows);
    size_t ReadCount() const { return FRows.size(); }

private:
    struct tRow
    {
        quint32 Full = 0, FullLength = 0;
        quint32 Alt = 0;
        qint32 AltLength = -1; // -1: matched by its own name
        qint64 Population = 0;
        qint32 Zone = -1, Detail = -1; // into FShared; -1: null
        qint32 KeyLength = 0;
        bool Exact = false;
        bool Usable = false;
    };
    const tRow &Row(size_t i) const { return FRows[FOrder[i]]; }
    QStringView Text(quint32 at, quint32 length) const
    {
        return QStringView(FText.data() + at, qsizetype(length));
    }
    QString Shared(qint32 index) const { return index < 0 ? QString() : FShared[size_t(index)]; }
    // Where a text was put in FText.
    struct tSpan
    {
        quint32 At = 0, Length = 0;
    };
    tSpan Append(tCell cell);
    qint32 SharedIndex(tCell cell);
    bool Better(const tRow &row, bool exact, qsizetype keyLength, tCell alt);
    bool Before(quint32 a, quint32 b) const;

    bool FAlternates = false;
    std::vector<char16_t> FText; // every text of the listing, one after the other
    size_t FTextUsed = 0;
    std::vector<tRow> FRows;      // in the order read
    std::vector<quint32> FOrder;  // ranked: indexes into FRows
    std::unordered_map<qint64, quint32> FByPlace; // with alternates: place id -> row
    std::vector<char16_t> FScratch;

    // Texts many places share (zones, counties), converted once and kept for later searches:
    // the texts, the UTF-8 bytes of each (empty for those not looked up by them), and a table
    // of those looked up, by hash (open addressing, at most half full; index + 1, 0 for an
    // empty slot).
    struct tSharedSlot
    {
        quint32 Hash = 0;
        quint32 Text = 0;
    };
    std::vector<QString> FShared;
    std::vector<std::string> FSharedBytes;
    std::vector<tSharedSlot> FSharedSlots;
    size_t FSharedLookedUp = 0;
};
