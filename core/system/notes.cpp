// core/system/notes.cpp: tunes on the sound driver's voice 1.
#include <cstring>

#include "core/memory/memory.h"
#include "core/system/sound_services.h"
#include "platform/sound/sound.h"

namespace {

constexpr int kVoice = 1;
constexpr int kFullVolume = 255;
constexpr int kQuarterNote = 4;
constexpr int kRestValue = 0;
constexpr int32_t kNoteNumberOffset = 4;

}  // namespace

void PlayNotes(bool isPlaying, Handle notes) {
    if (!isPlaying || notes == nullptr) {
        StopSound();
        return;
    }
    SetVoiceAccent(kVoice, kNoteTempo, kFullVolume, S_NORMAL, 0);
    const int32_t count = HandleSize(notes) / kNoteRecordBytes;
    for (int32_t i = 0; i < count; ++i) {
        const auto* record = static_cast<const uint8_t*>(HandleData(notes)) + i * kNoteRecordBytes;
        int16_t kind;
        int16_t noteNumber;
        std::memcpy(&kind, record, sizeof kind);
        std::memcpy(&noteNumber, record + kNoteNumberOffset, sizeof noteNumber);
        // A note the driver cannot sound is refused by it and left out.
        if (kind == kNoteRecordKind) {
            SetVoiceNote(kVoice, noteNumber, kQuarterNote, 0);
        } else if (kind == kRestRecordKind) {
            SetVoiceNote(kVoice, kRestValue, kQuarterNote, 0);
        }
    }
    StartSound();
}

void StopNotes() { StopSound(); }

// The driver answers a negative count when it is not open: nothing plays.
bool NotesFinished() { return CountVoiceNotes(kVoice) <= 0; }
