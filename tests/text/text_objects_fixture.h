// tests/text/text_objects_fixture.h: the object runtime with the text view
// classes over the text fixture's port, and a stand-in application object
// that keeps "textarrows" and the paint text settings and tells its
// dependents of each change, as the application does.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tests/text/text_fixture.h"

namespace text_test {

constexpr uint32_t kTestApplicationClassCode = FourCharCode("TAPP");

// The stand-in application's settings, by setter selector.
struct TestApplication {
    intptr_t textArrows = 0;
    std::map<Selector, intptr_t> settings;
    int setterCalls = 0;
};
TestApplication& Application();

// What a recorder object heard: the selector, its first three arguments
// and the rectangle a1 points to for the drawing notices.
struct Heard {
    Selector selector;
    intptr_t args[3];
    CoordRect rect;
};
constexpr uint32_t kRecorderClassCode = FourCharCode("TREC");
std::vector<Heard>& RecorderLog();
int CountHeard(Selector selector);
// Where a recorder says the pointer is.
CoordPoint& RecorderPointer();

class TextObjects : public TextPort {
protected:
    void SetUp() override;
    void TearDown() override;

    // A text view of the class, made with bounds of `lines` lines of
    // `columns` characters, disposed at the end.
    ObjectHandle MakeView(uint32_t classCode, int16_t columns = 10, int16_t lines = 3);
    static Handle Record(ObjectHandle view);
    static std::string Text(ObjectHandle view);
    static void Type(ObjectHandle view, const std::string& keys);
    static void SetViewText(ObjectHandle view, const std::string& text);
    // Selection start and end.
    static std::pair<int, int> Selection(ObjectHandle view);

    // Past the double-click time of the last click.
    static void AdvanceTicks(uint32_t ticks);
    // A recorder as the view's owner and next handler.
    ObjectHandle AttachRecorder(ObjectHandle view);

    ObjectHandle application = nullptr;
    std::vector<ObjectHandle> views;
};

}  // namespace text_test
