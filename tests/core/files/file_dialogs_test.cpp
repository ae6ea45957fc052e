// The program's open and save dialogs, run over COMMDLG on a backend of the
// test's own: raw keys are handed over one at a time, each once the program
// waits, and steps run when the input is used up (a dialog has drawn).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/files/file_dialogs.h"
#include "platform/backend/clock.h"
#include "platform/backend/png_image.h"
#include "platform/commdlg/commdlg.h"
#include "platform/gdi/window_dc.h"
#include "platform/kernel/dos.h"
#include "platform/user/user_internal.h"
#include "tests/fake_backend.h"

namespace {

// The two overrides work as a gate. PollInput closes it after one event, and WaitForInput opens it
// again, so the program finishes its work on one key before it sees the next.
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
        // Virtual time moves by the full wait even when input is queued, so timers can come due
        // without the test sleeping.
        AdvanceVirtualClock(maxMs);
        if (!input.empty()) return;
        // With no step left the dialog would wait forever. The failure is recorded and a quit
        // message is posted so that its message loop can end.
        if (!RunStep()) {
            ADD_FAILURE() << "the input ran out while the program waits for more";
            PostQuitMessage(1);
        }
    }

    bool isHandedOver = false;
};

const uint32_t kStak = 0x4B415453;  // "STAK" in memory order
const uint32_t kText = 0x54584554;  // "TEXT"

// Gives each test a new screen, clean window state and an empty temporary folder as drive T:,
// which is also made current. That is why the paths in the replies start with "T:\".
class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        static std::vector<std::unique_ptr<StepBackend>> screens;  // DCs may outlive a test
        screens.push_back(std::make_unique<StepBackend>());
        screen = screens.back().get();
        GdiUseBackend(*screen);
        user::ResetUserState();
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // picked.
        char folder[] = "/tmp/qrv_file_dialogs_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        const char* drives = std::getenv("QRV_DRIVES");
        // Copied before setenv, which may invalidate the pointer from getenv. The optional keeps
        // "was not set" apart from "was set to nothing", and TearDown restores each in its own
        // way.
        savedDrives_ = drives != nullptr ? std::optional<std::string>(drives) : std::nullopt;
        setenv("QRV_DRIVES", ("T=" + folder_).c_str(), 1);
        // Drives count from 1 for A:, so 20 is T:.
        ASSERT_EQ(DosSelectDrive(20), 0);
        // The flag lives outside the fixture, so it is cleared here to keep one test's setting
        // from reaching the next.
        SetFileDialogPromptFlag(false);
    }
    void TearDown() override {
        user::ResetUserState();
        if (savedDrives_) {
            setenv("QRV_DRIVES", savedDrives_->c_str(), 1);
        } else {
            unsetenv("QRV_DRIVES");
        }
        std::filesystem::remove_all(folder_);
    }

    void MakeFile(const std::string& name) { std::ofstream(folder_ + "/" + name) << "x"; }
    void Type(const std::string& text) {
        backend::InputEvent event;
        event.kind = backend::InputKind::Text;
        event.text = text;
        screen->input.push_back(event);
    }
    // Queues the press and the release as two events, so a key takes two rounds of waiting before
    // the queue is empty and the next step may run.
    void Key(int virtualKey) {
        backend::InputEvent event;
        event.kind = backend::InputKind::KeyDown;
        event.virtualKey = virtualKey;
        screen->input.push_back(event);
        event.kind = backend::InputKind::KeyUp;
        screen->input.push_back(event);
    }
    // Steps run inside the dialog call that the test makes afterwards, one each time the queue
    // runs dry. They must therefore be added before that call, and may capture the test's locals
    // by reference because the call returns before those go.
    void Then(std::function<void()> step) { screen->steps.push_back(std::move(step)); }

    static std::string TextOf(HWND window) {
        char text[256] = {};
        GetWindowText(window, text, sizeof text);
        return text;
    }
    static std::vector<std::string> Types(HWND dialog) {
        std::vector<std::string> types;
        HWND combo = GetDlgItem(dialog, cmb1);
        for (LRESULT i = 0; i < SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
            char text[64] = {};
            // CB_GETLBTEXT copies without being told the buffer size, so an entry has to stay
            // below 64 bytes with its terminator.
            SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            types.push_back(text);
        }
        return types;
    }
    // The path is a Pascal string: its first byte is the length and the text follows, so no
    // terminator is relied on.
    static std::string PathOf(const FileDialogReply& reply) {
        return std::string(reinterpret_cast<const char*>(reply.path + 1), reply.path[0]);
    }

    // Borrowed from the static list in SetUp, which keeps each backend until the process ends.
    StepBackend* screen = nullptr;

