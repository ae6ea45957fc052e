// plugins/cardobjects/qrvgrp_p/group_drawing.cpp: the group's face, its frame
// (plain, or etched on a 3-D background) with a gap for the name in the top
// edge, and the name.
#include "plugins/cardobjects/qrvgrp_p/group_object.h"

namespace qrvgrp {
namespace {

// Space kept between the name and the left or right edge of the group; a centred name does not use
// it.
constexpr int16_t kNameInset = 8;
constexpr int16_t kGapMargin = 2;
constexpr int16_t kWhiteIndex = 0;

struct Rgb {
    uint16_t red, green, blue;
};
// Half intensity in each 16-bit channel; GroupDraw turns it into a colour index when it draws.
constexpr Rgb kEtchGrey{0x8000, 0x8000, 0x8000};


// The frame of b, its top edge open over the name box when there is one.
void FrameWithGap(intptr_t object, const GroupRect& b, bool showName, int16_t nameLeft, int16_t nameRight) {
    if (!showName) {
        PluginCall(object, kHostRectFrame, 0, Unit(&b));
        return;
    }
    // One pen path runs round the frame and stops short of closing it. With b from left 10 to
    // right 110 and a name from 18 to 48, it starts at 16, goes left to 10, down, right to 109,
    // up, and back left to 48. Right and bottom lie just outside the rectangle, hence the - 1.
    PluginCall(object, kHostMovePenTo, 0, nameLeft - kGapMargin, b.top);
    PluginCall(object, kHostDrawLineTo, 0, b.left, b.top);
    PluginCall(object, kHostDrawLineTo, 0, b.left, b.bottom - 1);
    PluginCall(object, kHostDrawLineTo, 0, b.right - 1, b.bottom - 1);
    PluginCall(object, kHostDrawLineTo, 0, b.right - 1, b.top);
    PluginCall(object, kHostDrawLineTo, 0, nameRight, b.top);
}

}  // namespace

QRV_PLUGIN_HANDLER(GroupDraw) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetVisible) == 0) return 0;
    if (PluginCall(object, kHostIsPrinting) != 0 && Send(object, msgGetDontPrint) != 0) return 0;
    // A copy, so that all steps below work with the same values although messages are sent in
    // between.
    const GroupFields f = *FieldsOf(object);
    GroupRect b{0, 0, 0, 0};
    Send(object, msgGetRect, Unit(&b));
    const bool showName = f.showName != 0;
    uint8_t name[256] = {0};
    int16_t nameLeft = b.left;
    int16_t nameRight = b.left;
    if (showName) {
        Send(object, msgGetName, Unit(name));
        // Font, size and face must be set before the width is measured, and they still hold when
        // the name is drawn at the end.
        PluginCall(object, kHostSetPortFontNumber, 0, f.textFont);
        PluginCall(object, kHostSetPortFontSize, 0, f.textSize);
        PluginCall(object, kHostSetPortFontFace, 0, f.textStyle);
        const auto width = static_cast<int16_t>(PluginCall(object, kHostMeasureTextRun, 0, Unit(name + 1), 0, name[0]));
        const int span = b.right - b.left;
        int shift = kNameInset;
        // For a span of 100 and a width of 30 the shift is 8 at the left, 35 centred and 62 at the
        // right. A name wider than the span gives a negative shift when centred, so it starts left
        // of the group.
        if (f.nameAlign == kAlignCenter) shift = (span - width) / 2;
        if (f.nameAlign == kAlignRight) shift = span - width - kNameInset;
        nameLeft = static_cast<int16_t>(b.left + shift);
        nameRight = static_cast<int16_t>(nameLeft + width);
        // Only the local b moves down. With a text height of 16, kFrame lowers the top edge by 8,
        // so that it runs beside the name, and kRectangle by 16, so that the box starts below it.
        if (f.style == kFrame) b.top = static_cast<int16_t>(b.top + f.textHeight / 2);
        if (f.style == kRectangle) b.top = static_cast<int16_t>(b.top + f.textHeight);
    }
    PluginCall(object, kHostSetColorIndexes, 0, f.backColor, f.foreColor);
    switch (f.style) {
        case kOpaque:
            PluginCall(object, kHostRectErase, 0, Unit(&b));
            break;
        case kRectangle:
            PluginCall(object, kHostRectErase, 0, Unit(&b));
            FrameWithGap(object, b, showName, nameLeft, nameRight);
            break;
        case kFrame:
            if (Send(Send(object, msgGetOwner), msgGetStyle) == 1) {
                // Etched: white on b and on b moved in by one, then grey one smaller.
                PluginCall(object, kHostSetColorIndexes, 0, f.backColor, kWhiteIndex);
                FrameWithGap(object, b, showName, nameLeft, nameRight);
                // The grey pass must come last: it covers the white top and left edges of b, which
                // leaves white just inside them and along the outer bottom and right.
                GroupRect inner{static_cast<int16_t>(b.top + 1), static_cast<int16_t>(b.left + 1), b.bottom, b.right};
                FrameWithGap(object, inner, showName, nameLeft, nameRight);
                const intptr_t grey = Plgr(object, kPlgrGetColorIndex, Unit(&kEtchGrey));
                PluginCall(object, kHostSetColorIndexes, 0, f.backColor, grey & 0xFFFF);
                GroupRect outer{b.top, b.left, static_cast<int16_t>(b.bottom - 1), static_cast<int16_t>(b.right - 1)};
                FrameWithGap(object, outer, showName, nameLeft, nameRight);
                // Brings back the group's own colour, or the name would be drawn in grey.
                PluginCall(object, kHostSetColorIndexes, 0, f.backColor, f.foreColor);
            } else {
                FrameWithGap(object, b, showName, nameLeft, nameRight);
            }
            break;
        default:
            break;
    }
    if (showName) {
        // The rectangle is asked for again because b.top may have been lowered. With top 20 and
        // text size 12 the pen goes to 33.
        GroupRect bounds{0, 0, 0, 0};
        Send(object, msgGetRect, Unit(&bounds));
        PluginCall(object, kHostMovePenTo, 0, nameLeft, bounds.top + 1 + f.textSize);
        PluginCall(object, kHostDrawTextRun, 0, Unit(name + 1), 0, name[0]);
    }
    PluginCall(object, kHostResetColors, 0);
    return 0;
}

}  // namespace qrvgrp
