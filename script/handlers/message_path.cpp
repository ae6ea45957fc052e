// script/handlers/message_path.cpp: delivering a message: the target recorded, the
// search started at the first script on the target's path, then the parts
// above it, the current card's path and the library stacks, each stack
// followed by its companion library; the nesting count of messages and the
// end-of-message reset when the outermost one ends.
#include <cstring>

#include "core/objects/class_registration.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/services/script_services.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/commands/commands.h"
#include "script/handlers/companion_library.h"
#include "script/externals/external_calls.h"
#include "script/handlers/handlers.h"
#include "script/script_internal.h"
#include "shell/window_objects/window_objects.h"
#include "stack/parts.h"

namespace {

constexpr int kOffendingWordMaximum = 63;

int32_t gMessageNesting = 0;
uint8_t gBuiltinsFirst = 1;
PascalString gOffendingWord{};
bool gScriptLockHeld = false;
ObjectHandle gLockedWindow = nullptr;
int32_t gResets = 0;

HandlerFrame* Frame() {
    Handle frame = CurrentHandlerFrame();
    return frame != nullptr ? static_cast<HandlerFrame*>(HandleData(frame)) : nullptr;
}

ObjectHandle ScriptOfPart(ObjectHandle part) {
    if (part == nullptr || !IsKindOf(part, kPartClassCode)) return nullptr;
    ObjectHandle script = PartOf(part)->script;
    return script != nullptr && ScriptText(script) != nullptr ? script : nullptr;
}

bool RunPartScript(ObjectHandle part, int16_t kind, const uint8_t* name, const uint8_t* argumentText) {
    ObjectHandle script = ScriptOfPart(part);
    return script != nullptr && RunScriptHandler(script, kind == kMessageFunction, name, argumentText);
}

// The external routines of the module, or of every open resource file for
// a null module. A message's parameters are scanned from a copy ended by a
// return, leaving the tokenizer as it was.
bool RunExternals(int16_t kind, bool isFunction, const uint8_t* name, const uint8_t* argumentText, HINSTANCE module) {
    if (kind == kMessageCommand || kind == kMessageFunction) {
        return RunExternal(isFunction, name, argumentText, module);
    }
    uint8_t line[258];
    size_t count = argumentText != nullptr ? std::strlen(reinterpret_cast<const char*>(argumentText)) : 0;
    if (count > 255) count = 255;
    if (count != 0) std::memcpy(line, argumentText, count);
    line[count] = '\r';
    line[count + 1] = 0;
    ScannerState saved;
    SaveScanner(&saved);
    bool handled = false;
    const int16_t code = RunProtected([&] {
        ScanTextFrom(line, static_cast<int32_t>(count + 1));
        handled = RunExternal(isFunction, name, line, module);
    });
    RestoreScanner(saved);
    if (code != 0) ReraiseFailure();
    return handled;
}

bool RunOpenExternals(int16_t kind, const uint8_t* name, const uint8_t* argumentText) {
    return RunExternals(kind, kind == kMessageFunction, name, argumentText, nullptr);
}

// The stack's companion library alone; a library opened for the lookup is
// closed again whatever the routine did.
bool RunCompanion(ObjectHandle stack, int16_t kind, bool isFunction, const uint8_t* name,
                  const uint8_t* argumentText) {
    bool openedHere = false;
    HINSTANCE module = BeginCompanionLookup(stack, &openedHere);
    if (module == nullptr) return false;
    bool handled = false;
    const int16_t code = RunProtected([&] { handled = RunExternals(kind, isFunction, name, argumentText, module); });
    EndCompanionLookup(module, openedHere);
    if (code != 0) ReraiseFailure();
    return handled;
}

// The parts from "from" up, each offering its script, a stack then its
// companion library; the stack reached is kept.
bool WalkPath(ObjectHandle from, int16_t kind, const uint8_t* name, const uint8_t* argumentText,
              ObjectHandle* stackReached) {
    for (ObjectHandle part = from; part != nullptr; part = GetParentPart(part)) {
        const bool isStack = IsKindOf(part, kStackClassCode);
        if (isStack && stackReached != nullptr) *stackReached = part;
        if (RunPartScript(part, kind, name, argumentText)) return true;
        if (isStack && RunCompanion(part, kind, kind == kMessageFunction, name, argumentText)) return true;
    }
    return false;
}

// The library stacks, the last put in use first, each with its companion
// library; the stack the path already visited is passed over.
bool WalkLibraryStacks(int16_t kind, const uint8_t* name, const uint8_t* argumentText, ObjectHandle visited) {
    for (int32_t index = LibraryStackCount() - 1; index >= 0; --index) {
        ObjectHandle stack = GetLibraryStack(index);
        if (stack == nullptr || stack == visited) continue;
        if (WalkPath(stack, kind, name, argumentText, nullptr)) return true;
        // A handler may have put stacks out of use.
        if (index > LibraryStackCount()) index = LibraryStackCount();
    }
    return false;
}

// The stack on the part's path, null when none.
ObjectHandle StackOnPath(ObjectHandle part) {
    for (; part != nullptr; part = GetParentPart(part)) {
        if (IsKindOf(part, kStackClassCode)) return part;
    }
    return nullptr;
}

bool OnCurrentCardPath(ObjectHandle target, ObjectHandle card) {
    for (ObjectHandle part = target; part != nullptr; part = GetParentPart(part)) {
        if (part == card) return true;
    }
    ObjectHandle background = GetParentPart(card);
    return target == background || (background != nullptr && target == GetParentPart(background));
}

void CopyName(const uint8_t* name, uint8_t* out, int maximum) {
    const int count = name[0] < maximum ? name[0] : maximum;
    out[0] = static_cast<uint8_t>(count);
    std::memcpy(out + 1, name + 1, static_cast<size_t>(count));
}

// The core hands parameters as PascalStrings; the tokenizer reads them
// from a copy that ends with a zero byte.
struct ZeroEnded {
    explicit ZeroEnded(const uint8_t* parameter) {
        if (parameter == nullptr) return;
        std::memcpy(bytes, parameter + 1, parameter[0]);
        bytes[parameter[0]] = 0;
        text = bytes;
    }
    uint8_t bytes[257]{};
    const uint8_t* text = nullptr;
};

bool ServiceSendToObject(ObjectHandle object, const uint8_t* message, const uint8_t* parameter) {
    ZeroEnded arguments(parameter);
    return SendMessageToObjectKind2(object, message, arguments.text);
}

bool ServiceSendToCard(const uint8_t* message, const uint8_t* parameter) {
    ZeroEnded arguments(parameter);
    return SendMessageToCurrentCard(message, arguments.text);
}

bool ServiceSendNavigation(const uint8_t* message) {
    return SendMessageTo(CurrentCard(), message, nullptr, kMessageNavigation);
}

// The built-in command or function of the name, when the call comes from a
// statement or expression whose word is the current token. A function's
// arguments start at argumentText, just after its "(".
bool RunBuiltin(int16_t kind, const uint8_t* name, const uint8_t* argumentText) {
    if (kind != kMessageCommand && kind != kMessageFunction) return false;
    if (!TokenIsPlainWord() || std::memcmp(GetTokenText(), name, name[0] + 1u) != 0) return false;
    if (kind == kMessageCommand) return CallCommand(name);
    ScannerState before;
    SaveScanner(&before);
    if (argumentText != nullptr) SetScanPointer(argumentText);
    FunctionHandler handler = nullptr;
    int16_t modifier = -1;
    if (!LookUpFunctionCall(&handler, &modifier)) {
        RestoreScanner(before);
        return false;
    }
    CallFunctionHandler(handler, modifier, true);
    return true;
}

}  // namespace

