// plugins/timed/qrvpat_p/path_properties.cpp: the path's 33 properties, each
// with a getter that leaves its answer in the Accumulator and a setter that
// checks and stores a script value.
// A leg property names its leg by an element reference ("the duration of
// leg 2 of path 1"); without one it means the path, the first leg or, for
// "endpoint", the last.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "plugins/common/chunk_link.h"
#include "plugins/common/script_answers.h"
#include "plugins/timed/qrvpat_p/path_playback.h"

namespace qrvpat {
namespace {

// In the order the class registers them.
enum Property {
    // The values are more than labels: MakeProcedures uses each one as a template argument and as
    // the place of its getter and setter in kPropertyProcedures. A new property therefore goes
    // where the class registers it and before kPropertyCount, which must stay last because it
    // gives the length of the table.
    kDuration, kFlipInterval, kStartPoint, kEndPoint, kScaling, kStartSize, kEndSize, kAcceleration, kCurveType,
    kCenterPoint, kControlPoint, kRotation, kPlayCounter, kAnchorPoint, kContiguous, kUnits, kUnitRate, kPlayStart,
    kPlayDuration, kPlayNumber, kPlayStyle, kMessages, kMessageDropTime, kDropMessages, kPlayDirection, kPlayRate,
    kIsPlaying, kPlayList, kBlocking, kReverseOnReplay, kPlayForever, kUseLegTiming, kUseLegScaling, kPropertyCount
};

// The kError numbers go to RaiseScriptError, while the kText numbers are items of the path's
// string list and go to RaisePathText or ListItem. The two ranges overlap (9 and 18 occur in
// both), so a number handed to the wrong function would raise an unrelated message.
constexpr int16_t kErrorCannotSet = 60;
constexpr int16_t kErrorNotNumber = 9;
constexpr int16_t kErrorNotBoolean = 10;
constexpr int16_t kErrorNotPoint = 66;
constexpr int16_t kErrorNotWord = 18;
constexpr int16_t kErrorBadNumber = 72;
constexpr int16_t kErrorTooLarge = 5;
constexpr int16_t kErrorNoMemory = 91;
constexpr int16_t kErrorNoComma = 25;
constexpr int16_t kErrorNoData = 41;
constexpr int16_t kErrorNotText = 62;
constexpr int16_t kTextNoMessageList = 8;
constexpr int16_t kTextObjectWord = 10;
constexpr int16_t kTextObjectNotOnCard = 12;
// Counted in ids, not bytes: an id takes 2 bytes, so a step of 10 is 20 bytes of the handle.
constexpr int32_t kPlayListStep = 10;
constexpr int16_t kTextNoMemory = 14;
constexpr int16_t kTextNoName = 16;
constexpr int16_t kTextNoNameEnd = 17;
constexpr int16_t kTextMessageWord = 18;
constexpr int16_t kTextNameTooLong = 19;
constexpr size_t kMaxMessageName = 63;
constexpr int16_t kTextBadDirection = 9;
constexpr int16_t kTextNoModifier = 22;
constexpr int16_t kTextAccelerationSum = 23;

// The index of a word is the value kept in settings.units, so the setter stores the answer of
// WordOf as it is. Place 0 is empty to keep that match, and WordOf passes over it, so no script
// value can choose it.
const char* const kUnitWords[] = {"", "milliseconds", "seconds", "ticks"};
// The index is the leg's curveType: the getter looks its word up here and the setter hands the
// index to SetLegCurve. Changing the order would change the meaning of curve types already stored
// in legs.
const char* const kCurveWords[] = {"straight", "circular", "bezier"};

// Only the low byte of the answer decides, as in the masks written out elsewhere here: an answer
// of 0x100 counts as false.
bool Truth8(intptr_t answer) { return (answer & 0xFF) != 0; }

using script_answers::Accumulator;
using script_answers::AnswerBoolean;
using script_answers::AnswerInteger;
using script_answers::AnswerShortText;
using script_answers::AnswerText;
// The point is passed by value, so its address holds for the length of the call and the path's own
// fields are not exposed to the host.
void AnswerPoint(intptr_t path, CoordPoint point) {
    PluginSuiteCall(path, kHostTvalSuite, kTvalSetPoint, Unit(&point), Accumulator(path), 1);
}

// Value readers raise their script error and answer false when the value
// does not convert.
bool NumberOf(intptr_t path, intptr_t value, int32_t* number) {
    if ((PluginCall(path, kHostGetValueInteger, value, Unit(number)) & 0xFF) != 0) return true;
    RaiseScriptError(path, kErrorNotNumber);
    return false;
}
// The flag is written only on success, and any nonzero byte becomes true. A caller that gets false
// must return without raising anything more, since the error is already raised.
bool BooleanOf(intptr_t path, intptr_t value, bool* flag) {
    uint8_t byte = 0;
    if ((PluginCall(path, kHostGetValueBoolean, value, Unit(&byte)) & 0xFF) == 0) {
        RaiseScriptError(path, kErrorNotBoolean);
        return false;
    }
    *flag = byte != 0;
    return true;
}
bool PointOf(intptr_t path, intptr_t value, CoordPoint* point) {
    if ((PluginSuiteCall(path, kHostTvalSuite, kTvalGetPoint, value, Unit(point)) & 0xFF) != 0) return true;
    RaiseScriptError(path, kErrorNotPoint);
    return false;
}
// The index of the word among the choices, compared whole without regard to
// case; -1, with error 18 raised, for any other word.
int WordOf(intptr_t path, intptr_t value, const char* const* choices, int count) {
    // The text has its length in byte 0 and up to 255 characters after it. When the value does not
    // convert, the length is set to 0, which matches no choice, so that case ends in the same
    // error 18 as an unknown word.
    uint8_t text[256] = {0};
    if ((PluginCall(path, kHostGetValuePascalText, value, Unit(text)) & 0xFF) == 0) text[0] = 0;
    for (int k = 0; k < count; ++k) {
        const size_t length = std::strlen(choices[k]);
        // The length is compared before the host is asked, so a word that merely begins like a
        // choice is refused: "second" has 6 characters and "seconds" 7.
        if (length == 0 || length != text[0]) continue;
        if ((PluginCall(path, kHostEqualTextFolded, Unit(text + 1), Unit(choices[k]), static_cast<int32_t>(length)) &
             0xFF) != 0) {
            return k;
        }
    }
    RaiseScriptError(path, kErrorNotWord);
    return -1;
}

// For values held in the path's settings. Changes to the legs, the message list and the play list
// send msgSetDataChanged instead, so a new setter has to pick the message by where its value is
// kept.
void SettingsChanged(intptr_t path) { Send(path, msgSetPartChanged, 1); }
void LegsChanged(intptr_t path) { Send(path, msgSetDataChanged, 1); }

// Times answered through here are stored in milliseconds and converted on each reading. Changing
// the units therefore leaves the stored times alone: 2000 ms reads as 2 in seconds and as 2000 in
// milliseconds.
int32_t ToUnits(const PathFields& f, int32_t ms) { return ConvertTime(ms, kUnitsMilliseconds, f.settings.units); }

// What a property addresses, and so how its element reference is read.
enum class Addresses { kPath, kPathOrLeg, kLeg, kEndLeg };
// kPathOrLeg properties have a value on the path and another on each leg; kLeg and kEndLeg ones
// exist on legs alone. A property not named here falls to kPath, and for that LegFor does not look
// at the element reference at all.
Addresses AddressesOf(int property) {
    switch (property) {
        case kDuration:
        case kFlipInterval:
        case kScaling:
        case kStartSize:
        case kEndSize:
        case kAcceleration: return Addresses::kPathOrLeg;
        case kStartPoint:
        case kCurveType:
        case kCenterPoint:
        case kControlPoint:
        case kRotation: return Addresses::kLeg;
        case kEndPoint: return Addresses::kEndLeg;
        default: return Addresses::kPath;
    }
}

// The leg number of a chunk list: 0 for an empty one, else the single index
// of one "leg" element from 1 to limit; anything else raises 41 and answers
// -1.
int LegNumberOf(intptr_t path, intptr_t chunks, int limit) {
    // A null chunk list counts as an empty one, and the host is not asked about it.
    const intptr_t count = chunks != 0 ? PluginCall(path, kHostCountChunks, chunks) : 0;
    if (count == 0) return 0;
    // The link is read only when there is exactly one element. With more it stays zeroed, and the
    // count alone refuses the list in the test that follows.
    ChunkLink link{};
    if (count == 1) GetChunkLink(path, chunks, 0, &link);
    // Requiring first and last to be equal turns away ranges such as legs 1 to 3. The bounds check
    // also makes the later narrowing to int and the indexing of the leg block valid: with 3 legs
    // and a limit of 3, leg 4 raises the error.
    if (count != 1 || link.name != PathClassOf(path)->legChunkIndex || link.kind != 1 || link.first != link.last ||
        link.first < 1 || link.first > limit) {
        RaiseScriptError(path, kErrorNoData);
        return -1;
    }
    return static_cast<int>(link.first);
}

// The leg a property acts on: 0 for the path itself, -1 after an error. A
// setter of "endpoint" may name the leg after the last, which it appends.
int LegFor(intptr_t path, int property, intptr_t chunks, bool setting) {
    const int legs = PathOf(path)->legCount;
    switch (AddressesOf(property)) {
        case Addresses::kPath: return 0;
        case Addresses::kPathOrLeg: return LegNumberOf(path, chunks, legs);
        case Addresses::kLeg: {
            const int n = LegNumberOf(path, chunks, legs);
            // No reference means the first leg. The -1 of a raised error passes through unchanged,
            // and the Getter and Setter templates stop on it.
            return n == 0 ? 1 : n;
        }
        case Addresses::kEndLeg: {
            // With 3 legs a setter may name legs 1 to 4 and a getter 1 to 3. Number 4 then reaches
            // SetLegEnd through SetProperty.
            const int n = LegNumberOf(path, chunks, setting ? legs + 1 : legs);
            return n == 0 ? legs : n;
        }
    }
    return 0;
}

// The leg block after a change to the route: a new block when the count
// changed. False when it cannot be had (the legs stay as they were).
bool PutRoute(intptr_t path, const PathRoute& route) {
    PathFields& f = *PathOf(path);
    // With an unchanged count the legs are overwritten in place, so a pointer to the block stays
    // valid. When the count changes the old block is freed, and a PathLeg pointer taken before the
    // call must not be used afterwards.
    if (route.legCount() != f.legCount || f.legs == nullptr) {
        auto* block = reinterpret_cast<PathLeg*>(
            PluginCall(path, kHostAllocatePointer, static_cast<int32_t>(kPathLegSize * route.legs.size())));
        // The new block is asked for before the old one is given up, which is what lets a failure
        // leave the legs, their count and the path length untouched.
        if (block == nullptr) return false;
        if (f.legs != nullptr) PluginCall(path, kHostFreePointer, Unit(f.legs));
        f.legs = block;
        f.legCount = static_cast<int16_t>(route.legCount());
    }
    std::memcpy(static_cast<void*>(f.legs), route.legs.data(), kPathLegSize * route.legs.size());
    // Length and contiguity belong to the same route as the legs. Storing them together keeps them
    // in agreement with the block just copied.
    f.settings.pathLength = route.pathLength;
    f.settings.contiguous = route.contiguous ? 1 : 0;
    return true;
}

// Makes a working copy that a change can edit freely; the path's fields are touched only when
// PutRoute writes the copy back. A path without a leg block gives a route with no legs.
PathRoute RouteOf(const PathFields& f) {
    PathRoute route;
    if (f.legs != nullptr) route.legs.assign(f.legs, f.legs + f.legCount);
    route.pathLength = f.settings.pathLength;
    route.contiguous = f.settings.contiguous != 0;
    return route;
}

// Applies a change to a copy of the route and writes it back if something changed. The callable
// must answer a LegChange: kNone ends quietly without any message being sent, kNoMemory raises
// error 91, and any other answer stores the route. Nothing is stored before the callable returns,
// so a refused change costs no undoing.
template <typename Change>
void ChangeRoute(intptr_t path, Change change) {
    PathRoute route = RouteOf(*PathOf(path));
    const LegChange result = change(route);
    if (result == LegChange::kNoMemory) {
        RaiseScriptError(path, kErrorNoMemory);
        return;
    }
    if (result == LegChange::kNone) return;
    if (!PutRoute(path, route)) {
        RaiseScriptError(path, kErrorNoMemory);
        return;
    }
    // The answer is dropped; the call is made for its work on the fields. It has to follow
    // PutRoute, so that it sees the new legs, and it comes before the change is announced.
    TotalDurationOf(*PathOf(path));
    LegsChanged(path);
}

// Writes the words that SetPlayStyle reads, so an answer can be given back as a value. Each word
// is added with ", " and the last two characters are cut off: "blocking, useLegTiming, " becomes
// "blocking, useLegTiming". With no flag set the answer is "default".
std::string PlayStyleText(const PathSettings& s) {
    std::string text;
    if (s.reverseOnReplay != 0) text += "reverseOnReplay, ";
    if (s.playForever != 0) text += "playForever, ";
    if (s.blocking != 0) text += "blocking, ";
    if (s.useLegTiming != 0) text += "useLegTiming, ";
    if (s.useLegScaling != 0) text += "useLegScaling, ";
    if (text.empty()) return "default";
    text.resize(text.size() - 2);
    return text;
}

// Compares the keyword with the text from at onward and ignores what follows it. The position must
// not lie past the end, since the unsigned subtraction would wrap; the caller checks at against
// the size first.
bool StartsFolded(intptr_t path, const std::string& text, size_t at, const char* keyword) {
    const size_t length = std::strlen(keyword);
    if (text.size() - at < length) return false;
    return (PluginCall(path, kHostEqualTextFolded, Unit(text.data() + at), Unit(keyword), static_cast<int32_t>(length)) &
            0xFF) != 0;
}

void SetUseLegTiming(intptr_t path, bool flag) {
    PathFields& f = *PathOf(path);
    // The position is read before the flag is switched, because it belongs to the old timing,
    // while the total is taken after it. The seek is held to the new total: at position 300 with a
    // new total of 180, the path goes to 180. The play duration is adjusted last, when the new
    // timing is in force.
    const int32_t position = CurrentPosition(f);
    f.settings.useLegTiming = flag ? 1 : 0;
    const int32_t total = TotalDurationOf(f);
    SeekTo(PathTarget(path), position > total ? total : position);
    PlayDurationToTotal(path);
}

// Replaces the whole style: a flag that the text does not name is turned off. The words are
// collected in local flags and stored after the last one has been read, so an unknown word raises
// error 18 and leaves the settings as they were.
void SetPlayStyle(intptr_t path, intptr_t value) {
    uint8_t pascal[256] = {0};
    if ((PluginCall(path, kHostGetValuePascalText, value, Unit(pascal)) & 0xFF) == 0) {
        RaiseScriptError(path, kErrorNotWord);
        return;
    }
    const std::string text(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    bool blocking = false, reverse = false, forever = false, legTiming = false, legScaling = false;
    size_t at = 0;
    auto skipSpaces = [&] {
        while (at < text.size() && text[at] == ' ') ++at;
    };
    skipSpaces();
    do {
        // The loop body runs once even for an empty text, so that an empty or blank value is
        // refused here and does not pass as a style with no flags.
        if (at >= text.size()) {
            RaiseScriptError(path, kErrorNotWord);
            return;
        }
        struct Keyword {
            const char* word;
            int flag;
        };
        // The first keyword that fits is taken, which works because none of them is the beginning
        // of another; a new keyword has to keep to that or stand before the shorter one. "sync"
        // means the same as "blocking", and "default" sets no flag, so alone it clears the style.
        static const Keyword kKeywords[] = {{"sync", 0},        {"blocking", 0},      {"reverseOnReplay", 1},
                                            {"playForever", 2}, {"useLegTiming", 3}, {"useLegScaling", 4},
                                            {"default", 5}};
        const Keyword* found = nullptr;
        for (const Keyword& keyword : kKeywords) {
            if (StartsFolded(path, text, at, keyword.word)) {
                found = &keyword;
                break;
            }
        }
        if (found == nullptr) {
            RaiseScriptError(path, kErrorNotWord);
            return;
        }
        at += std::strlen(found->word);
        switch (found->flag) {
            // Blocking and playForever exclude each other and the later word wins: "blocking,
            // playForever" ends with playForever alone, the reverse order with blocking alone.
            case 0: blocking = true; forever = false; break;
            case 1: reverse = true; break;
            case 2: forever = true; blocking = false; break;
            case 3: legTiming = true; break;
            case 4: legScaling = true; break;
            default: break;
        }
        skipSpaces();
        // The comma is optional, so spaces alone can part two keywords, and one comma at the very
        // end is accepted. A second comma in a row is met as a keyword on the next round and
        // raises error 18.
        if (at < text.size() && text[at] == ',') ++at;
        skipSpaces();
    } while (at < text.size());
    PathSettings& s = PathOf(path)->settings;
    bool changed = false;
    auto store = [&](uint8_t& field, bool flag) {
        // Compares truth values, not bytes, so a style that is already set sends no message.
        if ((field != 0) == flag) return;
        field = flag ? 1 : 0;
        changed = true;
    };
    store(s.blocking, blocking);
    store(s.reverseOnReplay, reverse);
    store(s.playForever, forever);
    store(s.useLegScaling, legScaling);
    // This flag goes through SetUseLegTiming and not through store, because a change of timing
    // also moves the position and the play duration, and that function must find the old flag
    // still in place.
    if ((s.useLegTiming != 0) != legTiming) SetUseLegTiming(path, legTiming);
    if (changed) SettingsChanged(path);
}

// The host writes a length byte and then the characters. The buffer starts as zeros, so if nothing
// is written the answer is an empty text.
std::string ListItem(intptr_t path, int16_t item) {
    uint8_t text[256] = {0};
    PluginCall(path, kHostStringFromList, Unit(text), kPathStringList, item);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The message has a single length byte, so a longer text is cut to 255 characters; without the cut
// the copy would run past the 256-byte buffer.
void RaiseText(intptr_t path, std::string text) {
    if (text.size() > 255) text.resize(255);
    uint8_t message[256];
    message[0] = static_cast<uint8_t>(text.size());
    std::memcpy(message + 1, text.data(), text.size());
    PluginCall(path, kHostRaiseFailureMessage, Unit(message));
}

// Lines of "time, name"; the list is kept in order of time, a time equal
// to earlier ones after them. Nothing changes when a line is refused.
void SetMessages(intptr_t path, intptr_t value) {
    // The text goes into a handle and not a 256-byte buffer, so a list may be longer than 255
    // characters. A handle that cannot be had and a value that has no text raise the same message.
    const intptr_t handle = PluginCall(path, kHostAllocateHandle, 0);
    if (handle == 0 || !Truth8(PluginCall(path, kHostGetValueTextInto, value, handle))) {
        if (handle != 0) PluginCall(path, kHostFreeHandle, handle);
        return RaisePathText(path, kTextNoMessageList);
    }
    const auto size = static_cast<size_t>(PluginCall(path, kHostHandleSize, handle));
    // The text is copied and the handle freed at once, so the many early returns of the parsing
    // below have no handle to release.
    const std::string text(reinterpret_cast<const char*>(HandleBytes(handle)), size);
    PluginCall(path, kHostFreeHandle, handle);
    // While playState is not 0 the list stays as it is and no error is raised. The value has been
    // read by then, so one without text is still reported.
    if (PathOf(path)->playState != 0) return;
    const int units = PathOf(path)->settings.units;
    struct Entry {
        int32_t time;
        std::string name;
    };
    std::vector<Entry> entries;
    size_t at = 0;
    auto blanks = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    };
    auto lineEnds = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
    };
    lineEnds();
    // k counts entries and not lines of the text, because lineEnds skips blank lines; the messages
    // about a missing or overlong name carry this number.
    for (int k = 1; at < text.size(); ++k) {
        size_t digits = at;
        if (digits < text.size() && text[digits] == '-') ++digits;
        const size_t numberStart = digits;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
        // Ten digits at most: more cannot be a 32-bit time.
        if (digits == numberStart || digits - numberStart > 10) return RaiseScriptError(path, kErrorNotNumber);
        // The limit of ten digits keeps std::stoll within 64 bits, so it cannot throw. A value
        // such as 9999999999 passes that limit and is refused by the range check that follows.
        const int64_t number = std::stoll(text.substr(at, digits - at));
        if (number > INT32_MAX || number < INT32_MIN) return RaiseScriptError(path, kErrorNotNumber);
        at = digits;
        blanks();
        if (at >= text.size() || text[at] != ',') return RaiseScriptError(path, kErrorNoComma);
        ++at;
        blanks();
        const size_t nameStart = at;
        // A name ends at a blank, a line end or a comma. Since lineEnds then skips blanks too,
        // "10, a 20, b" on one line gives two entries. A comma straight after a name is not
        // skipped, so it is met where the next number should begin and raises error 9.
        while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' && text[at] != '\n' &&
               text[at] != ',') {
            ++at;
        }
        if (at == nameStart) {
            return RaiseText(path, ListItem(path, kTextNoName) + std::to_string(k) + ListItem(path, kTextNoNameEnd) + ". ");
        }
        std::string name = text.substr(nameStart, at - nameStart);
        if (name.size() > kMaxMessageName) {
            return RaiseText(path, ListItem(path, kTextMessageWord) + std::to_string(k) + ListItem(path, kTextNameTooLong));
        }
        // Times are kept in milliseconds whatever the units are, which is why the getter passes
        // them through ToUnits.
        const int32_t time = ConvertTime(static_cast<int32_t>(number), units, kUnitsMilliseconds);
        // Walks back over later times only, which keeps equal times in the order they were
        // written. With the times 30, 10 and 30 again, the 10 moves to the front and the second 30
        // stays behind the first.
        size_t place = entries.size();
        while (place > 0 && entries[place - 1].time > time) --place;
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), Entry{time, std::move(name)});
        lineEnds();
    }
    // Checked before any block is allocated. The count is later narrowed to 16 bits for
    // messageCount.
    if (entries.size() > static_cast<size_t>(kMaxStreamCount)) return RaisePathText(path, kTextNoMemory);
    // The new blocks first: the old list stays should one not be had.
    const intptr_t list = PluginCall(path, kHostAllocateHandle,
                                     static_cast<int32_t>(entries.size() * sizeof(PathMessageEntry)));
    if (list == 0) return RaisePathText(path, kTextNoMemory);
    std::vector<intptr_t> names;
    for (const Entry& entry : entries) {
        // One byte more than the name, for its length in front. The limit of 63 characters checked
        // above lets that length fit the byte.
        const intptr_t name = PluginCall(path, kHostAllocateHandle, static_cast<int32_t>(entry.name.size() + 1));
        if (name == 0) {
            // The list does not hold the names yet, so each one made so far is freed here by hand
            // before the list itself.
            for (intptr_t made : names) PluginCall(path, kHostFreeHandle, made);
            PluginCall(path, kHostFreeHandle, list);
            return RaisePathText(path, kTextNoMemory);
        }
        uint8_t* bytes = HandleBytes(name);
        bytes[0] = static_cast<uint8_t>(entry.name.size());
        std::memcpy(bytes + 1, entry.name.data(), entry.name.size());
        names.push_back(name);
    }
    // The address is taken after the last name has been allocated, and no host call comes between
    // taking it and filling the entries.
    auto* stored = reinterpret_cast<PathMessageEntry*>(HandleBytes(list));
    for (size_t k = 0; k < entries.size(); ++k) stored[k] = {entries[k].time, names[k]};
    PathFields& f = *PathOf(path);
    // The old list is freed while the fields still point to it. Storing the new handle first would
    // free the new list and lose the old one.
    FreeMessageList(path, f);
    f.messageList = list;
    f.messageCount = static_cast<int16_t>(entries.size());
    Send(path, msgSetDataChanged, 1);
}

