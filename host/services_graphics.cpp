// host/services_graphics.cpp: the pen, shapes, colours, clips, fonts,
// cursors and ports for plug-ins, HostPenServices, and the drawing and
// rectangle entries of suite PLGR. Rectangles, patterns, points and
// snapshots arrive as addresses; 16-bit values one to a unit.
#include "core/memory/memory.h"
#include "graphics/drawing/arcs_bevels.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/geometry.h"
#include "graphics/drawing/paint_helpers.h"
#include "graphics/ports/port.h"
#include "graphics/ports/region.h"
#include "host/host_services_internal.h"
#include "shell/events/cursors.h"

namespace {

// Lets plug-ins draw by converting their units into rectangles, patterns, points and 16-bit
// numbers and calling the host's own drawing functions. Pen, colours, fonts and clip are shared
// state: a setting made through one entry affects later drawing, so a plug-in that changes the pen
// should save it first and restore it afterwards. Many slots take a leading unit that is unused or
// merely passed on, and it has to stay because a plug-in passes its arguments by position. Most
// entries answer 0, while queries and tests answer a value. The slot table and suite PLGR are
// filled at the end and share several of the same routines.
CoordRect* Rect(HostUnit unit) { return UnitPointer<CoordRect>(unit); }
// The address is dereferenced at once to make a reference, so a null pattern is not allowed here;
// PointAt has the same rule.
const Pattern8& PatternAt(HostUnit unit) { return *UnitPointer<const Pattern8>(unit); }
const CoordPoint& PointAt(HostUnit unit) { return *UnitPointer<const CoordPoint>(unit); }
// Horizontal goes first and vertical second, the order in which the plug-in passes them.
PackedPoint Pack(HostUnit h, HostUnit v) { return PackPoint(Unit16(h), Unit16(v)); }
// Stored plug-in data may hold any 16-bit colour; the table has 256 entries.
int16_t ColorIndex(HostUnit unit) { return static_cast<int16_t>(Unit16(unit) & 0xFF); }
// Width in the high word, height in the low word.
int32_t Corner(HostUnit width, HostUnit height) {
    // Each half passes through uint16_t before the two are joined. Otherwise a negative height
    // would be sign-extended and fill the width's bits with ones. Width 16 and height 12 give
    // 0x0010000C.
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(Unit16(width))) << 16) |
                                static_cast<uint16_t>(Unit16(height)));
}

// Clips, colours and the port.
HostUnit PushClipRectSlot(HostUnit rect) {
    PushClipRect(*Rect(rect));
    return 0;
}
HostUnit PopClipSlot() {
    PopClip();
    return 0;
}
// The background index comes before the foreground index, and both are cut to the range 0 to 255,
// so 0x0105 selects entry 5.
HostUnit SetColorIndexesSlot(HostUnit, HostUnit back, HostUnit fore) {
    SetColorIndexesRgb(ColorIndex(back), ColorIndex(fore));
    return 0;
}
HostUnit ResetColorsSlot(HostUnit) {
    ResetColors();
    return 0;
}
HostUnit GetDisplayDepthSlot() { return DisplayDepthCode(); }
HostUnit GetPortRectSlot(HostUnit out) {
    // The rectangle is written even when there is no current port; the plug-in then gets a default
    // one and not leftover memory.
    GraphicsPort* port = CurrentPort();
    *Rect(out) = port != nullptr ? port->portRect : CoordRect{};
    return 0;
}
// Answers the port that was current before the call, so a plug-in can switch, draw, and pass the
// answer back to return. Passing 0 changes nothing and merely asks for the current port.
HostUnit SwapPortSlot(HostUnit port) {
    // Must be read before the switch, since afterwards the old port could no longer be found from
    // here.
    GraphicsPort* previous = CurrentPort();
    auto* next = UnitPointer<GraphicsPort>(port);
    if (next != nullptr && next != previous) SetCurrentPort(next);
    return PointerUnit(previous);
}
HostUnit SetBackColorRGBSlot(HostUnit red, HostUnit green, HostUnit blue) {
    // COLORREF keeps red in the lowest byte, then green, then blue. Red 255, green 128 and blue 0
    // give 0x000080FF.
    SetBackColorPaletteRgb(static_cast<COLORREF>(Unit8(red) | (Unit8(green) << 8) | (Unit8(blue) << 16)));
    return 0;
}

