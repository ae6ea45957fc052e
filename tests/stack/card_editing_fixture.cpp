/*
 * Sets up card editing tests with an application whose settings live in one static record, two
 * part classes and recorders for alerts. SetUp runs the navigation fixture first, puts the
 * settings back to their defaults, then adds handlers to the application object's class that read
 * and write them. A test reaches the same values directly through references such as ToolMode(),
 * so a message and a test see each other's changes. Alerts and refusals land in one list, which a
 * test reads after an edit, and alerts get the answer the test has set. TearDown removes the alert
 * runner before the navigation fixture is taken down.
 */
#include "tests/stack/card_editing_fixture.h"

#include <gtest/gtest.h>

#include "core/system/clipboard.h"
#include "core/objects/highlight_owner.h"
#include "core/services/shell_services.h"
#include "platform/user/user.h"

namespace {

// The first byte is the length. The literal is split after the escape because b is a hex digit:
// "\x06button" would begin with the single character 0x6b.
const uint8_t kButtonName[] =
    "\x06"
    "button";
// Split for the same reason as above, since f is a hex digit too.
const uint8_t kFieldName[] =
    "\x05"
    "field";

struct AppState {
    int32_t toolMode = 1;
    int32_t paintTool = 0;
    int32_t editBackground = 0;
    int32_t lockScreen = 0;
    int32_t fullScreen = 0;
};
// SetUp assigns a fresh AppState into this object instead of replacing it, so references handed
// out by the fixture's accessors stay valid.
AppState gApp;

QRV_METHOD(GetToolMode) { return gApp.toolMode; }
QRV_METHOD(SetToolModeDouble) {
    gApp.toolMode = static_cast<int32_t>(a1);
    return 0;
}
QRV_METHOD(GetPaintTool) { return gApp.paintTool; }
QRV_METHOD(SetPaintTool) {
    gApp.paintTool = static_cast<int32_t>(a1);
    return 0;
}
QRV_METHOD(GetEditBackground) { return gApp.editBackground; }
QRV_METHOD(SetEditBackground) {
    gApp.editBackground = static_cast<int32_t>(a1);
    return 0;
}
QRV_METHOD(GetLockScreen) { return gApp.lockScreen; }
QRV_METHOD(SetLockScreen) {
    gApp.lockScreen = static_cast<int32_t>(a1);
    return 0;
}
QRV_METHOD(GetFullScreen) { return gApp.fullScreen; }
QRV_METHOD(SetFullScreen) {
    gApp.fullScreen = static_cast<int32_t>(a1);
    return 0;
}
QRV_METHOD(AnswerOneDouble) { return 1; }

int16_t RecordAlert(int16_t alertId);

// Returns null if the class cannot be created or the field's extra method cannot be added, which
// SetUp turns into a failed assertion.
ClassRecord* MakeClass(uint32_t code, const uint8_t* scriptName, bool field) {
    ClassRecord* record =
        CreateClass(code, kCardObjectClassCode, LookUpClass(kCardObjectClassCode)->recordSize, 4, sizeof(CardObject));
    if (record == nullptr) return nullptr;
    PartClassDataOf(record)->scriptName = scriptName;
    PartClassDataOf(record)->newDeleteMessages = 1;
    PartClassDataOf(record)->noTextContents = field ? 0 : 1;
    if (field && !AddMethod(record, msgTakesTabFocus, AnswerOneDouble)) return nullptr;
    return record;
}

}  // namespace

// The list outlives a single test, so SetUp has to clear it.
std::vector<int16_t>& CardEditingTest::Alerts() {
    static std::vector<int16_t> alerts;
    return alerts;
}

int16_t& CardEditingTest::AlertAnswer() {
    static int16_t answer = kAlertOk;
    return answer;
}

int32_t& CardEditingTest::ToolMode() { return gApp.toolMode; }
int32_t& CardEditingTest::EditBackground() { return gApp.editBackground; }
int32_t& CardEditingTest::LockScreen() { return gApp.lockScreen; }
int32_t& CardEditingTest::FullScreen() { return gApp.fullScreen; }