// A handle of the path's that goes with the block it is declared in.
class OwnHandle {
public:
    // The handle may be 0 when the host has no memory, so get() has to be checked before use; the
    // destructor leaves a 0 alone.
    OwnHandle(intptr_t path, int32_t size) : path_(path), handle_(PluginCall(path, kHostAllocateHandle, size)) {}
    ~OwnHandle() {
        if (handle_ != 0) PluginCall(path_, kHostFreeHandle, handle_);
    }
    // Two copies would free the same handle twice, so copying is ruled out. Ownership leaves
    // through release().
    OwnHandle(const OwnHandle&) = delete;
    OwnHandle& operator=(const OwnHandle&) = delete;
    intptr_t get() const { return handle_; }
    int32_t size() const { return static_cast<int32_t>(PluginCall(path_, kHostHandleSize, handle_)); }
    // False when the handle cannot take size bytes.
    bool Resize(int32_t size) {
        // The host's answer is not looked at; whether the handle grew is judged by its size
        // afterwards. An address taken from HandleBytes before a resize should be fetched again
        // after it.
        PluginCall(path_, kHostResizeHandle, handle_, size);
        return this->size() >= size;
    }
    // Hands the handle to the caller, who must free it from then on; the 0 left behind keeps the
    // destructor from doing so.
    intptr_t release() { return std::exchange(handle_, 0); }

private:
    intptr_t path_;
    intptr_t handle_;
};

