// platform/backend/headless/headless_backend.cpp: the null port's methods and
// its start-up from QRV_INPUT.
#include "platform/backend/headless/headless_backend.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/backend/backend_internal.h"
#include "platform/backend/clock.h"
#include "platform/backend/png_image.h"

namespace backend {

// Plays a parsed input script as raw input against a screen kept in memory. RunScript carries out
// the steps and queues their events in pending_, from which PollInput hands them out one at a
// time. Waits are deadlines on ClockNowMs, so on the virtual clock the idle calls (PollInput,
// WaitForInput, NothingDue) must themselves move time on, or the next step would not come due.
// StartHeadlessBackend supplies the steps, from the QRV_INPUT script or from UnscriptedRun.
HeadlessBackend::HeadlessBackend(ScreenSurface screen, std::vector<ScriptStep> steps)
    : screen_(std::move(screen)), steps_(std::move(steps)) {}

// Clips the area to the screen and grows one bounding box until TakeChangedArea empties it. Areas
// (10,10,20,20) and (50,0,60,5) give (10,0,60,20), so the box may also cover unchanged pixels.
void HeadlessBackend::ScreenChanged(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, screen_.width);
    bottom = std::min(bottom, screen_.height);
    if (left >= right || top >= bottom) {
        return;
    }
    // left >= right marks the empty box. Merging with its zeros would stretch the area to the
    // screen's top left corner.
    if (changedLeft_ >= changedRight_) {
        changedLeft_ = left;
        changedTop_ = top;
        changedRight_ = right;
        changedBottom_ = bottom;
        return;
    }
    changedLeft_ = std::min(changedLeft_, left);
    changedTop_ = std::min(changedTop_, top);
    changedRight_ = std::max(changedRight_, right);
    changedBottom_ = std::max(changedBottom_, bottom);
}

void HeadlessBackend::TakeChangedArea(int& left, int& top, int& right, int& bottom) {
    left = changedLeft_;
    top = changedTop_;
    right = changedRight_;
    bottom = changedBottom_;
    changedLeft_ = changedTop_ = changedRight_ = changedBottom_ = 0;
}

// The signed difference survives the clock's wrap: an end of 5 seen at 0xFFFFFFFB leaves 10 ms.
// This holds for waits below 2^31 ms.
uint32_t HeadlessBackend::WaitLeftMs() const {
    auto left = static_cast<int32_t>(waitEndMs_ - ClockNowMs());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

void HeadlessBackend::TakeSnapshot(const ScriptStep& step) {
    std::string error;
    if (!WritePng(step.path, ScreenToRgb(screen_), error)) {
        // A failed snapshot stops nothing: the run goes on and the missing
        // file shows in whatever compares it.
        std::fprintf(stderr, "qrv: input script line %d: %s\n", step.lineNumber, error.c_str());
        return;
    }
    if (step.isAnnounced) {
        std::fprintf(stderr, "qrv: last screen written to %s\n", step.path.c_str());
    }
}

// Carries out steps until an event is queued, a wait is still running or input is held back. Since
// it does nothing while pending_ has events, a snapshot is taken only after the events before it
// were polled.
void HeadlessBackend::RunScript() {
    while (pending_.empty()) {
        if (isWaiting_) {
            if (WaitLeftMs() > 0) {
                return;
            }
            isWaiting_ = false;
        }
        // Only events and the closing quit are held back; waits and snapshots go ahead. The hold
        // lapses after kMaxInputHoldMs, so a program that keeps its input cannot stall the script.
        const bool isInputNext = nextStep_ == steps_.size() || steps_[nextStep_].kind == ScriptStep::Kind::Events;
        if (isInputNext && isInputHeld_ && ClockNowMs() - heldSinceMs_ < kMaxInputHoldMs) {
            return;
        }
        if (nextStep_ == steps_.size()) {
            // The end of the script asks the player to quit, and asks again
            // while it runs on: a modal loop that took the first request
            // (an alert ended by it) may be followed by another, which would
            // otherwise wait for input that never comes.
            const uint32_t now = ClockNowMs();
            if (!isQuitQueued_ || now - lastQuitMs_ >= kQuitRepeatMs) {
                InputEvent quit;
                quit.kind = InputKind::Quit;
                pending_.push_back(quit);
                isQuitQueued_ = true;
                lastQuitMs_ = now;
            }
            return;
        }
        const ScriptStep& step = steps_[nextStep_++];
        switch (step.kind) {
        case ScriptStep::Kind::Wait:
            isWaiting_ = true;
            // The wait counts from the moment the step is reached, and the loop's next round tests
            // it, so a wait of 0 passes at once.
            waitEndMs_ = ClockNowMs() + step.waitMs;
            break;
        case ScriptStep::Kind::Snapshot:
            TakeSnapshot(step);
            break;
        case ScriptStep::Kind::Events:
            for (const InputEvent& event : step.events) {
                // The pointer and buttons are where the script has put them,
                // whether or not the program has taken the events yet.
                pointerX_ = event.x;
                pointerY_ = event.y;
                // Buttons 1, 2, 3 give bits 1, 2, 4. Other numbers give no bit, which also avoids
                // a shift by a negative count.
                uint32_t bit = event.button >= 1 && event.button <= 3 ? 1u << (event.button - 1) : 0;
                if (event.kind == InputKind::MouseDown) {
                    buttons_ |= bit;
                } else if (event.kind == InputKind::MouseUp) {
                    buttons_ &= ~bit;
                }
                isQuitQueued_ = isQuitQueued_ || event.kind == InputKind::Quit;
                pending_.push_back(event);
            }
            // Without reports through NoteInputHeld nothing would clear the hold, and each
            // following events step would sit out the whole limit.
            isInputHeld_ = isInputReported_ && !step.events.empty();
            heldSinceMs_ = ClockNowMs();
            break;
        }
    }
}

bool HeadlessBackend::PollInput(InputEvent& event) {
    RunScript();
    if (pending_.empty()) {
        // An empty poll costs 1 ms of virtual time, so a loop that only polls still reaches the
        // end of a wait.
        AdvanceVirtualClock(1);
        return false;
    }
    event = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

void HeadlessBackend::WaitForInput(uint32_t maxMs) {
    RunScript();
    if (!pending_.empty()) {
        return;
    }
    // Stops at the end of a scripted wait, so that the next step is not late.
    uint32_t spanMs = isWaiting_ ? std::min(maxMs, WaitLeftMs()) : maxMs;
    if (ClockIsVirtual()) {
        AdvanceVirtualClock(spanMs);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(spanMs));
    }
}

void HeadlessBackend::NothingDue(int64_t untilDueMs) {
    if (!pending_.empty()) {
        return;
    }
    uint32_t spanMs = isWaiting_ ? WaitLeftMs() : UINT32_MAX;
    if (untilDueMs >= 0) {
        // Compared in 64 bits before narrowing, so a far-off due time cannot wrap to a short one.
        spanMs = static_cast<uint32_t>(std::min<int64_t>(spanMs, untilDueMs));
    }
    if (!ClockIsVirtual()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(spanMs, kMaxSleepMs)));
        return;
    }
    // The virtual clock jumps only within a scripted wait and with no button down. With 500 ms of
    // wait left and a timer due in 40, it moves 40.
    if (!isWaiting_ || buttons_ != 0) {
        return;
    }
    AdvanceVirtualClock(spanMs);
}

