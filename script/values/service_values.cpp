// script/values/service_values.cpp: the value routines the engine hands to the
// core (core/services/script_services.h) for the subsystems below it, which see a
// ScriptValue only as an opaque pointer.
#include "script/script_internal.h"

#include "core/core.h"

namespace {

// The routines convert a copy: the caller's value stays as it was.
class ValueCopy {
public:
    explicit ValueCopy(const ScriptValue* source) {
        InitValue(&copy_);
        CopyValue(source, &copy_, false);
    }
    ~ValueCopy() { DisposeValue(&copy_); }
    ValueCopy(const ValueCopy&) = delete;
    ValueCopy& operator=(const ValueCopy&) = delete;
    ScriptValue* get() { return &copy_; }

private:
    ScriptValue copy_;
};

}  // namespace

int16_t ServiceValueToPascal(const ScriptValue* value, uint8_t* out, int16_t maximum) {
    ValueCopy copy(value);
    return ValueToPascalLimited(copy.get(), out, maximum);
}

void ServiceValueTextInto(const ScriptValue* value, Handle out) {
    ValueCopy copy(value);
    ValueToTextHandle(copy.get());
    if (!GetValueTextInto(copy.get(), out)) ResizeHandle(out, 0);
}

int32_t ServiceValueToInteger(const ScriptValue* value) {
    ValueCopy copy(value);
    int32_t integer = 0;
    if (!GetValueInteger(copy.get(), &integer)) RaiseFailure(kScriptErrorNotInteger);
    return integer;
}

bool ServiceValueToBoolean(const ScriptValue* value) {
    ValueCopy copy(value);
    uint8_t boolean = 0;
    if (!GetValueBoolean(copy.get(), &boolean)) RaiseFailure(kScriptErrorNotBoolean);
    return boolean != 0;
}

void ServiceSetAccumulatorText(Handle text) { SetAccumulatorTextClone(text); }
