// plugins/timed/qrvmov_p/movie_model.cpp: the settings block, the object
// stream and the time units of the movie object. Every offset, size, count
// and name length read from a stream is checked against the bytes there are.
#include "plugins/timed/qrvmov_p/movie_model.h"

#include <algorithm>
#include <cstring>

#include "plugins/common/plugin_support.h"

namespace qrvmovie {
namespace {

// Field offsets of the stored block (see the table in the header).
enum : size_t {
    // Numbers in the block are big-endian and packed: the time scale sits at 310, which is no
    // multiple of four, so a struct laid over the bytes would not match. The last field ends at
    // 316.
    kAtVersion = 0,
    kAtLength = 4,
    kAtAutoResize = 6,
    kAtStyle = 7,
    kAtMovieFile = 8,
    kAtPlayerKind = 264,
    kAtShowName = 265,
    kAtLabelFontByte = 266,
    kAtTextSize = 267,
    kAtTextStyle = 268,
    kAtTextColor = 269,
    kAtUnits = 270,
    kAtPlayDirection = 271,
    kAtPlayStart = 272,
    kAtPlayDuration = 276,
    kAtPlayNumber = 280,
    kAtReverseOnReplay = 282,
    kAtBlocking = 283,
    kAtPlayRate = 284,
    kAtMessageDropTime = 288,
    kAtDropMessages = 292,
    kAtPlayForever = 293,
    kAtLabelAlign = 294,
    kAtPlayVolume = 296,
    kAtOverlaid = 298,
    kAtReserved1 = 299,
    kAtDurationUnits = 300,
    kAtDurationMs = 304,
    kAtControllerVisible = 308,
    kAtReserved2 = 309,
    kAtTimeScale = 310,
    kAtLabelFont = 314,
};

constexpr uint32_t kDefaultDropTimeMs = 500;
constexpr uint8_t kDefaultTextSize = 12;
constexpr uint8_t kDefaultTextColor = 255;
constexpr int16_t kAlignCenter = 1;

// Steps of 1/3000 s per unit; ascomposed has none of its own.
uint32_t StepsPerUnit(uint8_t units) {
    // 3000 is a multiple of both 1000 and 60, so milliseconds, seconds and ticks all come to whole
    // steps.
    switch (units) {
    case kUnitsMilliseconds: return 3;
    case kUnitsSeconds: return 3000;
    case kUnitsTicks: return 50;
    default: return 0;
    }
}

}  // namespace

// Fields not set here stay zero. The length is among them, as WriteMovieSettingsBlock fills it in,
// and so is playDuration, which ReadMovieSettingsBlock takes to mean that no duration was fixed.
// playNumber must not be 0, since that reads back as playing forever.
MovieSettings DefaultMovieSettings(uint16_t labelFont, uint8_t playerKind) {
    MovieSettings s{};
    s.version = kMovieSettingsVersion;
    s.autoResize = 1;
    s.style = kStyleRectangle;
    s.playerKind = playerKind;
    s.textSize = kDefaultTextSize;
    s.textColor = kDefaultTextColor;
    s.units = kUnitsTicks;
    s.playDirection = 1;
    s.playNumber = 1;
    s.playRate = kNormalPlayRate;
    s.messageDropTime = kDefaultDropTimeMs;
    s.labelAlign = kAlignCenter;
    s.playVolume = 100;
    s.labelFont = labelFont;
    return s;
}

// Writes the fields as they stand, with no checks. ReadMovieSettingsBlock passes the current
// settings through this function and DecodeMovieSettings, so a field has to appear in both or it
// loses its value on a read.
void EncodeMovieSettings(const MovieSettings& s, uint8_t* b) {
    PluginWriteBe32(b + kAtVersion, s.version);
    PluginWriteBe16(b + kAtLength, s.length);
    b[kAtAutoResize] = s.autoResize;
    b[kAtStyle] = s.style;
    std::memcpy(b + kAtMovieFile, s.movieFile, sizeof s.movieFile);
    b[kAtPlayerKind] = s.playerKind;
    b[kAtShowName] = s.showName;
    b[kAtLabelFontByte] = s.labelFontByte;
    b[kAtTextSize] = s.textSize;
    b[kAtTextStyle] = s.textStyle;
    b[kAtTextColor] = s.textColor;
    b[kAtUnits] = s.units;
    b[kAtPlayDirection] = s.playDirection;
    PluginWriteBe32(b + kAtPlayStart, s.playStart);
    PluginWriteBe32(b + kAtPlayDuration, s.playDuration);
    PluginWriteBe16(b + kAtPlayNumber, s.playNumber);
    b[kAtReverseOnReplay] = s.reverseOnReplay;
    b[kAtBlocking] = s.blocking;
    PluginWriteBe32(b + kAtPlayRate, s.playRate);
    PluginWriteBe32(b + kAtMessageDropTime, s.messageDropTime);
    b[kAtDropMessages] = s.dropMessages;
    b[kAtPlayForever] = s.playForever;
    PluginWriteBe16(b + kAtLabelAlign, static_cast<uint16_t>(s.labelAlign));
    PluginWriteBe16(b + kAtPlayVolume, s.playVolume);
    b[kAtOverlaid] = s.overlaid;
    b[kAtReserved1] = s.reserved1;
    PluginWriteBe32(b + kAtDurationUnits, s.durationUnits);
    PluginWriteBe32(b + kAtDurationMs, s.durationMs);
    b[kAtControllerVisible] = s.controllerVisible;
    b[kAtReserved2] = s.reserved2;
    PluginWriteBe32(b + kAtTimeScale, s.timeScale);
    PluginWriteBe16(b + kAtLabelFont, s.labelFont);
}

// Reads up to the last field without asking how many bytes there are, so the caller must supply a
// full block.
MovieSettings DecodeMovieSettings(const uint8_t* b) {
    MovieSettings s{};
    s.version = PluginReadBe32(b + kAtVersion);
    s.length = PluginReadBe16(b + kAtLength);
    s.autoResize = b[kAtAutoResize];
    s.style = b[kAtStyle];
    std::memcpy(s.movieFile, b + kAtMovieFile, sizeof s.movieFile);
    s.playerKind = b[kAtPlayerKind];
    s.showName = b[kAtShowName];
    s.labelFontByte = b[kAtLabelFontByte];
    s.textSize = b[kAtTextSize];
    s.textStyle = b[kAtTextStyle];
    s.textColor = b[kAtTextColor];
    s.units = b[kAtUnits];
    s.playDirection = b[kAtPlayDirection];
    s.playStart = PluginReadBe32(b + kAtPlayStart);
    s.playDuration = PluginReadBe32(b + kAtPlayDuration);
    s.playNumber = PluginReadBe16(b + kAtPlayNumber);
    s.reverseOnReplay = b[kAtReverseOnReplay];
    s.blocking = b[kAtBlocking];
    s.playRate = PluginReadBe32(b + kAtPlayRate);
    s.messageDropTime = PluginReadBe32(b + kAtMessageDropTime);
    s.dropMessages = b[kAtDropMessages];
    s.playForever = b[kAtPlayForever];
    // The cast brings back the sign: right alignment, -1, is stored as FF FF.
    s.labelAlign = static_cast<int16_t>(PluginReadBe16(b + kAtLabelAlign));
    s.playVolume = PluginReadBe16(b + kAtPlayVolume);
    s.overlaid = b[kAtOverlaid];
    s.reserved1 = b[kAtReserved1];
    s.durationUnits = PluginReadBe32(b + kAtDurationUnits);
    s.durationMs = PluginReadBe32(b + kAtDurationMs);
    s.controllerVisible = b[kAtControllerVisible];
    s.reserved2 = b[kAtReserved2];
    s.timeScale = PluginReadBe32(b + kAtTimeScale);
    s.labelFont = PluginReadBe16(b + kAtLabelFont);
    return s;
}

// Works on a copy, so the caller's settings keep their duration while the block stores 0 for an
// automatic one.
void WriteMovieSettingsBlock(const MovieSettings& settings, bool automaticDuration, uint8_t* block) {
    MovieSettings copy = settings;
    if (automaticDuration) copy.playDuration = 0;
    copy.length = kMovieSettingsBytes;
    // The low byte of the font number is stored as well, because records below the current version
    // are read by that byte. Font 0x0123 leaves 0x23 there.
    copy.labelFontByte = static_cast<uint8_t>(copy.labelFont & 0xFF);
    EncodeMovieSettings(copy, block);
}

// Lays a stored record over the settings passed in, which must already hold usable values, such as
// the defaults, for whatever the record does not cover. The first flag returned tells whether a
// record was taken, the second whether it was cut to the short version's length.
MovieSettingsRead ReadMovieSettingsBlock(const uint8_t* block, size_t available, MovieSettings& settings,
                                         bool& automaticDuration) {
    MovieSettingsRead read{false, false};
    const uint32_t version = available >= 4 ? PluginReadBe32(block + kAtVersion) : 0;
    // A record needs its length field; one that says it is longer than the
    // bytes there are is damage and left unread.
    if (version >= kOldestMovieSettingsVersion && version <= kMovieSettingsVersion && available >= 6) {
        // The length is signed: 0x8000 and above turn negative and are clamped to 0, so no bytes
        // are copied, yet the record still counts as read.
        int32_t length = static_cast<int16_t>(PluginReadBe16(block + kAtLength));
        bool shortRecord = false;
        if (version == kShortMovieSettingsVersion && length > kShortMovieSettingsBytes) {
            length = kShortMovieSettingsBytes;
            shortRecord = true;
        }
        const size_t taken = static_cast<size_t>(std::clamp<int32_t>(length, 0, kMovieSettingsBytes));
        if (taken <= available) {
            uint8_t image[kMovieSettingsBytes];
            // The current settings become the background and the record covers the first taken
            // bytes. A record of 300 bytes replaces everything before durationUnits, and the
            // fields from there on keep the caller's values.
            EncodeMovieSettings(settings, image);
            std::memcpy(image, block, taken);
            settings = DecodeMovieSettings(image);
            // Colour 0 is also the background index the label is drawn with, so a name shown in it
            // would be invisible.
            if (version == kOldestMovieSettingsVersion && settings.showName != 0 &&
                settings.style != kStyleTransparent && settings.style != kStyleShadow && settings.textColor == 0) {
                settings.textColor = kDefaultTextColor;
            }
            // Records below the current version give the font in the single byte; without this
            // line the caller's font would remain.
            if (version < kMovieSettingsVersion) settings.labelFont = settings.labelFontByte;
            read = {true, shortRecord};
        }
    }
    settings.version = kMovieSettingsVersion;
    // The flag is only ever cleared here, so the caller has to set it beforehand if an automatic
    // duration is the starting assumption. This and the lines beside it run even when no record
    // was taken.
    if (settings.playDuration != 0) automaticDuration = false;
    if (settings.playNumber == 0) settings.playForever = 1;
    return read;
}

// Counts the version, a tag and size before the contents, and a tag and count before the messages.
// Contents of 100 bytes and one message with a five-letter name make 120 + 10 = 130. The sum must
// stay in step with WriteMovieStream, which does not check its room.
int64_t MovieStreamBytes(int64_t contentsSize, const std::vector<StreamMessage>& messages) {
    int64_t bytes = 4 + 8 + contentsSize + 8;
    for (const StreamMessage& m : messages) bytes += 4 + 1 + (m.name != nullptr ? m.name[0] : 0);
    return bytes;
}

// out must have room for MovieStreamBytes of the same arguments.
void WriteMovieStream(const uint8_t* contents, int64_t contentsSize, const std::vector<StreamMessage>& messages,
                      uint8_t* out) {
    PluginWriteBe32(out, kMovieStreamVersion);
    PluginWriteBe32(out + 4, kContentsTag);
    PluginWriteBe32(out + 8, static_cast<uint32_t>(contentsSize));
    uint8_t* at = out + 12;
    if (contentsSize > 0) std::memcpy(at, contents, static_cast<size_t>(contentsSize));
    at += contentsSize;
    PluginWriteBe32(at, kMessagesTag);
    PluginWriteBe32(at + 4, static_cast<uint32_t>(messages.size()));
    at += 8;
    for (const StreamMessage& m : messages) {
        PluginWriteBe32(at, m.timeMs);
        at += 4;
        // A name keeps its length byte in the stream, so three letters take four bytes; a null
        // name is written as a single zero, like an empty one.
        const size_t nameBytes = 1 + (m.name != nullptr ? m.name[0] : 0);
        if (m.name != nullptr) {
            std::memcpy(at, m.name, nameBytes);
        } else {
            *at = 0;
        }
        at += nameBytes;
    }
}

// The contents and names in parts point into stream and are not copied, so the stream must outlive
// them. After kRefused, parts may already hold the contents or some of the messages.
StreamRead ParseMovieStream(const uint8_t* stream, size_t length, MovieStreamParts& parts) {
    parts = MovieStreamParts{};
    // No bytes at all is not an error, while one to three bytes cannot hold a version and are
    // refused.
    if (length == 0) return StreamRead::kNothing;
    if (length < 4) return StreamRead::kRefused;
    const uint32_t version = PluginReadBe32(stream);
    // In the old layout everything after the version is contents, even if that is zero bytes, and
    // there are no messages.
    if (version == kOldMovieStreamVersion) {
        parts.hasContents = true;
        parts.contents = stream + 4;
        parts.contentsSize = length - 4;
        return StreamRead::kRead;
    }
    if (version != kMovieStreamVersion) return StreamRead::kNothing;

    size_t at = 4;
    if (length - at < 8) return StreamRead::kRefused;
    const uint32_t firstTag = PluginReadBe32(stream + at);
    const auto contentsSize = static_cast<int32_t>(PluginReadBe32(stream + at + 4));
    at += 8;
    // With another tag or a size of 0 or less, only the eight header bytes are passed over, and
    // the messages tag is expected right after them.
    if (firstTag == kContentsTag && contentsSize > 0) {
        // Compared with the bytes left rather than added to at, so a huge size cannot overflow the
        // sum. at never passes length, which keeps the subtraction from wrapping.
        if (static_cast<size_t>(contentsSize) > length - at) return StreamRead::kRefused;
        parts.hasContents = true;
        parts.contents = stream + at;
        parts.contentsSize = static_cast<size_t>(contentsSize);
        at += parts.contentsSize;
    }
    if (length - at < 8) return StreamRead::kRefused;
    const uint32_t secondTag = PluginReadBe32(stream + at);
    const uint32_t count = PluginReadBe32(stream + at + 4);
    at += 8;
    // A stream without messages is still read successfully, with hasMessages left false.
    if (secondTag != kMessagesTag || static_cast<int32_t>(count) <= 0) return StreamRead::kRead;
    // Each entry takes five bytes at least.
    if (count > kMostTimedMessages || count > (length - at) / 5) return StreamRead::kRefused;
    // The count is limited first, so a damaged one cannot ask for a huge reservation: 12 bytes
    // left allow two entries at most.
    parts.messages.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The check on the count assumed empty names, so the room is tested again for each entry.
        // With two entries in 12 bytes, a first name of four letters uses nine and leaves too
        // little for the second.
        if (length - at < 5) return StreamRead::kRefused;
        const uint32_t timeMs = PluginReadBe32(stream + at);
        const uint8_t* name = stream + at + 4;
        if (static_cast<size_t>(name[0]) > length - at - 5) return StreamRead::kRefused;
        parts.messages.push_back({timeMs, name});
        at += 5 + name[0];
    }
    parts.hasMessages = true;
    return StreamRead::kRead;
}

