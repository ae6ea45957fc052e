// tests/platform/user/painting_test.cpp: update regions, WM_PAINT, erasing,
// clipping of siblings and children, and the frame drawn on the screen.
#include <functional>

#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using Strings = std::vector<std::string>;

// The tests compare message logs with pixels read straight from the screen surface, so both the
// order of painting and its result are checked.
class Painting : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        RegisterLoggedClass("Logged");
    }

    // A pixel is three bytes, blue first, and rows are pitch bytes apart, so x = 10 starts 30
    // bytes into its row. Nothing checks the range, so the point must lie on the screen.
    COLORREF Pixel(int x, int y) const {
        const backend::ScreenSurface& s = screen->screen;
        const uint8_t* p = s.pixels.data() + static_cast<size_t>(y) * s.pitch + x * 3;
        return RGB(p[2], p[1], p[0]);
    }

    // A window whose procedure fills its client area with a colour.
    HWND MakeFilled(const char* name, DWORD style, int x, int y, int w, int h, COLORREF color, HWND parent = nullptr) {
        static bool isRegistered = false;
        if (!isRegistered) {
            WNDCLASS info{};
            info.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                if (message == WM_PAINT) {
                    PAINTSTRUCT paint;
                    HDC dc = BeginPaint(window, &paint);
                    // The colour is read from window long 0 at each paint, so one class serves
                    // windows of different colours.
                    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLong(window, 0)));
                    RECT client;
                    GetClientRect(window, &client);
                    FillRect(dc, &client, brush);
                    DeleteObject(brush);
                    EndPaint(window, &paint);
                    return 0;
                }
                return DefWindowProc(window, message, wParam, lParam);
            };
            // These four extra bytes are the storage behind window long 0.
            info.cbWndExtra = 4;
            info.lpszClassName = "Filled";
            RegisterClass(&info);
            isRegistered = true;
        }
        // The window is created hidden even when WS_VISIBLE is asked for, because its colour can
        // only be stored once it exists. Showing it afterwards means no paint runs with the colour
        // still unset.
        HWND window = CreateWindow("Filled", name, style & ~WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr, nullptr);
        SetWindowLong(window, 0, static_cast<intptr_t>(color));
        if ((style & WS_VISIBLE) != 0) {
            ShowWindow(window, SW_SHOWNA);
        }
        return window;
    }
};

