// stack/card_events.cpp: how the card turns the pointer, clicks and keys
// that its frame hands it into script messages, or into selectors sent to
// the card object under the pointer; and the card's selected part.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "stack/navigation.h"
#include "stack/stack_internal.h"

namespace {

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

int16_t NumberOf(ObjectHandle object) { return IsLiveObject(object) ? HeaderOf(object)->objectNumber : 0; }

ObjectHandle PartByNumber(ObjectHandle card, int16_t number) {
    if (number == 0) return nullptr;
    return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByID, 0, number));
}

// Answers the object selected in the end, or 0. The old part's end of
// editing may refuse; it then stays selected.
QRV_METHOD(CardSetSelectedPart) {
    ObjectHandle card = Self(receiver);
    CardPartObject* fields = CardOf(card);
    auto object = reinterpret_cast<ObjectHandle>(a1);
    if (!IsLiveObject(object)) object = nullptr;
    const int16_t number = NumberOf(object);
    if (number == fields->selectedPart) return reinterpret_cast<intptr_t>(object);
    if (object != nullptr && object != card && IsKindOf(object, kCardObjectClassCode) &&
        HeaderOf(object)->id != HeaderOf(card)->id) {
        return 0;
    }
    if (object != nullptr && object != card && Send(object, msgIsEditable) == 0) {
        return reinterpret_cast<intptr_t>(object);
    }
    ObjectHandle old = PartByNumber(card, fields->selectedPart);
    uint8_t oldEdited = 0;
    if (old != nullptr) {
        if (IsKindOf(old, kCardObjectClassCode)) oldEdited = CardObjectOf(old)->contentsEdited;
        if (CardOf(card)->editMode != 0) CardOf(card)->selectedPart = 0;
        const bool ending = IsKindOf(old, kCardObjectClassCode) && CardObjectOf(old)->endingEdit != 0;
        if (!ending && Send(old, msgEndEditing, 0) == 0 && IsLiveObject(old)) {
            CardOf(card)->selectedPart = NumberOf(old);
            object = old;
        }
    }
    Send(card, msgSetHilitedChunk, nullptr, 0, nullptr, 0, 0);
    fields = CardOf(card);
    if (object == nullptr) {
        fields->paintingPicture = 0;
        fields->selectedPart = 0;
    } else if (object != old) {
        fields->selectedPart = NumberOf(object);
        Send(object, msgEndEditing, 1);
    } else if (IsKindOf(old, kCardObjectClassCode)) {
        CardObjectOf(old)->contentsEdited = oldEdited;
    }
    Send(card, msgNotifyDependents, static_cast<intptr_t>(msgSetSelectedPart));
    return reinterpret_cast<intptr_t>(object);
}


const uint8_t* Text(const char* text) { return CToStaticPascal(text); }

// The class of the creatable layer kind of that index, or null.
ClassRecord* LayerKindClassAt(int16_t index) {
    if (index < 0) return nullptr;
    const uint8_t* entry = NameTableEntry(LayerKindTable(), index);
    if (entry == nullptr) return nullptr;
    // Records in a name table are not aligned: copy one out to read it.
    KindTableRecord record;
    std::memcpy(&record, entry, sizeof record);
    return record.classRecord;
}

void MessageTo(ObjectHandle object, const char* message) {
    if (IsLiveObject(object)) SendMessageToObject(object, Text(message), nullptr);
}

// The delivered-mouse-up mark: the still-down and up events of a click
// already ended reach nobody. The next mouse-down clears it.
bool gMouseUpDelivered = false;

CoordPoint PointAt(intptr_t unit) { return *reinterpret_cast<const CoordPoint*>(unit); }

bool InEditMode(ObjectHandle card) { return CardOf(card)->editMode != 0; }

// The application's tool mode of the browse tool.
constexpr intptr_t kBrowseToolMode = 1;
// The cursor property's numbers: the browse hand, and the watch that a
// finished script leaves behind.
constexpr int16_t kBrowseCursorNumber = 1201;
constexpr int16_t kWatchCursorNumber = 4;

