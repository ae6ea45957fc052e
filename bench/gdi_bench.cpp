// bench/gdi_bench.cpp: GDI's copy, fill, stretch, general ROP3 and text on a
// full 640 x 480 surface at 8 and 32 bits, each beside the same pixels moved
// by pixman in the same run; the ratio GDI / pixman is printed at the end.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"
#include "tests/fake_backend.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;


struct Canvas {
    Canvas(int width, int height, int bits) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bits), nullptr);
        old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap, old;
};

void Setup() {
    static test_backend::FakeBackend backend(kWidth, kHeight, 8);
    static bool bound = false;
    if (!bound) GdiUseBackend(backend), bound = true;
}

// Pixman images of the same size and depth.
struct PixmanPair {
    explicit PixmanPair(int bits, int sourceWidth = kWidth, int sourceHeight = kHeight) {
        pixman_format_code_t format = bits == 8 ? PIXMAN_a8 : PIXMAN_x8r8g8b8;
        source = pixman_image_create_bits(format, sourceWidth, sourceHeight, nullptr, 0);
        dest = pixman_image_create_bits(format, kWidth, kHeight, nullptr, 0);
        std::memset(pixman_image_get_data(source), 0x5A,
                    static_cast<size_t>(pixman_image_get_stride(source)) * sourceHeight);
    }
    ~PixmanPair() {
        pixman_image_unref(source);
        pixman_image_unref(dest);
    }
    pixman_image_t* source;
    pixman_image_t* dest;
};

void GdiCopy(benchmark::State& state) {
    Setup();
    int bits = static_cast<int>(state.range(0));
    Canvas source(kWidth, kHeight, bits), dest(kWidth, kHeight, bits);
    for (auto _ : state) BitBlt(dest.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
}

void PixmanCopy(benchmark::State& state) {
    PixmanPair images(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, images.source, nullptr, images.dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    }
}

void GdiFill(benchmark::State& state) {
    Setup();
    Canvas dest(kWidth, kHeight, static_cast<int>(state.range(0)));
    HBRUSH brush = CreateSolidBrush(RGB(128, 0, 0));
    HBRUSH old = SelectObject(dest.dc, brush);
    for (auto _ : state) PatBlt(dest.dc, 0, 0, kWidth, kHeight, PATCOPY);
    SelectObject(dest.dc, old);
    DeleteObject(brush);
}

void PixmanFill(benchmark::State& state) {
    int bits = static_cast<int>(state.range(0));
    PixmanPair images(bits);
    uint32_t* data = pixman_image_get_data(images.dest);
    int strideWords = pixman_image_get_stride(images.dest) / 4;
    for (auto _ : state) pixman_fill(data, strideWords, bits, 0, 0, kWidth, kHeight, 0x01);
}

void GdiStretch(benchmark::State& state) {
    Setup();
    int bits = static_cast<int>(state.range(0));
    Canvas source(kWidth / 2, kHeight / 2, bits), dest(kWidth, kHeight, bits);
    SetStretchBltMode(dest.dc, COLORONCOLOR);
    for (auto _ : state) StretchBlt(dest.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, kWidth / 2, kHeight / 2, SRCCOPY);
}

void PixmanStretch(benchmark::State& state) {
    PixmanPair images(static_cast<int>(state.range(0)), kWidth / 2, kHeight / 2);
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(images.source, &scale);
    pixman_image_set_filter(images.source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, images.source, nullptr, images.dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    }
}

// A code with no row loop of its own beyond the generic one.
void GdiGeneralRop(benchmark::State& state) {
    Setup();
    int bits = static_cast<int>(state.range(0));
    Canvas source(kWidth, kHeight, bits), dest(kWidth, kHeight, bits);
    HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 128));
    HBRUSH old = SelectObject(dest.dc, brush);
    for (auto _ : state) BitBlt(dest.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, 0x00B8074A);
    SelectObject(dest.dc, old);
    DeleteObject(brush);
}

