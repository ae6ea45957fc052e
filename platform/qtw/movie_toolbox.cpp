// platform/qtw/movie_toolbox.cpp: the movie toolbox dispatcher: opening
// movie files, making and disposing of movies, their boxes, times and
// frame pictures. Numbers are checked against the live ones, so a stale or
// made-up number answers paramErr (or 0 for a maker).
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/backend/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/dos_path.h"
#include "platform/qtw/movie_records.h"
#include "platform/user/user.h"

namespace qtw {
namespace {

// Answered when the engine cannot open the file, or when the source's time scale or duration is
// not positive.
constexpr OSErr kInvalidMovie = -2010;
// Answered by the maker of movies until entry 11 has found an engine whose start error is 0.
constexpr OSErr kNotStarted = -2020;

// Each map owns its records through unique_ptr, so a pointer from MovieOf or ControllerOf stays
// good while other records come and go, and dies when its own number is erased.
std::map<uint32_t, std::unique_ptr<MovieRecord>> gMovies;
std::map<uint32_t, std::unique_ptr<ControllerRecord>> gControllers;
std::map<uint16_t, std::string> gFiles;  // opened file -> its Linux path
std::map<uint16_t, MovieFrame> gPictures;
uint32_t gNextMovie = 1;
uint32_t gNextController = 1;
uint16_t gNextFile = 1;
uint16_t gNextPicture = 1;
bool gToolboxStarted = false;

// The counter moves on past each number it gives, so a freed number is not handed out again until
// the counter wraps. 0 is skipped because callers use it for "none": a 16-bit counter at 65535
// goes to 0 and then to 1.
template <typename Map>
auto NextFree(const Map& map, typename Map::key_type& next) {
    while (next == 0 || map.count(next) != 0) ++next;
    return next++;
}

RECT* RectArg(intptr_t value) { return reinterpret_cast<RECT*>(value); }

// Keeps only the translated path under the new number. The probe just shows that the file can be
// read; the engine opens it again by path in NewMovieEntry. *file is zeroed first, so a failed
// call leaves 0 there.
intptr_t OpenFileEntry(const char* path, uint16_t* file) {
    if (path == nullptr || file == nullptr) return paramErr;
    *file = 0;
    std::string linux;
    if (!DosPathToLinux(path, linux)) return fnfErr;
    if (FILE* probe = std::fopen(linux.c_str(), "rb"); probe != nullptr) {
        std::fclose(probe);
    } else {
        return fnfErr;
    }
    const uint16_t number = NextFree(gFiles, gNextFile);
    gFiles[number] = linux;
    *file = number;
    return noErr;
}

// The movie holds its own source, not the file number, so entry 2 can drop the number later
// without touching the record.
intptr_t NewMovieEntry(uint32_t* movie, uint16_t file) {
    if (movie == nullptr) return paramErr;
    *movie = 0;
    const auto found = gFiles.find(file);
    if (found == gFiles.end()) return paramErr;
    const MovieEngine* engine = CurrentMovieEngine();
    if (!gToolboxStarted || engine == nullptr) return kNotStarted;
    std::unique_ptr<MovieSource> source = engine->open(found->second);
    // A positive scale and duration are relied on later: the sound code divides by the time scale,
    // and FrameStartAt clamps to a range ending at the duration.
    if (source == nullptr || source->TimeScale() <= 0 || source->Duration() <= 0) return kInvalidMovie;
    auto record = std::make_unique<MovieRecord>();
    // The size has to be read before the next line moves the source away.
    record->box = RECT{0, 0, source->Width(), source->Height()};
    record->source = std::move(source);
    record->anchorMs = ClockNowMs();
    const uint32_t number = NextFree(gMovies, gNextMovie);
    gMovies[number] = std::move(record);
    *movie = number;
    return noErr;
}

// Stores the frame under a picture number of its own, which outlives the movie and is freed by
// entry 40. An unknown movie or a time without a frame gives 0.
intptr_t FramePicture(uint32_t movie, int32_t t) {
    MovieRecord* m = MovieOf(movie);
    if (m == nullptr) return 0;
    MovieFrame frame;
    if (!m->source->FrameAt(t, frame)) return 0;
    const uint16_t number = NextFree(gPictures, gNextPicture);
    gPictures[number] = std::move(frame);
    return number;
}

void DrawFrame(HDC dc, const MovieFrame& frame, const RECT& rect) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = frame.width;
    // A negative height tells GDI that the first row is the top one; a positive one would draw the
    // frame upside down.
    info.bmiHeader.biHeight = -frame.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, frame.width,
                  frame.height, frame.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// The sound is stopped while the movie's number is still live, then the controller is detached,
// and the record is erased last because m points into it. The controller itself stays, with movie
// 0.
intptr_t DisposeMovie(uint32_t movie) {
    MovieRecord* m = MovieOf(movie);
    if (m == nullptr) return paramErr;
    StopMovieSound(movie);
    // The movie number is compared as well, since the controller may by now belong to another
    // movie.
    if (ControllerRecord* c = ControllerOf(m->controller); c != nullptr && c->movie == movie) c->movie = 0;
    gMovies.erase(movie);
    return noErr;
}

// Movie 0 makes a controller without a movie, while any other number must be live. A null rect or
// a dead number answers 0.
intptr_t NewController(uint32_t movie, const RECT* rect, uint32_t flags, HWND window) {
    if (rect == nullptr) return 0;
    if (movie != 0 && MovieOf(movie) == nullptr) return 0;
    auto record = std::make_unique<ControllerRecord>();
    record->window = window;
    record->barShown = (flags & 8) == 0;
    record->bounds = *rect;
    record->movie = movie;
    const uint32_t number = AddController(std::move(record));
    if (MovieRecord* m = MovieOf(movie); m != nullptr) {
        m->controller = number;
        RECT box = *rect;
        // The bar takes its height from the bottom of the rect. In a rect lower than the bar, the
        // max leaves an empty box instead of one with its bottom above its top.
        if (ControllerOf(number)->barShown) box.bottom = std::max(box.top, box.bottom - kMovieControllerBarHeight);
        // Without flag 2 the movie keeps its own size from the rect's top left corner, which
        // overrides the bar's cut above; with it, the movie is stretched to fill the space left.
        if ((flags & 2) == 0) {
            box.right = box.left + m->source->Width();
            box.bottom = box.top + m->source->Height();
        }
        m->box = box;
    }
    return number;
}

}  // namespace

// The pointer holds until the movie is disposed of. 0 finds nothing, as NextFree never gives it
// out.
MovieRecord* MovieOf(uint32_t movie) {
    const auto found = gMovies.find(movie);
    return found == gMovies.end() ? nullptr : found->second.get();
}

ControllerRecord* ControllerOf(uint32_t controller) {
    const auto found = gControllers.find(controller);
    return found == gControllers.end() ? nullptr : found->second.get();
}

uint32_t AddController(std::unique_ptr<ControllerRecord> record) {
    const uint32_t number = NextFree(gControllers, gNextController);
    gControllers[number] = std::move(record);
    return number;
}

// Stops the movie and clears its link only if it still names this controller; the movie itself
// lives on. The record is erased last, since c->movie is read until then.
void RemoveController(uint32_t controller) {
    ControllerRecord* c = ControllerOf(controller);
    if (c == nullptr) return;
    if (MovieRecord* m = MovieOf(c->movie); m != nullptr && m->controller == controller) {
        SetMovieRate(c->movie, 0);
        m->controller = 0;
    }
    gControllers.erase(controller);
}

// Rounds down to a frame boundary after clamping: with frames of 30 and a duration of 100, 50
// gives 30, 500 gives 90 and -5 gives 0. The step is at least 1, so a frame duration of 0 cannot
// divide by zero.
int32_t FrameStartAt(const MovieRecord& movie, int32_t t) {
    const int32_t step = std::max<int32_t>(1, movie.source->FrameDuration());
    return std::clamp<int32_t>(t, 0, movie.source->Duration()) / step * step;
}

void DrawMovieFrameInWindow(uint32_t movie, HWND window) {
    MovieRecord* m = MovieOf(movie);
    if (m == nullptr || window == nullptr) return;
    MovieFrame frame;
    // The frame is fetched before the device context, so a failure here has nothing to release.
    if (!m->source->FrameAt(MovieTimeNow(movie), frame)) return;
    HDC dc = GetDC(window);
    if (dc == nullptr) return;
    DrawFrame(dc, frame, m->box);
    ReleaseDC(window, dc);
}

}  // namespace qtw