// Pointer tracking on null events: the pointer in the card's coordinates
// and the frame's visible part of the card.
QRV_METHOD(CardIdle) {
    ObjectHandle card = Self(receiver);
    SendUnlessNull(ApplicationObject(), msgEndOfScript);
    SetPendingEffect(nullptr);
    const bool active = IsPlayerActive();
    CoordPoint point{};
    CoordRect visible = PartOf(card)->view.bounds;
    if (active) {
        Send(card, msgGetMouseLocation, &point);
        ObjectHandle frame = CurrentCardFrame();
        if (frame != nullptr) Send(frame, msgGetVisibleContentRect, &visible);
    }
    TrackPointer(card, active, point, visible);
    return 0;
}

void EndPressedUse(ObjectHandle card) {
    const int16_t pressed = CardOf(card)->pressedPart;
    if (pressed == 0) return;
    ObjectHandle part = PartByNumber(card, pressed);
    if (IsLiveObject(part) && HeaderOf(part)->useCount > 0) EndObjectUse(part);
}

QRV_METHOD(CardMouseDown) {
    ObjectHandle card = Self(receiver);
    gMouseUpDelivered = false;
    const CoordPoint local = PointAt(a1);
    const auto modifiers = static_cast<uint32_t>(a3);
    const auto clicks = static_cast<int32_t>(a4);
    CardOf(card)->lastClickPoint = local;
    ObjectHandle hit = PartAtPoint(card, local, false, (modifiers & 0x1000) != 0 ? 2 : 0);
    if (hit == nullptr) Send(card, msgSetHilitedChunk, nullptr, 0, nullptr, 0, 0);
    if (hit == nullptr) hit = card;
    const bool objectHit = hit != card;
    if (!InEditMode(card)) {
        if (reinterpret_cast<ObjectHandle>(Send(card, msgSetSelectedPart, hit)) != hit) return 0;
        EndPressedUse(card);
        if (objectHit) {
            CardOf(card)->pressedPart = NumberOf(hit);
            BeginObjectUse(hit);
            Send(hit, msgMouseDown, a1, a2, a3, a4);
        } else {
            CardOf(card)->pressedPart = 0;
            BeginObjectUse(card);
            MessageTo(card, clicks == 2 ? "doubleclick" : "mousedown");
        }
        return 0;
    }
    if (clicks >= 2) {
        ObjectHandle subject = objectHit ? hit : card;
        if (!objectHit && Send(ApplicationObject(), msgGetEditBackground) != 0) subject = CardOf(card)->background;
        EditObjectInfo(subject);
        return 0;
    }
    if (CheckUserLevel(kAuthoringLevel, true)) return 0;
    ObjectHandle frame = CurrentCardFrame();
    const intptr_t scale = frame != nullptr ? Send(frame, msgGetScale) : 1;
    ObjectHandle window = CurrentCardWindow();
    SendUnlessNull(window, msgDrawingBatch, 1);
    Send(card, msgSetSelectedPart, objectHit ? hit : nullptr);
    // A magnified view ends the selecting click at once; the rest of its
    // still-down and up events reach nobody.
    if (scale != 1 && scale != 0) {
        Send(card, msgMouseUp, a1, a2, a3);
        gMouseUpDelivered = true;
    }
    SendUnlessNull(window, msgDrawingBatch, 0);
    return 0;
}

