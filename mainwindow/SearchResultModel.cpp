/*
 * The model keeps search results sorted by a case-folded key while they arrive in batches. On the
 * worker's side, place() sorts a batch, measures its columns and finds the insertion places
 * against its own list of earlier keys; addRows() then stores the batch, and merge() weaves its
 * row numbers into FOrder. Stored rows stay where they are: FOrder leads from a grid row to a row
 * number, and FBatchStart from that number to its batch. If the worker's places no longer fit the
 * grid, placesOf() computes them again.
 */
#include "SearchResultModel.h"

#include "FolderScanRun.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// The folder column: for a tree relative to its root, for a group (no root) the file's own folder.
QStringView FolderOf(QStringView shown, qsizetype nameStart, const QString &root)
{
    // Drops the slash before the name: "/r/x/a.abc" has its name at 5, so end is 4, and root "/r"
    // leaves "/x". The lower bounds of 0 matter because left() and mid() take a negative length as
    // the whole rest.
    const qsizetype end = qMax<qsizetype>(0, nameStart - 1);
    if (!root.isEmpty() && shown.startsWith(root))
        return shown.mid(root.size(), qMax<qsizetype>(0, end - root.size()));
    return shown.left(end);
}

// Cuts the last four characters, such as a dot and three letters; a shorter name becomes empty.
// The view points into r.Shown, so the row must outlive it.
QStringView NameOf(const tResultRow &r)
{
    const QStringView file = QStringView(r.Shown).mid(r.NameStart);
    return file.chopped(qMin<qsizetype>(4, file.size()));
}

bool KeyLess(const tResultRow &a, const tResultRow &b) { return a.Key < b.Key; }
} // namespace

// ---------------------------------------------------------------------------------------------
// The worker's side

tResultPlacer::tResultPlacer(bool withPosition, const QString &root, const QFont &font)
    : FWithPosition(withPosition), FRoot(root), FWidth(font)
{
}

tResultBatch tResultPlacer::place(const QList<tScanRow> &rows)
{
    tResultBatch batch;
    // The number of rows handed out earlier, which addRows() compares with its own count before it
    // trusts the places.
    batch.Before = qsizetype(FKeys.size());
    batch.Widest = QList<int>(FWithPosition ? 3 : 2, 0);
    batch.Rows.reserve(size_t(rows.size()));
    const int name = FWithPosition ? 1 : 0;
    for (const tScanRow &row : rows) {
        tResultRow r = tSearchResultModel::makeRow(row, FWithPosition);
        if (FWithPosition)
            batch.Widest[0] = qMax(batch.Widest[0], FWidth(r.Position));
        batch.Widest[name] = qMax(batch.Widest[name], FWidth(NameOf(r)));
        batch.Widest[name + 1] = qMax(batch.Widest[name + 1], FWidth(FolderOf(r.Shown, r.NameStart, FRoot)));
        batch.Rows.push_back(std::move(r));
    }
    // Sorting is stable, so rows with equal keys stay in the order in which they were found.
    if (!std::is_sorted(batch.Rows.begin(), batch.Rows.end(), KeyLess))
        std::stable_sort(batch.Rows.begin(), batch.Rows.end(), KeyLess);

    // Each row goes after the earlier rows of equal text; the places only grow.
    std::vector<QString> keys;
    keys.reserve(FKeys.size() + batch.Rows.size());
    batch.Places.reserve(batch.Rows.size());
    auto from = FKeys.begin();
    for (const tResultRow &r : batch.Rows) {
        // Places count in the old key list: keys b, d and new rows a, c, d give 0, 1, 2 and the
        // list a, b, c, d, d. Since the batch is sorted, each search can start at the last place,
        // and so never reads strings already moved out.
        const auto at = std::upper_bound(from, FKeys.end(), r.Key);
        std::move(from, at, std::back_inserter(keys));
        keys.push_back(r.Key);
        batch.Places.push_back(int(at - FKeys.begin()));
        from = at;
    }
    std::move(from, FKeys.end(), std::back_inserter(keys));
    FKeys.swap(keys);
    return batch;
}

// ---------------------------------------------------------------------------------------------
// The grid's rows

