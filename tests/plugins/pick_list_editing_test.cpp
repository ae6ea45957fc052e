// tests/plugins/pick_list_editing_test.cpp: the shipped pick-list library's
// in-place cell editor on the real host and text field: opening and closing
// a cell with its script messages and write-back, the keys that move the
// open cell, keys passed on or swallowed, the editing questions, and the
// Edit menu over hilited rows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/system/clipboard.h"
#include "core/memory/failure.h"
#include "core/objects/highlight_owner.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "graphics/colors/color.h"
#include "graphics/fonts/fonts.h"
#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "drawing_host_fixture.h"
#include "pick_list_fixture.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_editing.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"
#include "shell/shell.h"
#include "shell/views/views.h"
#include "text/styled_field.h"
#include "text/text.h"
#include "tests/fake_backend.h"

namespace {

using namespace qrvlst;

// The library's functions take and return objects as intptr_t. This cast and the one below go back
// and forth between that form and the handle that Send expects.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
ObjectHandle H(intptr_t object) { return reinterpret_cast<ObjectHandle>(object); }

// Entry numbers in the host's cell suite. The helpers below reach the cell table through
// PluginSuiteCall with these.
constexpr intptr_t kCellSetCellText = 0x040;
constexpr intptr_t kCellGetCellText = 0x044;
constexpr intptr_t kCellSetRowDelimiter = 0x05C;

int16_t gNextChunkName = 0;
intptr_t StandInRegisterChunkName(intptr_t, intptr_t) { return 40 + ++gNextChunkName; }

// Script messages the list sends, with their parameter texts; a hook may
// act as a script handler of "closecell".
struct Message {
    std::string name, parameter;
    // Lets a whole vector of messages be compared in one check, which covers their order and
    // number as well as their texts.
    bool operator==(const Message&) const = default;
};
std::vector<Message> gMessages;
std::function<void()> gOnCloseCell;
// The name arrives with its length in the first byte and the parameter as a zero-terminated text.
// A null parameter is stored as an empty string, so the two look the same to a test.
intptr_t NoteScriptMessage(intptr_t, intptr_t name, intptr_t parameter) {
    const auto* pascal = reinterpret_cast<const uint8_t*>(name);
    Message message{std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]),
                    parameter != 0 ? std::string(reinterpret_cast<const char*>(parameter)) : std::string()};
    gMessages.push_back(message);
    // The message is noted before the hook runs. A hook that opens another cell therefore leaves
    // "closecell" ahead of the "opencell" it causes.
    if (message.name == "closecell" && gOnCloseCell) gOnCloseCell();
    return 0;
}

