// tests/script/commands/dialog_commands_test.cpp: the answer, ask and pick dialogs
// and the password dialogs, run from the program's own templates on the
// headless screen. Each test's input is posted from a step that runs once
// the dialog is up and waits, so the step can look at the dialog first.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/lists/record_list.h"
#include "platform/backend/clock.h"
#include "core/resources/resources.h"
#include "script/commands/dialog_commands.h"
#include "shell/views/controls.h"
#include "shell/dialogs/dialogs.h"
#include "tests/shell/dialogs/dialogs_fixture.h"
#include "tests/shell/windows/windows_fixture.h"

namespace {

// These are character codes as the event queue carries them. All four are below 32, which is what
// makes PostKey send them as control characters.
constexpr uint8_t kReturnCharacter = 13;
constexpr uint8_t kEscapeKey = 27;
constexpr uint8_t kBackspaceCharacter = 8;
constexpr uint8_t kDownArrowCharacter = 31;

// Puts the length in front as a single byte, so the text may be at most 255 bytes long.
std::string PascalOf(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }
// The pointer leads into the string it is given and is good only while that string lives. A
// temporary passed straight into a call lasts until the call returns; a pointer kept in an array
// needs a named string behind it.
const uint8_t* Bytes(const std::string& pascal) { return reinterpret_cast<const uint8_t*>(pascal.data()); }

// The modal loop polls without waiting: the steps run from the poll, one
// each time the loop finds no input while a dialog runs.
class StepBackend : public dialogs_test::TimedBackend {
public:
    // The placement test computes the centred position from this 640 by 480 screen.
    StepBackend() : TimedBackend(640, 480) {}
    bool PollInput(backend::InputEvent& event) override {
        // A few quiet polls first, so that the window's own messages (its
        // size, its drawing) have been served.
        if (!HasInput() && ModalDialogActive() != 0 && EventQueueIsEmpty()) {
            // Counting stops mattering once a step has run: the count returns to zero, so the next
            // step waits for another twenty quiet polls, by which time the input this one posted
            // has been taken from the queue. With no step left the count simply goes on rising.
            if (++quietPolls_ >= kQuietPolls && RunStep()) quietPolls_ = 0;
        } else {
            // The quiet polls must follow one another without a break. Any waiting input, any
            // queued event or the lack of a modal dialog starts the count again.
            quietPolls_ = 0;
        }
        // The normal poll happens in every case, so mouse input a step has just queued for a later
        // time is delivered by the same route as any other.
        return TimedBackend::PollInput(event);
    }

private:
    static constexpr int kQuietPolls = 20;
    int quietPolls_ = 0;

    static bool EventQueueIsEmpty() {
        // Without a queue there is nothing waiting, so this counts as empty.
        Handle queue = EventQueue();
        if (queue == nullptr) return true;
        for (int16_t slot = RecordListFirst(queue); slot != -1; slot = RecordListNext(queue, slot)) {
            QueuedEvent queued{};
            RecordListGet(queue, slot, &queued);
            // Close events are passed over: one that stays in the queue would otherwise keep it
            // from ever counting as empty, and the steps would never run.
            if (queued.type != kCloseEvent) return false;
        }
        return true;
    }
};

// The calls under test do not return until their dialog closes, so each test registers its steps
// with Then first and makes the call afterwards. The steps run inside that call and must end by
// posting something that closes the dialog. They can capture the test's locals by reference
// because the call returns before those go out of scope.
class CommandDialogs : public WindowManagerTest {
protected:
    void SetUp() override {
        // Kept for the process: DCs of earlier tests may still name a screen.
        static std::vector<std::unique_ptr<StepBackend>> devices;
        devices.push_back(std::make_unique<StepBackend>());
        // The device has to be in place as the screen before the base SetUp runs, so that the
        // windows are brought up on it.
        device = devices.back().get();
        screenBackend = device;
        WindowManagerTest::SetUp();
        FontStartup();
        ASSERT_TRUE(InitEventQueue());
        SetMouseButtonsSwapped(0);
        ResumeMainLoop();
        MakeFrame();
        InitEventDispatch();
        InitDialogManager();
        // The dialogs are built from templates in this resource library, which the build must have
        // produced. If it cannot be opened the test stops here and does not go on to run a dialog.
        PascalString path{};
        CToPascal((std::string(QRV_BINARY_DIR) + "/tests/objects/PLAYRES.KBX").c_str(), path);
        HINSTANCE program = OpenKbxLibrary(path);
        ASSERT_NE(program, nullptr);
    }
    // Dialogs left open, for instance by a test that failed part way, are destroyed one by one
    // from the top while fonts, windows and the event queue still exist.
    void TearDown() override {
        while (DialogWindow* top = TopModalDialog()) DestroyDialog(top);
        FontShutdown();
        WindowManagerTest::TearDown();
        DisposeEventQueue();
    }
    // Only stores the step. Called from inside another step, it puts off its own until the first
    // one's input has been consumed, which is how a test looks at a dialog after typing into it.
    void Then(std::function<void()> step) { device->steps.push_back(std::move(step)); }

