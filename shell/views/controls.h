// shell/views/controls.h: the control manager. Push buttons, check boxes, radio
// buttons and scroll bars that the program draws itself in the light-grey
// style, each a WindowControl in a relocatable block linked into its
// window's control list (newest first) and driven wholly through its
// definition procedure, a routine of numbered messages. Tracking polls the
// mouse directly and fetches no event until the button is released.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "graphics/graphics.h"

struct WindowPortRecord;

// A definition procedure: (message, control, parameter) -> answer.
using ControlDefProc = int32_t (*)(int16_t message, Handle control, intptr_t parameter);
// A tracking action, called on every pass of the tracking loop.
using ControlActionProc = void (*)(Handle control, int16_t part);
// In the action field: tracking sends kControlAutoTrack instead of calling.
inline const ControlActionProc kAutoTrackAction = reinterpret_cast<ControlActionProc>(intptr_t{-1});

// The record of a control, in a relocatable block; read it through the
// handle again after anything that can allocate.
struct WindowControl {
    Handle next;              // next control of the same window
    WindowPortRecord* owner;  // the window that holds the control
    CoordRect rect;           // in the window's port coordinates
    uint8_t visible;          // 0 hidden, 1 shown
    uint8_t hilite;           // 0, a part shown pressed, or kHiliteInactive*
    int16_t value;
    int16_t minimum;
    int16_t maximum;
    ControlDefProc defProc;
    intptr_t data;            // the definition procedure's: a scroll bar's thumb RegionRecord
    ControlActionProc action; // null, a procedure, or kAutoTrackAction
    intptr_t reference;       // the caller's
    uint8_t title[257];       // a PascalString with a zero byte after it; lines end at 13
};

// Kinds (ControlProcForKind); any kind not listed is a push button.
constexpr int16_t kPushButtonKind = 0;
constexpr int16_t kCheckBoxKind = 1;
constexpr int16_t kRadioButtonKind = 2;
constexpr int16_t kScrollBarKind = 16;

// Part codes.
constexpr int16_t kNoPart = 0;
constexpr int16_t kPushButtonPart = 10;
constexpr int16_t kCheckBoxPart = 11;       // check boxes and radio buttons
constexpr int16_t kUpArrowPart = 20;        // up or left
constexpr int16_t kDownArrowPart = 21;      // down or right
constexpr int16_t kPageUpPart = 22;         // page up or left
constexpr int16_t kPageDownPart = 23;       // page down or right
constexpr int16_t kThumbPart = 129;
constexpr int16_t kLastButtonPart = 128;    // parts 1 to 128 track without a thumb

// Hilite values beside the parts: both inactive; the hit test of the first
// answers it as a part, that of the second answers nothing.
constexpr uint8_t kHiliteInactiveAnswering = 254;
constexpr uint8_t kHiliteInactive = 255;

// Definition procedure messages.
constexpr int16_t kControlDraw = 0;        // parameter: the part, 0 or 255 all
constexpr int16_t kControlHitTest = 1;     // parameter: CoordPoint*; answers the part
constexpr int16_t kControlRegion = 2;      // parameter: a RegionRecord handle, kRegionThumbOnly or'd in
constexpr int16_t kControlInit = 3;
constexpr int16_t kControlDispose = 4;
constexpr int16_t kControlPosition = 5;    // parameter: CoordPoint* of the thumb's offset
constexpr int16_t kControlThumbLimits = 6; // parameter: ThumbDragRecord*
constexpr int16_t kControlAutoTrack = 8;   // parameter: the part
constexpr int16_t kDrawAllParts = 255;
// Handles are user-space addresses, whose top bit is never set.
constexpr intptr_t kRegionThumbOnly = INTPTR_MIN;

// Filled by kControlThumbLimits. On entry the first 4 bytes hold the
// mouse-down point (a CoordPoint).
struct ThumbDragRecord {
    CoordRect limit;
    CoordRect slop;
    int16_t axis;  // kAxisHorizontal or kAxisVertical
};
constexpr int16_t kAxisHorizontal = 1;
constexpr int16_t kAxisVertical = 2;

