#include "PrintPage.h"

#include "Glyphs.h"

#include "BodyCodes.h"
#include "DegreeTexts.h"
#include "LangData.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

tFontChoice Font(double size, QRgb color = clBlack, tFontStyles style = 0,
                 const QString &family = QString())
{
    tFontChoice fc = tFontChoice::Create();
    fc.s = size;
    fc.c = color;
    fc.st = style;
    fc.f = family;
    return fc;
}

// A text right-aligned so that it ends at x.
void RightText(tTextLayoutList &list, const QString &text, const tFontChoice &fc, double x,
               double y, const tTextMeasurer &m)
{
    tTextLayout &t = TextOut(list, text, fc, x, y, m);
    t.TopLeft.setX(x - t.Width);
}

// Removes a trailing letter (either case) and tells whether there was one.
bool TakeTrailing(QString &text, QChar letter)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.back().toLower() != letter)
        return false;
    text = trimmed.left(trimmed.size() - 1);
    return true;
}

} // namespace

void tChartPage::Create()
{
    Layers.CreatePrint();
    bmHeader = QImage(PrintBandSize, QImage::Format_ARGB32_Premultiplied);
    bmHeader.fill(clWhite);
    bmFooter = bmHeader.copy();
    rHeader.clear();
    rFooter.clear();
}

std::array<tPagePiece, 5> PagePieces(const tChartPage &page)
{
    const auto whole = [](const QImage &image) { return QRectF(QPointF(0, 0), QSizeF(image.size())); };
    const tLayerSet &l = page.Layers;
    return {{
        {&page.bmHeader, &page.rHeader, whole(page.bmHeader), QPointF(0, 0)},
        {&l.bmWheel, &l.rWheel, whole(l.bmWheel), QPointF(30, 130)},
        {&l.bmText, &l.rText, whole(l.bmText), QPointF(1835, 130)},
        {&l.bmAspect, &l.rAspect, QRectF(10, 3, 2190, 1757), QPointF(0, 1886)},
        {&page.bmFooter, &page.rFooter, whole(page.bmFooter), QPointF(0, 3080)},
    }};
}

// ---------------------------------------------------------------------------------
// Header

QString PrintDateLine(const QString &date, const QString &eraMarker, const QString &eraLong)
{
    QString text = date;
    // The marks are written "g" before "j": the last letter is looked at first.
    const bool julian = TakeTrailing(text, u'j');
    const bool gregorian = TakeTrailing(text, u'g');
    bool bc = false;
    const QString marker = eraMarker.trimmed();
    if (!marker.isEmpty()) {
        const qsizetype at = text.lastIndexOf(marker, -1, Qt::CaseInsensitive);
        if (at >= 0) {
            text.remove(at, marker.size());
            text = text.trimmed();
            bc = true;
        }
    }
    text = text.trimmed();
    if (bc)
        text += u' ' + eraLong;
    if (julian)
        text += QStringLiteral(" (J)");
    if (gregorian)
        text += QStringLiteral(" (G)");
    return text;
}

QString PrintTimeLine(const tHeaderData &d)
{
    const QString time = d.time.trimmed();
    if (time.isEmpty())
        return GetTrans(QStringLiteral("Time unknown"));
    if (d.tzname.trimmed().isEmpty()) {
        const QString zone = d.tz.trimmed();
        bool ok = false;
        const int value = StrToTZ(zone, &ok);
        if (zone.compare(QStringLiteral("L"), Qt::CaseInsensitive) == 0)
            return time + QStringLiteral(" LMT");
        if (ok && value == 0)
            return time + QStringLiteral(" UT");
        return time + QStringLiteral(" UT") + zone;
    }
    QString line = time + u' ' + d.tzname.trimmed();
    const QString dst = GetTrans(QStringLiteral("DST"));
    switch (d.dstTag) {
    case 1: line += u' ' + dst; break;
    case 2: line += u' ' + dst + QStringLiteral("+2"); break;
    case 3: line += u' ' + dst + QStringLiteral("/2"); break;
    default: break;
    }
    return line;
}

