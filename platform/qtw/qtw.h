// platform/qtw/qtw.h: the picture services of QuickTime for Windows, as far
// as the player uses them: a PICT file is opened, its picture and frame are
// taken from it, the picture is drawn into a device context at a device
// rectangle, and both are closed. The pictures read are those of still
// images: version 1 and 2 pictures of bit maps and pixel maps, packed or
// not, indexed or direct, clipped by rectangles; a picture that draws lines,
// shapes or text is refused. Calls answer an OSErr (noErr, 0) or a null
// handle and never raise.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

using OSErr = int16_t;
constexpr OSErr noErr = 0;
constexpr OSErr eofErr = -39;          // the picture ends inside an opcode
constexpr OSErr fnfErr = -43;          // the file cannot be opened
constexpr OSErr paramErr = -50;        // a null or unknown handle, or a null out
constexpr OSErr memFullErr = -108;     // a file or picture too large to hold
constexpr OSErr picDamagedErr = -8970;   // a version, frame, count or rectangle that cannot be
constexpr OSErr picUnsupportedErr = -8971;  // an opcode or pixel format not drawn here

QRV_DECLARE_HANDLE(PicFile);
QRV_DECLARE_HANDLE(PicHandle);

// A PICT file: a header of kPictFileHeaderBytes that nothing reads, then the
// picture. mode is OF_READ.
constexpr DWORD kPictFileHeaderBytes = 512;
OSErr OpenPictureFile(LPCSTR path, PicFile* file, UINT mode);
OSErr ClosePictureFile(PicFile file);
// The file's picture, decoded whole; null when the file's picture is damaged
// or not one of those read here.
PicHandle GetPictureFromFile(PicFile file);
// A picture from memory (no file header); error gets the damage found.
PicHandle GetPictureFromBytes(const void* data, DWORD size, OSErr* error);
OSErr KillPicture(PicHandle picture);

// The picture's frame at 72 dots per inch, in its own coordinates.
OSErr GetPictureFrame(PicHandle picture, RECT* frame);
// Stretches the picture onto rect of dc; progress is not called.
OSErr DrawPicture(HDC dc, PicHandle picture, const RECT* rect, void* progress);

// Movies: a movie engine reached through two dispatchers, the movie toolbox
// (MovieToolboxCall) and the movie controller (MovieControllerCall), each
// given an entry number and that entry's arguments. QRV_MOVIE_ENGINE
// chooses the engine as StartMovieEngine runs: "ffmpeg" (the default; MP4
// and MOV files), "test" (described movies, exact on the virtual clock;
// "test:error=N" and "test:version=0xV" choose what start-up answers) or
// "none" (start-up fails). Movies, controllers, opened files and frame
// pictures are small non-zero numbers; 0 is none. Times are in the movie's
// time scale; rates are 16.16 fixed point; rectangles are window coordinates.

// Starts the engine: answers 0 and the engine's version, or an error number.
int32_t StartMovieEngine(uint32_t* version);

// What the controller hands a time in: the value's low and high halves, its
// time scale and the time base (-1 for the movie's own).
struct MovieTimeRecord {
    uint32_t valueLow;
    uint32_t valueHigh;
    int32_t scale;
    uint32_t base;
};

// The controller's action filter: (controller, action, parameter, reference);
// non-zero keeps the controller from carrying the action out. It is called
// from inside controller calls (actions, idle work).
using MovieActionFilter = int16_t (*)(uint32_t controller, int16_t action, intptr_t parameter, intptr_t reference);

// Toolbox entries:
//   2 (file) closes an opened file                 7 (movie) disposes of the movie
//   9 (dc, picture, RECT*, 0, 0) draws a frame     11 () starts the toolbox, 0 on success
//   15 (movie, RECT* out) the movie's box          18 (movie) its duration
//   20 (movie, time) a frame picture               28 (movie) its time scale
//   40 (picture) disposes of the picture           42 (uint32_t* movie out, file, 0...) makes the movie, 0 on success
//   44 (path, uint16_t* file out, 0) opens a file  47 (movie, time, rate) preloads from the time at the rate
//   49 (movie, 1) makes it active                  50 (movie, RECT*) sets its box
//   54 (movie, 0) its current time                 55 (controller) disposes of the controller
//   56 (movie or 0, RECT*, flags, 0, window) makes a controller, 0 when it
//      cannot; flags: 1 the movie at the top left, 2 scaled to fit, 8 bar hidden
// Failing entries answer a negative OSErr (or 0 for the makers).
intptr_t MovieToolboxCall(int entry, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0,
                          intptr_t a5 = 0, intptr_t a6 = 0, intptr_t a7 = 0, intptr_t a8 = 0);

// Controller entries:
//   1 (controller, action, parameter) performs the action (below)
//   5 (controller, int32_t* flags out) bit 0x40 while the movie plays
//   8 (controller) 1 while the bar is shown      9 (controller) the periodic work
//   11 (controller, window, message, wParam, lParam) non-zero when the controller used the message
//   16 (controller, MovieActionFilter, reference) installs the filter
//   18 (controller, RECT*) sets the rectangle of movie and bar together
//   19 (controller, movie, window, POINT*) attaches the movie at the point
//   20 (controller, flag) shows (1) or hides (0) the bar
// Actions: 1 idle, 2 draw, 6 key, 44 badge (the filter sees them); 8 play at
// a rate (0 stops); 12 go to the time of a MovieTimeRecord*; 14 set the volume
// (0 to 255); 15 get it (int16_t*); 18 step a signed number of frames; 21
// looping; 23 back and forth; 25 grow-box limits (RECT*); 29 and 30 the
// selection's start and duration (MovieTimeRecord*); 34 play only the
// selection; 42 get the rate (int32_t*).
intptr_t MovieControllerCall(int entry, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0,
                             intptr_t a5 = 0);
constexpr int32_t kMovieControllerBarHeight = 18;
constexpr int32_t kMovieInfoPlaying = 0x40;

// The actions a controller carried out (the filter let through), oldest
// first, the last kMovieActionsKept of them; answers how many were written.
// For tests of what drives the controller.
struct MovieActionRecord {
    int16_t action;
    intptr_t parameter;
};
constexpr int kMovieActionsKept = 64;
int MovieControllerActions(uint32_t controller, MovieActionRecord* out, int max);
