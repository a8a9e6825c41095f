// Captions made of a symbol the interface font lacks.
#pragma once

class QWidget;

// Names the symbol fonts as the first fallbacks of the widget's font, after its own family.
// Text shaping then finds the symbol in one or two lookups instead of asking fontconfig
// about each installed family in turn (dozens of lookups per layout of the caption). The
// glyph drawn is the same: these captions' symbols are found only in the symbol fonts.
void PreferSymbolFallbacks(QWidget *widget);
