#pragma once
// The state of one chart space (One, Two or the composite) and the small widgets that show it.

#include "ChartTypes.h"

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
#include <vector>

class QTableWidget;
class QGroupBox;
class QCheckBox;
class QAbstractButton;
class TExtdPanelFrame;

// Sizes of the drawing layers.
inline constexpr int kWheelLayerWidth = 524;
inline constexpr int kLayerHeight = 508;
inline constexpr int kTextLayerWidth = 124;

// One text or glyph placed on a layer; the painter of the layer's image draws these
// over the bitmap, later items over earlier ones.
struct tTextItem
{
    QPointF Pos;
    QString Text;
    QFont Font;
    QColor Color = Qt::black;
    int Flags = 0;
};
using tTextItemList = std::vector<tTextItem>;

// The four drawing layers of a chart with their text items. A chart space owns one set;
// printing points the working reference at a set of its own.
struct tLayerSet
{
    QImage bmWheel, bmAspect, bmDignity, bmText;
    tTextItemList rWheel, rAspect, rDignity, rText;

    void Create(int wheelWidth = kWheelLayerWidth, int textWidth = kTextLayerWidth,
                int height = kLayerHeight);
};

// A label over a glyph of the wheel: clickable, with its own hint text.
class tHintLabel : public QLabel
{
    Q_OBJECT
public:
    explicit tHintLabel(QWidget *parent = nullptr);

    int Tag = 0;        // ring * 100 + position
    QString FHintText;  // filled by the glyph placement
    bool MoveMode = false; // while the move bar is open: dragged, no click and no hint

signals:
    void clicked(tHintLabel *label);
    void entered(tHintLabel *label);
    void left(tHintLabel *label);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// Ring 0..1, position 1..22 (index 0 unused).
using tPlanetLabels = std::array<std::array<tHintLabel *, 23>, 2>;

// Bodies chosen for multiple aspects: 1..22 own ring, 101..122 the other chart's ring.
using tPlanetSet = std::bitset<256>;

struct tMidpointSel
{
    double mpPos = 0;
    QString mpZod;
    QString mpString;
};

// An image of the window: shows a copy of a layer bitmap, then lets a painter hook draw
// the layer's text items over it.
class tImageSpace : public QWidget
{
    Q_OBJECT
public:
    explicit tImageSpace(QWidget *parent = nullptr);

    void SetImage(const QImage &image);
    const QImage &Image() const { return FImage; }
    // The text items drawn over the bitmap; nullptr draws none.
    void SetTextItems(const tTextItemList *items) { FItems = items; update(); }
    const tTextItemList *TextItems() const { return FItems; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FImage;
    const tTextItemList *FItems = nullptr;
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
    const tTextItemList *rWheelOut = nullptr;  // the wheel layer as the image painter sees it
    tPlanetLabels lPlanets{};                  // labels over the wheel glyphs (owned by the tab)
    std::vector<QPainterPath> pZodiac;         // the twelve sign sectors

    // Relocations and events (charts One and Two), parallel to the combo boxes.
    QStringList CountryList, LonList, LatList;
    std::vector<QStringList> EventList;

    int HasSyn = 0;        // One/Two: 0/1; Comp: 0 none, 1 ring of chart One, 2 ring of chart Two
    bool Unknown = false;  // the birth time is unknown
    int CalcWhat = 0;      // the last calculation kind
    int SelPlanet = 0;
    int LastSelPlanet = 0;
    tPlanetSet SelPlanetSet;
    tMidpointSel Midpoints;
    std::unique_ptr<std::vector<tTransit>> TransitList; // absent until a search
    tChartData ChartData;

    // True while the chart has changes that are not in a file. This field decides; the save
    // button only shows it (a button on a hidden tab is never "visible" in Qt).
    bool Unsaved = false;

    // The chart's controls, set when the window is built.
    QTableWidget *gText = nullptr;
    tImageSpace *WheelSpace = nullptr;
    tImageSpace *TextSpace = nullptr;
    QGroupBox *RulerSwitch = nullptr;
    TExtdPanelFrame *CF = nullptr;
    QWidget *Tab = nullptr;
};
