// tests/graphics/ports/port_font_test.cpp: a port's text settings, its font
// realised once and selected around text calls, and glyphs drawn on a tiny
// surface with the font asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ports/gdi_tracking.h"
#include "graphics/ports/port.h"
#include "tests/graphics/fonts/font_fixture.h"

using namespace font_test;

namespace {

// Glyphs compares only this many pixels; text reaching past them is clipped.
constexpr int kWidth = 24;
constexpr int kHeight = 20;

// Graphics and fonts started, and ports that close themselves.
class PortFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Memory services come first, and a failure here stops the set-up before the graphics and
        // font layers start.
        ASSERT_EQ(InitMemoryServices(), kNoError);
        GraphicsStartup();
        GraphicsObjectsStartup();
        FontStartup();
    }
    void TearDown() override
    {
        // Shutdown runs against the order of SetUp: fonts, then the open ports, then the graphics
        // objects and the layer itself.
        FontShutdown();
        for (auto& port : ports) {
            CloseGraphicsPort(port.get(), true);
        }
        GraphicsObjectsShutdown();
        GraphicsShutdown();
    }
    // A new port, made current.
    GraphicsPort* NewPort()
    {
        // Each port sits in its own allocation, so the pointers handed out here stay valid when
        // the vector grows.
        ports.push_back(std::make_unique<GraphicsPort>());
        InitGraphicsPort(ports.back().get());
        return ports.back().get();
    }
    const FontCacheRecord& Cache() { return *FontCache(); }
    std::vector<std::unique_ptr<GraphicsPort>> ports;
};

// The font the DC holds now.
HFONT FontIn(HDC dc)
{
    // SelectObject hands back the font it displaces, so a stock font is swapped in to learn the
    // present one, which is then put back. The DC ends as it began.
    HFONT held = SelectObject(dc, reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    SelectObject(dc, held);
    return held;
}

std::string FaceIn(HDC dc)
{
    char face[LF_FACESIZE] = {};
    GetTextFace(dc, sizeof face, face);
    return face;
}

// The text drawn at the top left of a white bitmap in dc: '#' ink, '.' paper.
std::string Glyphs(HDC dc, const char* text)
{
    // One plane of one bit gives pixels that are either black or white, with no smoothed edges to
    // interpret. The bitmap is created without contents, so it has to be whitened before drawing.
    HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 1, nullptr);
    HBITMAP old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, 0, 0, text, static_cast<int>(std::strlen(text)));
    std::string picture;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            picture += GetPixel(dc, x, y) == RGB(0, 0, 0) ? '#' : '.';
        }
        picture += '\n';
    }
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    return picture;
}

std::string GlyphsWithFont(const char* face, int height, int weight, const char* text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A negative height asks for the character height without internal leading, so size 12 is
    // passed as -12.
    HFONT font = CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HFONT old = SelectObject(dc, font);
    const std::string picture = Glyphs(dc, text);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return picture;
}

}  // namespace

TEST_F(PortFont, SettersMarkTheFontChangedOnlyWhenAValueChanges)
{
    GraphicsPort* port = NewPort();
    EXPECT_EQ(port->textFont, 0);
    EXPECT_EQ(port->textSize, 12);
    // One selection realises the font and leaves fontDirty at 0, which gives the checks below a
    // clean start.
    SelectPortFont();
    DeselectPortFont();
    EXPECT_EQ(port->fontDirty, 0);
    SetPortFontNumber(0, 0);
    SetPortFontSize(0, 12);
    // Only the low byte of the face counts: 0x100 equals the present face 0 and changes nothing,
    // while 0x102 is stored as kFaceItalic.
    SetPortFontFace(0, 0x100);
    EXPECT_EQ(port->fontDirty, 0);
    SetPortFontFace(0, 0x102);
    EXPECT_EQ(port->textFace, kFaceItalic);
    EXPECT_EQ(port->fontDirty, 1);
    // The mark is cleared by hand, so that the next setter has to set it again.
    port->fontDirty = 0;
    SetPortFontNumber(0, 21);
    EXPECT_EQ(GetPortTextFont(), 21);
    EXPECT_EQ(port->fontDirty, 1);
    port->fontDirty = 0;
    SetPortFontSize(0, 9);
    EXPECT_EQ(port->textSize, 9);
    EXPECT_EQ(port->fontDirty, 1);
}

