// tests/shell/events/events_fixture.cpp: see events_fixture.h.
#include "tests/shell/events/events_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/gdi/window_dc.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"
#include "shell/windows/windows_internal.h"

namespace shell_test {

namespace {

// Ten minutes of virtual time, 600,000 ms. It bounds a loop that would otherwise wait forever for
// input the test never feeds.
constexpr uint32_t kQuitAfterIdleMs = 10 * 60 * 1000;
// The ticking class answers msgPlayTick, msgIdle and msgAdjustCursor; the other one answers
// msgIdle alone, so tests can compare objects with and without a tick method.
constexpr uint32_t kTickingClass = FourCharCode("TIDL");
constexpr uint32_t kNotTickingClass = FourCharCode("TNTK");
constexpr char kLoggedClassName[] = "Logged";

// The frame's own procedure, saved by MakeFrame for FrameLogger to call. There is a single slot,
// so it belongs to the frame made last.
WNDPROC frameProcedure = nullptr;

LRESULT LoggedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before it is handled, so messages sent during the handling come after it in the log.
    MessageLog().push_back({window, message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

// Logs and then passes the message on, so the frame behaves as it would without the logger.
LRESULT FrameLogger(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog().push_back({window, message, wParam, lParam});
    return CallWindowProc(frameProcedure, window, message, wParam, lParam);
}

// Serves every message of both test classes and tells them apart by the selector it records.
QRV_METHOD(LogStep) {
    auto* object = static_cast<ObjectHandle>(receiver);
    EventsTest::Steps().push_back({object, selector});
    EventsTest::LastArgument() = a1;
    // The hook is tested first because calling an empty std::function throws. It runs after the
    // step is recorded, so the step is in the list whatever the hook does.
    if (selector == msgPlayTick && EventsTest::OnPlayTick()) EventsTest::OnPlayTick()(object);
    return 0;
}

backend::InputEvent MouseEvent(backend::InputKind kind, int x, int y, int button) {
    backend::InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

backend::InputEvent KeyEvent(backend::InputKind kind, int virtualKey, int scanCode) {
    backend::InputEvent event;
    event.kind = kind;
    event.virtualKey = virtualKey;
    event.scanCode = scanCode;
    return event;
}

}  // namespace

std::vector<Logged>& MessageLog() {
    // One log for the whole process, since window procedures have no fixture to write to; SetUp
    // clears it.
    static std::vector<Logged> log;
    return log;
}

void FedBackend::WaitForInput(uint32_t maxMs) {
    // A step queued by the test runs once the program waits with no input.
    if (input.empty() && RunStep()) return;
    // Waiting takes no real time: the virtual clock jumps by the full amount asked for.
    AdvanceVirtualClock(maxMs);
    waitedMs_ += maxMs;
    // Input that is still waiting goes first. The count then starts over, so a loop that ignores
    // the quit gets another one only after a further ten minutes.
    if (waitedMs_ > kQuitAfterIdleMs && input.empty()) {
        backend::InputEvent quit;
        quit.kind = backend::InputKind::Quit;
        input.push_back(quit);
        waitedMs_ = 0;
    }
}

void FedBackend::Feed(const backend::InputEvent& event) {
    // Done as the event is fed, not when the program takes it from the input list.
    Follow(event);
    input.push_back(event);
}

void EventsTest::SetUp() {
    // A Windows directory of the test's own, so that WIN.INI starts absent.
    char pattern[] = "/tmp/qrv-shell-test-XXXXXX";
    // mkdtemp writes the name it chose into the pattern, which is why the pattern is a writable
    // array.
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    windowsDirectory = made;
    setenv("QRV_WINDIR", windowsDirectory.c_str(), 1);

    // Kept for the process: DCs of earlier tests may still name a screen.
    static std::vector<std::unique_ptr<FedBackend>> devices;
    devices.push_back(std::make_unique<FedBackend>(640, 480));
    device = devices.back().get();
    GdiUseBackend(*device);
    user::ResetUserState();
    MessageLog().clear();

    WNDCLASS logged{};
    // Without this style the platform sends a window two plain button-down messages in place of a
    // double click.
    logged.style = CS_DBLCLKS;
    logged.lpfnWndProc = LoggedProc;
    logged.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    logged.lpszClassName = kLoggedClassName;
    ASSERT_NE(RegisterClass(&logged), 0);

    ASSERT_EQ(InitMemoryServices(), kNoError);
    InitObjectRuntime();
    BuildHostInterface();
    // The root class has to exist before the two test classes below, which are derived from it.
    ASSERT_NE(CreateRootClass(), nullptr);
    GraphicsStartup();
    CursorStartup();
    InitWindowManager();
    RegisterWindowClasses();
    ClassRecord* ticking = CreateClass(kTickingClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(ticking, nullptr);
    AddMethod(ticking, msgPlayTick, LogStep);
    AddMethod(ticking, msgIdle, LogStep);
    AddMethod(ticking, msgAdjustCursor, LogStep);
    ClassRecord* notTicking =
        CreateClass(kNotTickingClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(notTicking, nullptr);
    AddMethod(notTicking, msgIdle, LogStep);
    Steps().clear();
    OnPlayTick() = nullptr;

    ASSERT_TRUE(InitEventQueue());
    // From here on, state that outlives a single test is put back to its starting values.
    SetMainAcceleratorTable(nullptr);
    SetScriptAcceleratorTable(nullptr);
    SetMouseButtonsSwapped(0);
    SetScriptRunningFlag(0);
    ResumeMainLoop();
    SetLaunchValue(0);
    CurrentKeyState() = KeyState{};
}

void EventsTest::TearDown() {
    OnPlayTick() = nullptr;
    // Closing the windows lets go of their handles and device contexts,
    // which the next test's windows will reuse.
    SaveWindowPlacement();
    WindowManager() = WindowManagerState{};
    CursorShutdown();
    GraphicsShutdown();
    // The shell lets go of the accelerator tables before their memory is freed below.
    SetMainAcceleratorTable(nullptr);
    SetScriptAcceleratorTable(nullptr);
    for (HGLOBAL table : tables) GlobalFree(table);
    tables.clear();
    DisposeEventQueue();
    SetScriptRunningFlag(0);
    ResumeMainLoop();
    user::ResetUserState();
    unsetenv("QRV_WINDIR");
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed removal cannot break the
    // teardown.
    std::filesystem::remove_all(windowsDirectory, ignored);
}

void EventsTest::Move(int x, int y) { device->Feed(MouseEvent(backend::InputKind::MouseMove, x, y, 0)); }

void EventsTest::Press(int x, int y, int button) {
    device->Feed(MouseEvent(backend::InputKind::MouseDown, x, y, button));
}

void EventsTest::Release(int x, int y, int button) {
    device->Feed(MouseEvent(backend::InputKind::MouseUp, x, y, button));
}

void EventsTest::KeyDown(int virtualKey, int scanCode) {
    device->Feed(KeyEvent(backend::InputKind::KeyDown, virtualKey, scanCode));
}

void EventsTest::KeyUp(int virtualKey, int scanCode) {
    device->Feed(KeyEvent(backend::InputKind::KeyUp, virtualKey, scanCode));
}

// Feeds the text between press and release, as three separate input events.
void EventsTest::TypeKey(int virtualKey, const std::string& text) {
    KeyDown(virtualKey);
    Text(text);
    KeyUp(virtualKey);
}

void EventsTest::Text(const std::string& text) {
    backend::InputEvent event;
    event.kind = backend::InputKind::Text;
    event.text = text;
    device->Feed(event);
}

HWND EventsTest::MakeWindow(DWORD style, int x, int y, int width, int height, HWND parent) {
    return CreateWindow(kLoggedClassName, "", style | WS_VISIBLE, x, y, width, height, parent, nullptr, nullptr,
                        nullptr);
}

// Answers null if the frame cannot be made. Logging starts once the procedure is exchanged, so
// messages sent while the window was being created are not in the log.
HWND EventsTest::MakeFrame() {
    WindowPortRecord* record = CreateFrameWindow();
    if (record == nullptr) return nullptr;
    HWND frame = record->frameWindow;
    frameProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLong(frame, GWL_WNDPROC, reinterpret_cast<intptr_t>(&FrameLogger)));
    return frame;
}

std::vector<Logged> EventsTest::LoggedFor(HWND window, UINT message) const {
    std::vector<Logged> found;
    for (const Logged& entry : MessageLog()) {
        if (entry.window == window && entry.message == message) found.push_back(entry);
    }
    return found;
}

// Packs the entries into a global block: a flags byte, then key and command with the low byte
// first, so command 0x0203 is stored as 03 02. The block is remembered in tables, and TearDown
// frees it.
HACCEL EventsTest::MakeAccelerators(const std::vector<AcceleratorEntry>& entries) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(entries.size() * kAcceleratorEntrySize));
    if (block == nullptr) return nullptr;
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    for (size_t i = 0; i < entries.size(); ++i) {
        BYTE* entry = bytes + i * kAcceleratorEntrySize;
        // Only the last entry carries the end mark; with two entries it is the one where i + 1
        // equals 2.
        entry[0] = static_cast<BYTE>(entries[i].flags | (i + 1 == entries.size() ? kAcceleratorLastEntry : 0));
        entry[1] = static_cast<BYTE>(entries[i].key & 0xFF);
        entry[2] = static_cast<BYTE>(entries[i].key >> 8);
        entry[3] = static_cast<BYTE>(entries[i].command & 0xFF);
        entry[4] = static_cast<BYTE>(entries[i].command >> 8);
    }
    GlobalUnlock(block);
    tables.push_back(block);
    return AcceleratorsFromGlobal(block);
}

ObjectHandle EventsTest::NewTicking() { return NewObject(kTickingClass); }
ObjectHandle EventsTest::NewNotTicking() { return NewObject(kNotTickingClass); }

// Static, like the hook and the argument below, because LogStep is called by the object runtime
// and has no fixture at hand.
std::vector<Step>& EventsTest::Steps() {
    static std::vector<Step> steps;
    return steps;
}

std::function<void(ObjectHandle)>& EventsTest::OnPlayTick() {
    static std::function<void(ObjectHandle)> hook;
    return hook;
}

intptr_t& EventsTest::LastArgument() {
    static intptr_t argument = 0;
    return argument;
}

}  // namespace shell_test
