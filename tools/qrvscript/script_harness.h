// tools/qrvscript/script_harness.h: the script harness. Runs a text as the
// body of an "on" handler of a scratch part (a scratch card of a stack), or
// sends it to an object of a stack, and answers the lines it would
// print: the text of each alert on a line of its own, then the handler's
// return value (which a message handler leaves in "the result") or
// "error N" ("error 13 word" for a word nothing took).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/memory.h"

namespace qrvscript {

struct Options {
    std::string text;
    // A stack file (a Linux path): the run happens in a copy of it, opened
    // by the whole player, headless; empty for a part of no stack.
    std::string stack;
    // An object of the stack ("card 1", "button \"Next\""): the text is sent
    // to it as a message line instead of run as a handler's body.
    std::string target;
    // Statements run before the run is ended (each tick of a wait counts as
    // one); 0 for no limit.
    int64_t steps = 0;
};

struct Outcome {
    std::vector<std::string> lines;
    int16_t error = 0;          // the error reported, 0 when none
    std::string word;           // the word nothing took, for error 13, as the error left it
    std::string result;         // "the result" as the handler left it
    int32_t resets = 0;         // end-of-message resets during the run
    bool stopped = false;       // ended by the step limit
};

// Starts the engine once per process, with no window; RestartHarness
// starts it again on fresh memory (for tests, whose fixtures renew it).
void StartHarness();
void RestartHarness();
Outcome RunScript(const Options& options);
// The lines of a run against options.stack, once per process: the player
// starts on a copy of the stack in a new folder, so the file itself never
// changes. A problem with the stack or the target is a harness error:
// false, with the reason in problem.
bool RunScriptInStack(const Options& options, Outcome* outcome, std::string* problem);
// Gives the headless screen an input script of no input, unless one is set:
// the clock then moves only as the run's waits and timers ask, and the
// screen saves no last picture. False when no folder could be made for it.
bool UseQuietInput(bool forPlayer);
// Removes the copy of the stack, the quiet input and their folder, before
// the process ends.
void RemoveStackCopy();
// The answer and ask dialogs print their texts instead of opening windows
// and answer as Return would: the default button, the default text; what
// a put shows in the message box and the choice of a popup are printed too.
void PrintCommandDialogs();
// A part of the scratch class with the script (null when refused).
Handle NewScriptedPart(const std::string& script);
// Sends the message with its argument text (without the final CR) to the
// part, gathering what the run shows; answers whether a handler took it.
bool SendToPart(Handle part, const std::string& message, const std::string& arguments, Outcome* outcome);
// SendToPart to a new scratch part with the script, disposed after.
bool SendToScratch(const std::string& script, const std::string& message, const std::string& arguments,
                   Outcome* outcome);

}  // namespace qrvscript
