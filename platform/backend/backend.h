// platform/backend/backend.h: the small Linux-facing seam under the platform
// layer. A backend owns the one virtual screen, delivers raw input and lets
// time pass on the process's clock (platform/backend/clock.h); everything
// Windows-shaped (windows, DCs, messages) is built above it in platform/.
// Two backends implement it: headless (the screen in memory, a scripted
// input file, a virtual clock) and sdl (a real window).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace backend {

// The virtual screen. Rows are top-down, `pitch` bytes apart. At 8 bits a
// pixel is an index into `palette`; at 24 bits it is 3 bytes, blue green red
// (the DIB order). Palette entries are 0x00RRGGBB.
struct ScreenSurface {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8;
    int pitch = 0;
    std::vector<uint8_t> pixels;
    std::array<uint32_t, 256> palette{};
};

// Raw input, in screen pixels. Buttons: 1 left, 2 right, 3 middle.
enum class InputKind { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, Text, Quit };

// Modifier bits of an input event. kModNumLock is the Num Lock toggle (on),
// not a held key.
constexpr uint32_t kModShift = 1;
constexpr uint32_t kModControl = 2;
constexpr uint32_t kModAlt = 4;
constexpr uint32_t kModNumLock = 8;

// A key that types a printable character arrives as KeyDown, Text, KeyUp;
// text from an input method arrives as Text alone. Control characters
// (Return, Tab, Backspace, Escape, Control+letter) never come as Text: they
// are made from the key-downs above the backend. Holding Shift, Control or
// Alt gives its own KeyDown before and KeyUp after.
struct InputEvent {
    InputKind kind = InputKind::MouseMove;
    int x = 0;
    int y = 0;
    int button = 0;
    int virtualKey = 0;          // a Windows VK_ code, for KeyDown / KeyUp
    int scanCode = 0;            // KeyDown / KeyUp: the PC keyboard's scan code, set 1
    bool isExtendedKey = false;  // KeyDown / KeyUp: an E0-prefixed key (keypad Enter, grey arrows)
    uint32_t modifiers = 0;      // kMod* bits held at the time of the event
    std::string text;            // Text: Shift-JIS bytes typed, in order
};

// The pointer's picture: 32 x 32 pixels as an AND plane and an XOR plane,
// rows of 4 bytes, leftmost pixel in the high bit (AND 1 XOR 0 shows the
// screen, AND 1 XOR 1 inverts it, AND 0 gives black or, with XOR 1, white);
// the hot spot is the pixel at the pointer's position.
struct PointerImage {
    int hotX = 0;
    int hotY = 0;
    uint8_t andPlane[128] = {};
    uint8_t xorPlane[128] = {};
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    virtual ScreenSurface& Screen() = 0;
    // Drawing into Screen() is done; show the area (screen pixels, right and
    // bottom exclusive). The headless backend only records it.
    virtual void ScreenChanged(int left, int top, int right, int bottom) = 0;
    // The palette of an 8-bit screen changed.
    virtual void PaletteChanged() = 0;

    // Never blocks: false when no input is waiting.
    virtual bool PollInput(InputEvent& event) = 0;
    // Lets time pass until input may be waiting, at most maxMs.
    virtual void WaitForInput(uint32_t maxMs) = 0;
    // The program found nothing to do and the next thing due of its own (a
    // tick of its polling, a timer) is untilDueMs away (-1: none). A backend
    // lets that time pass, or less when input comes first: on the real clock
    // it sleeps or waits for input, on a virtual clock that it moves it moves
    // the clock on.
    virtual void NothingDue(int64_t untilDueMs) { (void)untilDueMs; }
    // Whether the program still holds input it was given and has not taken
    // as messages yet; told before each round of polls. A backend that feeds
    // input from a script holds its next line back meanwhile, so that lines
    // reach the program in order and none overflows a queue on the way.
    virtual void NoteInputHeld(bool isHeld) { (void)isHeld; }
    // Current pointer position and held buttons (bit 0 left, 1 right, 2 middle).
    virtual void PointerState(int& x, int& y, uint32_t& buttons) = 0;

    // The pointer's shape; null hides it. Screen captures never show it: a
    // backend with a real pointer shows the shape there (the headless
    // backend has none).
    virtual void SetPointerImage(const PointerImage* image) { (void)image; }

    // The desktop's clipboard text, UTF-8: false when there is none (the
    // headless backend has no desktop).
    virtual bool GetDesktopClipboardText(std::string& utf8) { (void)utf8; return false; }
    virtual void SetDesktopClipboardText(const std::string& utf8) { (void)utf8; }
};

// The backend of this process, started at first use from QRV_BACKEND
// ("sdl" or "headless"; sdl when a display is present) and QRV_SCREEN
// ("WxH" or "WxHxDEPTH", default 1024x768x24). A backend that cannot start
// says so on stderr and exits the process with status 3.
Backend& TheBackend();

// The backend in use, which USER and GDI draw on and take input from: the
// one UseBackend bound last (tests bind their own), else TheBackend(). GDI
// binds through GdiUseBackend (platform/gdi/window_dc.h), which also resets
// its screen.
Backend& CurrentBackend();
void UseBackend(Backend& backend);

}  // namespace backend
