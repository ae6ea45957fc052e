// The path's stored forms: the settings block after the base's data, and the
// object stream of legs, play list and timed messages. All numbers are
// big-endian and written field by field.
#include <algorithm>
#include <limits>
#include <new>

#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {
namespace {

// Writes when it has room for the whole form, else only counts.
class BigEndianWriter {
public:
    // The span is only borrowed and must outlive the writer. An empty one is valid and turns each
    // write into pure counting.
    explicit BigEndianWriter(std::span<uint8_t> out) : out_(out) {}
    // Only the low eight bits are stored; anything above them is dropped.
    void U8(uint32_t value) { Put(value, 1); }
    void U16(uint32_t value) { Put(value, 2); }
    void U32(uint32_t value) { Put(value, 4); }
    // The casts to unsigned keep the two's complement bits, so -2 goes out as FF FE and I16 on the
    // reading side gives -2 again.
    void Point(CoordPoint p) {
        U16(static_cast<uint16_t>(p.v));
        U16(static_cast<uint16_t>(p.h));
    }
    // Raw bytes with neither length nor terminator, so the caller has to write the length first.
    void Bytes(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) U8(static_cast<uint8_t>(data[i]));
    }
    size_t length() const { return length_; }

private:
    // Sends the most significant byte first: for U16(0x1234), i = 1 shifts by 8 and gives 0x12,
    // then i = 0 gives 0x34.
    void Put(uint32_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            // The bound is tested for each byte while length_ grows regardless. A span that is too
            // short would therefore receive the front part of the form, which is why both callers
            // compare sizes before they let anything be written.
            if (length_ < out_.size()) out_[length_] = static_cast<uint8_t>(value >> (8 * i));
            ++length_;
        }
    }
    std::span<uint8_t> out_;
    size_t length_ = 0;
};

// Walks a borrowed block with one moving position. The position must not pass the end: left()
// subtracts unsigned sizes, so beyond the end it would wrap to a huge number and Has would answer
// true.
class BigEndianReader {
public:
    explicit BigEndianReader(std::span<const uint8_t> in) : in_(in) {}
    size_t left() const { return in_.size() - position_; }
    size_t position() const { return position_; }
    bool Has(size_t size) const { return left() >= size; }
    // The callers check Has first; a read past the end answers 0.
    uint32_t U8() { return Get(1); }
    uint32_t U16() { return Get(2); }
    uint32_t U32() { return Get(4); }
    int16_t I16() { return static_cast<int16_t>(Get(2)); }
    int32_t I32() { return static_cast<int32_t>(Get(4)); }
    CoordPoint Point() {
        CoordPoint p;
        p.v = I16();
        p.h = I16();
        return p;
    }
    // Returns a pointer into the input itself, so it lives only as long as that block. Nothing is
    // checked here; Has(size) must have been true.
    const uint8_t* Take(size_t size) {
        const uint8_t* at = in_.data() + position_;
        position_ += size;
        return at;
    }

private:
    uint32_t Get(int width) {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i) {
            value = (value << 8) | (position_ < in_.size() ? in_[position_] : 0);
            ++position_;
        }
        return value;
    }
    std::span<const uint8_t> in_;
    size_t position_ = 0;
};

// The order and widths must match ReadLeg field by field. The fields add up to 64 bytes, with the
// two newest, centerPoint and legDurationMs, at the end so that shorter old legs are a plain
// prefix.
void WriteLeg(BigEndianWriter& out, const PathLeg& leg) {
    out.U32(leg.curveType);
    out.Point(leg.startPoint);
    out.Point(leg.endPoint);
    out.Point(leg.controlPoint1);
    out.Point(leg.controlPoint2);
    out.U32(static_cast<uint32_t>(leg.legDuration));
    out.U32(static_cast<uint32_t>(leg.legFlipInterval));
    out.U32(static_cast<uint32_t>(leg.legLength));
    out.U8(leg.legAcceleration);
    out.U8(leg.legDeceleration);
    out.U8(leg.legScaling);
    out.U8(leg.reservedByte);
    out.Point(leg.legStartSize);
    out.Point(leg.legEndSize);
    out.U32(static_cast<uint32_t>(leg.radius));
    out.U16(static_cast<uint16_t>(leg.startAngle));
    out.U16(static_cast<uint16_t>(leg.sweepAngle));
    out.U8(leg.clockwise);
    out.U8(leg.moves);
    out.U16(static_cast<uint16_t>(leg.reservedWord));
    out.Point(leg.centerPoint);
    out.U32(static_cast<uint32_t>(leg.legDurationMs));
}

