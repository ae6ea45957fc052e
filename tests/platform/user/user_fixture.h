// tests/platform/user/user_fixture.h: a backend of the tests' own (a screen,
// a queue of raw input events, a clock that moves only while USER waits),
// a fresh USER state per test, and windows that log the messages they get.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/backend.h"
#include "platform/backend/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"
#include "platform/user/user.h"
#include "tests/fake_backend.h"

namespace user_test {

// The shared fake, with a clock that moves only while USER waits, the
// desktop clipboard and the pointer shapes it was given.
class ScriptedBackend : public test_backend::FakeBackend {
public:
    ScriptedBackend(int width, int height) : FakeBackend(width, height, 24) {}
    void WaitForInput(uint32_t maxMs) override;
    bool GetDesktopClipboardText(std::string& utf8) override {
        utf8 = desktopText;
        return hasDesktopText;
    }
    void SetDesktopClipboardText(const std::string& utf8) override {
        desktopText = utf8;
        hasDesktopText = true;
    }
    void SetPointerImage(const backend::PointerImage* image) override {
        hasPointer = image != nullptr;
        if (image != nullptr) pointer = *image;
        ++pointerChanges;
    }

    uint32_t waitedMs = 0;
    int waits = 0;
    bool hasPointer = false;
    backend::PointerImage pointer;
    int pointerChanges = 0;
    std::string desktopText;
    bool hasDesktopText = false;
};

// One logged message: the window's name, the message and its parameters.
struct Logged {
    std::string window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers "Logged" (CS_DBLCLKS when asked) whose windows log every
    // message listed in `watched` (all when it is empty) and pass them on.
    void RegisterLoggedClass(const char* name, UINT classStyle = 0);
    HWND MakeWindow(const char* name, DWORD style, int x, int y, int width, int height, HWND parent = nullptr,
                    const char* className = "Logged", DWORD exStyle = 0);
    // The log as "window:MESSAGE" names, for the messages watched.
    std::vector<std::string> LogNames() const;
    void ClearLog() { log.clear(); }

public:
    void Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:

    // Raw input.
    void Move(int x, int y);
    void Press(int x, int y, int button = 1);
    void Release(int x, int y, int button = 1);
    void KeyDown(int virtualKey, int scanCode = 0, bool isExtended = false);
    void KeyUp(int virtualKey, int scanCode = 0, bool isExtended = false);
    void Type(const std::string& sjisText);
    // Takes, translates and dispatches every waiting message.
    void Pump();

    ScriptedBackend* screen = nullptr;
    std::vector<Logged> log;
    std::vector<UINT> watched;

public:
    static UserTest* current;
};

const char* MessageName(UINT message);

}  // namespace user_test
