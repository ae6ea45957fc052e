// tests/shell/window_objects/message_box_test.cpp: the message box over a stand-in for the
// text engine's entry text view, which keeps one line of text and its
// selection and logs the keys that reach it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/user/user_internal.h"
#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

// Drives the message box with key, text and command messages and checks where each one ends up.
// The box's parent class is replaced by handlers that work on one global text model, gModel, and a
// small card class logs the function keys and tabs it is sent. A key that the box passes on
// appears in gModel.parentHeard, a line it hands over appears in gLines, and a key it swallows
// appears in neither. The box class can be registered only after its parent class exists, so the
// set-up creates the classes in that order. Blind typing, window visibility and the event target
// are varied to show when keys are accepted.
constexpr uint32_t kTestCardClassCode = FourCharCode("TCRD");

// One model serves every box, so a test works with one box at a time. The selection runs from
// start up to but not including end, and the two are equal for a bare caret.
struct EntryTextModel {
    std::string text;
    int start = 0;
    int end = 0;
    std::vector<std::string> parentHeard;  // "key a", "control 13", "letter 96", "flags 1"
};
EntryTextModel gModel;

// functionKeyAnswer is what the card returns for a function key; nonzero tells the box that the
// card took the key.
struct CardModel {
    intptr_t functionKeyAnswer = 0;
    std::vector<std::string> functionKeys;
    std::vector<intptr_t> tabsBackwards;
};
CardModel gCard;

struct LineCall {
    intptr_t data;
    std::string line;
    uint8_t character;
};
std::vector<LineCall> gLines;

// The bytes are copied out by the handle's size, as the line has no terminator to go by. An empty
// handle gives an empty string, which still counts as a call.
void HearLine(intptr_t data, Handle lineHandle, uint8_t character) {
    const auto* bytes = static_cast<const char*>(HandleData(lineHandle));
    gLines.push_back({data, std::string(bytes, static_cast<size_t>(HandleSize(lineHandle))), character});
}

// The data pointer is fetched after the resize, so it belongs to the block at its new size. Empty
// text resizes the handle to 0 and copies nothing.
void CopyInto(intptr_t handle, const std::string& text) {
    auto target = reinterpret_cast<Handle>(handle);
    ResizeHandle(target, static_cast<int32_t>(text.size()));
    if (!text.empty()) std::memcpy(HandleData(target), text.data(), text.size());
}

// Cuts an offset beyond the text back to its length, so a caller can reach the end with a large
// number: in "one\rtwo" 100 becomes 7. Offsets are expected to be zero or more.
int Clamp(intptr_t offset) { return static_cast<int>(std::min<intptr_t>(offset, static_cast<intptr_t>(gModel.text.size()))); }

