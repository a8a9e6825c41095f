#pragma once
// The bar charts of the chart-folder analysis: elements and qualities, signs, houses,
// decanates or degrees of the summed counts, drawn on the analysis image. Bars and the
// white background go through the canvas; headlines, labels and glyphs into the image's
// text list.

#include "ChartStatistics.h"
#include "DrawCanvas.h"
#include "DrawLayers.h"

#include <QSize>

// The displays by the index of the display list.
enum tAnalyzeDisplay { adElemQual = 0, adSigns = 1, adDecanates = 2, adDegrees = 3, adHouses = 4 };

// Size of the analysis image.
inline constexpr QSize AnalyzeSpaceSize(680, 410);

struct tAnalyzeView
{
    int Display = adElemQual;
    bool Weighted = false;   // the sums are weighted counts: labels show percentages
    int SelectedBodies = 0;  // bodies summed; with exactly one and plain counts the
                             // headline adds " (n=" + sum + ")"
};

// Clears the image and draws the chosen display; an unknown display index draws nothing
// but the white background.
void ShowProperties(tCanvas &canvas, tTextLayoutList &texts, const tAnalyzeSums &sums, const tAnalyzeView &view,
                    const tTextMeasurer &measurer = FontMeasurer());