// The scanner is on the path's own text while this lives, and back where the
// script was after, also when a reference raises.
class ScanOwnText {
public:
    // The present place of the scanner is saved in the initialiser list, before the body moves it
    // to the new text. The text must outlive this object, since the scanner points into it until
    // the destructor runs.
    ScanOwnText(intptr_t path, const uint8_t* text) : path_(path), saved_(PluginCall(path, kHostGetTokenStart)) {
        PluginCall(path, kHostScanFrom, Unit(text));
    }
    ~ScanOwnText() {
        // With no script to go back to, the scanner is left on an empty text
        // of its own, never on the path's, which is about to be freed.
        static const uint8_t kNothing[1] = {0};
        PluginCall(path_, kHostScanFrom, saved_ != 0 ? saved_ : Unit(kNothing));
    }
    ScanOwnText(const ScanOwnText&) = delete;
    ScanOwnText& operator=(const ScanOwnText&) = delete;

private:
    intptr_t path_;
    intptr_t saved_;
};

void RaiseNumberedText(intptr_t path, int16_t before, int number, int16_t after) {
    RaiseText(path, ListItem(path, before) + std::to_string(number) + ListItem(path, after));
}

// One object reference a line; the list is replaced only when the whole text
// names objects of the shown card, and stays as it was when a line names
// none.
void SetPlayList(intptr_t path, intptr_t value) {
    // Both handles and the scanner guard clean up after themselves, so each return below leaves
    // the old play list untouched. The order of declaration matters: the guard is destroyed before
    // the text is freed, so the scanner does not stay on freed memory.
    OwnHandle text(path, 0);
    if (text.get() == 0) return RaiseScriptError(path, kErrorNoMemory);
    if (!Truth8(PluginCall(path, kHostGetValueTextInto, value, text.get()))) {
        return RaiseScriptError(path, kErrorNotText);
    }
    // The closing zero is where the scanner stops reading the text.
    const int32_t length = text.size();
    if (!text.Resize(length + 1)) return RaiseScriptError(path, kErrorNoMemory);
    // The scanner and the end address both rely on the text staying where it is while other
    // handles are allocated and resized, hence the lock before the address is taken.
    PluginCall(path, kHostLockHandle, text.get());
    uint8_t* start = HandleBytes(text.get());
    start[length] = 0;
    // The address of the closing zero, kept as a number so that it can be compared with the token
    // start the host answers.
    const uintptr_t end = reinterpret_cast<uintptr_t>(start) + static_cast<uintptr_t>(length);

    OwnHandle list(path, 2 * kPlayListStep);
    if (list.get() == 0 || list.size() < 2 * kPlayListStep) return RaiseScriptError(path, kErrorNoMemory);
    int32_t count = 0;
    {
        ScanOwnText scan(path, start);
        // The scanner counts as finished when its token starts at or after the closing zero.
        auto atEnd = [&] { return static_cast<uintptr_t>(PluginCall(path, kHostGetTokenStart)) >= end; };
        for (;;) {
            // Steps over line ends, so empty lines before, between and after the references are
            // allowed.
            while (!atEnd() && PluginCall(path, kHostGetTokenFirstChar) == '\r') {
                // A scanner that stops short of the end reads nothing more.
                const intptr_t before = PluginCall(path, kHostGetTokenStart);
                PluginCall(path, kHostNextToken);
                if (PluginCall(path, kHostGetTokenStart) == before) return;
            }
            if (atEnd()) break;
            const intptr_t part = PluginCall(path, kHostParseObjectReference);
            if (part == 0) return;
            // The number in the message is that of the reference, counted without empty lines: the
            // third object named is reported as 3 even if blank lines stand before it.
            if (!PathOnCurrentCard(part)) return RaiseNumberedText(path, kTextObjectWord, count + 1, kTextObjectNotOnCard);
            if (count == kMaxStreamCount) return RaisePathText(path, kTextNoMemory);
            // The handle starts with room for 10 ids. At a count of 10 the next needs 22 bytes and
            // 20 are there, so it grows to 2 * (10 + 10) = 40; the next growth comes at a count of
            // 20.
            if (2 * (count + 1) > list.size() && !list.Resize(2 * (count + kPlayListStep))) {
                return RaisePathText(path, kTextNoMemory);
            }
            const auto id = static_cast<int16_t>(Send(part, msgGetID));
            // The sign tells the two kinds of part apart: a background part with id 12 is stored
            // as 12, any other part with id 12 as -12. The getter hands the signed number to
            // msgGetPartByID unchanged.
            const int16_t stored = Send(part, msgIsBackgroundPart) != 0 ? id : static_cast<int16_t>(-id);
            // The address is fetched anew each round because the handle may just have been
            // resized.
            std::memcpy(HandleBytes(list.get()) + 2 * count, &stored, 2);
            ++count;
        }
    }
    // Cuts off the room left from growing. An empty text arrives here with a count of 0 and
    // replaces the old list with an empty one.
    list.Resize(2 * count);
    PathFields& f = *PathOf(path);
    if (f.playListIds != 0) PluginCall(path, kHostFreeHandle, f.playListIds);
    f.playListIds = list.release();
    f.playListCount = static_cast<int16_t>(count);
    Send(path, msgSetDataChanged, 1);
}

