// core/objects/message_send.cpp: finding handlers and the family of sends.
#include "core/memory/failure.h"
#include "core/objects/object_internal.h"
#include "core/memory/verify.h"

// Resolves a selector to a handler, starting from an object, its superclass or a class code, and
// calls it in the send variants. Object lookups first pass IsLiveObject, and whatever cannot be
// resolved falls back to this handler or a plain 0, so callers need no null check on the handler.
// Class-level sends pass the ClassRecord as receiver, object sends the handle.
QRV_METHOD(DefaultHandler) { return 0; }

// The order matters: each test makes the next read possible, and the size test comes last because
// it needs the block's header.
bool IsLiveObject(ObjectHandle object) {
    return object != nullptr && object->inUse == 1 && object->data != nullptr &&
           BlockHeaderOf(object->data)->logicalSize >= sizeof(RootHeader);
}

MethodHandler MethodOf(ObjectHandle object, Selector selector) {
    // A disposed object keeps its handle with an empty block: it answers 0
    // rather than sending through whatever its old block held.
    if (!IsLiveObject(object)) return DefaultHandler;
    ClassRecord* record = ClassOf(object);
    // Checked before the method table is used, so a header that points at something other than a
    // class record is caught here.
    QRV_VERIFY(record->magic == kClassMagic);
    return LookUpMethod(record, selector);
}

MethodHandler MethodOfOrNoop(ObjectHandle object, Selector selector) {
    return object == nullptr ? DefaultHandler : MethodOf(object, selector);
}

// Starts above the object's own class, whichever class's handler is asking: for an object of class
// C under B, it answers B's handler.
MethodHandler SuperclassMethodOf(ObjectHandle object, Selector selector) {
    if (!IsLiveObject(object)) return DefaultHandler;
    ClassRecord* superclass = ClassOf(object)->superclass;
    return superclass == nullptr ? DefaultHandler : LookUpMethod(superclass, selector);
}

MethodHandler MethodOfClassId(intptr_t, uint32_t classCode, Selector selector) {
    ClassRecord* record = LookUpClass(classCode);
    return record == nullptr ? DefaultHandler : LookUpMethod(record, selector);
}

intptr_t SendToClassId(uint32_t classCode, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3,
                       intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    ClassRecord* record = LookUpClass(classCode);
    if (record == nullptr) return 0;
    return LookUpMethod(record, selector)(record, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

intptr_t SendIfResponds(ObjectHandle object, uint8_t* handled, Selector selector, intptr_t a1, intptr_t a2,
                        intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    bool responds = RespondsTo(object, selector);
    // Stored before the handler runs; it tells a handler's own answer of -1 from the -1 for no
    // handler.
    if (handled != nullptr) *handled = responds ? 1 : 0;
    if (!responds) return -1;
    return MethodOf(object, selector)(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

intptr_t BroadcastToClasses(Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                            intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    // By code, not by position: a handler may make classes and so move entries.
    uint32_t classCode = 0;
    for (ClassRecord* record = ClassAfter(0, true); record != nullptr; record = ClassAfter(classCode, false)) {
        // Saved before the call, since the handler may free this record and the walk needs the
        // code to go on.
        classCode = record->classCode;
        MethodHandler handler = LookUpMethod(record, selector);
        if (handler != record->defaultHandler) handler(record, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    return 0;
}

intptr_t SendWhileInUse(ObjectHandle object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3,
                        intptr_t a4) {
    if (object == nullptr) return 0;
    BeginObjectUse(object);
    intptr_t result = 0;
    // A failure in the handler is caught here so that EndObjectUse runs on both paths; otherwise
    // the use count would stay raised and disposal would remain deferred.
    int16_t code = RunProtected([&] {
        result = MethodOf(object, selector)(object, selector, a1, a2, a3, a4, 0, 0, 0, 0);
    });
    EndObjectUse(object);
    // The code itself, not the current one: ending the use may have run
    // protected regions of its own.
    if (code != 0) RaiseFailure(code);
    return result;
}
