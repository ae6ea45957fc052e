// script/commands/input_commands.h: the commands that act as the user would: keys,
// clicks and typing fed through the same paths as real input, text
// selection in fields, timed scrolling, remote-control keys and a pop-up
// menu of choices. Each reads its own words from the scanner.
#pragma once
#include <cstdint>

// The modifier words after "with": "shiftkey" 0x0200, "optionkey" 0x0800,
// "commandkey" 0x0100 (the event modifiers' Shift, Alt and Control bits);
// 0 when no "with" stands at the current token. Another word raises
// kScriptErrorExpectedKey.
uint16_t ParseModifierKeys();
// msgControlKey (character, modifiers 0, key code) to the event target,
// the scanner kept around it; nothing when there is no target.
void SendKeyToTarget(uint8_t character, uint8_t keyCode);

// The last synthetic click, kept for the whole run: its ticks, point and
// count (0 before the first).
struct LastSyntheticClick {
    uint32_t ticks;
    int16_t v;
    int16_t h;
    int16_t clickCount;
};
const LastSyntheticClick& LastClick();

// The easings of scroll: the fraction r of the duration gone (0 to 1)
// becomes the fraction of the way covered.
constexpr int16_t kScrollLinear = 0;
constexpr int16_t kScrollAccelerate = 1;
constexpr int16_t kScrollDecelerate = 2;
constexpr int16_t kScrollNatural = 3;
double EaseScrollFraction(int16_t easing, double r);

intptr_t ReturnKeyCommand(intptr_t rootObject);
intptr_t EnterKeyCommand(intptr_t rootObject);
intptr_t TabKeyCommand(intptr_t rootObject);
intptr_t ArrowKeyCommand(intptr_t rootObject);
intptr_t FunctionKeyCommand(intptr_t rootObject);
intptr_t TypeCommand(intptr_t rootObject);
intptr_t RemoteKeyCommand(intptr_t rootObject);
intptr_t ClickCommand(intptr_t rootObject);
intptr_t PopupMenuCommand(intptr_t rootObject);
intptr_t SelectCommand(intptr_t rootObject);
intptr_t ScrollCommand(intptr_t rootObject);