intptr_t MovieToolboxCall(int entry, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t, intptr_t a5, intptr_t,
                          intptr_t, intptr_t) {
    using namespace qtw;
    // Converted once for the entries that take a movie. Others read a1 as a file, picture or
    // controller number, or as a pointer.
    const auto movie = static_cast<uint32_t>(a1);
    switch (entry) {
    case 2: return gFiles.erase(static_cast<uint16_t>(a1)) != 0 ? noErr : paramErr;
    case 7: return DisposeMovie(movie);
    case 9: {
        const auto found = gPictures.find(static_cast<uint16_t>(a2));
        if (a1 == 0 || found == gPictures.end() || a3 == 0) return paramErr;
        DrawFrame(reinterpret_cast<HDC>(a1), found->second, *RectArg(a3));
        return noErr;
    }
    case 11:
        // This looks at the engine StartMovieEngine chose, so that has to run first. Calling again
        // can also turn the toolbox off if the engine has changed.
        gToolboxStarted = CurrentMovieEngine() != nullptr && CurrentMovieEngine()->startError == 0;
        return gToolboxStarted ? noErr : kNotStarted;
    case 15:
        if (MovieOf(movie) == nullptr || a2 == 0) return paramErr;
        *RectArg(a2) = MovieOf(movie)->box;
        return noErr;
    case 18: return MovieOf(movie) != nullptr ? MovieOf(movie)->source->Duration() : 0;
    case 20: return FramePicture(movie, static_cast<int32_t>(a2));
    case 28: return MovieOf(movie) != nullptr ? MovieOf(movie)->source->TimeScale() : 0;
    case 40: return gPictures.erase(static_cast<uint16_t>(a1)) != 0 ? noErr : paramErr;
    case 42: return NewMovieEntry(reinterpret_cast<uint32_t*>(a1), static_cast<uint16_t>(a2));
    case 44: return OpenFileEntry(reinterpret_cast<const char*>(a1), reinterpret_cast<uint16_t*>(a2));
    case 47:
        // Frames are decoded as they are asked for; nothing needs loading first.
        return MovieOf(movie) != nullptr ? noErr : paramErr;
    case 49:
        if (MovieOf(movie) == nullptr) return paramErr;
        MovieOf(movie)->active = a2 != 0;
        return noErr;
    case 50:
        if (MovieOf(movie) == nullptr || a2 == 0) return paramErr;
        MovieOf(movie)->box = *RectArg(a2);
        return noErr;
    case 54: return MovieOf(movie) != nullptr ? MovieTimeNow(movie) : 0;
    case 55:
        // Here the converted a1 is a controller number, not a movie's.
        if (ControllerOf(movie) == nullptr) return paramErr;
        RemoveController(movie);
        return noErr;
    case 56:
        return NewController(movie, RectArg(a2), static_cast<uint32_t>(a3), reinterpret_cast<HWND>(a5));
    default: return paramErr;
    }
}
