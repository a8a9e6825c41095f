#include "PlaceListing.h"

#include <QStringDecoder>

#include <algorithm>

namespace {
// The most shared texts looked up by their bytes, and the slots of their table.
constexpr size_t kMostShared = 8192;
constexpr size_t kSharedSlots = 2 * kMostShared;
} // namespace

QStringView tPlaceListing::AltName(size_t i) const
{
    const tRow &row = Row(i);
    return row.AltLength < 0 ? QStringView() : Text(row.Alt, quint32(row.AltLength));
}

tPlaceHit tPlaceListing::Hit(size_t i) const
{
    const tRow &row = Row(i);
    tPlaceHit hit;
    hit.FullName = FullName(i).toString();
    if (row.AltLength >= 0)
        hit.AltName = AltName(i).toString();
    hit.Exact = row.Exact;
    hit.Population = row.Population;
    hit.Zone = Zone(i);
    hit.Detail = Detail(i);
    return hit;
}

void tPlaceListing::Start(bool alternates)
{
    Ok = false;
    Error.clear();
    Skipped = 0;
    Truncated = false;
    FAlternates = alternates;
    FTextUsed = 0;
    FRows.clear();
    FOrder.clear();
    FByPlace.clear();
    if (FShared.size() > kMostShared || FSharedSlots.empty()) {
        FShared.clear();
        FSharedBytes.clear();
        FSharedSlots.assign(kSharedSlots, tSharedSlot{});
        FSharedLookedUp = 0;
    }
}

tPlaceListing::tSpan tPlaceListing::Append(tCell cell)
{
    // UTF-8 never needs more UTF-16 units than it has bytes (plus one for a cut sequence).
    const size_t room = size_t(cell.Bytes) + 1;
    if (FText.size() < FTextUsed + room)
        FText.resize(std::max({FText.size() * 2, FTextUsed + room, size_t(4096)}));
    // Stateless: every text is read on its own, exactly as QString::fromUtf8 reads it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    auto *start = reinterpret_cast<QChar *>(FText.data() + FTextUsed);
    const QChar *end = decoder.appendToBuffer(start, QByteArrayView(cell.Text, cell.Bytes));
    const tSpan span{quint32(FTextUsed), quint32(end - start)};
    FTextUsed += span.Length;
    return span;
}

qint32 tPlaceListing::SharedIndex(tCell cell)
{
    if (cell.IsNull())
        return -1;
    const QByteArrayView bytes(cell.Text, cell.Bytes);
    const auto hash = quint32(qHash(bytes));
    size_t s = hash & (kSharedSlots - 1);
    for (; FSharedSlots[s].Text != 0; s = (s + 1) & (kSharedSlots - 1)) {
        const tSharedSlot &slot = FSharedSlots[s];
        if (slot.Hash == hash && QByteArrayView(FSharedBytes[slot.Text - 1]) == bytes)
            return qint32(slot.Text - 1);
    }
    const auto index = qint32(FShared.size());
    FShared.push_back(QString::fromUtf8(bytes));
    // Past the table's capacity a text is used by its row alone.
    if (FSharedLookedUp < kMostShared) {
        FSharedBytes.emplace_back(cell.Text, size_t(cell.Bytes));
        FSharedSlots[s] = {hash, quint32(index + 1)};
        ++FSharedLookedUp;
    } else {
        FSharedBytes.emplace_back();
    }
    return index;
}

// Whether a row of the place matches it better than its match so far: exact before prefix,
// its own name before an alternate, then the key closest to what was typed, then the
// alternate name first in order.
bool tPlaceListing::Better(const tRow &row, bool exact, qsizetype keyLength, tCell alt)
{
    const bool alternate = !alt.IsNull(), rowAlternate = row.AltLength >= 0;
    if (exact != row.Exact)
        return exact;
    if (alternate != rowAlternate)
        return !alternate;
    if (keyLength != row.KeyLength)
        return keyLength < row.KeyLength;
    if (!alternate)
        return false;
    FScratch.resize(size_t(alt.Bytes) + 1);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    auto *start = reinterpret_cast<QChar *>(FScratch.data());
    const QChar *end = decoder.appendToBuffer(start, QByteArrayView(alt.Text, alt.Bytes));
    return QStringView(start, end - start).compare(Text(row.Alt, quint32(row.AltLength))) < 0;
}

void tPlaceListing::Take(qint64 id, tCell full, bool exact, qsizetype keyLength, qint64 population, tCell zone,
                         tCell detail, tCell alt)
{
    // Without alternate names every place comes once.
    if (FAlternates) {
        const auto [known, added] = FByPlace.try_emplace(id, quint32(FRows.size()));
        if (!added) {
            tRow &row = FRows[known->second];
            if (Better(row, exact, keyLength, alt)) {
                row.Exact = exact;
                row.KeyLength = qint32(keyLength);
                const tSpan span = alt.IsNull() ? tSpan{} : Append(alt);
                row.Alt = span.At;
                row.AltLength = alt.IsNull() ? -1 : qint32(span.Length);
            }
            return;
        }
    }
    tRow row;
    row.Exact = exact;
    row.KeyLength = qint32(keyLength);
    if (!alt.IsNull()) {
        const tSpan span = Append(alt);
        row.Alt = span.At;
        row.AltLength = qint32(span.Length);
    }
    if (full.IsNull()) {
        ++Skipped;
    } else {
        const tSpan span = Append(full);
        row.Full = span.At;
        row.FullLength = span.Length;
        row.Population = std::max<qint64>(0, population);
        row.Zone = SharedIndex(zone);
        row.Detail = SharedIndex(detail);
        row.Usable = true;
    }
    FRows.push_back(row);
}

bool tPlaceListing::Before(quint32 a, quint32 b) const
{
    const tRow &x = FRows[a], &y = FRows[b];
    if (x.Exact != y.Exact)
        return x.Exact;
    if (x.Population != y.Population)
        return x.Population > y.Population;
    const int c = Text(x.Full, x.FullLength).compare(Text(y.Full, y.FullLength));
    return c != 0 ? c < 0 : a < b;
}

void tPlaceListing::Rank(int maxRows)
{
    // Ranked through an index, so that the sort moves numbers, not places.
    FOrder.clear();
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Usable)
            FOrder.push_back(quint32(i));
    const auto before = [this](quint32 a, quint32 b) { return Before(a, b); };
    // The order is total (the row read first wins a tie), so each way below gives the same
    // list. A whole country of a database written in this order (as the atlas builder
    // writes it) needs no sorting.
    const bool cut = maxRows > 0 && FOrder.size() > size_t(maxRows);
    if (!std::is_sorted(FOrder.begin(), FOrder.end(), before)) {
        if (cut)
            std::partial_sort(FOrder.begin(), FOrder.begin() + maxRows, FOrder.end(), before);
        else
            std::sort(FOrder.begin(), FOrder.end(), before);
    }
    if (cut) {
        FOrder.resize(size_t(maxRows));
        Truncated = true;
    }
}