// The rect view's own init runs first, called by class code. The fields are looked up again after
// AllocateHandle, so nothing depends on the object's memory staying in place during the
// allocation.
QRV_METHOD(EntryInit) {
    MethodOfClassId(0, kRectViewClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    EntryTextFields* fields = EntryTextFieldsOf(static_cast<ObjectHandle>(receiver));
    fields->lineProcedure = nullptr;
    fields->lineData = 0;
    Handle line = AllocateHandle(0);
    EntryTextFieldsOf(static_cast<ObjectHandle>(receiver))->lineHandle = line;
    return 0;
}
// The line handle is freed first, because it is reached through the object's fields and the
// parent's dispose ends the object.
QRV_METHOD(EntryDispose) {
    FreeHandle(EntryTextFieldsOf(static_cast<ObjectHandle>(receiver))->lineHandle);
    return MethodOfClassId(0, kRectViewClassCode, msgDispose)(receiver, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}
// The key is logged but not typed into the model, so tests of typing look at parentHeard and not
// at the text.
QRV_METHOD(EntryKey) {
    gModel.parentHeard.push_back("key " + std::to_string(a1));
    return 0;
}
QRV_METHOD(EntryControlKey) {
    gModel.parentHeard.push_back("control " + std::to_string(a1));
    return 0;
}
QRV_METHOD(EntryCtrlLetterKey) {
    gModel.parentHeard.push_back("letter " + std::to_string(a1));
    return 0;
}
// Both arguments are logged, so switching on flag 32 reads "flags 32 1".
QRV_METHOD(EntrySetTextFlags) {
    gModel.parentHeard.push_back("flags " + std::to_string(a1) + " " + std::to_string(a2));
    return 0;
}
// Replaces the selection with a2 bytes from a1 and puts the caret behind them. A return inserted
// into "one\rtwo" at 1 gives "o\rne\rtwo" with the caret at 2.
QRV_METHOD(EntryInsertText) {
    gModel.text.replace(static_cast<size_t>(gModel.start), static_cast<size_t>(gModel.end - gModel.start),
                        reinterpret_cast<const char*>(a1), static_cast<size_t>(a2));
    gModel.start = gModel.end = gModel.start + static_cast<int>(a2);
    return 0;
}
QRV_METHOD(EntrySetSelection) {
    gModel.start = Clamp(a1);
    gModel.end = Clamp(a2);
    return 0;
}
QRV_METHOD(EntryClear) {
    gModel.text.erase(static_cast<size_t>(gModel.start), static_cast<size_t>(gModel.end - gModel.start));
    gModel.end = gModel.start;
    return 0;
}
QRV_METHOD(EntryCopySelection) {
    CopyInto(a1, gModel.text.substr(static_cast<size_t>(gModel.start), static_cast<size_t>(gModel.end - gModel.start)));
    return 0;
}
// Finds the line that holds the start of the selection, counting its closing return as part of it.
// In "put 1\rput 22" a caret at 2 gives 0 to 6, and a caret at 6 gives 6 to 12, since the last
// line has no return.
void LineRange(int* start, int* end) {
    // The search starts one before the caret, so a return right at the caret ends this line and
    // does not begin it. At offset 0 nothing lies before, and the result is ignored below.
    const size_t before = gModel.text.rfind('\r', gModel.start == 0 ? std::string::npos : gModel.start - 1);
    *start = gModel.start == 0 || before == std::string::npos ? 0 : static_cast<int>(before + 1);
    const size_t after = gModel.text.find('\r', static_cast<size_t>(gModel.start));
    *end = after == std::string::npos ? static_cast<int>(gModel.text.size()) : static_cast<int>(after + 1);
}
QRV_METHOD(EntryCopyLine) {
    int start = 0;
    int end = 0;
    LineRange(&start, &end);
    CopyInto(a1, gModel.text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    return 0;
}
// The offsets go out through two int16_t pointers, so the model's text has to stay shorter than
// 32768 characters.
QRV_METHOD(EntryLineRange) {
    int start = 0;
    int end = 0;
    LineRange(&start, &end);
    *reinterpret_cast<int16_t*>(a1) = static_cast<int16_t>(start);
    *reinterpret_cast<int16_t*>(a2) = static_cast<int16_t>(end);
    return 0;
}

// Read afresh each time the application is asked, so a test can switch blind typing on halfway
// through.
intptr_t gBlindTyping = 0;
QRV_METHOD(AppBlindTyping) { return gBlindTyping; }

// At most four characters are kept. The longest expected text, "15\r", has three, so a longer one
// would still show up as a mismatch.
QRV_METHOD(CardFunctionKey) {
    const auto* text = reinterpret_cast<const char*>(a1);
    gCard.functionKeys.push_back(std::string(text, std::strlen(text) < 4 ? std::strlen(text) : 4));
    return gCard.functionKeyAnswer;
}
QRV_METHOD(CardTabToField) {
    gCard.tabsBackwards.push_back(a2);
    return 0;
}

class MessageBoxTest : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        gModel = EntryTextModel{};
        gCard = CardModel{};
        gLines.clear();
        gBlindTyping = 0;
        // The method goes into the class of the running application object, so the box's question
        // about blind typing reaches gBlindTyping.
        AddMethod(HeaderOf(ApplicationObject())->classRecord, msgGetBlindTyping, AppBlindTyping);
        EXPECT_EQ(RegisterMessageBoxClass(), nullptr);  // no 'ETEH' yet
        // The instance size has room for the entry text fields behind the rect view's, which
        // EntryInit fills and the box reads for its line procedure.
        ClassRecord* entry = CreateClass(kEntryTextViewClassCode, kRectViewClassCode, sizeof(ClassRecord), 16,
                                         sizeof(RectViewObject) + sizeof(EntryTextFields));
        ASSERT_NE(entry, nullptr);
        const std::pair<Selector, MethodHandler> methods[] = {
            {msgInit, EntryInit},
            {msgDispose, EntryDispose},
            {msgKey, EntryKey},
            {msgControlKey, EntryControlKey},
            {msgCtrlLetterKey, EntryCtrlLetterKey},
            {msgSetTextFlags, EntrySetTextFlags},
            {msgInsertText, EntryInsertText},
            {msgSetSelection, EntrySetSelection},
            {msgClear, EntryClear},
            {msgCopySelectionText, EntryCopySelection},
            {msgCopyCurrentLineText, EntryCopyLine},
            {msgGetCurrentLineRange, EntryLineRange},
        };
        for (const auto& [selector, handler] : methods) AddMethod(entry, selector, handler);
        ClassRecord* card = CreateClass(kTestCardClassCode, kRectViewClassCode, sizeof(ClassRecord), 4,
                                        sizeof(RectViewObject));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgFunctionKey, CardFunctionKey);
        AddMethod(card, msgTabToField, CardTabToField);
        // The same registration that failed above succeeds now that the parent class exists.
        ASSERT_NE(RegisterMessageBoxClass(), nullptr);
        ASSERT_NE(RegisterMessageWindowClass(), nullptr);
    }
    void TearDown() override {
        // Both global references are dropped before the base fixture tears down, so neither is
        // left naming an object of a finished test.
        SetMessageWindowObject(nullptr);
        SetMessageBoxObject(nullptr);
        WindowObjectTest::TearDown();
    }

    // A message box in a shown message window, both the system's objects.
    ObjectHandle MakeBox() {
        ObjectHandle window = Make(kMessageWindowClassCode);
        Send(window, msgOpen);
        ObjectHandle box = Make(kMessageBoxClassCode);
        Send(window, msgSetMessageContent, box);
        SetMessageWindowObject(window);
        SetMessageBoxObject(box);
        // The box has the typing focus unless a test moves it.
        Scene().eventTarget = box;
        // Making the box logs its two text flags; they are dropped so that a test sees just the
        // keys it sends.
        gModel.parentHeard.clear();
        return box;
    }
    // Writes the model directly, without messages. Start must not exceed end, nor end the length,
    // because inserting and clearing compute end - start unchecked.
    static void SetText(const std::string& text, int start, int end) {
        gModel.text = text;
        gModel.start = start;
        gModel.end = end;
    }
    // The value 77 has to come back in LineCall.data, which shows that the procedure is called
    // with the data stored beside it.
    static void SetLineProcedure(ObjectHandle box) {
        EntryTextFieldsOf(box)->lineProcedure = HearLine;
        EntryTextFieldsOf(box)->lineData = 77;
    }
};

