// tools/qrvscript/script_harness.cpp: the harness entry: the engine started
// without a window and a scratch part whose script is the text, or the whole
// player, headless, on a copy of a stack; the reports of the run gathered
// as lines.
#include "tools/qrvscript/script_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/memory/failure.h"
#include "core/objects/class_registration.h"
#include "core/host_interface.h"
#include "core/memory/memory.h"
#include "core/memory/memory_internal.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/system/program_services.h"
#include "core/services/script_services.h"
#include "core/objects/user_level.h"
#include "core/resources/resources.h"
#include "core/selectors.h"
#include "platform/backend/settings.h"
#include "platform/backend/stack_argument.h"
#include "platform/kernel/module.h"
#include "program/player.h"
#include "script/commands/command_procedures.h"
#include "script/commands/commands.h"
#include "script/commands/dialog_commands.h"
#include "script/expressions/expressions.h"
#include "script/script.h"
#include "shell/dialogs/dialogs.h"
#include "shell/views/views.h"
#include "stack/card_editing.h"
#include "stack/navigation.h"
#include "stack/parts.h"
#include "stack/stack.h"

namespace qrvscript {
namespace {

constexpr int16_t kStepLimitCode = kScriptErrorSilentExit;
const char kRunMessage[] = "qrvscriptrun";

Outcome* gOutcome = nullptr;
int64_t gStepsLeft = 0;
bool gStepLimited = false;
bool gStarted = false;
// Set when the run's handler has ended: what fails after it (the scratch
// card's going) is not the run's.
bool gHandlerEnded = false;

std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// The word of error 13 is taken now: later messages scan words of their own.
void Display(const uint8_t* text, bool, bool) {
    if (gOutcome == nullptr) return;
    gOutcome->error = CurrentFailureCode();
    gOutcome->word = gOutcome->error == kScriptErrorCantUnderstand ? Text(OffendingWord()) : std::string();
    gOutcome->lines.push_back(Text(text));
}

// An alert, with no window to show it in, prints its text, its static
// texts one after the other on one line, and answers its first item as if
// it were chosen. An alert missing from the resources prints its number.
int16_t PrintAlert(int16_t alertId, int16_t) {
    if (gOutcome == nullptr) return 1;
    std::string line;
    PascalString text;
    int16_t index = 1;
    while (AlertStaticText(alertId, index, text)) {
        line += Text(text);
        ++index;
    }
    gOutcome->lines.push_back(index > 1 ? line : "alert " + std::to_string(alertId));
    return 1;
}

void CountSteps(int64_t steps) {
    if (!gStepLimited) return;
    gStepsLeft -= steps;
    if (gStepsLeft >= 0) return;
    if (gOutcome != nullptr) gOutcome->stopped = true;
    RaiseFailure(kStepLimitCode);
}

void CountStep() { CountSteps(1); }

std::string ResultText() {
    Handle result = GetResultHandle();
    const int32_t size = result != nullptr ? HandleSize(result) : 0;
    return size > 0 ? std::string(static_cast<const char*>(HandleData(result)), static_cast<size_t>(size))
                    : std::string();
}

// The player's run in a stack: the folder holding the copy, and the
// command line, which the player keeps.
std::string gStackFolder;
std::string gCommandLine;
bool gPlayerStarted = false;

// The run's own folder, made once.
bool MakeRunFolder() {
    if (!gStackFolder.empty()) return true;
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "qrvscript-XXXXXX").string();
    if (error || mkdtemp(folder.data()) == nullptr) return false;
    gStackFolder = folder;
    return true;
}

bool CopyStack(const std::string& path, std::string* copy, std::string* problem) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        *problem = "cannot read the stack " + path;
        return false;
    }
    if (!MakeRunFolder()) {
        *problem = "cannot make a folder for the copy of " + path;
        return false;
    }
    const fs::path target = fs::path(gStackFolder) / fs::path(path).filename();
    if (!fs::copy_file(path, target, error)) {
        *problem = "cannot copy the stack " + path;
        return false;
    }
    *copy = target.string();
    return true;
}

