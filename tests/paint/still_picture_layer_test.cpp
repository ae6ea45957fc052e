// tests/paint/still_picture_layer_test.cpp: the still-picture layers 'DYUV'
// and 'MPEG': their marker and even lengths in the stored form, stored
// bytes read and written back unchanged, the DYUV picture drawn unscaled at
// the top-left with blank margins, the MPEG rectangle of colour 245, the
// imports by command and by whole file (a cancelled or failed one keeps
// the picture), the deferred requests and the areas passed to the owner.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "paint/paint_internal.h"
#include "stack/stack.h"
#include "tests/paint/paint_layer_fixture.h"

namespace paint_layer_test {
namespace {

using Bytes = std::vector<uint8_t>;

// One message as a recorder saw it. The rectangles are copied while the message is handled,
// because the sender's may be gone when the test looks. a1 to a4 stay raw, so a pointer among them
// is good for comparing and not for reading.
struct Heard {
    std::string what;
    intptr_t a1, a2, a3, a4;
    CoordRect rect;
    CoordRect secondRect;  // msgAreaChanged's new rectangle
};
// The recorders are plain functions with no object of their own, so they share this list. It keeps
// the order of arrival, which the tests check by index.
std::vector<Heard> gHeard;

// Stands in for the application's deferred queue: it records the request and runs nothing. a1 is
// the layer and a2 is 1 to ask or 0 to withdraw.
QRV_METHOD(ApplicationQueueDeferred) {
    gHeard.push_back({"deferred", a1, a2, 0, 0, {}, {}});
    return 0;
}

// One method serves three selectors, and whatever is not a redraw or a change is recorded as a
// scroll, so it must not be added for a fourth.
QRV_METHOD(OwnerHearsArea) {
    std::string what = selector == msgRedrawArea ? "redraw" : selector == msgAreaChanged ? "changed" : "scroll";
    const CoordRect rect = a1 != 0 ? *reinterpret_cast<const CoordRect*>(a1) : CoordRect{};
    // a2 is a pointer just for msgAreaChanged. In a redraw it is the layer and in a scroll a
    // distance such as 3, so reading through it there would be wrong.
    const CoordRect second = selector == msgAreaChanged ? *reinterpret_cast<const CoordRect*>(a2) : CoordRect{};
    gHeard.push_back({what, a1, a2, a3, a4, rect, second});
    return 0;
}

// The file the test asker answers with; cancelled when the path is empty.
std::string gChosenPath;
int16_t gAskedTypeCount = 0;
bool gPromptFlagWhenAsked = false;

// Plays the user in the file dialog: an empty gChosenPath is a cancel, anything else is chosen as
// it stands. The reply's path is a Pascal string, so the C string is converted.
bool TestAsker(int16_t typeCount, const uint32_t*, FileDialogReply& reply) {
    gAskedTypeCount = typeCount;
    // The flag is read before the next line clears it. In the other order the test could not tell
    // whether the import had asked for a prompt.
    gPromptFlagWhenAsked = FileDialogPromptFlag();
    SetFileDialogPromptFlag(false);
    if (gChosenPath.empty()) return false;
    CToPascal(gChosenPath.c_str(), reply.path);
    reply.good = 1;
    return true;
}

void PutBe32(Bytes& bytes, uint32_t value) {
    // The high byte goes first, so 6 is stored as 0, 0, 0, 6. The shift is signed because the loop
    // ends when it reaches -8.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// A DYUV picture of zero codes: every pixel the starting grey (16, 16, 16),
// which this screen's palette shows black.
Bytes DyuvPicture(uint16_t width, uint16_t height) {
    // The inner chunks are built first because the outer FORM length has to count them. For 4 by 2
    // they take 8 + 4 + 6 + 4 + 4 + 8 = 34 bytes, and the whole picture 42. That is even, so it is
    // written back with no padding byte.
    Bytes chunks{'I', 'M', 'A', 'G', 'I', 'H', 'D', 'R'};
    PutBe32(chunks, 6);
    for (uint16_t value : {uint16_t{0}, width, height}) {
        chunks.push_back(static_cast<uint8_t>(value >> 8));
        chunks.push_back(static_cast<uint8_t>(value));
    }
    chunks.insert(chunks.end(), {'I', 'D', 'A', 'T'});
    // There is one code byte for a pixel, so 4 by 2 needs 8.
    PutBe32(chunks, static_cast<uint32_t>(width * height));
    chunks.insert(chunks.end(), static_cast<size_t>(width * height), 0);
    Bytes bytes{'F', 'O', 'R', 'M'};
    PutBe32(bytes, static_cast<uint32_t>(chunks.size()));
    bytes.insert(bytes.end(), chunks.begin(), chunks.end());
    return bytes;
}

// Runs both still-picture classes with the application and the owner replaced by recorders, so a
// test can look at stored bytes, drawn pixels and sent messages. Layers made by NewStill have the
// recording owner, and imports by command get their file from TestAsker.
class StillPictureLayer : public PaintLayerTest {
protected:
    void SetUp() override {
        // The base goes first, since the owner used below comes from it. The two classes must be
        // registered before a test can make a layer of either.
        PaintLayerTest::SetUp();
        ASSERT_NE(RegisterMpegLayerClass(), nullptr);
        ASSERT_NE(RegisterDyuvLayerClass(), nullptr);
        // Methods belong to classes, not objects, so the recorders are added to the classes of the
        // application object and of the owner.
        AddMethod(LookUpClass(ClassIdOf(ApplicationObject())), msgQueueDeferred, ApplicationQueueDeferred);
        for (Selector selector : {msgRedrawArea, msgAreaChanged, msgScrollArea}) {
            AddMethod(LookUpClass(ClassIdOf(owner)), selector, OwnerHearsArea);
        }
        // The recorders' globals outlive a test, so they are emptied before the next one.
        gHeard.clear();
        gChosenPath.clear();
        gAskedTypeCount = 0;
        gPromptFlagWhenAsked = false;
        SetStillFileAsker(TestAsker);
    }
    void TearDown() override {
        SetStillFileAsker(nullptr);
        // TestAsker clears this flag when it runs. Here it is cleared also for a test in which the
        // dialog was never reached.
        SetFileDialogPromptFlag(false);
        // The worlds go before the base takes down what they were made under.
        for (Handle world : targets) DisposeOffscreenWorld(world);
        PaintLayerTest::TearDown();
    }
    ObjectHandle NewStill(uint32_t classCode) {
        ObjectHandle layer = NewObject(classCode);
        EXPECT_NE(layer, nullptr);
        layers.push_back(layer);
        // The owner is set straight into the layer, so area messages have somewhere to go.
        EventHandlerOf(layer)->owner = owner;
        return layer;
    }
    // A whole-file import that must succeed, which the layer answers with 1. The block is freed
    // straight afterwards, so what the layer writes later has to come from a copy of its own.
    void Import(ObjectHandle layer, const Bytes& bytes) {
        Handle data = HandleOf(bytes);
        EXPECT_EQ(Send(layer, msgImportFile, nullptr, 0, data, 0, HandleSize(data)), 1);
        FreeHandle(data);
    }
    intptr_t ReadStored(ObjectHandle layer, const Bytes& bytes) {
        // The stray byte in front makes the stored form start at 1. A reader that ignored the
        // start would take 0xEE as the first byte and the comparison would fail.
        Bytes placed{0xEE};
        placed.insert(placed.end(), bytes.begin(), bytes.end());
        Handle block = HandleOf(placed);
        intptr_t answer = Send(layer, msgReadObjectStream, block, 1, static_cast<int32_t>(bytes.size()));
        FreeHandle(block);
        return answer;
    }
    // A millions world of height x width painted red, the layer drawn into
    // it through the update rectangle; its pixels as rows.
    std::string DrawnRows(ObjectHandle layer, int16_t height, int16_t width, CoordRect update) {
        Handle target = NewOffscreenWorld();
        targets.push_back(target);
        const CoordRect bounds{0, 0, height, width};
        SetOffscreenWorldBounds(target, &bounds, kDepthMillions);
        // Red is neither of the two colours these pictures show, so an "r" in the result is a
        // pixel the layer did not touch. A blank margin reads "." and black "#".
        PaintRows(target, std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), 'r')));
        EXPECT_EQ(BeginWorldDrawing(target), target);
        Send(layer, msgDraw, &update);
        EndWorldDrawing();
        return Rows(target, height, width);
    }
    // Writes the bytes under the fixture's folder and returns the name the program is to use for
    // them, on drive Q:. The stream closes when the function returns, so the file is complete
    // before an import opens it.
    std::string WriteFile(const std::string& name, const Bytes& bytes) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return "Q:\\" + name;
    }

    // Worlds made while drawing are kept here and disposed in TearDown.
    std::vector<Handle> targets;
};

