// script/functions/builtin_functions.h: the engine's own function handlers, entered
// in the function table at start-up. Each reads its arguments from the
// scanner with the argument helpers (script/commands/commands.h), or with a grammar
// of its own, and leaves its value in the Accumulator.
#pragma once
#include <cstdint>

// Raises kScriptErrorBadModifier when a modifier word was written before
// a function that takes none (function_table.cpp, beside the argument
// helpers).
void RejectModifier(intptr_t modifier);
// The next argument of a list: a "," (else the error is raised) and a
// whole expression, made a number.
double NextRealArgument(int16_t error);

// Time, keys and the pointer.
intptr_t DateFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
// The handlers in this header share one signature, so a single function pointer type can hold them
// all, and a change to it must be made in all of them together. The script's arguments are not
// among the parameters. A handler that takes no modifier word hands its modifier to
// RejectModifier; otherwise a misplaced word would pass unnoticed.
intptr_t TimeFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t MillisecondsFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t TicksFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SecondsFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ShiftKeyFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t OptionKeyFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t CommandKeyFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t MouseFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t MouseLocFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t MouseVFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t MouseHFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ClickLocFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ClickHFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ClickVFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t MouseClickFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);

// Arithmetic.
intptr_t MaxFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
// Reading an argument evaluates a whole expression, which may call other functions that use the
// Accumulator too. A handler with several arguments therefore keeps what it has read in locals and
// sets the Accumulator last: in max(3, min(1, 2)) the inner call leaves 1 there while the outer
// one still needs its 3.
intptr_t MinFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t AverageFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t AbsFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ValueFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t RandomFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SinFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t CosFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t TanFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t AtanFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ExpFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t Exp1Function(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t Exp2Function(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t LnFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t Ln1Function(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t Log2Function(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SqrtFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
// Arguments come off the scanner in the order the script wrote them, so where a function takes
// several, the order of the reads is part of its meaning and cannot be rearranged freely.
intptr_t AnnuityFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t CompoundFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t TruncFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t RoundFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);

// Text and parameters.
intptr_t ParamCountFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ParamsFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ParamFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t LengthFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t CharToNumFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t NumToCharFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t OffsetFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t OffsetListFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t LineOffsetFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t LineOffsetListFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t AppendDirectoryFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);

// Counting and listing.
intptr_t NumberFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ListFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);

// The player and its surroundings.
intptr_t VersionFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ResultFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t HeapSpaceFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t PlatformFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ClassesFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t EffectsFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SystemColorsFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t DiskSpaceFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SoundFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ScreenRectFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t StackSpaceFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t MenuFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t CheckFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t PopupMenuSelectFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ToolFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);

// Objects, selections and variables.
intptr_t TargetFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SelectedObjectFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ExistenceFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t ObjectSizeFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t VariablesFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t LibrariesFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t CachedCardsFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SelectedTextFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SelectedChunkFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SelectedFieldFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t SelectedLineFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
// The text, chunk and object of the last match are kept as three strings by script/find_engine.h.
// SetFoundState records them from one match, and ClearFoundState or a null object empties them
// together, so the three functions describe the same find. Each string holds at most 255
// characters, so a longer found text cannot be had whole from here.
intptr_t FoundTextFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
intptr_t FoundChunkFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
// Scripts reach a handler through the function table, so a new declaration in this header needs an
// entry there as well.
intptr_t FoundObjectFunction(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
