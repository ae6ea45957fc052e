// shell/window_objects/message_window.cpp: the message window class 'RMWH'. Its strip of
// tool cells follows the application's tool mode and background-editing
// flag; the part it refers to is kept as an ObjectRef, resolved again on
// every use, since the part may be gone since the last one.
#include <cstring>

#include "core/lists/name_table.h"
#include "core/objects/object_kinds.h"
#include "shell/events/cursors.h"
#include "shell/window_objects/message_windows.h"
#include "shell/window_objects/window_objects_internal.h"

namespace {

constexpr uint16_t kMessageWindowMethodHint = 24;
constexpr uint8_t kMessageWindowTitle[] = "\x0DMessageWindow";
constexpr int16_t kMessageWindowDefinition = 2;

// Strip geometry, in window coordinates.
constexpr int16_t kCellPitch = 24;
constexpr int16_t kStripLeft = 13;      // the first cell's left edge
constexpr int16_t kGroupGap = 4;        // before the first kind cell, and again after it
constexpr int16_t kCellTop = 2;
constexpr int16_t kCellBottom = 27;
// One more than the pitch, so neighbouring boxes share a one-pixel edge: cell 0 spans 13 to 38 and
// cell 1 starts at 37.
constexpr int16_t kCellWidth = 25;
constexpr int16_t kRedrawTop = 4;
constexpr int16_t kRedrawBottom = 20;
constexpr int16_t kRedrawWidth = 16;
// Added on every side of the 16-pixel area: for cell 0, left and right go from 13 and 29 to 5 and
// 37.
constexpr int16_t kRedrawGrowth = 8;
constexpr int16_t kDragBarReach = 9;    // a press at or left of this drags
// The drag keeps the pointer within the screen grown across, shrunk down.
constexpr int16_t kDragLimitGrowth = 24;
constexpr int16_t kDragLimitShrink = 4;
constexpr int16_t kDragBarLine = 10;
constexpr CoordRect kDragBarImageRect = {5, 0, 21, 16};
constexpr int16_t kCellHitHeight = 25;  // a press this far below the port's top still hits a cell
constexpr int16_t kImageInset = 4;      // the cell's picture inside its box, one more when pressed
// Where the strip ends: past the kind cells (all kinds shown), or past the
// part area (shown or hidden).
constexpr int16_t kAllKindsStripExtra = 90;
constexpr int16_t kStripEndPartAreaHidden = 117;
constexpr int16_t kStripEndPastPartArea = 118;
// The content view: its top, left and right margins in the port, and height.
constexpr int16_t kContentTop = 32;
constexpr int16_t kContentLeft = 15;
constexpr int16_t kContentRightMargin = 5;
constexpr int16_t kContentHeight = 17;
constexpr int16_t kPartAreaTopBand = 30;
constexpr int16_t kFirstKindCell = 3;   // cells 0 to 2: browse, information, card or background
constexpr int16_t kEditLevel = 5;
constexpr uint16_t kShiftModifier = 0x0200;
// Standard colours of the framed single cell.
constexpr int16_t kFramedCellColor = 194;
constexpr int16_t kFramedHighlightColor = 249;
// DrawBevelBoxResetColors's packed flags and width.
constexpr int32_t kBackgroundBevel = 4;
constexpr int32_t kCellBevelWidth = 3;

MessageWindowObject* Fields(void* receiver) { return MessageWindowOf(SelfOf(receiver)); }
CoordRect* RectArgument(intptr_t unit) { return reinterpret_cast<CoordRect*>(unit); }
CoordPoint* PointArgument(intptr_t unit) { return reinterpret_cast<CoordPoint*>(unit); }

// The window that the functions at the end of the file work on. SetMessageWindowObject sets it and
// MessageDispose clears it.
ObjectHandle gMessageWindowObject = nullptr;

// Ends a drawing batch of the window on every way out.
class DrawingBatch {
public:
    explicit DrawingBatch(ObjectHandle window) : window_(window) { Send(window_, msgDrawingBatch, 1); }
    ~DrawingBatch() { End(); }
    // May be called early, when the drawing must appear before something else happens; the
    // destructor then sends nothing more. The window is checked because what ran during the batch
    // may have disposed it.
    void End() {
        if (isOpen_ && IsLiveObject(window_)) Send(window_, msgDrawingBatch, 0);
        isOpen_ = false;
    }
    // A copy would send the end of the same batch a second time.
    DrawingBatch(const DrawingBatch&) = delete;
    DrawingBatch& operator=(const DrawingBatch&) = delete;

private:
    ObjectHandle window_;
    bool isOpen_ = true;
};

// Without a port the answer is a zero rectangle, so callers need no check of their own.
CoordRect PortRectOf(ObjectHandle window) {
    GraphicsPort* port = WindowPortOf(window);
    return port == nullptr ? CoordRect{} : port->portRect;
}

ObjectHandle MessageWindowPart(ObjectHandle window) { return ResolveObjectRef(MessageWindowOf(window)->referencedPart); }

// Cells 0 to 4 start at 13, 37, 61, 89 and 117: the first kind cell is set off by one gap and
// those after it by two. StripCellAtPoint takes the same gaps out again, so the two must change
// together.
int16_t StripCellLeft(int16_t i) {
    int16_t left = static_cast<int16_t>(kStripLeft + kCellPitch * i);
    if (i >= kFirstKindCell) left = static_cast<int16_t>(left + kGroupGap);
    if (i > kFirstKindCell) left = static_cast<int16_t>(left + kGroupGap);
    return left;
}

CoordRect StripCellRect(int16_t i) {
    const int16_t left = StripCellLeft(i);
    return CoordRect{kCellTop, left, kCellBottom, static_cast<int16_t>(left + kCellWidth)};
}

// A negative cell is ignored, so the -1 of StripCellOfTool can be passed straight in.
void RedrawStripCell(ObjectHandle window, int16_t i) {
    if (i < 0) return;
    const int16_t left = StripCellLeft(i);
    CoordRect area{kRedrawTop, left, kRedrawBottom, static_cast<int16_t>(left + kRedrawWidth)};
    RectInset(&area, -kRedrawGrowth, -kRedrawGrowth);
    Send(window, msgRedrawArea, &area, nullptr);
}

// The strip ends after the last kind cell, after the single kind cell, or after the part area.
// Five kinds give 24 * 5 + 90 = 210; a shown part area 200 wide gives 318.
int16_t StripEnd(ObjectHandle window) {
    const MessageWindowObject* fields = MessageWindowOf(window);
    if (fields->stripMode == kStripAllKinds) {
        return static_cast<int16_t>(kCellPitch * LayerKindCount() + kAllKindsStripExtra);
    }
    if (fields->partAreaHidden != 0) return kStripEndPartAreaHidden;
    return static_cast<int16_t>(fields->partArea.right - fields->partArea.left + kStripEndPastPartArea);
}

// Answers -1 for a point on no cell. While a part area shows, points in it can give numbers above
// the first kind cell; MessageMouseDown offers such points to the part before any cell is looked
// for.
int16_t StripCellAtPoint(ObjectHandle window, const CoordPoint& point) {
    const int16_t top = PortRectOf(window).top;
    if (point.v < top || point.v > top + kCellHitHeight || point.h <= kStripLeft || point.h >= StripEnd(window)) {
        return -1;
    }
    // Take out the gaps, the later one first, so that x counts cells only.
    int16_t x = static_cast<int16_t>(point.h - kStripLeft);
    // For h 120, x is 107, then 103, then 99, which is cell 4. A point in the gap before the first
    // kind cell counts with the cell to its left: h 87 gives 74, then 70, which is cell 2.
    if (x >= kCellPitch * (kFirstKindCell + 1)) x = static_cast<int16_t>(x - kGroupGap);
    if (x >= kCellPitch * kFirstKindCell) x = static_cast<int16_t>(x - kGroupGap);
    return static_cast<int16_t>(x / kCellPitch);
}

// Tool 1 is the browse cell. With all kinds shown, later tools sit one cell above their number, so
// tool 2 is cell 3; ReleasePressedCell relies on the reverse. In the other modes only one kind
// cell exists, and it stands for whichever tool is on.
int16_t StripCellOfTool(ObjectHandle window, int16_t tool) {
    if (tool < 0) return -1;
    if (tool == 1) return 0;
    return MessageWindowOf(window)->stripMode == kStripAllKinds ? static_cast<int16_t>(tool + 1) : kFirstKindCell;
}

// The rectangle may still hold an area while it is hidden, so the flag is tested first.
bool PointInPartArea(ObjectHandle window, const CoordPoint& point) {
    const MessageWindowObject* fields = MessageWindowOf(window);
    return fields->partAreaHidden == 0 && RectContainsPoint(point, fields->partArea);
}

ClassRecord* LayerKindClass(int16_t index) {
    const uint8_t* entry = NameTableEntry(LayerKindTable(), index);
    if (entry == nullptr) return nullptr;
    // Records in a name table are not aligned: copy one out to read it.
    KindTableRecord record;
    std::memcpy(&record, entry, sizeof record);
    return record.classRecord;
}

// Kind i is answered as -i, the form in which stripMode holds the kinds after the first; the
// drawing and clicking code negates it back. The class must match exactly, so a subclass of a
// listed kind does not count as that kind.
int16_t KindIndexOfPart(ObjectHandle part) {
    if (!IsLiveObject(part)) return -1;
    for (int16_t i = 0; i < LayerKindCount(); ++i) {
        if (LayerKindClass(i) == HeaderOf(part)->classRecord) return static_cast<int16_t>(-i);
    }
    return -1;
}

int16_t LayerKindImage(int16_t index) {
    ClassRecord* kindClass = LayerKindClass(index);
    if (kindClass == nullptr) return 0;
    // The message goes to the class, with the class record as receiver, since there may be no
    // object of the kind. The class number it answers serves as the id of the cell's picture.
    return static_cast<int16_t>(MethodOfClassId(0, kindClass->classCode, msgGetClassNumber)(
        kindClass, msgGetClassNumber, 0, 0, 0, 0, 0, 0, 0, 0));
}

void ApplyStandardColor(int16_t index) {
    ColorRgb rgb{};
    MacStandardColor(index, &rgb);
    ApplyForeColorRgb(rgb);
}

void DrawStripCell(int16_t image, int16_t i, const CoordRect& update, bool isSelected, bool isFramed) {
    const int16_t left = StripCellLeft(i);
    // A cell wholly to the left or right of the update area is skipped; cell 0 is, once the area
    // starts at 37 or beyond.
    if (left >= update.right || update.left >= left + kCellPitch) return;
    CoordRect box = StripCellRect(i);
    if (isFramed) {
        ApplyStandardColor(kFramedCellColor);
        RectPaint(&box);
        ApplyStandardColor(kFramedHighlightColor);
        MovePenTo(PackPoint(static_cast<int16_t>(box.left + 1), static_cast<int16_t>(box.bottom - 2)));
        DrawLineTo(static_cast<int16_t>(box.left + 1), static_cast<int16_t>(box.top + 1));
        DrawLineTo(static_cast<int16_t>(box.right - 2), static_cast<int16_t>(box.top + 1));
        // The light line along the left and top edges is done, and the colours go back to normal
        // so that the frame is not drawn in the highlight colour.
        ResetColors();
        RectFrame(&box);
    } else {
        // The bevel width sits in the upper 16 bits and the pressed flag in the lower ones.
        DrawBevelBoxResetColors(box, (kCellBevelWidth << 16) | (isSelected ? kBevelPressed : 0));
    }
    CoordRect imageRect = box;
    const int16_t inset = isSelected ? kImageInset + 1 : kImageInset;
    // The inset applies to all four sides, so the 25-pixel box leaves a picture of 17 pixels, or
    // 15 when selected.
    RectInset(&imageRect, inset, inset);
    DrawCursorImageById(image, imageRect);
}

// Must run after every change of the port's size, since contentRect is derived from it. A port
// from 0 to 800 gives content from 15 to 795 across and 32 to 49 down.
void RecomputeContentRect(ObjectHandle window) {
    const CoordRect port = PortRectOf(window);
    MessageWindowObject* fields = MessageWindowOf(window);
    const auto top = static_cast<int16_t>(port.top + kContentTop);
    fields->contentRect = CoordRect{top, static_cast<int16_t>(port.left + kContentLeft),
                                    static_cast<int16_t>(top + kContentHeight),
                                    static_cast<int16_t>(port.right - kContentRightMargin)};
    // The view is given a local copy, not a pointer into this window's fields.
    CoordRect content = fields->contentRect;
    SendUnlessNull(fields->contentView, msgSetRect, &content);
}

// The window's normal place: the full width of the screen at its top, with a fixed height.
void MessageWindowScreenRect(CoordRect* out) {
    GetScreenRect(out);
    out->bottom = static_cast<int16_t>(out->top + kMessageWindowHeight);
}

// The steps depend on each other: the offscreen setting precedes msgCreateWindow, and the fields,
// above all the null content view, are set before msgSetRect, because MessageSetRect sends to the
// content view.
QRV_METHOD(MessageInit) {
    ObjectHandle self = SelfOf(receiver);
    CallInherited(kWindowObjectClassCode, receiver, msgInit);
    Send(self, msgSetOffscreen, 1);
    Send(self, msgCreateWindow);
    MessageWindowObject* fields = MessageWindowOf(self);
    fields->tool = 1;
    fields->stripMode = kStripAllKinds;
    fields->pressedCell = 0;
    fields->pressedHilite = 0;
    fields->partAreaHidden = 1;
    fields->backgroundShown = 0;
    fields->tracking = kTrackingNothing;
    RectZero(&fields->partArea);
    fields->contentView = nullptr;
    MakeObjectRef(nullptr, fields->referencedPart);
    fields->window.showAllowed = 1;
    // Null while 'STIP' is not registered: sends to it answer 0.
    ObjectHandle strip = NewObject(kStripClassCode);
    // The fields are looked up again, since NewObject allocates and the earlier pointer may not
    // outlast it.
    MessageWindowOf(self)->stripObject = strip;
    SendUnlessNull(strip, msgSetStripWindow, self);
    // As a dependent, the strip object hears the msgNotifyDependents sent on mouse presses and
    // when the message content changes.
    if (strip != nullptr) Send(self, msgAddDependent, strip);
    auto* classRecord = reinterpret_cast<WindowClassRecord*>(HeaderOf(self)->classRecord);
    // The default rectangle belongs to the class record, so this replaces the small one from
    // MessageInitClass for the whole class, not just for this object.
    MessageWindowScreenRect(&classRecord->defaultRect);
    CoordRect rect = classRecord->defaultRect;
    Send(self, msgSetRect, &rect);
    return 0;
}

// The strip object belongs to this window and goes with it once the use count is zero. The global
// is cleared first, so code running during the disposal no longer finds the window through it. The
// content view is not disposed here.
QRV_METHOD(MessageDispose) {
    ObjectHandle self = SelfOf(receiver);
    if (HeaderOf(self)->useCount == 0) {
        if (gMessageWindowObject == self) gMessageWindowObject = nullptr;
        ObjectHandle strip = MessageWindowOf(self)->stripObject;
        MessageWindowOf(self)->stripObject = nullptr;
        SendUnlessNull(strip, msgDispose);
    }
    return CallInherited(kWindowObjectClassCode, receiver, msgDispose);
}

// The inherited method comes first because the content rectangle is worked out from the port it
// resizes.
QRV_METHOD(MessageSetRect) {
    CallInherited(kWindowObjectClassCode, receiver, msgSetRect, a1);
    RecomputeContentRect(SelfOf(receiver));
    return 0;
}

QRV_METHOD(MessageWindowMoved) {
    CallInherited(kWindowObjectClassCode, receiver, msgWindowMoved, a1, a2);
    RecomputeContentRect(SelfOf(receiver));
    return 0;
}

// a1 is the sender and a3 the setting that changed. From the application only the tool mode,
// background editing and the screen lock matter; a notice from any other sender goes straight to
// the visibility and the posting of changes at the end.
QRV_METHOD(MessageChangeNotice) {
    ObjectHandle self = SelfOf(receiver);
    ObjectHandle application = ApplicationObject();
    if (application != nullptr && reinterpret_cast<ObjectHandle>(a1) == application) {
        const auto setting = static_cast<Selector>(a3);
        if (setting == msgSetToolMode) {
            Send(self, msgSetStripTool, Send(application, msgGetToolMode));
            return 0;
        }
        if (setting == msgSetEditBackground) {
            // The referenced part belonged to the layer edited until now, so it is let go before
            // the changes are posted.
            Send(self, msgSetReferencedPart, nullptr);
            PostAllChanges(self);
            return 0;
        }
        if (setting != msgSetLockScreen) return 0;
        // On unlocking, the whole window is redrawn. Locking and unlocking both go on to the
        // visibility check below.
        if (Send(application, msgGetLockScreen) == 0) {
            CoordRect whole = PortRectOf(self);
            RectMoveTo(&whole, CoordPoint{0, 0});
            Send(self, msgRedrawArea, &whole, nullptr);
        }
    }
    Send(self, msgApplyVisibility);
    PostAllChanges(self);
    return 0;
}

// The content view is asked first, or the part when the pointer is over its area, then the
// inherited method, and the arrow is the last resort. The content view gets the point in window
// coordinates, unlike that of a document window.
QRV_METHOD(MessageAdjustCursor) {
    ObjectHandle self = SelfOf(receiver);
    const CoordPoint point = *PointArgument(a1);
    const MessageWindowObject* fields = MessageWindowOf(self);
    if (RectContainsPoint(point, fields->contentRect)) {
        if (SendUnlessNull(fields->contentView, msgAdjustCursor, a1) != 0) return 1;
    } else if (PointInPartArea(self, point)) {
        // Events for the part are wrapped in msgMessageWindowEvent, with the real selector as
        // first argument, so the part can tell them from events on the card.
        if (SendUnlessNull(MessageWindowPart(self), msgMessageWindowEvent, msgAdjustCursor, a1) != 0) return 1;
    }
    if (CallInherited(kWindowObjectClassCode, receiver, msgAdjustCursor, a1) == 0) UseArrowCursor();
    return 1;
}

QRV_METHOD(MessageMouseDown) {
    ObjectHandle self = SelfOf(receiver);
    // Cleared before any early return, so that after a refused press or a drag the later
    // msgMouseStillDown and msgMouseUp reach no cell, part or content.
    MessageWindowOf(self)->tracking = kTrackingNothing;
    const CoordPoint global = *PointArgument(a2);
    // Global points are in the frame window's client coordinates; the
    // window under a point is found in the screen's.
    POINT onScreen{global.h, global.v};
    if (HWND frame = FrameWindowHandle(); frame != nullptr) ClientToScreen(frame, &onScreen);
    WindowPortRecord* under = nullptr;
    if (FindWindowAtPoint(PackPoint(static_cast<int16_t>(onScreen.x), static_cast<int16_t>(onScreen.y)), &under) !=
        kInWindowContent) {
        return 0;
    }
    const CoordPoint local = *PointArgument(a1);
    if (local.h <= kDragBarReach) {
        CoordRect limit;
        GetScreenRect(&limit);
        // A negative inset grows the rectangle: a screen of 800 by 600 allows the pointer from -24
        // to 824 across and from 4 to 596 down.
        RectInset(&limit, -kDragLimitGrowth, kDragLimitShrink);
        DragWindowPort(MessageWindowOf(self)->window.windowRecord, global, &limit);
        return 0;
    }
    Send(self, msgNotifyDependents, 0, msgMouseDown);
    if (PointInPartArea(self, local)) {
        SendUnlessNull(MessageWindowPart(self), msgMessageWindowEvent, msgMouseDown, a1, a2, a3, a4);
        // Remembers who got the press, so that the part also gets the movement and the release,
        // wherever the pointer has gone by then.
        MessageWindowOf(self)->tracking = kTrackingPart;
        return 0;
    }
    Send(self, msgClickInWindowFrame, a1, a2, a3, a4);
    return 0;
}

// A double click on a kind cell makes a part of that kind on the current card.
void MakePartOfKind(int16_t kindIndex) {
    ClassRecord* kind = LayerKindClass(kindIndex);
    if (kind == nullptr) return;
    CreatePartOnCard(CurrentCard(), kind);
}

// CheckUserLevel answers true when it refuses.
bool IsEditLevelAllowed() { return !CheckUserLevel(kEditLevel, false); }

void ClearCardSelection() { SendUnlessNull(CurrentCard(), msgSetSelectedPart, 0); }

// Settles the card's selection before the content view gets the press. Nothing happens if the view
// already holds the selection. Otherwise unfinished paint text is ended, a background active under
// a selected bitmap is detached, or the card's selected part is simply deselected.
void ClickInContent(ObjectHandle contentView) {
    ObjectHandle holder = GetSelectionHolder();
    if (holder != nullptr && holder == contentView) return;
    ObjectHandle card = CurrentCard();
    ObjectHandle selected = reinterpret_cast<ObjectHandle>(SendUnlessNull(card, msgGetSelectedPart));
    if (holder != nullptr && IsKindOf(holder, kPaintTextClassCode)) {
        // Without a selected part the paint text goes into the layer it is
        // typed on first.
        if (selected == nullptr) FinishLayerPaintText(EventHandlerOf(holder)->owner);
        ClearHighlightOwner();
        // A selected part is deselected only after the highlight owner is cleared.
        if (selected != nullptr) ClearCardSelection();
        return;
    }
    if (holder == nullptr && IsLiveObject(selected) && IsKindOf(selected, kBitmapClassCode)) {
        ObjectHandle background = CurrentBackground();
        if (IsLiveObject(background) && Send(background, msgIsActive) != 0) {
            // The background is switched off and loses both its owner and its next handler, so it
            // no longer passes events along the chain.
            Send(background, msgActivate, 0);
            Send(background, msgSetOwner, 0);
            Send(background, msgSetNextHandler, 0);
        }
        ClearHighlightOwner();
        return;
    }
    ClearCardSelection();
}

// A press on a cell only records and highlights it; the action waits for ReleasePressedCell. A
// press in the content goes on to the content view, and one anywhere else is dropped.
QRV_METHOD(MessageClickInWindowFrame) {
    ObjectHandle self = SelfOf(receiver);
    MessageWindowOf(self)->tracking = kTrackingNothing;
    BringCardWindowToFront();
    const CoordPoint local = *PointArgument(a1);
    const int16_t cell = StripCellAtPoint(self, local);
    if (cell >= 0) {
        // a4 is 2 for a double click. With all kinds shown, cell 5 makes a part of kind 2; in a
        // single-kind mode of -2 the one kind cell makes that same kind. The first kind is not
        // made in either case. Any other cell ignores the double click.
        if (a4 == 2 && IsEditLevelAllowed()) {
            const int16_t mode = MessageWindowOf(self)->stripMode;
            if (mode == kStripAllKinds) {
                if (cell > kFirstKindCell) MakePartOfKind(static_cast<int16_t>(cell - kFirstKindCell));
            } else if (cell == kFirstKindCell && mode != kStripFirstKind) {
                MakePartOfKind(static_cast<int16_t>(-mode));
            }
            return 0;
        }
        // The browse and information cells work at every user level; the rest need the edit level.
        if (cell >= 2 && !IsEditLevelAllowed()) return 0;
        MessageWindowObject* fields = MessageWindowOf(self);
        fields->pressedCell = cell;
        fields->pressedHilite = 1;
        fields->tracking = kTrackingStripCell;
        RedrawStripCell(self, cell);
        return 0;
    }
    if (!RectContainsPoint(local, MessageWindowOf(self)->contentRect)) return 0;
    // Runs before the view gets the press. The content view is then read from the fields again,
    // since changing the selection can run other code.
    ClickInContent(MessageWindowOf(self)->contentView);
    SendUnlessNull(MessageWindowOf(self)->contentView, msgMouseDown, a1, a2, a3, a4);
    MessageWindowOf(self)->tracking = kTrackingContent;
    return 0;
}

QRV_METHOD(MessageMouseStillDown) {
    ObjectHandle self = SelfOf(receiver);
    Send(self, msgNotifyDependents, 0, msgMouseStillDown);
    MessageWindowObject* fields = MessageWindowOf(self);
    switch (fields->tracking) {
        case kTrackingStripCell: {
            // The highlight follows the pointer on and off the pressed cell, and the cell is
            // redrawn only when that changes, not at each call.
            const bool isOver = StripCellAtPoint(self, *PointArgument(a1)) == fields->pressedCell;
            if (isOver != (fields->pressedHilite != 0)) {
                fields->pressedHilite = isOver ? 1 : 0;
                RedrawStripCell(self, fields->pressedCell);
            }
            break;
        }
        case kTrackingPart:
            SendUnlessNull(MessageWindowPart(self), msgMessageWindowEvent, msgMouseStillDown, a1, a2, a3);
            break;
        case kTrackingContent:
            SendUnlessNull(fields->contentView, msgMouseStillDown, a1, a2, a3);
            break;
        default:
            break;
    }
    return 0;
}

// The object the information cell edits.
ObjectHandle InformationObject(ObjectHandle self) {
    ObjectHandle card = CurrentCard();
    const int16_t mode = MessageWindowOf(self)->stripMode;
    // In these modes the strip stands for a selected part, so that part is edited. Otherwise it is
    // the card, or its background while the background is being edited.
    if (mode != kStripAllKinds && mode != kStripFirstKind) {
        return reinterpret_cast<ObjectHandle>(SendUnlessNull(card, msgGetSelectedPart));
    }
    if (Send(ApplicationObject(), msgGetEditBackground) != 0) return CurrentBackground();
    return card;
}

// Carries out the pressed cell's action. The batch comes by reference so that the information cell
// can end it before a dialog or script editor opens.
void ReleasePressedCell(ObjectHandle self, DrawingBatch& batch, uint16_t modifiers) {
    MessageWindowObject* fields = MessageWindowOf(self);
    fields->pressedHilite = 0;
    const int16_t cell = fields->pressedCell;
    if (cell == 0) {
        ObjectHandle card = CurrentCard();
        // The lock holds back the card's drawing while the selection, the tool and the strip mode
        // change, so that they show together. The card is kept in a variable so that the same one
        // is unlocked.
        BeginUpdateLock(card);
        ClearCardSelection();
        SetToolMode(1);
        Send(self, msgSetStripMode, kStripAllKinds);
        EndUpdateLock(card);
    } else if (cell == 1) {
        // The cell is drawn released and the batch ended now, or it would look pressed for as long
        // as the information is open.
        RedrawStripCell(self, cell);
        batch.End();
        ObjectHandle object = InformationObject(self);
        if (object == nullptr) return;
        // A plain click opens the object's information; with Shift it opens the script, if the
        // user level allows editing.
        if ((modifiers & kShiftModifier) == 0) {
            EditObjectInfo(object);
        } else if (IsEditLevelAllowed()) {
            Send(object, msgEditScript);
        }
    } else if (cell == 2) {
        ClearCardSelection();
        ObjectHandle application = ApplicationObject();
        // Switches between card and background. The strip itself is not touched here: it follows
        // when the application's notice reaches MessageChangeNotice.
        Send(application, msgSetEditBackground, Send(application, msgGetEditBackground) == 0 ? 1 : 0);
    } else if (fields->stripMode == kStripAllKinds) {
        // The reverse of StripCellOfTool: cell 3 selects tool 2.
        SetToolMode(cell - 1);
    } else if (cell == kFirstKindCell) {
        // In a single-kind mode this cell brings back the part area; MessageSetPartAreaHidden
        // refuses if there is no part to show.
        Send(self, msgSetPartAreaHidden, 0);
    }
}

QRV_METHOD(MessageMouseUp) {
    ObjectHandle self = SelfOf(receiver);
    DrawingBatch batch(self);
    switch (MessageWindowOf(self)->tracking) {
        case kTrackingStripCell:
            // Still highlighted means released over the same cell. A release elsewhere does
            // nothing, which lets the user back out of a press.
            if (MessageWindowOf(self)->pressedHilite != 0) ReleasePressedCell(self, batch, static_cast<uint16_t>(a3));
            break;
        case kTrackingPart:
            // The part handles the release outside the batch, so what it draws is not held back.
            batch.End();
            SendUnlessNull(MessageWindowPart(self), msgMessageWindowEvent, msgMouseUp, a1, a2, a3);
            break;
        case kTrackingContent:
            SendUnlessNull(MessageWindowOf(self)->contentView, msgMouseUp, a1, a2, a3);
            break;
        default:
            break;
    }
    return 0;
}

// Keeps the window in front by raising it at idle time. While the strip object's own window is
// visible, that one is raised instead.
QRV_METHOD(MessageIdle) {
    ObjectHandle self = SelfOf(receiver);
    WindowPortRecord* record = MessageWindowOf(self)->window.windowRecord;
    if (record == nullptr || record->visible == 0) return 0;
    WindowPortRecord* front = FrontWindow();
    if (front == nullptr || front->kind <= 0) return 0;
    ObjectHandle strip = MessageWindowOf(self)->stripObject;
    auto* stripRecord = reinterpret_cast<WindowPortRecord*>(SendUnlessNull(strip, msgGetWindowRecord));
    if (stripRecord != nullptr && SendUnlessNull(strip, msgGetVisible) != 0) record = stripRecord;
    BringWindowToFront(record);
    return 0;
}

void DrawStrip(ObjectHandle self, const CoordRect& update) {
    const MessageWindowObject* fields = MessageWindowOf(self);
    // Here -1 means that no cell is pressed. Both fields are tested because tracking keeps its
    // value after the release, while pressedHilite is cleared.
    const int16_t pressed = fields->tracking == kTrackingStripCell && fields->pressedHilite != 0
                                ? fields->pressedCell
                                : static_cast<int16_t>(-1);
    const int16_t toolCell = StripCellOfTool(self, fields->tool);
    const bool isBackground = Send(ApplicationObject(), msgGetEditBackground) != 0;
    DrawStripCell(kStripImageBrowse, 0, update, pressed == 0 || toolCell == 0, false);
    DrawStripCell(kStripImageInfo, 1, update, pressed == 1, false);
    DrawStripCell(isBackground ? kStripImageBackground : kStripImageCard, 2, update, pressed == 2, false);
    const int16_t mode = fields->stripMode;
    if (mode == kStripAllKinds) {
        for (int16_t i = 0; i < LayerKindCount(); ++i) {
            const auto cell = static_cast<int16_t>(i + kFirstKindCell);
            DrawStripCell(LayerKindImage(i), cell, update, toolCell == cell || pressed == cell, false);
        }
        return;
    }
    // Only the referenced part's kind is shown, framed and drawn as selected. A mode of -3 gives
    // kind 3.
    DrawStripCell(LayerKindImage(mode == kStripFirstKind ? 0 : static_cast<int16_t>(-mode)), kFirstKindCell, update,
                  true, true);
    CoordRect shown{};
    // The part is asked to draw only where its area meets the update area, and not at all while
    // hidden.
    if (fields->partAreaHidden != 0 || !RectIntersect(fields->partArea, update, &shown)) return;
    const CoordRect partArea = fields->partArea;
    SendUnlessNull(MessageWindowPart(self), msgDrawInMessageWindow, &shown);
    // The line along the area's bottom is drawn after the part, so the part cannot paint over it.
    MovePenTo(PackPoint(partArea.left, static_cast<int16_t>(partArea.bottom - 1)));
    DrawLineTo(static_cast<int16_t>(partArea.right - 1), static_cast<int16_t>(partArea.bottom - 1));
}

// Painted from back to front: the bevelled background, the drag bar, the strip, then the content.
// The background covers the whole update area, so each of the others that the area touches has to
// be drawn again.
QRV_METHOD(MessageDraw) {
    ObjectHandle self = SelfOf(receiver);
    const CoordRect update = *RectArgument(a1);
    DrawBevelBoxResetColors(update, kBackgroundBevel);
    if (update.left < kStripDragBarRight && update.right >= 0) {
        DrawCursorImageById(kStripImageDragBar, kDragBarImageRect);
        MovePenTo(PackPoint(kDragBarLine, 0));
        DrawLineTo(kDragBarLine, kMessageWindowHeight);
    }
    if (update.top <= kCellBottom) DrawStrip(self, update);
    const CoordRect content = MessageWindowOf(self)->contentRect;
    CoordRect reach = content;
    // The bevel lies within three pixels around the content. For content from 32 to 49 down, this
    // reaches from 29 to 52, while the erased area below runs from 30 to 51.
    RectInset(&reach, -3, -3);
    CoordRect meet{};
    if (!RectIntersect(reach, update, &meet)) return 0;
    CoordRect erased = content;
    RectInset(&erased, 0, -2);
    RectErase(&erased);
    // An update of exactly the content, as when only its text changes, leaves the bevel alone.
    if (!RectsEqual(update, content)) DrawBevelFrameResetColors(reach);
    ObjectHandle view = MessageWindowOf(self)->contentView;
    if (view != nullptr) {
        CoordRect drawn = update;
        Send(view, msgDraw, &drawn);
    }
    return 0;
}

// The part becomes the referenced part and fills in the part area.
void ReferToPart(ObjectHandle self, ObjectHandle part) {
    // Must come first, because it empties the part area and tells the old part to leave. The new
    // part then fills in its rectangle through a local copy, which is stored directly, without the
    // redraw that msgSetPartArea would cause.
    Send(self, msgSetReferencedPart, part);
    CoordRect area = MessageWindowOf(self)->partArea;
    Send(part, msgEnterMessageWindow, &area, self);
    MessageWindowOf(self)->partArea = area;
}

// Brings the strip in line with the application and the card: first the background flag, then the
// part referred to and the mode that follows from it, then the tool, and last the inherited work.
QRV_METHOD(MessageCommitChanges) {
    ObjectHandle self = SelfOf(receiver);
    DrawingBatch batch(self);
    ObjectHandle application = ApplicationObject();
    const uint8_t isBackground = Send(application, msgGetEditBackground) != 0 ? 1 : 0;
    if (isBackground != MessageWindowOf(self)->backgroundShown) {
        RedrawStripCell(self, 2);
        MessageWindowOf(self)->backgroundShown = isBackground;
        Send(self, msgSetReferencedPart, nullptr);
    }
    // Read only now, because dropping the referenced part above can itself set the mode.
    int16_t mode = MessageWindowOf(self)->stripMode;
    const auto tool = static_cast<int16_t>(Send(application, msgGetToolMode));
    // The browse tool falls back to showing all kinds, unless a part taken up below sets another
    // mode.
    if (tool == 1) mode = kStripAllKinds;
    ObjectHandle card = CurrentCard();
    ObjectHandle selected = reinterpret_cast<ObjectHandle>(SendUnlessNull(card, msgGetSelectedPart));
    if (selected != nullptr) {
        // A part that may not be modified is not taken up, even when it is selected.
        if (IsModifyForbidden(selected)) {
            mode = kStripAllKinds;
        } else if (selected != MessageWindowPart(self)) {
            // Reached only for a part that is not yet the referenced one, so one already taken up
            // is not entered again at each commit. It must also be in edit mode.
            if (Send(selected, msgGetEditMode) != 0) {
                ReferToPart(self, selected);
                const int16_t kind = KindIndexOfPart(selected);
                // Only kind 0 answers zero or more and so gives mode 2; kind 3 answers -3, which
                // is kept as the mode.
                mode = kind >= 0 ? static_cast<int16_t>(kind + 2) : kind;
            } else {
                mode = kStripAllKinds;
            }
        }
    } else if (card != nullptr && !IsModifyForbidden(card) && card != MessageWindowPart(self)) {
        // With nothing selected the card itself can be the referenced part, under the first kind's
        // cell.
        if (Send(card, msgGetEditMode) != 0 && Send(card, msgIsHandledWhole) == 0) {
            ReferToPart(self, card);
            mode = kStripFirstKind;
        } else {
            mode = kStripAllKinds;
        }
    }
    MessageWindowObject* fields = MessageWindowOf(self);
    if (tool != fields->tool) {
        // Both the old tool's cell and the new one are redrawn, the first to lose its highlight
        // and the second to gain it.
        RedrawStripCell(self, StripCellOfTool(self, fields->tool));
        RedrawStripCell(self, StripCellOfTool(self, tool));
        MessageWindowOf(self)->tool = tool;
    }
    if (mode != MessageWindowOf(self)->stripMode) {
        MessageWindowOf(self)->stripMode = mode;
        // The mode is stored first, so the msgSetStripMode that this send leads to finds nothing
        // to change and returns at once.
        if (mode == kStripAllKinds) Send(self, msgSetReferencedPart, nullptr);
    }
    CallInherited(kWindowObjectClassCode, receiver, msgCommitChanges, a1);
    return 0;
}

// Hiding whenever showing is allowed would hide the window at every change
// notice, so a shown message window could never stay shown: it shows while
// it is visible and allowed to, as every window does.
QRV_METHOD(MessageApplyVisibility) {
    const WindowObject& window = Fields(receiver)->window;
    if (window.visible == 0 || window.showAllowed == 0) {
        HideWindowPort(window.windowRecord);
    } else {
        RevealWindow(window.windowRecord);
    }
    if (SelfOf(receiver) == gMessageWindowObject) {
        // Done after hiding or revealing, because MessageBoxKeyHandler looks at the port's visible
        // flag. The application's next handler thus becomes the box while the window shows, and
        // null once it is hidden.
        SendUnlessNull(ApplicationObject(), msgSetNextHandler, MessageBoxKeyHandler());
    }
    return 0;
}

// Registered for msgNotifyWindow, so that message ends here and the inherited method does not run.
QRV_METHOD(AnswerZero) { return 0; }
QRV_METHOD(AnswerOne) { return 1; }

QRV_METHOD(MessageSetStripMode) {
    ObjectHandle self = SelfOf(receiver);
    const auto mode = static_cast<int16_t>(a1);
    if (mode == MessageWindowOf(self)->stripMode) return 0;
    // MessageSetReferencedPart answers by sending msgSetStripMode back to this method. That inner
    // call finds no part left, stores the mode and returns, so the recursion ends there.
    if (mode == kStripAllKinds) Send(self, msgSetReferencedPart, nullptr);
    MessageWindowOf(self)->stripMode = mode;
    PostAllChanges(self);
    return 0;
}

QRV_METHOD(MessageSetStripTool) {
    ObjectHandle self = SelfOf(receiver);
    const auto tool = static_cast<int16_t>(a1);
    if (tool == MessageWindowOf(self)->tool) return 0;
    {
        DrawingBatch batch(self);
        RedrawStripCell(self, StripCellOfTool(self, MessageWindowOf(self)->tool));
        // Stored before the batch ends, so the drawing then sees the new tool.
        MessageWindowOf(self)->tool = tool;
        RedrawStripCell(self, StripCellOfTool(self, tool));
    }
    // Posted after the inner block has closed the batch.
    PostAllChanges(self);
    return 0;
}

QRV_METHOD(MessageSetPartArea) {
    ObjectHandle self = SelfOf(receiver);
    MessageWindowOf(self)->partArea = *RectArgument(a1);
    // The redraw covers the top 30 pixels of the port over its full width, since a new area can
    // also move the end of the strip.
    CoordRect band = PortRectOf(self);
    band.bottom = static_cast<int16_t>(band.top + kPartAreaTopBand);
    Send(self, msgRedrawArea, &band, nullptr);
    return 0;
}

QRV_METHOD(MessageGetPartArea) {
    *RectArgument(a1) = Fields(receiver)->partArea;
    return 0;
}

QRV_METHOD(MessageSetPartAreaHidden) {
    ObjectHandle self = SelfOf(receiver);
    // Reduced to 0 or 1, so that the comparison with the stored flag holds for any nonzero
    // argument.
    const uint8_t isHidden = a1 != 0 ? 1 : 0;
    if (isHidden == MessageWindowOf(self)->partAreaHidden) return 0;
    // An area with no part behind it would have nothing to draw, so showing it is refused.
    if (isHidden == 0 && MessageWindowPart(self) == nullptr) return 0;
    DrawingBatch batch(self);
    MessageWindowOf(self)->partAreaHidden = isHidden;
    return 0;
}

QRV_METHOD(MessageSetReferencedPart) {
    ObjectHandle self = SelfOf(receiver);
    ObjectHandle part = reinterpret_cast<ObjectHandle>(a1);
    ObjectHandle old = MessageWindowPart(self);
    if (part == old) return 0;
    DrawingBatch batch(self);
    // The old part is told while it is still the referenced one, so IsMessageWindowPart still
    // answers for it during the call.
    SendUnlessNull(old, msgLeaveMessageWindow);
    Send(self, msgReferencedPartChanging);
    CoordRect empty{};
    Send(self, msgSetPartArea, &empty);
    ObjectRef ref{};
    MakeObjectRef(part, ref);
    MessageWindowOf(self)->referencedPart = ref;
    // Must follow the storing of the reference: showing the area is refused while no part can be
    // resolved.
    Send(self, msgSetPartAreaHidden, part == nullptr ? 1 : 0);
    if (part == nullptr) Send(self, msgSetStripMode, kStripAllKinds);
    return 0;
}

// The new view takes on this window's owner link, active state and content rectangle, and is
// marked selected. Null just removes the view. An earlier view is not told or disposed, and the
// dependents are notified in either case.
QRV_METHOD(MessageSetMessageContent) {
    ObjectHandle self = SelfOf(receiver);
    ObjectHandle view = reinterpret_cast<ObjectHandle>(a1);
    MessageWindowOf(self)->contentView = view;
    if (view != nullptr) {
        Send(view, msgSetOwner, self);
        Send(view, msgActivate, Send(self, msgIsActive));
        Send(view, msgSetSelected, 1);
        CoordRect content = MessageWindowOf(self)->contentRect;
        Send(view, msgSetRect, &content);
    }
    Send(self, msgNotifyDependents, 0, 0);
    return 0;
}

// The receiver is the class record, not an object. The small rectangle holds only until
// MessageInit puts in the screen's.
QRV_METHOD(MessageInitClass) {
    auto* record = static_cast<WindowClassRecord*>(receiver);
    record->defaultRect = CoordRect{0, 0, 10, 10};
    record->defaultTitle = kMessageWindowTitle;
    record->definitionNumber = kMessageWindowDefinition;
    record->closeBox = 1;
    return 0;
}

// Puts the window back at the top of the screen at full width, wherever it was dragged before.
QRV_METHOD(MessageRealize) {
    CoordRect rect{};
    MessageWindowScreenRect(&rect);
    Send(SelfOf(receiver), msgSetRect, &rect);
    return 0;
}

}  // namespace

