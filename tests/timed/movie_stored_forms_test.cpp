// tests/timed/movie_stored_forms_test.cpp: the movie's settings block byte
// for byte, its older versions and their rules, and the object stream of
// contents and timed messages, damaged streams included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/timed/qrvmov_p/movie_model.h"

namespace qrvmovie {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks the two stored forms of a movie at the level of bytes, both of them big-endian. The
// settings block is a fixed 316 bytes whose version and length decide how much of it is read into
// a MovieSettings that already holds defaults. The object stream starts with a version, followed
// by a tagged header with the contents and another with the timed messages. Valid data is written
// and read back, then versions, lengths and counts are altered in place to see which fields or
// streams are refused. The small helpers do their own byte handling, so the expected bytes don't
// come from the code under test.
uint32_t Get32(const uint8_t* at) {
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }
// Overwrites four bytes in place, highest first, to alter a finished block: 0x103 becomes 00 00 01
// 03. Put32 appends to a stream instead.
void Set32(uint8_t* at, uint32_t value) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (24 - 8 * k));
}
void Set16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}
void Put32(Bytes& out, uint32_t value) {
    // The counter must be signed, since the loop ends when the shift passes 0 and becomes -8.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Differs from the 0x0203 that Unusual uses, so a font read from a block can be told from one that
// was merely left in place.
constexpr uint16_t kFont = 1;

Bytes Block(const MovieSettings& settings, bool automaticDuration = false) {
    // Filled with 0xEE first, so that a byte the writer misses doesn't pass for a stored zero.
    Bytes block(kMovieSettingsBytes, 0xEE);
    WriteMovieSettingsBlock(settings, automaticDuration, block.data());
    return block;
}

// Every field set apart from its default.
MovieSettings Unusual() {
    MovieSettings s = DefaultMovieSettings(0x0203, kPlayerMvsk);
    s.autoResize = 0;
    s.style = kStyleShadow;
    // The file name is a length byte followed by its characters, here 5 and "a.mov".
    s.movieFile[0] = 5;
    std::memcpy(s.movieFile + 1, "a.mov", 5);
    s.showName = 1;
    s.textSize = 18;
    s.textStyle = 3;
    s.textColor = 7;
    s.units = kUnitsSeconds;
    s.playDirection = 0;
    // Four different bytes in each of these two values, so that a swapped or shifted byte shows.
    s.playStart = 0x01020304;
    s.playDuration = 0x05060708;
    s.playNumber = 9;
    s.reverseOnReplay = 1;
    s.blocking = 1;
    s.playRate = 20000000;
    s.messageDropTime = 750;
    s.dropMessages = 1;
    s.labelAlign = -1;
    s.playVolume = 40;
    s.overlaid = 1;
    s.durationUnits = 11;
    // Agrees with the 11 units above, counted in seconds: 11 * 1000.
    s.durationMs = 11000;
    s.controllerVisible = 1;
    s.timeScale = 600;
    return s;
}

TEST(MovieSettingsBlock, ANewMoviesBlockHoldsTheDefaultsBigEndianAtTheirOffsets) {
    const Bytes b = Block(DefaultMovieSettings(0x0102, kPlayerMvqt));
    ASSERT_EQ(b.size(), 316u);
    struct Row {
        size_t at;
        int width;
        uint32_t value;
    };
    // Each row is an offset, a width in bytes and the value expected there. The font 0x0102
    // appears twice, as its low byte 0x02 at 266 and in full at 314, which serves both older and
    // newer readers.
    const Row rows[] = {
        {0, 4, 0x105},  {4, 2, 316},  {6, 1, 1},     {7, 1, 2},        {8, 1, 0},          {264, 1, 1},   {265, 1, 0},
        {266, 1, 0x02}, {267, 1, 12}, {268, 1, 0},   {269, 1, 255},    {270, 1, 3},        {271, 1, 1},   {272, 4, 0},
        {276, 4, 0},    {280, 2, 1},  {282, 1, 0},   {283, 1, 0},      {284, 4, 10000000}, {288, 4, 500}, {292, 1, 0},
        {293, 1, 0},    {294, 2, 1},  {296, 2, 100}, {298, 1, 0},      {299, 1, 0},        {300, 4, 0},   {304, 4, 0},
        {308, 1, 0},    {309, 1, 0},  {310, 4, 0},   {314, 2, 0x0102},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        const uint32_t stored = row.width == 4 ? Get32(&b[row.at]) : row.width == 2 ? Get16(&b[row.at]) : b[row.at];
        EXPECT_EQ(stored, row.value);
    }
}

TEST(MovieSettingsBlock, EveryFieldComesBackFromItsBlock) {
    const MovieSettings written = Unusual();
    const Bytes b = Block(written);
    MovieSettings read = DefaultMovieSettings(kFont, kPlayerMvqt);
    bool automatic = true;
    const MovieSettingsRead outcome = ReadMovieSettingsBlock(b.data(), b.size(), read, automatic);
    EXPECT_TRUE(outcome.taken);
    EXPECT_FALSE(outcome.recomputeDurations);
    // Writing the settings out again compares the stored fields in one step, without a list of
    // them here.
    EXPECT_EQ(Block(read), b);
    EXPECT_EQ(read.labelFont, 0x0203);
    EXPECT_EQ(read.playerKind, kPlayerMvsk);
    EXPECT_FALSE(automatic);  // a stored duration stops it following the movie
}

TEST(MovieSettingsBlock, AnAutomaticDurationIsWrittenAsZeroAndStaysOn) {
    MovieSettings s = DefaultMovieSettings(kFont, kPlayerMvqt);
    // The duration is set to 4321 but stored as 0 because it follows the movie. On reading, a
    // stored 0 means the same and leaves the automatic flag on.
    s.playDuration = 4321;
    const Bytes b = Block(s, true);
    EXPECT_EQ(Get32(&b[276]), 0u);
    MovieSettings read = DefaultMovieSettings(kFont, kPlayerMvqt);
    bool automatic = true;
    ReadMovieSettingsBlock(b.data(), b.size(), read, automatic);
    EXPECT_TRUE(automatic);
    EXPECT_EQ(read.playDuration, 0u);
}

TEST(MovieSettingsBlock, AFirstVersionRecordGivesAVisibleLabelOfColourZeroColour255) {
    struct Row {
        uint8_t style;
        uint8_t showName;
        uint8_t colour;
        uint32_t version;
        uint8_t expected;
    };
    // Colour 0 becomes 255 only when the version is 0x101, the name is shown, the style is opaque,
    // rectangle or control, and the stored colour is 0. Each of the later rows breaks one of these
    // conditions and keeps its stored colour.
    const Row rows[] = {
        {kStyleOpaque, 1, 0, 0x101, 255}, {kStyleRectangle, 1, 0, 0x101, 255}, {kStyleControl, 1, 0, 0x101, 255},
        {kStyleShadow, 1, 0, 0x101, 0},   {kStyleTransparent, 1, 0, 0x101, 0}, {kStyleOpaque, 0, 0, 0x101, 0},
        {kStyleOpaque, 1, 9, 0x101, 9},   {kStyleOpaque, 1, 0, 0x102, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "style " << int{row.style} << " version " << row.version);
        MovieSettings s = DefaultMovieSettings(kFont, kPlayerMvqt);
        s.style = row.style;
        s.showName = row.showName;
        s.textColor = row.colour;
        Bytes b = Block(s);
        // Only the version is altered; the rest of the block keeps the current layout. After
        // reading, the settings carry the current version again.
        Set32(&b[0], row.version);
        MovieSettings read = DefaultMovieSettings(kFont, kPlayerMvqt);
        bool automatic = true;
        ReadMovieSettingsBlock(b.data(), b.size(), read, automatic);
        EXPECT_EQ(read.textColor, row.expected);
        EXPECT_EQ(read.version, kMovieSettingsVersion);
    }
}

// The length field says 316, but for this version reading stops after offset 298. The fields
// beyond keep their defaults, and a length above 299 is what asks for the durations to be worked
// out again.
TEST(MovieSettingsBlock, AVersion103RecordIsReadOnlyUpTo299BytesWhateverItsLengthSays) {
    Bytes b = Block(Unusual());
    Set32(&b[0], 0x103);
    // Differs from the low byte of the font at 314, so the check below shows which of the two
    // places was read.
    b[266] = 0x44;
    const MovieSettings defaults = DefaultMovieSettings(kFont, kPlayerMvqt);
    MovieSettings read = defaults;
    bool automatic = true;
    const MovieSettingsRead outcome = ReadMovieSettingsBlock(b.data(), b.size(), read, automatic);
    EXPECT_TRUE(outcome.taken);
    EXPECT_TRUE(outcome.recomputeDurations);
    EXPECT_EQ(read.overlaid, 1);  // offset 298, inside
    EXPECT_EQ(read.durationUnits, defaults.durationUnits);
    EXPECT_EQ(read.durationMs, defaults.durationMs);
    EXPECT_EQ(read.controllerVisible, defaults.controllerVisible);
    EXPECT_EQ(read.timeScale, defaults.timeScale);
    // Before 0x105 the font is the byte at 266.
    EXPECT_EQ(read.labelFont, 0x44);
    EXPECT_EQ(read.length, 316);

    // With a length of 299 or less nothing asks for new durations.
    Set16(&b[4], 299);
    read = defaults;
    EXPECT_FALSE(ReadMovieSettingsBlock(b.data(), b.size(), read, automatic).recomputeDurations);
}

TEST(MovieSettingsBlock, AShortRecordLeavesTheFieldsPastItsLength) {
    Bytes b = Block(Unusual());
    Set32(&b[0], 0x104);
    // 272 bytes cover offsets 0 to 271. The play direction at 271 is the last field taken and the
    // play start at 272 the first one left. The duration at 276 isn't reached either, so the
    // automatic flag stays on.
    Set16(&b[4], 272);
    const MovieSettings defaults = DefaultMovieSettings(kFont, kPlayerMvqt);
    MovieSettings read = defaults;
    bool automatic = true;
    ReadMovieSettingsBlock(b.data(), b.size(), read, automatic);
    EXPECT_EQ(read.units, kUnitsSeconds);  // 270
    EXPECT_EQ(read.playDirection, 0);  // 271
    EXPECT_EQ(read.playStart, defaults.playStart);  // 272 on
    EXPECT_EQ(read.playRate, defaults.playRate);
    EXPECT_TRUE(automatic);
}

TEST(MovieSettingsBlock, AnUnknownVersionOrADamagedRecordLeavesTheSettings) {
    struct Row {
        const char* name;
        uint32_t version;
        uint16_t length;
        size_t available;
    };
    // The rows alter the version or cut the bytes available. A record that claims 316 bytes with
    // 315 at hand is refused whole instead of being read in part.
    const Row rows[] = {
        {"version 0x106", 0x106, 316, 316},
        {"version 0x100", 0x100, 316, 316},
        {"longer than its bytes", 0x105, 316, 315},
        {"no length field", 0x105, 316, 5},
        {"no version", 0x105, 316, 3},
        {"nothing", 0x105, 316, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes b = Block(Unusual());
        Set32(&b[0], row.version);
        Set16(&b[4], row.length);
        MovieSettings read = DefaultMovieSettings(kFont, kPlayerMvqt);
        // The settings are written out before and after the call, which shows that a refusal
        // leaves no half-read fields behind.
        const Bytes before = Block(read);
        bool automatic = true;
        EXPECT_FALSE(ReadMovieSettingsBlock(b.data(), row.available, read, automatic).taken);
        EXPECT_EQ(Block(read), before);
        EXPECT_TRUE(automatic);
        EXPECT_EQ(read.version, kMovieSettingsVersion);
    }
    // A negative length copies nothing and still counts as read.
    Bytes b = Block(Unusual());
    // As a signed number this is -16. It isn't greater than the bytes available, so the record
    // passes as read with nothing copied.
    Set16(&b[4], 0xFFF0);
    MovieSettings read = DefaultMovieSettings(kFont, kPlayerMvqt);
    const Bytes before = Block(read);
    bool automatic = true;
    EXPECT_TRUE(ReadMovieSettingsBlock(b.data(), b.size(), read, automatic).taken);
    EXPECT_EQ(Block(read), before);
}

TEST(MovieSettingsBlock, AStoredPlayNumberOfZeroTurnsPlayForeverOn) {
    MovieSettings s = DefaultMovieSettings(kFont, kPlayerMvqt);
    // Only the play number is set, and playForever is left alone. The reader must derive it from
    // the 0, which itself stays 0.
    s.playNumber = 0;
    const Bytes b = Block(s);
    MovieSettings read = DefaultMovieSettings(kFont, kPlayerMvqt);
    bool automatic = true;
    ReadMovieSettingsBlock(b.data(), b.size(), read, automatic);
    EXPECT_EQ(read.playForever, 1);
    EXPECT_EQ(read.playNumber, 0);
}

// Streams.
const uint8_t kHi[] = "\x02hi";

// Four bytes of version and two headers of eight, a tag and a number each, make 20. Both headers
// are written even when nothing follows them.
TEST(MovieStream, AnEmptyStreamIsTwentyBytesOfVersionAndTwoEmptyHeaders) {
    EXPECT_EQ(MovieStreamBytes(0, {}), 20);
    Bytes out(20, 0xEE);
    WriteMovieStream(nullptr, 0, {}, out.data());
    const Bytes expected = {0, 0, 1, 1, 'M', 'P', 'E', 'G', 0, 0, 0, 0, 'P', 'M', 'S', 'G', 0, 0, 0, 0};
    EXPECT_EQ(out, expected);
}

TEST(MovieStream, ContentsAndMessagesAreWrittenInOrderAndAnOddLengthIsAnsweredEven) {
    const uint8_t contents[] = {7, 8, 9};
    const std::vector<StreamMessage> messages = {{1000, kHi}, {2000, nullptr}};
    const int64_t bytes = MovieStreamBytes(3, messages);
    // A message takes four bytes of time, a length byte and its name: 7 for "hi" and 5 for the
    // null name, which is stored as length 0. The sum is 35, and only the answered length is
    // rounded up to 36; the writer fills 35 bytes.
    EXPECT_EQ(bytes, 4 + 8 + 3 + 8 + (4 + 3) + (4 + 1));
    EXPECT_EQ(RoundedMovieStreamLength(bytes), 36);
    EXPECT_EQ(RoundedMovieStreamLength(20), 20);
    Bytes out(static_cast<size_t>(bytes));
    WriteMovieStream(contents, 3, messages, out.data());
    // The times appear as 0x3E8 for 1000 and 0x7D0 for 2000. The message header holds the number
    // of entries, while the contents header holds a size in bytes.
    const Bytes expected = {0,   0, 1, 1, 'M', 'P', 'E', 'G', 0,    0, 0,   3,   7, 8, 9, 'P',  'M', 'S',
                            'G', 0, 0, 0, 2,   0,   0,   3,   0xE8, 2, 'h', 'i', 0, 0, 7, 0xD0, 0};
    EXPECT_EQ(out, expected);

    MovieStreamParts parts;
    ASSERT_EQ(ParseMovieStream(out.data(), out.size(), parts), StreamRead::kRead);
    ASSERT_TRUE(parts.hasContents);
    EXPECT_EQ(Bytes(parts.contents, parts.contents + parts.contentsSize), (Bytes{7, 8, 9}));
    ASSERT_TRUE(parts.hasMessages);
    ASSERT_EQ(parts.messages.size(), 2u);
    EXPECT_EQ(parts.messages[0].timeMs, 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(parts.messages[0].name) + 1, parts.messages[0].name[0]), "hi");
    EXPECT_EQ(parts.messages[1].timeMs, 2000u);
    EXPECT_EQ(parts.messages[1].name[0], 0);
}

TEST(MovieStream, TheOldVersionHoldsNothingButContents) {
    // In version 0x100 there are no headers: whatever follows the four version bytes is the
    // contents, here three bytes.
    const Bytes stream = {0, 0, 1, 0, 'a', 'b', 'c'};
    MovieStreamParts parts;
    ASSERT_EQ(ParseMovieStream(stream.data(), stream.size(), parts), StreamRead::kRead);
    EXPECT_TRUE(parts.hasContents);
    EXPECT_EQ(Bytes(parts.contents, parts.contents + parts.contentsSize), (Bytes{'a', 'b', 'c'}));
    EXPECT_FALSE(parts.hasMessages);
}

TEST(MovieStream, HeadersWithOtherTagsOrNoEntriesAreSkipped) {
    // Without "MPEG" the second header follows the first at once.
    Bytes stream = {0, 0, 1, 1, 'X', 'X', 'X', 'X', 0, 0, 0, 9, 'P', 'M', 'S', 'G', 0, 0, 0, 1, 0, 0, 0, 5, 0};
    MovieStreamParts parts;
    ASSERT_EQ(ParseMovieStream(stream.data(), stream.size(), parts), StreamRead::kRead);
    EXPECT_FALSE(parts.hasContents);
    ASSERT_EQ(parts.messages.size(), 1u);
    EXPECT_EQ(parts.messages[0].timeMs, 5u);

    const Bytes noMessages = {0, 0, 1, 1, 'M', 'P', 'E', 'G', 0, 0, 0, 0, 'P', 'M', 'S', 'G', 0, 0, 0, 0};
    // The same parts object still holds the message of the parse before, so the flags also show
    // that each parse starts afresh.
    ASSERT_EQ(ParseMovieStream(noMessages.data(), noMessages.size(), parts), StreamRead::kRead);
    EXPECT_FALSE(parts.hasContents);
    EXPECT_FALSE(parts.hasMessages);

    const Bytes otherVersion = {0, 0, 1, 2, 'M', 'P', 'E', 'G', 0, 0, 0, 0, 'P', 'M', 'S', 'G', 0, 0, 0, 0};
    // A whole version that isn't known gives kNothing, and so does a stream of no bytes. That
    // differs from kRefused, the answer to a stream that breaks off or contradicts itself.
    EXPECT_EQ(ParseMovieStream(otherVersion.data(), otherVersion.size(), parts), StreamRead::kNothing);
    EXPECT_EQ(ParseMovieStream(otherVersion.data(), 0, parts), StreamRead::kNothing);
}

TEST(MovieStream, SizesCountsAndNamesPastTheStreamAreRefused) {
    // The size written in the header and the number of bytes really added are separate arguments,
    // so that a row can make them disagree. The count and the entries are separate for the same
    // reason.
    auto stream = [](uint32_t contentsSize, size_t contentsBytes, uint32_t count, const Bytes& entries) {
        Bytes s = {0, 0, 1, 1, 'M', 'P', 'E', 'G'};
        Put32(s, contentsSize);
        s.insert(s.end(), contentsBytes, 0x55);
        s.insert(s.end(), {'P', 'M', 'S', 'G'});
        Put32(s, count);
        s.insert(s.end(), entries.begin(), entries.end());
        return s;
    };
    struct Row {
        const char* name;
        Bytes bytes;
    };
    // A size of 12 takes the four contents bytes and the eight of the second header, so no header
    // is left to read. Three entries are claimed where ten bytes hold two of the smallest size,
    // five. The 40000 entries do have all their bytes, so it is the count alone that has them
    // refused.
    const Row rows[] = {
        {"contents size past the end", stream(100, 4, 0, {})},
        {"contents size of the whole rest", stream(12, 4, 0, {})},
        {"more entries than bytes", stream(0, 0, 3, {0, 0, 0, 1, 0, 0, 0, 0, 2, 0})},
        {"a name past the end", stream(0, 0, 1, {0, 0, 0, 1, 9, 'a', 'b'})},
        {"an entry cut in its time", stream(0, 0, 1, {0, 0, 0})},
        {"more entries than a list holds", stream(0, 0, 40000, Bytes(40000 * 5, 0))},
        {"no second header", {0, 0, 1, 1, 'M', 'P', 'E', 'G', 0, 0, 0, 0, 'P', 'M', 'S'}},
        {"no first header", {0, 0, 1, 1, 'M', 'P', 'E'}},
        {"no whole version", {0, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MovieStreamParts parts;
        EXPECT_EQ(ParseMovieStream(row.bytes.data(), row.bytes.size(), parts), StreamRead::kRefused);
    }
    // The last byte of a name may be the stream's last.
    const Bytes exact = stream(0, 0, 1, {0, 0, 0, 1, 2, 'a', 'b'});
    MovieStreamParts parts;
    EXPECT_EQ(ParseMovieStream(exact.data(), exact.size(), parts), StreamRead::kRead);
}

}  // namespace
}  // namespace qrvmovie
