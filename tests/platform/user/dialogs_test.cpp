// tests/platform/user/dialogs_test.cpp: dialog templates, the dialog loop
// and keyboard, the standard controls and the message box.
#include <cstring>

#include "tests/platform/user/dialog_fixture.h"

namespace user_test {
namespace {

using Strings = std::vector<std::string>;

// Builds dialogs from in-memory templates, drives them with queued input or direct messages, and
// checks results, window state and the logs that dialog procedures write. The procedures are plain
// functions, so they reach a test's log through file-level pointers such as this one, which are
// null while nothing is being logged. Tests of modal calls queue their keys first, because the
// call returns only after the dialog has ended. Tests of modeless dialogs pump the queue
// themselves.
std::vector<std::string>* dialogLog = nullptr;
// What LoggingDialogProc answers to WM_INITDIALOG. TRUE leaves the first focus to the dialog
// manager; FALSE would say that the procedure has placed the focus itself.
int initFocusAnswer = TRUE;

// Ends the dialog on OK or Cancel with 100 plus the button's id, so 101 and 102 cannot be mistaken
// for a bare id or for the -1 of a failed call. OwnerDrawProc, TallItemsProc and ScrollLoggingProc
// pass on to it what they do not handle.
BOOL LoggingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogLog != nullptr) {
        if (message == WM_INITDIALOG) dialogLog->push_back("INITDIALOG " + std::to_string(lParam));
        if (message == WM_COMMAND) {
            // Here wParam holds the control's id, and lParam packs the control's handle in its low
            // word and the notification code in its high word. A clicked button has code 0, so OK
            // gives "COMMAND 1 0".
            dialogLog->push_back("COMMAND " + std::to_string(LOWORD(wParam)) + " " +
                                 std::to_string(HIWORD(static_cast<uintptr_t>(lParam))));
        }
    }
    if (message == WM_INITDIALOG) {
        return initFocusAnswer;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // EndDialog only marks a modal dialog as finished; the value comes back from the DialogBox
        // call once its loop stops.
        EndDialog(dialog, 100 + LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class Dialogs : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        RegisterLoggedClass("Logged");
        owner = MakeWindow("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400);
        // Takes the messages left from creating the owner, so they do not mix with the test's own
        // input.
        Pump();
        dialogLog = &events;
        initFocusAnswer = TRUE;
    }
    void TearDown() override {
        // Cleared before the base tear-down, so a dialog procedure called during it logs nothing.
        dialogLog = nullptr;
        UserTest::TearDown();
    }
    // OK (default), Cancel, an edit field and a list box.
    std::vector<uint8_t> Template(DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME) {
        // The order of the items is also the tab order: 1, 2, 10, 15. The list box has to stay
        // last with an empty text, because ADamagedTemplateMakesNoDialog finds its class code by
        // counting back from the end.
        DialogTemplateBuilder b(style, 10, 10, 160, 100, "Test");
        b.Item(110, 6, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 0x80, "OK");
        b.Item(110, 24, 40, 14, IDCANCEL, WS_TABSTOP, 0x80, "Cancel");
        b.Item(6, 6, 90, 12, 10, WS_TABSTOP | WS_BORDER, 0x81, "text");
        // Without LBS_NOTIFY the list would not tell the dialog of selections and double clicks.
        b.Item(6, 24, 90, 60, 15, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0x83, "");
        return b.Bytes();
    }
    HWND owner = nullptr;
    std::vector<std::string> events;
};

TEST_F(Dialogs, ATemplateMakesItsControlsInDialogUnitsAndFocusesTheFirstTabStop) {
    std::vector<uint8_t> bytes = Template(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 77);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(events, (Strings{"INITDIALOG 77"}));
    // The low word is the average character width and the high word the height; a horizontal
    // dialog unit is a quarter of the first, a vertical one an eighth of the second. With base
    // units of 8 by 16, the edit field would start 6 * 8 / 4 = 12 pixels in, and be 180 wide and
    // 24 high.
    DWORD units = GetDialogBaseUnits();
    HWND edit = GetDlgItem(dialog, 10);
    ASSERT_NE(edit, nullptr);
    RECT rect;
    GetWindowRect(edit, &rect);
    // GetWindowRect answers in screen coordinates, so the dialog's client origin is mapped to the
    // screen as well before the two are subtracted.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(rect.left - origin.x, 6 * LOWORD(units) / 4);
    EXPECT_EQ(rect.right - rect.left, 90 * LOWORD(units) / 4);
    EXPECT_EQ(rect.bottom - rect.top, 12 * HIWORD(units) / 8);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
    char text[16];
    // The answer is the length without the terminating zero.
    EXPECT_EQ(GetDlgItemText(dialog, 10, text, sizeof text), 4);
    EXPECT_STREQ(text, "text");
    // The mask picks out one flag, as a button's dialog code can carry others.
    EXPECT_EQ(SendDlgItemMessage(dialog, IDOK, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    // The answer has the default button's id in the low word and, in the high word, DC_HASDEFID to
    // say that there is one.
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ADamagedTemplateMakesNoDialog) {
    std::vector<uint8_t> bytes = Template();
    // Three bytes end inside the four-byte style. Fourteen cover the style, the count, the four
    // words and the menu byte, but not the class byte. The last length lacks only the final item's
    // creation byte count.
    for (size_t keep : {size_t{3}, size_t{14}, bytes.size() - 1}) {
        SCOPED_TRACE(keep);
        EXPECT_EQ(CreateDialogIndirectParam(nullptr, bytes.data(), keep, owner, LoggingDialogProc, 0), nullptr);
        // The modal form reports failure as -1, not as null, since its result is a number.
        EXPECT_EQ(DialogBoxIndirectParam(nullptr, bytes.data(), keep, owner, LoggingDialogProc, 0), -1);
    }
    std::vector<uint8_t> badClass = bytes;
    // Back from the end come the creation byte count, the zero that ends the empty text, and then
    // the class code.
    badClass[bytes.size() - 3] = 0;  // the last item's class code becomes 0
    EXPECT_EQ(CreateDialogIndirectParam(nullptr, badClass.data(), badClass.size(), owner, LoggingDialogProc, 0), nullptr);
}

TEST_F(Dialogs, DialogBoxRunsWithTheOwnerDisabledAndReturnTakesTheDefaultButton) {
    std::vector<uint8_t> bytes = Template();
    // The keys must be waiting before the dialog opens, because nothing after the next call runs
    // until they have ended it.
    KeyDown(VK_RETURN);
    KeyUp(VK_RETURN);
    int result = DialogBoxIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 1);
    EXPECT_EQ(result, 100 + IDOK);
    // The Return key arrives as an ordinary click of the default button: id 1 with notification
    // code 0.
    EXPECT_EQ(events, (Strings{"INITDIALOG 1", "COMMAND 1 0"}));
    // Ending the modal loop has to enable the owner again and also give it back the activation.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(Dialogs, EscapeAndTheCloseCommandAnswerCancel) {
    std::vector<uint8_t> bytes = Template();
    // The key-down alone ends the dialog, so no release is queued.
    KeyDown(VK_ESCAPE);
    // Both ways of closing reach LoggingDialogProc as WM_COMMAND with IDCANCEL, which is 2, so the
    // result is 102.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 0), 100 + IDCANCEL);
    // Alt+F4 on the dialog: WM_CLOSE, which DefDlgProc turns into IDCANCEL.
    KeyDown(VK_MENU);
    KeyDown(VK_F4);
    KeyUp(VK_F4);
    KeyUp(VK_MENU);
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 0), 100 + IDCANCEL);
}

TEST_F(Dialogs, TabMovesThroughTheTabStopsInOrderAndShiftTabBack) {
    std::vector<uint8_t> bytes = Template(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 0);
    // The steps below count from the OK button, so any other starting focus would make them
    // meaningless.
    ASSERT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
    // Queues one Tab, between a press and a release of Shift if asked, runs the queue until it is
    // empty as a modeless dialog's message loop would, and returns the id of the control that then
    // has the focus.
    auto press = [&](bool shift) {
        if (shift) KeyDown(VK_SHIFT);
        KeyDown(VK_TAB);
        KeyUp(VK_TAB);
        if (shift) KeyUp(VK_SHIFT);
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The dialog has to see each message first, as it turns Tab into a focus move. A true
            // answer means the message has been dealt with and must not be dispatched a second
            // time.
            if (!IsDialogMessage(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessage(&message);
            }
        }
        return GetDlgCtrlID(GetFocus());
    };
    EXPECT_EQ(press(false), IDCANCEL);
    EXPECT_EQ(press(false), 10);
    // The edit field takes its text whole as it gets the focus by Tab.
    EXPECT_EQ(SendDlgItemMessage(dialog, 10, EM_GETSEL, 0, 0), MAKELONG(0, 4));
    EXPECT_EQ(press(false), 15);
    // Past the last tab stop the focus wraps round to the first, and with Shift it goes from the
    // first back to the last.
    EXPECT_EQ(press(false), IDOK);
    EXPECT_EQ(press(true), 15);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, KeysTypedAheadOfATabGoToTheFieldTheTabFocuses) {
    DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 160, 60, "Two");
    b.Item(6, 6, 90, 12, 10, WS_TABSTOP | WS_BORDER, 0x81, "one");
    b.Item(6, 24, 90, 12, 11, WS_TABSTOP | WS_BORDER, 0x81, "");
    std::vector<uint8_t> bytes = b.Bytes();
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 0);
    // Field 10 must start with the focus, or the Tab would not lead to field 11.
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), 10);
    // One burst, all waiting before the first message is taken.
    KeyDown(VK_TAB);
    KeyUp(VK_TAB);
    KeyDown('X');
    // The character is queued while field 10 still has the focus. It must go to the field that has
    // the focus when it is taken, which by then is 11.
    Type("x");
    KeyUp('X');
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessage(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    char text[16];
    GetDlgItemText(dialog, 10, text, sizeof text);
    // An "x" here would mean that the text was tied to a window when it was queued, before the Tab
    // had run.
    EXPECT_STREQ(text, "one");
    GetDlgItemText(dialog, 11, text, sizeof text);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 11);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, TheEditFieldTakesDoubleByteCharactersWhole) {
    std::vector<uint8_t> bytes = Template(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 0);
    HWND edit = GetDlgItem(dialog, 10);
    SetFocus(edit);
    // Start and end are both 4, which puts the caret behind "text" with nothing selected, so that
    // typing appends instead of replacing.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(4, 4));
    Type("\x93\xFA");  // one double-byte character, as two WM_CHAR bytes
    // Backspace has to remove both bytes. If it took only the second, a stray lead byte would stay
    // in front of the "a".
    KeyDown(VK_BACK);
    KeyUp(VK_BACK);
    Type("a");
    Pump();
    char text[16];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "texta");
    Type("\x93\xFA");
    // Left has to step over both bytes, so that Delete starts at the character's first byte and
    // takes out the pair.
    KeyDown(VK_LEFT);
    KeyDown(VK_DELETE);
    Pump();
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "texta");
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ListBoxMessagesKeepItemsSelectionAndData) {
    std::vector<uint8_t> bytes = Template(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 0);
    HWND list = GetDlgItem(dialog, 15);
    // The template does not ask for a sorted list, so the items keep this order: Gothic 0, Mincho
    // 1, Arial 2, Courier 3.
    for (const char* name : {"Gothic", "Mincho", "Arial", "Courier"}) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // A start of -1 searches from the top. The match is on the beginning of an item and ignores
    // case, so "min" finds Mincho and selects it.
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("min")), 1);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // A search that finds nothing must leave the selection on Mincho.
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Times")), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    char text[16];
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "Arial");
    EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 2, 42), 0);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 42);
    // The answer is the number of items left. The item removed lies above the selection, so the
    // selected index drops from 1 to 0 with its item.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);  // Mincho moved up
    // Index 9 lies past the three items left.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(text)), LB_ERR);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ADoubleClickInAListNotifiesSelectionAndDoubleClick) {
    std::vector<uint8_t> bytes = Template(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 0);
    HWND list = GetDlgItem(dialog, 15);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    Pump();
    int itemHeight = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Two pixels into the second row: the first covers 0 to itemHeight - 1, so this point falls on
    // "two".
    POINT at{5, itemHeight + 2};
    ClientToScreen(list, &at);
    // Drops the WM_INITDIALOG entry and anything else logged so far, so that only the clicks are
    // compared.
    events.clear();
    Press(at.x, at.y);
    Release(at.x, at.y);
    // At the same point and with no time added in between, the second press makes a double click.
    Press(at.x, at.y);
    Release(at.x, at.y);
    Pump();
    // The focus notice comes first because the press takes the focus away from the OK button.
    EXPECT_EQ(events, (Strings{"COMMAND 15 4", "COMMAND 15 1", "COMMAND 15 2"}));  // focus, selection, double click
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, TheListsScrollBarScrollsByArrowAndByDraggingTheThumb) {
    std::vector<uint8_t> bytes = Template(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, LoggingDialogProc, 0);
    HWND list = GetDlgItem(dialog, 15);
    for (int i = 0; i < 20; ++i) {
        std::string item = "item " + std::to_string(i);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    Pump();
    int minimum = 0;
    int maximum = 0;
    GetScrollRange(list, SB_VERT, &minimum, &maximum);
    RECT client;
    GetClientRect(list, &client);
    // The division counts whole rows only; a row that is partly shown does not count.
    int visible = client.bottom / static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // The largest top index is the one that puts the last item in the bottom row: with 8 rows
    // visible it would be 20 - 8 = 12.
    EXPECT_EQ(maximum, 20 - visible);
    RECT frame;
    GetWindowRect(list, &frame);
    // The middle of the bar's width, with one pixel taken off for the list's border.
    int barX = frame.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2;
    int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // The down arrow: one line.
    Press(barX, frame.bottom - 1 - arrow / 2);
    Release(barX, frame.bottom - 1 - arrow / 2);
    Pump();
    // The list's first visible item and the bar's position have to move together, so both are
    // checked after each action.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    // The thumb, dragged to the bottom: the last page.
    int thumbY = frame.top + 1 + arrow + arrow / 2 + 1;
    // The point skips the border and the up arrow and goes a little over half an arrow further,
    // onto the thumb, which is only one step from the top.
    Press(barX, thumbY);
    // Dragging 100 pixels beyond the list shows that the position stops at the maximum.
    Move(barX, frame.bottom + 100);
    Release(barX, frame.bottom + 100);
    Pump();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), maximum);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), maximum);
    DestroyWindow(dialog);
}

