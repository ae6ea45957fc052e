// graphics/ports/graphics_startup.cpp: graphics start-up in two steps and shutdown
// in two, inside the toolbox start-up and shutdown (program/), which starts
// the shell's cursors right after GraphicsStartup and stops them right
// before GraphicsShutdown.
#include "graphics/transfer/bit_transfer.h"
#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/ports/geometry.h"
#include "graphics/graphics_internal.h"
#include "graphics/ports/port.h"
#include "platform/user/user.h"

namespace {
StandardPatternSet standardPatterns{};
}  // namespace

const StandardPatternSet& StandardPatterns() { return standardPatterns; }

void GraphicsStartup() {
    StartGraphicsTracking();
    ClearCurrentPort();
    FillPattern8(&standardPatterns.white, 0x00, 0x00);
    FillPattern8(&standardPatterns.black, 0xFF, 0xFF);
    FillPattern8(&standardPatterns.grey, 0xAA, 0x55);
    FillPattern8(&standardPatterns.lightGrey, 0x88, 0x22);
    FillPattern8(&standardPatterns.darkGrey, 0x77, 0xDD);
    PixelBits& screen = ScreenPixelBitsTemplate();
    screen = PixelBits{0, 1,
                       CoordRect{0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN)),
                                 static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN))},
                       nullptr, nullptr, nullptr};
    AttachWorkDCs();
}

void GraphicsObjectsStartup() {
    ColorStartup();
    BuildColorConversionBlock();
    CreateScratchPorts();
    CreateWorldList();
}

void GraphicsObjectsShutdown() {
    DisposeScratchPorts();
    DisposeWorldList();
    ColorShutdown();
}

void GraphicsShutdown() {
    ReleaseWorkDCs();
    StopGraphicsTracking();
}
