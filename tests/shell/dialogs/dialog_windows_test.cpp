// tests/shell/dialogs/dialog_windows_test.cpp: dialogs made from templates, their
// items' handles, the stack of open dialogs, item changes, and the whole
// dialog drawn against a golden image.
#include <strings.h>

#include "tests/golden_image.h"
#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

// Opens dialogs and alerts from numbered templates and checks the windows, controls, texts and
// stack entries they get, how item changes reach the control or window behind an item, and the
// pixels of one drawn dialog. SetUp makes the frame window first and then starts the dialog
// manager. Tests may leave dialogs open, because TearDown destroys whatever is on top until the
// stack is empty. A test that uses CloseDialogWindow instead must free the item list and the
// dialog record itself.
class DialogWindows : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        frame = MakeFrame();
        InitDialogManager();
    }
    void TearDown() override {
        while (DialogWindow* top = TopModalDialog()) DestroyDialog(top);
        DialogsTest::TearDown();
    }
    static DialogItem Item(DialogWindow* dialog, int16_t item) {
        DialogItem header{};
        // EXPECT rather than ASSERT, because ASSERT can only leave a function that returns void.
        // After a failure the caller goes on with a zeroed header.
        EXPECT_TRUE(ReadDialogItem(dialog->items, item, &header));
        return header;
    }
    static WindowControl* Control(DialogWindow* dialog, int16_t item) {
        // The item stores its handle as an integer, and only for a control item does that handle
        // lead to a WindowControl. Text items hold a text handle and popups a window, so this must
        // not be used on them.
        return static_cast<WindowControl*>(HandleData(reinterpret_cast<Handle>(Item(dialog, item).handle)));
    }
    static std::string Text(Handle text) {
        // The text has no terminator; its length is the size of the handle.
        return std::string(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
    }
    WindowPortRecord* frame = nullptr;
};

TEST_F(DialogWindows, ATemplateMakesAHiddenDialogWindowWithItsItems) {
    DialogWindow* dialog = OpenDialogFromTemplate(200, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->window.dialog, 1);
    EXPECT_EQ(dialog->window.visible, 0);
    EXPECT_FALSE(IsWindowVisible(dialog->window.frameWindow));
    char className[32] = {};
    GetClassName(dialog->window.frameWindow, className, sizeof className);
    EXPECT_STREQ(className, "VortaDialogs");
    EXPECT_EQ(TitleOf(&dialog->window), "Every Item");
    EXPECT_EQ(dialog->window.port.portRect.right, 300);
    EXPECT_EQ(dialog->window.port.portRect.bottom, 200);
    EXPECT_EQ(reinterpret_cast<intptr_t>(dialog->window.owner), 77);  // the reference value
    EXPECT_EQ(dialog->defaultItem, 1);
    // This field holds the number of edit items less one: 0 here for one edit item, and -1 when
    // there are none.
    EXPECT_EQ(dialog->editCountLess1, 0);
    // The only edit item is current, its text all selected.
    EXPECT_EQ(dialog->currentEdit, 6);
    ASSERT_NE(dialog->editRecord, nullptr);
    EXPECT_EQ(TopModalDialog(), dialog);

    struct Row {
        int16_t item;
        int16_t kind;
        const char* title;
        uint8_t hilite;
    };
    // Item 9 has kItemDisabled in its type, which its control shows as the inactive hilite; the
    // enabled ones start at 0.
    const Row controls[] = {{1, kPushButtonKind, "OK", 0}, {3, kCheckBoxKind, "Check", 0},
                            {4, kRadioButtonKind, "Radio", 0}, {9, kCheckBoxKind, "Off", kHiliteInactive}};
    for (const Row& row : controls) {
        SCOPED_TRACE(row.item);
        WindowControl* control = Control(dialog, row.item);
        EXPECT_EQ(control->owner, &dialog->window);
        EXPECT_EQ(control->data, row.kind);
        EXPECT_EQ(PascalText(control->title), row.title);
        EXPECT_EQ(control->hilite, row.hilite);
        EXPECT_EQ(control->maximum, 1);
        EXPECT_EQ(control->visible, 1);
    }
    // The ^0 placeholder stays in the item's text when the dialog is opened; the text is not
    // rewritten.
    EXPECT_EQ(Text(reinterpret_cast<Handle>(Item(dialog, 5).handle)), "Name:\t^0   ");
    EXPECT_EQ(Text(reinterpret_cast<Handle>(Item(dialog, 6).handle)), "Hello");
    EXPECT_EQ(Item(dialog, 8).handle, 0);   // a user item
    EXPECT_EQ(Item(dialog, 10).handle, 0);  // pictures are never loaded
}

