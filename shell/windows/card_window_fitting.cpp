// shell/windows/card_window_fitting.cpp: the card window fitted to the current card:
// centred on the screen at the card's size (cut to the screen), kept where
// it is for a dialog card, or cut to the host window when hosted.
#include <algorithm>

#include "shell/dialogs/dialogs.h"
#include "shell/window_objects/message_windows.h"
#include "shell/events/press_serial.h"
#include "shell/windows/windows_internal.h"

namespace {

// Window types of the card window, as its definition numbers.
constexpr int16_t kCardTypeDocument = 0;
constexpr int16_t kCardTypeDialogFrame = 1;
constexpr int16_t kCardTypeThinBorder = 2;
constexpr int16_t kCardTypeCaption = 4;
constexpr int16_t kCardTypeModal = 5;
constexpr int16_t kCardTypeDocumentWithBoxes = 8;

// A caption is counted apart from the frame, since both Dialog and Thin occur with and without
// one.
enum class InsetFrame { Sizing, Dialog, Thin };

CoordRect CardRect(ObjectHandle card) {
    CoordRect rect{0, 0, 0, 0};
    Send(card, msgGetRect, &rect);
    return rect;
}

int16_t RectWidth(const CoordRect& rect) { return static_cast<int16_t>(rect.right - rect.left); }
int16_t RectHeight(const CoordRect& rect) { return static_cast<int16_t>(rect.bottom - rect.top); }

bool IsDialogCardWindow(ObjectHandle cardWindow) {
    return cardWindow != nullptr && IsKindOf(cardWindow, kDialogCardClassCode);
}

bool IsScreenLocked() { return Send(ApplicationObject(), msgGetLockScreen) != 0; }

void BeginBatch(ObjectHandle first, ObjectHandle second) {
    Send(first, msgDrawingBatch, 1);
    Send(second, msgDrawingBatch, 1);
}

void EndBatch(ObjectHandle first, ObjectHandle second) {
    Send(first, msgDrawingBatch, 0);
    Send(second, msgDrawingBatch, 0);
}

}  // namespace

// The insets are thicknesses on the four sides, not a place. With no card window or a type outside
// the switch they stay 0 and the answer is false. For a document window with a sizing frame of 4,
// a caption of 20, a border of 1 and a menu bar of 20, top is 4 + 19 + 20 = 43 and the other three
// sides are 4.
bool GetWindowInsets(CoordRect* insets) {
    *insets = CoordRect{0, 0, 0, 0};
    ObjectHandle cardWindow = CurrentCardWindow();
    if (cardWindow == nullptr) return false;
    InsetFrame frame = InsetFrame::Sizing;
    bool hasCaption = false;
    switch (static_cast<int16_t>(Send(cardWindow, msgGetWindowType))) {
        case kCardTypeDocument:
        case kCardTypeDocumentWithBoxes:
            hasCaption = true;
            break;
        case kCardTypeDialogFrame:
            frame = InsetFrame::Dialog;
            break;
        case kCardTypeThinBorder:
            frame = InsetFrame::Thin;
            break;
        case kCardTypeCaption:
            frame = InsetFrame::Thin;
            hasCaption = true;
            break;
        case kCardTypeModal:
            frame = InsetFrame::Dialog;
            hasCaption = true;
            break;
        default:
            return false;
    }
    int frameHeight = 0;
    int frameWidth = 0;
    switch (frame) {
        case InsetFrame::Sizing:
            frameHeight = GetSystemMetrics(SM_CYFRAME);
            frameWidth = GetSystemMetrics(SM_CXFRAME);
            break;
        case InsetFrame::Dialog:
            frameHeight = GetSystemMetrics(SM_CYDLGFRAME) + 1;
            frameWidth = GetSystemMetrics(SM_CXDLGFRAME) + 1;
            break;
        case InsetFrame::Thin:
            frameHeight = GetSystemMetrics(SM_CYBORDER);
            frameWidth = GetSystemMetrics(SM_CXBORDER);
            break;
    }
    int top = frameHeight;
    if (hasCaption) top += GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    ObjectHandle stack = CurrentStack();
    // The menu bar's row counts only when there is a stack that does not hide it, and never for a
    // dialog card.
    if (stack != nullptr && Send(stack, msgGetStackHidesMenuBar) == 0 && !IsDialogCardWindow(cardWindow)) {
        top += GetSystemMetrics(SM_CYMENU);
    }
    *insets = CoordRect{static_cast<int16_t>(top), static_cast<int16_t>(frameWidth),
                        static_cast<int16_t>(frameHeight), static_cast<int16_t>(frameWidth)};
    return true;
}

