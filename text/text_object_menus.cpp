// text/text_object_menus.cpp: the Edit menu of a text object and its font
// and size shortcut keys.
#include <algorithm>
#include <cstring>

#include "stack/stack.h"
#include "text/text_internal.h"

namespace {

// Item numbers count from 1 and must follow the menu's layout; 2 and 7 have no command here.
constexpr int16_t kUndoItem = 1;
constexpr int16_t kCutItem = 3;
constexpr int16_t kCopyItem = 4;
constexpr int16_t kPasteItem = 5;
constexpr int16_t kClearItem = 6;
constexpr int16_t kSelectAllItem = 8;
constexpr int32_t kSelectAllEnd = 32767;
// Must equal the length of the table, which StepSize also needs in ascending order.
constexpr int16_t kSizeCount = 9;  // of kSizeMenuSizes

bool IsSelectedAndActive(ObjectHandle object) {
    return Send(object, msgGetSelected) != 0 && Send(object, msgIsActive) != 0;
}

// Compares the length bytes first, so bytes past the shorter name are not read. The match is
// exact, upper and lower case included.
bool SamePascal(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// The Font menu item after (step 1) or before (step -1) the object's font; a
// font the menu lacks gives the last item.
int16_t FontItemFrom(ObjectHandle object, int16_t step) {
    // An empty menu gives 0: the loop does not run, and StepFont rejects any item below 1.
    const int16_t count = NumberOfMenuItems(MenuRecordForId(kFontMenuId));
    PascalString current;
    FontNameFromNumber(0, static_cast<int16_t>(Send(object, msgGetTextFont)), current);
    for (int16_t item = 1; item <= count; ++item) {
        PascalString name;
        MenuItemTextById(kFontMenuId, item, name);
        // Clamped, so stepping stops at either end instead of wrapping: in a menu of 12, a step on
        // from item 12 stays at 12, and a step back from 1 stays at 1.
        if (SamePascal(name, current)) return std::clamp<int16_t>(static_cast<int16_t>(item + step), 1, count);
    }
    return count;
}

void StepFont(ObjectHandle object, int16_t step) {
    const int16_t item = FontItemFrom(object, step);
    if (item < 1) return;
    PascalString name;
    MenuItemTextById(kFontMenuId, item, name);
    int16_t number = 0;
    // A menu name without a font number leaves the object's font as it is.
    if (FontNumberFromName(0, name, &number)) Send(object, msgSetTextFont, number);
}

// Finds the first table size not below the current one. If the table held 9, 10, 12, then from 10
// larger gives 12 and smaller gives 9; from 11, which is not in it, the search stops at 12, so
// larger takes 12 itself and smaller gives 10.
void StepSize(ObjectHandle object, bool larger) {
    const auto current = static_cast<int16_t>(Send(object, msgGetTextSize));
    int16_t n = 0;
    while (n < kSizeCount && kSizeMenuSizes[n] < current) ++n;
    if (!larger) {
        --n;
    } else if (n < kSizeCount && kSizeMenuSizes[n] == current) {
        ++n;
    }
    // Smaller at or below the first size makes n -1, and larger at the last size makes it 9; both
    // are brought back into the table.
    n = std::clamp<int16_t>(n, 0, kSizeCount - 1);
    Send(object, msgSetTextSize, kSizeMenuSizes[n]);
}

}  // namespace

void SetUpTextEditMenu(ObjectHandle object) {
    // Leaves the menu items as they stand when the object is not the one being edited.
    if (!IsSelectedAndActive(object) || Send(object, msgCanEditText) == 0) return;
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return;
    // Only fields can forbid changes; other text objects count as editable. Copy needs just a
    // selection, while Cut and Clear also need an editable text.
    const bool editable = IsKindOf(object, kFieldClassCode) ? !IsModifyForbidden(object) : true;
    const bool nonempty = EditFields(record)->selectionStart != EditFields(record)->selectionEnd;
    EnableMenuCommand(kEditMenuId, kCutItem, nonempty && editable);
    EnableMenuCommand(kEditMenuId, kCopyItem, nonempty);
    EnableMenuCommand(kEditMenuId, kClearItem, nonempty && editable);
    EnableMenuCommand(kEditMenuId, kSelectAllItem, true);
    EnableMenuCommand(kEditMenuId, kPasteItem, ClipboardHasData(kTextScrap) && editable);
    // Undo is offered only to the object that registered the last step. For a paint text the item
    // is not touched.
    if (!IsPaintText(object)) EnableMenuCommand(kEditMenuId, kUndoItem, IsHighlightOwner(object));
}

// True means that the command is used up; false leaves it to the caller.
bool DoTextEditMenuCommand(ObjectHandle object, int16_t menuId, int16_t item) {
    if (menuId != kEditMenuId || !RespondsTo(object, msgGetEditRecord) || !IsSelectedAndActive(object)) return false;
    if (Send(object, msgCanEditText) == 0 && Send(object, msgIsHandledWhole) == 0) return false;
    // Returns true even when the object does not answer the selector, so the command still counts
    // as handled.
    auto sendIfAnswered = [object](Selector selector, intptr_t a1 = 0, intptr_t a2 = 0) {
        if (RespondsTo(object, selector)) Send(object, selector, a1, a2);
        return true;
    };
    switch (item) {
        case kUndoItem:
            if (IsPaintText(object)) return false;
            BlinkHighlight();
            return true;
        case kCutItem: return sendIfAnswered(msgCut);
        case kCopyItem: return sendIfAnswered(msgCopy);
        case kPasteItem: return sendIfAnswered(msgPaste);
        case kClearItem: return sendIfAnswered(msgClear);
        case kSelectAllItem: return sendIfAnswered(msgSetSelection, 0, kSelectAllEnd);
        default: return false;
    }
}

// Period steps up and comma down: with Control and Shift through the fonts, with Control alone
// through the sizes. The font pair is tested first, and a match there does not go on to the sizes.
bool TextObjectShortcutKey(ObjectHandle object, uint8_t character, uint8_t keyCode, uint16_t modifiers) {
    const uint16_t controlShift = kModifierControl | kModifierShift;
    const bool nextFont = KeyMatchesShortcut(character, keyCode, modifiers, '.', controlShift);
    const bool previousFont = !nextFont && KeyMatchesShortcut(character, keyCode, modifiers, ',', controlShift);
    if (nextFont || previousFont) {
        // Stepping needs both the current value and a way to set it. An object lacking either
        // returns false, leaving the key unhandled; the size keys follow the same rule.
        if (!RespondsTo(object, msgGetTextFont) || !RespondsTo(object, msgSetTextFont)) return false;
        StepFont(object, nextFont ? 1 : -1);
        return true;
    }
    const bool larger = KeyMatchesShortcut(character, keyCode, modifiers, '.', kModifierControl);
    const bool smaller = !larger && KeyMatchesShortcut(character, keyCode, modifiers, ',', kModifierControl);
    if (!larger && !smaller) return false;
    if (!RespondsTo(object, msgGetTextSize) || !RespondsTo(object, msgSetTextSize)) return false;
    StepSize(object, larger);
    return true;
}