    StepBackend* device = nullptr;

    static void PostKey(uint8_t character, uint16_t modifiers = 0) {
        QueuedEvent event{};
        // Characters below 32 travel as a different event type from printable ones, so Return,
        // Escape, Tab and the arrows are told apart from text here.
        event.type = character < 32 ? kControlCharEvent : kKeyEvent;
        event.key.character = character;
        event.key.modifiers = modifiers;
        EnqueueEvent(event);
    }
    static void PostText(const std::string& text) {
        for (char character : text) PostKey(static_cast<uint8_t>(character));
    }
    static void PostPress(CoordPoint local, uint16_t modifiers = 0) {
        // The event goes straight into the queue in the dialog's own coordinates, bypassing the
        // screen, and is marked as having the button up already. It suits a simple press on a row
        // of the list; a drag needs DragThenOk.
        QueuedEvent event{};
        event.type = kMouseDownEvent;
        event.mouse.localPoint = local;
        event.mouse.modifiers = static_cast<uint16_t>(modifiers | kModifierButtonUp);
        event.mouse.clickCount = 1;
        EnqueueEvent(event);
    }
    // A click on a button goes through the screen: the button tracks the
    // pointer itself.
    void ClickButton(DialogWindow* dialog, int16_t item) { ClickAt(dialog, ItemCentre(dialog, item)); }
    void ClickAt(DialogWindow* dialog, CoordPoint local, uint32_t heldMs = 30) {
        // A CoordPoint holds the vertical value first and a POINT the horizontal one, so the two
        // are swapped here before the conversion to screen coordinates.
        POINT point{local.h, local.v};
        ClientToScreen(dialog->window.clientWindow, &point);
        backend::InputEvent press;
        press.kind = backend::InputKind::MouseDown;
        press.x = point.x;
        press.y = point.y;
        press.button = 1;
        backend::InputEvent release = press;
        release.kind = backend::InputKind::MouseUp;
        // Both events are queued ahead by time because a control that tracks the pointer keeps
        // polling until it sees the release. The press comes 10 ms from now and the release heldMs
        // later.
        device->Queue(ClockNowMs() + 10, press);
        device->Queue(ClockNowMs() + 10 + heldMs, release);
    }
    // A press on one point, held while the pointer moves to the others, and
    // released on the last; then a click on OK.
    void DragThenOk(DialogWindow* dialog, std::vector<CoordPoint> path) {
        // The times are laid out one after another. For a path of three points the press is at 10
        // ms, the moves at 50 and 90, the release at 130, and the click on OK from 170 to 200. OK
        // must come after the release, or it would fall into the drag.
        uint32_t at = ClockNowMs() + 10;
        for (size_t i = 0; i < path.size(); ++i) {
            POINT point{path[i].h, path[i].v};
            ClientToScreen(dialog->window.clientWindow, &point);
            backend::InputEvent event;
            event.kind = i == 0 ? backend::InputKind::MouseDown : backend::InputKind::MouseMove;
            event.x = point.x;
            event.y = point.y;
            event.button = 1;
            device->Queue(at, event);
            at += 40;
            // The release reuses the last event and so happens where the pointer already is. A
            // path of one point becomes a plain click.
            if (i + 1 == path.size()) {
                event.kind = backend::InputKind::MouseUp;
                device->Queue(at, event);
                at += 40;
            }
        }
        POINT ok{ItemCentre(dialog, 1).h, ItemCentre(dialog, 1).v};
        ClientToScreen(dialog->window.clientWindow, &ok);
        backend::InputEvent press;
        press.kind = backend::InputKind::MouseDown;
        press.x = ok.x;
        press.y = ok.y;
        press.button = 1;
        backend::InputEvent release = press;
        release.kind = backend::InputKind::MouseUp;
        device->Queue(at, press);
        device->Queue(at + 30, release);
    }
    static CoordPoint ItemCentre(DialogWindow* dialog, int16_t item) {
        CoordRect rect{};
        DialogItemRect(dialog, item, &rect);
        // Vertical first, as CoordPoint has it; with the two swapped, clicks would miss their
        // item.
        return CoordPoint{static_cast<int16_t>((rect.top + rect.bottom) / 2),
                          static_cast<int16_t>((rect.left + rect.right) / 2)};
    }
    // The middle of a row of the pick list (1 the first visible row).
    static CoordPoint RowPoint(DialogWindow* dialog, int row) {
        CoordRect rect{};
        DialogItemRect(dialog, 6, &rect);
        // Item 6 is the list. Its rows are 15 high and begin one below the top edge, and 7 more
        // reaches the middle of a row: row 3 is at top + 1 + 30 + 7, or top + 38. The row is
        // counted from the first visible line, so in a scrolled list it is not the line number.
        return CoordPoint{static_cast<int16_t>(rect.top + 1 + (row - 1) * 15 + 7), static_cast<int16_t>(rect.left + 20)};
    }
    static std::string Title(DialogWindow* dialog, int16_t item) {
        PascalString title{};
        GetWindowControlTitle(reinterpret_cast<Handle>(DialogItemHandle(dialog, item)), title);
        return dialogs_test::PascalText(title);
    }
    static std::string Text(DialogWindow* dialog, int16_t item) {
        PascalString text{};
        ReadDialogItemText(dialog, item, text);
        return dialogs_test::PascalText(text);
    }
    static bool IsShown(DialogWindow* dialog, int16_t item) {
        CoordRect rect{};
        DialogItemRect(dialog, item, &rect);
        return rect.left < 8192;  // concealed items are moved far right
    }
    static bool IsDisabled(DialogWindow* dialog, int16_t item) {
        // Works on a copy of the item's header taken from the dialog's item list, so looking
        // changes nothing in the dialog.
        DialogItem header{};
        ReadDialogItem(dialog->items, item, &header);
        return (header.type & kItemDisabled) != 0;
    }