// The cursor over the card: the part under the pointer chooses first; in
// browse mode the application's cursor property then decides, in edit mode
// the arrow. The card always answers 1.
QRV_METHOD(CardAdjustCursor) {
    ObjectHandle card = Self(receiver);
    const CoordPoint point = PointAt(a1);
    if (InEditMode(card)) {
        ObjectHandle hit = PartAtPoint(card, point, false, 0);
        ObjectHandle selected = PartByNumber(card, CardOf(card)->selectedPart);
        if (selected != nullptr && Send(selected, msgAcceptsEditCommands) == 0) {
            if (hit != nullptr && Send(hit, msgAdjustCursor, a1) != 0) return 1;
        } else if (selected == nullptr && CardOf(card)->paintingPicture == 1 && hit == nullptr) {
            if (SendUnlessNull(EditLayerPicture(card), msgAdjustCursor, a1) != 0) return 1;
        }
        UseArrowCursor();
        return 1;
    }
    ObjectHandle hit = PartAtPoint(card, point, true, 0);
    if (hit != nullptr && Send(hit, msgAdjustCursor, a1) != 0) return 1;
    ObjectHandle application = ApplicationObject();
    auto cursor = static_cast<int16_t>(SendUnlessNull(application, msgGetCursor));
    if (cursor == 0 || cursor == kWatchCursorNumber) {
        cursor = kBrowseCursorNumber;
        SendUnlessNull(application, msgSetCursor, cursor);
    }
    Handle image = CursorById(cursor);
    if (image != nullptr) UseCursor(static_cast<const CursorImage*>(HandleData(image)));
    return 1;
}

// Edit mode: the selection goes, every layer hears of the change, and the
// browse tool comes back when it ends.
QRV_METHOD(CardSetEditMode) {
    ObjectHandle card = Self(receiver);
    const uint8_t on = a1 != 0 ? 1 : 0;
    if (CardOf(card)->editMode == on) return 0;
    if (IsHighlightOwner(card)) ClearHighlightOwner();
    Send(card, msgSetSelectedPart, nullptr);
    CardOf(card)->editMode = on;
    for (int32_t n = 0; n <= CardOf(card)->objectCount; ++n) SendUnlessNull(GetCardPart(card, n), msgEditModeChanged, on);
    ObjectHandle background = CardOf(card)->background;
    if (IsLiveObject(background)) {
        for (int32_t n = 0; n <= BackgroundOf(background)->objectCount; ++n) {
            SendUnlessNull(GetBackgroundPart(card, n), msgEditModeChanged, on);
        }
    }
    if (on == 0) SetToolMode(kBrowseToolMode);
    return 0;
}

// The tool changed: edit mode is whether a tool other than browse is chosen.
QRV_METHOD(CardChangeNotice) {
    TrackSelectionHolder();
    const intptr_t tool = SendUnlessNull(ApplicationObject(), msgGetToolMode);
    Send(Self(receiver), msgSetEditMode, tool != kBrowseToolMode && tool != 0 ? 1 : 0);
    return 0;
}

bool ObjectSelected(ObjectHandle card) {
    const int16_t selected = CardOf(card)->selectedPart;
    return selected != 0 && selected != kCardPictureNumber && selected != kPictureLayerNumber;
}

// A key while a card object is selected in edit mode is refused.
QRV_METHOD(CardKey) {
    ObjectHandle card = Self(receiver);
    if (InEditMode(card) && ObjectSelected(card)) {
        AlertBeep(1);
        return 0;
    }
    return SendToPartBase(card, msgKey, a1, a2, a3);
}

QRV_METHOD(CardGetDeleteTarget) {
    ObjectHandle card = Self(receiver);
    if (InEditMode(card) && ObjectSelected(card)) return 0;
    return SendToPartBase(card, msgGetDeleteTarget, a1, a2, a3);
}

// Ctrl with the left and right arrows: the first and the last card.
QRV_METHOD(CardCtrlLetterKey) {
    ObjectHandle card = Self(receiver);
    const auto letter = static_cast<int16_t>(a1);
    const auto modifiers = static_cast<uint32_t>(a2);
    if ((modifiers & kModifierControl) != 0 && (letter == kArrowLeft || letter == kArrowRight)) {
        GoDestination destination{};
        destination.cardKind = letter == kArrowLeft ? kSelectFirst : kSelectLast;
        GoToDestination(destination, kGoModeCommand);
        return 0;
    }
    return SendToPartBase(card, msgCtrlLetterKey, a1, a2, a3);
}

