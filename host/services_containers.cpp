// host/services_containers.cpp: LANG's containers, named in script syntax
// (a variable, a field, a chunk of either): put into, read, and the kind of
// content held. Each parses under a frame of its own with the scanner put
// back, and answers a failure as its error number.
#include "host/host_services_internal.h"
#include "script/commands/commands.h"
#include "script/script.h"

namespace {

const uint8_t* Text(HostUnit unit) { return UnitPointer<const uint8_t>(unit); }

// Put modes as the script's: 0 into, 1 after, 2 before.
HostUnit LangPutIntoContainer(HostUnit container, HostUnit value, HostUnit putMode) {
    if (container == 0 || value == 0) return kScriptErrorExpectedContainer;
    return PutIntoContainerNamed(Text(container), UnitPointer<ScriptValue>(value), Unit16(putMode));
}

HostUnit LangGetContainerValue(HostUnit container, HostUnit out) {
    if (container == 0 || out == 0) return kScriptErrorExpectedContainer;
    return GetContainerValueNamed(Text(container), UnitPointer<ScriptValue>(out));
}

// The kind and the value are 32-bit outs.
HostUnit LangGetContainerKind(HostUnit container, HostUnit kindOut, HostUnit valueOut) {
    if (container == 0) return kScriptErrorExpectedContainer;
    int16_t kind = 0;
    int32_t value = 0;
    const int16_t code = GetContainerKindNamed(Text(container), &kind, &value);
    if (code == 0) {
        if (kindOut != 0) *UnitPointer<int32_t>(kindOut) = kind;
        if (valueOut != 0) *UnitPointer<int32_t>(valueOut) = value;
    }
    return code;
}

}  // namespace

void FillLangContainerEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kLangPutIntoContainer, LangPutIntoContainer);
    SetSuiteEntry(suite, kLangGetContainerValue, LangGetContainerValue);
    SetSuiteEntry(suite, kLangGetContainerKind, LangGetContainerKind);
}
