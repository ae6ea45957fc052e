// tests/shell/shell_fixture.cpp: see shell_fixture.h.
#include "tests/shell/shell_fixture.h"

#include <deque>
#include <memory>

#include "graphics/graphics.h"
#include "platform/backend/backend.h"
#include "platform/gdi/window_dc.h"
#include "platform/user/user_internal.h"
#include "shell/cursors.h"

namespace {

// A 640 x 480 screen of 8 bits, with no input, no clock and a pointer that
// stays where SetCursorPos puts it.
class QuietScreen : public backend::Backend {
public:
    QuietScreen() {
        screen.width = 640;
        screen.height = 480;
        screen.bitsPerPixel = 8;
        screen.pitch = 640;
        screen.pixels.assign(static_cast<size_t>(screen.pitch) * screen.height, 0);
    }
    const char* Name() const override { return "quiet"; }
    backend::ScreenSurface& Screen() override { return screen; }
    void ScreenChanged(int, int, int, int) override {}
    void PaletteChanged() override {}
    bool PollInput(backend::InputEvent&) override { return false; }
    void WaitForInput(uint32_t) override {}
    void PointerState(int& x, int& y, uint32_t& buttons) override { x = y = 0, buttons = 0; }

    backend::ScreenSurface screen;
};

QRV_METHOD(LogSend) {
    SendLog().push_back(LoggedSend{receiver, selector, a1, a2, a3});
    return 0;
}
}  // namespace

std::vector<LoggedSend>& SendLog() {
    static std::vector<LoggedSend> log;
    return log;
}

void ShellTest::SetUp() {
    // Kept for the process: DCs of earlier tests may still name a screen.
    static std::vector<std::unique_ptr<QuietScreen>> screens;
    if (screenBackend != nullptr) {
        GdiUseBackend(*screenBackend);
    } else {
        screens.push_back(std::make_unique<QuietScreen>());
        GdiUseBackend(*screens.back());
    }
    user::ResetUserState();
    ASSERT_EQ(InitMemoryServices(), kNoError);
    InitObjectRuntime();
    BuildHostInterface();
    ASSERT_NE(CreateRootClass(), nullptr);
    ASSERT_EQ(InitResourceManager(), kNoError);
    GraphicsStartup();
    CursorStartup();
    GraphicsObjectsStartup();
    SetApplicationObject(nullptr);
    SendLog().clear();
}

void ShellTest::TearDown() {
    SetApplicationObject(nullptr);
    GraphicsObjectsShutdown();
    CursorShutdown();
    GraphicsShutdown();
    CloseAllResourceFiles();
    user::ResetUserState();
}

ClassRecord* ShellTest::MakeLoggingClass(const char (&code)[5], const std::vector<Selector>& selectors) {
    ClassRecord* record =
        CreateClass(FourCharCode(code), kRootClassCode, sizeof(ClassRecord), 8, sizeof(RootHeader));
    if (record == nullptr) return nullptr;
    for (Selector selector : selectors) AddMethod(record, selector, LogSend);
    return record;
}

const uint8_t* ShellTest::Pascal(const std::string& text) {
    static std::deque<std::vector<uint8_t>> kept;
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    kept.push_back(std::move(bytes));
    return kept.back().data();
}