TEST_F(MessageBoxTest, TurnsOnItsTextFlagsWhenMade) {
    ObjectHandle box = Make(kMessageBoxClassCode);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(gModel.parentHeard, (std::vector<std::string>{"flags 1 1", "flags 32 1"}));
}

TEST_F(MessageBoxTest, ReturnHandsOnExactlyTheSelectedText) {
    ObjectHandle box = MakeBox();
    SetLineProcedure(box);
    // Offsets 7 to 9 cover the "ut" of the second line. The selection wins over the line, and no
    // return is added to it.
    SetText("put 1\rput 22", 7, 9);
    Send(box, msgControlKey, 13, 0, 0);
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_EQ(gLines[0].data, 77);
    EXPECT_EQ(gLines[0].line, "ut");
    EXPECT_EQ(gLines[0].character, 13);
    EXPECT_TRUE(gModel.parentHeard.empty());
}

TEST_F(MessageBoxTest, EnterWithoutASelectionHandsOnTheLineOfTheCaret) {
    ObjectHandle box = MakeBox();
    SetLineProcedure(box);
    SetText("put 1\rput 22", 2, 2);
    Send(box, msgControlKey, 3, 0, 0);
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_EQ(gLines[0].line, "put 1\r");
    EXPECT_EQ(gLines[0].character, 3);
}

TEST_F(MessageBoxTest, ReturnOnAnEmptyBoxHandsOnAnEmptyLine) {
    ObjectHandle box = MakeBox();
    SetLineProcedure(box);
    Send(box, msgControlKey, 13, 0, 0);
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_EQ(gLines[0].line, "");
}

TEST_F(MessageBoxTest, ReturnAndEnterWithoutALineProcedureDoNothing) {
    ObjectHandle box = MakeBox();
    // Without a procedure the two keys are still swallowed: they neither change the text nor go on
    // to the parent.
    SetText("abc", 3, 3);
    Send(box, msgControlKey, 13, 0, 0);
    Send(box, msgControlKey, 3, 0, 0);
    EXPECT_EQ(gModel.text, "abc");
    EXPECT_TRUE(gModel.parentHeard.empty());
}