// The pixel work of a page of text: 24 lines of Shift-JIS and Western text.
void GdiTextPage(benchmark::State& state) {
    Setup();
    Canvas dest(kWidth, kHeight, static_cast<int>(state.range(0)));
    SetBkMode(dest.dc, TRANSPARENT);
    const char line[] = "Quorvel \x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 page of text 0123456789";
    int length = static_cast<int>(std::strlen(line));
    for (auto _ : state) {
        for (int row = 0; row < 24; ++row) TextOut(dest.dc, 4, row * 20, line, length);
    }
}

// Pixman's share of the same page: the text's pixels composited through a
// one-bit mask of the page (GDI's glyphs, rasterised once).
void PixmanTextPage(benchmark::State& state) {
    Setup();
    int bits = static_cast<int>(state.range(0));
    Canvas page(kWidth, kHeight, 1);
    SetBkMode(page.dc, TRANSPARENT);
    const char line[] = "Quorvel \x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 page of text 0123456789";
    for (int row = 0; row < 24; ++row) TextOut(page.dc, 4, row * 20, line, static_cast<int>(std::strlen(line)));
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a1, kWidth, kHeight, nullptr, 0);
    auto* maskBits = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask));
    int maskStride = pixman_image_get_stride(mask);
    std::vector<uint8_t> rows(static_cast<size_t>(GetBitmapBits(page.bitmap, 0, nullptr)));
    GetBitmapBits(page.bitmap, static_cast<LONG>(rows.size()), rows.data());
    int rowBytes = static_cast<int>(rows.size()) / kHeight;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool isInk = !((rows[static_cast<size_t>(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1);
            // pixman's a1 is least significant bit first on little-endian machines.
            if (isInk) maskBits[y * maskStride + x / 8] = static_cast<uint8_t>(maskBits[y * maskStride + x / 8] | (1 << (x % 8)));
        }
    }
    pixman_color_t black{0, 0, 0, 0xFFFF};
    pixman_image_t* solid = pixman_image_create_solid_fill(&black);
    PixmanPair images(bits);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, images.dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    }
    pixman_image_unref(solid);
    pixman_image_unref(mask);
}

BENCHMARK(GdiCopy)->Arg(8)->Arg(32);
BENCHMARK(PixmanCopy)->Arg(8)->Arg(32);
BENCHMARK(GdiFill)->Arg(8)->Arg(32);
BENCHMARK(PixmanFill)->Arg(8)->Arg(32);
BENCHMARK(GdiStretch)->Arg(8)->Arg(32);
BENCHMARK(PixmanStretch)->Arg(8)->Arg(32);
BENCHMARK(GdiGeneralRop)->Arg(8)->Arg(32);
BENCHMARK(GdiTextPage)->Arg(8)->Arg(32);
BENCHMARK(PixmanTextPage)->Arg(8)->Arg(32);

// Keeps each run's processor time (steadier than wall time on a shared machine) so that pairs can be compared after the console report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> times;
};

void PrintRatio(const RatioReporter& reporter, const char* what, const std::string& gdi, const std::string& pixman,
                double target) {
    auto a = reporter.times.find(gdi), b = reporter.times.find(pixman);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    double ratio = a->second / b->second;
    if (target <= 0) {
        std::printf("%-34s GDI / pixman = %5.2f\n", what, ratio);
    } else {
        std::printf("%-34s GDI / pixman = %5.2f  (target %.1f: %s)\n", what, ratio, target, ratio <= target ? "met" : "missed");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* bits : {"8", "32"}) {
        std::string b = bits;
        PrintRatio(reporter, ("SRCCOPY BitBlt, " + b + " bits").c_str(), "GdiCopy/" + b, "PixmanCopy/" + b, 1.2);
        PrintRatio(reporter, ("solid PatBlt, " + b + " bits").c_str(), "GdiFill/" + b, "PixmanFill/" + b, 1.1);
        PrintRatio(reporter, ("2x StretchBlt, " + b + " bits").c_str(), "GdiStretch/" + b, "PixmanStretch/" + b, 4.0);
        PrintRatio(reporter, ("general ROP3 vs copy, " + b + " bits").c_str(), "GdiGeneralRop/" + b, "PixmanCopy/" + b, 4.0);
        PrintRatio(reporter, ("text page vs mask, " + b + " bits").c_str(), "GdiTextPage/" + b, "PixmanTextPage/" + b, 0);
    }
    benchmark::Shutdown();
    return 0;
}
