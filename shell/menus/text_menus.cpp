// shell/menus/text_menus.cpp: the Text menu (11) with its Align (12), Size (13)
// and font (14) submenus: commands on a text object's style, and the items
// enabled and checked from the target's style.
#include "graphics/graphics.h"
#include "shell/menus/menu_commands.h"
#include "shell/dialogs/modal_loops.h"
#include "shell/dialogs/pickers.h"
#include "platform/user/user.h"

namespace {

// Text style travels two ways between the menus and a text object, both times as a style record
// with a mask naming the fields that count. Commands turn an item number into a face, font, size
// or alignment and send it to the object. The update functions read the object's style back,
// enable items according to the mask and check those that match. Both directions share the same
// item mappings, so a change to an item's position must be made in both.
constexpr int16_t kPlainItem = 1;
constexpr int16_t kFontDialogItem = 6;
constexpr int16_t kAlignItem = 7;
constexpr int16_t kSizeItem = 8;
constexpr int16_t kTextColorItem = 10;
// This counts within the Size menu; kTextColorItem, also 10, is an item of the Text menu.
constexpr int16_t kOtherSizeItem = 10;
// This bit lies outside the three style bits 1, 2 and 4 that the menu toggles, and
// ApplyTextStyleItem carries it over unchanged.
constexpr uint8_t kObjectFaceBit = 0x80;
constexpr uint8_t kFontDialogNameMax = 31;  // what RunFontChoiceDialog takes
constexpr uint32_t kCardObjectCode = FourCharCode("COBJ");

// The item number is in the high 16 bits: 0x0003000B gives item 3.
int16_t ItemOf(int32_t command) { return static_cast<int16_t>((command >> 16) & 0xFFFF); }

// Mask and style start at zero, so an object that fills in nothing yields an empty mask, and the
// update functions then disable their items.
int16_t StyleOf(ObjectHandle object, TextStyleRecord* style) {
    int16_t mask = 0;
    *style = TextStyleRecord{};
    Send(object, msgGetTextStyleRecord, &mask, style);
    return mask;
}

// Several callers leave the fields outside the mask at zero, so the mask must name just the field
// that was set.
void SetStyle(ObjectHandle object, int16_t mask, const TextStyleRecord& style) {
    Send(object, msgSetTextStyleRecord, mask, &style);
}

}  // namespace

// Item 1 clears the face and items 2 to 4 each flip one bit: item 3 turns face 1 into 3, and a
// second time back into 1.
uint8_t ToggleStyleForMenuItem(int16_t item, uint8_t face) {
    switch (item) {
        case 1: return 0;
        case 2: return static_cast<uint8_t>(face ^ 1);
        case 3: return static_cast<uint8_t>(face ^ 2);
        case 4: return static_cast<uint8_t>(face ^ 4);
        default: return face;
    }
}

void ApplyStyleMenuItem(ObjectHandle object, int32_t command) {
    int16_t item = ItemOf(command);
    if (item == kFontDialogItem) {
        ChooseFontForTextObject(object);
        return;
    }
    if (item == kTextColorItem) {
        // The picker opens at the pointer, in screen units.
        POINT pointer{};
        GetCursorPos(&pointer);
        // The vertical coordinate comes first in a CoordPoint, the reverse of POINT.
        const CoordPoint at{static_cast<int16_t>(pointer.y), static_cast<int16_t>(pointer.x)};
        PickColorForProperty(object, 0, at, msgGetTextColor, msgSetTextColor, nullptr, 0, 0, OffscreenWorldDepth(nullptr));
        return;
    }
    ApplyTextStyleItem(object, command);
}

void ChooseFontForTextObject(ObjectHandle object) {
    TextStyleRecord style;
    StyleOf(object, &style);
    PascalString name;
    FontNameFromNumber(0, style.fontNumber, name);
    // Lowering the length byte is enough to cut a Pascal string: a name of 40 characters becomes
    // its first 31.
    if (name[0] > kFontDialogNameMax) name[0] = kFontDialogNameMax;
    if (RunFontChoiceDialog(name) < 0) return;
    int16_t number = 0;
    // A name without a font number leaves the object's font alone, whereas ApplyFontMenuItem falls
    // back to font 1.
    if (!FontNumberFromName(0, name, &number)) return;
    style.fontNumber = number;
    SetStyle(object, kTextStyleFont, style);
}