QString PrintPlaceLine(const tHeaderData &d)
{
    if (d.relocOn)
        return d.place_reloc + QStringLiteral(" (") + GetTrans(QStringLiteral("Relocated")) + u')';
    if (d.country.trimmed().isEmpty())
        return d.place;
    return d.place + QStringLiteral(", ") + d.country;
}

void PrintHeader(tTextLayoutList &list, const tHeaderData &d, const tTextMeasurer &m)
{
    const QString date = PrintDateLine(d.date, GetTrans(QStringLiteral("BCStr")), GetTrans(QStringLiteral("BCLong")));
    TextOut(list, date, Font(PageFontSize, clBlack, fsBold), 1845, 10, m);
    RightText(list, PrintPlaceLine(d), Font(PageFontSize, clBlack, fsBold), 1825, 10, m);
    TextOut(list, PrintTimeLine(d), Font(PageFontSize), 1845, 58, m);
    const QString coords = d.relocOn ? d.lon_reloc + u' ' + d.lat_reloc : d.lon + u' ' + d.lat;
    RightText(list, coords, Font(PageFontSize), 1825, 58, m);
}

QString PageNameLine(const tPageHeader &h)
{
    switch (h.Which) {
    case 0: return h.PersonOne;
    case 1: return h.PersonTwo;
    default: break;
    }
    if (h.CompHasSyn > 0)
        return GetTrans(QStringLiteral("Composite"));
    return h.PersonOne + u' ' + GetTrans(QStringLiteral("and")) + u' ' + h.PersonTwo;
}

void WritePageHeader(tTextLayoutList &list, const tPageHeader &h, const tTextMeasurer &m)
{
    const tTextLayout &name = TextOut(list, PageNameLine(h), Font(52), 50, 10, m);
    const double nameEnd = 50 + name.Width;
    if (h.Synastry) {
        const QString partner = h.Which == 0   ? h.PersonTwo
                                : h.Which == 1 ? h.PersonOne
                                : h.CompHasSyn == 1 ? h.PersonOne
                                                    : h.PersonTwo;
        TextOut(list, QStringLiteral(" / ") + partner, Font(52, h.PartnerColor), nameEnd, 10, m);
    }
    if (!h.Synastry || h.PartnerIsEvent) {
        if (h.Which == 2)
            TextOut(list, GetTrans(QStringLiteral("Composite")), Font(42), 1845, 10, m);
        else
            PrintHeader(list, h.Block, m);
    }
    if (h.Which == 2 && h.CompHasSyn > 0) {
        TextOut(list, h.PersonOne, Font(PageFontSize, clBlack, fsBold), 1845, 10, m);
        TextOut(list, h.PersonTwo, Font(PageFontSize, clBlack, fsBold), 1845, 58, m);
    }
}

// ---------------------------------------------------------------------------------
// Wheel legends and footer

QString LegendAspectGlyphs(const std::array<bool, 4> &cgAspects)
{
    // Positions in GlyphChars: conjunction/opposition and square, the eighth family,
    // the trine, the sextile family.
    static const std::array<std::vector<int>, 4> kGlyphs = {{{13, 15}, {19, 20}, {14}, {17, 18}}};
    QStringList glyphs;
    for (size_t i = 0; i < kGlyphs.size(); ++i)
        if (cgAspects[i])
            for (int pos : kGlyphs[i])
                glyphs.append(GlyphChars.mid(pos, 1));
    return glyphs.join(u' ');
}

QString LegendHarmonics(const std::array<bool, 3> &cgHarmonics)
{
    static const char *const kNames[] = {"5", "7", "9"};
    QStringList names;
    for (size_t i = 0; i < cgHarmonics.size(); ++i)
        if (cgHarmonics[i])
            names.append(QString::fromLatin1(kNames[i]));
    return names.join(u' ');
}