    std::string Answer(const std::vector<std::string>& buttons) {
        // The strings are all stored before the first pointer is taken. Taking pointers in the
        // same loop would leave them dangling, since a growing vector moves its strings.
        std::vector<std::string> pascals;
        for (const std::string& button : buttons) pascals.push_back(PascalOf(button));
        std::vector<const uint8_t*> texts;
        for (const std::string& pascal : pascals) texts.push_back(Bytes(pascal));
        PascalString answer{};
        RunAnswerDialog(Bytes(PascalOf("Save changes?")), texts.data(), static_cast<int16_t>(texts.size()), nullptr,
                        answer);
        return dialogs_test::PascalText(answer);
    }
    std::string Ask(const std::string& defaultText, bool isPassword, bool* isOk = nullptr) {
        PascalString answer{};
        // The flag is returned beside the text because the text alone does not tell a cancelled
        // dialog from one confirmed with nothing in the field.
        const bool ok = RunAskDialog(Bytes(PascalOf("Name?")), Bytes(PascalOf(defaultText)), isPassword, nullptr, answer);
        if (isOk != nullptr) *isOk = ok;
        return dialogs_test::PascalText(answer);
    }
    // The first button is the one of the "with" clause and the others are its "or" buttons. At
    // most three can be given: there are two slots for the latter, while the count passed on is
    // the list's size less one. Without buttons the clause is passed as null and the dialog uses
    // its own titles.
    std::string Pick(const std::string& lines, bool isMultiple, char separator = ',',
                     const std::vector<std::string>& buttons = {}) {
        // The lines are passed as bare bytes in a handle, with no length byte or terminator, so a
        // list is not bound to the 255 bytes of a Pascal string.
        Handle text = AllocateHandle(static_cast<int32_t>(lines.size()));
        std::memcpy(HandleData(text), lines.data(), lines.size());
        std::vector<std::string> pascals;
        for (const std::string& button : buttons) pascals.push_back(PascalOf(button));
        const uint8_t* ors[2] = {pascals.size() > 1 ? Bytes(pascals[1]) : nullptr,
                                 pascals.size() > 2 ? Bytes(pascals[2]) : nullptr};
        Handle answer = AllocateHandle(0);
        RunPickDialog(Bytes(PascalOf("Which?")), text, isMultiple, pascals.empty() ? nullptr : Bytes(pascals[0]), ors,
                      static_cast<int16_t>(pascals.empty() ? 0 : pascals.size() - 1), nullptr,
                      static_cast<uint8_t>(separator), answer);
        // Copied out before the handles are freed. Both were allocated here and remain this
        // helper's to free after the dialog has returned.
        std::string result(static_cast<const char*>(HandleData(answer)), static_cast<size_t>(HandleSize(answer)));
        FreeHandle(text);
        FreeHandle(answer);
        return result;
    }
};

}  // namespace

