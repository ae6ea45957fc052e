// host/services_object_references.cpp: objects named by reference texts
// (kept by the pending-document queue across a card change) and an object's
// content data carried as a script value.
#include <cstring>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/services/script_value.h"
#include "core/selectors.h"
#include "host/host_services.h"
#include "script/expressions/expressions.h"
#include "script/script.h"

namespace {

constexpr int16_t kDataValueNoMemory = 3;
constexpr int16_t kDataValueNoObject = 26;
constexpr int32_t kTextAlignment = 8;

int32_t SizeOf(Handle handle) { return handle != nullptr ? HandleSize(handle) : 0; }
int32_t Aligned(int32_t length) { return (length + kTextAlignment - 1) / kTextAlignment * kTextAlignment; }

}  // namespace

bool GetObjectReferenceText(ObjectHandle object, uint8_t* text) {
    if (object == nullptr || !RespondsTo(object, msgGetIdReferenceText)) return false;
    Send(object, msgGetIdReferenceText, 1, text);
    return true;
}

// The scanner is put back whether or not the text names an object, so a
// raise leaves the script being read where it was.
ObjectHandle ObjectFromReferenceText(const uint8_t* text) {
    uint8_t line[257];
    const uint8_t length = text != nullptr ? text[0] : 0;
    if (length > 0) std::memcpy(line, text + 1, length);
    line[length] = '\r';
    line[length + 1] = 0;
    ScannerState saved;
    SaveScanner(&saved);
    ObjectHandle object = nullptr;
    const int16_t code = RunProtected([&] {
        ScanTextFrom(line, length + 1);
        object = ParseRequiredObject(0);
    });
    RestoreScanner(saved);
    if (code != kNoError) RaiseFailure(code);
    return object;
}

int16_t GetObjectDataValue(ObjectHandle object, ScriptValue* value) {
    if (object == nullptr || !RespondsTo(object, msgWriteObjectStream)) return kDataValueNoObject;
    Handle data = AllocateHandle(0);
    if (data == nullptr) return kDataValueNoMemory;
    const auto length = static_cast<int32_t>(Send(object, msgWriteObjectStream, 1, data, 0));
    if (length > 0) {
        if (ResizeHandle(data, length) != kNoError) {
            FreeHandle(data);
            return kDataValueNoMemory;
        }
        Send(object, msgWriteObjectStream, 0, data, 0);
    }
    value->type = kValueText;
    value->text.text = nullptr;
    value->text.companion = data;
    value->text.container = nullptr;
    return kNoError;
}

// The text is the part read as the object's text, the second handle the part
// read as its content data; joined, the text is padded to a multiple of 8.
int16_t SetObjectDataValue(ObjectHandle object, const ScriptValue* value) {
    if (object == nullptr || !RespondsTo(object, msgReadObjectStream)) return kDataValueNoObject;
    Handle text = value->type == kValueText ? value->text.text : nullptr;
    Handle second = value->type == kValueText ? value->text.companion : nullptr;
    const int32_t textLength = SizeOf(text);
    const int32_t secondLength = SizeOf(second);
    if (textLength > 0 && secondLength > 0) {
        const int32_t secondAt = Aligned(textLength);
        Handle joined = AllocateHandle(secondAt + secondLength);
        if (joined == nullptr) return kDataValueNoMemory;
        auto* bytes = static_cast<uint8_t*>(HandleData(joined));
        std::memset(bytes, 0, static_cast<size_t>(secondAt));
        std::memcpy(bytes, HandleData(text), static_cast<size_t>(textLength));
        std::memcpy(bytes + secondAt, HandleData(second), static_cast<size_t>(secondLength));
        Send(object, msgReadObjectStream, joined, 0, textLength, secondAt, secondLength);
        FreeHandle(joined);
    } else if (textLength > 0) {
        Send(object, msgReadObjectStream, text, 0, textLength, 0, 0);
    } else {
        Send(object, msgReadObjectStream, second, 0, 0, 0, secondLength);
    }
    Send(object, msgSetDataChanged, 1);
    return kNoError;
}
