// tests/paint/paint_tools_fixture.cpp: see paint_tools_fixture.h.
#include "tests/paint/paint_tools_fixture.h"

namespace paint_tools_test {

namespace {

constexpr uint32_t kSettingsClassCode = FourCharCode("Tset");
constexpr uint32_t kFrameClassCode = FourCharCode("Tfrm");

// The methods below are plain functions without a test object, so the state they answer from lives
// here. It outlasts a test, and SetUp resets it.
ToolSettings gSettings;
int16_t gMagnification = 1;
CoordPoint gOrigin{};

// Maps a getter and its setter to one field, so a single pair of methods serves all these
// settings. GetSetting and SetSetting use the answer without a null check: a selector added to the
// lists in SetUp needs a branch here too.
int16_t* SettingOf(Selector selector) {
    if (selector == msgGetTool || selector == msgSetTool) return &gSettings.tool;
    if (selector == msgGetAppLineSize || selector == msgSetAppLineSize) return &gSettings.lineSize;
    if (selector == msgGetBrush || selector == msgSetBrush) return &gSettings.brush;
    if (selector == msgGetAppPattern || selector == msgSetAppPattern) return &gSettings.pattern;
    if (selector == msgGetPolySides || selector == msgSetPolySides) return &gSettings.polySides;
    if (selector == msgGetAppForeColor || selector == msgSetAppForeColor) return &gSettings.foreColor;
    if (selector == msgGetAppBackColor || selector == msgSetAppBackColor) return &gSettings.backColor;
    return nullptr;
}

QRV_METHOD(GetSetting) { return *SettingOf(selector); }
QRV_METHOD(SetSetting) {
    *SettingOf(selector) = static_cast<int16_t>(a1);
    return 0;
}
QRV_METHOD(GetFilled) { return gSettings.isFilled ? 1 : 0; }
QRV_METHOD(GetCentered) { return gSettings.isCentered ? 1 : 0; }
QRV_METHOD(GetMaskFollows) { return gSettings.isMaskFollowingPattern ? 1 : 0; }
QRV_METHOD(AnswerZero) { return 0; }
QRV_METHOD(GetScale) { return gMagnification; }
QRV_METHOD(SetScale) {
    gMagnification = static_cast<int16_t>(a1);
    return 0;
}
QRV_METHOD(GetOrigin) {
    *reinterpret_cast<CoordPoint*>(a1) = gOrigin;
    return 0;
}
QRV_METHOD(SetOrigin) {
    gOrigin = *reinterpret_cast<const CoordPoint*>(a1);
    return 0;
}

}  // namespace

// Builds on the layer fixture: a settings object takes the place of the logging application, a
// frame answers scale and origin for the card window, and a paint selection is made the program's
// own. The base must run first, because the classes and the window used here depend on it.
void PaintToolsTest::SetUp() {
    PaintLayerTest::SetUp();
    gSettings = ToolSettings{};
    gMagnification = 1;
    gOrigin = CoordPoint{};
    ClassRecord* settings =
        CreateClass(kSettingsClassCode, kRootClassCode, sizeof(ClassRecord), 24, sizeof(RootHeader));
    ASSERT_NE(settings, nullptr);
    for (Selector getter : {msgGetTool, msgGetAppLineSize, msgGetBrush, msgGetAppPattern, msgGetPolySides,
                            msgGetAppForeColor, msgGetAppBackColor}) {
        AddMethod(settings, getter, GetSetting);
    }
    for (Selector setter : {msgSetTool, msgSetAppLineSize, msgSetBrush, msgSetAppPattern, msgSetPolySides,
                            msgSetAppForeColor, msgSetAppBackColor}) {
        AddMethod(settings, setter, SetSetting);
    }
    AddMethod(settings, msgGetFilled, GetFilled);
    AddMethod(settings, msgGetCentered, GetCentered);
    AddMethod(settings, msgGetMaskFollowsPattern, GetMaskFollows);
    // Answered with 0 so that an object which registers itself with the application finds a method
    // here.
    AddMethod(settings, msgAddDependent, AnswerZero);
    AddMethod(settings, msgRemoveDependent, AnswerZero);
    // The old application object is kept until the new one is installed and only then disposed, so
    // the program never points to a disposed object.
    ObjectHandle logging = ApplicationObject();
    SetApplicationObject(NewObject(kSettingsClassCode));
    Send(logging, msgDispose);
    ClassRecord* frameClass = CreateClass(kFrameClassCode, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(frameClass, nullptr);
    AddMethod(frameClass, msgGetScale, GetScale);
    AddMethod(frameClass, msgSetScale, SetScale);
    AddMethod(frameClass, msgGetOrigin, GetOrigin);
    AddMethod(frameClass, msgSetOrigin, SetOrigin);
    frame = NewObject(kFrameClassCode);
    // Code that looks up the card window's context finds this frame, and so reads the scale and
    // origin a test sets.
    SetCardWindowContext(CardWindowPort(), frame);
    ASSERT_NE(RegisterPaintSelectionClass(), nullptr);
    selection = NewObject(kPaintSelectionClassCode);
    ASSERT_NE(selection, nullptr);
    SetProgramPaintSelection(selection);
    ResetPaintToolState();
    // The tools are tested on an owner that is being edited and is selected.
    Owner().isEditing = true;
    Send(owner, msgSetSelected, 1);
}

// Undoes SetUp in an order that leaves no pointer to a disposed object: undo and mouse state go
// first, then the selection, then the frame, and the base last.
void PaintToolsTest::TearDown() {
    ClearHighlightOwner();
    ResetPaintToolState();
    SetMouseCaptured(0);
    ObjectHandle current = ProgramPaintSelection();
    // Cleared before the disposal, so nothing can reach the selection through the program while it
    // goes.
    SetProgramPaintSelection(nullptr);
    if (current != nullptr && IsLiveObject(current)) Send(current, msgDispose);
    // A test may have replaced the program's selection or set it to null. The fixture's own is
    // then disposed here; when both are the same object, the line above has already done it.
    if (current != selection && IsLiveObject(selection)) Send(selection, msgDispose);
    SetCardWindowContext(CardWindowPort(), nullptr);
    if (IsLiveObject(frame)) Send(frame, msgDispose);
    PaintLayerTest::TearDown();
}

ToolSettings& PaintToolsTest::Settings() { return gSettings; }
int16_t& PaintToolsTest::Magnification() { return gMagnification; }
CoordPoint& PaintToolsTest::FrameOrigin() { return gOrigin; }

// The owner's rectangle is set first, because NewLayer takes the bounds from it. The size is kept
// for PictureRows and MaskRows. A second call makes a new current layer, and the old one lives on
// until the end.
ObjectHandle PaintToolsTest::NewToolLayer(int16_t layerHeight, int16_t layerWidth) {
    height = layerHeight;
    width = layerWidth;
    Owner().paintRect = CoordRect{0, 0, layerHeight, layerWidth};
    layer = NewLayer();
    return layer;
}

void PaintToolsTest::Down(int16_t v, int16_t h, uint16_t modifiers, int16_t clicks) {
    CoordPoint point{v, h};
    // Local and global point are equal here, so a test gives layer coordinates only.
    CoordPoint global = point;
    Send(layer, msgMouseDown, &point, &global, modifiers, clicks);
}

void PaintToolsTest::Move(int16_t v, int16_t h, uint16_t modifiers) {
    CoordPoint point{v, h};
    CoordPoint global = point;
    Send(layer, msgMouseStillDown, &point, &global, modifiers);
}

void PaintToolsTest::Up(int16_t v, int16_t h, uint16_t modifiers) {
    CoordPoint point{v, h};
    CoordPoint global = point;
    Send(layer, msgMouseUp, &point, &global, modifiers | kModifierButtonUp);
}

// Presses at the first point, moves through the rest and releases at the last, so the last point
// is sent twice: {0,0}, {3,3} gives a press, one move and a release at (3,3). The list must not be
// empty; a single point gives no move.
void PaintToolsTest::Stroke(const std::vector<CoordPoint>& points, uint16_t modifiers) {
    Down(points.front().v, points.front().h, modifiers);
    for (size_t i = 1; i < points.size(); ++i) Move(points[i].v, points[i].h, modifiers);
    Up(points.back().v, points.back().h, modifiers);
}

// Reads the size given to NewToolLayer, not the world's own bounds.
std::string PaintToolsTest::PictureRows() const { return Rows(PaintLayerOf(layer)->picture, height, width); }
std::string PaintToolsTest::MaskRows() const { return Rows(PaintLayerOf(layer)->mask, height, width); }
void PaintToolsTest::PaintPicture(const std::vector<std::string>& rows) const {
    PaintRows(PaintLayerOf(layer)->picture, rows);
}
void PaintToolsTest::PaintMask(const std::vector<std::string>& rows) const {
    PaintRows(PaintLayerOf(layer)->mask, rows);
}

}  // namespace paint_tools_test