private:
    std::string folder_;
    std::optional<std::string> savedDrives_;
};

TEST_F(FileDialogs, TheOpenDialogListsTheTypesAndAnswersThePath) {
    MakeFile("DEMO.STA");
    const uint32_t types[] = {kStak, kText};
    FileDialogReply reply;
    // Filled with 0xEE so that the zeros expected below must have been written by the call.
    std::memset(&reply, 0xEE, sizeof reply);
    Then([&] {
        HWND dialog = GetActiveWindow();
        EXPECT_EQ(TextOf(dialog), "\xCC\xA7\xB2\xD9\x82\xF0\x8AJ\x82\xAD");  // the platform's title, ﾌｧｲﾙを開く
        EXPECT_EQ(Types(dialog),
                  (std::vector<std::string>{"Stack Files (*.STA)", "Text Files (*.TXT)", "All Files (*.*)"}));
        EXPECT_EQ(TextOf(GetDlgItem(dialog, edt1)), "*.STA");
        // Typed without an extension: the first type's, STA, is added.
        Type("DEMO");
        Key(VK_RETURN);
    });
    ASSERT_TRUE(AskFileToOpen(2, types, reply));
    EXPECT_EQ(reply.good, 1);
    EXPECT_EQ(reply.readOnly, 0);
    EXPECT_EQ(PathOf(reply), "T:\\DEMO.STA");
    const uint8_t zeros[8] = {};
    EXPECT_EQ(std::memcmp(reply.fileType, zeros, 4), 0);
    EXPECT_EQ(reply.volume, 0);
    EXPECT_EQ(reply.reserved, 0);
}