QRV_METHOD(CardMouseStillDown) {
    ObjectHandle card = Self(receiver);
    if (gMouseUpDelivered) return 0;
    const int16_t pressed = CardOf(card)->pressedPart;
    if (pressed != 0) {
        SendUnlessNull(PartByNumber(card, pressed), msgMouseStillDown, a1, a2, a3);
    } else if (!InEditMode(card)) {
        MessageTo(card, "mousestilldown");
    }
    return 0;
}

QRV_METHOD(CardMouseUp) {
    ObjectHandle card = Self(receiver);
    if (gMouseUpDelivered) return 0;
    const int16_t pressed = CardOf(card)->pressedPart;
    if (pressed != 0) {
        EndPressedUse(card);
        CardOf(card)->pressedPart = 0;
        SendUnlessNull(PartByNumber(card, pressed), msgMouseUp, a1, a2, a3);
        return 0;
    }
    if (InEditMode(card)) return 0;
    if (HeaderOf(card)->useCount > 0) EndObjectUse(card);
    MessageTo(card, "mouseup");
    return 0;
}

bool IsTabStop(ObjectHandle object) {
    return IsLiveObject(object) && IsKindOf(object, kCardObjectClassCode) && CardObjectOf(object)->visible != 0 &&
           Send(object, msgTakesTabFocus) != 0;
}

// Tab order: the next visible object after from that takes the focus,
// background objects first, then the card's, wrapping to the first; null
// when none takes it.
ObjectHandle NextTabStop(ObjectHandle card, ObjectHandle from, bool backwards) {
    std::vector<ObjectHandle> walk;
    ObjectHandle background = CardOf(card)->background;
    const int32_t backgroundCount = IsLiveObject(background) ? BackgroundOf(background)->objectCount : 0;
    for (int32_t n = 1; n <= backgroundCount; ++n) walk.push_back(GetBackgroundPart(card, n));
    for (int32_t n = 1; n <= CardOf(card)->objectCount; ++n) walk.push_back(GetCardPart(card, n));
    if (backwards) std::reverse(walk.begin(), walk.end());
    ObjectHandle first = nullptr;
    // An object out of the order starts the walk at the first stop.
    bool passedFrom = std::find(walk.begin(), walk.end(), from) == walk.end();
    for (ObjectHandle object : walk) {
        if (object == from) {
            passedFrom = true;
            continue;
        }
        if (!IsTabStop(object)) continue;
        if (passedFrom) return object;
        if (first == nullptr) first = object;
    }
    return first;
}

QRV_METHOD(CardFocusNextField) {
    ObjectHandle card = Self(receiver);
    auto current = reinterpret_cast<ObjectHandle>(a1);
    if (current == nullptr) current = PartByNumber(card, CardOf(card)->selectedPart);
    // From a part that takes no focus the walk starts at the first stop.
    if (!IsTabStop(current)) current = nullptr;
    ObjectHandle chosen = NextTabStop(card, current, a2 != 0);
    if (chosen == nullptr) chosen = current;
    if (chosen == nullptr) return 0;
    Send(chosen, msgSetSelection, 0, 32767);
    return Send(card, msgSetSelectedPart, chosen);
}

// (part, backwards): the part Tab leads to from part; part itself when no
// other takes the focus.
QRV_METHOD(CardGetNextTabPart) {
    auto from = reinterpret_cast<ObjectHandle>(a1);
    ObjectHandle next = NextTabStop(Self(receiver), from, a2 != 0);
    return reinterpret_cast<intptr_t>(next != nullptr ? next : from);
}

const char* ArrowName(int16_t code) {
    switch (code) {
        case kArrowLeft:
            return "left";
        case kArrowRight:
            return "right";
        case kArrowUp:
            return "up";
        default:
            return "down";
    }
}

