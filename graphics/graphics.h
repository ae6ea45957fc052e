// graphics/graphics.h: the graphics layer. Ports over device contexts, logical
// 72-dpi coordinates, drawing primitives, colours and palettes, offscreen
// pixel worlds, bit transfer and fonts. Other subsystems include this header
// only; each area below has its own. Callers outside get the core with it,
// which the areas' own files include piece by piece.
#pragma once
#include "core/core.h"
#include "graphics/colors/colors.h"
#include "graphics/drawing/arcs_bevels.h"
#include "graphics/drawing/drawing.h"
#include "graphics/drawing/paint_helpers.h"
#include "graphics/fonts/fonts.h"
#include "graphics/images/images.h"
#include "graphics/ports/ports.h"
#include "graphics/transfer/transfer.h"
#include "graphics/worlds/worlds.h"
