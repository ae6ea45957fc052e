// shell/views/window_controls.cpp: controls as records of their window's control
// list: making and disposing them, titles, showing and hiding, values and
// hit tests. Each change of what a control shows redraws it at once, with its
// window's port current.
#include "shell/views/controls.h"

#include <vector>

#include "shell/windows/windows.h"

namespace {

// Looks the record up from its handle at each call; a pointer got here must not be kept across
// anything that can move the handle's data.
WindowControl* Record(Handle control) { return static_cast<WindowControl*>(HandleData(control)); }

// A control without a procedure answers 0 to any message, so callers need no null test of their
// own.
int32_t SendToProc(Handle control, int16_t message, intptr_t parameter) {
    ControlDefProc proc = Record(control)->defProc;
    return proc != nullptr ? proc(message, control, parameter) : 0;
}

// The control's window port is current for the length of one call.
class OwnerPortCurrent {
public:
    // The owner is read without a null test, so make one of these only after IsOwnerVisible has
    // answered true. The destructor puts the earlier port back on every way out of the scope.
    explicit OwnerPortCurrent(Handle control) : previous_(SwapCurrentPort(&Record(control)->owner->port)) {}
    ~OwnerPortCurrent() { SetCurrentPort(previous_); }
    OwnerPortCurrent(const OwnerPortCurrent&) = delete;
    OwnerPortCurrent& operator=(const OwnerPortCurrent&) = delete;

private:
    GraphicsPort* previous_;
};

// Stored both counted and zero-terminated: a three-letter title has 3 in byte 0, its letters in
// bytes 1 to 3 and a zero in byte 4. A null title is stored as an empty one.
void StoreTitle(Handle control, const uint8_t* title) {
    WindowControl* record = Record(control);
    uint8_t length = title != nullptr ? title[0] : 0;
    record->title[0] = length;
    if (length > 0) MoveBytes(title + 1, record->title + 1, length);
    record->title[length + 1] = 0;
}

bool IsOwnerVisible(Handle control) {
    WindowPortRecord* owner = Record(control)->owner;
    return owner != nullptr && owner->visible != 0;
}

}  // namespace

// Any kind other than the scroll bar, an unknown one included, gets the button procedure.
ControlDefProc ControlProcForKind(int16_t kind) {
    return kind == kScrollBarKind ? ScrollBarControlProc : ButtonControlProc;
}

Handle NewWindowControl(WindowPortRecord* window, const CoordRect& rect, const uint8_t* title, uint8_t visible,
                        int16_t value, int16_t minimum, int16_t maximum, int16_t kind, intptr_t reference) {
    Handle control = AllocateClearedHandle(static_cast<int32_t>(sizeof(WindowControl)));
    if (control == nullptr) return nullptr;
    WindowControl* record = Record(control);
    // New controls go in at the head. Hit tests follow the list and reach the newest first, while
    // DrawWindowControls walks it backwards so that the newest is painted last, on top.
    record->next = window->controls;
    window->controls = control;
    record->owner = window;
    record->rect = rect;
    // Hidden at first whatever the caller asked for: ShowWindowControl does nothing for a control
    // already marked visible, so storing the flag here would skip the first drawing.
    record->visible = 0;
    record->hilite = 0;
    record->value = value;
    record->minimum = minimum;
    record->maximum = maximum;
    record->defProc = ControlProcForKind(kind);
    // The button procedure's data is its variant, the kind it draws.
    bool isOtherButton = kind == kCheckBoxKind || kind == kRadioButtonKind;
    record->data = kind == kScrollBarKind ? 0 : isOtherButton ? kind : kPushButtonKind;
    record->action = nullptr;
    record->reference = reference;
    StoreTitle(control, title);
    // Sent once the record is filled, so the procedure can already read the range, the title and
    // its data.
    SendToProc(control, kControlInit, 0);
    if (visible != 0) ShowWindowControl(control);
    return control;
}

Handle NewResourceControl(int16_t, WindowPortRecord*) { return nullptr; }

void DisposeWindowControl(Handle control) {
    if (control == nullptr) return;
    WindowPortRecord* owner = Record(control)->owner;
    if (owner == nullptr) return;
    // The link is first the window's list head and then some record's next field, so cutting out
    // the first control needs no case of its own.
    Handle* link = &owner->controls;
    while (*link != nullptr && *link != control) link = &Record(*link)->next;
    // A control that is not on its owner's list is left alone and not freed.
    if (*link == nullptr) return;
    *link = Record(control)->next;
    // The procedure still finds its record intact, though off the list; only then is the handle
    // freed.
    SendToProc(control, kControlDispose, 0);
    FreeHandle(control);
}

// Takes the head afresh each time, because disposing a control frees the record that holds its
// next link.
void DisposeWindowControls(WindowPortRecord* window) {
    if (window == nullptr) return;
    while (window->controls != nullptr) DisposeWindowControl(window->controls);
}

void SetWindowControlTitle(Handle control, const uint8_t* title) {
    StoreTitle(control, title);
    DrawOneControl(control);
}

void GetWindowControlTitle(Handle control, uint8_t* title) { CopyPascal(Record(control)->title, title, 255); }

void HideWindowControl(Handle control) {
    if (Record(control)->visible == 0) return;
    Record(control)->visible = 0;
    // In a hidden window only the flag changes; there is nothing on the screen to erase.
    if (!IsOwnerVisible(control)) return;
    OwnerPortCurrent port(control);
    CoordRect rect = Record(control)->rect;
    RectErase(&rect);
}

