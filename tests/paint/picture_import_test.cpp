// tests/paint/picture_import_test.cpp: picture files imported into a paint
// layer from files and from memory: the PCX layouts taken and refused, the
// picture cut or placed at the top-left, the area made opaque, files named
// by extension, data too short for its header refused, and Undo.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/kernel/clock.h"
#include "paint/paint_internal.h"
#include "tests/paint/paint_layer_fixture.h"

namespace paint_layer_test {
namespace {

using Bytes = std::vector<uint8_t>;

// checks_1.pcx: 11 x 3 one-bit pixels.
const char* const kChecks[] = {"#.#.#.#.#.#", ".##..###...", "########..#"};

// Opened as binary so that no byte is translated. A picture that can't be opened gives an empty
// vector, so the tests that patch header bytes rely on its being there.
Bytes Fixture(const char* name) {
    std::ifstream in(std::string(QRV_SOURCE_DIR) + "/tests/graphics/pictures/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PictureImport : public PaintLayerTest {
protected:
    void SetUp() override {
        PaintLayerTest::SetUp();
        // The alert for unsupported pictures must be among the resources before a test makes an
        // import show it.
        ASSERT_NE(GetResourceAny(kAlertType, kUnsupportedPictureAlert), nullptr);
    }
    // Puts the bytes into the test's folder and names the same file through drive Q:, the way the
    // program's path calls reach it.
    FileReference Write(const std::string& name, const Bytes& bytes) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing writes out what the stream still buffers, before anyone opens the file.
        out.close();
        PascalString path;
        CToPascal(("Q:\\" + name).c_str(), path);
        FileReference file{};
        EXPECT_EQ(MakeFileReference(path, 0, true, &file, nullptr), kNoError);
        return file;
    }
    // A layer of the owner's size, its picture grey-free red and its mask clear.
    ObjectHandle RedLayer(int16_t height, int16_t width) {
        Owner().paintRect = {0, 0, height, width};
        ObjectHandle layer = NewLayer();
        PaintRows(PaintLayerOf(layer)->picture, std::vector<std::string>(height, std::string(width, 'r')));
        // Drops the backup of the picture once the red is in place, so the tests begin without one
        // from the setup.
        DiscardWorldBackup(PaintLayerOf(layer)->picture);
        return layer;
    }
    // The alerts run, by id, answered with OK.
    static std::vector<int16_t>& AlertsRun() {
        static std::vector<int16_t> ids;
        return ids;
    }
    static int16_t RecordAlert(int16_t alertId, DialogFilterProc) {
        AlertsRun().push_back(alertId);
        return 1;
    }
    // Reads the owner's area as one string, a line to each row. Its top-left is 0, 0, so bottom
    // and right serve as height and width.
    static std::string PictureOf(ObjectHandle layer) {
        const CoordRect area = Owner().paintRect;
        return Rows(PaintLayerOf(layer)->picture, area.bottom, area.right);
    }
    static std::string MaskOf(ObjectHandle layer) {
        const CoordRect area = Owner().paintRect;
        return Rows(PaintLayerOf(layer)->mask, area.bottom, area.right);
    }
};

TEST_F(PictureImport, APcxLayoutIsTakenOrRefusedByItsPlanesAndBits) {
    struct Row {
        uint8_t version;
        uint8_t bits;
        uint8_t planes;
        bool isAccepted;
    };
    // In version 5 the planes decide along with the bits: one bit is taken with 0, 1 or 4 planes
    // and refused with 3. In version 0 the same three planes pass, and so do 4 bits with 3, while
    // 2 bits are refused in both versions.
    const Row rows[] = {
        {5, 1, 1, true},  {5, 4, 1, true},  {5, 1, 4, true},  {5, 8, 1, true},  {5, 1, 0, true},
        {0, 1, 3, true},  {0, 4, 3, true},  {0, 8, 4, true},  {5, 4, 4, false}, {5, 1, 3, false},
        {5, 2, 1, false}, {5, 8, 3, false}, {5, 24, 1, false}, {0, 2, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int{row.version} << " " << int{row.bits} << " " << int{row.planes});
        uint8_t header[kPcxHeaderSize] = {};
        // A PCX header holds the version at byte 1, the bits per pixel at byte 3 and the number of
        // planes at byte 65. The rest stays zero, so the answer rests on these three.
        header[1] = row.version;
        header[3] = row.bits;
        header[65] = row.planes;
        EXPECT_EQ(IsAcceptedPcxLayout(header), row.isAccepted);
    }
}

TEST_F(PictureImport, ALargerPictureIsCutAndTheLayerBecomesOpaque) {
    ObjectHandle layer = RedLayer(2, 8);
    ASSERT_TRUE(ImportPictureFile(layer, Write("CHECKS.PCX", Fixture("checks_1.pcx"))));
    // The picture is 11 wide and 3 high, the layer 8 wide and 2 high: the last three columns and
    // the last row are cut off, without scaling.
    EXPECT_EQ(PictureOf(layer), Join({"#.#.#.#.", ".##..###"}));
    EXPECT_EQ(MaskOf(layer), Join({"########", "########"}));
    // Being the highlight owner is what lets BlinkHighlight swap the import back and forth in the
    // Undo tests.
    EXPECT_TRUE(IsHighlightOwner(layer));
}

TEST_F(PictureImport, ASmallerPictureFillsTheTopLeftAndTheWholeAreaTurnsOpaque) {
    ObjectHandle layer = RedLayer(4, 13);
    ASSERT_TRUE(ImportPictureFile(layer, Write("checks.pcc", Fixture("checks_1.pcx"))));
    // Columns 11 and 12 and row 3 lie outside the picture and keep their red, yet the mask turns
    // opaque there too.
    EXPECT_EQ(PictureOf(layer), Join({"#.#.#.#.#.#rr", ".##..###...rr", "########..#rr", "rrrrrrrrrrrrr"}));
    EXPECT_EQ(MaskOf(layer), Join({"#############", "#############", "#############", "#############"}));
}

TEST_F(PictureImport, AVersionZeroPcxWithThreePlanesIsOnePlane) {
    ObjectHandle layer = RedLayer(3, 11);
    Bytes file = Fixture("checks_1.pcx");
    file[1] = 0;
    // In version 0 the planes byte isn't believed. If it were, the one-bit rows would be read as
    // three planes and the checks would come out wrong.
    file[65] = 3;
    ASSERT_TRUE(ImportPictureFile(layer, Write("OLD.PCX", file)));
    EXPECT_EQ(PictureOf(layer), Join({kChecks[0], kChecks[1], kChecks[2]}));
}

TEST_F(PictureImport, AFourPlaneFourBitPcxShowsTheAlertAndChangesNothing) {
    ObjectHandle layer = RedLayer(2, 4);
    Bytes file = Fixture("checks_1.pcx");
    file[3] = 4;
    file[65] = 4;
    AlertsRun().clear();
    // Stands in for the real alert, which would wait for an answer. The import is checked with
    // EXPECT and not ASSERT so that the runner is reset whatever the result.
    SetPictureAlertRunner(RecordAlert);
    EXPECT_FALSE(ImportPictureFile(layer, Write("FOUR.PCX", file)));
    SetPictureAlertRunner(nullptr);
    EXPECT_EQ(AlertsRun(), std::vector<int16_t>{kUnsupportedPictureAlert});
    EXPECT_EQ(PictureOf(layer), Join({"rrrr", "rrrr"}));
    EXPECT_EQ(MaskOf(layer), Join({"....", "...."}));
    // From memory the same layout is an empty import.
    Handle data = HandleOf(file);
    // Answers 1, unlike the file import above, although the picture and the mask stay as they
    // were.
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, kFileTypePcx, data, 0, HandleSize(data)), 1);
    FreeHandle(data);
    EXPECT_EQ(PictureOf(layer), Join({"rrrr", "rrrr"}));
    EXPECT_EQ(MaskOf(layer), Join({"....", "...."}));
}