TEST_F(MessageBoxTest, PassesFunctionKeysToTheCardUpToF15) {
    ObjectHandle box = MakeBox();
    Scene().card = Keep(NewObject(kTestCardClassCode));
    // The third argument is the virtual key. VK_F1 + 2 is F3, which the card receives as its
    // number and a return, "3\r".
    Send(box, msgControlKey, 0, 0, VK_F1 + 2);
    EXPECT_EQ(gCard.functionKeys, std::vector<std::string>{"3\r"});
    // The card did not take it: the key goes on to the parent.
    EXPECT_EQ(gModel.parentHeard, std::vector<std::string>{"control 0"});
    gCard.functionKeyAnswer = 1;
    gModel.parentHeard.clear();
    Send(box, msgControlKey, 0, 0, VK_F1 + 14);
    EXPECT_EQ(gCard.functionKeys.back(), "15\r");
    EXPECT_TRUE(gModel.parentHeard.empty());
    // F16 is no function key here.
    Send(box, msgControlKey, 0, 0, VK_F1 + 15);
    EXPECT_EQ(gCard.functionKeys.size(), 2u);
    EXPECT_EQ(gModel.parentHeard, std::vector<std::string>{"control 0"});
}

TEST_F(MessageBoxTest, TabMovesToTheCardsFieldsBackwardsWithShift) {
    ObjectHandle box = MakeBox();
    Scene().card = Keep(NewObject(kTestCardClassCode));
    Send(box, msgControlKey, 9, 0, 0);
    Send(box, msgControlKey, 9, 0x0200, 0);
    EXPECT_EQ(gCard.tabsBackwards, (std::vector<intptr_t>{0, 1}));
    EXPECT_TRUE(gModel.parentHeard.empty());
}

TEST_F(MessageBoxTest, ControlGraveAccentActsAsEscape) {
    ObjectHandle box = MakeBox();
    // 0x60 is the grave accent, and it arrives at the parent as control key 27, Escape. The letter
    // a, 97, stays a letter key.
    Send(box, msgCtrlLetterKey, 0x60, 0x0100, 0xC0);
    Send(box, msgCtrlLetterKey, 'a', 0x0100, 'A');
    EXPECT_EQ(gModel.parentHeard, (std::vector<std::string>{"control 27", "letter 97"}));
}

TEST_F(MessageBoxTest, TypingIntoAHiddenMessageWindowIsDroppedUnlessBlindTyping) {
    ObjectHandle box = MakeBox();
    Send(box, msgKey, 'a', 0, 'A');
    EXPECT_EQ(gModel.parentHeard, std::vector<std::string>{"key 97"});
    gModel.parentHeard.clear();
    // Hides the window port beneath the box, which is not told; the box has to look at the
    // window's state when a key comes.
    HideWindowPort(MessageWindowOf(MessageWindowObjectHandle())->window.windowRecord);
    Send(box, msgKey, 'b', 0, 'B');
    EXPECT_TRUE(gModel.parentHeard.empty());
    gBlindTyping = 1;
    Send(box, msgKey, 'c', 0, 'C');
    EXPECT_EQ(gModel.parentHeard, std::vector<std::string>{"key 99"});
}

// No message window is as good as a hidden one: a beep, nothing typed.
TEST_F(MessageBoxTest, TypingIntoABoxWithoutAMessageWindowBeepsUnlessBlindTyping) {
    ObjectHandle box = MakeBox();
    SetMessageWindowObject(nullptr);
    const int beepsBefore = user::BeepsSoFar();
    Send(box, msgKey, 'b', 0, 'B');
    EXPECT_TRUE(gModel.parentHeard.empty());
    EXPECT_EQ(user::BeepsSoFar() - beepsBefore, 1);
    gBlindTyping = 1;
    Send(box, msgKey, 'c', 0, 'C');
    EXPECT_EQ(gModel.parentHeard, std::vector<std::string>{"key 99"});
    EXPECT_EQ(user::BeepsSoFar() - beepsBefore, 1);
}