struct StillClass {
    const char* name;
    uint32_t code;
    int16_t depth;
};
// The name is also the class's four-byte marker, so the tests build the expected bytes from name
// to name + 4, without the ending zero.
const StillClass kStillClasses[] = {{"DYUV", kDyuvLayerClassCode, kDyuvLayerDepth},
                                    {"MPEG", kMpegLayerClassCode, kMpegLayerDepth}};

TEST_F(StillPictureLayer, ANewLayerIsEmptyAndWritesItsMarker) {
    for (const StillClass& still : kStillClasses) {
        SCOPED_TRACE(still.name);
        ObjectHandle layer = NewStill(still.code);
        EXPECT_TRUE(RectsEqual(RectViewOf(layer)->bounds, CoordRect{0, 0, 70, 100}));
        EXPECT_EQ(Send(layer, msgIsEmpty), 1);
        int32_t measured = 0;
        // An empty layer still writes four bytes. The marker stands for "no picture", and the
        // measured length has to count it too.
        EXPECT_EQ(Written(layer, &measured), Bytes(still.name, still.name + 4));
        EXPECT_EQ(measured, 4);
        EXPECT_EQ(Send(layer, msgGetColorDepth), still.depth);
        EXPECT_EQ(Send(layer, msgGetClassNumber), kPaintLayerClassNumber);
        EXPECT_EQ(Send(layer, msgGetDataChanged), 0);
    }
}

