// script/externals/external_object_requests.cpp: the requests on the drawing port,
// the player's windows and the data of objects named by reference texts.
// A reference is read as a whole line with the tokenizer put back after;
// one that names nothing answers 1 and never raises into the caller.
#include <cstring>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "graphics/ports/port.h"
#include "platform/user/user.h"
#include "script/expressions/expressions.h"
#include "script/externals/external_state.h"
#include "script/script.h"
#include "shell/windows/windows.h"

namespace {

// The object the C text names when it takes the whole line, else null.
ObjectHandle ReferencedObject(ExternalCallBlock* block) {
    const auto* text = reinterpret_cast<const uint8_t*>(block->requestIn[0]);
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    Handle line = AllocateHandle(static_cast<int32_t>(length + 2));
    if (line == nullptr) return nullptr;
    auto* bytes = static_cast<uint8_t*>(HandleData(line));
    std::memcpy(bytes, text, length);
    bytes[length] = '\r';
    bytes[length + 1] = 0;
    ScannerState saved;
    SaveScanner(&saved);
    ObjectHandle object = nullptr;
    const int16_t code = RunProtected([&] {
        ScanTextFrom(static_cast<const uint8_t*>(HandleData(line)), static_cast<int32_t>(length + 1));
        object = ParseRequiredObject(1);
        if (GetTokenType() != kTokenLineEnd) object = nullptr;
    });
    RestoreScanner(saved);
    FreeHandle(line);
    return code == 0 ? object : nullptr;
}

int32_t SizeOrZero(Handle handle) { return handle != nullptr ? HandleSize(handle) : 0; }

// The card window's device context, one kept for as long as the card
// window stays the same, so that asking again takes no new one.
HDC CardWindowDC(HWND window) {
    static HWND gWindow = nullptr;
    static HDC gDC = nullptr;
    if (window != gWindow) {
        if (gDC != nullptr) ReleaseDC(gWindow, gDC);
        gWindow = window;
        gDC = window != nullptr ? GetDC(window) : nullptr;
    }
    return gDC;
}

}  // namespace

// The port of the caller: the dispatcher made it current for the request.
void GetPortRect(ExternalCallBlock* block) {
    GraphicsPort* port = CurrentPort();
    const CoordRect rect = port != nullptr ? port->portRect : CoordRect{0, 0, 0, 0};
    block->requestOut[0] = rect.left;
    block->requestOut[1] = rect.top;
    block->requestOut[2] = rect.right;
    block->requestOut[3] = rect.bottom;
}

void GetWindowHandles(ExternalCallBlock* block) {
    ObjectHandle window = CurrentCardWindow();
    auto* record = window != nullptr ? reinterpret_cast<WindowPortRecord*>(Send(window, msgGetWindowRecord)) : nullptr;
    HWND handle = record != nullptr ? WindowHandleOf(record) : nullptr;
    block->requestOut[0] = reinterpret_cast<intptr_t>(handle);
    block->requestOut[1] = reinterpret_cast<intptr_t>(CardWindowDC(handle));
    block->requestOut[2] = reinterpret_cast<intptr_t>(FrameWindowHandle());
    block->requestOut[3] = reinterpret_cast<intptr_t>(handle);
}

void GetObjectData(ExternalCallBlock* block) {
    block->requestOut[0] = 0;
    ObjectHandle object = ReferencedObject(block);
    if (object == nullptr || !RespondsTo(object, msgWriteObjectStream)) {
        block->requestResult = kRequestFailed;
        return;
    }
    Handle data = AllocateHandle(0);
    if (data == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    const int16_t code = RunProtected([&] {
        const auto size = static_cast<int32_t>(SendWhileInUse(object, msgWriteObjectStream, 1, reinterpret_cast<intptr_t>(data), 0));
        if (size < 0 || ResizeHandle(data, size) != 0) RaiseFailure(kMemNotEnough);
        if (size > 0) SendWhileInUse(object, msgWriteObjectStream, 0, reinterpret_cast<intptr_t>(data), 0);
    });
    if (code != 0) {
        FreeHandle(data);
        block->requestResult = kRequestFailed;
        return;
    }
    block->requestOut[0] = reinterpret_cast<intptr_t>(data);
}

// Two parts: one given alone is passed as it is; two are joined, the second
// at the first's length rounded up to a multiple of 8.
void SetObjectData(ExternalCallBlock* block) {
    ObjectHandle object = ReferencedObject(block);
    if (object == nullptr || !RespondsTo(object, msgReadObjectStream)) {
        block->requestResult = kRequestFailed;
        return;
    }
    auto first = reinterpret_cast<Handle>(block->requestIn[1]);
    auto second = reinterpret_cast<Handle>(block->requestIn[2]);
    const int32_t firstLength = SizeOrZero(first);
    const int32_t secondLength = SizeOrZero(second);
    const bool hasFirst = firstLength > 0;
    const bool hasSecond = secondLength > 0;
    Handle stream = nullptr;
    Handle built = nullptr;
    int32_t secondOffset = firstLength;
    if (hasFirst != hasSecond) {
        stream = hasFirst ? first : second;
    } else {
        secondOffset = (firstLength + 7) / 8 * 8;
        built = AllocateClearedHandle(secondOffset + secondLength);
        if (built == nullptr) {
            block->requestResult = kRequestFailed;
            return;
        }
        auto* bytes = static_cast<uint8_t*>(HandleData(built));
        if (hasFirst) std::memcpy(bytes, HandleData(first), static_cast<size_t>(firstLength));
        if (hasSecond) std::memcpy(bytes + secondOffset, HandleData(second), static_cast<size_t>(secondLength));
        stream = built;
    }
    const int16_t code = RunProtected([&] {
        BeginObjectUse(object);
        Send(object, msgReadObjectStream, reinterpret_cast<intptr_t>(stream), 0, firstLength, secondOffset,
             secondLength);
        Send(object, msgSetDataChanged, 1);
        EndObjectUse(object);
    });
    if (built != nullptr) FreeHandle(built);
    if (code != 0) block->requestResult = kRequestFailed;
}

void GetObjectContents(ExternalCallBlock* block) {
    block->requestOut[0] = 0;
    ObjectHandle object = ReferencedObject(block);
    if (object == nullptr || !RespondsTo(object, msgGetContentsHandle)) {
        block->requestResult = kRequestFailed;
        return;
    }
    auto contents = reinterpret_cast<Handle>(SendWhileInUse(object, msgGetContentsHandle));
    Handle copy = contents != nullptr ? CloneHandle(contents) : AllocateHandle(0);
    if (copy == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    block->requestOut[0] = reinterpret_cast<intptr_t>(copy);
}
