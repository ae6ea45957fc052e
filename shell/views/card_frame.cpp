// shell/views/card_frame.cpp: the card frame class 'CFRM', the content frame of
// every card window. It mirrors the application's rulers setting, which
// gives it 20-unit margins at the left and top, and never grows beyond the
// current card. Its two rulers are asked of the class 'RULR', which no one
// registers, so they stay null and the steps that address them send nothing.
#include <algorithm>

#include "shell/views/frames_internal.h"
#include "shell/windows/windows.h"

namespace {

constexpr uint16_t kCardFrameMethodHint = 5;
constexpr uint32_t kRulerClassCode = FourCharCode("RULR");

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }
CardFrameObject* Fields(ObjectHandle frame) { return CardFrameOf(frame); }

// The method is looked up in the parent class, not through the object's own class, so an override
// in this class can run the inherited behaviour without calling itself. The arguments after a4 go
// as zeros.
intptr_t CallFrame(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                   intptr_t a4 = 0) {
    return MethodOfClassId(0, kFrameClassCode, selector)(receiver, selector, a1, a2, a3, a4, 0, 0, 0, 0);
}

// Sends to both rulers while they are shown.
void TellRulers(ObjectHandle frame, Selector selector, intptr_t argument) {
    if (Fields(frame)->rulersShown == 0) return;
    SendUnlessNull(Fields(frame)->topRuler, selector, argument);
    SendUnlessNull(Fields(frame)->leftRuler, selector, argument);
}

QRV_METHOD(CardFrameInit) {
    ObjectHandle self = Self(receiver);
    CallFrame(receiver, msgInit);
    // The flag is read from the application once, here; a later change has to arrive as
    // msgShowRulers.
    Fields(self)->rulersShown = static_cast<uint8_t>(Send(ApplicationObject(), msgGetRulersShown));
    for (ObjectHandle* slot : {&Fields(self)->topRuler, &Fields(self)->leftRuler}) {
        ObjectHandle ruler = NewObject(kRulerClassCode);
        *slot = ruler;
        // Plain Send is used here, so a ruler that could not be made is left out instead of being
        // added as a null dependent.
        if (ruler != nullptr) Send(self, msgAddDependent, ruler);
    }
    return 0;
}

QRV_METHOD(CardFrameDispose) {
    ObjectHandle self = Self(receiver);
    // With a useCount other than 0 the rulers stay attached, while the parent's dispose runs in
    // either case.
    if (HeaderOf(self)->useCount == 0) {
        for (ObjectHandle* slot : {&Fields(self)->topRuler, &Fields(self)->leftRuler}) {
            // The slot is emptied before the ruler is disposed of, so a message that comes back to
            // the frame meanwhile finds null there, not an object half gone.
            ObjectHandle ruler = *slot;
            *slot = nullptr;
            SendUnlessNull(ruler, msgDispose);
        }
    }
    return CallFrame(receiver, msgDispose);
}

QRV_METHOD(CardFrameCommitChanges) {
    ObjectHandle self = Self(receiver);
    // The parent's commit runs between the two batch messages; a return added between them would
    // leave a batch begun without its end.
    Send(self, msgDrawingBatch, kBatchBegin);
    CallFrame(receiver, msgCommitChanges, a1);
    Send(self, msgDrawingBatch, kBatchEnd);
    return 0;
}

// Takes the place of the parent's msgAfterLayout method, which therefore does not run for a card
// frame.
QRV_METHOD(AnswerZero) { return 0; }

QRV_METHOD(CardFrameActivate) {
    CallFrame(receiver, msgActivate, a1);
    TellRulers(Self(receiver), msgActivate, a1);
    return 0;
}

QRV_METHOD(CardFrameSetScale) {
    CallFrame(receiver, msgSetScale, a1);
    TellRulers(Self(receiver), msgSetScale, a1);
    return 0;
}

QRV_METHOD(CardFrameSetOrigin) {
    ObjectHandle self = Self(receiver);
    // The old origin is copied by value because the parent's method may replace it. The new one is
    // read back from the frame, not taken from a1, so what counts is the origin the parent really
    // left, and an unchanged coordinate sends nothing.
    const CoordPoint old = FrameOf(self)->view.origin;
    CallFrame(receiver, msgSetOrigin, a1);
    if (Fields(self)->rulersShown == 0) return 0;
    CoordPoint origin = FrameOf(self)->view.origin;
    if (origin.v != old.v) SendUnlessNull(Fields(self)->topRuler, msgSetOrigin, &origin);
    if (origin.h != old.h) SendUnlessNull(Fields(self)->leftRuler, msgSetOrigin, &origin);
    return 0;
}

