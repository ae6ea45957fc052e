// tests/timed/path_stored_forms_test.cpp: the path's settings block and object
// stream, byte for byte, their older versions, and damaged or unallocatable
// streams leaving the path as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <memory_resource>
#include <new>
#include <vector>

#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the most significant byte first, the order of the stored blocks: 0x01020304 goes out as
// 01 02 03 04. Put16 and Get32 follow the same order.
void Put32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
void Put16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}
// There is no bounds check, so at + 3 has to lie inside the buffer. The shifted bytes are widened
// to uint32_t first, because a byte of 0x80 or more moved up 24 places as an int would reach the
// sign bit.
uint32_t Get32(const Bytes& in, size_t at) {
    return (uint32_t{in[at]} << 24) | (uint32_t{in[at + 1]} << 16) | (uint32_t{in[at + 2]} << 8) | in[at + 3];
}

// A leg as an old stream holds it: `size` of its 64 bytes.
void PutLeg(Bytes& out, size_t size, int16_t startH, int32_t duration, int32_t flip) {
    // The full 64 bytes are built first and cut at the end, so the field order stands in one
    // place. A size of 56 stops before the centre, and 60 stops before the last field, the
    // duration in milliseconds.
    Bytes leg;
    Put32(leg, kCurveBezier);
    Put16(leg, 1), Put16(leg, static_cast<uint16_t>(startH));  // start
    Put16(leg, 3), Put16(leg, 4);  // end
    Put16(leg, 5), Put16(leg, 6);  // control 1
    Put16(leg, 7), Put16(leg, 8);  // control 2
    Put32(leg, static_cast<uint32_t>(duration));
    Put32(leg, static_cast<uint32_t>(flip));
    Put32(leg, 25);  // length
    leg.insert(leg.end(), {10, 20, 1, 0});
    Put16(leg, 40), Put16(leg, 41);
    Put16(leg, 42), Put16(leg, 43);
    Put32(leg, 77);  // radius
    Put16(leg, 90), Put16(leg, static_cast<uint16_t>(-45));
    leg.insert(leg.end(), {0, 1, 0, 0});
    Put16(leg, 11), Put16(leg, 12);  // centre
    Put32(leg, 999);
    // ASSERT_EQ returns from the function it stands in, which therefore has to return void. A
    // failure here ends PutLeg but not the test that called it.
    ASSERT_EQ(leg.size(), kPathLegSize);
    out.insert(out.end(), leg.begin(), leg.begin() + static_cast<ptrdiff_t>(size));
}

// The 16 bytes are the version, the bytes taken by all legs, the leg count and a zero. Two legs of
// 56 bytes give 112 and 2.
Bytes StreamHeader(uint32_t version, int32_t legCount, size_t legSize) {
    Bytes out;
    Put32(out, version);
    Put32(out, static_cast<uint32_t>(legCount * static_cast<int32_t>(legSize)));
    Put32(out, static_cast<uint32_t>(legCount));
    Put32(out, 0);
    return out;
}

// A path with something in each of its lists, to see what a read replaces.
PathContents FilledPath(std::pmr::memory_resource* memory = std::pmr::get_default_resource()) {
    // The path and its message text draw on the same resource, so a test can hand in one that
    // refuses certain block sizes.
    PathContents path(memory);
    PathLeg leg;
    leg.startPoint = {100, 100};
    path.legs.push_back(leg);
    path.legs.push_back(leg);
    path.playListIds.push_back(7);
    path.messages.push_back(PathMessage{250, std::pmr::string("hello", memory)});
    return path;
}

