// shell/menus/menu_bar.cpp: the menu bar shown on and taken off the frame window,
// with the card window kept in place under it.
#include <cstdlib>

#include "shell/menus/menus_internal.h"
#include "shell/windows/windows.h"

namespace {

// The scroll-bar part that scrolls by a given amount.
constexpr int16_t kScrollByAmountPart = 6;
constexpr int16_t kVerticalBar = 1;

// Whether the bar is shown by ChangeMenuBar; a change of it is what moves
// the card in full-screen mode.
bool isBarShownByChange = false;

bool CanScrollVertically(ObjectHandle frame) {
    // The values start at 0, so a frame that fills in nothing counts as unable to scroll.
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t value = 0;
    Send(frame, msgGetScrollInfo, kVerticalBar, &minimum, &maximum, &value);
    return maximum > minimum;
}

}  // namespace

void ForgetMenuBarState() { isBarShownByChange = false; }

void RedrawMenuBar() {
    HWND frame = FrameWindowHandle();
    if (frame != nullptr) DrawMenuBar(frame);
}

void RedrawMenuBarNow(int16_t unused) {
    (void)unused;
    RedrawMenuBar();
}

void ShowMenuBar() { ChangeMenuBar(true); }
void HideMenuBar() { ChangeMenuBar(false); }

void ChangeMenuBar(bool isShown) {
    HWND frame = FrameWindowHandle();
    HMENU bar = MenuBarHandle();
    if (frame == nullptr || bar == nullptr) return;
    HMENU attached = GetMenu(frame);
    // Showing does nothing if any menu is attached already; hiding does nothing unless the
    // attached menu is this bar.
    if (isShown ? attached != nullptr : attached != bar) return;

    int16_t barHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYMENU) + 1);
    WindowPortRecord* front = FrontDocumentWindow();
    // Only a window of a kind above the plain ones yields an object. For others this stays null,
    // and the steps that place the card are skipped.
    ObjectHandle window = front != nullptr && front->kind > kLastPlainWindowKind ? front->owner : nullptr;
    ObjectHandle contentFrame = CurrentCardFrame();
    ObjectHandle application = ApplicationObject();
    CoordPoint contentOffset{0, 0};
    CoordRect cardRect{0, 0, 0, 0};
    bool isCardTooTall = false;
    bool isDialogCard = false;
    if (window != nullptr) {
        Send(window, msgGetContentOffset, &contentOffset);
        SendUnlessNull(CurrentCard(), msgGetRect, &cardRect);
        CoordRect screen;
        GetScreenRect(&screen);
        // With a bar of 20 on a screen 480 high, a card of 342 fits (362), while one of 480 does
        // not (500). A card that does not fit is scrolled rather than moved.
        isCardTooTall = (cardRect.bottom - cardRect.top) + barHeight > screen.bottom - screen.top;
        isDialogCard = IsKindOf(window, kDialogCardClassCode);
    }
    bool isFullScreen = SendUnlessNull(application, msgGetAppFullScreen) != 0;
    bool isCentered = SendUnlessNull(application, msgGetCenteredWindow) != 0;

    SendUnlessNull(contentFrame, msgDrawingBatch, 1);
    SendUnlessNull(window, msgDrawingBatch, 1);
    CoordRect windowRect{0, 0, 0, 0};
    // Read before SetMenu and set again afterwards, because attaching or detaching a menu changes
    // the frame's client area, in which the window is placed.
    if (!isFullScreen) SendUnlessNull(window, msgGetRect, &windowRect);

    // Detaching a menu does not destroy it, so the same bar can be attached again later.
    SetMenu(frame, isShown ? bar : nullptr);
    // From here on the height is signed: a bar of 20 scrolls the card by 20 when shown and by -20
    // when hidden.
    if (!isShown) barHeight = static_cast<int16_t>(-barHeight);
    // Compared before the flag is overwritten in the next line.
    bool isChanged = isBarShownByChange != isShown;
    isBarShownByChange = isShown;

    if (isFullScreen && window != nullptr && !isDialogCard && isChanged) {
        if (isCardTooTall) {
            if (contentFrame != nullptr && CanScrollVertically(contentFrame)) {
                // The screen is locked around the scroll and must be unlocked on the same path.
                SendUnlessNull(application, msgSetLockScreen, 1);
                Send(contentFrame, msgScroll, kVerticalBar, kScrollByAmountPart, barHeight);
                SendUnlessNull(application, msgSetLockScreen, 0);
            }
        } else if (isShown) {
            contentOffset.v = static_cast<int16_t>(contentOffset.v - barHeight);
            Send(window, msgSetContentOffset, &contentOffset);
        }
    } else {
        // The flag stays true only after a showing in full-screen mode with a card window that is
        // no dialog. A later hiding therefore scrolls back only what such a showing could have
        // moved.
        isBarShownByChange = false;
    }
    if (!isFullScreen) SendUnlessNull(window, msgSetRect, &windowRect);

    SendUnlessNull(contentFrame, msgDrawingBatch, 0);
    SendUnlessNull(window, msgDrawingBatch, 0);

    if (!isShown && !isFullScreen && !isCentered && contentFrame != nullptr) {
        // Redraws the part of the card the bar had covered. The height was negated above, hence
        // the absolute value: a card top of 0 and a height of -20 give the strip from 0 to 20.
        CoordRect strip{cardRect.top, cardRect.left, static_cast<int16_t>(cardRect.top + std::abs(barHeight)),
                        cardRect.right};
        Send(contentFrame, msgDraw, &strip);
    }
}
