// shell/views/event_handler.cpp: the event handler class 'EVTH'. Every event
// selector has a do-nothing default here; keys and menu commands a class does
// not take go on to the next handler, and drawing notices and the questions
// for the pointer and the window climb to the owner.
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "shell/views/views.h"

namespace {

constexpr uint16_t kEventHandlerMethodHint = 29;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// The same selector and arguments to another object; a null one answers 0.
intptr_t Forward(ObjectHandle to, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                 intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    // The method is looked up for the new object and called with it as receiver, so its own
    // override runs.
    return MethodOfOrNoop(to, selector)(to, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// The selector travels unchanged, so one function serves several messages. The answer comes back
// from further down the chain, which matters for msgGetDeleteTarget; at the end of the chain it is
// 0.
QRV_METHOD(PassToNext) {
    return Forward(EventHandlerOf(Self(receiver))->nextHandler, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// Keys and menu commands are answered 0 whatever the chain did with them.
QRV_METHOD(PassToNextAnswerZero) {
    PassToNext(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    return 0;
}

QRV_METHOD(AnswerZero) { return 0; }

QRV_METHOD(EventHandlerInit) {
    // The root's method is fetched by class, because sending msgInit to the receiver would find
    // this method or a subclass's again and recurse without end.
    MethodOfClassId(0, kRootClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    EventHandlerObject* handler = EventHandlerOf(Self(receiver));
    handler->active = 0;
    handler->wantsIdle = 0;
    // With both links null, forwarded messages answer 0 until a next handler and an owner are set.
    handler->nextHandler = nullptr;
    handler->owner = nullptr;
    return 0;
}

QRV_METHOD(EventHandlerAdjustCursor) {
    UseArrowCursor();
    return 1;
}

// The arrays belong to the caller and stay put for the call.
QRV_METHOD(EventHandlerKeyString) {
    // Three parallel arrays of count entries each; the modifiers are 16 bits wide, the other two
    // 8.
    const auto* characters = reinterpret_cast<const uint8_t*>(a1);
    const auto* modifiers = reinterpret_cast<const uint16_t*>(a2);
    const auto* keyCodes = reinterpret_cast<const uint8_t*>(a3);
    const auto count = static_cast<int32_t>(a4);
    // Each key is sent to the object itself and not passed on directly, so a class that overrides
    // only msgKey also receives strings. A count of 3 gives three msgKey sends in order; zero or
    // less gives none.
    for (int32_t i = 0; i < count; ++i) Send(Self(receiver), msgKey, characters[i], modifiers[i], keyCodes[i]);
    return 0;
}

QRV_METHOD(EventHandlerActivate) {
    // Only the low byte is kept, and msgIsActive answers it as stored.
    EventHandlerOf(Self(receiver))->active = static_cast<uint8_t>(a1);
    return 0;
}

QRV_METHOD(EventHandlerIsActive) { return EventHandlerOf(Self(receiver))->active; }

QRV_METHOD(EventHandlerSetNextHandler) {
    // The chain must end in null: a ring would pass an untaken key round without end.
    EventHandlerOf(Self(receiver))->nextHandler = reinterpret_cast<ObjectHandle>(a1);
    return 0;
}

QRV_METHOD(EventHandlerGetNextHandler) {
    return reinterpret_cast<intptr_t>(EventHandlerOf(Self(receiver))->nextHandler);
}

ObjectHandle OwnerOf(void* receiver) { return EventHandlerOf(Self(receiver))->owner; }

// The owner learns from the last argument which child asks, whatever last
// argument the caller gave.
QRV_METHOD(EventHandlerGetMouseLocation) {
    Forward(OwnerOf(receiver), msgGetMouseLocation, a1, reinterpret_cast<intptr_t>(receiver), 0, 0, 0, 0, 0, 0);
    return 0;
}

QRV_METHOD(EventHandlerRedrawArea) {
    // The owner needs the sender to interpret the rectangle: a frame converts it from content to
    // view coordinates when the sender is its active view. Nothing is converted here.
    Forward(OwnerOf(receiver), msgRedrawArea, a1, reinterpret_cast<intptr_t>(receiver), 0, 0, 0, 0, 0, 0);
    return 0;
}

QRV_METHOD(EventHandlerAreaChanged) {
    // Two rectangles come first, so the child goes in the third place, where the frame's method
    // reads it and hands it to both redraw requests.
    Forward(OwnerOf(receiver), msgAreaChanged, a1, a2, reinterpret_cast<intptr_t>(receiver), 0, 0, 0, 0, 0);
    return 0;
}

QRV_METHOD(EventHandlerScrollArea) {
    // After the area and the two distances, the child is fourth. A frame compares it with itself
    // and its active view to choose between moving pixels and redrawing.
    Forward(OwnerOf(receiver), msgScrollArea, a1, a2, a3, reinterpret_cast<intptr_t>(receiver), 0, 0, 0, 0);
    return 0;
}

QRV_METHOD(EventHandlerDrawingBatch) {
    // Only the begin or end flag climbs, without the child. Begins and ends must pair up, since a
    // frame counts them and draws when the count returns to 0.
    Forward(OwnerOf(receiver), msgDrawingBatch, a1, 0, 0, 0, 0, 0, 0, 0);
    return 0;
}

QRV_METHOD(EventHandlerSetOwner) {
    // Sets this side of the link only; the owner is not told.
    EventHandlerOf(Self(receiver))->owner = reinterpret_cast<ObjectHandle>(a1);
    return 0;
}

QRV_METHOD(EventHandlerGetOwner) { return reinterpret_cast<intptr_t>(OwnerOf(receiver)); }

// A plain handler is its own target.
QRV_METHOD(EventHandlerGetTarget) { return reinterpret_cast<intptr_t>(receiver); }

// The question climbs owner by owner until a class answers it itself; a handler with no owner
// answers 0, so callers must expect a null window.
QRV_METHOD(EventHandlerGetWindow) { return Forward(OwnerOf(receiver), msgGetWindow, 0, 0, 0, 0, 0, 0, 0, 0); }

QRV_METHOD(EventHandlerSetWantsIdle) {
    // Stores the value alone; being given time whatever the target is goes through
    // msgSetIdleObject, which leaves this field as it is.
    EventHandlerOf(Self(receiver))->wantsIdle = static_cast<int16_t>(a1);
    return 0;
}

// Time steps whatever the current target is.
QRV_METHOD(EventHandlerSetIdleObject) {
    if (a1 != 0) {
        AddIdleObject(Self(receiver));
    } else {
        RemoveIdleObject(Self(receiver));
    }
    return 0;
}

}  // namespace

// Answers null if the class or one of its methods cannot be added. Some methods may already be in
// place by then, so null means the class must not be used.
ClassRecord* RegisterEventHandlerClass() {
    ClassRecord* record = CreateClass(kEventHandlerClassCode, kRootClassCode, sizeof(ClassRecord),
                                      kEventHandlerMethodHint, sizeof(EventHandlerObject));
    if (record == nullptr) return nullptr;
    // Pairs each selector with its default. Selectors that share a handler rely on it using the
    // selector it was called with, as PassToNext does, or ignoring it, as AnswerZero does.
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, EventHandlerInit},
        {msgIdle, AnswerZero},
        {msgAdjustCursor, EventHandlerAdjustCursor},
        {msgMouseDown, AnswerZero},
        {msgMouseStillDown, AnswerZero},
        {msgMouseUp, AnswerZero},
        {msgKey, PassToNextAnswerZero},
        {msgKeyString, EventHandlerKeyString},
        {msgControlKey, PassToNextAnswerZero},
        {msgCtrlLetterKey, PassToNextAnswerZero},
        {msgDraw, AnswerZero},
        {msgActivate, EventHandlerActivate},
        {msgIsActive, EventHandlerIsActive},
        {msgObjectEvent, AnswerZero},
        {msgSetNextHandler, EventHandlerSetNextHandler},
        {msgGetNextHandler, EventHandlerGetNextHandler},
        {msgSetUpMenus, PassToNextAnswerZero},
        {msgMenuCommand, PassToNextAnswerZero},
        {msgGetMouseLocation, EventHandlerGetMouseLocation},
        {msgGetDeleteTarget, PassToNext},
        {msgRedrawArea, EventHandlerRedrawArea},
        {msgAreaChanged, EventHandlerAreaChanged},
        {msgScrollArea, EventHandlerScrollArea},
        {msgDrawingBatch, EventHandlerDrawingBatch},
        {msgSetOwner, EventHandlerSetOwner},
        {msgGetOwner, EventHandlerGetOwner},
        {msgGetTarget, EventHandlerGetTarget},
        {msgGetWindow, EventHandlerGetWindow},
        {msgSetWantsIdle, EventHandlerSetWantsIdle},
        {msgSetIdleObject, EventHandlerSetIdleObject},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
