// core/memory/failure_frame.cpp: the frame chain, raising and cleanup records.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/memory/verify.h"

namespace {

FailureFrame* gNewestFrame = nullptr;
int16_t gCurrentFailureCode = 0;
uint8_t gFailureMessage[1 + kFailureMessageMax] = {0};
bool gMainLoopRunning = true;
int16_t gFailureTextList = kScriptErrorListId;

CleanupRecord* RecordOf(Handle record) { return static_cast<CleanupRecord*>(record->data); }

}  // namespace

int16_t RunProtected(FailureFrame& frame, void (*body)(void* context), void* context) {
    gCurrentFailureCode = 0;
    PushFailureFrame(frame);
    bool outOfMemory = false;
    for (;;) {
        try {
            // A std::bad_alloc left the frame on the chain with its records:
            // raise properly so they run as for any other failure.
            if (outOfMemory) {
                RaiseFailure(kMemNotEnough);
            } else {
                body(context);
            }
            QRV_VERIFY(gNewestFrame == &frame);
            PopFailureFrame();
            gCurrentFailureCode = 0;
            return 0;
        } catch (const FailureException& failure) {
            // A frame pushed by hand below this one was never given a place
            // to resume: its owner broke the calling order.
            QRV_VERIFY(failure.frame == &frame);
            gCurrentFailureCode = failure.code;
            return failure.code;
        } catch (const std::bad_alloc&) {
            QRV_VERIFY(!outOfMemory && gNewestFrame == &frame);
            outOfMemory = true;
        }
    }
}

void PushFailureFrame(FailureFrame& frame) {
    frame.firstCleanup = nullptr;
    frame.previous = gNewestFrame;
    frame.code = 0;
    gNewestFrame = &frame;
}

void PopFailureFrame() {
    FailureFrame* frame = gNewestFrame;
    if (frame == nullptr) return;
    while (frame->firstCleanup != nullptr) {
        Handle record = frame->firstCleanup;
        frame->firstCleanup = RecordOf(record)->next;
        FreeHandle(record);
    }
    gNewestFrame = frame->previous;
}

FailureFrame* NewestFailureFrame() { return gNewestFrame; }

void RaiseFailure(int16_t code) {
    FailureFrame* frame = gNewestFrame;
    if (frame == nullptr) return;
    // Each record is unlinked before it runs, so a callback that raises
    // re-enters here with the rest of the list still to run.
    while (frame->firstCleanup != nullptr) {
        Handle record = frame->firstCleanup;
        CleanupRecord entry = *RecordOf(record);
        frame->firstCleanup = entry.next;
        // Freed before the call so that a callback that raises leaks nothing.
        FreeHandle(record);
        entry.callback(entry.userData);
    }
    gNewestFrame = frame->previous;
    // For a plug-in's own frame, which catches without naming the type.
    frame->code = code == 0 ? int16_t{1} : code;
    throw FailureException{code == 0 ? int16_t{1} : code, frame};
}

void RaiseFailureCode(int16_t code) { RaiseFailure(code); }

void ReraiseFailure() { RaiseFailure(gCurrentFailureCode); }

void RaiseFailureMessage(const uint8_t* text) {
    int length = text == nullptr ? 0 : std::min<int>(text[0], kFailureMessageMax);
    gFailureMessage[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(gFailureMessage + 1, text + 1, length);
    RaiseFailure(kFailureMessageText);
}

int16_t SetFailureCode(int16_t code) {
    gCurrentFailureCode = code;
    return code;
}

int16_t CurrentFailureCode() { return gCurrentFailureCode; }

const uint8_t* FailureMessage() { return gFailureMessage; }

void SetFailureTextList(int16_t listId) { gFailureTextList = listId; }

int16_t FailureTextList() { return gFailureTextList; }

Handle PushCleanup(CleanupProc callback, intptr_t userData) {
    QRV_VERIFY(gNewestFrame != nullptr);
    Handle record = AllocateHandle(sizeof(CleanupRecord));
    // With the fatal mode off the record may not be had; the region cannot
    // go on without its cleanup, so this is a failure of its own.
    if (record == nullptr) RaiseFailure(kMemNotEnough);
    *RecordOf(record) = CleanupRecord{callback, userData, gNewestFrame->firstCleanup};
    gNewestFrame->firstCleanup = record;
    return record;
}

void PopCleanup(CleanupProc callback, intptr_t userData) {
    QRV_VERIFY(gNewestFrame != nullptr && gNewestFrame->firstCleanup != nullptr);
    Handle record = gNewestFrame->firstCleanup;
    const CleanupRecord& entry = *RecordOf(record);
    if (entry.callback != callback || entry.userData != userData) return;
    gNewestFrame->firstCleanup = entry.next;
    FreeHandle(record);
}

void StopMainLoop() { gMainLoopRunning = false; }

void ResumeMainLoop() { gMainLoopRunning = true; }

bool IsMainLoopStopped() { return !gMainLoopRunning; }