// windowRect gets the place of the content area, insets left out; contentRect gets the whole card
// at 0,0, even when the window is cut. On a 640 by 480 screen with insets of 43 at the top and 4
// elsewhere, a card of 512 by 342 has an outer size of 520 by 389 and an outer corner at left 60,
// top 46, so its content starts at left 64, top 89.
void CenterCardRect(CoordRect* windowRect, CoordRect* contentRect) {
    CoordRect screen;
    GetScreenRect(&screen);
    CoordRect card = CardRect(CurrentCard());
    int cardWidth = RectWidth(card);
    int cardHeight = RectHeight(card);
    CoordRect insets;
    GetWindowInsets(&insets);
    int insetHeight = insets.top + insets.bottom;
    int insetWidth = insets.left + insets.right;
    // Each axis is cut on its own, and only when card and frame together do not fit: a card 480
    // high with 47 of insets on a screen 480 high gets a height of 433.
    int height = cardHeight + insetHeight <= RectHeight(screen) ? cardHeight : RectHeight(screen) - insetHeight;
    int width = cardWidth + insetWidth <= RectWidth(screen) ? cardWidth : RectWidth(screen) - insetWidth;
    int outerTop = (screen.top + screen.bottom) / 2 - (height + insetHeight) / 2;
    int outerLeft = (screen.left + screen.right) / 2 - (width + insetWidth) / 2;
    int top = outerTop + insets.top;
    int left = outerLeft + insets.left;
    *windowRect = CoordRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height),
                            static_cast<int16_t>(left + width)};
    *contentRect = CoordRect{0, 0, static_cast<int16_t>(cardHeight), static_cast<int16_t>(cardWidth)};
}

// The top-left corner stays and each side takes the smaller of saved and card, so the window never
// grows here: 400 by 300 for a card of 512 by 342 stays 400 by 300. contentRect still spans the
// whole card.
void ClipCardRect(const CoordRect& saved, CoordRect* windowRect, CoordRect* contentRect) {
    CoordRect card = CardRect(CurrentCard());
    int16_t width = std::min(RectWidth(saved), RectWidth(card));
    int16_t height = std::min(RectHeight(saved), RectHeight(card));
    *windowRect = CoordRect{saved.top, saved.left, static_cast<int16_t>(saved.top + height),
                            static_cast<int16_t>(saved.left + width)};
    *contentRect = CoordRect{0, 0, RectHeight(card), RectWidth(card)};
}

// Answers whether the card window has to change; only with isApplied is it
// changed.
bool FitCardWindowToCard(bool isApplied) {
    ObjectHandle card = CurrentCard();
    if (card == nullptr || IsScreenLocked()) return false;
    ObjectHandle cardWindow = CurrentCardWindow();
    ObjectHandle application = ApplicationObject();
    int32_t mode = GetSavedCardLocation();
    WindowPortRecord* record = CardWindowRecord();
    bool isHosted = record != nullptr && IsHostedWindow(record);
    CoordRect current{0, 0, 0, 0};
    CoordRect next{0, 0, 0, 0};
    CoordRect content{0, 0, 0, 0};
    if (IsDialogCardWindow(cardWindow)) {
        Send(cardWindow, msgGetRect, &current);
        CoordRect cardRect = CardRect(card);
        content = CoordRect{0, 0, RectHeight(cardRect), RectWidth(cardRect)};
        next = content;
        // Placing gives way to scrolling: with both bits set the window keeps its corner, as it
        // does with neither.
        bool isPlaced = (mode & kCardLocationPlace) != 0 && (mode & kCardLocationScroll) == 0;
        CoordPoint remembered{0, 0};
        if (isPlaced && DialogCardPosition(&remembered)) {
            RectOffset(&next, remembered.h, remembered.v);
        } else if (isPlaced) {
            // Centred across the screen, a third of the free height down.
            PlaceRectOnScreen(&next);
            Send(cardWindow, msgGetScreenRect, &next);
        } else {
            RectOffset(&next, current.left, current.top);
        }
    } else {
        if (isHosted) {
            // ClipCardRect works from the window's present rectangle, so that has to be read
            // first; the centred place below does not depend on it.
            Send(cardWindow, msgGetRect, &current);
            ClipCardRect(current, &next, &content);
        } else {
            CenterCardRect(&next, &content);
            Send(cardWindow, msgGetRect, &current);
        }
        // This branch writes the saved place even when isApplied is false. Its false answer keeps
        // ShowCardInWindow from hiding and refitting the window.
        if (Send(application, msgGetAppFullScreen) != 0) {
            // Full screen: the fitted place waits for the end of full screen.
            FullScreenSave& saved = WindowManager().fullScreen;
            // What the frame adds around the client area, measured when full screen began: an
            // outer width of 648 over a client width of 640 gives 8, so a fitted width of 512 is
            // saved as 520.
            int16_t extraWidth = static_cast<int16_t>((saved.windowRect.right - saved.windowRect.left) -
                                                      (saved.clientRect.right - saved.clientRect.left));
            int16_t extraHeight = static_cast<int16_t>((saved.windowRect.bottom - saved.windowRect.top) -
                                                       (saved.clientRect.bottom - saved.clientRect.top));
            saved.frame.top = next.top;
            saved.frame.left = next.left;
            saved.frame.width = static_cast<int16_t>(RectWidth(next) + extraWidth);
            saved.frame.height = static_cast<int16_t>(RectHeight(next) + extraHeight);
            saved.maxWidth = RectWidth(content);
            saved.maxHeight = RectHeight(content);
            return false;
        }
        // The limits follow the whole card, not the cut window, and are sent on the asking pass
        // too.
        Send(cardWindow, msgSetSizeLimits, 0, RectWidth(content), RectHeight(content));
    }
    // On a match no rectangle is set, yet a hosted window is still told its size, inside a batch
    // of its own.
    if (RectsSameSizeAlt(next, current)) {
        if (isHosted) {
            Send(cardWindow, msgDrawingBatch, 1);
            Send(cardWindow, msgWindowMoved, RectWidth(next), RectHeight(next));
            Send(cardWindow, msgDrawingBatch, 0);
        }
        return false;
    }
    if (isApplied) Send(cardWindow, msgSetRect, &next);
    return true;
}

