#pragma once
// The chart page: five print pieces (header, wheel, position text, aspect layer, footer),
// the texts the page adds to them (the chart's data block, the legends of the wheel, the
// footer), and their placement on a printer page or on the clipboard image. The wheel,
// aspect and text pieces are drawn by the same routines as the screen, at print scale.

#include "DrawContext.h"
#include "DrawLayers.h"

#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <array>

class QPainter;

// The page frame in page units, and the pieces beyond the three layers.
inline constexpr QSize ChartPageSize(2200, 3170);
inline constexpr QSize PrintBandSize(2245, 100); // header and footer
inline constexpr QSize ClipboardImageSize(2245, 1916);
// Base size of the page's own texts (header, footer, wheel legends).
inline constexpr double PageFontSize = 34;
// The product line of the footer.
inline const QString ProductLine = QStringLiteral("Kestrom 4.1");

// The bitmaps and text lists of one print run.
struct tChartPage
{
    tLayerSet Layers; // wheel, aspect layer and position text at print size; no dignity table
    QImage bmHeader, bmFooter;
    tTextLayoutList rHeader, rFooter;

    // White bitmaps and empty lists.
    void Create();
};

// One piece of the page: which part of which bitmap goes where (page units).
struct tPagePiece
{
    const QImage *Image = nullptr;
    const tTextLayoutList *Texts = nullptr;
    QRectF Source; // the part of the bitmap used
    QPointF At;    // its top-left on the page
};
// Header, wheel, position text, aspect layer and footer of a page.
std::array<tPagePiece, 5> PagePieces(const tChartPage &page);

// ---------------------------------------------------------------------------------
// Header

// The data block of one chart as its input and relocation panels hold it.
struct tHeaderData
{
    QString date, time, tz, tzname, country, lat, lon, place;
    int dstTag = 0; // daylight-saving button: 1 DST, 2 double DST, 3 half DST
    bool relocOn = false;
    QString lat_reloc, lon_reloc, place_reloc;
};

// The date line: the trailing calendar letters become " (J)" / " (G)" and the era marker
// (eraMarker, as the language writes it, found in any case) becomes " " + eraLong.
// The letters are taken from the end first, so that an era text holding a "j" or "g"
// never reads as a calendar mark.
QString PrintDateLine(const QString &date, const QString &eraMarker, const QString &eraLong);
// The time line: time with UT, LMT, the zone offset or the zone name and DST mark.
QString PrintTimeLine(const tHeaderData &d);
// The place line: the relocated place marked as such, or place and country.
QString PrintPlaceLine(const tHeaderData &d);

// Writes the data block of one chart: date and time lines left-aligned at x 1845, place
// and coordinates right-aligned to end at x 1825 and to start no further left than
// leftLimit. A text too wide for its room is written in a smaller font (and only beyond
// the smallest one shortened), so that no text runs off the header piece.
void PrintHeader(tTextLayoutList &list, const tHeaderData &d,
                 const tTextMeasurer &measurer = FontMeasurer(), double leftLimit = 0);

// What the header of a page shows.
struct tPageHeader
{
    tOneTwoCo Which = one;     // chart One, chart Two or the composite
    bool Synastry = false;     // the page's chart has a partner ring
    bool PartnerIsEvent = false;
    int CompHasSyn = 0;        // composite: 1 ring of chart One, 2 of chart Two
    QString PersonOne, PersonTwo;
    QRgb PartnerColor = clRed; // progressed, directed or the partner's red
    tHeaderData Block;         // the data block of the page's chart (One or Two)
};
// The name line of the page (also the document title after "Kestrom - ").
QString PageNameLine(const tPageHeader &h);
// The file name the print dialog proposes for a PDF: the name line, without the
// characters a proposed chart file name leaves out, and ".pdf" ("Kestrom.pdf" when
// nothing is left).
QString ProposedPdfName(const tPageHeader &h);
// Writes the name line, the partner, and the data block or the composite's persons.
void WritePageHeader(tTextLayoutList &list, const tPageHeader &h,
                     const tTextMeasurer &measurer = FontMeasurer());

// ---------------------------------------------------------------------------------
// Wheel legends and footer

struct tWheelLegend
{
    std::array<bool, 4> cgAspects{};   // "2,4", "8", "3", "6"
    std::array<bool, 3> cgHarmonics{}; // "5", "7", "9"
    tBodySelection SelPlanet;          // the set: two groups
    QString l1MultPlanets, l2MultPlanets; // the glyph rows of the two groups
    QString ZodiacMode, HouseSystem;   // captions of the chosen zodiac and house system
    tMidpointSel Midpoints;
};
// The aspect glyphs of the ticked aspect families, in the symbol font's characters,
// separated by blanks.
QString LegendAspectGlyphs(const std::array<bool, 4> &cgAspects);
// "5", "7", "9" of the ticked harmonics, separated by blanks.
QString LegendHarmonics(const std::array<bool, 3> &cgHarmonics);
// Writes the aspect or two-group legend, the zodiac and house-system lines and the
// midpoint texts into the wheel piece's list.
void WriteWheelLegends(tTextLayoutList &rWheel, const tWheelLegend &legend,
                       const tTextMeasurer &measurer = FontMeasurer());

// "Printed on" + the date (dd.MM.yyyy) and the product line.
void WritePageFooter(tTextLayoutList &rFooter, const QDate &today,
                     const tTextMeasurer &measurer = FontMeasurer());

// ---------------------------------------------------------------------------------
// Placement

// How the page frame sits on a device page: the whole-number scale of the page width
// (2 for A4 and Letter at 600 dpi), or the largest fractional one where the frame would not
// fit at that; centred across, and 0.428 of the free height above. Scale 0 for a page with
// no area.
struct tPageFit
{
    double Scale = 0;
    QPointF Offset;
    bool Fits() const { return Scale > 0; }
};
tPageFit FitChartPage(const QSizeF &pageSize);

// Paints the five pieces, scaled and placed by fit.
void PaintChartPage(QPainter &painter, const tChartPage &page, const tPageFit &fit);
// The clipboard image: header, wheel and position text, 2245 x 1916.
QImage ChartClipboardImage(const tChartPage &page);
