// tests/plugins/pick_list_storage_test.cpp: the pick list's stored form as
// the shipped library writes and reads it: the object-data block byte for
// byte, its older versions and shorter lengths, the cells as the object's
// contents and their cache, the text-settings stream and its older
// versions, damaged forms refused whole, and a list written and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "host/cell_table.h"
#include "pick_list_fixture.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_storage.h"
#include "text/styled_field.h"

namespace {

using namespace qrvlst;
using Bytes = std::vector<uint8_t>;

// Offsets in these tests count from the start of the list's own block, so this is added to reach
// the byte in the whole stored data.
constexpr int32_t kBaseBytes = 10;  // the card object's settings before ours

intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
int16_t StubChunkName(intptr_t, intptr_t) { return 41; }

// Copies the handle's entire contents, so the result no longer depends on the handle, which may be
// resized or freed afterwards.
Bytes BytesOf(Handle handle) {
    const auto* data = static_cast<const uint8_t*>(HandleData(handle));
    return Bytes(data, data + HandleSize(handle));
}
// Reads a number with its high byte first: the bytes 02 30 give 0x0230, or 560. An offset past the
// end makes at() throw, which fails the test instead of reading stray memory.
uint32_t Be(const Bytes& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int k = 0; k < size; ++k) value = value << 8 | bytes.at(at + k);
    return value;
}
// Overwrites bytes in place from the last one backwards, taking the low eight bits each time; 22
// in two bytes becomes 00 16. Bits beyond the given size are dropped, and the vector is never
// grown, so a wrong offset throws.
void PutBe(Bytes& bytes, size_t at, uint32_t value, int size) {
    for (int k = size - 1; k >= 0; --k, value >>= 8) bytes.at(at + k) = static_cast<uint8_t>(value);
}
void AppendBe(Bytes& bytes, uint32_t value, int size) {
    bytes.resize(bytes.size() + size);
    PutBe(bytes, bytes.size() - size, value, size);
}
// The added 1 takes in the closing zero byte, which is what ends a text in the stored stream.
void AppendText(Bytes& bytes, const char* text) { bytes.insert(bytes.end(), text, text + std::strlen(text) + 1); }

// Asks lists for their stored forms and hands them changed copies to read. Blocks made here belong
// to the fixture: they stay valid through the test and are freed in TearDown after the lists are
// gone, so no test frees one itself.
class PickListStorage : public PickListHost<> {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        ASSERT_NO_FATAL_FAILURE(RegisterStyledFieldClassOnce());
        ASSERT_NO_FATAL_FAILURE(InstallPickList(StubChunkName));
    }
    void TearDown() override {
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle handle : handles_) FreeHandle(handle);
        PluginHost::TearDown();
    }

    // Adds a check to the base fixture's version. The failure is recorded but does not stop the
    // test, as a fatal assertion cannot be used in a function that returns a value.
    intptr_t NewList() {
        const intptr_t list = PickListHost::NewList();
        EXPECT_NE(list, 0);
        return list;
    }
    Handle NewBlock(const Bytes& bytes) {
        Handle block = AllocateHandle(static_cast<int32_t>(bytes.size()));
        // An empty vector may have a null data pointer, which memcpy must not be given even for a
        // length of 0, so the copy is skipped.
        if (!bytes.empty()) std::memcpy(HandleData(block), bytes.data(), bytes.size());
        handles_.push_back(block);
        return block;
    }
    static intptr_t Ask(intptr_t list, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                        intptr_t a4 = 0, intptr_t a5 = 0) {
        return ::Send(reinterpret_cast<ObjectHandle>(list), selector, a1, a2, a3, a4, a5);
    }
    static CellTable* TableOf(intptr_t list) {
        return reinterpret_cast<CellTable*>(FieldsOf(list)->viewState->cellTable);
    }
    // Rows separated by returns, cells by tabs; the row hilites follow.
    void PutCells(intptr_t list, const std::string& text) {
        // Goes straight to the table, past the list, so the hilite flags are resized by hand
        // afterwards. Negative results are errors. The fatal check leaves only this helper, not
        // the test that called it.
        Handle handle = NewBlock(Bytes(text.begin(), text.end()));
        ASSERT_GE(CellPutAllText(TableOf(list), handle), 0);
        ResizeRowHilites(list);
    }
    // The table fills and grows an empty handle. Cells are joined with the table's current
    // delimiters, so two lists can be compared only when their tables use the same ones.
    std::string CellsOf(intptr_t list) {
        Handle text = NewBlock({});
        EXPECT_EQ(CellGetAllText(TableOf(list), text), 0);
        const Bytes bytes = BytesOf(text);
        return std::string(bytes.begin(), bytes.end());
    }
    // The object data as written, the card object's bytes first.
    Bytes ObjectData(intptr_t list) {
        // Runs both passes: first 1 and no block to measure, then 0 and an empty block that the
        // writer grows. Both must answer the same length, and the block must end up exactly that
        // long, so every test that uses this also checks the two passes against each other.
        Handle block = NewBlock({});
        const intptr_t measured = Ask(list, msgWriteObjectData, 1, 0, 0);
        EXPECT_EQ(Ask(list, msgWriteObjectData, 0, U(block), 0), measured);
        EXPECT_EQ(HandleSize(block), measured);
        return BytesOf(block);
    }
    // Works as ObjectData does, for the text settings. Here the agreed length includes the byte
    // that rounds an odd stream up to an even one.
    Bytes SettingsStream(intptr_t list) {
        Handle block = NewBlock({});
        const intptr_t measured = Ask(list, msgWriteObjectStream, 1, 0, 0);
        EXPECT_EQ(Ask(list, msgWriteObjectStream, 0, U(block), 0), measured);
        EXPECT_EQ(HandleSize(block), measured);
        return BytesOf(block);
    }
    // Answers the position after the last byte taken, the card object's 10 included, or
    // kStoredFormRefused.
    intptr_t ReadObjectData(intptr_t list, const Bytes& bytes) {
        return Ask(list, msgReadObjectData, U(NewBlock(bytes)), 0);
    }
    // The fourth argument is where the stream starts in the block and the fifth its length; here
    // the block holds nothing but the stream, so they are 0 and the full size.
    intptr_t ReadSettings(intptr_t list, const Bytes& stream) {
        return Ask(list, msgReadObjectStream, U(NewBlock(stream)), 0, 0, 0, static_cast<intptr_t>(stream.size()));
    }
    // A list whose every stored field differs from a new list's.
    intptr_t UnusualList() {
        const intptr_t list = NewList();
        // The cells come first because the hilite flags written further down exist only once the
        // table has rows. Three rows give the flags 1, 0, 1.
        PutCells(list, "a\rb\rc");
        PickListFields& f = *FieldsOf(list);
        f.listStyle = kShadow;
        f.reserved1 = 0x11;
        f.scrollHorizontal = 1;
        f.scrollVertical = 0;
        f.showHorizontalGrid = 1;
        f.showVerticalGrid = 1;
        f.showColumnLabels = 1;
        f.multiHilite = 0;
        f.autoHilite = 0;
        f.reserved2 = 0x22;
        // Two-byte fields get values whose two bytes differ, so a swapped byte order shows in the
        // stored block.
        f.backColor = 0x1234;
        f.reserved3 = 0x0567;
        f.rowHeight = 21;
        // The first and last of the 256 widths; the ones between keep the default 149, so a
        // shifted or shortened array is noticed.
        f.columnWidths[0] = 0x0102;
        f.columnWidths[255] = 0x0A0B;
        f.rowLimit = 300;
        f.columnLimit = 40;
        f.rowHilites[0] = 1;
        f.rowHilites[2] = 1;
        f.dataScroll = 0;
        f.colResize = 0;
        f.labelBackColor = 0x0FED;
        f.enabled = 0;
        f.reserved4 = 0x44;
        f.wordWrap = 0;
        f.wideMargins = 1;
        f.rowDelimiter = 0x0A;
        f.columnDelimiter = 0x2C;
        f.lockText = 1;
        f.editEnabled = 1;
        f.dontSave = 0;
        f.reserved5 = 0x55;
        return list;
    }

    std::vector<Handle> handles_;
};