// The pen.
HostUnit SetPenSizeSlot(HostUnit, HostUnit width, HostUnit height) {
    SetPenSize(Unit16(width), Unit16(height));
    return 0;
}
HostUnit SetPenModeSlot(HostUnit, HostUnit mode) {
    SetPenMode(Unit16(mode));
    return 0;
}
HostUnit SetPenPatternSlot(HostUnit, HostUnit pattern) {
    SetPenPattern(PatternAt(pattern));
    return 0;
}
HostUnit ResetPenSlot(HostUnit) {
    ResetPen();
    return 0;
}
// The pen moves take one packed point, while the line slots below pass their two numbers
// separately; the plug-in's side is the same for both.
HostUnit MovePenBySlot(HostUnit, HostUnit dh, HostUnit dv) {
    MovePenBy(Pack(dh, dv));
    return 0;
}
HostUnit MovePenToSlot(HostUnit, HostUnit h, HostUnit v) {
    MovePenTo(Pack(h, v));
    return 0;
}
HostUnit DrawLineBySlot(HostUnit, HostUnit dh, HostUnit dv) {
    DrawLineBy(Unit16(dh), Unit16(dv));
    return 0;
}
HostUnit DrawLineToSlot(HostUnit, HostUnit h, HostUnit v) {
    DrawLineTo(Unit16(h), Unit16(v));
    return 0;
}

// Text and fonts.
HostUnit SetPortFontNumberSlot(HostUnit ignored, HostUnit number) {
    SetPortFontNumber(ignored, Unit16(number));
    return 0;
}
HostUnit SetPortFontFaceSlot(HostUnit ignored, HostUnit face) {
    SetPortFontFace(ignored, Unit16(face));
    return 0;
}
HostUnit SetPortTextModeSlot(HostUnit, HostUnit mode) {
    SetPortTextMode(Unit16(mode));
    return 0;
}
HostUnit SetPortFontSizeSlot(HostUnit ignored, HostUnit size) {
    SetPortFontSize(ignored, Unit16(size));
    return 0;
}
// The text is given as a start address with an offset and a count, so no zero byte or length byte
// is needed.
HostUnit DrawTextRunSlot(HostUnit, HostUnit text, HostUnit offset, HostUnit count) {
    DrawTextRun(UnitPointer<const uint8_t>(text), Unit16(offset), Unit16(count));
    return 0;
}
// Takes the same arguments as the drawing slot, so a plug-in can measure a run and then draw it
// with the same values. The width is the answer itself.
HostUnit MeasureTextRunSlot(HostUnit, HostUnit text, HostUnit offset, HostUnit count) {
    return TextRunWidth(UnitPointer<const uint8_t>(text), Unit16(offset), Unit16(count));
}
HostUnit ApplicationFontNumberSlot(HostUnit ignored) { return ApplicationFontNumber(ignored); }
HostUnit FontNumberFromNameSlot(HostUnit ignored, HostUnit name, HostUnit out) {
    auto* number = UnitPointer<int16_t>(out);
    // A found name answers 1. For an unknown name the application font's number is stored and 0 is
    // answered, so the plug-in has a usable font number either way.
    if (FontNumberFromName(ignored, UnitPointer<const uint8_t>(name), number)) return 1;
    *number = kApplicationFontNumber;
    return 0;
}
HostUnit FontNameFromNumberSlot(HostUnit ignored, HostUnit number, HostUnit out) {
    FontNameFromNumber(ignored, Unit16(number), UnitPointer<uint8_t>(out));
    return 0;
}

