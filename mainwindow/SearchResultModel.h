#pragma once
// The rows of a result grid of the search tab: one found chart a row, kept as its shown
// path (and its position text in the placement grid), sorted by the first column without
// regard to case. Name and folder are cut from the path when shown, and the load columns
// are two texts shared by every row, so a grid of a million rows costs little more than
// the paths themselves.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

struct tScanRow;

class tSearchResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // withPosition: the placement grid, whose first column is the position text.
    tSearchResultModel(bool withPosition, QObject *parent = nullptr);

    // Starts a new result: no rows; a tree's folder column is cut relative to root
    // (ending in "/"), a group's (empty root) is the file's own folder.
    void reset(const QString &root);
    // Adds rows; each keeps its place in the order of the first column, and rows of equal
    // text stay in the order they came.
    void addRows(const QList<tScanRow> &rows);
    // Sorts rows as the grid orders them (stable); rows handed to addRows sorted cost it
    // only the merge.
    static void sortRows(QList<tScanRow> &rows, bool withPosition);
    // The folder column of a shown path.
    QString folderText(const QString &shown) const;
    // The text of the load column i (0 or 1).
    QString loadText(int i) const { return i == 0 ? FLoadOne : FLoadTwo; }

    // The widest text of each column so far, in the view's pixels: kept by the view's owner.
    QList<int> Widths;

    // The file a row loads; empty when no text names it.
    QString path(int row) const;
    // The path a row shows (bytes that are not UTF-8 as \xNN), and the path in the system's
    // bytes, which opens the file whether or not its name is UTF-8.
    QString shownPath(int row) const;
    QByteArray nativePath(int row) const;
    QString text(int row, int column) const;
    void setLoadTexts(const QString &one, const QString &two);
    void setHeaders(const QStringList &labels);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

private:
    struct tRow
    {
        QString Shown;    // the path as shown (bytes that are not UTF-8 as \xNN)
        QString Position; // placement grid only
        QString Key;      // the first column's text case-folded: the order of the grid
        int NameStart = 0;
        QByteArray Native; // only when Shown does not open the file
        bool loadable() const { return Native.isEmpty(); }
    };
    QStringView name(const tRow &r) const;
    QStringView folder(const tRow &r) const;
    tRow makeRow(const tScanRow &row) const;
    // The row shown at a grid row; null outside the grid.
    const tRow *rowAt(int row) const;

    bool FWithPosition;
    QString FRoot;
    // Rows in the order they came (a deque: growing never moves them) and, per grid row,
    // the index of the row it shows. A handover moves indexes, not rows.
    std::deque<tRow> FRows;
    std::vector<int> FOrder;
    QString FLoadOne, FLoadTwo;
    QStringList FHeaders;
};
