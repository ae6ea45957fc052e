// plugins/timed/qrvpat_p/path_playback.h: the playing machinery shared by
// the path's handlers, its commands and its properties. A play works on the
// path's fields; an inline animation brings a record of the same layout that
// is no object, and reaches the host through its context object.
#pragma once
#include <cstdint>

#include "plugins/timed/qrvpat_p/path_object.h"

namespace qrvpat {

struct PlayTarget {
    PathFields* fields;
    intptr_t context;  // the object through which the host is reached
    intptr_t path;  // the path object, or 0 for an inline animation
};

inline PlayTarget PathTarget(intptr_t path) { return {PathOf(path), path, path}; }

int32_t TotalDurationOf(PathFields& fields);
int32_t CurrentPosition(PathFields& fields);
void ClampPlayRange(PathFields& fields);
void PlayDurationToTotal(intptr_t path);
// Answers 0, or the script error 72 or 5 with nothing changed.
int16_t SeekTo(const PlayTarget& target, int32_t t);
void BeginPass(const PlayTarget& target, intptr_t batch, const PathRect& origin);
bool Step(const PlayTarget& target, intptr_t batch, const PathRect& origin);
void Advance(intptr_t path);
void StartPlay(intptr_t path, bool dontWait);
void SendDueMessages(intptr_t path);
void ReverseNow(PathFields& fields);
// True when the object has an owner that has an owner of its own.
bool PathOnCurrentCard(intptr_t object);

int32_t NowTicks(intptr_t context);
// Lets the player's clock move while a play holds the caller.
void WaitForTick(intptr_t context, int32_t last);
void EmptyResult(intptr_t context);
void RaisePathText(intptr_t context, int16_t item);
void RaiseScriptError(intptr_t context, int16_t error);

// Items of the path's string list.
constexpr int16_t kTextInternalError = 1;
constexpr int16_t kTextNotOnCard = 2;
constexpr int16_t kTextAnimateInEditMode = 3;
constexpr int16_t kTextPlayInEditMode = 4;

}  // namespace qrvpat
