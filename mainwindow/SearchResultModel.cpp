#include "SearchResultModel.h"

#include "FolderScanRun.h"

#include <QFile>

#include <algorithm>
#include <iterator>

tSearchResultModel::tSearchResultModel(bool withPosition, QObject *parent)
    : QAbstractTableModel(parent), FWithPosition(withPosition)
{
}

void tSearchResultModel::reset(const QString &root)
{
    beginResetModel();
    FRows.clear();
    FRows.shrink_to_fit();
    FRoot = root;
    endResetModel();
}

tSearchResultModel::tRow tSearchResultModel::makeRow(const tScanRow &row) const
{
    tRow r;
    r.Shown = row.Shown;
    r.Position = row.Position;
    r.NameStart = int(row.Shown.lastIndexOf(u'/') + 1);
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

QStringView tSearchResultModel::sortKey(const tRow &r) const { return FWithPosition ? QStringView(r.Position) : name(r); }

void tSearchResultModel::addRows(const QList<tScanRow> &rows)
{
    if (rows.isEmpty())
        return;
    std::vector<tRow> added;
    added.reserve(size_t(rows.size()));
    for (const tScanRow &row : rows)
        added.push_back(makeRow(row));
    const auto less = [this](const tRow &a, const tRow &b) {
        return sortKey(a).compare(sortKey(b), Qt::CaseInsensitive) < 0;
    };
    if (!std::is_sorted(added.begin(), added.end(), less))
        std::stable_sort(added.begin(), added.end(), less);

    // Rows already shown come first among equals, so the order of arrival holds.
    const QModelIndexList persistent = persistentIndexList();
    emit layoutAboutToBeChanged();
    std::vector<tRow> merged;
    merged.reserve(FRows.size() + added.size());
    std::vector<int> movedTo; // old row -> new row, only needed for persistent indexes
    if (!persistent.isEmpty())
        movedTo.resize(FRows.size());
    size_t i = 0, j = 0;
    while (i < FRows.size() || j < added.size()) {
        if (j == added.size() || (i < FRows.size() && !less(added[j], FRows[i]))) {
            if (!movedTo.empty())
                movedTo[i] = int(merged.size());
            merged.push_back(std::move(FRows[i++]));
        } else {
            merged.push_back(std::move(added[j++]));
        }
    }
    FRows.swap(merged);
    if (!persistent.isEmpty()) {
        QModelIndexList to;
        for (const QModelIndex &p : persistent)
            to.append(index(movedTo.at(size_t(p.row())), p.column()));
        changePersistentIndexList(persistent, to);
    }
    emit layoutChanged();
}

QString tSearchResultModel::path(int row) const
{
    if (row < 0 || size_t(row) >= FRows.size() || !FRows[size_t(row)].loadable())
        return QString();
    return FRows[size_t(row)].Shown;
}

QString tSearchResultModel::shownPath(int row) const
{
    return row < 0 || size_t(row) >= FRows.size() ? QString() : FRows[size_t(row)].Shown;
}

QByteArray tSearchResultModel::nativePath(int row) const
{
    if (row < 0 || size_t(row) >= FRows.size())
        return QByteArray();
    const tRow &r = FRows[size_t(row)];
    return r.loadable() ? QFile::encodeName(r.Shown) : r.Native;
}

QString tSearchResultModel::text(int row, int column) const
{
    if (row < 0 || size_t(row) >= FRows.size())
        return QString();
    const tRow &r = FRows[size_t(row)];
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
    if (!FRows.empty())
        emit dataChanged(index(0, columnCount() - 2), index(rowCount() - 1, columnCount() - 1));
}

void tSearchResultModel::setHeaders(const QStringList &labels)
{
    FHeaders = labels;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int tSearchResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FRows.size());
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
    if (parent.isValid() || row < 0 || count <= 0 || size_t(row) + size_t(count) > FRows.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    FRows.erase(FRows.begin() + row, FRows.begin() + row + count);
    endRemoveRows();
    return true;
}
