// script/commands/dialog_commands.h: the commands that ask the user (answer, ask,
// pick) and the password entry they and other callers share. Passwords are
// kept and compared only as 32-bit hashes; 0 means no password is set.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"

struct DialogWindow;
struct QueuedEvent;

// The dialogs' templates in the program's resources.
constexpr int16_t kAskDialogId = 1010;
constexpr int16_t kAnswerDialogId = 1011;
constexpr int16_t kPickDialogId = 1042;
constexpr int16_t kPasswordDialogId = 1001;
constexpr int16_t kNewPasswordDialogId = 1002;

// The commands, entered on their keyword.
intptr_t AnswerCommand(intptr_t rootObject);
intptr_t AskCommand(intptr_t rootObject);
intptr_t PickCommand(intptr_t rootObject);

// The dialogs below the commands' reading. at, when not null, puts the
// dialog's top-left corner there; otherwise it is centred. Texts are
// PascalStrings.
// Buttons are named in the command's order (1 to 3); the answer is the
// chosen button's text, empty for Escape.
void RunAnswerDialog(const uint8_t* prompt, const uint8_t* const* buttons, int16_t buttonCount,
                     const CoordPoint* at, uint8_t* answer);
// False for Cancel. With isPassword the answer is the folded hash, in digits.
bool RunAskDialog(const uint8_t* prompt, const uint8_t* defaultText, bool isPassword, const CoordPoint* at,
                  uint8_t* answer);
// Who answers the answer and ask dialogs in place of their windows (a
// harness with none to show): the prompt and buttons or default text in,
// the answer out as the dialog's would be. Null restores the windows.
using AnswerDialogRunner = void (*)(const uint8_t* prompt, const uint8_t* const* buttons, int16_t buttonCount,
                                    uint8_t* answer);
using AskDialogRunner = bool (*)(const uint8_t* prompt, const uint8_t* defaultText, bool isPassword, uint8_t* answer);
void SetCommandDialogRunners(AnswerDialogRunner answer, AskDialogRunner ask);
// lines is text whose lines end at CR. withText and orTexts name the
// buttons as the command does (null for none; orCount 0 to 2). The answer
// is a line number (0 for Cancel or an empty list, -1 for a third button)
// or, with isMultiple and OK, the chosen numbers joined by separator.
void RunPickDialog(const uint8_t* prompt, Handle lines, bool isMultiple, const uint8_t* withText,
                   const uint8_t* const* orTexts, int16_t orCount, const CoordPoint* at, uint8_t separator,
                   Handle answer);
// The pick dialog open now (tests look at its state): line count, first
// visible line and whether a line is selected; zero when none is open.
int32_t PickLineCount();
int32_t PickFirstVisibleLine();
bool PickLineSelected(int32_t line);

// Password hash. The generator is the minimal standard one (16807, modulo
// 2^31 - 1); folding makes case and Latin accents not count.
uint32_t PasswordHash(const uint8_t* text, bool fold);
uint32_t HashNumber(uint32_t value);
// Advances HashState; answers its low 16 bits (0x8000 as 0).
uint16_t ParkMillerStep();
uint32_t& HashState();
// While set, ParkMillerStep computes the compatible form of the step.
uint8_t& CompatibleHashMode();
// The byte as the fold sees it: the one table for every hash.
uint8_t FoldPasswordByte(uint8_t byte);

// Masked entry: no typed character reaches the dialog's edit item.
bool MaskedKeyFilter(DialogWindow* dialog, QueuedEvent* event, int16_t* item);
// Applies the pending characters to text (a PascalString of at most 255).
void TakeMaskedKey(uint8_t* text);
// Characters taken and not yet applied.
int16_t PendingMaskedKeys();
void ForgetMaskedKeys();

// The password dialogs.
uint32_t AskPasswordHash();
// 0 cancelled, 1 accepted, 2 refused.
constexpr int16_t kPasswordCancelled = 0;
constexpr int16_t kPasswordAccepted = 1;
constexpr int16_t kPasswordRefused = 2;
int16_t CheckPassword(uint32_t stored);
bool RequirePassword(uint32_t stored);
// Writes the new hash into stored after a confirmed entry; answers the
// first entry's hash (0 after Cancel, stored then left as it was).
uint32_t AskNewPassword(uint32_t* stored);
