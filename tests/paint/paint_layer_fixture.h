// tests/paint/paint_layer_fixture.h: paint layers over the effects fixture's
// started window manager, owned by a small class that answers the paint
// rectangle, edit mode and transparency a test sets, with an application
// object that logs the paint settings it is given. Layer worlds are painted
// and read as rows of characters: '#' black, '.' white, 'r' red.
#pragma once
#include <string>
#include <vector>

#include "paint/paint.h"
#include "tests/paint/effects_fixture.h"

namespace paint_layer_test {

struct OwnerState {
    bool answersPaintRect = true;
    CoordRect paintRect{0, 0, 4, 8};
    bool isEditing = false;
    bool isTransparent = false;
    int32_t preparedCount = 0;
};

class PaintLayerTest : public effects_test::EffectsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A layer owned by the test owner, with the owner's paint rectangle as
    // its bounds; disposed at the end.
    ObjectHandle NewLayer();
    static OwnerState& Owner();
    static std::vector<std::string>& ApplicationLog();
    // Paints rows into the world from (0,0): '#' black, '.' white, 'r' red.
    static void PaintRows(Handle world, const std::vector<std::string>& rows);
    static std::string Rows(Handle world, int16_t height, int16_t width);
    static std::string Join(const std::vector<std::string>& rows);
    // The bytes the layer writes, after its measure.
    static std::vector<uint8_t> Written(ObjectHandle layer, int32_t* measured = nullptr);
    static Handle HandleOf(const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> BytesOf(Handle handle);

    ObjectHandle owner = nullptr;
    std::vector<ObjectHandle> layers;
    std::string folder;
};

}  // namespace paint_layer_test
