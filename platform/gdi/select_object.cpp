// platform/gdi/select_object.cpp: SelectObject for each kind of object.
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// The handle leaving the slot loses one count and the one entering gains one, so picking the
// object already selected nets to zero. The old handle is returned, as callers keep it to restore
// the slot later.
template <typename H> H Swap(H& slot, H handle) {
    RetainObject(HandleIndex(slot), -1);
    RetainObject(HandleIndex(handle), +1);
    return std::exchange(slot, handle);
}

}  // namespace

}  // namespace gdi

using namespace gdi;

HPEN SelectObject(HDC handle, HPEN pen) {
    DeviceContext* dc = LookupDC(handle);
    // Both handles are checked before Swap, so a refused call leaves the slot and the counts as
    // they were.
    if (!dc || !Lookup<PenObject>(HandleIndex(pen), ObjectKind::Pen)) return nullptr;
    return Swap(dc->state.pen, pen);
}

HBRUSH SelectObject(HDC handle, HBRUSH brush) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !Lookup<BrushObject>(HandleIndex(brush), ObjectKind::Brush)) return nullptr;
    return Swap(dc->state.brush, brush);
}

HBITMAP SelectObject(HDC handle, HBITMAP bitmap) {
    DeviceContext* dc = LookupDC(handle);
    BitmapObject* object = Lookup<BitmapObject>(HandleIndex(bitmap), ObjectKind::Bitmap);
    if (!dc || !object || dc->kind != DcKind::Memory) return nullptr;
    // This comes before the selectCount test, so choosing the DC's own bitmap again succeeds
    // although its count may be above zero.
    if (dc->state.bitmap == bitmap) return bitmap;
    // A bitmap lives in one DC at a time (the shared default bitmap aside).
    if (object->selectCount > 0 && !object->isStock) return nullptr;
    // Read before SetDCBitmap runs, because the caller gets the previous handle back.
    HBITMAP old = dc->state.bitmap;
    SetDCBitmap(*dc, bitmap, object);
    return old;
}

int SelectObject(HDC handle, HRGN region) { return SelectClipRgn(handle, region); }

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    GdiObject* found = LookupObject(HandleIndex(object));
    if (!found) return nullptr;
    uintptr_t index = HandleIndex(object);
    switch (found->kind) {
    case ObjectKind::Pen: return reinterpret_cast<HGDIOBJ>(SelectObject(handle, HandleFromIndex<HPEN>(index)));
    case ObjectKind::Brush: return reinterpret_cast<HGDIOBJ>(SelectObject(handle, HandleFromIndex<HBRUSH>(index)));
    case ObjectKind::Bitmap: return reinterpret_cast<HGDIOBJ>(SelectObject(handle, HandleFromIndex<HBITMAP>(index)));
    case ObjectKind::Font: return reinterpret_cast<HGDIOBJ>(SelectObject(handle, HandleFromIndex<HFONT>(index)));
    case ObjectKind::Region:
        // A region has no previous handle to return: the result is SelectClipRgn's integer code
        // carried in a handle type.
        return HandleFromIndex<HGDIOBJ>(static_cast<uintptr_t>(SelectClipRgn(handle, HandleFromIndex<HRGN>(index))));
    default: return nullptr;
    }
}
