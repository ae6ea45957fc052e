// platform/backend/sdl/sdl_backend.cpp: the virtual screen in an SDL window,
// scaled by the largest whole factor that fits the display, with the
// window's mouse and keyboard as input. Closing the window is Quit.
//
// On the virtual clock (QRV_CLOCK=virtual) time moves as in the headless
// backend: WaitForInput moves it by the time it waited, a poll that finds
// nothing by 1 ms. On the real clock a program with nothing due sleeps in
// poll(2) on the X connection (in SDL's event wait on other displays): a
// still card waits once a tick, and SDL's wait would ask the display twice
// over each time before it sleeps.
//
// A program may change the screen many times a frame (a visual effect's
// slats, a dialog's controls), and redraw much that is already shown (an
// iris step copies its whole square, of which only the edge is new): only
// the pixels that differ from what the texture holds are converted into it,
// at once, and presented at most once every kPresentSpacingMs, and always
// before the program waits and when it ends, so that nothing drawn stays
// unshown once it has nothing else to do. The software renderer keeps the
// window's pixels between presents, so there a present copies only the
// areas changed since the last.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/backend/backend_internal.h"
#include "platform/backend/clock.h"
#include "platform/backend/sdl/sdl_key_map.h"
#include "platform/kernel/codepage.h"

// Last: Xlib's macros (None, Bool, Status) would reach the headers above.
#include <SDL_syswm.h>

namespace backend {

namespace {

uint32_t ModifiersOf(uint16_t sdlModifiers) {
    uint32_t modifiers = 0;
    if (sdlModifiers & KMOD_SHIFT) {
        modifiers |= kModShift;
    }
    if (sdlModifiers & KMOD_CTRL) {
        modifiers |= kModControl;
    }
    if (sdlModifiers & KMOD_ALT) {
        modifiers |= kModAlt;
    }
    if (sdlModifiers & KMOD_NUM) {
        modifiers |= kModNumLock;
    }
    return modifiers;
}

// SDL numbers the buttons left 1, middle 2, right 3; ours are left 1, right 2, middle 3.
int ButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

class SdlBackend : public Backend {
public:
    explicit SdlBackend(ScreenSurface screen) : screen_(std::move(screen)) {}
    ~SdlBackend() override;

    // Says why when SDL cannot give a window.
    bool Open(std::string& error);

    const char* Name() const override { return "sdl"; }
    ScreenSurface& Screen() override { return screen_; }
    void ScreenChanged(int left, int top, int right, int bottom) override;
    void PaletteChanged() override;
    bool PollInput(InputEvent& event) override;
    void WaitForInput(uint32_t maxMs) override;
    void NothingDue(int64_t untilDueMs) override;
    void PointerState(int& x, int& y, uint32_t& buttons) override;
    void SetPointerImage(const PointerImage* image) override;
    bool GetDesktopClipboardText(std::string& utf8) override;
    void SetDesktopClipboardText(const std::string& utf8) override;

private:
    bool Translate(const SDL_Event& sdlEvent, InputEvent& event);
    void ToScreen(int windowX, int windowY, int& x, int& y) const;
    // Copies the unshown areas, or the whole texture, to the window and shows it.
    void Present(bool isWhole);
    // Presents what changed since the last present, if anything did.
    void PresentChanges();
    // Converts the pixels of the area that differ from the texture's (all of
    // them when forced) into it.
    void UpdateTexture(int left, int top, int right, int bottom, bool isForced);
    // Appends row y's runs of chunks that differ, left to right, and takes
    // them as shown.
    void FindRowChanges(int y, int left, int right, bool isForced, std::vector<std::pair<int, int>>& runs);
    void ConvertIntoTexture(const SDL_Rect& area);
    // Moves the display's events into SDL's queue, waiting up to timeoutMs
    // for the first.
    void LookAtDisplay(int timeoutMs);
    void PumpDisplay();

