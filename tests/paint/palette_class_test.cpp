// tests/paint/palette_class_test.cpp: the palette class 'Pale': its kinds
// and their standard tables, the set operations that change only the
// changeable entries, its stored form written and read (damaged streams
// refused), and installing it as the system's palette with the notices its
// dependents hear.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "paint/paint.h"
#include "tests/paint/effects_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kDependentClassCode = FourCharCode("Tdep");

// One notice as a dependent hears it. The system's entry 10 is sampled at that moment, so a test
// can tell afterwards whether the system table had been changed before the notice went out or
// after it.
struct Notice {
    ObjectHandle dependent;
    ObjectHandle palette;
    intptr_t code;
    ColorTableEntry systemEntry10;  // the system's entry 10 as the notice arrives
};
// Global because DependentHears is a plain method function with no access to the fixture. SetUp
// empties it, and tests clear it again before a step whose notices they count.
std::vector<Notice> gNotices;

// Appends to gNotices in the order of arrival, so the position of a notice shows who was told
// first. With no current colour table, the sample is a zero entry.
QRV_METHOD(DependentHears) {
    const ColorTableEntry* system = CurrentColorTable();
    gNotices.push_back({static_cast<ObjectHandle>(receiver), reinterpret_cast<ObjectHandle>(a1), a2,
                        system != nullptr ? system[10] : ColorTableEntry{}});
    return 0;
}

// The three colour bytes of an entry. The fourth byte of a stored entry is left out, so tests that
// care about it compare the stored bytes instead.
struct Rgb {
    uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// The casts to int matter: a uint8_t would be streamed as a character. GoogleTest uses this
// operator to print the two colours when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Rgb& rgb) {
    return out << "(" << int(rgb.red) << ", " << int(rgb.green) << ", " << int(rgb.blue) << ")";
}

