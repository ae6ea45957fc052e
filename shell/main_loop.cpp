// shell/main_loop.cpp: the main event loop under its failure frame, and the
// closing of the windows one by one once the loop is told to stop.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "shell/dispatch.h"
#include "shell/program_entry.h"
#include "shell/window_objects.h"

namespace {

// The windows offered msgClose since the loop last ran. A window object
// that neither closes nor resumes the loop is not asked again: its record is
// closed as a plain one, so that closing always moves on.
std::vector<WindowPortRecord*> offeredClose;

bool WasOfferedClose(WindowPortRecord* window) {
    return std::find(offeredClose.begin(), offeredClose.end(), window) != offeredClose.end();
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
        // FIXME: the alert 1054 (alert helpers) is to show the code; until
        // it exists the report goes to stderr.
        if (code != 0) std::fprintf(stderr, "QRVPLAY: failure %d reached the main loop\n", code);
    } while (closed != nullptr || !IsMainLoopStopped());
}
