// plugins/cardobjects/qrvbmp_p/bitmap_drawing.cpp: how the bounds divide
// between picture and name, drawing under clips with the frame styles, hit
// tests, the mouse messages with the clicked pixel's colour index, and the
// text menus of the name label.
#include <cstring>

#include "plugins/cardobjects/qrvbmp_p/bitmap_object.h"

namespace qrvbmp {
namespace {

// Handler arguments arrive as pointer-wide units, and only the low 32 bits count here. Going
// through the unsigned type drops whatever the upper half holds, so a unit whose low half is
// FFFFFFFF reads as -1 either way.
int32_t Argument(intptr_t unit) { return static_cast<int32_t>(static_cast<uint32_t>(unit)); }

// Command codes of the standard menu items.
constexpr intptr_t kStyleMenu = 1;
constexpr intptr_t kFontMenu = 2;
constexpr intptr_t kAlignMenu = 3;
constexpr intptr_t kSizeMenu = 4;
constexpr intptr_t kEditMenu = 6;
constexpr intptr_t kFontDialogItem = 10;
constexpr intptr_t kColorItem = 20;
// The four edit codes have to stay consecutive, because BitmapDisableEditItems counts from the
// first to the last.
constexpr intptr_t kFirstEditItem = 31;
constexpr intptr_t kLastEditItem = 34;
// The face codes 41 to 44 are used as an index into the four entries of kFaceBits in
// BitmapMenuCommand, so the range and that table must change together.
constexpr intptr_t kPlainItem = 41;
constexpr intptr_t kLastFaceItem = 44;

intptr_t LayerOf(intptr_t object) { return FieldsOf(object)->paintLayer; }
intptr_t LabelOf(intptr_t object) { return FieldsOf(object)->nameLabel; }

// PictureArea takes this height off the bottom and NameArea starts at the same line, so both must
// get it from here to meet exactly.
int16_t LineHeight(intptr_t object) { return static_cast<int16_t>(Send(object, msgGetLineHeight)); }

// The bounds less the name line, and for the shadow style less room for the frame. With top 0,
// left 0, bottom 80, right 100 and a line height of 12, the bottom becomes 68; a shadowed part
// with an owner is then inset to 2, 2, 66, 98, and top and left go back to 1 unless the owner's
// style is 1.
BitmapRect PictureArea(intptr_t object) {
    BitmapRect area = RectOf(object);
    area.bottom = static_cast<int16_t>(area.bottom - LineHeight(object));
    if (FieldsOf(object)->style == kShadow) {
        const intptr_t owner = Send(object, msgGetOwner);
        if (owner != 0) {
            Plgr(object, kPlgrRectInset, Unit(&area), 2, 2);
            // BitmapDraw makes the same test of the owner's style to choose between the sunken and
            // the shadowed frame, so the room left here must follow any change there.
            if (SendTo(object, owner, msgGetStyle) != 1) {
                area.top = static_cast<int16_t>(area.top - 1);
                area.left = static_cast<int16_t>(area.left - 1);
            }
        }
    }
    return area;
}

// With the name switched off this is an empty rectangle at the origin, which BitmapGetChildRect
// hands on as the label's place. Otherwise it is the bottom line at the full width of the bounds,
// without the inset that the shadow style gives the picture.
BitmapRect NameArea(intptr_t object) {
    if ((FieldsOf(object)->flags & kShowNameBit) == 0) return BitmapRect{0, 0, 0, 0};
    BitmapRect area = RectOf(object);
    area.top = static_cast<int16_t>(area.bottom - LineHeight(object));
    return area;
}

// The view draws the part of the update area inside its rectangle.
void DrawClipped(intptr_t object, intptr_t view, BitmapRect area, const BitmapRect* update) {
    // The clip is pushed even if nothing turns out to need drawing, and the one pop at the end
    // matches it. A return added in between would leave the clip in force for whatever is drawn
    // next.
    PluginCall(object, kHostPushClipRect, Unit(&area));
    BitmapRect common{0, 0, 0, 0};
    // No update area means the view draws its whole rectangle.
    if (update == nullptr) {
        common = area;
        SendTo(object, view, msgDraw, Unit(&common));
    } else if (Plgr(object, kPlgrRectIntersect, Unit(&area), Unit(update), Unit(&common)) != 0) {
        SendTo(object, view, msgDraw, Unit(&common));
    }
    PluginCall(object, kHostPopClip);
}

// The colour index of the picture's pixel under the point; 0 without a
// picture.
int32_t PixelIndexAt(intptr_t object, const BitmapPoint* point) {
    const intptr_t layer = LayerOf(object);
    // A layer that cannot hand out its picture counts as having none. The 0 answered then cannot
    // be told from a pixel whose colour index really is 0.
    if (point == nullptr || !RespondsTo(object, layer, msgGetPictureHandle)) return 0;
    intptr_t world = 0;
    SendTo(object, layer, msgGetPictureHandle, Unit(&world));
    if (world == 0) return 0;
    const BitmapRect bounds = RectOf(object);
    // The point and the bounds share one coordinate system, while the pixel is looked up from the
    // picture's own corner. With bounds at left 40 and top 30, a click at h 55, v 42 reads pixel
    // 15, 12.
    return static_cast<int32_t>(
        Plgr(object, kPlgrGetOffscreenPixel, world, point->h - bounds.left, point->v - bounds.top));
}

// The colour index and a return, as a zero-ended parameter text.
void SendClickMessage(intptr_t object, const char* name, const BitmapPoint* point) {
    // This is a counted text: the first byte holds the length. Index 17 gives 2, '1', '7', and
    // appending character 13 makes it 3, '1', '7', 13.
    uint8_t number[256] = {0};
    PluginCall(object, kHostIntegerToText, PixelIndexAt(object, point), Unit(number));
    Misc(object, kMiscAppendChar, 13, Unit(number));
    // A count byte reaches at most 255, so the copy leaves at least the last byte of the 257 at
    // zero, and that zero ends the text for SendScriptMessage.
    char parameter[257] = {0};
    std::memcpy(parameter, number + 1, number[0]);
    SendScriptMessage(object, name, parameter);
}

intptr_t Application(intptr_t object) { return Obut(object, kObutGetApplicationObject); }
// The constants above are codes, not menu positions. The application object translates them into
// the numbers in use, so a menu or item from a command has to be compared with these answers and
// not with the codes themselves.
intptr_t MenuNumber(intptr_t object, intptr_t which) {
    return SendTo(object, Application(object), msgGetStandardMenuNumber, which);
}
intptr_t MenuItem(intptr_t object, intptr_t code) {
    return SendTo(object, Application(object), msgGetStandardMenuItem, code);
}

// The colour picker shows each colour on the label at once; the current
// port is kept around it.
void ApplyPickedColor(intptr_t data, int16_t color) {
    // PickLabelColor passes the object to the picker as the callback's data, and this is where it
    // comes back.
    const intptr_t object = data;
    intptr_t port = 0;
    Misc(object, kMiscGetCurrentPort, Unit(&port));
    Send(object, msgSetLabelTextColor, color);
    Misc(object, kMiscSetCurrentPort, port);
}

// The label's colour is read before the picker opens, because ApplyPickedColor overwrites it with
// each colour tried.
void PickLabelColor(intptr_t object) {
    BitmapPoint where{0, 0};
    Misc(object, kMiscPointerLocation, Unit(&where));
    const auto old = static_cast<int16_t>(Send(object, msgGetLabelTextColor));
    const intptr_t depth = PluginCall(object, kHostGetDisplayDepth);
    const auto chosen =
        static_cast<int16_t>(PluginSuiteCall(object, kHostCpdgSuite, kCpdgPickColor, Unit(&where), old,
                                             reinterpret_cast<intptr_t>(&ApplyPickedColor), object, depth));
    // A negative answer means no colour was chosen, so the old one is put back over the last one
    // tried.
    Send(object, msgSetLabelTextColor, chosen < 0 ? old : chosen);
}

void ChooseLabelFont(intptr_t object) {
    uint8_t name[256] = {0};
    PluginCall(object, kHostFontNameFromNumber, 0, Send(object, msgGetFontNumber), Unit(name));
    // Only the count is lowered: a name of 40 characters is offered as its first 31, and the bytes
    // after them are no longer part of the text.
    if (name[0] > 31) name[0] = 31;
    // The buffer carries the current font name into the dialog and the chosen one out. A negative
    // answer leaves the label's font as it was.
    if (PluginCall(object, kHostRunListChoiceDialog, Unit(name)) < 0) return;
    int16_t number = 0;
    PluginCall(object, kHostFontNumberFromName, 0, Unit(name), Unit(&number));
    Send(object, msgSetFontNumber, number);
}

}  // namespace

// (update area)
QRV_PLUGIN_HANDLER(BitmapDraw) {
    const intptr_t object = Self(receiver);
    const auto* update = reinterpret_cast<const BitmapRect*>(a1);
    if (Send(object, msgGetVisible) == 0) return 0;
    if (PluginCall(object, kHostIsPrinting) != 0 && Send(object, msgGetDontPrint) != 0) return 0;
    BitmapRect bounds = RectOf(object);
    BitmapRect common{0, 0, 0, 0};
    // The intersection only decides whether anything of the part needs drawing; DrawClipped works
    // out the overlap again for the picture and for the name. Without an update area the whole
    // part is drawn.
    if (update != nullptr && Plgr(object, kPlgrRectIntersect, Unit(&bounds), Unit(update), Unit(&common)) == 0) {
        return 0;
    }
    // The picture comes first, then the name, then the frame, so that the frame lies on top of
    // both.
    DrawClipped(object, LayerOf(object), PictureArea(object), update);
    if ((FieldsOf(object)->flags & kShowNameBit) != 0 && LabelOf(object) != 0) {
        DrawClipped(object, LabelOf(object), NameArea(object), update);
    }
    const BitmapFields f = *FieldsOf(object);
    if (f.style == kRectangle) {
        // The frame colours stay set until they are reset, so each setting here is paired with a
        // reset after the frame is drawn.
        PluginCall(object, kHostSetColorIndexes, 0, f.backColor, f.foreColor);
        PluginCall(object, kHostRectFrame, 0, Unit(&bounds));
        PluginCall(object, kHostResetColors, 0);
    } else if (f.style == kShadow) {
        BitmapRect frame = bounds;
        // The shadow frame goes round the picture only and leaves the name line below it, while
        // the rectangle style frames the whole bounds.
        frame.bottom = static_cast<int16_t>(frame.bottom - LineHeight(object));
        const intptr_t owner = Send(object, msgGetOwner);
        if (owner != 0 && SendTo(object, owner, msgGetStyle) == 1) {
            Plgr(object, kPlgrDrawSunkenFrame, 0, Unit(&frame));
        } else {
            PluginCall(object, kHostSetColorIndexes, 0, f.backColor, f.foreColor);
            Plgr(object, kPlgrFrameRectShadowed, Unit(&frame));
            PluginCall(object, kHostResetColors, 0);
        }
    }
    return 0;
}

// (point)
QRV_PLUGIN_HANDLER(BitmapContainsPoint) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetVisible) == 0) return 0;
    const intptr_t inBounds = SendToCardObject(object, msgContainsPoint, a1, a2, a3, a4, a5, a6, a7, a8);
    // While editing, the whole bounds answer to the pointer, so a transparent picture can be
    // picked up by its empty places too.
    if (InEditMode(object)) return inBounds;
    if (inBounds == 0 || a1 == 0) return 0;
    const auto& point = *reinterpret_cast<const BitmapPoint*>(a1);
    bool hit = false;
    // For a transparent picture the layer decides whether the point hits it; in the other styles
    // any point of the picture area counts.
    if (FieldsOf(object)->style == kTransparent) {
        hit = SendTo(object, LayerOf(object), msgContainsPoint, a1) != 0;
    } else {
        hit = RectHasPoint(object, point, PictureArea(object));
    }
    // The label is asked only when the picture was missed, so a click on the name still counts as
    // a click on the part.
    if (!hit) hit = SendTo(object, LabelOf(object), msgContainsPoint, a1) != 0;
    return hit ? 1 : 0;
}

