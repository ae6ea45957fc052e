// tests/platform/user/cursors_test.cpp: cursor handles, the current shape,
// the display counter and what the backend is told to show.
#include <cstring>
#include <vector>

#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

// Checks cursors and icons from their handles through to what appears on the screen. Cursors are
// followed by handle, by the current shape and display counter, and by the pointer the fixture's
// screen was last given; icons are drawn and read back as pixels. System shapes are shared:
// loading one again gives the same handle, and destroying it is refused. Made cursors belong to
// their maker, and their handles return for reuse once destroyed.
class Cursors : public UserTest {};

TEST_F(Cursors, SystemCursorsAreSharedAndTheArrowHasItsHotSpotAtTheTip) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    for (LPCSTR name : {IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZEWE, IDC_SIZENS}) {
        HCURSOR cursor = LoadCursor(nullptr, name);
        EXPECT_NE(cursor, nullptr);
        EXPECT_NE(cursor, arrow);
    }
    // A number that names no system cursor gives null, not a default shape.
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    CursorPlanes image;
    ASSERT_TRUE(GetCursorPlanes(arrow, &image));
    EXPECT_EQ(image.hotX, 0);
    EXPECT_EQ(image.hotY, 0);
    // AND 0 with XOR 0 paints black, while AND 1 with XOR 0 leaves the screen as it is. At 32 by
    // 32 a row is 4 bytes, so byte 127 holds the last eight pixels of the bottom row.
    EXPECT_EQ(image.andPlane[0] & 0x80, 0);  // the tip is black
    EXPECT_EQ(image.xorPlane[0] & 0x80, 0);
    EXPECT_EQ(image.andPlane[127], 0xFF);    // the far corner is clear
    EXPECT_FALSE(DestroyCursor(arrow));      // shared
}

TEST_F(Cursors, TheBackendShowsTheCurrentShapeWhileTheCounterIsNotNegative) {
    BYTE andPlane[128];
    BYTE xorPlane[128];
    memset(andPlane, 0xFF, sizeof andPlane);
    memset(xorPlane, 0, sizeof xorPlane);
    andPlane[0] = 0x7F;  // one black pixel at the top left
    HCURSOR made = CreateCursor(nullptr, 3, 4, 32, 32, andPlane, xorPlane);
    ASSERT_NE(made, nullptr);
    // A size other than 32 by 32 is refused.
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 16, 16, andPlane, xorPlane), nullptr);
    SetCursor(made);
    EXPECT_EQ(GetCursor(), made);
    ASSERT_TRUE(screen->hasPointer);
    EXPECT_EQ(screen->pointer.hotX, 3);
    EXPECT_EQ(screen->pointer.hotY, 4);
    EXPECT_EQ(screen->pointer.andPlane[0], 0x7F);
    int changes = screen->pointerChanges;
    SetCursor(made);  // the same shape again tells nothing new
    EXPECT_EQ(screen->pointerChanges, changes);
    // ShowCursor returns the new count. It goes 0, -1, -2, -1, 0, and the pointer comes back only
    // at 0, so every hide needs a show of its own.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(screen->hasPointer);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(screen->hasPointer);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(screen->hasPointer);
    EXPECT_TRUE(DestroyCursor(made));
    // Destroying the current cursor also clears it, which takes the pointer off the screen.
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_FALSE(screen->hasPointer);
    EXPECT_FALSE(DestroyCursor(made));
}