TEST_F(CommandDialogs, AnswerLaysTheButtonsOutRightToLeftWithTheLastNamedAsTheDefault) {
    std::vector<std::string> titles;
    std::vector<int> lefts;
    Then([&] {
        DialogWindow* dialog = TopModalDialog();
        ASSERT_NE(dialog, nullptr);
        // Items 1, 3 and 4 are the buttons and 5 is the message. The last button named lands on
        // item 1, the default, and the earlier ones follow in reverse, so "Don't", "Cancel",
        // "Save" is read back as Save, Cancel, Don't, each further left than the one before.
        for (int16_t item : {1, 3, 4}) {
            titles.push_back(Title(dialog, item));
            CoordRect rect{};
            DialogItemRect(dialog, item, &rect);
            lefts.push_back(rect.left);
        }
        EXPECT_EQ(Text(dialog, 5), "Save changes?");
        EXPECT_EQ(dialog->defaultItem, 1);
        PostKey(kReturnCharacter);
    });
    EXPECT_EQ(Answer({"Don't", "Cancel", "Save"}), "Save");
    EXPECT_EQ(titles, (std::vector<std::string>{"Save", "Cancel", "Don't"}));
    ASSERT_EQ(lefts.size(), 3u);
    EXPECT_GT(lefts[0], lefts[1]);
    EXPECT_GT(lefts[1], lefts[2]);
}

TEST_F(CommandDialogs, AnswerGivesTheClickedButtonAndEscapeGivesEmptyText) {
    // With three buttons, item 4 is the first named and item 3 the second, so the answer must be
    // turned back from item numbers to the order of the statement.
    Then([&] { ClickButton(TopModalDialog(), 4); });
    EXPECT_EQ(Answer({"Don't", "Cancel", "Save"}), "Don't");
    Then([&] { ClickButton(TopModalDialog(), 3); });
    EXPECT_EQ(Answer({"Don't", "Cancel", "Save"}), "Cancel");
    Then([&] { PostKey(kEscapeKey); });
    EXPECT_EQ(Answer({"Don't", "Cancel", "Save"}), "");
}

TEST_F(CommandDialogs, AnswerShowsOnlyTheButtonsNamed) {
    const struct {
        std::vector<std::string> buttons;
        // With two buttons named, "Yes" takes item 1 and "No" item 3, and item 4 is concealed.
        // Whatever the count, item 1 carries the last name, which is also what Return answers.
        std::vector<bool> shown;  // items 1, 3, 4
    } rows[] = {{{"OK"}, {true, false, false}}, {{"No", "Yes"}, {true, true, false}},
                {{"A", "B", "C"}, {true, true, true}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.buttons.size());
        std::vector<bool> shown;
        std::string first;
        Then([&] {
            DialogWindow* dialog = TopModalDialog();
            for (int16_t item : {1, 3, 4}) shown.push_back(IsShown(dialog, item));
            first = Title(dialog, 1);
            PostKey(kReturnCharacter);
        });
        EXPECT_EQ(Answer(row.buttons), row.buttons.back());
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(first, row.buttons.back());
    }
}

