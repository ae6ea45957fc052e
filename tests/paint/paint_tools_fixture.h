// tests/paint/paint_tools_fixture.h: paint layers in edit mode driven by
// mouse phases as the card hands them on (a point in the owner's
// coordinates, the event's modifiers, the click count), with an application
// object that keeps the paint settings a test sets, a card frame whose
// magnification and scroll origin a test sets, and the paint selection
// 'PSel' registered as the program's selection. The brushes and the spray
// are the program's own 'CURS' shapes.
#pragma once
#include <string>
#include <vector>

#include "paint/tools_internal.h"
#include "tests/paint/paint_layer_fixture.h"

namespace paint_tools_test {

struct ToolSettings {
    int16_t tool = kPencilTool;
    int16_t lineSize = 1;
    int16_t brush = 1;
    int16_t pattern = 12;
    int16_t polySides = 4;
    int16_t foreColor = 255;
    int16_t backColor = 0;
    bool isFilled = false;
    bool isCentered = false;
    bool isMaskFollowingPattern = false;
};

class PaintToolsTest : public paint_layer_test::PaintLayerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static ToolSettings& Settings();
    static int16_t& Magnification();
    // The scroll origin of the card frame.
    static CoordPoint& FrameOrigin();

    // A layer of height x width at the owner's origin, its picture white and
    // its mask clear.
    ObjectHandle NewToolLayer(int16_t height, int16_t width);
    void Down(int16_t v, int16_t h, uint16_t modifiers = 0, int16_t clicks = 1);
    void Move(int16_t v, int16_t h, uint16_t modifiers = 0);
    void Up(int16_t v, int16_t h, uint16_t modifiers = 0);
    // A press at from, moves along the points, the release at the last one.
    void Stroke(const std::vector<CoordPoint>& points, uint16_t modifiers = 0);
    std::string PictureRows() const;
    std::string MaskRows() const;
    void PaintPicture(const std::vector<std::string>& rows) const;
    void PaintMask(const std::vector<std::string>& rows) const;

    ObjectHandle layer = nullptr;
    ObjectHandle selection = nullptr;
    ObjectHandle frame = nullptr;
    int16_t height = 0;
    int16_t width = 0;
};

}  // namespace paint_tools_test