std::vector<std::string>* drawLog = nullptr;

// WM_MEASUREITEM and WM_DRAWITEM end here, but a WM_COMMAND from control 20 is logged and still
// goes on to LoggingDialogProc. While drawLog is null everything goes there.
BOOL OwnerDrawProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM && drawLog != nullptr) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // The item height in the structure is left as it came, so the control keeps the height it
        // proposed.
        drawLog->push_back("MEASURE " + std::to_string(measure->CtlType) + " " + std::to_string(measure->CtlID));
        return TRUE;
    }
    if (message == WM_DRAWITEM && drawLog != nullptr) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        drawLog->push_back("DRAW " + std::to_string(static_cast<int>(draw->itemID)) +
                           ((draw->itemState & ODS_SELECTED) != 0 ? " selected" : ""));
        return TRUE;
    }
    if (message == WM_COMMAND && drawLog != nullptr && LOWORD(wParam) == 20) {
        drawLog->push_back("NOTIFY " + std::to_string(HIWORD(static_cast<uintptr_t>(lParam))));
    }
    return LoggingDialogProc(dialog, message, wParam, lParam);
}

// Gives owner-drawn items a height of 25. A plain list sends no WM_MEASUREITEM, so its height
// comes from its font.
BOOL TallItemsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 25;
        return TRUE;
    }
    return LoggingDialogProc(dialog, message, wParam, lParam);
}

