// tests/script/commands/password_test.cpp: the password hash, its generator step in
// both forms, the fold and the masked entry's key capture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "script/commands/dialog_commands.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/events.h"

namespace {

// One length byte and then the text. The length has to fit in that byte, so 255 characters are the
// most this can express.
std::string Pascal(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

// Folding is on unless a test turns it off, so a plain Hash("ABC") is the case-blind form.
uint32_t Hash(const std::string& text, bool fold = true) {
    const std::string pascal = Pascal(text);
    return PasswordHash(reinterpret_cast<const uint8_t*>(pascal.data()), fold);
}

// Runs one step from a given state and answers the whole 32-bit state. ParkMillerStep itself
// returns a 16-bit value made from the low half, which is too little to compare the arithmetic.
uint32_t Step(uint32_t state) {
    HashState() = state;
    ParkMillerStep();
    return HashState();
}

}  // namespace

// Folding goes to lower case: "abc" hashes alike with and without it, while "ABC" reaches that
// number only when folded. An empty text adds nothing to the total and gives 0.
TEST(PasswordHash, FoldsCaseSoThatTheSameWordGivesTheSameNumber) {
    EXPECT_EQ(Hash("abc"), 1759091948u);
    EXPECT_EQ(Hash("ABC"), 1759091948u);
    EXPECT_EQ(Hash("aBc"), 1759091948u);
    EXPECT_EQ(Hash("abc", false), 1759091948u);
    EXPECT_NE(Hash("ABC", false), Hash("abc", false));
    EXPECT_NE(Hash("abd"), Hash("abc"));
    EXPECT_EQ(Hash(""), 0u);
    EXPECT_EQ(Hash("", false), 0u);
}

TEST(PasswordHash, FoldsAccentedLettersToTheirPlainLetters) {
    const struct {
        uint8_t accented;
        char plain;
    } rows[] = {{0x80, 'a'}, {0x82, 'c'}, {0x83, 'e'}, {0x84, 'n'}, {0x85, 'o'}, {0x86, 'u'}, {0x8E, 'e'},
                {0x92, 'i'}, {0x9F, 'u'}, {0xE5, 'a'}, {0xEA, 'i'}, {0xEE, 'o'}, {0xF4, 'u'}, {0xCB, 'a'},
                {0xCC, 'a'}, {0xCD, 'o'}, {0xD8, 'y'}, {0xD9, 'y'}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.accented));
        EXPECT_EQ(FoldPasswordByte(row.accented), static_cast<uint8_t>(row.plain));
        // The same pair is checked through the whole hash as well, which shows that the hash
        // applies the fold to later characters and not just to the first.
        EXPECT_EQ(Hash(std::string("x") + static_cast<char>(row.accented)), Hash(std::string("x") + row.plain));
    }
    // Other bytes, Shift-JIS lead bytes among them, stay as they are.
    for (uint8_t kept : {uint8_t{'1'}, uint8_t{'z'}, uint8_t{0xA0}, uint8_t{0xB1}, uint8_t{0xC9}, uint8_t{0xDA}, uint8_t{0xF0},
                         uint8_t{0xFF}}) {
        SCOPED_TRACE(static_cast<int>(kept));
        EXPECT_EQ(FoldPasswordByte(kept), kept);
    }
}

// The bytes 0x61 to 0x64 are "abcd" in ASCII, so the number must hash like that text. No folding
// takes place: 0x41424344 matches "ABCD" unfolded and differs from its folded hash.
TEST(PasswordHash, ANumberHashesAsItsFourBytesMostSignificantFirst) {
    EXPECT_EQ(HashNumber(0x61626364), Hash("abcd", false));
    EXPECT_EQ(HashNumber(0x41424344), Hash("ABCD", false));
    EXPECT_NE(HashNumber(0x41424344), Hash("ABCD", true));
}

// Repeats the hash by hand. The state starts as the first character plus the length, here 107 +
// 255 = 362. There is one generator step for each bit, and the new state is added to the total
// when that bit is set.
TEST(PasswordHash, TheLongestTextUsesEightStepsABitAndLaterCharactersDoNotCount) {
    const std::string longest(255, 'k');
    HashState() = static_cast<uint32_t>('k') + 255;
    uint32_t total = 0;
    for (int step = 0; step < 255 * 8; ++step) {
        ParkMillerStep();
        // Bits are taken from the highest down. 'k' is 0x6B, with five bits set, so 1275 of the
        // 2040 steps add to the total, which wraps modulo 2 to the 32.
        if ((('k' >> (7 - step % 8)) & 1) != 0) total += HashState();
    }
    // The loop and Hash share one generator state, so the total has to be complete before this
    // call sets the state afresh.
    EXPECT_EQ(Hash(longest, false), total);
}

