// shell/views/scroll_bar_control.cpp: the definition procedure of scroll bars. A
// bar is vertical when it is no wider than it is high; along its axis it
// holds an arrow box at each end, each as long as the bar is thick, and the
// track between them, in which the thumb, also that long, travels over the
// room left (the length less three thicknesses). The caller has made the
// control's window port current.
#include "shell/views/controls.h"

namespace {

// Carries out the messages sent to a scroll bar control, and supplies the measuring and the arrow
// images that the scroll bar view uses too. ScrollBarControlProc measures the bar afresh from its
// record for drawing, hit tests, regions and positions, and hands that geometry to the helper that
// does the work. MeasureScrollBar turns a value into a thumb place, and PositionThumb turns a
// place back into a value. The record's data field owns a region that follows the thumb, so the
// init message has to come first and the dispose message last.
constexpr int16_t kArrowBevelWidth = 2;
constexpr int16_t kLimitMargin = 24;   // the thumb may stray this far across the bar
constexpr int16_t kSlopReach = 128;    // and this far beyond its ends before the drag is lost
constexpr int16_t kArrowPixels = 16;

using BarGeometry = ScrollBarGeometry;

WindowControl* Record(Handle control) { return static_cast<WindowControl*>(HandleData(control)); }

// The false keeps a negative track when the bar is shorter than three thicknesses. PositionThumb
// allows for this by testing the track before it divides.
BarGeometry Measure(const WindowControl& control) {
    return MeasureScrollBar(control.rect, control.minimum, control.maximum, control.value, false);
}

int32_t AlongAxis(const BarGeometry& g, const CoordPoint& point) { return g.isVertical ? point.v : point.h; }

CoordRect AxisBox(const WindowControl& control, const BarGeometry& g, int32_t from, int32_t to) {
    return ScrollBarSpan(control.rect, g.isVertical, from, to);
}

void StoreThumb(Handle control, const BarGeometry& g) {
    auto region = reinterpret_cast<Handle>(Record(control)->data);
    if (region != nullptr) RegionFromRect(region, g.thumb);
}

// A bar whose minimum equals its maximum answers no part, just as an inactive one does. The
// answering kind of inactive bar returns its own hilite code in place of a part.
int16_t HitBar(const WindowControl& control, const BarGeometry& g, const CoordPoint& point) {
    if (control.hilite == kHiliteInactive || g.range == 0 || !RectContainsPoint(point, control.rect)) return kNoPart;
    if (control.hilite == kHiliteInactiveAnswering) return kHiliteInactiveAnswering;
    int32_t c = AlongAxis(g, point);
    if (c - g.start < g.thickness) return kUpArrowPart;
    if (g.end - c < g.thickness) return kDownArrowPart;
    if (RectContainsPoint(point, g.thumb)) return kThumbPart;
    int32_t thumbStart = g.isVertical ? g.thumb.top : g.thumb.left;
    // The thumb rectangle is one unit short of the bar's sides, so a press level with the thumb
    // can still miss it. The thumb's middle then decides: with the thumb from 42 and a thickness
    // of 16, 49 pages up and 50 pages down.
    return c < thumbStart + g.thickness / 2 ? kPageUpPart : kPageDownPart;
}

void FillThumbLimits(const WindowControl& control, const BarGeometry& g, ThumbDragRecord* drag) {
    CoordPoint down{};
    // On entry the first bytes of limit hold the point of the press, so they must be copied out
    // before limit is written at the end.
    MoveBytes(&drag->limit, &down, static_cast<int32_t>(sizeof down));
    CoordPoint offset{static_cast<int16_t>(down.v - g.thumb.top), static_cast<int16_t>(down.h - g.thumb.left)};
    CoordRect limit = control.rect;
    CoordRect slop = control.rect;
    auto thickness = static_cast<int16_t>(g.thickness);
    if (g.isVertical) {
        limit.top = static_cast<int16_t>(limit.top + thickness + offset.v);
        // The limits bind the pointer, not the thumb, hence the offset. Bar 0 to 100, 16 thick,
        // thumb at 42, press at 50: offset 8, top 24, bottom 77. A pointer from 24 to 76 keeps the
        // thumb's start between 16 and 68, so it stays between the arrows; the 1 allows for a
        // bottom edge that is itself outside.
        limit.bottom = static_cast<int16_t>(limit.bottom - thickness + offset.v - thickness + 1);
        limit.left = static_cast<int16_t>(limit.left - kLimitMargin);
        limit.right = static_cast<int16_t>(limit.right + kLimitMargin);
        slop.top = static_cast<int16_t>(slop.top + thickness - kSlopReach);
        slop.bottom = static_cast<int16_t>(slop.bottom - thickness + kSlopReach);
        slop.left = static_cast<int16_t>(slop.left - kLimitMargin);
        slop.right = static_cast<int16_t>(slop.right + kLimitMargin);
        drag->axis = kAxisVertical;
    } else {
        limit.left = static_cast<int16_t>(limit.left + thickness + offset.h);
        limit.right = static_cast<int16_t>(limit.right - thickness + offset.h - thickness + 1);
        limit.top = static_cast<int16_t>(limit.top - kLimitMargin);
        limit.bottom = static_cast<int16_t>(limit.bottom + kLimitMargin);
        slop.left = static_cast<int16_t>(slop.left + thickness - kSlopReach);
        slop.right = static_cast<int16_t>(slop.right - thickness + kSlopReach);
        slop.top = static_cast<int16_t>(slop.top - kLimitMargin);
        slop.bottom = static_cast<int16_t>(slop.bottom + kLimitMargin);
        drag->axis = kAxisHorizontal;
    }
    drag->limit = limit;
    drag->slop = slop;
}

// Needs the geometry from before the move, and uses just the offset along the bar. Bar from 0, 16
// thick, thumb at 42, track 52, values 0 to 100, moved by 10: position 36, value (3600 + 26) / 52
// = 69, which MeasureScrollBar places at 36 again.
void PositionThumb(Handle control, const BarGeometry& g, const CoordPoint& offset) {
    int32_t thumbStart = (g.isVertical ? g.thumb.top + offset.v : g.thumb.left + offset.h);
    int32_t position = thumbStart - g.start - g.thickness;
    // The upper bound goes first, so that a negative track still ends at position 0; the value
    // then stays at the minimum.
    if (position > g.track) position = g.track;
    if (position < 0) position = 0;
    int32_t value = Record(control)->minimum;
    if (g.track > 0) value += (position * g.range + g.track / 2) / g.track;
    SetWindowControlValue(control, static_cast<int16_t>(value));
}

constexpr int16_t kArrowModeOver = 1;    // the set pixels darken what is there
constexpr int16_t kArrowModeWhiten = 3;  // the set pixels whiten it

void DrawArrowImage(const ScrollArrowImage& image, const CoordRect& box, int16_t mode, PortColor fore) {
    SetForeColor(fore);
    SetBackColor(kPortWhite);
    BitImage bits{image.rows, 2, CoordRect{0, 0, kArrowPixels, kArrowPixels}};
    DrawBitImage(bits, box, mode);
}

void DrawArrow(const WindowControl& control, const BarGeometry& g, const CoordRect& box, int16_t part,
               int imageIndex) {
    bool isPressed = control.hilite == part;
    DrawBevelBox(box, isPressed ? kBevelPressed : 0, kArrowBevelWidth);
    CoordRect imageBox = box;
    if (isPressed) RectOffset(&imageBox, 1, 1);
    const ScrollArrowImage& image = ScrollArrowImages[imageIndex];
    // An inactive bar, or one with nothing to scroll, gets engraved arrows. The white copy goes
    // first, one unit right and down; drawn second it would wipe out the grey pixels it overlaps.
    if (control.hilite >= kHiliteInactiveAnswering || g.range == 0) {
        CoordRect shadow = imageBox;
        RectOffset(&shadow, 1, 1);
        DrawArrowImage(image, shadow, kArrowModeWhiten, kPortBlack);
        DrawArrowImage(image, imageBox, kArrowModeOver, kBevelDarkGrey);
    } else {
        DrawArrowImage(image, imageBox, kArrowModeOver, kPortBlack);
    }
    ResetColors();
}

void DrawBar(Handle control, int16_t part, const BarGeometry& g) {
    const WindowControl record = *Record(control);
    if (record.visible == 0) return;
    if (part == kDrawAllParts) part = kNoPart;
    PenSnapshot pen{};
    SavePenState(&pen);
    ResetPen();
    // DrawArrow ends by resetting the port's colours, so the caller's are kept here and put back
    // once the parts are drawn.
    PortColor fore = CurrentPort()->foreColor;
    PortColor back = CurrentPort()->backColor;
    int firstImage = g.isVertical ? kUpArrowImage : kLeftArrowImage;
    int lastImage = g.isVertical ? kDownArrowImage : kRightArrowImage;
    if (part == kNoPart || part == kUpArrowPart) {
        DrawArrow(record, g, AxisBox(record, g, g.start, g.start + g.thickness), kUpArrowPart, firstImage);
    }
    if (part == kNoPart || part == kDownArrowPart) {
        DrawArrow(record, g, AxisBox(record, g, g.end - g.thickness, g.end), kDownArrowPart, lastImage);
    }
    if (part == kNoPart || part == kThumbPart) {
        CoordRect track = AxisBox(record, g, g.start + g.thickness, g.end - g.thickness);
        if (g.isVertical) {
            ++track.left;
            --track.right;
        } else {
            ++track.top;
            --track.bottom;
        }
        if (record.hilite < kHiliteInactiveAnswering && g.range != 0) {
            SetForeColor(kBevelLightGrey);
            RectPaint(&track);
            SetForeColor(fore);
            CoordRect thumb = g.thumb;
            // Grown by one unit, the thumb spans the full thickness of the bar. When the whole bar
            // is drawn, the frame comes last and covers the edges.
            RectInset(&thumb, -1, -1);
            DrawBevelBox(thumb, 0, kArrowBevelWidth);
        } else {
            Pattern8 white{};
            RectFill(&track, white);
        }
    }
    SetForeColor(fore);
    SetBackColor(back);
    if (part == kNoPart) {
        CoordRect frame = record.rect;
        RectFrame(&frame);
    }
    RestorePenState(&pen);
}

}  // namespace