// The fields take 560 bytes and each row one flag byte, so three rows give 563. The stored length
// at offset 4 counts the fields alone, 560, and the number of flags is held separately at offset
// 538; the flags themselves are the last three bytes.
TEST_F(PickListStorage, ThreeRowsWithTheSecondHilitedWrite563BytesAfterTheCardObjects) {
    const intptr_t list = NewList();
    PutCells(list, "one\rtwo\rthree");
    ASSERT_EQ(FieldsOf(list)->rowHiliteCount, 3);
    FieldsOf(list)->rowHilites[1] = 1;
    ASSERT_FALSE(CanEditCells(list));
    EXPECT_EQ(Ask(list, msgWriteObjectData, 1, 0, 0), kBaseBytes + 563);
    const Bytes data = ObjectData(list);
    ASSERT_EQ(data.size(), static_cast<size_t>(kBaseBytes + 563));
    EXPECT_EQ(Be(data, kBaseBytes, 4), 0x02000003u);
    EXPECT_EQ(Be(data, kBaseBytes + 4, 2), 560u);
    EXPECT_EQ(Be(data, kBaseBytes + 538, 2), 3u);
    EXPECT_EQ(Bytes(data.end() - 3, data.end()), (Bytes{0, 1, 0}));
    EXPECT_EQ(FieldsOf(list)->dataLength, 560);
}