// A zero from CommDlgExtendedError tells a cancelled dialog from one that failed to run, since
// both would answer false.
TEST_F(FileDialogs, CancellingEitherDialogAnswersFalseWithAnEmptyPath) {
    for (bool isSave : {false, true}) {
        SCOPED_TRACE(isSave);
        FileDialogReply reply;
        std::memset(&reply, 0xEE, sizeof reply);
        Then([&] { Key(VK_ESCAPE); });
        bool isGood = isSave ? AskToSaveFile(0, nullptr, nullptr, kText, reply) : AskToOpenOneType(0, kText, reply);
        EXPECT_FALSE(isGood);
        EXPECT_EQ(reply.good, 0);
        EXPECT_EQ(reply.path[0], 0);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
}

TEST_F(FileDialogs, TheSaveDialogStartsWithTheDefaultNameAndTakesANewOne) {
    PascalString prompt;
    CToPascal("Save the stack as:", prompt);
    PascalString defaultName;
    // The folder here is not the current one. Only MYSTACK.STA reaches the edit field, and the
    // answer is on T:, so the default's drive and directory do not steer where the file is saved.
    CToPascal("C:\\STACKS\\MYSTACK.STA", defaultName);
    const uint32_t types[] = {kStak};
    FileDialogReply reply;
    Then([&] {
        HWND dialog = GetActiveWindow();
        EXPECT_EQ(TextOf(dialog), "Save the stack as:");
        EXPECT_EQ(TextOf(GetDlgItem(dialog, edt1)), "MYSTACK.STA");
        EXPECT_NE(GetDlgItem(dialog, chx1), nullptr);
        Key(VK_RETURN);  // a name that does not exist yet
    });
    ASSERT_TRUE(AskFileToSave(prompt, defaultName, 1, types, reply));
    EXPECT_EQ(PathOf(reply), "T:\\MYSTACK.STA");
}

TEST_F(FileDialogs, TheSaveDialogAsksBeforeReplacingAFile) {
    MakeFile("OLD.STA");
    PascalString defaultName;
    CToPascal("OLD.STA", defaultName);
    FileDialogReply reply;
    bool wasAsked = false;
    Then([&] { Key(VK_RETURN); });
    // Runs when the first Return has been used up and the program waits again, now in the
    // confirmation box. If no box appeared, this step would not run and wasAsked would stay false.
    Then([&] {
        HWND box = GetActiveWindow();
        wasAsked = GetDlgItem(box, IDYES) != nullptr && GetDlgItem(box, IDNO) != nullptr;
        Key(VK_RETURN);
    });
    ASSERT_TRUE(AskSaveFile(nullptr, defaultName, 1, &kStak, reply));
    EXPECT_TRUE(wasAsked);
    EXPECT_EQ(PathOf(reply), "T:\\OLD.STA");
}

TEST_F(FileDialogs, ADefaultNameThatDoesNotParseStartsEmptyAndAnyTypeHasNoFilter) {
    PascalString defaultName;
    // The plus sign is not allowed in a DOS name, so the default is dropped and the edit field
    // shows the bare pattern instead.
    CToPascal("A+B.STA", defaultName);
    FileDialogReply reply;
    Then([&] {
        HWND dialog = GetActiveWindow();
        EXPECT_EQ(TextOf(GetDlgItem(dialog, edt1)), "*.*");
        EXPECT_TRUE(Types(dialog).empty());
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, cmb1)));
        Type("NOTES");
        Key(VK_RETURN);
    });
    ASSERT_TRUE(AskSaveFileAnyType(nullptr, defaultName, reply));
    EXPECT_EQ(PathOf(reply), "T:\\NOTES");  // no default extension
}

TEST_F(FileDialogs, NoTypeFilterListsAllFilesOnly) {
    FileDialogReply reply;
    Then([&] {
        EXPECT_EQ(Types(GetActiveWindow()), (std::vector<std::string>{"All Files (*.*)"}));
        // No file named X was made, so the answer also shows that the open dialog accepts a name
        // that does not exist.
        Type("X");
        Key(VK_RETURN);
    });
    ASSERT_TRUE(AskFileToOpen(kNoTypeFilter, nullptr, reply));
    EXPECT_EQ(PathOf(reply), "T:\\X");
}

