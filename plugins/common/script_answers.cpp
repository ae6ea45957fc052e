// plugins/common/script_answers.cpp: property answers through the host.
#include "plugins/common/script_answers.h"

#include <algorithm>
#include <cstring>

#include "plugins/common/plugin_support.h"

namespace script_answers {
namespace {

// The host's value types of text.
constexpr intptr_t kTextValue = 0;
constexpr intptr_t kSliceValue = 4;

}  // namespace

intptr_t Accumulator(intptr_t object) { return PluginCall(object, kHostGetAccumulator); }

void AnswerInteger(intptr_t object, int32_t value) {
    PluginCall(object, kHostSetValueInteger, value, Accumulator(object), 1);
}

void AnswerBoolean(intptr_t object, bool value) {
    PluginCall(object, kHostSetValueBoolean, value ? 1 : 0, Accumulator(object), 1);
}

void AnswerShortText(intptr_t object, const std::string& text) {
    uint8_t pascal[256] = {};
    // The length byte can hold no more than 255, so a 300-byte text is stored as length 255
    // followed by its first 255 bytes.
    pascal[0] = static_cast<uint8_t>(std::min<size_t>(text.size(), 255));
    std::memcpy(pascal + 1, text.data(), pascal[0]);
    PluginCall(object, kHostSetValuePascalText, Unit(pascal), Accumulator(object), 1);
}

void AnswerText(intptr_t object, const std::string& text) {
    const intptr_t handle = PluginCall(object, kHostAllocateHandle, static_cast<int32_t>(text.size()));
    // Returning without an answer would leave whatever the Accumulator held before to pass for
    // this property's value.
    if (handle == 0) {
        PluginCall(object, kHostSetValueEmpty, Accumulator(object), 1);
        return;
    }
    // A handle points to the block's pointer, so one dereference gives the bytes; they are copied
    // without a terminating NUL, the handle's size alone giving the length.
    if (!text.empty()) std::memcpy(*reinterpret_cast<uint8_t**>(handle), text.data(), text.size());
    PluginCall(object, kHostSetValueTextCopy, handle, Accumulator(object), 1);
    // The handle was needed only for the call above and is released here.
    PluginCall(object, kHostFreeHandle, handle);
}

bool IsText(intptr_t object, intptr_t value) {
    const intptr_t type = PluginCall(object, kHostGetValueType, value);
    // Any other type answers false; the value itself is not converted.
    return type == kTextValue || type == kSliceValue;
}

}  // namespace script_answers
