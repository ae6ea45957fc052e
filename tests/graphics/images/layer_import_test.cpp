// tests/graphics/images/layer_import_test.cpp: PICT and BMP files imported into a
// paint layer that stands in for the paint layer class: placed at the
// owner's paint rectangle, the layer's rectangle or the picture's own, with
// the import bracket, the owner's say over the rectangle, the backup
// discarded and every failure answered with the layer left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "graphics/graphics.h"
#include "tests/graphics/images/image_fixture.h"

using graphics_test::ByteWriter;
using graphics_test::ImageWorlds;
using graphics_test::Rows;

namespace {

// The layer's state as the stand-in keeps it.
struct LayerState {
    Handle picture = nullptr;
    uint8_t flags = 0;
    CoordRect layerRect{0, 0, 0, 0};
    // Tests give this an origin away from zero to show that the answered rectangle is moved to 0,
    // 0 with its size kept.
    CoordRect paintRect{0, 0, 0, 0};
    // The rectangle handed to the start of the bracket, after the owner has had its say.
    CoordRect importRect{0, 0, 0, 0};
    // The order in which the bracket was opened and closed; empty when an import went straight
    // into the existing world.
    std::vector<std::string> calls;
    ObjectHandle owner = nullptr;
};
// The services and methods below are plain functions with no fixture to reach, so they find the
// running test's state through this pointer. SetUp sets it and TearDown clears it.
LayerState* layerState = nullptr;

Handle StandInPictureWorld(ObjectHandle) { return layerState ? layerState->picture : nullptr; }
uint8_t StandInFlags(ObjectHandle) { return layerState ? layerState->flags : 0; }

// The layer takes the picture's size in a new world; the old one is kept
// in the state until the bracket ends.
void StandInBeginImport(ObjectHandle, LayerImportState* state, const CoordRect* pictureRect) {
    if (!layerState) return;
    layerState->calls.push_back("begin");
    layerState->importRect = *pictureRect;
    // The old world is handed to the import state before it is replaced; otherwise its handle
    // would be lost and the end of the bracket would have nothing to dispose of.
    state->savedPicture = layerState->picture;
    layerState->picture = NewOffscreenWorld();
    // Just the size of the rectangle counts: the new world starts at 0, 0 wherever the picture's
    // rectangle lay.
    const CoordRect bounds{0, 0, static_cast<int16_t>(pictureRect->bottom - pictureRect->top),
                           static_cast<int16_t>(pictureRect->right - pictureRect->left)};
    SetOffscreenWorldBounds(layerState->picture, &bounds, kDepthMillions);
}

void StandInEndImport(ObjectHandle, const LayerImportState* state) {
    if (!layerState) return;
    layerState->calls.push_back("end");
    // From here on the new world is the layer's sole picture, and the fixture disposes of it in
    // TearDown.
    DisposeOffscreenWorld(state->savedPicture);
}

QRV_METHOD(AnswerOwner) { return reinterpret_cast<intptr_t>(layerState ? layerState->owner : nullptr); }
QRV_METHOD(AnswerLayerRect) {
    *reinterpret_cast<CoordRect*>(a1) = layerState->layerRect;
    return 0;
}
QRV_METHOD(AnswerPaintRect) {
    *reinterpret_cast<CoordRect*>(a1) = layerState->paintRect;
    return 0;
}
// The owner halves the picture's width.
QRV_METHOD(HalveImportedRect) {
    auto* rect = reinterpret_cast<CoordRect*>(a1);
    // Works on the caller's rectangle in place: left 0 and right 8 give right 4, while top and
    // bottom stay.
    rect->right = static_cast<int16_t>(rect->left + (rect->right - rect->left) / 2);
    return 0;
}

// 8 x 2 of 8 bits: row 0 four red then four blue, row 1 white, red, blue by turns.
std::vector<uint8_t> PictFile() {
    // The file starts with 512 zero bytes, and the picture proper follows. Its image uses the same
    // pixel map fields and table form as the colour icons, with a count of 2 for three entries:
    // white, red and blue.
    ByteWriter out;
    out.Fill(512, 0);
    out.Be16(0).BeRect(0, 0, 2, 8).Be16(0x0011).Be16(0x02FF);
    out.Be16(0x0098).Be16(0x8000 | 8).BeRect(0, 0, 2, 8);
    out.Be16(0).Be16(0).Be32(0).Be32(0x00480000).Be32(0x00480000).Be16(0).Be16(8).Be16(1).Be16(8);
    out.Be32(0).Be32(0).Be32(0);
    out.Be32(0).Be16(0).Be16(2);
    out.Be16(0).Be16(0xFFFF).Be16(0xFFFF).Be16(0xFFFF).Be16(1).Be16(0xFFFF).Be16(0).Be16(0);
    out.Be16(2).Be16(0).Be16(0).Be16(0xFFFF);
    out.BeRect(0, 0, 2, 8).BeRect(0, 0, 2, 8).Be16(0);
    // Each row is a length byte and then PackBits data. 0xFD means 257 - 253 = 4 copies of the
    // next byte, so 4 bytes make four 1s and four 2s. In the second row 0x07 announces 8 literal
    // bytes, 9 with the lead.
    out.U8(4).Raw({0xFD, 1, 0xFD, 2});
    out.U8(9).Raw({0x07, 0, 1, 2, 0, 1, 2, 0, 1});
    // The two rows take 5 and 10 bytes, which leaves the size odd at 639. The closing word has to
    // start at an even place, so one byte is added.
    if (out.Size() & 1) out.U8(0);
    out.Be16(0x00FF);
    return out.bytes;
}

// 3 x 2 of 24 bits: top row red, green, blue; bottom row white, black, red.
std::vector<uint8_t> BmpFile(uint16_t type = 0x4D42, int planes = 1) {
    ByteWriter out;
    // The pixel offset 54 is the 14 bytes of this file header plus the 40 of the next. The file
    // size is left at zero, so the import has to work without it.
    out.Le16(type).Le32(0).Le32(0).Le32(54);
    out.Le32(40).Le32(3).Le32(2).Le16(static_cast<uint32_t>(planes)).Le16(24).Le32(0).Le32(0).Le32(0).Le32(0)
        .Le32(0).Le32(0);
    // BMP rows run from the bottom up, with blue, green, red in each pixel. Three pixels make 9
    // bytes, padded to 12. The white, black, red row therefore comes first although it is the
    // lower one.
    out.Raw({255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0});
    return out.bytes;
}

class LayerImport : public ImageWorlds {
protected:
    // The base comes first because classes can be created only once the object runtime is up, and
    // each class must exist before an object of it is made.
    void SetUp() override {
        ImageWorlds::SetUp();
        // mkdtemp writes the folder's final name over the X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/qrv_pictures_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Drive Q stands for the temporary folder, which ties the names from DosPath to the files
        // that File writes.
        setenv("QRV_DRIVES", ("C=/;Q=" + folder).c_str(), 1);
        PaintServices services{};
        services.layerPictureWorld = StandInPictureWorld;
        services.layerFlags = StandInFlags;
        services.beginLayerImport = StandInBeginImport;
        services.endLayerImport = StandInEndImport;
        InstallPaintServices(services);
        layerState = &state;
        // Four classes give the tests their choice of owner: Town answers for its paint rectangle,
        // Tcho also changes the imported rectangle, and Tbar has neither method, which brings out
        // the fallback to the layer's own rectangle.
        ClassRecord* layerClass = CreateClass(FourCharCode("Tlay"), kRootClassCode, sizeof(ClassRecord), 4,
                                              sizeof(RootHeader));
        AddMethod(layerClass, msgGetOwner, AnswerOwner);
        AddMethod(layerClass, msgGetRect, AnswerLayerRect);
        ClassRecord* ownerClass = CreateClass(FourCharCode("Town"), kRootClassCode, sizeof(ClassRecord), 4,
                                              sizeof(RootHeader));
        AddMethod(ownerClass, msgGetPaintRect, AnswerPaintRect);
        ClassRecord* choosyOwner = CreateClass(FourCharCode("Tcho"), kRootClassCode, sizeof(ClassRecord), 4,
                                               sizeof(RootHeader));
        AddMethod(choosyOwner, msgGetPaintRect, AnswerPaintRect);
        AddMethod(choosyOwner, msgImportedPictureRect, HalveImportedRect);
        CreateClass(FourCharCode("Tbar"), kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        layer = NewObject(FourCharCode("Tlay"));
        state.owner = NewObject(FourCharCode("Town"));
        state.picture = NewOffscreenWorld();
        const CoordRect bounds{0, 0, 4, 10};
        SetOffscreenWorldBounds(state.picture, &bounds, kDepthMillions);
        // A green start, a colour in none of the PICT's pixels, shows which part of the old world
        // an import has left untouched.
        Paint(state.picture, Rows({"gggggggggg", "gggggggggg", "gggggggggg", "gggggggggg"}));
    }
    // The picture is disposed of while the graphics layer is still up, and the base goes last. The
    // world may be one made during an import, so its handle is taken from the state.
    void TearDown() override {
        layerState = nullptr;
        DisposeOffscreenWorld(state.picture);
        unsetenv("QRV_DRIVES");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        ImageWorlds::TearDown();
    }
    // Writes the file and answers its DOS path as a PascalString.
    const uint8_t* File(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream closes when this function returns, so the bytes are on disk before the caller
        // hands the path to an import.
        std::ofstream stream(folder + "/" + name, std::ios::binary);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return DosPath(name);
    }
    // Builds the length byte and the characters, such as 8 and then "Q:\A.PIC". The answer points
    // into a buffer shared by the fixture, so the next call to this or to File overwrites it; a
    // test that needs two paths at once has to copy them.
    const uint8_t* DosPath(const std::string& name) {
        std::string path = "Q:\\" + name;
        pathText.assign(1, static_cast<uint8_t>(path.size()));
        pathText.insert(pathText.end(), path.begin(), path.end());
        return pathText.data();
    }
    CoordRect Bounds(Handle world) {
        CoordRect bounds{};
        GetOffscreenWorldBounds(world, &bounds);
        return bounds;
    }

    std::string folder;
    std::vector<uint8_t> pathText;
    LayerState state;
    ObjectHandle layer = nullptr;
};

bool SameRect(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

TEST_F(LayerImport, APictIsDrawnAtItsFrameIntoTheLayersWorldAndTheOwnersPaintRectIsAnswered) {
    state.paintRect = CoordRect{10, 20, 14, 30};
    CoordRect placed{};
    ASSERT_EQ(ImportPictFileIntoLayer(layer, File("A.PIC", PictFile()), &placed), kNoError);
    // The paint rectangle 10, 20, 14, 30 is 4 high and 10 wide, and that is what comes back at the
    // origin. The 8 x 2 picture is not stretched to it; the green round it remains.
    EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 4, 10}));
    EXPECT_TRUE(state.calls.empty());
    EXPECT_EQ(Picture(state.picture), Rows({"rrrrbbbbgg", ".rb.rb.rgg", "gggggggggg", "gggggggggg"}));
}

