// platform/qtw/movie_records.h: the movies, controllers, opened files and
// frame pictures behind the dispatchers' numbers, and the movie clock that
// both dispatchers read. A movie's time runs from an anchor (a time and the
// clock's millisecond then) at its rate; the controller's loop and
// selection settle it whenever it is read.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/qtw/movie_engine.h"
#include "platform/qtw/qtw.h"

namespace qtw {

struct MovieRecord {
    std::unique_ptr<MovieSource> source;
    RECT box{};
    double anchorTime = 0;
    uint32_t anchorMs = 0;
    int32_t rate = 0;  // 16.16
    bool active = false;
    uint32_t controller = 0;
    int16_t volume = 255;
};

struct ControllerRecord {
    uint32_t movie = 0;
    HWND window = nullptr;
    RECT bounds{};  // the movie's box and, while shown, the bar under it
    bool barShown = false;
    MovieActionFilter filter = nullptr;
    intptr_t reference = 0;
    bool looping = false;
    bool palindrome = false;
    bool selectionOnly = false;
    int32_t selectionStart = 0;
    int32_t selectionDuration = 0;
    int64_t drawnFrameTime = -1;  // the frame last drawn while playing
    std::deque<MovieActionRecord> actions;  // the last kMovieActionsKept carried out
};

MovieRecord* MovieOf(uint32_t movie);
ControllerRecord* ControllerOf(uint32_t controller);
uint32_t AddController(std::unique_ptr<ControllerRecord> record);
void RemoveController(uint32_t controller);

// The movie's time now, after the play has been settled against the ends
// of its range (loop, back and forth, or stop there).
int32_t MovieTimeNow(uint32_t movie);
// Moves the movie to t (clamped to it) and keeps it playing at its rate.
void SetMovieTime(uint32_t movie, double t);
void SetMovieRate(uint32_t movie, int32_t rate);
// The start of the frame showing at t.
int32_t FrameStartAt(const MovieRecord& movie, int32_t t);

// Sound under a playing movie, through wave output on the movie clock.
void FollowMovieSound(uint32_t movie);
void StopMovieSound(uint32_t movie);

// Draws the frame at the movie's time into the window at its box.
void DrawMovieFrameInWindow(uint32_t movie, HWND window);

}  // namespace qtw
