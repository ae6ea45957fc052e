// shell/events/main_loop.cpp: the main event loop under its failure frame, and the
// closing of the windows one by one once the loop is told to stop.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "shell/dialogs/dialogs.h"
#include "shell/events/dispatch.h"
#include "shell/events/program_entry.h"
#include "shell/window_objects/window_objects.h"

namespace {

// The windows offered msgClose since the loop last ran. A window object
// that neither closes nor resumes the loop is not asked again: its record is
// closed as a plain one, so that closing always moves on.
std::vector<WindowPortRecord*> offeredClose;

bool WasOfferedClose(WindowPortRecord* window) {
    return std::find(offeredClose.begin(), offeredClose.end(), window) != offeredClose.end();
}

// The failure's number is ^0 of alert 1054; the other texts stay as they
// are. The terminal hears of it too: a player run from a shell may have no
// screen.
void ShowFailureAlert(int16_t code) {
    std::fprintf(stderr, "QRVPLAY: failure %d reached the main loop\n", code);
    PascalString number{};
    IntegerToPascal(code, number);
    SetParameterTexts(number, nullptr, nullptr, nullptr);
    RunAlert(kFailureAlertId, kStopAlertKind, nullptr);
}

}  // namespace

WindowPortRecord* CloseFrontWindow() {
    WindowPortRecord* window = FrontWindow();
    if (window == nullptr) return nullptr;
    // The owner object closes the window, and may refuse by resuming the
    // loop.
    ObjectHandle owner = ObjectOfWindow(window);
    if (owner != nullptr && !WasOfferedClose(window)) {
        offeredClose.push_back(window);
        Send(owner, msgClose);
    } else if (owner != nullptr) {
        // The owner object holds the storage and frees it when disposed.
        CloseWindowPort(window);
    } else {
        DisposeWindowPort(window);
    }
    return window;
}

void RunMainLoop() {
    QueuedEvent event{};
    WindowPortRecord* closed = nullptr;
    do {
        int16_t code = RunProtected([&] {
            // The loop runs again: a shutdown that a window refused is over.
            if (!IsMainLoopStopped()) offeredClose.clear();
            while (!IsMainLoopStopped()) {
                FetchNextEvent(event);
                DispatchEvent(event);
            }
            closed = CloseFrontWindow();
        });
        if (code != 0) ShowFailureAlert(code);
    } while (closed != nullptr || !IsMainLoopStopped());
}
