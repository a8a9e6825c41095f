#pragma once
// The rows of a result grid of the search tab: one found chart a row, kept as its shown
// path (and its position text in the placement grid), sorted by the first column without
// regard to case. Name and folder are cut from the path when shown, and the load columns
// are two texts shared by every row, so a grid of a million rows costs little more than
// the paths themselves.
//
// The rows are made, sorted, measured and placed among the rows handed over before on
// the walk's worker (tResultPlacer); the window's thread only moves them in and merges
// their indexes, so a hand-over at a million rows takes milliseconds.

#include "TextWidthBound.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct tScanRow;

// A row as the grid keeps it.
struct tResultRow
{
    QString Shown;    // the path as shown (bytes that are not UTF-8 as \xNN)
    QString Position; // placement grid only
    QString Key;      // the first column's text case-folded: the order of the grid
    int NameStart = 0;
    QByteArray Native; // only when Shown does not open the file
    bool loadable() const { return Native.isEmpty(); }
};

// Rows handed to the grid at once, sorted by their key.
struct tResultBatch
{
    std::vector<tResultRow> Rows;
    // Per row, the number of rows handed over before this batch that it follows (rows of
    // equal text keep the order they came in); empty when not known.
    std::vector<int> Places;
    qsizetype Before = 0; // rows handed over before this batch
    // Per text column (position, name, folder; the placement grid has the first), the
    // widest text of the batch in the grid's pixels.
    QList<int> Widest;
};

// The worker's side of a result grid: makes the rows of each hand-over, sorts and
// measures them, and finds their places among the rows handed over before.
class tResultPlacer
{
public:
    // root as the grid's reset() is given it; font: the grid's.
    tResultPlacer(bool withPosition, const QString &root, const QFont &font);
    tResultBatch place(const QList<tScanRow> &rows);

private:
    bool FWithPosition;
    QString FRoot;
    tTextWidthBound FWidth;
    std::vector<QString> FKeys; // of every row handed over so far, sorted
};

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
    // text stay in the order they came. The batch's places are used while the grid shows
    // every row handed over since reset(); otherwise they are found here.
    void addRows(tResultBatch batch);
    // A batch made here, for callers without a worker.
    void addRows(const QList<tScanRow> &rows);
    // A grid row as the grid keeps it.
    static tResultRow makeRow(const tScanRow &row, bool withPosition);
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
    using tRow = tResultRow;
    QStringView name(const tRow &r) const;
    QStringView folder(const tRow &r) const;
    // The places of the rows from `first` on (sorted) among the rows shown.
    std::vector<int> placesOf(int first) const;
    // Merges the rows from `first` on into the grid at their places.
    void merge(int first, const std::vector<int> &places);
    // The row shown at a grid row; null outside the grid.
    const tRow *rowAt(int row) const;

    bool FWithPosition;
    QString FRoot;
    // Rows in the batches they came in, each batch kept whole (taking one in moves no row),
    // and per grid row the number of the row it shows, counted in the order rows came. A
    // handover moves numbers, not rows.
    std::vector<std::vector<tRow>> FBatches;
    std::vector<int> FBatchStart; // the number of each batch's first row
    int FRowCount = 0;            // rows taken in since reset()
    std::vector<int> FOrder;
    const tRow &stored(int number) const;
    QString FLoadOne, FLoadTwo;
    QStringList FHeaders;
};
