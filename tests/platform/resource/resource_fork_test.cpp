// tests/platform/resource/resource_fork_test.cpp: the Macintosh resource
// forks a module carries, read back by a reader of this test's own that
// checks every field of the fork format.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/kernel/resource.h"
#include "tests/platform/resource/resource_bytes_fixture.h"
#include "tests/platform/resource/restest_fixture.h"

namespace {

// Parses Macintosh resource forks taken from a module and compares each entry with bytes written
// out by hand. ReadFork walks header, map, type list and references in that order, since each
// gives the offset of the next, and reports every mismatch while it can still go on. The
// big-endian readers do not check bounds, so the length checks before them guard the reads. Rows
// gives the expected content by slot for one test; the colour cursor is checked field by field in
// another. The last test makes sure that types without resources get no fork.
struct ForkEntry {
    int16_t id;
    std::optional<std::string> name;
    Bytes data;
};

// Both bytes must lie inside the vector; the caller checks that.
uint32_t Be16At(const Bytes& b, size_t at) { return static_cast<uint32_t>(b[at] << 8 | b[at + 1]); }
uint32_t Be24At(const Bytes& b, size_t at) { return b[at] << 16 | Be16At(b, at + 1); }
uint32_t Be32At(const Bytes& b, size_t at) { return Be16At(b, at) << 16 | Be16At(b, at + 2); }

// The range runs from from up to but not including to; an empty range counts as zero.
bool AllZero(const Bytes& b, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

// Reads a fork that holds the one type `type`, checking the header, the map,
// the type list, every reference and the name and data areas against each
// other. Failures are reported; the entries read so far are answered.
std::vector<ForkEntry> ReadFork(const Bytes& fork, const std::string& type)
{
    std::vector<ForkEntry> entries;
    // The least a fork can hold: a 256-byte header, 28 bytes at the head of the map and 10 for a
    // type list with one type, 294 together.
    if (fork.size() < 256 + 28 + 10) {
        ADD_FAILURE() << "fork of " << fork.size() << " bytes is too short";
        return entries;
    }
    uint32_t dataOffset = Be32At(fork, 0), mapOffset = Be32At(fork, 4);
    uint32_t dataLength = Be32At(fork, 8), mapLength = Be32At(fork, 12);
    EXPECT_EQ(dataOffset, 256u);
    EXPECT_EQ(mapOffset, dataOffset + dataLength);
    EXPECT_EQ(mapOffset + mapLength, fork.size());
    EXPECT_TRUE(AllZero(fork, 16, 256)) << "reserved header bytes";
    // An EXPECT above records a failure but does not stop, so a bad offset must be caught here
    // before it is used to read.
    if (mapOffset + 28 > fork.size())
        return entries;
    EXPECT_TRUE(AllZero(fork, mapOffset, mapOffset + 24)) << "map header copy, next map, file, attributes";
    // Both list offsets are counted from the start of the map, not of the fork.
    uint32_t typeList = mapOffset + Be16At(fork, mapOffset + 24);
    uint32_t nameList = mapOffset + Be16At(fork, mapOffset + 26);
    EXPECT_EQ(typeList, mapOffset + 28);
    EXPECT_EQ(Be16At(fork, typeList), 0u) << "number of types - 1";
    EXPECT_EQ(std::string(fork.begin() + typeList + 2, fork.begin() + typeList + 6), type);
    // The fork stores the number less one: a stored 0 means one resource.
    uint32_t count = Be16At(fork, typeList + 6) + 1;
    // This offset counts from the start of the type list, so 10 puts the references right behind
    // its single type.
    uint32_t references = typeList + Be16At(fork, typeList + 8);
    EXPECT_EQ(references, typeList + 10);
    // Each reference takes 12 bytes.
    EXPECT_EQ(nameList, references + 12 * count) << "the name list follows the references";
    if (nameList > fork.size())
        return entries;
    // These two hold where the next data entry and the next name must begin; a gap or an overlap
    // shows up as a mismatch.
    uint32_t expectedData = 0;
    uint32_t expectedName = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = references + 12 * i;
        ForkEntry entry;
        // Ids are signed, so 0xFFFF would read as -1.
        entry.id = static_cast<int16_t>(Be16At(fork, at));
        uint32_t nameOffset = Be16At(fork, at + 2);
        EXPECT_EQ(fork[at + 4], 0) << "attributes";
        // The attribute byte and this 24-bit offset share four bytes, hence the odd position. It
        // counts from the data area.
        uint32_t data = Be24At(fork, at + 5);
        EXPECT_EQ(Be32At(fork, at + 8), 0u) << "reserved handle";
        if (!entries.empty()) {
            // Strictly less, so a repeated id fails too.
            EXPECT_LT(entries.back().id, entry.id) << "references in ascending id order";
        }
        // 0xFFFF marks a resource without a name, which leaves entry.name unset rather than empty.
        if (nameOffset != 0xFFFF) {
            EXPECT_EQ(nameOffset, expectedName) << "names back to back in reference order";
            // The length byte must be inside the fork before it is read, so the first test has to
            // come first.
            if (nameList + nameOffset >= fork.size() || nameList + nameOffset + 1 + fork[nameList + nameOffset] > fork.size()) {
                ADD_FAILURE() << "name past the fork's end";
                return entries;
            }
            uint32_t length = fork[nameList + nameOffset];
            entry.name = std::string(fork.begin() + nameList + nameOffset + 1,
                                     fork.begin() + nameList + nameOffset + 1 + length);
            // One length byte and then the text: after "Frame" at offset 0 the next name must
            // start at 6.
            expectedName = nameOffset + 1 + length;
        }
        EXPECT_EQ(data, expectedData) << "data entries back to back in reference order";
        // Each entry begins with a four-byte length. That field is checked first, then the bytes
        // it promises.
        if (dataOffset + data + 4 > mapOffset || dataOffset + data + 4 + Be32At(fork, dataOffset + data) > mapOffset) {
            ADD_FAILURE() << "data entry past the data area";
            return entries;
        }
        uint32_t length = Be32At(fork, dataOffset + data);
        entry.data.assign(fork.begin() + dataOffset + data + 4, fork.begin() + dataOffset + data + 4 + length);
        // An 8-byte resource at offset 0 puts the next one at 0 + 4 + 8 = 12.
        expectedData = data + 4 + length;
        entries.push_back(entry);
    }
    EXPECT_EQ(expectedData, dataLength) << "the data area holds exactly the entries";
    // Together with the check above, this leaves no room for stray bytes behind the last entry or
    // the last name.
    EXPECT_EQ(nameList + expectedName, fork.size()) << "the map ends with the name list";
    return entries;
}

struct ExpectedResource {
    int16_t id;
    std::optional<std::string> name;
    Bytes data;
};

struct ForkRow {
    int slot;
    std::string type;
    std::vector<ExpectedResource> resources;
};

// Sixteen rows of 16 bits for the image (1 + 6 + 2 + 6 + 1) and for the mask (2 + 12 + 2), then
// the two hot spot numbers: 68 bytes.
Bytes CursorImage()
{
    Bytes image = Be16(0xFFFF) + Repeat(Be16(0x8001), 6) + Repeat(Be16(0x8181), 2) + Repeat(Be16(0x8001), 6) +
                  Be16(0xFFFF);
    Bytes mask = Repeat(Be16(0xFFFF), 2) + Repeat(Be16(0xC003), 12) + Repeat(Be16(0xFFFF), 2);
    return image + mask + Be16(7) + Be16(8);
}

// 32 rows of 32 bits, an outline one pixel wide, 128 bytes.
Bytes FrameIcon() { return Be32(0xFFFFFFFF) + Repeat(Be32(0x80000001), 30) + Be32(0xFFFFFFFF); }

// The order is QuickDraw's: top, left, bottom, right. The casts keep the bit pattern of negative
// numbers.
Bytes Rect(int16_t top, int16_t left, int16_t bottom, int16_t right)
{
    return Be16(static_cast<uint16_t>(top)) + Be16(static_cast<uint16_t>(left)) +
           Be16(static_cast<uint16_t>(bottom)) + Be16(static_cast<uint16_t>(right));
}

Bytes ColorIcon()
{
    Bytes bounds = Rect(0, 0, 2, 4);
    // 50 bytes for an image 4 wide and 2 high, at 2 bits a pixel. The top bit in 0x8002 marks a
    // pixel map; the row length itself is 2 bytes.
    Bytes pixelMap = Be32(0) + Be16(0x8002) + bounds + Be16(0) + Be16(0) + Be32(0) + Be32(0x00480000) +
                     Be32(0x00480000) + Be16(0) + Be16(2) + Be16(1) + Be16(2) + Be32(0) + Be32(0) + Be32(0);
    Bytes bitMap = Be32(0) + Be16(2) + bounds;
    Bytes mask = Bytes{0xE0, 0x00, 0x30, 0x00};
    Bytes icon = Bytes{0xC0, 0x00, 0x10, 0x00};  // black and red are dark, green is not
    // Eight bytes of head with the number of colours less one, then index, red, green and blue for
    // each: black, red, green.
    Bytes table = Be32(0) + Be16(0) + Be16(2) + Be16(0) + Be16(0) + Be16(0) + Be16(0) + Be16(1) + Be16(0xFFFF) +
                  Be16(0) + Be16(0) + Be16(2) + Be16(0) + Be16(0xFFFF) + Be16(0);
    // 0x18 is 00 01 10 00, so black, red, green and index 0; the mask's 0xE0 keeps the first
    // three. In the second row 0x08 with mask 0x30 leaves green and black.
    Bytes pixels = Bytes{0x18, 0x00, 0x08, 0x00};
    return pixelMap + bitMap + bitMap + Be32(0) + mask + icon + table + pixels;
}

const std::vector<ForkRow>& Rows()
{
    // Built once, on the first call. Counts in the data follow each format: DITL stores its items
    // less one, so 3 means four items, while STR# and PAT# store the plain number.
    static const std::vector<ForkRow> rows = {
        {1, "ICON", {{3, std::nullopt, Be32(0x80000001) + Be32(0)}, {128, "Frame", FrameIcon()}}},
        {2, "CURS", {{1001, "Busy1", CursorImage()}}},
        {3, "DLOG", {{1050, "Alert", Rect(40, 40, 140, 340) + Be16(1) + Bytes{0, 0, 0, 0} + Be32(7) + Be16(1050) +
                                         Bytes{0, 0} + Be16(0)}}},
        {4, "DITL", {{1050, std::nullopt,
                      Be16(3) +
                      Be32(0) + Rect(70, 220, 90, 290) + Bytes{4, 2} + Text("OK") +
                      Be32(0) + Rect(10, 60, 60, 290) + Bytes{0x88, 2} + Text("^0") +
                      Be32(0) + Rect(10, 20, 42, 52) + Bytes{32, 2} + Be16(1) +
                      Be32(0) + Rect(0, 0, 0, 0) + Bytes{0, 0}}}},
        {5, "ALRT", {{1050, std::nullopt, Rect(40, 40, 140, 340) + Be16(1050) + Be16(0) + Be16(0)}}},
        {6, "STR ", {{128, std::nullopt, Bytes{5} + Text("Hello")}}},
        {7, "STR#", {{1, "Errors", Be16(2) + Bytes{5} + Text("first") + Bytes{6} + Text("\x83\x47\x83\x89\x81\x5b")}}},
        {8, "PAT#", {{2001, std::nullopt, Be16(2) + Repeat(Bytes{0xAA, 0x55}, 4) + Repeat(Bytes{0}, 8)}}},
        {10, "cicn", {{200, std::nullopt, ColorIcon()}}},
    };
    return rows;
}

}  // namespace