TEST_F(StillPictureLayer, TheStoredFormIsTheBytesWithTheirLengthRoundedUpToEven) {
    struct Row {
        Bytes bytes;
        int32_t measured;
    };
    // An odd length gets one byte more: 5 bytes measure 6 and a single byte measures 2. An even
    // length is left as it is.
    const Row rows[] = {{{1, 2, 3, 4, 5}, 6}, {{1, 2, 3, 4, 5, 6}, 6}, {{9}, 2}};
    for (const StillClass& still : kStillClasses) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(still.name) + " " + std::to_string(row.bytes.size()));
            ObjectHandle layer = NewStill(still.code);
            Import(layer, row.bytes);
            EXPECT_EQ(Send(layer, msgIsEmpty), 0);
            EXPECT_EQ(Send(layer, msgGetDataChanged), 1);
            int32_t measured = 0;
            Bytes expected = row.bytes;
            // The new byte at the end must be zero. An even row has its size unchanged here.
            expected.resize(static_cast<size_t>(row.measured), 0);
            EXPECT_EQ(Written(layer, &measured), expected);
            EXPECT_EQ(measured, row.measured);
        }
    }
}

TEST_F(StillPictureLayer, StoredBytesReadBackUnchangedAndOnlyTheExactMarkerMeansNone) {
    struct Row {
        const char* name;
        Bytes stored;
        bool isEmpty;
    };
    const Bytes picture = DyuvPicture(4, 2);
    for (const StillClass& still : kStillClasses) {
        const Bytes marker(still.name, still.name + 4);
        Bytes markerAndMore = marker;
        markerAndMore.push_back(0);
        // The marker counts when the stored form is those four bytes and nothing else. One byte
        // more or less, or the other class's marker, is kept as data. A stored form of no bytes
        // also leaves the layer empty.
        const Row rows[] = {
            {"a picture", picture, false},
            {"the marker", marker, true},
            {"the marker and more", markerAndMore, false},
            {"three bytes of the marker", Bytes(still.name, still.name + 3), false},
            {"the other class's marker", still.code == kDyuvLayerClassCode ? Bytes{'M', 'P', 'E', 'G'} : Bytes{'D', 'Y', 'U', 'V'}, false},
            {"nothing", Bytes{}, true},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(still.name) + ": " + row.name);
            ObjectHandle layer = NewStill(still.code);
            // The layer is given a picture first, so a read that changed nothing would show up as
            // 7, 7 in the written bytes.
            Import(layer, {7, 7});
            EXPECT_EQ(ReadStored(layer, row.stored), 0);
            EXPECT_EQ(Send(layer, msgIsEmpty), row.isEmpty ? 1 : 0);
            Bytes expected = row.isEmpty ? marker : row.stored;
            // The five bytes of a marker and one more come back as six, and three bytes of a
            // marker as four, the last one zero.
            if (expected.size() % 2 != 0) expected.push_back(0);
            EXPECT_EQ(Written(layer), expected);
        }
    }
}