// The whole player, headless, on the copy.
bool StartPlayerOn(const std::string& copy, Outcome* outcome, std::string* problem) {
    setenv("QRV_BACKEND", "headless", 1);
    if (!UseQuietInput(true)) {
        *problem = "cannot make a folder for the input of " + copy;
        return false;
    }
    backend::CheckSettings();
    const backend::StackArgument stack = backend::ConvertStackArgument(copy);
    if (!stack.problem.empty()) {
        *problem = stack.problem;
        return false;
    }
    SetStackArgument(stack.dosPath.c_str());
    gCommandLine = stack.dosPath;
    // What the stack's opening shows is the run's too: an openCard that
    // fails prints its error, an alert its text.
    SetScriptErrorDisplay(Display);
    SetAlertRunner(PrintAlert);
    gOutcome = outcome;
    const bool started = StartPlayerSession(GetModuleHandle(nullptr), gCommandLine.data());
    gOutcome = nullptr;
    if (!started || CurrentCardPart() == nullptr) {
        *problem = "the stack " + copy + " did not open";
        return false;
    }
    gStarted = true;
    SetScriptErrorDisplay(Display);
    SetAlertRunner(PrintAlert);
    SetStatementHook(CountStep);
    // The run's own last line tells of the run alone.
    outcome->error = 0;
    outcome->word.clear();
    // Each tick of a wait is a step, so that the limit ends waits too.
    SetWaitHook(CountSteps);
    return true;
}

// The object a reference text names, through the engine's own parser; null
// when it names none. The whole text must be the reference: a parser that
// falls back to a shorter phrase ("card" of "card 9") names another object.
ObjectHandle ObjectNamed(const std::string& reference) {
    std::vector<uint8_t> text(reference.begin(), reference.end());
    text.push_back('\r');
    ScannerState saved;
    SaveScanner(&saved);
    ObjectHandle object = nullptr;
    const int16_t code = RunProtected([&] {
        ScanTextFrom(text.data(), static_cast<int32_t>(text.size()));
        object = ParseRequiredObject(1);
        if (GetTokenType() != kTokenLineEnd) object = nullptr;
    });
    RestoreScanner(saved);
    return code == 0 ? object : nullptr;
}

// The first line of the text, as a message name and its argument text.
void SplitMessageLine(const std::string& text, std::string* name, std::string* arguments) {
    std::string line = text.substr(0, text.find('\r'));
    const size_t start = line.find_first_not_of(" \t");
    line = start == std::string::npos ? std::string() : line.substr(start);
    const size_t blank = line.find_first_of(" \t");
    *name = line.substr(0, blank);
    *arguments = blank == std::string::npos ? std::string() : line.substr(line.find_first_not_of(" \t", blank));
}

// The prompt, then the buttons on a line of their own; the default is
// the last one named.
void PrintAnswerDialog(const uint8_t* prompt, const uint8_t* const* buttons, int16_t buttonCount, uint8_t* answer) {
    if (gOutcome != nullptr) {
        gOutcome->lines.push_back(Text(prompt));
        std::string row;
        for (int16_t i = 0; i < buttonCount; ++i) row += (i > 0 ? " [" : "[") + Text(buttons[i]) + "]";
        gOutcome->lines.push_back(row);
    }
    std::memcpy(answer, buttons[buttonCount - 1], buttons[buttonCount - 1][0] + 1u);
}

// The prompt, then the default text in brackets (a password's as stars).
bool PrintAskDialog(const uint8_t* prompt, const uint8_t* defaultText, bool isPassword, uint8_t* answer) {
    if (gOutcome != nullptr) {
        gOutcome->lines.push_back(Text(prompt));
        // Appended, not a literal plus a temporary: g++ -O3 warns falsely on that.
        std::string shown = "[";
        shown += isPassword ? std::string(defaultText[0], '*') : Text(defaultText);
        shown += ']';
        gOutcome->lines.push_back(shown);
    }
    if (isPassword) {
        const std::string digits = std::to_string(PasswordHash(defaultText, true));
        answer[0] = static_cast<uint8_t>(digits.size());
        std::memcpy(answer + 1, digits.data(), digits.size());
    } else {
        std::memcpy(answer, defaultText, defaultText[0] + 1u);
    }
    return true;
}

std::string TextOf(Handle text) {
    if (text == nullptr) return "";
    return std::string(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
}

void PrintMessageBoxText(Handle text) {
    if (gOutcome != nullptr) gOutcome->lines.push_back(TextOf(text));
}

void PrintPopupChoice(Handle choice) {
    if (gOutcome != nullptr) gOutcome->lines.push_back(TextOf(choice));
}

}  // namespace

