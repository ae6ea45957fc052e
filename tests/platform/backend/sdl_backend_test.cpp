// The SDL backend runs here on SDL's dummy video driver, which needs no
// display, and on an Xvfb server where the test plays the user through an X
// connection of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/backend_internal.h"
#include "platform/backend/sdl/sdl_key_map.h"

// Last: Xlib's macros (None, Bool, Status) would reach the headers above.
#include <X11/Xlib.h>

using namespace backend;

TEST(SdlBackend, OpensOnTheDummyDriverAndShowsTheScreenWithoutInput) {
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("QRV_BACKEND", "sdl", 1);
            setenv("QRV_SCREEN", "200x100x8", 1);
            Backend& backend = TheBackend();
            backend.Screen().pixels[0] = 249;
            backend.ScreenChanged(0, 0, 200, 100);
            backend.ScreenChanged(-10, -10, 500, 500);
            backend.PaletteChanged();
            InputEvent event;
            bool hasInput = backend.PollInput(event);
            backend.WaitForInput(0);
            int x = -1;
            int y = -1;
            uint32_t buttons = 99;
            backend.PointerState(x, y, buttons);
            bool isRight = std::string(backend.Name()) == "sdl" && backend.Screen().width == 200 && !hasInput &&
                           x >= 0 && x < 200 && y >= 0 && y < 100 && buttons == 0;
            std::exit(isRight ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The dummy driver saves each present as a BMP file in the working folder
// (SDL_window1-00000001.bmp, ...).
std::vector<std::filesystem::path> SavedFrames() {
    std::vector<std::filesystem::path> frames;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().extension() == ".bmp") frames.push_back(entry.path());
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

// The 0xRRGGBB colour of a screen pixel in a saved frame of 24 or 32 bits a
// pixel, the window being the screen screenWidth wide scaled by a whole
// factor; -1 when the file is not one.
long FramePixel(const std::vector<uint8_t>& bytes, int screenWidth, int x, int y) {
    auto field = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return -1;
    const int width = field(18);
    const int height = field(22);
    const int bytesPerPixel = (bytes[28] | bytes[29] << 8) / 8;
    const int scale = width / screenWidth;
    x *= scale;
    y *= scale;
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || height <= 0 || x >= width || y >= height) return -1;
    const size_t pitch = (static_cast<size_t>(width) * bytesPerPixel + 3) & ~size_t{3};
    const size_t at = field(10) + (height - 1 - y) * pitch + static_cast<size_t>(x) * bytesPerPixel;
    if (at + 3 > bytes.size()) return -1;
    return bytes[at + 2] << 16 | bytes[at + 1] << 8 | bytes[at];
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A hundred changes back to back make a present now and then, not one each;
// a wait shows the last of them.
TEST(SdlBackend, HoldsPresentsTogetherAndShowsTheLastChangeBeforeAWait) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-sdl-frames-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_EXIT(
        {
            std::filesystem::current_path(folder);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
            setenv("QRV_BACKEND", "sdl", 1);
            setenv("QRV_SCREEN", "100x4x24", 1);
            Backend& backend = TheBackend();
            const size_t openFrames = SavedFrames().size();
            const auto start = std::chrono::steady_clock::now();
            for (int x = 0; x < 100; ++x) {
                uint8_t* pixel = backend.Screen().pixels.data() + backend.Screen().pitch + x * 3;
                pixel[2] = 0xFF;  // red
                backend.ScreenChanged(x, 1, x + 1, 2);
            }
            const auto spentMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start).count();
            const size_t changeFrames = SavedFrames().size() - openFrames;
            backend.WaitForInput(0);
            const std::vector<std::filesystem::path> frames = SavedFrames();
            const long last = frames.empty() ? -1 : FramePixel(FileBytes(frames.back()), 100, 99, 1);
            // At most one present each 8 ms, and one at the start.
            const bool isHeld = changeFrames <= static_cast<size_t>(spentMs / 8 + 1);
            std::fprintf(stderr, "%zu presents in %ld ms; last pixel %06lX\n", changeFrames,
                         static_cast<long>(spentMs), last);
            std::exit(isHeld && frames.size() > openFrames + changeFrames && last == 0xFF0000 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// In the test's child: draws the changes, then says whether the last frame
// shows the screen.
[[noreturn]] void DrawChangesAndCompareTheLastFrame(const std::filesystem::path& folder) {
    std::filesystem::current_path(folder);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
    setenv("QRV_BACKEND", "sdl", 1);
    setenv("QRV_SCREEN", "600x400x8", 1);
    Backend& backend = TheBackend();
    ScreenSurface& screen = backend.Screen();
    auto paint = [&](int left, int top, int right, int bottom, uint8_t index) {
        for (int y = top; y < bottom; ++y) {
            std::fill_n(screen.pixels.begin() + y * screen.pitch + left, right - left, index);
        }
        backend.ScreenChanged(left, top, right, bottom);
    };
    struct Step { int left, top, right, bottom; uint8_t index; };
    const Step steps[] = {
        {0, 0, 600, 400, 1},       // all dark red
        {10, 10, 590, 390, 2},     // a frame of it left
        {63, 100, 65, 300, 4},     // across a chunk edge
        {599, 0, 600, 400, 9},     // the last column
        {0, 399, 600, 400, 250},   // the last row
        {200, 150, 400, 250, 3},   // an area that a whole-area redraw covers again...
    };
    for (const Step& step : steps) {
        paint(step.left, step.top, step.right, step.bottom, step.index);
        backend.WaitForInput(0);
    }
    paint(150, 100, 450, 300, 3);  // ... of which only the edge is new
    backend.WaitForInput(0);
    paint(300, 20, 310, 30, 5);    // undone before it is shown
    paint(300, 20, 310, 30, 2);
    backend.WaitForInput(0);
    screen.palette[3] = 0x00FF00;  // the same bytes, another colour
    backend.PaletteChanged();
    backend.WaitForInput(0);
    const std::vector<std::filesystem::path> frames = SavedFrames();
    const std::vector<uint8_t> last = frames.empty() ? std::vector<uint8_t>() : FileBytes(frames.back());
    int wrong = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            if (FramePixel(last, 600, x, y) != static_cast<long>(ScreenPixelRgb(screen, x, y))) {
                if (wrong++ == 0) std::fprintf(stderr, "first wrong pixel %d,%d\n", x, y);
            }
        }
    }
    std::fprintf(stderr, "%zu frames, %d pixels wrong\n", frames.size(), wrong);
    std::exit(wrong == 0 ? 0 : 1);
}

// Each present copies only what changed since the last, so the window must
// still show every earlier change: changes at the ends of rows and on both
// sides of a chunk edge, a change undone before its present, and a palette
// change that leaves every byte as it was; the last frame must then equal
// the screen pixel for pixel. The screen is large enough to be shown
// unscaled.
TEST(SdlBackend, ShowsEveryChangeWhenPresentsCopyOnlyWhatChanged) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-sdl-changes-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_EXIT(DrawChangesAndCompareTheLastFrame(folder), ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// Xvfb on a display it chooses: its number, or -1 when it cannot start.
int StartXvfb(pid_t& server) {
    int displayPipe[2];
    if (pipe(displayPipe) != 0) return -1;
    server = fork();
    if (server == 0) {
        close(displayPipe[0]);
        const std::string fd = std::to_string(displayPipe[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(displayPipe[1]);
    std::string number;
    char c;
    while (server > 0 && read(displayPipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(displayPipe[0]);
    return number.empty() ? -1 : std::stoi(number);
}

// A pointer move over each top window of the display, as the X server
// would send it; returns once the server has passed it on.
void SendPointerMove(Display* display, int x, int y) {
    ::Window root = DefaultRootWindow(display);
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, root, &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.window = children[i];
        event.xmotion.root = root;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.same_screen = True;
        XSendEvent(display, children[i], False, PointerMotionMask, &event);
    }
    if (children != nullptr) XFree(children);
    XSync(display, False);
}

// In the test's child: whether each wait for input ended when the input
// came rather than when its time was up.
[[noreturn]] void WaitForMovesOnXvfb() {
    pid_t server = 0;
    const int number = StartXvfb(server);
    if (number < 0) std::exit(2);
    const std::string name = ":" + std::to_string(number);
    setenv("DISPLAY", name.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("QRV_BACKEND", "sdl", 1);
    setenv("QRV_SCREEN", "200x100x8", 1);
    Backend& backend = TheBackend();
    Display* user = XOpenDisplay(name.c_str());
    if (user == nullptr) std::exit(3);
    InputEvent event;
    auto drain = [&] {
        for (int i = 0; i < 10; ++i) {
            backend.WaitForInput(20);
            while (backend.PollInput(event)) {}
        }
    };
    auto waitEndsWithAMove = [&](const char* what) {
        const auto start = std::chrono::steady_clock::now();
        backend.WaitForInput(20000);
        const auto waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start).count();
        const bool isMove = backend.PollInput(event) && event.kind == InputKind::MouseMove;
        std::fprintf(stderr, "%s: waited %ld ms, %s\n", what, static_cast<long>(waitedMs),
                     isMove ? "then a move" : "no move");
        return isMove && waitedMs < 10000;
    };
    drain();
    // A move sent while the program waits.
    const pid_t mover = fork();
    if (mover == 0) {
        Display* late = XOpenDisplay(name.c_str());
        usleep(300000);
        if (late != nullptr) SendPointerMove(late, 20, 20);
        _exit(0);
    }
    const bool isLateMoveTaken = waitEndsWithAMove("a move during the wait");
    waitpid(mover, nullptr, 0);
    drain();
    // A move that comes in while a present waits for the server's answer:
    // Xlib keeps it in its own queue, and the connection shows nothing more.
    backend.Screen().pixels[0] = 9;
    backend.ScreenChanged(0, 0, 1, 1);
    backend.WaitForInput(0);
    SendPointerMove(user, 30, 30);
    backend.Screen().pixels[0] = 10;
    backend.ScreenChanged(0, 0, 1, 1);
    const bool isQueuedMoveTaken = waitEndsWithAMove("a move read by a present");
    XCloseDisplay(user);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    // Not std::exit: the window's teardown would speak to the server gone.
    _exit(isLateMoveTaken && isQueuedMoveTaken ? 0 : 1);
}

TEST(SdlBackend, AWaitOnXvfbEndsWhenInputComes) {
    EXPECT_EXIT(WaitForMovesOnXvfb(), ::testing::ExitedWithCode(0), "");
}

TEST(SdlBackend, StopsWithStatus3WhenSdlHasNoWindowToGive) {
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            setenv("QRV_BACKEND", "sdl", 1);
            TheBackend();
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "the SDL backend cannot open a window: ");
}

TEST(MapSdlKey, GivesTheWindowsKeyOfEachPhysicalKey) {
    // SDL's key numbers are the USB usage numbers of the keys.
    struct Row { const char* name; int sdlKey; bool isNumLockOn; int virtualKey; int scanCode; bool isExtended; };
    const Row rows[] = {
        {"A", 4, true, 0x41, 0x1E, false},
        {"Z", 29, true, 0x5A, 0x2C, false},
        {"1", 30, true, 0x31, 0x02, false},
        {"0", 39, true, 0x30, 0x0B, false},
        {"Return", 40, true, 0x0D, 0x1C, false},
        {"Escape", 41, true, 0x1B, 0x01, false},
        {"period", 55, true, 0xBE, 0x34, false},
        {"slash", 56, true, 0xBF, 0x35, false},
        {"F1", 58, true, 0x70, 0x3B, false},
        {"F12", 69, true, 0x7B, 0x58, false},
        {"Delete", 76, true, 0x2E, 0x53, true},
        {"Left", 80, true, 0x25, 0x4B, true},
        {"keypad Enter", 88, true, 0x0D, 0x1C, true},
        {"keypad 0, Num Lock on", 98, true, 0x60, 0x52, false},
        {"keypad 0, Num Lock off", 98, false, 0x2D, 0x52, false},
        {"keypad point, Num Lock off", 99, false, 0x2E, 0x53, false},
        {"keypad 5, Num Lock off", 93, false, 0x0C, 0x4C, false},
        {"keypad plus", 87, false, 0x6B, 0x4E, false},
        {"keypad divide", 84, true, 0x6F, 0x35, true},
        {"F16", 107, true, 0x7F, 0x67, false},
        {"left Shift", 225, true, 0x10, 0x2A, false},
        {"right Shift", 229, true, 0x10, 0x36, false},
        {"right Control", 228, true, 0x11, 0x1D, true},
        {"right Alt", 230, true, 0x12, 0x38, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InputEvent event;
        ASSERT_TRUE(MapSdlKey(row.sdlKey, row.isNumLockOn, event));
        EXPECT_EQ(event.virtualKey, row.virtualKey);
        EXPECT_EQ(event.scanCode, row.scanCode);
        EXPECT_EQ(event.isExtendedKey, row.isExtended);
    }
    InputEvent event;
    EXPECT_FALSE(MapSdlKey(0, true, event)) << "no key";
    EXPECT_FALSE(MapSdlKey(127, true, event)) << "mute has no Windows 3.1 key";
}
