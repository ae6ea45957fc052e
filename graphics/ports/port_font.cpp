// graphics/ports/port_font.cpp: a port's text settings and its font. A port
// realises its font again only when its font number, face or size changed
// or its cached font was dropped; otherwise a selection is one SelectObject.
#include "graphics/ports/device_mapping.h"
#include "graphics/fonts/fonts_internal.h"
#include "graphics/ports/port.h"

namespace {

// Whether the port's slot still holds the font the port realised there, for
// the settings it realised it for. A deleted font's handle is handed out
// again at once, so the handle alone may name a font made since for another
// request.
bool SlotHoldsPortFont(const GraphicsPort& port)
{
    const FontCacheRecord* cache = FontCache();
    const int16_t slot = port.fontCacheSlot;
    if (cache == nullptr || port.font == nullptr || slot < 0 || slot >= cache->count) {
        return false;
    }
    return cache->font[slot] == port.font && cache->number[slot] == port.selectedFont &&
           cache->face[slot] == port.selectedFace && cache->deviceSize[slot] == DeviceFontSize(port.selectedSize);
}

void RealizePortFont(GraphicsPort& port)
{
    port.selectedFont = port.textFont;
    port.selectedSize = port.textSize;
    port.selectedFace = port.textFace;
    const int16_t slot = FindOrCreateCachedFont(port.textFont, port.textFace, port.textSize);
    const FontCacheRecord* cache = FontCache();
    HFONT font = nullptr;
    if (slot >= 0 && cache != nullptr && cache->font[slot] != nullptr) {
        font = cache->font[slot];
    } else {
        font = reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    }
    const HFONT previous = port.font;
    port.font = font;
    port.fontCacheSlot = slot;
    UpdateFontUseCounts(previous, font);
}

}  // namespace

int16_t DeviceFontSize(int16_t size)
{
    int16_t logicalY = 0;
    int16_t deviceY = 0;
    GetResolutions(nullptr, &logicalY, nullptr, &deviceY);
    if (logicalY == 0 || deviceY == 0) {
        return size;
    }
    return static_cast<int16_t>(MulDiv(size, deviceY, logicalY));
}

void SetPortFontNumber(intptr_t, int16_t number)
{
    GraphicsPort* port = CurrentPort();
    if (port != nullptr && port->textFont != number) {
        port->textFont = number;
        port->fontDirty = 1;
    }
}

void SetPortFontFace(intptr_t, int16_t face)
{
    GraphicsPort* port = CurrentPort();
    const uint8_t lowByte = static_cast<uint8_t>(face & 0xFF);
    if (port != nullptr && port->textFace != lowByte) {
        port->textFace = lowByte;
        port->fontDirty = 1;
    }
}

void SetPortFontSize(intptr_t, int16_t size)
{
    GraphicsPort* port = CurrentPort();
    if (port != nullptr && port->textSize != size) {
        port->textSize = size;
        port->fontDirty = 1;
    }
}

int16_t GetPortTextFont()
{
    const GraphicsPort* port = CurrentPort();
    return port != nullptr ? port->textFont : kSystemFontNumber;
}

void SelectPortFont()
{
    GraphicsPort* port = CurrentPort();
    if (port == nullptr) {
        return;
    }
    const bool isHeld = SlotHoldsPortFont(*port);
    if (port->fontDirty == 0 && isHeld) {
        // Nothing changed.
    } else if (isHeld && port->textFont == port->selectedFont && port->textSize == port->selectedSize &&
               port->textFace == port->selectedFace) {
        port->fontDirty = 0;
    } else {
        RealizePortFont(*port);
        port->fontDirty = 0;
    }
    port->savedFont = SelectObject(port->dc, port->font);
}

void DeselectPortFont()
{
    GraphicsPort* port = CurrentPort();
    if (port == nullptr || port->savedFont == nullptr) {
        return;
    }
    SelectObject(port->dc, port->savedFont);
    port->savedFont = nullptr;
}

void ReleaseCurrentPortFont()
{
    GraphicsPort* port = CurrentPort();
    if (port == nullptr) {
        return;
    }
    port->font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    port->fontCacheSlot = -1;
    SelectObject(port->dc, port->font);
}
