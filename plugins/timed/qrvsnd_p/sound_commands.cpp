// plugins/timed/qrvsnd_p/sound_commands.cpp: the commands pause, stop, seek
// and endplay, and the tell messages endplay and seek, which read the rest
// of the command from the host's scanner.
#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvsnd_p/sound_object.h"
#include "plugins/timed/qrvsnd_p/sound_units.h"

namespace qrvsnd {
namespace {

// These two go to RaiseScriptError, which hands the number to the host as it is.
constexpr int16_t kErrorNotNumber = 9;
constexpr int16_t kErrorExpectTo = 15;
// The kText values are items of the string list kSoundStringList, which RaiseSoundError looks up;
// they must stay in step with that list.
constexpr int16_t kTextExpectAfter = 1;
constexpr int16_t kTextExpectUnit = 2;
constexpr int16_t kTextUnknownUnit = 3;
constexpr int16_t kTextSyntax = 4;
constexpr int16_t kTextExpectWith = 5;
constexpr int16_t kTextExpectEffect = 6;
constexpr int16_t kTextExpectKind = 7;
constexpr int16_t kTextUnknownKind = 8;

constexpr const auto& kToWord = "to"_pascal;
constexpr const auto& kAfterWord = "after"_pascal;
constexpr const auto& kWithWord = "with"_pascal;
constexpr const auto& kEffectWord = "effect"_pascal;

struct UnitWord {
    const uint8_t* word;
    int16_t units;
};
constexpr const auto& kMillisecondsWord = "milliseconds"_pascal;
constexpr const auto& kSecondsWord = "seconds"_pascal;
constexpr const auto& kTicksWord = "ticks"_pascal;
constexpr const auto& kSamplesWord = "samples"_pascal;
constexpr UnitWord kUnitWords[] = {
    {kMillisecondsWord, kSoundUnitsMilliseconds},
    {kSecondsWord, kSoundUnitsSeconds},
    {kTicksWord, kSoundUnitsTicks},
    {kSamplesWord, kSoundUnitsSamples},
};

struct KindWord {
    const uint8_t* word;
    int16_t kind;
};
constexpr const auto& kFadeInWord = "fadein"_pascal;
constexpr const auto& kFadeOutWord = "fadeout"_pascal;
constexpr const auto& kNoneWord = "none"_pascal;
constexpr KindWord kKindWords[] = {{kFadeInWord, kFadeIn}, {kFadeOutWord, kFadeOut}, {kNoneWord, kFadeNone}};

// Either answer will do, so a word the host reserves counts like any other word.
bool TokenIsWord(intptr_t object) {
    return PluginCall(object, kHostTokenIsWord) != 0 || PluginCall(object, kHostTokenIsReservedWord) != 0;
}

// Evaluates the expression at the current token; false (error 9 raised) when
// it gives no number.
}  // namespace

// On false the error has already been raised, so callers just return and must not use the number.
bool EvaluateNumber(intptr_t object, int32_t& number) {
    const bool failed = PluginCall(object, kHostEvaluateExpression, object) != 0;
    const intptr_t accumulator = PluginCall(object, kHostGetAccumulator);
    // Three things count as no number: a failed evaluation, no accumulator, and a value the host
    // cannot give as an integer.
    if (failed || accumulator == 0 || PluginCall(object, kHostGetValueInteger, accumulator, Unit(&number)) == 0) {
        RaiseScriptError(object, kErrorNotNumber);
        return false;
    }
    return true;
}

namespace {

// The scanner stands at the time.
void ParseSeekTime(intptr_t object) {
    int32_t time = 0;
    if (!EvaluateNumber(object, time)) return;
    // Emptied before the message goes out, so that a result set while handling it is not wiped.
    EmptyResult(object);
    Send(object, msgSeek, time);
}

// Parses "after", a number, a unit and optionally "with effect" and a kind. The old effect and
// time are cleared first, and msgEndPlay is sent only when the whole phrase has been read; each
// error returns before that.
void ParseEndPlay(intptr_t object) {
    SoundObjectFields* f = FieldsOf(object);
    f->endPlayEffect = SoundEffectEntry{};
    f->endPlayTime = 0;
    if (PluginCall(object, kHostTokenIsReservedWord) == 0) return RaiseSoundError(object, kTextSyntax);
    if (!MatchScriptKeyword(object, kAfterWord)) return RaiseSoundError(object, kTextExpectAfter);
    int32_t amount = 0;
    if (!EvaluateNumber(object, amount)) return;
    if (!TokenIsWord(object)) return RaiseSoundError(object, kTextExpectUnit);
    // -1 marks that no word matched, so the unit constants must not be negative.
    int16_t units = -1;
    for (const UnitWord& unit : kUnitWords) {
        if (MatchScriptKeyword(object, unit.word)) units = unit.units;
    }
    if (units < 0) return RaiseSoundError(object, kTextUnknownUnit);
    // Fetched again because the host has evaluated an expression since the first fetch; the old
    // pointer is not relied on.
    f = FieldsOf(object);
    // The time is kept in milliseconds whatever unit was written. The sample rate is passed along
    // because a count of samples has no length in time without it.
    f->endPlayTime = units == kSoundUnitsMilliseconds ? amount : SoundUnitsToMilliseconds(units, f->sampleRate, amount);
    // A matched word has moved the scanner on.
    if (TokenIsWord(object)) {
        // One more word makes the rest of the phrase compulsory. If the command ends after the
        // unit, the effect stays at the default set above.
        if (!MatchScriptKeyword(object, kWithWord)) return RaiseSoundError(object, kTextExpectWith);
        if (!MatchScriptKeyword(object, kEffectWord)) return RaiseSoundError(object, kTextExpectEffect);
        if (!TokenIsWord(object)) return RaiseSoundError(object, kTextExpectKind);
        int16_t kind = -1;
        for (const KindWord& word : kKindWords) {
            if (MatchScriptKeyword(object, word.word)) kind = word.kind;
        }
        if (kind < 0) return RaiseSoundError(object, kTextUnknownKind);
        FieldsOf(object)->endPlayEffect.kind = kind;
    }
    EmptyResult(object);
    Send(object, msgEndPlay);
}

// The object after the command word; 0 when the reference names none, which
// ends the command silently.
intptr_t CommandObject(intptr_t root) {
    // Steps past the command word, so that the reference is parsed from the token after it.
    PluginCall(root, kHostNextToken);
    return PluginCall(root, kHostParseObjectReference);
}

}  // namespace

void RaiseSoundError(intptr_t object, int16_t item) {
    // Room for a length byte and 255 characters. Zeroed, it reads as an empty Pascal string if the
    // host fills in nothing.
    uint8_t text[256] = {};
    PluginCall(object, kHostStringFromList, Unit(text), kSoundStringList, item);
    PluginCall(object, kHostRaiseFailureMessage, Unit(text));
}

void RaiseScriptError(intptr_t object, int16_t error) { PluginCall(object, kHostRaiseFailure, error); }

// Hands back what the message returns, whereas seek and endplay answer 0 in every case.
intptr_t SoundPauseCommand(intptr_t root) {
    const intptr_t object = CommandObject(root);
    if (object == 0) return 0;
    EmptyResult(object);
    return Send(object, msgPause);
}

intptr_t SoundStopCommand(intptr_t root) {
    const intptr_t object = CommandObject(root);
    if (object == 0) return 0;
    EmptyResult(object);
    return Send(object, msgStop);
}

intptr_t SoundSeekCommand(intptr_t root) {
    const intptr_t object = CommandObject(root);
    if (object == 0) return 0;
    // The word "to" is checked here and not in ParseSeekTime, because the message form shares that
    // function and starts directly at the time.
    if (!MatchScriptKeyword(object, kToWord)) {
        RaiseScriptError(object, kErrorExpectTo);
        return 0;
    }
    ParseSeekTime(object);
    return 0;
}

intptr_t SoundEndPlayCommand(intptr_t root) {
    const intptr_t object = CommandObject(root);
    if (object == 0) return 0;
    ParseEndPlay(object);
    return 0;
}

// The receiver is already the object, so no reference is parsed and the scanner must stand at
// "after".
QRV_PLUGIN_HANDLER(SoundCmdEndPlay) {
    ParseEndPlay(Unit(receiver));
    return 0;
}

QRV_PLUGIN_HANDLER(SoundCmdSeek) {
    ParseSeekTime(Unit(receiver));
    return 0;
}

}  // namespace qrvsnd
