#pragma once
// The layer model: a layer is a bitmap that receives every shape, and beside it an owning
// list of text layouts that receives every text and glyph. Texts are never painted into the
// bitmap; whoever shows a layer draws the bitmap and then renders its list over it
// (RenderTextLayouts), so the same lists serve the screen, the print page and the tests.

#include "BodyCodes.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <vector>

class QPainter;

// ---------------------------------------------------------------------------------
// Colours of the drawing (ARGB).
inline constexpr QRgb clRed = 0xFFD75761;     // fire, cardinal, second ring, oppositions, squares
inline constexpr QRgb clGreen = 0xFF67CF5D;   // earth, fixed, progressed, trines
inline constexpr QRgb clYellow = 0xFFEFBF41;  // air, semi-squares and sesquiquadrates
inline constexpr QRgb clBlue = 0xFF327ED9;    // water, directed, sextiles and quincunxes
inline constexpr QRgb clMagenta = 0xFFDA59D8; // midpoint axis and marker, mutable
inline constexpr QRgb clGrey = 0xFF808080;    // text view, harmonic aspect lines, ruler captions
inline constexpr QRgb clSilver = 0xFFC0C0C0;  // outlines, axes, cusp lines, separators
inline constexpr QRgb clBand = 0xFFF7F7F7;    // background band of the dignity table
inline constexpr QRgb clDarkGrey = 0xFF606060; // ordinary dignity cells
inline constexpr QRgb clBlack = 0xFF000000;
inline constexpr QRgb clWhite = 0xFFFFFFFF;
inline constexpr QRgb clKeep = 0x11111111;     // tFontChoice::c: keep the layout's colour
inline constexpr QRgb clNoSector = 0x22222222; // WriteAtDeg: no sector colour

// The element colours Aries .. Pisces repeat with this period.
inline constexpr std::array<QRgb, 4> ElementColors = {clRed, clGreen, clYellow, clBlue};

// ---------------------------------------------------------------------------------
// Margin of every shape (and of screen text positions).
inline constexpr double MarginX = 10;
inline constexpr double MarginY = 3;
inline double sx(double x) { return x + MarginX; }
inline double sy(double y) { return y + MarginY; }

// Screen layer sizes.
inline constexpr QSize WheelLayerSize(524, 508);
inline constexpr QSize TextLayerSize(124, 508);
// Print bitmaps of the chart page.
inline constexpr QSize PrintWheelSize(1766, 1760);
inline constexpr QSize PrintAspectSize(2200, 1760);
inline constexpr QSize PrintTextSize(380, 1760);

// ---------------------------------------------------------------------------------
// Text.

enum tFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using tFontStyles = int;

// Size and family of a layout that no font choice changed.
inline constexpr double DefaultTextSize = 12;

// How one text is written. The defaults keep the layout's own size, family and colour.
struct tFontChoice
{
    double s = 0;       // size in layer pixels; 0 or less keeps the default
    QString f;          // family; empty keeps the default
    QRgb c = clKeep;    // colour; clKeep keeps the default
    tFontStyles st = 0; // always applied
    bool center = false; // centre the text horizontally on the given x

    static tFontChoice Create() { return {}; }
};

// One text of a layer: its top-left, the text in the program's characters (symbol-font
// characters stay as they are; the glyph module maps them when measuring and drawing),
// the resolved font and colour, and the measured size of the laid-out text.
struct tTextLayout
{
    QPointF TopLeft;
    QString Text;
    double Size = DefaultTextSize;
    QString Family; // "" is the default text font
    QRgb Color = clBlack;
    tFontStyles Style = 0;
    double Width = 0;
    double Height = 0;
    // Where the text's ink lies, relative to TopLeft (what the placement keeps apart).
    QRectF Ink;
    QRectF InkOnLayer() const { return Ink.translated(TopLeft); }
};
// The owning list of a layer's texts; later entries are drawn over earlier ones.
using tTextLayoutList = std::vector<tTextLayout>;

