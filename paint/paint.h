// paint/paint.h: pictures, paint and visual effects. So far the
// visual effects: the table of effects by name, the one pending effect that
// the "visual" command arms, the redraw of a window rectangle through it, and
// the built-in effects. Other subsystems include this header and nothing else
// of paint/. The layers below reach the effects through the core's paint
// services, which RegisterEffects fills: FindEffect, SetPendingEffect,
// EffectNamesText, RedrawWindowRect and RedrawRectsWithEffect (with the
// EffectHandler and EffectRequest records) are declared there.
#pragma once
#include <cstdint>

#include "core/core.h"

// An EffectHandler's arguments, each one pointer-sized unit, so that a
// plug-in's handler has the same shape as the built-in ones:
//   window     the window object being redrawn; 0 when parsing a direction word
//   world      the OffscreenWorld holding the new picture; 0 at set-up, end and parsing
//   area       a CoordRect* in the window's content coordinates; null at end and parsing
//   stateSlot  a Handle*: the handler keeps a handle of its own there from set-up to end
//   parameter  at parsing a PascalString* (lower case) to test; otherwise the direction code
//   operation  kEffect*; one with a non-zero high word does nothing
//   time       set-up: the duration in ms; a step: the ms remaining (0 or
//              negative once the duration has passed); 0 otherwise
// A parse answers the direction code (0: none of this effect's words); a step
// answers non-zero once the effect has finished.

// Operations of an effect handler.
constexpr intptr_t kEffectSetUp = 1;
constexpr intptr_t kEffectParseDirection = 2;
constexpr intptr_t kEffectStep = 3;
constexpr intptr_t kEffectEnd = 4;

// Direction codes of the built-in effects.
constexpr int32_t kDirectionNone = 0;
constexpr int32_t kDirectionDown = 1;  // "down"; "open" for the iris
constexpr int32_t kDirectionOpen = 1;
constexpr int32_t kDirectionLeft = 2;  // "left"; "close" for the iris
constexpr int32_t kDirectionClose = 2;
constexpr int32_t kDirectionRight = 3;
constexpr int32_t kDirectionUp = 4;

// Effect names are PascalStrings of at most this many characters.
constexpr int16_t kEffectNameLength = 17;
// The duration "visual" asks for when the script names none.
constexpr int32_t kDefaultEffectDurationMs = 1500;
// The dither patterns of the dissolve, a 'PAT#' of 17 items in the program.
constexpr int16_t kDitherPatternListId = 2001;
constexpr int16_t kDitherPatternCount = 17;

// The one pending effect of the program; all zero at start.
struct PendingEffect {
    EffectHandler handler;
    int32_t duration;
    int32_t parameter;
    CoordRect area;
    uint8_t areaGiven;
};

// The effect table. RegisterEffects makes it and enters the built-in effects
// "iris", "wipe", "dissolve", "blinds", "zip", "scroll" and "pixeldissolve",
// in that order, and installs the effect services into the core's paint
// services; the application start-up calls it once, after the
// script tables and before the host interface table. Each call makes a new
// table, for a player started afresh.
void RegisterEffects();
void RegisterPixelDissolve();
// Finds or adds the name (cut to kEffectNameLength characters) and gives it
// the handler; a name already there keeps its place and takes the new one.
void AddEffect(const uint8_t* name, EffectHandler handler);
// The entry's ID (0 or more) with its handler in *outHandler, or a negative
// answer with *outHandler unchanged. Names compare exactly. FindEffect
// (core) answers whether it found one.
int32_t FindEffectId(const uint8_t* name, EffectHandler* outHandler);
// EffectNamesText (core): the names in order of registration, joined by CR,
// each once; false (text unchanged) without a table, names or handle.
bool EffectTableNamesText(Handle text);
// True when every character of word (a PascalString) equals the character
// of keyword (a C string, lower case) at its place: a beginning of the
// keyword matches, the empty word too, a longer word does not.
bool MatchDirectionWord(const uint8_t* word, const char* keyword);

// The pending effect. SetPendingEffect (core) and SetPendingRequest copy a
// request into it; a null request clears it.
void SetPendingRequest(const EffectRequest* request);
void SetPendingEffectFields(EffectHandler handler, int32_t duration, int32_t parameter, const CoordRect* area,
                            uint8_t areaGiven);
const PendingEffect& CurrentPendingEffect();

// The redraw through the pending effect, as the core's RedrawWindowRect and
// RedrawRectsWithEffect reach it. The rects are
// in the window's content coordinates; either may be null.
void RedrawWindowRectThroughEffect(ObjectHandle window, const CoordRect* rect);
void RedrawRectsThroughEffect(ObjectHandle window, const CoordRect* first, const CoordRect* second);

// The built-in effects.
intptr_t IrisEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                    intptr_t operation, intptr_t time);
intptr_t WipeEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                    intptr_t operation, intptr_t time);
intptr_t DissolveEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                        intptr_t operation, intptr_t time);
intptr_t BlindsEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                      intptr_t operation, intptr_t time);
intptr_t ZipEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                   intptr_t operation, intptr_t time);
intptr_t ScrollEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                      intptr_t operation, intptr_t time);