// The Edit menu as the menu bar holds it: menu 3, items by their texts.
struct MenuRow {
    const char* text;
    int16_t item;
};
const MenuRow kEditMenu[] = {
    {"\x8C\xB3\x82\xC9\x96\xDF\x82\xB7(U)", 1},  // Undo
    {"\xB6\xAF\xC4(T)", 3},                      // Cut
    {"\xBA\xCB\xDF\xB0(C)", 4},                  // Copy
    {"\xCD\xDF\xB0\xBD\xC4(P)", 5},              // Paste
    {"\xB8\xD8\xB1(L)", 6},                      // Clear
    {"\x82\xB7\x82\xD7\x82\xC4\x82\xF0\x91\x49\x91\xF0(A)", 8},  // Select All
};
constexpr int16_t kEditMenuId = 3;
constexpr int16_t kUndoItem = 1, kCutItem = 3, kCopyItem = 4, kPasteItem = 5, kClearItem = 6, kSelectAllItem = 8;
// Looks an item up by its full text, byte for byte. On a match it writes the menu and item numbers
// through the two addresses and answers 1. Otherwise it answers 0 and leaves both untouched.
intptr_t FakeFindMenuItem(intptr_t text, intptr_t menu, intptr_t item) {
    const auto* pascal = reinterpret_cast<const uint8_t*>(text);
    const std::string wanted(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    for (const MenuRow& row : kEditMenu) {
        if (wanted == row.text) {
            *reinterpret_cast<int16_t*>(menu) = kEditMenuId;
            *reinterpret_cast<int16_t*>(item) = row.item;
            return 1;
        }
    }
    return 0;
}

// The next handler of a list: what reaches it was passed on.
constexpr uint32_t kRecorderClass = FourCharCode("TPLR");
// Holds the selectors in the order they arrived. An empty vector means that the list kept the
// message to itself.
std::vector<Selector> gPassedOn;
QRV_METHOD(RecordPassedOn) {
    gPassedOn.push_back(selector);
    return 0;
}
// As a list's owner, the recorder plays the card: its edit mode, and the
// found text it is asked to remove.
intptr_t gEditMode = 0;
QRV_METHOD(RecorderEditMode) { return gEditMode; }
int gFoundTextRemovals = 0;
QRV_METHOD(RecorderSetHilitedChunk) {
    ++gFoundTextRemovals;
    return 0;
}
intptr_t gUserLevel = 5;
QRV_METHOD(AppUserLevel) { return gUserLevel; }
// The arrow keys move the caret in text, not between cards.
QRV_METHOD(AppTextArrows) { return 1; }

// Fixture for the cell editor. Each list has the recorder as its next handler, so messages it
// passes on end in gPassedOn, while its script messages end in gMessages. The editor is shared by
// all the lists, which several tests use on purpose.
class PickListEditing : public PickListHost<DrawingHost> {
protected:
    PickListEditing() : PickListHost(320, 200, true) {}
    void SetUp() override {
        DrawingHost::SetUp();
        OpenPort(kArea);
        InstallTextEngine();
        engine::InitTextScrap();
        ASSERT_EQ(InitHighlightOwner(), 0);
        ASSERT_NE(RegisterStyledFieldClass(), nullptr);
        // Added to the root class and answered through the root object, which is set as the
        // application object just below. Text fields can then ask for the user level and the arrow
        // setting without a real application.
        AddMethod(LookUpClass(kRootClassCode), msgGetUserLevel, AppUserLevel);
        AddMethod(LookUpClass(kRootClassCode), msgGetTextArrows, AppTextArrows);
        SetApplicationObject(RootObject());
        ClassRecord* recorder = CreateClass(kRecorderClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(recorder, nullptr);
        // One method serves all three messages, since it stores the selector it was called with.
        for (Selector selector : {msgKey, msgControlKey, msgMenuCommand}) AddMethod(recorder, selector, RecordPassedOn);
        AddMethod(recorder, msgGetEditMode, RecorderEditMode);
        AddMethod(recorder, msgSetHilitedChunk, RecorderSetHilitedChunk);
        recorder_ = NewObject(kRecorderClass);
        gNextChunkName = 0;
        ASSERT_NO_FATAL_FAILURE(InstallPickList(StandInRegisterChunkName));
        // From here on the list's script messages and menu lookups go to the functions above,
        // where a test can read or steer them.
        Replace(kHostSendScriptMessage, NoteScriptMessage);
        Replace(kHostFindMenuItem, FakeFindMenuItem);
        gMessages.clear();
        gOnCloseCell = nullptr;
        gPassedOn.clear();
        gUserLevel = 5;
        gEditMode = 0;
        gFoundTextRemovals = 0;
    }
    void TearDown() override {
        // The hook may hold a list from the finished test, so it is dropped before any list goes
        // away.
        gOnCloseCell = nullptr;
        for (ObjectHandle object : made_) {
            // With the cell marked as not open, disposal has no edit left to finish, whatever
            // state the test stopped in.
            FieldsOf(U(object))->viewState->selectionKind = kNothingSelected;
            EventHandlerOf(object)->owner = nullptr;
            ::Send(object, msgDispose);
        }
        made_.clear();
        ::Send(recorder_, msgDispose);
        ClearHighlightOwner();
        // The root object was registered as the application, so the link is taken back before the
        // host is torn down.
        SetApplicationObject(nullptr);
        DrawingHost::TearDown();
    }

    // An editable list, laid out with rows 16 pixels apart.
    intptr_t NewList(bool editEnabled = true) {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kPickListClassCode, msgNew));
        EXPECT_NE(object, nullptr);
        made_.push_back(object);
        const intptr_t list = U(object);
        FieldsOf(list)->editEnabled = editEnabled ? 1 : 0;
        // A row takes its height plus one pixel, so 15 gives the 16-pixel steps that the scrolling
        // test counts with.
        FieldsOf(list)->rowHeight = 15;
        // The height was written straight into the fields, so the view is laid out after it. Laid
        // out earlier, it would still use the old height.
        LayOutView(list);
        ::Send(object, msgSetNextHandler, recorder_);
        return list;
    }
    // The field comes from the class data, not from a list. Whichever list has an open cell, this
    // is the editor it uses.
    static ObjectHandle Editor() { return H(Data().cellEditField); }

    // Rows and columns from 1, as the cell table counts them.
    static void Fill(intptr_t list, int32_t row, int32_t column, const std::string& text) {
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        // An empty text gives a handle of size 0, and there is nothing to copy into it.
        if (!text.empty()) std::memcpy(HandleData(handle), text.data(), text.size());
        PluginSuiteCall(list, kHostCellSuite, kCellSetCellText, FieldsOf(list)->viewState->cellTable, row, column,
                        U(handle));
        // The handle is needed only for the call, and the text can still be read back from the
        // table after it is freed.
        FreeHandle(handle);
        ResizeRowHilites(list);
    }
    static std::string Cell(intptr_t list, int32_t row, int32_t column) {
        Handle handle = AllocateHandle(0);
        const intptr_t code = PluginSuiteCall(list, kHostCellSuite, kCellGetCellText,
                                              FieldsOf(list)->viewState->cellTable, row, column, U(handle));
        std::string text = code != 0 ? "<none>"
                                     : std::string(static_cast<const char*>(HandleData(handle)),
                                                   static_cast<size_t>(HandleSize(handle)));
        FreeHandle(handle);
        return text;
    }
    static std::string EditorText() {
        auto text = reinterpret_cast<Handle>(::Send(Editor(), msgGetText));
        if (text == nullptr || HandleSize(text) == 0) return "";
        return std::string(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
    }
    static void EditorSelection(int32_t* start, int32_t* end) { ::Send(Editor(), msgGetSelection, start, end); }
    static void Open(intptr_t list, int32_t row, int32_t column, bool scroll = true) {
        // Row and column count from 0 here and from 1 in Fill and Cell, so Open(list, 1, 2) opens
        // the cell filled as 2, 3. The failure frame turns a raised failure into a code that the
        // check can report.
        EXPECT_EQ(RunProtected([&] { OpenCell(list, row, column, scroll); }), 0);
    }
    // Inside a failure frame, as the event loop sends its messages.
    static intptr_t Protected(intptr_t list, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                              intptr_t a4 = 0) {
        // If the send raises a failure, the assignment does not happen. The answer then stays 0,
        // and the check on the code reports the failure.
        intptr_t answer = 0;
        EXPECT_EQ(RunProtected([&] { answer = ::Send(H(list), selector, a1, a2, a3, a4); }), 0);
        return answer;
    }
    static void Type(intptr_t list, const std::string& characters) {
        // The cast to an unsigned byte keeps characters above 127 from arriving as negative
        // numbers.
        for (char c : characters) Protected(list, msgKey, static_cast<uint8_t>(c));
    }
    static void ControlKey(intptr_t list, uint8_t character, intptr_t keyCode = 0) {
        // The character is the first parameter and the key code the third. Function keys are sent
        // with character 0 and a key code alone.
        Protected(list, msgControlKey, character, 0, keyCode);
    }
    static bool IsOpenAt(intptr_t list, int32_t row, int32_t column) {
        // All three parts are needed. The row and column are shared by the class and stay behind
        // after a close, while the kind tells whether this list has a cell open.
        return FieldsOf(list)->viewState->selectionKind == kCellOpen && Data().editRow == row &&
               Data().editColumn == column;
    }
    static std::string ClipboardText() {
        Handle text = AllocateHandle(0);
        intptr_t systemHandle = 0;
        const int32_t size = ReadClipboardData(text, kTextScrap, &systemHandle);
        // A size of 0 or less means there was no text to read, and it gives an empty string
        // instead of being used as a length.
        std::string answer = size <= 0 ? "" : std::string(static_cast<const char*>(HandleData(text)),
                                                           static_cast<size_t>(size));
        FreeHandle(text);
        return answer;
    }
    static void HiliteRows(intptr_t list, std::initializer_list<int> rows) {
        PickListViewState* view = FieldsOf(list)->viewState;
        // Rows count from 0, and the array is as long as the table has rows, so Fill has to come
        // first. The selection kind is set along with the marks because the menu commands go by
        // it.
        for (int row : rows) view->editHilites[row] = 1;
        view->selectionKind = kRowsSelected;
    }

    // Top, left, bottom, right: 320 pixels wide and 200 high, the size given to the constructor.
    static constexpr ::CoordRect kArea{0, 0, 200, 320};
    ObjectHandle recorder_ = nullptr;
};

TEST_F(PickListEditing, OpeningACellLoadsItsTextSelectsItAndSendsOpencellCountedFromOne) {
    const intptr_t list = NewList();
    Fill(list, 2, 3, "abc");
    Open(list, 1, 2);
    EXPECT_TRUE(IsOpenAt(list, 1, 2));
    EXPECT_EQ(EditorText(), "abc");
    int32_t start = -1, end = -1;
    EditorSelection(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
    EXPECT_NE(::Send(Editor(), msgIsActive), 0);
    // One cell under two ways of counting: it was opened as 1, 2 from 0 and is named "2,3" to the
    // script, which counts from 1.
    EXPECT_EQ(gMessages, (std::vector<Message>{{"opencell", "2,3\r"}}));
}

TEST_F(PickListEditing, ClosingAnUnchangedCellSendsNoClosecellAndLeavesTheTable) {
    const intptr_t list = NewList();
    Fill(list, 1, 1, "same");
    Open(list, 0, 0);
    // Drops the "opencell" message, so the check after the close sees only what closing sent.
    gMessages.clear();
    EXPECT_TRUE(CloseCell(list, true));
    EXPECT_TRUE(gMessages.empty());
    EXPECT_EQ(FieldsOf(list)->viewState->selectionKind, kNothingSelected);
    EXPECT_EQ(Cell(list, 1, 1), "same");
    EXPECT_EQ(EditorText(), "");
}

TEST_F(PickListEditing, ClosingAnEditedCellWritesItBackAndSendsClosecell) {
    struct Row {
        const char* name;
        std::string before;
        std::function<void(intptr_t)> edit;
        std::string after;
    };
    const Row rows[] = {
        {"typed over the selected text", "abc", [](intptr_t list) { Type(list, "xy"); }, "xy"},
        {"typed after it", "abc",
         [](intptr_t list) {
             ::Send(Editor(), msgSetSelection, 3, 3);
             Type(list, "d");
         },
         "abcd"},
        {"a new text set without a key", "abc", [](intptr_t) { ::Send(Editor(), msgSetText, "q", 1); }, "q"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t list = NewList();
        Fill(list, 1, 1, "top");
        Fill(list, 2, 2, row.before);
        Open(list, 1, 1);
        // Opening has selected the whole text, so "xy" typed at once replaces "abc". The second
        // case first puts the caret at 3, and its "d" therefore gives "abcd". The third changes
        // the text without a key, and the close still has to notice it.
        row.edit(list);
        gMessages.clear();
        EXPECT_TRUE(CloseCell(list, true));
        EXPECT_EQ(Cell(list, 2, 2), row.after);
        // The neighbour keeps its text, which shows that the write went to the open cell alone.
        EXPECT_EQ(Cell(list, 1, 1), "top");
        EXPECT_EQ(gMessages, (std::vector<Message>{{"closecell", "2,2\r"}}));
        // The flag lives in the shared class data. Left set, it would make the next cell look
        // edited as soon as it was opened.
        EXPECT_EQ(Data().editTextChanged, 0);
    }
}

TEST_F(PickListEditing, DeletingAllOfACellsTextClearsTheCell) {
    const intptr_t list = NewList();
    Fill(list, 1, 1, "keep");
    Fill(list, 2, 1, "gone");
    Open(list, 1, 0);
    ControlKey(list, 8);  // Backspace over the whole selected text
    EXPECT_EQ(EditorText(), "");
    gMessages.clear();
    CloseCell(list, true);
    // A cleared last row leaves the table, as no stored empty text would.
    EXPECT_EQ(TableRows(list), 1);
    EXPECT_EQ(Cell(list, 2, 1), "<none>");
    // The hilite array shrinks with the table, so its length still matches the number of rows.
    EXPECT_EQ(FieldsOf(list)->rowHiliteCount, 1);
    EXPECT_EQ(gMessages, (std::vector<Message>{{"closecell", "2,1\r"}}));
}

TEST_F(PickListEditing, MoveKeysOpenTheNextCellWithinTheLimitsOrStay) {
    struct Row {
        const char* name;
        int32_t fromRow, fromColumn;
        uint8_t key;
        bool typed;  // msgKey, else msgControlKey
        int32_t toRow, toColumn;
    };
    // Two rows by three columns allowed; column 1 is hidden.
    const Row rows[] = {
        {"Tab skips the hidden column", 0, 0, 9, false, 0, 2},
        {"Tab past the last column wraps", 0, 2, 9, false, 1, 0},
        {"Tab in the last allowed cell stays", 1, 2, 9, false, 1, 2},
        {"a typed Tab delimiter moves too", 0, 0, 9, true, 0, 2},
        {"Return goes down", 0, 2, 13, false, 1, 2},
        {"Enter goes down", 0, 0, 3, false, 1, 0},
        {"a typed Return delimiter goes down", 0, 0, 13, true, 1, 0},
        {"down in the last allowed row stays", 1, 0, 31, false, 1, 0},
        {"up goes up", 1, 2, 30, false, 0, 2},
        {"up in the first row stays", 0, 2, 30, false, 0, 2},
        {"right at the end of an empty cell", 0, 0, 29, false, 0, 2},
        {"left skips the hidden column", 0, 2, 28, false, 0, 0},
        {"left before the first column wraps back", 1, 0, 28, false, 0, 2},
        {"left in the first cell stays", 0, 0, 28, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t list = NewList();
        // The limits, not the table's contents, bound the moves, since the table here is empty.
        // Tab from 0, 2 finds no column 3 and goes to 1, 0. From 1, 2 there is no row left either,
        // so the cell stays open.
        FieldsOf(list)->rowLimit = 2;
        FieldsOf(list)->columnLimit = 3;
        // A width of 0 hides the column. Moves to the right from column 0 therefore land on column
        // 2.
        FieldsOf(list)->columnWidths[1] = 0;
        Open(list, row.fromRow, row.fromColumn);
        gMessages.clear();
        if (row.typed) {
            Protected(list, msgKey, row.key);
        } else {
            ControlKey(list, row.key);
        }
        EXPECT_TRUE(IsOpenAt(list, row.toRow, row.toColumn))
            << Data().editRow << "," << Data().editColumn << " kind " << FieldsOf(list)->viewState->selectionKind;
        const bool moved = row.toRow != row.fromRow || row.toColumn != row.fromColumn;
        if (moved) {
            // The script counts from 1, so a move to 0, 2 is announced as "1,3". Nothing was
            // typed, which is why no "closecell" comes before it.
            const std::string at = std::to_string(row.toRow + 1) + "," + std::to_string(row.toColumn + 1) + "\r";
            EXPECT_EQ(gMessages, (std::vector<Message>{{"opencell", at}}));
        } else {
            EXPECT_TRUE(gMessages.empty());
        }
        EXPECT_EQ(EditorText(), "");
    }
}

TEST_F(PickListEditing, TheRightArrowInsideTheTextMovesTheCaretNotTheCell) {
    const intptr_t list = NewList();
    Fill(list, 1, 1, "abcd");
    Open(list, 0, 0);
    ::Send(Editor(), msgSetSelection, 2, 2);
    // The caret goes from 2 to 3 and the cell stays open. One press later it is at 4, the end of
    // "abcd", and only the third press finds it already there and opens the next cell.
    ControlKey(list, 29);
    EXPECT_TRUE(IsOpenAt(list, 0, 0));
    int32_t start = -1, end = -1;
    EditorSelection(&start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    // The caret reaches the end first; only a press there moves the cell.
    ControlKey(list, 29);
    EXPECT_TRUE(IsOpenAt(list, 0, 0));
    ControlKey(list, 29);
    EXPECT_TRUE(IsOpenAt(list, 0, 1));
    EXPECT_EQ(Cell(list, 1, 1), "abcd");
}

TEST_F(PickListEditing, TheCaretEdgeIsTheEndOfTheTextBeingTyped) {
    struct Row {
        int32_t start, end;
        int32_t key;
        bool atEdge;
    };
    // "ab" stored, "cd" typed after it: the edge is at 4.
    const Row rows[] = {{0, 0, 28, true}, {1, 1, 28, false}, {0, 2, 28, false}, {4, 4, 29, true},
                        {2, 2, 29, false}, {3, 4, 29, false}, {4, 4, 31, true}};
    const intptr_t list = NewList();
    Fill(list, 1, 1, "ab");
    Open(list, 0, 0);
    ::Send(Editor(), msgSetSelection, 2, 2);
    // The typed letters are in the editor only, and the table still holds "ab".
    Type(list, "cd");
    ASSERT_EQ(EditorText(), "abcd");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.start) + ".." + std::to_string(row.end) + " key " + std::to_string(row.key));
        ::Send(Editor(), msgSetSelection, row.start, row.end);
        EXPECT_EQ(CaretAtCellEdge(list, row.key), row.atEdge);
    }
    ::Send(Editor(), msgSetSelection, 4, 4);
    // The same key with the caret at 4 leaves the cell, and leaving it stores the typed text.
    ControlKey(list, 29);
    EXPECT_TRUE(IsOpenAt(list, 0, 1));
    EXPECT_EQ(Cell(list, 1, 1), "abcd");
}

TEST_F(PickListEditing, AClosecellHandlerThatOpensAnotherCellWinsOverTheMove) {
    const intptr_t list = NewList();
    Open(list, 0, 0);
    // Without a change there would be no "closecell" message, and the hook below would not run.
    Type(list, "x");
    // Runs while the Tab key is still closing the first cell. Tab alone would go on to open 0, 1,
    // and the handler's choice of 3, 0 has to stand instead.
    gOnCloseCell = [list] { OpenCell(list, 3, 0, false); };
    gMessages.clear();
    ControlKey(list, 9);
    EXPECT_TRUE(IsOpenAt(list, 3, 0));
    // A single "opencell" shows that the cell Tab was heading for was not opened in between and
    // then left again.
    EXPECT_EQ(gMessages, (std::vector<Message>{{"closecell", "1,1\r"}, {"opencell", "4,1\r"}}));
    EXPECT_EQ(Cell(list, 1, 1), "x");
    // The mark that the handler reopened a cell has to be gone by now, or it would affect a later
    // close.
    EXPECT_EQ(FieldsOf(list)->viewState->reopenPending, 0);
}

TEST_F(PickListEditing, KeysPassOnUnlessCellsCanBeTypedIntoAndAreSwallowedWithNoCellOpen) {
    struct Row {
        const char* name;
        bool editEnabled, lockText, enabled;
        Selector selector;
        uint8_t key;
        bool passedOn;
    };
    // The first five cases each have one reason why cells cannot be typed into, and the key goes
    // to the next handler. In the last two, typing is allowed but no cell is open, so the key
    // stops at the list.
    const Row rows[] = {
        {"editenabled off, a typed key", false, false, true, msgKey, 'a', true},
        {"editenabled off, Tab", false, false, true, msgControlKey, 9, true},
        {"locked text", true, true, true, msgKey, 'a', true},
        {"disabled list", true, false, false, msgControlKey, 30, true},
        {"the card in edit mode", true, false, true, msgKey, 'a', true},
        {"no cell open, a typed key", true, false, true, msgKey, 'a', false},
        {"no cell open, Tab", true, false, true, msgControlKey, 9, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t list = NewList(row.editEnabled);
        FieldsOf(list)->lockText = row.lockText ? 1 : 0;
        FieldsOf(list)->enabled = row.enabled ? 1 : 0;
        // The recorder is also made the owner, because that is where the list asks for the card's
        // edit mode.
        EventHandlerOf(H(list))->owner = recorder_;
        // Set in each round, so the one case in edit mode leaves nothing behind for the rows after
        // it. The name is turned into a string so that the texts are compared and not their
        // addresses.
        gEditMode = std::string(row.name) == "the card in edit mode" ? 1 : 0;
        gPassedOn.clear();
        Protected(list, row.selector, row.key);
        EXPECT_EQ(gPassedOn, row.passedOn ? std::vector<Selector>{row.selector} : std::vector<Selector>{});
        EXPECT_EQ(FieldsOf(list)->viewState->selectionKind, kNothingSelected);
        EXPECT_TRUE(gMessages.empty());
    }
}

TEST_F(PickListEditing, FunctionKeysOneToTwelveDoNothingEvenOnAListThatCannotBeEdited) {
    struct Row {
        intptr_t keyCode;
        bool passedOn;
    };
    // On Windows the codes 112 to 123 are F1 to F12, so the table takes both ends, one from the
    // middle, and 124, the first code past the range.
    const Row rows[] = {{112, false}, {116, false}, {123, false}, {124, true}};
    for (bool editable : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.keyCode) + (editable ? " editable" : " not editable"));
            const intptr_t list = NewList(editable);
            if (editable) Open(list, 0, 0);
            gPassedOn.clear();
            gMessages.clear();
            ControlKey(list, 0, row.keyCode);
            // On a list that cannot be edited, 124 reaches the next handler. With a cell open,
            // nothing is passed on.
            EXPECT_EQ(!gPassedOn.empty(), row.passedOn && !editable);
            EXPECT_TRUE(gMessages.empty());
            if (editable) {
                EXPECT_TRUE(IsOpenAt(list, 0, 0));
                // Code 124 is handled as a key for the open cell and marks its text as changed.
                // The function keys are dropped before that point, so the mark stays 0.
                EXPECT_EQ(Data().editTextChanged, row.keyCode == 124 ? 1 : 0);
                CloseCell(list, false);
            }
        }
    }
}