// legNumber: 0 for the path itself, else the leg from 1.
void GetProperty(int property, intptr_t path, int16_t modifier, int legNumber) {
    PathFields& f = *PathOf(path);
    const PathSettings& s = f.settings;
    // Without a leg block nothing is answered, not even for the path's own settings. The check
    // also covers the leg pointer formed next, which must lie within legCount.
    if (f.legs == nullptr || legNumber > f.legCount) return;
    // Null stands for the path itself. The cases that use leg without a test belong to kLeg and
    // kEndLeg properties, for which LegFor replaces a missing reference by a leg number.
    const PathLeg* leg = legNumber > 0 ? &f.legs[legNumber - 1] : nullptr;
    switch (property) {
        case kDuration: return AnswerInteger(path, ToUnits(f, leg != nullptr ? leg->legDurationMs : s.durationMs));
        case kFlipInterval:
            return AnswerInteger(path, ToUnits(f, leg != nullptr ? leg->legFlipInterval : s.flipInterval));
        case kStartPoint: return AnswerPoint(path, leg->startPoint);
        case kEndPoint: return AnswerPoint(path, leg->endPoint);
        case kScaling: return AnswerBoolean(path, (leg != nullptr ? leg->legScaling : s.scaling) != 0);
        case kStartSize: return AnswerPoint(path, leg != nullptr ? leg->legStartSize : s.startSize);
        case kEndSize: return AnswerPoint(path, leg != nullptr ? leg->legEndSize : s.endSize);
        case kAcceleration:
            // Deceleration comes first in the initialiser. The setter takes acceleration from h
            // and deceleration from v, so both sides must change together if the layout of the
            // pair does.
            if (leg != nullptr) return AnswerPoint(path, CoordPoint{leg->legDeceleration, leg->legAcceleration});
            return AnswerPoint(path, CoordPoint{s.deceleration, s.acceleration});
        case kCurveType:
            // A curve type other than 1 or 2 is answered as "straight", which keeps the index
            // inside the table.
            return AnswerShortText(path, kCurveWords[leg->curveType == 1 || leg->curveType == 2 ? leg->curveType : 0]);
        case kCenterPoint: return AnswerPoint(path, leg->centerPoint);
        case kControlPoint: {
            const PathClassData& data = *PathClassOf(path);
            // A reading has to say which of the two control points is meant. A negative modifier
            // matches neither and raises the message, whereas the setter takes it as both points.
            if (modifier >= 0 && modifier == data.primaryAtom) return AnswerPoint(path, leg->controlPoint1);
            if (modifier >= 0 && modifier == data.secondaryAtom) return AnswerPoint(path, leg->controlPoint2);
            return RaisePathText(path, kTextNoModifier);
        }
        case kRotation:
            // A leg with radius 0 reads as counterclockwise whatever its clockwise field holds.
            return AnswerShortText(path, leg->radius != 0 && leg->clockwise != 0 ? "clockwise" : "counterclockwise");
        case kPlayCounter:
            return AnswerInteger(path, ConvertTime(CurrentPosition(f) - s.playStart, kUnitsTicks, s.units));
        case kAnchorPoint: return AnswerPoint(path, s.anchorPoint);
        case kContiguous: return AnswerBoolean(path, s.contiguous != 0);
        case kUnits: return AnswerShortText(path, kUnitWords[s.units >= 1 && s.units <= 3 ? s.units : 3]);
        case kUnitRate:
            return AnswerInteger(path, s.units == kUnitsMilliseconds ? 1000 : s.units == kUnitsSeconds ? 1 : 60);
        case kPlayStart: return AnswerInteger(path, ToUnits(f, s.playStartMs));
        case kPlayDuration: return AnswerInteger(path, ToUnits(f, s.playDurationMs));
        case kPlayNumber: return AnswerInteger(path, s.playNumber);
        case kPlayStyle: return AnswerText(path, PlayStyleText(s));
        case kMessages: {
            std::string text;
            if (f.messageList != 0) {
                const auto* entries = reinterpret_cast<const PathMessageEntry*>(HandleBytes(f.messageList));
                // Every entry ends in a carriage return, the last included; SetMessages skips it,
                // so the text can be given back. An entry without a name handle gives its time and
                // an empty name.
                for (int k = 0; k < f.messageCount; ++k) {
                    text += std::to_string(ToUnits(f, entries[k].time)) + ", ";
                    if (entries[k].name != 0) {
                        const uint8_t* name = HandleBytes(entries[k].name);
                        text.append(reinterpret_cast<const char*>(name + 1), name[0]);
                    }
                    text += '\r';
                }
            }
            return AnswerText(path, text);
        }
        case kMessageDropTime: return AnswerInteger(path, ToUnits(f, s.messageDropTime));
        case kDropMessages: return AnswerBoolean(path, s.dropMessages != 0);
        case kPlayDirection: {
            // During a play the answer is the direction it is moving in now, which ReverseNow may
            // have turned; at rest it is the stored setting.
            const bool backward = f.playState != 0 ? f.reversed != 0 : s.playDirection == 1;
            return AnswerShortText(path, backward ? "backward" : "forward");
        }
        case kPlayRate: return AnswerInteger(path, 1);
        // Only state 1 reads as playing, whereas the setters that hold back during a play test for
        // any state other than 0.
        case kIsPlaying: return AnswerBoolean(path, f.playState == 1);
        case kPlayList: {
            std::string text;
            const intptr_t owner = Send(path, msgGetOwner);
            if (owner != 0 && f.playListIds != 0) {
                // The path's fields are looked up again on each round, after the messages sent to
                // other objects in the round before.
                for (int k = 0; k < PathOf(path)->playListCount; ++k) {
                    const int16_t id = reinterpret_cast<const int16_t*>(HandleBytes(PathOf(path)->playListIds))[k];
                    const intptr_t part = Send(owner, msgGetPartByID, 0, id);
                    // An id whose part no longer exists is left out of the text but stays in the
                    // list, so the answer may have fewer lines than playListCount.
                    if (part == 0) continue;
                    uint8_t reference[256] = {0};
                    Send(part, msgGetReferenceText, 1, Unit(reference));
                    if (!text.empty()) text += '\r';
                    text.append(reinterpret_cast<const char*>(reference + 1), reference[0]);
                }
            }
            return AnswerText(path, text);
        }
        case kBlocking: return AnswerBoolean(path, s.blocking != 0);
        case kReverseOnReplay: return AnswerBoolean(path, s.reverseOnReplay != 0);
        case kPlayForever: return AnswerBoolean(path, s.playForever != 0);
        case kUseLegTiming: return AnswerBoolean(path, s.useLegTiming != 0);
        case kUseLegScaling: return AnswerBoolean(path, s.useLegScaling != 0);
        default: return;
    }
}

