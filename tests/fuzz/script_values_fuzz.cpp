// tests/fuzz/script_values_fuzz.cpp: script values made of arbitrary text
// (what a field or a file hands a script), converted to every type, as an
// owned text and as a slice. A conversion that succeeds leaves its type; one that
// fails leaves the text as it was; numbers read back from their own text;
// every value's text forms stay inside their buffers.
#include <cstring>
#include <vector>

#include "core/memory/memory.h"
#include "script/script.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

const uint32_t kTargets[] = {kValueText, kValueReal,     kValueInteger, kValueBoolean, kValueSlice,
                             kValueEmpty, kValueUnsigned, kValuePoint,   kValueRect,    kValueList};

bool HoldsText(const ScriptValue& value, const uint8_t* text, int32_t length) {
    if (value.type == kValueSlice) return value.slice.length == length;
    if (value.type != kValueText || value.text.text == nullptr) return false;
    return HandleSize(value.text.text) == length &&
           (length == 0 || std::memcmp(value.text.text->data, text, static_cast<size_t>(length)) == 0);
}

ScriptValue MakeText(const uint8_t* text, int32_t length, bool asSlice) {
    ScriptValue value;
    InitValue(&value);
    if (asSlice) {
        value.type = kValueSlice;
        value.slice.characters = text;
        value.slice.length = static_cast<int16_t>(length);
    } else {
        SetValueTextHandles(HandleFromBytes(text, length), nullptr, nullptr, &value, false);
    }
    return value;
}

void CheckTextForms(const ScriptValue& value) {
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(&value, &copy, false);
    PascalString out;
    std::memset(out, 0x7F, sizeof out);
    const int16_t length = ValueToPascalLimited(&copy, out, 7);
    FuzzCheck(length >= 0 && length <= 7 && out[0] == length);
    ValueToTextHandle(&copy);
    FuzzCheck(copy.type == kValueText && copy.text.text != nullptr);
    DisposeValue(&copy);
}

// A number converted from text reads back from its own text form.
void CheckNumberRoundTrip(const ScriptValue& value) {
    if (value.type != kValueInteger) return;
    ScriptValue text;
    InitValue(&text);
    CopyValue(&value, &text, false);
    ValueToText(&text);
    int32_t again = 0;
    FuzzCheck(GetValueInteger(&text, &again) && again == value.integer);
    DisposeValue(&text);
}

void Convert(const uint8_t* text, int32_t length, uint32_t target, bool asSlice, Handle list) {
    ScriptValue value = MakeText(text, length, asSlice);
    const bool converted = CoerceValue(&value, target);
    switch (target) {
        case kValueReal:
        case kValueInteger:
        case kValueBoolean:
        case kValueUnsigned:
        case kValuePoint:
        case kValueRect:
            if (converted) {
                FuzzCheck(value.type == target);
            } else {
                FuzzCheck(HoldsText(value, text, length) || value.type == kValueReal);
            }
            break;
        case kValueList:
            FuzzCheck(converted && value.type == kValueList && CountValueListItems(value.list) == 1);
            break;
        default: FuzzCheck(converted && value.type == kValueText); break;
    }
    CheckNumberRoundTrip(value);
    CheckTextForms(value);
    AppendValueListItem(&value, list);
    DisposeValue(&value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    InstallScriptEngine();
    InitScriptTables();
    RegisterBuiltins();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x2000) return 0;
    // A heap copy of exactly the text, so that a read past it is caught.
    std::vector<uint8_t> text(data, data + size);
    const auto length = static_cast<int32_t>(text.size());
    Handle list = NewValueList();
    for (uint32_t target : kTargets) {
        Convert(text.data(), length, target, false, list);
        Convert(text.data(), length, target, true, list);
    }
    ScriptValue listValue;
    SetValueList(list, &listValue, false);
    FuzzCheck(CoerceValue(&listValue, kValueList));
    CheckTextForms(listValue);
    CoerceValue(&listValue, kValuePoint);
    DisposeValue(&listValue);
    return 0;
}
