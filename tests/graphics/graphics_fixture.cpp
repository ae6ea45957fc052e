// tests/graphics/graphics_fixture.cpp: see graphics_fixture.h.
#include "tests/graphics/graphics_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gdi/window_dc.h"
#include "tests/dc_picture.h"
#include "tests/fake_backend.h"

namespace graphics_test {

void UseScreen(int width, int height, int bitsPerPixel) {
    // Kept for the process: DCs of earlier tests may still point at them.
    static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
    // Each backend has its own allocation, so the reference handed to GDI stays good when the
    // vector grows and moves its pointers.
    screens.push_back(std::make_unique<test_backend::FakeBackend>(width, height, bitsPerPixel));
    GdiUseBackend(*screens.back());
}

void GraphicsLayer::SetUp() {
    // A function-local static runs the start once per process; later tests reuse its result, a
    // failure included.
    static const bool memoryStarted = InitMemoryServices() == kNoError;
    ASSERT_TRUE(memoryStarted);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path windows = std::filesystem::path(QRV_BINARY_DIR) / "tests" / "graphics_windir" /
                                    (std::string(test->test_suite_name()) + "." + test->name());
    // Clears what an earlier run of the same test left behind.
    std::filesystem::remove_all(windows);
    std::filesystem::create_directories(windows);
    // Has to precede PrepareProfile and start-up, which work in this directory. The 1 replaces the
    // value set by the previous test.
    setenv("QRV_WINDIR", windows.c_str(), 1);
    UseScreen(64, 48, ScreenDepth());
    PrepareProfile();
    GraphicsStartup();
    GraphicsObjectsStartup();
}

void GraphicsLayer::TearDown() {
    // Shuts down in the reverse order of SetUp.
    GraphicsObjectsShutdown();
    GraphicsShutdown();
}

void PortOnBits::SetUp() {
    GraphicsLayer::SetUp();
    InitGraphicsPort(&port);
    InitPixelBits(&bits, bitsRect, kPixelBitsScreenCompatible);
    AttachPixelBitsToPort(&bits);
    port.portRect = bitsRect;
    SetClipToRect(bitsRect);
}

void PortOnBits::TearDown() {
    DetachPixelBitsFromPort();
    // Cleared after detaching, so DisposePixelBits is given bits without a DC.
    bits.dc = nullptr;
    DisposePixelBits(&bits);
    CloseGraphicsPort(&port, true);
    GraphicsLayer::TearDown();
}

std::string PortOnBits::Picture(int width, int height) { return DcPicture(port.dc, width, height); }

void PortOnBits::UseBlackPattern() {
    FillPattern8(&port.penPattern, 0xFF, 0xFF);
    MakePatternBrush(port.penPattern);
}

std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* row : rows) {
        // Separators go between rows, with none at the end: "ab" and "cd" give "ab\ncd". Empty
        // rows at the start add nothing, not even a separator.
        if (!out.empty()) out += '\n';
        out += row;
    }
    return out;
}

}  // namespace graphics_test