// Shapes.
HostUnit RectFrameSlot(HostUnit, HostUnit rect) {
    RectFrame(Rect(rect));
    return 0;
}
HostUnit RectPaintSlot(HostUnit, HostUnit rect) {
    RectPaint(Rect(rect));
    return 0;
}
HostUnit RectEraseSlot(HostUnit, HostUnit rect) {
    RectErase(Rect(rect));
    return 0;
}
HostUnit RectInvertSlot(HostUnit, HostUnit rect) {
    RectInvert(Rect(rect));
    return 0;
}
// The rectangle travels as a pointer, but the pattern is dereferenced here and must be a real
// address.
HostUnit RectFillSlot(HostUnit, HostUnit rect, HostUnit pattern) {
    RectFill(Rect(rect), PatternAt(pattern));
    return 0;
}
// Width and height arrive as two units and are joined by Corner, because the drawing function
// takes the corner size as one 32-bit number. The other round rectangle slots do the same.
HostUnit RoundRectFrameSlot(HostUnit rect, HostUnit width, HostUnit height) {
    RoundRectFrame(Rect(rect), Corner(width, height));
    return 0;
}
HostUnit RoundRectPaintSlot(HostUnit rect, HostUnit width, HostUnit height) {
    RoundRectPaint(Rect(rect), Corner(width, height));
    return 0;
}
HostUnit RoundRectEraseSlot(HostUnit rect, HostUnit width, HostUnit height) {
    RoundRectErase(Rect(rect), Corner(width, height));
    return 0;
}
HostUnit RoundRectInvertSlot(HostUnit rect, HostUnit width, HostUnit height) {
    RoundRectInvert(Rect(rect), Corner(width, height));
    return 0;
}
HostUnit RoundRectFillSlot(HostUnit rect, HostUnit width, HostUnit height, HostUnit pattern) {
    RoundRectFill(Rect(rect), Corner(width, height), PatternAt(pattern));
    return 0;
}
HostUnit OvalFrameSlot(HostUnit rect) {
    OvalFrame(Rect(rect));
    return 0;
}
HostUnit OvalPaintSlot(HostUnit rect) {
    OvalPaint(Rect(rect));
    return 0;
}
HostUnit OvalEraseSlot(HostUnit rect) {
    OvalErase(Rect(rect));
    return 0;
}
HostUnit OvalInvertSlot(HostUnit rect) {
    OvalInvert(Rect(rect));
    return 0;
}
HostUnit OvalFillSlot(HostUnit rect, HostUnit pattern) {
    OvalFill(Rect(rect), PatternAt(pattern));
    return 0;
}
HostUnit RectHiliteSlot(HostUnit rect) {
    RectHilite(Rect(rect));
    return 0;
}

// Cursors.
HostUnit CursorByIdSlot(HostUnit id) {
    Handle cursor = CursorById(Unit16(id));
    // Gives the address of the cursor's data and not the handle, since UseCursorSlot expects an
    // image address. An unknown cursor answers 0.
    return cursor == nullptr ? 0 : PointerUnit(HandleData(cursor));
}
HostUnit UseCursorSlot(HostUnit image) {
    UseCursor(UnitPointer<const CursorImage>(image));
    return 0;
}

// HostPenServices: 0 a bevel box, 1 restore a pen, 2 save it.
constexpr int16_t kPenServiceBevel = 0;
constexpr int16_t kPenServiceRestore = 1;
constexpr int16_t kPenServiceSave = 2;
// A width for DrawBevelBox, not an operation number, though it has the same value as the save
// operation.
constexpr int16_t kPenServiceBevelWidth = 2;