// Shared by flags that need no further work. The change message is sent even when the value is the
// same as before; properties that must avoid that compare for themselves in SetProperty.
void StoreFlag(intptr_t path, intptr_t value, uint8_t PathSettings::*field) {
    bool flag = false;
    if (!BooleanOf(path, value, &flag)) return;
    PathOf(path)->settings.*field = flag ? 1 : 0;
    SettingsChanged(path);
}

// With changed false the point is stored without a message, which the anchor point uses.
void StorePoint(intptr_t path, intptr_t value, CoordPoint PathSettings::*field, bool changed = true) {
    CoordPoint point;
    if (!PointOf(path, value, &point)) return;
    PathOf(path)->settings.*field = point;
    if (changed) SettingsChanged(path);
}

// The leg settings that "path or leg" properties set on one leg.
void SetLegSetting(intptr_t path, int property, intptr_t value, int legNumber) {
    // The work is in two steps: the first switch converts and checks the value, the second stores
    // it. A refused value returns from the first, so the leg keeps its old setting.
    const bool playing = PathOf(path)->playState != 0;
    const int units = PathOf(path)->settings.units;
    CoordPoint point;
    bool flag = false;
    int32_t number = 0;
    switch (property) {
        case kDuration:
            // The value is converted before the play is considered, so a wrong type raises error 9
            // even during a play, while a good number is then dropped quietly.
            if (!NumberOf(path, value, &number) || playing) return;
            break;
        case kFlipInterval:
            if (!NumberOf(path, value, &number)) return;
            break;
        case kScaling:
            if (!BooleanOf(path, value, &flag)) return;
            break;
        case kAcceleration:
            if (!PointOf(path, value, &point)) return;
            // Both are percentages, and EaseFraction gives the speeding up and the slowing down
            // separate parts of the time, so together they may not pass 100. 60 and 40 are
            // accepted, 60 and 41 refused. The range also makes the narrowing to a byte lossless.
            if (point.h < 0 || point.h > 100 || point.v < 0 || point.v > 100 || point.h + point.v > 100) {
                return RaisePathText(path, kTextAccelerationSum);
            }
            break;
        default:
            if (!PointOf(path, value, &point)) return;
            break;
    }
    PathLeg& leg = PathOf(path)->legs[legNumber - 1];
    switch (property) {
        case kDuration:
            // Ticks and milliseconds are each converted from the script's number and not from one
            // another, so the rounding of one does not enter the other.
            leg.legDuration = ConvertTime(number, units, kUnitsTicks);
            leg.legDurationMs = ConvertTime(number, units, kUnitsMilliseconds);
            break;
        case kFlipInterval: leg.legFlipInterval = ConvertTime(number, units, kUnitsMilliseconds); break;
        case kScaling: leg.legScaling = flag ? 1 : 0; break;
        case kStartSize: leg.legStartSize = point; break;
        case kEndSize: leg.legEndSize = point; break;
        case kAcceleration:
            leg.legAcceleration = static_cast<uint8_t>(point.h);
            leg.legDeceleration = static_cast<uint8_t>(point.v);
            break;
        default: return;
    }
    LegsChanged(path);
    // The total may depend on this leg's time, so it is worked out again after a new duration; the
    // other leg settings leave it alone.
    if (property == kDuration) TotalDurationOf(*PathOf(path));
}

