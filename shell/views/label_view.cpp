// shell/views/label_view.cpp: the label classes 'LBL ' and 'Lbl '. A label draws
// its owner's current name on every redraw and follows the place its owner
// gives it whenever its changes are committed. Each property setter changes
// only on a different value and then posts the change it needs.
#include "graphics/graphics.h"
#include "shell/views/labels.h"

namespace {

// Implements a one-line text view as message handlers over the rectangle view class. Setters and
// getters share one table that maps selectors to fields; a setter that changes a value posts a
// change, and the later commit asks the owner for the label's place, moves the bounds there and
// lets the superclass redraw. Drawing reads the same fields and asks the owner for its name each
// time, so the text itself is never stored. Registration must create the base label class before
// the one derived from it.
constexpr uint16_t kLabelMethodHint = 25;
// The name asked of the owner, a PascalString.
constexpr int32_t kNameBytes = 256;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }
LabelObject* Fields(ObjectHandle label) { return LabelOf(label); }
ObjectHandle OwnerOf(ObjectHandle label) { return Fields(label)->view.handler.owner; }

// Runs the superclass handler directly. Sending the same selector to the label would come back to
// the label's own handler and recurse without end. Only a1 is passed on; the other arguments
// arrive as 0.
intptr_t CallRectView(void* receiver, Selector selector, intptr_t a1 = 0) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, 0, 0, 0, 0, 0, 0, 0);
}

// Where the label belongs: its owner's answer when the owner places labels,
// else its bounds.
CoordRect PlaceOf(ObjectHandle label) {
    // Starting from the bounds gives a usable answer even when the owner answers the message but
    // leaves the rectangle untouched.
    CoordRect place = Fields(label)->view.bounds;
    ObjectHandle owner = OwnerOf(label);
    if (RespondsTo(owner, msgGetLabelRect)) Send(owner, msgGetLabelRect, Fields(label)->labelIndex, &place);
    return place;
}

// The superclass goes first and empties the bounds. The fields are then written directly, not
// through the setters, so that a new label posts no changes.
QRV_METHOD(LabelInit) {
    CallRectView(receiver, msgInit);
    LabelObject* label = Fields(Self(receiver));
    label->changed = 0;
    label->visible = 1;
    label->labelIndex = -1;
    label->style = kLabelFilledStyle;
    label->fontNumber = 0;
    label->fontSize = kDefaultTextSize;
    label->fontFace = 0;
    label->justify = kLabelCentred;
    label->foreColor = 0;
    label->backColor = 255;
    return 0;
}

// Registered for change notices and the mouse messages, so that the superclass's handling of them
// does not run for a label.
QRV_METHOD(AnswerZero) { return 0; }

QRV_METHOD(LabelCommitChanges) {
    ObjectHandle self = Self(receiver);
    CoordRect place = PlaceOf(self);
    // The move comes before the superclass commit, because that redraws whatever the bounds are at
    // that moment. An unchanged place costs nothing: msgSetRect returns at once on equal
    // rectangles.
    Send(self, msgSetRect, &place);
    CallRectView(receiver, msgCommitChanges, a1);
    return 0;
}

QRV_METHOD(LabelContainsPoint) {
    ObjectHandle self = Self(receiver);
    if (Fields(self)->visible == 0) return 0;
    // Tests the place the owner gives now, not the stored bounds, so a hit is right even before a
    // commit has moved the label.
    return RectHasPoint(*reinterpret_cast<const CoordPoint*>(a1), PlaceOf(self)) ? 1 : 0;
}

