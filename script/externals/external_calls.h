// script/externals/external_calls.h: external commands and functions, the routines
// that separately built libraries export and name in their string tables
// (entries 30000, 30001, ... of "XCMD" or "XFCN" followed by the name).
//
// The interface for library authors. An entry is
//     extern "C" void NAME(ExternalCallBlock* block);
// exported under the name the string gives (matched without case). It reads
// its arguments, may call back into the player through requestEntry after
// filling requestCode and requestIn, and may leave a handle in returnText
// (its text, ended by a zero byte, is the result) or set passOn to refuse.
// Handles and pointers are pointer-sized; the fields keep their order.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "platform/win_types.h"

constexpr int kExternalArgumentMaximum = 16;

struct ExternalCallBlock {
    int16_t argumentCount;                        // 0 to 16
    Handle arguments[kExternalArgumentMaximum];   // zero-ended texts; unused slots 0
    Handle returnText;                            // set by the routine; 0 on entry
    uint8_t passOn;                               // non-zero: the message goes on
    void (*requestEntry)();                       // the player's request entry
    int16_t requestCode;
    int16_t requestResult;                        // 0 done, 1 failed, 2 no such request
    intptr_t requestIn[8];
    intptr_t requestOut[4];
};

using ExternalEntry = void (*)(ExternalCallBlock* block);

constexpr int16_t kRequestDone = 0;
constexpr int16_t kRequestFailed = 1;
constexpr int16_t kRequestUnknown = 2;

// Request codes.
constexpr int16_t kRequestSendToCurrentCard = 1;
constexpr int16_t kRequestEvaluateText = 2;
constexpr int16_t kRequestCTextLength = 3;
constexpr int16_t kRequestFindInCText = 4;
constexpr int16_t kRequestSendToPlayer = 5;
constexpr int16_t kRequestZeroBytes = 6;
constexpr int16_t kRequestPascalToCHandle = 7;
constexpr int16_t kRequestCToPascalText = 8;
constexpr int16_t kRequestTextToMagnitude = 9;
constexpr int16_t kRequestTextToInteger = 10;
constexpr int16_t kRequestTextToBoolean = 11;
constexpr int16_t kRequestTextToReal = 12;
constexpr int16_t kRequestUnsignedToText = 13;
constexpr int16_t kRequestIntegerToText = 14;
constexpr int16_t kRequestIntegerToHex = 15;
constexpr int16_t kRequestBooleanToText = 16;
constexpr int16_t kRequestRealToText = 17;
constexpr int16_t kRequestFetchGlobalText = 18;
constexpr int16_t kRequestStoreGlobalText = 19;
constexpr int16_t kRequestGetFieldTextByName = 20;
constexpr int16_t kRequestGetFieldTextByNumber = 21;
constexpr int16_t kRequestGetFieldTextById = 22;
constexpr int16_t kRequestSetFieldTextByName = 23;
constexpr int16_t kRequestSetFieldTextByNumber = 24;
constexpr int16_t kRequestSetFieldTextById = 25;
constexpr int16_t kRequestPascalTextEqual = 26;
constexpr int16_t kRequestLineToPascal = 27;
constexpr int16_t kRequestSkipPointerToLineEnd = 28;
constexpr int16_t kRequestSkipPointerToZero = 39;
constexpr int16_t kRequestGetFieldEditRecordByName = 101;
constexpr int16_t kRequestGetFieldEditRecordByNumber = 102;
constexpr int16_t kRequestGetFieldEditRecordById = 103;
constexpr int16_t kRequestSetFieldEditRecordByName = 104;
constexpr int16_t kRequestSetFieldEditRecordByNumber = 105;
constexpr int16_t kRequestSetFieldEditRecordById = 106;
constexpr int16_t kRequestNewBlock = 107;
constexpr int16_t kRequestFreeBlock = 108;
constexpr int16_t kRequestBlockSize = 109;
constexpr int16_t kRequestResizeBlock = 110;
constexpr int16_t kRequestGetPortRect = 113;
constexpr int16_t kRequestGetWindowHandles = 114;
constexpr int16_t kRequestGetObjectData = 115;
constexpr int16_t kRequestSetObjectData = 116;
constexpr int16_t kRequestGetObjectContents = 117;
constexpr int16_t kRequestGetRootObject = 150;

// The player's side. RunExternal answers whether an external routine took
// the call; name is a lower-case PascalString, argumentText the rest of the
// line (after "(" for a function) or null; module 0 searches every open
// resource file, else only that library.
bool RunExternal(bool isFunction, const uint8_t* name, const uint8_t* argumentText, HINSTANCE module);
void DispatchExternalRequest();
void RegisterExternalRequestTable();
// True while an external routine's own code runs (outside any request).
bool ExternalCodeRunning();