TEST_F(LayerImport, ALayerKeepingImportedRectsTakesThePicturesOwnRectangleInItsBracket) {
    state.flags = kLayerImportKeepsRect;
    CoordRect placed{};
    ASSERT_EQ(ImportPictFileIntoLayer(layer, File("A.PIC", PictFile()), &placed), kNoError);
    EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 2, 8}));
    EXPECT_TRUE(SameRect(state.importRect, CoordRect{0, 0, 2, 8}));
    // With the flag set the import runs between begin and end, so the 4 x 10 world is gone and the
    // picture below is just 8 x 2.
    ASSERT_EQ(state.calls, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(Picture(state.picture), Rows({"rrrrbbbb", ".rb.rb.r"}));
}

TEST_F(LayerImport, AnOwnerThatAnswersForTheImportedRectangleMayChangeIt) {
    state.flags = kLayerImportKeepsRect;
    // The owner is asked for during the import, so changing the state is enough and the layer need
    // not be made again.
    state.owner = NewObject(FourCharCode("Tcho"));
    CoordRect placed{};
    ASSERT_EQ(ImportPictFileIntoLayer(layer, File("A.PIC", PictFile()), &placed), kNoError);
    EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 2, 4}));
    EXPECT_TRUE(SameRect(state.importRect, CoordRect{0, 0, 2, 4}));
    // The picture is squeezed into the rectangle the owner chose.
    EXPECT_TRUE(SameRect(Bounds(state.picture), CoordRect{0, 0, 2, 4}));
    // Runs of four pixels halve cleanly into two, which gives row 0 one clear answer. Row 1
    // changes colour at each pixel, so its result would hang on how the squeeze picks or mixes
    // them.
    EXPECT_EQ(Picture(state.picture, CoordRect{0, 0, 1, 4}), "rrbb");
}

