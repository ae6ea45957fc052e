// graphics/drawing/host_drawing.cpp: the drawing services that plug-ins reach through
// the host interface table. Each ignores its first argument and unpacks
// 16-bit values from the 32-bit units after it, low word first.
#include "graphics/drawing/arcs_bevels.h"
#include "graphics/colors/color.h"
#include "graphics/drawing/drawing.h"

namespace {

// Adapters with one uniform signature: each takes whole integer units, turns them into pointers or
// signed 16-bit halves, and makes a single call into the drawing routines. They keep no state of
// their own; pen, colours and text mode live behind the routines they call. Calls that yield a
// number return it, and the rest return 0. Addresses are used as they arrive, so a caller must
// pass valid ones.
int16_t LowWord(intptr_t unit) { return static_cast<int16_t>(static_cast<uint32_t>(unit) & 0xFFFF); }
// Going through uint32_t first drops the upper half of a 64-bit unit and makes the shift unsigned;
// the final cast brings the sign back. 0xFFFB000A gives -5 here and 10 from LowWord.
int16_t HighWord(intptr_t unit) { return static_cast<int16_t>(static_cast<uint32_t>(unit) >> 16); }
PackedPoint Packed(intptr_t unit) { return static_cast<PackedPoint>(static_cast<uint32_t>(unit)); }

// The result points at the plug-in's own rectangle, not a copy. The shape routines normalize it in
// place, so a plug-in that passes swapped edges finds them reordered afterwards.
CoordRect* RectAt(intptr_t address) { return reinterpret_cast<CoordRect*>(address); }
const Pattern8& PatternAt(intptr_t address) { return *reinterpret_cast<const Pattern8*>(address); }
const uint8_t* TextAt(intptr_t address) { return reinterpret_cast<const uint8_t*>(address); }

}  // namespace

intptr_t DefaultTextSizeForHost(intptr_t) { return DefaultTextSize(); }

intptr_t MovePenToForHost(intptr_t, intptr_t packedPoint) {
    MovePenTo(Packed(packedPoint));
    return 0;
}

intptr_t DrawLineToForHost(intptr_t, intptr_t packedPoint) {
    DrawLineTo(LowWord(packedPoint), HighWord(packedPoint));
    return 0;
}

intptr_t MovePenByForHost(intptr_t, intptr_t packedDelta) {
    MovePenBy(Packed(packedDelta));
    return 0;
}

intptr_t DrawLineByForHost(intptr_t, intptr_t packedDelta) {
    DrawLineBy(LowWord(packedDelta), HighWord(packedDelta));
    return 0;
}

intptr_t DrawTextForHost(intptr_t, intptr_t text, intptr_t packedOffsetCount) {
    DrawTextRun(TextAt(text), LowWord(packedOffsetCount), HighWord(packedOffsetCount));
    return 0;
}

// The width goes back as the function result, so unlike the drawing calls this one must not end in
// a plain 0.
intptr_t TextWidthForHost(intptr_t, intptr_t text, intptr_t packedOffsetCount) {
    return TextRunWidth(TextAt(text), LowWord(packedOffsetCount), HighWord(packedOffsetCount));
}

// The caller owns the snapshot, which must have room for a whole PenSnapshot and stay alive until
// RestorePenStateForHost reads it.
intptr_t SavePenStateForHost(intptr_t, intptr_t snapshot) {
    SavePenState(reinterpret_cast<PenSnapshot*>(snapshot));
    return 0;
}

intptr_t RestorePenStateForHost(intptr_t, intptr_t snapshot) {
    RestorePenState(reinterpret_cast<const PenSnapshot*>(snapshot));
    return 0;
}

intptr_t SetColorIndexesForHost(intptr_t, intptr_t packedBackFore) {
    SetColorIndexesRgb(LowWord(packedBackFore), HighWord(packedBackFore));
    return 0;
}

intptr_t ResetColorsForHost(intptr_t) {
    ResetColors();
    return 0;
}

intptr_t RectEraseForHost(intptr_t, intptr_t rect) {
    RectErase(RectAt(rect));
    return 0;
}

intptr_t RectFrameForHost(intptr_t, intptr_t rect) {
    RectFrame(RectAt(rect));
    return 0;
}

// RectFill puts the port's pen pattern back after the call, so the plug-in's own pattern survives.
intptr_t RectFillForHost(intptr_t, intptr_t rect, intptr_t pattern) {
    RectFill(RectAt(rect), PatternAt(pattern));
    return 0;
}

intptr_t RectPaintForHost(intptr_t, intptr_t rect) {
    RectPaint(RectAt(rect));
    return 0;
}

intptr_t RectInvertForHost(intptr_t, intptr_t rect) {
    RectInvert(RectAt(rect));
    return 0;
}

intptr_t SetPenPatternForHost(intptr_t, intptr_t pattern) {
    SetPenPattern(PatternAt(pattern));
    return 0;
}

// The mode travels in the high word and the low word is ignored: 0x000B0000 sets mode 11.
// SetPenModeForHost reads its unit the same way.
intptr_t SetPortTextModeForHost(intptr_t, intptr_t packedMode) {
    SetPortTextMode(HighWord(packedMode));
    return 0;
}

intptr_t SetPenModeForHost(intptr_t, intptr_t packedMode) {
    SetPenMode(HighWord(packedMode));
    return 0;
}

intptr_t SetPenSizeForHost(intptr_t, intptr_t packedWidthHeight) {
    SetPenSize(LowWord(packedWidthHeight), HighWord(packedWidthHeight));
    return 0;
}

intptr_t ResetPenForHost(intptr_t) {
    ResetPen();
    return 0;
}

intptr_t DrawSunkenOvalForHost(intptr_t, intptr_t rect) {
    DrawSunkenOval(*RectAt(rect));
    return 0;
}

// Flags and width each arrive in a unit of their own, and just the low word counts: 0x00010003
// passes 3.
intptr_t DrawBevelButtonForHost(intptr_t, intptr_t rect, intptr_t flags, intptr_t width) {
    DrawBevelBox(*RectAt(rect), LowWord(flags), LowWord(width));
    return 0;
}

intptr_t DrawBevelFrameForHost(intptr_t, intptr_t rect) {
    DrawBevelFrame(*RectAt(rect));
    return 0;
}
