// host/services_shapes_worlds.cpp: polygons, patterns by index, offscreen
// worlds, editing marks, colour pickers and scrolled pixels for plug-ins:
// the rest of suite PLGR, CPDG's picker and the port and printing slots.
#include "core/sjis/charset.h"
#include "graphics/colors/color.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/geometry.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/drawing/paint_helpers.h"
#include "graphics/ports/port.h"
#include "graphics/ports/region.h"
#include "host/host_services_internal.h"
#include "shell/dialogs/pickers.h"
#include "shell/windows/windows.h"

namespace {

// Rect and HandleAt give a unit its pointer type and do not look at what it points to. An entry
// that reads through the pointer needs a unit other than 0, and one that accepts 0 tests the unit
// before the call.
CoordRect* Rect(HostUnit unit) { return UnitPointer<CoordRect>(unit); }
Handle HandleAt(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
// Stored plug-in data may hold any 16-bit colour; the table has 256 entries.
int16_t ColorIndex(HostUnit unit) { return static_cast<int16_t>(Unit16(unit) & 0xFF); }
// The point is copied out of the plug-in's memory. A unit of 0 stands for a default CoordPoint, so
// a picker can be asked for without giving a place.
CoordPoint PointAt(HostUnit unit) { return unit != 0 ? *UnitPointer<const CoordPoint>(unit) : CoordPoint{}; }

// Polygons.
HostUnit PlgrPolygonBegin() { return PointerUnit(PolygonBegin()); }
// Takes no handle and answers 0. The polygon's handle was the answer of PlgrPolygonBegin, so a
// plug-in must keep it from there to frame, paint, fill or dispose the polygon later.
HostUnit PlgrPolygonEnd() {
    PolygonEnd();
    return 0;
}
// A polygon of 0 is passed over, here and in the three drawing entries below. A plug-in that got 0
// from PlgrPolygonBegin can therefore go through its usual calls with nothing drawn and nothing
// freed.
HostUnit PlgrPolygonDispose(HostUnit polygon) {
    if (polygon != 0) PolygonDispose(HandleAt(polygon));
    return 0;
}
HostUnit PlgrPolygonFrame(HostUnit polygon) {
    if (polygon != 0) PolygonFrame(HandleAt(polygon));
    return 0;
}
HostUnit PlgrPolygonPaint(HostUnit polygon) {
    if (polygon != 0) PolygonPaint(HandleAt(polygon));
    return 0;
}
// The pattern is read through its pointer before PolygonFill is called, so it is tested together
// with the polygon. If either is 0, nothing is drawn.
HostUnit PlgrPolygonFill(HostUnit polygon, HostUnit pattern) {
    if (polygon != 0 && pattern != 0) PolygonFill(HandleAt(polygon), *UnitPointer<const Pattern8>(pattern));
    return 0;
}
// The answer is 1 when GetPatternByIndex reports success and 0 when it does not, so a plug-in
// should look at it before using the pattern. The index is cut to 16 bits.
HostUnit PlgrPatternByIndex(HostUnit index, HostUnit out) {
    return GetPatternByIndex(Unit16(index), UnitPointer<Pattern8>(out)) ? 1 : 0;
}

// Editing marks and rectangles.
HostUnit PlgrDrawSelectionHandles(HostUnit rect) {
    // The rectangle is read through its pointer at once, here and in the next three entries. A
    // rectangle of 0 has no meaning for them, unlike a polygon or world of 0.
    DrawSelectionHandles(*Rect(rect));
    return 0;
}
HostUnit PlgrDimRect(HostUnit rect) {
    RectDim(*Rect(rect));
    return 0;
}
HostUnit PlgrFrameRectShadowed(HostUnit rect) {
    RectFrameShadowed(*Rect(rect));
    return 0;
}
// Moves rect to the middle of container and keeps its size. A rectangle 20 wide in a container
// from 0 to 101 gets left 0 + (101 - 20) / 2 = 40 and right 60. One larger than its container
// sticks out on both sides: 20 wide in 0 to 15 gives -5 / 2, cut towards zero to -2, so it runs
// from -2 to 18.
HostUnit PlgrCenterRect(HostUnit rect, HostUnit container) {
    CoordRect* moved = Rect(rect);
    const CoordRect& around = *Rect(container);
    // Both sizes are taken before any edge changes, because right and bottom are rebuilt from them
    // after left and top have moved.
    const int width = moved->right - moved->left;
    const int height = moved->bottom - moved->top;
    moved->left = static_cast<int16_t>(around.left + (around.right - around.left - width) / 2);
    moved->top = static_cast<int16_t>(around.top + (around.bottom - around.top - height) / 2);
    moved->right = static_cast<int16_t>(moved->left + width);
    moved->bottom = static_cast<int16_t>(moved->top + height);
    return 0;
}
// The argument is the address of a ColorRgb, not a colour packed into the unit.
HostUnit PlgrGetColorIndex(HostUnit rgb) { return NearestColorIndex(*UnitPointer<const ColorRgb>(rgb)); }
// RectScrollPixels erases what the move uncovers.
HostUnit PlgrScrollRect(HostUnit rect, HostUnit dh, HostUnit dv) {
    // The scroll reports the uncovered part in a region, which the plug-in is not given. It is
    // made and disposed within this call. If it cannot be made, nothing is scrolled, and the
    // answer is 0 as it is after a scroll.
    Handle uncovered = RegionNew();
    if (uncovered == nullptr) return 0;
    // The two distances are cut to 16 bits and travel as one packed point, horizontal first.
    RectScrollPixels(*Rect(rect), PackPoint(Unit16(dh), Unit16(dv)), uncovered);
    RegionDispose(uncovered);
    return 0;
}

// Offscreen worlds.
HostUnit PlgrNewOffscreen() { return PointerUnit(NewOffscreenWorld()); }
// Pairs with PlgrEndOffscreenDrawing, which takes no world, so the handle given here cannot be
// checked against the one being closed.
HostUnit PlgrBeginOffscreenDrawing(HostUnit world) {
    if (world != 0) BeginWorldDrawing(HandleAt(world));
    return 0;
}
// The rectangle goes on as a pointer and is not read here, so a 0 reaches SetOffscreenWorldBounds
// as it is. The same holds for the rectangles of PlgrDrawOffscreen.
HostUnit PlgrSetOffscreenBounds(HostUnit world, HostUnit rect, HostUnit depthCode) {
    if (world != 0) SetOffscreenWorldBounds(HandleAt(world), Rect(rect), Unit16(depthCode));
    return 0;
}
HostUnit PlgrEndOffscreenDrawing() {
    EndWorldDrawing();
    return 0;
}
HostUnit PlgrDisposeOffscreen(HostUnit world) {
    if (world != 0) DisposeOffscreenWorld(HandleAt(world));
    return 0;
}
HostUnit PlgrDrawOffscreen(HostUnit world, HostUnit source, HostUnit destination, HostUnit mode) {
    if (world != 0) DrawOffscreenWorld(HandleAt(world), Rect(source), Rect(destination), Unit16(mode));
    return 0;
}
HostUnit PlgrGetOffscreenBounds(HostUnit world, HostUnit out) {
    GetOffscreenWorldBounds(HandleAt(world), Rect(out));
    return 0;
}
// Without a world the answer is 0, which a pixel may have too, so 0 alone does not tell a plug-in
// that the world was missing.
HostUnit PlgrGetOffscreenPixel(HostUnit world, HostUnit h, HostUnit v) {
    if (world == 0) return 0;
    return GetOffscreenWorldPixel(HandleAt(world), Unit16(h), Unit16(v));
}
// The pattern is handed on by address, where PlgrPolygonFill reads it first. That is why only the
// world is tested here.
HostUnit PlgrDrawOffscreenMasked(HostUnit world, HostUnit rect, HostUnit pattern) {
    if (world != 0) DrawOffscreenWorldMasked(HandleAt(world), Rect(rect), UnitPointer<const Pattern8>(pattern));
    return 0;
}

// Pickers.
HostUnit PickColorSlot(HostUnit point, HostUnit current, HostUnit callback, HostUnit data, HostUnit kind) {
    // The callback unit must be the address of a routine of type PickerCallback, since the cast
    // checks nothing. The data unit is passed on whole for the plug-in's own use, while the
    // current colour and the kind are cut to 16 bits.
    return RunColorPicker(PointAt(point), Unit16(current), reinterpret_cast<PickerCallback>(callback), data,
                          Unit16(kind));
}
HostUnit PlgrPickPattern(HostUnit point, HostUnit current, HostUnit callback, HostUnit data, HostUnit fore,
                         HostUnit back) {
    // The pattern picker takes no colours as arguments, so they must be set before it runs.
    // ColorIndex keeps the low byte: a stored 0x0123 becomes 0x23, index 35.
    SetPatternPickerColors(ColorIndex(fore), ColorIndex(back));
    return RunPatternPicker(PointAt(point), Unit16(current), reinterpret_cast<PickerCallback>(callback), data);
}
HostUnit PlgrPickPropertyColor(HostUnit object, HostUnit flags, HostUnit point, HostUnit getter, HostUnit setter,
                               HostUnit callback, HostUnit unused32, HostUnit unused16, HostUnit kind) {
    // The getter and setter are message selectors, not routine addresses; the callback is an
    // address. The two arguments named unused are still handed on in their places, so the nine
    // units must keep this order.
    PickColorForProperty(HandleAt(object), Unit16(flags), PointAt(point), static_cast<Selector>(getter),
                         static_cast<Selector>(setter), reinterpret_cast<PickerCallback>(callback), unused32,
                         Unit16(unused16), Unit16(kind));
    return 0;
}

// The port and printing.
HostUnit PortPointToGlobalSlot(HostUnit point) {
    // The point is handed over by address, so the result appears in the plug-in's own CoordPoint.
    PortPointToGlobal(UnitPointer<CoordPoint>(point));
    return 0;
}
HostUnit IsPrintingSlot() { return IsPrintingCard() ? 1 : 0; }
HostUnit RevealWindowSlot(HostUnit window) {
    // A window of 0 is passed over, and the answer is 0 either way.
    if (window != 0) RevealWindow(UnitPointer<WindowPortRecord>(window));
    return 0;
}

}  // namespace

// These routines go into the host table itself. They share this part of the code with the PLGR
// entries because they use the same pickers and ports.
void FillPortSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostPickColor, PickColorSlot);
    FillSlot(table, kHostPortPointToGlobal, PortPointToGlobalSlot);
    FillSlot(table, kHostIsPrinting, IsPrintingSlot);
    FillSlot(table, kHostRevealWindow, RevealWindowSlot);
}

