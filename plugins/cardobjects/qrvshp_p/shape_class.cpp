// plugins/cardobjects/qrvshp_p/shape_class.cpp: a new shape and its
// disposal, the setters that do more than store a field, the endpoints of a
// line, the text style record and mouse tracking.
#include "plugins/cardobjects/qrvshp_p/shape_object.h"

namespace qrvshp {
namespace {

// Handlers that set up and dispose of a shape, change its state and answer mouse events, all
// working on the one ShapeFields record inside the object. Setters check the value, leave early
// when it is out of range or changes nothing, then store it and post a redraw. Line endpoints are
// not kept as points: setting them stores a bounding rectangle, a kind and a direction flag, and
// reading them rebuilds the points from those three. The drawing code uses the same rebuilding
// step, so both sides must agree on what each kind means.
int32_t Argument(intptr_t unit) { return static_cast<int32_t>(static_cast<uint32_t>(unit)); }
int16_t Narrow(int value) { return static_cast<int16_t>(value); }

// The values are matched to the members of ShapeFields by position, so reordering, inserting or
// removing a field there shifts these without an error wherever the types still fit.
constexpr ShapeFields kNewShape{255, 255, 0, 0, 1, kRectangle, 1, 0, 0, 12, 0, 16, 12, 12, 1, 1, 0, 0, 0, 0, 0, 0};
// The order is top, left, bottom, right, as the endpoint code also fills it.
constexpr ShapeRect kNewBounds{0, 0, 100, 100};
// How far a vertical or horizontal line's bounds reach to either side of it.
constexpr int kLineMargin = 5;
constexpr int16_t kContentsKind = 3;

// Stores a field whose change alters the draw rectangle: the old one is
// redrawn as well as the new.
template <typename Store>
void ChangeDrawRect(intptr_t object, Store store) {
    // The old rectangle has to be fetched before the store, because the answer depends on the
    // style and line size held in the fields. Going from a line to a rectangle shrinks it, and
    // without the old area the line's outer pixels would stay on screen.
    ShapeRect old{0, 0, 0, 0};
    Send(object, msgGetDrawRect, Unit(&old));
    store(FieldsOf(object));
    Send(object, msgRedrawArea, Unit(&old));
    PostFieldRedraw(object);
}

// A zero point counts as a miss without asking the object.
bool Hits(intptr_t object, intptr_t point) { return point != 0 && Send(object, msgContainsPoint, point) != 0; }

}  // namespace

// Gives the ends of a line in its kind's natural order, or returns false and leaves both outputs
// untouched for other kinds. The midpoints undo the margin ShapeSetEndpoints adds: a vertical line
// at 40 is stored as 35 to 45, and (35 + 45) / 2 is 40 again.
bool NaturalEndpoints(int8_t kind, const ShapeRect& b, ShapePoint* start, ShapePoint* end) {
    const auto middleV = Narrow((b.top + b.bottom) / 2);
    const auto middleH = Narrow((b.left + b.right) / 2);
    switch (kind) {
    case kUpLine:
        *start = {b.bottom, b.left};
        *end = {b.top, b.right};
        return true;
    case kDownLine:
        *start = {b.top, b.left};
        *end = {b.bottom, b.right};
        return true;
    case kHorizontalLine:
        *start = {middleV, b.left};
        *end = {middleV, b.right};
        return true;
    case kVerticalLine:
        *start = {b.top, middleH};
        *end = {b.bottom, middleH};
        return true;
    default: return false;
    }
}

QRV_PLUGIN_HANDLER(ShapeInit) {
    const intptr_t object = Self(receiver);
    // The card object's part is initialised first, then the shape's own fields, and only then is
    // the rectangle sent, so whatever handles it finds the fields filled.
    SendToCardObject(object, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    *FieldsOf(object) = kNewShape;
    ShapeRect bounds = kNewBounds;
    Send(object, msgSetRect, Unit(&bounds));
    return 0;
}

QRV_PLUGIN_HANDLER(ShapeDispose) {
    const intptr_t object = Self(receiver);
    ShapeFields* fields = FieldsOf(object);
    if (fields->contentData != 0) {
        const intptr_t data = fields->contentData;
        // The field is cleared before the handle is freed, so it never names freed data. This all
        // comes before the card object's own disposal, after which the fields can no longer be
        // relied on.
        fields->contentData = 0;
        PluginCall(object, kHostFreeHandle, data);
    }
    return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(ShapeSetStyle) {
    const intptr_t object = Self(receiver);
    // Setting the style it already has ends here, with no redraw.
    if (WidenField(FieldsOf(object)->style) == WidenArgument(a1)) return 0;
    ChangeDrawRect(object, [&](ShapeFields* f) { f->style = static_cast<int8_t>(a1); });
    return 0;
}

QRV_PLUGIN_HANDLER(ShapeSetArrows) {
    const intptr_t object = Self(receiver);
    if (WidenField(FieldsOf(object)->arrows) == WidenArgument(a1)) return 0;
    ChangeDrawRect(object, [&](ShapeFields* f) { f->arrows = static_cast<uint8_t>(a1); });
    return 0;
}

QRV_PLUGIN_HANDLER(ShapeSetLineSize) {
    const intptr_t object = Self(receiver);
    const int32_t size = Argument(a1);
    // Sizes outside 0 to 255 are ignored and the old one stays. Zero is allowed and leaves a
    // closed figure without an outline.
    if (size < 0 || size > 255 || FieldsOf(object)->lineSize == size) return 0;
    ChangeDrawRect(object, [&](ShapeFields* f) { f->lineSize = Narrow(size); });
    return 0;
}

QRV_PLUGIN_HANDLER(ShapeSetTextHeight) {
    const intptr_t object = Self(receiver);
    const int32_t height = Argument(a1);
    // Zero is refused here, unlike for the line size. The height only places the name inside the
    // bounds, so no old draw rectangle needs redrawing.
    if (height < 1 || height > 255 || FieldsOf(object)->textHeight == height) return 0;
    FieldsOf(object)->textHeight = Narrow(height);
    PostFieldRedraw(object);
    return 0;
}

// The line height follows the font's for the new size.
QRV_PLUGIN_HANDLER(ShapeSetTextSize) {
    const intptr_t object = Self(receiver);
    const int32_t size = Argument(a1);
    if (size < 1 || size > 255) return 0;
    const ShapeFields* fields = FieldsOf(object);
    const auto height =
        static_cast<int16_t>(Plgr(object, kPlgrFontLineHeight, fields->textFont, fields->textStyle, size));
    // Both values are compared because the height can also be set by itself. With size 12 and a
    // height changed by hand, setting size 12 again still goes on and brings back the font's own
    // line height.
    if (FieldsOf(object)->textSize == size && FieldsOf(object)->textHeight == height) return 0;
    FieldsOf(object)->textSize = Narrow(size);
    FieldsOf(object)->textHeight = height;
    Send(object, msgSetPartChanged, 1);
    PluginCall(object, kHostPostAllChanges, object);
    return 0;
}

// (pointer to the two points). The points' order gives the kind and whether
// the first one is the kind's natural end; a line straight across or down
// gets bounds reaching a few pixels to either side of it.
QRV_PLUGIN_HANDLER(ShapeSetEndpoints) {
    const intptr_t object = Self(receiver);
    if (a1 == 0) return 0;
    const ShapeEndpoints points = *reinterpret_cast<const ShapeEndpoints*>(a1);
    const int va = points.first.v, ha = points.first.h, vb = points.second.v, hb = points.second.h;
    ShapeFields* fields = FieldsOf(object);
    int8_t kind = fields->style;
    uint8_t reversed = fields->reversed;
    ShapeRect bounds{Narrow(va), Narrow(ha), Narrow(vb), Narrow(hb)};
    // Settles the horizontal half once top and bottom are in order: the first kind is used when
    // the first point is the left one, the second kind when it is the right one. From (v 10, h 80)
    // to (v 60, h 20) the bounds become 10, 20, 60, 80, the kind kUpLine and reversed 1; the
    // natural start is then (60, 20), and swapping the ends returns the points as given.
    const auto acrossBy = [&](int8_t rising, int8_t falling, uint8_t verticalReversed) {
        if (ha < hb) {
            kind = rising;
            reversed = 0;
        } else if (hb < ha) {
            bounds.left = Narrow(hb);
            bounds.right = Narrow(ha);
            kind = falling;
            reversed = 1;
        } else {
            bounds.left = Narrow(ha - kLineMargin);
            bounds.right = Narrow(ha + kLineMargin);
            kind = kVerticalLine;
            reversed = verticalReversed;
        }
    };
    if (va < vb) {
        acrossBy(kDownLine, kUpLine, 0);
    } else if (vb < va) {
        bounds.top = Narrow(vb);
        bounds.bottom = Narrow(va);
        // Here the first point is the lower one, so the two kinds trade places, and a vertical
        // line counts as reversed because its natural start is the top.
        acrossBy(kUpLine, kDownLine, 1);
    } else if (ha != hb) {
        bounds.top = Narrow(va - kLineMargin);
        bounds.bottom = Narrow(va + kLineMargin);
        acrossBy(kHorizontalLine, kHorizontalLine, 0);
    }
    // Kind and direction go in before the rectangle is sent, so a draw rectangle asked for from
    // then on is measured for the new kind.
    fields->style = kind;
    fields->reversed = reversed;
    Send(object, msgSetRect, Unit(&bounds));
    Send(object, msgSetPartChanged, 1);
    PostRedraw(object);
    return 0;
}

// (out two points): the first point given, then the second.
QRV_PLUGIN_HANDLER(ShapeGetEndpoints) {
    const intptr_t object = Self(receiver);
    auto* out = reinterpret_cast<ShapeEndpoints*>(a1);
    if (out == nullptr) return 0;
    const ShapeRect bounds = RectOf(object);
    const ShapeFields* fields = FieldsOf(object);
    ShapePoint start{}, end{};
    // A shape that is not a line answers with its top left and bottom right corners.
    if (!NaturalEndpoints(fields->style, bounds, &start, &end)) {
        *out = {{bounds.top, bounds.left}, {bounds.bottom, bounds.right}};
    } else if (fields->reversed != 0) {
        *out = {end, start};
    } else {
        *out = {start, end};
    }
    return 0;
}

// (out kind, out second value)
QRV_PLUGIN_HANDLER(ShapeGetContentsKind) {
    // Either output may be null and is then skipped. The first is written as 16 bits and the
    // second as 32, so the caller's variables must have those widths.
    if (a1 != 0) *reinterpret_cast<int16_t*>(a1) = kContentsKind;
    if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = 0;
    return 1;
}

// Mouse tracking: (point, ..., click count).
QRV_PLUGIN_HANDLER(ShapeMouseDown) {
    const intptr_t object = Self(receiver);
    if (FieldsOf(object)->autoHilite != 0) Send(object, msgSetHilite, 1);
    // Only a count of exactly two sends "doubleclick", and it replaces "mousedown"; a third click
    // is a "mousedown" again.
    SendScriptMessage(object, Argument(a4) == 2 ? "doubleclick" : "mousedown");
    return 0;
}

QRV_PLUGIN_HANDLER(ShapeMouseStillDown) {
    const intptr_t object = Self(receiver);
    // The highlight follows the pointer in and out of the shape, while the script message goes out
    // either way.
    if (FieldsOf(object)->autoHilite != 0) Send(object, msgSetHilite, Hits(object, a1) ? 1 : 0);
    SendScriptMessage(object, "mousestilldown");
    return 0;
}

QRV_PLUGIN_HANDLER(ShapeMouseUp) {
    const intptr_t object = Self(receiver);
    // The highlight is taken off before the script hears of the release, and wherever the release
    // happens. The message itself needs a release inside the shape, so dragging out cancels the
    // click.
    if (FieldsOf(object)->autoHilite != 0) Send(object, msgSetHilite, 0);
    if (Hits(object, a1)) SendScriptMessage(object, "mouseup");
    return 0;
}

}  // namespace qrvshp
