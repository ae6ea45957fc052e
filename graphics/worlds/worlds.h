// graphics/worlds/worlds.h: the face of the area: offscreen worlds, their list and drawing, pixel
// rows and depth conversion, the compressed form, worlds on the clipboard.
#pragma once
#include "graphics/worlds/offscreen_world.h"
#include "graphics/worlds/world_compression.h"
#include "graphics/worlds/world_clipboard.h"
