// tests/shell/shell_fixture.cpp: see shell_fixture.h.
#include "tests/shell/shell_fixture.h"

#include <deque>

#include "graphics/graphics.h"
#include "platform/user/user_internal.h"

namespace {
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
    user::ResetUserState();
    ASSERT_EQ(InitMemoryServices(), kNoError);
    InitObjectRuntime();
    BuildHostInterface();
    ASSERT_NE(CreateRootClass(), nullptr);
    ASSERT_EQ(InitResourceManager(), kNoError);
    GraphicsStartup();
    GraphicsObjectsStartup();
    SetApplicationObject(nullptr);
    SendLog().clear();
}

void ShellTest::TearDown() {
    SetApplicationObject(nullptr);
    GraphicsObjectsShutdown();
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
