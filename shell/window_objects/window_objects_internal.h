// shell/window_objects/window_objects_internal.h: what the window object files share.
#pragma once
#include "graphics/graphics.h"
#include "shell/window_objects/window_objects.h"

// Makes a port current for a scope and puts the previous one back, also
// when a failure unwinds through it. A null port leaves the current one.
class PortScope {
public:
    explicit PortScope(GraphicsPort* port) : previous_(CurrentPort()) { SetCurrentPort(port); }
    ~PortScope() { SetCurrentPort(previous_); }
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;

private:
    GraphicsPort* previous_;
};

inline ObjectHandle SelfOf(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// The handler a class inherits for the selector, called on the receiver
// with the same arguments.
inline intptr_t CallInherited(uint32_t classCode, void* receiver, Selector selector, intptr_t a1 = 0,
                              intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0) {
    return MethodOfClassId(0, classCode, selector)(receiver, selector, a1, a2, a3, a4, 0, 0, 0, 0);
}

// The window's port, null without a window record.
GraphicsPort* WindowPortOf(ObjectHandle window);
// Card windows and dialog-card windows keep their content view at the
// window's size.
bool IsCardOrDialogCardWindow(ObjectHandle window);
// A 'WINH' msgSetRect that moves with the given selector.
void PlaceWindowObject(ObjectHandle window, const CoordRect& rect, Selector moveSelector);
// The window's top-left in frame-client coordinates.
CoordPoint WindowTopLeft(WindowPortRecord* record);
// The window's port rectangle in frame-client coordinates.
void WindowFrameClientRect(WindowPortRecord* record, CoordRect* out);
// The application's lockscreen is on.
bool IsScreenLockedNow();
// Enters each handler of the table; false when memory runs out.
struct MethodRow {
    Selector selector;
    MethodHandler handler;
};
template <size_t N>
bool AddMethods(ClassRecord* record, const MethodRow (&rows)[N]) {
    for (const MethodRow& row : rows) {
        if (!AddMethod(record, row.selector, row.handler)) return false;
    }
    return true;
}
