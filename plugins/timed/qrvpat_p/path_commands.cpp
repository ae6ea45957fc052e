// plugins/timed/qrvpat_p/path_commands.cpp: the script commands the library
// adds ("animate", "insert", "pause", "seek", "stop", "advance", "backup")
// and the path's "insert" and "seek" tell messages.
#include <cstring>
#include <string>

#include "plugins/common/chunk_link.h"
#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvpat_p/path_playback.h"

namespace qrvpat {
namespace {

constexpr int16_t kErrorTooLarge = 5;
constexpr int16_t kErrorUnknownChunk = 8;
constexpr int16_t kErrorNotNumber = 9;
constexpr int16_t kErrorNoTo = 15;
constexpr int16_t kErrorNoInto = 33;
constexpr int16_t kErrorNoObject = 35;
constexpr int16_t kErrorNoIn = 46;
constexpr int16_t kErrorTooMany = 71;
constexpr int16_t kErrorNoReference = 62;
constexpr int16_t kErrorNotPoint = 66;
constexpr int16_t kErrorBadNumber = 72;
constexpr int16_t kErrorNoMemory = 91;
constexpr int16_t kErrorWrongClass = 110;
// These are item numbers in the kPathStringList string list, not script error codes, so the two
// sets may overlap: 5 is both kErrorTooLarge and kTextNeedStartPoint. Error codes go to
// RaiseScriptError, item numbers to RaisePathText or kHostStringFromList.
constexpr int16_t kTextNeedStartPoint = 5;
constexpr int16_t kTextNeedEndPoint = 6;
constexpr int16_t kTextObjectWord = 10;
constexpr int16_t kTextObjectMissing = 11;
constexpr int16_t kTextObjectNotOnCard = 12;
// The list has 42 items; this one is the library's own.
constexpr int16_t kTextNotALeg = 43;
// PathCmdInsert falls back on this text when the list yields an empty item. The literal is split
// before its last letter because B is a hex digit and would otherwise be read as part of the \x81
// escape.
constexpr const auto& kNotALegText = "'insert'\x82\xc9\x82\xcd'leg'\x82\xf0\x8ew\x92\xe8\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81" "B"_pascal;

// Each word is a Pascal string with its length in byte 0, which Match relies on when it compares.
constexpr const auto& kLegWord = "leg"_pascal;
constexpr const auto& kIntoWord = "into"_pascal;
constexpr const auto& kWithWord = "with"_pascal;
constexpr const auto& kStartPointWord = "startpoint"_pascal;
constexpr const auto& kEndPointWord = "endpoint"_pascal;
constexpr const auto& kAlongWord = "along"_pascal;
constexpr const auto& kInWord = "in"_pascal;
constexpr const auto& kForWord = "for"_pascal;
constexpr const auto& kReverseWord = "reverse"_pascal;
constexpr const auto& kNoWaitWord = "nowait"_pascal;
constexpr const auto& kFromWord = "from"_pascal;
constexpr const auto& kAtWord = "at"_pascal;
constexpr const auto& kToWord = "to"_pascal;
constexpr const auto& kStepWord = "step"_pascal;
constexpr const auto& kAccelerateWord = "accelerate"_pascal;
constexpr const auto& kDecelerateWord = "decelerate"_pascal;
constexpr const auto& kNaturalWord = "natural"_pascal;

// Only the low byte of a host answer carries the truth value; higher bits are ignored, so an
// answer of 0x100 counts as false.
bool Truth(intptr_t answer) { return (answer & 0xFF) != 0; }
// The evaluator answers the code of its failure, 0 when the value came.
bool Evaluated(intptr_t answer) { return static_cast<int16_t>(answer) == 0; }

// Words the library registers as properties ("startpoint", "endpoint") come
// as tokens of their own kind: their source text is compared too.
bool Match(intptr_t context, const uint8_t* word) {
    if (MatchScriptKeyword(context, word)) return true;
    const auto* source = reinterpret_cast<const uint8_t*>(PluginCall(context, kHostGetTokenSource));
    // The length bytes are compared first, which keeps memcmp inside both strings. This second
    // comparison is exact, byte for byte. On a mismatch the token is not passed here, so a caller
    // can go on to try another word.
    if (source == nullptr || source[0] != word[0] || std::memcmp(source + 1, word + 1, word[0]) != 0) return false;
    PluginCall(context, kHostNextToken);
    return true;
}

// The current token as a symbol ",".
bool MatchComma(intptr_t context) {
    // The token is passed only after both tests hold, so anything other than a comma is left for
    // whoever parses next.
    if (!Truth(PluginCall(context, kHostTokenIsSymbol))) return false;
    if (static_cast<uint8_t>(PluginCall(context, kHostGetTokenFirstChar)) != ',') return false;
    PluginCall(context, kHostNextToken);
    return true;
}

// An expression's value as a number; false when it is none.
bool EvaluateNumber(intptr_t context, int32_t* number) {
    // The evaluator leaves its result in the accumulator, from which the integer is then taken. A
    // failed evaluation and a value that is not a number both give false, so callers raise one
    // error for either.
    if (!Evaluated(PluginCall(context, kHostEvaluateExpression, context))) return false;
    return Truth(PluginCall(context, kHostGetValueInteger, PluginCall(context, kHostGetAccumulator), Unit(number)));
}

// The object's number in decimal between two items of the list.
void RaiseNumbered(intptr_t context, int16_t before, int number, int16_t after) {
    // The buffers start zeroed, so a list item that is not filled in counts as an empty piece of
    // the message.
    uint8_t text[256] = {0};
    uint8_t part[256] = {0};
    PluginCall(context, kHostStringFromList, Unit(text), kPathStringList, before);
    uint8_t digits[32] = {0};
    PluginCall(context, kHostIntegerToText, number, Unit(digits));
    PluginCall(context, kHostStringFromList, Unit(part), kPathStringList, after);
    std::string whole(reinterpret_cast<const char*>(text + 1), text[0]);
    whole.append(reinterpret_cast<const char*>(digits + 1), digits[0]);
    whole.append(reinterpret_cast<const char*>(part + 1), part[0]);
    // A Pascal string holds at most 255 characters because its length is one byte; without the cut
    // the length stored below would wrap around.
    if (whole.size() > 255) whole.resize(255);
    uint8_t message[256];
    message[0] = static_cast<uint8_t>(whole.size());
    std::memcpy(message + 1, whole.data(), whole.size());
    PluginCall(context, kHostRaiseFailureMessage, Unit(message));
}

// Shared body of the commands that take just an object: it passes the command word, resolves the
// object and sends it the selector without arguments. Asking kObutRespondsTo first turns an
// unsuitable object into a script error instead of a message it does not handle.
intptr_t DriveObject(intptr_t context, Selector selector) {
    PluginCall(context, kHostNextToken);
    const intptr_t target = PluginCall(context, kHostParseObjectReference);
    if (target == 0) {
        RaiseScriptError(context, kErrorNoObject);
        return 0;
    }
    if (PluginSuiteCall(context, kHostObutSuite, kObutRespondsTo, target, selector) == 0) {
        RaiseScriptError(context, kErrorWrongClass);
        return 0;
    }
    Send(target, selector);
    return 0;
}

// Steps 2 and 3 of an insert once its leg number is known.
void InsertLegCommand(intptr_t path, int32_t n) {
    // Valid numbers run from 1 to legCount + 1, the last one appending. With three legs, 4 adds a
    // leg at the end and 5 is too large.
    if (n <= 0) return RaiseScriptError(path, kErrorBadNumber);
    if (n > PathOf(path)->legCount + 1) return RaiseScriptError(path, kErrorTooLarge);
    // Stays empty when the command has no "with" clause; a default point is then worked out from
    // the path's rectangle further down.
    std::optional<CoordPoint> point;
    if (Match(path, kWithWord)) {
        // The first leg takes its "startpoint" and later legs their "endpoint"; the other word is
        // refused with a text naming the one needed.
        if (!Match(path, n == 1 ? kStartPointWord : kEndPointWord)) {
            return RaisePathText(path, n == 1 ? kTextNeedStartPoint : kTextNeedEndPoint);
        }
        CoordPoint p;
        // The clause is parsed in full before the play is stopped or a leg touched, so a bad point
        // leaves the path as it was.
        if (!Evaluated(PluginCall(path, kHostEvaluatePoint, path, Unit(&p)))) return RaiseScriptError(path, kErrorNotPoint);
        point = p;
    }
    // A play would be left on a leg list that moved under it.
    if (PathOf(path)->playState != 0) Send(path, msgStop);
    // The insertion is done on a copy of the legs. The path's own fields change only after the new
    // block has been allocated, so running out of memory leaves the old leg list in use.
    PathFields& f = *PathOf(path);
    PathRoute route;
    route.legs.assign(f.legs, f.legs + f.legCount);
    route.pathLength = f.settings.pathLength;
    route.contiguous = f.settings.contiguous != 0;
    if (!point) {
        PathRect rect;
        Send(path, msgGetRect, Unit(&rect));
        point = DefaultNewLegPoint(route, static_cast<int>(n), rect.right - rect.left, rect.bottom - rect.top);
    }
    if (InsertLeg(route, static_cast<int>(n), point) == LegChange::kNoMemory) {
        return RaiseScriptError(path, kErrorNoMemory);
    }
    // The new block is allocated and filled before the old one is freed. It holds all the legs,
    // not just the added one.
    auto* block = reinterpret_cast<PathLeg*>(
        PluginCall(path, kHostAllocatePointer, static_cast<int32_t>(kPathLegSize * route.legs.size())));
    if (block == nullptr) return RaiseScriptError(path, kErrorNoMemory);
    std::memcpy(static_cast<void*>(block), route.legs.data(), kPathLegSize * route.legs.size());
    // The block, the leg count and the path length are replaced together, since they must describe
    // the same list. The total duration is worked out again after that, and the change is then
    // announced.
    PathFields& g = *PathOf(path);
    if (g.legs != nullptr) PluginCall(path, kHostFreePointer, Unit(g.legs));
    g.legs = block;
    g.legCount = static_cast<int16_t>(route.legs.size());
    g.settings.pathLength = route.pathLength;
    TotalDurationOf(g);
    Send(path, msgSetDataChanged, 1);
    EmptyResult(path);
}

// The leg number after "leg": a number token whose value is a number.
bool LegNumber(intptr_t path, int32_t* n) {
    // The token test looks only at the first token, while the value comes from the expression
    // evaluator. The error is raised here, so callers just return on false.
    if (!Truth(PluginCall(path, kHostTokenIsNumber)) || !EvaluateNumber(path, n)) {
        RaiseScriptError(path, kErrorNotNumber);
        return false;
    }
    return true;
}

// The objects of an "animate": their count, handles and rectangles; false
// when a failure was raised.
struct AnimateList {
    // The arrays run in parallel: rects[k] is the rectangle of objects[k] as it was when the
    // command was parsed. Unused places stay zero, which matters because the arrays are later
    // copied whole into a PathFields.
    int count = 0;
    intptr_t objects[kMaxAnimObjects] = {};
    PathRect rects[kMaxAnimObjects] = {};
};
bool ReadObjects(intptr_t context, AnimateList& list) {
    PluginCall(context, kHostNextToken);
    for (;;) {
        const intptr_t object = PluginCall(context, kHostParseObjectReference);
        // Messages count objects from 1, so a failure on the first object reports number 1
        // although its index is 0.
        const int number = list.count + 1;
        if (object == 0) {
            RaiseNumbered(context, kTextObjectWord, number, kTextObjectMissing);
            return false;
        }
        if (!PathOnCurrentCard(object)) {
            RaiseNumbered(context, kTextObjectWord, number, kTextObjectNotOnCard);
            return false;
        }
        list.objects[list.count] = object;
        Send(object, msgGetRect, Unit(&list.rects[list.count]));
        ++list.count;
        // The limit is tested before the comma, so a full list ends the reading without passing
        // another separator and nothing is written beyond the arrays. Success means at least one
        // object, which AnimateInline needs for objects[0] and rects[0].
        if (list.count == kMaxAnimObjects || !MatchComma(context)) return true;
    }
}

// Plays the listed objects along an existing path. The path must be of the path class, on the
// current card and out of edit mode before its fields are touched.
void AnimateAlong(intptr_t context, const AnimateList& list) {
    const intptr_t path = PluginCall(context, kHostParseObjectReference);
    if (path == 0) return RaiseScriptError(context, kErrorNoReference);
    if (PluginSuiteCall(context, kHostObutSuite, kObutIsKindOf, path, kPathClass) == 0) {
        return RaiseScriptError(context, kErrorWrongClass);
    }
    if (!PathOnCurrentCard(path)) return RaisePathText(context, kTextNotOnCard);
    if (Send(path, msgGetEditMode) != 0) return RaisePathText(context, kTextAnimateInEditMode);
    bool reverse = false;
    if (Match(context, kInWord)) reverse = Match(context, kReverseWord);
    const bool noWait = Match(context, kNoWaitWord);
    PathFields& f = *PathOf(path);
    f.animCount = static_cast<int16_t>(list.count);
    // The size copied is that of the destination field, so the arrays in AnimateList must be at
    // least as large as those in PathFields.
    std::memcpy(f.animObjects, list.objects, sizeof f.animObjects);
    std::memcpy(f.animRects, list.rects, sizeof f.animRects);
    // The condition groups as (reverse || playDirection == 1) ? 1 : 0. The script can therefore
    // ask for reverse, but leaving the word out does not undo a path already set to play
    // backwards.
    f.reversed = reverse || f.settings.playDirection == 1 ? 1 : 0;
    // The second argument is true for "nowait" or for a path set not to block, so the script word
    // overrides a blocking setting.
    StartPlay(path, noWait || f.settings.blocking == 0);
}

// The unit word is optional: when none matches, the number counts as ticks and the token stays for
// the next clause.
int UnitWord(intptr_t context) {
    static const std::pair<const uint8_t*, int> kUnits[] = {
        {"seconds"_pascal, kUnitsSeconds},       {"second"_pascal, kUnitsSeconds},      {"secs"_pascal, kUnitsSeconds},
        {"sec"_pascal, kUnitsSeconds},           {"milliseconds"_pascal, kUnitsMilliseconds},
        {"millisecond"_pascal, kUnitsMilliseconds}, {"msecs"_pascal, kUnitsMilliseconds}, {"msec"_pascal, kUnitsMilliseconds},
        {"ticks"_pascal, kUnitsTicks},           {"tick"_pascal, kUnitsTicks},
    };
    for (const auto& [word, units] : kUnits) {
        if (Match(context, reinterpret_cast<const uint8_t*>(word))) return units;
    }
    return kUnitsTicks;
}

// Animates without a path object: a temporary record with a single leg is filled from the script
// words and played to its end before the command returns. Parse failures are kept in failure
// rather than returned at once, so that every route after the allocation reaches the call that
// frees the leg.
void AnimateInline(intptr_t context, const AnimateList& list) {
    PathFields record;
    // Fields not set below must read as zero or null, since no path has initialised this record.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.animCount = static_cast<int16_t>(list.count);
    std::memcpy(record.animObjects, list.objects, sizeof record.animObjects);
    std::memcpy(record.animRects, list.rects, sizeof record.animRects);
    record.settings.useLegScaling = 1;
    record.settings.useLegTiming = 1;
    auto* leg = reinterpret_cast<PathLeg*>(PluginCall(context, kHostAllocatePointer, static_cast<int32_t>(kPathLegSize)));
    if (leg == nullptr) return RaiseScriptError(context, kErrorNoMemory);
    // The leg is put together on the stack and copied to the allocated block only once all clauses
    // have parsed.
    PathLeg fresh;
    int32_t unusedLength = 0;
    InitLeg(fresh, unusedLength);
    int16_t failure = 0;
    if (Match(context, kFromWord) || Match(context, kAtWord)) {
        if (!Evaluated(PluginCall(context, kHostEvaluatePoint, context, Unit(&fresh.startPoint)))) failure = kErrorNotPoint;
    } else {
        // Without "from" or "at" the motion starts at the centre of the first object. The vertical
        // value comes first: top 10 and bottom 41 give 31 / 2 + 10 = 25.
        const PathRect& r = list.rects[0];
        fresh.startPoint = {static_cast<int16_t>((r.bottom - r.top) / 2 + r.top),
                            static_cast<int16_t>((r.right - r.left) / 2 + r.left)};
    }
    bool hasTo = false;
    if (failure == 0 && Match(context, kToWord)) {
        hasTo = true;
        if (!Evaluated(PluginCall(context, kHostEvaluatePoint, context, Unit(&fresh.endPoint)))) failure = kErrorNotPoint;
        fresh.moves = 1;
    } else if (failure == 0) {
        // With no "to" the leg starts and ends at the same point and is marked as not moving. Such
        // a leg may do without a duration if a step is given.
        fresh.endPoint = fresh.startPoint;
        fresh.moves = 0;
    }
    int32_t duration = 0;
    int units = kUnitsTicks;
    if (failure == 0) {
        if (Match(context, kInWord) || Match(context, kForWord)) {
            if (!EvaluateNumber(context, &duration)) failure = kErrorNotNumber;
            units = UnitWord(context);
            // The duration is kept in ticks, 60 to the second: 2 seconds become 120, and 500
            // milliseconds become 500 * 3 / 50 = 30. Multiplying first limits the rounding loss,
            // yet 16 milliseconds still give 48 / 50 = 0, which counts as no duration below.
            if (units == kUnitsSeconds) duration *= 60;
            if (units == kUnitsMilliseconds) duration = duration * 3 / 50;
        } else if (hasTo) {
            // A move to another point needs a time, so "to" without "in" or "for" fails.
            failure = kErrorNoIn;
        }
    }
    if (failure == 0) {
        if (Match(context, kStepWord)) {
            int32_t step = 0;
            if (!EvaluateNumber(context, &step)) failure = kErrorNotNumber;
            // The step is read in the unit given with the duration, or in ticks if there was none,
            // and is stored in milliseconds, unlike the duration.
            fresh.legFlipInterval = ConvertTime(step, units, kUnitsMilliseconds);
        } else if (duration == 0) {
            // A missing or zero duration is accepted only together with a step.
            failure = kErrorNoIn;
        } else {
            fresh.legFlipInterval = 0;
        }
    }
    if (failure == 0) {
        // At most one of the three words is taken. "natural" splits the 100 evenly between both
        // ends, and with no word the values from InitLeg remain.
        if (Match(context, kAccelerateWord)) {
            fresh.legAcceleration = 100;
        } else if (Match(context, kDecelerateWord)) {
            fresh.legDeceleration = 100;
        } else if (Match(context, kNaturalWord)) {
            fresh.legAcceleration = 50;
            fresh.legDeceleration = 50;
        }
    }
    if (failure == 0) {
        fresh.legDuration = duration;
        fresh.curveType = kCurveStraight;
        fresh.legScaling = 0;
        std::memcpy(static_cast<void*>(leg), &fresh, sizeof fresh);
        record.legs = leg;
        record.legCount = 1;
        PathSettings& s = record.settings;
        s.anchorPoint = {50, 50};
        s.playNumber = 1;
        record.playsLeft = 1;
        s.duration = s.playDuration = duration;
        // The duration has already been converted, so the record's unit is ticks whatever unit the
        // script used.
        s.units = kUnitsTicks;
        // One clock reading feeds all three times, so the path and its leg start at the same tick.
        record.currentTime = record.legStartTime = record.pathStartTime = NowTicks(context);
        // The leg is measured after its points are in the block and before the pass begins.
        MeasureLeg(*leg, s.pathLength);
        const PlayTarget target{&record, context, 0};
        const PathRect origin{};
        const intptr_t batch = list.objects[0];
        BeginPass(target, batch, origin);
        // Each round waits on the tick last read, takes a new reading and then steps with it. The
        // loop ends when Step answers false, and control stays here until then.
        do {
            WaitForTick(context, record.currentTime);
            record.currentTime = NowTicks(context);
        } while (Step(target, batch, origin));
    }
    // record.legs points at this block during the whole play, so it can be freed only after the
    // loop.
    PluginCall(context, kHostFreePointer, Unit(leg));
    if (failure != 0) RaiseScriptError(context, failure);
}

// The objects come first in both forms; the word "along" after them decides between an existing
// path and an inline motion.
intptr_t AnimateCommand(intptr_t context) {
    AnimateList list;
    if (!ReadObjects(context, list)) return 0;
    if (Match(context, kAlongWord)) {
        AnimateAlong(context, list);
    } else {
        AnimateInline(context, list);
    }
    return 0;
}

intptr_t InsertCommand(intptr_t context) {
    PluginCall(context, kHostNextToken);
    // The start of the text after "insert" is kept because the line is read twice: once to find
    // the object after "into", then again by that object, which knows what can be inserted into
    // it.
    const intptr_t start = PluginCall(context, kHostGetTokenStart);
    while (!Match(context, kIntoWord)) {
        // The line ends on a return, or at the end of the text.
        const auto first = static_cast<uint8_t>(PluginCall(context, kHostGetTokenFirstChar));
        const bool more = first != '\r' && first != 0;
        if (!more) {
            RaiseScriptError(context, kErrorNoInto);
            return 0;
        }
        PluginCall(context, kHostNextToken);
    }
    const intptr_t target = PluginCall(context, kHostParseObjectReference);
    if (target == 0) {
        RaiseScriptError(context, kErrorNoObject);
        return 0;
    }
    // Goes back to the first token after "insert", so that the target's own parser sees the chunk
    // word, the number and "into" again.
    PluginCall(context, kHostScanFrom, start);
    if (PluginSuiteCall(context, kHostObutSuite, kObutRespondsTo, target, msgParseInsertCommand) != 0) {
        Send(target, msgParseInsertCommand);
    }
    return 0;
}

intptr_t SeekCommand(intptr_t context) {
    PluginCall(context, kHostNextToken);
    const intptr_t target = PluginCall(context, kHostParseObjectReference);
    if (target == 0) {
        RaiseScriptError(context, kErrorNoObject);
        return 0;
    }
    // The object is checked before "to" is looked for, so a wrong object is reported even when the
    // rest of the line is also faulty.
    if (PluginSuiteCall(context, kHostObutSuite, kObutRespondsTo, target, msgSeek) == 0) {
        RaiseScriptError(context, kErrorWrongClass);
        return 0;
    }
    if (!Match(context, kToWord)) {
        RaiseScriptError(context, kErrorNoTo);
        return 0;
    }
    int32_t value = 0;
    if (!EvaluateNumber(context, &value)) {
        RaiseScriptError(context, kErrorNotNumber);
        return 0;
    }
    Send(target, msgSeek, value);
    return 0;
}

// These wrappers only bind a selector, giving DriveObject the one-argument form that the command
// table takes.
intptr_t PauseCommand(intptr_t context) { return DriveObject(context, msgPause); }
intptr_t StopCommand(intptr_t context) { return DriveObject(context, msgStop); }
intptr_t AdvanceCommand(intptr_t context) { return DriveObject(context, msgAdvance); }
intptr_t BackUpCommand(intptr_t context) { return DriveObject(context, msgBackUp); }

}  // namespace

// Pairs each command word with its handler. More entries than kPathCommandCount do not compile,
// while fewer would leave empty ones at the end, so the count must change along with the list.
const CommandEntry kPathCommands[kPathCommandCount] = {
    {"animate"_pascal, AnimateCommand}, {"insert"_pascal, InsertCommand},   {"pause"_pascal, PauseCommand},
    {"seek"_pascal, SeekCommand},       {"stop"_pascal, StopCommand},       {"advance"_pascal, AdvanceCommand},
    {"backup"_pascal, BackUpCommand},
};

// Parses "leg", a number, "into" and the object, from the place to which InsertCommand rewound. A
// "with" clause after these is left to InsertLegCommand.
QRV_PLUGIN_HANDLER(PathParseInsertCommand) {
    const intptr_t path = Unit(receiver);
    if (!Match(path, kLegWord)) {
        RaiseScriptError(path, kErrorUnknownChunk);
        return 0;
    }
    int32_t n = 0;
    if (!LegNumber(path, &n)) return 0;
    if (!Match(path, kIntoWord)) {
        RaiseScriptError(path, kErrorNoInto);
        return 0;
    }
    // The object is parsed again just to move past it and to catch a failure; the insertion goes
    // to the receiver.
    if (PluginCall(path, kHostParseObjectReference) == 0) {
        RaiseScriptError(path, kErrorNoObject);
        return 0;
    }
    InsertLegCommand(path, n);
    return 0;
}

// The tell form of the insertion: the receiver is already the target, so neither "into" nor an
// object is expected, and the leg number follows "leg" directly.
QRV_PLUGIN_HANDLER(PathCmdInsert) {
    const intptr_t path = Unit(receiver);
    const auto* text = reinterpret_cast<const uint8_t*>(PluginCall(path, kHostGetTokenText));
    const bool leg = text != nullptr && text[0] == kLegWord[0] && std::memcmp(text + 1, kLegWord + 1, kLegWord[0]) == 0;
    if (!leg) {
        uint8_t message[256] = {0};
        PluginCall(path, kHostStringFromList, Unit(message), kPathStringList, kTextNotALeg);
        // A zero length byte means the list gave no text, and the built-in message is used
        // instead.
        PluginCall(path, kHostRaiseFailureMessage, Unit(message[0] != 0 ? message : kNotALegText));
        return 0;
    }
    PluginCall(path, kHostNextToken);
    int32_t n = 0;
    if (!LegNumber(path, &n)) return 0;
    InsertLegCommand(path, n);
    return 0;
}

// Turns the script's chunk expression into a chunk list and sends it on with msgDeleteElement. The
// list belongs to this handler, which disposes of it on each of its routes once one has been made.
QRV_PLUGIN_HANDLER(PathCmdDelete) {
    const intptr_t path = Unit(receiver);
    intptr_t list = 0;
    const auto code = static_cast<int16_t>(PluginCall(path, kHostParseChunkListWithFlag, 0, Unit(&list)));
    if (code != 0) {
        RaiseScriptError(path, code);
        return 0;
    }
    if (list == 0 || PluginCall(path, kHostCountChunks, list) == 0) {
        // No cleanup is registered yet at this point, so an empty list is disposed of by hand
        // before the error is raised.
        if (list != 0) PluginCall(path, kHostDisposeChunkList, list);
        RaiseScriptError(path, kErrorNoObject);
        return 0;
    }
    // The list is freed should the deletion fail.
    struct Held {
        intptr_t path;
        intptr_t list;
    } held{path, list};
    using Cleanup = void (*)(intptr_t);
    // A lambda without captures converts to the plain function pointer the host takes, so the path
    // and the list have to travel through held. That struct must outlive the registration, which
    // it does by staying in this scope until the pop.
    const Cleanup dispose = [](intptr_t context) {
        const auto* chunks = reinterpret_cast<const Held*>(context);
        PluginCall(chunks->path, kHostDisposeChunkList, chunks->list);
    };
    PluginCall(path, kHostPushCleanup, reinterpret_cast<intptr_t>(dispose), Unit(&held));
    Send(path, msgDeleteElement, list);
    // The cleanup is removed, with the same pair it was pushed with, before the list is disposed
    // of; otherwise a later failure could free the list a second time.
    PluginCall(path, kHostPopCleanup, reinterpret_cast<intptr_t>(dispose), Unit(&held));
    PluginCall(path, kHostDisposeChunkList, list);
    return 0;
}

// Deletes the one leg named by a chunk list that the caller keeps and frees. It answers 0 when the
// request is empty or refused and 1 once DeleteLeg has been tried.
QRV_PLUGIN_HANDLER(PathDeleteElement) {
    const intptr_t path = Unit(receiver);
    const intptr_t list = a1;
    const intptr_t count = list != 0 ? PluginCall(path, kHostCountChunks, list) : 0;
    if (count > 1) {
        RaiseScriptError(path, kErrorTooMany);
        return 0;
    }
    if (count == 0) return 0;
    ChunkLink link{};
    GetChunkLink(path, list, 0, &link);
    // The chunk's name must be the leg chunk index held by the path's class; other chunk types are
    // unknown here.
    if (link.name != PathClassOf(path)->legChunkIndex) {
        RaiseScriptError(path, kErrorUnknownChunk);
        return 0;
    }
    // Only a single numbered leg is accepted, so a range such as 2 to 4 is refused although it is
    // one chunk in the list.
    if (link.kind != 1 || link.first != link.last) {
        RaiseScriptError(path, kErrorNotNumber);
        return 0;
    }
    const int32_t first = link.first;
    if (first <= 0) {
        RaiseScriptError(path, kErrorBadNumber);
        return 0;
    }
    // A path keeps at least one leg: with a count of 1, even deleting leg 1 is refused.
    if (first > PathOf(path)->legCount || PathOf(path)->legCount == 1) {
        RaiseScriptError(path, kErrorTooLarge);
        return 0;
    }
    // A play would be left past the end of the shortened list.
    if (PathOf(path)->playState != 0) Send(path, msgStop);
    // The deletion runs on a copy, as the insertion does, and kNone returns before the stored
    // legs, count or length are written.
    PathFields& f = *PathOf(path);
    PathRoute route;
    route.legs.assign(f.legs, f.legs + f.legCount);
    route.pathLength = f.settings.pathLength;
    route.contiguous = f.settings.contiguous != 0;
    if (DeleteLeg(route, static_cast<int>(first)) == LegChange::kNone) return 1;
    // The block keeps its size; only the count shrinks.
    std::memcpy(static_cast<void*>(f.legs), route.legs.data(), kPathLegSize * route.legs.size());
    f.legCount = static_cast<int16_t>(route.legs.size());
    // The length and total duration are brought in line with the shortened list before the change
    // is announced.
    f.settings.pathLength = route.pathLength;
    TotalDurationOf(f);
    Send(path, msgSetDataChanged, 1);
    return 1;
}

// The tell form of seeking: the number follows directly, without "to", and goes out in the same
// msgSeek that SeekCommand sends.
QRV_PLUGIN_HANDLER(PathCmdSeek) {
    const intptr_t path = Unit(receiver);
    int32_t value = 0;
    if (!EvaluateNumber(path, &value)) {
        RaiseScriptError(path, kErrorNotNumber);
        return 0;
    }
    Send(path, msgSeek, value);
    return 0;
}

}  // namespace qrvpat