TEST_F(PortFont, SelectingTheSameFontTwiceRealisesItOnceAndDeselectingPutsBackTheDisplacedFont)
{
    GraphicsPort* port = NewPort();
    const HFONT before = FontIn(port->dc);
    SetPortFontNumber(0, 21);
    SelectPortFont();
    const HFONT realised = port->font;
    EXPECT_EQ(FontIn(port->dc), realised);
    EXPECT_EQ(port->savedFont, before);
    EXPECT_EQ(FaceIn(port->dc), "Arial");
    DeselectPortFont();
    EXPECT_EQ(FontIn(port->dc), before);
    EXPECT_EQ(port->savedFont, nullptr);
    EXPECT_EQ(Cache().count, 1);
    // Deselecting takes the font out of the DC but keeps the port's hold on its cache slot, so the
    // use count stays at 1.
    EXPECT_EQ(Cache().useCount[port->fontCacheSlot], 1);

    SelectPortFont();
    EXPECT_EQ(port->font, realised);
    DeselectPortFont();
    // Changed and changed back: the font is kept.
    SetPortFontNumber(0, 3);
    SetPortFontNumber(0, 21);
    SelectPortFont();
    DeselectPortFont();
    EXPECT_EQ(port->font, realised);
    EXPECT_EQ(Cache().count, 1);
    // Selecting again does not add a second hold for the same port.
    EXPECT_EQ(Cache().useCount[0], 1);
}

TEST_F(PortFont, ChangingOnlyTheOutlineBitRealisesASecondFontThatLooksTheSame)
{
    GraphicsPort* port = NewPort();
    SetPortFontNumber(0, 22);
    SelectPortFont();
    const std::string plain = Glyphs(port->dc, "Wg");
    DeselectPortFont();
    const HFONT first = port->font;
    // The outline bit is part of what the cache compares, so it costs a second slot even though
    // the glyphs come out the same.
    SetPortFontFace(0, kFaceOutline);
    SelectPortFont();
    EXPECT_NE(port->font, first);
    EXPECT_EQ(Glyphs(port->dc, "Wg"), plain);
    DeselectPortFont();
    EXPECT_EQ(Cache().count, 2);
    // The port let go of its first font and holds the second.
    EXPECT_EQ(Cache().useCount[0], 0);
    EXPECT_EQ(Cache().useCount[1], 1);
}

TEST_F(PortFont, DrawsGlyphsWithTheFaceSizeAndWeightAskedFor)
{
    struct Row {
        int16_t number;
        int16_t face;
        int16_t size;
        const char* windowsFace;
        int weight;
    };
    const Row rows[] = {
        {22, 0, 12, "Courier New", FW_NORMAL},
        {21, kFaceBold, 14, "Arial", FW_BOLD},
        {20, 0, 16, "Times New Roman", FW_NORMAL},
        {1, 0, 12, kMsGothic, FW_NORMAL},
    };
    GraphicsPort* port = NewPort();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.windowsFace);
        SetPortFontNumber(0, row.number);
        SetPortFontFace(0, row.face);
        SetPortFontSize(0, row.size);
        SelectPortFont();
        const std::string drawn = Glyphs(port->dc, "Wg");
        DeselectPortFont();
        EXPECT_NE(drawn.find('#'), std::string::npos);
        EXPECT_EQ(drawn, GlyphsWithFont(row.windowsFace, row.size, row.weight, "Wg"));
        // This is the counter-check: Arial in the opposite weight has to look different, or the
        // match above would prove nothing. For the Arial bold row it is the weight alone that
        // differs.
        EXPECT_NE(drawn, GlyphsWithFont("Arial", row.size, row.weight == FW_BOLD ? FW_NORMAL : FW_BOLD, "Wg"));
    }
}

