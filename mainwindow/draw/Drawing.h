#pragma once
// Everything the chart drawing offers, in one include.

#include "DrawCanvas.h"
#include "DrawContext.h"
#include "DrawLayers.h"
#include "Glyphs.h"
#include "ListRender.h"
#include "Wheel.h"
#include "WheelPrimitives.h"
