// graphics/ports/port_stack.cpp: drawing into offscreen worlds through the port
// stack. Each level has scratch ports of its own, so drawing at an inner
// level never disturbs the pen, patterns or clip of an outer one. The same
// world may be the target at several levels; a GDI bitmap is selected into
// one DC at a time, so ending an inner level gives the world's bitmap back
// to the nearest level below that still draws into it.
#include "core/coords.h"
#include "core/memory/memory.h"
#include "graphics/drawing/drawing.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/graphics_internal.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/ports/port.h"
#include "graphics/ports/region.h"

namespace {

GraphicsPort* ScratchPortFor(Handle world, int16_t level) {
    PortStack& stack = GraphicsPortStack();
    return WorldData(world)->usedDepth == kDepthBlackWhite ? stack.monoScratch[level] : stack.colourScratch[level];
}

// Selects the world's bitmap into the port's DC again and notes it in the
// world's drawing fields.
void ReattachWorld(Handle world, GraphicsPort* port) {
    PixelBits bits = WorldData(world)->pixelBits;
    bits.dc = port->dc;
    bits.previousBitmap = nullptr;
    SelectPixelBits(&bits);
    port->portBits.previousBitmap = bits.previousBitmap;
    OffscreenWorld* data = WorldData(world);
    data->pixelBits.dc = bits.dc;
    data->pixelBits.previousBitmap = bits.previousBitmap;
}

}  // namespace

Handle BeginWorldDrawing(Handle world) {
    PortStack& stack = GraphicsPortStack();
    // A fourth level has no scratch ports: refused, so that a plug-in that
    // nests too deep draws nothing rather than into an outer level's port.
    if (!world || stack.level >= kPortStackLevels) return nullptr;
    int16_t level = stack.level;
    GraphicsPort* port = ScratchPortFor(world, level);
    if (!port) return nullptr;
    PixelBits bits{};
    LockOffscreenWorld(world, &bits);
    stack.savedPorts[level] = CurrentPort();
    SetCurrentPort(port);
    AttachPixelBitsToPort(&bits);
    OffscreenWorld* data = WorldData(world);
    data->pixelBits.dc = port->dc;
    data->pixelBits.previousBitmap = bits.previousBitmap;
    CoordRect bounds = data->bounds;
    port->portRect = bounds;
    RegionFromRect(port->visRegion, bounds);
    SetClipToRect(bounds);
    ResetPen();
    SetPortTextMode(1);
    SetPortFontFace(0, 0);
    SetSpaceExtra(0);
    SetForeColor(kPortBlack);
    SetBackColor(kPortWhite);
    SetBackPattern(StandardPatterns().white);
    stack.worlds[level] = world;
    stack.level = static_cast<int16_t>(level + 1);
    return world;
}

Handle EndWorldDrawing() {
    PortStack& stack = GraphicsPortStack();
    if (stack.level <= 0) return nullptr;
    int16_t level = static_cast<int16_t>(stack.level - 1);
    // The level's own scratch port gives the bitmap up, whichever port the
    // drawing left current.
    SetCurrentPort(ScratchPortFor(stack.worlds[level], level));
    DetachPixelBitsFromPort();
    stack.level = level;
    GraphicsPort* saved = stack.savedPorts[level];
    if (saved) {
        SetCurrentPort(saved);
    } else {
        ClearCurrentPort();
    }
    Handle world = stack.worlds[level];
    stack.worlds[level] = nullptr;
    int16_t holder = -1;
    for (int16_t lower = 0; lower < level; ++lower) {
        if (stack.worlds[lower] == world) holder = lower;
    }
    // Every begin locked the world, so every end unlocks it once; a level
    // below that still draws into it holds its own lock.
    UnlockOffscreenWorld(world);
    if (holder >= 0) {
        ReattachWorld(world, ScratchPortFor(world, holder));
    } else {
        OffscreenWorld* data = WorldData(world);
        data->pixelBits.dc = nullptr;
        data->pixelBits.previousBitmap = nullptr;
    }
    return world;
}