tSearchResultModel::tSearchResultModel(bool withPosition, QObject *parent)
    : QAbstractTableModel(parent), FWithPosition(withPosition)
{
}

void tSearchResultModel::reset(const QString &root)
{
    beginResetModel();
    FBatches = {};
    FBatchStart = {};
    // Row numbers start again at 0 together with the emptied storage.
    FRowCount = 0;
    FOrder = {};
    FRoot = root;
    endResetModel();
}

tResultRow tSearchResultModel::makeRow(const tScanRow &row, bool withPosition)
{
    tRow r;
    r.Shown = row.Shown;
    r.Position = row.Position;
    // Without a slash lastIndexOf() gives -1, so the name starts at 0.
    r.NameStart = int(row.Shown.lastIndexOf(u'/') + 1);
    r.Key = (withPosition ? QStringView(r.Position) : NameOf(r)).toString().toCaseFolded();
    // A row that cannot be opened by its text and has no bytes either still must not be
    // taken for one that can.
    if (!row.Loadable)
        r.Native = row.Native.isEmpty() ? QByteArray(1, '\0') : row.Native;
    return r;
}

QStringView tSearchResultModel::folder(const tRow &r) const { return FolderOf(r.Shown, r.NameStart, FRoot); }

QStringView tSearchResultModel::name(const tRow &r) const { return NameOf(r); }

void tSearchResultModel::addRows(const QList<tScanRow> &rows)
{
    // Places stays empty here, which makes the other overload compute them.
    tResultBatch batch;
    batch.Before = FRowCount;
    for (const tScanRow &row : rows)
        batch.Rows.push_back(makeRow(row, FWithPosition));
    std::stable_sort(batch.Rows.begin(), batch.Rows.end(), KeyLess);
    addRows(std::move(batch));
}

void tSearchResultModel::addRows(tResultBatch batch)
{
    const size_t added = batch.Rows.size();
    if (added == 0)
        return;
    // The worker's places count every row handed over since reset(); they hold while the
    // grid still shows all of them (a change of language empties it).
    const bool placed = batch.Places.size() == added && batch.Before == FRowCount && FOrder.size() == size_t(FRowCount);
    const int first = FRowCount;
    // The batch must be registered before placesOf() runs, because stored() finds the new rows
    // through these two lists.
    FBatchStart.push_back(first);
    FBatches.push_back(std::move(batch.Rows));
    FRowCount += int(added);
    merge(first, placed ? batch.Places : placesOf(first));
}

std::vector<int> tSearchResultModel::placesOf(int first) const
{
    // A few rows into many are placed by halving, many by one pass.
    const size_t added = size_t(FRowCount - first);
    const auto less = [this](int a, int b) { return stored(a).Key < stored(b).Key; };
    // With 1000 rows shown, 10 new ones cost about 100 halving steps and are searched that way;
    // 200 would cost about 2000, so one pass is cheaper. Adding 2 keeps the logarithm defined for
    // an empty grid.
    const bool halving = double(added) * std::log2(double(FOrder.size()) + 2) < double(FOrder.size());
    std::vector<int> places;
    places.reserve(added);
    auto from = FOrder.cbegin();
    for (int a = first; a < FRowCount; ++a) {
        // Both searches stop at the first row with a greater key, so they give the same places.
        // Going on from the last place relies on the new rows and FOrder both being sorted.
        from = halving ? std::upper_bound(from, FOrder.cend(), a, less)
                       : std::find_if(from, FOrder.cend(), [&](int old) { return less(a, old); });
        places.push_back(int(from - FOrder.cbegin()));
    }
    return places;
}