namespace {

// Redraws go through the pending visual effect while this lives, so that
// the new card is shown through it.
class EffectRedrawScope {
public:
    EffectRedrawScope() { SetEffectRedraw(true); }
    // Leaving switches the mode off rather than back to what it was, so an inner scope would end
    // an outer one's effect early.
    ~EffectRedrawScope() { SetEffectRedraw(false); }
    EffectRedrawScope(const EffectRedrawScope&) = delete;
    EffectRedrawScope& operator=(const EffectRedrawScope&) = delete;
};

}  // namespace

// isFitted comes in as leave to fit and then turns into whether the window has to change. Only in
// that case is the window hidden, fitted and shown again, so that the change of size happens out
// of sight.
void ShowCardInWindow(int32_t mode, bool isFitted) {
    // A click on the card shown before does not pair with one on this.
    AdvancePressSerial();
    ObjectHandle cardWindow = CurrentCardWindow();
    ObjectHandle frame = CurrentCardFrame();
    ObjectHandle card = CurrentCard();
    bool isDialogCard = IsDialogCardWindow(cardWindow);
    // Has to come before the fitting, which reads the mode back through GetSavedCardLocation to
    // place a dialog card. It goes back to 0 at the end, so that a later fitting leaves the
    // window's corner where it is.
    if (isDialogCard) SetSavedCardLocation(mode);
    if (isFitted) {
        isFitted = FitCardWindowToCard(false);
        if (isFitted) Send(cardWindow, msgSetVisible, 0);
    }
    {
        EffectRedrawScope throughEffect;
        BeginBatch(cardWindow, frame);
        if (isFitted) FitCardWindowToCard(true);
        if (!IsScreenLocked()) UpdateWindowTitle(card);
        // Read before the new card becomes the active view, for the comparison and the update
        // further down.
        CoordRect frameRect{0, 0, 0, 0};
        Send(frame, msgGetRect, &frameRect);
        Send(frame, msgSetActiveView, card, 1);
        CoordRect cardRect = CardRect(card);
        // Full screen fits nothing, yet a window made full screen before
        // its first card was shown is still hidden: show it too.
        if (isFitted || IsFullScreen()) Send(cardWindow, msgSetVisible, 1);
        Send(cardWindow, msgBringToFront);
        // Keys no part of the card takes end in the message box, while its
        // window shows.
        Send(ApplicationObject(), msgSetNextHandler, MessageBoxKeyHandler());
        // In full screen the fitting answers false, so a card of another size is reported to the
        // window here, together with the frame's earlier rectangle to update.
        if (IsFullScreen() && !RectsSameSize(cardRect, frameRect)) {
            Send(cardWindow, msgWindowMoved, RectWidth(cardRect), RectHeight(cardRect));
            Send(cardWindow, msgUpdateWithRect, &frameRect);
        }
        // The batches end while throughEffect still lives, so redraws they set off also go through
        // the effect.
        EndBatch(frame, cardWindow);
    }
    if ((mode & (kCardLocationScroll | kCardLocationScrollToo)) != 0) ScrollToRememberedPosition(card);
    if (isDialogCard) SetSavedCardLocation(0);
}

void SetSavedCardLocation(int32_t mode) { WindowManager().savedCardLocation = mode; }
int32_t GetSavedCardLocation() { return WindowManager().savedCardLocation; }
