// graphics/images/icon_drawing.cpp: icons and cursor images drawn by resource id
// into the current port. Each image is laid down as a mask that whitens its
// shape (mode 3) and then its pixels over it (mode 1), from the cell caches
// once converted.
#include "core/sjis/charset.h"
#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/numbers/random.h"
#include "core/resources/resources.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/images/icon_images.h"
#include "graphics/images/images_internal.h"
#include "graphics/drawing/paint_helpers.h"

namespace {

constexpr int16_t kWhiteIndex = 0;
constexpr int16_t kBlackIndex = 255;

IconMaskEntry maskEntries[kIconMaskCacheSize] = {};
int16_t maskEntryCount = 0;

bool IsMonochromeDisplay() { return DisplayDepthCode() == kDepthBlackWhite; }

// Selection inverts the image under its mask's set (black) pixels. Mode 2
// does that on one-bit ports only: on colour ports it inverts under white
// source pixels, around the icon, where mode 6 inverts under black ones.
int16_t InvertUnderMaskMode() { return PortBitsAreMonochrome() ? kModeXor : kModeNotXor; }

// A cell for id, or none while drawing for an output device: copies into a
// cell would be scaled to the device's resolution and land off the cell.
int16_t TakeIconCell(IconCellCache* cache, int16_t id) {
    GraphicsPort* port = CurrentPort();
    if (!port || port->device) return kNoIconCell;
    return AllocIconCell(cache, id);
}

bool IsWhite(PortColor color) { return (color & 0x00FFFFFF) == 0x00FFFFFF || color == kPaletteIndexFlag; }

// One-bit icon data whitened under its set pixels, which then take colour
// unless it is white.
void DrawIconLayer(const CoordRect& rect, Handle bits, PortColor color) {
    SetColorIndexes(kWhiteIndex, kBlackIndex);
    DrawIconImage(rect, bits, kModeBic);
    if (IsWhite(color)) return;
    SetForeColor(color);
    DrawIconImage(rect, bits, kModeOr);
}

CoordRect CursorSquare(const CoordRect& rect) {
    return CoordRect{rect.top, rect.left, static_cast<int16_t>(rect.top + kCursorSide),
                     static_cast<int16_t>(rect.left + kCursorSide)};
}

// Draws a colour cursor's mask and image into rect through the cursor cache.
void PlotColorCursor(int16_t id, const ColorCursorImage& cursor, const CoordRect& rect) {
    IconCellCache* cache = CursorCacheMadeIfNeeded();
    int16_t cell = TakeIconCell(cache, id);
    DrawIconCell(cache, cell, kMaskPlane, &cursor.mask, rect, kModeBic);
    if (IsMonochromeDisplay()) {
        DrawIconCell(cache, cell, kMonoPlane, &cursor.image, rect, kModeOr);
    } else {
        DrawIconCell(cache, cell, kColorPlane, &cursor.pixelMap, rect, kModeOr);
    }
}

}  // namespace

bool PlotColorIcon(int16_t id, const CoordRect& rect, bool selected) {
    const int16_t imagePlane = IsMonochromeDisplay() ? kMonoPlane : kColorPlane;
    IconCellCache* cache = IconCache();
    int16_t cell = FindIconCell(cache, id);
    if (cell != kNoIconCell) {
        ResetColors();
        if (!IsPrintingCard()) DrawIconCell(cache, cell, kMaskPlane, nullptr, rect, kModeBic);
        DrawIconCell(cache, cell, imagePlane, nullptr, rect, kModeOr);
        if (selected) DrawIconCell(cache, cell, kMaskPlane, nullptr, rect, InvertUnderMaskMode());
        return true;
    }
    ColorIconImage icon;
    if (!GetNativeResource(id, &icon)) return false;
    cache = IconCacheMadeIfNeeded();
    cell = TakeIconCell(cache, id);
    GraphicsPort* port = CurrentPort();
    if (!port) return true;
    const PortColor savedFore = port->foreColor;
    const PortColor savedBack = port->backColor;
    ResetColors();
    DrawIconCell(cache, cell, kMaskPlane, &icon.mask, rect, kModeBic);
    DrawIconCell(cache, cell, imagePlane, imagePlane == kColorPlane ? &icon.pixelMap : &icon.icon, rect, kModeOr);
    if (selected) DrawIconCell(cache, cell, kMaskPlane, &icon.mask, rect, InvertUnderMaskMode());
    SetForeColor(savedFore);
    SetBackColor(savedBack);
    return true;
}