QRV_METHOD(CardControlKey) {
    ObjectHandle card = Self(receiver);
    const auto code = static_cast<int16_t>(a1);
    const auto modifiers = static_cast<uint32_t>(a2);
    if (code >= kArrowLeft && code <= kArrowDown) {
        // Two texts of their own: one static text would serve both.
        PascalString name;
        PascalString parameter;
        CToPascal("arrowkey", name);
        CToPascal(ArrowName(code), parameter);
        if (SendMessageToCard(name, parameter)) return 0;
        if (Send(ApplicationObject(), msgGetTextArrows) == 0 || (modifiers & kModifierAlt) != 0) {
            GoByArrowKey(code);
            return 0;
        }
    }
    return SendToPartBase(card, msgControlKey, a1, a2, a3);
}

QRV_METHOD(CardFunctionKey) {
    ObjectHandle card = Self(receiver);
    if (InEditMode(card)) {
        AlertBeep(1);
        return 0;
    }
    ObjectHandle selected = PartByNumber(card, CardOf(card)->selectedPart);
    // The key's text comes ending with a zero byte; script messages take a
    // PascalString.
    PascalString parameter;
    parameter[0] = 0;
    if (a1 != 0) {
        const auto* text = reinterpret_cast<const uint8_t*>(a1);
        const size_t length = strnlen(reinterpret_cast<const char*>(text), kPascalMaximum);
        BytesToPascal(text, static_cast<int32_t>(length), parameter);
    }
    SendMessageToObject(selected != nullptr ? selected : card, Text("functionkey"), parameter);
    return 0;
}

// (a, b): the remotekey command's two numbers reach the card's script as
// "a,b", a PascalString as script messages take their parameters.
QRV_METHOD(CardRemoteKey) {
    const std::string text =
        std::to_string(static_cast<int32_t>(a1)) + "," + std::to_string(static_cast<int32_t>(a2)) + "\r";
    PascalString parameter;
    BytesToPascal(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), parameter);
    SendMessageToObject(Self(receiver), Text("remotekey"), parameter);
    return 0;
}

QRV_METHOD(CardGetTarget) {
    ObjectHandle card = Self(receiver);
    ObjectHandle selected = PartByNumber(card, CardOf(card)->selectedPart);
    if (selected != nullptr) return Send(selected, msgGetTarget);
    if (CardOf(card)->paintingPicture == 1) return reinterpret_cast<intptr_t>(EditLayerPicture(card));
    return reinterpret_cast<intptr_t>(card);
}

// The card holds a point only while it is itself selected in edit mode.
QRV_METHOD(CardContainsPoint) {
    ObjectHandle card = Self(receiver);
    ObjectHandle current = CurrentCardPart();
    if (!InEditMode(card) || current == nullptr || CardOf(current)->selectedPart != 0 || current != card) return 0;
    return SendToPartBase(card, msgContainsPoint, a1, a2);
}

QRV_METHOD(CardActivate) {
    ObjectHandle card = Self(receiver);
    const bool on = a1 != 0;
    if (on == (Send(card, msgIsActive) != 0)) return 0;
    ObjectHandle background = CardOf(card)->background;
    for (int32_t n = 0; n <= CardOf(card)->objectCount; ++n) SendUnlessNull(GetCardPart(card, n), msgActivate, a1);
    if (IsLiveObject(background)) {
        for (int32_t n = 0; n <= BackgroundOf(background)->objectCount; ++n) {
            SendUnlessNull(GetBackgroundPart(card, n), msgActivate, a1);
        }
        if (on) BackgroundOf(background)->boundCardID = HeaderOf(card)->id;
    }
    return SendToPartBase(card, msgActivate, a1);
}

bool Meets(ObjectHandle part, const CoordRect& area, CoordRect* meeting) {
    if (!IsLiveObject(part)) return false;
    CoordRect drawn{};
    Send(part, msgGetDrawRect, &drawn);
    return RectIntersect(drawn, area, meeting);
}