    ScreenSurface screen_;
    int scale_ = 1;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;  // the program's pointer shape, while one is shown
    uint32_t lastLookMs_ = 0;       // SDL_GetTicks of the last look at the display
    static constexpr uint32_t kLookSpacingMs = 8;
    int displayFd_ = -1;            // the X connection; -1 leaves the looks to SDL
    // Xlib reads events into its own queue while it waits for a reply (a
    // present's sync) and holds requests until a flush, neither of which
    // the connection shows: after anything that spoke to the display, a
    // pump comes before the connection is watched.
    bool isPumpDue_ = true;
    uint32_t lastPumpMs_ = 0;
    // SDL makes SIGTERM and SIGINT a quit at a pump, and one that comes
    // outside poll(2) does not end it: a quiet display is still pumped
    // this often.
    static constexpr uint32_t kMostPumpSpacingMs = 250;
    // The screen's bytes as last converted into the texture, compared in
    // chunks of kChunkPixels at multiples of it, so that the runs of rows
    // changed in the same columns line up into one area.
    std::vector<uint8_t> converted_;
    static constexpr int kChunkPixels = 64;
    std::vector<uint32_t> areaRgb_;  // an area's rows on their way into the texture
    std::vector<SDL_Rect> unshown_;  // texture areas changed since the last present
    // Past this many, the unshown areas are kept as the one that bounds them.
    static constexpr size_t kMostUnshownAreas = 32;
    bool isWindowKept_ = false;     // the renderer keeps the window's pixels between presents
    uint32_t lastPresentMs_ = 0;    // SDL_GetTicks of the last present
    // Within a frame of a 60 Hz display.
    static constexpr uint32_t kPresentSpacingMs = 12;
};

SdlBackend::~SdlBackend() {
    if (renderer_ != nullptr) {
        PresentChanges();
    }
    if (cursor_ != nullptr) {
        SDL_FreeCursor(cursor_);
    }
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_Rect usable{0, 0, screen_.width, screen_.height};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale_ = std::max(1, std::min(usable.w / screen_.width, usable.h / screen_.height));
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The software renderer draws into the window's own frame buffer, which
    // SDL would otherwise hand to a GL texture at each present: on a machine
    // without a graphics driver, a second software rasterizer for every frame.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    window_ = SDL_CreateWindow("QRVPLAY", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_.width * scale_,
                               screen_.height * scale_, 0);
    if (window_ != nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    if (renderer_ != nullptr) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, screen_.width,
                                     screen_.height);
    }
    if (texture_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    // A scaled copy of a part might round its edges otherwise than the whole.
    SDL_RendererInfo info;
    isWindowKept_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                    scale_ == 1;
    converted_.assign(screen_.pixels.size(), 0);
    SDL_StartTextInput();
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window_, &system) == SDL_TRUE && system.subsystem == SDL_SYSWM_X11) {
        displayFd_ = ConnectionNumber(system.info.x11.display);
    }
    UpdateTexture(0, 0, screen_.width, screen_.height, true);
    Present(true);
    return true;
}

// SDL's monochrome cursor: data 1 mask 1 black, 0 1 white, 1 0 inverted,
// 0 0 transparent; so mask is NOT AND and data is NOT (AND XOR XOR).
void SdlBackend::SetPointerImage(const PointerImage* image) {
    if (image == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        isPumpDue_ = true;
        return;
    }
    uint8_t data[128];
    uint8_t mask[128];
    for (size_t i = 0; i < sizeof data; ++i) {
        mask[i] = static_cast<uint8_t>(~image->andPlane[i]);
        data[i] = static_cast<uint8_t>(~(image->andPlane[i] ^ image->xorPlane[i]));
    }
    SDL_Cursor* cursor = SDL_CreateCursor(data, mask, 32, 32, image->hotX, image->hotY);
    isPumpDue_ = true;
    if (cursor == nullptr) {
        return;
    }
    SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
    if (cursor_ != nullptr) {
        SDL_FreeCursor(cursor_);
    }
    cursor_ = cursor;
}

bool SdlBackend::GetDesktopClipboardText(std::string& utf8) {
    isPumpDue_ = true;
    if (!SDL_HasClipboardText()) {
        return false;
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return false;
    }
    utf8 = text;
    SDL_free(text);
    return true;
}

void SdlBackend::SetDesktopClipboardText(const std::string& utf8) {
    SDL_SetClipboardText(utf8.c_str());
    isPumpDue_ = true;
}

// The texture covers the whole window, so nothing needs clearing first.
void SdlBackend::Present(bool isWhole) {
    if (isWhole || !isWindowKept_) {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    } else {
        for (const SDL_Rect& area : unshown_) {
            SDL_RenderCopy(renderer_, texture_, &area, &area);
        }
    }
    SDL_RenderPresent(renderer_);
    isPumpDue_ = true;
    unshown_.clear();
    lastPresentMs_ = SDL_GetTicks();
}

void SdlBackend::PresentChanges() {
    if (!unshown_.empty()) {
        Present(false);
    }
}