TEST_F(PictureImport, FilesAreKnownByTheirEndingWithoutRegardToCase) {
    const struct {
        const char* name;
        bool isImported;
    } rows[] = {{"A.PCX", true}, {"b.Pcc", true}, {"C.PCT", false}, {"PCX", false}, {"D.TXT", false}};
    // Each name stands for the same PCX bytes, so the name alone makes the difference. "PCX" has
    // no dot and therefore no ending.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectHandle layer = RedLayer(1, 3);
        EXPECT_EQ(ImportPictureFile(layer, Write(row.name, Fixture("checks_1.pcx"))), row.isImported);
        EXPECT_EQ(PictureOf(layer), row.isImported ? "#.#\n" : "rrr\n");
    }
}

TEST_F(PictureImport, DataShorterThanItsHeaderIsRefusedChangingNoPixel) {
    ObjectHandle layer = RedLayer(1, 3);
    Bytes file = Fixture("checks_1.pcx");
    EXPECT_FALSE(ImportPictureFile(layer, Write("SHORT.PCX", Bytes(file.begin(), file.begin() + 100))));
    // Passes if the layer isn't the highlight owner, and also if there is no owner at all.
    EXPECT_FALSE(IsHighlightOwner(layer) && GetHighlightOwner() != nullptr);
    // For PCX and MacPaint data the length is one byte short of the 128- and 512-byte headers.
    const struct {
        uint32_t type;
        int32_t length;
    } rows[] = {{kFileTypePcx, 127}, {kFileTypeMacPaint, 511}, {kFileTypePict, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        Handle data = HandleOf(Bytes(static_cast<size_t>(row.length), 0x0A));
        EXPECT_EQ(Send(layer, msgImportFile, nullptr, row.type, data, 0, row.length), 0);
        FreeHandle(data);
    }
    // A range past the data is refused the same way.
    Handle data = HandleOf(file);
    // One byte more than the block holds. The two calls after it pass a correct range with a type
    // the layer doesn't import.
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, kFileTypePcx, data, 0, HandleSize(data) + 1), 0);
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, FourCharCode("JPEG"), data, 0, HandleSize(data)), 0);
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, 0, data, 0, HandleSize(data)), 0);
    FreeHandle(data);
    EXPECT_EQ(PictureOf(layer), "rrr\n");
    EXPECT_EQ(MaskOf(layer), "...\n");
}