// Keys the card and the application left come to the box along the chain:
// while its window is shown they are typed and Return hands the line on;
// function keys and Tab, which the card had already, are not sent to it
// again; while it is hidden, without blind typing, nothing happens at all.
TEST_F(MessageBoxTest, KeysFromTheChainAreTakenOnlyWhileTheWindowShows) {
    ObjectHandle box = MakeBox();
    SetLineProcedure(box);
    Scene().card = Keep(NewObject(kTestCardClassCode));
    // With the card as event target the box is no longer the focus and gets keys as a later link
    // of the chain, behind the application.
    Scene().eventTarget = Scene().card;
    Send(ApplicationObject(), msgSetNextHandler, box);
    Send(box, msgKey, 'a', 0, 'A');
    EXPECT_EQ(gModel.parentHeard, std::vector<std::string>{"key 97"});
    Send(box, msgControlKey, 13, 0, 0);
    EXPECT_EQ(gLines.size(), 1u);
    gModel.parentHeard.clear();
    // These go straight to the parent, unlike the focused case, where the card is asked first.
    Send(box, msgControlKey, 0, 0, VK_F1 + 2);
    Send(box, msgControlKey, 9, 0, 0);
    EXPECT_TRUE(gCard.functionKeys.empty());
    EXPECT_TRUE(gCard.tabsBackwards.empty());
    EXPECT_EQ(gModel.parentHeard, (std::vector<std::string>{"control 0", "control 9"}));

    HideWindowPort(MessageWindowOf(MessageWindowObjectHandle())->window.windowRecord);
    gModel.parentHeard.clear();
    const int beepsBefore = user::BeepsSoFar();
    Send(box, msgKey, 'b', 0, 'B');
    Send(box, msgControlKey, 13, 0, 0);
    EXPECT_TRUE(gModel.parentHeard.empty());
    EXPECT_EQ(gLines.size(), 1u);
    // A hidden box reached through the chain stays silent, where a focused box without a window
    // beeps.
    EXPECT_EQ(user::BeepsSoFar(), beepsBefore);
    gBlindTyping = 1;
    Send(box, msgKey, 'c', 0, 'C');
    Send(box, msgControlKey, 13, 0, 0);
    EXPECT_EQ(gModel.parentHeard, std::vector<std::string>{"key 99"});
    EXPECT_EQ(gLines.size(), 2u);
}

TEST_F(MessageBoxTest, ShowsOnlyTheFirstLineOfAText) {
    ObjectHandle box = MakeBox();
    const char text[] = "abc\rdef";
    Send(box, msgShowMessageLine, text, 7);
    EXPECT_EQ(gModel.text, "abc");
    // The second message is added at the caret and does not replace what the box already holds.
    Send(box, msgShowMessageLine, "gh", 2);
    EXPECT_EQ(gModel.text, "abcgh");
}

TEST_F(MessageBoxTest, BoxCommandsMoveTheCaretOrEmptyTheBox) {
    struct Row {
        int16_t kind;
        std::string text;
        int start;
        int end;
    };
    const Row rows[] = {
        {kMessageBoxCaretAtStart, "one\rtwo", 0, 0},
        {kMessageBoxCaretAtEnd, "one\rtwo", 7, 7},
        {kMessageBoxEmpty, "", 0, 0},
        {kMessageBoxCaretAfterLine, "one\rtwo", 4, 4},
        {kMessageBoxInsertReturn, "o\rne\rtwo", 2, 2},
        {5, "one\rtwo", 1, 1},
    };
    ObjectHandle box = MakeBox();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Each row starts from the caret at 1 in "one\rtwo" and from a hidden window. The line
        // there runs from 0 to 4, so the caret after the line is 4. Kind 5 matches no command and
        // leaves text and caret alone.
        SetText("one\rtwo", 1, 1);
        HideWindowPort(MessageWindowOf(MessageWindowObjectHandle())->window.windowRecord);
        Send(box, msgMessageBoxCommand, row.kind);
        EXPECT_EQ(gModel.text, row.text);
        EXPECT_EQ(gModel.start, row.start);
        EXPECT_EQ(gModel.end, row.end);
        // Every command opens the message window.
        EXPECT_NE(MessageWindowOf(MessageWindowObjectHandle())->window.windowRecord->visible, 0);
    }
}

TEST_F(MessageBoxTest, DisposingTheBoxFreesItsLineAndForgetsIt) {
    const int32_t before = LiveObjectCount();
    // Made without Keep, because the test disposes the box itself. The object count must then
    // return to its earlier value.
    ObjectHandle box = NewObject(kMessageBoxClassCode);
    ASSERT_NE(box, nullptr);
    SetMessageBoxObject(box);
    Send(box, msgShowMessageLine, "hello", 5);
    EXPECT_EQ(gModel.text, "hello");
    Send(box, msgDispose);
    EXPECT_EQ(MessageBoxObjectHandle(), nullptr);
    EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace window_test
