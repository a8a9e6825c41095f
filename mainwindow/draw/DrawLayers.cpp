/*
 * Measures texts, collects them as layouts with position, size and ink box, and paints them over a
 * layer's bitmap. TextOut fills a layout from the font choice and appends it to a list;
 * RenderTextLayouts later walks that list, and ComposeLayer does so on a copy, which keeps the
 * bitmap itself free of text. Measuring and painting build their fonts through the same helper and
 * both pass the text through GlyphText, so the two stay in step. A tLayerSet holds a bitmap and a
 * text list per layer plus the hint labels, and Create resets them together.
 */
#include "DrawLayers.h"

#include "Glyphs.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <tuple>

namespace {

QFont LayoutFont(const QString &family, double size, tFontStyles style)
{
    return GlyphFont(family, size,
                     {.Bold = (style & fsBold) != 0, .Italic = (style & fsItalic) != 0,
                      .Underline = (style & fsUnderline) != 0,
                      .StrikeOut = (style & fsStrikeOut) != 0});
}

// Metrics are taken against an image, so that they are those of the layers and do not
// depend on the screen's resolution.
const QImage &MetricsDevice()
{
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

// A drawing measures the same few texts (degrees, glyphs, names) in the same fonts again
// and again, and every measure lays the text out anew: measures are kept per thread, as the
// fonts do not change while the program runs.
struct tMeasureKey
{
    QString Text, Family;
    double Size;
    tFontStyles Style;
    bool operator==(const tMeasureKey &o) const
    {
        return std::tie(Size, Style, Text, Family) == std::tie(o.Size, o.Style, o.Text, o.Family);
    }
};

// Has to cover the same fields as operator==. A new field that affects the measure belongs in
// both, or texts that differ in it would share one cached result.
size_t qHash(const tMeasureKey &k, size_t hashStart = 0)
{
    return qHashMulti(hashStart, k.Text, k.Family, k.Size, k.Style);
}

template <class T>
struct tMeasureCache
{
    QHash<tMeasureKey, T> Known;
    template <class Compute>
    T Get(tMeasureKey key, Compute compute)
    {
        if (const auto it = Known.constFind(key); it != Known.constEnd())
            return *it;
        // Bounded: a run of ever new texts (a long list) starts it afresh.
        if (Known.size() >= 20000)
            Known.clear();
        // Returned by copy, since a later insert or clear would invalidate a reference into the
        // table.
        const T value = compute();
        Known.insert(std::move(key), value);
        return value;
    }
};

QSizeF MeasureNow(const QString &text, const QString &family, double size, tFontStyles style)
{
    const QFontMetricsF fm(LayoutFont(family, size, style), &MetricsDevice());
    const QString shown = GlyphText(text, family);
    // An empty text is 0 wide but keeps the line height of the font.
    return QSizeF(shown.isEmpty() ? 0.0 : fm.horizontalAdvance(shown), fm.height());
}

QRectF InkNow(const QString &text, const QString &family, double size, tFontStyles style)
{
    const QString shown = GlyphText(text, family);
    if (shown.isEmpty())
        return {};
    const QFontMetricsF fm(LayoutFont(family, size, style), &MetricsDevice());
    // Relative to the baseline; the layout's top-left lies one ascent above it. An underline
    // is ink too.
    QRectF ink = fm.tightBoundingRect(shown).translated(0, fm.ascent());
    // The tight box covers the glyphs alone, so the line is added in the same top-left
    // coordinates: with an ascent of 12 and an underline position of 1 it starts at y = 13.
    if (style & fsUnderline)
        ink = ink.united(QRectF(0, fm.ascent() + fm.underlinePos(), fm.horizontalAdvance(shown), fm.lineWidth()));
    return ink;
}

} // namespace

QSizeF tFontMeasurer::Measure(const QString &text, const QString &family, double size,
                              tFontStyles style) const
{
    // One table per thread, so lookups need no lock. The lambda runs within this call, which lets
    // it capture the parameters by reference.
    thread_local tMeasureCache<QSizeF> sizes;
    return sizes.Get({text, family, size, style}, [&] { return MeasureNow(text, family, size, style); });
}

QRectF tFontMeasurer::Ink(const QString &text, const QString &family, double size,
                          tFontStyles style) const
{
    thread_local tMeasureCache<QRectF> inks;
    return inks.Get({text, family, size, style}, [&] { return InkNow(text, family, size, style); });
}

const tTextMeasurer &FontMeasurer()
{
    static const tFontMeasurer measurer;
    return measurer;
}

tTextLayout &TextOut(tTextLayoutList &list, const QString &text, const tFontChoice &fc, double x,
                     double y, const tTextMeasurer &measurer)
{
    tTextLayout layout;
    layout.TopLeft = QPointF(x, y);
    layout.Text = text;
    // A size of 0 or less, an empty family and clKeep each mean no choice: the layout keeps its
    // default. The style has no such value and is taken as given.
    if (fc.s > 0)
        layout.Size = fc.s;
    if (!fc.f.isEmpty())
        layout.Family = fc.f;
    if (fc.c != clKeep)
        layout.Color = fc.c;
    layout.Style = fc.st;
    const QSizeF size = measurer.Measure(layout.Text, layout.Family, layout.Size, layout.Style);
    layout.Width = size.width();
    layout.Height = size.height();
    layout.Ink = layout.Text.isEmpty() ? QRectF() : measurer.Ink(layout.Text, layout.Family, layout.Size, layout.Style);
    // Needs the measured width, so it comes after Measure: x = 100 with a width of 30 puts the
    // left edge at 85. y stays the top of the text.
    if (fc.center)
        layout.TopLeft.setX(x - layout.Width / 2);
    list.push_back(std::move(layout));
    return list.back();
}

void TextMove(tTextLayoutList &list, double x, double y)
{
    // Applies to the entry appended last. The position is its top-left corner, even if the text
    // was centred when written.
    if (!list.empty())
        list.back().TopLeft = QPointF(x, y);
}

void SetLayoutText(tTextLayout &layout, const QString &text, const tTextMeasurer &measurer)
{
    // Measures anew in the layout's own font but leaves TopLeft alone, so a longer text grows to
    // the right, also where TextOut had centred the old one.
    layout.Text = text;
    const QSizeF size = measurer.Measure(layout.Text, layout.Family, layout.Size, layout.Style);
    layout.Width = size.width();
    layout.Height = size.height();
    layout.Ink = layout.Text.isEmpty() ? QRectF() : measurer.Ink(layout.Text, layout.Family, layout.Size, layout.Style);
}

void RenderTextLayouts(QPainter &painter, const tTextLayoutList *list)
{
    if (!list)
        return;
    // The font, pen and hints set below are undone by restore, so the caller's painter comes back
    // as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const tTextLayout &t : *list) {
        if (t.Text.isEmpty())
            continue;
        const QFont font = LayoutFont(t.Family, t.Size, t.Style);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(t.Color));
        // drawText expects the baseline while TopLeft is the top of the line, so one ascent is
        // added: y = 100 with an ascent of 12 draws at 112. The metrics are those of the device
        // painted on.
        const QFontMetricsF fm(font, painter.device());
        painter.drawText(QPointF(t.TopLeft.x(), t.TopLeft.y() + fm.ascent()),
                         GlyphText(t.Text, t.Family));
    }
    painter.restore();
}

