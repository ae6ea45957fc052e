// core/memory/failure.h: failure frames. A raise unwinds to the newest frame and runs
// that frame's cleanup records, newest first; outer frames' records run only
// when a later raise passes them. The main loop's running flag lives here too.
//
// A raise is a C++ exception (FailureException) thrown at the frame that
// receives it; RunProtected is the one place that catches it. Plug-ins share
// the same chain through the host interface table, so the exception type has
// default visibility and is caught by type across shared objects.
#pragma once
#include <cstdint>
#include "core/error_codes.h"

struct HandleRecord;
using Handle = HandleRecord*;

// A cleanup action: called once with its user data when a raise passes its
// frame, never when the frame ends normally.
using CleanupProc = void (*)(intptr_t userData);

// Lives in the local storage of the code that protects a region, for exactly
// the time the region runs. The saved execution context is the try block of
// the RunProtected call that owns the frame.
struct FailureFrame {
    Handle firstCleanup = nullptr;      // newest CleanupRecord of this frame
    FailureFrame* previous = nullptr;   // the frame that was newest before
    int16_t code = 0;                   // what the raise that resumed it carried
};

// In a relocatable block. next is the next older record of the same frame.
struct CleanupRecord {
    CleanupProc callback;
    intptr_t userData;
    Handle next;
};

// What a raise throws: the code (never 0) and the frame it resumes.
struct __attribute__((visibility("default"))) FailureException {
    int16_t code;
    FailureFrame* frame;
};

// The failure message buffer holds up to this many characters.
constexpr int kFailureMessageMax = 255;

// Protected regions. RunProtected pushes frame, runs body(context), pops the
// frame and answers 0; when a raise comes back, the frame is already off the
// chain and the answer is the raised code. Either way the answer is stored
// as the current failure code. A std::bad_alloc inside the body arrives as a
// raise of kMemNotEnough.
int16_t RunProtected(FailureFrame& frame, void (*body)(void* context), void* context);
template <typename Body>
int16_t RunProtected(Body&& body) {
    FailureFrame frame;
    return RunProtected(
        frame, [](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

// The chain itself; RunProtected calls these. A frame pushed by hand must be
// popped by the same code before it returns.
void PushFailureFrame(FailureFrame& frame);
void PopFailureFrame();
FailureFrame* NewestFailureFrame();

// Raising. Each returns only when no frame is pushed, so start-up code that
// runs before the main loop's frame exists goes on after a raise. A code of
// 0 arrives as 1.
void RaiseFailure(int16_t code);
void RaiseFailureCode(int16_t code);
void ReraiseFailure();
// text is a PascalString (length byte first); it is cut to 255 characters
// and the code raised is kFailureMessageText.
void RaiseFailureMessage(const uint8_t* text);

// The current failure code and the message buffer (a PascalString).
int16_t SetFailureCode(int16_t code);
int16_t CurrentFailureCode();
const uint8_t* FailureMessage();

// The string list that holds the text of a raised code: the script error
// list, unless a plug-in raised from a list of its own. The report of the
// failure puts the script error list back.
constexpr int16_t kScriptErrorListId = 99;
void SetFailureTextList(int16_t listId);
int16_t FailureTextList();

// Cleanup records of the newest frame. PushCleanup needs a pushed frame and
// answers the record's handle. PopCleanup removes the first record only when
// both callback and data match it, without calling it.
Handle PushCleanup(CleanupProc callback, intptr_t userData);
void PopCleanup(CleanupProc callback, intptr_t userData);

// The main event loop's running flag.
void StopMainLoop();
void ResumeMainLoop();
bool IsMainLoopStopped();
