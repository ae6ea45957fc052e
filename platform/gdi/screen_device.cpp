// platform/gdi/screen_device.cpp: the screen as a GDI surface. GDI draws
// straight into the backend's virtual screen and tells the backend what it
// touched; on an 8-bit screen GDI owns the system palette and keeps the
// backend's palette equal to it.
#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/window_dc.h"

namespace gdi {

namespace {

backend::Backend* boundBackend = nullptr;
Surface screenSurface;

// Static colours of an 8-bit system palette: entries 0-9 and 246-255.
constexpr uint32_t kStaticLow[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                     0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
constexpr uint32_t kStaticHigh[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                      0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

void Bind(backend::Backend& backend) {
    boundBackend = &backend;
    backend::ScreenSurface& screen = backend.Screen();
    screenSurface.width = screen.width;
    screenSurface.height = screen.height;
    screenSurface.bitsPixel = screen.bitsPerPixel;
    screenSurface.pitch = screen.pitch;
    screenSurface.bits = screen.pixels.data();
    screenSurface.storage.clear();
    screenSurface.isScreen = true;
    ResetSystemPalette();
}

}  // namespace

const uint32_t* StaticColorsLow() { return kStaticLow; }
const uint32_t* StaticColorsHigh() { return kStaticHigh; }

void ResetSystemPalette() {
    auto& palette = SystemPalette();
    palette.fill(0);
    std::copy(std::begin(kStaticLow), std::end(kStaticLow), palette.begin());
    std::copy(std::begin(kStaticHigh), std::end(kStaticHigh), palette.begin() + 246);
    ResetPaletteState();
    PushSystemPalette();
}

void PushSystemPalette() {
    if (!boundBackend || screenSurface.bitsPixel != 8) return;
    backend::ScreenSurface& screen = boundBackend->Screen();
    const auto& palette = SystemPalette();
    std::copy(palette.begin(), palette.end(), screen.palette.begin());
    boundBackend->PaletteChanged();
}

Surface& ScreenSurfaceRef() {
    GdiBackend();
    return screenSurface;
}

int ScreenLogPixels() { return 96; }

void NoteDrawn(DeviceContext& dc, int left, int top, int right, int bottom) {
    if (!dc.surface || !dc.surface->isScreen || !boundBackend) return;
    RECT clip = EffectiveClip(dc).Box();
    left = std::max(left, static_cast<int>(clip.left));
    top = std::max(top, static_cast<int>(clip.top));
    right = std::min(right, static_cast<int>(clip.right));
    bottom = std::min(bottom, static_cast<int>(clip.bottom));
    if (left < right && top < bottom) boundBackend->ScreenChanged(left, top, right, bottom);
}

void NoteDrawnRegion(DeviceContext& dc, const RegionData& region) {
    if (region.IsEmpty()) return;
    RECT box = region.Box();
    NoteDrawn(dc, box.left, box.top, box.right, box.bottom);
}

}  // namespace gdi

void GdiUseBackend(backend::Backend& backend) {
    backend::UseBackend(backend);
    gdi::Bind(backend);
}

// Binds the backend in use when it is another than GDI's, whoever chose it.
backend::Backend& GdiBackend() {
    backend::Backend& current = backend::CurrentBackend();
    if (gdi::boundBackend != &current) gdi::Bind(current);
    return current;
}