TEST(ParkMillerStep, TheNormalFormIsTheStateTimes16807ModuloTheMersennePrime) {
    CompatibleHashMode() = 0;
    for (uint32_t state : {1u, 2u, 16807u, 65535u, 65536u, 0x12345678u, 0x7FFFFFFEu, 0x40000000u, 0x0BADF00Du}) {
        SCOPED_TRACE(state);
        // The product needs 64 bits: 0x7FFFFFFE times 16807 is far beyond 32. State 2 gives 33614.
        EXPECT_EQ(Step(state), static_cast<uint32_t>(uint64_t{state} * 16807 % 0x7FFFFFFF));
    }
}

TEST(ParkMillerStep, AStateOfTwoToThe31OrMoreIsCarriedUnreduced) {
    CompatibleHashMode() = 0;
    // A state whose step lands at or above 2 to the 31. Taking the modulus off once, as checked
    // below, leaves the true remainder.
    const uint32_t state = 0x5EF4689C;
    const uint32_t next = Step(state);
    EXPECT_GE(next, 0x80000000u);
    EXPECT_EQ(next - 0x7FFFFFFFu, static_cast<uint32_t>(uint64_t{state} * 16807 % 0x7FFFFFFF));
    // Entered as it is: the next step works on the unreduced value.
    const uint32_t after = Step(next);
    // Works the step out in 16-bit halves. Because 2 to the 31 is 1 modulo 0x7FFFFFFF, the part of
    // t above 15 bits can simply be added at the bottom. The three terms can together pass 2 to
    // the 31, and the sum is kept without a last reduction.
    const uint16_t lo = next & 0xFFFF;
    const uint32_t p = 16807u * lo;
    const uint32_t t = 16807u * (next >> 16) + (p >> 16);
    EXPECT_EQ(after, (t % 32768) * 65536 + t / 32768 + (p & 0xFFFF));
}

// The answer is the low half of the new state, except that 0x8000, which has no positive
// counterpart in 16 signed bits, comes back as 0.
TEST(ParkMillerStep, AnswersTheLowHalfWithTheSignBitAloneAsZero) {
    CompatibleHashMode() = 0;
    HashState() = 1;
    EXPECT_EQ(ParkMillerStep(), 16807);
    // 0x8000 in the low half: a state whose product ends so.
    for (uint32_t state = 1; state < 200000; ++state) {
        // The remainder is taken first and its low half after that. The first state that fits is
        // tested and ends the search; running out of states is reported as a failure, so the test
        // cannot pass without having checked anything.
        if ((uint64_t{state} * 16807 % 0x7FFFFFFF & 0xFFFF) != 0x8000) continue;
        HashState() = state;
        EXPECT_EQ(ParkMillerStep(), 0);
        return;
    }
    ADD_FAILURE() << "no state gives 0x8000";
}

