/*
 * Checks that a card object of the placeholder class gives back a stored record it does not
 * understand. The tests build records with AddChunk, hand them to the object through msgSetRecord,
 * and compare what RecordIn writes with the bytes that went in. PlaceholderUnderAClass puts a
 * class that reads part of one chunk between the placeholder and the card object class, so the two
 * must share that chunk. PlaceholderDrawing installs a fake screen and reads pixels back from an
 * offscreen world.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <memory>

#include "platform/gdi/window_dc.h"
#include "tests/fake_backend.h"
#include "tests/stack/document_fixture.h"

namespace {

class PlaceholderClass : public DocumentTest {
protected:
    // Steps of 13 modulo 256 do not repeat within 256 bytes, so a lost or shifted byte shows in a
    // comparison. Patterned(16, 1) starts 1, 14, 27, 40.
    static std::vector<uint8_t> Patterned(size_t count, uint8_t seed) {
        std::vector<uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
        return bytes;
    }
    // Answers what msgSetRecord answers. The block is freed as soon as the message returns, so
    // later checks run with the input gone.
    static intptr_t Read(ObjectHandle object, const std::vector<uint8_t>& record) {
        Handle block = HandleOf(record);
        intptr_t read = Send(object, msgSetRecord, block, 0);
        FreeHandle(block);
        return read;
    }
};

// A stored object of a class this player does not have: its own settings
// run past the base's 10 bytes, its data has a class stream, and two chunks
// are of tags no class here knows.
TEST_F(PlaceholderClass, AnObjectOfAnUnknownClassComesBackByteForByte) {
    std::vector<uint8_t> info = Patterned(16, 1);
    // The pattern would put 1 and 14 in the first two bytes; they are replaced so that the object
    // is visible. The bytes after them keep the pattern: bytes 2 and 3 are 27 and 40, read
    // big-endian as a top of 6952.
    info[0] = 0;
    info[1] = kObjectVisibleBit;
    std::vector<uint8_t> data;
    AddChunk(data, "PURE", {'h', 'i'});
    AddChunk(data, "ADDD", Patterned(9, 40));
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", info);
    AddChunk(record, "NAME", Pascal("Chart 1"));
    AddChunk(record, "SCRP", {'o', 'n', ' ', 'x'});
    // The content of this chunk is itself a run of chunks, so an unknown class stream is nested
    // one level down.
    AddChunk(record, "data", data);
    AddChunk(record, "LEGS", Patterned(7, 90));
    AddChunk(record, "GRID", Patterned(12, 120));
    record = Closed(record);

    ObjectHandle object = NewCardObject(kPlaceholderObjectClassCode, -2);
    EXPECT_EQ(Read(object, record), static_cast<intptr_t>(record.size()) - 12);
    // The whole 16 bytes are kept, not just the part the base class reads.
    EXPECT_EQ(PlaceholderOf(object)->objectDataLength, 16u);
    EXPECT_EQ(RecordIn(object, kRecordModeDefinition | kRecordModeCardData), record);
    EXPECT_EQ(RectViewOf(object)->bounds.top, static_cast<int16_t>(ReadBe16(info.data() + 2)));
}

TEST_F(PlaceholderClass, AChunkNoClassTakesIsWrittenAfterTheKnownOnes) {
    // The unknown chunk is stored between two known ones and is expected last, so the stored order
    // is not kept in this case. Byte equality with the input therefore holds only for records
    // whose unknown chunks already come last.
    std::vector<uint8_t> info(kCardObjectSettingsBytes, 0);
    std::vector<uint8_t> stored;
    AddChunk(stored, "INFO", info);
    AddChunk(stored, "ZZZZ", {1, 2, 3});
    AddChunk(stored, "NAME", Pascal("x"));
    ObjectHandle object = NewCardObject(kPlaceholderObjectClassCode, -2);
    Read(object, Closed(stored));
    std::vector<uint8_t> expected;
    AddChunk(expected, "INFO", info);
    AddChunk(expected, "NAME", Pascal("x"));
    AddChunk(expected, "ZZZZ", {1, 2, 3});
    EXPECT_EQ(RecordIn(object, 3), Closed(expected));
}

// A class may go by a chunk's version: one kept whole keeps its own.
TEST_F(PlaceholderClass, AChunkKeptWholeComesBackWithItsVersion) {
    std::vector<uint8_t> info(kCardObjectSettingsBytes, 0);
    std::vector<uint8_t> stored;
    AddChunk(stored, "INFO", info);
    AddChunk(stored, "ZZZZ", {1, 2, 3}, 0x01000108);
    // The two unknown chunks carry different versions, and their tags are out of alphabetical
    // order, so sorting them or writing one common version would fail the comparison.
    AddChunk(stored, "YYYY", {4}, kChunkVersion + 2);
    ObjectHandle object = NewCardObject(kPlaceholderObjectClassCode, -2);
    Read(object, Closed(stored));
    EXPECT_EQ(RecordIn(object, 3), Closed(stored));
}

TEST_F(PlaceholderClass, ItCannotBeModified) {
    ObjectHandle object = NewCardObject(kPlaceholderObjectClassCode, -2);
    EXPECT_EQ(Send(object, msgGetCantModify), 1);
    // Neither the message nor the property may clear the flag. The property set answers 0 and the
    // value still reads 1.
    Send(object, msgSetCantModify, 0);
    EXPECT_EQ(Send(object, msgGetCantModify), 1);
    EXPECT_EQ(Set(object, "cantmodify", "false"), 0);
    EXPECT_EQ(Send(object, msgGetCantModify), 1);
}

TEST_F(PlaceholderClass, AnInvisibleOneContainsNoPoint) {
    ObjectHandle object = NewCardObject(kPlaceholderObjectClassCode, -2);
    RectViewOf(object)->bounds = CoordRect{0, 0, 20, 20};
    CoordPoint inside{5, 5};
    // The visible case comes first, so the 0 that follows can be due to the visible flag alone.
    EXPECT_EQ(Send(object, msgContainsPoint, &inside), 1);
    CardObjectOf(object)->visible = 0;
    EXPECT_EQ(Send(object, msgContainsPoint, &inside), 0);
}

// A class of this player that knows only the first 6 bytes of "XTRA".
constexpr uint32_t kSixClass = FourCharCode("SIX ");
constexpr uint32_t kTagExtra = FourCharCode("XTRA");
// Holds the 6 bytes between SixSetChunk and SixGetChunk. It is shared by all objects of the class,
// so a test can check just one object at a time.
std::vector<uint8_t> gSix;

// Takes the tag in a1, the block in a2 and the offset of the content in a3, and answers how many
// bytes it used. It copies 6 bytes without looking at a length, so an XTRA chunk must have at
// least that many. Other tags go on to the card object class.
QRV_METHOD(SixSetChunk) {
    if (static_cast<uint32_t>(a1) != kTagExtra) {
        return MethodOfClassId(0, kCardObjectClassCode, msgSetChunk)(receiver, selector, a1, a2, a3, a4, a5, 0, 0, 0);
    }
    const auto* at = static_cast<const uint8_t*>(HandleData(reinterpret_cast<Handle>(a2))) + a3;
    gSix.assign(at, at + 6);
    return 6;
}
QRV_METHOD(SixGetChunk) {
    if (static_cast<uint32_t>(a1) != kTagExtra) {
        return MethodOfClassId(0, kCardObjectClassCode, msgGetChunk)(receiver, selector, a1, a2, a3, a4, a5, 0, 0, 0);
    }
    // With a2 at 0 the bytes are written into the block a3 at offset a4; otherwise just the size
    // is answered. Both ways must answer 6, or measuring and writing would disagree.
    if (a2 == 0) {
        auto block = reinterpret_cast<Handle>(a3);
        if (HandleSize(block) < a4 + 6) ResizeHandle(block, static_cast<int32_t>(a4 + 6));
        std::copy(gSix.begin(), gSix.end(), static_cast<uint8_t*>(HandleData(block)) + a4);
    }
    return 6;
}

QRV_METHOD(SixGetChunkTags) {
    intptr_t count =
        MethodOfClassId(0, kCardObjectClassCode, msgGetChunkTags)(receiver, selector, a1, a2, a3, 0, 0, 0, 0, 0);
    // The superclass has filled count entries from index a2, so the new tag goes right after them:
    // with a2 at 0 and a count of 3 it lands at index 3, and 4 is answered.
    reinterpret_cast<uint32_t*>(a1)[a2 + count] = kTagExtra;
    return count + 1;
}

class PlaceholderUnderAClass : public PlaceholderClass {
protected:
    // Registers the class and answers its code as the placeholder's superclass. It has the card
    // object's record size and so no fields of its own, which is why its bytes live in gSix. The
    // check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    uint32_t PlaceholderSuperclass() override {
        ClassRecord* six = CreateClass(kSixClass, kCardObjectClassCode, LookUpClass(kCardObjectClassCode)->recordSize,
                                       4, sizeof(CardObject));
        EXPECT_NE(six, nullptr);
        AddMethod(six, msgSetChunk, SixSetChunk);
        AddMethod(six, msgGetChunk, SixGetChunk);
        AddMethod(six, msgGetChunkTags, SixGetChunkTags);
        return kSixClass;
    }
};

TEST_F(PlaceholderUnderAClass, TheRestOfAChunkAClassReadInPartComesBackAfterItsPart) {
    // The bytes are 3, 16, 29, 42, 55, 68, then 81, 94, 107, 120: the class takes the first six
    // and the placeholder must keep the last four.
    std::vector<uint8_t> extra = Patterned(10, 3);
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", std::vector<uint8_t>(kCardObjectSettingsBytes, 0));
    AddChunk(record, "XTRA", extra);
    record = Closed(record);
    ObjectHandle object = NewCardObject(kPlaceholderObjectClassCode, -2);
    EXPECT_EQ(Read(object, record), static_cast<intptr_t>(record.size()) - 12);
    EXPECT_EQ(gSix, std::vector<uint8_t>(extra.begin(), extra.begin() + 6));
    // Fatal, so that the copy below does not read past a buffer too short for an entry and its 4
    // bytes.
    ASSERT_GE(PlaceholderOf(object)->keptChunksLength, sizeof(UnknownChunkEntry) + 4);
    UnknownChunkEntry entry{};
    std::memcpy(&entry, HandleData(PlaceholderOf(object)->keptChunks), sizeof entry);
    EXPECT_EQ(entry.tag, kTagExtra);
    EXPECT_EQ(entry.length, 4u);
    EXPECT_EQ(entry.partial, 1u);

    EXPECT_EQ(RecordIn(object, 3), record) << "the class's 6 bytes, then the kept 4";
}

}  // namespace

namespace {

class PlaceholderDrawing : public PlaceholderClass {
protected:
    void SetUp() override {
        // Kept for the process: DCs of earlier tests may still name a screen.
        static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
        screens.push_back(std::make_unique<test_backend::FakeBackend>(64, 48, 8));
        // The screen must be in place before the base fixture and the graphics objects start;
        // TearDown undoes these in reverse.
        GdiUseBackend(*screens.back());
        PlaceholderClass::SetUp();
        GraphicsObjectsStartup();
    }
    void TearDown() override {
        // The printing state outlives a test, so it is reset here even when an assertion ended the
        // test early.
        SetPrintingCard(false);
        GraphicsObjectsShutdown();
        PlaceholderClass::TearDown();
    }
    // Draws the object into a black 6 x 4 world; answers its rows, '#'
    // black and '.' white.
    static std::string DrawnOnBlack(ObjectHandle object) {
        // The order is top, left, bottom, right: 4 rows of 6 pixels.
        CoordRect bounds{0, 0, 4, 6};
        Handle world = NewOffscreenWorld();
        SetOffscreenWorldBounds(world, &bounds, kDepthOfDisplay);
        std::string picture;
        // If drawing cannot begin, the picture stays empty and matches none of the expected ones.
        if (BeginWorldDrawing(world) != nullptr) {
            CoordRect all = bounds;
            RectPaint(&all);
            Send(object, msgDraw);
            for (int16_t v = 0; v < bounds.bottom; ++v) {
                for (int16_t h = 0; h < bounds.right; ++h) {
                    ColorRgb color{};
                    GetPortPixelColor(PackPoint(h, v), &color);
                    picture += color.red == 0 ? '#' : '.';
                }
                picture += '\n';
            }
            EndWorldDrawing();
        }
        DisposeOffscreenWorld(world);
        return picture;
    }
};

TEST_F(PlaceholderDrawing, IsDrawnAsAWhiteBoxOnlyOnPaper) {
    ObjectHandle object = NewCardObject(kPlaceholderObjectClassCode, -2);
    // Top 1, left 1, bottom 3, right 4, with the far edges left out: rows 1 and 2, columns 1 to 3,
    // hence "#...##" twice.
    RectViewOf(object)->bounds = CoordRect{1, 1, 3, 4};
    EXPECT_EQ(DrawnOnBlack(object), "######\n######\n######\n######\n") << "nothing on screen";
    SetPrintingCard(true);
    EXPECT_EQ(DrawnOnBlack(object), "######\n#...##\n#...##\n######\n");
    CardObjectOf(object)->dontPrint = 1;
    EXPECT_EQ(DrawnOnBlack(object), "######\n######\n######\n######\n") << "dontprint";
    CardObjectOf(object)->dontPrint = 0;
    CardObjectOf(object)->visible = 0;
    EXPECT_EQ(DrawnOnBlack(object), "######\n######\n######\n######\n") << "invisible";
    SetPrintingCard(false);
}

}  // namespace