// (out rectangle)
QRV_PLUGIN_HANDLER(BitmapGetPaintRect) {
    if (a1 != 0) *reinterpret_cast<BitmapRect*>(a1) = PictureArea(Self(receiver));
    return 0;
}

// (part number, out rectangle)
QRV_PLUGIN_HANDLER(BitmapGetChildRect) {
    const intptr_t object = Self(receiver);
    if (a2 == 0) return 0;
    const int32_t part = Argument(a1);
    // A part number that is neither the name nor the picture gets the full bounds.
    BitmapRect rect = part == kNamePart      ? NameArea(object)
                      : part == kPicturePart ? PictureArea(object)
                                             : RectOf(object);
    *reinterpret_cast<BitmapRect*>(a2) = rect;
    return 0;
}

// (point, event part, modifiers, click count)
QRV_PLUGIN_HANDLER(BitmapMouseDown) {
    const intptr_t object = Self(receiver);
    // Only a count of exactly 2 is a double click; a third click in a row goes out as another
    // mousedown.
    SendClickMessage(object, Argument(a4) == 2 ? "doubleclick" : "mousedown", reinterpret_cast<const BitmapPoint*>(a1));
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapMouseStillDown) {
    const intptr_t object = Self(receiver);
    if (!InEditMode(object)) SendClickMessage(object, "mousestilldown", reinterpret_cast<const BitmapPoint*>(a1));
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapMouseUp) {
    const intptr_t object = Self(receiver);
    if (InEditMode(object) || a1 == 0) return 0;
    // The release counts only over the part. The test goes through BitmapContainsPoint, so with a
    // transparent picture the layer has its say here too.
    if (Send(object, msgContainsPoint, a1) != 0) {
        SendClickMessage(object, "mouseup", reinterpret_cast<const BitmapPoint*>(a1));
    }
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapSetUpMenus) {
    const intptr_t object = Self(receiver);
    // The card object sets up its menus first, and the items below are then switched on or off
    // over its result.
    SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    if (Send(object, msgGetCantModify) != 0) return 0;
    intptr_t level = Obut(object, kObutProtectionLevel, object);
    // Levels 4 and 5 count as 0 when the application lets the user modify. Level 4 with that leave
    // gets the text menus, without it the handler stops at the next test, and level 3 skips the
    // text menus but still has its edit items disabled.
    if ((level == 4 || level == 5) && SendTo(object, Application(object), msgGetUserModify) != 0) level = 0;
    if (level != 0 && level != 3) return 0;
    const BitmapFields f = *FieldsOf(object);
    if (level == 0 && (f.flags & kShowNameBit) != 0) {
        const intptr_t font = Send(object, msgGetFontNumber);
        const intptr_t styleMenu = MenuNumber(object, kStyleMenu);
        PluginCall(object, kHostUpdateFontMenu, 1, font);
        PluginCall(object, kHostSetMenuItemEnabled, styleMenu, MenuItem(object, kFontDialogItem), 1);
        PluginCall(object, kHostUpdateStyleMenu, 1, Send(object, msgGetFontFace));
        PluginCall(object, kHostUpdateSizeMenu, 1, Send(object, msgGetFontSize), font);
        Misc(object, kMiscUpdateAlignMenu, 1, Send(object, msgGetTextJustify));
        PluginCall(object, kHostSetMenuItemEnabled, styleMenu, MenuItem(object, kColorItem), 1);
    }
    Send(object, msgDisableEditItems);
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapDisableEditItems) {
    const intptr_t object = Self(receiver);
    const intptr_t editMenu = MenuNumber(object, kEditMenu);
    for (intptr_t code = kFirstEditItem; code <= kLastEditItem; ++code) {
        PluginCall(object, kHostSetMenuItemEnabled, editMenu, MenuItem(object, code), 0);
    }
    return 0;
}

