// tests/shell/menus/menus_fixture.cpp: see menus_fixture.h.
#include "tests/shell/menus/menus_fixture.h"

#include <deque>

#include "platform/kernel/codepage.h"
#include "platform/kernel/kernel.h"

namespace shell_test {

namespace {

constexpr char kPopUpClassName[] = "#32768";
constexpr UINT kTrackingTimerMs = 50;

// The parts of the line not yet read. The fake services take tokens from the front, so an empty
// queue means that a command has read its whole line.
std::deque<Token>& CommandLine() {
    static std::deque<Token> tokens;
    return tokens;
}

std::string TokenText(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// Takes the word off the line only when it matches exactly. A refusal leaves the line as it was,
// so the command can try another word in the same place.
bool FakeAcceptWord(const uint8_t* word) {
    if (CommandLine().empty() || !CommandLine().front().isWord || CommandLine().front().text != TokenText(word)) {
        return false;
    }
    CommandLine().pop_front();
    return true;
}

// What the engine does with an expression missing from the line.
constexpr int16_t kNoExpression = 1;

// Takes the next token whatever its kind and raises a failure when the line has run out.
std::string TakeExpression() {
    if (CommandLine().empty()) {
        RaiseFailure(kNoExpression);
        return "";
    }
    std::string text = CommandLine().front().text;
    CommandLine().pop_front();
    return text;
}

void FakeEvaluateString(uint8_t* text) {
    std::string value = TakeExpression();
    BytesToPascal(reinterpret_cast<const uint8_t*>(value.data()), static_cast<int32_t>(value.size()), text);
}

// The handle is sized to the value, so this way is not bound to the 255 bytes that a Pascal string
// can count.
void FakeEvaluateToText(Handle text) {
    std::string value = TakeExpression();
    SetHandleBytes(value.data(), text, static_cast<int32_t>(value.size()));
}

std::function<void(const RECT&)> trackingHook;
// A pop-up menu runs its own message loop inside the call that shows it, and the test gets no turn
// until it closes. That loop still dispatches timers, so the test's input is sent from here. Until
// the window is there the callback just returns and is called again at the next tick.
void TrackingTimer(HWND, UINT, UINT id, DWORD) {
    HWND popUp = FindWindow(kPopUpClassName, nullptr);
    if (popUp == nullptr || !trackingHook) return;
    KillTimer(nullptr, id);
    RECT rect;
    GetWindowRect(popUp, &rect);
    // Moved out and cleared before the call, so that the hook runs once and may install another
    // one for the next menu.
    auto hook = std::move(trackingHook);
    trackingHook = nullptr;
    hook(rect);
}

constexpr uint32_t kApplicationClass = FourCharCode("MAPP");
constexpr uint32_t kTargetClass = FourCharCode("MTGT");
// The object that the application's method hands out as event target; null until InstallTarget has
// run.
ObjectHandle target = nullptr;

QRV_METHOD(AnswerTarget) { return reinterpret_cast<intptr_t>(target); }
// The count goes up before the hook runs, so a hook that reads it sees its own call included.
QRV_METHOD(CountSetUp) {
    ++MenusTest::SetUpCount();
    if (MenusTest::OnSetUp()) MenusTest::OnSetUp()();
    return 0;
}

// The two arguments are logged in the order they arrive, the menu's id and then the item.
QRV_METHOD(LogMenuCommand) {
    MenusTest::TargetMenuCommands().emplace_back(a1, a2);
    return 0;
}

}  // namespace

std::vector<std::pair<intptr_t, intptr_t>>& MenusTest::TargetMenuCommands() {
    static std::vector<std::pair<intptr_t, intptr_t>> commands;
    return commands;
}

int& MenusTest::SetUpCount() {
    static int count = 0;
    return count;
}

std::function<void()>& MenusTest::OnSetUp() {
    static std::function<void()> hook;
    return hook;
}

void MenusTest::InstallTarget() {
    // The application class only answers who the target is, and the target class receives the menu
    // messages. Methods are added before the objects are made.
    ClassRecord* application =
        CreateClass(kApplicationClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ClassRecord* targetClass = CreateClass(kTargetClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(application, nullptr);
    ASSERT_NE(targetClass, nullptr);
    AddMethod(application, msgGetTarget, AnswerTarget);
    AddMethod(targetClass, msgSetUpMenus, CountSetUp);
    AddMethod(targetClass, msgMenuCommand, LogMenuCommand);
    SetApplicationObject(NewObject(kApplicationClass));
    target = NewObject(kTargetClass);
}

void MenusTest::SetUp() {
    EventsTest::SetUp();
    ASSERT_EQ(InitResourceManager(), kNoError);
    PascalString path;
    CToPascal((std::string(QRV_BINARY_DIR) + "/tests/objects/PLAYRES.KBX").c_str(), path);
    program = OpenKbxLibrary(path);
    ASSERT_NE(program, nullptr);
    // Has to come before the menus, window classes and accelerators are set up below, as they are
    // taken from this module.
    SetProgramInstance(program);
    GraphicsObjectsStartup();
    FontStartup();
    SetApplicationObject(nullptr);
    MenuStartup();
    // Again, now with the program's module: its classes and accelerators.
    InitWindowManager();
    RegisterWindowClasses();
    ScriptServices services;
    services.acceptWord = FakeAcceptWord;
    services.evaluateString = FakeEvaluateString;
    services.evaluateToText = FakeEvaluateToText;
    InstallScriptServices(services);
    // These values outlive a test, so anything left by the one before is dropped here.
    CommandLine().clear();
    trackingHook = nullptr;
    SetUpCount() = 0;
    OnSetUp() = nullptr;
    TargetMenuCommands().clear();
}

void MenusTest::TearDown() {
    // The hooks go first: they may refer to local variables of the test that has just ended.
    trackingHook = nullptr;
    OnSetUp() = nullptr;
    target = nullptr;
    SaveWindowPlacement();
    MenuShutdown();
    // Texts made through TextHandle belong to the fixture, so a test must not free them itself.
    for (Handle text : texts) FreeHandle(text);
    texts.clear();
    SetApplicationObject(nullptr);
    FontShutdown();
    GraphicsObjectsShutdown();
    CloseAllResourceFiles();
    SetProgramInstance(nullptr);
    EventsTest::TearDown();
}

HWND MenusTest::MakeFrameWithBar() {
    frame = MakeFrame();
    if (frame == nullptr) return nullptr;
    SetUpStandardMenus();
    SetCurrentPort(&FrameWindowRecord()->port);
    // Messages from making the frame and the bar are worked off and the log is emptied, so a test
    // sees only what it causes itself.
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
    MessageLog().clear();
    return frame;
}

void MenusTest::SetCommandLine(const std::vector<Token>& tokens) {
    CommandLine().assign(tokens.begin(), tokens.end());
}

bool MenusTest::IsCommandLineRead() { return CommandLine().empty(); }

int16_t MenusTest::RunCommand(const std::function<void()>& command) {
    return RunProtected([&] { command(); });
}

// A text that cannot be converted fails the test but does not stop it.
std::string MenusTest::Sjis(const std::string& utf8) {
    std::string sjis;
    EXPECT_TRUE(Utf8ToSjis(utf8, sjis)) << utf8;
    return sjis;
}

const uint8_t* MenusTest::SjisPascal(const std::string& utf8) { return Pascal(Sjis(utf8)); }

// The strings are kept until the program ends, so a pointer stays good through any number of later
// calls; adding to the end of a deque does not move what it already holds. The length is one byte,
// so a text may have at most 255.
const uint8_t* MenusTest::Pascal(const std::string& bytes) {
    static std::deque<std::vector<uint8_t>> kept;
    std::vector<uint8_t> pascal(bytes.size() + 1);
    pascal[0] = static_cast<uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), pascal.begin() + 1);
    kept.push_back(std::move(pascal));
    return kept.back().data();
}

Handle MenusTest::TextHandle(const std::string& bytes) {
    Handle text = HandleFromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    texts.push_back(text);
    return text;
}

std::string MenusTest::TextOf(const uint8_t* pascal) { return TokenText(pascal); }

std::string MenusTest::ItemText(MenuRef menu, int16_t item) {
    PascalString text;
    GetMenuItemText(menu, item, text);
    return TextOf(text);
}

std::string MenusTest::RawItemText(HMENU menu, int position) {
    char text[512];
    int length = GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    // A missing item gives an empty string. The length comes from the platform, so the buffer's
    // contents are never read beyond it.
    return std::string(text, static_cast<size_t>(length < 0 ? 0 : length));
}

void MenusTest::WhilePopUpShows(const std::function<void(const RECT&)>& onTracking) {
    trackingHook = onTracking;
    // Without a window the system chooses the timer's id, which is why 0 is passed here and the
    // callback stops the timer by the id it receives.
    SetTimer(nullptr, 0, kTrackingTimerMs, TrackingTimer);
}

void MenusTest::ClickPopUpItem(const RECT& rect, int count, int item) {
    // Takes one pixel of border at top and bottom and items of equal height. With top 100, bottom
    // 162 and three items each is 20 high, and item 2 is clicked at 100 + 1 + 20 + 10 = 131, its
    // middle.
    int itemHeight = (rect.bottom - rect.top - 2) / count;
    int x = (rect.left + rect.right) / 2;
    int y = rect.top + 1 + (item - 1) * itemHeight + itemHeight / 2;
    Move(x, y);
    Press(x, y);
    Release(x, y);
}

}  // namespace shell_test