// DrawArrow picks an image by index, so the order here must agree with the arrow image constants.
// An image is read as 16 rows of 2 bytes; the listed bytes fill the first 11 rows, and the
// language sets the rest to zero.
const ScrollArrowImage ScrollArrowImages[4] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x03, 0x80, 0x07, 0xC0, 0x0F, 0xE0, 0x03, 0x80, 0x03, 0x80, 0x03, 0x80}},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x80, 0x03, 0x80, 0x03, 0x80, 0x0F, 0xE0, 0x07, 0xC0, 0x03, 0x80, 0x01, 0x00}},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x03, 0x00, 0x07, 0xE0, 0x0F, 0xE0, 0x07, 0xE0, 0x03, 0x00, 0x01, 0x00}},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x01, 0x80, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0xC0, 0x01, 0x80, 0x01, 0x00}},
};

// Init, dispose and thumb limits are settled first, without touching the stored thumb. The other
// messages handled here bring the stored region up to date before they act, which the thumb-only
// region answer relies on.
int32_t ScrollBarControlProc(int16_t message, Handle control, intptr_t parameter) {
    switch (message) {
    case kControlInit:
        Record(control)->data = reinterpret_cast<intptr_t>(RegionNew());
        return 0;
    case kControlDispose:
        RegionDispose(reinterpret_cast<Handle>(Record(control)->data));
        Record(control)->data = 0;
        return 0;
    case kControlThumbLimits:
        FillThumbLimits(*Record(control), Measure(*Record(control)), reinterpret_cast<ThumbDragRecord*>(parameter));
        return 0;
    default:
        break;
    }
    if (message > kControlThumbLimits) return 0;
    BarGeometry g = Measure(*Record(control));
    StoreThumb(control, g);
    switch (message) {
    case kControlDraw:
        DrawBar(control, static_cast<int16_t>(parameter), g);
        return 0;
    case kControlHitTest:
        return HitBar(*Record(control), g, *reinterpret_cast<const CoordPoint*>(parameter));
    case kControlRegion: {
        // The parameter carries a flag inside the region handle, and it must be masked out before
        // the handle is used.
        auto region = reinterpret_cast<Handle>(parameter & ~kRegionThumbOnly);
        if ((parameter & kRegionThumbOnly) != 0) {
            RegionCopy(reinterpret_cast<Handle>(Record(control)->data), region);
        } else {
            RegionFromRect(region, Record(control)->rect);
        }
        return 0;
    }
    case kControlPosition:
        PositionThumb(control, g, *reinterpret_cast<const CoordPoint*>(parameter));
        return 0;
    default:
        return 0;
    }
}

