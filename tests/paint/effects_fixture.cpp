// tests/paint/effects_fixture.cpp: see effects_fixture.h.
#include "tests/paint/effects_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "platform/kernel/clock.h"
#include "platform/user/user_internal.h"
#include "script/script.h"
#include "shell/events/program_entry.h"

namespace effects_test {

namespace {

// Runs visual effects against a window manager on a test screen with a virtual clock, and turns
// pixels into rows of characters that a test can compare. The content view's draw method and the
// recording effect are plain functions with no access to the test object, so they share state
// through file-level variables, which SetUp resets because they outlive a test. A window starts
// out red, as the old picture; a redraw paints gNewPicture over it, and Picture shows how far the
// new one has come. Steps leaves windows out and drives an effect handler directly between worlds
// built by MakeWorld.
constexpr uint32_t kPictureViewClassCode = FourCharCode("PVEW");

std::vector<CoordRect> gDrawnAreas;
PictureFunction gNewPicture;
std::vector<HeardCall> gHeardCalls;
int32_t gFinishAt = 0;
std::string gWindowsDirectory;

// A character other than '#' and 'r' paints white, so the 'o' that CharOf reports for a foreign
// colour cannot be painted back.
COLORREF ColorOf(char color) {
    switch (color) {
    case '#':
        return RGB(0, 0, 0);
    case 'r':
        return RGB(255, 0, 0);
    default:
        return RGB(255, 255, 255);
    }
}

char CharOf(COLORREF color) {
    // Only the three colour bytes take part in the comparison; the top byte of the value is
    // dropped.
    color &= 0xFFFFFF;
    if (color == RGB(0, 0, 0)) return '#';
    if (color == RGB(255, 255, 255)) return '.';
    if (color == RGB(255, 0, 0)) return 'r';
    return 'o';
}

void SetForeColorOf(char color) { SetForeColor(ColorOf(color)); }

// Paints the picture over rect of the current port, a run of one colour at
// a time.
void PaintPicture(const PictureFunction& picture, const CoordRect& rect) {
    for (int16_t v = rect.top; v < rect.bottom; ++v) {
        int16_t h = rect.left;
        while (h < rect.right) {
            // The picture is asked in the port's own coordinates, not in offsets from rect. A row
            // "##.r" starting at column 0 becomes three runs: columns 0 to 1, 2, and 3.
            const char color = picture(v, h);
            int16_t end = static_cast<int16_t>(h + 1);
            while (end < rect.right && picture(v, end) == color) ++end;
            SetForeColorOf(color);
            CoordRect run{v, h, static_cast<int16_t>(v + 1), end};
            RectPaint(&run);
            h = end;
        }
    }
    ResetColors();
}

QRV_METHOD(PictureViewDraw) {
    const CoordRect area = *reinterpret_cast<const CoordRect*>(a1);
    // The area is logged before the picture is checked, so a draw request counts even when there
    // is no picture to paint.
    gDrawnAreas.push_back(area);
    if (gNewPicture) PaintPicture(gNewPicture, area);
    return 0;
}

}  // namespace

// Hands out the first entry in script order that is due, which need not be the earliest: with
// entries for 30 and then 10 and the clock at 40, the one for 30 comes first. Finding an event
// leaves the clock alone, so events due at the same millisecond arrive on successive polls at the
// same time.
bool ClockedScreen::PollInput(backend::InputEvent& event) {
    if (onPoll) onPoll();
    for (auto it = script.begin(); it != script.end(); ++it) {
        if (it->atMs <= ClockNowMs()) {
            event = it->event;
            // Erasing invalidates the iterator, so the loop must be left at once.
            script.erase(it);
            return true;
        }
    }
    AdvanceVirtualClock(1);
    return false;
}

// The whole wait passes even if an entry falls due within it: an event set for 10 is found at
// clock 50 after a wait of 50 from 0.
void ClockedScreen::WaitForInput(uint32_t maxMs) { AdvanceVirtualClock(maxMs); }

std::vector<HeardCall>& HeardCalls() { return gHeardCalls; }
int32_t& RecordingFinishAt() { return gFinishAt; }

intptr_t RecordingEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                         intptr_t operation, intptr_t time) {
    HeardCall call{window, world, area != 0, {}, parameter, operation, time, PointerHideLevel(), ClockNowMs()};
    // The rectangle is copied because the log is read after the call; without one the copy stays
    // zero and hasArea is false.
    if (area != 0) call.area = *reinterpret_cast<const CoordRect*>(area);
    gHeardCalls.push_back(call);
    auto* slot = reinterpret_cast<Handle*>(stateSlot);
    // The small block plays the part of an effect's private state: set-up stores it in the
    // caller's slot, and the end call frees it and clears the slot.
    if (operation == kEffectSetUp && slot != nullptr) *slot = AllocateHandle(4);
    if (operation == kEffectEnd && slot != nullptr && *slot != nullptr) {
        FreeHandle(*slot);
        *slot = nullptr;
    }
    // Time is what remains, so it falls from step to step. With a finish mark of 20, steps at 50
    // and 30 answer 0 and one at 20 answers 1; set-up and end answer 0.
    return operation == kEffectStep && time <= gFinishAt ? 1 : 0;
}