// The owner's name on the bottom line of the bounds. A label without an
// owner is asked no name and draws an empty text.
QRV_METHOD(LabelDraw) {
    ObjectHandle self = Self(receiver);
    const CoordRect update = *reinterpret_cast<const CoordRect*>(a1);
    CoordRect overlap{};
    // The overlap serves only as a test; once any part of the bounds needs drawing, the whole line
    // is drawn.
    if (Fields(self)->visible == 0 || !RectIntersect(Fields(self)->view.bounds, update, &overlap)) return 0;
    uint8_t name[kNameBytes] = {0};
    SendUnlessNull(OwnerOf(self), msgGetName, name);

    // A copy, since the messages sent below may move the label's block.
    const LabelObject label = *Fields(self);
    SetPortFontNumber(0, label.fontNumber);
    SetPortFontSize(0, label.fontSize);
    SetPortFontFace(0, label.fontFace);
    PortFontMetrics metrics{};
    GetPortFontMetrics(&metrics);
    // Measured only after the font, size and face are set, as the width depends on them. name[0]
    // is the length byte and the text starts at name + 1.
    const int16_t textWidth = TextRunWidth(name + 1, 0, name[0]);

    CoordRect line = label.view.bounds;
    line.top = static_cast<int16_t>(line.bottom - Send(self, msgGetLineHeight));
    if (label.style == kLabelNarrowStyle) {
        auto outer = reinterpret_cast<ObjectHandle>(SendUnlessNull(OwnerOf(self), msgGetOwner));
        const int16_t inset = SendUnlessNull(outer, msgGetStyle) == 1 ? 2 : 1;
        RectInset(&line, inset, 0);
    }
    // With a bottom of 50, a descent of 3 and a leading of 1, the baseline is 50 - 3 - 1 - 1 = 45.
    const auto baseline = static_cast<int16_t>(line.bottom - metrics.descent - metrics.leading - 1);
    int32_t start = line.left + 2;
    if (label.justify == kLabelRight) start = line.right - textWidth - 2;
    // For a line from 10 to 110 and a text 40 wide, centred starts at 10 + (100 - 40) / 2 = 40,
    // right at 110 - 40 - 2 = 68 and left at 12. A centred text 120 wide starts at 0 and overhangs
    // both ends by 10.
    if (label.justify == kLabelCentred) start = line.left + (line.right - line.left - textWidth) / 2;
    MovePenTo(PackPoint(static_cast<int16_t>(start), baseline));
    // The fill must precede the text, or it would cover it.
    if (label.style != kLabelOverStyle && label.style != kLabelNarrowStyle) {
        SetColorIndexes(-1, label.backColor);
        RectPaint(&line);
    }
    SetColorIndexes(-1, label.foreColor);
    // In this mode only the strokes of the letters are drawn, so the background shows between
    // them.
    SetPortTextMode(kModeOr);
    DrawTextRun(name + 1, 0, name[0]);
    ResetColors();
    return 0;
}

QRV_METHOD(LabelActivate) {
    ObjectHandle self = Self(receiver);
    if ((static_cast<uint8_t>(a1) != 0) == (Send(self, msgIsActive) != 0)) return 0;
    CallRectView(receiver, msgActivate, a1);
    return 0;
}

QRV_METHOD(LabelSetVisible) {
    ObjectHandle self = Self(receiver);
    if (static_cast<int32_t>(a1) == Fields(self)->visible) return 0;
    // Stored before the redraw is asked for, because the draw handler reads it: a label being
    // hidden then draws nothing there.
    Fields(self)->visible = static_cast<uint8_t>(a1);
    CoordRect bounds = Fields(self)->view.bounds;
    Send(self, msgRedrawArea, &bounds, 0);
    return 0;
}

// The field a setter or getter stands for, and the change a new value posts.
struct LabelProperty {
    Selector setter;
    Selector getter;
    int16_t LabelObject::*field;
    bool isRedrawOnly;
};

// The handlers find their field here by selector, so a new property needs a row here and both its
// selectors in the registration list.
constexpr LabelProperty kProperties[] = {
    {msgSetForeColor, msgGetForeColor, &LabelObject::foreColor, false},
    {msgSetBackColor, msgGetBackColor, &LabelObject::backColor, false},
    {msgSetStyle, msgGetStyle, &LabelObject::style, true},
    {msgSetFontNumber, msgGetFontNumber, &LabelObject::fontNumber, false},
    {msgSetFontSize, msgGetFontSize, &LabelObject::fontSize, false},
    {msgSetFontFace, msgGetFontFace, &LabelObject::fontFace, false},
    {msgSetTextJustify, msgGetTextJustify, &LabelObject::justify, true},
    {msgSetLabelIndex, msgGetLabelIndex, &LabelObject::labelIndex, false},
};

// Only the table's selectors are registered with these handlers.
const LabelProperty* PropertyFor(Selector selector) {
    for (const LabelProperty& property : kProperties) {
        if (property.setter == selector || property.getter == selector) return &property;
    }
    return nullptr;
}

// Values compare as 32-bit numbers with the field sign-extended.
QRV_METHOD(LabelSetProperty) {
    ObjectHandle self = Self(receiver);
    const LabelProperty* property = PropertyFor(selector);
    // Setting 65535 stores -1. Passing 65535 again still counts as a change, since it differs from
    // -1, while passing -1 does not.
    if (property == nullptr || static_cast<int32_t>(a1) == Fields(self)->*property->field) return 0;
    Fields(self)->*property->field = static_cast<int16_t>(a1);
    if (property->isRedrawOnly) {
        PostRedraw(self);
    } else {
        PostAllChanges(self);
    }
    Fields(self)->changed = 1;
    return 0;
}