// The part of meeting that an object paints opaquely. A class that knows
// its opaque part answers msgGetOpaqueArea (area, out copy, out opaque
// part), as a transparent button or field covers nothing; any other gives
// the plain view's msgGetContentRect.
CoordRect OpaquePart(ObjectHandle object, const CoordRect& meeting) {
    CoordRect opaque{0, 0, 0, 0};
    if (RespondsTo(object, msgGetOpaqueArea)) {
        CoordRect copy{0, 0, 0, 0};
        Send(object, msgGetOpaqueArea, &meeting, &copy, &opaque);
    } else {
        // (area, out still to draw, out covered): a plain view covers nothing.
        CoordRect visible{0, 0, 0, 0};
        Send(object, msgGetContentRect, &meeting, &visible, &opaque);
    }
    return opaque;
}

// The first entry to draw of a layer: above the topmost object that paints
// the whole area opaquely, else the picture unless it is hidden.
int32_t LayerStart(ObjectHandle card, bool cardLayer, int32_t count, bool pictureHidden, const CoordRect& area,
                   bool* covered) {
    for (int32_t n = count; n >= 1; --n) {
        ObjectHandle object = cardLayer ? GetCardPart(card, n) : GetBackgroundPart(card, n);
        CoordRect meeting{};
        if (!IsLiveObject(object) || CardObjectOf(object)->visible == 0 || !Meets(object, area, &meeting)) continue;
        if (RectsEqual(OpaquePart(object, meeting), area)) {
            *covered = true;
            return n;
        }
    }
    return pictureHidden ? 1 : 0;
}

void DrawLayer(ObjectHandle card, bool cardLayer, int32_t from, int32_t count, const CoordRect& area) {
    for (int32_t n = from; n <= count; ++n) {
        ObjectHandle part = cardLayer ? GetCardPart(card, n) : GetBackgroundPart(card, n);
        CoordRect meeting{};
        if (!Meets(part, area, &meeting)) continue;
        PushClipRect(meeting);
        Send(part, msgDraw, &meeting);
        PopClip();
    }
}

QRV_METHOD(CardDraw) {
    ObjectHandle card = Self(receiver);
    const CoordRect area = *reinterpret_cast<const CoordRect*>(a1);
    ObjectHandle background = CardOf(card)->background;
    const bool editBackground = Send(ApplicationObject(), msgGetEditBackground) != 0;
    const intptr_t style = SendUnlessNull(background, msgGetStyle);
    bool covered = false;
    int32_t cardFrom = 1;
    if (!editBackground) {
        cardFrom = LayerStart(card, true, CardOf(card)->objectCount, CardOf(card)->hidePicture != 0, area, &covered);
    }
    const int32_t backgroundCount = IsLiveObject(background) ? BackgroundOf(background)->objectCount : 0;
    const bool backgroundHidden = !IsLiveObject(background) || BackgroundOf(background)->hidePicture != 0;
    bool backgroundCovered = false;
    const int32_t backgroundFrom =
        covered ? backgroundCount + 1 : LayerStart(card, false, backgroundCount, backgroundHidden, area, &backgroundCovered);
    if (style != 0) {
        DrawBevelBoxResetColors(area, 4);
    } else {
        ResetColors();
        if (backgroundHidden) {
            CoordRect erased = area;
            RectErase(&erased);
        }
    }
    if (IsLiveObject(background)) DrawLayer(card, false, backgroundFrom, backgroundCount, area);
    if (!editBackground) DrawLayer(card, true, cardFrom, CardOf(card)->objectCount, area);
    return 0;
}

}  // namespace

void TrackPointer(ObjectHandle card, bool playerActive, CoordPoint point, const CoordRect& visible) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode)) return;
    if (!playerActive) {
        CardOf(card)->hoveredPart = 0;
        CardOf(card)->withinToggle = 0;
        MessageTo(card, "idle");
        return;
    }
    ObjectHandle hit = RectHasPoint(point, visible) ? PartAtPoint(card, point, true, 0) : nullptr;
    const int16_t number = NumberOf(hit);
    if (number != CardOf(card)->hoveredPart) {
        ObjectRef hitRef{};
        MakeObjectRef(hit, hitRef);
        const int16_t old = CardOf(card)->hoveredPart;
        CardOf(card)->hoveredPart = number;
        if (old != 0) MessageTo(PartByNumber(card, old), "mouseleave");
        if (hit != nullptr) MessageTo(ResolveObjectRef(hitRef), "mouseenter");
        return;
    }
    if (hit == nullptr || CardOf(card)->withinToggle != 0) {
        CardOf(card)->withinToggle = 0;
        MessageTo(card, "idle");
    } else {
        CardOf(card)->withinToggle = 1;
        MessageTo(hit, "mousewithin");
    }
}