TEST_F(Cursors, MadeCursorHandlesAreReusedLowestFirstAndStayBelowTheHandleLimit) {
    BYTE andPlane[128];
    BYTE xorPlane[128] = {};
    memset(andPlane, 0xFF, sizeof andPlane);
    HCURSOR first = CreateCursor(nullptr, 0, 0, 32, 32, andPlane, xorPlane);
    HCURSOR second = CreateCursor(nullptr, 0, 0, 32, 32, andPlane, xorPlane);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(DestroyCursor(first));
    EXPECT_TRUE(DestroyCursor(second));
    // Both were freed, first before second. A last-freed-first scheme would give second here, so
    // this tells lowest-first reuse apart.
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 32, 32, andPlane, xorPlane), first);
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 32, 32, andPlane, xorPlane), second);
    // Made and destroyed one at a time, the handle never climbs.
    for (int i = 0; i < 40000; ++i) {
        // 40000 rounds exceed the 32760 limit, so a handle that was not reused would fail before
        // the loop ends.
        HCURSOR made = CreateCursor(nullptr, 0, 0, 32, 32, andPlane, xorPlane);
        ASSERT_NE(made, nullptr);
        ASSERT_LT(HandleIndex(made), 32760u);
        ASSERT_TRUE(DestroyCursor(made));
    }
    // Held all at once, the handles run out below the limit and then answer none.
    std::vector<HCURSOR> held;
    for (;;) {
        HCURSOR made = CreateCursor(nullptr, 0, 0, 32, 32, andPlane, xorPlane);
        if (made == nullptr) break;
        ASSERT_LT(HandleIndex(made), 32760u);
        held.push_back(made);
        // Ends the loop with a failure if creation never runs out.
        ASSERT_LT(held.size(), 40000u);
    }
    EXPECT_GT(held.size(), 30000u);
    // With the table full this is the one free place, so the next cursor must get this very
    // handle.
    EXPECT_TRUE(DestroyCursor(held[7]));
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 32, 32, andPlane, xorPlane), held[7]);
    for (HCURSOR cursor : held) DestroyCursor(cursor);
    // These two were held through the filling loop and are not in the list, so they are destroyed
    // apart.
    DestroyCursor(first);
    DestroyCursor(second);
}

TEST_F(Cursors, TheClassCursorIsSetOverTheClientAreaAndSizingArrowsOverTheFrame) {
    WNDCLASS info{};
    info.lpfnWndProc = DefWindowProc;
    info.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    info.lpszClassName = "Beam";
    ASSERT_NE(RegisterClass(&info), 0);
    HWND window = CreateWindow("Beam", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The window covers 200 by 100 from the screen's corner, so (100, 60) is in its client area
    // and (400, 300) outside it. The shape changes only when the move is handled, hence a Pump
    // after each.
    Move(100, 60);
    Pump();
    // Comparing with a fresh load works because system cursors are shared.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    Move(1, 60);  // the left sizing border
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    Move(400, 300);  // the desktop
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace
}  // namespace user_test

namespace user_test {
namespace {

class Icons : public UserTest {};

TEST_F(Icons, SystemIconsDrawTheirPictureAndLeaveTheScreenWhereMasked) {
    HICON hand = LoadIcon(nullptr, IDI_HAND);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, IDI_HAND), hand);
    for (LPCSTR name : {IDI_APPLICATION, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
        EXPECT_NE(LoadIcon(nullptr, name), nullptr);
    }
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(7)), nullptr);
    EXPECT_FALSE(DestroyIcon(hand));  // shared
    HDC dc = GetDC(nullptr);
    // The white fill is larger than the icon and gives the masked corner a known colour to keep.
    RECT area{100, 100, 140, 140};
    FillRect(dc, &area, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(DrawIcon(dc, 100, 100, hand));
    // Taken from the icon's corner at (100, 100), this is pixel (16, 4), and the next is (16, 16),
    // near the middle.
    EXPECT_EQ(GetPixel(dc, 116, 104), RGB(255, 0, 0));      // the disc
    EXPECT_EQ(GetPixel(dc, 116, 116), RGB(255, 255, 255));  // the cross
    EXPECT_EQ(GetPixel(dc, 100, 100), RGB(255, 255, 255));  // masked: the screen stays
    // An index that no icon was made for must be refused, not drawn.
    EXPECT_FALSE(DrawIcon(dc, 0, 0, HandleFromIndex<HICON>(0x7777)));
    ReleaseDC(nullptr, dc);
}

}  // namespace
}  // namespace user_test
