// shell/events/press_serial.h: a count of the player's left-button presses, which
// a card change also moves on, so that whoever counts multiple clicks of
// its own can tell the press just before from an older one.
#pragma once
#include <cstdint>

uint32_t PressSerial();
// A press in a card or dialog window, or a card shown: no press before it
// makes a multiple click with a press after it.
void AdvancePressSerial();