void SdlBackend::FindRowChanges(int y, int left, int right, bool isForced, std::vector<std::pair<int, int>>& runs) {
    const int bytesPerPixel = screen_.bitsPerPixel / 8;
    const size_t rowOffset = static_cast<size_t>(y) * screen_.pitch;
    const uint8_t* now = screen_.pixels.data() + rowOffset;
    uint8_t* converted = converted_.data() + rowOffset;
    if (!isForced && std::memcmp(now + left * bytesPerPixel, converted + left * bytesPerPixel,
                                 static_cast<size_t>(right - left) * bytesPerPixel) == 0) {
        return;
    }
    for (int x = left; x < right;) {
        const int end = std::min(right, (x / kChunkPixels + 1) * kChunkPixels);
        const size_t at = static_cast<size_t>(x) * bytesPerPixel;
        const size_t count = static_cast<size_t>(end - x) * bytesPerPixel;
        if (isForced || std::memcmp(now + at, converted + at, count) != 0) {
            std::memcpy(converted + at, now + at, count);
            if (!runs.empty() && runs.back().second == x) {
                runs.back().second = end;
            } else {
                runs.emplace_back(x, end);
            }
        }
        x = end;
    }
}

void SdlBackend::ConvertIntoTexture(const SDL_Rect& area) {
    areaRgb_.resize(static_cast<size_t>(area.w) * area.h);
    uint32_t* row = areaRgb_.data();
    for (int y = area.y; y < area.y + area.h; ++y, row += area.w) {
        ScreenRowRgb(screen_, y, area.x, area.x + area.w, row);
    }
    SDL_UpdateTexture(texture_, &area, areaRgb_.data(), area.w * static_cast<int>(sizeof(uint32_t)));
    if (unshown_.size() < kMostUnshownAreas) {
        unshown_.push_back(area);
        return;
    }
    SDL_Rect bounds = unshown_.front();
    for (const SDL_Rect& unshown : unshown_) {
        SDL_UnionRect(&bounds, &unshown, &bounds);
    }
    SDL_UnionRect(&bounds, &area, &bounds);
    unshown_.assign(1, bounds);
}

// Rows whose runs of changes are the same make one area for each run.
void SdlBackend::UpdateTexture(int left, int top, int right, int bottom, bool isForced) {
    std::vector<std::pair<int, int>> runs;
    std::vector<std::pair<int, int>> bandRuns;
    int bandTop = top;
    for (int y = top; y <= bottom; ++y) {
        runs.clear();
        if (y < bottom) {
            FindRowChanges(y, left, right, isForced, runs);
        }
        if (y == bottom || runs != bandRuns) {
            for (const auto& [runLeft, runRight] : bandRuns) {
                ConvertIntoTexture(SDL_Rect{runLeft, bandTop, runRight - runLeft, y - bandTop});
            }
            bandRuns.swap(runs);
            bandTop = y;
        }
    }
}

void SdlBackend::ScreenChanged(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, screen_.width);
    bottom = std::min(bottom, screen_.height);
    if (left >= right || top >= bottom) {
        return;
    }
    UpdateTexture(left, top, right, bottom, false);
    if (!unshown_.empty() && SDL_GetTicks() - lastPresentMs_ >= kPresentSpacingMs) {
        Present(false);
    }
}

// The same bytes stand for other colours now.
void SdlBackend::PaletteChanged() {
    if (screen_.bitsPerPixel == 8) {
        UpdateTexture(0, 0, screen_.width, screen_.height, true);
        if (SDL_GetTicks() - lastPresentMs_ >= kPresentSpacingMs) {
            Present(false);
        }
    }
}

void SdlBackend::ToScreen(int windowX, int windowY, int& x, int& y) const {
    x = std::clamp(windowX / scale_, 0, screen_.width - 1);
    y = std::clamp(windowY / scale_, 0, screen_.height - 1);
}

bool SdlBackend::Translate(const SDL_Event& sdlEvent, InputEvent& event) {
    event = InputEvent();
    switch (sdlEvent.type) {
    case SDL_QUIT:
        event.kind = InputKind::Quit;
        return true;
    case SDL_WINDOWEVENT:
        // A window shown afresh or resized may have lost its pixels.
        if (sdlEvent.window.event == SDL_WINDOWEVENT_EXPOSED || sdlEvent.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            Present(true);
        }
        return false;
    case SDL_MOUSEMOTION:
        event.kind = InputKind::MouseMove;
        ToScreen(sdlEvent.motion.x, sdlEvent.motion.y, event.x, event.y);
        event.modifiers = ModifiersOf(SDL_GetModState());
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.kind = sdlEvent.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp;
        event.button = ButtonOf(sdlEvent.button.button);
        ToScreen(sdlEvent.button.x, sdlEvent.button.y, event.x, event.y);
        event.modifiers = ModifiersOf(SDL_GetModState());
        return event.button != 0;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.kind = sdlEvent.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        event.modifiers = ModifiersOf(sdlEvent.key.keysym.mod);
        return MapSdlKey(sdlEvent.key.keysym.scancode, (event.modifiers & kModNumLock) != 0, event);
    case SDL_TEXTINPUT: {
        event.kind = InputKind::Text;
        event.modifiers = ModifiersOf(SDL_GetModState());
        // A character that code page 932 lacks could not have been typed on
        // the original system: it is dropped.
        std::vector<std::string> characters;
        SplitUtf8(sdlEvent.text.text, characters);
        for (const std::string& character : characters) {
            std::string sjis;
            if (Utf8ToSjis(character, sjis)) {
                event.text += sjis;
            }
        }
        return !event.text.empty();
    }
    default:
        return false;
    }
}

