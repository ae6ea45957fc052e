// A text file read with no file named: the open dialog asks for a 'TEXT'
// file with the program's prompt, run on a backend of the test's own that
// hands over each step's keys once the dialog has drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/files/file_dialogs.h"
#include "core/resources/resources.h"
#include "platform/backend/clock.h"
#include "platform/commdlg/commdlg.h"
#include "platform/gdi/window_dc.h"
#include "platform/kernel/codepage.h"
#include "platform/user/user_internal.h"
#include "shell/dialogs/dialogs.h"
#include "tests/fake_backend.h"
#include "tests/stack/parts_fixture.h"

namespace {

// Feeds the dialog one event per wait. A poll hands over an event and then reports none until the
// next wait, so the message loop deals with each event before it sees another.
class StepBackend : public test_backend::FakeBackend {
public:
    StepBackend() : FakeBackend(640, 480, 24) {}
    bool PollInput(backend::InputEvent& event) override {
        if (isHandedOver || input.empty()) return false;
        event = input.front();
        input.pop_front();
        isHandedOver = true;
        return true;
    }
    void WaitForInput(uint32_t maxMs) override {
        isHandedOver = false;
        // Time moves only on the virtual clock, by the full wait, so no real time passes.
        AdvanceVirtualClock(maxMs);
        if (!input.empty()) return;
        // A step runs only when the queue is empty and the dialog is waiting; it usually queues
        // the next keys. With no step left, the test fails and a quit message ends the loop, which
        // would otherwise wait forever.
        if (!RunStep()) {
            ADD_FAILURE() << "the input ran out while the dialog waits for more";
            PostQuitMessage(1);
        }
    }
    bool isHandedOver = false;
};

class TextFileDialogTest : public PartTest {
protected:
    void SetUp() override {
        PartTest::SetUp();
        // Each test gets a new backend, but the static list keeps the earlier ones alive until the
        // program ends.
        static std::vector<std::unique_ptr<StepBackend>> screens;  // DCs may outlive a test
        screens.push_back(std::make_unique<StepBackend>());
        screen_ = screens.back().get();
        GdiUseBackend(*screen_);
        user::ResetUserState();
        ASSERT_EQ(InitResourceManager(), kNoError);
        const std::string library = std::string(QRV_BINARY_DIR) + "/tests/objects/PLAYRES.KBX";
        // The library path is passed as a length byte and its characters, so it must fit in 255
        // bytes.
        std::vector<uint8_t> path{static_cast<uint8_t>(library.size())};
        path.insert(path.end(), library.begin(), library.end());
        ASSERT_NE(OpenKbxLibrary(path.data()), nullptr);
        InstallFileDialogServices(FileDialogServices{.substituteParameters = SubstituteParameterTexts});
        SetFileDialogPromptFlag(false);
        // Binary mode keeps the CR LF pairs and the closing 0x1A byte exactly as written, since
        // the reader's handling of them is checked.
        std::ofstream(Linux("NOTE.TXT"), std::ios::binary) << "one\r\ntwo\r\n\x1a";
    }
    void TearDown() override {
        // User state goes before the resource files are closed, and the base fixture, set up
        // first, is taken down last.
        user::ResetUserState();
        CloseAllResourceFiles();
        PartTest::TearDown();
    }
    // Queues a press and a release as two events, which the dialog receives in separate waits.
    void Key(int virtualKey) {
        backend::InputEvent event;
        event.kind = backend::InputKind::KeyDown;
        event.virtualKey = virtualKey;
        screen_->input.push_back(event);
        event.kind = backend::InputKind::KeyUp;
        screen_->input.push_back(event);
    }
    // The whole string travels as a single text event, not as one key per character.
    void Type(const std::string& text) {
        backend::InputEvent event;
        event.kind = backend::InputKind::Text;
        event.text = text;
        screen_->input.push_back(event);
    }
    static std::string TextOf(HWND window) {
        char text[256] = {};
        GetWindowText(window, text, sizeof text);
        return text;
    }
    static std::string FirstType(HWND dialog) {
        char text[64] = {};
        // CB_GETLBTEXT is given no buffer size, so the entry must fit in 63 bytes and a
        // terminator.
        SendMessage(GetDlgItem(dialog, cmb1), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }
    StepBackend* screen_ = nullptr;
};

TEST_F(TextFileDialogTest, TheUserChoosesTheTextFileUnderTheProgramsPrompt) {
    std::string title;
    std::string type;
    // Runs inside ReadTextFile, while the dialog is up. The title and type are copied out here
    // because the window is gone by the time they are checked.
    screen_->steps.push_back([&] {
        HWND dialog = GetActiveWindow();
        title = TextOf(dialog);
        type = FirstType(dialog);
        Type("Q:\\NOTE.TXT");
        Key(VK_RETURN);
    });
    Handle text = ReadTextFile(nullptr, 100);
    ASSERT_NE(text, nullptr);
    // Each CR LF became a single CR and the 0x1A is gone. Comparing by handle size also shows that
    // no terminator is counted.
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text))),
              "one\rtwo\r");
    FreeHandle(text);
    std::string prompt;
    // The window text is in Shift-JIS, so the UTF-8 literal is converted before the comparison.
    ASSERT_TRUE(Utf8ToSjis("ﾃｷｽﾄﾌｧｲﾙを選択してください:", prompt));
    EXPECT_EQ(title, prompt);
    EXPECT_EQ(type, "Text Files (*.TXT)");
}

TEST_F(TextFileDialogTest, CancellingTheDialogGivesNoHandle) {
    screen_->steps.push_back([&] { Key(VK_ESCAPE); });
    EXPECT_EQ(ReadTextFile(nullptr, 100), nullptr);
    // The step was used up, so the dialog did open and the null came from Escape, not from an
    // earlier failure.
    EXPECT_TRUE(screen_->steps.empty());
}

}  // namespace
