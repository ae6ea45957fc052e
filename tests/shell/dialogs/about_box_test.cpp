// tests/shell/dialogs/about_box_test.cpp: the About box and the font choice dialog,
// platform dialogs from the program's own templates (PLAYRES.KBX stands in
// for the program), run on the virtual clock.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/clock.h"
#include "shell/dialogs/modal_loops.h"
#include "tests/logo_file.h"
#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

class PlatformDialogs : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        PascalString path;
        CToPascal((std::string(QRV_BINARY_DIR) + "/tests/objects/PLAYRES.KBX").c_str(), path);
        HINSTANCE program = OpenKbxLibrary(path);
        ASSERT_NE(program, nullptr);
        SetProgramInstance(program);
        MakeFrame();
    }
    void TearDown() override {
        SetProgramInstance(nullptr);
        DialogsTest::TearDown();
    }
    // The window the box or dialog runs in: the active one while it is up.
    static HWND Shown() { return GetActiveWindow(); }
};

// The box's client area is the logo, all of it, and the box is centred.
TEST_F(PlatformDialogs, TheAboutBoxShowsTheLogoInAClientAreaOfItsSize) {
    const LogoFile logo = ReadLogoFile();
    ASSERT_GT(logo.width, 0);
    RECT client{}, outer{}, frame{};
    std::vector<std::string> mismatches;
    Then([&] {
        HWND box = Shown();
        GetClientRect(box, &client);
        GetWindowRect(box, &outer);
        // Centred over its owner, or the screen when it has none.
        if (HWND owner = GetParent(box)) {
            GetWindowRect(owner, &frame);
        } else {
            frame = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        }
        POINT origin{0, 0};
        ClientToScreen(box, &origin);
        for (int y = 0; y < logo.height; ++y) {
            for (int x = 0; x < logo.width; ++x) {
                if (Pixel(origin.x + x, origin.y + y) != logo.At(x, y) && mismatches.size() < 5)
                    mismatches.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
        PostMessage(box, WM_KEYDOWN, 'X', 0);
    });
    RunAboutBox();
    EXPECT_EQ(client.right - client.left, logo.width);
    EXPECT_EQ(client.bottom - client.top, logo.height);
    EXPECT_TRUE(mismatches.empty()) << "first differing pixels: " << mismatches.front();
    EXPECT_LE(std::abs((outer.left + outer.right) - (frame.left + frame.right)), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) - (frame.top + frame.bottom)), 1);
}

// A program without a logo: the box keeps its template's size, shows only
// its background, and still goes on a click or after 20 seconds.
TEST_F(PlatformDialogs, WithoutALogoTheBoxKeepsItsTemplateSizeAndStillCloses) {
    PascalString path;
    CToPascal((std::string(QRV_BINARY_DIR) + "/tests/objects/NOLOGO.KBX").c_str(), path);
    HINSTANCE noLogo = OpenKbxLibrary(path);
    ASSERT_NE(noLogo, nullptr);
    SetProgramInstance(noLogo);
    RECT client{}, templateSize{0, 0, 96, 152};
    std::vector<std::string> rows;
    Then([&] {
        HWND box = Shown();
        GetClientRect(box, &client);
        MapDialogRect(box, &templateSize);
        POINT origin{0, 0};
        ClientToScreen(box, &origin);
        rows = PixelRows(origin.x, origin.y, client.right, client.bottom);
        Click(origin.x + 5, origin.y + 5);
    });
    const uint32_t started = ClockNowMs();
    RunAboutBox();
    EXPECT_LT(ClockNowMs() - started, kAboutBoxTimeoutMs);
    EXPECT_EQ(client.right, templateSize.right);
    EXPECT_EQ(client.bottom, templateSize.bottom);
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) EXPECT_EQ(row, std::string(row.size(), rows[0][0]));
    const uint32_t again = ClockNowMs();
    RunAboutBox();
    EXPECT_GE(ClockNowMs() - again, kAboutBoxTimeoutMs);
    EXPECT_EQ(ModalDialogActive(), 0);
}

