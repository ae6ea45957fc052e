// tests/platform/gdi/gdi_fixture.cpp: see gdi_fixture.h.
#include "tests/platform/gdi/gdi_fixture.h"

#include <memory>

namespace gdi_test {

FakeBackend& UseScreen(int width, int height, int bitsPerPixel) {
    // Kept alive for the process: window DCs of earlier tests may point at it.
    static std::vector<std::unique_ptr<FakeBackend>> screens;
    // The vector holds pointers, so when it grows the backends stay where they are and references
    // returned earlier remain valid.
    screens.push_back(std::make_unique<FakeBackend>(width, height, bitsPerPixel));
    screens.back()->isRecording = true;
    GdiUseBackend(*screens.back());
    return *screens.back();
}

MemoryCanvas::MemoryCanvas(int w, int h, int bitsPerPixel) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h, 1, static_cast<UINT>(bitsPerPixel), nullptr);
    old = SelectObject(dc, bitmap);
    // A bitmap created without bits has undefined contents, so it is painted white before a test
    // draws on it.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
}

MemoryCanvas::~MemoryCanvas() {
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

std::string Picture(HDC dc, int width, int height) {
    // Read the device pixels whatever the clip and origin.
    int saved = SaveDC(dc);
    // The state is saved first because these calls replace the caller's clip, mapping mode and
    // origins; RestoreDC puts them back.
    SelectClipRgn(dc, nullptr);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrg(dc, 0, 0);
    SetViewportOrg(dc, 0, 0);
    std::string out;
    for (int y = 0; y < height; ++y) {
        if (y > 0) out += '\n';
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            out += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : 'o';
        }
    }
    RestoreDC(dc, saved);
    return out;
}

std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* row : rows) {
        // Newlines go only between rows, as in Picture, so the two strings can be compared
        // directly.
        if (!out.empty()) out += '\n';
        out += row;
    }
    return out;
}

}  // namespace gdi_test