TEST_F(StillPictureLayer, AStoredFormOutsideItsBlockIsRefusedAndKeepsThePicture) {
    for (const StillClass& still : kStillClasses) {
        SCOPED_TRACE(still.name);
        ObjectHandle layer = NewStill(still.code);
        Import(layer, {1, 2, 3, 4});
        Handle block = HandleOf({5, 6, 7, 8});
        // The block has 4 bytes, and 4 from position 1 would end at 5. The next two lines try a
        // start before the block and no block at all. A refusal is a negative answer, where a good
        // read gives 0.
        EXPECT_LT(Send(layer, msgReadObjectStream, block, 1, 4), 0);
        EXPECT_LT(Send(layer, msgReadObjectStream, block, -1, 2), 0);
        EXPECT_LT(Send(layer, msgReadObjectStream, nullptr, 0, 4), 0);
        FreeHandle(block);
        // A refused read must not have dropped the old picture before it found the fault.
        EXPECT_EQ(Written(layer), (Bytes{1, 2, 3, 4}));
    }
}

TEST_F(StillPictureLayer, ADyuvPictureIsDrawnUnscaledFromTheTopLeftOfTheAreaWithBlankMargins) {
    // The area is 3 rows by 6 columns, from (1, 2). A picture 4 wide and 2 high therefore leaves
    // two blank columns at its right and one blank row below, all within the area.
    Owner().paintRect = {1, 2, 4, 8};
    ObjectHandle layer = NewStill(kDyuvLayerClassCode);
    ASSERT_EQ(ReadStored(layer, DyuvPicture(4, 2)), 0);
    EXPECT_EQ(DrawnRows(layer, 5, 10, CoordRect{0, 0, 5, 10}), Join({"rrrrrrrrrr",
                                                                     "rr####..rr",
                                                                     "rr####..rr",
                                                                     "rr......rr",
                                                                     "rrrrrrrrrr"}));
    // Only the update rectangle is drawn.
    EXPECT_EQ(DrawnRows(layer, 5, 10, CoordRect{2, 5, 4, 7}), Join({"rrrrrrrrrr",
                                                                    "rrrrrrrrrr",
                                                                    "rrrrr#.rrr",
                                                                    "rrrrr..rrr",
                                                                    "rrrrrrrrrr"}));
    // A larger picture is cut at the area.
    ASSERT_EQ(ReadStored(layer, DyuvPicture(12, 6)), 0);
    // The picture is twice the area in both directions. It is cut and not shrunk, and the red
    // border shows that nothing is drawn past the area.
    EXPECT_EQ(DrawnRows(layer, 5, 10, CoordRect{0, 0, 5, 10}), Join({"rrrrrrrrrr",
                                                                     "rr######rr",
                                                                     "rr######rr",
                                                                     "rr######rr",
                                                                     "rrrrrrrrrr"}));
    // Without its picture the layer is all blank, and bytes that do not
    // decode show nothing either while they are kept.
    for (const Bytes& stored : {Bytes{'D', 'Y', 'U', 'V'}, Bytes{'F', 'O', 'R', 'M', 0, 0}}) {
        // The layer held the large black picture just before. Black pixels here would mean that an
        // old decoded picture was still shown after new bytes were read.
        ASSERT_EQ(ReadStored(layer, stored), 0);
        EXPECT_EQ(DrawnRows(layer, 5, 10, CoordRect{0, 0, 5, 10}), Join({"rrrrrrrrrr",
                                                                         "rr......rr",
                                                                         "rr......rr",
                                                                         "rr......rr",
                                                                         "rrrrrrrrrr"}));
    }
    EXPECT_EQ(Written(layer), (Bytes{'F', 'O', 'R', 'M', 0, 0}));
}