TEST_F(Dialogs, AnOwnerDrawnListKeepsItsMeasuredHeightWhenItsFontChanges) {
    DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 160, 100, "Lists");
    b.Item(6, 6, 60, 60, 30, WS_BORDER, 0x83, "");
    b.Item(80, 6, 60, 60, 31, WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0x83, "");
    std::vector<uint8_t> bytes = b.Bytes();
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, TallItemsProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND plain = GetDlgItem(dialog, 30);
    HWND drawn = GetDlgItem(dialog, 31);
    // The check after the font change proves nothing unless the measured height was taken up in
    // the first place.
    ASSERT_EQ(SendMessage(drawn, LB_GETITEMHEIGHT, 0, 0), 25);
    LRESULT plainHeight = SendMessage(plain, LB_GETITEMHEIGHT, 0, 0);
    // A negative height asks for characters of 40 pixels, leaving out internal leading. That is
    // well above 25, so a drawn list that followed its font would show it.
    HFONT big = CreateFont(-40, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    ASSERT_NE(big, nullptr);
    SendMessage(plain, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    SendMessage(drawn, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    EXPECT_GT(SendMessage(plain, LB_GETITEMHEIGHT, 0, 0), plainHeight);  // a plain list follows its font
    EXPECT_EQ(SendMessage(drawn, LB_GETITEMHEIGHT, 0, 0), 25);
    // The lists still refer to the font, so the dialog goes before the font is deleted.
    DestroyWindow(dialog);
    DeleteObject(big);
}

TEST_F(Dialogs, AnOwnerDrawnComboBoxMeasuresDrawsAndClosesUpWithTheChoice) {
    std::vector<std::string> draws;
    // Has to be set before the dialog is created, since the measuring and the first focus notice
    // come during that call.
    drawLog = &draws;
    DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 160, 100, "Combo");
    // The height of 60 units is meant for the dropped list; closed, the box is only as tall as its
    // field, which is checked below.
    b.Item(6, 6, 90, 60, 20, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0x85, "");
    std::vector<uint8_t> bytes = b.Bytes();
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, OwnerDrawProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND combo = GetDlgItem(dialog, 20);
    // Control type 3 is a combo box, and notification 3 says that it got the focus.
    EXPECT_EQ(draws, (Strings{"MEASURE 3 20", "NOTIFY 3"}));  // measured, then focused as the first tab stop
    for (const char* item : {"Red", "Green", "Blue"}) {
        // The answer is the index the new item went to, which then addresses its data.
        LRESULT index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), 1);
    }
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    RECT rect;
    GetWindowRect(combo, &rect);
    int itemHeight = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(rect.bottom - rect.top, itemHeight + 6);  // as tall as its field
    // Lets the painting caused by the set-up happen now, so that clearing the log removes it.
    Pump();
    draws.clear();
    // Open the list with a press on the field; choose "Blue" by a release on it.
    Press(rect.left + 5, rect.top + 5);
    Release(rect.left + 5, rect.top + 5);
    // The dropped list starts below the field with a one-pixel border. Two whole rows are skipped,
    // and half a row more aims at the middle of "Blue". With rows of 16 pixels that is 1 + 32 + 8
    // = 41 below the field.
    int blueY = rect.bottom + 1 + 2 * itemHeight + itemHeight / 2;
    Move(rect.left + 5, blueY);
    Press(rect.left + 5, blueY);
    Release(rect.left + 5, blueY);
    Pump();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    Strings notices;
    // Draw entries fall between the notices, and how many there are does not matter here, so only
    // the notices are compared in order.
    for (const std::string& entry : draws) {
        // Searching back from position 0 can match only at the start, which makes this a prefix
        // test.
        if (entry.rfind("NOTIFY", 0) == 0) notices.push_back(entry);
    }
    EXPECT_EQ(notices, (Strings{"NOTIFY 7", "NOTIFY 1", "NOTIFY 8"}));  // drop down, change, close up
    // It is enough that "Blue" was painted as selected at least once.
    EXPECT_NE(std::find(draws.begin(), draws.end(), "DRAW 2 selected"), draws.end());
    char text[16];
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "Green");
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 7, 0), CB_ERR);
    // Cleared while draws still exists, since destroying the dialog can still call OwnerDrawProc.
    drawLog = nullptr;
    DestroyWindow(dialog);
}