TEST_F(FileDialogs, ThePromptFlagGivesTheSubstitutedTitleOnce) {
    FileDialogServices services;
    // The text handed in holds only the four placeholders; what is written to out, again as a
    // Pascal string, becomes the dialog's title.
    services.substituteParameters = [](const uint8_t* text, uint8_t* out) {
        CToPascal("Pick a picture:", out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "^0^1^2^3");
    };
    InstallFileDialogServices(services);
    EXPECT_TRUE(SetFileDialogPromptFlag(true));
    FileDialogReply reply;
    std::vector<std::string> titles;
    // The flag is set once and used up by the first dialog, so the second run must fall back to
    // the platform's title.
    for (int run = 0; run < 2; ++run) {
        Then([&] {
            titles.push_back(TextOf(GetActiveWindow()));
            Key(VK_ESCAPE);
        });
        AskFileToOpen(1, &kText, reply);
        EXPECT_FALSE(FileDialogPromptFlag());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Pick a picture:", "\xCC\xA7\xB2\xD9\x82\xF0\x8AJ\x82\xAD"}));
}

TEST_F(FileDialogs, TheFrameWindowIsHeldDisabledWhileTheDialogRuns) {
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = DefWindowProc;
    frameClass.lpszClassName = "FileDialogsFrame";
    ASSERT_NE(RegisterClass(&frameClass), 0);
    // Static so that the lambda below can name it without a capture.
    static HWND frame = nullptr;
    frame = CreateWindow("FileDialogsFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    // Takes the focus away first, so that finding it on the frame at the end proves the dialog
    // call put it there.
    SetFocus(nullptr);
    FileDialogServices services;
    services.frameWindow = [] { return frame; };
    InstallFileDialogServices(services);
    FileDialogReply reply;
    // Starts as true, so the test also fails if the step never runs.
    bool wasEnabled = true;
    Then([&] {
        wasEnabled = IsWindowEnabled(frame) != FALSE;
        Key(VK_ESCAPE);
    });
    AskFileToOpen(1, &kText, reply);
    EXPECT_FALSE(wasEnabled);
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(GetFocus(), frame);
    // The service must stop answering this window before it is destroyed, or a later dialog would
    // be given a dead handle.
    services.frameWindow = [] { return static_cast<HWND>(nullptr); };
    InstallFileDialogServices(services);
    DestroyWindow(frame);
}

TEST_F(FileDialogs, TheHookColorsTheDialogLightGrey) {
    FileDialogReply reply;
    Then([&] {
        HWND dialog = GetActiveWindow();
        RECT rect;
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &rect);
        backend::RgbImage pixels = backend::ScreenToRgb(screen->screen);
        // Picks a point 20 pixels below the Cancel button and 2 in from its left edge, where the
        // bare dialog shows. The offset is row times the screen width of 640 plus column, times
        // three bytes a pixel.
        size_t at = (static_cast<size_t>(rect.bottom + 20) * 640 + static_cast<size_t>(rect.left + 2)) * 3;
        EXPECT_EQ(pixels.rgb[at], 192);
        EXPECT_EQ(pixels.rgb[at + 1], 192);
        EXPECT_EQ(pixels.rgb[at + 2], 192);
        Key(VK_ESCAPE);
    });
    AskFileToOpen(1, &kText, reply);
}

// Calls the hook directly, without a dialog. Buttons and statics get the brush and a grey text
// background, the dialog itself gets only the brush, and the other kinds get 0, which leaves their
// colors to the default handling.
TEST_F(FileDialogs, TheHookAnswersTheBrushForButtonsStaticsAndTheDialogOnly) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    PushDialogBrush(brush);
    HDC dc = CreateCompatibleDC(nullptr);
    auto color = [&](WORD kind) {
        // WM_CTLCOLOR carries the kind of control in the high word of lParam; the low word would
        // be the control's handle and is left zero.
        return COMMDLGHOOKPROC(nullptr, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc), MAKELPARAM(0, kind));
    };
    UINT expected = static_cast<UINT>(reinterpret_cast<uintptr_t>(brush));
    struct Row {
        WORD kind;
        UINT answer;
        bool isGreyed;
    };
    const Row rows[] = {{CTLCOLOR_BTN, expected, true},  {CTLCOLOR_STATIC, expected, true},
                        {CTLCOLOR_DLG, expected, false}, {CTLCOLOR_EDIT, 0, false},
                        {CTLCOLOR_LISTBOX, 0, false},    {CTLCOLOR_MSGBOX, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Set back to white for each row, because grey left by the row before would hide a wrong
        // answer.
        SetBkColor(dc, RGB(255, 255, 255));
        EXPECT_EQ(color(row.kind), row.answer);
        EXPECT_EQ(GetBkColor(dc), row.isGreyed ? PALETTERGB(192, 192, 192) : RGB(255, 255, 255));
    }
    EXPECT_EQ(COMMDLGHOOKPROC(nullptr, WM_INITDIALOG, 0, 0), 1u);
    EXPECT_EQ(COMMDLGHOOKPROC(nullptr, WM_COMMAND, IDOK, 0), 0u);
    PopDialogBrush();  // deletes the brush
    EXPECT_FALSE(IsGDIObject(reinterpret_cast<HGDIOBJ>(brush)));
    // With the pushed brush gone the hook has none to offer, so even the dialog kind answers 0.
    EXPECT_EQ(color(CTLCOLOR_DLG), 0u);
    DeleteDC(dc);
}

}  // namespace