TEST(PathSettingsBlock, WritesSixtyEightBytesInTheStoredOrder) {
    PathSettings s;
    // An out-of-date version, so that the check after the write shows the writer stamping
    // kPathVersion into the settings object as well as into the block.
    s.settingsVersion = 0;
    s.blocking = 1;
    s.duration = 0x01020304;
    s.flipInterval = -2;
    s.startSize = {0x0102, 0x0304};
    s.playNumber = -3;
    s.messageDropTime = 0x0A0B0C0D;
    s.playForever = 1;
    s.reserved2 = 0x5A;
    // With an empty buffer the writer only reports the size it needs.
    EXPECT_EQ(WritePathSettings(s, {}), kPathSettingsSize);
    // Filled with 0xEE, so a checked byte that the writer skipped cannot pass for a stored zero.
    Bytes out(kPathSettingsSize, 0xEE);
    ASSERT_EQ(WritePathSettings(s, out), kPathSettingsSize);
    EXPECT_EQ(s.settingsVersion, kPathVersion);
    EXPECT_EQ(Get32(out, 0), 0x06000000u);
    EXPECT_EQ(out[4], 1);
    EXPECT_EQ(out[7], 1);  // contiguous by default
    EXPECT_EQ(Get32(out, 8), 0x01020304u);
    EXPECT_EQ(Get32(out, 12), 0xFFFFFFFEu);
    EXPECT_EQ(Get32(out, 24), 0x01020304u);  // startSize: vertical, then horizontal
    // These two points were not set above and show the defaults: 0x64 is 100 and 0x32 is 50, each
    // held in 16 bits.
    EXPECT_EQ(Get32(out, 28), 0x00640064u);
    EXPECT_EQ(Get32(out, 32), 0x00320032u);
    EXPECT_EQ(out[36], kUnitsTicks);
    // The play number is 16 bits wide, so -3 is stored as FF FD.
    EXPECT_EQ(out[38], 0xFF);
    EXPECT_EQ(out[39], 0xFD);
    EXPECT_EQ(Get32(out, 48), 1000u);
    EXPECT_EQ(Get32(out, 60), 0x0A0B0C0Du);
    EXPECT_EQ(out[65], 1);
    EXPECT_EQ(out[67], 0x5A);

    PathSettings back;
    back.duration = 1;
    ASSERT_EQ(ReadPathSettings(out, back), kPathSettingsSize);
    EXPECT_EQ(back.duration, s.duration);
    EXPECT_EQ(back.flipInterval, -2);
    EXPECT_EQ(back.startSize, s.startSize);
    EXPECT_EQ(back.playNumber, -3);
    EXPECT_EQ(back.messageDropTime, s.messageDropTime);
    EXPECT_EQ(back.reserved2, 0x5A);
}

TEST(PathSettingsBlock, VersionOneIsBroughtUpToDate) {
    Bytes block;
    Put32(block, 0x01000000);
    block.insert(block.end(), {1, 0, 1, 0});
    Put32(block, 120);  // duration, ticks
    Put32(block, 6);  // flip interval, ticks in this version
    Put32(block, 300);  // path length
    block.insert(block.end(), {10, 20, 1, 0});
    Put16(block, 15), Put16(block, 16);
    Put16(block, 25), Put16(block, 26);
    ASSERT_EQ(block.size(), 32u);
    // What follows belongs to the next record and is not read.
    Put32(block, 0xDEADBEEF);

    PathSettings s;
    // The result is the number of bytes used, 32 of the 36 given, which lets a caller find the
    // record that follows.
    ASSERT_EQ(ReadPathSettings(block, s), 32u);
    EXPECT_EQ(s.settingsVersion, kPathVersion);
    EXPECT_EQ(s.blocking, 1);
    EXPECT_EQ(s.contiguous, 0);
    EXPECT_EQ(s.duration, 120);
    // This version has no play duration, so it is taken from the duration. The millisecond fields
    // are derived too: 120 ticks at 60 a second are 2000 ms.
    EXPECT_EQ(s.playDuration, 120);
    EXPECT_EQ(s.durationMs, 2000);
    EXPECT_EQ(s.playStartMs, 0);
    EXPECT_EQ(s.playDurationMs, 2000);
    // The stored 6 ticks become milliseconds: 6 * 1000 / 60 = 100.
    EXPECT_EQ(s.flipInterval, 100);
    EXPECT_EQ(s.pathLength, 300);
    EXPECT_EQ(s.endSize, (CoordPoint{25, 26}));
    // Fields the version does not hold keep a new path's defaults.
    EXPECT_EQ(s.anchorPoint, (CoordPoint{50, 50}));
    EXPECT_EQ(s.units, kUnitsTicks);
    EXPECT_EQ(s.playNumber, 1);
    EXPECT_EQ(s.messageDropTime, 500);
}