void HeadlessBackend::NoteInputHeld(bool isHeld) {
    isInputReported_ = true;
    // Events still in pending_ have not reached the program, so its report of holding nothing does
    // not yet end the hold.
    if (!isHeld && pending_.empty()) {
        isInputHeld_ = false;
    }
}

void HeadlessBackend::PointerState(int& x, int& y, uint32_t& buttons) {
    x = pointerX_;
    y = pointerY_;
    buttons = buttons_;
}

// After these two steps the script is at its end, where RunScript queues the quit that ends the
// run.
std::vector<ScriptStep> UnscriptedRun(const std::string& lastScreenPath) {
    std::vector<ScriptStep> steps(2);
    steps[0].kind = ScriptStep::Kind::Wait;
    steps[0].waitMs = kUnscriptedRunMs;
    steps[1].kind = ScriptStep::Kind::Snapshot;
    steps[1].path = lastScreenPath;
    steps[1].isAnnounced = true;
    return steps;
}

std::unique_ptr<Backend> StartHeadlessBackend(const ScreenMode& mode) {
    const char* scriptPath = std::getenv("QRV_INPUT");
    if (scriptPath == nullptr || *scriptPath == '\0') {
        std::error_code ignored;
        std::filesystem::path folder = std::filesystem::temp_directory_path(ignored);
        if (folder.empty()) {
            folder = "/tmp";
        }
        // The process id keeps runs going on at the same time from overwriting each other's
        // picture.
        std::string path = (folder / ("qrv-last-screen-" + std::to_string(getpid()) + ".png")).string();
        return std::make_unique<HeadlessBackend>(MakeScreenSurface(mode), UnscriptedRun(path));
    }
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(scriptPath, ignored)) {
        StopProcess(kExitBadInputScript, std::string("qrv: the input script ") + scriptPath + " is not a readable file");
    }
    std::ifstream file(scriptPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) {
        StopProcess(kExitBadInputScript, std::string("qrv: cannot read the input script ") + scriptPath);
    }
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ParseInputScript(text.str(), mode.width, mode.height, steps, error)) {
        StopProcess(kExitBadInputScript, std::string("qrv: ") + scriptPath + ": " + error);
    }
    return std::make_unique<HeadlessBackend>(MakeScreenSurface(mode), std::move(steps));
}

}  // namespace backend