// Tracking paces arrows, pages and thumb steps at one per this many ticks.
constexpr uint32_t kRepeatIntervalTicks = 10;

// The arrows of scroll bars: 16 x 16 one-bit images, 2 bytes a row, most
// significant bit leftmost, a set bit drawn.
struct ScrollArrowImage {
    uint8_t rows[32];
};
constexpr int kUpArrowImage = 0;
constexpr int kDownArrowImage = 1;
constexpr int kLeftArrowImage = 2;
constexpr int kRightArrowImage = 3;
extern const ScrollArrowImage ScrollArrowImages[4];
// A part of a scroll bar: the bar's rectangle from `from` to `to` along its
// axis, the whole bar across.
CoordRect ScrollBarSpan(const CoordRect& bar, bool isVertical, int32_t from, int32_t to);
// A scroll bar's measures along its axis, shared by the control and the
// 'SBar' view: an arrow box at each end and the thumb each as long as the
// bar is thick, and the track the thumb travels, the length less three
// thicknesses. A track too short for the thumb stays negative unless
// isShortTrackZero (the view counts it as 0). The thumb's start is computed
// in 32 bits, so long bars with large ranges do not overflow.
struct ScrollBarGeometry {
    CoordRect bounds;
    bool isVertical;
    int32_t start;
    int32_t end;
    int32_t thickness;
    int32_t range;
    int32_t track;
    CoordRect thumb;
};
ScrollBarGeometry MeasureScrollBar(const CoordRect& bounds, int16_t minimum, int16_t maximum, int16_t value,
                                   bool isShortTrackZero);

// Creation and disposal. NewWindowControl cuts the title to 255 and answers
// null, linking nothing, when memory runs out.
Handle NewWindowControl(WindowPortRecord* window, const CoordRect& rect, const uint8_t* title, uint8_t visible,
                        int16_t value, int16_t minimum, int16_t maximum, int16_t kind, intptr_t reference);
// Controls described by resources are not made: always null.
Handle NewResourceControl(int16_t resourceId, WindowPortRecord* window);
// Nothing at all for a control not in its window's list.
void DisposeWindowControl(Handle control);
void DisposeWindowControls(WindowPortRecord* window);
ControlDefProc ControlProcForKind(int16_t kind);
int32_t ButtonControlProc(int16_t message, Handle control, intptr_t parameter);
int32_t ScrollBarControlProc(int16_t message, Handle control, intptr_t parameter);

// Titles, PascalStrings.
void SetWindowControlTitle(Handle control, const uint8_t* title);
void GetWindowControlTitle(Handle control, uint8_t* title);

// Showing and drawing, each with the window's port current.
void HideWindowControl(Handle control);
void ShowWindowControl(Handle control);
void DrawOneControl(Handle control);
void RedrawWindowControl(Handle control);
// Oldest first, when the window is visible.
void DrawWindowControls(WindowPortRecord* window);
void MoveWindowControl(Handle control, int16_t h, int16_t v);
void SizeWindowControl(Handle control, int16_t width, int16_t height);
void HiliteWindowControl(Handle control, uint8_t hilite);

// Hits and tracking. Points are in the window's port coordinates.
int16_t TestWindowControl(Handle control, CoordPoint point);
int16_t FindControlAtPoint(CoordPoint point, WindowPortRecord* window, Handle* control);
// Follows the mouse until the button is released. action is null, a
// procedure or kAutoTrackAction (the control's action field decides).
// Answers the part when released in the part it started in, else 0;
// always 0 after dragging a thumb.
int16_t TrackMouseInControl(Handle control, CoordPoint point, ControlActionProc action);

// Values. Every change redraws the control at once.
void SetWindowControlValue(Handle control, int16_t value);
void SetWindowControlMinimum(Handle control, int16_t minimum);
void SetWindowControlMaximum(Handle control, int16_t maximum);
int16_t ControlValueOf(Handle control);
int16_t ControlMinimumOf(Handle control);
int16_t ControlMaximumOf(Handle control);
intptr_t ControlReferenceOf(Handle control);
void SetControlReference(Handle control, intptr_t reference);