// One slot with three operations, whose last two units change meaning. The bevel takes a rectangle
// in the third and an 8-bit value in the fourth, while save and restore use only the fourth, as
// the address of a snapshot.
HostUnit PenServicesSlot(HostUnit operation, HostUnit query, HostUnit third, HostUnit fourth) {
    // The range is tested before the query, so asking about an operation that does not exist, such
    // as 3, answers 0.
    if (operation < kPenServiceBevel || operation > kPenServiceSave) return 0;
    // A query of exactly 1 asks whether the operation exists and does nothing else: operation 2
    // with query 1 answers 1 and saves no pen. Any other query value carries the operation out.
    if (query == 1) return 1;
    switch (operation) {
    case kPenServiceBevel:
        // A null rectangle draws nothing, yet the call still answers 1, because the answer tells
        // that the operation is known and not that something was drawn.
        if (third != 0) {
            DrawBevelBox(*Rect(third), Unit8(fourth), kPenServiceBevelWidth);
            // The colours are reset after the box, so a plug-in that set its own must set them
            // again before it draws on.
            ResetColors();
        }
        break;
    case kPenServiceRestore: RestorePenState(UnitPointer<const PenSnapshot>(fourth)); break;
    // The range test above leaves only the save operation for this branch. A new operation needs
    // its own case here as well as a wider range.
    default: SavePenState(UnitPointer<PenSnapshot>(fourth)); break;
    }
    return 1;
}

// PLGR.
HostUnit PlgrRestorePen(HostUnit, HostUnit snapshot) {
    RestorePenState(UnitPointer<const PenSnapshot>(snapshot));
    return 0;
}
HostUnit PlgrSavePen(HostUnit, HostUnit snapshot) {
    SavePenState(UnitPointer<PenSnapshot>(snapshot));
    return 0;
}
HostUnit PlgrIdentity(HostUnit value) { return value; }
// Start in the low word, arc in the high word; fill mode 1 paints.
int32_t Angles(HostUnit start, HostUnit arc) { return PackPoint(Unit16(start), Unit16(arc)); }
// Only 1 selects the filled form; 0, 2 and every other value give the outline.
int16_t ArcVerb(HostUnit fillMode) { return Unit16(fillMode) == 1 ? kArcVerbFilled : kArcVerbOutline; }
// The pie, arc and chord entries share one argument list and differ only in the routine called, so
// the angle packing and the fill rule are the same for all three.
HostUnit PlgrDrawPie(HostUnit rect, HostUnit start, HostUnit arc, HostUnit fillMode) {
    DrawPie(*Rect(rect), Angles(start, arc), ArcVerb(fillMode));
    return 0;
}
HostUnit PlgrDrawArc(HostUnit rect, HostUnit start, HostUnit arc, HostUnit fillMode) {
    DrawArc(*Rect(rect), Angles(start, arc), ArcVerb(fillMode));
    return 0;
}
HostUnit PlgrDrawChord(HostUnit rect, HostUnit start, HostUnit arc, HostUnit fillMode) {
    DrawChord(*Rect(rect), Angles(start, arc), ArcVerb(fillMode));
    return 0;
}
// The rectangle to be written comes first, followed by left, top, right and bottom.
HostUnit PlgrRectSet(HostUnit out, HostUnit left, HostUnit top, HostUnit right, HostUnit bottom) {
    RectSet(Rect(out), Unit16(left), Unit16(top), Unit16(right), Unit16(bottom));
    return 0;
}
// Changes the plug-in's rectangle in place; a plug-in that still needs the old one must copy it
// first. The inset entry works the same way.
HostUnit PlgrRectOffset(HostUnit rect, HostUnit dh, HostUnit dv) {
    RectOffset(Rect(rect), Unit16(dh), Unit16(dv));
    return 0;
}
HostUnit PlgrRectInset(HostUnit rect, HostUnit dh, HostUnit dv) {
    RectInset(Rect(rect), Unit16(dh), Unit16(dv));
    return 0;
}
// Besides writing the out rectangle it answers RectIntersectForHost's truth value as 1 or 0,
// whereas the union entry has nothing to tell and answers 0.
HostUnit PlgrRectIntersect(HostUnit a, HostUnit b, HostUnit out) {
    return RectIntersectForHost(*Rect(a), *Rect(b), Rect(out)) ? 1 : 0;
}
HostUnit PlgrRectUnion(HostUnit a, HostUnit b, HostUnit out) {
    RectUnion(*Rect(a), *Rect(b), Rect(out));
    return 0;
}
HostUnit PlgrRectsEqual(HostUnit a, HostUnit b) { return RectsEqual(*Rect(a), *Rect(b)) ? 1 : 0; }
// The point comes before the rectangle, and both are addresses, so swapping them would compile
// unnoticed.
HostUnit PlgrRectHasPoint(HostUnit point, HostUnit rect) { return RectHasPoint(PointAt(point), *Rect(rect)) ? 1 : 0; }
HostUnit PlgrRectIsEmpty(HostUnit rect) { return RectIsEmpty(*Rect(rect)) ? 1 : 0; }
HostUnit PlgrDrawSunkenFrame(HostUnit ignored, HostUnit rect) { return DrawBevelFrameForHost(ignored, rect); }
HostUnit PlgrDrawRaisedFrame(HostUnit ignored, HostUnit rect) { return DrawSunkenOvalForHost(ignored, rect); }
// Drops the second unit and uses the slot's routine, so both ways push onto the same clips. The
// list for this suite has no pop, so a plug-in takes the clip off again through the table's pop
// slot.
HostUnit PlgrPushClipRect(HostUnit rect, HostUnit) { return PushClipRectSlot(rect); }
HostUnit PlgrGetColorRGB(HostUnit index, HostUnit out) {
    // The index is cut to 8 bits first, so 256 reads entry 0 and -1 reads entry 255, and the
    // lookup stays within the table's 256 entries.
    ColorTableRgb(ColorIndex(index), UnitPointer<ColorRgb>(out));
    return 0;
}

}  // namespace