TEST(ResourceFork, EachSlotOfTheLibraryHoldsItsTypeByteForByte)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    for (const ForkRow& row : Rows()) {
        SCOPED_TRACE(row.type);
        Bytes fork = ResourceBytes(library.Handle(), MAKEINTRESOURCE(row.slot), MAKEINTRESOURCE(kMacForkResourceType));
        std::vector<ForkEntry> entries = ReadFork(fork, row.type);
        // Stops the test on a difference, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(entries.size(), row.resources.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(row.resources[i].id);
            EXPECT_EQ(entries[i].id, row.resources[i].id);
            // Comparing the optionals tells a missing name from an empty one.
            EXPECT_EQ(entries[i].name, row.resources[i].name);
            EXPECT_EQ(Hex(entries[i].data), Hex(row.resources[i].data));
        }
    }
}

TEST(ResourceFork, AColorCursorPointsAtItsPixelMapPixelsAndColorTable)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    Bytes fork = ResourceBytes(library.Handle(), MAKEINTRESOURCE(9), MAKEINTRESOURCE(kMacForkResourceType));
    std::vector<ForkEntry> entries = ReadFork(fork, "crsr");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, 300);
    const Bytes& crsr = entries[0].data;
    // Two colours and transparent: one bit a pixel, rows of 2 bytes.
    ASSERT_EQ(crsr.size(), 96u + 50u + 32u + 8u + 2u * 8u);
    EXPECT_EQ(Be16At(crsr, 0), 0x8001u);
    // The parts follow each other: the pixel map at 96 with 50 bytes, the pixels at 146 with 32,
    // the colour table at 178.
    EXPECT_EQ(Be32At(crsr, 2), 96u);
    EXPECT_EQ(Be32At(crsr, 6), 146u);
    // The one-bit image fills bytes 20 to 51 and the mask 52 to 83, each 16 rows of 2 bytes; the
    // hot spot follows at 84.
    EXPECT_EQ(Be16At(crsr, 20), 0xC000u) << "first row of the one-bit image: two black pixels";
    EXPECT_EQ(Be16At(crsr, 22), 0xE000u) << "second row: red counts as dark";
    EXPECT_EQ(Be16At(crsr, 52), 0xC000u) << "first row of the mask";
    EXPECT_EQ(Be16At(crsr, 54), 0xE000u) << "second row of the mask";
    EXPECT_EQ(Be32At(crsr, 84), 0u) << "hot spot 0, 0";
    EXPECT_EQ(Be16At(crsr, 96 + 4), 0x8002u) << "pixel map row length";
    EXPECT_EQ(Be32At(crsr, 96 + 22), 0x00480000u) << "72 dots per inch";
    EXPECT_EQ(Be32At(crsr, 96 + 26), 0x00480000u);
    EXPECT_EQ(Be16At(crsr, 96 + 32), 1u) << "pixel size";
    EXPECT_EQ(Be32At(crsr, 96 + 42), 146u + 32u) << "colour table offset";
    // 0x4000 sets only the second pixel: of the three that the mask shows in this row, the middle
    // one is red and the others are index 0.
    EXPECT_EQ(Be16At(crsr, 146 + 2), 0x4000u) << "second row of pixels: red is index 1";
    EXPECT_EQ(Be16At(crsr, 178 + 6), 1u) << "colour table: entries - 1";
    // The table's head takes 8 bytes and each entry 8, so the second entry starts 16 bytes in.
    EXPECT_EQ(Be16At(crsr, 178 + 16), 1u) << "second entry's pixel value";
    EXPECT_EQ(Be16At(crsr, 178 + 18), 0xFFFFu) << "second entry's red";
}

TEST(ResourceFork, SlotsWithoutResourcesHaveNoFork)
{
    HINSTANCE program = GetModuleHandle(nullptr);
    // The test program's resources hold only a "STR " resource.
    EXPECT_NE(FindResource(program, MAKEINTRESOURCE(6), MAKEINTRESOURCE(kMacForkResourceType)), nullptr);
    // Slot 6 is left out because the program does have that fork; 11 lies past the slots the
    // library tests read.
    for (int slot : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(FindResource(program, MAKEINTRESOURCE(slot), MAKEINTRESOURCE(kMacForkResourceType)), nullptr);
    }
}