void EffectsTest::SetUp() {
    // Kept for the process: DCs of earlier tests may still name a screen.
    static std::vector<std::unique_ptr<ClockedScreen>> screens;
    screens.push_back(std::make_unique<ClockedScreen>());
    clockedScreen = screens.back().get();
    GdiUseBackend(*clockedScreen);
    user::ResetUserState();
    ASSERT_EQ(InitMemoryServices(), kNoError);
    InitObjectRuntime();
    BuildHostInterface();
    ASSERT_NE(CreateRootClass(), nullptr);
    ASSERT_EQ(InitResourceManager(), kNoError);
    PascalString path;
    CToPascal((std::string(QRV_BINARY_DIR) + "/tests/objects/PLAYRES.KBX").c_str(), path);
    ASSERT_NE(OpenKbxLibrary(path), nullptr);
    GraphicsStartup();
    GraphicsObjectsStartup();
    SetApplicationObject(nullptr);
    CursorStartup();

    // mkdtemp writes the chosen name into this array, so it must be writable; the path is then
    // copied out, as the array ends with this method.
    char pattern[] = "/tmp/qrv-paint-effects-XXXXXX";
    const char* madeDirectory = mkdtemp(pattern);
    ASSERT_NE(madeDirectory, nullptr);
    gWindowsDirectory = madeDirectory;
    setenv("QRV_WINDIR", gWindowsDirectory.c_str(), 1);
    SetLaunchValue(0);
    InitWindowManager();
    InitFramePort();
    RegisterWindowClasses();
    // Coordinates run top, left, bottom, right: the frame is 400 high and 600 wide.
    CoordRect frameRect{0, 0, 400, 600};
    PascalString title;
    frameWindow = CreateWindowPort(nullptr, &frameRect, CToPascal("Frame", title), 1, kDefinitionDocument, nullptr,
                                   1, nullptr, kWindowStyleOrdinary);
    ASSERT_NE(frameWindow, nullptr);
    ASSERT_NE(RegisterEventHandlerClass(), nullptr);
    ASSERT_NE(RegisterWindowObjectClass(), nullptr);
    ASSERT_NE(RegisterRectViewClass(), nullptr);
    ASSERT_NE(RegisterDocumentWindowClass(), nullptr);
    // The parent class is named by its code, so the rect view has to be registered before this
    // class is created from it.
    ClassRecord* view =
        CreateClass(kPictureViewClassCode, kRectViewClassCode, sizeof(ClassRecord), 4, sizeof(RectViewObject));
    ASSERT_NE(view, nullptr);
    AddMethod(view, msgDraw, PictureViewDraw);

    gDrawnAreas.clear();
    gNewPicture = Solid('#');
    gHeardCalls.clear();
    gFinishAt = 0;
    // The names text leaves out a name that is an alias of another.
    InitNameAliases();
    RegisterEffects();
    SetPendingEffect(nullptr);
}

void EffectsTest::TearDown() {
    SetPendingEffect(nullptr);
    for (Handle world : worlds) DisposeOffscreenWorld(world);
    worlds.clear();
    // Objects go in the reverse order of their making, and one that the test has already disposed
    // of is skipped.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (IsLiveObject(*it)) Send(*it, msgDispose);
    }
    made.clear();
    SetMainWindowObject(nullptr);
    SetLaunchValue(0);
    SaveWindowPlacement();
    std::filesystem::remove_all(gWindowsDirectory);
    CursorShutdown();
    GraphicsObjectsShutdown();
    GraphicsShutdown();
    CloseAllResourceFiles();
    user::ResetUserState();
    // The function may hold captures from the test that is ending, so it is released here.
    gNewPicture = nullptr;
}

ObjectHandle EffectsTest::MakeWindow(int16_t width, int16_t height) {
    ObjectHandle window = NewObject(kDocumentWindowClassCode);
    EXPECT_NE(window, nullptr);
    made.push_back(window);
    Send(window, msgCreateWindow);
    Send(window, msgSetContentView, NewObject(kPictureViewClassCode));
    Send(window, msgSetOffscreen, 1);
    Send(window, msgSetWindowSize, width, height);
    Send(window, msgWindowMoved, width, height);
    Send(window, msgOpen);
    // Red goes on after opening, covering whatever opening drew, and the log is emptied next, so a
    // test sees only the draws it causes itself.
    FillRed(window);
    gDrawnAreas.clear();
    return window;
}

