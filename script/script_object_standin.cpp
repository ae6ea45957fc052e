// script/script_object_standin.cpp: a stand-in for the script object 'SCRP'
// of a stack part. It keeps the script's text and a modified flag and
// nothing else: no handler list, no compiled form.
// FIXME: the script objects of the engine (scripts and running a handler)
// replace this class; until then a script is text that nothing runs.
#include "script/script_internal.h"

#include "core/core.h"
#include "core/verify.h"

namespace {

constexpr uint32_t kScriptObjectClassCode = FourCharCode("SCRP");

struct ScriptObjectStandIn {
    RootHeader root;
    Handle text;          // never null once made
    ObjectHandle owner;   // the part whose script this is
};

ScriptObjectStandIn* ScriptOf(void* receiver) {
    return static_cast<ScriptObjectStandIn*>(HandleData(static_cast<ObjectHandle>(receiver)));
}

QRV_METHOD(StandInInit) {
    MethodOfClassId(0, kRootClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    Handle text = AllocateHandle(0);
    ScriptOf(receiver)->text = text;
    ScriptOf(receiver)->owner = nullptr;
    return 0;
}

QRV_METHOD(StandInDispose) {
    FreeHandle(ScriptOf(receiver)->text);
    ScriptOf(receiver)->text = nullptr;
    return MethodOfClassId(0, kRootClassCode, msgDispose)(receiver, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}

// (text handle): the text becomes a copy; marks the script modified.
// Answers 1, 0 when memory runs out.
QRV_METHOD(StandInSetText) {
    Handle source = reinterpret_cast<Handle>(a1);
    Handle text = ScriptOf(receiver)->text;
    int32_t size = source != nullptr ? HandleSize(source) : 0;
    if (ResizeHandle(text, size) != 0) return 0;
    if (size > 0) MoveBytes(HandleData(source), HandleData(text), size);
    HeaderOf(static_cast<ObjectHandle>(receiver))->modified = 1;
    return 1;
}

// (handle): the handle becomes a copy of the text.
QRV_METHOD(StandInGetText) {
    Handle out = reinterpret_cast<Handle>(a1);
    if (out == nullptr) return 0;
    CopyHandleInto(ScriptOf(receiver)->text, out);
    return HandleSize(out);
}

QRV_METHOD(StandInSetOwner) {
    ScriptOf(receiver)->owner = reinterpret_cast<ObjectHandle>(a1);
    return 0;
}

QRV_METHOD(StandInObjectSize) {
    return static_cast<intptr_t>(sizeof(ScriptObjectStandIn)) + HandleSize(ScriptOf(receiver)->text);
}

// Start-up registers 'SCRP' as a placeholder holding its place in the class
// order; the stand-in's handlers go into whichever record holds the code.
ClassRecord* StandInClass() {
    ClassRecord* record = LookUpClass(kScriptObjectClassCode);
    if (record == nullptr) {
        record = CreateClass(kScriptObjectClassCode, kRootClassCode, sizeof(ClassRecord), 8,
                             sizeof(ScriptObjectStandIn));
    }
    if (record == nullptr) return nullptr;
    if (LookUpMethod(record, msgGetScriptText) == &StandInGetText) return record;
    QRV_VERIFY(record->instanceSize >= sizeof(ScriptObjectStandIn));
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, StandInInit},
        {msgDispose, StandInDispose},
        {msgSetScriptText, StandInSetText},
        {msgGetScriptText, StandInGetText},
        {msgSetScriptOwner, StandInSetOwner},
        {msgGetObjectSize, StandInObjectSize},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}

}  // namespace

ObjectHandle NewStandInScriptObject(ObjectHandle owner) {
    if (StandInClass() == nullptr) return nullptr;
    ObjectHandle script = NewObject(kScriptObjectClassCode);
    if (script != nullptr) Send(script, msgSetScriptOwner, owner);
    return script;
}
