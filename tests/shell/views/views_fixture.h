// tests/shell/views/views_fixture.h: the event handler, view and view list classes
// registered over a fresh player below the shell, and a recorder class whose objects
// stand at the ends of the chains (an application-like next handler, a
// window-like owner) and log every message they get, rectangles copied.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "shell/shell.h"
#include "tests/shell/shell_fixture.h"

struct Notice {
    ObjectHandle receiver;
    Selector selector;
    intptr_t args[4];
    CoordRect rects[2];  // the rectangles a1 and a2 point to, when they are rectangles
};

inline std::vector<Notice>& Notices() {
    static std::vector<Notice> notices;
    return notices;
}

// The point a recorder answers to msgGetMouseLocation.
constexpr CoordPoint kRecordedMouse = {7, 9};

inline bool IsRectArgument(Selector selector, int index) {
    switch (selector) {
        case msgRedrawArea:
        case msgScrollArea:
        case msgDraw:
            return index == 0;
        case msgAreaChanged:
            return true;
        default:
            return false;
    }
}

inline QRV_METHOD(RecordNotice) {
    Notice notice{static_cast<ObjectHandle>(receiver), selector, {a1, a2, a3, a4}, {}};
    for (int i = 0; i < 2; ++i) {
        if (IsRectArgument(selector, i) && notice.args[i] != 0) {
            notice.rects[i] = *reinterpret_cast<const CoordRect*>(notice.args[i]);
        }
    }
    Notices().push_back(notice);
    if (selector == msgGetMouseLocation) *reinterpret_cast<CoordPoint*>(a1) = kRecordedMouse;
    if (selector == msgGetWindow) return reinterpret_cast<intptr_t>(receiver);
    return 0;
}

constexpr uint32_t kRecorderClassCode = FourCharCode("RCRD");

inline bool operator==(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline bool operator==(const CoordPoint& a, const CoordPoint& b) { return a.v == b.v && a.h == b.h; }

class ViewRuntime : public ShellTest {
protected:
    // Messages a recorder logs; the rest it answers as an event handler.
    static constexpr Selector kRecorded[] = {
        msgKey,        msgControlKey, msgCtrlLetterKey,    msgKeyString,   msgSetUpMenus, msgMenuCommand,
        msgGetDeleteTarget, msgRedrawArea, msgAreaChanged, msgScrollArea, msgDrawingBatch,
        msgGetMouseLocation, msgGetWindow, msgChangeNotice, msgMouseDown, msgMouseStillDown,
        msgMouseUp,    msgDraw,       msgAdjustCursor};

    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(RegisterEventHandlerClass(), nullptr);
        ASSERT_NE(RegisterRectViewClass(), nullptr);
        ASSERT_NE(RegisterViewListClass(), nullptr);
        ClassRecord* recorder = CreateClass(kRecorderClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 20,
                                            sizeof(EventHandlerObject));
        ASSERT_NE(recorder, nullptr);
        for (Selector selector : kRecorded) AddMethod(recorder, selector, RecordNotice);
        Notices().clear();
    }

    static ObjectHandle New(uint32_t classCode) {
        ObjectHandle object = NewObject(classCode);
        EXPECT_NE(object, nullptr);
        return object;
    }

    static std::vector<Selector> NoticeSelectors() {
        std::vector<Selector> selectors;
        for (const Notice& notice : Notices()) selectors.push_back(notice.selector);
        return selectors;
    }

    static ObjectHandle AsObject(intptr_t unit) { return reinterpret_cast<ObjectHandle>(unit); }
    static intptr_t Unit(ObjectHandle object) { return reinterpret_cast<intptr_t>(object); }
};