// Publishes the drawing adapters in the slot table. Adapters differ in whether they begin with an
// unused unit, so a slot needs the adapter with the argument list its callers use, not merely one
// that draws the same shape.
void FillGraphicsSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostPushClipRect, PushClipRectSlot);
    FillSlot(table, kHostPopClip, PopClipSlot);
    FillSlot(table, kHostSetColorIndexes, SetColorIndexesSlot);
    FillSlot(table, kHostResetColors, ResetColorsSlot);
    FillSlot(table, kHostGetDisplayDepth, GetDisplayDepthSlot);
    FillSlot(table, kHostGetPortRect, GetPortRectSlot);
    FillSlot(table, kHostSwapPort, SwapPortSlot);
    FillSlot(table, kHostSetBackColorRGB, SetBackColorRGBSlot);
    FillSlot(table, kHostSetPenSize, SetPenSizeSlot);
    FillSlot(table, kHostSetPenMode, SetPenModeSlot);
    FillSlot(table, kHostSetPenPattern, SetPenPatternSlot);
    FillSlot(table, kHostResetPen, ResetPenSlot);
    FillSlot(table, kHostMovePenBy, MovePenBySlot);
    FillSlot(table, kHostMovePenTo, MovePenToSlot);
    FillSlot(table, kHostDrawLineBy, DrawLineBySlot);
    FillSlot(table, kHostDrawLineTo, DrawLineToSlot);
    FillSlot(table, kHostSetPortFontNumber, SetPortFontNumberSlot);
    FillSlot(table, kHostSetPortFontFace, SetPortFontFaceSlot);
    FillSlot(table, kHostSetPortTextMode, SetPortTextModeSlot);
    FillSlot(table, kHostSetPortFontSize, SetPortFontSizeSlot);
    FillSlot(table, kHostDrawTextRun, DrawTextRunSlot);
    FillSlot(table, kHostMeasureTextRun, MeasureTextRunSlot);
    FillSlot(table, kHostApplicationFontNumber, ApplicationFontNumberSlot);
    FillSlot(table, kHostFontNumberFromName, FontNumberFromNameSlot);
    FillSlot(table, kHostFontNameFromNumber, FontNameFromNumberSlot);
    FillSlot(table, kHostRectFrame, RectFrameSlot);
    FillSlot(table, kHostRectPaint, RectPaintSlot);
    FillSlot(table, kHostRectErase, RectEraseSlot);
    FillSlot(table, kHostRectInvert, RectInvertSlot);
    FillSlot(table, kHostRectFill, RectFillSlot);
    FillSlot(table, kHostRoundRectFrame, RoundRectFrameSlot);
    FillSlot(table, kHostRoundRectPaint, RoundRectPaintSlot);
    FillSlot(table, kHostRoundRectErase, RoundRectEraseSlot);
    FillSlot(table, kHostRoundRectInvert, RoundRectInvertSlot);
    FillSlot(table, kHostRoundRectFill, RoundRectFillSlot);
    FillSlot(table, kHostOvalFrame, OvalFrameSlot);
    FillSlot(table, kHostOvalPaint, OvalPaintSlot);
    FillSlot(table, kHostOvalErase, OvalEraseSlot);
    FillSlot(table, kHostOvalInvert, OvalInvertSlot);
    FillSlot(table, kHostOvalFill, OvalFillSlot);
    FillSlot(table, kHostRectHilite, RectHiliteSlot);
    FillSlot(table, kHostCursorById, CursorByIdSlot);
    FillSlot(table, kHostUseCursor, UseCursorSlot);
    FillSlot(table, kHostPenServices, PenServicesSlot);
}

