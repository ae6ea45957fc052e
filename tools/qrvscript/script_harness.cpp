// tools/qrvscript/script_harness.cpp: the harness entry: the engine started
// without a window, a scratch part whose script is the text, and the
// reports of the run gathered as lines.
#include "tools/qrvscript/script_harness.h"

#include <cstring>

#include "core/failure.h"
#include "core/class_registration.h"
#include "core/host_interface.h"
#include "core/memory.h"
#include "core/memory_internal.h"
#include "core/object.h"
#include "core/object_kinds.h"
#include "core/resources.h"
#include "core/selectors.h"
#include "script/script.h"
#include "shell/views.h"
#include "stack/stack.h"

namespace qrvscript {
namespace {

constexpr int16_t kStepLimitCode = kScriptErrorSilentExit;
const char kRunMessage[] = "qrvscriptrun";

Outcome* gOutcome = nullptr;
int64_t gStepsLeft = 0;
bool gStepLimited = false;
bool gStarted = false;

std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

void Display(const uint8_t* text, bool, bool) {
    if (gOutcome == nullptr) return;
    gOutcome->error = CurrentFailureCode();
    gOutcome->lines.push_back(Text(text));
}

void CountStep() {
    if (!gStepLimited) return;
    if (--gStepsLeft >= 0) return;
    if (gOutcome != nullptr) gOutcome->stopped = true;
    RaiseFailure(kStepLimitCode);
}

std::string ResultText() {
    Handle result = GetResultHandle();
    const int32_t size = result != nullptr ? HandleSize(result) : 0;
    return size > 0 ? std::string(static_cast<const char*>(HandleData(result)), static_cast<size_t>(size))
                    : std::string();
}

}  // namespace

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

Outcome RunScript(const Options& options) {
    Outcome outcome;
    gStepLimited = options.steps > 0;
    gStepsLeft = options.steps;
    const std::string script = std::string("on ") + kRunMessage + "\r" + options.text + "\rend " + kRunMessage + "\r";
    SendToScratch(script, kRunMessage, "", &outcome);
    gStepLimited = false;
    if (outcome.stopped) {
        outcome.lines.push_back("stopped after " + std::to_string(options.steps) + " statements");
    } else if (outcome.error != 0) {
        std::string line = "error " + std::to_string(outcome.error);
        if (outcome.error == kScriptErrorCantUnderstand) line += " " + Text(OffendingWord());
        outcome.lines.push_back(line);
    } else {
        outcome.lines.push_back(ResultText());
    }
    return outcome;
}

}  // namespace qrvscript