// Returns the face that was applied, or 0 when the change is refused; 0 is also the result of
// choosing plain.
uint8_t ApplyTextStyleItem(ObjectHandle object, int32_t command) {
    int16_t item = ItemOf(command);
    bool isCardObject = IsKindOf(object, kCardObjectCode);
    // Text that is a card object's content data changes without leave to
    // modify the object itself.
    bool holdsContentText = isCardObject && Send(object, msgHoldsContentText) != 0;
    // Objects that are not card objects skip both permission tests. A card object must always pass
    // the user test, and the second one too unless it holds content text.
    if (isCardObject && (!IsModifyAllowedForUser(object) || (!holdsContentText && !IsModifyAllowed(object)))) return 0;
    uint8_t face = 0;
    Handle edit = reinterpret_cast<Handle>(Send(object, msgGetEditRecord));
    const EditRecord* fields = edit != nullptr ? static_cast<const EditRecord*>(edit->data) : nullptr;
    // A negative size in the edit record marks text with styles of its own, where there is no
    // single face to toggle.
    if (fields != nullptr && fields->size < 0) {
        // A styled text: the selection alone changes.
        BeginTextUpdate(object);
        TextStyleRecord style{};
        // Toggling from 0 yields just the bit to flip, such as 2 for item 3, and the toggle mode
        // applies it to the selection.
        face = ToggleStyleForMenuItem(item, 0);
        style.face = face;
        EditSetSelectionStyle(static_cast<int16_t>(kStyleModeFace | kStyleToggleFace), &style, 1, edit);
        EndTextUpdate(object);
    } else {
        TextStyleRecord style;
        StyleOf(object, &style);
        // The object bit is masked out and then put back from the old face: with 0x85, the plain
        // item gives 0x80 and not 0.
        face = static_cast<uint8_t>((ToggleStyleForMenuItem(item, style.face) & ~kObjectFaceBit) |
                                    (style.face & kObjectFaceBit));
        style.face = face;
        SetStyle(object, kTextStyleFace, style);
    }
    // The change is marked on the content data or on the object itself, whichever the text belongs
    // to.
    if (isCardObject) Send(object, holdsContentText ? msgSetDataChanged : msgSetPartChanged, 1);
    return face;
}

void ApplyFontMenuItem(ObjectHandle object, int16_t menuId, int16_t item) {
    PascalString name;
    MenuItemTextById(menuId, item, name);
    TextStyleRecord style{};
    if (!FontNumberFromName(0, name, &style.fontNumber)) style.fontNumber = 1;
    SetStyle(object, kTextStyleFont, style);
}

// Item 3 gets its -1 from the default branch, which it shares with numbers outside 1 to 4;
// ApplyAlignMenuItem turns those away beforehand.
int16_t AlignmentForMenuItem(int16_t item) {
    switch (item) {
        case 1: return kTextAlignLeft;
        case 2: return kTextAlignCentre;
        case 4: return 2;
        default: return -1;
    }
}

void ApplyAlignMenuItem(ObjectHandle object, int16_t menuId, int16_t item) {
    (void)menuId;
    if (item < 1 || item > 4) return;
    TextStyleRecord style{};
    style.alignment = AlignmentForMenuItem(item);
    SetStyle(object, kTextStyleAlignment, style);
}

int16_t SizeForMenuItem(int16_t item, int16_t currentSize) {
    // Items count from 1 and the table from 0, so item 3 takes kSizeMenuSizes[2].
    if (item >= 1 && item <= 9) return kSizeMenuSizes[item - 1];
    if (item == kOtherSizeItem) {
        // The sample shows in the current port's font.
        GraphicsPort* port = CurrentPort();
        return RunFontSizeDialog(currentSize, port != nullptr ? port->textFont : 0);
    }
    // Any other item keeps the current size, so setting the result changes nothing.
    return currentSize;
}

