// tests/paint/effects_fixture.h: the visual effects over a started window
// manager on a screen whose input is scripted by time: each poll that finds
// nothing due moves the virtual clock on 1 ms, as the headless backend does.
// A document window draws offscreen; its content view paints the "new
// picture" that a test describes, and the window's pixels can be read back
// as rows of characters. Worlds can also be filled and read directly, for
// calling an effect's handler on a world of its own.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "paint/paint.h"
#include "shell/shell.h"
#include "tests/fake_backend.h"

namespace effects_test {

// A screen of 8 bits whose input comes at set times of the virtual clock.
class ClockedScreen : public test_backend::FakeBackend {
public:
    ClockedScreen() : FakeBackend(640, 480, 8) {}
    bool PollInput(backend::InputEvent& event) override;
    void WaitForInput(uint32_t maxMs) override;

    struct Timed {
        uint32_t atMs;
        backend::InputEvent event;
    };
    std::vector<Timed> script;
    // Called at each poll, before the clock moves: what the screen shows
    // then is what a user sees at that time.
    std::function<void()> onPoll;
};

// The colour of the new picture at a content point: '#' black, '.' white,
// 'r' red.
using PictureFunction = std::function<char(int16_t v, int16_t h)>;

// What the recording effect heard, one row a call.
struct HeardCall {
    intptr_t window;
    intptr_t world;
    bool hasArea;
    CoordRect area;
    intptr_t parameter;
    intptr_t operation;
    intptr_t time;
    int16_t pointerLevel;
    uint32_t clockMs;
};
std::vector<HeardCall>& HeardCalls();
// Finishes at the step whose remaining time is at most this.
int32_t& RecordingFinishAt();
intptr_t RecordingEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                         intptr_t operation, intptr_t time);

// The effect redraw counter raised for a scope.
class RaisedEffectRedraw {
public:
    RaisedEffectRedraw() { SetEffectRedraw(true); }
    ~RaisedEffectRedraw() { SetEffectRedraw(false); }
    RaisedEffectRedraw(const RaisedEffectRedraw&) = delete;
    RaisedEffectRedraw& operator=(const RaisedEffectRedraw&) = delete;
};

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A document window of width x height drawing through its world, shown;
    // its content paints NewPicture() over the areas it is asked to draw.
    ObjectHandle MakeWindow(int16_t width, int16_t height);
    // The window's client pixels as rows: '#' black, '.' white, 'r' red, 'o'
    // any other colour.
    std::string Picture(ObjectHandle window, CoordRect rect);
    // Paints the client area red straight through the platform: the old
    // picture.
    void FillRed(ObjectHandle window);
    Handle WorldOf(ObjectHandle window);
    std::vector<CoordRect>& DrawnAreas();
    PictureFunction& NewPicture();

    // A world of the rect at the display's depth, painted by picture; and
    // the rows of a world's pixels, as Picture.
    Handle MakeWorld(CoordRect rect, const PictureFunction& picture);
    static std::string WorldPicture(Handle world, CoordRect rect);
    // Runs handler's set-up over area with duration, then one step at each
    // elapsed time, drawing into target from source; the step answers.
    std::vector<intptr_t> Steps(EffectHandler handler, int32_t parameter, int32_t durationMs, CoordRect area,
                                Handle source, Handle target, const std::vector<int32_t>& elapsedMs);

    ClockedScreen* clockedScreen = nullptr;
    std::vector<ObjectHandle> made;
    std::vector<Handle> worlds;
    WindowPortRecord* frameWindow = nullptr;
};

// Rows of pictures: one character a pixel from a string per row.
PictureFunction FromRows(std::vector<std::string> rows, CoordPoint topLeft = CoordPoint{0, 0});
PictureFunction Solid(char color);

}  // namespace effects_test
