// tests/paint/paint_layer_fixture.cpp: see paint_layer_fixture.h.
#include "tests/paint/paint_layer_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace paint_layer_test {

namespace {

// Adds paint layers to the effects fixture, together with two small test classes that the layers
// talk to: an owner that answers from gOwner and an application that logs the colours it is told
// to set. A test changes gOwner through Owner(), and the next message to the owner sees the
// change. NewLayer ties a layer to that owner, PaintRows and Rows write and read a world as
// characters, and Written captures a layer's stream as bytes.
constexpr uint32_t kOwnerClassCode = FourCharCode("Town");
constexpr uint32_t kApplicationClassCode = FourCharCode("Tapp");

OwnerState gOwner;
std::vector<std::string> gApplicationLog;

QRV_METHOD(OwnerGetPaintRect) {
    // When told not to answer, the owner leaves the caller's rectangle as it was; the return value
    // is 0 either way, so only the rectangle shows the difference.
    if (!gOwner.answersPaintRect) return 0;
    *reinterpret_cast<CoordRect*>(a1) = gOwner.paintRect;
    return 0;
}
QRV_METHOD(OwnerGetEditMode) { return gOwner.isEditing ? 1 : 0; }
QRV_METHOD(OwnerIsTransparent) { return gOwner.isTransparent ? 1 : 0; }
QRV_METHOD(OwnerPrepare) {
    gOwner.preparedCount++;
    return 0;
}

// Registered under two selectors and tells them apart by name, so setting the fore colour to 255
// logs "fore 255".
QRV_METHOD(LogSetting) {
    std::string name = selector == msgSetAppForeColor ? "fore" : selector == msgSetAppBackColor ? "back" : "other";
    gApplicationLog.push_back(name + " " + std::to_string(a1));
    return 0;
}

COLORREF ColorOf(char color) {
    switch (color) {
    case '#': return RGB(0, 0, 0);
    case 'r': return RGB(255, 0, 0);
    default: return RGB(255, 255, 255);
    }
}

char CharOf(const ColorRgb& color) {
    int red = color.red >> 8, green = color.green >> 8, blue = color.blue >> 8;
    if (red == 0 && green == 0 && blue == 0) return '#';
    if (red == 255 && green == 255 && blue == 255) return '.';
    if (red == 255 && green == 0 && blue == 0) return 'r';
    return 'o';
}

}  // namespace

void PaintLayerTest::SetUp() {
    // The base comes first: the classes and objects below need the runtime it starts.
    EffectsTest::SetUp();
    InitDialogManager();
    ASSERT_NE(RegisterPaintLayerClass(), nullptr);
    ClassRecord* ownerClass =
        CreateClass(kOwnerClassCode, kRectViewClassCode, sizeof(ClassRecord), 8, sizeof(RectViewObject));
    ASSERT_NE(ownerClass, nullptr);
    AddMethod(ownerClass, msgGetPaintRect, OwnerGetPaintRect);
    AddMethod(ownerClass, msgGetEditMode, OwnerGetEditMode);
    AddMethod(ownerClass, msgIsPictureTransparent, OwnerIsTransparent);
    AddMethod(ownerClass, msgPrepareImportedPicture, OwnerPrepare);
    ClassRecord* application =
        CreateClass(kApplicationClassCode, kRootClassCode, sizeof(ClassRecord), 8, sizeof(RootHeader));
    ASSERT_NE(application, nullptr);
    AddMethod(application, msgSetAppForeColor, LogSetting);
    AddMethod(application, msgSetAppBackColor, LogSetting);
    SetApplicationObject(NewObject(kApplicationClassCode));
    // This state outlives a test, so it goes back to its defaults before a layer can ask for it.
    gOwner = OwnerState{};
    gApplicationLog.clear();
    owner = NewObject(kOwnerClassCode);
    char pattern[] = "/tmp/qrv-paint-layer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // Maps drive C to the root and drive Q to this test's own folder, which TearDown removes.
    setenv("QRV_DRIVES", ("C=/;Q=" + folder).c_str(), 1);
}

