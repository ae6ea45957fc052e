// graphics/ports/port_dc.cpp: the DC side of the current port: binding it to a
// window or a memory DC, and keeping its pen, pattern brush and colours in
// step with the port's fields. The pen is rebuilt only when penDirty is set,
// the pattern brush only when the pen pattern changes.
#include <algorithm>

#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/ports/region.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

// Gives the current port a DC, keeps that DC's pen, pattern brush and colours matched to the
// port's fields, and takes it all down again. A port gets either a window's DC or a memory DC of
// its own, and ReleasePortDC must be told which, since one is released and the other deleted.
// Changes to the pen only mark it dirty; RealizePortPen builds it later, and SelectPortPen tracks
// through penIsStock whether the pen it replaces must be deleted. Bitmaps, brushes and memory DCs
// made here are also entered in the GDI tracking lists, and leave them before deletion.
void AttachPortToWindow(HWND window) {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    port->window = window;
    port->dc = GetDC(window);
    ResetDCState();
    port->settingUp = 0;
}

void SetPortWindow(HWND window) {
    GraphicsPort* port = CurrentPort();
    if (port) port->window = window;
}

// The DC must later go through ReleasePortDC with deleteDC true, because it was created and not
// borrowed from a window.
HDC CreatePortMemoryDC() {
    GraphicsPort* port = CurrentPort();
    if (!port) return nullptr;
    port->window = nullptr;
    port->dc = CreateCompatibleDC(nullptr);
    TrackDC(port->dc);
    RealizePaletteInDC(port->dc);
    ResetDCState();
    return port->dc;
}