TEST_F(LayerImport, WithoutAPaintRectFromTheOwnerTheLayersOwnRectangleIsTheTarget) {
    state.owner = NewObject(FourCharCode("Tbar"));
    state.layerRect = CoordRect{5, 5, 8, 11};
    CoordRect placed{};
    ASSERT_EQ(ImportPictFileIntoLayer(layer, File("A.PIC", PictFile()), &placed), kNoError);
    // From 5, 5, 8, 11 the size 3 x 6 is kept and the origin dropped, as with a paint rectangle.
    EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 3, 6}));
}

TEST_F(LayerImport, APictThatCannotBeReadAnswersMinus61AndLeavesTheLayerAlone) {
    std::vector<uint8_t> damaged = PictFile();
    // In the picture the size word and the frame take bytes 0 to 9, so byte 11 is the low half of
    // the word 0x0011, which now reads 0x0003.
    damaged[512 + 11] = 0x03;  // version 3
    // Shorter than the 512 bytes that come before the picture itself.
    std::vector<uint8_t> shortFile(300, 0);
    const std::string picture = Picture(state.picture);
    for (const char* name : {"missing", "damaged", "short"}) {
        SCOPED_TRACE(name);
        const uint8_t* path = std::string(name) == "missing" ? DosPath("NONE.PIC")
                              : std::string(name) == "damaged" ? File("BAD.PIC", damaged)
                                                               : File("SHORT.PIC", shortFile);
        // Filled with ones so that the zero rectangle expected afterwards must have been written
        // by the failing import.
        CoordRect placed{1, 1, 1, 1};
        EXPECT_EQ(ImportPictFileIntoLayer(layer, path, &placed), kPictImportFailed);
        EXPECT_EQ(kPictImportFailed, -61);
        EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 0, 0}));
        EXPECT_TRUE(state.calls.empty());
        EXPECT_EQ(Picture(state.picture), picture);
    }
    // The damaged file was closed: it can be opened for writing again.
    HFILE file = 0;
    EXPECT_EQ(OpenFileReadWrite(DosPath("BAD.PIC"), &file), kNoError);
    CloseFileHandle(file);
}