// Reads the first `size` bytes of a leg (56, 60 or 64 by the stream's version).
PathLeg ReadLeg(BigEndianReader& in, size_t size) {
    PathLeg leg;
    leg.curveType = in.U32();
    leg.startPoint = in.Point();
    leg.endPoint = in.Point();
    leg.controlPoint1 = in.Point();
    leg.controlPoint2 = in.Point();
    leg.legDuration = in.I32();
    leg.legFlipInterval = in.I32();
    leg.legLength = in.I32();
    leg.legAcceleration = static_cast<uint8_t>(in.U8());
    leg.legDeceleration = static_cast<uint8_t>(in.U8());
    leg.legScaling = static_cast<uint8_t>(in.U8());
    leg.reservedByte = static_cast<uint8_t>(in.U8());
    leg.legStartSize = in.Point();
    leg.legEndSize = in.Point();
    leg.radius = in.I32();
    leg.startAngle = in.I16();
    leg.sweepAngle = in.I16();
    leg.clockwise = static_cast<uint8_t>(in.U8());
    leg.moves = static_cast<uint8_t>(in.U8());
    leg.reservedWord = in.I16();
    // The shorter forms end before these fields. ReadPathStream then derives them from the older
    // ones, so a leg from here is not complete until that has run.
    if (size >= 60) leg.centerPoint = in.Point();
    if (size >= 64) leg.legDurationMs = in.I32();
    return leg;
}

// Only the two oldest versions are matched exactly; every other number, even an unknown one, gets
// the current size.
size_t StoredLegSize(uint32_t version) {
    if (version == 0x01000000) return 56;
    if (version == 0x02000000) return 60;
    return kPathLegSize;
}

// How many bytes after the version a settings block of this version holds.
size_t StoredSettingsSize(uint32_t version) {
    // These sizes include the four version bytes themselves: version 1 has 4 for the version, 4
    // flags, 12 for three numbers, 4 more single bytes and 8 for two points, 32 in all.
    // ReadPathSettings relies on this when it subtracts 4.
    switch (version) {
    case 0x01000000: return 32;
    case 0x02000000: return 36;
    case 0x03000000: return 48;
    case 0x04000000:
    case 0x05000000: return 60;
    default: return kPathSettingsSize;
    }
}

// A stream count: not negative, at most kMaxStreamCount, and no more entries
// of at least `entrySize` bytes than the bytes left can hold.
bool CountFits(int32_t count, size_t entrySize, const BigEndianReader& in) {
    // The sign is tested before the cast, which would make a negative count enormous. Dividing
    // instead of multiplying cannot overflow: 100 bytes left hold one 56-byte leg, so a count of 2
    // fails. Callers can thus reserve memory for the count without trusting it blindly.
    return count >= 0 && count <= kMaxStreamCount && static_cast<size_t>(count) <= in.left() / entrySize;
}

}  // namespace

