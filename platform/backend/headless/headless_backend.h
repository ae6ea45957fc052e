// platform/backend/headless/headless_backend.h: the null port. The screen
// lives in memory and input comes from a script; nothing else happens.
//
// Time. A wait line holds input back until the clock has moved its span on.
// On the virtual clock the backend moves the clock itself, so a run goes the
// same way every time: WaitForInput(maxMs) moves it by maxMs, or by what is
// left of a wait if that is less, and a poll that finds no input moves it by
// 1 ms, so that a program that never blocks still sees time pass. On the
// real clock nothing is moved and WaitForInput sleeps instead.
//
// A program that polls rather than blocks would pay a poll for every
// millisecond of a wait: when it finds nothing to do (NothingDue) during a
// wait, the virtual clock jumps to the next thing due, whatever comes first
// of what the program named (its next tick, timer or wake-up) and the
// wait's end, so that a run costs what happens in it, not how long it
// waits. While a button is held the program may be tracking it against the
// clock, so time then moves a poll at a time. On the real clock NothingDue
// sleeps for that span instead.
//
// The script runs as the program asks for input: lines run in order while
// no event is pending, so a snapshot after a click is taken once the
// program has taken the click's events; a wait before it gives the program
// time to draw. A line of input (a quit included) waits until the program
// has taken the last line's input as messages, for a program that tells
// (NoteInputHeld), so lines reach it in their order and none is lost to a
// full queue; a program that
// leaves input untaken for kMaxInputHoldMs of clock gets the next line
// anyway. When the script ends without quit, Quit is delivered.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/headless/input_script.h"

namespace backend {

// Without a script a run lasts this long, then keeps its last screen.
constexpr uint32_t kUnscriptedRunMs = 3000;

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(ScreenSurface screen, std::vector<ScriptStep> steps);

    const char* Name() const override { return "headless"; }
    ScreenSurface& Screen() override { return screen_; }
    void ScreenChanged(int left, int top, int right, int bottom) override;
    void PaletteChanged() override {}
    bool PollInput(InputEvent& event) override;
    void WaitForInput(uint32_t maxMs) override;
    void NothingDue(int64_t untilDueMs) override;
    void NoteInputHeld(bool isHeld) override;
    void PointerState(int& x, int& y, uint32_t& buttons) override;

    // The union of the areas reported changed since the last call, or an
    // empty rectangle; for tests.
    void TakeChangedArea(int& left, int& top, int& right, int& bottom);

private:
    void RunScript();
    void TakeSnapshot(const ScriptStep& step);
    uint32_t WaitLeftMs() const;

    ScreenSurface screen_;
    std::vector<ScriptStep> steps_;
    size_t nextStep_ = 0;
    bool isWaiting_ = false;
    uint32_t waitEndMs_ = 0;
    bool isInputReported_ = false;  // the program tells what input it holds (NoteInputHeld)
    bool isInputHeld_ = false;      // the program has not yet taken the last line's input
    uint32_t heldSinceMs_ = 0;
    static constexpr uint32_t kMaxInputHoldMs = 2000;
    bool isQuitQueued_ = false;
    uint32_t lastQuitMs_ = 0;
    static constexpr uint32_t kQuitRepeatMs = 100;
    static constexpr uint32_t kMaxSleepMs = 1000;
    std::deque<InputEvent> pending_;
    int pointerX_ = 0;
    int pointerY_ = 0;
    uint32_t buttons_ = 0;
    int changedLeft_ = 0;
    int changedTop_ = 0;
    int changedRight_ = 0;
    int changedBottom_ = 0;
};

// The steps of a run without a script: wait kUnscriptedRunMs, write the
// screen to lastScreenPath and name it on stderr, quit.
std::vector<ScriptStep> UnscriptedRun(const std::string& lastScreenPath);

}  // namespace backend
