#pragma once
// The state of one chart space (One, Two or the composite) and the small widgets that show it.

#include "ChartTypes.h"
#include "DrawContext.h"
#include "TransitDetails.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainterPath>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTableWidget;
class QGroupBox;
class QCheckBox;
class QAbstractButton;
class TExtdPanelFrame;

// The layer set (four bitmaps with their text layouts, sign sectors and hover-label
// records), tPlanetSet and tMidpointSel come from the drawing library, so that the window
// and the drawing routines share one model.

// A label over a glyph of the wheel: clickable, with its own hint text.
class tHintLabel : public QLabel
{
    Q_OBJECT
public:
    explicit tHintLabel(QWidget *parent = nullptr);

    tLabelTag Tag;
    QString FHintText;  // filled by the glyph placement
    bool MoveMode = false; // while the move bar is open: dragged, no click and no hint

signals:
    void clicked(tHintLabel *label);
    void entered(tHintLabel *label);
    void left(tHintLabel *label);
    // In move mode: the mouse was pressed on the label and moved past the drag distance.
    void dragStarted(tHintLabel *label);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPoint FPressPos;      // where the left button went down
    bool FPressed = false; // the left button is down and no drag has started
};

// Ring 0..1, position 1..22 (index 0 unused).
using tPlanetLabels = std::array<std::array<tHintLabel *, 23>, 2>;

// An image of the window: shows a copy of a layer bitmap and draws the layer's text
// layouts over it.
class tImageSpace : public QWidget
{
    Q_OBJECT
public:
    explicit tImageSpace(QWidget *parent = nullptr);

    void SetImage(const QImage &image);
    const QImage &Image() const { return FImage; }
    // Lets go of the image without repainting, so that drawing into the layer it shares
    // needs no copy of it; the layer is shown again when the drawing is done.
    void ReleaseImage() { FImage = QImage(); }
    // Without an image, a white area of this size is shown (a layer not drawn yet).
    void SetBlankSize(QSize size) { FBlank = size; }
    // The text layouts drawn over the bitmap; nullptr draws none.
    void SetTextItems(const tTextLayoutList *items) { FItems = items; update(); }
    const tTextLayoutList *TextItems() const { return FItems; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FImage;
    QSize FBlank;
    const tTextLayoutList *FItems = nullptr;
};

// What a calculation gave the screen drawing of its space, kept while that drawing waits
// for the space to come into view or to be read.
struct tScreenDraw
{
    bool HasSecond = false;     // the outer ring is shown
    int CompSyn = 0;            // the composite's outer ring: 0 none, 1 chart One, 2 chart Two
    bool TimeUnknown = false;
    bool SecondUnknown = false; // the outer ring's chart has no birth time
    bool Night = false;
    bool Midpoint = false;      // a midpoint body is chosen
    tMidpointSel Midpoints;
    thouses Cusps{};
};

// Everything the window keeps per chart space.
class ChartSpace
{
public:
    explicit ChartSpace(tOneTwoCo space) : Space(space) {}
    ChartSpace(const ChartSpace &) = delete;
    ChartSpace &operator=(const ChartSpace &) = delete;

    const tOneTwoCo Space;

    std::unique_ptr<tPlanetList> PlanetList; // absent until the first calculation
    QStringList Text;                          // the chart's text list
    int TextPos = 0;                           // row the list grid is scrolled to

    tLayerSet Layers;
    // Set when the layers, labels and extended panel do not show the latest calculation
    // yet (the space was out of view): TMainWindow::EnsureSpaceDrawn draws it.
    std::optional<tScreenDraw> PendingDraw;
    const tTextLayoutList *rWheelOut = nullptr; // texts of the layer the wheel image shows
    tPlanetLabels lPlanets{};                  // labels over the wheel glyphs (owned by the tab)

    // Relocations and events (charts One and Two), parallel to the combo boxes.
    QStringList CountryList, LonList, LatList;
    std::vector<QStringList> EventList;

    int HasSyn = 0;        // One/Two: 0/1; Comp: 0 none, 1 ring of chart One, 2 ring of chart Two
    bool Unknown = false;  // the birth time is unknown
    int CalcWhat = 0;      // the last calculation kind
    tBodySelection SelPlanet;
    tBodySelection LastSelPlanet;
    tPlanetSet SelPlanetSet;
    tMidpointSel Midpoints;
    std::unique_ptr<std::vector<tTransit>> TransitList; // absent until a search
    tChartData ChartData;
    int HouseSys = 0; // the house system the chart was computed in, which the setting may no longer show

    // True while the chart has changes that are not in a file. This field decides; the save
    // button only shows it (a button on a hidden tab is never "visible" in Qt).
    bool Unsaved = false;

    // Chart calculation and refresh: the view of the wheel image, 0 the wheel, 1 the
    // aspect layer, 2 the dignity table.
    int View = 0;

    // Transit lists and details: what the list's rows were computed with (taken when its
    // search starts, since a later calculation rewrites ChartData), the number of searches
    // made for this space, and the search whose row the details panel shows.
    tListContext ListContext;
    int ListSearches = 0;
    int DetailSearch = -1;

    // The chart's controls, set when the window is built.
    QTableWidget *gText = nullptr;
    tImageSpace *WheelSpace = nullptr;
    tImageSpace *TextSpace = nullptr;
    QGroupBox *RulerSwitch = nullptr;
    TExtdPanelFrame *CF = nullptr;
    QWidget *Tab = nullptr;
};
