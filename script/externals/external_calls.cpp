// script/externals/external_calls.cpp: finding an external routine, building its
// call block from the rest of the line, calling it with the whole plane
// clipped on the card window's port, and taking its text back. A failure
// that a request caught is raised only once the routine has returned, so
// that no raise ever crosses the library's own code.
#include <cstring>

#include "core/memory/failure.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/ports/port.h"
#include "graphics/ports/region.h"
#include "script/externals/external_calls.h"
#include "script/externals/external_state.h"
#include "script/script.h"

ExternalState gExternal;

namespace {

constexpr CoordRect kWholePlane{-32767, -32767, 32767, 32767};

void EnterExternalCode() {
    gExternal.callerPort = CurrentPort();
    if (gExternal.callerPort != nullptr) PushClipRect(kWholePlane);
    if (GraphicsPort* card = CardWindowPort()) SetCurrentPort(card);
    ++gExternal.callDepth;
}

void LeaveExternalCode(GraphicsPort* callerPort) {
    --gExternal.callDepth;
    SetCurrentPort(callerPort);
    if (callerPort != nullptr) PopClip();
}

void FreeArguments(ExternalCallBlock* block) {
    for (int i = 0; i < block->argumentCount; ++i) {
        if (block->arguments[i] != nullptr) FreeHandle(block->arguments[i]);
        block->arguments[i] = nullptr;
    }
    block->argumentCount = 0;
}

ExternalCallBlock* BeginExternalCall(ExternalCallBlock* block) {
    ExternalCallBlock* previous = gExternal.current;
    std::memset(block, 0, sizeof *block);
    block->requestEntry = DispatchExternalRequest;
    gExternal.current = block;
    return previous;
}

void EndExternalCall(ExternalCallBlock* block, ExternalCallBlock* previous) {
    FreeArguments(block);
    gExternal.current = previous;
}

// The arguments, each evaluated as text with a zero byte after it; the
// scanner is left at the ")" or the end of the line.
void ParseExternalArguments(ExternalCallBlock* block, const uint8_t* argumentText) {
    if (argumentText == nullptr) return;
    SetScanPointer(argumentText);
    NextToken();
    if (GetTokenType() == kTokenLineEnd || GetTokenType() == kTokenCloseParen) return;
    for (;;) {
        if (block->argumentCount == kExternalArgumentMaximum) RaiseFailure(kScriptErrorTooManyParameters);
        Handle text = AllocateHandle(0);
        const int16_t code = RunProtected([&] {
            EvaluateToText(text);
            const int32_t size = HandleSize(text);
            if (ResizeHandle(text, size + 1) != 0) RaiseFailure(kMemNotEnough);
            static_cast<uint8_t*>(HandleData(text))[size] = 0;
        });
        if (code != 0) {
            FreeHandle(text);
            ReraiseFailure();
        }
        block->arguments[block->argumentCount++] = text;
        if (GetTokenType() != kTokenComma) return;
        NextToken();
    }
}

// Answers true when an entry was found and did not refuse.
bool CallExternalEntry(bool isFunction, ExternalCallBlock* block, const uint8_t* name,
                       const uint8_t* argumentText, bool currentFileOnly) {
    PascalString copy;
    CopyPascal(name, copy, 255);
    gExternal.failurePending = 0;
    FARPROC procedure = nullptr;
    if (!FindExternalAny(isFunction ? "XFCN" : "XCMD", copy, currentFileOnly, &procedure)) return false;
    ExternalCallBlock* previous = BeginExternalCall(block);
    const int16_t code = RunProtected([&] { ParseExternalArguments(block, argumentText); });
    if (code != 0) {
        EndExternalCall(block, previous);
        ReraiseFailure();
    }
    GraphicsPort* outerCaller = gExternal.callerPort;
    EnterExternalCode();
    GraphicsPort* callerPort = gExternal.callerPort;
    reinterpret_cast<ExternalEntry>(procedure)(block);
    LeaveExternalCode(callerPort);
    gExternal.callerPort = outerCaller;
    EndExternalCall(block, previous);
    if (gExternal.failurePending != 0) {
        gExternal.failurePending = 0;
        if (block->returnText != nullptr) FreeHandle(block->returnText);
        SetFailureCode(gExternal.pendingCode);
        ReraiseFailure();
    }
    return block->passOn == 0;
}

// The text up to the first zero byte inside the handle.
void CutAtZero(Handle text) {
    const int32_t size = HandleSize(text);
    const void* zero = std::memchr(HandleData(text), 0, static_cast<size_t>(size));
    if (zero != nullptr) ResizeHandle(text, static_cast<int32_t>(static_cast<const uint8_t*>(zero) -
                                                                  static_cast<const uint8_t*>(HandleData(text))));
}

}  // namespace

bool ExternalCodeRunning() { return gExternal.callDepth != gExternal.requestDepth; }

bool RunExternal(bool isFunction, const uint8_t* name, const uint8_t* argumentText, HINSTANCE module) {
    Handle fileBefore = nullptr;
    HINSTANCE moduleBefore = nullptr;
    CurrentResourceFile(&fileBefore, &moduleBefore);
    if (module != nullptr) UseResourceFile(module);
    ExternalCallBlock block{};
    bool handled = false;
    const int16_t code = RunProtected(
        [&] { handled = CallExternalEntry(isFunction, &block, name, argumentText, module != nullptr); });
    if (module != nullptr && moduleBefore != nullptr) UseResourceFile(moduleBefore);
    if (code != 0) ReraiseFailure();
    if (!handled) {
        if (block.returnText != nullptr) FreeHandle(block.returnText);
        return false;
    }
    Handle text = block.returnText;
    if (text == nullptr) {
        if (isFunction) SetAccumulatorEmpty();
        else SetResult(nullptr);
        return true;
    }
    CutAtZero(text);
    if (isFunction) {
        SetAccumulatorTextHandle(text);
    } else {
        SetResultFromHandle(text);
        FreeHandle(text);
    }
    return true;
}