void PrintCommandDialogs() {
    SetCommandDialogRunners(PrintAnswerDialog, PrintAskDialog);
    SetMessageBoxPutWatcher(PrintMessageBoxText);
    SetPopupChoiceWatcher(PrintPopupChoice);
}

ObjectHandle NewScriptedPart(const std::string& script) {
    ObjectHandle part = NewObject(kPartClassCode);
    if (part == nullptr) return nullptr;
    Handle text = HandleFromBytes(script.data(), static_cast<int32_t>(script.size()));
    const intptr_t taken = Send(part, msgSetScript, text);
    FreeHandle(text);
    if (taken == 0) {
        Send(part, msgDispose);
        return nullptr;
    }
    return part;
}

void StartHarness() {
    if (!gStarted) RestartHarness();
}

void RestartHarness() {
    gStarted = true;
    InitMemoryServices();
    InitResourceManager();
    InitObjectRuntime();
    BuildHostInterface();
    CreateRootClass();
    InitKindTables();
    InstallScriptEngine();
    InitScriptTables();
    RegisterBuiltins();
    RegisterEventHandlerClass();
    RegisterRectViewClass();
    RegisterTextContainerClass();
    RegisterVariableTableClass();
    RegisterExecutionContextClass();
    RegisterScriptClass();
    RegisterPartClass();
    RegisterApplicationClass();
    SetApplicationObject(NewObject(kApplicationClassCode));
    RegisterSystemMessages();
    StartExecutionContext();
    SetScriptErrorDisplay(Display);
    SetStatementHook(CountStep);
    // Each tick of a wait is a step, so that the limit ends waits too.
    SetWaitHook(CountSteps);
    InitDialogManager();
    SetAlertRunner(PrintAlert);
}

bool SendToPart(ObjectHandle part, const std::string& message, const std::string& arguments, Outcome* outcome) {
    gOutcome = outcome;
    const int32_t resetsBefore = EndOfMessageResets();
    PascalString name;
    CToPascal(message.c_str(), name);
    std::vector<uint8_t> argumentText(arguments.begin(), arguments.end());
    argumentText.push_back('\r');
    argumentText.push_back(0);
    SetResult(nullptr);
    const bool handled =
        SendMessageTo(part, name, arguments.empty() ? nullptr : argumentText.data(), kMessageSystem);
    outcome->result = ResultText();
    outcome->resets = EndOfMessageResets() - resetsBefore;
    gOutcome = nullptr;
    return handled;
}

bool SendToScratch(const std::string& script, const std::string& message, const std::string& arguments,
                   Outcome* outcome) {
    StartHarness();
    ObjectHandle part = NewScriptedPart(script);
    if (part == nullptr) {
        outcome->lines.push_back("error " + std::to_string(kScriptErrorScriptRefused));
        outcome->error = kScriptErrorScriptRefused;
        return false;
    }
    const bool handled = SendToPart(part, message, arguments, outcome);
    Send(part, msgDispose);
    return handled;
}

