#include "SymbolFallback.h"

#include "Glyphs.h"

#include <QFontInfo>
#include <QWidget>

void PreferSymbolFallbacks(QWidget *widget)
{
    if (!widget)
        return;
    QFont font = widget->font();
    // The family the font resolves to, by its own name: a generic name such as "Sans Serif"
    // is no family of the font database, and the next family in the list would take its place.
    // Asked at the interface's size, whose font is loaded already.
    QFont probe;
    probe.setFamilies(font.families());
    QStringList families{QFontInfo(probe).family()};
    for (const QString &symbols : {GlyphFamilySymbols, GlyphFamilySymbols2})
        if (!families.contains(symbols))
            families << symbols;
    font.setFamilies(families);
    widget->setFont(font);
}