QImage ComposeLayer(const QImage &bitmap, const tTextLayoutList *list)
{
    // With the format already right this shares the pixels of the bitmap; opening the painter
    // detaches the copy, so the bitmap is not written to.
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    QPainter p(&out);
    RenderTextLayouts(p, list);
    p.end();
    return out;
}

tLayerSet::tLayerSet()
{
    // The tag is the label's fixed place, ring 0..1 and number 0..22. It is set once here, as
    // Create and HideLabels leave it alone.
    for (int ring = 0; ring < 2; ++ring)
        for (int n = 0; n < 23; ++n)
            lPlanets[size_t(ring)][size_t(n)].Tag = tLabelTag{ring, n};
}

void tLayerSet::Create(QSize wheel, QSize aspect, QSize dignity, QSize text)
{
    const auto make = [](QSize size) {
        // True as soon as one side is 0 or less. The layer then gets a null image, on which an
        // image canvas draws nothing.
        if (size.isEmpty())
            return QImage();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels.
        image.fill(clWhite);
        return image;
    };
    // The new images go into the same members, so a canvas holding their addresses carries on with
    // them, but a painter open on one of them has to be ended first.
    bmWheel = make(wheel);
    bmAspect = make(aspect);
    bmDignity = make(dignity);
    bmText = make(text);
    rWheel.clear();
    rAspect.clear();
    rDignity.clear();
    rText.clear();
    pZodiac.clear();
    HideLabels();
}

QImage &tLayerSet::Image(tLayer layer)
{
    switch (layer) {
    case lyAspect: return bmAspect;
    case lyDignity: return bmDignity;
    case lyText: return bmText;
    case lyWheel: break;
    }
    // Serves lyWheel and a value outside the enum alike, so there is a bitmap to return in every
    // case.
    return bmWheel;
}

tTextLayoutList &tLayerSet::Texts(tLayer layer)
{
    switch (layer) {
    case lyAspect: return rAspect;
    case lyDignity: return rDignity;
    case lyText: return rText;
    case lyWheel: break;
    }
    return rWheel;
}

void tLayerSet::HideLabels()
{
    // Clears just the flag; tags and the other fields of the labels keep their values.
    for (auto &ring : lPlanets)
        for (tHintLabelRecord &label : ring)
            label.Visible = false;
}
