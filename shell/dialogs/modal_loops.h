// shell/dialogs/modal_loops.h: the player's own modal loops. A dialog card runs the
// main loop's fetch and dispatch in a nested loop that keeps pointer events
// away from other windows and ends on Escape or when the card is dismissed;
// the About box and the font choice dialog are platform dialogs run from the
// program's dialog templates.
#pragma once
#include <cstdint>

#include "platform/user/user.h"
#include "shell/events/events.h"

// The program's dialog templates.
constexpr LPCSTR kAboutBoxTemplate = "AboutBox";
constexpr int kFontChoiceTemplate = 15;
// The font choice dialog's family list, and what its OK and Cancel end with.
constexpr int kFontChoiceList = 15;
constexpr int16_t kFontChoiceCancelled = -1;
// The About box closes itself after this long without a repaint.
constexpr UINT kAboutBoxTimer = 1;
constexpr UINT kAboutBoxTimeoutMs = 20000;
// Escape, as a control-character event carries it.
constexpr uint8_t kEscapeCharacter = 27;

// The dialog-card flag, 0 at load. The loop runs while it is set; clearing
// it ends the innermost running loop.
uint8_t IsDialogCardActive();
void SetDialogCardActive(uint8_t flag);
void EndDialogCardLoop();
// Runs until the flag is cleared or the main loop is stopped, then puts the
// flag back as it was; a failure inside puts it back and goes on to the
// caller. Answers true.
bool DialogCardLoop();
// False for an event to drop: pointer events and activations of windows
// other than a dialog card that is the current card window, and Escape,
// which ends the loop.
bool DialogCardEventFilter(const QueuedEvent& event);

// The About box.
QRV_EXPORT BOOL ABOUT(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ShowAboutBox(bool isShown);
void RunAboutBox();
void AboutBoxStartupHook();

// The font choice dialog. name is a PascalString of at most 31 characters,
// in and out: the family first selected, then the one chosen. Answers the
// chosen family's index in the installed-family table, or -1 when cancelled
// or given no buffer (the buffer is then unchanged).
int16_t RunFontChoiceDialog(uint8_t* name);
BOOL FontChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
