// platform/user/user_state.cpp: ending all of USER's state at once, so that
// each test starts from an empty desktop.
#include "platform/user/menu_internal.h"
#include "platform/user/user_internal.h"

namespace user {

void ForgetAllWindows();
void ForgetQueue();
void ForgetTimers();
void ForgetFocusState();
void ForgetInputState();
void ForgetCursors();
void ForgetTypedText();
void ForgetSystemBrushes();
void ForgetOpenDCs();
void ForgetClipboard();
void ForgetIcons();

void ResetUserState() {
    ForgetOpenDCs();
    ForgetAllWindows();
    ForgetAllClasses();
    ForgetQueue();
    ForgetTimers();
    ForgetFocusState();
    ForgetInputState();
    ForgetCursors();
    ForgetMenus();
    ForgetTypedText();
    ForgetSystemBrushes();
    ForgetClipboard();
    ForgetIcons();
}

}  // namespace user