TEST_F(CommandDialogs, AtAPointTheDialogsTopLeftCornerIsThereAndOtherwiseItIsCentred) {
    // The vertical value comes first: 30 down and 70 across.
    const CoordPoint at{30, 70};
    RECT placed{};
    RECT client{};
    Then([&] {
        GetWindowRect(TopModalDialog()->window.clientWindow, &placed);
        GetClientRect(TopModalDialog()->window.clientWindow, &client);
        PostKey(kReturnCharacter);
    });
    // Named because the array below keeps a pointer into it, and both calls use that array.
    const std::string ok = PascalOf("OK");
    const uint8_t* buttons[1] = {Bytes(ok)};
    PascalString answer{};
    RunAnswerDialog(Bytes(PascalOf("Here")), buttons, 1, &at, answer);
    RECT centred{};
    Then([&] {
        GetWindowRect(TopModalDialog()->window.clientWindow, &centred);
        PostKey(kReturnCharacter);
    });
    RunAnswerDialog(Bytes(PascalOf("Here")), buttons, 1, nullptr, answer);
    EXPECT_EQ(dialogs_test::PascalText(answer), "OK");
    // The client area keeps the template's size wherever it goes.
    EXPECT_EQ(client.right - client.left, 360);
    EXPECT_EQ(client.bottom - client.top, 76);
    EXPECT_EQ(centred.right - centred.left, placed.right - placed.left);
    // Both positions are read in the same way from windows of equal size, so any frame around the
    // client area cancels out. Centring puts the left edge at (640 - 360) / 2 = 140, which is 70
    // beyond the requested 70.
    EXPECT_EQ(centred.left - placed.left, (640 - 360) / 2 - 70);
    // Vertically a third of the free space goes above the dialog, not half: (480 - 76) / 3 is 134
    // in whole numbers, 104 below the requested 30.
    EXPECT_EQ(centred.top - placed.top, (480 - 76) / 3 - 30);
}

TEST_F(CommandDialogs, AskShowsItsDefaultSelectedAndAnswersTheEditedText) {
    std::string shown;
    Then([&] {
        // Read before anything is typed, so this is the default as the dialog first showed it.
        shown = Text(TopModalDialog(), 4);
        // Typing replaces the selected default.
        PostText("Kim");
        PostKey(kReturnCharacter);
    });
    bool isOk = false;
    EXPECT_EQ(Ask("Lee", false, &isOk), "Kim");
    EXPECT_TRUE(isOk);
    EXPECT_EQ(shown, "Lee");
    Then([&] { PostKey(kReturnCharacter); });
    EXPECT_EQ(Ask("Lee", false), "Lee");
    Then([&] {
        PostText("x");
        PostKey(kEscapeKey);
    });
    // The same flag is used again: it was true after the first dialog, so finding it false shows
    // that cancelling wrote to it.
    EXPECT_EQ(Ask("Lee", false, &isOk), "");
    EXPECT_FALSE(isOk);
}

