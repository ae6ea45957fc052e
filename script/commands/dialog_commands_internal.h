// script/commands/dialog_commands_internal.h: what answer, ask and pick share.
#pragma once
#include <cstdint>

#include "core/coords.h"

struct DialogWindow;
struct GraphicsPort;

// "it" becomes the PascalString.
void PutItText(const uint8_t* text);
// "with" and an operand, "or" and an operand: false at the statement's end
// or before "at"; any other word, or no operand, is error 53.
bool ReadButtonClause(uint8_t* text);
bool ReadOrClause(uint8_t* text);
// The template placed with its top-left corner at the point, or centred;
// the ring drawn around the default button by ringItem. Null when it
// cannot be opened.
DialogWindow* OpenPlacedDialog(int16_t dialogId, const CoordPoint* at, int16_t ringItem);
void CloseCommandDialog(DialogWindow* dialog, GraphicsPort* previous);