TEST_F(PickListStorage, EachFieldLiesAtItsOffsetWithItsWidth) {
    const intptr_t list = UnusualList();
    const Bytes data = ObjectData(list);
    ASSERT_EQ(data.size(), static_cast<size_t>(kBaseBytes + 563));
    struct Row {
        int offset;
        int size;
        uint32_t value;
    };
    // Offset, size and value, counted from the start of the list's block. The widths fill 22 to
    // 533: entry 0 at 22, entry 1 with its default 149 at 24, entry 255 at 22 + 2 * 255 = 532. The
    // flags follow the fields at 560 to 562.
    const Row rows[] = {
        {0, 4, 0x02000003}, {4, 2, 560},     {6, 1, 26},  {7, 1, 0x11},    {8, 1, 1},      {9, 1, 0},
        {10, 1, 1},         {11, 1, 1},      {12, 1, 1},  {13, 1, 0},      {14, 1, 0},     {15, 1, 0x22},
        {16, 2, 0x1234},    {18, 2, 0x0567}, {20, 2, 21}, {22, 2, 0x0102}, {24, 2, 149},   {532, 2, 0x0A0B},
        {534, 2, 300},      {536, 2, 40},    {538, 2, 3}, {544, 1, 0},     {545, 1, 0},    {546, 2, 0x0FED},
        {548, 1, 0},        {549, 1, 0x44},  {550, 1, 0}, {551, 1, 1},     {552, 2, 0x0A}, {554, 2, 0x2C},
        {556, 1, 1},        {557, 1, 1},     {558, 1, 0}, {559, 1, 0x55},  {560, 1, 1},    {561, 1, 0},
        {562, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        EXPECT_EQ(Be(data, kBaseBytes + row.offset, row.size), row.value);
    }
}

TEST_F(PickListStorage, TheMeasurePassWritesNothingAndAnswersTheLength) {
    const intptr_t list = UnusualList();
    // Filled with 0xAA so that a single stray byte would show. The start offset of 4 must not
    // matter either: the answer is the length of the form, not the position after it.
    Handle block = NewBlock(Bytes(600, 0xAA));
    EXPECT_EQ(Ask(list, msgWriteObjectData, 1, U(block), 4), kBaseBytes + 563);
    EXPECT_EQ(BytesOf(block), Bytes(600, 0xAA));
    EXPECT_EQ(Ask(list, msgWriteObjectStream, 1, U(block), 4), 36);
    EXPECT_EQ(BytesOf(block), Bytes(600, 0xAA));
    EXPECT_EQ(Ask(list, msgGetContentData, kCellContentsKind, 1, U(block), 4),
              Ask(list, msgGetContentData, kCellContentsKind, 0, U(NewBlock({})), 0));
    EXPECT_EQ(BytesOf(block), Bytes(600, 0xAA));
}

// Up to version 2 the byte at offset 545 is inverted on reading, so a stored 1 turns column
// resizing off; from version 3 it is taken as it is. The version in memory is the current one
// afterwards, so the next write uses the current meaning.
TEST_F(PickListStorage, BlocksBeforeVersion3StoreColResizeTheOtherWayRound) {
    struct Row {
        uint32_t version;
        uint8_t stored;
        uint8_t read;
    };
    const Row rows[] = {
        {0x02000002, 1, 0}, {0x02000002, 0, 1}, {0x02000001, 1, 0}, {0x02000003, 1, 1}, {0x02000003, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.version << " " << int{row.stored});
        Bytes data = ObjectData(NewList());
        PutBe(data, kBaseBytes, row.version, 4);
        data.at(kBaseBytes + 545) = row.stored;
        const intptr_t list = NewList();
        // The data came from a list without rows, so no flag bytes follow the 560 of the fields.
        EXPECT_EQ(ReadObjectData(list, data), kBaseBytes + 560);
        EXPECT_EQ(FieldsOf(list)->colResize, row.read);
        EXPECT_EQ(FieldsOf(list)->dataVersion, 0x02000003u);
    }
}

TEST_F(PickListStorage, AStoredLengthOf22ReadsUpToTheRowHeightAndKeepsTheRest) {
    Bytes data = ObjectData(UnusualList());
    // Field offsets run up to 20 for the two-byte row height, so 22 ends exactly behind it. The
    // bytes after that are still in the block with their unusual values; if the reader ignored the
    // stored length, the checks below would see them.
    PutBe(data, kBaseBytes + 4, 22, 2);
    const intptr_t list = NewList();
    PutCells(list, "x\ry");
    FieldsOf(list)->rowHilites[1] = 1;
    // A plain struct copy, so its hilite pointer is the same address as the list's. The later
    // comparison of the two pointers therefore shows that the flags were not replaced by another
    // buffer.
    const PickListFields before = *FieldsOf(list);
    EXPECT_EQ(ReadObjectData(list, data), kBaseBytes + 22);
    const PickListFields& f = *FieldsOf(list);
    EXPECT_EQ(f.listStyle, kShadow);
    EXPECT_EQ(f.scrollHorizontal, 1);
    EXPECT_EQ(f.backColor, 0x1234);
    EXPECT_EQ(f.rowHeight, 21);
    EXPECT_EQ(std::memcmp(f.columnWidths, before.columnWidths, sizeof f.columnWidths), 0);
    EXPECT_EQ(f.rowLimit, before.rowLimit);
    EXPECT_EQ(f.columnLimit, before.columnLimit);
    EXPECT_EQ(f.colResize, before.colResize);
    EXPECT_EQ(f.labelBackColor, before.labelBackColor);
    EXPECT_EQ(f.rowDelimiter, before.rowDelimiter);
    EXPECT_EQ(f.lockText, before.lockText);
    EXPECT_EQ(f.reserved5, before.reserved5);
    // The short block stores no hilites: the list's own stay.
    EXPECT_EQ(f.rowHiliteCount, 2);
    ASSERT_EQ(f.rowHilites, before.rowHilites);
    EXPECT_EQ(f.rowHilites[1], 1);
}

TEST_F(PickListStorage, ALengthNoFieldEndsAtReadsEveryFieldAndANewerVersionNone) {
    const Bytes written = ObjectData(UnusualList());
    Bytes unmatched = written;
    PutBe(unmatched, kBaseBytes + 4, 23, 2);  // inside the first column width
    const intptr_t list = NewList();
    // A length that matches no field's end does not limit the reading: all 560 bytes of fields and
    // the three flags are taken.
    EXPECT_EQ(ReadObjectData(list, unmatched), kBaseBytes + 563);
    EXPECT_EQ(FieldsOf(list)->dontSave, 0);
    EXPECT_EQ(FieldsOf(list)->reserved5, 0x55);
    EXPECT_EQ(FieldsOf(list)->rowHiliteCount, 3);
    ASSERT_NE(FieldsOf(list)->rowHilites, nullptr);
    EXPECT_EQ(FieldsOf(list)->rowHilites[2], 1);

    Bytes newer = written;
    PutBe(newer, kBaseBytes, 0x02000004, 4);
    const intptr_t other = NewList();
    // Of a newer version just the prefix is taken, four bytes of version and two of length, so the
    // answer is 10 + 6. Every field checked below still has its starting value, and the list does
    // not adopt the newer version number.
    EXPECT_EQ(ReadObjectData(other, newer), kBaseBytes + 6);
    EXPECT_EQ(FieldsOf(other)->listStyle, kRectangle);
    EXPECT_EQ(FieldsOf(other)->rowHeight, FieldsOf(other)->textSettings->textHeight);
    EXPECT_EQ(FieldsOf(other)->dataVersion, 0x02000003u);
}

TEST_F(PickListStorage, ADamagedObjectDataBlockIsRefusedAndTheListKeepsItsState) {
    const Bytes written = ObjectData(UnusualList());
    struct Row {
        const char* name;
        Bytes bytes;
    };
    Bytes moreHilites = written;
    // The count says 5 while only three flag bytes follow it.
    PutBe(moreHilites, kBaseBytes + 538, 5, 2);
    Bytes tooManyHilites = written;
    PutBe(tooManyHilites, kBaseBytes + 538, 2049, 2);
    // The block is lengthened to really hold 2049 flags, so it is refused for the count being over
    // the limit and not for ending too soon.
    tooManyHilites.resize(kBaseBytes + 560 + 2049, 0);
    Bytes negativeRowHeight = written;
    // 0xFFFF is -1 when read as a signed two-byte number.
    PutBe(negativeRowHeight, kBaseBytes + 20, 0xFFFF, 2);
    // The cut blocks end at different stages: 300 bytes into fields whose stored length still says
    // 560, after the version but before the length, and within the 10 bytes of the card object.
    const Row rows[] = {
        {"a row height below 0", negativeRowHeight},
        {"hilites past the end", moreHilites},
        {"more hilites than rows can be", tooManyHilites},
        {"cut inside the fields", Bytes(written.begin(), written.begin() + kBaseBytes + 300)},
        {"cut inside the prefix", Bytes(written.begin(), written.begin() + kBaseBytes + 4)},
        {"no card object block", Bytes(written.begin(), written.begin() + 6)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t list = NewList();
        PutCells(list, "x\ry");
        FieldsOf(list)->rowHilites[1] = 1;
        // Taken as written bytes, so one comparison covers every stored field and flag. The flag
        // pointer is compared too, as a refused block must not even replace the buffer.
        const Bytes before = ObjectData(list);
        const uint8_t* hilites = FieldsOf(list)->rowHilites;
        EXPECT_EQ(ReadObjectData(list, row.bytes), kStoredFormRefused);
        EXPECT_EQ(ObjectData(list), before);
        EXPECT_EQ(FieldsOf(list)->rowHilites, hilites);
    }
}

TEST_F(PickListStorage, TheCellsAreTheTablesStoredFormUnlessTheListIsNotSaved) {
    const intptr_t list = NewList();
    PutCells(list, "a\tb\rc\td");
    const intptr_t size = Ask(list, msgGetContentData, kCellContentsKind, 1, 0, 0);
    int32_t stored = 0;
    ASSERT_EQ(CellStoredSize(TableOf(list), &stored), 0);
    EXPECT_EQ(size, stored);
    // A kind other than the cells has no contents, which is answered with a length of 0 and not
    // with a failure.
    EXPECT_EQ(Ask(list, msgGetContentData, 2, 1, 0, 0), 0);
    const auto contents = reinterpret_cast<Handle>(Ask(list, msgGetContentsHandle));
    ASSERT_NE(contents, nullptr);
    ASSERT_EQ(HandleSize(contents), size);
    EXPECT_EQ(std::memcmp(HandleData(contents), "KBCELL10", 8), 0);

    FieldsOf(list)->dontSave = 1;
    // Drops the contents handle kept from the request above, so the last check is not answered
    // from the cache.
    Ask(list, msgSetDataChanged, 1);
    EXPECT_EQ(Ask(list, msgGetContentData, kCellContentsKind, 1, 0, 0), 0);
    EXPECT_EQ(Ask(list, msgGetContentData, kCellContentsKind, 0, U(NewBlock({})), 0), 0);
    EXPECT_EQ(Ask(list, msgGetContentsHandle), 0);
}

// The second request must return the very same handle. Marking the data as changed drops it, and a
// request after that is built from the table as it then is; this is shown by loading the new
// handle into another list, which gets three rows and not the earlier two.
TEST_F(PickListStorage, TheContentsHandleIsKeptUntilTheDataChanges) {
    const intptr_t list = NewList();
    PutCells(list, "a\rb");
    Ask(list, msgSetDataChanged, 0);
    ASSERT_LE(Ask(list, msgGetID), 0);
    const intptr_t first = Ask(list, msgGetContentsHandle);
    ASSERT_NE(first, 0);
    EXPECT_EQ(FieldsOf(list)->viewState->cachedContents, first);
    EXPECT_EQ(Ask(list, msgGetContentsHandle), first);
    Ask(list, msgSetDataChanged, 1);
    EXPECT_EQ(FieldsOf(list)->viewState->cachedContents, 0);
    EXPECT_EQ(Ask(list, msgGetDataChanged), 1);
    PutCells(list, "a\rb\rc");
    const auto fresh = reinterpret_cast<Handle>(Ask(list, msgGetContentsHandle));
    ASSERT_NE(fresh, nullptr);
    const intptr_t reader = NewList();
    EXPECT_EQ(Ask(reader, msgSetContentData, kCellContentsKind, U(fresh), 0, HandleSize(fresh)), 0);
    EXPECT_EQ(TableRows(reader), 3);
    EXPECT_EQ(CellsOf(reader), CellsOf(list));
}

intptr_t NoHandle(intptr_t) { return 0; }

TEST_F(PickListStorage, WithoutMemoryForTheContentsHandleItIsNull) {
    const intptr_t list = NewList();
    PutCells(list, "a\rb");
    // Empties the cache, so the request has to allocate. The allocator is replaced only after the
    // list and its cells exist, which keeps the shortage to the request being tested.
    Ask(list, msgSetDataChanged, 1);
    Replace(kHostAllocateHandle, NoHandle);
    EXPECT_EQ(Ask(list, msgGetContentsHandle), 0);
    EXPECT_EQ(FieldsOf(list)->viewState->cachedContents, 0);
}

TEST_F(PickListStorage, SettingTheCellsReplacesThemAndResizesTheHilites) {
    const intptr_t source = NewList();
    PutCells(source, "1\t2\r3\t4\r5\t6\r7\t8");
    const Bytes image = BytesOf(reinterpret_cast<Handle>(Ask(source, msgGetContentsHandle)));
    // Five foreign bytes stand before the image, so loading succeeds only if the offset of 5 is
    // respected.
    Bytes padded(5, 0xEE);
    padded.insert(padded.end(), image.begin(), image.end());
    const intptr_t list = NewList();
    PutCells(list, "old");
    // Changes the list's field only. The check on the table's own delimiter afterwards shows that
    // loading cells passes the field's value on to the table.
    FieldsOf(list)->rowDelimiter = 0x0A;
    // Cleared first, so the 1 seen after loading is set by the loading itself.
    Ask(list, msgSetDataChanged, 0);
    EXPECT_EQ(Ask(list, msgSetContentData, kCellContentsKind, U(NewBlock(padded)), 5, image.size()), 0);
    EXPECT_EQ(TableRows(list), 4);
    EXPECT_EQ(FieldsOf(list)->rowHiliteCount, 4);
    EXPECT_EQ(Ask(list, msgGetDataChanged), 1);
    EXPECT_EQ(CellGetRowDelimiter(TableOf(list)), 0x0A);
    // Another kind changes nothing; no length empties the table.
    EXPECT_EQ(Ask(list, msgSetContentData, 2, U(NewBlock(padded)), 0, 0), 0);
    EXPECT_EQ(TableRows(list), 4);
    // A length of 0 needs no block at all: it leaves the list with no rows and no hilite flags,
    // and counts as success.
    EXPECT_EQ(Ask(list, msgSetContentData, kCellContentsKind, 0, 0, 0), 0);
    EXPECT_EQ(TableRows(list), 0);
    EXPECT_EQ(FieldsOf(list)->rowHiliteCount, 0);
}

TEST_F(PickListStorage, DamagedCellsAreRefusedAndTheRowsStay) {
    const intptr_t source = NewList();
    PutCells(source, "1\t2\r3\t4");
    const Bytes image = BytesOf(reinterpret_cast<Handle>(Ask(source, msgGetContentsHandle)));
    Bytes wrongRows = image;
    // Overwrites the image's row count with 2000 while its data still describes two rows.
    PutBe(wrongRows, 16, 2000, 4);
    struct Row {
        const char* name;
        Bytes bytes;
        intptr_t offset;
        intptr_t length;
    };
    // The first two are damaged images given with a correct length. The others use a whole image
    // with a range that does not fit it: one byte too long, starting at its very end, or starting
    // before it.
    const Row rows[] = {
        {"an image cut short", Bytes(image.begin(), image.end() - 9), 0, static_cast<intptr_t>(image.size()) - 9},
        {"a row count the sections do not hold", wrongRows, 0, static_cast<intptr_t>(image.size())},
        {"a length past the block", image, 0, static_cast<intptr_t>(image.size()) + 1},
        {"an offset past the block", image, static_cast<intptr_t>(image.size()), 4},
        {"a negative offset", image, -4, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t list = NewList();
        PutCells(list, "kept\rrows\rhere");
        const std::string before = CellsOf(list);
        EXPECT_EQ(Ask(list, msgSetContentData, kCellContentsKind, U(NewBlock(row.bytes)), row.offset, row.length),
                  kStoredFormRefused);
        // The old cells, the row count and the number of flags must all survive, so the image has
        // to be checked before the table is emptied.
        EXPECT_EQ(CellsOf(list), before);
        EXPECT_EQ(TableRows(list), 3);
        EXPECT_EQ(FieldsOf(list)->rowHiliteCount, 3);
    }
}

TEST_F(PickListStorage, AListWithoutColumnSettingsWritesA36ByteStream) {
    const intptr_t list = NewList();
    const PickListTextSettings& t = *FieldsOf(list)->textSettings;
    Bytes expected;
    AppendBe(expected, 0x02000006, 4);
    // Read from the list and not written out as numbers, so the test does not depend on which
    // fonts and sizes a new list starts with.
    for (int16_t value : {t.textFont, t.textSize, t.textStyle, t.textHeight, t.labelTextAlign, t.labelTextColor,
                          t.labelTextFont, t.labelTextSize, t.labelTextStyle}) {
        AppendBe(expected, static_cast<uint16_t>(value), 2);
    }
    // In order: the counts of info texts, further texts and names, the default alignment and the
    // count of alignments, the default colour 255 and the count of colours. The size is 4 for the
    // version, 9 * 2 for the head and 7 * 2 for these, 36 in all.
    for (uint32_t value : {0u, 0u, 0u, 0u, 0u, 255u, 0u}) AppendBe(expected, value, 2);
    ASSERT_EQ(expected.size(), 36u);
    EXPECT_EQ(SettingsStream(list), expected);
}

TEST_F(PickListStorage, TheStreamCarriesTheTrimmedColumnListsAndAnEvenLength) {
    const intptr_t list = NewList();
    PickListTextSettings& t = *FieldsOf(list)->textSettings;
    SetColumnText(list, t.columnInfoTexts, 2, "ab");
    SetColumnText(list, t.columnNames, 1, "NO");
    // Set and emptied again, so column 4 must not count: the list of names is trimmed to its last
    // used entry, which is column 1. Alignment 3 below goes back to the default for the same
    // reason, which leaves two alignments.
    SetColumnText(list, t.columnNames, 4, "gone");
    SetColumnText(list, t.columnNames, 4, "");
    SetColumnWord(list, t.columnAligns, 2, -1, t.defaultColumnAlign);
    SetColumnWord(list, t.columnAligns, 3, 1, t.defaultColumnAlign);
    SetColumnWord(list, t.columnAligns, 3, 0, t.defaultColumnAlign);
    SetColumnWord(list, t.columnTextColors, 1, 5, t.defaultTextColor);
    Bytes expected;
    AppendBe(expected, 0x02000006, 4);
    for (int16_t value : {t.textFont, t.textSize, t.textStyle, t.textHeight, t.labelTextAlign, t.labelTextColor,
                          t.labelTextFont, t.labelTextSize, t.labelTextStyle}) {
        AppendBe(expected, static_cast<uint16_t>(value), 2);
    }
    // Only column 2 has an info text, but the count is 2, as column 1 is stored as an empty text,
    // a lone zero byte, to keep the positions.
    AppendBe(expected, 2, 2);
    expected.push_back(0);
    AppendText(expected, "ab");
    AppendBe(expected, 0, 2);
    AppendBe(expected, 1, 2);
    AppendText(expected, "NO");
    // The default alignment 0, two alignments (0 for column 1, and -1 stored as 0xFFFF for column
    // 2), the default colour 255, and one colour, 5. That brings the stream to 22 + 6 + 2 + 5 + 14
    // = 49 bytes, which is rounded up to 50.
    for (uint32_t value : {0u, 2u, 0u, 0xFFFFu, 255u, 1u, 5u}) AppendBe(expected, value, 2);
    ASSERT_EQ(expected.size(), 49u);
    expected.push_back(0);  // the rounding byte, not written: the grown block's own zero
    EXPECT_EQ(Ask(list, msgWriteObjectStream, 1, 0, 0), 50);
    EXPECT_EQ(ColumnEntryCount(list, t.columnNames, sizeof(intptr_t)), 1);
    EXPECT_EQ(ColumnEntryCount(list, t.columnAligns, sizeof(int16_t)), 2);
    EXPECT_EQ(SettingsStream(list), expected);
}

TEST_F(PickListStorage, OlderStreamsTakeOnlyTheFieldsTheyHold) {
    struct Row {
        uint32_t version;
        bool textHeight;
        bool labels;
        bool lists;
    };
    // Version 3 has just font, size and style; version 4 adds the label settings, 5 the text
    // height and 6 the column lists. In the stream the text height stands before the label
    // settings although it came in later, so the reader must decide on each part separately.
    const Row rows[] = {{0x02000003, false, false, false},
                        {0x02000004, false, true, false},
                        {0x02000005, true, true, false},
                        {0x02000006, true, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.version);
        Bytes stream;
        AppendBe(stream, row.version, 4);
        for (uint32_t value : {7u, 9u, 1u}) AppendBe(stream, value, 2);
        if (row.textHeight) AppendBe(stream, 33, 2);
        if (row.labels) {
            for (uint32_t value : {0xFFFFu, 3u, 4u, 18u, 2u}) AppendBe(stream, value, 2);
        }
        if (row.lists) {
            AppendBe(stream, 1, 2);
            AppendText(stream, "info");
            AppendBe(stream, 0, 2);
            AppendBe(stream, 1, 2);
            AppendText(stream, "name");
            for (uint32_t value : {0u, 1u, 2u, 255u, 0u}) AppendBe(stream, value, 2);
        }
        const intptr_t list = NewList();
        PickListTextSettings& t = *FieldsOf(list)->textSettings;
        // A name beyond the ones in the stream. Version 6 replaces the whole list, so it must
        // vanish there; the older versions hold no names, so it must stay.
        SetColumnText(list, t.columnNames, 2, "before");
        const PickListTextSettings before = t;
        // Zeroed so that the check at the end can pass only if reading sets the current version,
        // whichever version the stream had.
        t.settingsVersion = 0;
        EXPECT_EQ(ReadSettings(list, stream), 0);
        EXPECT_EQ(t.textFont, 7);
        EXPECT_EQ(t.textSize, 9);
        EXPECT_EQ(t.textStyle, 1);
        EXPECT_EQ(t.textHeight, row.textHeight ? 33 : before.textHeight);
        EXPECT_EQ(t.labelTextAlign, row.labels ? -1 : before.labelTextAlign);
        EXPECT_EQ(t.labelTextColor, row.labels ? 3 : before.labelTextColor);
        EXPECT_EQ(t.labelTextFont, row.labels ? 4 : before.labelTextFont);
        EXPECT_EQ(t.labelTextSize, row.labels ? 18 : before.labelTextSize);
        EXPECT_EQ(t.labelTextStyle, row.labels ? 2 : before.labelTextStyle);
        if (row.lists) {
            EXPECT_STREQ(ColumnText(list, t.columnInfoTexts, 1), "info");
            EXPECT_STREQ(ColumnText(list, t.columnNames, 1), "name");
            EXPECT_EQ(ColumnText(list, t.columnNames, 2), nullptr);
            EXPECT_EQ(ColumnWord(list, t.columnAligns, 1, 0), 2);
        } else {
            EXPECT_STREQ(ColumnText(list, t.columnNames, 2), "before");
        }
        EXPECT_EQ(t.settingsVersion, 0x02000006u);
    }
}

TEST_F(PickListStorage, TheFurtherListIsReadPastWithOneByteForEachText) {
    Bytes stream;
    AppendBe(stream, 0x02000006, 4);
    for (int k = 0; k < 9; ++k) AppendBe(stream, 1, 2);
    AppendBe(stream, 0, 2);
    // Two further texts, followed by one byte for each. If those two bytes were not passed over,
    // 0x7F7F would be taken as the count of names and the name behind it would not be found.
    AppendBe(stream, 2, 2);
    AppendText(stream, "skip");
    AppendText(stream, "me");
    stream.push_back(0x7F);
    stream.push_back(0x7F);
    AppendBe(stream, 1, 2);
    AppendText(stream, "name");
    for (uint32_t value : {0u, 0u, 255u, 0u}) AppendBe(stream, value, 2);
    const intptr_t list = NewList();
    EXPECT_EQ(ReadSettings(list, stream), 0);
    EXPECT_STREQ(ColumnText(list, FieldsOf(list)->textSettings->columnNames, 1), "name");
}

TEST_F(PickListStorage, ADamagedStreamIsRefusedAndTheSettingsStay) {
    const intptr_t writer = NewList();
    SetColumnText(writer, FieldsOf(writer)->textSettings->columnNames, 1, "name");
    const Bytes good = SettingsStream(writer);
    // The head is 22 bytes, the version and nine two-byte settings, and two empty counts follow,
    // so the count of names is at 26.
    const size_t namesCount = 22 + 2 + 2;  // after the head, the info and further counts
    // Ends the stream right after the four letters, so a search for the closing zero byte would
    // run past the end.
    Bytes noZero(good.begin(), good.begin() + namesCount + 2 + 4);  // "name" without its zero byte
    // 257 empty names, each its zero byte, then the rest as written.
    Bytes bigCount(good.begin(), good.begin() + namesCount);
    // One more than the 256 columns there can be. Each name is a complete empty text and the rest
    // follows unharmed, so nothing but the count itself is wrong.
    AppendBe(bigCount, 257, 2);
    bigCount.insert(bigCount.end(), 257, 0);
    bigCount.insert(bigCount.end(), good.begin() + namesCount + 2 + 5, good.end());
    Bytes negativeFurther = good;
    // 0x8000 is -32768 as a signed two-byte number; it is put where the count of further texts
    // stands.
    PutBe(negativeFurther, 24, 0x8000, 2);
    struct Row {
        const char* name;
        Bytes bytes;
    };
    // The written stream is 41 bytes plus one for rounding. Cutting 3 therefore removes that byte
    // and the count of colours; cutting only 1 would take nothing but the rounding byte.
    const Row rows[] = {
        {"a text without its zero byte", noZero},
        {"more names than columns", bigCount},
        {"a negative further count", negativeFurther},
        {"cut inside the head", Bytes(good.begin(), good.begin() + 9)},
        {"cut inside the colours", Bytes(good.begin(), good.end() - 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t list = NewList();
        PickListTextSettings& t = *FieldsOf(list)->textSettings;
        // The size stands near the start of the stream, before the damage in most cases, so a
        // reader that stored values as it went would already have overwritten this 77.
        t.textSize = 77;
        SetColumnText(list, t.columnNames, 3, "mine");
        EXPECT_EQ(ReadSettings(list, row.bytes), kStoredFormRefused);
        EXPECT_EQ(t.textSize, 77);
        EXPECT_STREQ(ColumnText(list, t.columnNames, 3), "mine");
    }
    // A length that runs past the block.
    const intptr_t list = NewList();
    FieldsOf(list)->textSettings->textSize = 77;
    // Starts 2 bytes into the block but claims its full length, so the range ends 2 bytes past it.
    EXPECT_EQ(Ask(list, msgReadObjectStream, U(NewBlock(good)), 0, 0, 2, good.size()), kStoredFormRefused);
    EXPECT_EQ(FieldsOf(list)->textSettings->textSize, 77);
}

TEST_F(PickListStorage, AListWrittenAndReadBackIntoANewListIsTheSame) {
    const intptr_t list = UnusualList();
    // Only the list's delimiter fields were changed by UnusualList, so the table still splits this
    // text at returns and tabs. The empty second cell of row 2 checks that a cell without text
    // survives the trip.
    PutCells(list, "r1c1\tr1c2\rr2c1\t\rr3c1\tr3c2");
    FieldsOf(list)->rowHilites[1] = 1;
    PickListTextSettings& t = *FieldsOf(list)->textSettings;
    t.textSize = 10;
    t.textHeight = 12;
    t.labelTextStyle = 3;
    t.defaultColumnAlign = 1;
    t.defaultTextColor = 30;
    SetColumnText(list, t.columnInfoTexts, 1, "about 1");
    SetColumnText(list, t.columnNames, 3, "third");
    SetColumnWord(list, t.columnAligns, 2, -1, t.defaultColumnAlign);
    SetColumnWord(list, t.columnTextColors, 4, 8, t.defaultTextColor);

    const Bytes data = ObjectData(list);
    const Bytes cells = BytesOf(reinterpret_cast<Handle>(Ask(list, msgGetContentsHandle)));
    const Bytes stream = SettingsStream(list);
    // The cells and the settings stream share one block, one behind the other, so the stream
    // starts at the size of the cells.
    Bytes contents = cells;
    contents.insert(contents.end(), stream.begin(), stream.end());

    const intptr_t copy = NewList();
    // The object data goes first: it brings the delimiters and the hilite flags. The stream
    // message after it also loads the cells, which is why the copy has three rows without a
    // separate message for them.
    EXPECT_EQ(ReadObjectData(copy, data), static_cast<intptr_t>(data.size()));
    EXPECT_EQ(Ask(copy, msgReadObjectStream, U(NewBlock(contents)), 0, cells.size(), cells.size(), stream.size()), 0);

    // Writing the copy out again and comparing the bytes covers the stored fields at once,
    // including the ones not checked by name below.
    EXPECT_EQ(ObjectData(copy), data);
    EXPECT_EQ(SettingsStream(copy), stream);
    // The list's table follows its delimiters once read, as the copy's does.
    CellSetRowDelimiter(TableOf(list), 0x0A);
    CellSetColumnDelimiter(TableOf(list), 0x2C);
    EXPECT_EQ(TableRows(copy), 3);
    EXPECT_EQ(CellsOf(copy), CellsOf(list));
    EXPECT_EQ(CellGetColumnDelimiter(TableOf(copy)), 0x2C);
    const PickListTextSettings& c = *FieldsOf(copy)->textSettings;
    EXPECT_EQ(c.textSize, 10);
    EXPECT_EQ(c.textHeight, 12);
    EXPECT_EQ(c.defaultTextColor, 30);
    EXPECT_STREQ(ColumnText(copy, c.columnNames, 3), "third");
    EXPECT_EQ(ColumnWord(copy, c.columnTextColors, 4, c.defaultTextColor), 8);
    EXPECT_EQ(FieldsOf(copy)->rowHiliteCount, 3);
    EXPECT_EQ(FieldsOf(copy)->rowHilites[1], 1);
}

// Hilites read from a block are a row selection, which a deselect ends.
TEST_F(PickListStorage, StoredHilitesAreReadAsARowSelection) {
    struct Row {
        const char* name;
        int hilited;  // the row set before writing, or -1
        int16_t kind;
    };
    // One stored flag is enough to make the copy's selection a row selection; flags that are all 0
    // leave it with none. Clearing must answer true in both cases.
    const Row rows[] = {{"row 2 hilited", 1, kRowsSelected}, {"none hilited", -1, kNothingSelected}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t list = NewList();
        PutCells(list, "a\rb\rc");
        ASSERT_EQ(FieldsOf(list)->rowHiliteCount, 3);
        if (row.hilited >= 0) FieldsOf(list)->rowHilites[row.hilited] = 1;
        const Bytes data = ObjectData(list);
        const intptr_t copy = NewList();
        // Gives the copy the same three rows, so the flags read from the block have rows to belong
        // to.
        PutCells(copy, "a\rb\rc");
        EXPECT_EQ(ReadObjectData(copy, data), static_cast<intptr_t>(data.size()));
        EXPECT_EQ(FieldsOf(copy)->viewState->selectionKind, row.kind);
        EXPECT_TRUE(ClearSelection(copy));
        for (int k = 0; k < FieldsOf(copy)->rowHiliteCount; ++k) EXPECT_EQ(FieldsOf(copy)->rowHilites[k], 0) << k;
    }
}

}  // namespace
