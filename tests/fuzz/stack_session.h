// tests/fuzz/stack_session.h: the player's layers started as at start-up,
// headless, with every plug-in library of the program's objects folder
// loaded and installed, for the targets that open stacks and card objects.
// Their goes send no messages, so no script of an input ever runs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/core.h"

// After StartFuzzEnvironment.
void StartStackSession();
// Writes the bytes to a stack file of a new name and goes to its first
// card; true when a card of it became current. The stack left before is
// disposed of and its file removed.
bool GoToFuzzStack(const uint8_t* data, size_t size);
// Goes to the card of that number (1 up) of the current stack, without
// messages; true when it became current.
bool GoToCardNumber(int32_t number);
// The card objects of the card's layer, or of its background's.
int32_t CountLayerObjects(ObjectHandle card, bool backgroundLayer);
ObjectHandle LayerObject(ObjectHandle card, bool backgroundLayer, int32_t n);
