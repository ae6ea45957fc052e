// shell/window_objects/display_switches.cpp: showing and hiding parts of the current card
// window, as the script's show and hide commands ask: the scroll bars, the
// size box, the whole scrolling frame, the title bar and the rulers. Every
// send tolerates a missing window, frame or handler.
#include "shell/window_objects/window_objects_internal.h"

namespace {

intptr_t SendTolerant(ObjectHandle object, Selector selector, intptr_t argument = 0) {
    return MethodOfOrNoop(object, selector)(object, selector, argument, 0, 0, 0, 0, 0, 0, 0);
}

// Types 0, 4, 8, 12 and from 16 on have a title bar.
bool HasTitleBar(int16_t type) { return type >= 16 || (type >= 0 && type % 4 == 0); }

}  // namespace

// Shown means automatic; hidden means off.
void SetVerticalScrollBarShown(int32_t flag) {
    ObjectHandle frame = CurrentCardFrame();
    SendTolerant(frame, msgSetVScrollBar, 0);
    SendTolerant(frame, msgSetAutoVScroll, flag);
}

void SetHorizontalScrollBarShown(int32_t flag) {
    ObjectHandle frame = CurrentCardFrame();
    SendTolerant(frame, msgSetHScrollBar, 0);
    SendTolerant(frame, msgSetAutoHScroll, flag);
}

void SetScrollBarsShown(int32_t flag) {
    SetVerticalScrollBarShown(flag);
    SetHorizontalScrollBarShown(flag);
}

void SetSizeBoxShown(int32_t flag) { SendTolerant(CurrentCardWindow(), msgSetSizeBox, flag); }

void SetScrollFrameShown(int32_t flag) {
    SetScrollBarsShown(flag);
    SetSizeBoxShown(flag);
}

void SetRulersShown(int32_t flag) { SendTolerant(ApplicationObject(), msgSetRulersShown, flag); }

intptr_t SetTitleBarShown(int32_t flag) {
    ObjectHandle window = CurrentCardWindow();
    const intptr_t type = SendTolerant(window, msgGetWindowType);
    const bool hasTitleBar = HasTitleBar(static_cast<int16_t>(type));
    if (flag != 0 && !hasTitleBar) return SendTolerant(window, msgSetWindowType, kWindowTypeTitleBar);
    if (flag == 0 && hasTitleBar) return SendTolerant(window, msgSetWindowType, kWindowTypeNoTitleBar);
    return type;
}

void BringCardWindowToFront() { SendTolerant(CurrentCardWindow(), msgBringToFront); }
