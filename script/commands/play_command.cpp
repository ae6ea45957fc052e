// script/commands/play_command.cpp: "play": the note voice stopped, a sound file, a
// playable object, or a named sound with an optional tune. A tune is read
// letter by letter into 8-byte note records; its octave and note length
// carry on from one note to the next.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/system/sound_services.h"
#include "script/commands/command_procedures.h"
#include "script/script_internal.h"

namespace {

// Starts an object playing: a sound, a movie, a path.
constexpr Selector msgPlay = 0x0397AC5C;
constexpr int16_t kErrorNoSuchSound = 64;
constexpr int16_t kErrorCantDoWithClass = 110;
constexpr int32_t kDefaultTempo = 100;
constexpr int32_t kTempoMaximum = 32767;
// A note lasts this many ticks-of-the-driver times its units / tempo.
constexpr int32_t kDurationScale = 1042;
// With no digit in the tune, c is numbered 4 * 12 + 1 + 11 = 60.
constexpr int32_t kStartOctave = 4;

const uint8_t kStop[] = {4, 's', 't', 'o', 'p'};
const uint8_t kFile[] = {4, 'f', 'i', 'l', 'e'};
const uint8_t kBlocking[] = {8, 'b', 'l', 'o', 'c', 'k', 'i', 'n', 'g'};
const uint8_t kNowait[] = {6, 'n', 'o', 'w', 'a', 'i', 't'};
const uint8_t kTempo[] = {5, 't', 'e', 'm', 'p', 'o'};
const uint8_t kIt[] = {2, 'i', 't'};

// Starts empty and is overwritten only at the end of PlayNamedSound, so a play that fails keeps
// the former name. CurrentSoundName hands out this buffer itself, and its text changes with the
// next named play.
PascalString gSoundName = {0};

// The semitone of a note letter, 0 for a rest, -1 for any other character.
int32_t SemitoneOf(char letter) {
    // Counting starts at 1 so that 0 is free to mean a rest. B and h are the same note, and the
    // steps from e to f and from b to the next c are a single semitone.
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'c': return 1;
        case 'd': return 3;
        case 'e': return 5;
        case 'f': return 6;
        case 'g': return 8;
        case 'a': return 10;
        case 'b':
        case 'h': return 12;
        case 'r':
        case 'p': return 0;
        default: return -1;
    }
}

// The units of a length letter, 0 for none.
int32_t LengthOf(char letter) {
    // Each length is half the one before it. Even the shortest, 6, gives whole units when dotted
    // (9) or made a triplet (4).
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'w': return 384;
        case 'h': return 192;
        case 'q': return 96;
        case 'e': return 48;
        case 's': return 24;
        case 't': return 12;
        case 'x': return 6;
        default: return 0;
    }
}

void PutIt(const uint8_t* text) {
    ObjectHandle context = ExecutionContext();
    if (context == nullptr) return;
    ScriptValue value;
    InitValue(&value);
    // The value is passed on by address, so it has to outlive the Send and is disposed of only
    // after it.
    SetValuePascalText(text, &value, false);
    Send(context, msgPutVariable, reinterpret_cast<intptr_t>(kIt), 0, kPutInto, reinterpret_cast<intptr_t>(&value));
    DisposeValue(&value);
}

void PlaySoundFileForm() {
    PascalString name;
    EvaluateStringInto(name);
    if (name[0] == 0) RaiseFailure(kErrorNoSuchSound);
    bool blocking = false;
    if (AcceptWord(kBlocking)) {
        blocking = true;
    } else {
        // Not waiting is the default, so this word is read past and changes nothing.
        AcceptWord(kNowait);
    }
    if (!PlaySoundFile(name, !blocking)) RaiseFailure(kErrorNoSuchSound);
}