// No scaling: the 3 x 2 picture lands at the top-left of the 6 x 4 target,
// the rest of the new world white.
TEST_F(LayerImport, ABmpGivesTheLayersWorldTheTargetRectangleAndFillsItsTopLeft) {
    state.paintRect = CoordRect{0, 0, 4, 6};
    CoordRect placed{};
    ASSERT_EQ(ReadBmpFile(layer, File("A.BMP", BmpFile()), &placed), kNoError);
    EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 4, 6}));
    EXPECT_TRUE(SameRect(Bounds(state.picture), CoordRect{0, 0, 4, 6}));
    // The rest is white here, whereas the PICT import left the old green standing: a BMP import
    // gives the layer's world new bounds and clears it.
    EXPECT_EQ(Picture(state.picture), Rows({"rgb...", ".#r...", "......", "......"}));
    // A larger target than the picture cuts nothing; a smaller one cuts it.
    state.paintRect = CoordRect{0, 0, 1, 2};
    ASSERT_EQ(ReadBmpFile(layer, File("A.BMP", BmpFile()), &placed), kNoError);
    EXPECT_EQ(Picture(state.picture), Rows({"rg"}));
}

TEST_F(LayerImport, ABmpImportDiscardsTheLayersBackupAndTheBracketKeepsItsRectangle) {
    state.flags = kLayerImportKeepsRect;
    CoordRect placed{};
    ASSERT_EQ(ReadBmpFile(layer, File("A.BMP", BmpFile()), &placed), kNoError);
    EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 2, 3}));
    EXPECT_EQ(Picture(state.picture), Rows({"rgb", ".#r"}));
    // A backup made now goes with the next import.
    CompressOffscreenWorld(state.picture);
    ASSERT_GT(CompressedPixelsSize(state.picture), 0);
    // Without the flag there is no bracket and the state keeps the same world. A bracket would
    // bring in a new world without any backup, and the check below would then prove nothing.
    state.flags = 0;
    state.paintRect = CoordRect{0, 0, 2, 3};
    ASSERT_EQ(ReadBmpFile(layer, File("A.BMP", BmpFile()), &placed), kNoError);
    EXPECT_EQ(CompressedPixelsSize(state.picture), 0);
    EXPECT_EQ(Picture(state.picture), Rows({"rgb", ".#r"}));
}

