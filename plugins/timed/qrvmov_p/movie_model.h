// plugins/timed/qrvmov_p/movie_model.h: what a movie object keeps, with no
// host in it: the settings record and its stored block, the object stream
// of contents and timed messages, and the movie's time units.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qrvmovie {

// The stored settings block; numbers big-endian.
//   OFFSET  SIZE  FIELD
//      0      4   version, written 0x105 (0x101 to 0x105 read)
//      4      2   length of the record, written 316
//      6      1   autoresize
//      7      1   style: 0 transparent, 1 opaque, 2 rectangle, 3 shadow, 4 control
//      8    256   movie file, a PascalString
//    264      1   player kind: 0 none, 1 'MVQT', 2 'MVVW', 4 'MVSK'
//    265      1   showname
//    266      1   label font number, low byte (read back only before 0x105)
//    267      1   label text size, points
//    268      1   label text style bits
//    269      1   label text colour, a colour table index
//    270      1   units: 1 milliseconds, 2 seconds, 3 ticks, 4 ascomposed
//    271      1   playdirection: 1 forward, 0 backward
//    272      4   playstart, ms
//    276      4   playduration, ms; 0 runs to the movie's end
//    280      2   playnumber
//    282      1   reverseonreplay
//    283      1   blocking
//    284      4   playrate x 10,000,000
//    288      4   messagedroptime, ms
//    292      1   dropmessages
//    293      1   playforever
//    294      2   label alignment: 1 center, 0 left, -1 right, 2 aligned
//    296      2   playvolume, percent
//    298      1   overlaid
//    299      1   reserved, 0
//    300      4   remembered movie duration, the movie's units
//    304      4   remembered movie duration, ms
//    308      1   controllervisible
//    309      1   reserved, 0
//    310      4   remembered time scale, units per second
//    314      2   label font number
constexpr size_t kMovieSettingsBytes = 316;
constexpr uint32_t kMovieSettingsVersion = 0x105;
constexpr uint32_t kOldestMovieSettingsVersion = 0x101;
// Records of this version hold good bytes only up to here.
constexpr uint32_t kShortMovieSettingsVersion = 0x103;
constexpr int16_t kShortMovieSettingsBytes = 299;

enum MovieStyle : uint8_t {
    kStyleTransparent = 0,
    kStyleOpaque = 1,
    kStyleRectangle = 2,
    kStyleShadow = 3,
    kStyleControl = 4,
};
enum PlayerKind : uint8_t { kPlayerNone = 0, kPlayerMvqt = 1, kPlayerMvvw = 2, kPlayerMvsk = 4 };
enum MovieUnits : uint8_t { kUnitsMilliseconds = 1, kUnitsSeconds = 2, kUnitsTicks = 3, kUnitsAsComposed = 4 };

constexpr uint32_t kNormalPlayRate = 10000000;

// The record as the instance keeps it, in host byte order.
struct MovieSettings {
    uint32_t version;
    uint16_t length;
    uint8_t autoResize;
    uint8_t style;
    uint8_t movieFile[256];
    uint8_t playerKind;
    uint8_t showName;
    uint8_t labelFontByte;
    uint8_t textSize;
    uint8_t textStyle;
    uint8_t textColor;
    uint8_t units;
    uint8_t playDirection;
    uint32_t playStart;
    uint32_t playDuration;
    uint16_t playNumber;
    uint8_t reverseOnReplay;
    uint8_t blocking;
    uint32_t playRate;
    uint32_t messageDropTime;
    uint8_t dropMessages;
    uint8_t playForever;
    int16_t labelAlign;
    uint16_t playVolume;
    uint8_t overlaid;
    uint8_t reserved1;
    uint32_t durationUnits;
    uint32_t durationMs;
    uint8_t controllerVisible;
    uint8_t reserved2;
    uint32_t timeScale;
    uint16_t labelFont;
};

// The settings of a new movie.
MovieSettings DefaultMovieSettings(uint16_t labelFont, uint8_t playerKind);
// Field by field to and from the stored block.
void EncodeMovieSettings(const MovieSettings& settings, uint8_t* block);
MovieSettings DecodeMovieSettings(const uint8_t* block);
// The block a movie writes: playduration 0 while the duration follows the
// movie, the length 316 and the font's low byte filled in.
void WriteMovieSettingsBlock(const MovieSettings& settings, bool automaticDuration, uint8_t* block);

struct MovieSettingsRead {
    bool taken;  // the stored bytes were copied over the settings
    bool recomputeDurations;  // a short record: the remembered durations are stale
};
// Reads a stored block of available bytes over the settings, which hold
// what the movie had before. A version outside 0x101 to 0x105, or a record
// longer than the bytes there are, leaves them; either way the version
// becomes 0x105, a non-zero playduration clears automaticDuration and a
// playnumber of 0 turns playforever on.
MovieSettingsRead ReadMovieSettingsBlock(const uint8_t* block, size_t available, MovieSettings& settings,
                                         bool& automaticDuration);

// The object stream; numbers big-endian.
//   SIZE  FIELD
//     4   version: 257 (256, read only, holds nothing but contents after it)
//     4   "MPEG"
//     4   n, the contents size
//     n   the contents
//     4   "PMSG"
//     4   c, the number of timed messages
//         c entries: u32 time in ms, then the name as a PascalString (a
//         single 0 for an entry without a name)
// The writer answers the length rounded up to even; no pad byte is written.
constexpr uint32_t kMovieStreamVersion = 257;
constexpr uint32_t kOldMovieStreamVersion = 256;
constexpr uint32_t kContentsTag = 0x4D504547;  // "MPEG"
constexpr uint32_t kMessagesTag = 0x504D5347;  // "PMSG"
// The list's count is 16 bits and never holds more.
constexpr uint32_t kMostTimedMessages = 32760;

struct StreamMessage {
    uint32_t timeMs;
    const uint8_t* name;  // the PascalString, or null for none
};

// The stream's bytes before rounding.
int64_t MovieStreamBytes(int64_t contentsSize, const std::vector<StreamMessage>& messages);
inline int64_t RoundedMovieStreamLength(int64_t bytes) { return (bytes + 1) & ~int64_t{1}; }
// Writes MovieStreamBytes bytes.
void WriteMovieStream(const uint8_t* contents, int64_t contentsSize, const std::vector<StreamMessage>& messages,
                      uint8_t* out);

// What a stream holds, its pieces pointing into the stream's bytes.
struct MovieStreamParts {
    bool hasContents = false;
    const uint8_t* contents = nullptr;
    size_t contentsSize = 0;
    bool hasMessages = false;
    std::vector<StreamMessage> messages;
};
enum class StreamRead { kNothing, kRefused, kRead };
// kNothing for an empty stream or another version; kRefused for one whose
// sizes, count or names reach past its length, which leaves the movie as it
// was.
StreamRead ParseMovieStream(const uint8_t* stream, size_t length, MovieStreamParts& parts);

// Times. A value passes through steps of 1/3000 s; scale is the movie's
// time units per second for ascomposed, and 0 counts them as ticks.
int32_t ConvertMovieTime(int32_t value, uint8_t fromUnits, uint8_t toUnits, int32_t scale);

}  // namespace qrvmovie
