#pragma once
// The small images of the glyph buttons, drawn at run time. A number is the image's place
// in the program's image list: 6 radix, 9 close, 10 / 11 selector row shown / hidden,
// 12 / 13 composite free / held, 14 list, 16 and 18 load into a chart. The number after a
// radix, list or load image (7, 15, 17, 19) is that image lit up under the mouse.

#include <QImage>
#include <QRgb>

inline constexpr QRgb GlyphInk = 0xFF404040;       // the symbol of a plain image
inline constexpr QRgb GlyphHoverFill = 0xFFCFE2FF; // the background of a lit image
inline constexpr QRgb GlyphHoverInk = 0xFF1A56B0;  // the symbol of a lit image

// The button bar of a chart (and the buttons of the relocation and event panel) numbers
// its images in a list of its own: 0 now, 2 load a chart, 4 save, 6 radix, 8 progressions,
// 10 transits and progressions, 12 directions, 14 list, 20 delete; the number after each
// is that image lit up under the mouse; a null image for an unknown number.
QImage ButtonBarImage(int index, int side, qreal devicePixelRatio = 1.0);

// The image of that number, side x side device-independent pixels at the given pixel
// ratio, transparent around the symbol; a null image for an unknown number.
QImage GlyphImage(int index, int side, qreal devicePixelRatio = 1.0);