TEST_F(LayerImport, APictureThatCouldNotBeDrawnAnswersAnErrorAndNoRectangle) {
    const uint8_t* bmp = File("A.BMP", BmpFile());
    // Copied, length byte included, because the next call to File reuses the buffer that bmp
    // points into.
    const std::vector<uint8_t> bmpPath(bmp, bmp + 1 + bmp[0]);
    const uint8_t* pict = File("A.PIC", PictFile());
    const std::vector<uint8_t> pictPath(pict, pict + 1 + pict[0]);
    Handle levels[3];
    for (Handle& level : levels) level = MakeWorld({0, 0, 1, 1}, kDepthMillions);
    const std::string picture = Picture(state.picture);
    for (const char* what : {"no picture world", "every drawing level in use"}) {
        SCOPED_TRACE(what);
        const bool isFull = std::string(what) != "no picture world";
        Handle saved = state.picture;
        if (!isFull) state.picture = nullptr;
        if (isFull) {
            // Three open worlds use up the drawing levels, so the import cannot begin drawing into
            // the layer's world.
            for (Handle level : levels) ASSERT_EQ(BeginWorldDrawing(level), level);
        }
        CoordRect placed{1, 1, 1, 1};
        EXPECT_EQ(ReadBmpFile(layer, bmpPath.data(), &placed), kImageNotPlaced);
        EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 0, 0}));
        placed = CoordRect{1, 1, 1, 1};
        EXPECT_EQ(ImportPictFileIntoLayer(layer, pictPath.data(), &placed), kPictImportFailed);
        EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 0, 0}));
        if (isFull) {
            // The failed imports must leave the stack as they found it; a level too many or too
            // few would make the loop below end the wrong drawings.
            EXPECT_EQ(GraphicsPortStack().level, 3);
            for (int i = 0; i < 3; ++i) EndWorldDrawing();
        }
        // Put back so that the next round has a picture and TearDown disposes of the real world.
        state.picture = saved;
    }
}

TEST_F(LayerImport, ABmpFailureAnswersItsCodeAndLeavesTheLayerAlone) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        ErrorCode code;
    };
    // Each file fails at a different stage: no file at all, a type word one off from 0x4D42, a
    // sound type with two planes, and a file without a single byte.
    const Row rows[] = {
        {"missing", {}, kFileNotFound},
        {"not a bitmap", BmpFile(0x4D43), kImageBadSignature},
        {"two planes", BmpFile(0x4D42, 2), kImageUnsupported},
        {"empty", std::vector<uint8_t>{}, kImageTruncated},
    };
    const std::string picture = Picture(state.picture);
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = "F" + std::to_string(n++) + ".BMP";
        const uint8_t* path = std::string(row.name) == "missing" ? DosPath("NONE.BMP") : File(name, row.bytes);
        CoordRect placed{1, 1, 1, 1};
        EXPECT_EQ(ReadBmpFile(layer, path, &placed), row.code);
        EXPECT_TRUE(SameRect(placed, CoordRect{0, 0, 0, 0}));
        // The world keeps its 4 x 10 bounds, so the failure was noticed before the layer was given
        // the target's size.
        EXPECT_TRUE(SameRect(Bounds(state.picture), CoordRect{0, 0, 4, 10}));
        EXPECT_EQ(Picture(state.picture), picture);
    }
}
