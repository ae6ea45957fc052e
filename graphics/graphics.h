// graphics/graphics.h: the graphics layer. Ports over device contexts, logical
// 72-dpi coordinates, drawing primitives, colours and palettes, offscreen
// pixel worlds, bit transfer and fonts. Other subsystems include this header
// only; each area below has its own. Callers outside get the core with it,
// which the areas' own files include piece by piece.
#pragma once
#include "core/core.h"
#include "graphics/arcs_bevels.h"
#include "graphics/bit_transfer.h"
#include "graphics/bitmap_copy.h"
#include "graphics/color.h"
#include "graphics/color_conversion.h"
#include "graphics/device_mapping.h"
#include "graphics/drawing.h"
#include "graphics/fonts.h"
#include "graphics/gdi_tracking.h"
#include "graphics/geometry.h"
#include "graphics/icon_images.h"
#include "graphics/offscreen_world.h"
#include "graphics/paint_helpers.h"
#include "graphics/picture_import.h"
#include "graphics/port.h"
#include "graphics/region.h"
#include "graphics/world_clipboard.h"
#include "graphics/world_compression.h"