// Goes through steps of 1/3000 s: 2000 milliseconds are 6000 steps, which make 120 ticks. Adding
// 0.5 before the cast rounds positive results to the nearest unit.
int32_t ConvertMovieTime(int32_t value, uint8_t fromUnits, uint8_t toUnits, int32_t scale) {
    if (value == 0) return 0;
    double k = 0;
    // k is the number of steps in one of the movie's own units: 5 at a scale of 600, so 30 units
    // are 150 steps or 50 milliseconds. A scale of 0 counts as ticks, which also keeps the
    // division below from meaning a division by zero.
    if (fromUnits == kUnitsAsComposed || toUnits == kUnitsAsComposed) k = scale != 0 ? 3000.0 / scale : 50;
    if (fromUnits == toUnits) return value;
    int32_t steps = 0;
    if (fromUnits == kUnitsAsComposed) {
        steps = static_cast<int32_t>(value * k + 0.5);
    } else {
        // The product is formed unsigned, where overflow is defined. It fits a signed result up to
        // 715827 seconds. Unknown units have 0 steps and so convert to 0.
        steps = static_cast<int32_t>(static_cast<uint32_t>(value) * StepsPerUnit(fromUnits));
    }
    switch (toUnits) {
    case kUnitsMilliseconds: return static_cast<int32_t>(steps * (1.0 / 3) + 0.5);
    case kUnitsSeconds: return static_cast<int32_t>(steps * (1.0 / 3000) + 0.5);
    case kUnitsTicks: return static_cast<int32_t>(steps * 0.02 + 0.5);
    case kUnitsAsComposed: return static_cast<int32_t>(steps / k + 0.5);
    default: return 0;
    }
}

}  // namespace qrvmovie
