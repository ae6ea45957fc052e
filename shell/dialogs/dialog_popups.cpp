// shell/dialogs/dialog_popups.cpp: pop-up menus shown in a box of a dialog: the box
// with the current item's text and a drop shadow, and the menu tracked over
// it when the pointer is in the box.
#include "graphics/graphics.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/events.h"
#include "shell/menus/menu_commands.h"

namespace {

constexpr int16_t kBoxHeight = 20;
constexpr int16_t kBoxTextInset = 13;
constexpr int16_t kBoxWidthExtra = 26;
constexpr int16_t kShadowInset = 3;
constexpr int16_t kSrcOrTextMode = 1;

}  // namespace

int32_t PopUpMenuInRect(MenuHandle menu, int16_t currentItem, const CoordRect& rect) {
    MenuRecord* fields = MenuRecordOf(menu);
    if (fields == nullptr) return 0;
    if (currentItem < 1 || currentItem > NumberOfMenuItems(menu)) currentItem = 1;
    MeasureMenuItems(menu);
    CoordPoint pointer{};
    ReadPointerLocation(&pointer);
    if (pointer.h < rect.left || pointer.h >= rect.left + fields->widestItem || pointer.v < rect.top ||
        pointer.v >= rect.top + kBoxHeight) {
        return 0;
    }
    // TrackPopUpMenu takes the current port's coordinates and converts them
    // itself. A menu already in its parent stays there afterwards.
    bool isInserted = fields->parentMenu != nullptr && fields->position < 0;
    if (isInserted) InsertMenuIntoParent(menu, -1);
    int16_t menuId = fields->menuId;
    int32_t choice = TrackPopUpMenu(menu, static_cast<int16_t>(rect.top + 1), static_cast<int16_t>(rect.left + 1),
                                    currentItem);
    if (isInserted) RemoveMenuFromParent(menuId);
    return choice;
}

void DrawPopUpMenuBox(MenuHandle menu, int16_t currentItem, const CoordRect& rect, int16_t width, bool isDisabled) {
    // The disabled box is drawn as the enabled one.
    (void)isDisabled;
    MenuRecord* fields = MenuRecordOf(menu);
    if (fields == nullptr) return;
    if (width == 0) MeasureMenuItems(menu);
    PascalString text;
    if (currentItem < 1 || currentItem > NumberOfMenuItems(menu)) {
        GetMenuTitle(menu, text);
    } else {
        GetMenuItemText(menu, currentItem, text);
    }
    SetPortFontNumber(0, 0);
    SetPortFontSize(0, 12);
    SetPortFontFace(0, 0);
    SetPortTextMode(kSrcOrTextMode);
    ResetColors();
    if (width == 0) {
        width = static_cast<int16_t>(PascalTextWidth(text) + kBoxWidthExtra);
        if (fields->widestItem + 1 >= width) width = static_cast<int16_t>(fields->widestItem + 1);
    }
    CoordRect box{rect.top, rect.left, static_cast<int16_t>(rect.top + kBoxHeight),
                  static_cast<int16_t>(rect.left + width)};
    RectErase(&box);
    RectFrame(&box);
    MovePenTo(PackPoint(static_cast<int16_t>(box.left + kShadowInset), box.bottom));
    DrawLineTo(box.right, box.bottom);
    DrawLineTo(box.right, static_cast<int16_t>(box.top + kShadowInset));
    MovePenTo(PackPoint(static_cast<int16_t>(box.left + kBoxTextInset), static_cast<int16_t>(box.top + kBoxTextInset)));
    DrawPascalText(text);
}

int32_t PopUpMenuOverItem(DialogWindow* dialog, int16_t item, MenuHandle menu, int16_t currentItem) {
    CoordRect rect{};
    DialogItemRect(dialog, item, &rect);
    return PopUpMenuInRect(menu, currentItem, rect);
}

void DrawPopUpMenuItem(DialogWindow* dialog, int16_t item, MenuHandle menu, int16_t currentItem) {
    int16_t type = 0;
    intptr_t handle = 0;
    CoordRect rect{};
    LookUpDialogItem(dialog, item, &type, &handle, &rect);
    DrawPopUpMenuBox(menu, currentItem, rect, 0, (type & kItemDisabled) != 0);
}
