#include "Glyphs.h"

#include <algorithm>
#include <cmath>

namespace {

struct tSymbolMap
{
    char16_t From;
    const char16_t *To; // zero-terminated UTF-16
};

// The symbol font's characters. Signs carry the text-presentation selector; the axes and
// Quaoar (no font in Debian has its symbol) are short texts.
constexpr tSymbolMap SymbolMap[] = {
    // bodies
    {u'Q', u"\u2609"},  // Sun
    {u'W', u"\u263D"},  // Moon
    {u'E', u"\u263F"},  // Mercury
    {u'R', u"\u2640"},  // Venus
    {u'T', u"\u2642"},  // Mars
    {u'Y', u"\u2643"},  // Jupiter
    {u'U', u"\u2644"},  // Saturn
    {0x201A, u"\u2645"}, // Uranus (code-page byte 0x82)
    {u'O', u"\u2646"},  // Neptune
    {u'P', u"\u2647"},  // Pluto
    {0x2039, u"\u260A"}, // true (north) node (byte 0x8B)
    {0x0152, u"\u260B"}, // south node (byte 0x8C)
    {u'`', u"\u26B8"},  // Lilith
    {u'M', u"\u26B7"},  // Chiron
    {0x00AC, u"\u2BDB"}, // Pholus
    {u'C', u"\u26B3"},  // Ceres
    {0x00BD, u"Qu"},    // Quaoar
    {0x00BA, u"\u2BF2"}, // Sedna
    {u'Z', u"AC"},      // ascendant
    {u'X', u"MC"},      // midheaven
    // signs Aries .. Pisces
    {u'a', u"\u2648\uFE0E"},
    {u's', u"\u2649\uFE0E"},
    {u'd', u"\u264A\uFE0E"},
    {u'f', u"\u264B\uFE0E"},
    {u'g', u"\u264C\uFE0E"},
    {u'h', u"\u264D\uFE0E"},
    {u'j', u"\u264E\uFE0E"},
    {u'k', u"\u264F\uFE0E"},
    {u'l', u"\u2650\uFE0E"},
    {u'v', u"\u2651\uFE0E"},
    {u'x', u"\u2652\uFE0E"},
    {u'c', u"\u2653\uFE0E"},
    // aspects
    {u'q', u"\u260C"}, // conjunction
    {u'w', u"\u260D"}, // opposition
    {u'e', u"\u25B3"}, // trine
    {u'r', u"\u25A1"}, // square
    {u't', u"\u26B9"}, // sextile
    {u'o', u"\u26BB"}, // quincunx
    {u'y', u"\u2220"}, // semi-square
    {u'u', u"\u26BC"}, // sesquiquadrate
};

} // namespace

tGlyphFont GlyphFontOf(const QString &family)
{
    if (family.compare(SymbolFontFamily, Qt::CaseInsensitive) == 0)
        return tGlyphFont::Symbol;
    if (family.compare(ListFontFamily, Qt::CaseInsensitive) == 0)
        return tGlyphFont::List;
    return tGlyphFont::Default;
}

QString SymbolGlyphText(QChar c)
{
    for (const tSymbolMap &m : SymbolMap)
        if (m.From == c.unicode())
            return QString::fromUtf16(m.To);
    return QString(c);
}

QString GlyphText(const QString &text, tGlyphFont font)
{
    if (font != tGlyphFont::Symbol)
        return text;
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text)
        out += SymbolGlyphText(c);
    return out;
}

QStringList GlyphFamilies(tGlyphFont font)
{
    if (font == tGlyphFont::List)
        return {GlyphFamilyMono, GlyphFamilyMain};
    // The symbols come first from DejaVu Sans; the few it lacks (sextile, quincunx,
    // sesquiquadrate, Pholus, Sedna) from the Noto symbol fonts.
    return {GlyphFamilyMain, GlyphFamilySymbols, GlyphFamilySymbols2};
}

QFont GlyphFont(const QString &family, double pixelSize, tGlyphStyle style)
{
    QFont font;
    font.setFamilies(GlyphFamilies(GlyphFontOf(family)));
    int px = 1;
    if (std::isfinite(pixelSize))
        px = int(std::lround(std::clamp(pixelSize, 1.0, 4000.0)));
    font.setPixelSize(px);
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    font.setUnderline(style.Underline);
    font.setStrikeOut(style.StrikeOut);
    // Layers are drawn at a fixed scale; hinting would move glyphs by screen pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