// legNumber: 0 for the path itself, else the leg from 1 (for "endpoint" it
// may be the one after the last).
void SetProperty(int property, intptr_t path, intptr_t value, int16_t modifier, int legNumber) {
    PathFields& f = *PathOf(path);
    PathSettings& s = f.settings;
    const bool playing = f.playState != 0;
    const int units = s.units;
    // A "path or leg" property that names a leg ends here, so its cases below deal with the path
    // alone. Properties of the leg kinds go on into the switch with their leg number.
    if (legNumber > 0 && AddressesOf(property) == Addresses::kPathOrLeg) {
        return SetLegSetting(path, property, value, legNumber);
    }
    switch (property) {
        case kDuration: {
            int32_t number = 0;
            if (!NumberOf(path, value, &number) || playing) return;
            s.duration = ConvertTime(number, units, kUnitsTicks);
            s.durationMs = ConvertTime(number, units, kUnitsMilliseconds);
            SettingsChanged(path);
            TotalDurationOf(*PathOf(path));
            return;
        }
        case kFlipInterval: {
            int32_t number = 0;
            if (!NumberOf(path, value, &number)) return;
            s.flipInterval = ConvertTime(number, units, kUnitsMilliseconds);
            return SettingsChanged(path);
        }
        case kStartPoint:
        case kEndPoint:
        case kCenterPoint:
        case kControlPoint: {
            CoordPoint point;
            if (!PointOf(path, value, &point) || playing) return;
            const PathClassData& data = *PathClassOf(path);
            const int n = legNumber;
            // The lambda holds references to locals of this case. That is sound because
            // ChangeRoute calls it before returning and does not keep it.
            return ChangeRoute(path, [&](PathRoute& route) {
                if (property == kStartPoint) return SetLegStart(route, n, point);
                if (property == kEndPoint) return SetLegEnd(route, n, point);
                if (property == kCenterPoint) return SetLegCenter(route, n, point);
                // Without a modifier both control points get the same point. The result of the
                // second decides unless it is kNone; then that of the first is used, so a change
                // to either one alone still gets stored.
                if (modifier < 0) {
                    const LegChange second = SetLegControl(route, n, point, 2);
                    const LegChange firstChange = SetLegControl(route, n, point, 1);
                    return second == LegChange::kNone ? firstChange : second;
                }
                if (modifier == data.secondaryAtom) return SetLegControl(route, n, point, 2);
                if (modifier == data.primaryAtom) return SetLegControl(route, n, point, 1);
                return LegChange::kNone;
            });
        }
        case kScaling: return StoreFlag(path, value, &PathSettings::scaling);
        case kStartSize: return StorePoint(path, value, &PathSettings::startSize);
        case kEndSize: return StorePoint(path, value, &PathSettings::endSize);
        case kAcceleration: {
            CoordPoint point;
            if (!PointOf(path, value, &point)) return;
            if (point.h < 0 || point.h > 100 || point.v < 0 || point.v > 100 || point.h + point.v > 100) {
                return RaisePathText(path, kTextAccelerationSum);
            }
            s.acceleration = static_cast<uint8_t>(point.h);
            s.deceleration = static_cast<uint8_t>(point.v);
            return SettingsChanged(path);
        }
        case kCurveType: {
            const int word = WordOf(path, value, kCurveWords, 3);
            if (word < 0 || playing) return;
            return ChangeRoute(path,
                               [&](PathRoute& route) { return SetLegCurve(route, legNumber, static_cast<uint32_t>(word)); });
        }
        case kRotation: {
            static const char* const kRotations[] = {"counterclockwise", "clockwise"};
            const int word = WordOf(path, value, kRotations, 2);
            if (word < 0 || playing) return;
            return ChangeRoute(path, [&](PathRoute& route) { return SetLegRotation(route, legNumber, word == 1); });
        }
        case kPlayCounter: {
            int32_t number = 0;
            if (!NumberOf(path, value, &number)) return;
            const int16_t answer = SeekTo(PathTarget(path), number);
            if (answer != 0) RaiseScriptError(path, answer);
            return;
        }
        case kAnchorPoint: return StorePoint(path, value, &PathSettings::anchorPoint, false);
        case kContiguous: {
            bool flag = false;
            if (!BooleanOf(path, value, &flag) || playing) return;
            return ChangeRoute(path, [&](PathRoute& route) { return SetContiguous(route, flag); });
        }
        case kUnits: {
            const int word = WordOf(path, value, kUnitWords, 4);
            // Only the way times are read and written changes here. The stored milliseconds and
            // ticks are not converted, so the path plays as before.
            if (word < 0 || word == s.units) return;
            s.units = static_cast<uint8_t>(word);
            return SettingsChanged(path);
        }
        case kUnitRate:
        case kPlayRate:
        case kIsPlaying: return RaiseScriptError(path, kErrorCannotSet);
        case kPlayStart: {
            int32_t number = 0;
            if (!NumberOf(path, value, &number) || playing) return;
            // The total is turned into the script's units so that the limits are tested on the
            // number as it was given. Start equal to total is allowed.
            const int32_t total = ConvertTime(f.totalDuration, kUnitsTicks, units);
            if (number < 0) return RaiseScriptError(path, kErrorBadNumber);
            if (number > total) return RaiseScriptError(path, kErrorTooLarge);
            if (ConvertTime(number, units, kUnitsMilliseconds) == s.playStartMs) return;
            s.playStartMs = ConvertTime(number, units, kUnitsMilliseconds);
            s.playStart = ConvertTime(number, units, kUnitsTicks);
            // Keeps start plus duration within the total by shortening the duration. With a total
            // of 10 seconds and a play duration of 8, a start of 5 gives 13, so the duration
            // becomes 10 - 5 = 5. The sum is taken in 64 bits so that it cannot overflow.
            if (int64_t{ConvertTime(s.playDurationMs, kUnitsMilliseconds, units)} + number > total) {
                s.playDuration = ConvertTime(total - number, units, kUnitsTicks);
                s.playDurationMs = ConvertTime(total - number, units, kUnitsMilliseconds);
            }
            return SettingsChanged(path);
        }
        case kPlayDuration: {
            int32_t number = 0;
            if (!NumberOf(path, value, &number) || playing) return;
            if (number <= 0) return RaiseScriptError(path, kErrorBadNumber);
            // The limit is what remains after the start, compared in ticks: with a total of 600
            // and a start of 120, up to 480 is accepted.
            if (ConvertTime(number, units, kUnitsTicks) > f.totalDuration - s.playStart) {
                return RaiseScriptError(path, kErrorTooLarge);
            }
            if (ConvertTime(number, units, kUnitsMilliseconds) == s.playDurationMs) return;
            s.playDurationMs = ConvertTime(number, units, kUnitsMilliseconds);
            s.playDuration = ConvertTime(number, units, kUnitsTicks);
            return SettingsChanged(path);
        }
        case kPlayNumber: {
            int32_t number = 0;
            if (!NumberOf(path, value, &number)) return;
            if (number <= 0) return RaiseScriptError(path, kErrorBadNumber);
            if (number > 32767) return RaiseScriptError(path, kErrorTooLarge);
            if (number == s.playNumber) return;
            // A play in progress keeps the number of passes it has made. With playNumber 5 and 3
            // left, a new number of 4 leaves 3 + 4 - 5 = 2; a new number of 1 would give -1 and is
            // raised to 1, so the current pass still counts as left.
            if (f.playsLeft > 0) {
                const int32_t left = f.playsLeft + number - s.playNumber;
                f.playsLeft = static_cast<int16_t>(left < 1 ? 1 : left);
            }
            s.playNumber = static_cast<int16_t>(number);
            return SettingsChanged(path);
        }
        case kPlayStyle:
            if (playing) return;
            return SetPlayStyle(path, value);
        case kMessages: return SetMessages(path, value);
        case kPlayList: return SetPlayList(path, value);
        case kMessageDropTime: {
            int32_t number = 0;
            if (!NumberOf(path, value, &number)) return;
            if (number <= 0) return RaiseScriptError(path, kErrorBadNumber);
            const int32_t ms = ConvertTime(number, units, kUnitsMilliseconds);
            if (ms == s.messageDropTime) return;
            s.messageDropTime = ms;
            return SettingsChanged(path);
        }
        case kDropMessages: return StoreFlag(path, value, &PathSettings::dropMessages);
        case kPlayDirection: {
            static const char* const kDirections[] = {"forward", "backward"};
            uint8_t text[256] = {0};
            // WordOf is not used here because it raises error 18, and this property has its own
            // message from the path's string list. The comparison follows the same rule: equal
            // length first, then the characters without regard to case.
            if ((PluginCall(path, kHostGetValuePascalText, value, Unit(text)) & 0xFF) == 0) text[0] = 0;
            int direction = -1;
            for (int k = 0; k < 2; ++k) {
                const size_t length = std::strlen(kDirections[k]);
                if (length == text[0] && (PluginCall(path, kHostEqualTextFolded, Unit(text + 1), Unit(kDirections[k]),
                                                     static_cast<int32_t>(length)) &
                                          0xFF) != 0) {
                    direction = k;
                }
            }
            if (direction < 0) return RaisePathText(path, kTextBadDirection);
            if (!playing) {
                if (direction == s.playDirection) return;
                s.playDirection = static_cast<uint8_t>(direction);
                return SettingsChanged(path);
            }
            // During a play the stored setting is left alone and only the movement turns.
            // ReverseNow is called just when the wanted direction differs from the present one, as
            // a second call would turn it back.
            if ((direction == 1) != (f.reversed != 0)) ReverseNow(f);
            return;
        }
        case kBlocking:
        case kPlayForever: {
            bool flag = false;
            if (!BooleanOf(path, value, &flag)) return;
            uint8_t& field = property == kBlocking ? s.blocking : s.playForever;
            uint8_t& other = property == kBlocking ? s.playForever : s.blocking;
            if ((field != 0) == flag) return;
            field = flag ? 1 : 0;
            // Turning one flag on clears the other, the same exclusion SetPlayStyle keeps. Turning
            // one off leaves the other as it is.
            if (flag) other = 0;
            return SettingsChanged(path);
        }
        case kReverseOnReplay: return StoreFlag(path, value, &PathSettings::reverseOnReplay);
        case kUseLegTiming: {
            bool flag = false;
            if (!BooleanOf(path, value, &flag)) return;
            SetUseLegTiming(path, flag);
            return;
        }
        case kUseLegScaling: {
            bool flag = false;
            if (!BooleanOf(path, value, &flag)) return;
            if ((s.useLegScaling != 0) == flag) return;
            s.useLegScaling = flag ? 1 : 0;
            return SettingsChanged(path);
        }
        default: return;
    }
}

