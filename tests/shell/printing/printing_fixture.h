// tests/shell/printing/printing_fixture.h: a player that prints. The window manager
// runs with its frame window on a screen of the tests' own: input the test
// queues is handed over as the program asks for it, a message box that
// comes up is answered with OK (its text kept), and a step the test leaves
// runs when a modal loop next waits. WIN.INI names the printer, whose
// driver QRVPRN.DRV sits in the current DOS folder; its pages go to a folder
// of the test's own. A small stack of cards stands in for the document
// model: each card draws its frame, a box and its name, and logs it.
#pragma once
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/png_image.h"
#include "shell/printing/printing_internal.h"
#include "shell/windows/windows.h"
#include "tests/fake_backend.h"
#include "tests/shell/windows/windows_fixture.h"

class PrintingScreen : public test_backend::FakeBackend {
public:
    PrintingScreen() : FakeBackend(640, 480, 8) {}
    void WaitForInput(uint32_t maxMs) override;

    std::vector<std::string> messageBoxes;  // texts, in the order they came up
};

// One msgDraw a card received.
struct DrawnArea {
    int32_t cardId;
    CoordRect area;
    CoordPoint origin;     // the current port's origin (portRect's top-left)
    bool isPrintingCard;   // the printing-card flag while it drew
    bool isPrinterPort;    // the current port was the printing port
};

// One go the print jobs asked for.
struct GoneTo {
    int16_t cardKind;
    int32_t cardValue;
    int16_t stackKind;
    int32_t stackValue;
    int32_t mode;
};

inline bool operator==(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline bool operator==(const CoordPoint& a, const CoordPoint& b) { return a.v == b.v && a.h == b.h; }
inline void PrintTo(const CoordPoint& point, std::ostream* out) { *out << "{" << point.v << ", " << point.h << "}"; }
inline void PrintTo(const CoordRect& rect, std::ostream* out) {
    *out << "{" << rect.top << ", " << rect.left << ", " << rect.bottom << ", " << rect.right << "}";
}

class PrintingTest : public WindowManagerTest {
public:
    static constexpr char kPrinter[] = "Quorvel Printer,QRVPRN,FILE:";
    static constexpr int16_t kStackNumber = 3;
    static std::vector<DrawnArea>& DrawLog();
    static std::vector<GoneTo>& GoLog();

protected:

    void SetUp() override;
    void TearDown() override;

    // WIN.INI [windows] device; null removes it.
    void SetPrinterLine(const char* line);
    // The printer's own setting in its WIN.INI section (orientation, paper).
    void SetPrinterSetting(const char* key, int value);
    // The folder the pages go to; a missing one cannot be written.
    void SetPrintFolder(const std::string& folder);

    // Cards of the stack, in order; the first added is current.
    ObjectHandle AddCard(int32_t id, CoordRect rect, bool isDontPrint = false);
    void MakeCurrent(ObjectHandle card);
    ObjectHandle Current() const;
    int32_t CurrentId() const;

    // The pages written, in file-name order.
    std::vector<std::string> PagePaths() const;
    backend::RgbImage ReadPage(const std::string& path) const;
    // Whether any pixel of the page inside the device rectangle is not white.
    static bool HasInk(const backend::RgbImage& page, int left, int top, int right, int bottom);

    // Input: a click in the middle of the window.
    void Click(HWND window);
    // Runs when a modal loop next waits with no input left.
    void Then(std::function<void()> step) { screen->steps.push_back(std::move(step)); }

    PrintingScreen* screen = nullptr;
    WindowPortRecord* frame = nullptr;
    std::string pageFolder;

private:
    void SetEnvironment(const char* name, const std::string& value);

    struct SavedVariable {
        std::string name;
        bool isSet;
        std::string value;
    };
    std::vector<SavedVariable> saved_;
    std::string root_;
};
