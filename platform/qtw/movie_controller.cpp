// platform/qtw/movie_controller.cpp: the movie controller dispatcher and
// the movie clock. A controller holds one movie in a window, a bar of
// kMovieControllerBarHeight under the movie's box while shown, an action
// filter that sees every action before it is carried out, the loop modes
// and the selection. Its periodic work draws each new frame of a playing
// movie into the window and feeds the movie's sound.
#include <algorithm>
#include <cmath>

#include "platform/backend/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/qtw/movie_records.h"
#include "platform/user/user.h"

namespace qtw {
namespace {

// Rates are 16.16 fixed point: 65536 is normal speed, 32768 half speed, and negative values play
// backwards.
constexpr double kUnitRate = 65536.0;

// Asks the filter; true when it keeps the controller from the action.
bool Filtered(uint32_t controller, int16_t action, intptr_t parameter) {
    ControllerRecord* c = ControllerOf(controller);
    if (c == nullptr || c->filter == nullptr) return false;
    return c->filter(controller, action, parameter, c->reference) != 0;
}

// The range a play keeps to.
void PlayRange(const MovieRecord& m, const ControllerRecord* c, double& start, double& end) {
    start = 0;
    end = m.source->Duration();
    // A selection without length is ignored and the whole movie plays. The ends are added as
    // doubles, so they cannot overflow, and are clamped to the movie: in a movie of 1200, a
    // selection from 900 lasting 600 gives 900 to 1200.
    if (c != nullptr && c->selectionOnly && c->selectionDuration > 0) {
        start = std::clamp<double>(c->selectionStart, 0, end);
        end = std::clamp<double>(static_cast<double>(c->selectionStart) + c->selectionDuration, start, end);
    }
}

// Brings the anchor up to now, turning at the ends of the range.
void Settle(uint32_t movie) {
    MovieRecord* m = MovieOf(movie);
    if (m == nullptr) return;
    const uint32_t now = ClockNowMs();
    // A stopped movie still moves its anchor, or the time spent stopped would be counted once it
    // plays again.
    if (m->rate == 0) {
        m->anchorMs = now;
        return;
    }
    // Unsigned subtraction gives the right span even when the millisecond clock wraps past zero
    // between two calls.
    const uint32_t elapsed = now - m->anchorMs;
    // At rate 32768 and 600 units a second, 1000 ms move the movie by 300 units.
    double t = m->anchorTime + elapsed * (m->rate / kUnitRate) * m->source->TimeScale() / 1000.0;
    const ControllerRecord* c = ControllerOf(m->controller);
    double start = 0;
    double end = 0;
    PlayRange(*m, c, start, end);
    // An empty range must not loop, because turning would never bring the time inside it and the
    // loop below would not end.
    const bool looping = c != nullptr && c->looping && end > start;
    int32_t rate = m->rate;
    // Runs more than once when a long gap between calls covers several passes. In a range of 0 to
    // 1200, time 1300 becomes 100 when looping, or 1100 with the rate reversed when going back and
    // forth; 3000 back and forth turns twice and ends at 600, playing forwards.
    while ((rate > 0 && t >= end) || (rate < 0 && t <= start)) {
        const double edge = rate > 0 ? end : start;
        if (!looping) {
            t = edge;
            rate = 0;
            break;
        }
        if (c->palindrome) {
            t = 2 * edge - t;
            rate = -rate;
        } else {
            t += rate > 0 ? start - end : end - start;
        }
    }
    // The anchor keeps its fraction, so frequent settling does not lose time to rounding. It is
    // stored before the sound is told of a turn, since the sound follows this clock.
    m->anchorTime = t;
    m->anchorMs = now;
    if (rate != m->rate) {
        const bool stopped = rate == 0;
        m->rate = rate;
        // Sound that was queued up to the end plays out; a turn starts it anew.
        if (!stopped) FollowMovieSound(movie);
    }
}

// The bar is the bottom strip of the bounds; in bounds lower than the bar it shrinks to fit them.
void BarRect(const ControllerRecord& c, const MovieRecord* m, RECT& bar) {
    bar = c.bounds;
    bar.top = std::max(bar.top, bar.bottom - kMovieControllerBarHeight);
    (void)m;
}

// The bar: a grey band with a dark mark at the movie's position.
void DrawBar(const ControllerRecord& c) {
    if (!c.barShown || c.window == nullptr) return;
    const MovieRecord* m = MovieOf(c.movie);
    RECT bar{};
    BarRect(c, m, bar);
    HDC dc = GetDC(c.window);
    if (dc == nullptr) return;
    HBRUSH band = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    FillRect(dc, &bar, band);
    DeleteObject(band);
    if (m != nullptr) {
        // Two pixels stay free at each side. For a bar from 0 to 164 the track is 160 wide, so
        // half way puts the mark at 82 to 85; at the end it is held back to 161 to 164 to stay
        // within the bar.
        const int width = std::max<int>(1, bar.right - bar.left - 4);
        const int x = bar.left + 2 +
                      static_cast<int>(int64_t{width} * std::clamp<int64_t>(m->anchorTime, 0, m->source->Duration()) /
                                       m->source->Duration());
        RECT mark{std::min<LONG>(x, bar.right - 3), bar.top + 3, std::min<LONG>(x + 3, bar.right), bar.bottom - 3};
        HBRUSH dark = CreateSolidBrush(RGB(0x40, 0x40, 0x40));
        FillRect(dc, &mark, dark);
        DeleteObject(dark);
    }
    ReleaseDC(c.window, dc);
}

// The movie gets the bounds less the bar when one is shown, and no less than an empty height.
void PlaceMovieInBounds(ControllerRecord& c) {
    MovieRecord* m = MovieOf(c.movie);
    if (m == nullptr) return;
    RECT box = c.bounds;
    if (c.barShown) box.bottom = std::max(box.top, box.bottom - kMovieControllerBarHeight);
    m->box = box;
}

// Only the low part of the record's value is used, and a null record reads as time 0.
int32_t TimeOfRecord(intptr_t parameter) {
    const auto* record = reinterpret_cast<const MovieTimeRecord*>(parameter);
    return record == nullptr ? 0 : static_cast<int32_t>(record->valueLow);
}

// The filter comes first, and an action it keeps is neither recorded nor carried out, though the
// caller still gets 0. The controller is looked up after the filter has run, so one that the
// filter removed gives paramErr. A controller without a movie still records actions and keeps its
// settings.
intptr_t Perform(uint32_t controller, int16_t action, intptr_t parameter) {
    if (Filtered(controller, action, parameter)) return 0;
    ControllerRecord* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    c->actions.push_back(MovieActionRecord{action, parameter});
    if (c->actions.size() > kMovieActionsKept) c->actions.pop_front();
    MovieRecord* m = MovieOf(c->movie);
    switch (action) {
    case 8:
        // The parameter is the 16.16 rate itself, not a pointer to it.
        if (m != nullptr) SetMovieRate(c->movie, static_cast<int32_t>(parameter));
        return noErr;
    case 12:
        if (m != nullptr) SetMovieTime(c->movie, TimeOfRecord(parameter));
        return noErr;
    case 14:
        if (m != nullptr) m->volume = static_cast<int16_t>(std::clamp<intptr_t>(parameter, 0, 255));
        return noErr;
    case 15:
        if (parameter != 0) *reinterpret_cast<int16_t*>(parameter) = m != nullptr ? m->volume : 0;
        return noErr;
    case 18:
        if (m != nullptr) {
            // The time is read before the stop and taken back to its frame's start, so steps count
            // from whole frames. The parameter is a signed number of frames: from a frame at 40
            // with frames of 20, -1 goes to 20. The sum is made in 64 bits and then clamped to the
            // movie.
            const int32_t t = MovieTimeNow(c->movie);
            SetMovieRate(c->movie, 0);
            const int32_t step = std::max<int32_t>(1, m->source->FrameDuration());
            const int64_t target = int64_t{FrameStartAt(*m, t)} + int64_t{step} * static_cast<int32_t>(parameter);
            SetMovieTime(c->movie, static_cast<double>(std::clamp<int64_t>(target, 0, m->source->Duration())));
        }
        return noErr;
    // The loop and selection settings are only stored here; the next Settle applies them to a
    // playing movie.
    case 21: c->looping = parameter != 0; return noErr;
    case 23: c->palindrome = parameter != 0; return noErr;
    case 25: return noErr;  // the grow box is not offered
    case 29: c->selectionStart = TimeOfRecord(parameter); return noErr;
    case 30: c->selectionDuration = TimeOfRecord(parameter); return noErr;
    case 34: c->selectionOnly = parameter != 0; return noErr;
    case 42:
        if (parameter != 0) {
            // A play may have reached its end since the clock was last read; settling first makes
            // the answer 0 then, not the old rate.
            if (m != nullptr) Settle(c->movie);
            *reinterpret_cast<int32_t*>(parameter) = m != nullptr ? m->rate : 0;
        }
        return noErr;
    // Other actions succeed without effect, but the filter has seen them and they are in the
    // record.
    default: return noErr;
    }
}

void Idle(uint32_t controller) {
    // The filter sees idling as action 1, but it goes round Perform and so does not fill the list
    // of recorded actions.
    if (Filtered(controller, 1, 0)) return;
    ControllerRecord* c = ControllerOf(controller);
    if (c == nullptr) return;
    MovieRecord* m = MovieOf(c->movie);
    if (m == nullptr) return;
    const int32_t t = MovieTimeNow(c->movie);
    const int32_t frame = FrameStartAt(*m, t);
    // Drawing happens only when the frame changes. SetMovieTime puts drawnFrameTime at -1, so a
    // jump within the same frame is drawn again.
    if (frame != c->drawnFrameTime) {
        c->drawnFrameTime = frame;
        DrawMovieFrameInWindow(c->movie, c->window);
        DrawBar(*c);
    }
    // The sound is fed on each idle, even when the picture stays the same, as a frame can last
    // much longer than the queued sound.
    FollowMovieSound(c->movie);
}

}  // namespace

int32_t MovieTimeNow(uint32_t movie) {
    Settle(movie);
    const MovieRecord* m = MovieOf(movie);
    return m == nullptr ? 0 : static_cast<int32_t>(std::floor(m->anchorTime));
}

void SetMovieTime(uint32_t movie, double t) {
    MovieRecord* m = MovieOf(movie);
    if (m == nullptr) return;
    // No settling is needed, since the old anchor is replaced whole; the rate stays as it was.
    m->anchorTime = std::clamp<double>(t, 0, m->source->Duration());
    m->anchorMs = ClockNowMs();
    if (ControllerRecord* c = ControllerOf(m->controller); c != nullptr) c->drawnFrameTime = -1;
    // Sound already queued belongs to the old place, so it is stopped before sound from the new
    // one starts.
    StopMovieSound(movie);
    FollowMovieSound(movie);
}

void SetMovieRate(uint32_t movie, int32_t rate) {
    MovieRecord* m = MovieOf(movie);
    if (m == nullptr) return;
    // The time so far must be counted at the old rate before the new one is stored. Settling may
    // itself stop or turn the movie, so the comparison comes after it; an equal rate leaves the
    // running sound alone.
    Settle(movie);
    if (m->rate == rate) return;
    m->rate = rate;
    StopMovieSound(movie);
    FollowMovieSound(movie);
}

}  // namespace qtw