void PlayNamedSound() {
    PascalString name;
    EvaluateStringInto(name);
    // Checked before tempo and tune are read, so an unknown sound fails without evaluating the
    // rest of the statement.
    if (!SoundAvailable(name)) RaiseFailure(kErrorNoSuchSound);
    int32_t tempo = kDefaultTempo;
    // A negative tempo becomes 0 here, and ParseNotes turns 0 into the default of 100.
    if (AcceptWord(kTempo)) tempo = std::clamp(EvaluateInteger(), 0, kTempoMaximum);
    if (IsStatementEnd()) {
        PlayNotes(true, nullptr);
    } else {
        Handle text = AllocateHandle(0);
        Handle events = AllocateHandle(0);
        // A failure in the tune's expression, in the parsing or in the playing is caught here, so
        // that both handles are freed before it is raised again.
        const int16_t code = RunProtected([&] {
            EvaluateToTextInto(text);
            ParseNotes(static_cast<const uint8_t*>(HandleData(text)), HandleSize(text), events, tempo);
            PlayNotes(true, events);
        });
        FreeHandle(text);
        FreeHandle(events);
        if (code != 0) ReraiseFailure();
    }
    CopyPascal(name, gSoundName, kPascalMaximum);
    PutIt(name);
}

}  // namespace

const uint8_t* CurrentSoundName() { return gSoundName; }

void ParseNotes(const uint8_t* text, int32_t length, Handle events, int32_t tempo) {
    // Whatever the handle held is dropped; the records are then appended one by one.
    ResizeHandle(events, 0);
    if (tempo <= 0) tempo = kDefaultTempo;
    int32_t octave = kStartOctave;
    int32_t units = kNoteUnitsQuarter;
    int32_t at = 0;
    while (at < length) {
        const char letter = static_cast<char>(text[at++]);
        int32_t semitone = SemitoneOf(letter);
        // Spaces, commas and other stray characters between notes are skipped without an error.
        if (semitone < 0) continue;
        // Settled before the accidental is applied: c flat also comes to semitone 0, yet it is a
        // note, 4 * 12 + 0 + 11 = 59, and not a rest.
        const bool rest = semitone == 0;
        if (at < length && text[at] == '#') {
            ++semitone;
            // A b straight after a note letter is a flat, so "bb" is one note, b flat, while "b b"
            // is two.
            ++at;
        } else if (at < length && (text[at] == 'b' || text[at] == 'B')) {
            --semitone;
            ++at;
        }
        if (at < length && std::isdigit(text[at])) octave = text[at++] - '0';
        // A length letter directly after the note belongs to it: "ce" is c as an eighth, while "c
        // e" is two notes.
        if (at < length && LengthOf(static_cast<char>(text[at])) != 0) {
            units = LengthOf(static_cast<char>(text[at++]));
            // The changed length is the one that carries on. After "cq." (96 * 3 / 2 = 144) a
            // plain d also lasts 144 units, until another length letter sets a new value.
            if (at < length && text[at] == '.') {
                units = units * 3 / 2;
                ++at;
            } else if (at < length && text[at] == '3') {
                units = units * 2 / 3;
                ++at;
            }
        }
        uint8_t record[kNoteRecordBytes] = {};
        const int16_t kind = rest ? kRestRecordKind : kNoteRecordKind;
        // A q at tempo 100 gives 1042 * 96 / 100 = 1000. The clamp keeps the result within the
        // 16-bit field and above zero: an x at tempo 32767 would otherwise divide down to 0.
        const auto duration = static_cast<int16_t>(std::clamp(kDurationScale * units / tempo, 1, 32767));
        const int32_t note = rest ? 0 : octave * 12 + semitone + 11;
        // Record layout: kind at byte 0, duration at byte 2, note number at byte 4, in the
        // machine's own byte order.
        std::memcpy(record, &kind, 2);
        std::memcpy(record + 2, &duration, 2);
        std::memcpy(record + 4, &note, 4);
        const int32_t size = HandleSize(events);
        if (ResizeHandle(events, size + kNoteRecordBytes) != 0) RaiseFailure(kMemNotEnough);
        // The data address is fetched after the resize, because growing the block may have moved
        // it.
        std::memcpy(static_cast<uint8_t*>(HandleData(events)) + size, record, kNoteRecordBytes);
    }
}

intptr_t PlayCommand(intptr_t) {
    NextToken();
    // The words stop and file are tried first, then an object, and only what is neither is read as
    // a sound name.
    if (AcceptWord(kStop)) {
        PlayNotes(false, nullptr);
    } else if (AcceptWord(kFile)) {
        PlaySoundFileForm();
    } else if (ObjectHandle object = ParseObjectReference(); object != nullptr) {
        if (!RespondsTo(object, msgPlay)) RaiseFailure(kErrorCantDoWithClass);
        Send(object, msgPlay);
    } else {
        PlayNamedSound();
    }
    SetResult(nullptr);
    return 0;
}
