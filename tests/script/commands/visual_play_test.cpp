// tests/script/commands/visual_play_test.cpp: the effect requests of "visual"
// against the player's own effect table, the tunes "play" reads into note
// records, and the other forms of play, in the card world.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/system/sound_services.h"
#include "platform/sound/sound.h"
#include "paint/paint.h"
#include "script/commands/command_procedures.h"
#include "script/script.h"
#include "tests/script/card_world_fixture.h"

namespace {

using VisualAndPlay = CardWorld;
using Tunes = CardWorld;

// One parsed record in comparable form. The field widths match the bytes copied in Notes: two for
// the kind, two for the duration and four for the number.
struct Note {
    int16_t kind;
    int16_t duration;
    int32_t number;
    // The defaulted comparison lets whole vectors of notes be compared in one EXPECT_EQ.
    bool operator==(const Note&) const = default;
};

// The handle starts at zero bytes and ParseNotes fills it, so its final size divided by the record
// size gives the number of notes. This function owns the handle and frees it once the fields are
// copied out.
std::vector<Note> Notes(const std::string& text, int32_t tempo) {
    Handle events = AllocateHandle(0);
    ParseNotes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), events, tempo);
    std::vector<Note> notes(static_cast<size_t>(HandleSize(events) / kNoteRecordBytes));
    for (size_t i = 0; i < notes.size(); ++i) {
        const auto* record = static_cast<const uint8_t*>(HandleData(events)) + i * kNoteRecordBytes;
        // memcpy reads the fields at offsets 0, 2 and 4 without assuming that the record is
        // aligned for them.
        std::memcpy(&notes[i].kind, record, 2);
        std::memcpy(&notes[i].duration, record + 2, 2);
        std::memcpy(&notes[i].number, record + 4, 4);
    }
    FreeHandle(events);
    return notes;
}

// The fixed tempo of 100 serves only to make the call; durations are dropped here.
std::vector<int32_t> Numbers(const std::string& text) {
    std::vector<int32_t> numbers;
    for (const Note& note : Notes(text, 100)) numbers.push_back(note.number);
    return numbers;
}

std::vector<int16_t> Durations(const std::string& text, int32_t tempo) {
    std::vector<int16_t> durations;
    for (const Note& note : Notes(text, tempo)) durations.push_back(note.duration);
    return durations;
}

}  // namespace

