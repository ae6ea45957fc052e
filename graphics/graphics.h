// graphics/graphics.h: the graphics layer. Ports over device contexts, logical
// 72-dpi coordinates, drawing primitives, colours and palettes, offscreen
// pixel worlds, bit transfer and fonts. Other subsystems include this header
// only; each area below has its own. Callers outside get the core with it,
// which the areas' own files include piece by piece.
#pragma once
#include "core/core.h"
#include "graphics/drawing/arcs_bevels.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/ports/geometry.h"
#include "graphics/images/icon_images.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/drawing/paint_helpers.h"
#include "graphics/images/picture_import.h"
#include "graphics/ports/port.h"
#include "graphics/ports/region.h"
#include "graphics/worlds/world_clipboard.h"
#include "graphics/worlds/world_compression.h"