CoordRect ScrollBarSpan(const CoordRect& bar, bool isVertical, int32_t from, int32_t to) {
    CoordRect span = bar;
    if (isVertical) {
        span.top = static_cast<int16_t>(from);
        span.bottom = static_cast<int16_t>(to);
    } else {
        span.left = static_cast<int16_t>(from);
        span.right = static_cast<int16_t>(to);
    }
    return span;
}

// Bar 0 to 100, 16 thick, values 0 to 100, value 50: the track is 100 - 48 = 52, the thumb moves
// (2600 + 50) / 100 = 26 along it and lies from 42 to 58. At value 100 it lies from 68 to 84,
// against the second arrow.
ScrollBarGeometry MeasureScrollBar(const CoordRect& bounds, int16_t minimum, int16_t maximum, int16_t value,
                                   bool isShortTrackZero) {
    const CoordRect& r = bounds;
    ScrollBarGeometry g{};
    g.bounds = bounds;
    g.isVertical = r.right - r.left <= r.bottom - r.top;
    g.start = g.isVertical ? r.top : r.left;
    g.end = g.isVertical ? r.bottom : r.right;
    g.thickness = g.isVertical ? r.right - r.left : r.bottom - r.top;
    g.range = static_cast<int32_t>(maximum) - minimum;
    g.track = g.end - g.start - 3 * g.thickness;
    // The view asks for this because its PositionThumb clamps to the range from 0 to the track,
    // which must not be reversed.
    if (isShortTrackZero && g.track < 0) g.track = 0;
    int32_t thumbStart = g.start + g.thickness;
    // Half the range is added to round to the nearest unit. With equal minimum and maximum the
    // division is skipped and the thumb rests at the start of the track.
    if (g.range != 0) thumbStart += ((static_cast<int32_t>(value) - minimum) * g.track + g.range / 2) / g.range;
    const auto thumbEnd = static_cast<int16_t>(thumbStart + g.thickness);
    if (g.isVertical) {
        g.thumb = CoordRect{static_cast<int16_t>(thumbStart), static_cast<int16_t>(r.left + 1), thumbEnd,
                            static_cast<int16_t>(r.right - 1)};
    } else {
        g.thumb = CoordRect{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(thumbStart),
                            static_cast<int16_t>(r.bottom - 1), thumbEnd};
    }
    return g;
}