void ShowWindowControl(Handle control) {
    if (Record(control)->visible != 0) return;
    Record(control)->visible = 1;
    DrawOneControl(control);
}

// Tests the window but not the control's own flag, so a hidden control's procedure gets
// kControlDraw too. RedrawWindowControl leaves hidden controls out.
void DrawOneControl(Handle control) {
    if (!IsOwnerVisible(control)) return;
    OwnerPortCurrent port(control);
    SendToProc(control, kControlDraw, 0);
}

void RedrawWindowControl(Handle control) {
    if (Record(control)->visible != 0) DrawOneControl(control);
}

void DrawWindowControls(WindowPortRecord* window) {
    if (window == nullptr || window->visible == 0) return;
    GraphicsPort* previous = SwapCurrentPort(&window->port);
    // The list starts with the newest control.
    std::vector<Handle> newestFirst;
    for (Handle c = window->controls; c != nullptr; c = Record(c)->next) newestFirst.push_back(c);
    for (auto c = newestFirst.rbegin(); c != newestFirst.rend(); ++c) SendToProc(*c, kControlDraw, 0);
    SetCurrentPort(previous);
}

// The old flag is read first because hiding clears it, and hiding comes before the offset because
// it erases the rectangle still in the record. Moving left from 20 to 50 shifts both sides by 30,
// so the width stays.
void MoveWindowControl(Handle control, int16_t h, int16_t v) {
    bool wasVisible = Record(control)->visible != 0;
    HideWindowControl(control);
    CoordRect& rect = Record(control)->rect;
    RectOffset(&rect, static_cast<int16_t>(h - rect.left), static_cast<int16_t>(v - rect.top));
    if (wasVisible) ShowWindowControl(control);
}

// The top-left corner stays: left 20 with width 80 gives right 100. The old rectangle is erased
// before it changes, as in a move.
void SizeWindowControl(Handle control, int16_t width, int16_t height) {
    bool wasVisible = Record(control)->visible != 0;
    HideWindowControl(control);
    CoordRect& rect = Record(control)->rect;
    rect.bottom = static_cast<int16_t>(rect.top + height);
    rect.right = static_cast<int16_t>(rect.left + width);
    if (wasVisible) ShowWindowControl(control);
}

void HiliteWindowControl(Handle control, uint8_t hilite) {
    if (Record(control)->hilite == hilite) return;
    Record(control)->hilite = hilite;
    DrawOneControl(control);
}

// Hands on the procedure's answer unchanged, kHiliteInactive included.
int16_t TestWindowControl(Handle control, CoordPoint point) {
    if (control == nullptr || !IsOwnerVisible(control) || Record(control)->visible == 0) return kNoPart;
    return static_cast<int16_t>(SendToProc(control, kControlHitTest, reinterpret_cast<intptr_t>(&point)));
}

int16_t FindControlAtPoint(CoordPoint point, WindowPortRecord* window, Handle* control) {
    *control = nullptr;
    if (window == nullptr || window->visible == 0) return kNoPart;
    for (Handle c = window->controls; c != nullptr; c = Record(c)->next) {
        if (Record(c)->visible == 0) continue;
        auto part = static_cast<int16_t>(SendToProc(c, kControlHitTest, reinterpret_cast<intptr_t>(&point)));
        // An inactive control does not end the search, so an older one beneath it can still be
        // found.
        if (part != kNoPart && part != kHiliteInactive) {
            *control = c;
            return part;
        }
    }
    return kNoPart;
}

// Clamped before the comparison: in a range of 0 to 10 with the value at 10, asking for 15 gives
// 10 again and redraws nothing.
void SetWindowControlValue(Handle control, int16_t value) {
    WindowControl* record = Record(control);
    if (value < record->minimum) value = record->minimum;
    if (value > record->maximum) value = record->maximum;
    if (value == record->value) return;
    record->value = value;
    DrawOneControl(control);
}

// The minimum stops at the maximum and pulls the value up with it. With range 0 to 10 and value 3,
// a minimum of 5 makes the value 5; a minimum of 20 becomes 10, and so does the value.
void SetWindowControlMinimum(Handle control, int16_t minimum) {
    WindowControl* record = Record(control);
    if (minimum > record->maximum) minimum = record->maximum;
    if (minimum == record->minimum) return;
    record->minimum = minimum;
    if (record->value < minimum) record->value = minimum;
    DrawOneControl(control);
}

// The maximum stops at the minimum and pulls the value down: with range 0 to 10 and value 8, a
// maximum of 6 makes the value 6.
void SetWindowControlMaximum(Handle control, int16_t maximum) {
    WindowControl* record = Record(control);
    if (maximum < record->minimum) maximum = record->minimum;
    if (maximum == record->maximum) return;
    record->maximum = maximum;
    if (record->value > maximum) record->value = maximum;
    DrawOneControl(control);
}

int16_t ControlValueOf(Handle control) { return Record(control)->value; }
int16_t ControlMinimumOf(Handle control) { return Record(control)->minimum; }
int16_t ControlMaximumOf(Handle control) { return Record(control)->maximum; }
intptr_t ControlReferenceOf(Handle control) { return Record(control)->reference; }
void SetControlReference(Handle control, intptr_t reference) { Record(control)->reference = reference; }