// The margins, where the rulers lie, scroll with the content.
QRV_METHOD(CardFrameAdjustScrollArea) {
    // Each flag governs its own edge, and only its low 16 bits count: an area with top 20 and left
    // 20, a2 set and a3 zero, comes out with top 0 and left 20.
    auto* area = reinterpret_cast<CoordRect*>(a1);
    if (static_cast<int16_t>(a2) != 0) area->top = 0;
    if (static_cast<int16_t>(a3) != 0) area->left = 0;
    return 0;
}

// The frame never grows beyond the current card (nor beyond 0, 0 without
// one), and the rulers' room while they are shown.
QRV_METHOD(CardFrameSetRect) {
    auto* rect = reinterpret_cast<CoordRect*>(a1);
    CoordRect card{0, 0, 0, 0};
    SendUnlessNull(CurrentCard(), msgGetRect, &card);
    const int16_t allowance = Fields(Self(receiver))->rulersShown != 0 ? kRulerMargin : 0;
    // The caller's rectangle is cut in place, at the bottom and right only. With a card bottom of
    // 300 and an allowance of 20, a bottom of 400 becomes 320 and one of 310 stays.
    rect->bottom = std::min<int16_t>(rect->bottom, static_cast<int16_t>(card.bottom + allowance));
    rect->right = std::min<int16_t>(rect->right, static_cast<int16_t>(card.right + allowance));
    // The method comes from the rectangle view class, not from the parent that CallFrame uses, so
    // anything the parent would add for this message is passed over.
    return MethodOfClassId(0, kRectViewClassCode, msgSetRect)(receiver, msgSetRect, a1, 0, 0, 0, 0, 0, 0, 0);
}

QRV_METHOD(CardFrameShowRulers) {
    ObjectHandle self = Self(receiver);
    const auto flag = static_cast<uint8_t>(a1);
    if (flag == Fields(self)->rulersShown) return 0;
    // The flag changes before the margins and the refit because CardFrameSetRect reads it for its
    // allowance; in the other order a rectangle set during the refit would be limited by the old
    // state.
    Fields(self)->rulersShown = flag;
    const int16_t margin = flag != 0 ? kRulerMargin : 0;
    Send(self, msgSetMargins, margin, 0, margin, 0);
    FitCardWindowToCard(true);
    PostAllChanges(self);
    return 0;
}

QRV_METHOD(CardFrameRulerStyleChanged) {
    ObjectHandle self = Self(receiver);
    // Unlike TellRulers this does not ask whether the rulers are shown, so hidden ones would
    // already have the new style when they appear.
    SendUnlessNull(Fields(self)->topRuler, msgSetStyle, a1);
    SendUnlessNull(Fields(self)->leftRuler, msgSetStyle, a1);
    PostAllChanges(self);
    return 0;
}

QRV_METHOD(CardFrameGetRulersShown) { return Fields(Self(receiver))->rulersShown; }

}  // namespace

ClassRecord* RegisterCardFrameClass() {
    ClassRecord* record = CreateClass(kCardFrameClassCode, kFrameClassCode, sizeof(ClassRecord), kCardFrameMethodHint,
                                      sizeof(CardFrameObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, CardFrameInit},
        {msgDispose, CardFrameDispose},
        {msgCommitChanges, CardFrameCommitChanges},
        {msgAfterLayout, AnswerZero},
        {msgActivate, CardFrameActivate},
        {msgSetScale, CardFrameSetScale},
        {msgSetOrigin, CardFrameSetOrigin},
        {msgAdjustScrollArea, CardFrameAdjustScrollArea},
        {msgSetRect, CardFrameSetRect},
        {msgShowRulers, CardFrameShowRulers},
        {msgRulerStyleChanged, CardFrameRulerStyleChanged},
        {msgGetRulersShown, CardFrameGetRulersShown},
    };
    for (const auto& method : methods) {
        // Null tells the caller of a failure here just as it does when the class itself could not
        // be created.
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
