// bench/gdi_bench.cpp: GDI's copy, fill, stretch, general ROP3 and text on a
// full 640 x 480 surface at 8 and 32 bits. Each is printed at the end beside
// a reference doing the same work in the same run: the copy and the fill
// beside pixman's; the stretch beside pixman's at 32 bits, where pixman has
// a fast path, and beside a plain nearest-neighbour loop at 8 bits, where it
// has none; the ROP3 as its cost relative to GDI's own copy. The text page
// has no reference doing the same glyph work, so its time is printed alone.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/interleaved_medians.h"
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

// An 8-bit enlargement as plain code writes it: each destination pixel
// picks the source pixel under it, the columns worked out once a call.
void PlainStretch(benchmark::State& state) {
    constexpr int kSourceWidth = kWidth / 2, kSourceHeight = kHeight / 2;
    std::vector<uint8_t> source(static_cast<size_t>(kSourceWidth) * kSourceHeight, 0x5A);
    std::vector<uint8_t> dest(static_cast<size_t>(kWidth) * kHeight);
    std::vector<int> column(kWidth);
    for (auto _ : state) {
        for (int x = 0; x < kWidth; ++x) column[static_cast<size_t>(x)] = x * kSourceWidth / kWidth;
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* in = source.data() + static_cast<size_t>(y * kSourceHeight / kHeight) * kSourceWidth;
            uint8_t* out = dest.data() + static_cast<size_t>(y) * kWidth;
            for (int x = 0; x < kWidth; ++x) out[x] = in[column[static_cast<size_t>(x)]];
        }
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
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

BENCHMARK(GdiCopy)->Arg(8)->Arg(32);
BENCHMARK(PixmanCopy)->Arg(8)->Arg(32);
BENCHMARK(GdiFill)->Arg(8)->Arg(32);
BENCHMARK(PixmanFill)->Arg(8)->Arg(32);
BENCHMARK(GdiStretch)->Arg(8)->Arg(32);
BENCHMARK(PixmanStretch)->Arg(32);
BENCHMARK(PlainStretch);
BENCHMARK(GdiGeneralRop)->Arg(8)->Arg(32);
BENCHMARK(GdiTextPage)->Arg(8)->Arg(32);

// One line of the summary: GDI's time over its reference's, against the
// highest ratio allowed.
struct Comparison {
    std::string what;
    std::string gdi;
    std::string reference;
    std::string against;  // how the ratio is named
    double target;
};

void PrintComparison(const MedianReporter& reporter, const Comparison& row) {
    const double gdi = reporter.Time(row.gdi), reference = reporter.Time(row.reference);
    if (gdi <= 0 || reference <= 0) {
        std::printf("%-34s not measured\n", row.what.c_str());
        return;
    }
    const double ratio = gdi / reference;
    std::printf("%-34s %-32s = %5.2f  (target %.2f: %s)\n", row.what.c_str(), row.against.c_str(), ratio, row.target,
                ratio <= row.target ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const std::string bits : {"8", "32"}) {
        const std::vector<Comparison> rows = {
            {"SRCCOPY BitBlt, " + bits + " bits", "GdiCopy/" + bits, "PixmanCopy/" + bits, "GDI / pixman",
             bits == "8" ? 1.05 : 1.2},
            {"solid PatBlt, " + bits + " bits", "GdiFill/" + bits, "PixmanFill/" + bits, "GDI / pixman", 1.1},
            bits == "8"
                ? Comparison{"2x StretchBlt, 8 bits", "GdiStretch/8", "PlainStretch",
                             "GDI / plain nearest-neighbour loop", 4.0}
                : Comparison{"2x StretchBlt, 32 bits", "GdiStretch/32", "PixmanStretch/32", "GDI / pixman", 4.0},
            {"general ROP3, " + bits + " bits", "GdiGeneralRop/" + bits, "GdiCopy/" + bits,
             "cost relative to a copy", 4.0},
        };
        for (const Comparison& row : rows) PrintComparison(reporter, row);
        const double page = reporter.Time("GdiTextPage/" + bits);
        if (page > 0) {
            std::printf("%-34s %-32s = %5.2f ms, time alone\n", ("text page of 24 lines, " + bits + " bits").c_str(),
                        "a page", page * 1e3);
        }
    }
    benchmark::Shutdown();
    return 0;
}