// Returns the full length whether or not anything was written, so a call with an empty span
// measures the block. The settings are taken by reference because their version is stamped as
// current, even when only measuring.
size_t WritePathSettings(PathSettings& s, std::span<uint8_t> out) {
    // All or nothing: a short span is swapped for an empty one, so the caller's block is never
    // half filled.
    BigEndianWriter w(out.size() >= kPathSettingsSize ? out : std::span<uint8_t>());
    s.settingsVersion = kPathVersion;
    w.U32(s.settingsVersion);
    w.U8(s.blocking);
    w.U8(s.reverseOnReplay);
    w.U8(s.useLegTiming);
    w.U8(s.contiguous);
    w.U32(static_cast<uint32_t>(s.duration));
    w.U32(static_cast<uint32_t>(s.flipInterval));
    w.U32(static_cast<uint32_t>(s.pathLength));
    w.U8(s.acceleration);
    w.U8(s.deceleration);
    w.U8(s.scaling);
    w.U8(s.useLegScaling);
    w.Point(s.startSize);
    w.Point(s.endSize);
    w.Point(s.anchorPoint);
    w.U8(s.units);
    w.U8(s.playDirection);
    w.U16(static_cast<uint16_t>(s.playNumber));
    w.U32(static_cast<uint32_t>(s.playStart));
    w.U32(static_cast<uint32_t>(s.playDuration));
    w.U32(static_cast<uint32_t>(s.durationMs));
    w.U32(static_cast<uint32_t>(s.playStartMs));
    w.U32(static_cast<uint32_t>(s.playDurationMs));
    w.U32(static_cast<uint32_t>(s.messageDropTime));
    w.U8(s.dropMessages);
    w.U8(s.playForever);
    w.U8(s.reserved1);
    w.U8(s.reserved2);
    return w.length();
}

// Gives the number of bytes used, version included, or nothing when the block is shorter than its
// version demands; settings is then left untouched.
std::optional<size_t> ReadPathSettings(std::span<const uint8_t> in, PathSettings& settings) {
    BigEndianReader r(in);
    if (!r.Has(4)) return std::nullopt;
    uint32_t version = r.U32();
    size_t size = StoredSettingsSize(version);
    if (!r.Has(size - 4)) return std::nullopt;
    // Starting from the caller's values lets fields that an older block lacks keep them, such as
    // messageDropTime for a 60-byte block.
    PathSettings s = settings;
    s.blocking = static_cast<uint8_t>(r.U8());
    s.reverseOnReplay = static_cast<uint8_t>(r.U8());
    s.useLegTiming = static_cast<uint8_t>(r.U8());
    s.contiguous = static_cast<uint8_t>(r.U8());
    s.duration = r.I32();
    s.flipInterval = r.I32();
    s.pathLength = r.I32();
    s.acceleration = static_cast<uint8_t>(r.U8());
    s.deceleration = static_cast<uint8_t>(r.U8());
    s.scaling = static_cast<uint8_t>(r.U8());
    s.useLegScaling = static_cast<uint8_t>(r.U8());
    s.startSize = r.Point();
    s.endSize = r.Point();
    // Each longer form only appends fields, so comparing sizes in rising order picks up exactly
    // those that are stored.
    if (size >= 36) s.anchorPoint = r.Point();
    if (size >= 48) {
        s.units = static_cast<uint8_t>(r.U8());
        s.playDirection = static_cast<uint8_t>(r.U8());
        s.playNumber = r.I16();
        s.playStart = r.I32();
        s.playDuration = r.I32();
    }
    if (size >= 60) {
        s.durationMs = r.I32();
        s.playStartMs = r.I32();
        s.playDurationMs = r.I32();
    }
    if (size >= 68) {
        s.messageDropTime = r.I32();
        s.dropMessages = static_cast<uint8_t>(r.U8());
        s.playForever = static_cast<uint8_t>(r.U8());
        s.reserved1 = static_cast<uint8_t>(r.U8());
        s.reserved2 = static_cast<uint8_t>(r.U8());
    }
    // The oldest two forms have no play duration, so the whole duration stands in. This must
    // precede the next step, which derives playDurationMs from it.
    if (version < 0x03000000) s.playDuration = s.duration;
    // Blocks without the ms twins get them from the tick values: 60 ticks become 60 * 50 / 3 +
    // 0.5, cut to 1000 ms.
    if (version < 0x04000000) {
        s.durationMs = ConvertTime(s.duration, kUnitsTicks, kUnitsMilliseconds);
        s.playStartMs = ConvertTime(s.playStart, kUnitsTicks, kUnitsMilliseconds);
        s.playDurationMs = ConvertTime(s.playDuration, kUnitsTicks, kUnitsMilliseconds);
    }
    // Older paths kept the flip interval in ticks.
    if (version < 0x05000000) s.flipInterval = ConvertTime(s.flipInterval, kUnitsTicks, kUnitsMilliseconds);
    // All values now have their current meaning, so the version must say so; keeping the old one
    // would invite a second conversion.
    s.settingsVersion = kPathVersion;
    settings = s;
    return size;
}

