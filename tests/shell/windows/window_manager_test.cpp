// tests/shell/windows/window_manager_test.cpp: start-up, the frame window's placement
// written to DASKIN.INI at exit, the window classes and the screen metrics.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/kernel.h"
#include "shell/windows/windows_internal.h"
#include "tests/shell/windows/windows_fixture.h"

namespace {

using WindowManagerStart = WindowManagerTest;

// The value as written, with its line end cut off.
std::string WrittenValue(const std::string& profile) {
    std::string key = std::string(kFrameWindowRectKey) + "=";
    size_t at = profile.find(key);
    if (at == std::string::npos) return "<none>";
    // When the text ends without a line end this is npos; the count below is then still huge and
    // substr stops at the end of the text.
    size_t end = profile.find_first_of("\r\n", at);
    return profile.substr(at + key.size(), end - at - key.size());
}

TEST_F(WindowManagerStart, ThePlacementIsWrittenWithATrailingBlankAndEveryWindowIsClosed) {
    WindowPortRecord* frame = MakeFrame();
    WindowPortRecord* child = MakeWindow("Child", CoordRect{10, 10, 60, 110});
    HWND childWindow = child->frameWindow;
    // SetWindowPos takes a position and a size, while the profile holds left, top, right and
    // bottom: 30 + 300 = 330 and 40 + 200 = 240.
    SetWindowPos(frame->frameWindow, nullptr, 30, 40, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    SaveWindowPlacement();
    EXPECT_EQ(WrittenValue(ProfileText()), "30 40 330 240 ");
    EXPECT_NE(ProfileText().find("[RUNZEPH]"), std::string::npos);
    char read[64];
    // The profile call strips the blank at the end, so the raw text above is the one place where
    // it can be checked.
    GetPrivateProfileString(kPlacementSection, kFrameWindowRectKey, "", read, sizeof read, kPlacementProfileFile);
    EXPECT_STREQ(read, "30 40 330 240");
    // The same call that writes the placement also closes the windows, so the list and both window
    // handles must be empty after it.
    EXPECT_EQ(WindowListHead(), nullptr);
    EXPECT_FALSE(IsWindow(childWindow));
    EXPECT_FALSE(IsWindow(frame->frameWindow));
    EXPECT_EQ(FrameWindowHandle(), nullptr);
    EXPECT_EQ(ParentWindowHandle(), nullptr);
}

TEST_F(WindowManagerStart, AMaximisedFrameIsWrittenWithItsRestoredRectangle) {
    WindowPortRecord* frame = MakeFrame();
    SetWindowPos(frame->frameWindow, nullptr, 30, 40, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // Maximising comes after the placing, so the window has a restored rectangle that differs from
    // what is on the screen. That rectangle is written, with the word Maximize after the last
    // blank.
    ShowWindow(frame->frameWindow, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(frame->frameWindow));
    SaveWindowPlacement();
    EXPECT_EQ(WrittenValue(ProfileText()), "30 40 330 240 Maximize");
}

TEST_F(WindowManagerStart, AMinimisedFrameIsNotWrittenButStillDestroyed) {
    WindowPortRecord* frame = MakeFrame();
    ShowWindow(frame->frameWindow, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(frame->frameWindow));
    // The handle is copied first because the save call destroys the window; IsWindow can still be
    // asked about the old value.
    HWND window = frame->frameWindow;
    SaveWindowPlacement();
    EXPECT_EQ(WrittenValue(ProfileText()), "<none>");
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowManagerStart, AnEarlierPlacementIsReplaced) {
    WritePrivateProfileString(kPlacementSection, kFrameWindowRectKey, "1 2 3 4 ", kPlacementProfileFile);
    // A second key in the same section shows that the save replaces its own entry and does not
    // rewrite the section.
    WritePrivateProfileString(kPlacementSection, "Other", "kept", kPlacementProfileFile);
    WindowPortRecord* frame = MakeFrame();
    SetWindowPos(frame->frameWindow, nullptr, 0, 0, 100, 80, SWP_NOZORDER | SWP_NOACTIVATE);
    SaveWindowPlacement();
    EXPECT_EQ(WrittenValue(ProfileText()), "0 0 100 80 ");
    char other[16];
    GetPrivateProfileString(kPlacementSection, "Other", "", other, sizeof other, kPlacementProfileFile);
    EXPECT_STREQ(other, "kept");
}

TEST_F(WindowManagerStart, WithoutAFrameWindowNothingIsWritten) {
    SaveWindowPlacement();
    // With no frame window not even the section header is written; the whole profile stays empty.
    EXPECT_EQ(ProfileText(), "");
}

TEST_F(WindowManagerStart, BeforeTheFirstWindowTheFrameRecordIsAPlaceholder) {
    // Before the first window the record pointer is already non-null but holds no window handles.
    // A caller that wants to know whether a frame window exists must therefore look at the handle,
    // not at the record pointer.
    WindowPortRecord* placeholder = FrameWindowRecord();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->frameWindow, nullptr);
    EXPECT_EQ(placeholder->clientWindow, nullptr);
    EXPECT_EQ(FrameWindowHandle(), nullptr);
    EXPECT_EQ(DesktopWindowHandle(), GetDesktopWindow());
    EXPECT_EQ(WindowListHead(), nullptr);
    EXPECT_EQ(FrontWindow(), nullptr);
    GraphicsPort* before = CurrentPort();
    InitFramePort();  // nothing to do yet
    EXPECT_EQ(CurrentPort(), before);
}

TEST_F(WindowManagerStart, BothClassesAreRegisteredWithRoomForTheRecord) {
    for (const char* name : {kCardWindowClassName, kDialogWindowClassName}) {
        SCOPED_TRACE(name);
        WNDCLASS info{};
        ASSERT_TRUE(GetClassInfo(nullptr, name, &info));
        // The extra bytes hold the pointer from the platform window to its record, so a class
        // registered without them could not carry a record.
        EXPECT_EQ(info.cbWndExtra, kWindowExtraBytes);
        EXPECT_EQ(info.cbClsExtra, 0);
        EXPECT_EQ(info.style, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
        // With no class cursor the system does not put one back by itself when the mouse moves
        // over the window.
        EXPECT_EQ(info.hCursor, nullptr);
        EXPECT_EQ(info.lpszMenuName, nullptr);
    }
    // CoordRect runs top, left, bottom, right, so a screen of 640 by 480 reads {0, 0, 480, 640}.
    CoordRect screen;
    GetScreenSizeRect(&screen);
    EXPECT_TRUE(RectsEqual(screen, (CoordRect{0, 0, 480, 640})));
}

TEST_F(WindowManagerStart, ScreenMetricsAreTheSixPlatformValues) {
    ScreenMetrics sizable{};
    // The flag picks which border is measured: true gives the sizing frame, false the thin border
    // tested below.
    GetScreenMetrics(&sizable, true);
    EXPECT_EQ(sizable.screenWidth, 640);
    EXPECT_EQ(sizable.screenHeight, 480);
    EXPECT_EQ(sizable.frameWidth, GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(sizable.frameHeight, GetSystemMetrics(SM_CYFRAME));
    EXPECT_EQ(sizable.captionHeight, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(sizable.menuBarHeight, GetSystemMetrics(SM_CYMENU));
    ScreenMetrics fixed{};
    GetScreenMetrics(&fixed, false);
    EXPECT_EQ(fixed.frameWidth, GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(fixed.frameHeight, GetSystemMetrics(SM_CYBORDER));
    // Guards the test itself: if both borders were equally wide, ignoring the flag would go
    // unnoticed.
    EXPECT_NE(fixed.frameWidth, sizable.frameWidth);
    CoordRect screen;
    GetScreenRect(&screen);
    EXPECT_TRUE(RectsEqual(screen, (CoordRect{0, 0, 480, 640})));
    // Starts away from 0, 0 so that a call which writes nothing would fail.
    CoordPoint origin{5, 5};
    GetScreenOrigin(&origin);
    EXPECT_EQ(origin.v, 0);
    EXPECT_EQ(origin.h, 0);
}

TEST_F(WindowManagerStart, ResettingTheScreenBoundsRefillsTheTemplateAndKeepsTheFrameRectangle) {
    // A wrong rectangle is put in first, so the full screen found later must come from the reset.
    ScreenPixelBitsTemplate().bounds = CoordRect{0, 0, 1, 1};
    WindowPortRecord* frame = MakeFrame();
    SetWindowPos(frame->frameWindow, nullptr, 12, 14, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    ResetScreenBounds();
    EXPECT_TRUE(RectsEqual(ScreenPixelBitsTemplate().bounds, (CoordRect{0, 0, 480, 640})));
    RECT kept = WindowManager().frameRect;
    EXPECT_EQ(kept.left, 12);
    // The right edge is left plus width, 12 + 200 = 212, in the platform's RECT order.
    EXPECT_EQ(kept.right, 212);
}

}  // namespace
