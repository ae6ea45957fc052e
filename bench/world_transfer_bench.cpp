// bench/world_transfer_bench.cpp: a full-screen offscreen world drawn into a
// port on the screen, plain and as a one-bit mask painted in a colour, each
// beside the plain platform copy of the same size in the same run; the ratio
// world / plain copy (of their medians over interleaved repetitions) is
// printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/interleaved_medians.h"
#include "core/core.h"
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr CoordRect kScreenRect{0, 0, kHeight, kWidth};

class BenchScreen : public backend::Backend {
public:
    BenchScreen() {
        screen.width = kWidth;
        screen.height = kHeight;
        screen.bitsPerPixel = 32;
        screen.pitch = kWidth * 4;
        screen.pixels.assign(static_cast<size_t>(screen.pitch) * kHeight, 0);
    }
    const char* Name() const override { return "bench"; }
    backend::ScreenSurface& Screen() override { return screen; }
    void ScreenChanged(int, int, int, int) override {}
    void PaletteChanged() override {}
    bool PollInput(backend::InputEvent&) override { return false; }
    void WaitForInput(uint32_t) override {}
    void PointerState(int& x, int& y, uint32_t& buttons) override { x = y = 0, buttons = 0; }
    backend::ScreenSurface screen;
};

// The Windows directory the stage makes, removed when the benchmarks end.
std::string gWindowsFolder;

// The graphics layer started once on the bench screen, with a port on the
// screen current and two worlds of the screen's size: one of colour
// stripes, one of one-bit checks.
struct Stage {
    Stage() {
        static BenchScreen screen;
        GdiUseBackend(screen);
        char folder[] = "/tmp/qrv_bench_XXXXXX";
        if (mkdtemp(folder)) {
            gWindowsFolder = folder;
            setenv("QRV_WINDIR", folder, 1);
        }
        InitMemoryServices();
        GraphicsStartup();
        GraphicsObjectsStartup();
        InitGraphicsPort(&port);
        AttachPortToWindow(nullptr);
        port.portRect = kScreenRect;
        SetClipToRect(kScreenRect);
        picture = NewOffscreenWorld();
        SetOffscreenWorldBounds(picture, &kScreenRect, kDepthMillions);
        mask = NewOffscreenWorld();
        SetOffscreenWorldBounds(mask, &kScreenRect, kDepthBlackWhite);
        Fill(picture, true);
        Fill(mask, false);
        // The plain copy's source: a bitmap of the screen's depth.
        plainDC = CreateCompatibleDC(port.dc);
        plainBitmap = CreateCompatibleBitmap(port.dc, kWidth, kHeight);
        SelectObject(plainDC, plainBitmap);
        PatBlt(plainDC, 0, 0, kWidth, kHeight, WHITENESS);
        SetCurrentPort(&port);
    }
    static void Fill(Handle world, bool isColor) {
        BeginWorldDrawing(world);
        HDC dc = CurrentPort()->dc;
        for (int y = 0; y < kHeight; y += 8) {
            for (int x = (y / 8) % 2 * 8; x < kWidth; x += 16) {
                RECT cell{x, y, x + 8, y + 8};
                HBRUSH brush = CreateSolidBrush(isColor ? RGB(x % 256, y % 256, 128) : RGB(0, 0, 0));
                FillRect(dc, &cell, brush);
                DeleteObject(brush);
            }
        }
        EndWorldDrawing();
    }
    GraphicsPort port{};
    Handle picture = nullptr;
    Handle mask = nullptr;
    HDC plainDC = nullptr;
    HBITMAP plainBitmap = nullptr;
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

void PlainCopy(benchmark::State& state) {
    Stage& stage = TheStage();
    for (auto _ : state) BitBlt(stage.port.dc, 0, 0, kWidth, kHeight, stage.plainDC, 0, 0, SRCCOPY);
}

void WorldToScreen(benchmark::State& state) {
    Stage& stage = TheStage();
    for (auto _ : state) DrawOffscreenWorld(stage.picture, &kScreenRect, &kScreenRect, kModeCopy);
}

void MaskToScreen(benchmark::State& state) {
    Stage& stage = TheStage();
    for (auto _ : state) DrawWorldAsMask(stage.mask, &kScreenRect, 0, 249);
}

BENCHMARK(PlainCopy);
BENCHMARK(WorldToScreen);
BENCHMARK(MaskToScreen);

void PrintRatio(const MedianReporter& reporter, const char* what, const std::string& measured, double target) {
    const double time = reporter.Time(measured), plain = reporter.Time("PlainCopy");
    if (time <= 0 || plain <= 0) return;
    double ratio = time / plain;
    std::printf("%-40s / plain copy = %5.2f  (target %.1f: %s)\n", what, ratio, target,
                ratio <= target ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "full-screen world to the screen", "WorldToScreen", 2.0);
    PrintRatio(reporter, "full-screen one-bit mask in a colour", "MaskToScreen", 2.0);
    benchmark::Shutdown();
    std::error_code ignored;
    if (!gWindowsFolder.empty()) std::filesystem::remove_all(gWindowsFolder, ignored);
    return 0;
}