class PaletteClass : public effects_test::EffectsTest {
protected:
    // The base fixture comes first, then the two classes the tests create objects of. The
    // dependent class answers the change notice through DependentHears.
    void SetUp() override {
        EffectsTest::SetUp();
        ASSERT_NE(RegisterPaletteClass(), nullptr);
        ClassRecord* dependent =
            CreateClass(kDependentClassCode, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(dependent, nullptr);
        AddMethod(dependent, msgChangeNotice, DependentHears);
        gNotices.clear();
        // The expected numbers of most tests (first colour 10, ten reserved, the Windows table)
        // hold for palettes made on this platform, so a platform left over from elsewhere stops
        // the test here.
        ASSERT_EQ(GetColorPlatform(), kColorPlatformWindows);
    }
    void TearDown() override {
        // Objects go before the base fixture is torn down. The liveness check skips those a test
        // has disposed of itself, as the installation test does with its second palette.
        for (ObjectHandle object : objects) {
            if (IsLiveObject(object)) Send(object, msgDispose);
        }
        // The platform outlives a test. Without this, the check in SetUp would stop the test that
        // runs after the Macintosh one.
        SetColorPlatform(kColorPlatformWindows);
        EffectsTest::TearDown();
    }
    // The check is an EXPECT because GoogleTest's ASSERT macros need a function returning void.
    // The palette is listed in objects, so TearDown disposes of it.
    ObjectHandle NewPalette() {
        ObjectHandle palette = NewObject(kPaletteClassCode);
        EXPECT_NE(palette, nullptr);
        objects.push_back(palette);
        return palette;
    }
    ObjectHandle NewDependent(ObjectHandle palette) {
        ObjectHandle dependent = NewObject(kDependentClassCode);
        objects.push_back(dependent);
        Send(palette, msgAddDependent, dependent);
        return dependent;
    }
    // The message answers the address of the four-byte entry. The colour is copied out, so a
    // result taken earlier keeps its value when the palette changes. The index must lie inside the
    // table, since one outside raises a failure and not a null answer.
    static Rgb EntryOf(ObjectHandle palette, int32_t index) {
        const auto* entry = reinterpret_cast<const uint8_t*>(Send(palette, msgGetColorEntry, index));
        return {entry[0], entry[1], entry[2]};
    }
    // Loads a standard table afresh and copies it, so the expected colours don't come from the
    // palette under test. A table that can't be loaded gives an empty vector, which is why callers
    // that index it widely check its size first.
    static std::vector<Rgb> StandardTable(int16_t id) {
        Handle table = LoadColorTableResource(id);
        EXPECT_NE(table, nullptr);
        std::vector<Rgb> colors;
        if (table == nullptr) return colors;
        const auto* rgb = static_cast<const ColorRgb*>(HandleData(table));
        for (int32_t index = 0; index < kPaletteEntryCount; ++index) {
            // The table holds 16-bit components and a palette entry 8-bit ones. The high byte is
            // the one compared: 0x3300 becomes 0x33.
            colors.push_back({static_cast<uint8_t>(rgb[index].red >> 8), static_cast<uint8_t>(rgb[index].green >> 8),
                              static_cast<uint8_t>(rgb[index].blue >> 8)});
        }
        FreeHandle(table);
        return colors;
    }
    // Gets the stored form in two passes: the first, with 1 and no block, answers the length, and
    // the second, with 0, writes. Writing starts at offset 2 to show that the palette honours the
    // offset it is given, and the two bytes before it are dropped from the result.
    static Bytes Written(ObjectHandle palette) {
        auto length = static_cast<int32_t>(Send(palette, msgWriteObjectStream, 1, nullptr, 0));
        Handle block = AllocateHandle(2 + length);
        EXPECT_EQ(Send(palette, msgWriteObjectStream, 0, block, 2), length);
        const auto* bytes = static_cast<const uint8_t*>(HandleData(block));
        // Copies up to the block's actual size and not to the length answered, so a write that
        // made the block grow would show as extra bytes.
        Bytes written(bytes + 2, bytes + HandleSize(block));
        FreeHandle(block);
        return written;
    }
    // Reads the bytes, placed after two others, as a stream of their length.
    static intptr_t Read(ObjectHandle palette, const Bytes& bytes, int32_t contentsLength = 0) {
        // The two leading bytes are no part of the stream. A reader that started at the block's
        // beginning and not at offset 2 would miss the class code and refuse.
        Bytes placed{0xEE, 0xEE};
        placed.insert(placed.end(), bytes.begin(), bytes.end());
        Handle block = HandleFromBytes(placed.data(), static_cast<int32_t>(placed.size()));
        intptr_t answer =
            Send(palette, msgReadObjectStream, block, 0, contentsLength, 2, static_cast<int32_t>(bytes.size()));
        FreeHandle(block);
        return answer;
    }
    // Answers the failure code the body raised, or 0 if it ran to its end. A raise leaves the body
    // early, so an assignment in the same statement doesn't happen and the variable keeps its
    // earlier value.
    static int16_t Raised(const std::function<void()>& body) { return RunProtected([&] { body(); }); }

    std::vector<ObjectHandle> objects;
};

// Most significant byte first: 1052 is 0x041C and gives 00 00 04 1C. The value is made unsigned
// before the shift, so -1 gives four FF bytes.
void PutBe32(Bytes& bytes, int32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
}

// A stream of the version with the fields given; entries count x {i, 2i, 3i, 7}.
struct StreamFields {
    // The defaults make a stream the palette accepts: three entries, of which the first and the
    // last are fixed and entry 1 is changeable. A test alters a field or two to reach the case it
    // wants.
    int32_t version = 4;
    int32_t oldest = 4;
    int32_t count = 3;
    int32_t first = 1;
    int32_t reserved = 1;
    int32_t kind = 0;
    int32_t headerLength = -1;   // -1: the fields' own length (36, or 40 in version 6 with a spare word)
    int32_t totalAdjust = 0;     // added to the stream's length in its total length field
    int32_t entriesWritten = -1;  // -1: count
};

// Builds the layout by version. Version 4 has seven words (28 bytes); version 5 adds the oldest
// version and the header length (36); version 6 adds a spare word (40). In version 4 the fields
// oldest and headerLength have no effect.
Bytes Stream(const StreamFields& fields) {
    int32_t header = fields.version >= 5 ? 36 : 28;
    if (fields.version >= 6) header = 40;
    // A given header length changes just the number stored. The bytes written keep the version's
    // own layout, which is how a test makes the two disagree.
    int32_t headerLength = fields.headerLength >= 0 ? fields.headerLength : header;
    int32_t written = fields.entriesWritten >= 0 ? fields.entriesWritten : fields.count;
    // The total follows the entries really written and not the count field. With count 256 and 3
    // entries written it is 28 + 12 = 40, which matches the bytes, so the count alone is wrong.
    int32_t total = header + 4 * written + fields.totalAdjust;
    Bytes bytes{'P', 'a', 'l', 'e'};
    PutBe32(bytes, fields.version);
    if (fields.version >= 5) PutBe32(bytes, fields.oldest);
    PutBe32(bytes, total);
    if (fields.version >= 5) PutBe32(bytes, headerLength);
    PutBe32(bytes, fields.count);
    PutBe32(bytes, fields.first);
    PutBe32(bytes, fields.reserved);
    PutBe32(bytes, fields.kind);
    // Shifts the entries by four bytes. A reader finds them only by going by the stored header
    // length; one that assumed 36 would take FF FF FF FF for entry 0.
    if (fields.version >= 6) PutBe32(bytes, -1);  // a header word this reader does not know
    for (int32_t index = 0; index < written; ++index) {
        // Entry 2 is {2, 4, 6, 7}. The bytes differ from entry to entry and from one another, so a
        // table read from a wrong offset is noticed. Values above 255 keep their low byte.
        for (int value : {index, 2 * index, 3 * index, 7}) bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

TEST_F(PaletteClass, ANewPaletteOnTheWindowsPlatformHoldsTheWindowsTableAndStoresIn1052Bytes) {
    ObjectHandle palette = NewPalette();
    EXPECT_EQ(Send(palette, msgGetPaletteKind), kPaletteKindWindows);
    EXPECT_EQ(Send(palette, msgGetColorCount), 256);
    EXPECT_EQ(Send(palette, msgGetFirstColor), 10);
    EXPECT_EQ(Send(palette, msgGetReservedColors), 10);
    const std::vector<Rgb> windows = StandardTable(kWindowsColorTableId);
    ASSERT_EQ(windows.size(), 256u);
    for (int32_t index = 0; index < 256; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(EntryOf(palette, index), windows[static_cast<size_t>(index)]);
    }
    const Bytes stored = Written(palette);
    // A header of 28 bytes and 256 entries of 4 bytes: 28 + 1024 = 1052.
    ASSERT_EQ(stored.size(), 1052u);
    // Word by word: the class code 'Pale', version 4, total length 0x041C = 1052, count 256, first
    // colour 10, reserved 10, kind 1.
    const Bytes head{0x50, 0x61, 0x6C, 0x65, 0, 0, 0, 4, 0, 0, 0x04, 0x1C, 0, 0, 1, 0,
                     0,    0,    0,    10,   0, 0, 0, 10, 0, 0, 0,    1};
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 28), head);
    // Entry 200 starts at 28 + 800 = 828. Red is its first byte and blue its third, which pins the
    // order of the components in the stored form.
    EXPECT_EQ(stored[28 + 4 * 200], windows[200].red);
    EXPECT_EQ(stored[28 + 4 * 200 + 2], windows[200].blue);
    // Creating a palette doesn't install it; that takes msgUpdateSystemPalette.
    EXPECT_EQ(Send(palette, msgIsInstalledPalette), 0);
}

TEST_F(PaletteClass, ANewPaletteOnTheMacintoshPlatformIsKindZeroWithItsEndsFixed) {
    // Has to come before the palette is made, because the kind and the table are chosen from the
    // platform at creation.
    SetColorPlatform(kColorPlatformMacintosh);
    ASSERT_EQ(GetColorPlatform(), kColorPlatformMacintosh);
    ObjectHandle palette = NewPalette();
    EXPECT_EQ(Send(palette, msgGetPaletteKind), kPaletteKindMacintosh);
    EXPECT_EQ(Send(palette, msgGetFirstColor), 1);
    EXPECT_EQ(Send(palette, msgGetReservedColors), 1);
    const std::vector<Rgb> macintosh = StandardTable(kMacintoshColorTableId);
    ASSERT_EQ(macintosh.size(), 256u);
    // The fixed ends are spelled out as white at 0 and black at 255, so this holds even if the
    // loaded table were wrong.
    EXPECT_EQ(EntryOf(palette, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(EntryOf(palette, 255), (Rgb{0, 0, 0}));
    EXPECT_EQ(EntryOf(palette, 100), macintosh[100]);
}

TEST_F(PaletteClass, KindOneToZeroFixesTheEndsFromTheMacintoshTableAndKeepsTheRest) {
    ObjectHandle palette = NewPalette();
    const uint8_t changed[4] = {1, 2, 3, 0};
    ASSERT_NE(Send(palette, msgSetColorEntry, 100, changed), 0);
    // The fixed ends, which no set operation reaches, are given other
    // colours through the stored form.
    Bytes stored = Written(palette);
    // Three bytes each, at 28 for entry 0 and at 28 + 1020 = 1048 for entry 255; the fourth byte
    // of each entry stays as stored.
    std::memset(stored.data() + 28, 7, 3);
    std::memset(stored.data() + 28 + 4 * 255, 7, 3);
    ASSERT_EQ(Read(palette, stored), 1);
    ASSERT_EQ(EntryOf(palette, 0), (Rgb{7, 7, 7}));
    ObjectHandle dependent = NewDependent(palette);
    const std::vector<Rgb> windows = StandardTable(kWindowsColorTableId);
    const std::vector<Rgb> macintosh = StandardTable(kMacintoshColorTableId);

    EXPECT_EQ(Send(palette, msgSetPaletteKind, kPaletteKindMacintosh), 1);
    EXPECT_EQ(Send(palette, msgGetFirstColor), 1);
    EXPECT_EQ(Send(palette, msgGetReservedColors), 1);
    EXPECT_EQ(EntryOf(palette, 0), macintosh[0]);
    EXPECT_EQ(EntryOf(palette, 255), macintosh[255]);
    // These entries lie outside the old changeable range of 10 to 245 and inside the new one of 1
    // to 254. They must keep their Windows colours: the change of kind widens the range without
    // reloading it.
    for (int32_t index : {1, 9, 246, 254}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(EntryOf(palette, index), windows[static_cast<size_t>(index)]);
    }
    EXPECT_EQ(EntryOf(palette, 100), (Rgb{1, 2, 3}));
    ASSERT_FALSE(gNotices.empty());
    // How many notices a change of kind sends is left open. What is required is at least one, each
    // to this dependent and with this code.
    for (const Notice& notice : gNotices) {
        EXPECT_EQ(notice.dependent, dependent);
        EXPECT_EQ(notice.code, kPaletteColorsChanged);
    }

    gNotices.clear();
    // Setting the kind the palette already has answers 0 and tells nobody.
    EXPECT_EQ(Send(palette, msgSetPaletteKind, kPaletteKindMacintosh), 0);
    EXPECT_TRUE(gNotices.empty());
}

TEST_F(PaletteClass, ASingleEntryChangesOnlyInsideTheChangeableRange) {
    struct Row {
        int32_t index;
        bool changes;
    };
    // With first colour 10 and ten reserved of 256, the changeable entries run from 10 to 256 - 10
    // - 1 = 245. The rows take both sides of each limit and an index outside the table at either
    // end, which is ignored here and doesn't raise a failure as reading it does.
    const Row rows[] = {{-1, false}, {5, false}, {9, false}, {10, true}, {245, true}, {246, false}, {256, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        ObjectHandle palette = NewPalette();
        ObjectHandle dependent = NewDependent(palette);
        const Bytes before = Written(palette);
        gNotices.clear();
        const uint8_t entry[4] = {11, 22, 33, 4};
        intptr_t answer = Send(palette, msgSetColorEntry, row.index, entry);
        if (!row.changes) {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(Written(palette), before);
            EXPECT_TRUE(gNotices.empty());
            continue;
        }
        // A change that takes effect answers the address of the entry, a refused one 0.
        EXPECT_EQ(answer, Send(palette, msgGetColorEntry, row.index));
        Bytes after = before;
        // All four bytes are stored, the fourth included. Entry 10 sits at 28 + 40 = 68. Comparing
        // the whole stored form also shows that no neighbour and no header field moved.
        std::memcpy(after.data() + 28 + 4 * row.index, entry, 4);
        EXPECT_EQ(Written(palette), after);
        ASSERT_EQ(gNotices.size(), 1u);
        EXPECT_EQ(gNotices[0].dependent, dependent);
        EXPECT_EQ(gNotices[0].code, kPaletteColorsChanged);
    }
}

// Source entries of the range are {n, n, n, n} for n = 1, 2, ...; each is
// given exactly its entries, so a read past them is caught.
TEST_F(PaletteClass, ARangeCopiesOnlyItsChangeableEntriesAndReadsNoFurtherThanItsSource) {
    struct Row {
        int32_t index;
        int32_t number;
        std::vector<std::pair<int32_t, uint8_t>> expected;  // entry index, source entry's value
    };
    // In the first row the source's entries 1 to 4 are meant for 8 to 11. Entries 8 and 9 are
    // fixed, so 10 gets the third and 11 the fourth: skipped entries still use up their source. In
    // the third row 246 and 247 fall away at the upper end.
    const Row rows[] = {
        {8, 4, {{10, 3}, {11, 4}}},
        {12, 3, {{12, 1}, {13, 2}, {14, 3}}},
        {244, 4, {{244, 1}, {245, 2}}},
        {2, 5, {}},
        {246, 3, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        ObjectHandle palette = NewPalette();
        const Bytes before = Written(palette);
        auto* source = new uint8_t[static_cast<size_t>(4 * row.number)];
        for (int32_t entry = 0; entry < row.number; ++entry) std::memset(source + 4 * entry, entry + 1, 4);
        intptr_t answer = Send(palette, msgSetColorRange, row.index, row.number, source);
        // Freed before the palette is looked at, so the colours must have been copied into it by
        // then.
        delete[] source;
        // The answer is the address of the first entry asked for, even when that entry is fixed or
        // nothing changed, as with 2 of 5.
        EXPECT_EQ(answer, Send(palette, msgGetColorEntry, row.index));
        Bytes expected = before;
        for (const auto& [entry, value] : row.expected) std::memset(expected.data() + 28 + 4 * entry, value, 4);
        EXPECT_EQ(Written(palette), expected);
    }
}

TEST_F(PaletteClass, EntriesAndRangesOutsideTheTableRaiseFailureFour) {
    ObjectHandle palette = NewPalette();
    struct Row {
        const char* name;
        Selector selector;
        int32_t index;
        int32_t number;
        int16_t code;
    };
    // A range may end exactly at the table's end: 250 + 6 = 256 is taken, 250 + 7 = 257 raises. An
    // expected code of 0 means no failure.
    const Row rows[] = {
        {"entry -1", msgGetColorEntry, -1, 0, kScriptErrorChunkDimension},
        {"entry 256", msgGetColorEntry, 256, 0, kScriptErrorChunkDimension},
        {"entry 255", msgGetColorEntry, 255, 0, 0},
        {"range -1 of 2", msgGetColorRange, -1, 2, kScriptErrorChunkDimension},
        {"range 250 of 7", msgGetColorRange, 250, 7, kScriptErrorChunkDimension},
        {"range 250 of 6", msgGetColorRange, 250, 6, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        intptr_t answer = 0;
        EXPECT_EQ(Raised([&] { answer = Send(palette, row.selector, row.index, row.number); }), row.code);
        if (row.code == 0) {
            // The entries lie one after another, four bytes each, so entry 255 is 1020 bytes after
            // entry 0 and the range from 250 starts at 1000.
            EXPECT_EQ(answer, Send(palette, msgGetColorEntry, 0) + 4 * row.index);
        }
    }
}

TEST_F(PaletteClass, ColoursFromATableRecordGoInsideOrOutsideTheRangeAsAsked) {
    // A record of three entries {value, red, green, blue}, native order; its
    // count says five, but the block holds three.
    std::vector<uint16_t> record{0, 0, 0, 5};
    for (uint16_t value : {0x1100, 0x2200, 0x3300}) {
        for (uint16_t word : {uint16_t{0}, value, value, value}) record.push_back(word);
    }
    Handle block = HandleFromBytes(record.data(), static_cast<int32_t>(record.size() * 2));
    struct Row {
        int outside, inside;
        bool changesFixed;
    };
    // The record reaches entries 0 to 2, all outside the changeable range of 10 to 245. They
    // change when outside is asked for and stay when only inside is.
    for (const Row& row : {Row{1, 0, true}, Row{0, 1, false}}) {
        SCOPED_TRACE(row.outside);
        ObjectHandle palette = NewPalette();
        // Entry 3 is the first past the block's data. It must stay as it was in both rows although
        // the record's count of five would cover it.
        const Rgb entry3 = EntryOf(palette, 3);
        Send(palette, msgSetColorsFromPalette, block, row.outside, row.inside);
        EXPECT_EQ(EntryOf(palette, 0), row.changesFixed ? (Rgb{0x11, 0x11, 0x11}) : StandardTable(1001)[0]);
        EXPECT_EQ(EntryOf(palette, 2), row.changesFixed ? (Rgb{0x33, 0x33, 0x33}) : StandardTable(1001)[2]);
        EXPECT_EQ(EntryOf(palette, 3), entry3);
    }
    FreeHandle(block);
}

TEST_F(PaletteClass, KindTwoBlackensTheUpperHalfAndAnyOtherKindIsUnknown) {
    ObjectHandle palette = NewPalette();
    // The failure comes after the new kind has taken hold: the lines below find its range and its
    // black upper half, entries 128 to 255, in place.
    EXPECT_EQ(Raised([&] { Send(palette, msgSetPaletteKind, kPaletteKindHalf); }), kScriptErrorUnknownType);
    EXPECT_EQ(Send(palette, msgGetFirstColor), 0);
    EXPECT_EQ(Send(palette, msgGetReservedColors), 128);
    EXPECT_EQ(EntryOf(palette, 128), (Rgb{0, 0, 0}));
    EXPECT_EQ(EntryOf(palette, 255), (Rgb{0, 0, 0}));
    // Realizing a palette of this kind raises the same failure, so the kind can be held but not
    // applied.
    EXPECT_EQ(Raised([&] { Send(palette, msgRealize, 1, 1); }), kScriptErrorUnknownType);
    EXPECT_EQ(Raised([&] { Send(palette, msgSetPaletteKind, 7); }), kScriptErrorUnknownType);
    // Back to a known kind, the standard colours return at the end of a script.
    EXPECT_EQ(Send(palette, msgSetPaletteKind, kPaletteKindWindows), 1);
    const uint8_t entry[4] = {9, 9, 9, 0};
    Send(palette, msgSetColorEntry, 50, entry);
    // The end of a script undoes the change to entry 50, which would otherwise stay at {9, 9, 9}.
    Send(palette, msgEndOfScript);
    EXPECT_EQ(EntryOf(palette, 50), StandardTable(kWindowsColorTableId)[50]);
}

TEST_F(PaletteClass, AttachingAnObjectMakesItADependentOnce) {
    ObjectHandle palette = NewPalette();
    // Made directly and not with NewDependent, which would add it as a dependent before the first
    // attach.
    ObjectHandle object = NewObject(kDependentClassCode);
    objects.push_back(object);
    // The first attach answers the palette's kind, which is 1 here. The second answers 0 because
    // the object is already a dependent, and the single notice below shows that it wasn't entered
    // twice.
    EXPECT_EQ(Send(palette, msgAttachPalette, object), kPaletteKindWindows);
    EXPECT_EQ(Send(palette, msgAttachPalette, object), 0);
    const uint8_t entry[4] = {1, 1, 1, 0};
    Send(palette, msgSetColorEntry, 20, entry);
    ASSERT_EQ(gNotices.size(), 1u);
    EXPECT_EQ(gNotices[0].dependent, object);
    EXPECT_EQ(gNotices[0].palette, palette);
}

TEST_F(PaletteClass, WrittenStreamsReadBackAndVersionsFiveAndSixAreRead) {
    ObjectHandle source = NewPalette();
    const uint8_t entry[4] = {1, 2, 3, 4};
    Send(source, msgSetColorEntry, 77, entry);
    Send(source, msgSetPaletteKind, kPaletteKindMacintosh);
    const Bytes stored = Written(source);
    ObjectHandle palette = NewPalette();
    ObjectHandle dependent = NewDependent(palette);
    gNotices.clear();
    EXPECT_EQ(Read(palette, stored), 1);
    EXPECT_EQ(Written(palette), stored);
    // Reading a stream replaces the contents without a notice, unlike the set operations.
    EXPECT_TRUE(gNotices.empty());
    (void)dependent;

    for (int32_t version : {4, 5, 6}) {
        SCOPED_TRACE(version);
        StreamFields fields;
        fields.version = version;
        fields.kind = 9;  // stored as it stands; only applying it fails
        ObjectHandle read = NewPalette();
        ASSERT_EQ(Read(read, Stream(fields)), 1);
        EXPECT_EQ(Send(read, msgGetColorCount), 3);
        EXPECT_EQ(Send(read, msgGetFirstColor), 1);
        EXPECT_EQ(Send(read, msgGetReservedColors), 1);
        EXPECT_EQ(Send(read, msgGetPaletteKind), 9);
        // Entry 2 comes out right for all three versions, so the entries are found behind headers
        // of 28, 36 and 40 bytes.
        const auto* second = reinterpret_cast<const uint8_t*>(Send(read, msgGetColorEntry, 2));
        EXPECT_EQ(Bytes(second, second + 4), (Bytes{2, 4, 6, 7}));
        // The bound is the count read, 3, and not the 256 a new palette starts with.
        EXPECT_EQ(Raised([&] { Send(read, msgGetColorEntry, 3); }), kScriptErrorChunkDimension);
        EXPECT_EQ(Raised([&] { Send(read, msgRealize, 1, 1); }), kScriptErrorUnknownType);
    }
    // A count above 256 reads 256 entries.
    StreamFields many;
    // The stream itself is whole, 28 + 1200 bytes; the 44 entries beyond the table's size are left
    // unread.
    many.count = 300;
    many.entriesWritten = 300;
    ObjectHandle read = NewPalette();
    ASSERT_EQ(Read(read, Stream(many)), 1);
    EXPECT_EQ(Send(read, msgGetColorCount), 256);
}

TEST_F(PaletteClass, DamagedStreamsAreRefusedAndChangeNothing) {
    struct Row {
        const char* name;
        Bytes bytes;
        int32_t contentsLength;
    };
    // Starts from the accepted defaults and alters the fields named, so a row is refused for what
    // its name says and not for some other difference.
    auto with = [](auto change) {
        StreamFields fields;
        change(fields);
        return Stream(fields);
    };
    Bytes wrongCode = Stream(StreamFields{});
    wrongCode[3] = 'E';
    // The lengths are chosen against the real layout: three entries make a version 6 stream 52
    // bytes and a version 5 stream 48, so header lengths of 100 and 60 point past the end, and 20
    // points into the fields. First 2 and reserved 2 make 4, more than the count of 3.
    const Row rows[] = {
        {"wrong code", wrongCode, 0},
        {"contents length given", Stream(StreamFields{}), 4},
        {"version 3", with([](StreamFields& f) { f.version = 3; }), 0},
        {"oldest version 5", with([](StreamFields& f) { f.version = 5; f.oldest = 5; }), 0},
        {"total length too long", with([](StreamFields& f) { f.totalAdjust = 4; }), 0},
        {"total length too short", with([](StreamFields& f) { f.totalAdjust = -4; }), 0},
        {"count 256 in a short stream", with([](StreamFields& f) { f.count = 256; f.entriesWritten = 3; }), 0},
        {"negative count", with([](StreamFields& f) { f.count = -1; f.entriesWritten = 0; f.first = 0; f.reserved = 0; }), 0},
        {"negative first", with([](StreamFields& f) { f.first = -1; }), 0},
        {"negative reserved", with([](StreamFields& f) { f.reserved = -1; }), 0},
        {"first past the entries", with([](StreamFields& f) { f.first = 3; }), 0},
        {"first and reserved past the count", with([](StreamFields& f) { f.first = 2; f.reserved = 2; }), 0},
        {"header length past the end", with([](StreamFields& f) { f.version = 6; f.headerLength = 100; }), 0},
        {"header length inside the fields", with([](StreamFields& f) { f.version = 6; f.headerLength = 20; }), 0},
        {"version 5 header length past the end", with([](StreamFields& f) { f.version = 5; f.headerLength = 60; }), 0},
        {"no more than a code", Bytes{'P', 'a', 'l', 'e'}, 0},
    };
    // One palette serves all rows. Its stored form is compared after each, so a reader that filled
    // in some fields before refusing would be caught.
    ObjectHandle palette = NewPalette();
    const Bytes before = Written(palette);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Read(palette, row.bytes, row.contentsLength), 0);
        EXPECT_EQ(Written(palette), before);
    }
    // Nor is a stream that runs past its block, nor none at all.
    Bytes stream = Stream(StreamFields{});
    Handle block = HandleFromBytes(stream.data(), static_cast<int32_t>(stream.size()));
    // Offset 1 with the full length ends one byte past the block. The two calls after it give a
    // length of zero and no block.
    EXPECT_EQ(Send(palette, msgReadObjectStream, block, 0, 0, 1, static_cast<int32_t>(stream.size())), 0);
    EXPECT_EQ(Send(palette, msgReadObjectStream, block, 0, 0, 0, 0), 0);
    EXPECT_EQ(Send(palette, msgReadObjectStream, nullptr, 0, 0, 0, static_cast<int32_t>(stream.size())), 0);
    FreeHandle(block);
    EXPECT_EQ(Written(palette), before);
}

TEST_F(PaletteClass, AnInstalledPaletteReinstallsBeforeItsDependentsHearOfAChange) {
    ObjectHandle first = NewPalette();
    ObjectHandle firstDependent = NewDependent(first);
    EXPECT_EQ(Send(first, msgUpdateSystemPalette), 0);
    EXPECT_EQ(Send(first, msgIsInstalledPalette), 1);
    ASSERT_EQ(gNotices.size(), 1u);
    EXPECT_EQ(gNotices[0].dependent, firstDependent);
    EXPECT_EQ(gNotices[0].code, kPaletteJustInstalled);

    gNotices.clear();
    const uint8_t entry[4] = {12, 34, 56, 0};
    Send(first, msgSetColorEntry, 10, entry);
    ASSERT_EQ(gNotices.size(), 1u);
    EXPECT_EQ(gNotices[0].code, kPaletteColorsChanged);
    // The sample was taken inside the notice. Finding the new colour in it proves that the system
    // table was updated first, so a dependent that redraws on the notice sees the right colours.
    EXPECT_EQ(gNotices[0].systemEntry10.red, 12);
    EXPECT_EQ(gNotices[0].systemEntry10.green, 34);
    EXPECT_EQ(gNotices[0].systemEntry10.blue, 56);
    // Installed again, it tells nobody.
    gNotices.clear();
    Send(first, msgUpdateSystemPalette);
    EXPECT_TRUE(gNotices.empty());

    ObjectHandle second = NewPalette();
    ObjectHandle secondDependent = NewDependent(second);
    gNotices.clear();
    Send(second, msgUpdateSystemPalette);
    // The dependents of the palette being replaced hear first, then those of the new one.
    ASSERT_EQ(gNotices.size(), 2u);
    EXPECT_EQ(gNotices[0].dependent, firstDependent);
    EXPECT_EQ(gNotices[0].code, kPaletteNoLongerInstalled);
    EXPECT_EQ(gNotices[1].dependent, secondDependent);
    EXPECT_EQ(gNotices[1].code, kPaletteJustInstalled);
    EXPECT_EQ(Send(first, msgIsInstalledPalette), 0);
    EXPECT_EQ(Send(second, msgIsInstalledPalette), 1);

    // A palette not installed changes without touching the system's.
    gNotices.clear();
    const uint8_t other[4] = {99, 99, 99, 0};
    Send(first, msgSetColorEntry, 10, other);
    ASSERT_EQ(gNotices.size(), 1u);
    // The dependent still hears of the change, but the system's entry 10 belongs to the second
    // palette and doesn't take the 99.
    EXPECT_NE(gNotices[0].systemEntry10.red, 99);

    // Once the installed one is gone, the next install tells no one it left.
    Send(second, msgDispose);
    // Cleared after the disposal, so anything that disposal itself sends isn't counted. The single
    // notice left is the new installation's.
    gNotices.clear();
    Send(first, msgUpdateSystemPalette);
    ASSERT_EQ(gNotices.size(), 1u);
    EXPECT_EQ(gNotices[0].code, kPaletteJustInstalled);
}

}  // namespace