int MovieControllerActions(uint32_t controller, MovieActionRecord* out, int max) {
    const qtw::ControllerRecord* c = qtw::ControllerOf(controller);
    if (c == nullptr || out == nullptr) return 0;
    int n = 0;
    // The oldest come first: with three recorded and max 2, the newest is left out.
    for (const MovieActionRecord& record : c->actions) {
        if (n == max) break;
        out[n++] = record;
    }
    return n;
}

// The entry number decides what the other arguments mean, whether plain values, handles or
// pointers carried as integers.
intptr_t MovieControllerCall(int entry, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5) {
    using namespace qtw;
    const auto controller = static_cast<uint32_t>(a1);
    ControllerRecord* c = ControllerOf(controller);
    // For an unknown controller the entries that answer a question say 0, and the rest report
    // paramErr.
    if (c == nullptr) return entry == 5 || entry == 8 || entry == 11 ? 0 : paramErr;
    switch (entry) {
    case 1: return Perform(controller, static_cast<int16_t>(a2), a3);
    case 5: {
        int32_t flags = 0;
        if (MovieOf(c->movie) != nullptr) {
            // Settled first, so a movie that has just run to its end is not reported as playing.
            Settle(c->movie);
            if (MovieOf(c->movie)->rate != 0) flags |= kMovieInfoPlaying;
        }
        if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = flags;
        return noErr;
    }
    case 8: return c->barShown ? 1 : 0;
    case 9: Idle(controller); return noErr;
    case 11:
        // The bar is worked by the player's own messages; a window message
        // is used only where the test engine is told to use it.
        (void)a2;
        (void)a4;
        (void)a5;
        return UsedWindowMessage(static_cast<UINT>(a3)) ? 1 : 0;
    case 16:
        // A null filter turns filtering off. The reference is handed back to the filter on each
        // call.
        c->filter = reinterpret_cast<MovieActionFilter>(a2);
        c->reference = a3;
        return noErr;
    case 18:
        if (a2 == 0) return paramErr;
        // The given bounds include the bar while it is shown, so the movie's box is worked out
        // again from them.
        c->bounds = *reinterpret_cast<const RECT*>(a2);
        PlaceMovieInBounds(*c);
        return noErr;
    case 19: {
        MovieRecord* m = MovieOf(static_cast<uint32_t>(a2));
        const auto* at = reinterpret_cast<const POINT*>(a4);
        if (m == nullptr || at == nullptr) return paramErr;
        c->movie = static_cast<uint32_t>(a2);
        c->window = reinterpret_cast<HWND>(a3);
        // The link back lets the clock find this controller's loop and selection settings.
        m->controller = controller;
        // The movie takes its natural size at the given point, and a shown bar is added below it
        // rather than taken from it.
        m->box = RECT{at->x, at->y, at->x + m->source->Width(), at->y + m->source->Height()};
        c->bounds = m->box;
        if (c->barShown) c->bounds.bottom += kMovieControllerBarHeight;
        return noErr;
    }
    case 20: {
        const bool show = a2 != 0;
        // Without this check, showing a bar twice would make the bounds grow twice.
        if (show == c->barShown) return noErr;
        c->barShown = show;
        // Only the bounds change; the movie's box stays, because the bar lies under it.
        c->bounds.bottom += show ? kMovieControllerBarHeight : -kMovieControllerBarHeight;
        if (show) DrawBar(*c);
        return noErr;
    }
    default: return paramErr;
    }
}
