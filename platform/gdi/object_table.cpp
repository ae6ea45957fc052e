// platform/gdi/object_table.cpp: the GDI object table and the calls that work
// on any object kind. Handle values are table indexes: small, non-zero,
// below 32,760, the lowest free one reused first, as the original local heap
// handed them out small.
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/window_dc.h"

namespace gdi {

namespace {

// Callers keep bit sets of 32,760 handle values.
constexpr uintptr_t kHandleLimit = 32760;

struct ObjectTable {
    std::vector<std::unique_ptr<GdiObject>> slots{1};  // slot 0 is never used
    std::set<uintptr_t> freeSlots;
    std::array<uintptr_t, SYSTEM_FIXED_FONT + 1> stock{};
    uintptr_t defaultBitmap = 0;
    bool stockMade = false;
    // A DC still alive at exit lets go of its objects as it dies; the table
    // is emptied first so that those look-ups find nothing.
    ~ObjectTable() {
        std::vector<std::unique_ptr<GdiObject>> dying;
        dying.swap(slots);
    }
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

uintptr_t AddStock(std::unique_ptr<GdiObject> object) {
    object->isStock = true;
    return AddObject(std::move(object));
}

uintptr_t StockBrush(UINT style, COLORREF color) {
    auto brush = std::make_unique<BrushObject>();
    brush->brush = LOGBRUSH{style, color, 0};
    return AddStock(std::move(brush));
}

uintptr_t StockPen(UINT style, COLORREF color) {
    auto pen = std::make_unique<PenObject>();
    pen->pen = LOGPEN{style, POINT{1, 0}, color};
    return AddStock(std::move(pen));
}

}  // namespace

GdiObject* LookupObject(uintptr_t handle) {
    ObjectTable& table = Table();
    if (handle == 0 || handle >= table.slots.size()) return nullptr;
    return table.slots[handle].get();
}

uintptr_t AddObject(std::unique_ptr<GdiObject> object) {
    ObjectTable& table = Table();
    uintptr_t handle;
    if (!table.freeSlots.empty()) {
        handle = *table.freeSlots.begin();
        table.freeSlots.erase(table.freeSlots.begin());
        table.slots[handle] = std::move(object);
    } else {
        if (table.slots.size() >= kHandleLimit) return 0;
        handle = table.slots.size();
        table.slots.push_back(std::move(object));
    }
    return handle;
}

namespace {
void (*deletionObserver)(HGDIOBJ object) = nullptr;
}  // namespace

void RemoveObject(uintptr_t handle) {
    ObjectTable& table = Table();
    if (handle == 0 || handle >= table.slots.size() || !table.slots[handle]) return;
    if (deletionObserver) deletionObserver(HandleFromIndex<HGDIOBJ>(handle));
    // Destroy after the slot is cleared: a DC's destructor releases objects.
    std::unique_ptr<GdiObject> doomed = std::move(table.slots[handle]);
    table.freeSlots.insert(handle);
    doomed.reset();
}

void EnsureStockObjects() {
    ObjectTable& table = Table();
    if (table.stockMade) return;
    table.stockMade = true;
    table.stock[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    table.stock[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    table.stock[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    table.stock[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    table.stock[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    table.stock[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    table.stock[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    table.stock[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    table.stock[NULL_PEN] = StockPen(PS_NULL, 0);
    auto bitmap = std::make_unique<BitmapObject>();
    AllocateSurface(bitmap->surface, 1, 1, 1);
    bitmap->surface.bits[0] = 0x80;  // white: the default bitmap of a memory DC
    table.defaultBitmap = AddStock(std::move(bitmap));
    MakeStockPalette(table.stock.data());
    MakeStockFonts(table.stock.data());
}

HBITMAP DefaultMemoryBitmap() {
    EnsureStockObjects();
    return HandleFromIndex<HBITMAP>(Table().defaultBitmap);
}

void RetainObject(uintptr_t handle, int delta) {
    if (GdiObject* object = LookupObject(handle)) object->selectCount += delta;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
    EnsureStockObjects();
    if (index < 0 || index > SYSTEM_FIXED_FONT) return nullptr;
    return HandleFromIndex<HGDIOBJ>(Table().stock[index]);
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = LookupObject(HandleIndex(handle));
    if (!object || object->kind == ObjectKind::DC) return FALSE;
    if (object->isStock) return TRUE;
    if (object->selectCount > 0) return FALSE;
    RemoveObject(HandleIndex(handle));
    return TRUE;
}

BOOL IsGDIObject(HGDIOBJ handle) { return LookupObject(HandleIndex(handle)) ? TRUE : FALSE; }

int GetObject(HGDIOBJ handle, int size, void* buffer) {
    GdiObject* object = LookupObject(HandleIndex(handle));
    if (!object || size < 0) return 0;
    auto copyOut = [&](const void* record, int recordSize) {
        if (!buffer) return recordSize;
        int count = std::min(size, recordSize);
        std::memcpy(buffer, record, static_cast<size_t>(count));
        return count;
    };
    switch (object->kind) {
    case ObjectKind::Bitmap: {
        const Surface& surface = static_cast<BitmapObject*>(object)->surface;
        BITMAP record{0, surface.width, surface.height, DeviceRowBytes(surface.width, surface.bitsPixel), 1,
                      static_cast<BYTE>(surface.bitsPixel), nullptr};
        return copyOut(&record, sizeof record);
    }
    case ObjectKind::Pen: return copyOut(&static_cast<PenObject*>(object)->pen, sizeof(LOGPEN));
    case ObjectKind::Brush: return copyOut(&static_cast<BrushObject*>(object)->brush, sizeof(LOGBRUSH));
    case ObjectKind::Palette: {
        WORD count = static_cast<WORD>(static_cast<PaletteObject*>(object)->entries.size());
        return copyOut(&count, sizeof count);
    }
    case ObjectKind::Font: return GetFontObject(object, size, buffer);
    default: return 0;
    }
}

BOOL UnrealizeObject(HGDIOBJ handle) {
    GdiObject* object = LookupObject(HandleIndex(handle));
    if (!object) return FALSE;
    // Brushes are realised at each use from the DC's brush origin, and
    // palettes at each RealizePalette, so there is nothing cached to drop.
    if (object->kind == ObjectKind::Palette) UnrealizePalette(object);
    return object->kind == ObjectKind::Brush || object->kind == ObjectKind::Palette ? TRUE : FALSE;
}

void GdiWatchDeletions(void (*observer)(HGDIOBJ object)) { gdi::deletionObserver = observer; }