TEST_F(PictureImport, PcxDataInMemoryIsPlacedLikeAFile) {
    ObjectHandle layer = RedLayer(2, 4);
    Handle data = HandleOf(Fixture("checks_1.pcx"));
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, kFileTypePcx, data, 0, HandleSize(data)), 1);
    FreeHandle(data);
    EXPECT_EQ(PictureOf(layer), Join({"#.#.", ".##."}));
    EXPECT_EQ(MaskOf(layer), Join({"####", "####"}));
    // The owner is asked to prepare for the change once for the whole import.
    EXPECT_EQ(Owner().preparedCount, 1);
}

// A 24-bit BMP of rows of '#' black and 'r' red, stored bottom row first.
Bytes Bmp24(const std::vector<std::string>& rows) {
    const auto height = static_cast<int32_t>(rows.size());
    const auto width = static_cast<int32_t>(rows[0].size());
    // BMP rows are padded to a multiple of four bytes. A width of 3 gives 9 bytes, rounded up to
    // 12; a width of 4 gives 12 and needs no padding.
    const int32_t stride = (width * 3 + 3) & ~3;
    // The file header of 14 bytes and the info header of 40 make 54, which is also the offset of
    // the pixels written below.
    const int32_t size = 54 + stride * height;
    Bytes bytes;
    // Appends the low bytes of a value, least significant first, as BMP fields are stored.
    auto le = [&bytes](uint32_t value, int count) {
        for (int index = 0; index < count; ++index) bytes.push_back(static_cast<uint8_t>(value >> (8 * index)));
    };
    bytes.push_back('B');
    bytes.push_back('M');
    le(static_cast<uint32_t>(size), 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(static_cast<uint32_t>(width), 4);
    // A positive height tells a reader that the rows run from the bottom up, which the loop over v
    // below follows.
    le(static_cast<uint32_t>(height), 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(static_cast<uint32_t>(stride * height), 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    for (int32_t v = height - 1; v >= 0; --v) {
        // Pixels are stored blue, green, red. Written low byte first, 0xFF0000 gives 00 00 FF,
        // which is red.
        for (char pixel : rows[static_cast<size_t>(v)]) le(pixel == '#' ? 0 : 0xFF0000, 3);
        for (int32_t pad = width * 3; pad < stride; ++pad) bytes.push_back(0);
    }
    return bytes;
}

// The script's import hands over the path first, then the type and the
// file's bytes; a BMP is read from the path.
TEST_F(PictureImport, AWholeFileImportReadsABmpFromThePathItIsGiven) {
    ObjectHandle layer = RedLayer(2, 4);
    const Bytes file = Bmp24({"#r##", "r#rr"});
    // The file has to exist on disk although its bytes are also handed over in memory, because a
    // BMP is read through the path.
    Write("CHECKS.BMP", file);
    PascalString path;
    CToPascal("Q:\\CHECKS.BMP", path);
    Handle data = HandleOf(file);
    EXPECT_EQ(Send(layer, msgImportFile, path, kFileTypeBmp, data, 0, HandleSize(data)), 1);
    FreeHandle(data);
    EXPECT_EQ(PictureOf(layer), Join({"#r##", "r#rr"}));
    EXPECT_EQ(MaskOf(layer), Join({"####", "####"}));
}

// No scaling: the picture at the top-left of a layer made white anew.
TEST_F(PictureImport, ASmallerBmpFillsTheTopLeftWithoutScaling) {
    ObjectHandle layer = RedLayer(3, 6);
    ASSERT_TRUE(ImportPictureFile(layer, Write("SMALL.BMP", Bmp24({"#r#", "r##"}))));
    // The pixels beside and below the picture turn white, where a PCX import leaves the old ones
    // standing.
    EXPECT_EQ(PictureOf(layer), Join({"#r#...", "r##...", "......"}));
    EXPECT_EQ(MaskOf(layer), Join({"######", "######", "######"}));
}

TEST_F(PictureImport, MacPaintDataFillsTheLayerFromTheTopLeftOfItsPage) {
    ObjectHandle layer = RedLayer(2, 4);
    Handle data = HandleOf(Fixture("checks.mac"));
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, kFileTypeMacPaint, data, 0, HandleSize(data)), 1);
    FreeHandle(data);
    // The encoder centres the checks on the page: its top-left is white.
    EXPECT_EQ(PictureOf(layer), Join({"....", "...."}));
    EXPECT_EQ(MaskOf(layer), Join({"####", "####"}));
    EXPECT_EQ(Owner().preparedCount, 1);
    // Swaps the old picture back in. The red shows that the white above came from the import.
    BlinkHighlight();
    EXPECT_EQ(PictureOf(layer), Join({"rrrr", "rrrr"}));
}

TEST_F(PictureImport, UndoPutsTheOldPictureBackAndRedoTheImportedOne) {
    ObjectHandle layer = RedLayer(2, 4);
    ASSERT_TRUE(ImportPictureFile(layer, Write("CHECKS.PCX", Fixture("checks_1.pcx"))));
    ASSERT_EQ(PictureOf(layer), Join({"#.#.", ".##."}));
    // The first blink restores the mask along with the picture, so the layer is clear again as
    // before the import. The second brings back both.
    BlinkHighlight();
    EXPECT_EQ(PictureOf(layer), Join({"rrrr", "rrrr"}));
    EXPECT_EQ(MaskOf(layer), Join({"....", "...."}));
    BlinkHighlight();
    EXPECT_EQ(PictureOf(layer), Join({"#.#.", ".##."}));
    EXPECT_EQ(MaskOf(layer), Join({"####", "####"}));
}

TEST_F(PictureImport, AStretchedLayerTakesThePictureAtItsOwnSizeAndShowsItScaled) {
    // Exactly twice the picture's 3 x 11, so each of its pixels shows as a block of 2 x 2.
    ObjectHandle layer = RedLayer(6, 22);
    Send(layer, msgSetPaintLayerOptions, kLayerStretched);
    ASSERT_TRUE(ImportPictureFile(layer, Write("CHECKS.PCX", Fixture("checks_1.pcx"))));
    CoordRect bounds;
    // The stored picture takes the imported size while the layer keeps its place on the card; the
    // scaling is left to drawing.
    GetOffscreenWorldBounds(PaintLayerOf(layer)->picture, &bounds);
    EXPECT_TRUE(RectsEqual(bounds, CoordRect{0, 0, 3, 11})) << bounds.bottom << " " << bounds.right;
    EXPECT_TRUE(RectsEqual(RectViewOf(layer)->bounds, CoordRect{0, 0, 6, 22}));
    EXPECT_EQ(PaintLayerOf(layer)->stretchedNow, 1);
    // Filled with red, so a pixel the draw missed would show as 'r' among the black and white
    // ones.
    Handle target = MakeWorld(Owner().paintRect, effects_test::Solid('r'));
    ASSERT_EQ(BeginWorldDrawing(target), target);
    CoordRect update{0, 0, 1, 1};
    Send(layer, msgDraw, &update);
    EndWorldDrawing();
    // Both rows come from the picture's first row, "#.#.", with each pixel doubled. They reach
    // beyond the one-pixel update rectangle, so the draw isn't cut to it.
    EXPECT_EQ(Rows(target, 2, 8), Join({"##..##..", "##..##.."}));
}

}  // namespace
}  // namespace paint_layer_test