bool GetIconWithMask(int16_t id, Handle* outIcon, Handle* outMask) {
    for (int16_t i = 0; i < maskEntryCount; ++i) {
        if (maskEntries[i].iconId != id) continue;
        if (outIcon) *outIcon = maskEntries[i].icon;
        if (outMask) *outMask = maskEntries[i].mask;
        return true;
    }
    Handle found = LookUpIconResource(id);
    if (!found) return false;
    int16_t index = 0;
    if (maskEntryCount < kIconMaskCacheSize) {
        index = maskEntryCount++;
        maskEntries[index].mask = AllocateHandle(kIconImageBytes);
    } else {
        index = static_cast<int16_t>(RandomInRange(kIconMaskCacheSize) - 1);
        FreeHandle(maskEntries[index].icon);
    }
    IconMaskEntry& entry = maskEntries[index];
    // A copy of its own: the resource goes when its file closes, the entry
    // lives on.
    entry.icon = CloneHandle(found);
    entry.iconId = id;
    LockHandle(entry.icon);
    LockHandle(entry.mask);
    auto* mask = static_cast<uint8_t*>(HandleData(entry.mask));
    if (HandleSize(entry.icon) >= kIconImageBytes) {
        CalculateMask(static_cast<const uint8_t*>(HandleData(entry.icon)), mask, kIconSide / 8, 0, kIconSide, 0);
    } else {
        // An icon the platform loads has no image to take a mask from: a
        // blank mask leaves the destination as it is.
        FillBytes(mask, kIconImageBytes, 0);
    }
    UnlockHandle(entry.mask);
    UnlockHandle(entry.icon);
    if (outIcon) *outIcon = entry.icon;
    if (outMask) *outMask = entry.mask;
    return true;
}

int16_t IconMaskCount() { return maskEntryCount; }
const IconMaskEntry* IconMaskEntries() { return maskEntries; }

void DrawIconById(int16_t id, const CoordRect& rect, int16_t flags) {
    GraphicsPort* port = CurrentPort();
    if (id == 0 || !port) return;
    const bool selected = (flags & kIconSelected) != 0;
    const PortColor savedFore = port->foreColor;
    const PortColor savedBack = port->backColor;
    Handle icon = nullptr;
    Handle mask = nullptr;
    if (!PlotColorIcon(id, rect, selected)) {
        if (GetIconWithMask(id, &icon, &mask)) {
            // The shape takes the back colour, the black pixels the fore
            // colour; selection swaps the two.
            DrawIconLayer(rect, mask, selected ? savedFore : savedBack);
            DrawIconLayer(rect, icon, selected ? savedBack : savedFore);
        } else {
            CoordRect filled = rect;
            RectFill(&filled, StandardPatterns().lightGrey);
        }
    }
    SetForeColor(savedFore);
    SetBackColor(savedBack);
    if (flags & kIconDimmed) RectDim(rect);
}

void DrawCursorImageById(int16_t id, const CoordRect& rect) {
    if (!CurrentPort()) return;
    const CoordRect square = CursorSquare(rect);
    ResetColors();
    IconCellCache* cache = CursorCache();
    int16_t cell = FindIconCell(cache, id);
    if (cell != kNoIconCell) {
        DrawIconCell(cache, cell, kMaskPlane, nullptr, square, kModeBic);
        DrawIconCell(cache, cell, IsMonochromeDisplay() ? kMonoPlane : kColorPlane, nullptr, square, kModeOr);
        return;
    }
    ColorCursorImage cursor;
    if (!GetNativeResource(id, &cursor) || cursor.type != kColorCursorKind) {
        DrawCursImage(id, rect);
        return;
    }
    PlotColorCursor(id, cursor, square);
}

void DrawCursImage(int16_t id, const CoordRect& rect) {
    Handle cursor = GetResourceAny(kCursorType, id);
    if (!cursor || HandleSize(cursor) < kCursorShapeBytes) return;
    const BitImage image{static_cast<const uint8_t*>(HandleData(cursor)), kCursorSide / 8,
                         CoordRect{0, 0, kCursorSide, kCursorSide}};
    DrawBitImage(image, CursorSquare(rect), kModeOr);
}

void DrawCursorIntoCell(int16_t id, const CoordRect& rect) {
    if (!CurrentPort()) return;
    ResetColors();
    IconCellCache* cache = CursorCache();
    int16_t cell = FindIconCell(cache, id);
    if (cell != kNoIconCell) {
        DrawIconCell(cache, cell, kMaskPlane, nullptr, rect, kModeBic);
        // A 'CURS' cell holds its image in the black-and-white plane, a
        // colour cursor's on colour displays in the colour plane; the plane
        // not used is white, which mode 1 leaves alone.
        DrawIconCell(cache, cell, kMonoPlane, nullptr, rect, kModeOr);
        DrawIconCell(cache, cell, kColorPlane, nullptr, rect, kModeOr);
        return;
    }
    ColorCursorImage cursor;
    if (GetNativeResource(id, &cursor) && cursor.type == kColorCursorKind) {
        PlotColorCursor(id, cursor, rect);
        return;
    }
    Handle found = GetResourceAny(kCursorType, id);
    if (!found || HandleSize(found) < 2 * kCursorShapeBytes) return;
    ResourceImage image;
    ResourceImage mask;
    const auto* bytes = static_cast<const uint8_t*>(HandleData(found));
    OneBitImage(bytes, kCursorSide, &image);
    OneBitImage(bytes + kCursorShapeBytes, kCursorSide, &mask);
    cache = CursorCacheMadeIfNeeded();
    cell = TakeIconCell(cache, id);
    DrawIconCell(cache, cell, kMaskPlane, &mask, rect, kModeBic);
    DrawIconCell(cache, cell, kMonoPlane, &image, rect, kModeOr);
}
