// plugins/timed/qrvsnd_p/sound_properties.cpp: the sound object's script
// properties. Times are shown in the object's units and kept in samples or
// milliseconds.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "plugins/common/pascal_literal.h"
#include "plugins/common/script_answers.h"
#include "plugins/timed/qrvsnd_p/sound_object.h"
#include "plugins/timed/qrvsnd_p/sound_units.h"

namespace qrvsnd {

// Lets scripts read and set a sound object's settings, such as its units, volume, repeats,
// messages and fade effects. The host gets two parallel tables, names and setter/getter pairs, and
// the index into them selects a case in SetProperty or GetProperty, so both tables and the
// Property enum must keep one order. Setters check the value, convert it from the object's units
// and store it in the object's fields; getters convert back on the way out. Volume, mute and
// repeat changes are also passed on to an existing player. Message and effect lists arrive as
// text, are parsed with the host's own scanner into records, sorted, and stored in a handle that
// replaces the old one.
const uint8_t* const kSoundPropertyNames[kSoundPropertyCount] = {
    reinterpret_cast<const uint8_t*>("units"_pascal),
    reinterpret_cast<const uint8_t*>("unitrate"_pascal),
    reinterpret_cast<const uint8_t*>("duration"_pascal),
    reinterpret_cast<const uint8_t*>("soundfile"_pascal),
    reinterpret_cast<const uint8_t*>("playvolume"_pascal),
    reinterpret_cast<const uint8_t*>("playmuted"_pascal),
    reinterpret_cast<const uint8_t*>("playnumber"_pascal),
    reinterpret_cast<const uint8_t*>("playstyle"_pascal),
    reinterpret_cast<const uint8_t*>("blocking"_pascal),
    reinterpret_cast<const uint8_t*>("playforever"_pascal),
    reinterpret_cast<const uint8_t*>("messages"_pascal),
    reinterpret_cast<const uint8_t*>("messagedroptime"_pascal),
    reinterpret_cast<const uint8_t*>("dropmessages"_pascal),
    reinterpret_cast<const uint8_t*>("buffersize"_pascal),
    reinterpret_cast<const uint8_t*>("playstart"_pascal),
    reinterpret_cast<const uint8_t*>("playduration"_pascal),
    reinterpret_cast<const uint8_t*>("playeffects"_pascal),
    reinterpret_cast<const uint8_t*>("playrate"_pascal),
    reinterpret_cast<const uint8_t*>("playdirection"_pascal),
    reinterpret_cast<const uint8_t*>("playcounter"_pascal),
    reinterpret_cast<const uint8_t*>("isplaying"_pascal),
};

namespace {

// The values are positions in kSoundPropertyNames and are handed out by make_integer_sequence as
// the template arguments of the setters and getters. Inserting an entry here without the same
// insertion in the names would make every later name reach its neighbour's case.
enum Property {
    kUnits,
    kUnitRate,
    kDuration,
    kSoundFile,
    kPlayVolume,
    kPlayMuted,
    kPlayNumber,
    kPlayStyle,
    kBlocking,
    kPlayForever,
    kMessages,
    kMessageDropTime,
    kDropMessages,
    kBufferSize,
    kPlayStart,
    kPlayDuration,
    kPlayEffects,
    kPlayRate,
    kPlayDirection,
    kPlayCounter,
    kIsPlaying,
};

// Two separate number ranges follow. The kError codes go to RaiseScriptError and the kText codes
// to RaiseSoundError, so an equal number does not mean an equal message: 31 is both kErrorExpectAt
// and kTextExpectPosition. A code passed to the other function would report something unrelated.
constexpr int16_t kErrorNotNumber = 9;
constexpr int16_t kErrorNotBoolean = 10;
constexpr int16_t kErrorExpectComma = 25;
constexpr int16_t kErrorExpectAt = 31;
constexpr int16_t kErrorCannotSet = 60;
constexpr int16_t kTextUnknownUnit = 3;
constexpr int16_t kTextSyntax = 4;
constexpr int16_t kTextUnknownEffect = 8;
constexpr int16_t kTextNoSound = 11;
constexpr int16_t kTextNoMemory = 13;
constexpr int16_t kTextBadSoundFile = 27;
constexpr int16_t kTextPlayNumber = 28;
constexpr int16_t kTextNotText = 29;
constexpr int16_t kTextUnknownStyle = 30;
constexpr int16_t kTextExpectPosition = 31;
constexpr int16_t kTextDropTime = 34;
constexpr int16_t kTextBufferSize = 35;
constexpr int16_t kTextPlayStart = 36;
constexpr int16_t kTextPlayDuration = 37;
constexpr int16_t kTextEffectPosition = 38;
constexpr int16_t kTextExpectFor = 39;
constexpr int16_t kTextEffectLength = 40;
// Upper bound for the stored buffer size, applied after the conversion to milliseconds.
constexpr int32_t kLongestBuffer = 0x0FFFFFFF;
// Stands in for the sample rate while no sound is loaded, so that times given in samples can still
// be converted.
constexpr int32_t kRateWithoutSound = 22050;

constexpr const auto& kAtWord = "at"_pascal;
constexpr const auto& kForWord = "for"_pascal;

// The index of a name is the code stored in the units field. Setting looks the text up here and
// getting indexes with the field, so the order must agree with the unit codes and with kRates in
// GetProperty.
const char* const kUnitNames[] = {"milliseconds", "seconds", "ticks", "samples"};

using script_answers::Accumulator;
using script_answers::AnswerBoolean;
using script_answers::AnswerInteger;
using script_answers::AnswerShortText;
using script_answers::IsText;

// Fetches a text of up to 255 characters: the buffer holds one length byte and the characters
// after it. It raises no error itself, unlike NumberOf and BooleanOf, because callers report
// different texts for a failure.
bool TextOf(intptr_t object, intptr_t value, std::string& text) {
    if (!IsText(object, value)) return false;
    uint8_t pascal[256] = {};
    if (PluginCall(object, kHostGetValuePascalText, value, Unit(pascal)) == 0) return false;
    text.assign(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    return true;
}

// A long text: through a handle of the host's.
bool LongTextOf(intptr_t object, intptr_t value, std::string& text) {
    if (!IsText(object, value)) return false;
    // The handle starts empty and the host fills it; the length is then taken from the handle's
    // size, so this text is not bound to the 255 characters of TextOf.
    const HostHandle block = NewHandle(object, 0);
    if (block == 0) return false;
    const bool ok = PluginCall(object, kHostGetValueTextInto, value, block) != 0;
    if (ok)
        text.assign(reinterpret_cast<const char*>(HandleBytes(block)), static_cast<size_t>(HandleSize(object, block)));
    // Reached on success and on failure alike, so the temporary handle is released either way. The
    // text must have been copied out before this.
    FreeHandle(object, block);
    return ok;
}

// On failure the script error has already been raised here, so a caller only returns and must not
// raise a second one.
bool NumberOf(intptr_t object, intptr_t value, int32_t& number) {
    if (PluginCall(object, kHostGetValueInteger, value, Unit(&number)) != 0) return true;
    RaiseScriptError(object, kErrorNotNumber);
    return false;
}

bool BooleanOf(intptr_t object, intptr_t value, bool& answer) {
    uint8_t flag = 0;
    if (PluginCall(object, kHostGetValueBoolean, value, Unit(&flag)) == 0) {
        RaiseScriptError(object, kErrorNotBoolean);
        return false;
    }
    // Written only on success; any nonzero byte from the host counts as true.
    answer = flag != 0;
    return true;
}

// Used for values kept in milliseconds, which may be set before a sound is loaded. Only the
// samples unit without a sound gets the fixed rate; otherwise the field is used as it stands.
// Setter and getter must both go through here, or a value would read back differently from how it
// was set.
int32_t ConversionRate(const SoundObjectFields* f) {
    if (f->soundRecord == nullptr && f->units == kSoundUnitsSamples) return kRateWithoutSound;
    return f->sampleRate;
}

bool EqualsIgnoringCase(const std::string& piece, const char* word) {
    if (piece.size() != std::strlen(word)) return false;
    for (size_t k = 0; k < piece.size(); ++k) {
        // The casts to unsigned char are needed because std::tolower is undefined for negative
        // values, which a plain char above 127 can have.
        if (std::tolower(static_cast<unsigned char>(piece[k])) != std::tolower(static_cast<unsigned char>(word[k]))) {
            return false;
        }
    }
    return true;
}

// The style the words choose, the last one winning: 0 default, 1 blocking,
// 2 play forever; -1 for an unknown or empty word.
int ParsePlayStyle(const std::string& text) {
    // Stays -1 only until the first word is accepted; each later word overwrites it. For
    // "blocking, playForever" the first pass sets 1 and stops at the comma, the space is skipped,
    // the second pass sets 2 and reaches the end, so 2 is returned.
    int style = -1;
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    while (true) {
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != ',') ++end;
        const std::string piece = text.substr(at, end - at);
        if (EqualsIgnoringCase(piece, "default")) style = 0;
        else if (EqualsIgnoringCase(piece, "blocking")) style = 1;
        else if (EqualsIgnoringCase(piece, "playforever")) style = 2;
        else return -1;
        // The end is tested before stepping over the separator. A text that ends in a comma or
        // space therefore runs the loop once more with an empty word, which matches no style and
        // gives -1.
        if (end >= text.size()) return style;
        at = end + 1;
        while (at < text.size() && text[at] == ' ') ++at;
    }
}

// Builds one "time, name" entry per record, in the form that SetMessages parses, with a carriage
// return between entries and none after the last. Without a list block the result is empty,
// whatever the count says.
std::string MessagesText(intptr_t object) {
    const SoundObjectFields* f = FieldsOf(object);
    const auto* entries = reinterpret_cast<const SoundMessageEntry*>(HandleBytes(f->messageList));
    std::string text;
    for (int32_t k = 0; entries != nullptr && k < f->messageCount; ++k) {
        if (k > 0) text += '\r';
        text += std::to_string(SoundMillisecondsToUnits(f->units, ConversionRate(f), entries[k].timeMs));
        text += ", ";
        // The first byte of the stored name is its length; the characters are not read up to a
        // terminator.
        text.append(reinterpret_cast<const char*>(entries[k].name + 1), entries[k].name[0]);
    }
    return text;
}

// Writes entries such as "fadein at 0 for 500", the syntax SetEffects reads. It uses the sample
// rate field directly instead of ConversionRate, since GetProperty refuses this property while no
// sound is loaded.
std::string EffectsText(intptr_t object) {
    const SoundObjectFields* f = FieldsOf(object);
    const auto* entries = reinterpret_cast<const SoundEffectEntry*>(HandleBytes(f->effectList));
    std::string text;
    for (int32_t k = 0; entries != nullptr && k < f->effectCount; ++k) {
        if (k > 0) text += '\r';
        // Two outcomes are enough because SetEffects stores no kind other than kFadeIn and
        // kFadeOut.
        text += entries[k].kind == kFadeIn ? "fadein at " : "fadeout at ";
        text += std::to_string(SoundSamplesToUnits(f->units, f->sampleRate, entries[k].position));
        text += " for ";
        text += std::to_string(SoundSamplesToUnits(f->units, f->sampleRate, entries[k].length));
    }
    return text;
}

// Scans text with the host's scanner; the previous scan position is put back
// whatever happens.
class ScannedText {
public:
    // Works on its own copy of the text, closed with a zero byte for the scanner. The host keeps a
    // pointer into text_, so the vector must not grow or be replaced after the constructor. No
    // token is read yet: the caller has to ask for the first one with kHostNextToken.
    ScannedText(intptr_t object, const std::string& text) : object_(object), text_(text.begin(), text.end()) {
        text_.push_back(0);
        // The current token's start, so that putting it back reads that
        // token again: the statement goes on from it.
        saved_ = PluginCall(object, kHostGetTokenStart);
        PluginCall(object, kHostSetScanPointer, Unit(text_.data()));
    }
    ~ScannedText() {
        // With nothing to put back, the scanner is left on an empty text of
        // its own, never on this one, which goes with the object. It is
        // scanned, not only pointed at, so that the token start the next
        // scan saves is that text's too.
        static const char kNothing[1] = {0};
        PluginCall(object_, kHostScanFrom, saved_ != 0 ? saved_ : Unit(kNothing));
    }
    // Judges by where the current token starts. A null pointer or one outside the copied text
    // counts as the end, and so does a rest made only of blanks and line ends, so trailing empty
    // lines do not start another entry.
    bool AtEnd() const {
        const auto* scan = reinterpret_cast<const char*>(PluginCall(object_, kHostGetTokenStart));
        if (scan == nullptr) return true;
        // Points at the closing zero byte, which is not part of the text itself.
        const char* end = text_.data() + text_.size() - 1;
        // Must come before the loop below, which reads through the pointer and may only do so
        // inside the copied text.
        if (scan < text_.data() || scan >= end) return true;
        while (scan < end && (*scan == ' ' || *scan == '\r' || *scan == '\n' || *scan == '\t')) ++scan;
        return scan >= end;
    }

private:
    intptr_t object_;
    std::vector<char> text_;
    intptr_t saved_ = 0;
};

// Line ends between entries are tokens of the scanner's.
void SkipLineEnds(intptr_t object, const ScannedText& scan) {
    // AtEnd is asked before each look at a token, so the loop ends at the end of the text as well
    // as at the first token that is not a line end. Blank lines between entries are passed over in
    // the same way.
    while (!scan.AtEnd()) {
        const intptr_t first = PluginCall(object, kHostGetTokenFirstChar) & 0xFF;
        if (first != '\r' && first != '\n') return;
        PluginCall(object, kHostNextToken);
    }
}

// Reserved words are accepted too, so a message name may be a word the script language keeps for
// itself.
bool IsWordToken(intptr_t object) {
    return PluginCall(object, kHostTokenIsWord) != 0 || PluginCall(object, kHostTokenIsReservedWord) != 0;
}

// Copies the length-prefixed token text into a string, which then no longer depends on the host's
// token. A null answer becomes an empty word.
std::string TokenWord(intptr_t object) {
    const auto* text = reinterpret_cast<const uint8_t*>(PluginCall(object, kHostGetTokenText));
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

bool EvaluateInteger(intptr_t object, int32_t& number) {
    // The two host calls report in opposite ways: a nonzero answer here means failure, while a
    // nonzero answer from kHostGetValueInteger means success. The value is picked up from the
    // accumulator, and the scanner is left on the token after the expression, which callers test
    // next.
    if (PluginCall(object, kHostEvaluateExpression, object) != 0) return false;
    return PluginCall(object, kHostGetValueInteger, Accumulator(object), Unit(&number)) != 0;
}

// Replaces a list handle's entries with records; false without memory.
template <typename Entry>
bool StoreList(intptr_t object, HostHandle& field, int32_t& count, const std::vector<Entry>& entries) {
    const auto bytes = static_cast<int32_t>(entries.size() * sizeof(Entry));
    // The new list is allocated before the old one is touched, so running out of memory leaves
    // field and count as they were. An empty list still gets a handle, of size zero, and the copy
    // is skipped.
    HostHandle list = NewHandle(object, bytes);
    if (list == 0) return false;
    if (bytes > 0) std::memcpy(HandleBytes(list), entries.data(), static_cast<size_t>(bytes));
    const HostHandle old = field;
    field = list;
    count = static_cast<int32_t>(entries.size());
    // Freed last, once field already refers to the new list.
    FreeHandle(object, old);
    return true;
}

// Parses lines of the form "time, name". Everything is collected in a local vector first, so an
// error in any line leaves the object's present messages untouched.
void SetMessages(intptr_t object, intptr_t value) {
    std::string text;
    if (!LongTextOf(object, value, text)) return RaiseSoundError(object, kTextNotText);
    std::vector<SoundMessageEntry> entries;
    {
        // The inner block ends the scan before the list is sorted and stored, which gives the host
        // its own scan position back. The early returns inside the loop restore it too, through
        // the destructor.
        ScannedText scan(object, text);
        // Loads the first token of the text; until then the host's current token is still the one
        // of the running script.
        PluginCall(object, kHostNextToken);
        for (SkipLineEnds(object, scan); !scan.AtEnd(); SkipLineEnds(object, scan)) {
            int32_t time = 0;
            if (!EvaluateInteger(object, time)) return RaiseSoundError(object, kTextExpectPosition);
            if (PluginCall(object, kHostGetTokenFirstChar) != ',') return RaiseScriptError(object, kErrorExpectComma);
            PluginCall(object, kHostNextToken);
            if (!IsWordToken(object)) return RaiseSoundError(object, kTextNotText);
            SoundMessageEntry entry{};
            const std::string name = TokenWord(object);
            // The length has to fit one byte, so a longer name is cut to 255 characters.
            entry.name[0] = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
            std::memcpy(entry.name + 1, name.data(), entry.name[0]);
            // The fields are looked up anew for each entry, after the host has evaluated an
            // expression, instead of keeping a pointer across those calls.
            const SoundObjectFields* f = FieldsOf(object);
            entry.timeMs = SoundUnitsToMilliseconds(f->units, ConversionRate(f), time);
            entries.push_back(entry);
            PluginCall(object, kHostNextToken);
        }
    }
    // Entries may be written in any order but are stored by rising time. The stable sort keeps
    // equal times as written: times 500, 100, 500 with names b, a, c become a, b, c.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SoundMessageEntry& a, const SoundMessageEntry& b) { return a.timeMs < b.timeMs; });
    SoundObjectFields* f = FieldsOf(object);
    // StoreList works on local copies of the handle and count, not on references into the fields.
    // The fields are fetched again after its host calls, and only then are the new values written.
    HostHandle list = f->messageList;
    int32_t count = f->messageCount;
    if (!StoreList(object, list, count, entries)) return RaiseSoundError(object, kTextNoMemory);
    f = FieldsOf(object);
    f->messageList = list;
    f->messageCount = count;
    MarkChanged(object);
}

// Parses lines such as "fadein at 0 for 500", again collecting all of them before anything is
// stored. A sound must be loaded first, because positions and lengths are converted with its
// sample rate and kept in samples.
void SetEffects(intptr_t object, intptr_t value) {
    if (FieldsOf(object)->soundRecord == nullptr) return RaiseSoundError(object, kTextNoSound);
    std::string text;
    if (!LongTextOf(object, value, text)) return RaiseSoundError(object, kTextNotText);
    std::vector<SoundEffectEntry> entries;
    {
        ScannedText scan(object, text);
        PluginCall(object, kHostNextToken);
        for (SkipLineEnds(object, scan); !scan.AtEnd(); SkipLineEnds(object, scan)) {
            if (!IsWordToken(object)) return RaiseSoundError(object, kTextSyntax);
            const std::string kind = TokenWord(object);
            SoundEffectEntry entry{};
            // The comparison is exact, with no folding of case here, unlike the words of the play
            // style.
            if (kind == "fadein") entry.kind = kFadeIn;
            else if (kind == "fadeout") entry.kind = kFadeOut;
            else return RaiseSoundError(object, kTextUnknownEffect);
            PluginCall(object, kHostNextToken);
            if (!MatchScriptKeyword(object, kAtWord)) return RaiseScriptError(object, kErrorExpectAt);
            int32_t position = 0;
            if (!EvaluateInteger(object, position)) return RaiseSoundError(object, kTextEffectPosition);
            // No kHostNextToken stands between the keywords and the expressions: EvaluateInteger
            // leaves the scanner behind the position, and a successful match has to move past the
            // keyword so that the length can be evaluated.
            if (!MatchScriptKeyword(object, kForWord)) return RaiseSoundError(object, kTextExpectFor);
            int32_t length = 0;
            if (!EvaluateInteger(object, length)) return RaiseSoundError(object, kTextEffectLength);
            const SoundObjectFields* f = FieldsOf(object);
            entry.position = SoundUnitsToSamples(f->units, f->sampleRate, position);
            entry.length = SoundUnitsToSamples(f->units, f->sampleRate, length);
            entries.push_back(entry);
        }
    }
    // Sorted by rising position; effects that start at the same position keep the order in which
    // they were written.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SoundEffectEntry& a, const SoundEffectEntry& b) { return a.position < b.position; });
    SoundObjectFields* f = FieldsOf(object);
    HostHandle list = f->effectList;
    int32_t count = f->effectCount;
    if (!StoreList(object, list, count, entries)) return RaiseSoundError(object, kTextNoMemory);
    f = FieldsOf(object);
    f->effectList = list;
    f->effectCount = count;
    MarkChanged(object);
}

// Without a player there is nothing to adjust and the value stays in the object's fields alone.
// The caller passes the volume explicitly, which lets muting send 0 without changing playVolume.
void ApplyPlayerVolume(intptr_t object, int32_t volume) {
    SoundPlayer* player = FieldsOf(object)->player;
    if (player == nullptr) return;
    player->volume = volume;
    SoundPlayerApplyVolume(player);
}

// A case that ends in break has stored its value and goes on to MarkChanged; one that returns has
// either raised an error with the old value kept, or handed over to SetMessages or SetEffects,
// which mark the change themselves.
void SetProperty(intptr_t object, int property, intptr_t value) {
    SoundObjectFields* f = FieldsOf(object);
    int32_t number = 0;
    bool flag = false;
    std::string text;
    switch (property) {
    case kUnits: {
        if (!TextOf(object, value, text)) return RaiseSoundError(object, kTextUnknownUnit);
        // Stays -1 when no name matches exactly, which is what the check after the loop refuses.
        int16_t units = -1;
        for (int16_t k = 0; k < 4; ++k) {
            if (text == kUnitNames[k]) units = k;
        }
        if (units < 0) return RaiseSoundError(object, kTextUnknownUnit);
        // Only the unit code changes. Stored times are already in samples or milliseconds, so they
        // need no conversion and simply read back in the new unit.
        f->units = units;
        break;
    }
    case kSoundFile: {
        if (!TextOf(object, value, text)) return RaiseSoundError(object, kTextBadSoundFile);
        if (Send(object, msgSetSoundFile, Unit(text.c_str())) == 0) return RaiseSoundError(object, kTextBadSoundFile);
        break;
    }
    case kPlayVolume:
        if (!NumberOf(object, value, number)) return;
        // Out-of-range volumes are pulled in, not refused: 150 is stored as 100 and -5 as 0.
        f->playVolume = std::clamp(number, 0, 100);
        ApplyPlayerVolume(object, f->playVolume);
        break;
    case kPlayMuted:
        if (!BooleanOf(object, value, flag)) return;
        // Acts only on a real change. Muting sends 0 to the player and leaves playVolume alone, so
        // unmuting can send the remembered volume again.
        if (flag != (f->playMuted != 0)) {
            f->playMuted = flag ? 1 : 0;
            ApplyPlayerVolume(object, flag ? 0 : f->playVolume);
        }
        break;
    case kPlayNumber:
        if (!NumberOf(object, value, number)) return;
        if (number <= 0) return RaiseSoundError(object, kTextPlayNumber);
        // Raising the number during a play extends that play by the difference: going from 2 to 5
        // adds 3 passes to repeatsLeft. A lower number is only stored and does not shorten the
        // running play.
        if (number > f->playNumber && f->player != nullptr && f->playState != kSoundStopped) {
            // The completion callback holds this mutex while it refills, so the addition cannot
            // fall into the middle of a refill.
            std::lock_guard<std::mutex> lock(f->player->fill);
            f->player->repeatsLeft += number - f->playNumber;
        }
        f->playNumber = number;
        break;
    case kPlayStyle: {
        if (!TextOf(object, value, text)) return RaiseSoundError(object, kTextNotText);
        const int style = ParsePlayStyle(text);
        if (style < 0) return RaiseSoundError(object, kTextUnknownStyle);
        // Both flags are written, so a style never leaves blocking and playForever on together,
        // and "default" clears both.
        f->blocking = style == 1 ? 1 : 0;
        f->playForever = style == 2 ? 1 : 0;
        break;
    }
    case kBlocking:
        if (!BooleanOf(object, value, flag)) return;
        // Turning one of the two flags on clears the other; turning it off leaves the other as it
        // is. The playForever case mirrors this.
        if (flag) f->playForever = 0;
        f->blocking = flag ? 1 : 0;
        break;
    case kPlayForever:
        if (!BooleanOf(object, value, flag)) return;
        if (flag) f->blocking = 0;
        f->playForever = flag ? 1 : 0;
        break;
    case kMessages: return SetMessages(object, value);
    case kMessageDropTime:
        if (!NumberOf(object, value, number)) return;
        if (number < 0) return RaiseSoundError(object, kTextDropTime);
        f->messageDropTime = SoundUnitsToMilliseconds(f->units, ConversionRate(f), number);
        break;
    case kDropMessages:
        if (!BooleanOf(object, value, flag)) return;
        f->dropMessages = flag ? 1 : 0;
        break;
    case kBufferSize:
        if (!NumberOf(object, value, number)) return;
        if (number < 1) return RaiseSoundError(object, kTextBufferSize);
        number = SoundUnitsToMilliseconds(f->units, ConversionRate(f), number);
        // The comparison is made unsigned so that a negative conversion result counts as huge and
        // is capped too: -1 becomes 0xFFFFFFFF and is stored as 0x0FFFFFFF.
        f->bufferSize = static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(number), kLongestBuffer));
        break;
    case kPlayStart:
        if (f->soundRecord == nullptr) return RaiseSoundError(object, kTextNoSound);
        if (!NumberOf(object, value, number)) return;
        // A negative number skips the conversion and stays -1, so the range check below is certain
        // to refuse it. A start equal to totalFrames is still accepted.
        number = number < 0 ? -1 : SoundUnitsToSamples(f->units, f->sampleRate, number);
        if (number < 0 || number > f->totalFrames) return RaiseSoundError(object, kTextPlayStart);
        f->playStart = number;
        break;
    case kPlayDuration:
        if (f->soundRecord == nullptr) return RaiseSoundError(object, kTextNoSound);
        if (!NumberOf(object, value, number)) return;
        number = number < 0 ? -1 : SoundUnitsToSamples(f->units, f->sampleRate, number);
        // The limit is what remains after playStart: with 1000 frames and a start of 400, a
        // duration of 600 frames is accepted and 601 is refused.
        if (number < 0 || number > f->totalFrames - f->playStart) return RaiseSoundError(object, kTextPlayDuration);
        f->playDuration = number;
        break;
    case kPlayEffects: return SetEffects(object, value);
    // Reached by the properties that can only be read: unitrate, duration, playrate,
    // playdirection, playcounter and isplaying.
    default: return RaiseScriptError(object, kErrorCannotSet);
    }
    MarkChanged(object);
}

void GetProperty(intptr_t object, int property) {
    const SoundObjectFields* f = FieldsOf(object);
    const bool hasSound = f->soundRecord != nullptr;
    switch (property) {
    // The clamp keeps the index inside the four names whatever the field holds.
    case kUnits: return AnswerShortText(object, kUnitNames[std::clamp<int16_t>(f->units, 0, 3)]);
    case kUnitRate: {
        // Units per second for milliseconds, seconds and ticks, in the order of the unit codes.
        // Samples have no fixed rate and are answered from the loaded sound, hence the error
        // without one.
        static constexpr int32_t kRates[] = {1000, 1, 60};
        if (f->units == kSoundUnitsSamples) {
            if (!hasSound) return RaiseSoundError(object, kTextNoSound);
            return AnswerInteger(object, f->sampleRate);
        }
        return AnswerInteger(object, kRates[std::clamp<int16_t>(f->units, 0, 2)]);
    }
    case kDuration:
        // Without a sound the duration is 0, whereas the start, play duration, effects and counter
        // raise an error instead.
        return AnswerInteger(object, hasSound ? SoundSamplesToUnits(f->units, f->sampleRate, f->totalFrames) : 0);
    case kSoundFile: return AnswerShortText(object, f->soundFilePath);
    case kPlayVolume: return AnswerInteger(object, f->playVolume);
    case kPlayMuted: return AnswerBoolean(object, f->playMuted != 0);
    case kPlayNumber: return AnswerInteger(object, f->playNumber);
    case kPlayStyle:
        // Blocking is tested first, then playForever; the words returned are ones ParsePlayStyle
        // accepts.
        return AnswerShortText(object, f->blocking ? "blocking" : f->playForever ? "playForever" : "default");
    case kBlocking: return AnswerBoolean(object, f->blocking != 0);
    case kPlayForever: return AnswerBoolean(object, f->playForever != 0);
    case kMessages: return AnswerShortText(object, MessagesText(object));
    case kMessageDropTime:
        return AnswerInteger(object, SoundMillisecondsToUnits(f->units, ConversionRate(f), f->messageDropTime));
    case kDropMessages: return AnswerBoolean(object, f->dropMessages != 0);
    case kBufferSize:
        return AnswerInteger(object, SoundMillisecondsToUnits(f->units, ConversionRate(f), f->bufferSize));
    case kPlayStart:
        if (!hasSound) return RaiseSoundError(object, kTextNoSound);
        return AnswerInteger(object, SoundSamplesToUnits(f->units, f->sampleRate, f->playStart));
    case kPlayDuration:
        if (!hasSound) return RaiseSoundError(object, kTextNoSound);
        return AnswerInteger(object, SoundSamplesToUnits(f->units, f->sampleRate, f->playDuration));
    case kPlayEffects:
        if (!hasSound) return RaiseSoundError(object, kTextNoSound);
        return AnswerShortText(object, EffectsText(object));
    case kPlayRate: return AnswerInteger(object, 1);
    case kPlayDirection: return AnswerShortText(object, "forward");
    case kPlayCounter:
        if (!hasSound) return RaiseSoundError(object, kTextNoSound);
        // The player reports frames from the start of the range in the current pass, so the
        // counter starts again with each repeat.
        return AnswerInteger(
            object, SoundSamplesToUnits(f->units, f->sampleRate, SoundPlayerPosition(f->player, f->soundRecord)));
    // True only in the playing state; any other state answers false, even one that is not
    // kSoundStopped.
    case kIsPlaying: return AnswerBoolean(object, f->playState == kSoundPlaying);
    default: return;
    }
}

// The property number becomes part of the function's type, because the procedures receive only the
// object and their arguments and nothing that tells which property was asked for.
template <int N>
void GetterOf(intptr_t object, intptr_t, intptr_t) {
    GetProperty(object, N);
}
template <int N>
void SetterOf(intptr_t object, intptr_t value, intptr_t, intptr_t) {
    SetProperty(object, N, value);
}
// Expands the sequence 0, 1, 2 and so on into one setter/getter pair per number, so the entry at
// index N serves property N.
template <int... N>
constexpr std::array<PropertyProcedures, sizeof...(N)> ProceduresOf(std::integer_sequence<int, N...>) {
    return {PropertyProcedures{SetterOf<N>, GetterOf<N>}...};
}

}  // namespace

// Built from kSoundPropertyCount, the same constant that sizes the name table, so the two tables
// have equal length.
const std::array<PropertyProcedures, kSoundPropertyCount> kSoundPropertyProcedures =
    ProceduresOf(std::make_integer_sequence<int, kSoundPropertyCount>{});

}  // namespace qrvsnd
