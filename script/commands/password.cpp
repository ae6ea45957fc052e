// script/commands/password.cpp: masked password entry, the password hash and the
// two password dialogs. Only hashes are kept; the typed text lives in the
// dialog's caller and never reaches an edit item.
#include <cstring>

#include "core/memory/failure.h"
#include "graphics/graphics.h"
#include "platform/kernel/clock.h"
#include "script/commands/dialog_commands.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/events.h"

namespace {

constexpr uint8_t kBackspace = 8;
// A Pascal string keeps its length in one byte, so 255 characters is the most an entry can hold.
constexpr int16_t kPasswordMaximum = 255;
// Room for the characters waiting between MaskedKeyFilter and TakeMaskedKey. When 16 are waiting,
// Capture drops further ones.
constexpr int16_t kCapturedMaximum = 16;
// 2^31 - 1, the modulus of the Park-Miller generator. Together with the multiplier it fixes the
// number sequence, so changing either makes hashes already stored stop matching.
constexpr uint32_t kModulus = 0x7FFFFFFF;
constexpr uint32_t kMultiplier = 16807;

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kRingItem = 3;
constexpr int16_t kFirstEntryItem = 5;
constexpr int16_t kSecondEntryItem = 7;
// Replaces a hit that must not end the loop of AskNewPassword, so it has to differ from 0, OK and
// Cancel.
constexpr int16_t kIgnoredHit = -1;

// Shared by ParkMillerStep and PasswordHash. Each hash of a non-empty text reseeds it, which
// breaks off any sequence that was being drawn from it.
uint32_t gHashState = 0;
uint8_t gCompatibleHashMode = 0;
uint8_t gCapturedKey[kCapturedMaximum];
int16_t gCapturedCount = 0;

// Accented Latin letters of the Macintosh character set, 128 to 159.
const uint8_t kFoldLow[32] = {
    'a', 'a', 'c', 'e', 'n', 'o', 'u', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e',
    'e', 'e', 'i', 'i', 'i', 'i', 'n', 'o', 'o', 'o', 'o', 'o', 'u', 'u', 'u', 'u',
};
// 229 to 244; 240 is no letter and stays.
const uint8_t kFoldHigh[16] = {
    'a', 'e', 'a', 'e', 'e', 'i', 'i', 'i', 'i', 'o', 'o', 240, 'o', 'u', 'u', 'u',
};
struct SingleFold {
    uint8_t from;
    uint8_t to;
};
const SingleFold kFoldSingles[5] = {{203, 'a'}, {204, 'a'}, {205, 'o'}, {216, 'y'}, {217, 'y'}};

// Spreads bit 15 over the upper half: 0x834E becomes 0xFFFF834E, while 0x7FFF stays unchanged.
uint32_t SignExtend16(uint32_t value) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value))); }

// Multiplies by 16807 modulo 2^31 - 1 without a 64-bit product. The product is t * 65536 plus the
// low half of p; each whole 32768 in t is worth 2^31, which counts as 1 under this modulus. State
// 131072 gives hi = 2 and t = 33614 = 32768 + 846, so the result is 846 * 65536 + 1 = 55443457.
uint32_t NormalStep(uint32_t state) {
    const uint32_t lo = state & 0xFFFF;
    const uint32_t hi = state >> 16;
    const uint32_t p = kMultiplier * lo;
    const uint32_t t = kMultiplier * hi + (p >> 16);
    return (t % 32768) * 65536 + t / 32768 + (p & 0xFFFF);
}

// The same step with the 16-bit halves taken as signed, which gives other numbers once a half has
// its top bit set. State 2 makes p = 33614 (0x834E), which is extended to 0xFFFF834E, where
// NormalStep answers 33614. State 1 gives 16807 in both.
uint32_t CompatibleStep(uint32_t state) {
    const int32_t sl = static_cast<int16_t>(state & 0xFFFF);
    const int32_t sh = static_cast<int16_t>(state >> 16);
    const int32_t p = static_cast<int32_t>(kMultiplier) * sl;
    const int32_t t = static_cast<int32_t>(kMultiplier) * sh + (p >> 16);
    const uint32_t u = static_cast<uint32_t>(t) * 2;
    const uint32_t ul = u & 0xFFFF;
    const uint32_t uh = u >> 16;
    // Halves the low word as a signed 16-bit number, keeping its top bit in place.
    const uint32_t h = (ul >> 1) | (ul & 0x8000);
    return h * 65536 + SignExtend16(uh) + SignExtend16(static_cast<uint32_t>(p) & 0xFFFF);
}

void EmptyCapturedKey() { gCapturedCount = 0; }

void Capture(uint8_t character) {
    if (gCapturedCount < kCapturedMaximum) gCapturedKey[gCapturedCount++] = character;
}

// The entry items start empty and the typed texts with them.
void EmptyEntry(DialogWindow* dialog, int16_t item, uint8_t* typed) {
    const uint8_t empty[1] = {0};
    WriteDialogItemText(dialog, item, empty);
    typed[0] = 0;
}

