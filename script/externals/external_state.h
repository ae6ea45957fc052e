// script/externals/external_state.h: the state shared by external calls and the
// requests they make, one of each for the whole process.
#pragma once
#include <cstdint>

#include "graphics/ports/port.h"
#include "script/externals/external_calls.h"

struct ExternalState {
    ExternalCallBlock* current = nullptr;  // the innermost call's block
    uint8_t failurePending = 0;            // a request kept a failure to raise after the call
    int16_t pendingCode = 0;
    GraphicsPort* callerPort = nullptr;    // current when the innermost call began
    int16_t callDepth = 0;
    int16_t requestDepth = 0;
};

extern ExternalState gExternal;

// Request handlers of the request table's other files. Each sets
// requestResult when it does not answer kRequestDone.
void TextToReal(ExternalCallBlock* block);
void RealToText(ExternalCallBlock* block);
void FetchGlobalText(ExternalCallBlock* block);
void StoreGlobalText(ExternalCallBlock* block);
void GetFieldTextByName(ExternalCallBlock* block);
void GetFieldTextByNumber(ExternalCallBlock* block);
void GetFieldTextById(ExternalCallBlock* block);
void SetFieldTextByName(ExternalCallBlock* block);
void SetFieldTextByNumber(ExternalCallBlock* block);
void SetFieldTextById(ExternalCallBlock* block);
void GetFieldEditRecordByName(ExternalCallBlock* block);
void GetFieldEditRecordByNumber(ExternalCallBlock* block);
void GetFieldEditRecordById(ExternalCallBlock* block);
void SetFieldEditRecordByName(ExternalCallBlock* block);
void SetFieldEditRecordByNumber(ExternalCallBlock* block);
void SetFieldEditRecordById(ExternalCallBlock* block);
void GetPortRect(ExternalCallBlock* block);
void GetWindowHandles(ExternalCallBlock* block);
void GetObjectData(ExternalCallBlock* block);
void SetObjectData(ExternalCallBlock* block);
void GetObjectContents(ExternalCallBlock* block);