TEST_F(DialogWindows, MissingOrDamagedTemplatesOpenNothing) {
    struct Row {
        const char* what;
        DialogWindow* (*open)();
        ErrorCode code;
    };
    // Lambdas without captures turn into plain function pointers, so dialog and alert calls with
    // different arguments fit in one table.
    const Row rows[] = {
        {"no such dialog", [] { return OpenDialogFromTemplate(299, nullptr, kFrontOfList); }, kResourceNotFound},
        {"a short dialog", [] { return OpenDialogFromTemplate(210, nullptr, kFrontOfList); }, kTemplateTooShort},
        {"a dialog without its list", [] { return OpenDialogFromTemplate(212, nullptr, kFrontOfList); },
         kResourceNotFound},
        {"no such alert", [] { return OpenAlertWindow(299, kStopIcon); }, kResourceNotFound},
        {"a short alert", [] { return OpenAlertWindow(211, kStopIcon); }, kTemplateTooShort},
        {"an alert without its list", [] { return OpenAlertWindow(213, kStopIcon); }, kResourceNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.open(), nullptr);
        EXPECT_EQ(LastDialogTemplateError(), row.code);
        // A refused template must leave no entry on the stack, or the next row would start with a
        // dialog open.
        EXPECT_EQ(TopModalDialog(), nullptr);
    }
    // No input is queued here, so the call has to answer 0 without entering a modal loop.
    EXPECT_EQ(RunStopAlert(299, nullptr), 0);
}

TEST_F(DialogWindows, AnAlertGetsItsIconAsADisabledItemAtTheLeft) {
    DialogWindow* alert = OpenAlertWindow(220, kCautionIcon);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->window.visible, 0);
    EXPECT_EQ(TitleOf(&alert->window), "");
    // The template's own list has two items, as the alert without an icon shows below; the icon is
    // appended as the third, so the numbers of the others do not change.
    ASSERT_EQ(CountDialogItems(alert->items), 3);
    DialogItem icon = Item(alert, 3);
    EXPECT_EQ(icon.type, kItemDisabled | kItemIcon);
    CoordRect rect = icon.rect;
    EXPECT_TRUE(RectsEqual(rect, CoordRect{10, 20, 42, 52}));
    EXPECT_EQ(DialogItemDataWord(alert->items, 3), kCautionIcon);
    // Opened from the same template while the first alert is still up. Its count of 2 shows that
    // the icon appended for the first did not get into the list given to the second.
    DialogWindow* plain = OpenAlertWindow(220, kNoAlertIcon);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(CountDialogItems(plain->items), 2);
}

