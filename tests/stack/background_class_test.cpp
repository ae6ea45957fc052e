/*
 * Checks how a background is read from a stack's record store, changed in memory and written back.
 * Helpers build a record chunk by chunk in big-endian form; it is handed straight to the
 * background with msgSetRecord, or put into the store and loaded with msgLoad. Comparing the
 * stored bytes with the built ones shows a chunk that was lost, moved or needlessly rewritten. The
 * stack's list of ids is set before the backgrounds are made wherever their numbers or their
 * saving matter. The later tests cover properties, names, damaged records, failed saves, deletion
 * and the closing of the stack.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/stack/document_fixture.h"

namespace {

class BackgroundClass : public DocumentTest {
protected:
    // Fills in the fields the tests look at and leaves the other bytes zero. The 512 at offset 10
    // comes back as the right edge of the picture layer, the byte at 18 is the dontprint flag, and
    // the style stands at 20.
    static std::vector<uint8_t> Info(uint32_t id) {
        std::vector<uint8_t> info(kBackgroundInfoBytes, 0);
        WriteBe32(info.data(), id);
        WriteBe16(info.data() + 8, 342);
        WriteBe16(info.data() + 10, 512);
        WriteBe32(info.data() + 12, 3);
        info[16] = 1;
        info[18] = 1;
        WriteBe32(info.data() + 20, kBackgroundStyleGray);
        return info;
    }
    // An object block of count objects of 16 bytes each, patterned so that
    // a byte out of place shows.
    static std::vector<uint8_t> ObjectBlock(uint32_t count, size_t recordBytes = 16) {
        std::vector<uint8_t> block(4 + count * recordBytes);
        WriteBe32(block.data(), count);
        // The pattern starts after the count: byte 4 is 28, byte 5 is 35. A block of two objects
        // ends at byte 35 with 245, so no value repeats in it.
        for (size_t i = 4; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
        return block;
    }
    // Lays out a tag, a count and the ids, four bytes each: two ids make 16 bytes.
    static std::vector<uint8_t> CardIds(std::vector<uint32_t> ids) {
        std::vector<uint8_t> content(8 + 4 * ids.size());
        WriteBe32(content.data(), FourCharCode("card"));
        WriteBe32(content.data() + 4, static_cast<uint32_t>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i) WriteBe32(content.data() + 8 + 4 * i, ids[i]);
        return content;
    }
    // Reads the record into a new background of the stack; answers what
    // msgSetRecord answered.
    intptr_t Read(ObjectHandle background, const std::vector<uint8_t>& record) {
        Handle block = HandleOf(record);
        intptr_t read = Send(background, msgSetRecord, block, 0);
        // The block is freed as soon as the background has answered, so the background must not
        // depend on it afterwards. The answer is positive for a record that was read and negative
        // for a refused one.
        FreeHandle(block);
        return read;
    }
    // Fetched anew after every change, because a conversion can put another object in this place.
    static ObjectHandle Layer(ObjectHandle background) { return BackgroundLayers(background)[0]; }
};

TEST_F(BackgroundClass, ARecordRoundTripsByteForByteWithItsObjectBlockUnread) {
    ObjectHandle stack = NewOpenStack();
    // The number of a background is its place in this list counted from 1, so 2030 becomes number
    // 2.
    SetBackgroundIds(stack, {2020, 2030});
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", Info(2030));
    AddChunk(record, "NAME", Pascal("Main"));
    AddChunk(record, "bkgd", ObjectBlock(2));
    AddChunk(record, "BMAP", {1, 2, 3, 4, 5, 6, 7});
    AddChunk(record, "IDCD", CardIds({2031, 2040}));
    record = Closed(record);
    RecordStoreHandle store = StackOf(stack)->store;
    AddRecord(store, kBackgroundClassCode, 2030, "main", record);

    ObjectHandle background = NewBackground(stack, 2030);
    ASSERT_EQ(Send(background, msgLoad, store, nullptr), 0);
    EXPECT_EQ(BackgroundOf(background)->number, 2);
    EXPECT_EQ(BackgroundOf(background)->objectCount, 2);
    // Two cards match the two ids of the IDCD chunk, not the 3 at offset 12 of INFO, which has to
    // survive the round trip as it is.
    EXPECT_EQ(BackgroundOf(background)->cardCount, 2);
    EXPECT_EQ(BackgroundCardCount(background), 2);
    EXPECT_EQ(BackgroundOf(background)->style, kBackgroundStyleGray);
    ASSERT_NE(Layer(background), nullptr);
    EXPECT_EQ(ClassIdOf(Layer(background)), kBitmapClassCode);
    EXPECT_EQ(Send(background, msgGetModified), 0) << "a picture as read is not changed";

    // Nothing has changed, so the mark is what gives the store a reason to ask for the record
    // again. The object block and the picture must then come out exactly as they went in.
    Send(background, msgMarkModified);
    ASSERT_EQ(Send(background, msgStoreRecord, store), 0);
    EXPECT_EQ(StoredRecord(store, kBackgroundClassCode, 2030), record);
}

// The empty picture a record without one gets is no change: stored again,
// the record stays as it was and the file is not written; once painted, the
// picture goes into the record.
TEST_F(BackgroundClass, ARecordWithoutAPictureStaysWithoutOneUntilThePictureChanges) {
    ObjectHandle stack = NewOpenStack();
    SetBackgroundIds(stack, {2030});
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", Info(2030));
    AddChunk(record, "IDCD", CardIds({2031}));
    record = Closed(record);
    RecordStoreHandle store = StackOf(stack)->store;
    AddRecord(store, kBackgroundClassCode, 2030, "", record);
    uint32_t sizeBefore = 0;
    ASSERT_EQ(StoreFileSize(store, &sizeBefore), kNoError);

    ObjectHandle background = NewBackground(stack, 2030);
    ASSERT_EQ(Send(background, msgLoad, store, nullptr), 0);
    ASSERT_NE(Layer(background), nullptr);
    // Marked as modified although its bytes are the same: the save has to notice that the record
    // it built equals the stored one and leave the file alone.
    Send(background, msgMarkModified);
    ASSERT_EQ(Send(background, msgSaveToStack), 0);
    EXPECT_EQ(StoredRecord(store, kBackgroundClassCode, 2030), record);
    uint32_t sizeAfter = 0;
    ASSERT_EQ(StoreFileSize(store, &sizeAfter), kNoError);
    EXPECT_EQ(sizeAfter, sizeBefore) << "nothing was written";

    ObjectHandle layer = Layer(background);
    // Stands in for painting: the stream gets three bytes directly, and the layer is then told
    // that its data changed, which a direct write cannot do.
    ASSERT_EQ(ResizeHandle(PictureLayerOf(layer)->stream, 3), 0);
    std::memcpy(HandleData(PictureLayerOf(layer)->stream), "\x01\x02\x03", 3);
    Send(layer, msgSetDataChanged, 1);
    ASSERT_EQ(Send(background, msgSaveToStack), 0);
    std::vector<uint8_t> painted;
    AddChunk(painted, "INFO", Info(2030));
    // The new picture goes between INFO and IDCD, not at the end, because the chunks have a fixed
    // order.
    AddChunk(painted, "BMAP", {1, 2, 3});
    AddChunk(painted, "IDCD", CardIds({2031}));
    EXPECT_EQ(StoredRecord(store, kBackgroundClassCode, 2030), Closed(painted));
}

TEST_F(BackgroundClass, ANewBackgroundIsSavedAsANewRecordAndLoadsAgain) {
    ObjectHandle stack = NewOpenStack();
    SetBackgroundIds(stack, {2030});
    ObjectHandle background = NewBackground(stack, 2030);
    ASSERT_EQ(Send(background, msgSetName, Pascal("Main").data()), 0);
    // Set in the object itself, without a message, so the save must take the flag from there.
    BackgroundOf(background)->dontPrint = 1;
    ASSERT_EQ(Send(background, msgSaveToStack), 0);
    EXPECT_EQ(Send(background, msgGetModified), 0);
    std::vector<uint8_t> stored = StoredRecord(StackOf(stack)->store, kBackgroundClassCode, 2030);
    // The body of the first chunk starts at byte 12, after its header. The id is therefore at 12
    // and the dontprint flag at 12 + 18 = 30.
    ASSERT_GE(stored.size(), 12u + kBackgroundInfoBytes);
    EXPECT_EQ(Be32At(stored, 0), kTagInfo);
    EXPECT_EQ(Be32At(stored, 12), 2030u);
    EXPECT_EQ(stored[12 + 18], 1) << "dontprint";

    // A second object for the same id, so that the name and the flag it shows can come from the
    // store alone and not from the memory of the first.
    ObjectHandle again = NewBackground(stack, 2030);
    ASSERT_EQ(Send(again, msgLoad, StackOf(stack)->store, nullptr), 0);
    uint8_t name[256];
    GetPartName(again, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Main");
    EXPECT_EQ(BackgroundOf(again)->dontPrint, 1);
}

TEST_F(BackgroundClass, ReadWithoutAPictureChunkGetsAnEmptyBitmapLayer) {
    ObjectHandle stack = NewOpenStack();
    ObjectHandle background = NewBackground(stack, 2030);
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", Info(2030));
    ASSERT_GT(Read(background, Closed(record)), 0);
    ObjectHandle layer = Layer(background);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(ClassIdOf(layer), kBitmapClassCode);
    EXPECT_EQ(HeaderOf(layer)->objectNumber, kPictureLayerNumber);
    EXPECT_EQ(HandleSize(PictureLayerOf(layer)->stream), 0);
    // An empty picture in place of none changes nothing of the record.
    EXPECT_EQ(Send(layer, msgGetDataChanged), 0);
    // The layer takes its width from INFO, since there is no picture to take it from.
    EXPECT_EQ(RectViewOf(layer)->bounds.right, 512);
}

TEST_F(BackgroundClass, APictureChunkOfAnotherClassReplacesTheLayer) {
    ObjectHandle stack = NewOpenStack();
    ObjectHandle background = NewBackground(stack, 2030);
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", Info(2030));
    AddChunk(record, "MPEG", {9, 8, 7});
    ASSERT_GT(Read(background, Closed(record)), 0);
    ObjectHandle layer = Layer(background);
    ASSERT_NE(layer, nullptr);
    // The tag of the picture chunk decides the class of the layer. Replacing the bitmap layer
    // while reading is no change by the user, so the layer must not report changed data.
    EXPECT_EQ(ClassIdOf(layer), kMpegClassCode);
    EXPECT_EQ(HeaderOf(layer)->id, 2030);
    EXPECT_EQ(HandleSize(PictureLayerOf(layer)->stream), 3);
    EXPECT_EQ(Send(layer, msgGetDataChanged), 0);
}

TEST_F(BackgroundClass, TheCardSizeIsHeldWithinItsLimits) {
    ObjectHandle background = NewBackground(nullptr, 2030);
    const struct {
        const char* value;
        const char* size;
    } rows[] = {
        {"10,10", "32,32"}, {"40000,500", "32000,500"}, {"640, 480", "640,480"}, {"-5,100", "32,100"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(Set(background, "bkgndsize", row.value), 0);
        EXPECT_EQ(Get(background, "bkgndsize"), row.size);
        // A new size moves the right and bottom edges; the origin stays at 0, 0.
        EXPECT_EQ(RectViewOf(background)->bounds.top, 0);
        EXPECT_EQ(RectViewOf(background)->bounds.left, 0);
    }
    EXPECT_EQ(Set(background, "bkgndsize", "wide"), kScriptErrorNotPoint);
    EXPECT_EQ(Set(background, "bkgndsize", "10,10", 1), kScriptErrorBadModifier);
}

TEST_F(BackgroundClass, TheColorDepthNamesThePictureLayersDepth) {
    ObjectHandle stack = NewOpenStack();
    ObjectHandle background = NewBackground(stack, 2030);
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", Info(2030));
    ASSERT_GT(Read(background, Closed(record)), 0);
    EXPECT_EQ(Get(background, "colordepth"), "color256");
    const struct {
        const char* value;
        int16_t error;
        const char* depth;
        // The rows run in order on one background, so a refused value must leave what the row
        // before had set: after "16", the three errors still read as color16. The last two rows
        // swap the layer to the MPEG class and back to a bitmap.
        uint32_t layerClass;
    } rows[] = {
        {"millions", 0, "millions", kBitmapClassCode},
        {"16", 0, "color16", kBitmapClassCode},
        {"dyuv", kScriptErrorBadColorDepth, "color16", kBitmapClassCode},
        {"purple", kScriptErrorBadColorDepth, "color16", kBitmapClassCode},
        {"5", kScriptErrorBadColorDepth, "color16", kBitmapClassCode},
        {"MPEG", 0, "mpeg", kMpegClassCode},
        {"256", 0, "color256", kBitmapClassCode},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(Set(background, "colordepth", row.value), row.error);
        EXPECT_EQ(Get(background, "colordepth"), row.depth);
        ObjectHandle layer = Layer(background);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(ClassIdOf(layer), row.layerClass);
        EXPECT_EQ(HeaderOf(layer)->objectNumber, kPictureLayerNumber);
        // A replacement layer must belong to the background as the old one did, or its messages
        // would go elsewhere.
        EXPECT_EQ(EventHandlerOf(layer)->owner, background);
    }
}

TEST_F(BackgroundClass, ConvertingAPictureLayerKeepsItsIdentityAndNeverMakesADyuvLayer) {
    ObjectHandle background = NewBackground(nullptr, 2030);
    ObjectHandle layer = BackgroundPictureLayer(background);
    ASSERT_NE(layer, nullptr);
    HeaderOf(layer)->id = 77;
    // The conversion updates the holder it is given, and here that is a local variable instead of
    // the background's own list.
    ObjectHandle holder = layer;
    // A refused depth answers the unchanged layer, and a change between bitmap depths keeps the
    // object too. MPEG needs another class, so there the old layer is disposed and its id, 77, is
    // carried over.
    EXPECT_EQ(ConvertPictureLayer(&holder, kColorDepthDyuv), layer);
    EXPECT_EQ(ConvertPictureLayer(&holder, kColorDepthMillions), layer);
    ObjectHandle converted = ConvertPictureLayer(&holder, kColorDepthMpeg);
    // Put back by hand, because the list still names the layer that was just disposed.
    BackgroundLayers(background)[0] = holder;
    ASSERT_NE(converted, layer);
    EXPECT_EQ(holder, converted);
    EXPECT_FALSE(IsLiveObject(layer));
    EXPECT_EQ(ClassIdOf(converted), kMpegClassCode);
    EXPECT_EQ(HeaderOf(converted)->id, 77);
    // Unlike a layer made while reading, a converted one counts as changed, so that a save writes
    // it.
    EXPECT_EQ(Send(converted, msgGetDataChanged), 1);
}

TEST_F(BackgroundClass, StylesAndPictureShowingReadAsTheirNames) {
    ObjectHandle background = NewBackground(nullptr, 2030);
    EXPECT_EQ(Get(background, "style"), "plain");
    EXPECT_EQ(Set(background, "style", "Grey"), 0);
    EXPECT_EQ(Get(background, "style"), "gray");
    // Accepted without an error but without effect: the style still reads as gray below.
    EXPECT_EQ(Set(background, "style", "3d"), 0);
    EXPECT_EQ(Set(background, "style", "1"), kScriptErrorNoSuchStyle);
    EXPECT_EQ(Get(background, "style"), "gray");
    EXPECT_EQ(Set(background, "showpict", "false"), 0);
    EXPECT_EQ(Get(background, "showpict"), "false");
    // The id takes the long form; the abbreviated form is an error.
    EXPECT_EQ(Get(background, "id", "long"), "2030");
    EXPECT_EQ(Get(background, "id", "abbr"), "error 11");
}

TEST_F(BackgroundClass, ARenameToItsOwnNameInAnotherCaseDoesNothing) {
    ObjectHandle stack = NewOpenStack();
    SetBackgroundIds(stack, {2030, 2040});
    ObjectHandle background = NewBackground(stack, 2030);
    ASSERT_EQ(Send(background, msgSetName, Pascal("Main").data()), 0);
    // Clears the mark left by the first name, so that a mark set by the second rename would show.
    Send(background, msgSetModified, 0);
    // Names are compared without regard to case, so this is the background's own name. It is
    // answered with success, and the first spelling stays.
    EXPECT_EQ(Send(background, msgSetName, Pascal("MAIN").data()), 0);
    uint8_t name[256];
    GetPartName(background, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Main");
    EXPECT_EQ(Send(background, msgGetModified), 0);

    ObjectHandle other = NewBackground(stack, 2040);
    EXPECT_EQ(Send(other, msgSetName, Pascal("main").data()), -1) << "an open background has it";
    // Saving and then disposing leaves the name in the store alone, so the next refusal must come
    // from the stored records and not from the open backgrounds.
    Send(background, msgMarkModified);
    ASSERT_EQ(Send(background, msgSaveToStack), 0);
    ASSERT_FALSE(StoredRecord(StackOf(stack)->store, kBackgroundClassCode, 2030).empty());
    Send(background, msgDispose);
    EXPECT_EQ(Send(other, msgSetName, Pascal("MAIN").data()), -1) << "a stored background has it";
    EXPECT_EQ(Send(other, msgSetName, Pascal("Other").data()), 0);
}

TEST_F(BackgroundClass, AnObjectCountTheBlockCannotHoldRefusesTheRecord) {
    ObjectHandle stack = NewOpenStack();
    const struct {
        const char* what;
        std::vector<uint8_t> block;
        bool refused;
    } rows[] = {
        {"two records of 16 bytes", ObjectBlock(2), false},
        {"two records in 31 bytes", [] {
             std::vector<uint8_t> block = ObjectBlock(2);
             // The block is 4 + 32 bytes; one less leaves 31 for two objects that need 32.
             block.pop_back();
             return block;
         }(), true},
        {"a count above 32,700", [] {
             std::vector<uint8_t> block = ObjectBlock(1);
             // The lowest count above the limit.
             WriteBe32(block.data(), 32701);
             return block;
         }(), true},
        {"a count that wraps", [] {
             std::vector<uint8_t> block = ObjectBlock(1);
             // Times 16 this is 0x800000010, which cut to 32 bits is 16, just what the block
             // holds. A size check in 32 bits would let the count pass.
             WriteBe32(block.data(), 0x80000001u);
             return block;
         }(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> record;
        AddChunk(record, "INFO", Info(2030));
        AddChunk(record, "bkgd", row.block);
        ObjectHandle background = NewBackground(stack, 2030);
        intptr_t read = Read(background, Closed(record));
        EXPECT_EQ(read < 0, row.refused) << read;
        if (!row.refused) {
            EXPECT_EQ(BackgroundOf(background)->objectCount, 2);
        }
        // Disposed in each round, because the next one makes a background with the same id in the
        // same stack.
        Send(background, msgDispose);
    }
}

TEST_F(BackgroundClass, ADamagedRecordIsRefusedOnLoadingAndKeepsTheFileWhole) {
    ObjectHandle stack = NewOpenStack();
    SetBackgroundIds(stack, {2030});
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", Info(2030));
    std::vector<uint8_t> block = ObjectBlock(1);
    // One object is present but 40000 are claimed, so the load must fail before the count is used.
    WriteBe32(block.data(), 40000);
    AddChunk(record, "bkgd", block);
    record = Closed(record);
    RecordStoreHandle store = StackOf(stack)->store;
    AddRecord(store, kBackgroundClassCode, 2030, "", record);
    ObjectHandle background = NewBackground(stack, 2030);
    EXPECT_EQ(Send(background, msgLoad, store, nullptr), kStackUnsupportedVersion);
    // After a refused load the background holds no reference to the record, and the stored bytes
    // stay as they were.
    EXPECT_EQ(PartOf(background)->recordRef, nullptr);
    EXPECT_EQ(StoredRecord(store, kBackgroundClassCode, 2030), record);
}

// A failed save answers its code, is told, and keeps the background
// modified and in use, so that nothing purges it unsaved.
TEST_F(BackgroundClass, ASaveWhoseStackFileCannotBeOpenedAnswersTheErrorAndIsTold) {
    ObjectHandle stack = NewOpenStack();
    SetBackgroundIds(stack, {2030});
    // The store is closed before its file is removed, so the save has to open the file again and
    // fails there.
    ASSERT_EQ(Send(stack, msgClose), 0);
    ASSERT_EQ(std::remove(Linux("HOME.STA").c_str()), 0);
    ObjectHandle background = NewBackground(stack, 2030);
    Send(background, msgMarkModified);
    intptr_t saved = Send(background, msgSaveToStack);
    EXPECT_NE(saved, 0);
    EXPECT_EQ(Send(background, msgGetModified), 1);
    EXPECT_EQ(Send(background, msgIsInUse), 1);
    ASSERT_EQ(SaveReports().size(), 1u);
    EXPECT_NE(SaveReports()[0].find(" ID:2030"), std::string::npos) << SaveReports()[0];
    EXPECT_NE(SaveReports()[0].find("\"HOME.STA\""), std::string::npos) << SaveReports()[0];
}

TEST_F(BackgroundClass, DeletingTheRecordTakesTheBackgroundOutOfItsStack) {
    ObjectHandle stack = NewOpenStack();
    SetBackgroundIds(stack, {2020, 2030, 2040});
    ObjectHandle first = NewBackground(stack, 2020);
    ObjectHandle second = NewBackground(stack, 2030);
    ObjectHandle third = NewBackground(stack, 2040);
    ASSERT_EQ(Send(second, msgSaveToStack), 0);
    Send(second, msgMarkModified);
    // The first save creates the record and this one goes over a record that exists. Either way
    // the background must hold its reference, which the deletion needs.
    ASSERT_EQ(Send(second, msgSaveToStack), 0);
    ASSERT_NE(PartOf(second)->recordRef, nullptr);
    ASSERT_EQ(Send(second, msgDeleteRecord, StackOf(stack)->store), 0);
    // The deletion disposes the object as well, so the handle must not be used after this.
    EXPECT_FALSE(IsLiveObject(second));
    EXPECT_EQ(StackOf(stack)->backgroundCount, 2);
    // The list closes up from {2020, 2030, 2040} to {2020, 2040}, and the third background is
    // renumbered from 3 to 2.
    EXPECT_EQ(static_cast<int32_t*>(HandleData(StackOf(stack)->backgroundIDs))[1], 2040);
    EXPECT_EQ(BackgroundOf(first)->number, 1);
    EXPECT_EQ(BackgroundOf(third)->number, 2);
}

}  // namespace

namespace {

// Adds nothing to its base; it groups the closing test under its own name with the same helpers.
class BackgroundsOfAClosingStack : public BackgroundClass {};

TEST_F(BackgroundsOfAClosingStack, AreSavedAndDisposedBeforeTheStoreCloses) {
    ObjectHandle stack = NewOpenStack();
    SetBackgroundIds(stack, {2030, 2040});
    ObjectHandle idle = NewBackground(stack, 2030);
    ObjectHandle held = NewBackground(stack, 2040);
    Send(idle, msgMarkModified);
    // Being modified does not keep a stack in use. That takes a background which somebody is
    // using, as the next check shows.
    EXPECT_EQ(Send(stack, msgIsInUse), 0);
    BeginObjectUse(held);
    EXPECT_EQ(Send(stack, msgIsInUse), 1) << "a background in use keeps its stack in use";
    // Closing succeeds although one background is in use: the idle one is saved and disposed,
    // while the held one is cut off from the store and waits for its user.
    ASSERT_EQ(Send(stack, msgClose), 0);
    EXPECT_FALSE(IsLiveObject(idle));
    ASSERT_TRUE(IsLiveObject(held)) << "disposed when its user lets go";
    EXPECT_EQ(PartOf(held)->recordRef, nullptr) << "no reference into the closed store";
    // Opened again so that the saved record can be read from the file.
    ASSERT_EQ(Send(stack, msgOpen), 0);
    EXPECT_FALSE(StoredRecord(StackOf(stack)->store, kBackgroundClassCode, 2030).empty()) << "saved on the way";
    // Ending the last use carries out the disposal that the close had put off; no dispose message
    // is sent here.
    EndObjectUse(held);
    EXPECT_FALSE(IsLiveObject(held));
}

}  // namespace