namespace {

// A plain function can be installed as the alert runner but cannot reach the fixture's protected
// statics. The local Access type republishes them through using declarations and is never
// instantiated.
int16_t RecordAlert(int16_t alertId) {
    struct Access : CardEditingTest {
        using CardEditingTest::AlertAnswer;
        using CardEditingTest::Alerts;
    };
    Access::Alerts().push_back(alertId);
    return Access::AlertAnswer();
}

// A refusal's error alert is recorded as its string list item, negated.
void RecordErrorAlert(int16_t first, int16_t, int16_t, int16_t) {
    struct Access : CardEditingTest {
        using CardEditingTest::Alerts;
    };
    // Negation widens to int, hence the cast. A refusal with string 12 is listed as -12.
    Access::Alerts().push_back(static_cast<int16_t>(-first));
}

}  // namespace

void CardEditingTest::EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

void CardEditingTest::SetUp() {
    NavigationTest::SetUp();
    gApp = AppState{};
    ClassRecord* application = HeaderOf(ApplicationObject())->classRecord;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgGetToolMode, GetToolMode},
        {msgSetToolMode, SetToolModeDouble},
        {msgGetTool, GetPaintTool},
        {msgSetTool, SetPaintTool},
        {msgGetEditBackground, GetEditBackground},
        {msgSetEditBackground, SetEditBackground},
        {msgGetLockScreen, GetLockScreen},
        {msgSetLockScreen, SetLockScreen},
        {msgGetFullScreen, GetFullScreen},
        {msgSetFullScreen, SetFullScreen},
    };
    for (const auto& method : methods) ASSERT_TRUE(AddMethod(application, method.selector, method.handler));
    ASSERT_NE(MakeClass(kButton, kButtonName, false), nullptr);
    ASSERT_NE(MakeClass(kField, kFieldName, true), nullptr);
    ASSERT_EQ(InitHighlightOwner(), kNoError);
    Alerts().clear();
    AlertAnswer() = kAlertOk;
    SetCardAlertRunner(RecordAlert);
    InstallShellServices(ShellServices{.showErrorAlertStrings = RecordErrorAlert});
    EmptyTheClipboard();
}

// Undoes the fixture's own additions first, while the navigation fixture is still up.
void CardEditingTest::TearDown() {
    ClearHighlightOwner();
    EmptyTheClipboard();
    SetCardAlertRunner(nullptr);
    NavigationTest::TearDown();
}

ObjectHandle CardEditingTest::Stack(const std::string& name, const std::string& description) {
    return BuildStack(name, description);
}

std::string CardEditingTest::NameOf(ObjectHandle part) {
    // Room for the length byte and the 255 characters it can count at most.
    uint8_t name[256];
    GetPartName(part, name);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

ObjectHandle CardEditingTest::Add(ObjectHandle card, uint32_t classCode, intptr_t mode, int16_t number) {
    ObjectHandle object = NewObject(classCode);
    EXPECT_NE(object, nullptr);
    // A nonzero reply means the card took the object. On a refusal the object is disposed of here,
    // so the caller has nothing to release.
    if (Send(card, msgAddPart, object, mode, number) != 0) return object;
    Send(object, msgDispose);
    return nullptr;
}

// Works for a stack or a background by choosing the matching list and count. The result is a copy,
// so a test can compare it with the list after a later edit.
std::vector<int32_t> CardEditingTest::CardIds(ObjectHandle part) {
    Handle ids = IsKindOf(part, kStackClassCode) ? StackOf(part)->cardIDs : BackgroundOf(part)->cardIDs;
    const int32_t count = IsKindOf(part, kStackClassCode) ? StackOf(part)->cardCount : BackgroundOf(part)->cardCount;
    const auto* list = static_cast<const int32_t*>(HandleData(ids));
    return std::vector<int32_t>(list, list + count);
}

std::vector<int32_t> CardEditingTest::BackgroundIds(ObjectHandle stack) {
    const auto* list = static_cast<const int32_t*>(HandleData(StackOf(stack)->backgroundIDs));
    return std::vector<int32_t>(list, list + StackOf(stack)->backgroundCount);
}
