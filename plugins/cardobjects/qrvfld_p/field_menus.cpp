// plugins/cardobjects/qrvfld_p/field_menus.cpp: the Edit, Font, Style, Size
// and Align menus while a field is the selected part.
#include "plugins/cardobjects/qrvfld_p/field_object.h"
#include "plugins/common/card_object_support.h"

namespace qrvfld {
namespace {

using card_objects::Menh;

// Menu numbers as they reach FieldMenuCommand in its first argument. The Font, Align and Size
// numbers are also passed on to the host's apply calls, so a change here reaches both.
constexpr intptr_t kEditMenu = 3;
constexpr intptr_t kStyleMenu = 11;
constexpr intptr_t kAlignMenu = 12;
constexpr intptr_t kSizeMenu = 13;
constexpr intptr_t kFontMenu = 14;
// Numbers from 65536 up do not fit in 16 bits and are never matched against a menu or item
// constant.
constexpr intptr_t kFirstNonMenuNumber = 65536;
constexpr intptr_t kWholeTextEnd = 32767;
// This bit rides in the same byte as the face bits but is no menu choice, so both branches of
// ApplyFace carry it over from the record they read.
constexpr uint8_t kFaceKeptBit = 0x80;
// With the face mask: the item's face is added to the text's own.
constexpr intptr_t kMaskFaceAdded = 0x80;
// Edit menu items.
constexpr intptr_t kUndoItem = 1;
constexpr intptr_t kCutItem = 3;
constexpr intptr_t kCopyItem = 4;
constexpr intptr_t kPasteItem = 5;
constexpr intptr_t kClearItem = 6;
constexpr intptr_t kSelectAllItem = 8;
// Style menu items.
constexpr intptr_t kPlainItem = 1;
constexpr intptr_t kFontChoiceItem = 6;
constexpr intptr_t kColorItem = 10;
// The face bit of Style menu items 1 to 9 in a multifont field.
constexpr uint8_t kItemFaceBits[] = {0x7F, 1, 2, 4, 8, 16, 0, 32, 64};
// Protection levels.
constexpr intptr_t kFullAccess = 0;
constexpr intptr_t kStyledOnly = 3;
constexpr intptr_t kUserModifyFrom = 4;

struct PointerPlace {
    int16_t vertical, horizontal;
};

bool IsMultiFont(intptr_t object) { return (SettingsOf(object)->optionFlags & kOptionMultiFont) != 0; }

// Levels 0 to 3 are answered as stored. From 4 up the application object is asked whether the user
// may modify: level 4 becomes 0 when it says yes, and stays 4 when it says no or there is no
// application object.
intptr_t EffectiveProtection(intptr_t object) {
    const intptr_t level = Obut(object, kObutProtectionLevel, object);
    if (level < kUserModifyFrom) return level;
    const intptr_t app = Obut(object, kObutGetApplicationObject);
    return app != 0 && SendTo(object, app, msgGetUserModify) != 0 ? kFullAccess : level;
}

void EditCommand(intptr_t object, intptr_t item) {
    switch (item) {
        case kUndoItem: Lang(object, kLangUndoStep); break;
        case kCutItem: Send(object, msgCut); break;
        case kCopyItem: Send(object, msgCopy); break;
        case kPasteItem: Send(object, msgPaste); break;
        case kClearItem: Send(object, msgClear); break;
        case kSelectAllItem: Send(object, msgSetSelection, 0, kWholeTextEnd); break;
        default: break;
    }
}

// Reads the current style record, changes the face alone and writes the record back with a mask
// that names just the face, so the other members read along with it are not applied.
intptr_t ApplyFace(intptr_t object, intptr_t item) {
    TextStyleRecord record{};
    int16_t asked = kMaskContentBits;
    Send(object, msgGetTextStyleRecord, Unit(&asked), Unit(&record));
    intptr_t mask = kMaskFace;
    if (IsMultiFont(object)) {
        // The item indexes a table of nine entries, so anything outside 1 to 9 must stop here.
        if (item < 1 || item > 9) return 0;
        const uint8_t bit = kItemFaceBits[item - 1];
        // Item 7 has no bit and so never counts as already set.
        const bool had = bit != 0 && (record.face & bit) == bit;
        // The item's bit replaces the other face bits instead of joining them: face 0x83 with item
        // 4 gives 0x84. Joining is left to the mask bit on the next line, set when the face lacked
        // the bit.
        record.face = static_cast<uint8_t>((record.face & kFaceKeptBit) | bit);
        if (item != kPlainItem && !had) mask |= kMaskFaceAdded;
    } else {
        const auto face = static_cast<uint8_t>(PluginCall(object, kHostApplyStyleMenuItem, item, record.face));
        // The host works out the new face from the item and the old one, but the kept bit comes
        // from the old record whatever the host answers: 0x81 over an old 0x02 gives 0x01.
        record.face = static_cast<uint8_t>((face & ~kFaceKeptBit) | (record.face & kFaceKeptBit));
    }
    return Send(object, msgSetTextStyleRecord, mask, Unit(&record));
}

// The colour picker's live choices and its last one land the same way.
void ApplyColor(intptr_t data, int16_t color) {
    // PickColor hands the object to the picker as callback data, and it comes back here as the
    // first argument.
    const intptr_t object = data;
    intptr_t port = 0;
    // The current port is saved first and restored last, because this also runs as a callback
    // while the picker is at work.
    Misc(object, kMiscGetCurrentPort, Unit(&port));
    Send(object, msgDrawingBatch, 1);
    if (Send(object, msgGetEditMode) != 0 && IsMultiFont(object)) {
        // The colour applies to a selection here, so the whole text is selected first and the
        // selection is then collapsed at the end. Both go straight to the text object, past the
        // field's own selection handler.
        SendToText(object, msgSetSelection, 0, kWholeTextEnd);
        Send(object, msgSetForeColor, color);
        SendToText(object, msgSetSelection, kWholeTextEnd, kWholeTextEnd);
    } else {
        Send(object, msgSetForeColor, color);
    }
    Send(object, msgDrawingBatch, 0);
    Misc(object, kMiscSetCurrentPort, port);
}

void PickColor(intptr_t object) {
    PointerPlace where{0, 0};
    Misc(object, kMiscPointerLocation, Unit(&where));
    const intptr_t depth = PluginCall(object, kHostGetDisplayDepth);
    // The old colour must be read before the picker opens, since live choices already change the
    // field. A negative answer then puts it back: old 5 and answer -1 apply 5.
    const auto old = static_cast<int16_t>(Send(object, msgGetForeColor));
    const auto chosen = static_cast<int16_t>(PluginSuiteCall(object, kHostCpdgSuite, kCpdgPickColor, Unit(&where),
                                                             old, reinterpret_cast<intptr_t>(&ApplyColor), object,
                                                             depth));
    ApplyColor(object, chosen < 0 ? old : chosen);
}

}  // namespace

// The card object sets its menus first and the text object's follow, so the field's updates come
// last.
QRV_PLUGIN_HANDLER(FieldSetUpMenus) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    if (FieldsOf(object)->chunkHilited != 0 || Send(object, msgGetCantModify) != 0) return 0;
    SendToText(object, msgSetUpMenus);
    if (!IsMultiFont(object)) return 0;
    const intptr_t level = EffectiveProtection(object);
    if (level == kFullAccess) Menh(object, kMenhUpdateAlignMenu, object);
    // Level 3 opens Font and Style only when the text object reports styled text, while Align
    // needs full access.
    if (level == kFullAccess || (level == kStyledOnly && Send(object, msgHasStyledText) != 0)) {
        Menh(object, kMenhUpdateFontMenu, object);
        Menh(object, kMenhUpdateStyleMenus, object);
    }
    return 0;
}