// A plug-in calls an entry by its number with bare units, so each constant must stay with the
// routine whose arguments it stands for. A wrong pair would compile here and misread the units
// when called.
void FillPlgrWorldEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kPlgrPolygonBegin, PlgrPolygonBegin);
    SetSuiteEntry(suite, kPlgrPolygonEnd, PlgrPolygonEnd);
    SetSuiteEntry(suite, kPlgrPolygonDispose, PlgrPolygonDispose);
    SetSuiteEntry(suite, kPlgrPolygonFrame, PlgrPolygonFrame);
    SetSuiteEntry(suite, kPlgrPolygonPaint, PlgrPolygonPaint);
    SetSuiteEntry(suite, kPlgrPolygonFill, PlgrPolygonFill);
    SetSuiteEntry(suite, kPlgrPatternByIndex, PlgrPatternByIndex);
    SetSuiteEntry(suite, kPlgrPickPattern, PlgrPickPattern);
    SetSuiteEntry(suite, kPlgrDrawSelectionHandles, PlgrDrawSelectionHandles);
    SetSuiteEntry(suite, kPlgrDimRect, PlgrDimRect);
    SetSuiteEntry(suite, kPlgrFrameRectShadowed, PlgrFrameRectShadowed);
    SetSuiteEntry(suite, kPlgrNewOffscreen, PlgrNewOffscreen);
    SetSuiteEntry(suite, kPlgrBeginOffscreenDrawing, PlgrBeginOffscreenDrawing);
    SetSuiteEntry(suite, kPlgrSetOffscreenBounds, PlgrSetOffscreenBounds);
    SetSuiteEntry(suite, kPlgrEndOffscreenDrawing, PlgrEndOffscreenDrawing);
    SetSuiteEntry(suite, kPlgrDisposeOffscreen, PlgrDisposeOffscreen);
    SetSuiteEntry(suite, kPlgrDrawOffscreen, PlgrDrawOffscreen);
    SetSuiteEntry(suite, kPlgrGetOffscreenBounds, PlgrGetOffscreenBounds);
    SetSuiteEntry(suite, kPlgrGetOffscreenPixel, PlgrGetOffscreenPixel);
    SetSuiteEntry(suite, kPlgrCenterRect, PlgrCenterRect);
    SetSuiteEntry(suite, kPlgrPickPropertyColor, PlgrPickPropertyColor);
    SetSuiteEntry(suite, kPlgrGetColorIndex, PlgrGetColorIndex);
    SetSuiteEntry(suite, kPlgrDrawOffscreenMasked, PlgrDrawOffscreenMasked);
    SetSuiteEntry(suite, kPlgrScrollRect, PlgrScrollRect);
}

// PickColorSlot also stands behind kHostPickColor, so a change to its arguments reaches plug-ins
// through both ways in.
void FillCpdgSuite(ServiceSuite* suite) { SetSuiteEntry(suite, kCpdgPickColor, PickColorSlot); }