TEST_F(PortFont, AFontDroppedByAChangeOfMapIsRealisedAgainAtTheNextSelection)
{
    GraphicsPort* port = NewPort();
    SetPortFontNumber(0, 21);
    SelectPortFont();
    DeselectPortFont();
    // This stack numbers Courier 21.
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 21, 0, "COURIER");
    FontMap map = MapFromChunk(chunk);
    SetCurrentFontMap(map);
    // No setter has run since the last selection, so the port has to notice by itself that its
    // font was dropped.
    SelectPortFont();
    EXPECT_EQ(FaceIn(port->dc), "Courier New");
    DeselectPortFont();
    SetCurrentFontMap(nullptr);
    SelectPortFont();
    EXPECT_EQ(FaceIn(port->dc), "Arial");
    DeselectPortFont();
    // The map is disposed of only after it has stopped being the current one.
    DisposeFontMap(map);
}

TEST_F(PortFont, WithTwentyFourFontsHeldByPortsTheTwentyFifthDrawsWithSlotZerosFont)
{
    for (int i = 0; i < 24; ++i) {
        NewPort();
        // Sizes 8 to 31 make 24 different requests, each held by its own port, so no slot is idle.
        SetPortFontSize(0, static_cast<int16_t>(8 + i));
        SelectPortFont();
        DeselectPortFont();
    }
    ASSERT_EQ(Cache().count, 24);
    GraphicsPort* last = NewPort();
    SetPortFontSize(0, 40);
    SelectPortFont();
    // With every slot held, the request for size 40 gets slot 0's font, which was made for size 8.
    EXPECT_EQ(last->font, Cache().font[0]);
    EXPECT_EQ(Cache().deviceSize[0], 8);
    DeselectPortFont();
    // Once a port lets its font go, the next selection gets a font of its own.
    SetCurrentPort(ports[5].get());
    // Port 5 asked for size 13. Changing it to 8 moves it onto slot 0's existing font and leaves
    // its old slot idle for the port made last.
    SetPortFontSize(0, 8);
    SelectPortFont();
    DeselectPortFont();
    SetCurrentPort(last);
    // The port's settings have not changed, yet this selection looks for a font again and does not
    // settle for the one from slot 0.
    SelectPortFont();
    EXPECT_NE(last->font, Cache().font[0]);
    EXPECT_EQ(Cache().deviceSize[last->fontCacheSlot], 40);
    DeselectPortFont();
}

TEST_F(PortFont, ClosingAPortLetsItsSlotGoSoTheNextPortGetsAFontOfItsOwn)
{
    for (int i = 0; i < 24; ++i) {
        NewPort();
        SetPortFontSize(0, static_cast<int16_t>(8 + i));
        SelectPortFont();
        DeselectPortFont();
    }
    ASSERT_EQ(Cache().count, 24);
    for (auto& port : ports) {
        CloseGraphicsPort(port.get(), true);
        EXPECT_EQ(port->font, nullptr);
    }
    // The closed ports are dropped, so TearDown does not close them a second time.
    ports.clear();
    for (int16_t slot = 0; slot < 24; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Cache().useCount[slot], 0);
    }
    GraphicsPort* next = NewPort();
    SetPortFontSize(0, 40);
    SelectPortFont();
    // A negative slot would index outside the cache arrays below, so the test stops here.
    ASSERT_GE(next->fontCacheSlot, 0);
    EXPECT_EQ(Cache().deviceSize[next->fontCacheSlot], 40);
    EXPECT_EQ(next->font, Cache().font[next->fontCacheSlot]);
    EXPECT_EQ(Cache().useCount[next->fontCacheSlot], 1);
    DeselectPortFont();
}