TEST(PathSettingsBlock, EachVersionReadsItsOwnLength) {
    struct Row {
        uint32_t version;
        size_t size;
        int32_t flipAfter;  // 6 stored
    };
    // Up to version 4 the block's flip interval is in ticks and is converted on reading; from
    // version 5 on the stored number is kept. Legs in a stream change over one version earlier, so
    // the two limits must not be merged. Version 7, newer than the one written, is read with the
    // layout of version 6.
    const Row rows[] = {{0x02000000, 36, 100}, {0x03000000, 48, 100}, {0x04000000, 60, 100},
                        {0x05000000, 60, 6},   {0x06000000, 68, 6},   {0x07000000, 68, 6}};
    for (const Row& row : rows) {
        // Four bytes longer than the longest block, so the size returned has to come from the
        // version and not from the length of the buffer.
        Bytes block(kPathSettingsSize + 4, 0);
        block[0] = static_cast<uint8_t>(row.version >> 24);
        // The flip interval fills bytes 12 to 15, so setting the last of them stores 6.
        block[15] = 6;
        PathSettings s;
        EXPECT_EQ(ReadPathSettings(block, s), row.size) << std::hex << row.version;
        EXPECT_EQ(s.flipInterval, row.flipAfter) << std::hex << row.version;
        // A block cut short is refused and changes nothing.
        PathSettings untouched;
        untouched.duration = 77;
        Bytes shortBlock(block.begin(), block.begin() + static_cast<ptrdiff_t>(row.size) - 1);
        EXPECT_FALSE(ReadPathSettings(shortBlock, untouched).has_value());
        EXPECT_EQ(untouched.duration, 77);
    }
}

TEST(PathStream, PathWithoutListsWritesEmptyHeaders) {
    PathContents path;
    PathLeg leg;
    leg.startPoint = {-2, 0x0304};
    leg.sweepAngle = -90;
    leg.legDurationMs = 0x11223344;
    path.legs.push_back(leg);
    size_t length = WritePathStream(path, {});
    // One header of 16 bytes, one leg of 64, a play list header of 16 and a message header of 8
    // make 104. Empty lists still write their headers.
    ASSERT_EQ(length, 16u + 64u + 16u + 8u);
    Bytes out(length);
    ASSERT_EQ(WritePathStream(path, out), length);
    EXPECT_EQ(Get32(out, 0), 0x06000000u);
    EXPECT_EQ(Get32(out, 4), 64u);
    EXPECT_EQ(Get32(out, 8), 1u);
    EXPECT_EQ(Get32(out, 12), 0u);
    EXPECT_EQ(Get32(out, 16 + 4), 0xFFFE0304u);
    EXPECT_EQ(Get32(out, 16 + 48), 0x0000FFA6u);
    EXPECT_EQ(Get32(out, 16 + 52), 0x01010000u);  // clockwise, moves, reserved
    EXPECT_EQ(Get32(out, 16 + 60), 0x11223344u);
    EXPECT_EQ(std::memcmp(&out[80], "PLST", 4), 0);
    EXPECT_EQ(Get32(out, 84), 2u);
    EXPECT_EQ(Get32(out, 88), 0u);
    EXPECT_EQ(Get32(out, 92), 0u);
    EXPECT_EQ(std::memcmp(&out[96], "PMSG", 4), 0);
    EXPECT_EQ(Get32(out, 100), 0u);
}

TEST(PathStream, ListsComeBackAsWritten) {
    PathContents path = FilledPath();
    path.playListIds.push_back(-9);
    path.messages.push_back(PathMessage{900, std::nullopt});
    // The first call measures and the second fills. The parentheses matter: they make a vector of
    // that many bytes, where braces would make a vector holding one element.
    Bytes out(WritePathStream(path, {}));
    WritePathStream(path, out);
    // The nameless entry is its time and the byte 0.
    EXPECT_EQ(out.size(), 16u + 128u + 16u + 4u + 8u + (4u + 1u + 5u) + (4u + 1u));
    EXPECT_EQ(out.back(), 0);

    PathContents other;
    // Reading fills this separate object, and the path changes only when ReplacePathContents is
    // called. That split is what lets a failed read leave the path as it was.
    PathStreamRead read(std::pmr::get_default_resource());
    ASSERT_EQ(ReadPathStream(out, read), StreamReadStatus::kRead);
    EXPECT_EQ(read.bytesRead, out.size());
    ReplacePathContents(other, read);
    ASSERT_EQ(other.legs.size(), 2u);
    EXPECT_EQ(other.legs[1].startPoint, (CoordPoint{100, 100}));
    EXPECT_EQ(other.playListIds, (std::pmr::vector<int16_t>{7, -9}));
    ASSERT_EQ(other.messages.size(), 2u);
    EXPECT_EQ(other.messages[0].time, 250);
    EXPECT_EQ(other.messages[0].name, "hello");
    EXPECT_EQ(other.messages[1].time, 900);
    EXPECT_FALSE(other.messages[1].name.has_value());
}