// Runs the same code twice, first to count and then to write. The result is the length needed in
// either case, and a block that is too small is not touched.
size_t WritePathStream(const PathContents& c, std::span<uint8_t> out) {
    BigEndianWriter measure{std::span<uint8_t>()};
    BigEndianWriter writer(out);
    for (BigEndianWriter* w : {&measure, &writer}) {
        uint32_t legCount = static_cast<uint32_t>(c.legs.size());
        w->U32(kPathVersion);
        // ReadPathStream skips this length and works from the count and the leg size of the
        // version.
        w->U32(legCount * kPathLegSize);
        w->U32(legCount);
        w->U32(0);
        for (const PathLeg& leg : c.legs) WriteLeg(*w, leg);
        // The section header is four words, of which the reader uses the tag and the count.
        w->U32(kPlayListTag);
        w->U32(2);
        w->U32(static_cast<uint32_t>(c.playListIds.size()));
        w->U32(0);
        for (int16_t id : c.playListIds) w->U16(static_cast<uint16_t>(id));
        w->U32(kMessagesTag);
        w->U32(static_cast<uint32_t>(c.messages.size()));
        for (const PathMessage& m : c.messages) {
            w->U32(static_cast<uint32_t>(m.time));
            // The length has to fit one byte, so longer names are cut to 255. A missing name and
            // an empty one are both stored as length 0 and come back as no name. An entry named
            // "abc" takes 4 + 1 + 3 = 8 bytes.
            size_t nameLength = m.name ? std::min<size_t>(m.name->size(), 255) : 0;
            w->U8(static_cast<uint32_t>(nameLength));
            if (nameLength) w->Bytes(m.name->data(), nameLength);
        }
        // Writes only into a block of the measured size.
        if (w == &measure && out.size() < measure.length()) break;
    }
    return measure.length();
}