// Measures a text as it will be laid out.
class tTextMeasurer
{
public:
    virtual ~tTextMeasurer() = default;
    virtual QSizeF Measure(const QString &text, const QString &family, double size,
                           tFontStyles style) const = 0;
    // The rectangle the text's ink covers, relative to the layout's top-left; the whole
    // laid-out box unless a measurer knows better.
    virtual QRectF Ink(const QString &text, const QString &family, double size, tFontStyles style) const
    {
        return QRectF(QPointF(0, 0), Measure(text, family, size, style));
    }
};

// The real measurer: the font metrics of the fonts the glyph module draws with.
class tFontMeasurer final : public tTextMeasurer
{
public:
    QSizeF Measure(const QString &text, const QString &family, double size,
                   tFontStyles style) const override;
    QRectF Ink(const QString &text, const QString &family, double size, tFontStyles style) const override;
};
const tTextMeasurer &FontMeasurer();

// Appends a layout of `text` at (x, y) with the choices of fc; with fc.center its left edge
// moves to x - width / 2. Returns the new layout.
tTextLayout &TextOut(tTextLayoutList &list, const QString &text, const tFontChoice &fc, double x,
                     double y, const tTextMeasurer &measurer = FontMeasurer());
// Moves the last layout of the list to (x, y); nothing for an empty list.
void TextMove(tTextLayoutList &list, double x, double y);
// Replaces a layout's text and measures it again.
void SetLayoutText(tTextLayout &layout, const QString &text,
                   const tTextMeasurer &measurer = FontMeasurer());

// Draws every layout of the list in list order; nothing for an absent list.
void RenderTextLayouts(QPainter &painter, const tTextLayoutList *list);
// A copy of the bitmap with its texts rendered over it (what the image of a layer shows).
QImage ComposeLayer(const QImage &bitmap, const tTextLayoutList *list);

// ---------------------------------------------------------------------------------
// Hover labels as data: the window places a label widget of this size at this position
// (layer coordinates; the window adds the position of chart One's wheel image) and shows
// the texts in its hint and context panel.
struct tHintLabelRecord
{
    tLabelTag Tag;
    bool Visible = false;
    QPointF Pos;          // top-left in layer coordinates, margin included
    QSizeF Size;
    QString FHintText;    // HTML of the pop-up hint
    QString FInfoText;    // position, declination and speed for the context panel
    QString FSabianText;  // Sabian text of the body's whole degree
    QString FLinkText;    // HTML links selecting the body in the drop-down lists
    QString FTree;        // HTML midpoint tree
};
// Ring 0..1, label number 1..22 (index 0 unused).
using tPlanetLabelRecords = std::array<std::array<tHintLabelRecord, 23>, 2>;

// ---------------------------------------------------------------------------------
// The four layers of one chart space (or of a print run) with the sign sectors and the
// hover labels of its wheel.
enum tLayer { lyWheel = 0, lyAspect = 1, lyDignity = 2, lyText = 3 };

struct tLayerSet
{
    QImage bmWheel, bmAspect, bmDignity, bmText;
    tTextLayoutList rWheel, rAspect, rDignity, rText;
    std::vector<QPainterPath> pZodiac; // the twelve sign sectors, by increasing screen angle
    tPlanetLabelRecords lPlanets;

    tLayerSet(); // labels tagged, no bitmaps yet

    // White bitmaps of the given sizes (an empty size leaves that layer without a bitmap,
    // and drawing into it does nothing), empty lists, no sectors, hidden labels.
    void Create(QSize wheel, QSize aspect, QSize dignity, QSize text);
    void CreateScreen() { Create(WheelLayerSize, WheelLayerSize, WheelLayerSize, TextLayerSize); }
    // The print pieces: no dignity layer.
    void CreatePrint() { Create(PrintWheelSize, PrintAspectSize, QSize(), PrintTextSize); }

    QImage &Image(tLayer layer);
    tTextLayoutList &Texts(tLayer layer);
    void HideLabels();
};