// (menu, item)
QRV_PLUGIN_HANDLER(FieldMenuCommand) {
    const intptr_t object = Self(receiver);
    const intptr_t menu = a1;
    const intptr_t item = a2;
    if (menu < kFirstNonMenuNumber) {
        switch (menu) {
            case kFontMenu: Menh(object, kMenhApplyFontMenuItem, object, kFontMenu, item); return 0;
            case kAlignMenu: Menh(object, kMenhApplyAlignMenuItem, object, kAlignMenu, item); return 0;
            case kSizeMenu: Menh(object, kMenhApplySizeMenuItem, object, kSizeMenu, item); return 0;
            case kEditMenu:
                if (Send(object, msgGetSelected) != 0 && Send(object, msgIsActive) != 0) {
                    // An item out of range does nothing but still counts as handled, so it does
                    // not go on to the card object.
                    if (item < kFirstNonMenuNumber) EditCommand(object, item);
                    return 0;
                }
                break;
            case kStyleMenu:
                if (item >= kFirstNonMenuNumber) return 0;
                if (item == kFontChoiceItem) {
                    // The font choice goes directly to the text object, so the field marks its
                    // data and the part as changed itself.
                    SendToText(object, msgChooseTextFont, 1, 1);
                    Send(object, msgSetDataChanged, 1);
                    Send(object, msgSetPartChanged, 1);
                    return 0;
                }
                if (item == kColorItem) {
                    PickColor(object);
                    return 0;
                }
                return ApplyFace(object, item);
            default: break;
        }
    }
    // Reached by other menus, by numbers from 65536 up, and by Edit commands while the field is
    // not both selected and active.
    return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

}  // namespace qrvfld