TEST_F(PickListEditing, ReturnGoesToTheEditorWhenTheRowDelimiterIsAComma) {
    const intptr_t list = NewList();
    FieldsOf(list)->rowDelimiter = ',';
    // The delimiter is held twice, in the list's fields and in the cell table, so both are set to
    // a comma.
    PluginSuiteCall(list, kHostCellSuite, kCellSetRowDelimiter, FieldsOf(list)->viewState->cellTable, ',');
    Open(list, 0, 0);
    gMessages.clear();
    // With another delimiter in force, both Return (13) and Enter (3) are ordinary input, and each
    // adds one return character to the text.
    ControlKey(list, 13);
    ControlKey(list, 3);
    EXPECT_TRUE(IsOpenAt(list, 0, 0));
    EXPECT_TRUE(gMessages.empty());
    EXPECT_EQ(EditorText(), "\r\r");
    // The typed delimiter moves, after the text went back into the cell.
    Protected(list, msgKey, ',');
    EXPECT_TRUE(IsOpenAt(list, 1, 0));
    EXPECT_EQ(Cell(list, 1, 1), "\r\r");
}

TEST_F(PickListEditing, AKeyStringTypesEachCharacterAndMovesOnItsDelimiters) {
    const intptr_t list = NewList();
    Open(list, 0, 0);
    // Three arrays run side by side, one entry per key, and the message takes their common length
    // of 4. The letters a and b go into the first cell, 9 stores them and opens the next cell, and
    // c is typed there.
    const uint8_t characters[] = {'a', 'b', 9, 'c'};
    const uint16_t modifiers[] = {0, 0, 0, 0};
    const uint8_t keyCodes[] = {0, 0, 0, 0};
    Protected(list, msgKeyString, U(characters), U(modifiers), U(keyCodes), 4);
    EXPECT_TRUE(IsOpenAt(list, 0, 1));
    EXPECT_EQ(EditorText(), "c");
    EXPECT_EQ(Cell(list, 1, 1), "ab");
}