// Centres the template before the dialog is made from it, so the window opens in its final place.
// The callers reveal the window after setting up the entries. Answers null when the dialog cannot
// be opened.
DialogWindow* OpenPasswordDialog(int16_t dialogId) {
    CentreTemplateRect(GetResourceAny(kDialogType, dialogId));
    DialogWindow* dialog = OpenDialogFromTemplate(dialogId, nullptr, kFrontOfList);
    if (dialog != nullptr) SetDialogItemHandle(dialog, kRingItem, reinterpret_cast<intptr_t>(DrawDefaultButtonRing));
    return dialog;
}

// Runs dialog 1001 with an empty entry; false after Cancel or when it
// cannot be opened. typed receives the text.
bool EnterPassword(uint8_t* typed) {
    typed[0] = 0;
    GraphicsPort* previous = CurrentPort();
    DialogWindow* dialog = OpenPasswordDialog(kPasswordDialogId);
    if (dialog == nullptr) return false;
    int16_t item = 0;
    // A failure inside is held in code, so the dialog is destroyed and the port restored before
    // the failure is raised again.
    const int16_t code = RunProtected([&] {
        EmptyEntry(dialog, kFirstEntryItem, typed);
        ActivateEditItem(dialog, kFirstEntryItem);
        // Keys left from an earlier dialog would otherwise become the start of this password.
        EmptyCapturedKey();
        RevealWindow(&dialog->window);
        do {
            RunModalDialog(MaskedKeyFilter, &item);
            // The filter has only stored the key; the hit it provokes on the entry item is what
            // moves the key into typed.
            if (item == kFirstEntryItem) TakeMaskedKey(typed);
        } while (item != kOkItem && item != kCancelItem && item != 0);
    });
    DestroyDialog(dialog);
    SetCurrentPort(previous);
    EmptyCapturedKey();
    if (code != 0) ReraiseFailure();
    return item == kOkItem;
}

}  // namespace

uint32_t& HashState() { return gHashState; }
uint8_t& CompatibleHashMode() { return gCompatibleHashMode; }

// Makes case and accents irrelevant to the hash. Bytes outside the ranges and the single entries
// come back unchanged; byte 130, for example, reads index 2 of the low table and becomes 'c'.
uint8_t FoldPasswordByte(uint8_t byte) {
    if (byte >= 'A' && byte <= 'Z') return static_cast<uint8_t>(byte + ('a' - 'A'));
    if (byte >= 128 && byte <= 159) return kFoldLow[byte - 128];
    if (byte >= 229 && byte <= 244) return kFoldHigh[byte - 229];
    for (const SingleFold& single : kFoldSingles) {
        if (single.from == byte) return single.to;
    }
    return byte;
}

uint16_t ParkMillerStep() {
    // Zero times the multiplier stays zero, so an unseeded state takes its start from the clock.
    if (gHashState == 0) gHashState = GetTickCount();
    uint32_t next = gCompatibleHashMode != 0 ? CompatibleStep(gHashState) : NormalStep(gHashState);
    // Only the modulus itself is reduced: a state of 2^31 or more is
    // carried into the next step as it is.
    if (static_cast<int32_t>(next) >= static_cast<int32_t>(kModulus)) next -= kModulus;
    gHashState = next;
    const uint16_t low = static_cast<uint16_t>(next & 0xFFFF);
    // Read as a signed 16-bit number the answer lies within -32767 to 32767, because 0x8000 is
    // turned into 0. The full 32-bit state stays in gHashState.
    return low == 0x8000 ? 0 : low;
}

// Takes one generator step for each bit of the text, high bit first, and adds up the states at the
// set bits, wrapping at 2^32. For "a" (97, bits 01100001) the seed is 97 + 1 = 98 and the states
// after steps 2, 3 and 8 are added. An empty text gives 0, the value RequirePassword treats as no
// password.
uint32_t PasswordHash(const uint8_t* text, bool fold) {
    uint8_t copy[kPasswordMaximum + 1];
    const int16_t length = text[0];
    std::memcpy(copy, text + 1, static_cast<size_t>(length));
    if (fold) {
        for (int16_t index = 0; index < length; ++index) copy[index] = FoldPasswordByte(copy[index]);
    }
    if (length == 0) return 0;
    // The length is at least 1 here, so the seed is not zero and the hash does not start from the
    // clock.
    gHashState = static_cast<uint32_t>(copy[0]) + static_cast<uint32_t>(length);
    uint32_t total = 0;
    for (int16_t index = 0; index < length; ++index) {
        for (int bit = 7; bit >= 0; --bit) {
            // Steps for clear bits too, so a bit's position decides which state it adds.
            ParkMillerStep();
            if (((copy[index] >> bit) & 1) != 0) total += gHashState;
        }
    }
    return total;
}

