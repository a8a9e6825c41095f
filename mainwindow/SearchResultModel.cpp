#include "SearchResultModel.h"

#include "FolderScanRun.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <iterator>

tSearchResultModel::tSearchResultModel(bool withPosition, QObject *parent)
    : QAbstractTableModel(parent), FWithPosition(withPosition)
{
}

void tSearchResultModel::reset(const QString &root)
{
    beginResetModel();
    FRows = {};
    FOrder = {};
    FRoot = root;
    endResetModel();
}

tSearchResultModel::tRow tSearchResultModel::makeRow(const tScanRow &row) const
{
    tRow r;
    r.Shown = row.Shown;
    r.Position = row.Position;
    r.NameStart = int(row.Shown.lastIndexOf(u'/') + 1);
    r.Key = (FWithPosition ? QStringView(r.Position) : name(r)).toString().toCaseFolded();
    // A row that cannot be opened by its text and has no bytes either still must not be
    // taken for one that can.
    if (!row.Loadable)
        r.Native = row.Native.isEmpty() ? QByteArray(1, '\0') : row.Native;
    return r;
}


namespace {
// The folder column: for a tree relative to its root, for a group (no root) the file's own folder.
QStringView FolderOf(QStringView shown, qsizetype nameStart, const QString &root)
{
    const qsizetype end = qMax<qsizetype>(0, nameStart - 1);
    if (!root.isEmpty() && shown.startsWith(root))
        return shown.mid(root.size(), qMax<qsizetype>(0, end - root.size()));
    return shown.left(end);
}

QStringView NameOf(QStringView shown)
{
    const QStringView file = shown.mid(shown.lastIndexOf(u'/') + 1);
    return file.chopped(qMin<qsizetype>(4, file.size()));
}

bool RowLess(const tScanRow &a, const tScanRow &b, bool withPosition)
{
    return withPosition ? QStringView(a.Position).compare(b.Position, Qt::CaseInsensitive) < 0
                        : NameOf(a.Shown).compare(NameOf(b.Shown), Qt::CaseInsensitive) < 0;
}
} // namespace

QStringView tSearchResultModel::folder(const tRow &r) const { return FolderOf(r.Shown, r.NameStart, FRoot); }

QString tSearchResultModel::folderText(const QString &shown) const
{
    return FolderOf(shown, shown.lastIndexOf(u'/') + 1, FRoot).toString();
}

void tSearchResultModel::sortRows(QList<tScanRow> &rows, bool withPosition)
{
    const auto less = [withPosition](const tScanRow &a, const tScanRow &b) { return RowLess(a, b, withPosition); };
    if (!std::is_sorted(rows.begin(), rows.end(), less))
        std::stable_sort(rows.begin(), rows.end(), less);
}

QStringView tSearchResultModel::name(const tRow &r) const
{
    const QStringView file = QStringView(r.Shown).mid(r.NameStart);
    return file.chopped(qMin<qsizetype>(4, file.size()));
}


void tSearchResultModel::addRows(const QList<tScanRow> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(FRows.size());
    std::vector<int> added(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        FRows.push_back(makeRow(rows.at(i)));
        added[size_t(i)] = first + int(i);
    }
    const auto less = [this](int a, int b) { return FRows[size_t(a)].Key < FRows[size_t(b)].Key; };
    if (!std::is_sorted(added.begin(), added.end(), less))
        std::stable_sort(added.begin(), added.end(), less);

    // Each new row goes after the rows of equal text already shown, so the order of
    // arrival holds. A few rows into many are placed by halving, many by one merge.
    const QModelIndexList persistent = persistentIndexList();
    emit layoutAboutToBeChanged();
    std::vector<int> merged;
    merged.reserve(FOrder.size() + added.size());
    std::vector<int> movedTo; // old grid row -> new grid row, only for persistent indexes
    if (!persistent.isEmpty())
        movedTo.resize(FOrder.size());
    const bool halving = double(added.size()) * std::log2(double(FOrder.size()) + 2) < double(FOrder.size());
    auto from = FOrder.cbegin();
    for (const int a : added) {
        const auto at = halving ? std::upper_bound(from, FOrder.cend(), a, less)
                                : std::find_if(from, FOrder.cend(), [&](int old) { return less(a, old); });
        for (auto it = from; it != at && !movedTo.empty(); ++it)
            movedTo[size_t(it - FOrder.cbegin())] = int(merged.size() + size_t(it - from));
        merged.insert(merged.end(), from, at);
        merged.push_back(a);
        from = at;
    }
    for (auto it = from; it != FOrder.cend() && !movedTo.empty(); ++it)
        movedTo[size_t(it - FOrder.cbegin())] = int(merged.size() + size_t(it - from));
    merged.insert(merged.end(), from, FOrder.cend());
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
    return &FRows[size_t(FOrder[size_t(row)])];
}

QString tSearchResultModel::path(int row) const
{
    const tRow *r = rowAt(row);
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
    return FHeaders.value(section);
}

bool tSearchResultModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || size_t(row) + size_t(count) > FOrder.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // The rows themselves stay stored until the next search; the grid no longer shows them.
    FOrder.erase(FOrder.begin() + row, FOrder.begin() + row + count);
    endRemoveRows();
    return true;
}
