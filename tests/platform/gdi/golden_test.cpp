// Whole scenes compared pixel for pixel with golden images.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/gdi/gdi_fixture.h"
#include "tests/platform/gdi/png_fixture.h"

using namespace gdi_test;

namespace {

// "日本語のテキスト、ＭＳ 明朝" and "ｶﾀｶﾅ" as Shift-JIS bytes.
const char kJapanese[] = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x81\x41\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";
// Each character here is a single byte, so the count of 4 given to TextOut is both the bytes and
// the characters.
const char kHalfWidth[] = "\xb6\xc0\xb6\xc5";
const char kMincho[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";
const char kPGothic[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

// The zeroed LOGFONT leaves every other field at its default and keeps the face name terminated,
// as at most LF_FACESIZE - 1 bytes are copied. A negative height asks for a character height, not
// a cell height. The caller deletes the font.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, BYTE italic = 0, BYTE underline = 0) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

void DrawScene(HDC dc, int width, int height) {
    HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
    RECT all{0, 0, width, height};
    FillRect(dc, &all, face);
    // A bevelled panel.
    HPEN white = reinterpret_cast<HPEN>(GetStockObject(WHITE_PEN));
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    // Only this first pen is kept. Later selections drop their results, since this is the one to
    // put back at the end.
    HPEN old = SelectObject(dc, white);
    MoveTo(dc, 4, 60);
    LineTo(dc, 4, 4);
    LineTo(dc, 120, 4);
    SelectObject(dc, grey);
    // The current position survives the change of pen, so the grey edges go on from (120, 4).
    LineTo(dc, 120, 60);
    LineTo(dc, 4, 60);
    // Shapes with a hatch, a pattern and an XOR pen.
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 128));
    HBRUSH oldBrush = SelectObject(dc, hatch);
    SelectObject(dc, reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN)));
    Ellipse(dc, 10, 10, 60, 50);
    // Rows of a one-bit bitmap are padded to 16 bits, so every second byte is filler. 0xAA and
    // 0x55 alternate into a checkerboard.
    const uint8_t rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP cell = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH pattern = CreatePatternBrush(cell);
    DeleteObject(cell);
    SelectObject(dc, pattern);
    SetTextColor(dc, RGB(128, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    RoundRect(dc, 66, 10, 116, 50, 12, 12);
    HPEN thick = CreatePen(PS_INSIDEFRAME, 3, RGB(0, 128, 0));
    SelectObject(dc, thick);
    SelectObject(dc, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    // The box has its centre at (153, 31). The radials point right and then up, so the
    // counterclockwise pie is the upper right quarter.
    Pie(dc, 128, 6, 178, 56, 178, 31, 153, 6);
    // XOR works on raw pixels. In true colour a grey of 192 becomes 63, while on the 8-bit screen
    // entry 7 becomes entry 248.
    SetROP2(dc, R2_XORPEN);
    SelectObject(dc, reinterpret_cast<HPEN>(GetStockObject(WHITE_PEN)));
    const POINT star[] = {{190, 50}, {205, 8}, {220, 50}, {184, 22}, {226, 22}};
    Polygon(dc, star, 5);
    SetROP2(dc, R2_COPYPEN);
    // Text: Japanese and Western faces, opaque and transparent.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    HFONT gothic = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HFONT oldFont = SelectObject(dc, gothic);
    TextOut(dc, 6, 66, kJapanese, static_cast<int>(std::strlen(kJapanese)));
    HFONT mincho = MakeFont(kMincho, -14);
    SelectObject(dc, mincho);
    // Sixteen bytes are exactly eight double-byte characters. An odd count would cut one in half.
    TextOut(dc, 6, 84, kJapanese, 16);
    HFONT pgothic = MakeFont(kPGothic, -12, FW_BOLD);
    SelectObject(dc, pgothic);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 0));
    TextOut(dc, 150, 84, kHalfWidth, 4);
    HFONT arial = MakeFont("Arial", -13, FW_BOLD, 0, 1);
    SelectObject(dc, arial);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 255));
    TextOut(dc, 6, 102, "Quorvel: Arial bold", 19);
    HFONT times = MakeFont("Times New Roman", -15, FW_NORMAL, 1);
    SelectObject(dc, times);
    SetTextColor(dc, RGB(128, 0, 128));
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    // The alignment makes this point the right end of the baseline, (236, 120) on a 240 x 124
    // surface.
    TextOut(dc, width - 4, height - 4, "Times italic, right", 19);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    RECT focus{150, 100, 236, 112};
    DrawFocusRect(dc, &focus);
    // Everything created here must be out of the DC first, as DeleteObject refuses a selected
    // object and the loop below expects success.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, old);
    for (HGDIOBJ object : {reinterpret_cast<HGDIOBJ>(face), reinterpret_cast<HGDIOBJ>(grey), reinterpret_cast<HGDIOBJ>(hatch),
                           reinterpret_cast<HGDIOBJ>(pattern), reinterpret_cast<HGDIOBJ>(thick), reinterpret_cast<HGDIOBJ>(mincho),
                           reinterpret_cast<HGDIOBJ>(pgothic), reinterpret_cast<HGDIOBJ>(arial), reinterpret_cast<HGDIOBJ>(times)}) {
        EXPECT_TRUE(DeleteObject(object));
    }
}

}  // namespace

TEST(Golden, ShapesAndTextOnATrueColorBitmap) {
    UseScreen(64, 48, 24);
    MemoryCanvas canvas(240, 124, 24);
    DrawScene(canvas.dc, 240, 124);
    // The bitmap is out of the DC while it is captured, then selected again so that the canvas is
    // destroyed in the state it was built in.
    SelectObject(canvas.dc, canvas.old);
    Image image = CaptureBitmap(canvas.dc, canvas.bitmap);
    canvas.old = SelectObject(canvas.dc, canvas.bitmap);
    ExpectGolden("ShapesAndTextOnATrueColorBitmap", image);
}

TEST(Golden, ShapesAndTextOnAnEightBitScreen) {
    FakeBackend& screen = UseScreen(240, 124, 8);
    HDC dc = GdiOpenWindowDC(0, 0, nullptr);
    DrawScene(dc, 240, 124);
    GdiCloseWindowDC(dc);
    Image image;
    image.width = 240;
    image.height = 124;
    for (int y = 0; y < 124; ++y) {
        for (int x = 0; x < 240; ++x) {
            // Screen pixels are palette indices, so each is looked up to compare colours. Rows are
            // pitch bytes apart, which need not equal the width.
            image.pixels.push_back(screen.screen.palette[screen.screen.pixels[static_cast<size_t>(y * screen.screen.pitch + x)]]);
        }
    }
    ExpectGolden("ShapesAndTextOnAnEightBitScreen", image);
}
