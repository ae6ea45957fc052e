// script/external_state.h: the state shared by external calls and the
// requests they make, one of each for the whole process.
#pragma once
#include <cstdint>

#include "graphics/port.h"
#include "script/external_calls.h"

struct ExternalState {
    ExternalCallBlock* current = nullptr;  // the innermost call's block
    uint8_t failurePending = 0;            // a request kept a failure to raise after the call
    int16_t pendingCode = 0;
    GraphicsPort* callerPort = nullptr;    // current when the innermost call began
    int16_t callDepth = 0;
    int16_t requestDepth = 0;
};

extern ExternalState gExternal;
