#pragma once
// The glyph module: the program keeps its body, sign and aspect glyphs as the
// characters of its own symbol font ("Q" the Sun, "a" Aries, "q" the conjunction ...),
// because tables, list lines, labels and tests compare those characters. Those fonts are
// not installed, so at the moment a text is measured or drawn its characters are mapped to
// Unicode symbols and drawn with fonts that Debian ships (DejaVu Sans, Noto Sans Symbols,
// Noto Sans Symbols2). Nothing outside this module knows the Unicode side.

#include <QChar>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

// The family names the drawing routines ask for.
inline const QString SymbolFontFamily = QStringLiteral("DovuvizUrivore"); // bodies, signs, aspects
inline const QString ListFontFamily = QStringLiteral("Code New Roman");   // marked list lines

// The families that really draw.
inline const QString GlyphFamilyMain = QStringLiteral("DejaVu Sans");
inline const QString GlyphFamilySymbols = QStringLiteral("Noto Sans Symbols");
inline const QString GlyphFamilySymbols2 = QStringLiteral("Noto Sans Symbols2");
inline const QString GlyphFamilyMono = QStringLiteral("DejaVu Sans Mono");

enum class tGlyphFont { Default, Symbol, List };

// Which kind of font a family name of the drawing stands for ("" and unknown names are the
// default text font). Case-insensitive.
tGlyphFont GlyphFontOf(const QString &family);

// The Unicode text drawn for a text of the given font kind. Symbol characters are mapped
// one by one (case-sensitive: "x" Aquarius, "X" midheaven); characters without a mapping,
// and every text of the default and list fonts, are drawn as they are.
QString GlyphText(const QString &text, tGlyphFont font);
inline QString GlyphText(const QString &text, const QString &family)
{
    return GlyphText(text, GlyphFontOf(family));
}

// The Unicode text of one symbol-font character; the character itself when unmapped.
QString SymbolGlyphText(QChar c);

// The font that draws texts of a drawing family: families set explicitly (QFont::setFamilies)
// so that print and offscreen drawing never depend on the desktop's fonts. pixelSize is in
// layer pixels; values below 1 become 1.
struct tGlyphStyle
{
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};
QFont GlyphFont(const QString &family, double pixelSize, tGlyphStyle style = {});

// The family list a font kind is drawn with, first choice first.
QStringList GlyphFamilies(tGlyphFont font);