// Hashes the four bytes, highest first, without folding, as they are no letters. Value 0 has no
// set bits and therefore hashes to 0.
uint32_t HashNumber(uint32_t value) {
    const uint8_t text[5] = {4, static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                             static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return PasswordHash(text, false);
}

// Keeps the typed characters out of the edit item by storing them and handing the dialog a
// Backspace instead. Other control characters, such as those that work the buttons, go to the
// default filter.
bool MaskedKeyFilter(DialogWindow* dialog, QueuedEvent* event, int16_t* item) {
    const bool isCharacter = event->type == kKeyEvent;
    const bool isBackspace = event->type == kControlCharEvent && event->key.character == kBackspace;
    if (isCharacter || isBackspace) {
        Capture(event->key.character);
    } else if (event->type == kTypedTextEvent) {
        const TypedTextFields typed = event->typedText;
        for (int16_t index = 0; index < typed.count && index < kTypedTextMax; ++index) Capture(typed.characters[index]);
    } else {
        return DefaultDialogFilter(dialog, event, item);
    }
    // The empty edit item gets a Backspace: it stays empty and reports its hit.
    *event = QueuedEvent{};
    event->type = kControlCharEvent;
    event->key.character = kBackspace;
    // False lets the dialog handle the replaced event, which produces the item hit the callers
    // wait for.
    return false;
}

// Applies the waiting keys to a Pascal string in order: 'a', 'b', Backspace, 'c' on an empty text
// leaves "ac". A Backspace on an empty text and characters beyond 255 have no effect.
void TakeMaskedKey(uint8_t* text) {
    for (int16_t index = 0; index < gCapturedCount; ++index) {
        const uint8_t character = gCapturedKey[index];
        if (character == kBackspace) {
            if (text[0] > 0) --text[0];
        } else if (text[0] < kPasswordMaximum) {
            text[++text[0]] = character;
        }
    }
    gCapturedCount = 0;
}

int16_t PendingMaskedKeys() { return gCapturedCount; }
void ForgetMaskedKeys() { gCapturedCount = 0; }

// Answers 0 both for Cancel and for an empty entry, so a caller cannot tell the two apart.
uint32_t AskPasswordHash() {
    PascalString typed{};
    if (!EnterPassword(typed)) return 0;
    return PasswordHash(typed, true);
}

// Hashes the entry a second time with the compatible step, so a stored hash made with that
// arithmetic is accepted too. The mode is set back to 0 afterwards, which leaves later hashes on
// the normal step.
int16_t CheckPassword(uint32_t stored) {
    PascalString typed{};
    if (!EnterPassword(typed)) return kPasswordCancelled;
    const uint32_t normal = PasswordHash(typed, true);
    gCompatibleHashMode = 1;
    const uint32_t compatible = PasswordHash(typed, true);
    gCompatibleHashMode = 0;
    return normal == stored || compatible == stored ? kPasswordAccepted : kPasswordRefused;
}

// Asks again after each refusal until the password matches or the dialog is cancelled. A dialog
// that cannot open counts as cancelled, so the loop ends then too.
bool RequirePassword(uint32_t stored) {
    if (stored == 0) return true;
    int16_t answer = kPasswordRefused;
    while (answer == kPasswordRefused) answer = CheckPassword(stored);
    return answer == kPasswordAccepted;
}

// Runs both entries side by side and enables OK while their hashes agree. Two empty entries agree
// at 0, so OK is enabled from the start and accepting them stores 0. On Cancel the stored value
// stays untouched.
uint32_t AskNewPassword(uint32_t* stored) {
    GraphicsPort* previous = CurrentPort();
    DialogWindow* dialog = OpenPasswordDialog(kNewPasswordDialogId);
    if (dialog == nullptr) return 0;
    PascalString first{};
    PascalString second{};
    uint32_t firstHash = 0;
    uint32_t secondHash = 0;
    int16_t item = 0;
    const int16_t code = RunProtected([&] {
        EmptyEntry(dialog, kFirstEntryItem, first);
        EmptyEntry(dialog, kSecondEntryItem, second);
        ActivateEditItem(dialog, kFirstEntryItem);
        EmptyCapturedKey();
        bool isShown = false;
        do {
            // Worked out again after each hit, so OK follows every key. Hashes are compared, not
            // texts, so entries differing only in case count as equal.
            firstHash = PasswordHash(first, true);
            secondHash = PasswordHash(second, true);
            SetDialogItemDisabled(dialog, kOkItem, firstHash != secondHash);
            // Revealed after the first pass has set the state of OK, so the button does not change
            // as the window appears.
            if (!isShown) RevealWindow(&dialog->window);
            isShown = true;
            RunModalDialog(MaskedKeyFilter, &item);
            if (item == kFirstEntryItem) TakeMaskedKey(first);
            if (item == kSecondEntryItem) TakeMaskedKey(second);
            // Return reaches the disabled default button, as item 1 or as no
            // item; neither ends the entry, a quit does.
            if ((item == kOkItem || item == 0) && firstHash != secondHash && !IsMainLoopStopped()) item = kIgnoredHit;
        } while (item != kOkItem && item != kCancelItem && item != 0);
    });
    DestroyDialog(dialog);
    SetCurrentPort(previous);
    EmptyCapturedKey();
    if (code != 0) ReraiseFailure();
    if (item != kOkItem) return 0;
    // A stopped main loop can let OK through with differing entries, so the match is tested again
    // before the stored hash is replaced.
    if (firstHash == secondHash) *stored = firstHash;
    return firstHash;
}
