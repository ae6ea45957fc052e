// platform/gdi/region.cpp: regions as rectangle lists, on pixman's 32-bit
// regions, and the region calls.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// A rectangle with a reversed side is empty, as GDI treats it.
void InitRect(pixman_region32_t* region, int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom) {
        // Both branches leave an initialised region, which the later pixman calls need. One that
        // already holds data must be finished first, as SetRect does.
        pixman_region32_init(region);
    } else {
        pixman_region32_init_rect(region, left, top, static_cast<unsigned>(right - left),
                                  static_cast<unsigned>(bottom - top));
    }
}

}  // namespace

RegionData::RegionData(int left, int top, int right, int bottom) { InitRect(&region_, left, top, right, bottom); }

RegionData::RegionData(const RegionData& other) {
    // pixman copies only into an initialised region, so it starts out empty.
    pixman_region32_init(&region_);
    pixman_region32_copy(&region_, &other.region_);
}

RegionData& RegionData::operator=(const RegionData& other) {
    if (this != &other) pixman_region32_copy(&region_, &other.region_);
    return *this;
}

void RegionData::SetRect(int left, int top, int right, int bottom) {
    // Initialising overwrites the region without freeing its rectangle list, so the old one is
    // released first.
    pixman_region32_fini(&region_);
    InitRect(&region_, left, top, right, bottom);
}

void RegionData::Intersect(const RegionData& other) { pixman_region32_intersect(&region_, &region_, &other.region_); }

void RegionData::IntersectRect(int left, int top, int right, int bottom) {
    // Without this test a reversed side would turn into a huge unsigned width. Intersecting with
    // nothing leaves nothing.
    if (left >= right || top >= bottom) {
        SetEmpty();
        return;
    }
    pixman_region32_intersect_rect(&region_, &region_, left, top, static_cast<unsigned>(right - left),
                                   static_cast<unsigned>(bottom - top));
}

void RegionData::Union(const RegionData& other) { pixman_region32_union(&region_, &region_, &other.region_); }

void RegionData::UnionRect(int left, int top, int right, int bottom) {
    // An empty rectangle adds nothing, so the region stays as it is.
    if (left >= right || top >= bottom) return;
    pixman_region32_union_rect(&region_, &region_, left, top, static_cast<unsigned>(right - left),
                               static_cast<unsigned>(bottom - top));
}

void RegionData::Subtract(const RegionData& other) { pixman_region32_subtract(&region_, &region_, &other.region_); }

void RegionData::Xor(const RegionData& other) {
    // The part only in other is taken while this region is still whole; after the Subtract below
    // it would be lost. With spans 0-10 and 5-15, onlyOther is 10-15, this region shrinks to 0-5,
    // and the union holds both. A region combined with itself comes out empty.
    RegionData onlyOther(other);
    onlyOther.Subtract(*this);
    Subtract(other);
    Union(onlyOther);
}

bool RegionData::Contains(int x, int y) const {
    // The cast is there because pixman's queries take non-const pointers. Right and bottom edges
    // lie outside: a region of 0, 0, 10, 10 contains (9, 9) but not (10, 10).
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&region_), x, y, nullptr);
}

bool RegionData::Touches(int left, int top, int right, int bottom) const {
    if (left >= right || top >= bottom) return false;
    pixman_box32_t box{left, top, right, bottom};
    // Partial and full overlap both count; only a rectangle wholly outside gives false.
    return pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(&region_), &box) != PIXMAN_REGION_OUT;
}

bool RegionData::Equals(const RegionData& other) const {
    return pixman_region32_equal(const_cast<pixman_region32_t*>(&region_),
                                 const_cast<pixman_region32_t*>(&other.region_));
}

RECT RegionData::Box() const {
    if (IsEmpty()) return RECT{0, 0, 0, 0};
    const pixman_box32_t* box = pixman_region32_extents(const_cast<pixman_region32_t*>(&region_));
    return RECT{box->x1, box->y1, box->x2, box->y2};
}

// Counts the rectangles pixman holds, so an L shape, which needs two, is COMPLEXREGION.
int RegionData::Kind() const {
    int count = RectCount();
    if (count == 0) return NULLREGION;
    return count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace gdi

using gdi::ObjectKind;
using gdi::RegionData;
using gdi::RegionObject;

namespace {

// Gives null when the handle finds no region, which each caller tests before use.
RegionObject* LookupRegion(HRGN region) { return gdi::Lookup<RegionObject>(HandleIndex(region), ObjectKind::Region); }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto object = std::make_unique<RegionObject>();
    // Corners may come in any order: 10, 10, 0, 0 makes the same square as 0, 0, 10, 10. Without
    // the swap SetRect would make it empty. Equal sides still give an empty region.
    object->region.SetRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                           std::max(top, bottom));
    return HandleFromIndex<HRGN>(gdi::AddObject(std::move(object)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

void SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    // A handle that finds no region is passed over silently, as there is no result to report it.
    if (RegionObject* object = LookupRegion(region)) {
        object->region.SetRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                               std::max(top, bottom));
    }
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    RegionObject* out = LookupRegion(destination);
    RegionObject* a = LookupRegion(source1);
    if (!out || !a) return ERROR;
    // Copying is settled before source2 is looked up, so that handle may be anything here.
    if (mode == RGN_COPY) {
        out->region = a->region;
        return out->region.Kind();
    }
    RegionObject* b = LookupRegion(source2);
    if (!b) return ERROR;
    // The work is done on a copy, so the destination may also be either source, and an unknown
    // mode returns ERROR with the destination unchanged.
    RegionData result(a->region);
    switch (mode) {
    case RGN_AND: result.Intersect(b->region); break;
    case RGN_OR: result.Union(b->region); break;
    case RGN_XOR: result.Xor(b->region); break;
    case RGN_DIFF: result.Subtract(b->region); break;
    default: return ERROR;
    }
    out->region = result;
    return out->region.Kind();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    RegionObject* object = LookupRegion(region);
    if (!object) return ERROR;
    object->region.Offset(dx, dy);
    return object->region.Kind();
}

BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObject* first = LookupRegion(a);
    RegionObject* second = LookupRegion(b);
    if (!first || !second) return FALSE;
    return first->region.Equals(second->region) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
    RegionObject* object = LookupRegion(region);
    // A null box is an error too, even for a valid region. An empty region succeeds with a box of
    // zeros and NULLREGION.
    if (!object || !box) return ERROR;
    *box = object->region.Box();
    return object->region.Kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    RegionObject* object = LookupRegion(region);
    return object && object->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    RegionObject* object = LookupRegion(region);
    if (!object || !rect) return FALSE;
    // Sides are put in order first, since Touches takes a reversed rectangle as empty. One of zero
    // width or height never touches.
    return object->region.Touches(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                                  std::max(rect->left, rect->right), std::max(rect->top, rect->bottom))
               ? TRUE
               : FALSE;
}

namespace gdi {

// For the painting calls of regions (region_paint.cpp).
const RegionData* RegionOf(HRGN region) {
    RegionObject* object = LookupRegion(region);
    // Points into the region object itself, so it must not be used after that object is gone.
    return object ? &object->region : nullptr;
}

RegionData* MutableRegionOf(HRGN region) {
    RegionObject* object = LookupRegion(region);
    // Changes made through this pointer show at once in every call that uses the handle.
    return object ? &object->region : nullptr;
}

}  // namespace gdi
