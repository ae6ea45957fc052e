// plugins/cardobjects/qrvbtn_p/button_storage.cpp: the button's 18 bytes
// after the card object's block, the upgrade of old styles, and the text
// menus while the button is the selected part. The block, big-endian:
//   OFFSET  SIZE  FIELD
//      0      1   foreColor
//      1      1   backColor
//      2      1   showName
//      3      1   stateFlags (bit 0 hilite, bit 1 disabled)
//      4      1   autoHilite
//      5      1   reserved, kept as read
//      6      2   icon
//      8      1   style
//      9      1   textAlign
//     10      2   textFont
//     12      2   textSize
//     14      2   textStyle
//     16      2   textHeight
#include "plugins/cardobjects/qrvbtn_p/button_object.h"
#include "plugins/common/stored_fields.h"

namespace qrvbtn {
namespace {

using ButtonRecord =
    StoredFields<&ButtonFields::foreColor, &ButtonFields::backColor, &ButtonFields::showName, &ButtonFields::stateFlags,
                 &ButtonFields::autoHilite, &ButtonFields::reserved, &ButtonFields::icon, &ButtonFields::style,
                 &ButtonFields::textAlign, &ButtonFields::textFont, &ButtonFields::textSize, &ButtonFields::textStyle,
                 &ButtonFields::textHeight>;
static_assert(ButtonRecord::kSize == kStoredSize);

intptr_t AppMenuNumber(intptr_t object, intptr_t app, intptr_t which) {
    return PluginCall(object, kHostSendMessage, app, msgGetStandardMenuNumber, which, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

// (measure only, block, position)
QRV_PLUGIN_HANDLER(ButtonWriteObjectData) {
    return WriteRecordAfterCardObject<ButtonRecord, FieldsOf>(Self(receiver), a1, a2, a3);
}

// (block, position). The fields are replaced all at once; a block too short
// for the 18 bytes leaves them as they were.
QRV_PLUGIN_HANDLER(ButtonReadObjectData) {
    return ReadRecordAfterCardObject<ButtonRecord, FieldsOf, NothingAfterRead>(Self(receiver), a1, a2, a3, a4, a5, a6,
                                                                               a7, a8);
}

QRV_PLUGIN_HANDLER(ButtonReadAndUpgradeObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t length = Send(object, msgReadObjectData, a1, a2, a3, a4, a5);
    const int8_t style = FieldsOf(object)->style;
    if (style == kOldStyle3 || style == kOldStyle4) Send(object, msgSetStyle, kRectangle);
    return length;
}

QRV_PLUGIN_HANDLER(ButtonSetUpMenus) {
    const intptr_t object = Self(receiver);
    const intptr_t app = Obut(object, kObutGetApplicationObject);
    const intptr_t styleMenu = AppMenuNumber(object, app, 1);
    const intptr_t colorItem =
        PluginCall(object, kHostSendMessage, app, msgGetStandardMenuItem, 20, 0, 0, 0, 0, 0, 0, 0);
    SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    if (Obut(object, kObutIsModifyForbidden, object) != 0 || FieldsOf(object)->showName == 0) return 0;
    Menh(object, kMenhUpdateStyleMenus, object);
    PluginCall(object, kHostSetMenuItemEnabled, styleMenu, colorItem, 0);
    Menh(object, kMenhUpdateFontMenu, object);
    Menh(object, kMenhUpdateAlignMenu, object);
    return 0;
}

// (menu, item): the Style, Font, Align and Size menus, in that order.
QRV_PLUGIN_HANDLER(ButtonMenuCommand) {
    const intptr_t object = Self(receiver);
    if (Obut(object, kObutIsModifyForbidden, object) == 0) {
        const intptr_t app = Obut(object, kObutGetApplicationObject);
        constexpr int kEntries[] = {kMenhDoStyleMenuCommand, kMenhApplyFontMenuItem, kMenhApplyAlignMenuItem,
                                    kMenhApplySizeMenuItem};
        for (int k = 0; k < 4; ++k) {
            if (static_cast<int16_t>(a1) == static_cast<int16_t>(AppMenuNumber(object, app, k + 1))) {
                Menh(object, kEntries[k], object, a1, a2);
                return 0;
            }
        }
    }
    return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

}  // namespace qrvbtn