TEST_F(Painting, AnInvalidWindowGetsOnePaintAndBeginPaintEmptiesTheRegion) {
    HWND window = MakeWindow("w", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
    // This uses up the paint that comes from creating the window, so the log holds only what
    // InvalidateRect causes.
    Pump();
    watched = {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT};
    ClearLog();
    RECT rect{5, 6, 20, 30};
    InvalidateRect(window, &rect, TRUE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.bottom, 30);
    Pump();
    // The erase follows WM_PAINT because BeginPaint sends it from inside the handler. Only client
    // area was invalidated, so the watched WM_NCPAINT does not appear.
    EXPECT_EQ(LogNames(), (Strings{"w:PAINT", "w:ERASEBKGND"}));
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    MSG message;
    // WM_PAINT is made from the update region and not stored, so an empty region leaves nothing to
    // fetch.
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Painting, AWindowThatAnswersPaintWithoutPaintingDoesNotMakeTheQueueSpin) {
    WNDCLASS info{};
    info.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Answering 0 without BeginPaint leaves the update region as it was, which would bring the
        // same WM_PAINT back for ever if dispatching did not end it.
        return message == WM_PAINT ? 0 : DefWindowProc(window, message, wParam, lParam);
    };
    info.lpszClassName = "Lazy";
    ASSERT_NE(RegisterClass(&info), 0);
    HWND window = CreateWindow("Lazy", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    MSG message;
    int paints = 0;
    // The limit of ten turns an endless run of paints into a failed count instead of a hanging
    // test.
    while (paints < 10 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(message.message, WM_PAINT);
        DispatchMessage(&message);
        ++paints;
    }
    EXPECT_EQ(paints, 2);  // the desktop's and the window's, once each
    // Without DispatchMessage the paint stays, whatever PM_REMOVE says.
    InvalidateRect(window, nullptr, FALSE);
    // Fetching alone does not validate the window, so the filtered call that follows still finds a
    // paint.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE | PM_NOYIELD));
    // A null rectangle validates the whole client area, which ends the pending paint without any
    // drawing.
    ValidateRect(window, nullptr);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Painting, TheClassBrushErasesAndSiblingsAndChildrenAreClippedAway) {
    // The parent covers 0 to 199 on both axes, the child 50 to 99, and the window above starts at
    // 150, so the sampled points fall in one window each. WS_CLIPCHILDREN keeps the parent's fill
    // out of the child.
    HWND parent = MakeFilled("parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200, RGB(255, 0, 0));
    MakeFilled("child", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 50, 50, 50, 50, RGB(0, 255, 0), parent);
    MakeFilled("above", WS_POPUP | WS_VISIBLE, 150, 150, 100, 100, RGB(0, 0, 255));
    Pump();
    EXPECT_EQ(Pixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(60, 60), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(160, 160), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(199, 140), RGB(255, 0, 0));
    // Painting the parent again leaves the child and the window above it alone.
    InvalidateRect(parent, nullptr, TRUE);
    Pump();
    // The parent's procedure fills its whole client rectangle, so without clipping this point
    // would now be red.
    EXPECT_EQ(Pixel(60, 60), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(160, 160), RGB(0, 0, 255));
    // Where a hidden window was, the ones below paint again.
    HWND above = FindWindow("Filled", "above");
    ASSERT_NE(above, nullptr);
    ShowWindow(above, SW_HIDE);
    Pump();
    // This point lies inside the parent, which paints it red again, while (220, 220) lies outside
    // it and goes back to the desktop colour.
    EXPECT_EQ(Pixel(160, 160), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(220, 220), GetSysColor(COLOR_BACKGROUND));
}

TEST_F(Painting, TheFrameIsDrawnInTheSystemColorsOfItsState) {
    // The window's corner is at (20, 20), so x = 20 is its outermost column and x = 22 lies two
    // pixels further in, on the sizing border.
    HWND window = MakeWindow("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200);
    Pump();
    // Outside line, border, caption, system-menu box, client.
    EXPECT_EQ(Pixel(20, 100), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Pixel(22, 100), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(Pixel(150, 30), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(Pixel(150, 42), GetSysColor(COLOR_WINDOWFRAME));  // the line under the caption
    EXPECT_EQ(Pixel(25, 26), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(150, 100), RGB(255, 255, 255));
    // The new window takes the activation and overlaps none of the sampled points, so a colour
    // change there can only come from the first window redrawing its frame as inactive.
    HWND other = MakeWindow("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 100, 100);
    Pump();
    EXPECT_EQ(Pixel(150, 30), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(Pixel(22, 100), GetSysColor(COLOR_INACTIVEBORDER));
    (void)window;
    (void)other;
}

TEST_F(Painting, UpdateWindowPaintsAtOnceAndADCFollowsItsWindow) {
    HWND window = MakeWindow("w", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
    Pump();
    watched = {WM_PAINT};
    ClearLog();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(LogNames(), (Strings{"w:PAINT"}));
    // The region is already empty, so a second UpdateWindow sends nothing and the log stays at one
    // entry.
    UpdateWindow(window);
    EXPECT_EQ(log.size(), 1u);
    // The DC is taken before the move on purpose, to show that its origin is not fixed at the time
    // of GetDC.
    HDC dc = GetDC(window);
    MoveWindow(window, 100, 100, 100, 100, TRUE);
    HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT rect{0, 0, 5, 5};
    FillRect(dc, &rect, black);
    // After the move the borderless window's client area starts at (100, 100), so the 5 by 5
    // square covers 100 to 104. A DC left at the old origin would have drawn at 10 to 14.
    EXPECT_EQ(Pixel(102, 102), RGB(0, 0, 0));
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // The DC was given back on the line before, so a second release fails with 0.
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}

}  // namespace
}  // namespace user_test

namespace user_test {
namespace {

// A class whose windows answer WM_ERASEBKGND with their window long 0 (after
// the default erase when it is 1) and keep BeginPaint's fErase.
class Erasing : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        RegisterLoggedClass("Logged");
        WNDCLASS info{};
        // A window procedure must be a plain function pointer, so this lambda can capture nothing.
        // It reaches its counters through the static functions Erases and Erased.
        info.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_ERASEBKGND) {
                ++Erases();
                return GetWindowLong(window, 0) != 0 ? DefWindowProc(window, message, wParam, lParam) : 0;
            }
            if (message == WM_PAINT) {
                PAINTSTRUCT paint;
                BeginPaint(window, &paint);
                // BeginPaint sets fErase to whether the background is still unerased, so each
                // paint adds one value to the list.
                Erased().push_back(paint.fErase);
                EndPaint(window, &paint);
                return 0;
            }
            return DefWindowProc(window, message, wParam, lParam);
        };
        info.cbWndExtra = 4;
        // The default erase needs a class brush to fill with. With one it reports the background
        // as erased.
        info.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        info.lpszClassName = "Erasing";
        ASSERT_NE(RegisterClass(&info), 0);
        // These statics outlive a single test, so each test has to start by emptying them.
        Erased().clear();
        Erases() = 0;
    }
    static std::vector<BOOL>& Erased() {
        static std::vector<BOOL> values;
        return values;
    }
    static int& Erases() {
        static int count = 0;
        return count;
    }
    // The window stays hidden because its erase answer can only be stored after creation. The
    // caller decides how to show it, and that decides which erases are counted.
    HWND MakeErasing(LONG eraseAnswer) {
        HWND window = CreateWindow("Erasing", "", WS_POPUP, 10, 10, 40, 30, nullptr, nullptr, nullptr, nullptr);
        SetWindowLong(window, 0, eraseAnswer);
        return window;
    }
};

}  // namespace

TEST_F(Painting, ShowingOrPlacingAWindowSendsItsFramePaintAndEraseInsideTheCallBeforeWindowPosChanged) {
    struct Row {
        const char* what;
        std::function<HWND()> act;
    };
    // Each act does its own preparation and clears the log just before the call under test. The
    // first row has no such step because the creation itself is that call.
    const Row rows[] = {
        {"CreateWindow of a visible overlapped window",
         [this] { return MakeWindow("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150); }},
        {"ShowWindow SW_SHOWNORMAL of a hidden window",
         [this] {
             HWND window = MakeWindow("w", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
             ClearLog();
             ShowWindow(window, SW_SHOWNORMAL);
             return window;
         }},
        {"ShowWindow SW_SHOW of a bordered child",
         [this] {
             HWND parent = MakeWindow("parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
             // The parent's own paints are used up here and then cleared from the log, so only the
             // child's messages are compared.
             Pump();
             HWND window = MakeWindow("w", WS_CHILD | WS_BORDER, 20, 20, 100, 80, parent);
             ClearLog();
             ShowWindow(window, SW_SHOW);
             return window;
         }},
        {"MoveWindow with repainting",
         [this] {
             HWND window = MakeWindow("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150);
             Pump();
             ClearLog();
             MoveWindow(window, 30, 40, 220, 160, TRUE);
             return window;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        watched = {WM_NCPAINT, WM_ERASEBKGND, WM_WINDOWPOSCHANGED, WM_PAINT};
        ClearLog();
        HWND window = row.act();
        ASSERT_NE(window, nullptr);
        // No WM_PAINT is in the list: the frame and the background are drawn inside the call, and
        // the client's paint waits in the queue.
        EXPECT_EQ(LogNames(), (Strings{"w:NCPAINT", "w:ERASEBKGND", "w:WINDOWPOSCHANGED"}));
        // WM_PAINT still comes from the queue, with nothing left to erase.
        ClearLog();
        Pump();
        EXPECT_EQ(LogNames(), (Strings{"w:PAINT"}));
        // A child is destroyed through its parent, so that the parent does not stay on the screen
        // for the next row.
        HWND top = GetParent(window) != nullptr ? GetParent(window) : window;
        DestroyWindow(top);
        Pump();
    }
}

TEST_F(Painting, HidingAWindowErasesTheWindowsItUncoversInsideTheCall) {
    HWND below = MakeWindow("below", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    // Shown without activation, so hiding it activates nothing else.
    HWND above = MakeWindow("above", WS_POPUP, 50, 50, 50, 50);
    ShowWindow(above, SW_SHOWNA);
    Pump();
    HDC dc = GetDC(nullptr);
    // Blackening the screen directly leaves the windows unaware of it, so a white pixel afterwards
    // shows exactly where an erase has drawn.
    PatBlt(dc, 0, 0, 200, 200, BLACKNESS);
    ReleaseDC(nullptr, dc);
    watched = {WM_ERASEBKGND, WM_PAINT};
    ClearLog();
    ShowWindow(above, SW_HIDE);
    EXPECT_EQ(LogNames(), (Strings{"below:ERASEBKGND"}));
    // The erase reached only the uncovered part.
    EXPECT_EQ(Pixel(60, 60), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(99, 99), RGB(255, 255, 255));
    // The hidden window covered 50 to 99, so 49 and 100 are the first columns outside it and must
    // still be black.
    EXPECT_EQ(Pixel(49, 60), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(100, 60), RGB(0, 0, 0));
    ClearLog();
    Pump();
    // The erase was done inside ShowWindow, so the later paint does not ask for it again.
    EXPECT_EQ(LogNames(), (Strings{"below:PAINT"}));
    DestroyWindow(below);
}

TEST_F(Erasing, FEraseIsTrueOnlyWhenTheBackgroundStillNeedsErasing) {
    struct Row {
        const char* what;
        LONG eraseAnswer;
        BOOL invalidateErases;
        BOOL expectedFErase;
        int expectedErases;
    };
    // With a stored 1 the default erase runs and returns nonzero, so fErase is FALSE. With 0 the
    // handler refuses, and BeginPaint passes the job on with fErase TRUE. Without an erase request
    // the message is not sent at all.
    const Row rows[] = {
        {"InvalidateRect without erasing, then UpdateWindow", 1, FALSE, FALSE, 0},
        {"InvalidateRect with erasing, the erase done", 1, TRUE, FALSE, 1},
        {"InvalidateRect with erasing, WM_ERASEBKGND answered 0", 0, TRUE, TRUE, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND window = MakeErasing(row.eraseAnswer);
        // SWP_NOREDRAW shows the window without drawing it, and the lists are cleared afterwards,
        // so only InvalidateRect decides whether an erase is due.
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
        Erased().clear();
        Erases() = 0;
        InvalidateRect(window, nullptr, row.invalidateErases);
        UpdateWindow(window);
        EXPECT_EQ(Erased(), (std::vector<BOOL>{row.expectedFErase}));
        EXPECT_EQ(Erases(), row.expectedErases);
        DestroyWindow(window);
    }
}

TEST_F(Erasing, AnEraseAnsweredZeroWhenShownLeavesFEraseTrueForThePaint) {
    for (LONG answer : {LONG{0}, LONG{1}}) {
        SCOPED_TRACE(answer);
        HWND window = MakeErasing(answer);
        Erased().clear();
        Erases() = 0;
        ShowWindow(window, SW_SHOWNA);
        EXPECT_EQ(Erases(), 1);
        // Showing the window erases at once but does not paint, so no fErase value has been
        // recorded yet.
        EXPECT_TRUE(Erased().empty());
        UpdateWindow(window);
        EXPECT_EQ(Erased(), (std::vector<BOOL>{answer == 0 ? TRUE : FALSE}));
        // Even after the answer 0 the erase is not sent a second time. BeginPaint only reports
        // that it is still to be done.
        EXPECT_EQ(Erases(), 1);
        // GetUpdateRect's erase counts the same way.
        Erased().clear();
        InvalidateRect(window, nullptr, TRUE);
        RECT update;
        // The last argument TRUE makes GetUpdateRect send the erase itself, ahead of the paint.
        // The answer given then is what the next fErase shows.
        GetUpdateRect(window, &update, TRUE);
        UpdateWindow(window);
        EXPECT_EQ(Erased(), (std::vector<BOOL>{answer == 0 ? TRUE : FALSE}));
        DestroyWindow(window);
    }
}

}  // namespace user_test