std::vector<std::string>* scrollLog = nullptr;

BOOL ScrollLoggingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && scrollLog != nullptr) {
        // For a scroll bar control, the high word of lParam holds the bar's handle, and its id
        // tells the two bars apart in the log.
        auto bar = HandleFromIndex<HWND>(HIWORD(static_cast<uintptr_t>(lParam)));
        scrollLog->push_back(std::string(message == WM_HSCROLL ? "H " : "V ") + std::to_string(wParam) + " " +
                             std::to_string(GetDlgCtrlID(bar)));
        return TRUE;
    }
    return LoggingDialogProc(dialog, message, wParam, lParam);
}

TEST_F(Dialogs, ScrollBarControlsKeepTheirRangeAndTellTheDialogOfClicks) {
    std::vector<std::string> scrolls;
    scrollLog = &scrolls;
    DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 160, 100, "Bars");
    b.Item(6, 6, 100, 10, 40, SBS_HORZ, 0x84, "");
    b.Item(120, 6, 10, 80, 41, SBS_VERT, 0x84, "");
    std::vector<uint8_t> bytes = b.Bytes();
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), bytes.size(), owner, ScrollLoggingProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND across = GetDlgItem(dialog, 40);
    HWND down = GetDlgItem(dialog, 41);
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    // The answer packs the minimum in the low word and the maximum in the high word; a new bar has
    // both at 0.
    EXPECT_EQ(SendMessage(across, SBM_GETRANGE, 0, 0), MAKELONG(0, 0));
    SetScrollRange(across, SB_CTL, 0, 10, FALSE);
    // SBM_SETPOS answers the position before the change: 0 here, and 3 when 99 is asked for.
    EXPECT_EQ(SendMessage(across, SBM_SETPOS, 3, TRUE), 0);
    EXPECT_EQ(GetScrollPos(across, SB_CTL), 3);
    EXPECT_EQ(SendMessage(across, SBM_SETPOS, 99, FALSE), 3);
    EXPECT_EQ(SendMessage(across, SBM_GETPOS, 0, 0), 10);  // held to the range
    // The old position 0 lies below the new minimum, so the bar has to move up to 5.
    SendMessage(down, SBM_SETRANGE, FALSE, MAKELONG(5, 50));
    EXPECT_EQ(SendMessage(down, SBM_GETRANGE, 0, 0), MAKELONG(5, 50));
    EXPECT_EQ(GetScrollPos(down, SB_CTL), 5);
    EXPECT_EQ(GetScrollPos(across, SB_VERT), 0);  // a control has no frame bars
    Pump();  // painted without trouble
    RECT rect;
    GetWindowRect(across, &rect);
    Press(rect.right - 2, rect.top + 2);  // the right arrow
    Release(rect.right - 2, rect.top + 2);
    SetScrollPos(across, SB_CTL, 0, TRUE);
    Pump();
    GetWindowRect(down, &rect);
    // At its minimum the thumb sits at the top of the track, so a point 30 pixels above the lower
    // end is beneath it and asks for a page down.
    Press(rect.left + 2, rect.bottom - 30);  // the track below the thumb
    Release(rect.left + 2, rect.bottom - 30);
    Pump();
    // Code 1 is a line down or right and 3 a page down. Code 8 ends the scrolling when the button
    // is released, so each click gives two entries.
    EXPECT_EQ(scrolls, (Strings{"H 1 40", "H 8 40", "V 3 41", "V 8 41"}));
    scrollLog = nullptr;
    DestroyWindow(dialog);
}