TEST_F(StillPictureLayer, AnMpegLayerIsARectangleOfColour245WhateverItsBytes) {
    // The expected colour is looked up in the colour table, so the test follows the palette and
    // holds no colour values of its own.
    ColorRgb expected{};
    ColorTableRgb(kMpegLayerColorIndex, &expected);
    // No bytes, a picture in the other class's format and three meaningless bytes must all give
    // the same rectangle.
    for (const Bytes& bytes : {Bytes{}, DyuvPicture(4, 2), Bytes{0xFF, 0xFF, 0xFF}}) {
        SCOPED_TRACE(bytes.size());
        ObjectHandle layer = NewStill(kMpegLayerClassCode);
        if (!bytes.empty()) Import(layer, bytes);
        // The rectangle is 2 rows by 3 columns and is given to the layer itself, not to the owner.
        // The world is one pixel larger on all sides, to show a red border.
        const CoordRect rect{1, 1, 3, 4};
        Send(layer, msgSetRect, &rect);
        Handle target = NewOffscreenWorld();
        targets.push_back(target);
        const CoordRect bounds{0, 0, 4, 5};
        SetOffscreenWorldBounds(target, &bounds, kDepthMillions);
        PaintRows(target, std::vector<std::string>(4, "rrrrr"));
        ASSERT_EQ(BeginWorldDrawing(target), target);
        const CoordRect update = bounds;
        Send(layer, msgDraw, &update);
        std::string shown;
        for (int16_t v = 0; v < 4; ++v) {
            for (int16_t h = 0; h < 5; ++h) {
                ColorRgb color{};
                // PackPoint takes h first, the other way round from CoordPoint. The colour is read
                // from the current port, so this loop has to finish before EndWorldDrawing.
                GetPortPixelColor(PackPoint(h, v), &color);
                // Colour parts have 16 bits but a pixel in millions of colours keeps 8 for each,
                // so just the high bytes are compared.
                bool isGrey = color.red >> 8 == expected.red >> 8 && color.green >> 8 == expected.green >> 8 &&
                              color.blue >> 8 == expected.blue >> 8;
                bool isRed = color.red >> 8 == 255 && color.green >> 8 == 0 && color.blue >> 8 == 0;
                // Any other colour becomes "?", which makes a wrong fill visible in the failed
                // comparison.
                shown += isGrey ? 'g' : isRed ? 'r' : '?';
            }
            shown += '\n';
        }
        EndWorldDrawing();
        EXPECT_EQ(shown, Join({"rrrrr", "rgggr", "rgggr", "rrrrr"}));
    }
}