namespace {
WindowPortRecord* RecordOf(ObjectHandle window) {
    return reinterpret_cast<WindowPortRecord*>(Send(window, msgGetWindowRecord));
}
}  // namespace

// Reads the window on the screen, not its offscreen world. Bottom and right are exclusive, and
// each row ends in a newline, the last one included.
std::string EffectsTest::Picture(ObjectHandle window, CoordRect rect) {
    WindowPortRecord* record = RecordOf(window);
    HDC dc = GetDC(record->clientWindow);
    std::string picture;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) picture += CharOf(GetPixel(dc, x, y));
        picture += '\n';
    }
    ReleaseDC(record->clientWindow, dc);
    return picture;
}

void EffectsTest::FillRed(ObjectHandle window) {
    WindowPortRecord* record = RecordOf(window);
    HDC dc = GetDC(record->clientWindow);
    RECT client;
    GetClientRect(record->clientWindow, &client);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &client, brush);
    // The brush was passed to FillRect without being selected into the DC, so it can be deleted
    // while the DC is still held.
    DeleteObject(brush);
    ReleaseDC(record->clientWindow, dc);
}

Handle EffectsTest::WorldOf(ObjectHandle window) {
    Handle world = nullptr;
    // The answer comes back through the pointer; the handle stays null if the window writes none.
    Send(window, msgGetOffscreenWorld, &world);
    return world;
}

std::vector<CoordRect>& EffectsTest::DrawnAreas() { return gDrawnAreas; }
PictureFunction& EffectsTest::NewPicture() { return gNewPicture; }

Handle EffectsTest::MakeWorld(CoordRect rect, const PictureFunction& picture) {
    Handle world = NewOffscreenWorld();
    // Listed before it is painted, so TearDown disposes of the world even when drawing into it
    // cannot begin.
    worlds.push_back(world);
    SetOffscreenWorldBounds(world, &rect, kDepthOfDisplay);
    if (BeginWorldDrawing(world) != nullptr) {
        PaintPicture(picture, rect);
        EndWorldDrawing();
    }
    return world;
}

std::string EffectsTest::WorldPicture(Handle world, CoordRect rect) {
    std::string picture;
    // An empty string, without even a newline, means that the world could not be opened for
    // drawing.
    if (BeginWorldDrawing(world) == nullptr) return picture;
    for (int16_t v = rect.top; v < rect.bottom; ++v) {
        for (int16_t h = rect.left; h < rect.right; ++h) {
            ColorRgb color{};
            // The packed point takes the column first, unlike the row-first order of the loops and
            // pictures.
            GetPortPixelColor(PackPoint(h, v), &color);
            picture += CharOf(RGB(color.red >> 8, color.green >> 8, color.blue >> 8));
        }
        picture += '\n';
    }
    EndWorldDrawing();
    return picture;
}

std::vector<intptr_t> EffectsTest::Steps(EffectHandler handler, int32_t parameter, int32_t durationMs,
                                         CoordRect area, Handle source, Handle target,
                                         const std::vector<int32_t>& elapsedMs) {
    std::vector<intptr_t> answers;
    Handle state = nullptr;
    auto slot = reinterpret_cast<intptr_t>(&state);
    handler(0, 0, reinterpret_cast<intptr_t>(&area), slot, parameter, kEffectSetUp, durationMs);
    for (int32_t elapsed : elapsedMs) {
        if (BeginWorldDrawing(target) == nullptr) break;
        // The handler is given the time left, not the time gone: a duration of 100 and an elapsed
        // time of 30 pass 70. An answer that says finished does not stop the loop.
        answers.push_back(handler(0, reinterpret_cast<intptr_t>(source), reinterpret_cast<intptr_t>(&area), slot,
                                  parameter, kEffectStep, durationMs - elapsed));
        EndWorldDrawing();
    }
    // The end call is made even if a step could not open the target, and the check below requires
    // the handler to have emptied its slot.
    handler(0, 0, 0, slot, parameter, kEffectEnd, 0);
    EXPECT_EQ(state, nullptr);
    return answers;
}

PictureFunction FromRows(std::vector<std::string> rows, CoordPoint topLeft) {
    // The function owns its rows, so it can outlive the argument. With topLeft at row 10, column
    // 20, the point (11, 22) reads rows[1][2]; points outside the rows, or past the end of a short
    // row, are white.
    return [rows = std::move(rows), topLeft](int16_t v, int16_t h) {
        const int row = v - topLeft.v;
        const int column = h - topLeft.h;
        if (row < 0 || row >= static_cast<int>(rows.size())) return '.';
        if (column < 0 || column >= static_cast<int>(rows[row].size())) return '.';
        return rows[row][column];
    };
}

PictureFunction Solid(char color) {
    return [color](int16_t, int16_t) { return color; };
}

}  // namespace effects_test