TEST_F(Dialogs, AMessageBoxAnswersTheButtonChosenAndBeeps) {
    struct Row {
        const char* name;
        UINT type;
        // Pressed in turn, and all queued before the box opens.
        std::vector<int> keys;
        int expected;
    };
    // Alone, OK also answers Escape, but with Cancel present Escape takes that. In the fourth row
    // MB_DEFBUTTON2 makes No the default, and in the fifth Tab moves from Yes to No before Return.
    const Row rows[] = {
        {"Return on OK", MB_OK, {VK_RETURN}, IDOK},
        {"Escape on OK alone", MB_OK | MB_ICONHAND, {VK_ESCAPE}, IDOK},
        {"Escape with Cancel", MB_OKCANCEL | MB_ICONQUESTION, {VK_ESCAPE}, IDCANCEL},
        {"the second button by default", MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        {"Tab then Return", MB_YESNO | MB_ICONEXCLAMATION, {VK_TAB, VK_RETURN}, IDNO},
        {"a mnemonic", MB_YESNO, {'Y'}, IDYES},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int key : row.keys) {
            KeyDown(key);
            // The letter's character is queued as text of its own, between the press and the
            // release of its key.
            if (key == 'Y') Type("y");
            KeyUp(key);
        }
        // The counter runs on from row to row, so each box is checked for adding exactly one.
        int beeps = user::BeepsSoFar();
        EXPECT_EQ(MessageBox(owner, "A line of text.", "Caption", row.type | MB_TASKMODAL), row.expected);
        EXPECT_EQ(user::BeepsSoFar(), beeps + 1);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

}  // namespace
}  // namespace user_test