TEST_F(PlatformDialogs, TheAboutBoxClosesOnAClickAndIsModalWhileUp) {
    bool wasModal = false;
    HWND box = nullptr;
    Then([&] {
        box = Shown();
        wasModal = ModalDialogActive() == 1;
        RECT outer;
        GetWindowRect(box, &outer);
        Click((outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2);
    });
    const uint32_t started = ClockNowMs();
    RunAboutBox();
    EXPECT_TRUE(wasModal);
    EXPECT_NE(box, FrameWindowHandle());
    EXPECT_EQ(ModalDialogActive(), 0);
    EXPECT_LT(ClockNowMs() - started, kAboutBoxTimeoutMs);
    EXPECT_FALSE(IsWindow(box));
}

// A key held when the box opens is taken away; a later key closes it.
TEST_F(PlatformDialogs, AKeyWaitingWhenTheBoxOpensDoesNotCloseIt) {
    Key('A');
    bool isStillUp = false;
    Then([&] {
        isStillUp = IsWindow(Shown()) && Shown() != FrameWindowHandle();
        Key('B');
    });
    RunAboutBox();
    EXPECT_TRUE(isStillUp);
}

// Without input the box goes away 20 seconds after its last repaint.
TEST_F(PlatformDialogs, TheAboutBoxGoesAwayByItselfAfterTwentySeconds) {
    const uint32_t started = ClockNowMs();
    RunAboutBox();
    const uint32_t elapsed = ClockNowMs() - started;
    EXPECT_GE(elapsed, kAboutBoxTimeoutMs);
    EXPECT_LT(elapsed, kAboutBoxTimeoutMs + 1000);
}

// The installed families in table order, as the dialog lists them.
std::vector<std::string> Families() {
    std::vector<std::string> names;
    int16_t cursor = 0;
    FirstFontFamily(&cursor);
    while (true) {
        uint8_t name[256] = {};
        cursor = NextFontFamily(cursor, name);
        if (name[0] == 0) break;
        names.push_back(PascalText(name));
        if (cursor < 0) break;
    }
    return names;
}

uint8_t* Buffer(const std::string& text) {
    static uint8_t buffer[256];
    buffer[0] = static_cast<uint8_t>(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
    return buffer;
}

TEST_F(PlatformDialogs, TheFontChoiceAnswersTheSelectedFamilyAndItsName) {
    const std::vector<std::string> families = Families();
    ASSERT_GE(families.size(), 2u);
    // The first and the last family each come back with their name.
    for (size_t index : {size_t{0}, families.size() - 1}) {
        SCOPED_TRACE(families[index]);
        Then([] { PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
        uint8_t* name = Buffer(families[index]);
        EXPECT_EQ(RunFontChoiceDialog(name), static_cast<int16_t>(index));
        EXPECT_EQ(PascalText(name), families[index]);
    }
}

TEST_F(PlatformDialogs, ADoubleClickedEntryEndsTheDialogLikeOk) {
    const std::vector<std::string> families = Families();
    ASSERT_GE(families.size(), 2u);
    Then([] {
        HWND dialog = GetActiveWindow();
        HWND list = GetDlgItem(dialog, kFontChoiceList);
        SendMessage(list, LB_SETCURSEL, 1, 0);
        // As the list tells its parent: the id, and the notification in
        // the high word of the long parameter.
        PostMessage(dialog, WM_COMMAND, kFontChoiceList, MAKELPARAM(0, LBN_DBLCLK));
        (void)list;
    });
    uint8_t* name = Buffer(families[0]);
    EXPECT_EQ(RunFontChoiceDialog(name), 1);
    EXPECT_EQ(PascalText(name), families[1]);
}

// An unknown name selects nothing: OK then answers -1 and the name stays;
// so does Cancel; and a null buffer runs no dialog.
TEST_F(PlatformDialogs, NoSelectionOrCancelAnswersMinusOneAndKeepsTheName) {
    Then([] { PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
    uint8_t* name = Buffer("No Such Face");
    EXPECT_EQ(RunFontChoiceDialog(name), kFontChoiceCancelled);
    EXPECT_EQ(PascalText(name), "No Such Face");
    Then([] { PostMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); });
    const std::string first = Families().at(0);
    name = Buffer(first);
    EXPECT_EQ(RunFontChoiceDialog(name), kFontChoiceCancelled);
    EXPECT_EQ(PascalText(name), first);
    EXPECT_EQ(RunFontChoiceDialog(nullptr), kFontChoiceCancelled);
}

}  // namespace
}  // namespace dialogs_test