// Appends to read.contents, so the caller should pass a fresh one. The path itself is not touched;
// ReplacePathContents moves the result over. After kDamaged, read may already hold the legs, so
// its contents count only with kRead.
StreamReadStatus ReadPathStream(std::span<const uint8_t> in, PathStreamRead& read) {
    if (in.empty()) return StreamReadStatus::kEmpty;
    BigEndianReader r(in);
    if (!r.Has(16)) return StreamReadStatus::kDamaged;
    uint32_t version = r.U32();
    r.U32();  // the leg section's byte length, which the count says again
    int32_t legCount = r.I32();
    r.U32();
    size_t legSize = StoredLegSize(version);
    // A path keeps at least one leg.
    if (legCount < 1 || !CountFits(legCount, legSize, r)) return StreamReadStatus::kDamaged;
    try {
        // Reserving the full count up front means push_back does not allocate, so memory can run
        // out only before the first leg. Without its legs the path is useless, hence the whole
        // read fails here, unlike for the lists below.
        read.contents.legs.reserve(static_cast<size_t>(legCount));
        for (int32_t i = 0; i < legCount; ++i) {
            PathLeg leg = ReadLeg(r, legSize);
            // The oldest legs have no centre of their own and take the first control point for it.
            if (legSize == 56) leg.centerPoint = leg.controlPoint1;
            // 90 ticks become 1500 ms.
            if (legSize < 64) leg.legDurationMs = ConvertTime(leg.legDuration, kUnitsTicks, kUnitsMilliseconds);
            if (version < 0x04000000)
                leg.legFlipInterval = ConvertTime(leg.legFlipInterval, kUnitsTicks, kUnitsMilliseconds);
            read.contents.legs.push_back(leg);
        }
    } catch (const std::bad_alloc&) {
        return StreamReadStatus::kNoMemory;
    }
    // Older streams end after the legs. hasPlayList then stays as it was, which lets the path keep
    // its present list.
    if (version >= 0x05000000) {
        if (!r.Has(16)) return StreamReadStatus::kDamaged;
        uint32_t tag = r.U32();
        r.U32();
        int32_t count = r.I32();
        r.U32();
        if (tag == kPlayListTag) {
            if (!CountFits(count, 2, r)) return StreamReadStatus::kDamaged;
            try {
                // The reserve comes before any ID is read. If it throws, the position is still at
                // the first ID and skipping two bytes per ID lands exactly behind the list.
                read.contents.playListIds.reserve(static_cast<size_t>(count));
                for (int32_t i = 0; i < count; ++i) read.contents.playListIds.push_back(r.I16());
                read.hasPlayList = true;
            } catch (const std::bad_alloc&) {
                // The play list stays as it was; its IDs are passed over.
                r.Take(2 * static_cast<size_t>(count));
            }
        }
    }
    if (version >= 0x06000000) {
        if (!r.Has(8)) return StreamReadStatus::kDamaged;
        uint32_t tag = r.U32();
        int32_t count = r.I32();
        if (tag == kMessagesTag) {
            // Five bytes is the smallest entry, a time and a zero name length. Names vary in size,
            // so each entry is checked again in the loop.
            if (!CountFits(count, 5, r)) return StreamReadStatus::kDamaged;
            try {
                read.contents.messages.reserve(static_cast<size_t>(count));
                read.hasMessages = true;
            } catch (const std::bad_alloc&) {
                // Without memory for the list the loop still runs through all entries, because
                // only their name lengths tell where the section ends.
                read.hasMessages = false;
            }
            for (int32_t i = 0; i < count; ++i) {
                if (!r.Has(5)) return StreamReadStatus::kDamaged;
                PathMessage message;
                message.time = r.I32();
                size_t nameLength = r.U8();
                if (!r.Has(nameLength)) return StreamReadStatus::kDamaged;
                const char* name = reinterpret_cast<const char*>(r.Take(nameLength));
                // Skips the entry only after Take has moved past its name.
                if (!read.hasMessages) continue;
                if (nameLength) {
                    try {
                        // The bytes are copied out of the input, into memory from the same
                        // resource that the list uses.
                        message.name.emplace(name, nameLength, read.contents.messages.get_allocator());
                    } catch (const std::bad_alloc&) {
                        // The entry goes on without its name.
                        message.name.reset();
                    }
                }
                read.contents.messages.push_back(std::move(message));
            }
        }
    }
    // Set only on success. Bytes after the last section are no error; this position tells where
    // they begin.
    read.bytesRead = r.position();
    return StreamReadStatus::kRead;
}

void ReplacePathContents(PathContents& path, PathStreamRead& read) {
    // Swapping hands the old blocks to the read, which frees them; blocks of
    // another resource are copied first.
    auto replace = [](auto& kept, auto& found) {
        // Swapping polymorphic-allocator vectors with unequal allocators is undefined, so that
        // case copies the elements instead.
        if (kept.get_allocator() == found.get_allocator()) {
            kept.swap(found);
        } else {
            kept.assign(found.begin(), found.end());
        }
    };
    // Legs are always replaced, since a successful read has at least one. The other lists change
    // only when the stream brought them, so an older stream leaves them alone, while a stored
    // empty list does clear them.
    replace(path.legs, read.contents.legs);
    if (read.hasPlayList) replace(path.playListIds, read.contents.playListIds);
    if (read.hasMessages) replace(path.messages, read.contents.messages);
}

// Adds in 64 bits and clamps at the end: two legs of 2,000,000,000 give 2,147,483,647 instead of
// wrapping to a negative length. No legs give 0.
int32_t SumLegLengths(const std::pmr::vector<PathLeg>& legs) {
    int64_t sum = 0;
    for (const PathLeg& leg : legs) sum += leg.legLength;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace qrvpat