TEST(ParkMillerStep, TheCompatibleFormFollowsItsSignedArithmetic) {
    const uint32_t states[] = {1u, 0x8000u, 0xFFFFu, 0x12345678u, 0x7FFF8000u, 0x0000C350u};
    for (uint32_t state : states) {
        SCOPED_TRACE(state);
        // Both halves are read as signed 16-bit numbers, which is where this form departs from the
        // normal one: 0x8000 counts as -32768.
        const int32_t sl = static_cast<int16_t>(state & 0xFFFF);
        const int32_t sh = static_cast<int16_t>(state >> 16);
        const int32_t p = 16807 * sl;
        const int32_t t = 16807 * sh + (p >> 16);
        const uint32_t u = static_cast<uint32_t>(t) * 2u;
        const uint16_t ul = u & 0xFFFF;
        // A signed shift right by one: the top bit is put back after the shift. As u is twice t,
        // this yields the low 15 bits of t with the sign bit repeated above them.
        const uint16_t h = static_cast<uint16_t>((ul >> 1) | (ul & 0x8000));
        uint32_t expected = (uint32_t{h} << 16) + static_cast<uint32_t>(static_cast<int16_t>(u >> 16)) +
                            static_cast<uint32_t>(static_cast<int16_t>(p & 0xFFFF));
        // Compared as signed, this can hold for 0x7FFFFFFF alone, which becomes 0. A value with
        // its top bit set reads as negative and stays as it is.
        if (static_cast<int32_t>(expected) >= 0x7FFFFFFF) expected -= 0x7FFFFFFF;
        CompatibleHashMode() = 1;
        EXPECT_EQ(Step(state), expected);
        // The mode is shared by the whole program, so it goes back to 0 before anything else uses
        // the generator.
        CompatibleHashMode() = 0;
    }
    // While no half reads as negative both forms agree; state 2 already
    // gives a low half with its top bit set, taken as negative.
    CompatibleHashMode() = 1;
    const uint32_t compatibleOne = Step(1);
    const uint32_t compatibleTwo = Step(2);
    CompatibleHashMode() = 0;
    EXPECT_EQ(compatibleOne, Step(1));
    // State 2 gives p = 33614, or 0x834E. Its top bit is set, so it is extended with ones to
    // 0xFFFF834E, while the normal form keeps 33614.
    EXPECT_EQ(compatibleTwo, 0xFFFF834Eu);
    EXPECT_EQ(Step(2), 33614u);
    CompatibleHashMode() = 1;
    const uint32_t compatibleAbc = Hash("abc");
    CompatibleHashMode() = 0;
    EXPECT_NE(compatibleAbc, Hash("abc"));
}

// Each captured event is rewritten in place as a single backspace, even the one carrying three
// characters. The real characters wait in the queue: 'q', then "rst", then a typed backspace make
// five entries.
TEST(MaskedKeyFilter, TakesTypedCharactersAndHandsOnOneBackspace) {
    // The queue is shared between tests, so it is emptied before the entries are counted.
    ForgetMaskedKeys();
    QueuedEvent key{};
    key.type = kKeyEvent;
    key.key.character = 'q';
    int16_t item = 0;
    EXPECT_FALSE(MaskedKeyFilter(nullptr, &key, &item));
    EXPECT_EQ(key.type, kControlCharEvent);
    EXPECT_EQ(key.key.character, 8);
    QueuedEvent typed{};
    typed.type = kTypedTextEvent;
    typed.typedText.count = 3;
    typed.typedText.characters[0] = 'r';
    typed.typedText.characters[1] = 's';
    typed.typedText.characters[2] = 't';
    EXPECT_FALSE(MaskedKeyFilter(nullptr, &typed, &item));
    EXPECT_EQ(typed.type, kControlCharEvent);
    EXPECT_EQ(typed.key.character, 8);
    QueuedEvent backspace{};
    backspace.type = kControlCharEvent;
    backspace.key.character = 8;
    EXPECT_FALSE(MaskedKeyFilter(nullptr, &backspace, &item));
    EXPECT_EQ(PendingMaskedKeys(), 5);
    uint8_t text[256] = {0};
    // One call applies all the waiting keys in order: "qrst" followed by the backspace leaves
    // "qrs".
    TakeMaskedKey(text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "qrs");
    EXPECT_EQ(PendingMaskedKeys(), 0);
}

// Covers both ends of the length byte. A backspace at length 0 must not wrap it to 255, and a
// character at 255 must not wrap it to 0 or write past the 256-byte buffer.
TEST(TakeMaskedKey, BackspaceOnAnEmptyTextAndAFull255AreLeftAlone) {
    ForgetMaskedKeys();
    int16_t item = 0;
    for (uint8_t character : {uint8_t{8}, uint8_t{'a'}}) {
        QueuedEvent event{};
        // A backspace arrives as a control character and a letter as a key event, so the type has
        // to follow the character.
        event.type = character == 8 ? kControlCharEvent : kKeyEvent;
        event.key.character = character;
        MaskedKeyFilter(nullptr, &event, &item);
    }
    uint8_t text[256] = {0};
    TakeMaskedKey(text);
    EXPECT_EQ(text[0], 1);
    EXPECT_EQ(text[1], 'a');
    for (int index = 1; index <= 255; ++index) text[index] = 'z';
    text[0] = 255;
    QueuedEvent event{};
    event.type = kKeyEvent;
    event.key.character = 'y';
    MaskedKeyFilter(nullptr, &event, &item);
    TakeMaskedKey(text);
    EXPECT_EQ(text[0], 255);
    EXPECT_EQ(text[255], 'z');
}
