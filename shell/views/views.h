// shell/views/views.h: the classes that receive user events and occupy the screen.
// 'EVTH', the event handler, links every object to its next handler (key
// and menu events go outward along it to the application object) and its
// owner (drawing notices climb it to the window object). 'REVH', the view,
// holds a rectangle in its owner's coordinates and a scroll origin, and
// turns a change of either into notices up the owner chain. 'RLST', the
// view list, draws its children bottom to top and hits them top first.
//
// Handlers take and answer pointer-sized units; rectangles and points travel
// as the addresses of a CoordRect or a CoordPoint.
#pragma once
#include <cstdint>

#include "core/core.h"

constexpr uint32_t kEventHandlerClassCode = FourCharCode("EVTH");
constexpr uint32_t kRectViewClassCode = FourCharCode("REVH");
constexpr uint32_t kViewListClassCode = FourCharCode("RLST");

// Instance layouts; each class's fields follow its superclass's, and a
// subclass's (plug-in classes' included) follow these.
struct EventHandlerObject {
    RootHeader root;
    uint8_t active;            // non-zero while active (msgActivate)
    int16_t wantsIdle;         // above 0: msgIdle while on the current target's chain
    ObjectHandle nextHandler;  // next of the key and menu chain; null ends it
    ObjectHandle owner;        // the containing view or window; null ends the climb
};

struct RectViewObject {
    EventHandlerObject handler;
    uint8_t selected;  // the view is its list's current child
    CoordRect bounds;  // in the owner's coordinates
    CoordPoint origin;  // the content point shown at the top-left of bounds
};

struct ViewListObject {
    RectViewObject view;
    // RecordList of child handles; list order is stacking order, the first
    // at the bottom. The list holds references: it never disposes a child.
    Handle children;
    ObjectHandle currentChild;  // takes the keys; the only child selected
    ObjectHandle trackedChild;  // took the last mouse-down; gets still-down and up
};

// Reading an instance's fields; read again after anything that can allocate.
inline EventHandlerObject* EventHandlerOf(ObjectHandle object) {
    return static_cast<EventHandlerObject*>(HandleData(object));
}
inline RectViewObject* RectViewOf(ObjectHandle object) { return static_cast<RectViewObject*>(HandleData(object)); }
inline ViewListObject* ViewListOf(ObjectHandle object) { return static_cast<ViewListObject*>(HandleData(object)); }

// The scroll bars and parts of msgScroll (bar, part, value).
constexpr intptr_t kScrollBarVertical = 1;
constexpr intptr_t kScrollBarHorizontal = 2;
constexpr intptr_t kScrollPartLineDown = 1;  // + 1
constexpr intptr_t kScrollPartLineUp = 2;    // - 1
constexpr intptr_t kScrollPartPageDown = 3;  // + (page - 1)
constexpr intptr_t kScrollPartPageUp = 4;    // - (page - 1)
constexpr intptr_t kScrollPartThumb = 5;     // = value
// The msgNotifyDependents code of a view whose scroll position changed.
constexpr intptr_t kScrollPositionChangedCode = 2001;

// The drawing-batch flags of msgDrawingBatch.
constexpr intptr_t kBatchBegin = 1;
constexpr intptr_t kBatchEnd = 0;

// msgDraw of a view list draws positions 0 to kDrawAllChildrenLast.
constexpr intptr_t kDrawAllChildrenLast = 32000;

// Registration: each makes its class under its superclass and enters its
// handlers; null when the superclass is missing or memory runs out. 'OBJC'
// comes first, then these in this order.
ClassRecord* RegisterEventHandlerClass();
ClassRecord* RegisterRectViewClass();
ClassRecord* RegisterViewListClass();