QRV_METHOD(LabelGetProperty) {
    const LabelProperty* property = PropertyFor(selector);
    return property == nullptr ? 0 : Fields(Self(receiver))->*property->field;
}

QRV_METHOD(LabelGetLineHeight) {
    const LabelObject* label = Fields(Self(receiver));
    // The face fills the low 16 bits and the size the high 16: face 1 at size 12 gives 12 * 65536
    // + 1 = 786433. The casts to unsigned keep a negative face from spreading into the size.
    const auto faceAndSize = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(label->fontFace)) |
                                                  static_cast<uint32_t>(static_cast<uint16_t>(label->fontSize)) << 16);
    return FontLineHeight(label->fontNumber, faceAndSize);
}

// Keys and menu commands meant for a label go to the object it labels.
QRV_METHOD(LabelGetTarget) { return reinterpret_cast<intptr_t>(OwnerOf(Self(receiver))); }

QRV_METHOD(LabelSetTextStyleRecord) {
    ObjectHandle self = Self(receiver);
    // Copied first, because the setters send messages and the caller's record may lie in a block
    // that moves. Each masked value goes through its own setter, so equal values post nothing.
    const TextStyleRecord style = *reinterpret_cast<const TextStyleRecord*>(a2);
    if ((a1 & kTextStyleFont) != 0) Send(self, msgSetFontNumber, style.fontNumber);
    if ((a1 & kTextStyleFace) != 0) Send(self, msgSetFontFace, style.face);
    if ((a1 & kTextStyleSize) != 0) Send(self, msgSetFontSize, style.size);
    if ((a1 & kTextStyleAlignment) != 0) Send(self, msgSetTextJustify, style.alignment);
    return 0;
}

QRV_METHOD(LabelGetTextStyleRecord) {
    ObjectHandle self = Self(receiver);
    // The mask may be declined by passing 0 for a1; the record in a2 is required.
    if (a1 != 0) *reinterpret_cast<int16_t*>(a1) = kLabelTextStyleMask;
    auto* style = reinterpret_cast<TextStyleRecord*>(a2);
    style->fontNumber = static_cast<int16_t>(Send(self, msgGetFontNumber));
    style->face = static_cast<uint8_t>(Send(self, msgGetFontFace));
    style->size = static_cast<int16_t>(Send(self, msgGetFontSize));
    style->alignment = static_cast<int16_t>(Send(self, msgGetTextJustify));
    return 0;
}

}  // namespace

ClassRecord* RegisterLabelClasses() {
    ClassRecord* record =
        CreateClass(kLabelClassCode, kRectViewClassCode, sizeof(ClassRecord), kLabelMethodHint, sizeof(LabelObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, LabelInit},
        {msgChangeNotice, AnswerZero},
        {msgCommitChanges, LabelCommitChanges},
        {msgContainsPoint, LabelContainsPoint},
        {msgMouseDown, AnswerZero},
        {msgMouseStillDown, AnswerZero},
        {msgMouseUp, AnswerZero},
        {msgDraw, LabelDraw},
        {msgActivate, LabelActivate},
        {msgSetVisible, LabelSetVisible},
        {msgSetForeColor, LabelSetProperty},
        {msgSetBackColor, LabelSetProperty},
        {msgSetStyle, LabelSetProperty},
        {msgSetFontNumber, LabelSetProperty},
        {msgSetFontSize, LabelSetProperty},
        {msgSetFontFace, LabelSetProperty},
        {msgSetTextJustify, LabelSetProperty},
        {msgGetForeColor, LabelGetProperty},
        {msgGetBackColor, LabelGetProperty},
        {msgGetStyle, LabelGetProperty},
        {msgGetFontNumber, LabelGetProperty},
        {msgGetFontSize, LabelGetProperty},
        {msgGetFontFace, LabelGetProperty},
        {msgGetTextJustify, LabelGetProperty},
        {msgGetLineHeight, LabelGetLineHeight},
        {msgSetLabelIndex, LabelSetProperty},
        {msgGetLabelIndex, LabelGetProperty},
        {msgGetTarget, LabelGetTarget},
        {msgSetTextStyleRecord, LabelSetTextStyleRecord},
        {msgGetTextStyleRecord, LabelGetTextStyleRecord},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    // Made last because its superclass must already exist. It has the same object size and no
    // handlers of its own, so it inherits them all.
    if (CreateClass(kPluginLabelClassCode, kLabelClassCode, sizeof(ClassRecord), 0, sizeof(LabelObject)) == nullptr) {
        return nullptr;
    }
    return record;
}