// (menu, item)
QRV_PLUGIN_HANDLER(BitmapMenuCommand) {
    const intptr_t object = Self(receiver);
    const auto menu = static_cast<int16_t>(a1);
    const auto item = static_cast<int16_t>(a2);
    // Menu and item numbers are compared as 16-bit values on both sides, since the command's
    // arguments and the application's answers both arrive as wider units.
    if (menu == static_cast<int16_t>(MenuNumber(object, kStyleMenu))) {
        if (item == static_cast<int16_t>(MenuItem(object, kColorItem))) {
            PickLabelColor(object);
            return 0;
        }
        if (item == static_cast<int16_t>(MenuItem(object, kFontDialogItem))) {
            ChooseLabelFont(object);
            return 0;
        }
        // Each face item toggles its own bit and the plain item clears them all. With face 3, the
        // item of code 43 picks entry 2 of the table, bit 2, and leaves 1; code 41 gives 0. An
        // item that matches none of the codes sets the present face again.
        auto face = static_cast<uint8_t>(Send(object, msgGetFontFace));
        for (intptr_t code = kPlainItem; code <= kLastFaceItem; ++code) {
            if (item != static_cast<int16_t>(MenuItem(object, code))) continue;
            constexpr uint8_t kFaceBits[] = {0, 1, 2, 4};
            const uint8_t bit = kFaceBits[code - kPlainItem];
            face = bit == 0 ? 0 : static_cast<uint8_t>(face ^ bit);
            break;
        }
        Send(object, msgSetFontFace, face);
        return 0;
    }
    if (menu == static_cast<int16_t>(MenuNumber(object, kFontMenu))) {
        uint8_t name[256] = {0};
        // The font is found by the item's text and not by its position, so the order of the font
        // menu does not matter.
        PluginSuiteCall(object, kHostMenhSuite, kMenhMenuItemText, a1, a2, Unit(name));
        int16_t number = 0;
        PluginCall(object, kHostFontNumberFromName, 0, Unit(name), Unit(&number));
        Send(object, msgSetFontNumber, number);
        return 0;
    }
    if (menu == static_cast<int16_t>(MenuNumber(object, kAlignMenu))) {
        Send(object, msgSetTextJustify, Misc(object, kMiscAlignmentForMenuItem, a2));
        return 0;
    }
    if (menu == static_cast<int16_t>(MenuNumber(object, kSizeMenu))) {
        const intptr_t size = PluginCall(object, kHostSizeForSizeMenuItem, a2, Send(object, msgGetFontSize), 0);
        Send(object, msgSetFontSize, size);
        return 0;
    }
    // A menu that is none of the four belongs to the card object, which gets the command with its
    // arguments unchanged.
    return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

}  // namespace qrvbmp