ObjectHandle EditLayerPicture(ObjectHandle card) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode)) return nullptr;
    if (Send(ApplicationObject(), msgGetEditBackground) != 0) return GetBackgroundPart(card, 0);
    return GetCardPart(card, 0);
}

ObjectHandle PartAtPoint(ObjectHandle card, CoordPoint point, bool ignoreMode, int32_t flags) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode)) return nullptr;
    const bool editMode = CardOf(card)->editMode != 0;
    ObjectHandle application = ApplicationObject();
    const bool editBackground = SendUnlessNull(application, msgGetEditBackground) != 0;
    const intptr_t tool = SendUnlessNull(application, msgGetToolMode);
    if (ignoreMode || !editMode) flags = 0;
    ClassRecord* wanted = (flags & kPartAtToolClass) != 0 ? LayerKindClassAt(static_cast<int16_t>(tool - 2)) : nullptr;
    if ((flags & kPartAtToolClass) != 0 && wanted == nullptr) return nullptr;
    if ((flags & kPartAtEditedPicture) != 0 && tool == 2) return EditLayerPicture(card);
    auto matches = [&](ObjectHandle part) {
        if (!IsLiveObject(part) || Send(part, msgContainsPoint, &point) == 0) return false;
        return wanted == nullptr || IsKindOf(part, wanted->classCode);
    };
    const bool backgroundEdited = editMode && flags != 0 && editBackground;
    const bool onlyCardLayer = (flags & kPartAtCardLayerOnly) != 0;
    if (!backgroundEdited) {
        for (int32_t n = CardOf(card)->objectCount; n >= 0; --n) {
            ObjectHandle part = n == 0 ? card : GetCardPart(card, n);
            if (matches(part)) return part;
        }
        if (onlyCardLayer) return nullptr;
    }
    ObjectHandle background = CardOf(card)->background;
    if (!IsLiveObject(background)) return nullptr;
    for (int32_t n = BackgroundOf(background)->objectCount; n >= 0; --n) {
        ObjectHandle part = n == 0 ? background : GetBackgroundPart(card, n);
        if (matches(part)) return part;
    }
    return nullptr;
}

void ClearDeliveredMouseUp() { gMouseUpDelivered = false; }
bool MouseUpDelivered() { return gMouseUpDelivered; }

bool AddCardEventMethods(ClassRecord* record) {
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgIdle, CardIdle},
        {msgMouseDown, CardMouseDown},
        {msgMouseStillDown, CardMouseStillDown},
        {msgMouseUp, CardMouseUp},
        {msgDraw, CardDraw},
        {msgActivate, CardActivate},
        {msgControlKey, CardControlKey},
        {msgGetTarget, CardGetTarget},
        {msgSetSelectedPart, CardSetSelectedPart},
        {msgTabToField, CardFocusNextField},
        {msgGetNextTabPart, CardGetNextTabPart},
        {msgContainsPoint, CardContainsPoint},
        {msgFunctionKey, CardFunctionKey},
        {msgAdjustCursor, CardAdjustCursor},
        {msgSetEditMode, CardSetEditMode},
        {msgChangeNotice, CardChangeNotice},
        {msgKey, CardKey},
        {msgGetDeleteTarget, CardGetDeleteTarget},
        {msgCtrlLetterKey, CardCtrlLetterKey},
        {msgRemoteKey, CardRemoteKey},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return false;
    }
    return true;
}