ObjectHandle MessageWindowObjectHandle() { return gMessageWindowObject; }

// Answers the box only while both objects are live and the window is visible, so keys passed along
// the application's chain do not reach a hidden line.
ObjectHandle MessageBoxKeyHandler() {
    ObjectHandle box = MessageBoxObjectHandle();
    if (!IsLiveObject(gMessageWindowObject) || !IsLiveObject(box)) return nullptr;
    const WindowPortRecord* record = MessageWindowOf(gMessageWindowObject)->window.windowRecord;
    return record != nullptr && record->visible != 0 ? box : nullptr;
}
void SetMessageWindowObject(ObjectHandle window) { gMessageWindowObject = window; }

// Answers the message window itself rather than a plain true, so the caller can send to it
// directly; null means the object is not the referenced part.
ObjectHandle IsMessageWindowPart(ObjectHandle object) {
    if (gMessageWindowObject == nullptr || object == nullptr) return nullptr;
    return MessageWindowPart(gMessageWindowObject) == object ? gMessageWindowObject : nullptr;
}

void FitMessageWindowToScreen() {
    ObjectHandle window = gMessageWindowObject;
    if (!IsLiveObject(window)) return;
    CoordRect rect{};
    Send(window, msgGetRect, &rect);
    CoordRect screen{};
    GetScreenRect(&screen);
    // Compared with the old screen, so it must come before ResetScreenBounds. Only a window still
    // at the left edge is refitted: when the screen grows from 800 to 1024, one at 0 becomes 1024
    // wide, while one dragged to 50 keeps its rectangle.
    const bool wasAtLeftEdge = rect.left == screen.left;
    ResetScreenBounds();
    if (!wasAtLeftEdge) return;
    GetScreenRect(&screen);
    rect.left = screen.left;
    rect.right = screen.right;
    DrawingBatch batch(window);
    // Sent inside the batch, so that the resizing and the content's new rectangle are drawn
    // together. Top and bottom stay as they were.
    Send(window, msgSetRect, &rect);
}

