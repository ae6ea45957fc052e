// tests/shell/events/events_fixture.h: a backend of the tests' own, fed raw input
// event by event and telling the platform's virtual clock; fresh USER,
// memory, class and event state per test; windows and a frame window that log
// the messages they get; and an idle-object class that logs its steps.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/shell.h"
#include "tests/fake_backend.h"

namespace shell_test {

class FedBackend : public test_backend::FakeBackend {
public:
    FedBackend(int width, int height) : FakeBackend(width, height, 24) { isFollowingInput = false; }
    // Moves the virtual clock on; a wait that no input ever ends gets a
    // Quit after ten minutes of clock, so that a test fails, not hangs.
    void WaitForInput(uint32_t maxMs) override;

    // The pointer and buttons are where the event puts them at once, as a
    // real device's are, before the program takes the event.
    void Feed(const backend::InputEvent& event);

private:
    uint32_t waitedMs_ = 0;
};

struct AcceleratorEntry {
    BYTE flags;  // FVIRTKEY, FSHIFT, FCONTROL, FALT
    WORD key;
    WORD command;
};

struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What a test idle object was sent.
struct Step {
    ObjectHandle object;
    Selector selector;
    bool operator==(const Step&) const = default;
};

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Raw input. Buttons: 1 left, 2 right.
    void Move(int x, int y);
    void Press(int x, int y, int button = 1);
    void Release(int x, int y, int button = 1);
    void KeyDown(int virtualKey, int scanCode = 0);
    void KeyUp(int virtualKey, int scanCode = 0);
    // A key that types: key-down, its text, key-up.
    void TypeKey(int virtualKey, const std::string& text);
    // Text alone, as from an input method.
    void Text(const std::string& text);

    // A window of the logging class, shown.
    HWND MakeWindow(DWORD style, int x, int y, int width, int height, HWND parent = nullptr);
    // The player's frame window, its messages logged too.
    HWND MakeFrame();
    // The messages logged, of one window and of the given kind only.
    std::vector<Logged> LoggedFor(HWND window, UINT message) const;
    // An accelerator table of the entries, the last one marked; freed at
    // the end of the test.
    HACCEL MakeAccelerators(const std::vector<AcceleratorEntry>& entries);

    // Idle objects: 'TIDL' handles msgPlayTick, msgIdle and msgAdjustCursor,
    // 'TNTK' only msgIdle. OnPlayTick, when set, runs in each msgPlayTick.
    ObjectHandle NewTicking();
    ObjectHandle NewNotTicking();

public:
    static std::vector<Step>& Steps();
    static std::function<void(ObjectHandle)>& OnPlayTick();
    // The first argument of the last message logged.
    static intptr_t& LastArgument();

protected:
    FedBackend* device = nullptr;
    std::string windowsDirectory;
    std::vector<HGLOBAL> tables;
};

// Every message of the logging windows and the frame window, in order.
std::vector<Logged>& MessageLog();

}  // namespace shell_test
