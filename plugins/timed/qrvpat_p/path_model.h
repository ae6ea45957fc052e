// plugins/timed/qrvpat_p/path_model.h: the path's own data without the host:
// its time units, the leg record, the settings block and object stream with
// their versions, leg geometry and the leg-list operations. Coordinates are
// relative to the path's top-left corner.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <vector>

namespace qrvpat {

// A point as the system keeps it: vertical first.
struct CoordPoint {
    int16_t v = 0;
    int16_t h = 0;
    friend bool operator==(const CoordPoint&, const CoordPoint&) = default;
};

// Time units of the path's time properties.
constexpr int kUnitsMilliseconds = 1;
constexpr int kUnitsSeconds = 2;
constexpr int kUnitsTicks = 3;

// Time conversion, rounding half up (toward +infinity before truncation).
int32_t ConvertTime(int32_t value, int from, int to);
// Milliseconds rounded to the path's units first, then taken to ticks.
int32_t MsToTicksInUnits(int32_t value, int units);

// Curve types of a leg.
constexpr uint32_t kCurveStraight = 0;
constexpr uint32_t kCurveCircular = 1;
constexpr uint32_t kCurveBezier = 2;

// One leg; 64 bytes stored.
struct PathLeg {
    uint32_t curveType = kCurveStraight;
    CoordPoint startPoint;
    CoordPoint endPoint;
    CoordPoint controlPoint1;
    CoordPoint controlPoint2;
    int32_t legDuration = 60;  // ticks
    int32_t legFlipInterval = 0;  // ms
    int32_t legLength = 0;
    uint8_t legAcceleration = 0;
    uint8_t legDeceleration = 0;
    uint8_t legScaling = 0;
    uint8_t reservedByte = 0;
    CoordPoint legStartSize{40, 40};
    CoordPoint legEndSize{40, 40};
    int32_t radius = 0;
    int16_t startAngle = 0;  // degrees
    int16_t sweepAngle = 0;  // degrees, positive clockwise
    uint8_t clockwise = 1;
    uint8_t moves = 1;
    int16_t reservedWord = 0;
    CoordPoint centerPoint;
    int32_t legDurationMs = 1000;
};
constexpr size_t kPathLegSize = 64;
// Legs sit in the path's leg block as they are stored, 64 bytes apart.
static_assert(sizeof(PathLeg) == kPathLegSize);

// The settings block stored after the base's data; 68 bytes, fields in the
// stored order, defaults those of a new path.
struct PathSettings {
    uint32_t settingsVersion = 0x06000000;
    uint8_t blocking = 0;
    uint8_t reverseOnReplay = 0;
    uint8_t useLegTiming = 0;
    uint8_t contiguous = 1;
    int32_t duration = 60;  // ticks
    int32_t flipInterval = 0;  // ms
    int32_t pathLength = 0;
    uint8_t acceleration = 0;
    uint8_t deceleration = 0;
    uint8_t scaling = 0;
    uint8_t useLegScaling = 0;
    CoordPoint startSize{10, 10};
    CoordPoint endSize{100, 100};
    CoordPoint anchorPoint{50, 50};
    uint8_t units = kUnitsTicks;
    uint8_t playDirection = 0;
    int16_t playNumber = 1;
    int32_t playStart = 0;  // ticks
    int32_t playDuration = 60;  // ticks
    int32_t durationMs = 1000;
    int32_t playStartMs = 0;
    int32_t playDurationMs = 1000;
    int32_t messageDropTime = 500;  // ms
    uint8_t dropMessages = 0;
    uint8_t playForever = 0;
    uint8_t reserved1 = 0;
    uint8_t reserved2 = 0;
};
constexpr size_t kPathSettingsSize = 68;
// The block opens the path's instance fields in the stored order.
static_assert(sizeof(PathSettings) == kPathSettingsSize);
constexpr uint32_t kPathVersion = 0x06000000;
constexpr uint32_t kPlayListTag = 0x504C5354;  // "PLST"
constexpr uint32_t kMessagesTag = 0x504D5347;  // "PMSG"
// Counts a stream may hold; the path's counts are 16-bit.
constexpr int32_t kMaxStreamCount = 32767;

// Settings block. The writer sets the version and answers 68; with no room
// (an empty span) it only measures. The reader fills the fields its version
// holds over the ones given, brings older contents up to date and answers
// the bytes read, or nothing when the block is shorter than its version says.
size_t WritePathSettings(PathSettings& settings, std::span<uint8_t> out);
std::optional<size_t> ReadPathSettings(std::span<const uint8_t> in, PathSettings& settings);

// A timed message: ms from the start, and its name (without the length byte);
// an entry without a name has none.
struct PathMessage {
    int32_t time = 0;
    std::optional<std::pmr::string> name;
};

// The variable content of a path, as the stream carries it. Every block comes
// from one memory resource, so that a path can keep its blocks in the host's.
struct PathContents {
    explicit PathContents(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : legs(memory), playListIds(memory), messages(memory) {}
    std::pmr::vector<PathLeg> legs;
    std::pmr::vector<int16_t> playListIds;
    std::pmr::vector<PathMessage> messages;
};

// The object stream: header, legs, "PLST" play list, "PMSG" messages. The
// writer answers the length; given a span of that size it writes too.
size_t WritePathStream(const PathContents& contents, std::span<uint8_t> out);

// What a stream read found: the legs, and a play list or message list only
// when the stream's version and tags carry them.
struct PathStreamRead {
    explicit PathStreamRead(std::pmr::memory_resource* memory) : contents(memory) {}
    PathContents contents;
    bool hasPlayList = false;
    bool hasMessages = false;
    size_t bytesRead = 0;
};
enum class StreamReadStatus { kRead, kEmpty, kDamaged, kNoMemory };
// Reads into new blocks of `memory`; nothing of the path is touched, so a
// damaged stream or a failed allocation leaves it as it was.
StreamReadStatus ReadPathStream(std::span<const uint8_t> in, PathStreamRead& read);
// Puts what a read found in place of the path's blocks, the old ones freed.
void ReplacePathContents(PathContents& path, PathStreamRead& read);
// The sum of the legs' lengths, limited to 32 bits.
int32_t SumLegLengths(const std::pmr::vector<PathLeg>& legs);

// Geometry.
constexpr double kRadiansPerDegree = 0.017453292519968373;
constexpr double kDegreesPerRadian = 57.295779513;
double ExactCos(double x);
double ExactSin(double x);
// The point at fraction t of a leg; roundCircle adds the half before
// truncating a circle's point (mid-points), playing does not.
CoordPoint LegPointAt(const PathLeg& leg, double t, bool roundCircle = false);
// The mid-point; the given point stays for an unknown curve type.
CoordPoint LegMidPoint(const PathLeg& leg, CoordPoint otherwise = {});
// Measures the leg into legLength and adds the change to pathLength.
void MeasureLeg(PathLeg& leg, int32_t& pathLength);
// Fits a circular leg's centre, radius and angles to its points.
void FitCircle(PathLeg& leg);
// New legs: everything but the points to their defaults, then measured.
void InitLeg(PathLeg& leg, int32_t& pathLength);

// The leg list of a path. Legs are numbered from 1 as scripts name them.
struct PathRoute {
    explicit PathRoute(std::pmr::memory_resource* memory = std::pmr::get_default_resource()) : legs(memory) {}
    std::pmr::vector<PathLeg> legs;
    int32_t pathLength = 0;
    bool contiguous = true;
    int legCount() const { return static_cast<int>(legs.size()); }
};
enum class LegChange { kNone, kChanged, kNoMemory };
// Point setters; contiguous legs stay joined.
LegChange SetLegStart(PathRoute& route, int n, CoordPoint p);
LegChange SetLegEnd(PathRoute& route, int n, CoordPoint p);
LegChange SetLegCenter(PathRoute& route, int n, CoordPoint p);
LegChange SetLegControl(PathRoute& route, int n, CoordPoint p, int which);
LegChange SetLegCurve(PathRoute& route, int n, uint32_t curveType);
LegChange SetLegRotation(PathRoute& route, int n, bool clockwise);
// Inserting at n (1 .. legCount + 1) and deleting; a failed allocation
// (script error 91 for the caller) leaves the legs as they were.
LegChange InsertLeg(PathRoute& route, int n, std::optional<CoordPoint> p);
LegChange DeleteLeg(PathRoute& route, int n);
LegChange SetContiguous(PathRoute& route, bool contiguous);
// The point a new leg after (or before) leg n goes to, kept inside the
// path's rectangle of the given width and height.
CoordPoint DefaultNewLegPoint(const PathRoute& route, int n, int width, int height);

// Playing.
// The travelled fraction at time fraction t under a trapezoidal speed
// profile of the given percentages (their sum at most 100).
double EaseFraction(double t, int acceleration, int deceleration);
// How far an object's corner lies from its anchor: percent of the size,
// truncated toward zero. Wider than the 16 bits a stored product would fit,
// so that large objects with a large anchor still land on the route.
int32_t AnchorOffset(int percent, int size);

// Where a time (ticks from the start of the path) falls: the leg, the
// length of the legs before it and the ticks already spent in it.
struct SeekPlace {
    int leg = 0;
    int32_t distance = 0;
    int32_t inLeg = 0;
};
// Nothing when the time lies past the end of the legs under leg timing.
std::optional<SeekPlace> FindSeekPlace(std::span<const PathLeg> legs, bool useLegTiming, int32_t duration,
                                       int32_t pathLength, int32_t t);

}  // namespace qrvpat