TEST_F(StillPictureLayer, ImportPictureTakesTheWholeChosenFileAndAFailedOneKeepsThePicture) {
    const Bytes picture = DyuvPicture(4, 2);
    for (const StillClass& still : kStillClasses) {
        SCOPED_TRACE(still.name);
        ObjectHandle layer = NewStill(still.code);
        gChosenPath = WriteFile("STILL.DYV", picture);
        gHeard.clear();
        // The command goes the whole way a user's would: it sets the prompt, asks for a file with
        // no filter on types, and takes in the file's bytes.
        Send(layer, msgImportPictureCommand);
        EXPECT_EQ(gAskedTypeCount, kNoTypeFilter);
        EXPECT_TRUE(gPromptFlagWhenAsked);
        PascalString prompt;
        GetParameterText(0, prompt);
        PascalString expected;
        GetIndexedString(expected, kProgramStringList, kChoosePictureItem);
        // If the string were missing, both prompts could be empty and the comparison below would
        // pass for nothing.
        ASSERT_GT(expected[0], 0);
        // A Pascal string has its length in byte 0, so prompt[0] + 1 bytes take in both the length
        // and the text.
        EXPECT_EQ(std::string(prompt, prompt + prompt[0] + 1), std::string(expected, expected + expected[0] + 1));
        EXPECT_EQ(Written(layer), picture);
        EXPECT_EQ(Send(layer, msgGetDataChanged), 1);
        // Area messages from the import are recorded in the same list, so the deferred requests
        // are picked out before they are counted.
        std::vector<Heard> deferred;
        for (const Heard& heard : gHeard) {
            if (heard.what == "deferred") deferred.push_back(heard);
        }
        // New MPEG data asks for deferred processing once, though this layer was never activated.
        // A DYUV layer asks for none.
        if (still.code == kMpegLayerClassCode) {
            ASSERT_EQ(deferred.size(), 1u);
            EXPECT_EQ(deferred[0].a1, reinterpret_cast<intptr_t>(layer));
            EXPECT_EQ(deferred[0].a2, 1);
        } else {
            EXPECT_TRUE(deferred.empty());
        }

        // Cancelled, a file that is not there, an empty one: the picture stays.
        for (const std::string& path : {std::string(), std::string("Q:\\MISSING.DYV"), WriteFile("EMPTY.DYV", {})}) {
            SCOPED_TRACE(path);
            // The three paths fail at different points: the dialog answers no, the file cannot be
            // found, and the file has nothing in it.
            gChosenPath = path;
            Send(layer, msgImportPictureCommand);
            EXPECT_EQ(Written(layer), picture);
        }
    }
}

TEST_F(StillPictureLayer, AWholeFileImportOutsideItsDataIsRefusedAndADyuvImportIsShown) {
    Owner().paintRect = {0, 0, 2, 6};
    ObjectHandle layer = NewStill(kDyuvLayerClassCode);
    // The byte in front makes the block 43 long for a picture of 42. A start of 1 fits exactly and
    // a start of 2 would run one byte past the end.
    Bytes file{0xAA};
    const Bytes picture = DyuvPicture(4, 2);
    file.insert(file.end(), picture.begin(), picture.end());
    Handle data = HandleOf(file);
    const auto size = static_cast<int32_t>(picture.size());
    // A refused import answers 0 and a good one 1. This differs from msgReadObjectStream, where 0
    // is success and a refusal is negative.
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, 0, data, 2, size), 0);
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, 0, data, -1, size), 0);
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, 0, nullptr, 0, size), 0);
    // The layer had no picture before, so it must still be empty after the three refusals.
    EXPECT_EQ(Send(layer, msgIsEmpty), 1);
    EXPECT_EQ(Send(layer, msgImportFile, nullptr, 0, data, 1, size), 1);
    FreeHandle(data);
    EXPECT_EQ(Written(layer), picture);
    // The picture is 4 wide in an area of 6, so the last two columns are blank. The drawing shows
    // that the import has also replaced what is displayed.
    EXPECT_EQ(DrawnRows(layer, 2, 6, CoordRect{0, 0, 2, 6}), Join({"####..", "####.."}));
}

