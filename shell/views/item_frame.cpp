// shell/views/item_frame.cpp: the item frame class 'SFRM', a frame over a text
// view that keeps a current item, the view that takes the keys, and scrolls
// by the text's first line. Nothing in the player makes one.
#include "shell/views/frames_internal.h"

namespace {

constexpr uint16_t kItemFrameMethodHint = 1;
constexpr int16_t kItemFrameStep = 16;
// Past the text: the blank area runs this far down and right.
constexpr int16_t kBlankAreaBottom = 32000;
constexpr int16_t kTextAreaRight = 2000;
// The content reaches this far below the text.
constexpr int16_t kContentBelowText = 16;
constexpr uint8_t kDefaultLineAmount = 16;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }
ItemFrameObject* Fields(ObjectHandle frame) { return ItemFrameOf(frame); }

intptr_t CallFrame(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                   intptr_t a4 = 0) {
    return MethodOfClassId(0, kFrameClassCode, selector)(receiver, selector, a1, a2, a3, a4, 0, 0, 0, 0);
}

QRV_METHOD(ItemFrameInit) {
    ObjectHandle self = Self(receiver);
    CallFrame(receiver, msgInit);
    Fields(self)->currentItem = nullptr;
    Send(self, msgSetMargins, 0, 0, 0, 0);
    RectZero(&Fields(self)->blankArea);
    Fields(self)->frame.step = kItemFrameStep;
    return 0;
}

QRV_METHOD(ItemFrameMouseDown) {
    ObjectHandle self = Self(receiver);
    auto target = reinterpret_cast<ObjectHandle>(Send(self, msgFind, a1));
    if (target == nullptr) return 0;
    Send(self, msgSelectItem, target);
    // The caller's point itself is converted.
    if (target == Fields(self)->frame.activeView) FrameViewToContent(self, reinterpret_cast<CoordPoint*>(a1), false);
    Send(target, msgMouseDown, a1, a2, a3, a4);
    Fields(self)->frame.trackedView = target;
    return 0;
}

QRV_METHOD(ItemFrameKey) {
    SendUnlessNull(Fields(Self(receiver))->currentItem, selector, a1, a2, a3, a4);
    return 0;
}

QRV_METHOD(ItemFrameRevealRect) {
    ObjectHandle self = Self(receiver);
    const intptr_t answer = CallFrame(receiver, msgRevealRect, a1, a2, a3);
    Send(self, msgDrawingBatch, kBatchBegin);
    PostUpdateFlags(self, kChangeGeometry);
    Send(self, msgDrawingBatch, kBatchEnd);
    return answer;
}

// The units follow the text: a line is its first line's height, and the
// content runs a little below its last line.
QRV_METHOD(ItemFrameGetScrollUnits) {
    ObjectHandle self = Self(receiver);
    ObjectHandle view = Fields(self)->frame.activeView;
    const auto textHeight = static_cast<int16_t>(SendUnlessNull(view, msgGetWholeTextHeight));
    const auto lineHeight = static_cast<uint8_t>(SendUnlessNull(view, msgGetTextHeight));
    *reinterpret_cast<uint8_t*>(a2) = lineHeight != 0 ? lineHeight : kDefaultLineAmount;
    *reinterpret_cast<uint8_t*>(a3) = lineHeight != 0 ? lineHeight : 1;
    Fields(self)->blankArea =
        CoordRect{static_cast<int16_t>(textHeight - 1), 0, kBlankAreaBottom, kTextAreaRight};
    *reinterpret_cast<CoordRect*>(a1) =
        CoordRect{0, 0, static_cast<int16_t>(textHeight + kContentBelowText), kTextAreaRight};
    return 0;
}

QRV_METHOD(ItemFrameDrawContents) {
    ObjectHandle self = Self(receiver);
    CoordRect content{};
    uint8_t lineAmount = 0;
    uint8_t step = 0;
    Send(self, msgGetScrollUnits, &content, &lineAmount, &step);
    CoordRect blank{};
    if (RectIntersect(Fields(self)->blankArea, *reinterpret_cast<const CoordRect*>(a1), &blank)) RectErase(&blank);
    return CallFrame(receiver, msgDrawContents, a1);
}

QRV_METHOD(ItemFrameSetActiveView) {
    CallFrame(receiver, msgSetActiveView, a1, a2);
    if (a1 != 0) Send(Self(receiver), msgSelectItem, a1);
    return 0;
}

// Answers 0 for an item that takes no editing.
QRV_METHOD(ItemFrameSelectItem) {
    ObjectHandle self = Self(receiver);
    auto item = reinterpret_cast<ObjectHandle>(a1);
    if (item == Fields(self)->currentItem) return 1;
    if (item != nullptr && Send(item, msgIsEditable) == 0) return 0;
    SendUnlessNull(Fields(self)->currentItem, msgSetSelected, 0);
    SendUnlessNull(item, msgSetSelected, 1);
    Fields(self)->currentItem = item;
    return 1;
}

}  // namespace

ClassRecord* RegisterItemFrameClass() {
    ClassRecord* record = CreateClass(kItemFrameClassCode, kFrameClassCode, sizeof(ClassRecord), kItemFrameMethodHint,
                                      sizeof(ItemFrameObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, ItemFrameInit},
        {msgMouseDown, ItemFrameMouseDown},
        {msgKey, ItemFrameKey},
        {msgControlKey, ItemFrameKey},
        {msgCtrlLetterKey, ItemFrameKey},
        {msgKeyString, ItemFrameKey},
        {msgRevealRect, ItemFrameRevealRect},
        {msgGetScrollUnits, ItemFrameGetScrollUnits},
        {msgDrawContents, ItemFrameDrawContents},
        {msgSetActiveView, ItemFrameSetActiveView},
        {msgSelectItem, ItemFrameSelectItem},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