TEST(PathStream, OlderLegsAreCompletedAndConverted) {
    struct Row {
        uint32_t version;
        size_t legSize;
        CoordPoint centre;
        int32_t durationMs;
        int32_t flipMs;
    };
    // Each row shows what its leg size leaves out. At 56 bytes the centre is missing and control
    // point 1, (5, 6), stands in for it; below 64 bytes the duration in milliseconds is missing
    // and 120 ticks become 2000. From version 4 on the flip interval stays at the stored 6 instead
    // of becoming 100.
    const Row rows[] = {
        {0x01000000, 56, {5, 6}, 2000, 100},  // centre from control point 1
        {0x02000000, 60, {11, 12}, 2000, 100},
        {0x03000000, 64, {11, 12}, 999, 100},
        {0x04000000, 64, {11, 12}, 999, 6},
    };
    for (const Row& row : rows) {
        Bytes stream = StreamHeader(row.version, 2, row.legSize);
        // The two legs differ in their start, 2 and 3. The checks look at the second one, which
        // comes out right only if the reader steps by the stored leg size.
        PutLeg(stream, row.legSize, 2, 120, 6);
        PutLeg(stream, row.legSize, 3, 120, 6);
        PathContents path = FilledPath();
        PathStreamRead read(std::pmr::get_default_resource());
        ASSERT_EQ(ReadPathStream(stream, read), StreamReadStatus::kRead) << std::hex << row.version;
        EXPECT_EQ(read.bytesRead, stream.size());
        // These versions carry neither a play list nor messages.
        EXPECT_FALSE(read.hasPlayList);
        EXPECT_FALSE(read.hasMessages);
        ReplacePathContents(path, read);
        ASSERT_EQ(path.legs.size(), 2u);
        const PathLeg& leg = path.legs[1];
        EXPECT_EQ(leg.startPoint, (CoordPoint{1, 3}));
        EXPECT_EQ(leg.centerPoint, row.centre) << std::hex << row.version;
        EXPECT_EQ(leg.legDurationMs, row.durationMs) << std::hex << row.version;
        EXPECT_EQ(leg.legFlipInterval, row.flipMs) << std::hex << row.version;
        EXPECT_EQ(leg.sweepAngle, -45);
        EXPECT_EQ(leg.legLength, 25);
        // A list that the stream does not carry is left as it was, here the single ID that
        // FilledPath put in.
        EXPECT_EQ(path.playListIds, (std::pmr::vector<int16_t>{7}));
        ASSERT_EQ(path.messages.size(), 1u);
    }
}

TEST(PathStream, ForeignTagsLeaveTheirListsAlone) {
    Bytes stream = StreamHeader(0x06000000, 1, 64);
    PutLeg(stream, 64, 2, 60, 0);
    Put32(stream, 0x504C5358);  // not "PLST"
    // The header names one ID but none follows it. The reader has to step over exactly these 16
    // bytes, ignoring the count, to find the message tag next.
    Put32(stream, 2), Put32(stream, 1), Put32(stream, 0);
    Put32(stream, 0x504D5347);
    Put32(stream, 0);
    PathContents path = FilledPath();
    PathStreamRead read(std::pmr::get_default_resource());
    ASSERT_EQ(ReadPathStream(stream, read), StreamReadStatus::kRead);
    ReplacePathContents(path, read);
    EXPECT_EQ(path.legs.size(), 1u);
    EXPECT_EQ(path.playListIds, (std::pmr::vector<int16_t>{7}));
    // A message block with a count of zero does replace the list, unlike a block that is absent.
    EXPECT_TRUE(path.messages.empty());
}