TEST_F(StillPictureLayer, AnMpegLayerAsksForDeferredProcessingWhileActiveAndWithdrawsAtDisposal) {
    ObjectHandle layer = NewStill(kMpegLayerClassCode);
    ObjectHandle dyuv = NewStill(kDyuvLayerClassCode);
    // Three messages are expected from all the calls here: activation asks with 1, deactivation
    // withdraws with 0, and disposal withdraws again with 0. The DYUV layer's activation and
    // msgRunDeferred add none.
    Send(layer, msgActivate, 1);
    Send(dyuv, msgActivate, 1);
    Send(layer, msgActivate, 0);
    EXPECT_EQ(Send(layer, msgRunDeferred), 0);
    Send(layer, msgDispose);
    // After the disposal the handle is used as a number to compare with and is not followed.
    const auto self = reinterpret_cast<intptr_t>(layer);
    ASSERT_EQ(gHeard.size(), 3u);
    for (size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(gHeard[index].what, "deferred");
        EXPECT_EQ(gHeard[index].a1, self);
        EXPECT_EQ(gHeard[index].a2, index == 0 ? 1 : 0);
    }
}

TEST_F(StillPictureLayer, AreasGoToTheOwnerMovedByTheAreaCornerWhenLocal) {
    // The corner (10, 20) is added to local rectangles: {1, 2, 3, 4} becomes {11, 22, 13, 24}, and
    // {5, 6, 7, 8} becomes {15, 26, 17, 28}.
    Owner().paintRect = {10, 20, 40, 60};
    for (const StillClass& still : kStillClasses) {
        SCOPED_TRACE(still.name);
        ObjectHandle layer = NewStill(still.code);
        const auto self = reinterpret_cast<intptr_t>(layer);
        const CoordRect rect{1, 2, 3, 4};
        const CoordRect other{5, 6, 7, 8};
        gHeard.clear();
        // The last argument says whether the rectangle is local. With 0, as on the next line, it
        // is passed on as it came.
        Send(layer, msgRedrawArea, &rect, 1);
        Send(layer, msgRedrawArea, &rect, 0);
        // The distances 3 and -4 are lengths and not places, so they reach the owner without the
        // corner added.
        Send(layer, msgScrollArea, &rect, 3, -4, 1);
        Send(layer, msgAreaChanged, &rect, &other, 1);
        ASSERT_EQ(gHeard.size(), 4u);
        EXPECT_EQ(gHeard[0].what, "redraw");
        EXPECT_TRUE(RectsEqual(gHeard[0].rect, CoordRect{11, 22, 13, 24}));
        // The layer puts itself last in the message to the owner, where the local flag was: a2 for
        // a redraw, a4 for a scroll and a3 for a change.
        EXPECT_EQ(gHeard[0].a2, self);
        EXPECT_TRUE(RectsEqual(gHeard[1].rect, rect));
        EXPECT_EQ(gHeard[2].what, "scroll");
        EXPECT_TRUE(RectsEqual(gHeard[2].rect, CoordRect{11, 22, 13, 24}));
        EXPECT_EQ(gHeard[2].a2, 3);
        EXPECT_EQ(gHeard[2].a3, -4);
        EXPECT_EQ(gHeard[2].a4, self);
        EXPECT_EQ(gHeard[3].what, "changed");
        EXPECT_TRUE(RectsEqual(gHeard[3].rect, CoordRect{11, 22, 13, 24}));
        EXPECT_TRUE(RectsEqual(gHeard[3].secondRect, CoordRect{15, 26, 17, 28}));
        EXPECT_EQ(gHeard[3].a3, self);
    }
}

TEST_F(StillPictureLayer, ThePaintRectangleIsTheLayersOwnAndTheDocumentModelMakesBothClasses) {
    for (const StillClass& still : kStillClasses) {
        SCOPED_TRACE(still.name);
        const CoordRect rect{3, 4, 30, 40};
        // The layer is made with its rectangle and owner in one call and not by NewStill. It has
        // to answer with the rectangle given here, and its class must be the one asked for.
        ObjectHandle layer = NewPictureLayer(still.code, owner, rect);
        ASSERT_NE(layer, nullptr);
        // The layer is added to the fixture's list by hand, as NewStill would have done.
        layers.push_back(layer);
        EXPECT_EQ(ClassIdOf(layer), still.code);
        CoordRect paintRect{};
        Send(layer, msgGetPaintRect, &paintRect);
        EXPECT_TRUE(RectsEqual(paintRect, rect));
    }
}

}  // namespace
}  // namespace paint_layer_test
