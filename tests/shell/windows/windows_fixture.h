// tests/shell/windows/windows_fixture.h: a window manager started on the headless
// screen, in a Windows directory of the test's own, with helpers that make
// windows and read the platform's side of them back.
#pragma once
#include <string>
#include <vector>

#include "shell/windows/windows.h"
#include "tests/shell/shell_fixture.h"

class WindowManagerTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A plain window of the client rectangle, made visible or not, linked
    // by behind; the first one made becomes the frame window.
    WindowPortRecord* MakeWindow(const std::string& title, CoordRect rect, bool isVisible = true,
                                 WindowPortRecord* behind = nullptr, int32_t definition = kDefinitionDocument,
                                 uint8_t styleByte = kWindowStyleOrdinary);
    // The first window, at {40, 20, 240, 320}.
    WindowPortRecord* MakeFrame();
    // The titles of the window list, front first.
    std::vector<std::string> ListTitles();
    // The titles of the frame window's child windows, top first.
    std::vector<std::string> ChildOrderTitles();
    static std::string TitleOf(const WindowPortRecord* record);
    // The text of DASKIN.INI in the test's Windows directory; empty when missing.
    std::string ProfileText();

    std::string windowsDirectory;
};
