// shell/views/view_list.cpp: the view list class 'RLST': an ordered list of child
// views inside the list's rectangle. Children are drawn from the bottom of
// the list to the top and hit from the top down; mouse events go to the
// child that was pressed and keys to the current child.
#include "graphics/graphics.h"
#include "shell/views/views.h"

namespace {

constexpr uint16_t kViewListMethodHint = 8;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

Handle ChildrenOf(ObjectHandle list) { return ViewListOf(list)->children; }

ObjectHandle ChildAt(Handle children, int16_t slot) {
    ObjectHandle child = nullptr;
    RecordListGet(children, slot, &child);
    return child;
}

// A message to the current or tracked child; none answers 0.
intptr_t Forward(ObjectHandle to, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    return MethodOfOrNoop(to, selector)(to, selector, a1, a2, a3, a4, 0, 0, 0, 0);
}

QRV_METHOD(ViewListInit) {
    ObjectHandle self = Self(receiver);
    MethodOfClassId(0, kRectViewClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    Handle children = NewRecordList(sizeof(ObjectHandle));
    ViewListObject* list = ViewListOf(self);
    list->children = children;
    list->currentChild = nullptr;
    list->trackedChild = nullptr;
    return 0;
}

// The children stay: whoever made them disposes them.
QRV_METHOD(ViewListDispose) {
    ObjectHandle self = Self(receiver);
    // A list in use is only marked for disposal, and this handler runs again
    // when the use ends: free the children list then, not twice.
    if (HeaderOf(self)->useCount == 0) {
        DisposeRecordList(ChildrenOf(self));
        ViewListOf(self)->children = nullptr;
    }
    return MethodOfClassId(0, kRectViewClassCode, msgDispose)(receiver, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}

int32_t ContainsPointTest(void* record, intptr_t point) {
    ObjectHandle child = *static_cast<ObjectHandle*>(record);
    return Send(child, msgContainsPoint, point) != 0 ? 1 : 0;
}

// The topmost child whose msgContainsPoint answers non-zero.
QRV_METHOD(ViewListFind) {
    Handle children = ChildrenOf(Self(receiver));
    if (children == nullptr) return 0;
    int16_t slot = RecordListFind(children, ContainsPointTest, 0, -1, a1);
    return slot < 0 ? 0 : reinterpret_cast<intptr_t>(ChildAt(children, slot));
}

// Positions count from 0 at the top.
QRV_METHOD(ViewListFindInRange) {
    Handle children = ChildrenOf(Self(receiver));
    if (children == nullptr) return 0;
    const auto first = static_cast<int32_t>(a2);
    const auto last = static_cast<int32_t>(a3);
    int32_t position = 0;
    for (int16_t slot = RecordListLast(children); slot >= 0 && position <= last;
         slot = RecordListPrevious(children, slot), ++position) {
        if (position < first) continue;
        ObjectHandle child = ChildAt(children, slot);
        if (Send(child, msgContainsPoint, a1) != 0) return reinterpret_cast<intptr_t>(child);
    }
    return 0;
}

QRV_METHOD(ViewListAdjustCursor) {
    auto child = reinterpret_cast<ObjectHandle>(Send(Self(receiver), msgFind, a1));
    return Forward(child, msgAdjustCursor, a1, 0, 0, 0);
}

// A press on a child that is not yet current only makes it current; the
// still-down and up events of the press go to the child pressed.
QRV_METHOD(ViewListMouseDown) {
    ObjectHandle self = Self(receiver);
    auto child = reinterpret_cast<ObjectHandle>(Send(self, msgFind, a1));
    if (child != nullptr && Send(self, msgSelectItem, child) == 0) Send(child, msgMouseDown, a1, a2, a3, a4);
    ViewListOf(self)->trackedChild = child;
    return 0;
}

QRV_METHOD(ViewListMouseStillDown) {
    Forward(ViewListOf(Self(receiver))->trackedChild, msgMouseStillDown, a1, a2, a3, 0);
    return 0;
}

QRV_METHOD(ViewListMouseUp) {
    ObjectHandle self = Self(receiver);
    Forward(ViewListOf(self)->trackedChild, msgMouseUp, a1, a2, a3, 0);
    ViewListOf(self)->trackedChild = nullptr;
    return 0;
}

// msgKey, msgControlKey, msgCtrlLetterKey and msgKeyString.
QRV_METHOD(ViewListKeyToCurrent) {
    Forward(ViewListOf(Self(receiver))->currentChild, selector, a1, a2, a3, a4);
    return 0;
}

QRV_METHOD(ViewListDraw) {
    Send(Self(receiver), msgDrawChildren, a1, 0, kDrawAllChildrenLast);
    return 0;
}

void ActivateChild(void* record, intptr_t flag) {
    Send(*static_cast<ObjectHandle*>(record), msgActivate, flag);
}

QRV_METHOD(ViewListActivate) {
    ObjectHandle self = Self(receiver);
    MethodOfClassId(0, kRectViewClassCode, msgActivate)(receiver, msgActivate, a1, 0, 0, 0, 0, 0, 0, 0);
    Handle children = ChildrenOf(self);
    if (children != nullptr) RecordListForEach(children, ActivateChild, static_cast<uint8_t>(a1));
    return 0;
}

QRV_METHOD(ViewListSetOrigin) {
    ObjectHandle self = Self(receiver);
    Send(self, msgDrawingBatch, kBatchBegin);
    MethodOfClassId(0, kRectViewClassCode, msgSetOrigin)(receiver, msgSetOrigin, a1, 0, 0, 0, 0, 0, 0, 0);
    Send(self, msgDrawingBatch, kBatchEnd);
    return 0;
}

QRV_METHOD(ViewListAppendView) {
    Send(Self(receiver), msgAddView, a1, -1);
    return 0;
}

// A negative position, or one at or past the count, puts the child on top;
// otherwise it takes that position.
QRV_METHOD(ViewListAddView) {
    ObjectHandle self = Self(receiver);
    auto child = reinterpret_cast<ObjectHandle>(a1);
    const auto position = static_cast<int32_t>(a2);
    Handle children = ChildrenOf(self);
    if (children == nullptr) {
        RaiseFailure(kMemNotEnough);
        return 0;
    }
    int16_t reference = -1;
    if (position >= 0) {
        reference = RecordListFirst(children);
        for (int32_t step = 0; step < position && reference >= 0; ++step) {
            reference = RecordListNext(children, reference);
        }
    }
    const uint8_t after = reference < 0 ? 1 : 0;
    if (RecordListInsert(children, &child, after, reference) < 0) {
        RaiseFailure(kMemNotEnough);
        return 0;
    }
    Send(child, msgActivate, Send(self, msgIsActive));
    Send(child, msgSetOwner, self);
    Send(self, msgSelectItem, child);
    return 0;
}

int32_t SameChildTest(void* record, intptr_t child) {
    return *static_cast<ObjectHandle*>(record) == reinterpret_cast<ObjectHandle>(child) ? 1 : 0;
}

// The child keeps its owner link and active flag.
QRV_METHOD(ViewListRemoveView) {
    ObjectHandle self = Self(receiver);
    auto child = reinterpret_cast<ObjectHandle>(a1);
    Handle children = ChildrenOf(self);
    if (children == nullptr) return 0;
    const int16_t slot = RecordListFind(children, SameChildTest, 1, -1, a1);
    if (slot < 0) return 0;
    if (child == ViewListOf(self)->currentChild) {
        Send(child, msgSetSelected, 0);
        ViewListOf(self)->currentChild = nullptr;
    }
    if (child == ViewListOf(self)->trackedChild) ViewListOf(self)->trackedChild = nullptr;
    RecordListRemove(ChildrenOf(self), slot);
    return 0;
}

// Answers 1 when the current child changed. Null deselects the current child.
QRV_METHOD(ViewListSelectItem) {
    ObjectHandle self = Self(receiver);
    auto child = reinterpret_cast<ObjectHandle>(a1);
    ObjectHandle current = ViewListOf(self)->currentChild;
    if (child == current) return 0;
    if (child != nullptr && Send(child, msgIsEditable) == 0) return 0;
    Forward(current, msgSetSelected, 0, 0, 0, 0);
    Forward(child, msgSetSelected, 1, 0, 0, 0);
    ViewListOf(self)->currentChild = child;
    return 1;
}

QRV_METHOD(ViewListRemoveAllViews) {
    ObjectHandle self = Self(receiver);
    Forward(ViewListOf(self)->currentChild, msgSetSelected, 0, 0, 0, 0);
    ViewListObject* list = ViewListOf(self);
    list->currentChild = nullptr;
    if (list->children != nullptr) ClearRecordList(list->children);
    list->trackedChild = nullptr;
    return 0;
}

// Positions count from 0 at the bottom; each child draws clipped to where
// the update rectangle meets its bounds.
QRV_METHOD(ViewListDrawChildren) {
    ObjectHandle self = Self(receiver);
    const CoordRect update = *reinterpret_cast<const CoordRect*>(a1);
    const auto first = static_cast<int32_t>(a2);
    const auto last = static_cast<int32_t>(a3);
    int32_t position = 0;
    for (int16_t slot = ChildrenOf(self) == nullptr ? -1 : RecordListFirst(ChildrenOf(self));
         slot >= 0 && position <= last; ++position) {
        ObjectHandle child = ChildAt(ChildrenOf(self), slot);
        // The next slot before the child draws: drawing may take it out.
        slot = RecordListNext(ChildrenOf(self), slot);
        if (position < first) continue;
        // The bounds are read directly, so only a view can be drawn here.
        if (!IsKindOf(child, kRectViewClassCode)) continue;
        CoordRect area;
        if (!RectIntersect(update, RectViewOf(child)->bounds, &area)) continue;
        PushClipRect(area);
        Send(child, msgDraw, &area);
        PopClip();
    }
    return 0;
}

}  // namespace

ClassRecord* RegisterViewListClass() {
    ClassRecord* record = CreateClass(kViewListClassCode, kRectViewClassCode, sizeof(ClassRecord),
                                      kViewListMethodHint, sizeof(ViewListObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, ViewListInit},
        {msgDispose, ViewListDispose},
        {msgAdjustCursor, ViewListAdjustCursor},
        {msgMouseDown, ViewListMouseDown},
        {msgMouseStillDown, ViewListMouseStillDown},
        {msgMouseUp, ViewListMouseUp},
        {msgKey, ViewListKeyToCurrent},
        {msgControlKey, ViewListKeyToCurrent},
        {msgCtrlLetterKey, ViewListKeyToCurrent},
        {msgKeyString, ViewListKeyToCurrent},
        {msgDraw, ViewListDraw},
        {msgActivate, ViewListActivate},
        {msgSetOrigin, ViewListSetOrigin},
        {msgAppendView, ViewListAppendView},
        {msgRemoveView, ViewListRemoveView},
        {msgFind, ViewListFind},
        {msgFindInRange, ViewListFindInRange},
        {msgSelectItem, ViewListSelectItem},
        {msgRemoveAllViews, ViewListRemoveAllViews},
        {msgAddView, ViewListAddView},
        {msgDrawChildren, ViewListDrawChildren},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
