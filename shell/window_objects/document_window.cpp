// shell/window_objects/document_window.cpp: the document window class 'RWHD'. It shows one
// content view (the card frame) with the content's 0, 0 at contentOffset in
// the window, passes the mouse, the cursor, the key target and object events
// to it, and paints the margins around it in the application's window
// colour.
#include "shell/events/cursors.h"
#include "shell/window_objects/window_objects_internal.h"

namespace {

constexpr uint16_t kDocumentWindowMethodHint = 18;

// The fields are looked up from the receiver on each call, and the methods below look them up
// again after a send rather than hold a pointer across it.
DocumentWindowObject* Fields(void* receiver) { return DocumentWindowOf(SelfOf(receiver)); }
ObjectHandle ContentOf(void* receiver) { return Fields(receiver)->contentView; }

// Message arguments arrive as plain integers. This one is the address of the sender's own point,
// so a write through it changes the sender's variable.
CoordPoint* PointArgument(intptr_t unit) { return reinterpret_cast<CoordPoint*>(unit); }

int16_t Height(const CoordRect& rect) { return static_cast<int16_t>(rect.bottom - rect.top); }
int16_t Width(const CoordRect& rect) { return static_cast<int16_t>(rect.right - rect.left); }

// The inherited part is set up first. Margins start out painted, the state that msgSetLeaveMargins
// with 0 also gives.
QRV_METHOD(DocumentInit) {
    CallInherited(kWindowObjectClassCode, receiver, msgInit);
    DocumentWindowObject* window = Fields(receiver);
    window->contentView = nullptr;
    window->contentOffset = CoordPoint{0, 0};
    window->paintMargins = 1;
    return 0;
}

// The content view is disposed with the window, but only once the use count is zero; the inherited
// dispose runs either way. The field is cleared before the send, so whatever asks for the content
// during its disposal finds null.
QRV_METHOD(DocumentDispose) {
    ObjectHandle self = SelfOf(receiver);
    if (HeaderOf(self)->useCount == 0) {
        ObjectHandle content = ContentOf(receiver);
        Fields(receiver)->contentView = nullptr;
        SendUnlessNull(content, msgDispose);
    }
    return CallInherited(kWindowObjectClassCode, receiver, msgDispose);
}

// An inactive window shows the arrow; an active one asks its content view
// with the point in content coordinates.
QRV_METHOD(DocumentAdjustCursor) {
    ObjectHandle self = SelfOf(receiver);
    if (Send(self, msgIsActive) == 0) {
        UseArrowCursor();
        return 1;
    }
    // The inherited method has the first say, with the point still in window coordinates. A
    // nonzero answer means the cursor is settled.
    if (CallInherited(kWindowObjectClassCode, receiver, msgAdjustCursor, a1) != 0) return 1;
    intptr_t answer = 0;
    {
        PortScope scope(WindowPortOf(self));
        // This converts the sender's point in place, so it stays in content coordinates after the
        // method returns.
        Send(self, msgPointToContent, a1);
        answer = SendUnlessNull(ContentOf(receiver), msgAdjustCursor, a1);
    }
    if (answer == 0) UseArrowCursor();
    return 1;
}

// Registered for both msgMouseStillDown and msgMouseUp; the selector that arrived is the one
// passed on. Only the point in a1 is converted.
QRV_METHOD(DocumentMouseFollowUp) {
    Send(SelfOf(receiver), msgPointToContent, a1);
    SendUnlessNull(ContentOf(receiver), selector, a1, a2, a3);
    return 0;
}

// The content draws first and the inherited drawing comes over it. An iconic window draws nothing.
QRV_METHOD(DocumentDraw) {
    if (IsWindowObjectIconic(SelfOf(receiver))) return 0;
    SendUnlessNull(ContentOf(receiver), msgDraw, a1);
    return CallInherited(kWindowObjectClassCode, receiver, msgDraw, a1);
}

// The content view is told only while its block still exists.
QRV_METHOD(DocumentActivate) {
    CallInherited(kWindowObjectClassCode, receiver, msgActivate, a1);
    ObjectHandle content = ContentOf(receiver);
    if (IsLiveObject(content)) Send(content, msgActivate, a1);
    return 0;
}

QRV_METHOD(DocumentObjectEvent) {
    SendUnlessNull(ContentOf(receiver), msgObjectEvent, a1, a2);
    return 0;
}

// A click in the frame becomes an ordinary msgMouseDown for the content, with a1 moved into
// content coordinates and the other arguments as they came.
QRV_METHOD(DocumentClickInWindowFrame) {
    Send(SelfOf(receiver), msgPointToContent, a1);
    SendUnlessNull(ContentOf(receiver), msgMouseDown, a1, a2, a3, a4);
    return 0;
}

// The content view is recentred when the application's centeredwindow is
// on; a card window whose content moved redraws all of itself, any other
// window only its content.
QRV_METHOD(DocumentWindowMoved) {
    ObjectHandle self = SelfOf(receiver);
    CallInherited(kWindowObjectClassCode, receiver, msgWindowMoved, a1, a2);
    ObjectHandle content = ContentOf(receiver);
    if (content == nullptr) return 0;
    CoordRect contentRect{};
    CoordRect windowRect{};
    Send(content, msgGetRect, &contentRect);
    Send(self, msgGetRect, &windowRect);
    CoordPoint offset{0, 0};
    if (Send(ApplicationObject(), msgGetCenteredWindow) != 0) {
        // Half of the spare room goes before the content. A window 401 wide with content 300 wide
        // gives 101 / 2 = 50, leaving 51 on the right. Content larger than the window gives a
        // negative offset.
        offset.v = static_cast<int16_t>((Height(windowRect) - Height(contentRect)) / 2);
        offset.h = static_cast<int16_t>((Width(windowRect) - Width(contentRect)) / 2);
    }
    // The old offset is kept for the comparison below. The new one must be stored before any
    // redraw, because msgUpdateWithRect and msgPointToContent read it from the field.
    const CoordPoint oldOffset = Fields(receiver)->contentOffset;
    Fields(receiver)->contentOffset = offset;

    Send(content, msgDrawingBatch, kBatchBegin);
    if (!IsCardOrDialogCardWindow(self) || PointsEqual(offset, oldOffset)) {
        CoordRect redrawn = contentRect;
        Send(content, msgRedrawArea, &redrawn, 0);
    } else {
        CoordRect whole = windowRect;
        // The update area is in the window's own coordinates, so the rectangle keeps its size but
        // starts at 0, 0.
        RectMoveTo(&whole, CoordPoint{0, 0});
        Send(self, msgUpdateWithRect, &whole);
    }
    Send(content, msgDrawingBatch, kBatchEnd);

    GraphicsPort* port = WindowPortOf(self);
    if (port != nullptr) {
        SetCurrentPort(port);
        // The content has just been drawn, so its area, shifted to where it sits in the window, is
        // marked valid. Afterwards the port becomes the main window's, not the one that was
        // current on entry.
        CoordRect shown = contentRect;
        RectOffset(&shown, offset.h, offset.v);
        ValidatePortRect(shown);
        UseWindowObjectPort(MainWindowObject());
    }
    return 0;
}

// Without a content view the window itself is the target, so the answer is not null.
QRV_METHOD(DocumentGetTarget) {
    ObjectHandle content = ContentOf(receiver);
    if (content == nullptr) return reinterpret_cast<intptr_t>(receiver);
    return Send(content, msgGetTarget);
}

// The view gets this window as both owner and next handler, and DocumentDispose will dispose it. A
// view that was here before is neither disposed nor unlinked; that stays with the sender.
QRV_METHOD(DocumentSetContentView) {
    ObjectHandle self = SelfOf(receiver);
    auto view = reinterpret_cast<ObjectHandle>(a1);
    Fields(receiver)->contentView = view;
    if (view != nullptr) {
        Send(view, msgSetNextHandler, self);
        Send(view, msgSetOwner, self);
    }
    return 0;
}

QRV_METHOD(DocumentGetContentView) { return reinterpret_cast<intptr_t>(ContentOf(receiver)); }

// Works in place: with an offset of h 50, v 20, the point h 60, v 30 becomes h 10, v 10. Sending
// it twice for one point takes the offset out twice.
QRV_METHOD(DocumentPointToContent) {
    CoordPoint* point = PointArgument(a1);
    const CoordPoint offset = Fields(receiver)->contentOffset;
    point->v = static_cast<int16_t>(point->v - offset.v);
    point->h = static_cast<int16_t>(point->h - offset.h);
    return 0;
}

QRV_METHOD(DocumentGetMouseLocation) {
    CallInherited(kWindowObjectClassCode, receiver, msgGetMouseLocation, a1, a2);
    Send(SelfOf(receiver), msgPointToContent, a1);
    return 0;
}

QRV_METHOD(DocumentGetContentOffset) {
    *PointArgument(a1) = Fields(receiver)->contentOffset;
    return 0;
}

// Only stores the value and redraws nothing. The next msgWindowMoved replaces it when there is a
// content view.
QRV_METHOD(DocumentSetContentOffset) {
    Fields(receiver)->contentOffset = *PointArgument(a1);
    return 0;
}

// The field has the opposite sense to the argument: leaving the margins means not painting them.
// Only the low byte of a1 counts.
QRV_METHOD(DocumentSetLeaveMargins) {
    Fields(receiver)->paintMargins = static_cast<uint8_t>(a1) == 0 ? 1 : 0;
    return 0;
}

// The arguments follow CoordRect's order of top, left, bottom, right.
void PaintBand(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    CoordRect band{top, left, bottom, right};
    RectPaint(&band);
}

// The answer to an update event: the content's part of the area, then the
// margins around the content.
QRV_METHOD(DocumentUpdateWithRect) {
    ObjectHandle self = SelfOf(receiver);
    const CoordRect area = *reinterpret_cast<const CoordRect*>(a1);
    const CoordPoint offset = Fields(receiver)->contentOffset;
    ObjectHandle content = ContentOf(receiver);
    // With no content this stays all zero, and the right band below, from 0 to the window's width,
    // then covers the whole window.
    CoordRect shown{};
    if (content != nullptr) {
        Send(content, msgGetRect, &shown);
        RectOffset(&shown, offset.h, offset.v);
        CoordRect part{};
        if (RectIntersect(shown, area, &part)) {
            // msgRedrawArea is given content coordinates, so the offset comes out again: with
            // offset.h 50, a part from 60 to 80 is sent as 10 to 30.
            RectOffset(&part, static_cast<int16_t>(-offset.h), static_cast<int16_t>(-offset.v));
            Send(self, msgRedrawArea, &part, 0);
        }
    }
    GraphicsPort* port = WindowPortOf(self);
    if (Fields(receiver)->paintMargins == 0 || port == nullptr) return 0;
    CoordRect windowRect{};
    Send(self, msgGetRect, &windowRect);
    const int16_t width = Width(windowRect);
    const int16_t height = Height(windowRect);
    const bool isCentred = Send(ApplicationObject(), msgGetCenteredWindow) != 0;
    const auto color = static_cast<int16_t>(Send(ApplicationObject(), msgGetWindowColor));
    PortScope scope(port);
    SetColorIndexes(-1, color);
    if (isCentred) {
        // Left and right bands run the full height, while the bottom band fills only the space
        // between them. With width 401, offset.h 50 and content 300 wide, the right band runs from
        // 350 to 401.
        PaintBand(0, 0, height, offset.h);
        PaintBand(0, offset.h, offset.v, width);
        // From the content's own right and bottom: with an odd margin the
        // halves differ by one, and width - offset.h would leave a column.
        PaintBand(0, shown.right, height, width);
        PaintBand(shown.bottom, offset.h, height, shown.right);
    } else {
        // Without centring, DocumentWindowMoved puts the content at 0, 0, so there is no left or
        // top margin to paint.
        PaintBand(0, shown.right, height, width);
        PaintBand(shown.bottom, shown.left, height, shown.right);
    }
    ResetColors();
    return 0;
}

}  // namespace