void SdlBackend::PumpDisplay() {
    SDL_PumpEvents();
    isPumpDue_ = false;
    lastPumpMs_ = SDL_GetTicks();
}

void SdlBackend::LookAtDisplay(int timeoutMs) {
    if (displayFd_ < 0) {
        if (timeoutMs > 0) {
            SDL_WaitEventTimeout(nullptr, timeoutMs);
        } else {
            SDL_PumpEvents();
        }
    } else {
        if (isPumpDue_ || SDL_GetTicks() - lastPumpMs_ >= kMostPumpSpacingMs) {
            PumpDisplay();
        }
        pollfd connection{displayFd_, POLLIN, 0};
        const bool isWaitNeeded = timeoutMs == 0 || !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // A signal (-1, EINTR) is pumped too, to become its quit.
        if (isWaitNeeded && poll(&connection, 1, timeoutMs) != 0) {
            PumpDisplay();
        }
    }
    lastLookMs_ = SDL_GetTicks();
}

bool SdlBackend::PollInput(InputEvent& event) {
    // The program polls many times a pass; looking at the display a few
    // times a tick is enough (a wait for input looks too).
    const uint32_t now = SDL_GetTicks();
    if (now - lastLookMs_ >= kLookSpacingMs) {
        LookAtDisplay(0);
    }
    if (!unshown_.empty() && now - lastPresentMs_ >= kPresentSpacingMs) {
        Present(false);
    }
    SDL_Event sdlEvent;
    while (SDL_PeepEvents(&sdlEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (Translate(sdlEvent, event)) {
            return true;
        }
    }
    AdvanceVirtualClock(1);
    return false;
}

void SdlBackend::WaitForInput(uint32_t maxMs) {
    PresentChanges();
    uint32_t startMs = SDL_GetTicks();
    LookAtDisplay(static_cast<int>(std::min<uint32_t>(maxMs, INT_MAX)));
    AdvanceVirtualClock(std::min(maxMs, SDL_GetTicks() - startMs));
}

// A real window's program sleeps until its next thing due or the next
// event; on the virtual clock time moves by the polls alone.
void SdlBackend::NothingDue(int64_t untilDueMs) {
    PresentChanges();
    if (ClockIsVirtual() || untilDueMs <= 0) {
        return;
    }
    LookAtDisplay(static_cast<int>(std::min<int64_t>(untilDueMs, 1000)));
}

void SdlBackend::PointerState(int& x, int& y, uint32_t& buttons) {
    int windowX = 0;
    int windowY = 0;
    uint32_t sdlButtons = SDL_GetMouseState(&windowX, &windowY);
    ToScreen(windowX, windowY, x, y);
    buttons = 0;
    if (sdlButtons & SDL_BUTTON_LMASK) {
        buttons |= 1;
    }
    if (sdlButtons & SDL_BUTTON_RMASK) {
        buttons |= 2;
    }
    if (sdlButtons & SDL_BUTTON_MMASK) {
        buttons |= 4;
    }
}

// The display a window would open on, as SDL's desktop drivers find it;
// empty when there is none. Left to SDL when SDL_VIDEODRIVER names a driver.
std::string DisplayName() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && *wayland != '\0') {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
        return std::string("WAYLAND_DISPLAY=") + wayland;
    }
    if (x11 != nullptr && *x11 != '\0') {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        return std::string("DISPLAY=") + x11;
    }
    return {};
}

}  // namespace

std::unique_ptr<Backend> StartSdlBackend(const ScreenMode& mode) {
    // Without a desktop, SDL may fall back on a driver that shows nothing.
    std::string display = std::string("SDL_VIDEODRIVER=") + (std::getenv("SDL_VIDEODRIVER") != nullptr ? std::getenv("SDL_VIDEODRIVER") : "");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || *driver == '\0') {
        display = DisplayName();
        if (display.empty()) {
            StopProcess(kExitBackendCannotStart,
                        "qrv: the SDL backend has no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        }
    }
    auto sdl = std::make_unique<SdlBackend>(MakeScreenSurface(mode));
    std::string error;
    if (!sdl->Open(error)) {
        StopProcess(kExitBackendCannotStart, "qrv: the SDL backend cannot open a window: " +
                                                 EscapedForMessage(error) + " (on " + EscapedForMessage(display) +
                                                 ")");
    }
    return sdl;
}

}  // namespace backend
