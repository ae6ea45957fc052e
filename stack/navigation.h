// stack/navigation.h: moving the player between cards. Every go of a
// script, a key or the recent-card history runs through
// GoToCardWithMessages: the close messages of what is left (innermost
// first), the change of the current card, then the open messages of what is
// reached (outermost first). Each stack, background and card counts the open
// messages it has heard, so that however gos nest a part is opened and
// closed once. Card windows other than the main one, and dialog cards, save
// the whole navigation context in a frame that their end restores.
#pragma once
#include <cstdint>

#include "core/core.h"

// Go modes, bits of a 32-bit value.
constexpr int32_t kGoWithMessages = 0x01;   // unless kGoNewWindow or kGoDialogCard
constexpr int32_t kGoAddRecent = 0x02;
constexpr int32_t kGoShowCard = 0x04;
constexpr int32_t kGoNewWindow = 0x08;
constexpr int32_t kGoDialogCard = 0x10;
constexpr int32_t kGoKeepBackgroundDrawing = 0x20;
constexpr int32_t kGoKeepStackDrawing = 0x40;
constexpr int32_t kGoDialogWindowMode = 0x80;
// The modes the player uses.
constexpr int32_t kGoModeCommand = 7;      // "go", the arrow keys, the Home stack
constexpr int32_t kGoModeDialog = 21;      // a card opened in a window or as a dialog
constexpr int32_t kGoModeRecent = 5;       // stepping through the recent cards
constexpr int32_t kGoModeRestore = 36;     // a navigation frame put back
constexpr int32_t kGoModeActivate = 4;     // a card window activated
constexpr int32_t kGoModeNewWindow = 132;  // the first card of a new window

// The error raised when the field being edited will not give up the selection.
constexpr int16_t kErrorFieldNotValidated = 105;

// -1, with "the result" "No such card", for no card; else 0. A failure
// raised inside the go's messages leaves the parts reached so that the next
// go closes each of them once, and is raised again.
int16_t GoToCardWithMessages(ObjectHandle card, int32_t mode);
// One level of open messages (kCloseStackLevel to kCloseCardLevel) for
// arriving at the one key from the other; answers the next level, or a
// negative value to stop (-1 messages locked or past the card, -2 nothing
// to open).
int16_t SendOpenMessages(int16_t level, const CardPositionRecord* from, const CardPositionRecord* to);
// The part whose close message is being handled, and its stack: 0 and -1
// when none.
int32_t ClosingPartId();
int16_t ClosingStackNumber();
// The smaller of the application's user level and the current stack's
// ceiling, as of the last go, or as the application object sets it at idle
// and when its user level is set: one value for both.
int16_t EffectiveUserLevel();
void SetEffectiveUserLevel(int16_t level);
// The application object's lockmessages, held here until the engine keeps
// the application's fields; the end of the outermost go sets it false.
bool MessagesLocked();
void SetMessagesLocked(bool on);
// Dialog cards running and not yet told to close; a go while the only
// dialog card closes waits for its loop to end.
int16_t DialogDepth();
int16_t DialogOpenCount();
void SetDialogCounts(int16_t depth, int16_t openCount);
// The waiting go, taken (and forgotten) when the dialog card has ended;
// null when none.
ObjectHandle TakeDeferredGo();
// Whether a go waits for the closing dialog card.
bool IsGoDeferredPending();
// Goes to the stack of that name or path, or to the Home stack (quietly,
// then with the not-found alert when alert is set); true when the go
// succeeded.
bool GoToStackNamed(const uint8_t* name, int16_t directory, uint8_t readOnly);
bool GoHomeStack(bool alert);
// Start-up, and tests between runs: no startup sent, nothing closing, no
// dialog card, messages unlocked.
void ResetCardGoing();
void InstallCardGoingServices();

// Recent cards: at most 200 {stack number, card ID}, oldest first, and a
// cursor that stepping moves (-1: stepping starts again from the newest).
constexpr int32_t kRecentCardLimit = 200;
struct RecentCard {
    int16_t stackNumber;
    int32_t cardId;
};
void AddRecentCard(int16_t stackNumber, int32_t cardId);
void ResetRecentCursor();
// False when the list holds fewer than two entries.
bool StepRecent(bool forward, int16_t* stackNumber, int32_t* cardId);
bool GoRecentStep(bool forward);
// 28 left: previous card; 29 right: next card; 30 up: a recent step
// forward; any other code a recent step back.
constexpr int16_t kArrowLeft = 28;
constexpr int16_t kArrowRight = 29;
constexpr int16_t kArrowUp = 30;
constexpr int16_t kArrowDown = 31;
void GoByArrowKey(int16_t keyCode);
int32_t RecentCardCount();
RecentCard RecentCardAt(int32_t index);
// The card shown before the current one, the entry before the newest
// ("recent card" of scripts); false, with ID -1, when there is none.
bool PreviousRecentCard(RecentCard* card);
int16_t RecentCursor();
// Empties the list and resets the cursor: start-up, and tests between runs.
void ResetRecentCardList();

// Card windows. The current card window and its content frame; a card
// shown in a new window or as a dialog card saves the navigation context,
// which the window's end restores without messages.
ObjectHandle CardWindowNow();
ObjectHandle CardWindowFrameNow();
void SetCardWindow(ObjectHandle window, ObjectHandle frame);
// The window style and caption the opening command last set (a
// PascalString of at most 255 characters).
void SetCardWindowStyle(int32_t style, const uint8_t* caption);
int32_t CardWindowStyle();
void GoToStack(ObjectHandle card, int32_t mode, int32_t windowStyle);
void SaveNavigationFrame();
bool RestoreNavigationFrame();
int32_t NavigationFrameCount();
// Whether the card is the current card of a saved frame.
bool IsCardOfSavedFrame(ObjectHandle card);
void ActivateCardWindowNow(ObjectHandle window, int32_t mode);
void DismissCardWindow();
// The object that takes keys and menu commands; the selection holder is
// brought up to date first.
ObjectHandle EventTargetNow();
void TrackSelectionHolder();
ObjectHandle SelectionHolderNow();
// Tests between runs: no frames, no window, no selection holder.
void ResetCardWindows();
void InstallCardWindowServices();

// The card's events. PartAtPoint answers the topmost part holding the point
// (a point in the card's coordinates), card layer first, the card and the
// background themselves as entry 0 of their layers; the flags count only
// in edit mode and without ignoreMode.
constexpr int32_t kPartAtCardLayerOnly = 1;
constexpr int32_t kPartAtToolClass = 2;
constexpr int32_t kPartAtEditedPicture = 4;
ObjectHandle PartAtPoint(ObjectHandle card, CoordPoint point, bool ignoreMode, int32_t flags);
// The card's pointer tracking of one null event: "mouseleave" and
// "mouseenter" as the pointer moves between parts, then "mousewithin" to
// the part and "idle" to the card in turn while it rests; only "idle"
// while the player is not active or over no part. A point outside the
// visible rectangle is over no part.
void TrackPointer(ObjectHandle card, bool playerActive, CoordPoint point, const CoordRect& visible);
// The picture layer being edited: the background's while the background
// is edited, else the card's.
ObjectHandle EditLayerPicture(ObjectHandle card);
// The mark of a click whose mouse-up was already delivered; a mouse-down
// clears it.
bool MouseUpDelivered();
void ClearDeliveredMouseUp();
