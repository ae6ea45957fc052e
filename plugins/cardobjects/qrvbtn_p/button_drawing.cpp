// plugins/cardobjects/qrvbtn_p/button_drawing.cpp: the eight looks of a
// button with its icon, name and hilite mark, its draw rectangle and the
// part of it that hides what lies below.
#include "plugins/cardobjects/qrvbtn_p/button_object.h"

namespace qrvbtn {
namespace {

// Check boxes and radio buttons keep this strip at their left edge for the glyph; LayOut starts
// their content right after it.
constexpr int16_t kGlyphColumn = 20;
constexpr int16_t kGlyphSize = 12;
constexpr int16_t kIconSize = 32;
constexpr int16_t kUnsetTextSize = 12;
constexpr int16_t kNameMargin = 8;
constexpr intptr_t kPenRestore = 1;
constexpr intptr_t kPenSave = 2;
constexpr intptr_t kGreyPattern = 43;
constexpr intptr_t kBlackPattern = 41;
constexpr intptr_t kWashMode = 11;
constexpr intptr_t kTextTransferMode = 1;
constexpr intptr_t kBevelPressed = 3;
constexpr intptr_t kBevelRaised = 2;
constexpr intptr_t kBevelWidth = 2;
constexpr ButtonRgb kLightGrey{0xC000, 0xC000, 0xC000};

// Positive amounts shrink the rectangle and negative ones grow it. Both opposite sides move, so
// the width changes by twice dh. Nothing stops a small rectangle from turning inside out.
void Inset(ButtonRect* rect, int16_t dh, int16_t dv) {
    rect->left = static_cast<int16_t>(rect->left + dh);
    rect->right = static_cast<int16_t>(rect->right - dh);
    rect->top = static_cast<int16_t>(rect->top + dv);
    rect->bottom = static_cast<int16_t>(rect->bottom - dv);
}
void Offset(ButtonRect* rect, int dh, int dv) {
    rect->left = static_cast<int16_t>(rect->left + dh);
    rect->right = static_cast<int16_t>(rect->right + dh);
    rect->top = static_cast<int16_t>(rect->top + dv);
    rect->bottom = static_cast<int16_t>(rect->bottom + dv);
}
// Moved up and left by one pixel at its top-left corner: one pixel larger.
ButtonRect GrownAtTopLeft(ButtonRect rect) {
    --rect.top;
    --rect.left;
    return rect;
}

// The snapshot belongs to the caller and has to reach RestorePen before it goes out of scope.
void SavePen(intptr_t object, PenSnapshot* pen) { PluginCall(object, kHostPenServices, kPenSave, 0, 0, Unit(pen)); }
void RestorePen(intptr_t object, PenSnapshot* pen) {
    PluginCall(object, kHostPenServices, kPenRestore, 0, 0, Unit(pen));
}
// Leaves the pattern set on the pen; a caller that needs the former one brackets the call with
// SavePen and RestorePen.
void UsePattern(intptr_t object, intptr_t index) {
    Pattern pattern{};
    Plgr(object, kPlgrPatternByIndex, index, Unit(&pattern));
    PluginCall(object, kHostSetPenPattern, 0, Unit(&pattern));
}
void Line(intptr_t object, int fromH, int fromV, int toH, int toV) {
    PluginCall(object, kHostMovePenTo, 0, fromH, fromV);
    PluginCall(object, kHostDrawLineTo, 0, toH, toV);
}

// The outer rounded frame of the default style, clipped to the update area.
void DrawDefaultFrame(intptr_t object, const ButtonRect* update) {
    // The draw rectangle comes from the object itself, so the frame follows the enlargement made
    // in ButtonGetDrawRect and lies around the bounds, not on them.
    ButtonRect frame{0, 0, 0, 0};
    Send(object, msgGetDrawRect, Unit(&frame));
    ButtonRect area = update != nullptr ? *update : frame;
    ButtonRect meet{0, 0, 0, 0};
    // Leaving here is possible without cleanup because neither the pen nor the clip has been
    // touched yet.
    if (Plgr(object, kPlgrRectIntersect, Unit(&frame), Unit(&area), Unit(&meet)) == 0) return;
    PenSnapshot pen{};
    SavePen(object, &pen);
    PluginCall(object, kHostPushClipRect, Unit(&meet));
    PluginCall(object, kHostSetPenSize, 0, 1, 1);
    PluginCall(object, kHostRoundRectFrame, Unit(&frame), 4, 4);
    PluginCall(object, kHostPopClip);
    RestorePen(object, &pen);
}

// The rectangles LayOut hands to the drawing steps. The glyph is computed for every style, though
// only check boxes and radio buttons draw it; the icon stays all zero when there is none.
struct Layout {
    ButtonRect glyph;
    ButtonRect content;
    ButtonRect name;
    ButtonRect icon;
};

// Starts from the bounds and narrows them by style, then splits the rest between icon and name. A
// check box of 22 by 100 at the origin has its 12 pixel glyph centred in the 20 pixel column, at
// top 5 and left 4, and its content begins at 20.
Layout LayOut(intptr_t object, const ButtonFields& f, const ButtonRect& bounds, int16_t icon, int16_t size,
              bool isPressedBevel) {
    Layout out{};
    const int8_t style = f.style;
    ButtonRect column{bounds.top, bounds.left, bounds.bottom, static_cast<int16_t>(bounds.left + kGlyphColumn)};
    out.glyph = ButtonRect{0, 0, kGlyphSize, kGlyphSize};
    Plgr(object, kPlgrCenterRect, Unit(&out.glyph), Unit(&column));
    out.content = bounds;
    if (style == kRectangle) Inset(&out.content, 1, 1);
    if (IsGlyphStyle(style)) out.content.left = static_cast<int16_t>(bounds.left + kGlyphColumn);
    // Bounds of 0, 0, 22, 100 leave a content of 3, 3, 18, 96. The extra pixel is taken at the
    // bottom and right, the direction in which a pressed bevel shifts its icon and name.
    if (IsBevelStyle(style)) {
        out.content.top = static_cast<int16_t>(out.content.top + 3);
        out.content.left = static_cast<int16_t>(out.content.left + 3);
        out.content.bottom = static_cast<int16_t>(out.content.bottom - 4);
        out.content.right = static_cast<int16_t>(out.content.right - 4);
    }
    out.name = out.content;
    if (icon != 0) {
        // Icon and name are centred as one block, which is then cut back to the icon. With size 12
        // and a content 60 high the block is 44 high and starts at 8, so the icon spans 8 to 40
        // and the name 41 to 52.
        const int16_t extra = f.showName != 0 ? size : 0;
        out.icon = ButtonRect{0, 0, static_cast<int16_t>(kIconSize + extra), kIconSize};
        Plgr(object, kPlgrCenterRect, Unit(&out.icon), Unit(&out.content));
        out.icon.bottom = static_cast<int16_t>(out.icon.top + kIconSize);
        out.name.top = static_cast<int16_t>(out.icon.bottom + 1);
        out.name.bottom = static_cast<int16_t>(out.icon.bottom + size);
        // Comes last because the name is placed from the unshifted icon. DrawName adds its own
        // pixel for a pressed bevel, so an earlier shift here would move the name twice.
        if (isPressedBevel) Offset(&out.icon, 1, 1);
    }
    return out;
}

void DrawFace(intptr_t object, const ButtonFields& f, const Layout& layout, const ButtonRect& bounds, bool isThreeD,
              bool isHilited) {
    switch (f.style) {
    case kOpaque: PluginCall(object, kHostRectErase, 0, Unit(&bounds)); break;
    case kRectangle:
        PluginCall(object, kHostRectErase, 0, Unit(&layout.content));
        PluginCall(object, kHostRectFrame, 0, Unit(&bounds));
        break;
    case kCheckBox:
        PluginCall(object, kHostRectErase, 0, Unit(&layout.glyph));
        if (isThreeD) {
            Plgr(object, kPlgrDrawSunkenFrame, 0, Unit(&layout.glyph));
        } else {
            PluginCall(object, kHostRectFrame, 0, Unit(&layout.glyph));
        }
        break;
    case kRadioButton:
        PluginCall(object, kHostOvalErase, Unit(&layout.glyph));
        if (isThreeD) {
            const ButtonRect circle = GrownAtTopLeft(layout.glyph);
            Plgr(object, kPlgrDrawRaisedFrame, 0, Unit(&circle));
        } else {
            PluginCall(object, kHostOvalFrame, Unit(&layout.glyph));
        }
        break;
    case kGray:
    case kNative:
    case kDefault: {
        Plgr(object, kPlgrDrawBevelButton, 0, Unit(&bounds), isHilited ? kBevelPressed : kBevelRaised, kBevelWidth);
        // The bevel styles swap the back colour for light grey once the face is drawn, and what is
        // drawn afterwards keeps it until ButtonDraw resets the colours. The stored backColor has
        // no effect on them from here on.
        const intptr_t grey = Plgr(object, kPlgrGetColorIndex, Unit(&kLightGrey));
        PluginCall(object, kHostSetColorIndexes, 0, grey & 0xFFFF, f.foreColor);
        break;
    }
    default: break;
    }
}

// The name rectangle as the text landed in it.
ButtonRect DrawName(intptr_t object, const ButtonFields& f, ButtonRect name, int16_t size, bool isPressedBevel) {
    PluginCall(object, kHostSetPortFontNumber, 0, f.textFont);
    PluginCall(object, kHostSetPortFontSize, 0, size);
    PluginCall(object, kHostSetPortFontFace, 0, f.textStyle);
    FontMetrics metrics{};
    PluginCall(object, kHostGetFontMetrics, Unit(&metrics));
    const int full = metrics.ascent + metrics.descent + metrics.leading;
    // A length byte followed by up to 255 characters, hence 256 bytes; measuring and drawing both
    // start at text + 1.
    uint8_t text[256] = {0};
    Send(object, msgGetName, Unit(text));
    const auto width = static_cast<int16_t>(PluginCall(object, kHostMeasureTextRun, 0, Unit(text + 1), 0, text[0]));
    const int span = name.right - name.left;
    // An alignment other than 1 or -1 gets the left margin. For a span of 100 and a text 40 wide
    // the offsets are 8 at the left, 30 centred and 52 at the right.
    int dh = kNameMargin;
    if (f.textAlign == 1) dh = (span - width) / 2;
    if (f.textAlign == -1) dh = span - width - kNameMargin;
    // A name too wide for its space would otherwise start left of the content and run over the
    // glyph. Other styles keep the negative offset.
    if (dh < 0 && IsGlyphStyle(f.style)) dh = 0;
    // Puts the bottom of the font's line where a centred line of textHeight would end. With a
    // height of 22, textHeight 16 and a full line of 14, the line runs from 5 to 19.
    const int dv = (name.bottom - name.top + f.textHeight) / 2 - full;
    Offset(&name, dh, dv);
    name.right = static_cast<int16_t>(name.left + width);
    if (isPressedBevel) {
        ++name.top;
        ++name.left;
    }
    PluginCall(object, kHostSetPortTextMode, 0, kTextTransferMode);
    PluginCall(object, kHostMovePenTo, 0, name.left, name.top + metrics.ascent);
    PluginCall(object, kHostDrawTextRun, 0, Unit(text + 1), 0, text[0]);
    return name;
}

void WashOut(intptr_t object, ButtonRect name, int16_t height) {
    PenSnapshot pen{};
    SavePen(object, &pen);
    UsePattern(object, kGreyPattern);
    PluginCall(object, kHostSetPenMode, 0, kWashMode);
    // DrawName moved the bottom but did not fit it to the text, so the height is set here before
    // painting.
    name.bottom = static_cast<int16_t>(name.top + height);
    PluginCall(object, kHostRectPaint, 0, Unit(&name));
    RestorePen(object, &pen);
}

void DrawHiliteMark(intptr_t object, int8_t style, const Layout& layout, bool isThreeD) {
    const ButtonRect& box = layout.glyph;
    switch (style) {
    case kTransparent:
    case kOpaque:
    // Inverts the content only, so the one pixel frame of the rectangle style stays as it is.
    case kRectangle: PluginCall(object, kHostRectInvert, 0, Unit(&layout.content)); break;
    case kCheckBox:
        if (isThreeD) {
            PluginCall(object, kHostSetPenSize, 0, 2, 2);
            // For a glyph at 0 the strokes run between 3 and 7. The far end stops one pixel short
            // of symmetry because the pen is two pixels thick.
            Line(object, box.left + 3, box.top + 3, box.right - 5, box.bottom - 5);
            Line(object, box.left + 3, box.bottom - 5, box.right - 5, box.top + 3);
            PluginCall(object, kHostResetPen, 0);
        } else {
            Line(object, box.left, box.top, box.right - 1, box.bottom - 1);
            Line(object, box.left, box.bottom - 1, box.right - 1, box.top);
        }
        break;
    case kRadioButton: {
        ButtonRect dot = box;
        Inset(&dot, 3, 3);
        // Grown just as DrawFace grows the circle, which keeps the dot centred: circle -1 to 12,
        // dot 2 to 9, three pixels free on both sides.
        if (isThreeD) dot = GrownAtTopLeft(dot);
        PluginCall(object, kHostOvalPaint, Unit(&dot));
        PluginCall(object, kHostOvalFrame, Unit(&dot));
        break;
    }
    default: break;  // the bevel shows the press; 3 and 4 show nothing
    }
}

}  // namespace

// (update area or null)
QRV_PLUGIN_HANDLER(ButtonDraw) {
    const intptr_t object = Self(receiver);
    const auto* update = reinterpret_cast<const ButtonRect*>(a1);
    if (Send(object, msgGetVisible) == 0) return 0;
    if (PluginCall(object, kHostIsPrinting) != 0 && Send(object, msgGetDontPrint) != 0) return 0;
    // A copy, so the whole drawing works from one state and holds no pointer into the instance
    // across the messages and host calls below.
    const ButtonFields f = *FieldsOf(object);
    const intptr_t owner = Send(object, msgGetOwner);
    // The three-dimensional look is the owner's choice, not the button's; without an owner the
    // button is drawn flat.
    const bool isThreeD = owner != 0 && Send(owner, msgGetStyle) == 1;
    const ButtonRect bounds = RectOf(object);
    const bool isHilited = (f.stateFlags & kHiliteBit) != 0;
    const bool isDisabled = (f.stateFlags & kDisabledBit) != 0;
    const bool isPressedBevel = IsBevelStyle(f.style) && isHilited;
    if (f.style == kDefault) DrawDefaultFrame(object, update);
    // Zero makes LayOut reserve no icon space and skips the icon drawing below, whatever icon
    // number a check box or radio button has stored.
    const int16_t icon = IsGlyphStyle(f.style) ? 0 : f.icon;
    const int16_t size = f.textSize == 0 ? kUnsetTextSize : f.textSize;
    const Layout layout = LayOut(object, f, bounds, icon, size, isPressedBevel);
    // Has to precede DrawFace, which replaces these colours for the bevel styles.
    PluginCall(object, kHostSetColorIndexes, 0, f.backColor, f.foreColor);
    DrawFace(object, f, layout, bounds, isThreeD, isHilited);
    if (f.showName != 0) {
        const ButtonRect name = DrawName(object, f, layout.name, size, isPressedBevel);
        if (isDisabled) WashOut(object, name, f.textHeight);
    }
    if (icon != 0)
        PluginSuiteCall(object, kHostMiscSuite, kMiscDrawIconById, icon, Unit(&layout.icon), isDisabled ? 2 : 0);
    if (isDisabled) UsePattern(object, kBlackPattern);
    // Follows the name and icon because the plain styles invert the content with everything
    // already drawn in it.
    if (isHilited) DrawHiliteMark(object, f.style, layout, isThreeD);
    PluginCall(object, kHostResetColors, 0);
    return 0;
}

// (out rect): the default style's reaches one pixel further on every side.
QRV_PLUGIN_HANDLER(ButtonGetDrawRect) {
    const intptr_t object = Self(receiver);
    const intptr_t answer = SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    auto* rect = reinterpret_cast<ButtonRect*>(a1);
    // An empty rectangle must stay empty: growing one of zero size would turn it into an area of 2
    // by 2.
    if (rect != nullptr && FieldsOf(object)->style == kDefault && Plgr(object, kPlgrRectIsEmpty, a1) == 0) {
        Inset(rect, -1, -1);
    }
    return answer;
}

// (area, area copy out, opaque part out)
QRV_PLUGIN_HANDLER(ButtonGetOpaqueArea) {
    const intptr_t object = Self(receiver);
    const auto* area = reinterpret_cast<const ButtonRect*>(a1);
    auto* copy = reinterpret_cast<ButtonRect*>(a2);
    auto* opaque = reinterpret_cast<ButtonRect*>(a3);
    if (area == nullptr) return 0;
    // Written before the opaque part is looked at, so a caller may ask for the copy alone. With a
    // null area neither output is touched.
    if (copy != nullptr) *copy = *area;
    if (opaque == nullptr) return 0;
    const int8_t style = FieldsOf(object)->style;
    if (style == kOpaque || style == kRectangle) {
        const ButtonRect bounds = RectOf(object);
        // Without an overlap the result is cleared explicitly, so the answer does not depend on
        // what the intersection call left there. Styles other than these two, the bevels included,
        // report an empty part.
        if (Plgr(object, kPlgrRectIntersect, a1, Unit(&bounds), a3) == 0) *opaque = ButtonRect{0, 0, 0, 0};
    } else {
        *opaque = ButtonRect{0, 0, 0, 0};
    }
    return 0;
}

}  // namespace qrvbtn