ClassRecord* RegisterMessageWindowClass() {
    ClassRecord* record = CreateClass(kMessageWindowClassCode, kWindowObjectClassCode, sizeof(WindowClassRecord),
                                      kMessageWindowMethodHint, sizeof(MessageWindowObject));
    if (record == nullptr) return nullptr;
    const MethodRow methods[] = {
        {msgInit, MessageInit},
        {msgDispose, MessageDispose},
        {msgSetRect, MessageSetRect},
        {msgChangeNotice, MessageChangeNotice},
        {msgAdjustCursor, MessageAdjustCursor},
        {msgMouseDown, MessageMouseDown},
        {msgClickInWindowFrame, MessageClickInWindowFrame},
        {msgMouseStillDown, MessageMouseStillDown},
        {msgMouseUp, MessageMouseUp},
        {msgIdle, MessageIdle},
        {msgDraw, MessageDraw},
        {msgCommitChanges, MessageCommitChanges},
        {msgApplyVisibility, MessageApplyVisibility},
        {msgWindowMoved, MessageWindowMoved},
        {msgNotifyWindow, AnswerZero},
        {msgSetStripMode, MessageSetStripMode},
        {msgSetStripTool, MessageSetStripTool},
        {msgSetPartArea, MessageSetPartArea},
        {msgGetPartArea, MessageGetPartArea},
        {msgSetPartAreaHidden, MessageSetPartAreaHidden},
        {msgSetReferencedPart, MessageSetReferencedPart},
        {msgSetMessageContent, MessageSetMessageContent},
        {msgInitClass, MessageInitClass},
        {msgRealize, MessageRealize},
        {msgIsFloatingWindow, AnswerOne},
    };
    if (!AddMethods(record, methods)) return nullptr;
    // Comes after AddMethods, since MessageInitClass is one of the methods just added and fills in
    // the class's title, rectangle and window definition.
    SendToClassId(kMessageWindowClassCode, msgInitClass);
    return record;
}
