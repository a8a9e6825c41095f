#include "PrintPage.h"

#include "Glyphs.h"

#include "AAF.h" // ClearForSave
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

// The header's columns: the name line from x 50, the place and coordinates ending at
// 1825, the date and time from 1845 to a little before the piece's right edge.
constexpr double NameX = 50;
constexpr double LeftColumnEnd = 1825;
constexpr double RightColumnX = 1845;
constexpr double RightColumnEnd = PrintBandSize.width() - 10;
constexpr double ColumnGap = 30;
// The name line never gives up more than this to a long place line.
constexpr double NameRoomKept = 900;
// Below this size a text that still does not fit is shortened instead.
constexpr double SmallestPageFont = 14;

// Makes the layout no wider than maxWidth: first a smaller font, and only where even the
// smallest one is too wide, the text shortened with an ellipsis. Nothing of the page is
// cut off at a piece's edge, whatever the language or the names.
void FitWidth(tTextLayout &t, double maxWidth, const tTextMeasurer &m)
{
    if (!(maxWidth > 0) || t.Width <= maxWidth)
        return;
    auto measureAt = [&](double size) {
        const QSizeF s = m.Measure(t.Text, t.Family, size, t.Style);
        t.Size = size;
        t.Width = s.width();
        t.Height = s.height();
    };
    // Glyph widths do not scale exactly with the size: step down from the proportional size.
    double size = std::max(SmallestPageFont, std::floor(t.Size * maxWidth / t.Width * 2) / 2);
    measureAt(size);
    while (t.Width > maxWidth && size > SmallestPageFont) {
        size = std::max(SmallestPageFont, size - 0.5);
        measureAt(size);
    }
    while (t.Width > maxWidth && t.Text.size() > 1) {
        QString shorter = t.Text;
        shorter.chop(shorter.endsWith(QChar(0x2026)) ? 2 : 1);
        t.Text = shorter.trimmed() + QChar(0x2026);
        measureAt(t.Size);
    }
}

// A text right-aligned so that it ends at x and starts no further left than minX.
void RightText(tTextLayoutList &list, const QString &text, const tFontChoice &fc, double x,
               double y, const tTextMeasurer &m, double minX = 0)
{
    tTextLayout &t = TextOut(list, text, fc, x, y, m);
    FitWidth(t, x - minX, m);
    t.TopLeft.setX(x - t.Width);
}

// A text from x that ends no further right than maxX.
void LeftText(tTextLayoutList &list, const QString &text, const tFontChoice &fc, double x,
              double y, const tTextMeasurer &m, double maxX)
{
    tTextLayout &t = TextOut(list, text, fc, x, y, m);
    FitWidth(t, maxX - x, m);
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

static QString CoordinatesLine(const tHeaderData &d)
{
    return d.relocOn ? d.lon_reloc + u' ' + d.lat_reloc : d.lon + u' ' + d.lat;
}

void PrintHeader(tTextLayoutList &list, const tHeaderData &d, const tTextMeasurer &m, double leftLimit)
{
    const QString date = PrintDateLine(d.date, GetTrans(QStringLiteral("BCStr")), GetTrans(QStringLiteral("BCLong")));
    LeftText(list, date, Font(PageFontSize, clBlack, fsBold), RightColumnX, 10, m, RightColumnEnd);
    RightText(list, PrintPlaceLine(d), Font(PageFontSize, clBlack, fsBold), LeftColumnEnd, 10, m, leftLimit);
    LeftText(list, PrintTimeLine(d), Font(PageFontSize), RightColumnX, 58, m, RightColumnEnd);
    RightText(list, CoordinatesLine(d), Font(PageFontSize), LeftColumnEnd, 58, m, leftLimit);
}

QString PageNameLine(const tPageHeader &h)
{
    switch (h.Which) {
    case one: return h.PersonOne;
    case two: return h.PersonTwo;
    default: break;
    }
    if (h.CompHasSyn > 0)
        return GetTrans(QStringLiteral("Composite"));
    return h.PersonOne + u' ' + GetTrans(QStringLiteral("and")) + u' ' + h.PersonTwo;
}

QString ProposedPdfName(const tPageHeader &h)
{
    // Blanks and other characters a file name may hold stay: the name is proposed, not
    // taken; the dialog's user sees and may change it.
    QString name = ClearForSave(PageNameLine(h));
    if (name.isEmpty())
        name = QStringLiteral("Kestrom");
    return name + QStringLiteral(".pdf");
}

void WritePageHeader(tTextLayoutList &list, const tPageHeader &h, const tTextMeasurer &m)
{
    const bool block = (!h.Synastry || h.PartnerIsEvent) && h.Which != co;
    // Room of the name line: up to the place and coordinates of the data block as long as
    // they need, but never less than NameRoomKept; without a block up to the column's end.
    double nameRoom = LeftColumnEnd - NameX;
    if (block) {
        const tFontChoice bold = Font(PageFontSize, clBlack, fsBold);
        const double place = m.Measure(PrintPlaceLine(h.Block), bold.f, bold.s, bold.st).width();
        const double coords = m.Measure(CoordinatesLine(h.Block), QString(), PageFontSize, 0).width();
        nameRoom = std::max(NameRoomKept, nameRoom - ColumnGap - std::max(place, coords));
    }
    const size_t first = list.size();
    tTextLayout *name = &TextOut(list, PageNameLine(h), Font(52), NameX, 10, m);
    if (h.Synastry) {
        const QString partner = h.Which == one ? h.PersonTwo
                                : h.Which == two ? h.PersonOne
                                : h.CompHasSyn == 1 ? h.PersonOne
                                                    : h.PersonTwo;
        TextOut(list, QStringLiteral(" / ") + partner, Font(52, h.PartnerColor), NameX + name->Width, 10, m);
        name = &list[first];
        tTextLayout &second = list.back();
        // The two parts share the room in proportion to their widths.
        const double both = name->Width + second.Width;
        if (both > nameRoom) {
            FitWidth(*name, nameRoom * name->Width / both, m);
            FitWidth(second, NameX + nameRoom - (NameX + name->Width), m);
        }
        second.TopLeft.setX(NameX + name->Width);
    } else {
        FitWidth(*name, nameRoom, m);
    }
    const double nameEnd = list.back().TopLeft.x() + list.back().Width;
    if (block)
        PrintHeader(list, h.Block, m, nameEnd + ColumnGap);
    else if (!h.Synastry || h.PartnerIsEvent)
        LeftText(list, GetTrans(QStringLiteral("Composite")), Font(42), RightColumnX, 10, m, RightColumnEnd);
    if (h.Which == co && h.CompHasSyn > 0) {
        LeftText(list, h.PersonOne, Font(PageFontSize, clBlack, fsBold), RightColumnX, 10, m, RightColumnEnd);
        LeftText(list, h.PersonTwo, Font(PageFontSize, clBlack, fsBold), RightColumnX, 58, m, RightColumnEnd);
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
    if (lg.SelPlanet.IsNone()) {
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
    } else if (lg.SelPlanet.IsSet()) {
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