TEST_F(CommandDialogs, AskPasswordAnswersTheFoldedHashAndNeverShowsATypedCharacter) {
    // "abc" and "ABC" give the same number, since the letters' case is folded before hashing. The
    // answer is the hash in decimal, never the password.
    const struct {
        const char* typed;
        const char* answer;
    } rows[] = {{"abc", "1759091948"}, {"ABC", "1759091948"}, {"", "0"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // Starts as a mark that no dialog would show, so a check step that never ran fails the
        // comparison.
        std::string shownAfterTyping = "?";
        Then([&] {
            PostText(row.typed);
            // Nested so that the typed characters have been handled before the field is read; read
            // in the outer step, it would still be in its state before typing.
            Then([&] {
                shownAfterTyping = Text(TopModalDialog(), 4);
                PostKey(kReturnCharacter);
            });
        });
        EXPECT_EQ(Ask("", true), row.answer);
        EXPECT_EQ(shownAfterTyping, "");
    }
}

TEST_F(CommandDialogs, AskPasswordTakesBackspaceAndStartsFromTheDefault) {
    Then([&] {
        // Backspace must remove the x from the hidden entry as well: "abx", less one character,
        // plus "c" is "abc", and the hash matches that of "abc" typed directly.
        PostText("abx");
        PostKey(kBackspaceCharacter);
        PostText("c");
        PostKey(kReturnCharacter);
    });
    EXPECT_EQ(Ask("", true), "1759091948");
    Then([&] {
        // Here typing adds to the default, where in a plain ask it replaces it: "ab" and the typed
        // "c" make "abc".
        PostText("c");
        PostKey(kReturnCharacter);
    });
    EXPECT_EQ(Ask("ab", true), "1759091948");
    Then([&] {
        PostText("abc");
        PostKey(kEscapeKey);
    });
    EXPECT_EQ(Ask("", true), "");
}

TEST_F(CommandDialogs, PickAnswersTheLineForOkZeroForCancelAndMinusOneForAThirdButton) {
    std::vector<std::string> defaults;
    // Starts at the opposite of what is expected, so the check fails if the step does not run.
    // isSecondShown below is set up the same way.
    bool isThirdShown = true;
    Then([&] {
        DialogWindow* dialog = TopModalDialog();
        defaults = {Title(dialog, 1), Title(dialog, 2)};
        isThirdShown = IsShown(dialog, 3);
        PostKey(kReturnCharacter);
    });
    // Nothing was chosen in the list, so the answer 1 shows that the first line starts out
    // selected.
    EXPECT_EQ(Pick("red\rgreen\rblue", false), "1");
    EXPECT_EQ(defaults, (std::vector<std::string>{"OK", "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b"}));
    EXPECT_FALSE(isThirdShown);
    // A with clause alone names the one button, which chooses the line.
    bool isSecondShown = true;
    Then([&] {
        isSecondShown = IsShown(TopModalDialog(), 2);
        PostPress(RowPoint(TopModalDialog(), 2));
        PostKey(kReturnCharacter);
    });
    EXPECT_EQ(Pick("red\rgreen\rblue", false, ',', {"Take"}), "2");
    EXPECT_FALSE(isSecondShown);
    Then([&] {
        PostPress(RowPoint(TopModalDialog(), 3));
        PostKey(kReturnCharacter);
    });
    EXPECT_EQ(Pick("red\rgreen\rblue", false), "3");
    Then([&] { PostKey(kEscapeKey); });
    EXPECT_EQ(Pick("red\rgreen\rblue", false), "0");
    std::vector<std::string> titles;
    Then([&] {
        DialogWindow* dialog = TopModalDialog();
        // As in the answer dialog, the last title named goes to the default, item 1: "Go" chooses
        // the line, "Back" sits on the cancel item, and "Skip", from the "with" clause, is the
        // third button, which answers -1 whatever line is selected.
        for (int16_t item : {1, 2, 3}) titles.push_back(Title(dialog, item));
        ClickButton(dialog, 3);
    });
    EXPECT_EQ(Pick("red\rgreen\rblue", false, ',', {"Skip", "Back", "Go"}), "-1");
    EXPECT_EQ(titles, (std::vector<std::string>{"Go", "Back", "Skip"}));
    Then([&] { PostKey(kReturnCharacter); });
    EXPECT_EQ(Pick("", false), "0");
}

TEST_F(CommandDialogs, PickMultipleJoinsTheChosenLinesInRisingOrder) {
    // The separator is handed in by the caller, so the same choice is read back once with a comma
    // and once with a space.
    const struct {
        char separator;
        const char* answer;
    } rows[] = {{',', "2,3"}, {' ', "2 3"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        bool firstStartsSelected = false;
        Then([&] {
            DialogWindow* dialog = TopModalDialog();
            firstStartsSelected = PickLineSelected(1);
            // A plain press chooses line 3 alone; Control adds line 2.
            PostPress(RowPoint(dialog, 3));
            PostPress(RowPoint(dialog, 2), kModifierControl);
            PostKey(kReturnCharacter);
        });
        EXPECT_EQ(Pick("red\rgreen\rblue", true, row.separator), row.answer);
        EXPECT_TRUE(firstStartsSelected);
    }
    Then([&] {
        DialogWindow* dialog = TopModalDialog();
        PostPress(RowPoint(dialog, 1));
        PostPress(RowPoint(dialog, 3), kModifierShift);
        PostKey(kReturnCharacter);
    });
    EXPECT_EQ(Pick("a\rb\rc\rd", true), "1,2,3");
}

TEST_F(CommandDialogs, PickFollowsAPressDraggedOverTheLines) {
    // One line: the line the pointer is released on.
    Then([&] {
        DialogWindow* dialog = TopModalDialog();
        DragThenOk(dialog, {RowPoint(dialog, 1), RowPoint(dialog, 2), RowPoint(dialog, 3)});
    });
    EXPECT_EQ(Pick("red\rgreen\rblue\rgray", false), "3");
    // Several: the range from the pressed line follows the pointer, back
    // over lines it had passed as well (line 4 is passed and left); the
    // plain press let go of line 1, which starts selected.
    Then([&] {
        DialogWindow* dialog = TopModalDialog();
        DragThenOk(dialog, {RowPoint(dialog, 2), RowPoint(dialog, 4), RowPoint(dialog, 3)});
    });
    EXPECT_EQ(Pick("red\rgreen\rblue\rgray", true), "2,3");
    Then([&] {
        DialogWindow* dialog = TopModalDialog();
        DragThenOk(dialog, {RowPoint(dialog, 4), RowPoint(dialog, 2)});
    });
    EXPECT_EQ(Pick("red\rgreen\rblue\rgray", true), "2,3,4");
}

TEST_F(CommandDialogs, PickScrollsTheListWhenTheArrowKeysLeaveTheVisibleRows) {
    std::string lines;
    // Each line ends in a return, the last one too. The count of 20 checked below shows that this
    // final return does not add a line.
    for (int line = 1; line <= 20; ++line) lines += "line " + std::to_string(line) + "\r";
    int32_t firstBefore = 0;
    int32_t firstAfter = 0;
    int32_t count = 0;
    Then([&] {
        count = PickLineCount();
        firstBefore = PickFirstVisibleLine();
        for (int press = 0; press < 14; ++press) PostKey(kDownArrowCharacter);
        // The scroll position is read in a later step, once the fourteen keys have been taken from
        // the queue; read here it would still be 1.
        Then([&] {
            firstAfter = PickFirstVisibleLine();
            PostKey(kReturnCharacter);
        });
    });
    EXPECT_EQ(Pick(lines, false), "15");
    EXPECT_EQ(count, 20);
    EXPECT_EQ(firstBefore, 1);
    // 13 rows show at once: line 15 is the last visible row.
    EXPECT_EQ(firstAfter, 3);
}

TEST_F(CommandDialogs, PickScrollsTheListByTheScrollBarsArrowsAndPageAreas) {
    std::string lines;
    for (int line = 1; line <= 40; ++line) lines += "line " + std::to_string(line) + "\r";
    std::vector<int32_t> firsts;
    Then([&] {
        DialogWindow* dialog = TopModalDialog();
        CoordRect bar{};
        DialogItemRect(dialog, 7, &bar);
        // The down arrow at the bottom end, then the page area just above it.
        ClickAt(dialog, CoordPoint{static_cast<int16_t>(bar.bottom - 4), static_cast<int16_t>(bar.left + 8)});
        // The rectangle is captured by value because it is local to the outer step, which has
        // returned by the time this one runs. The other captures refer to the test's own
        // variables, which are still there.
        Then([&, bar] {
            firsts.push_back(PickFirstVisibleLine());
            // Aimed 40 above the bottom end, which clears the arrow and falls in the page area,
            // and held for 300 ms instead of the usual 30.
            ClickAt(TopModalDialog(), CoordPoint{static_cast<int16_t>(bar.bottom - 40), static_cast<int16_t>(bar.left + 8)}, 300);
            Then([&] {
                firsts.push_back(PickFirstVisibleLine());
                PostKey(kReturnCharacter);
            });
        });
    });
    EXPECT_EQ(Pick(lines, false), "1");
    ASSERT_EQ(firsts.size(), 2u);
    EXPECT_GT(firsts[0], 1);
    // A page is worth at least the 13 visible rows. The checks are lower bounds, as a held button
    // may scroll more than once.
    EXPECT_GE(firsts[1], firsts[0] + 13);
}

TEST_F(CommandDialogs, TheNewPasswordDialogDisablesOkWhileTheEntriesDiffer) {
    // Collects the state of OK at three moments: enabled at first while the two entries are
    // equally blank, disabled once only the first holds "abc", and enabled again when "ABC" in the
    // second matches it, the case being folded.
    std::vector<bool> disabled;
    Then([&] {
        DialogWindow* dialog = TopModalDialog();
        disabled.push_back(IsDisabled(dialog, 1));
        PostText("abc");
        Then([&] {
            disabled.push_back(IsDisabled(TopModalDialog(), 1));
            // Return does nothing while OK is disabled.
            PostKey(kReturnCharacter);
            // The first Return must have left the dialog open, or the tab and the second entry
            // would have nowhere to go.
            PostKey(9);  // Tab to the second entry
            PostText("ABC");
            Then([&] {
                disabled.push_back(IsDisabled(TopModalDialog(), 1));
                EXPECT_EQ(Text(TopModalDialog(), 5), "");
                EXPECT_EQ(Text(TopModalDialog(), 7), "");
                PostKey(kReturnCharacter);
            });
        });
    });
    // A value that no step produces, so the check on it shows that confirming the dialog really
    // wrote the new hash.
    uint32_t stored = 77;
    EXPECT_EQ(AskNewPassword(&stored), 1759091948u);
    EXPECT_EQ(stored, 1759091948u);
    EXPECT_EQ(disabled, (std::vector<bool>{false, true, false}));
    Then([&] {
        PostText("abc");
        PostKey(kEscapeKey);
    });
    // The result is 0 both here, after cancelling, and below, after confirming blank entries. What
    // differs is the stored hash: cancelling leaves the old one, confirming blank entries sets it
    // to 0.
    EXPECT_EQ(AskNewPassword(&stored), 0u);
    EXPECT_EQ(stored, 1759091948u);
    Then([&] { PostKey(kReturnCharacter); });
    EXPECT_EQ(AskNewPassword(&stored), 0u);
    EXPECT_EQ(stored, 0u);
}

TEST_F(CommandDialogs, CheckPasswordAcceptsBothFormsOfTheHashAndRefusesOthers) {
    // The mode is switched on just long enough to compute one hash in the other form, and is off
    // again before any dialog opens. It is a shared setting, so leaving it on would change the
    // hashes of whatever runs next.
    CompatibleHashMode() = 1;
    const uint32_t compatible = PasswordHash(Bytes(PascalOf("abc")), true);
    CompatibleHashMode() = 0;
    // If both forms gave the same number, the second row would prove nothing about accepting the
    // other one.
    ASSERT_NE(compatible, 1759091948u);
    // The rows cover the folded form typed in another case, the compatible form, a wrong password,
    // and the right password abandoned with Escape, which must count as cancelled and not as
    // accepted.
    const struct {
        uint32_t stored;
        const char* typed;
        uint8_t ending;
        int16_t answer;
    } rows[] = {{1759091948u, "ABC", kReturnCharacter, kPasswordAccepted},
                {compatible, "abc", kReturnCharacter, kPasswordAccepted},
                {1759091948u, "abd", kReturnCharacter, kPasswordRefused},
                {1759091948u, "abc", kEscapeKey, kPasswordCancelled}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        Then([&] {
            PostText(row.typed);
            PostKey(row.ending);
        });
        EXPECT_EQ(CheckPassword(row.stored), row.answer);
        // Trying both forms must not leave the shared mode changed, whichever way the dialog
        // ended.
        EXPECT_EQ(CompatibleHashMode(), 0);
    }
}

TEST_F(CommandDialogs, RequirePasswordAsksAgainAfterAWrongOneAndNotAtAllWithoutOne) {
    // A stored hash of 0 means that no password is set. The call must succeed at once: no step is
    // waiting here that could close a dialog.
    EXPECT_TRUE(RequirePassword(0));
    EXPECT_EQ(TopModalDialog(), nullptr);
    std::string shownSecondTime = "?";
    Then([&] {
        PostText("wrong");
        PostKey(kReturnCharacter);
        // Registered after the wrong password was posted, so it runs when the question is up
        // again, and it checks that nothing of the first try is left in the entry. Both tries
        // happen within the single RequirePassword call below.
        Then([&] {
            shownSecondTime = Text(TopModalDialog(), 5);
            PostText("abc");
            PostKey(kReturnCharacter);
        });
    });
    EXPECT_TRUE(RequirePassword(1759091948u));
    EXPECT_EQ(shownSecondTime, "");
    Then([&] { PostKey(kEscapeKey); });
    // Escape ends the asking with a refusal, where a wrong password leads to another try.
    EXPECT_FALSE(RequirePassword(1759091948u));
}