// One function is made for each property, so the host can call it without saying which property is
// meant. LegFor answers -1 after raising its error, and then nothing is read and the Accumulator
// is not written here.
template <int N>
void Getter(intptr_t path, intptr_t modifier, intptr_t chunks) {
    const int leg = LegFor(path, N, chunks, false);
    if (leg >= 0) GetProperty(N, path, static_cast<int16_t>(modifier), leg);
}
// The leg is settled before the value is looked at, so a bad element reference is reported ahead
// of a bad value. Passing true lets "endpoint" name the leg after the last.
template <int N>
void Setter(intptr_t path, intptr_t value, intptr_t modifier, intptr_t chunks) {
    const int leg = LegFor(path, N, chunks, true);
    if (leg >= 0) SetProperty(N, path, value, static_cast<int16_t>(modifier), leg);
}

// Expands the sequence 0, 1, 2 and so on into one setter and getter pair each, in that order, so
// the entry at an index serves the Property of the same value.
template <int... N>
constexpr std::array<PropertyProcedures, sizeof...(N)> MakeProcedures(std::integer_sequence<int, N...>) {
    return {PropertyProcedures{Setter<N>, Getter<N>}...};
}

}  // namespace

// The declared length comes from kPathPropertyCount and the built one from kPropertyCount. Arrays
// of different lengths are different types, so adding a property on one side alone does not
// compile.
const std::array<PropertyProcedures, kPathPropertyCount> kPropertyProcedures =
    MakeProcedures(std::make_integer_sequence<int, kPropertyCount>{});

}  // namespace qrvpat
