// shell/views/frames.h: the scrolling frames and their scroll bars. A frame 'FRAM'
// is a view that shows one other view, its active view, through a content
// area inside its bounds, mapped through a scroll origin and a magnification
// of 1, 2, 4, 8 or 16; it lays out scroll bars 'SBar' as the content needs
// and collects redraw requests while a drawing batch is open or the screen
// is locked, to draw them once. 'CFRM' is the content frame of every card
// window: it keeps the rulers' margins and never grows beyond the current
// card. 'SFRM' is a frame over a text view that keeps a current item, the
// view that takes the keys; nothing in the player makes one, so its class
// is not registered at start-up. A bar and its frame are dependents of each other: the bar tells a
// pending scroll with change code kScrollPendingCode, the frame gives the
// bar its range and value.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "shell/views/controls.h"
#include "shell/views/views.h"

constexpr uint32_t kScrollBarClassCode = FourCharCode("SBar");
constexpr uint32_t kFrameClassCode = FourCharCode("FRAM");
constexpr uint32_t kCardFrameClassCode = FourCharCode("CFRM");
constexpr uint32_t kItemFrameClassCode = FourCharCode("SFRM");

// A bar answers the parts of the control manager's scroll bars (controls.h:
// kUpArrowPart to kThumbPart); a press on no part of an active bar tracks
// kBarPressOnNothing. msgActivate(0) sets the hilite kHiliteInactive.
constexpr int16_t kBarPressOnNothing = 254;

// The kinds of msgSetBarKind, which are also the bar numbers of msgScroll
// (kScrollBarVertical, kScrollBarHorizontal).
constexpr int32_t kBarKindVertical = 1;
constexpr int32_t kBarKindHorizontal = 2;

// The pending scroll of a bar, the part of the frame's msgScroll; part 6
// sets the value like part 5.
constexpr int16_t kScrollNone = 0;
constexpr int16_t kScrollLineUp = 1;    // or left
constexpr int16_t kScrollLineDown = 2;  // or right
constexpr int16_t kScrollPageUp = 3;
constexpr int16_t kScrollPageDown = 4;
constexpr int16_t kScrollThumbReleased = 5;
constexpr int16_t kScrollToValue = 6;

// Change codes between a bar and its owner: the bar has a pending scroll;
// the bar should fetch its values (also code 0).
constexpr intptr_t kScrollPendingCode = 2002;
constexpr intptr_t kScrollValuesChangedCode = kScrollPositionChangedCode;

// The messages of ScrollBarObjectProc are those of the control manager's
// definition procedures (kControlDraw to kControlThumbLimits), and this one,
// which asks the owner to redraw a part instead of drawing it.
constexpr int16_t kBarRedrawThroughOwner = 9;

struct ScrollBarObject {
    RectViewObject view;
    int16_t dragging;     // 1 while the thumb's outline is shown
    uint8_t visible;      // drawn and answering the mouse only when non-zero
    int16_t hilite;       // 0, a pressed arrow, or kHiliteInactive
    int16_t minimum;
    int16_t maximum;
    int16_t value;
    Handle thumbRegion;   // RegionRecord of the thumb as last computed
    int16_t trackedPart;  // the part the press began in
    int16_t scrollPart;   // pending kScroll*
    int16_t scrollValue;  // 1 for lines and pages; the new value for kScrollThumbReleased
    int32_t kind;         // kBarKind*, sent with every notice
};

// The one thumb drag of the program: the limits the definition routine fills
// (whose first four bytes hold the mouse-down point when it is asked), the
// points of the drag and the outline that follows the pointer.
struct ScrollBarDragRecord {
    ThumbDragRecord limits;
    CoordPoint start;
    CoordPoint last;
    CoordRect outline;
};
ScrollBarDragRecord& ScrollBarDrag();

struct FrameObject {
    RectViewObject view;
    int16_t batchDepth;          // open drawing batches
    CoordRect pendingA;          // still to draw, in view coordinates; empty when none
    CoordRect pendingB;
    CoordRect margins;           // insets: top, left, bottom, right
    ObjectHandle activeView;     // the content view; detached, never disposed, by the frame
    ObjectHandle trackedView;    // took the last mouse-down
    ObjectHandle verticalBar;    // made and disposed by the layout
    ObjectHandle horizontalBar;
    uint8_t showVertical;        // wanted when not automatic
    uint8_t showHorizontal;
    uint8_t autoVertical;        // shown only while the content is taller than the area
    uint8_t autoHorizontal;
    CoordRect contentArea;       // view coordinates; the origin is shown at its top-left
    int16_t scale;               // 1, 2, 4, 8 or 16
    uint8_t step;                // origins lie on multiples of it (content units)
    uint8_t lineAmount;          // content units of one arrow
};

struct CardFrameObject {
    FrameObject frame;
    ObjectHandle topRuler;   // null: no ruler class is registered
    ObjectHandle leftRuler;
    uint8_t rulersShown;
};

struct ItemFrameObject {
    FrameObject frame;
    ObjectHandle currentItem;  // takes the keys
    CoordRect blankArea;       // below the text, erased before drawing
};

inline ScrollBarObject* ScrollBarOf(ObjectHandle object) {
    return static_cast<ScrollBarObject*>(HandleData(object));
}
inline FrameObject* FrameOf(ObjectHandle object) { return static_cast<FrameObject*>(HandleData(object)); }
inline CardFrameObject* CardFrameOf(ObjectHandle object) {
    return static_cast<CardFrameObject*>(HandleData(object));
}
inline ItemFrameObject* ItemFrameOf(ObjectHandle object) {
    return static_cast<ItemFrameObject*>(HandleData(object));
}

// A frame keeps this much room for a bar, which is one more thick and
// overlaps the frame's edge by 1.
constexpr int16_t kBarRoom = 15;
// The margins of the card frame while its rulers are shown.
constexpr int16_t kRulerMargin = 20;
// Rounding flags of msgViewToContent.
constexpr intptr_t kRoundDown = 0;
constexpr intptr_t kRoundUp = 1;

// Registration, in this order after 'REVH'; null when the superclass is
// missing or memory runs out.
ClassRecord* RegisterScrollBarClass();
ClassRecord* RegisterFrameClass();
ClassRecord* RegisterCardFrameClass();
// After 'FRAM'; the player never calls it.
ClassRecord* RegisterItemFrameClass();

// The definition routine of 'SBar'; other messages answer 0.
intptr_t ScrollBarObjectProc(int16_t message, ObjectHandle bar, intptr_t parameter);
// Shows the part pressed (0 none), redrawing the old and new parts through
// the owner.
void SetScrollBarHilite(ObjectHandle bar, int16_t part);

// Draws the collected areas of a frame: either may be null or empty; two are
// drawn as their union when it is small enough, else the larger first.
void DrawPendingAreas(ObjectHandle frame, const CoordRect* first, const CoordRect* second);
// A 'FRAM' that shows both of its bars; false for null.
bool FrameHasBothScrollBars(ObjectHandle frame);
