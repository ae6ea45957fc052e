// tests/shell/windows/windows_fixture.cpp: see windows_fixture.h.
#include "tests/shell/windows/windows_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/events/program_entry.h"

void WindowManagerTest::SetUp() {
    ShellTest::SetUp();
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/qrv-shell-windows-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    windowsDirectory = made;
    // Set before the window manager starts, so that it finds the test's own directory from its
    // first look at the variable.
    setenv("QRV_WINDIR", windowsDirectory.c_str(), 1);
    SetLaunchValue(0);
    InitWindowManager();
    InitFramePort();
    RegisterWindowClasses();
}

void WindowManagerTest::TearDown() {
    SetLaunchValue(0);
    // Closing the frame window asks the player to quit: the quit message
    // goes with USER's queue.
    SaveWindowPlacement();
    // Removed after the placement is saved, so that a profile written there goes too.
    std::filesystem::remove_all(windowsDirectory);
    ShellTest::TearDown();
}

WindowPortRecord* WindowManagerTest::MakeWindow(const std::string& title, CoordRect rect, bool isVisible,
                                                WindowPortRecord* behind, int32_t definition, uint8_t styleByte) {
    // The rectangle is this call's own copy, so nothing done through its address reaches the
    // caller.
    return CreateWindowPort(nullptr, &rect, Pascal(title), isVisible ? 1 : 0, definition, behind, 1, nullptr,
                            styleByte);
}

WindowPortRecord* WindowManagerTest::MakeFrame() { return MakeWindow("Frame", CoordRect{40, 20, 240, 320}); }

// The title is a Pascal string: a length byte, then the text, so "Frame" is 5 followed by five
// characters. A null record or title reads as empty.
std::string WindowManagerTest::TitleOf(const WindowPortRecord* record) {
    if (record == nullptr || record->title == nullptr) return "";
    const auto* title = static_cast<const uint8_t*>(HandleData(record->title));
    return std::string(reinterpret_cast<const char*>(title + 1), title[0]);
}

std::vector<std::string> WindowManagerTest::ListTitles() {
    std::vector<std::string> titles;
    for (WindowPortRecord* record = WindowListHead(); record != nullptr; record = record->next) {
        titles.push_back(TitleOf(record));
    }
    return titles;
}

std::vector<std::string> WindowManagerTest::ChildOrderTitles() {
    std::vector<std::string> titles;
    for (HWND child = GetWindow(FrameWindowHandle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // A child without a window record adds an empty title instead of failing, since TitleOf
        // accepts null.
        titles.push_back(TitleOf(WindowFromHandle(child)));
    }
    return titles;
}

std::string WindowManagerTest::ProfileText() {
    std::ifstream file(std::filesystem::path(windowsDirectory) / kPlacementProfileFile, std::ios::binary);
    std::ostringstream text;
    // When the file did not open, nothing is inserted and the text stays empty.
    text << file.rdbuf();
    return text.str();
}