// Fills suite PLGR except for the line height entry, which FillPlgrFontEntries sets. The bevel
// button and default text size routines are stored directly, without an adapter here.
void FillPlgrSuite(ServiceSuite* suite) {
    SetSuiteEntry(suite, kPlgrDrawBevelButton, DrawBevelButtonForHost);
    SetSuiteEntry(suite, kPlgrRestorePen, PlgrRestorePen);
    SetSuiteEntry(suite, kPlgrSavePen, PlgrSavePen);
    SetSuiteEntry(suite, kPlgrIdentity, PlgrIdentity);
    SetSuiteEntry(suite, kPlgrDrawPie, PlgrDrawPie);
    SetSuiteEntry(suite, kPlgrDrawArc, PlgrDrawArc);
    SetSuiteEntry(suite, kPlgrDrawChord, PlgrDrawChord);
    SetSuiteEntry(suite, kPlgrRectSet, PlgrRectSet);
    SetSuiteEntry(suite, kPlgrRectOffset, PlgrRectOffset);
    SetSuiteEntry(suite, kPlgrRectInset, PlgrRectInset);
    SetSuiteEntry(suite, kPlgrRectIntersect, PlgrRectIntersect);
    SetSuiteEntry(suite, kPlgrRectUnion, PlgrRectUnion);
    SetSuiteEntry(suite, kPlgrRectsEqual, PlgrRectsEqual);
    SetSuiteEntry(suite, kPlgrRectHasPoint, PlgrRectHasPoint);
    SetSuiteEntry(suite, kPlgrDrawSunkenFrame, PlgrDrawSunkenFrame);
    SetSuiteEntry(suite, kPlgrDrawRaisedFrame, PlgrDrawRaisedFrame);
    SetSuiteEntry(suite, kPlgrDefaultTextSize, DefaultTextSizeForHost);
    SetSuiteEntry(suite, kPlgrPushClipRect, PlgrPushClipRect);
    SetSuiteEntry(suite, kPlgrGetColorRGB, PlgrGetColorRGB);
    SetSuiteEntry(suite, kPlgrRectIsEmpty, PlgrRectIsEmpty);
}

// MISC +0x00C is the same routine as PLGR's.
HostSlot MiscGetColorRgbEntry() { return reinterpret_cast<HostSlot>(PlgrGetColorRGB); }
