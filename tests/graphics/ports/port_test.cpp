// tests/graphics/ports/port_test.cpp: ports: a new port's fields, the current port,
// the origin of local coordinates at the DC, pixel bits and window points.
#include <gtest/gtest.h>

#include "platform/user/user.h"
#include "tests/graphics/graphics_fixture.h"

using graphics_test::GraphicsLayer;
using graphics_test::PortOnBits;
using graphics_test::Rows;

namespace {

// Reads the logical point that the DC maps to its top left pixel, which is how the port's origin
// shows at the DC. A failed call leaves 0, 0.
POINT WindowOrigin(HDC dc) {
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    return origin;
}

// Const references let the wanted rectangle be written as a brace list, in the order top, left,
// bottom, right.
bool RectIs(const CoordRect& a, const CoordRect& b) { return RectsEqual(a, b); }

class Ports : public GraphicsLayer {};

}  // namespace

TEST_F(Ports, ANewPortHasTheFieldsOfItsTableAndItsOwnTrackedMemoryDC) {
    GraphicsPort port{};
    port.penMode = 99;  // InitGraphicsPort fills every field whatever was there
    HDC dc = InitGraphicsPort(&port);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(CurrentPort(), &port);
    EXPECT_EQ(port.dc, dc);
    EXPECT_EQ(port.ownDC, dc);
    EXPECT_TRUE(IsTrackedDC(dc));
    EXPECT_EQ(port.window, nullptr);
    EXPECT_EQ(port.device, nullptr);
    // 48 high and 64 wide. The port rectangle, the bits' bounds, the visible region and the clip
    // region must all start out as this same rectangle, while regionSave starts empty.
    const CoordRect screen{0, 0, 48, 64};
    EXPECT_TRUE(RectIs(port.portRect, screen));
    EXPECT_TRUE(RectIs(port.portBits.bounds, screen));
    EXPECT_EQ(port.portBits.rowWidth, 1);
    EXPECT_EQ(port.portBits.bitmap, nullptr);
    EXPECT_TRUE(RectIs(RegionBounds(port.visRegion), screen));
    EXPECT_TRUE(RectIs(RegionBounds(port.clipRegion), screen));
    EXPECT_TRUE(RectIs(RegionBounds(port.regionSave), {0, 0, 0, 0}));
    EXPECT_EQ(port.polygonSave, nullptr);
    // Holding each value as int lets fields of different types share one loop; the field name goes
    // into the trace, so a failure tells which row it came from.
    struct Row { const char* field; int actual; int want; };
    const Row rows[] = {
        {"penSize.v", port.penSize.v, 1},   {"penSize.h", port.penSize.h, 1},
        {"penMode", port.penMode, 8},       {"penVisible", port.penVisible, 0},
        {"textFont", port.textFont, 0},     {"textFace", port.textFace, 0},
        {"textMode", port.textMode, 1},     {"textSize", port.textSize, 12},
        {"spaceExtra", port.spaceExtra, 0}, {"fontDirty", port.fontDirty, 1},
        {"penDirty", port.penDirty, 1},     {"penIsStock", port.penIsStock, 1},
        {"settingUp", port.settingUp, 0},   {"recordingPolygon", port.recordingPolygon, 0},
        {"backPattern row 3", port.backPattern.rows[3], 0x00},
        {"fillPattern row 3", port.fillPattern.rows[3], 0xFF},
        {"penPattern row 3", port.penPattern.rows[3], 0xFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(row.actual, row.want);
    }
    EXPECT_EQ(port.foreColor, 0x00000000u);
    // Colours are COLORREF values, 0x00BBGGRR: white has all three channels full and the top byte
    // clear.
    EXPECT_EQ(port.backColor, 0x00FFFFFFu);
    CloseGraphicsPort(&port, true);
}

TEST_F(Ports, ClosingTheCurrentPortLeavesNoneAndTakesItsDCOffTheTrackedOnes) {
    GraphicsPort port{};
    // Kept in a local because closing sets both DC fields of the port to null, and the handle is
    // still needed to ask whether it is tracked.
    HDC dc = InitGraphicsPort(&port);
    CloseGraphicsPort(&port, true);
    EXPECT_EQ(CurrentPort(), nullptr);
    EXPECT_FALSE(IsTrackedDC(dc));
    EXPECT_EQ(port.dc, nullptr);
    EXPECT_EQ(port.ownDC, nullptr);
}

TEST_F(Ports, SettingThePortAlreadyCurrentDoesNotTouchItsDC) {
    GraphicsPort first{}, second{};
    InitGraphicsPort(&first);
    InitGraphicsPort(&second);
    // Moves the origin at the DC without telling the port, whose bounds still start at 0, 0. The 5
    // then works as a marker: it survives as long as nothing applies the port's origin again, and
    // becomes 0 once something does.
    SetWindowOrg(second.dc, 5, 6);
    SetCurrentPort(&second);
    EXPECT_EQ(WindowOrigin(second.dc).x, 5);
    // A null port is ignored, so the current port stays as it was and does not become null.
    SetCurrentPort(nullptr);
    EXPECT_EQ(CurrentPort(), &second);
    EXPECT_EQ(SwapCurrentPort(&first), &second);
    SetCurrentPort(&second);
    EXPECT_EQ(WindowOrigin(second.dc).x, 0);  // a real change applies the origin again
    GraphicsPort* out = nullptr;
    GetCurrentPort(&out);
    EXPECT_EQ(out, &second);
    CloseGraphicsPort(&first, true);
    CloseGraphicsPort(&second, true);
}

// Changing the origin renames the pixels without moving them. The arguments are horizontal then
// vertical, so 100, 50 turns the 8 by 12 port into {50, 100, 58, 112} with its size unchanged.
TEST_F(PortOnBits, LocalCoordinatesFollowTheBitsBoundsAfterSetPortOrigin) {
    SetPortOrigin(100, 50);
    EXPECT_TRUE(RectIs(port.portRect, {50, 100, 58, 112}));
    EXPECT_TRUE(RectIs(port.portBits.bounds, {50, 100, 58, 112}));
    EXPECT_EQ(WindowOrigin(port.dc).x, 100);
    EXPECT_EQ(WindowOrigin(port.dc).y, 50);
    UseBlackPattern();
    // The clip kept its local rectangle, now outside the bits: nothing shows.
    RECT everything{100, 50, 112, 58};
    DrawDCShape(port.dc, everything, 0, kShapeFillRect);
    EXPECT_EQ(Picture(12, 8).find('#'), std::string::npos);
    // SetPortOrigin does not carry the clip along, so it has to be set again in the new
    // coordinates before anything can show.
    SetClipToRect(port.portRect);
    // A RECT runs left, top, right, bottom, unlike a CoordRect. Less the origin 100, 50, x 101 to
    // 104 and y 51 to 53 are pixel columns 1 to 3 and rows 1 and 2.
    RECT local{101, 51, 104, 53};
    DrawDCShape(port.dc, local, 0, kShapeFillRect);
    EXPECT_EQ(Picture(6, 4), Rows({"......", ".###..", ".###..", "......"}));
}

// Unlike SetPortOrigin, this shift takes the clip with it. With dv 3 and dh 2 the clip {1, 1, 4,
// 5} becomes {4, 3, 7, 7}, which names the same pixels under the new origin.
TEST_F(PortOnBits, ShiftPortOriginMovesOriginRectanglesAndClipTogether) {
    SetClipToRect(CoordRect{1, 1, 4, 5});
    CoordRect a{0, 0, 2, 2};
    CoordRect b{1, 1, 3, 3};
    ShiftPortOrigin(CoordPoint{0, 0}, CoordPoint{3, 2}, &a, &b);  // dv 3, dh 2
    EXPECT_TRUE(RectIs(port.portRect, {3, 2, 11, 14}));
    EXPECT_TRUE(RectIs(a, {3, 2, 5, 4}));
    EXPECT_TRUE(RectIs(b, {4, 3, 6, 5}));
    EXPECT_TRUE(RectIs(RegionBounds(port.clipRegion), {4, 3, 7, 7}));
    // The clip covers the same pixels as before the shift.
    UseBlackPattern();
    // The whole shifted port in RECT order: x 2 to 14, y 3 to 11. What turns black is thus decided
    // by the clip alone.
    RECT everything{2, 3, 14, 11};
    DrawDCShape(port.dc, everything, 0, kShapeFillRect);
    EXPECT_EQ(Picture(6, 5), Rows({"......", ".####.", ".####.", ".####.", "......"}));
}

TEST_F(PortOnBits, ShiftPortOriginBetweenEqualPointsDoesNothingNotEvenTheClip) {
    SelectClipRgn(port.dc, nullptr);  // a DC clip that differs from clipRegion
    SetClipToRect(CoordRect{0, 0, 8, 12});
    // SetClipToRect has just put its clip on the DC, so the DC's clip is taken off once more. From
    // here clipRegion holds a rectangle that the DC does not have selected.
    SelectClipRgn(port.dc, nullptr);
    RECT before{};
    GetClipBox(port.dc, &before);
    ShiftPortOrigin(CoordPoint{4, 4}, CoordPoint{4, 4}, nullptr, nullptr);
    RECT after{};
    GetClipBox(port.dc, &after);
    EXPECT_EQ(before.right, after.right);
    EXPECT_EQ(before.bottom, after.bottom);
    EXPECT_TRUE(RectIs(port.portRect, {0, 0, 8, 12}));
}

TEST_F(PortOnBits, ScrollingByAZeroDeltaAnswersAnEmptyUpdateRegion) {
    Handle update = RegionNew();
    // The region starts out non-empty, so all-zero bounds afterwards can come from nothing but the
    // scroll call writing them.
    RegionFromRect(update, {1, 1, 5, 5});
    RectScrollPixels(CoordRect{0, 0, 8, 12}, 0, update);
    EXPECT_TRUE(RectIs(RegionBounds(update), {0, 0, 0, 0}));
    RegionDispose(update);
}

TEST_F(PortOnBits, AttachedBitsPutTheirBoundsTopLeftAtPixelZeroAndPixelsReadBack) {
    // The fixture's bits come off first, since a DC has one bitmap selected at a time; they are
    // attached again at the end of the test.
    DetachPixelBitsFromPort();
    PixelBits other{};
    InitPixelBits(&other, CoordRect{10, 20, 14, 24}, kPixelBitsScreenCompatible);
    AttachPixelBitsToPort(&other);
    EXPECT_EQ(port.portBits.bitmap, other.bitmap);
    EXPECT_EQ(other.dc, port.dc);
    SetClipToRect(other.bounds);
    // SetPixel takes x before y. With the bounds starting at top 10, left 20, the point 21, 11 is
    // column 1 of row 1 in the bitmap.
    SetPixel(port.dc, 21, 11, RGB(0, 0, 0));
    EXPECT_EQ(Picture(4, 4), Rows({"....", ".#..", "....", "...."}));
    // Starting from ones shows that the zeros read back for black were written and are not left
    // over.
    ColorRgb rgb{1, 1, 1};
    GetPortPixelColor(PackPoint(21, 11), &rgb);
    EXPECT_EQ(rgb.red, 0);
    EXPECT_EQ(rgb.blue, 0);
    GetPortPixelColor(PackPoint(20, 10), &rgb);
    // Channels are 16 bits wide: the 8-bit value 0xFF goes into the high byte and the low byte
    // stays zero, so white reads 0xFF00 and not 0xFFFF.
    EXPECT_EQ(rgb.green, 0xFF00);
    EXPECT_TRUE(PortPixelIsSet(PackPoint(21, 11)));
    EXPECT_FALSE(PortPixelIsSet(PackPoint(22, 11)));
    DetachPixelBitsFromPort();
    // This is the port's DC, noted in the bits by the attach. Clearing the field keeps
    // DisposePixelBits from treating it as belonging to these bits, as the port goes on using it.
    other.dc = nullptr;
    DisposePixelBits(&other);
    AttachPixelBitsToPort(&bits);
}

TEST_F(Ports, PixelBitsOfKindOneAreOneBitWhiteAndDisposingZeroesEveryField) {
    PixelBits bits{};
    InitPixelBits(&bits, CoordRect{0, 0, 3, 17}, kPixelBitsOneBit);
    // The row width is in pixels, not bytes: bounds of {0, 0, 3, 17} are 17 columns by 3 rows.
    EXPECT_EQ(bits.rowWidth, 17);
    BITMAP info{};
    ASSERT_NE(GetObject(bits.bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, 17);
    EXPECT_EQ(info.bmHeight, 3);
    // GetBitmapBits pads each row to 16 bits. 17 one-bit pixels therefore take 4 bytes, and three
    // rows take 12.
    uint8_t rows[12] = {};
    GetBitmapBits(bits.bitmap, sizeof rows, rows);
    EXPECT_EQ(rows[0], 0xFF);  // one-bit device bitmaps keep white as 1
    // Disposing sets the field to null, so the handle is copied here for the check that the GDI
    // object itself is gone.
    HBITMAP bitmap = bits.bitmap;
    bits.dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectPixelBits(&bits) & 0xFF, 1);
    HBITMAP original = bits.previousBitmap;
    SelectPixelBits(&bits);  // a second selection keeps the DC's first bitmap
    EXPECT_EQ(bits.previousBitmap, original);
    DisposePixelBits(&bits);
    EXPECT_EQ(bits.bitmap, nullptr);
    EXPECT_EQ(bits.dc, nullptr);
    EXPECT_EQ(bits.previousBitmap, nullptr);
    EXPECT_EQ(bits.rowWidth, 0);
    // GDI does not delete a bitmap while it is selected into a DC, so this holds only if the DC
    // let go of the bitmap before the delete.
    EXPECT_FALSE(IsGDIObject(reinterpret_cast<HGDIOBJ>(bitmap)));
    EXPECT_EQ(DisposePixelBits(nullptr), 0);
}

// Where a point converts to depends on the frame window set in the graphics context: without one
// the answer is in screen coordinates, with one it is relative to the frame. The nested windows
// have different offsets on each axis, so a missed or doubled step gives a wrong sum.
TEST_F(Ports, PointsOfAWindowPortConvertToTheFrameWindowOrTheScreen) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "GraphicsPortTest";
    RegisterClass(&windowClass);
    // A popup without a border, so its client area starts at its corner, 5, 7. The child's 3, 4
    // count from there.
    HWND frame = CreateWindow("GraphicsPortTest", "", WS_POPUP | WS_VISIBLE, 5, 7, 50, 40, nullptr, nullptr,
                              nullptr, nullptr);
    HWND child = CreateWindow("GraphicsPortTest", "", WS_CHILD | WS_VISIBLE, 3, 4, 20, 20, frame, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    GraphicsPort port{};
    InitGraphicsPort(&port);
    // InitGraphicsPort gave the port a memory DC of its own, which is given up before the port is
    // attached to the window.
    ReleasePortDC(&port, true);
    AttachPortToWindow(child);

    CoordPoint point{1, 2};  // v 1, h 2
    EXPECT_TRUE(PortPointToGlobal(&point));
    EXPECT_EQ(point.h, 5 + 3 + 2);  // no frame window known: screen coordinates
    EXPECT_EQ(point.v, 7 + 4 + 1);
    // With the frame known its own position drops out: h is 3 + 2, without the 5. The conversion
    // back must use the same frame to return to v 1, h 2.
    SetGraphicsWindowContext(frame, false);
    point = CoordPoint{1, 2};
    EXPECT_TRUE(PortPointToGlobal(&point));
    EXPECT_EQ(point.h, 3 + 2);
    EXPECT_EQ(point.v, 4 + 1);
    EXPECT_TRUE(GlobalPointToPort(&point));
    EXPECT_EQ(point.h, 2);
    EXPECT_EQ(point.v, 1);

    // Destroying the frame destroys its child too. The port is left with a handle to a window that
    // no longer exists, and the conversion has to report failure.
    DestroyWindow(frame);
    point = CoordPoint{1, 2};
    EXPECT_FALSE(PortPointToGlobal(&point));
    SetGraphicsWindowContext(nullptr, false);
    // The window is already gone, so the port forgets the stale handle before it is closed.
    port.window = nullptr;
    CloseGraphicsPort(&port, false);
}