void PaintLayerTest::TearDown() {
    // Cleared while the layers still exist, since one of them may be the highlight owner.
    ClearHighlightOwner();
    for (ObjectHandle layer : layers) {
        if (IsLiveObject(layer)) Send(layer, msgDispose);
    }
    ClearPaintUndoState();
    // The owner goes after the layers, because each layer was given a pointer to it.
    if (IsLiveObject(owner)) Send(owner, msgDispose);
    ObjectHandle application = ApplicationObject();
    // The application is unset before it is disposed of, so it cannot be looked up while it is
    // going away.
    SetApplicationObject(nullptr);
    if (IsLiveObject(application)) Send(application, msgDispose);
    SetPrintingCard(false);
    unsetenv("QRV_DRIVES");
    std::filesystem::remove_all(folder);
    EffectsTest::TearDown();
}

ObjectHandle PaintLayerTest::NewLayer() {
    ObjectHandle layer = NewObject(kPaintLayerClassCode);
    EXPECT_NE(layer, nullptr);
    layers.push_back(layer);
    // The owner must be in place before the messages below, because the layer takes its size from
    // it.
    EventHandlerOf(layer)->owner = owner;
    Send(layer, msgSetRect, &gOwner.paintRect);
    // Leaving edit mode cuts the worlds of a new layer's size to the owner's.
    Send(layer, msgEditModeChanged, 0);
    return layer;
}

OwnerState& PaintLayerTest::Owner() { return gOwner; }
std::vector<std::string>& PaintLayerTest::ApplicationLog() { return gApplicationLog; }

void PaintLayerTest::PaintRows(Handle world, const std::vector<std::string>& rows) {
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(BeginWorldDrawing(world), world);
    for (size_t v = 0; v < rows.size(); ++v) {
        for (size_t h = 0; h < rows[v].size(); ++h) {
            SetForeColor(ColorOf(rows[v][h]));
            CoordRect pixel{static_cast<int16_t>(v), static_cast<int16_t>(h), static_cast<int16_t>(v + 1),
                            static_cast<int16_t>(h + 1)};
            RectPaint(&pixel);
        }
    }
    ResetColors();
    EndWorldDrawing();
}

std::string PaintLayerTest::Rows(Handle world, int16_t height, int16_t width) {
    std::string picture;
    // This text matches no joined rows, so a world that cannot be opened shows up plainly in the
    // failed comparison.
    if (BeginWorldDrawing(world) != world) return "no world";
    for (int16_t v = 0; v < height; ++v) {
        for (int16_t h = 0; h < width; ++h) {
            ColorRgb color{};
            GetPortPixelColor(PackPoint(h, v), &color);
            picture += CharOf(color);
        }
        picture += '\n';
    }
    EndWorldDrawing();
    return picture;
}

std::string PaintLayerTest::Join(const std::vector<std::string>& rows) {
    std::string joined;
    // Each row, the last included, ends in a newline, to match what Rows produces.
    for (const std::string& row : rows) joined += row + "\n";
    return joined;
}

std::vector<uint8_t> PaintLayerTest::Written(ObjectHandle layer, int32_t* measured) {
    // The first call only measures, with no block to write to. The second writes from offset 3
    // into a block of 3 bytes, which has to grow, and must report the same size.
    auto size = static_cast<int32_t>(Send(layer, msgWriteObjectStream, 1, nullptr, 0));
    if (measured != nullptr) *measured = size;
    Handle block = AllocateHandle(3);
    auto written = static_cast<int32_t>(Send(layer, msgWriteObjectStream, 0, block, 3));
    EXPECT_EQ(written, size);
    // The data pointer is fetched after the write, since growing may move the block. The 3 leading
    // bytes are left out: a block of 23 bytes gives bytes 3 to 22, 20 in all.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(HandleData(block)) + 3,
                               static_cast<const uint8_t*>(HandleData(block)) + HandleSize(block));
    FreeHandle(block);
    return bytes;
}

Handle PaintLayerTest::HandleOf(const std::vector<uint8_t>& bytes) {
    Handle handle = AllocateHandle(static_cast<int32_t>(bytes.size()));
    // An empty vector may have a null data pointer, so nothing is copied then.
    if (!bytes.empty()) std::memcpy(HandleData(handle), bytes.data(), bytes.size());
    return handle;
}

std::vector<uint8_t> PaintLayerTest::BytesOf(Handle handle) {
    const auto* bytes = static_cast<const uint8_t*>(HandleData(handle));
    return std::vector<uint8_t>(bytes, bytes + HandleSize(handle));
}

}  // namespace paint_layer_test
