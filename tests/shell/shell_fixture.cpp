// tests/shell/shell_fixture.cpp: see shell_fixture.h.
#include "tests/shell/shell_fixture.h"

#include <deque>
#include <memory>

#include "graphics/graphics.h"
#include "platform/backend/backend.h"
#include "platform/gdi/window_dc.h"
#include "platform/user/user_internal.h"
#include "shell/events/cursors.h"
#include "tests/fake_backend.h"

namespace {

// Starts and stops the layers that shell tests stand on, and records messages for them. SetUp
// builds from the bottom up, screen, memory, objects, resources, then graphics, and TearDown takes
// the upper layers down in reverse. Classes from MakeLoggingClass answer through this handler,
// which adds to the log that SetUp empties.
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
    static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
    if (screenBackend != nullptr) {
        GdiUseBackend(*screenBackend);
    } else {
        // A quiet screen: no input, no clock.
        screens.push_back(std::make_unique<test_backend::FakeBackend>(640, 480, 8));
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

// Null when the class cannot be created, so callers check the result before using it.
ClassRecord* ShellTest::MakeLoggingClass(const char (&code)[5], const std::vector<Selector>& selectors) {
    ClassRecord* record =
        CreateClass(FourCharCode(code), kRootClassCode, sizeof(ClassRecord), 8, sizeof(RootHeader));
    if (record == nullptr) return nullptr;
    for (Selector selector : selectors) AddMethod(record, selector, LogSend);
    return record;
}

const uint8_t* ShellTest::Pascal(const std::string& text) {
    // Keeps each string for the life of the process. A deque does not move its elements when it
    // grows at the end, so pointers returned earlier stay valid. Texts are to be at most 255
    // bytes, as the length is a single byte.
    static std::deque<std::vector<uint8_t>> kept;
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    kept.push_back(std::move(bytes));
    return kept.back().data();
}