TEST_F(DialogWindows, OnlyTheTopmostDialogIsEnabledAndClosingPopsTheStack) {
    DialogWindow* first = OpenDialogFromTemplate(200, nullptr, kFrontOfList);
    DialogWindow* second = OpenDialogFromTemplate(230, nullptr, kFrontOfList);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TopModalDialog(), second);
    EXPECT_FALSE(IsWindowEnabled(first->window.frameWindow));
    EXPECT_TRUE(IsWindowEnabled(second->window.frameWindow));
    // Saved first, because the dialog record must not be read once DestroyDialog has run.
    HWND secondWindow = second->window.frameWindow;
    DestroyDialog(second);
    EXPECT_FALSE(IsWindow(secondWindow));
    EXPECT_EQ(TopModalDialog(), first);
    EXPECT_TRUE(IsWindowEnabled(first->window.frameWindow));
    // Closing releases the items and the window's controls; the list stays.
    CloseDialogWindow(first);
    EXPECT_EQ(first->window.controls, nullptr);
    EXPECT_EQ(first->editRecord, nullptr);
    // The list is still readable after closing, but its items must no longer name the released
    // control and text.
    EXPECT_EQ(Item(first, 1).handle, 0);
    EXPECT_EQ(Item(first, 5).handle, 0);
    EXPECT_EQ(TopModalDialog(), nullptr);
    // CloseDialogWindow leaves the list and the record to the caller. The list goes first, since
    // it is reached through the record.
    FreeHandle(first->items);
    FreePointer(first);
}

// The first of two dialogs closing takes its own entry, not the top one.
TEST_F(DialogWindows, ClosingADialogBelowTheTopRemovesItsOwnEntry) {
    DialogWindow* first = OpenDialogFromTemplate(200, nullptr, kFrontOfList);
    DialogWindow* second = OpenDialogFromTemplate(230, nullptr, kFrontOfList);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    DestroyDialog(first);
    EXPECT_EQ(TopModalDialog(), second);
    EXPECT_EQ(DialogOfWindow(&second->window), second);
    // The stack is a handle to a dynamic array whose header carries the count; one entry must be
    // left after the lower dialog is gone.
    EXPECT_EQ(static_cast<const DynArrayHeader*>(HandleData(ModalDialogStack()))->count, 1);
    EXPECT_TRUE(IsWindowEnabled(second->window.frameWindow));
    DestroyDialog(second);
    EXPECT_EQ(TopModalDialog(), nullptr);
}

TEST_F(DialogWindows, RunModalDialogWithNoDialogOpenAnswersZero) {
    ASSERT_EQ(TopModalDialog(), nullptr);
    // Any value but 0 would do: it shows that the 0 checked below was written by the call.
    int16_t item = 7;
    RunModalDialog(nullptr, &item);
    EXPECT_EQ(item, 0);
}