TEST_F(PortFont, APortOnADeviceGetsItsSizeScaledByTheDeviceResolution)
{
    GraphicsPort* port = NewPort();
    HDC screen = GetDC(nullptr);
    port->device = screen;
    SetPortFontSize(0, 12);
    SelectPortFont();
    DeselectPortFont();
    // Sizes count 72 to the inch: on a screen of 96 dots to the inch, 12 becomes 12 x 96 / 72 =
    // 16, and lfHeight is -16.
    const int16_t expected = static_cast<int16_t>(MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 72));
    EXPECT_EQ(Cache().deviceSize[port->fontCacheSlot], expected);
    EXPECT_EQ(Cache().logFont[port->fontCacheSlot].lfHeight, -expected);
    // The port gives up the screen DC before it is released, so that closing the port does not
    // meet a released handle.
    port->device = nullptr;
    ReleaseDC(nullptr, screen);
}

TEST_F(PortFont, AtShutdownTheCurrentPortGetsTheSystemFont)
{
    GraphicsPort* port = NewPort();
    SetPortFontNumber(0, 21);
    SelectPortFont();
    DeselectPortFont();
    // The port had already deselected its font, but the cache is about to lose it. The current
    // port and its DC are therefore moved to the stock system font, which needs no deletion.
    DisposeFontCache();
    const HFONT system = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(port->font, system);
    EXPECT_EQ(FontIn(port->dc), system);
    ResetFontCache();
}

TEST_F(PortFont, AFontMadeSinceInTheSlotOfADroppedOneIsNotTakenForThePortsOwn)
{
    GraphicsPort* port = NewPort();
    SetPortFontNumber(0, 21);
    SelectPortFont();
    DeselectPortFont();
    ASSERT_EQ(port->fontCacheSlot, 0);
    const HFONT arial = port->font;
    // Sizes from 9 up fill the slots after 0 until the cache has reached the count at which idle
    // slots are used again.
    for (int i = 1; i < kFontCacheReuseFrom; ++i) {
        FindOrCreateCachedFont(3, 0, static_cast<int16_t>(8 + i));
    }
    // Under this map 21 is Courier: the Arial font is dropped, and the idle
    // slot is reused for another request, whose font gets the freed handle.
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 21, 0, "COURIER");
    FontMap map = MapFromChunk(chunk);
    SetCurrentFontMap(map);
    ASSERT_EQ(FindOrCreateCachedFont(3, 0, 30), 0);
    // The new font has the same handle value as the dropped Arial. This is the condition the test
    // depends on: comparing handles alone would take the size 30 font for the port's own.
    ASSERT_EQ(Cache().font[0], arial);
    SetCurrentFontMap(nullptr);
    // The port is not marked as changed either, so the selection below has to find out from
    // something other than fontDirty.
    ASSERT_EQ(port->fontDirty, 0);
    SelectPortFont();
    EXPECT_EQ(FaceIn(port->dc), "Arial");
    // Size 12 is the port's own request; 30 would mean it had picked up the font now in slot 0.
    EXPECT_EQ(Cache().deviceSize[port->fontCacheSlot], 12);
    DeselectPortFont();
    DisposeFontMap(map);
}

TEST_F(PortFont, WithNoFamilyInstalledEveryFontIsTheStockVariableFont)
{
    // The fonts found in SetUp are discarded and only the built-in names are added back, so font
    // number 21 has a name but no installed family behind it.
    FontShutdown();
    ResetFontCache();
    AddBuiltInFontNames();
    FontMap map = NewFontMap(nullptr, 0, 0);
    SetDefaultFontMap(map);
    SetCurrentFontMap(map);
    GraphicsPort* port = NewPort();
    SetPortFontNumber(0, 21);
    SelectPortFont();
    EXPECT_EQ(port->font, reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)));
    EXPECT_EQ(FontIn(port->dc), port->font);
    DeselectPortFont();
    // The stock font belongs to the system and takes no slot in the cache.
    EXPECT_EQ(FontCache()->count, 0);
}