namespace {

std::string HandlerScript(const std::string& body) {
    return std::string("on ") + kRunMessage + "\r" + body + "\rend " + kRunMessage + "\r";
}

// The last line of a run: why it stopped, its error, or "the result".
void FinishOutcome(const Options& options, Outcome* outcome) {
    if (outcome->stopped) {
        outcome->lines.push_back("stopped after " + std::to_string(options.steps) + " statements");
    } else if (outcome->error != 0) {
        std::string line = "error " + std::to_string(outcome->error);
        if (outcome->error == kScriptErrorCantUnderstand) line += " " + outcome->word;
        outcome->lines.push_back(line);
    } else {
        outcome->lines.push_back(outcome->result);
    }
}

// Card editing is for running scripts at the authoring level: the harness
// stands in for such a script while it makes and deletes its scratch card.
template <typename Edit>
bool AsAuthoringScript(Edit edit) {
    ObjectHandle application = ApplicationObject();
    const intptr_t level = Send(application, msgGetUserLevel);
    const bool running = IsScriptActive();
    SetScriptRunningFlag(1);
    Send(application, msgSetUserLevel, kScriptLevel);
    const bool done = edit();
    Send(application, msgSetUserLevel, level);
    SetScriptRunningFlag(running ? 1 : 0);
    return done;
}

// A new last card of the first card's background, gone to: the cards
// before it keep their numbers.
bool NewLastCard() {
    ObjectHandle card = CurrentCardPart();
    ObjectHandle stack = CurrentStackPart();
    if (!IsLiveObject(card) || !IsLiveObject(stack) || !IsLiveObject(CardOf(card)->background)) return false;
    ObjectHandle background = CardOf(card)->background;
    Send(card, msgSaveToStack);
    ObjectHandle made = nullptr;
    if (CreateCardRecord(stack, StackOf(stack)->cardCount + 1, background, BackgroundOf(background)->cardCount + 1,
                         &made) != 0) {
        return false;
    }
    GoToCardWithMessages(made, kGoModeCommand);
    return true;
}

// The scratch card: a new last card, with the text as its handler, deleted
// after the run.
bool RunOnScratchCard(const Options& options, Outcome* outcome, std::string* problem) {
    if (!AsAuthoringScript([] { return NewLastCard(); })) {
        *problem = "no scratch card could be made in the stack";
        return false;
    }
    ObjectHandle card = CurrentCardPart();
    const std::string script = HandlerScript(options.text);
    Handle text = HandleFromBytes(script.data(), static_cast<int32_t>(script.size()));
    const intptr_t taken = Send(card, msgSetScript, text);
    FreeHandle(text);
    if (taken == 0) {
        outcome->error = kScriptErrorScriptRefused;
    } else {
        SendToPart(card, kRunMessage, "", outcome);
    }
    gHandlerEnded = true;
    if (IsLiveObject(card)) AsAuthoringScript([card] { return DeleteCard(card, true); });
    return true;
}

}  // namespace

// The player's input is one endless wait: the clock leaps only to what
// falls due (a script's wait ends first), and the quit asked at an input's
// end would stop the script. The engine alone has no main loop for that
// quit; it only ends the modal loop of an alert that waits for input.
bool UseQuietInput(bool forPlayer) {
    const char* input = std::getenv("QRV_INPUT");
    if (input != nullptr && *input != '\0') return true;
    if (!MakeRunFolder()) return false;
    const std::string path = gStackFolder + "/input.txt";
    std::ofstream(path) << (forPlayer ? "# qrvscript: no input\nwait 2147483647\n" : "# qrvscript: no input\n");
    setenv("QRV_INPUT", path.c_str(), 1);
    return true;
}

void RemoveStackCopy() {
    std::error_code ignored;
    if (!gStackFolder.empty()) std::filesystem::remove_all(gStackFolder, ignored);
    gStackFolder.clear();
}

bool RunScriptInStack(const Options& options, Outcome* outcome, std::string* problem) {
    if (gPlayerStarted) {
        *problem = "the harness runs one stack a process";
        return false;
    }
    gPlayerStarted = true;
    std::string copy;
    if (!CopyStack(options.stack, &copy, problem) || !StartPlayerOn(copy, outcome, problem)) return false;
    gStepLimited = options.steps > 0;
    gStepsLeft = options.steps;
    bool ran = true;
    // A failure frame holds the whole run, as the player's main loop does:
    // what the stack's objects clean up on the way out needs one.
    const int16_t failure = RunProtected([&] {
        if (options.target.empty()) {
            ran = RunOnScratchCard(options, outcome, problem);
        } else if (ObjectHandle object = ObjectNamed(options.target)) {
            std::string name;
            std::string arguments;
            SplitMessageLine(options.text, &name, &arguments);
            if (name.empty()) {
                *problem = "no message to send";
                ran = false;
            } else {
                SendToPart(object, name, arguments, outcome);
                gHandlerEnded = true;
            }
        } else {
            *problem = "no such object: " + options.target;
            ran = false;
        }
    });
    if (failure != 0 && !gHandlerEnded && outcome->error == 0 && !outcome->stopped) outcome->error = failure;
    gStepLimited = false;
    if (ran) FinishOutcome(options, outcome);
    return ran;
}

Outcome RunScript(const Options& options) {
    Outcome outcome;
    gStepLimited = options.steps > 0;
    gStepsLeft = options.steps;
    SendToScratch(HandlerScript(options.text), kRunMessage, "", &outcome);
    gStepLimited = false;
    FinishOutcome(options, &outcome);
    return outcome;
}

}  // namespace qrvscript