// The methods go in before msgInitClass is sent, so the class is complete when it gets its first
// message. A null answer means that the class or its methods could not be added.
ClassRecord* RegisterDocumentWindowClass() {
    ClassRecord* record = CreateClass(kDocumentWindowClassCode, kWindowObjectClassCode, sizeof(WindowClassRecord),
                                      kDocumentWindowMethodHint, sizeof(DocumentWindowObject));
    if (record == nullptr) return nullptr;
    const MethodRow methods[] = {
        {msgInit, DocumentInit},
        {msgDispose, DocumentDispose},
        {msgAdjustCursor, DocumentAdjustCursor},
        {msgMouseStillDown, DocumentMouseFollowUp},
        {msgMouseUp, DocumentMouseFollowUp},
        {msgDraw, DocumentDraw},
        {msgActivate, DocumentActivate},
        {msgObjectEvent, DocumentObjectEvent},
        {msgClickInWindowFrame, DocumentClickInWindowFrame},
        {msgWindowMoved, DocumentWindowMoved},
        {msgGetTarget, DocumentGetTarget},
        {msgSetContentView, DocumentSetContentView},
        {msgGetContentView, DocumentGetContentView},
        {msgPointToContent, DocumentPointToContent},
        {msgGetMouseLocation, DocumentGetMouseLocation},
        {msgGetContentOffset, DocumentGetContentOffset},
        {msgSetContentOffset, DocumentSetContentOffset},
        {msgSetLeaveMargins, DocumentSetLeaveMargins},
        {msgUpdateWithRect, DocumentUpdateWithRect},
    };
    if (!AddMethods(record, methods)) return nullptr;
    SendToClassId(kDocumentWindowClassCode, msgInitClass);
    return record;
}