namespace user_test {
namespace {

// What the owner saw of the window named by WM_ENTERIDLE, while it lived.
struct IdleNote {
    WPARAM kind;
    std::string className;
    HWND windowOwner;
};
// Filled by IdleOwnerProc and shared by the idle tests, so each one clears it before the loop it
// watches.
std::vector<IdleNote> idleNotes;

// An owner that ends a dialog or a menu the first time it hears they idle.
LRESULT IdleOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE) {
        auto idle = reinterpret_cast<HWND>(lParam);
        char className[32] = {};
        GetClassName(idle, className, sizeof className);
        // Noted before the dialog is told to end, because the test reads the notes only after the
        // window is gone.
        idleNotes.push_back({wParam, className, GetWindow(idle, GW_OWNER)});
        // The 5 tells this ending apart from the 9 of TimedDialogProc.
        if (wParam == MSGF_DIALOGBOX) EndDialog(reinterpret_cast<HWND>(lParam), 5);
        // The Escape waits in the queue for the menu loop, which closes the pop-up when it takes
        // it.
        if (wParam == MSGF_MENU) PostMessage(window, WM_KEYDOWN, VK_ESCAPE, 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A dialog that ends itself on a timer, 50 ms after it starts.
BOOL TimedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The timer is the second way out: if no idle message reaches the owner, the dialog still
        // ends instead of waiting for ever.
        SetTimer(dialog, 1, 50, nullptr);
        return TRUE;
    }
    if (message == WM_TIMER && wParam == 1) {
        // Stopped first, so that it cannot fire again while the dialog closes.
        KillTimer(dialog, 1);
        EndDialog(dialog, 9);
        return TRUE;
    }
    return FALSE;
}

HWND MakeIdleOwner() {
    WNDCLASS info{};
    info.lpfnWndProc = IdleOwnerProc;
    info.lpszClassName = "IdleOwner";
    RegisterClass(&info);
    return CreateWindow("IdleOwner", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                        nullptr);
}

}  // namespace