int32_t MessageNestingCount() { return gMessageNesting; }
void SetMessageNestingCount(int32_t count) { gMessageNesting = count; }
const uint8_t* OffendingWord() { return gOffendingWord; }
void SetOffendingWord(const uint8_t* word) { CopyName(word, gOffendingWord, kOffendingWordMaximum); }
void SetMessagePathOrder(uint8_t builtinsFirst) { gBuiltinsFirst = builtinsFirst; }
uint8_t GetMessagePathOrder() { return gBuiltinsFirst; }
bool IsSystemMessageName(const uint8_t* name) { return FindSystemMessageName(name) >= 0; }
bool ScriptLockHeld() { return gScriptLockHeld; }
int32_t EndOfMessageResets() { return gResets; }

void BeginScriptLock() {
    gLockedWindow = MainWindowObject();
    if (gLockedWindow != nullptr) BeginUpdateLock(gLockedWindow);
    gScriptLockHeld = true;
    SetScriptRunningFlag(1);
}

void ReleaseScriptLock() {
    ++gResets;
    if (gScriptLockHeld) {
        gScriptLockHeld = false;
        SetScriptRunningFlag(0);
        ObjectHandle window = gLockedWindow;
        gLockedWindow = nullptr;
        if (window != nullptr && window == MainWindowObject()) EndUpdateLock(window);
    }
}

void RunEndOfMessageReset() {
    ObjectHandle application = ApplicationObject();
    if (application != nullptr && ClassIdOf(application) == kApplicationClassCode) {
        Send(application, msgEndOfScript);
        return;
    }
    ReleaseScriptLock();
    ClearAbortRequest();
}