TEST_F(VisualAndPlay, VisualArmsTheNamedEffectWithItsOptionSpeedAndArea) {
    // The effect table must be filled before any "visual" runs, as the names are looked up in it.
    RegisterEffects();
    const struct {
        const char* body;
        EffectHandler handler;
        int32_t parameter;
        // Milliseconds. A bare number counts as ticks of a sixtieth of a second, so 30 gives 500
        // and 3 ticks give 50. The speed words step by 500: very fast 500, fast 1000, no word
        // 1500, slow 2000, very slow 2500.
        int32_t duration;
    } rows[] = {
        {"visual iris open fast", IrisEffect, kDirectionOpen, 1000},
        {"visual effect dissolve in 2 seconds", DissolveEffect, 0, 2000},
        {"visual wipe in 30", WipeEffect, 0, 500},
        {"visual dissolve in 3 ticks", DissolveEffect, 0, 50},
        {"visual dissolve in 1 second", DissolveEffect, 0, 1000},
        {"visual iris close in 250 msecs", IrisEffect, kDirectionClose, 250},
        {"visual wipe left very slowly", WipeEffect, kDirectionLeft, 2500},
        {"visual scroll up very fast", ScrollEffect, kDirectionUp, 500},
        {"visual effect zip slow", ZipEffect, 0, 2000},
        {"visual blinds", BlindsEffect, 0, 1500},
        {"visual wipe right", WipeEffect, kDirectionRight, 1500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        // "visual" prints nothing by itself; it only leaves a pending effect, which is read back
        // below.
        EXPECT_EQ(Run(row.body), "");
        const PendingEffect& pending = CurrentPendingEffect();
        EXPECT_EQ(pending.handler, row.handler);
        EXPECT_EQ(pending.parameter, row.parameter);
        EXPECT_EQ(pending.duration, row.duration);
        EXPECT_EQ(pending.areaGiven, 0);
    }
    // The rectangle is written left, top, right, bottom, so 10,20,30,40 must land as left 10, top
    // 20, right 30 and bottom 40.
    EXPECT_EQ(Run("visual wipe down on 10,20,30,40"), "");
    EXPECT_EQ(CurrentPendingEffect().areaGiven, 1);
    EXPECT_EQ(CurrentPendingEffect().area.top, 20);
    EXPECT_EQ(CurrentPendingEffect().area.left, 10);
    EXPECT_EQ(CurrentPendingEffect().area.bottom, 40);
    EXPECT_EQ(CurrentPendingEffect().area.right, 30);
}

TEST_F(VisualAndPlay, VisualRefusesUnknownEffectsAndWordsLeftOver) {
    RegisterEffects();
    // Error 49 means no effect was recognised, which includes a quoted name, although bare iris is
    // accepted. Error 11 covers words that remain after a valid effect: a "very" with no speed
    // behind it, a second speed, or an unknown unit.
    const struct {
        const char* body;
        const char* answer;
    } rows[] = {
        {"visual scroll left very", "error 11"}, {"visual effect foo", "error 49"}, {"visual", "error 49"},
        {"visual wipe left fast slow", "error 11"}, {"visual \"iris\"", "error 49"},
        {"visual dissolve in 2 weeks", "error 11"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.answer);
    }
}

TEST_F(Tunes, NotesCarryTheirOctaveAndLengthAndLastByTheTempo) {
    // Middle C is 60. The octave carries on to later notes, so e and g stay in octave 4 until c5
    // changes it, giving 72.
    EXPECT_EQ(Numbers("c4q e g c5h"), (std::vector<int32_t>{60, 64, 67, 72}));
    // The length carries on as well: e and g take the quarter from c4q. The h after c5 is the half
    // length, twice as long.
    EXPECT_EQ(Durations("c4q e g c5h", 200), (std::vector<int16_t>{500, 500, 500, 1000}));
    EXPECT_EQ(Numbers("c#"), Numbers("db"));
    EXPECT_EQ(Numbers("C# Db"), (std::vector<int32_t>{61, 61}));
    // A b directly after a note letter is a flat, giving 63. With a blank between, as in the next
    // check, it is a note of its own, 71.
    EXPECT_EQ(Numbers("eb"), std::vector<int32_t>{63});
    EXPECT_EQ(Numbers("e b"), (std::vector<int32_t>{64, 71}));
    // At the start of a note h is a pitch, the same as b: 59 in octave 3. The a after it keeps
    // that octave and gives 57.
    EXPECT_EQ(Numbers("h3 a"), (std::vector<int32_t>{59, 57}));
    // Lengths: dotted, triplet, each letter.
    EXPECT_EQ(Durations("cq.", 96), std::vector<int16_t>{1563});
    // The dot adds half, 96 to 144, and is carried on to d together with the quarter.
    EXPECT_EQ(Durations("cq. d", 1042), (std::vector<int16_t>{144, 144}));
    // The 3 after a length makes a triplet, two thirds of the plain length: 96 becomes 64.
    EXPECT_EQ(Durations("cq3", 1042), std::vector<int16_t>{64});
    // Each letter halves the one before it, from w at 384 down to x at 6.
    EXPECT_EQ(Durations("cw ch cq ce cs ct cx", 1042), (std::vector<int16_t>{384, 192, 96, 48, 24, 12, 6}));
    // A tempo of 0 or less is 100; durations stay within 1..32767.
    EXPECT_EQ(Durations("c", 0), Durations("c", 100));
    EXPECT_EQ(Durations("c", -4), Durations("c", 100));
    // A sixty-fourth at this tempo would fall below one unit, so it is raised to 1. The whole note
    // at tempo 1 in the next check is far too long for 16 bits and is held at 32767.
    EXPECT_EQ(Durations("cx", 32767), std::vector<int16_t>{1});
    EXPECT_EQ(Durations("cw", 1), std::vector<int16_t>{32767});
}

TEST_F(Tunes, RestsAndStrayCharactersGiveNoNoteNumber) {
    // Both r and p make a rest, and the sharp after p adds no record. Without a length a quarter
    // applies, 1000 at tempo 100.
    EXPECT_EQ(Notes("r p#", 100), (std::vector<Note>{{kRestRecordKind, 1000, 0}, {kRestRecordKind, 1000, 0}}));
    // The digit, the unknown letter and the punctuation are skipped without a record, leaving only
    // c in the default octave 4.
    EXPECT_EQ(Notes("1 z, c!", 100), (std::vector<Note>{{kNoteRecordKind, 1000, 60}}));
    EXPECT_TRUE(Notes("", 100).empty());
}

TEST_F(VisualAndPlay, PlayingANamedSoundPutsItsNameIntoIt) {
    // The sound's name lands in "it" with or without notes, and the player keeps the same name as
    // a Pascal string.
    EXPECT_EQ(Run("play harp tempo 200 \"c4q e g c5h\"\rreturn it"), "harp");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentSoundName() + 1), CurrentSoundName()[0]), "harp");
    EXPECT_EQ(Run("play stop"), "");
    EXPECT_TRUE(NotesFinished());
    EXPECT_EQ(Run("play \"boing\"\rreturn it"), "boing");
    // A tempo that is not a number stops the script instead of falling back to a default.
    EXPECT_EQ(Run("play harp tempo \"fast\" \"c\""), "error 9");
}

TEST_F(VisualAndPlay, TheSoundNamesWhatPlaysUntilItsNotesAreDone) {
    // Notes queue only on an open driver.
    ASSERT_GT(OpenSound(), 0);
    EXPECT_EQ(Run("return the sound"), "done");
    EXPECT_EQ(Run("play harp tempo 200 \"c4q e g c5h\"\rreturn the sound"), "harp");
    // Playing boing while harp still has notes queued makes "the sound" name the newer one.
    EXPECT_EQ(Run("play \"boing\" \"c d\"\rreturn the sound"), "boing");
    EXPECT_EQ(Run("play stop\rreturn the sound"), "done");
    CloseSound();
}

TEST_F(VisualAndPlay, PlayingAnObjectNeedsAPlayHandlerOfItsClass) {
    // "play sound 1" reaches its object as a "play" message, which the recorded list shows. A
    // button has no handler for it and gives error 110.
    EXPECT_EQ(Run("play sound 1"), "");
    EXPECT_EQ(Sent(), std::vector<std::string>{"play"});
    EXPECT_EQ(Run("play button 1"), "error 110");
    EXPECT_EQ(Run("play file empty"), "error 64");
}