TEST_F(Dialogs, AModalDialogSendsEnterIdleToItsOwnerWhenTheQueueEmptiesUnlessDsNoIdleMsg) {
    struct Row { const char* what; DWORD extraStyle; int result; size_t notes; };
    // The result shows who ended the dialog: 5 comes from the owner at the first idle message, and
    // 9 from the timer when the style holds that message back.
    const Row rows[] = {{"plain", 0, 5, 1}, {"DS_NOIDLEMSG", DS_NOIDLEMSG, 9, 0}};
    HWND idleOwner = MakeIdleOwner();
    Pump();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        idleNotes.clear();
        std::vector<uint8_t> bytes = Template(WS_POPUP | WS_CAPTION | DS_MODALFRAME | row.extraStyle);
        EXPECT_EQ(DialogBoxIndirectParam(nullptr, bytes.data(), bytes.size(), idleOwner, TimedDialogProc, 0), row.result);
        // The block below reads the first note, so a wrong count has to stop the test here.
        ASSERT_EQ(idleNotes.size(), row.notes);
        if (row.notes > 0) {
            EXPECT_EQ(idleNotes[0].kind, MSGF_DIALOGBOX);
            // The dialog's own handle: a window of the dialog class, owned by the owner.
            EXPECT_EQ(idleNotes[0].className, "#32770");
            EXPECT_EQ(idleNotes[0].windowOwner, idleOwner);
        }
    }
    DestroyWindow(idleOwner);
}

TEST_F(Dialogs, MenuTrackingSendsEnterIdleWithMsgfMenuAndThePopUpsWindow) {
    HWND idleOwner = MakeIdleOwner();
    Pump();
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 0x0C81, "one");
    idleNotes.clear();
    // Returns only when the tracking is over, which IdleOwnerProc brings about by posting the
    // Escape.
    ASSERT_TRUE(TrackPopupMenu(popup, TPM_LEFTBUTTON, 100, 100, 0, idleOwner, nullptr));
    ASSERT_EQ(idleNotes.size(), 1u);
    EXPECT_EQ(idleNotes[0].kind, MSGF_MENU);
    // The system's own window class for pop-up menus.
    EXPECT_EQ(idleNotes[0].className, "#32768");
    // Tracking does not destroy the menu, so that is left to the test.
    DestroyMenu(popup);
    DestroyWindow(idleOwner);
}

}  // namespace user_test