TEST_F(DialogWindows, ConcealingMovesAnItemAndItsControlFarRightOnceAndRevealingBringsThemBack) {
    DialogWindow* dialog = OpenDialogFromTemplate(200, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    ConcealDialogItem(dialog, 3);
    // The left edge goes from 20 to 16404. A second shift would give 32788, so concealing has to
    // notice that the item is already away.
    EXPECT_EQ(Item(dialog, 3).rect.left, 20 + 16384);
    EXPECT_EQ(Control(dialog, 3)->rect.left, 20 + 16384);
    ConcealDialogItem(dialog, 3);  // already concealed: unchanged
    EXPECT_EQ(Item(dialog, 3).rect.left, 20 + 16384);
    RevealDialogItem(dialog, 3);
    EXPECT_EQ(Item(dialog, 3).rect.left, 20);
    EXPECT_EQ(Control(dialog, 3)->rect.left, 20);
    // The only edit item, concealed, is current no more.
    ConcealDialogItem(dialog, 6);
    // -1 stands for no current edit item, and the edit record goes with it. Revealing the item
    // makes it current again without a separate selection.
    EXPECT_EQ(dialog->currentEdit, -1);
    EXPECT_EQ(dialog->editRecord, nullptr);
    RevealDialogItem(dialog, 6);
    EXPECT_EQ(dialog->currentEdit, 6);
}

TEST_F(DialogWindows, ItemsOutsideTheListAreLeftAlone) {
    DialogWindow* dialog = OpenDialogFromTemplate(200, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    // Marker values: lookups of items 11 and 0, just outside 1 to 10, must leave the caller's
    // variables as they were.
    int16_t type = 99;
    intptr_t handle = 99;
    CoordRect rect{1, 2, 3, 4};
    LookUpDialogItem(dialog, 11, &type, &handle, &rect);
    LookUpDialogItem(dialog, 0, &type, &handle, &rect);
    EXPECT_EQ(type, 99);
    EXPECT_EQ(handle, 99);
    CoordRect unchanged{5, 6, 7, 8};
    // The last argument carries the address of a rectangle as an integer, so the rectangle has to
    // live until the call returns.
    ChangeDialogItem(dialog, 11, kItemUser, 0, reinterpret_cast<intptr_t>(&unchanged));
    ConcealDialogItem(dialog, -3);
    SetEditItemStatic(dialog, 11, true);
    SelectEditItemText(dialog, 12, 0, 1);
    EXPECT_EQ(CountDialogItems(dialog->items), 10);
}

TEST_F(DialogWindows, AnEditItemTurnsStaticAndBack) {
    DialogWindow* dialog = OpenDialogFromTemplate(200, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    SetEditItemStatic(dialog, 6, true);
    EXPECT_EQ(Item(dialog, 6).type, kItemStaticText);
    EXPECT_EQ(dialog->editCountLess1, -1);
    EXPECT_EQ(dialog->currentEdit, -1);
    SetEditItemStatic(dialog, 6, true);  // not an edit item now: nothing
    // The count went from 0 to -1 with the first call; counting down again for an item that is
    // already static would give -2.
    EXPECT_EQ(dialog->editCountLess1, -1);
    SetEditItemStatic(dialog, 6, false);
    EXPECT_EQ(Item(dialog, 6).type, kItemEditText);
    EXPECT_EQ(dialog->editCountLess1, 0);
}

TEST_F(DialogWindows, TextsSetByTheirHandleReachTheEditRecordOfTheCurrentItem) {
    DialogWindow* dialog = OpenDialogFromTemplate(200, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    auto text = reinterpret_cast<Handle>(Item(dialog, 6).handle);
    SetItemHandleText(text, Pascal("Goodbye"));
    EXPECT_EQ(Text(text), "Goodbye");
    // Only the item's handle was passed to SetItemHandleText, not the dialog. The text is read
    // through the edit record here to show that the text being edited changed as well.
    auto* record = static_cast<EditRecord*>(HandleData(dialog->editRecord));
    EXPECT_EQ(Text(record->text), "Goodbye");
    PascalString read{};
    ItemHandleText(text, read);
    EXPECT_EQ(PascalText(read), "Goodbye");
}

TEST_F(DialogWindows, APopupItemHoldsAComboBoxWindowAndItsEntries) {
    DialogWindow* dialog = OpenDialogFromTemplate(200, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    CoordRect at{100, 170, 120, 280};
    // The popup codes stand where an item type would and choose an action; what the last two
    // arguments mean depends on it. Creating takes the address of a rectangle, while adding takes
    // a string.
    ChangeDialogItem(dialog, 8, kPopupCreate, 1, reinterpret_cast<intptr_t>(&at));
    DialogItem item = Item(dialog, 8);
    // A popup item's handle field names a window instead of a memory block, so it is checked
    // before being turned back into an HWND.
    ASSERT_TRUE(IsItemWindowHandle(item.handle));
    HWND popup = HandleFromIndex<HWND>(static_cast<uintptr_t>(item.handle));
    char className[32] = {};
    GetClassName(popup, className, sizeof className);
    EXPECT_EQ(strcasecmp(className, "COMBOBOX"), 0);
    EXPECT_EQ(GetParent(popup), dialog->window.frameWindow);
    ChangeDialogItem(dialog, 8, kPopupAdd, reinterpret_cast<intptr_t>("one"), 0);
    ChangeDialogItem(dialog, 8, kPopupAdd, reinterpret_cast<intptr_t>("two"), 0);
    // Entries are numbered from 1, so "zero" goes in front and the order becomes zero, one, two.
    ChangeDialogItem(dialog, 8, kPopupInsert, reinterpret_cast<intptr_t>("zero"), 1);
    EXPECT_EQ(SendMessage(popup, CB_GETCOUNT, 0, 0), 3);
    // An entry's item data is its enabled state, 1 for enabled. The combo box counts from 0, so
    // entry 2, disabled next, is index 1 there.
    EXPECT_EQ(SendMessage(popup, CB_GETITEMDATA, 0, 0), 1);
    ChangeDialogItem(dialog, 8, kPopupSetEnabled, 0, 2);
    EXPECT_EQ(SendMessage(popup, CB_GETITEMDATA, 1, 0), 0);
    ChangeDialogItem(dialog, 8, kPopupSelect, 0, 3);
    // The type is an input here as well: this value asks for the popup's selection, which comes
    // back as an entry number in the low 16 bits of the handle.
    int16_t type = kLookUpPopupSelection;
    intptr_t handle = 0;
    CoordRect rect{};
    LookUpDialogItem(dialog, 8, &type, &handle, &rect);
    EXPECT_EQ(handle & 0xFFFF, 3);
    ChangeDialogItem(dialog, 8, kPopupDelete, 0, 1);
    EXPECT_EQ(SendMessage(popup, CB_GETCOUNT, 0, 0), 2);
    // Disabling the item disables its window.
    ChangeDialogItem(dialog, 8, kItemDisabled | kItemUser, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(popup));
    CloseDialogWindow(dialog);
    EXPECT_FALSE(IsWindow(popup));
    FreeHandle(dialog->items);
    FreePointer(dialog);
}

// Every kind of item, in the light-grey style, with the default ring.
TEST_F(DialogWindows, ADialogOfEveryItemKindIsDrawnInTheLightGreyStyle) {
    // Gives ^0 in item 5 its text; it has to be set before the dialog is drawn.
    SetParameterTexts(Pascal("Tester"), nullptr, nullptr, nullptr);
    DialogWindow* dialog = OpenDialogFromTemplate(200, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    SetDialogItemValue(dialog, 3, 1);
    SetDialogItemValue(dialog, 4, 1);
    // The flag is shared state that counts while drawing. UpdateWindow paints at once, so the flag
    // can be put back to 0 before the checks and does not reach later tests.
    DefaultItemRingFlag() = 1;
    RevealWindow(&dialog->window);
    UpdateWindow(dialog->window.frameWindow);
    DefaultItemRingFlag() = 0;
    RECT box{};
    GetWindowRect(dialog->window.frameWindow, &box);
    backend::RgbImage screen = ScreenImage();
    backend::RgbImage area;
    area.width = box.right - box.left;
    area.height = box.bottom - box.top;
    for (int y = box.top; y < box.bottom; ++y) {
        // The image has three bytes for each pixel and no gap between rows, so the dialog's part
        // of row y starts at (y * width + left) * 3.
        const uint8_t* row = &screen.rgb[(static_cast<size_t>(y) * screen.width + box.left) * 3];
        area.rgb.insert(area.rgb.end(), row, row + area.width * 3);
    }
    ExpectGoldenImage("tests/shell/golden", "DialogOfEveryItemKind", area);
    // The background is the light grey, the edit item's inside white.
    POINT grey = ScreenPoint(&dialog->window, 150, 50);
    // The point 100, 118 is inside item 6, which covers 23 to 140 across and 110 to 126 down.
    POINT white = ScreenPoint(&dialog->window, 100, 118);
    EXPECT_EQ(Pixel(grey.x, grey.y), 0xC0C0C0u);
    EXPECT_EQ(Pixel(white.x, white.y), 0xFFFFFFu);
}

}  // namespace
}  // namespace dialogs_test