void ApplySizeMenuItem(ObjectHandle object, int16_t menuId, int16_t item) {
    (void)menuId;
    TextStyleRecord style;
    // The current size is needed first, as the starting value of the size dialog.
    StyleOf(object, &style);
    style.size = SizeForMenuItem(item, style.size);
    SetStyle(object, kTextStyleSize, style);
}

void UpdateStyleMenu(bool enabled, uint8_t face) {
    for (int16_t item = 1; item <= 4; ++item) {
        EnableMenuCommand(kTextMenuId, item, enabled);
        bool isChecked = false;
        // Plain is checked only when no bit is set; item n tests bit n - 2. Face 5 therefore
        // checks items 2 and 4.
        if (enabled) isChecked = item == kPlainItem ? face == 0 : (face & (1 << (item - 2))) != 0;
        MarkMenuItem(kTextMenuId, item, isChecked);
    }
}

void UpdateSizeMenu(bool enabled, int16_t size) {
    EnableMenuCommand(kTextMenuId, kSizeItem, enabled);
    // The loop starts at 0 to cover the menu itself. The test for 1 to 9 keeps item 0 from reading
    // before the size table and leaves the last item, which has no fixed size, unmarked.
    for (int16_t item = 0; item <= kOtherSizeItem; ++item) {
        EnableMenuCommand(kSizeMenuId, item, enabled);
        if (item >= 1 && item <= 9) MarkMenuItem(kSizeMenuId, item, enabled && size == kSizeMenuSizes[item - 1]);
    }
}

void UpdateAlignMenu(bool enabled, int16_t alignment) {
    for (int16_t item = 1; item <= 4; ++item) {
        EnableMenuCommand(kAlignMenuId, item, enabled);
        // The mapping used to apply an alignment also decides the check mark, so the item that set
        // it is the one shown.
        MarkMenuItem(kAlignMenuId, item, enabled && AlignmentForMenuItem(item) == alignment);
    }
    EnableMenuCommand(kTextMenuId, kAlignItem, enabled);
    EnableMenuCommand(kAlignMenuId, 0, enabled);
}

void UpdateFontMenu(bool enabled, int16_t fontNumber) {
    EnableMenuCommand(kTextMenuId, kFontDialogItem, enabled);
    PascalString fontName;
    FontNameFromNumber(0, fontNumber, fontName);
    int16_t count = StandardMenus().fontItemCount;
    for (int16_t item = 1; item <= count; ++item) {
        EnableMenuCommand(kFontMenuId, item, enabled);
        PascalString text;
        MenuItemTextById(kFontMenuId, item, text);
        // The lengths are compared first, so that the folded comparison runs over texts of equal
        // length and a name that merely begins like another does not match.
        bool isSame = text[0] == fontName[0] && EqualTextFolded(text + 1, fontName + 1, text[0]);
        MarkMenuItem(kFontMenuId, item, enabled && isSame);
    }
}

// One reading of the style serves both menus. The colour item does not follow the mask but whether
// the object answers the message that sets a text colour.
void UpdateStyleAndSizeMenus(ObjectHandle object) {
    TextStyleRecord style;
    int16_t mask = StyleOf(object, &style);
    UpdateStyleMenu((mask & kTextStyleFace) != 0, style.face);
    UpdateSizeMenu((mask & kTextStyleSize) != 0, style.size);
    EnableMenuCommand(kTextMenuId, kTextColorItem, RespondsTo(object, msgSetTextColor));
}

void UpdateFontMenuFor(ObjectHandle object) {
    TextStyleRecord style;
    int16_t mask = StyleOf(object, &style);
    UpdateFontMenu((mask & kTextStyleFont) != 0, style.fontNumber);
}

void UpdateAlignMenuFor(ObjectHandle object) {
    TextStyleRecord style;
    int16_t mask = StyleOf(object, &style);
    UpdateAlignMenu((mask & kTextStyleAlignment) != 0, style.alignment);
}