TEST_F(PickListEditing, TheEditingQuestionsFollowTheListsSettings) {
    struct Row {
        bool editEnabled, lockText, autoHilite, enabled;
        intptr_t allowsEditing, isEditable;
        bool deleteTargetIsList;
    };
    // The rows follow three rules. Editing is allowed when it is enabled and the text is not
    // locked. The list is editable when that holds or when autoHilite is on. It is the delete
    // target only if editing is allowed and the list is enabled.
    const Row rows[] = {
        {true, false, true, true, 1, 1, true},    {true, false, true, false, 1, 1, false},
        {false, false, true, true, 0, 1, false},  {true, true, true, true, 0, 1, false},
        {true, true, false, true, 0, 0, false},   {false, true, false, true, 0, 0, false},
        {true, false, false, true, 1, 1, true},
    };
    for (const Row& row : rows) {
        // Shows the four flags as digits, so "1010" names the row with editing and autoHilite on,
        // text unlocked and the list disabled.
        SCOPED_TRACE(std::to_string(row.editEnabled) + std::to_string(row.lockText) + std::to_string(row.autoHilite) +
                     std::to_string(row.enabled));
        const intptr_t list = NewList(row.editEnabled);
        FieldsOf(list)->lockText = row.lockText ? 1 : 0;
        FieldsOf(list)->autoHilite = row.autoHilite ? 1 : 0;
        FieldsOf(list)->enabled = row.enabled ? 1 : 0;
        EXPECT_EQ(::Send(H(list), msgAllowsTextEditing), row.allowsEditing);
        EXPECT_EQ(::Send(H(list), msgIsEditable), row.isEditable);
        EXPECT_EQ(::Send(H(list), msgGetDeleteTarget) == list, row.deleteTargetIsList);
    }
}

