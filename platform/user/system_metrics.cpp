// platform/user/system_metrics.cpp: GetSystemMetrics with the values of
// Windows 3.1 on a VGA display (a 3-pixel sizing border), the screen's size
// from the backend, and MessageBeep (the SOUND driver's alert tone, whatever
// the type asks for).
#include "platform/backend/backend.h"
#include "platform/sound/sound.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Every MessageBeep so far, for the tests.
int beepCount = 0;

}  // namespace

int BeepsSoFar() {
    return beepCount;
}

}  // namespace user

int GetSystemMetrics(int index) {
    const backend::ScreenSurface& screen = backend::CurrentBackend().Screen();
    switch (index) {
    case SM_CXSCREEN:
        return screen.width;
    case SM_CYSCREEN:
        return screen.height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 4;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 18;
    case SM_CXFULLSCREEN:
        return screen.width;
    case SM_CYFULLSCREEN:
        return screen.height - 20;
    case SM_CYKANJIWINDOW:
        return 0;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_DEBUG:
        return 0;
    case SM_SWAPBUTTON:
        return user::IsSwapButtons() ? 1 : 0;
    case SM_CXMIN:
        return 100;
    case SM_CYMIN:
        return 26;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMINTRACK:
        return 100;
    case SM_CYMINTRACK:
        return 26;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 72;
    case SM_MENUDROPALIGNMENT:
    case SM_PENWINDOWS:
        return 0;
    case SM_DBCSENABLED:
        return 1;
    default:
        return 0;
    }
}

void MessageBeep(UINT) {
    ++user::beepCount;
    PlayBeepTone();
}