// Needs port->dc to be set already. The system window colours go straight to the DC; the port's
// foreColor and backColor are not changed by these calls.
void ResetDCState() {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    SetBkMode(port->dc, OPAQUE);
    SetBkColor(port->dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(port->dc, GetSysColor(COLOR_WINDOWTEXT));
    SetClipToRegion(port->clipRegion);
    ResetPen();
}

// Forgets the handles without deleting them. Setting penIsStock keeps the next SelectPortPen from
// deleting whatever pen the DC holds.
void MarkPortObjectsStale(GraphicsPort* port) {
    port->penDirty = 1;
    port->penIsStock = 1;
    port->patternBitmap = nullptr;
    port->patternBrush = nullptr;
    for (HGDIOBJ& object : port->reservedObjects) object = nullptr;
}

void ReleasePortDC(GraphicsPort* port, bool deleteDC) {
    if (!port || !port->dc) return;
    // Stock objects replace the port's own first, because GDI does not delete a pen or brush that
    // is still selected in a DC. This call also deletes the port's pen if it was not stock.
    SelectPortPen(port, static_cast<HPEN>(static_cast<void*>(GetStockObject(NULL_PEN))), true);
    SelectObject(port->dc, GetStockObject(NULL_BRUSH));
    SelectObject(port->dc, GetStockObject(SYSTEM_FONT));
    ReleasePortObjects(port);
    if (deleteDC) {
        // Off the tracked DCs first: shutdown must not delete the handle again.
        UntrackDC(port->dc);
        DeleteDC(port->dc);
    } else {
        // ReleaseDC needs the window the DC came from, so port->window is cleared only afterwards.
        ReleaseDC(port->window, port->dc);
    }
    port->window = nullptr;
    port->dc = nullptr;
}

// The bitmap fields are cleared without deleting anything, so a bitmap already held in bits must
// have another owner.
void AttachMemoryDC(PixelBits* bits) {
    if (!bits) return;
    bits->dc = CreateCompatibleDC(nullptr);
    TrackDC(bits->dc);
    bits->bitmap = nullptr;
    bits->previousBitmap = nullptr;
}

void ReleaseMemoryDC(PixelBits* bits) {
    if (!bits || !bits->dc) return;
    // The bitmap has to leave the DC before the DC is deleted; bits->bitmap itself is not deleted
    // here.
    DeselectPixelBits(bits);
    UntrackDC(bits->dc);
    DeleteDC(bits->dc);
    bits->dc = nullptr;
}

// Takes ownership of a non-stock pen on success: the next replacement deletes it. On false the pen
// still belongs to the caller.
bool SelectPortPen(GraphicsPort* port, HPEN pen, bool isStock) {
    if (!port || !port->dc) return false;
    HPEN replaced = SelectObject(port->dc, pen);
    if (!port->penIsStock && replaced) DeleteObject(replaced);
    port->penIsStock = isStock ? 1 : 0;
    return true;
}

void RealizePortPen() {
    GraphicsPort* port = CurrentPort();
    if (!port || !port->penDirty) return;
    // Visibility and foreColor are both built into the pen, so a change to either shows only once
    // penDirty is set.
    if (port->penVisible < 0) {
        SelectPortPen(port, static_cast<HPEN>(static_cast<void*>(GetStockObject(NULL_PEN))), true);
    } else {
        POINT size{port->penSize.h, port->penSize.v};
        ScaleToDevice(port->dc, &size);
        // A GDI pen has one width, so the larger scaled side is used: a pen 2 wide and 5 high on a
        // device of twice the resolution gets width 10.
        HPEN pen = CreatePen(PS_INSIDEFRAME, std::max(size.x, size.y), port->foreColor);
        if (!SelectPortPen(port, pen, false)) DeleteObject(pen);
    }
    port->penDirty = 0;
}

// Must be called before penSize is updated, as it compares with the stored size. Going from 1 x 3
// to 3 x 2 keeps the larger side at 3, so the pen is not rebuilt.
void NotePenSizeChange(int16_t newLarger) {
    GraphicsPort* port = CurrentPort();
    if (port && newLarger != std::max(port->penSize.v, port->penSize.h)) port->penDirty = 1;
}

void MakePatternBrush(const Pattern8& pattern) {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    if (port->patternBitmap) {
        UntrackBitmap(port->patternBitmap);
        UntrackBrush(port->patternBrush);
        DeleteObject(port->patternBrush);
        DeleteObject(port->patternBitmap);
    }
    // Device rows are padded to 16 bits. GDI paints 0-bits in the text (fore)
    // colour, so the pattern's 1-bits go in as 0-bits.
    uint8_t rows[16] = {};
    // Only the first byte of each two-byte row carries pattern bits; a row of 0xF0 is stored as
    // 0x0F, followed by a zero padding byte.
    for (int row = 0; row < 8; ++row) rows[row * 2] = static_cast<uint8_t>(~pattern.rows[row]);
    port->patternBitmap = CreateBitmap(8, 8, 1, 1, rows);
    port->patternBrush = CreatePatternBrush(port->patternBitmap);
    TrackBitmap(port->patternBitmap);
    TrackBrush(port->patternBrush);
}

// Ties the pattern to logical coordinates, so that it stays in step with the drawing when the
// window origin moves. With origin 10, mx is 2 and the brush origin 6, which is where logical 0
// falls modulo 8.
void AlignPatternBrush(HDC dc) {
    GraphicsPort* port = CurrentPort();
    DWORD origin = GetWindowOrg(dc);
    // The cast restores the sign of a negative origin, and the remainder is then lifted into 0 to
    // 7: -3 becomes 5, giving brush origin 3.
    int mx = static_cast<int16_t>(LOWORD(origin)) % 8;
    int my = static_cast<int16_t>(HIWORD(origin)) % 8;
    if (mx < 0) mx += 8;
    if (my < 0) my += 8;
    if (port && port->patternBrush) UnrealizeObject(port->patternBrush);
    SetBrushOrg(dc, 8 - mx, 8 - my);
}

// The brush must no longer be selected in a DC. Fields are nulled as they are released, so a
// second call finds nothing to delete.
void ReleasePortObjects(GraphicsPort* port) {
    if (!port) return;
    if (port->patternBitmap) {
        UntrackBitmap(port->patternBitmap);
        UntrackBrush(port->patternBrush);
        DeleteObject(port->patternBrush);
        DeleteObject(port->patternBitmap);
        port->patternBitmap = nullptr;
        port->patternBrush = nullptr;
    }
    for (HGDIOBJ& object : port->reservedObjects) {
        if (!object) continue;
        UntrackBrush(object);
        DeleteObject(object);
        object = nullptr;
    }
}

void SetDCRop2(HDC dc, int rop2) { SetROP2(dc, rop2); }

namespace {

// Beyond monochrome, palette index 0 is given as white and 255 as black, so
// that they do not depend on what the palette holds there.
PortColor FixedEndColor(PortColor color) {
    if (DisplayDepthCode() >= kDepthColor256) {
        if (color == (kPaletteIndexFlag | 0)) return kPortWhite;
        if (color == (kPaletteIndexFlag | 255)) return kPortBlack;
    }
    return color;
}

}  // namespace

void SetDCTextColor(HDC dc, PortColor color) { SetTextColor(dc, FixedEndColor(color)); }

void SetDCBackColor(HDC dc, PortColor color) { SetBkColor(dc, FixedEndColor(color)); }

// Keeps the high byte of each channel and asks for the nearest palette entry: red 0xFFFF, green
// 0x8000, blue 0 gives 0x020080FF.
PortColor ColorRgbToPortColor(HDC, const ColorRgb& rgb) {
    return kPaletteRelativeFlag | static_cast<PortColor>(rgb.blue >> 8) << 16 |
           static_cast<PortColor>(rgb.green >> 8) << 8 | static_cast<PortColor>(rgb.red >> 8);
}

void PortColorToColorRgb(HDC, PortColor color, ColorRgb* out) {
    if (!out) return;
    // An index is looked up in the colour table; other colours are unpacked, ignoring the flag
    // byte. Low bytes come back as zero, so 0xFFFF returns from a round trip as 0xFF00.
    if (color & kPaletteIndexFlag) {
        ColorTableRgb(static_cast<int16_t>(color & 0xFF), out);
        return;
    }
    out->red = static_cast<uint16_t>((color & 0xFF) << 8);
    out->green = static_cast<uint16_t>(((color >> 8) & 0xFF) << 8);
    out->blue = static_cast<uint16_t>(((color >> 16) & 0xFF) << 8);
}

bool PortBitsAreMonochrome() {
    GraphicsPort* port = CurrentPort();
    RECT deviceRect;
    int16_t bitsPerPixel = 0;
    GetPixelBitsInfo(port ? &port->portBits : nullptr, &deviceRect, &bitsPerPixel);
    return bitsPerPixel == 1;
}

void DeleteGdiObjectField(HGDIOBJ* field) {
    if (!field || !*field) return;
    DeleteObject(*field);
    *field = nullptr;
}

// The result is the second argument minus the first: 3 and 10 give 7.
int16_t Difference(int16_t a, int16_t b) { return static_cast<int16_t>(b - a); }