TEST_F(PickListEditing, TheEditMenuOverHilitedRowsCopiesCutsAndClearsButUndoChangesNothing) {
    struct Row {
        const char* name;
        int16_t item;
        std::string clipboard;  // "" for untouched
        bool emptied;
        int16_t kindAfter;
    };
    const Row rows[] = {
        {"Copy", kCopyItem, "b1\tb2\rc1\tc2", false, kRowsSelected},
        {"Cut", kCutItem, "b1\tb2\rc1\tc2", true, kNothingSelected},
        {"Clear", kClearItem, "", true, kNothingSelected},
        {"Undo", kUndoItem, "", false, kRowsSelected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Another list's open cell makes the editor active, with typing of
        // its own not yet stored.
        const intptr_t other = NewList();
        // The menu commands need an active editor, as a later test shows, and this list has no
        // open cell of its own. The typed text also reveals whether a command went to the editor
        // by mistake.
        Open(other, 0, 0);
        Type(other, "typed");
        const intptr_t list = NewList();
        const char* names[] = {"a", "b", "c", "d"};
        for (int r = 1; r <= 4; ++r) {
            for (int c = 1; c <= 2; ++c) Fill(list, r, c, names[r - 1] + std::to_string(c));
        }
        // Only the first and last rows have a third column. The copied text ends at column 2, the
        // last one with text in the hilited rows, and these two cells show that their neighbours
        // are left alone.
        Fill(list, 1, 3, "a3");
        Fill(list, 4, 3, "d3");
        HiliteRows(list, {1, 2});
        ResetClipboard();
        // A known text is put on the clipboard first, so a command that does not touch it can be
        // told from one that writes nothing.
        WriteClipboardData(7, kTextScrap, "earlier");
        Protected(list, msgMenuCommand, kEditMenuId, row.item);
        EXPECT_EQ(ClipboardText(), row.clipboard.empty() ? "earlier" : row.clipboard);
        for (int r = 2; r <= 3; ++r) {
            for (int c = 1; c <= 2; ++c) {
                EXPECT_EQ(Cell(list, r, c), row.emptied ? "" : names[r - 1] + std::to_string(c)) << r << "," << c;
            }
        }
        EXPECT_EQ(Cell(list, 1, 3), "a3");
        EXPECT_EQ(Cell(list, 4, 3), "d3");
        EXPECT_EQ(FieldsOf(list)->viewState->selectionKind, row.kindAfter);
        EXPECT_EQ(EditorText(), "typed");
        EXPECT_TRUE(IsOpenAt(other, 0, 0));
        EXPECT_TRUE(gPassedOn.empty() || row.item == kUndoItem);
        CloseCell(other, false);
        // The other list's typing was still waiting in the editor during the command, and it
        // reaches its own cell only now.
        EXPECT_EQ(Cell(other, 1, 1), "typed");
        gPassedOn.clear();
    }
}

TEST_F(PickListEditing, TheOpenCellsOwnEditCommandsGoToTheEditor) {
    const intptr_t list = NewList();
    Fill(list, 1, 1, "hello");
    Open(list, 0, 0);
    ::Send(Editor(), msgSetSelection, 1, 3);
    ResetClipboard();
    Protected(list, msgMenuCommand, kEditMenuId, kCutItem);
    // The selection 1..3 of "hello" is "el", which leaves "hlo". Select All then covers 0 to 3,
    // and Paste replaces all of it with "el".
    EXPECT_EQ(ClipboardText(), "el");
    EXPECT_EQ(EditorText(), "hlo");
    Protected(list, msgMenuCommand, kEditMenuId, kSelectAllItem);
    int32_t start = -1, end = -1;
    EditorSelection(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
    Protected(list, msgMenuCommand, kEditMenuId, kPasteItem);
    EXPECT_EQ(EditorText(), "el");
    // All of this took place in the editor. The table keeps the old text until the cell is closed.
    EXPECT_EQ(Cell(list, 1, 1), "hello");
    CloseCell(list, false);
    EXPECT_EQ(Cell(list, 1, 1), "el");
}

TEST_F(PickListEditing, WithoutAnActiveEditorTheMenuIsPassedOn) {
    const intptr_t list = NewList();
    Fill(list, 1, 1, "a");
    HiliteRows(list, {0});
    // The list has a hilited row but no editor is active, so Cut goes to the next handler and the
    // cell keeps its text.
    Protected(list, msgMenuCommand, kEditMenuId, kCutItem);
    EXPECT_EQ(gPassedOn, std::vector<Selector>{msgMenuCommand});
    EXPECT_EQ(Cell(list, 1, 1), "a");
}

TEST_F(PickListEditing, PasteFillsTheCellsFromTheFirstHilitedRow) {
    const intptr_t other = NewList();
    // Makes the shared editor active, without which the menu command would be passed on.
    Open(other, 0, 0);
    Type(other, "mine");
    const intptr_t list = NewList();
    for (int r = 1; r <= 3; ++r) Fill(list, r, 1, "old");
    HiliteRows(list, {1});
    ResetClipboard();
    // Two rows of two columns, although only one row is hilited. That row, index 1, is just the
    // starting point: p and q fill row 2, r and s fill row 3, and column 2 is added to the table
    // on the way.
    WriteClipboardData(7, kTextScrap, "p\tq\rr\ts");
    Protected(list, msgMenuCommand, kEditMenuId, kPasteItem);
    EXPECT_EQ(Cell(list, 1, 1), "old");
    EXPECT_EQ(Cell(list, 2, 1), "p");
    EXPECT_EQ(Cell(list, 2, 2), "q");
    EXPECT_EQ(Cell(list, 3, 1), "r");
    EXPECT_EQ(Cell(list, 3, 2), "s");
    EXPECT_EQ(EditorText(), "mine");
}

TEST_F(PickListEditing, SelectAllWithoutTheOpenCellHilitesEveryColumn) {
    const intptr_t other = NewList();
    Open(other, 0, 0);
    const intptr_t list = NewList();
    Fill(list, 1, 1, "a");
    HiliteRows(list, {0});
    Protected(list, msgMenuCommand, kEditMenuId, kSelectAllItem);
    const PickListViewState* view = FieldsOf(list)->viewState;
    EXPECT_EQ(view->selectionKind, kColumnsSelected);
    // Every column the list can have is marked, although only one holds text. ASSERT stops at the
    // first one missing, so a failure does not fill the log with a line per column.
    for (int column = 0; column < kMostColumns; ++column) ASSERT_EQ(view->columnHilites[column], 1) << column;
    // Rows and columns are not hilited together, so the earlier row mark has to be gone.
    EXPECT_EQ(view->editHilites[0], 0);
}

TEST_F(PickListEditing, OpeningScrollsOneStepTowardTheCellAndHidesAnEditorOverTheEdge) {
    struct Row {
        const char* name;
        int16_t firstRowBefore;
        int32_t row;
        bool scroll;
        int16_t firstRowAfter;
        intptr_t visible;
    };
    // Nine whole rows of 16 pixels show.
    const Row rows[] = {
        {"a row below the view, scrolled", 0, 9, true, 1, 1},
        {"a row below the view, not scrolled", 0, 9, false, 0, 1},
        {"a row above the view, scrolled", 2, 1, true, 1, 1},
        {"a row above the view, not scrolled", 2, 1, false, 2, 0},
        {"a row in view", 0, 4, true, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t list = NewList();
        for (int r = 1; r <= 12; ++r) Fill(list, r, 1, std::to_string(r));
        FieldsOf(list)->viewState->firstVisibleRow = row.firstRowBefore;
        // The pixel position has to agree with the first row, so it is set to that row times the
        // 16-pixel pitch.
        FieldsOf(list)->viewState->verticalPosition = row.firstRowBefore * 16;
        Open(list, row.row, 0, row.scroll);
        EXPECT_EQ(FieldsOf(list)->viewState->firstVisibleRow, row.firstRowAfter);
        EXPECT_EQ(EditorText(), std::to_string(row.row + 1));
        EXPECT_EQ(::Send(Editor(), msgGetVisible), row.visible);
        const qrvlst::CoordRect cell = CellRectangle(list, row.row, 0, row.row, 0);
        qrvlst::CoordRect bounds{0, 0, 0, 0};
        ::Send(Editor(), msgGetRect, &bounds);
        // The editor lies one pixel beyond the cell on each side. This is checked in the hidden
        // case as well, so it is placed even when it is not shown.
        EXPECT_EQ(bounds.top, cell.top - 1);
        EXPECT_EQ(bounds.left, cell.left - 1);
        EXPECT_EQ(bounds.bottom, cell.bottom + 1);
        EXPECT_EQ(bounds.right, cell.right + 1);
        // Frees the shared editor for the list made in the next round.
        CloseCell(list, false);
    }
}

TEST_F(PickListEditing, IdleTimeDropsTheCachedContents) {
    const intptr_t list = NewList(false);
    // Once stored here the handle is the list's to release, so the test does not free it.
    FieldsOf(list)->viewState->cachedContents = U(AllocateHandle(8));
    Protected(list, msgIdle);
    EXPECT_EQ(FieldsOf(list)->viewState->cachedContents, 0);
}

TEST_F(PickListEditing, ActivatingTheTextRemovesAShownFoundText) {
    const intptr_t list = NewList();
    EventHandlerOf(H(list))->owner = recorder_;
    FieldsOf(list)->viewState->foundTextShown = 1;
    // With 0 the mark is cleared but the owner is not asked to remove anything. With 1 both
    // happen, which is why the mark is set again before the second call.
    Protected(list, msgActivateText, 0);
    EXPECT_EQ(gFoundTextRemovals, 0);
    EXPECT_EQ(FieldsOf(list)->viewState->foundTextShown, 0);
    FieldsOf(list)->viewState->foundTextShown = 1;
    Protected(list, msgActivateText, 1);
    EXPECT_EQ(gFoundTextRemovals, 1);
    EXPECT_EQ(FieldsOf(list)->viewState->foundTextShown, 0);
}

TEST_F(PickListEditing, EndingEditingDeselectsAndBeginningItTakesTheSharedFields) {
    const intptr_t first = NewList();
    const intptr_t second = NewList();
    Fill(second, 1, 1, "a");
    Fill(second, 2, 1, "b");
    HiliteRows(second, {1});
    // Parameter 0 ends editing: the selection kind and the row mark are both cleared. Parameter 1,
    // sent further down, begins it and makes this list the owner of the editor and of the
    // cell-drawing field.
    EXPECT_EQ(Protected(second, msgEndEditing, 0), 1);
    EXPECT_EQ(FieldsOf(second)->viewState->selectionKind, kNothingSelected);
    EXPECT_EQ(FieldsOf(second)->viewState->editHilites[1], 0);
    ::Send(Editor(), msgSetOwner, H(first));
    ::Send(H(Data().cellDrawField), msgSetOwner, H(first));
    EXPECT_EQ(Protected(second, msgEndEditing, 1), 1);
    EXPECT_EQ(::Send(Editor(), msgGetOwner), second);
    EXPECT_EQ(::Send(H(Data().cellDrawField), msgGetOwner), second);
}

// Closing always succeeds; a "closecell" handler that fails stops the
// script after the cell is written back and closed.
TEST_F(PickListEditing, EndingEditingClosesTheOpenCellAndWritesItBack) {
    struct Row {
        const char* name;
        bool handlerFails;
        int16_t code;
        intptr_t answer;
    };
    const Row rows[] = {{"closecell handled", false, 0, 1}, {"closecell fails", true, 77, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t list = NewList();
        Fill(list, 1, 1, "abc");
        Open(list, 0, 0);
        Type(list, "xy");
        gMessages.clear();
        // The failure is raised inside the script message, after the cell has been written back.
        // Everything checked below about the cell has to hold in both rounds.
        if (row.handlerFails) gOnCloseCell = [] { RaiseFailure(77); };
        intptr_t answer = 0;
        // In the failing round the send does not return, so the answer keeps its 0 while
        // RunProtected reports 77.
        EXPECT_EQ(RunProtected([&] { answer = ::Send(H(list), msgEndEditing, 0); }), row.code);
        // Removed before the next round or TearDown closes anything else.
        gOnCloseCell = nullptr;
        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(FieldsOf(list)->viewState->selectionKind, kNothingSelected);
        EXPECT_EQ(Cell(list, 1, 1), "xy");
        EXPECT_EQ(EditorText(), "");
        EXPECT_EQ(gMessages, (std::vector<Message>{{"closecell", "1,1\r"}}));
        if (!row.handlerFails) {
            EXPECT_EQ(::Send(Editor(), msgIsActive), 0);
        }
    }
}

TEST_F(PickListEditing, HilitedColumnsAreCopiedAndCutDownToTheirLastRowWithText) {
    struct Row {
        const char* name;
        int firstColumn, lastColumn;  // hilited, from 0
        int16_t item;
        std::string clipboard;
        int32_t rowsAfter;
        std::string a1After, b2After;
    };
    // Column 2 has text in rows 1 and 2 only, so its copy stops there although the table has three
    // rows. With every column hilited, the third row is included as "c1" and an empty second
    // field. Cutting column 2 leaves three rows because of "c1", and cutting everything leaves
    // none.
    const Row rows[] = {
        {"Copy of column 2", 1, 1, kCopyItem, "a2\rb2", 3, "a1", "b2"},
        {"Cut of column 2", 1, 1, kCutItem, "a2\rb2", 3, "a1", "<none>"},  // the emptied last column goes
        {"Copy of every column", 0, 255, kCopyItem, "a1\ta2\rb1\tb2\rc1\t", 3, "a1", "b2"},
        {"Cut of every column", 0, 255, kCutItem, "a1\ta2\rb1\tb2\rc1\t", 0, "<none>", "<none>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t other = NewList();
        // Again an open cell in another list, so that the editor is active and the command is not
        // passed on.
        Open(other, 0, 0);
        const intptr_t list = NewList();
        Fill(list, 1, 1, "a1");
        Fill(list, 1, 2, "a2");
        Fill(list, 2, 1, "b1");
        Fill(list, 2, 2, "b2");
        Fill(list, 3, 1, "c1");
        PickListViewState* view = FieldsOf(list)->viewState;
        for (int column = row.firstColumn; column <= row.lastColumn; ++column) view->columnHilites[column] = 1;
        // The marks alone do not make a column selection. The kind tells the command to work on
        // columns and not on rows.
        view->selectionKind = kColumnsSelected;
        ResetClipboard();
        Protected(list, msgMenuCommand, kEditMenuId, row.item);
        EXPECT_EQ(ClipboardText(), row.clipboard);
        EXPECT_EQ(TableRows(list), row.rowsAfter);
        EXPECT_EQ(Cell(list, 1, 1), row.a1After);
        EXPECT_EQ(Cell(list, 2, 2), row.b2After);
        CloseCell(other, false);
    }
}

}  // namespace