void WriteWheelLegends(tTextLayoutList &rWheel, const tWheelLegend &lg, const tTextMeasurer &m)
{
    if (lg.SelPlanet == 0) {
        const QString glyphs = LegendAspectGlyphs(lg.cgAspects);
        const QString harmonics = LegendHarmonics(lg.cgHarmonics);
        if (!glyphs.isEmpty() || !harmonics.isEmpty()) {
            TextOut(rWheel, GetTrans(QStringLiteral("Aspects drawn")), Font(30), 20, 0, m);
            double x = 20;
            if (!glyphs.isEmpty())
                x += TextOut(rWheel, glyphs + u' ', Font(36, clBlack, 0, SymbolFontFamily), 20, 40, m).Width;
            if (!harmonics.isEmpty())
                TextOut(rWheel, harmonics, Font(36), x, 40, m);
        }
    } else if (lg.SelPlanet == 200) {
        TextOut(rWheel, GetTrans(QStringLiteral("Aspects Between")), Font(30), 20, 0, m);
        TextOut(rWheel, lg.l1MultPlanets, Font(36, clBlack, 0, SymbolFontFamily), 20, 46, m);
        TextOut(rWheel, lg.l2MultPlanets, Font(36, clRed, 0, SymbolFontFamily), 20, 92, m);
    }

    RightText(rWheel, lg.ZodiacMode, Font(PageFontSize), 1752, 1672, m);
    RightText(rWheel, lg.HouseSystem, Font(PageFontSize), 1752, 1714, m);

    if (!lg.Midpoints.mpString.isEmpty()) {
        TextOut(rWheel, lg.Midpoints.mpZod, Font(PageFontSize), 20, 1638, m);
        TextOut(rWheel, GetTrans(QStringLiteral("Midpoint")), Font(PageFontSize), 20, 1678, m);
        TextOut(rWheel, lg.Midpoints.mpString, Font(PageFontSize), 20, 1718, m);
    }
}

void WritePageFooter(tTextLayoutList &rFooter, const QDate &today, const tTextMeasurer &m)
{
    TextOut(rFooter, GetTrans(QStringLiteral("Printed on")) + u' ' + today.toString(QStringLiteral("dd.MM.yyyy")),
            Font(PageFontSize), 50, 0, m);
    tFontChoice centred = Font(PageFontSize);
    centred.center = true;
    TextOut(rFooter, ProductLine, centred, 1060, 0, m);
}

// ---------------------------------------------------------------------------------
// Placement

tPageFit FitChartPage(const QSizeF &page)
{
    tPageFit fit;
    const double w = page.width(), h = page.height();
    if (!(w > 0) || !(h > 0))
        return fit;
    const double across = w / ChartPageSize.width(), down = h / ChartPageSize.height();
    // A whole number from the width; where the frame would then not fit (a page narrower
    // than the frame, or one that is too short for it) the largest scale that fits, so the
    // page is never empty and never cut off.
    const double whole = std::floor(across);
    fit.Scale = whole >= 1 && whole <= down ? whole : std::min(across, down);
    fit.Offset = QPointF((w - ChartPageSize.width() * fit.Scale) / 2,
                         (h - ChartPageSize.height() * fit.Scale) * 0.428);
    return fit;
}

static void PaintPiece(QPainter &p, const tPagePiece &piece, const QPointF &origin, double scale)
{
    if (!piece.Image || piece.Image->isNull())
        return;
    p.save();
    p.translate(origin + piece.At * scale);
    p.scale(scale, scale);
    const QRectF target(QPointF(0, 0), piece.Source.size());
    p.setClipRect(target);
    p.drawImage(target, *piece.Image, piece.Source);
    // The texts go over the bitmap as text, so that a printer or PDF gets them sharp.
    p.translate(-piece.Source.topLeft());
    RenderTextLayouts(p, piece.Texts);
    p.restore();
}

void PaintChartPage(QPainter &painter, const tChartPage &page, const tPageFit &fit)
{
    if (!fit.Fits())
        return;
    for (const tPagePiece &piece : PagePieces(page))
        PaintPiece(painter, piece, fit.Offset, fit.Scale);
}

QImage ChartClipboardImage(const tChartPage &page)
{
    QImage image(ClipboardImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(clWhite);
    QPainter p(&image);
    const auto pieces = PagePieces(page);
    for (size_t i = 0; i < 3; ++i) // header, wheel, position text
        PaintPiece(p, pieces[i], QPointF(0, 0), 1);
    p.end();
    return image;
}
