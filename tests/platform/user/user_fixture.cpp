// tests/platform/user/user_fixture.cpp: see user_fixture.h.
#include "tests/platform/user/user_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/user/user_internal.h"

namespace user_test {

// Gives a test its own screen, a reset USER state and windows that record their messages. SetUp
// installs a new ScriptedBackend and then sets this pointer, through which LoggedProc, a plain
// function, finds the running test. Move, Press, KeyDown and the like just append raw events to
// the screen's queue; nothing is delivered until the test pumps or peeks. LoggedProc passes what
// it gets to Record, which filters by `watched` and appends to `log`, and LogNames turns the log
// into readable names. Time moves through AdvanceVirtualClock, called by a test or by
// WaitForInput.
UserTest* UserTest::current = nullptr;

namespace {

// Entries outlive their windows, so a message sent during destruction still finds its name. SetUp
// empties the map.
std::map<HWND, std::string>& Names() {
    static std::map<HWND, std::string> names;
    return names;
}

// The name of the window being made, for the messages before WM_NCCREATE.
const char* pendingName = "?";

// Names the window on its first message, then records before calling DefWindowProc. That order
// matters: messages the default handling sends in turn are logged after the one that caused them.
LRESULT LoggedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Creation data for windows of this class must be null or a C string; it is read as the
        // window's name.
        Names()[window] = create->lpCreateParams != nullptr ? static_cast<const char*>(create->lpCreateParams) : "?";
    } else if (Names().count(window) == 0) {
        Names()[window] = pendingName;
    }
    UserTest* test = UserTest::current;
    // Null between TearDown and the next SetUp: messages sent then are handled but not logged.
    if (test != nullptr) {
        test->Record(window, message, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

// Input comes from the test's script and not from outside, so the wait takes its full time on the
// virtual clock and returns at once in real time.
void ScriptedBackend::WaitForInput(uint32_t maxMs) {
    AdvanceVirtualClock(maxMs);
    // Sums up the waits of this screen, with no reset when input arrives. In waits of 1000 ms the
    // 600th reaches 600000, which is not yet over the limit; the 601st is.
    waitedMs += maxMs;
    ++waits;
    // A modal loop that waits for input a test never gives ends with a quit
    // after ten idle minutes of the clock, so that the test fails, not hangs.
    if (waitedMs > 10 * 60 * 1000 && input.empty()) {
        backend::InputEvent quit;
        quit.kind = backend::InputKind::Quit;
        input.push_back(quit);
        // Starts the count again, so a loop that survives the quit gets another one later.
        waitedMs = 0;
    }
}

void UserTest::SetUp() {
    // A Windows directory of the tests' own, without a WIN.INI.
    static std::string windowsDirectory = [] {
        // mkdtemp writes the final name into its argument, hence an array and not a literal. The
        // initializer runs once, so the tests of a process share the directory.
        char pattern[] = "/tmp/qrv-user-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    setenv("QRV_WINDIR", windowsDirectory.c_str(), 1);
    // Kept for the process: DCs of earlier tests may still name a screen.
    static std::vector<std::unique_ptr<ScriptedBackend>> screens;
    screens.push_back(std::make_unique<ScriptedBackend>(640, 480));
    screen = screens.back().get();
    GdiUseBackend(*screen);
    user::ResetUserState();
    Names().clear();
    // Set last, so that nothing sent while the old state is cleared lands in the new test's log.
    current = this;
}

void UserTest::TearDown() {
    // Cleared before the reset, so that messages sent while windows go away do not reach a test
    // that is ending.
    current = nullptr;
    user::ResetUserState();
}

// An empty `watched` lets everything through. A window without a name is logged as "?".
void UserTest::Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!watched.empty() && std::find(watched.begin(), watched.end(), message) == watched.end()) {
        return;
    }
    auto name = user_test::Names().find(window);
    log.push_back({name == user_test::Names().end() ? "?" : name->second, message, wParam, lParam});
}

void UserTest::RegisterLoggedClass(const char* name, UINT classStyle) {
    WNDCLASS info{};
    info.style = classStyle;
    info.lpfnWndProc = LoggedProc;
    // The window data test relies on exactly 8 extra bytes.
    info.cbWndExtra = 8;
    info.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    info.lpszClassName = name;
    // A fatal assertion leaves this function but not its caller, so the test goes on without the
    // class.
    ASSERT_NE(RegisterClass(&info), 0);
}

// The name serves as title and as creation data. `pendingName` covers messages such as
// WM_GETMINMAXINFO that arrive before WM_NCCREATE brings the creation data. Answers null when
// creation fails.
HWND UserTest::MakeWindow(const char* name, DWORD style, int x, int y, int width, int height, HWND parent,
                          const char* className, DWORD exStyle) {
    pendingName = name;
    HWND window = CreateWindowEx(exStyle, className, name, style, x, y, width, height, parent, nullptr, nullptr,
                                 const_cast<char*>(name));
    pendingName = "?";
    return window;
}

// Entry i here belongs to log[i], so a test can check the order by name and then read parameters
// by index. A WM_SIZE to "frame" becomes "frame:SIZE".
std::vector<std::string> UserTest::LogNames() const {
    std::vector<std::string> names;
    for (const Logged& entry : log) {
        names.push_back(entry.window + ":" + MessageName(entry.message));
    }
    return names;
}

namespace {
backend::InputEvent MouseEvent(backend::InputKind kind, int x, int y, int button) {
    backend::InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

backend::InputEvent KeyEvent(backend::InputKind kind, int virtualKey, int scanCode, bool isExtended) {
    backend::InputEvent event;
    event.kind = kind;
    event.virtualKey = virtualKey;
    event.scanCode = scanCode;
    event.isExtendedKey = isExtended;
    return event;
}
}  // namespace

void UserTest::Move(int x, int y) {
    screen->input.push_back(MouseEvent(backend::InputKind::MouseMove, x, y, 0));
}

// Queues the button alone, with its position; no move is added before it.
void UserTest::Press(int x, int y, int button) {
    screen->input.push_back(MouseEvent(backend::InputKind::MouseDown, x, y, button));
}

void UserTest::Release(int x, int y, int button) {
    screen->input.push_back(MouseEvent(backend::InputKind::MouseUp, x, y, button));
}

// A key event carries no text. Characters that reach USER as text come from Type.
void UserTest::KeyDown(int virtualKey, int scanCode, bool isExtended) {
    screen->input.push_back(KeyEvent(backend::InputKind::KeyDown, virtualKey, scanCode, isExtended));
}

void UserTest::KeyUp(int virtualKey, int scanCode, bool isExtended) {
    screen->input.push_back(KeyEvent(backend::InputKind::KeyUp, virtualKey, scanCode, isExtended));
}

// The string goes in as one event, its Shift-JIS bytes unchanged.
void UserTest::Type(const std::string& sjisText) {
    backend::InputEvent event;
    event.kind = backend::InputKind::Text;
    event.text = sjisText;
    screen->input.push_back(event);
}

void UserTest::Pump() {
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Taking the quit used it up. It is posted again with the same code so that the loop
            // around the caller, or the test's next peek, still sees it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

// Messages not in the table share the name "OTHER", so two different ones look alike in LogNames.
// WM_USER + 5 and registered messages are such cases.
const char* MessageName(UINT message) {
    static const std::map<UINT, const char*> kNames = {
        {WM_CREATE, "CREATE"}, {WM_DESTROY, "DESTROY"}, {WM_MOVE, "MOVE"}, {WM_SIZE, "SIZE"},
        {WM_ACTIVATE, "ACTIVATE"}, {WM_SETFOCUS, "SETFOCUS"}, {WM_KILLFOCUS, "KILLFOCUS"},
        {WM_ENABLE, "ENABLE"}, {WM_SETTEXT, "SETTEXT"}, {WM_GETTEXT, "GETTEXT"}, {WM_PAINT, "PAINT"},
        {WM_CLOSE, "CLOSE"}, {WM_QUIT, "QUIT"}, {WM_ERASEBKGND, "ERASEBKGND"}, {WM_SHOWWINDOW, "SHOWWINDOW"},
        {WM_CTLCOLOR, "CTLCOLOR"}, {WM_ACTIVATEAPP, "ACTIVATEAPP"}, {WM_SETCURSOR, "SETCURSOR"},
        {WM_MOUSEACTIVATE, "MOUSEACTIVATE"}, {WM_CHILDACTIVATE, "CHILDACTIVATE"},
        {WM_GETMINMAXINFO, "GETMINMAXINFO"}, {WM_DRAWITEM, "DRAWITEM"}, {WM_MEASUREITEM, "MEASUREITEM"},
        {WM_WINDOWPOSCHANGING, "WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WINDOWPOSCHANGED"},
        {WM_NCCREATE, "NCCREATE"}, {WM_NCDESTROY, "NCDESTROY"}, {WM_NCCALCSIZE, "NCCALCSIZE"},
        {WM_NCHITTEST, "NCHITTEST"}, {WM_NCPAINT, "NCPAINT"}, {WM_NCACTIVATE, "NCACTIVATE"},
        {WM_GETDLGCODE, "GETDLGCODE"}, {WM_NCMOUSEMOVE, "NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "NCLBUTTONDOWN"},
        {WM_NCLBUTTONUP, "NCLBUTTONUP"}, {WM_NCLBUTTONDBLCLK, "NCLBUTTONDBLCLK"}, {WM_KEYDOWN, "KEYDOWN"},
        {WM_KEYUP, "KEYUP"}, {WM_CHAR, "CHAR"}, {WM_SYSKEYDOWN, "SYSKEYDOWN"}, {WM_SYSKEYUP, "SYSKEYUP"},
        {WM_SYSCHAR, "SYSCHAR"}, {WM_INITDIALOG, "INITDIALOG"}, {WM_COMMAND, "COMMAND"},
        {WM_SYSCOMMAND, "SYSCOMMAND"}, {WM_TIMER, "TIMER"}, {WM_VSCROLL, "VSCROLL"}, {WM_HSCROLL, "HSCROLL"},
        {WM_INITMENU, "INITMENU"}, {WM_INITMENUPOPUP, "INITMENUPOPUP"}, {WM_MENUSELECT, "MENUSELECT"},
        {WM_MOUSEMOVE, "MOUSEMOVE"}, {WM_LBUTTONDOWN, "LBUTTONDOWN"}, {WM_LBUTTONUP, "LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "RBUTTONDOWN"}, {WM_RBUTTONUP, "RBUTTONUP"},
        {WM_RBUTTONDBLCLK, "RBUTTONDBLCLK"}, {WM_PARENTNOTIFY, "PARENTNOTIFY"},
        {WM_QUERYNEWPALETTE, "QUERYNEWPALETTE"}, {WM_PALETTECHANGED, "PALETTECHANGED"}, {WM_USER, "USER"},
    };
    auto it = kNames.find(message);
    return it == kNames.end() ? "OTHER" : it->second;
}

}  // namespace user_test