void InstallMessageServices() {
    InstallScriptServices(ScriptServices{.sendMessageToObject = ServiceSendToObject,
                                         .sendMessageToCard = ServiceSendToCard,
                                         .sendNavigationMessage = ServiceSendNavigation,
                                         .abortRequested = ScriptAbortRequested,
                                         .messageNestingCount = MessageNestingCount,
                                         .setMessageNestingCount = SetMessageNestingCount});
}

bool SendMessageTo(ObjectHandle target, const uint8_t* name, const uint8_t* argumentText, int16_t kind) {
    HandlerFrame* frame = Frame();
    if (target == nullptr || frame == nullptr) return false;
    PascalString message;
    CopyName(name, message, kPascalMaximum);
    const bool saveScanner = std::memcmp(GetTokenText(), message, message[0] + 1u) != 0 ||
                             argumentText != GetScanPointer();
    ScannerState saved;
    if (saveScanner) {
        SaveScanner(&saved);
        if (argumentText != nullptr && argumentText != GetScanPointer()) SetScanLimit(nullptr);
    }
    const ObjectRef savedTarget = frame->target;
    ObjectHandle savedScript = frame->currentScript;
    MakeObjectRef(target, Frame()->target);
    ObjectHandle owner = nullptr;
    ObjectHandle script = nullptr;
    for (ObjectHandle part = target; part != nullptr; part = GetParentPart(part)) {
        script = ScriptOfPart(part);
        if (script != nullptr) {
            owner = part;
            break;
        }
    }
    Frame()->currentScript = script;
    bool handled = false;
    ++gMessageNesting;
    const int16_t code = RunProtected([&] {
        if (script != nullptr) {
            Send(script, msgSetScriptOwner, owner);
        } else if (ObjectHandle stack = StackOnPath(target)) {
            // No script on the path: the stack's library hears it as a command.
            handled = RunCompanion(stack, kind, false, message, argumentText);
            if (handled) return;
        }
        handled = SearchMessagePath(kind, message, argumentText);
    });
    --gMessageNesting;
    if (code != 0) handled = false;
    if (gMessageNesting == 0) RunEndOfMessageReset();
    if (saveScanner) RestoreScanner(saved);
    if (Frame() != nullptr) {
        Frame()->currentScript = savedScript;
        Frame()->target = savedTarget;
    }
    if (code != 0 && gMessageNesting > 0) ReraiseFailure();
    return handled;
}

bool SendMessageToObjectKind2(ObjectHandle object, const uint8_t* name, const uint8_t* argumentText) {
    return SendMessageTo(object, name, argumentText, kMessageSystem);
}

bool SendMessageToCurrentCard(const uint8_t* name, const uint8_t* argumentText) {
    return SendMessageTo(CurrentCard(), name, argumentText, kMessageSystem);
}

bool SearchMessagePath(int16_t kind, const uint8_t* name, const uint8_t* argumentText) {
    if (StackIsLow()) RaiseFailure(kScriptErrorTooDeep);
    HandlerFrame* frame = Frame();
    if (frame == nullptr) return false;
    if (gBuiltinsFirst != 0 && RunBuiltin(kind, name, argumentText)) return true;
    ObjectHandle script = frame->currentScript;
    ObjectHandle stackReached = nullptr;
    if (script != nullptr) {
        if (RunScriptHandler(script, kind == kMessageFunction, name, argumentText)) return true;
        auto owner = reinterpret_cast<ObjectHandle>(Send(script, msgGetScriptOwner));
        if (owner != nullptr && IsKindOf(owner, kStackClassCode)) {
            stackReached = owner;
            if (RunCompanion(owner, kind, kind == kMessageFunction, name, argumentText)) return true;
        } else if (owner != nullptr) {
            if (WalkPath(GetParentPart(owner), kind, name, argumentText, &stackReached)) return true;
        }
    }
    // Resolved after the handlers above, which may have deleted the target.
    ObjectRef targetRef = Frame()->target;
    ObjectHandle target = targetRef.kind == kPartKindNone ? nullptr : ResolveObjectRef(targetRef);
    // Without a script the sender offered the target's stack library already.
    if (script == nullptr) stackReached = StackOnPath(target);
    ObjectHandle card = CurrentCard();
    if (card != nullptr && (target == nullptr || !OnCurrentCardPath(target, card))) {
        if (WalkPath(card, kind, name, argumentText, nullptr)) return true;
    }
    if (WalkLibraryStacks(kind, name, argumentText, stackReached)) return true;
    if (RunOpenExternals(kind, name, argumentText)) return true;
    if (gBuiltinsFirst == 0 && RunBuiltin(kind, name, argumentText)) return true;
    if (kind != kMessageSystem && IsSystemMessageName(name)) return true;
    if (kind != kMessageFunction) SetOffendingWord(name);
    return false;
}