TEST(PathStream, DamagedStreamsAreRefused) {
    Bytes good;
    {
        PathContents path = FilledPath();
        good.resize(WritePathStream(path, {}));
        WritePathStream(path, good);
    }
    // Copies the good stream and overwrites four bytes at the offset, most significant first, so
    // each row differs from it in one field.
    auto with = [&](size_t at, uint32_t value) {
        Bytes bad = good;
        for (int i = 0; i < 4; ++i) bad[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
        return bad;
    };
    // The play list header starts at 144, after the stream header and two legs. The message header
    // starts at 162, after 16 more bytes and one ID of 2.
    const size_t playList = 16 + 128;
    const size_t messages = playList + 16 + 2;
    struct Row {
        const char* what;
        Bytes stream;
    };
    // Counts have to be checked against the bytes left before they are used. Five messages need at
    // least 25 bytes, a time and a length byte each, and only 10 remain. The count 0x10000 has 16
    // low bits of zero, so cutting it to 16 bits would pass it off as an empty list.
    const Row rows[] = {
        {"header cut short", Bytes(good.begin(), good.begin() + 10)},
        {"no legs", with(8, 0)},
        {"negative leg count", with(8, 0xFFFFFFFF)},
        {"more legs than bytes", with(8, 3)},
        {"leg count beyond 32767", with(8, 40000)},
        {"play list cut short", Bytes(good.begin(), good.begin() + playList + 8)},
        {"more IDs than bytes", with(playList + 8, 200)},
        {"negative ID count", with(playList + 8, 0x80000000)},
        {"more messages than bytes", with(messages + 4, 5)},
        {"message count beyond 32767", with(messages + 4, 0x10000)},
        {"name longer than the stream", Bytes(good.begin(), good.end() - 2)},
    };
    for (const Row& row : rows) {
        PathContents path = FilledPath();
        PathStreamRead read(std::pmr::get_default_resource());
        EXPECT_EQ(ReadPathStream(row.stream, read), StreamReadStatus::kDamaged) << row.what;
        EXPECT_EQ(path.legs.size(), 2u) << row.what;
    }
    PathStreamRead read(std::pmr::get_default_resource());
    // An empty stream has its own status, so a caller can tell it from a damaged one.
    EXPECT_EQ(ReadPathStream({}, read), StreamReadStatus::kEmpty);
}

// A resource that refuses every block of `from` to `to` bytes.
class RefusingResource : public std::pmr::memory_resource {
public:
    RefusingResource(size_t from, size_t to) : from_(from), to_(to) {}

private:
    void* do_allocate(size_t bytes, size_t alignment) override {
        if (bytes >= from_ && bytes <= to_) throw std::bad_alloc();
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* p, size_t bytes, size_t alignment) override {
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    // Equality is identity. On move assignment a pmr container takes over the other's block only
    // if the resources compare equal, and otherwise moves the elements one by one.
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
    size_t from_;
    size_t to_;
};

TEST(PathStream, FailedLegAllocationKeepsTheFormerLegs) {
    PathContents source = FilledPath();
    for (int i = 0; i < 6; ++i) source.legs.push_back(source.legs[0]);
    Bytes stream(WritePathStream(source, {}));
    WritePathStream(source, stream);

    // The source holds eight legs, so reading them needs a block of at least this size, which is
    // refused. The two legs of FilledPath stay below the limit and can still be allocated.
    RefusingResource memory(8 * sizeof(PathLeg), 1 << 20);
    PathContents path = FilledPath(&memory);
    const PathLeg* former = path.legs.data();
    {
        // The inner scope destroys the read before the checks, so a block it wrongly shared with
        // the path would be gone by then.
        PathStreamRead read(&memory);
        ASSERT_EQ(ReadPathStream(stream, read), StreamReadStatus::kNoMemory);
    }
    // The path still holds its own, live block (the sanitizer build sees a
    // use after free here if the read released it).
    ASSERT_EQ(path.legs.data(), former);
    EXPECT_EQ(path.legs.size(), 2u);
    EXPECT_EQ(path.legs[1].startPoint, (CoordPoint{100, 100}));
    EXPECT_EQ(path.messages[0].name, "hello");
}

TEST(PathStream, NamesThatCannotBeHadLeaveEntriesNameless) {
    PathContents source = FilledPath();
    source.messages.push_back(PathMessage{300, std::pmr::string(40, 'x')});
    source.messages.push_back(PathMessage{400, std::pmr::string("ok")});
    Bytes stream(WritePathStream(source, {}));
    WritePathStream(source, stream);
    // Forty characters and their terminator need at least 41 bytes. The window has to miss the
    // blocks for the legs, IDs and messages, or the read would not end in kRead; mind this when
    // changing the size of those types.
    RefusingResource memory(33, 63);  // the 40-character name
    PathContents path(&memory);
    PathStreamRead read(&memory);
    ASSERT_EQ(ReadPathStream(stream, read), StreamReadStatus::kRead);
    ReplacePathContents(path, read);
    ASSERT_EQ(path.messages.size(), 3u);
    EXPECT_EQ(path.messages[0].name, "hello");
    EXPECT_FALSE(path.messages[1].name.has_value());
    // The reader still has to pass over the 40 bytes of the name it could not keep, or this entry
    // would be read from the wrong place.
    EXPECT_EQ(path.messages[2].time, 400);
    EXPECT_EQ(path.messages[2].name, "ok");
}

TEST(PathStream, LegLengthsSumWithoutOverflow) {
    std::pmr::vector<PathLeg> legs(2);
    legs[0].legLength = 2000000000;
    legs[1].legLength = 2000000000;
    // The true sum of 4000000000 does not fit in 32 bits, so the result stops at the largest
    // int32_t.
    EXPECT_EQ(SumLegLengths(legs), 2147483647);
    legs[1].legLength = 5;
    EXPECT_EQ(SumLegLengths(legs), 2000000005);
}

}  // namespace
}  // namespace qrvpat