void tSearchResultModel::merge(int first, const std::vector<int> &places)
{
    // Only indexes move: each new row goes in at its place, the rows shown keep their order.
    const QModelIndexList persistent = persistentIndexList();
    emit layoutAboutToBeChanged();
    std::vector<int> merged;
    merged.reserve(FOrder.size() + places.size());
    std::vector<int> movedTo; // old grid row -> new grid row, only for persistent indexes
    if (!persistent.isEmpty())
        movedTo.resize(FOrder.size());
    size_t from = 0;
    const auto keepUpTo = [&](size_t end) {
        // The new position is taken before the insert below changes merged.size(). With three old
        // rows and places 0 and 2, the result is new, old, old, new, old, and movedTo becomes 1,
        // 2, 4.
        for (size_t i = from; i < end && !movedTo.empty(); ++i)
            movedTo[i] = int(merged.size() + (i - from));
        merged.insert(merged.end(), FOrder.cbegin() + qsizetype(from), FOrder.cbegin() + qsizetype(end));
        from = end;
    };
    for (size_t i = 0; i < places.size(); ++i) {
        keepUpTo(size_t(places[i]));
        merged.push_back(first + int(i));
    }
    keepUpTo(FOrder.size());
    FOrder.swap(merged);
    if (!persistent.isEmpty()) {
        QModelIndexList to;
        for (const QModelIndex &p : persistent)
            to.append(index(movedTo.at(size_t(p.row())), p.column()));
        changePersistentIndexList(persistent, to);
    }
    emit layoutChanged();
}

const tSearchResultModel::tRow *tSearchResultModel::rowAt(int row) const
{
    if (row < 0 || size_t(row) >= FOrder.size())
        return nullptr;
    return &stored(FOrder[size_t(row)]);
}

const tSearchResultModel::tRow &tSearchResultModel::stored(int number) const
{
    // The last batch starting at or before the number holds the row: with starts 0, 3, 7, number 4
    // is row 1 of batch 1. Empty batches are never stored, so no two starts are equal.
    const size_t batch = size_t(std::upper_bound(FBatchStart.cbegin(), FBatchStart.cend(), number) - FBatchStart.cbegin()) - 1;
    return FBatches[batch][size_t(number - FBatchStart[batch])];
}

QString tSearchResultModel::path(int row) const
{
    const tRow *r = rowAt(row);
    // Empty also for a row that cannot be opened by its text; nativePath() still returns its
    // bytes.
    return r && r->loadable() ? r->Shown : QString();
}

QString tSearchResultModel::shownPath(int row) const
{
    const tRow *r = rowAt(row);
    return r ? r->Shown : QString();
}

QByteArray tSearchResultModel::nativePath(int row) const
{
    const tRow *r = rowAt(row);
    if (!r)
        return QByteArray();
    return r->loadable() ? QFile::encodeName(r->Shown) : r->Native;
}

QString tSearchResultModel::text(int row, int column) const
{
    const tRow *found = rowAt(row);
    if (!found)
        return QString();
    const tRow &r = *found;
    if (FWithPosition) {
        if (column == 0)
            return r.Position;
        // Without the position column, the remaining columns count from 0 in both layouts.
        --column;
    }
    switch (column) {
    case 0: return name(r).toString();
    case 1: return folder(r).toString();
    case 2: return FLoadOne;
    case 3: return FLoadTwo;
    default: return QString();
    }
}

void tSearchResultModel::setLoadTexts(const QString &one, const QString &two)
{
    FLoadOne = one;
    FLoadTwo = two;
    // The two load texts are stored once for all rows and fill the last two columns. An empty grid
    // has no valid index to report.
    if (!FOrder.empty())
        emit dataChanged(index(0, columnCount() - 2), index(rowCount() - 1, columnCount() - 1));
}

void tSearchResultModel::setHeaders(const QStringList &labels)
{
    FHeaders = labels;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int tSearchResultModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(FOrder.size());
}

int tSearchResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FWithPosition ? 5 : 4;
}

QVariant tSearchResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::UserRole && index.column() == 0)
        return path(index.row());
    return {};
}

QVariant tSearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // A section beyond the given labels gets an empty text.
    return FHeaders.value(section);
}

bool tSearchResultModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // The sum is taken in size_t, so large arguments cannot overflow an int.
    if (parent.isValid() || row < 0 || count <= 0 || size_t(row) + size_t(count) > FOrder.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // The rows themselves stay stored until the next search; the grid no longer shows them.
    FOrder.erase(FOrder.begin() + row, FOrder.begin() + row + count);
    // FRowCount stays as it is, since row numbers still refer to the storage. FOrder is now
    // shorter than it, so addRows() computes later places itself until reset().
    endRemoveRows();
    return true;
}
