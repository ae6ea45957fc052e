// script/commands/assignment_commands.cpp: put, get, place, set, remove, global and
// the user-property form of add. Each starts at its own keyword, reads its
// operands from the scanner and empties "the result" when it ends normally.
#include <cstring>
#include <initializer_list>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "script/commands/commands.h"
#include "script/script_internal.h"
#include "shell/menus/menus.h"

namespace {

// Expressions leave their value in the accumulator, and these procedures carry it from there to a
// container, a property or a variable. Put and set first move it into a local value and empty the
// accumulator. While such a value or a container record is held, the work runs under RunProtected,
// so both are released before the failure is raised again. Put also keeps track of contents that
// are not text, and lets them go only to an object of the same class. User properties are added
// and removed by messages to the object that owns them.
constexpr uint32_t kCardObjectClassCode = 0x434F424A;  // 'COBJ'
constexpr int kSelectedChunkLineMaximum = 255;

const uint8_t kThe[] = {3, 't', 'h', 'e'};
const uint8_t kTo[] = {2, 't', 'o'};
const uint8_t kFrom[] = {4, 'f', 'r', 'o', 'm'};
const uint8_t kProperty[] = {8, 'p', 'r', 'o', 'p', 'e', 'r', 't', 'y'};
const uint8_t kMenuItems[] = {9, 'm', 'e', 'n', 'u', 'i', 't', 'e', 'm', 's'};
const uint8_t kSelectedChunk[] = {13, 's', 'e', 'l', 'e', 'c', 't', 'e', 'd', 'c', 'h', 'u', 'n', 'k'};
const uint8_t kIt[] = {2, 'i', 't'};

// A card object whose class keeps contents that are not text; its class
// code in classCode.
bool IsNonTextObject(ObjectHandle object, uint32_t* classCode) {
    // No object at all counts as text, so a destination without one passes put's class check.
    if (object == nullptr || !IsKindOf(object, kCardObjectClassCode)) return false;
    ClassRecord* record = static_cast<RootHeader*>(object->data)->classRecord;
    const PartClassData* data = PartClassDataOf(record);
    if (data == nullptr || data->noTextContents == 0) return false;
    *classCode = record->classCode;
    return true;
}

// Tries the word against both property tables and puts the scanner back after each try, so the
// caller still finds the word unread. A match that came with a modifier does not count as a
// standard name.
bool IsStandardPropertyName() {
    if (!TokenIsPlainWord()) return false;
    for (bool objectTable : {true, false}) {
        ScannerState before;
        SaveScanner(&before);
        int16_t modifier = -1;
        const int16_t atom = ParsePropertyWord(objectTable, &modifier);
        RestoreScanner(before);
        if (atom >= 0 && modifier < 0) return true;
    }
    return false;
}

// The word of a user property's name, consumed.
void ReadUserPropertyName(uint8_t* name) {
    if (!TokenIsPlainWord()) RaiseFailure(kScriptErrorExpectedPropertyName);
    if (IsStandardPropertyName()) RaiseFailure(kScriptErrorStandardProperty);
    // The length byte is copied along with the characters, 5 bytes for a name of 4. The copy has
    // to come before NextToken, which moves the scanner off this word.
    std::memcpy(name, GetTokenText(), GetTokenText()[0] + 1u);
    NextToken();
}

// "the selectedchunk" names the container its value describes: the value
// is read as a line of script and the container parsed from it.
bool ParseSelectedChunkContainer(NamedContainer* record) {
    // Most destinations are a plain name: nothing to read and put back.
    if (!TokenIsWord(kThe)) return false;
    ScannerState before;
    SaveScanner(&before);
    FunctionHandler function = nullptr;
    // AcceptWord may already have taken "the" when a later test fails, so the scanner is put back
    // for the ordinary container parser to read the whole phrase.
    if (!AcceptWord(kThe) || !TokenIsWord(kSelectedChunk) || FindFunction(kSelectedChunk, &function) < 0 ||
        function == nullptr) {
        RestoreScanner(before);
        return false;
    }
    FunctionHandler handler = nullptr;
    int16_t modifier = -1;
    if (!LookUpFunctionCall(&handler, &modifier)) {
        RestoreScanner(before);
        return false;
    }
    CallFunctionHandler(handler, modifier, false);
    // Room for 255 characters and the closing return, 256 bytes in all, with one to spare.
    uint8_t line[kSelectedChunkLineMaximum + 2] = {};
    PascalString text;
    ValueToPascalLimited(GetAccumulatorValue(), text, kSelectedChunkLineMaximum);
    SetAccumulatorEmpty();
    std::memcpy(line, text + 1, text[0]);
    // The return ends the line for the scanner. A value "word 2 of x" has 11 characters, so the
    // return goes to index 11 and 12 bytes are scanned.
    line[text[0]] = '\r';
    ScannerState after;
    SaveScanner(&after);
    ScanTextFrom(line, text[0] + 1);
    const int16_t code = RunProtected([&] { ParseNamedContainer(record, kParseDestinationOnly); });
    // Goes back to the script just after the function call, on failure as well; the scanner must
    // not be left reading the local line buffer, which ends with this function.
    RestoreScanner(after);
    if (code != 0) ReraiseFailure();
    return true;
}

// "add property name to object", after "property".
void AddUserProperty() {
    PascalString name;
    ReadUserPropertyName(name);
    ExpectWord(kTo, kScriptErrorExpectedTo);
    ObjectHandle object = ParseRequiredObject(1);
    // An object that does not answer the message is passed over without a failure.
    if (RespondsTo(object, msgAddUserProperty)) {
        int16_t index = 0;
        Send(object, msgAddUserProperty, reinterpret_cast<intptr_t>(name), reinterpret_cast<intptr_t>(&index));
    }
    SetResult(nullptr);
}

}  // namespace

namespace {

// Null means nobody watches, and put then builds no text for it.
MessageBoxPutWatcher gMessageBoxPutWatcher = nullptr;

}  // namespace

void SetMessageBoxPutWatcher(MessageBoxPutWatcher watcher) { gMessageBoxPutWatcher = watcher; }

intptr_t PutCommand(intptr_t) {
    NextToken();
    OpenObjectValueRecord();
    const int16_t evaluated = RunProtected([] { EvaluateExpression(); });
    uint8_t fromNonText = 0;
    uint32_t sourceClass = 0;
    // The record is taken before the failure is raised again, so one opened for this expression
    // does not stay open when evaluation fails.
    TakeObjectValueRecord(&fromNonText, &sourceClass);
    if (evaluated != 0) ReraiseFailure();
    ScriptValue* accumulator = GetAccumulatorValue();
    if (IsStatementEnd()) {
        // Without a destination the value is shown as text, which contents of another kind cannot
        // be.
        if (fromNonText != 0) RaiseFailure(kScriptErrorNoData);
        if (accumulator->type == kValueInteger || accumulator->type == kValueReal) FormatNumberForOutput(accumulator);
        // The message box takes it; a hidden box stays hidden.
        if (HasMessageBox()) PutIntoMessageBox(accumulator, nullptr, kPutInto);
        if (gMessageBoxPutWatcher != nullptr) {
            // The text handle lives only for the call: it is freed as soon as the watcher returns,
            // so a watcher that needs the text later must copy it.
            Handle text = AllocateHandle(0);
            if (text != nullptr) {
                ServiceValueTextInto(accumulator, text);
                gMessageBoxPutWatcher(text);
                FreeHandle(text);
            }
        }
        return 0;
    }
    int16_t putMode = kPutInto;
    switch (GetTokenType()) {
        case kTokenInto: putMode = kPutInto; break;
        case kTokenAfter: putMode = kPutAfter; break;
        case kTokenBefore: putMode = kPutBefore; break;
        default: RaiseFailure(kScriptErrorExpectedPutMode);
    }
    NextToken();
    // The value leaves the accumulator before the destination is parsed, because
    // ParseSelectedChunkContainer calls a function that answers there and then empties it.
    ScriptValue saved = *accumulator;
    InitValue(accumulator);
    accumulator->type = kValueEmpty;
    NamedContainer record;
    InitNamedContainer(&record);
    const int16_t code = RunProtected([&] {
        // The selected chunk is tried first; when it answers false the scanner is back where it
        // was, and the general parser starts from the same token.
        if (!ParseSelectedChunkContainer(&record)) ParseNamedContainer(&record, kParseDestinationOnly);
        if (record.kind != kContainerDestination) RaiseFailure(kScriptErrorNoData);
        uint32_t destinationClass = 0;
        const bool toNonText = IsNonTextObject(record.destination.object, &destinationClass);
        if (toNonText || fromNonText != 0) {
            // Contents that are not text may move only between objects of one class. The other
            // store allowed into such an object is an empty value, which clears it. Both need
            // "into": adding before or after is refused, and so is putting such contents into a
            // text container or a variable.
            const bool sameContent = toNonText && fromNonText != 0 && destinationClass == sourceClass;
            const bool emptying = toNonText && fromNonText == 0 && ValueIsEmpty(&saved);
            if (putMode != kPutInto || !(sameContent || emptying)) RaiseFailure(kScriptErrorNoData);
        }
        PutIntoNamedContainer(&record, &saved, putMode);
    });
    EmptySlot(&saved);
    FreeNamedContainer(&record);
    if (code != 0) ReraiseFailure();
    SetResult(nullptr);
    return 0;
}

intptr_t GetCommand(intptr_t) {
    NextToken();
    EvaluateExpression();
    // The value goes to "it" through a message to the execution context, so without a context, or
    // when the message answers 0, the command fails.
    ObjectHandle context = ExecutionContext();
    if (context == nullptr ||
        Send(context, msgPutVariable, reinterpret_cast<intptr_t>(kIt), 0, kPutInto,
             reinterpret_cast<intptr_t>(GetAccumulatorValue())) == 0) {
        RaiseFailure(kScriptErrorBadChunk);
    }
    SetResult(nullptr);
    return 0;
}

// place needs a class of the code 'PRRG', which no part of this player
// registers.
intptr_t PlaceCommand(intptr_t) {
    RaiseFailure(kScriptErrorPlaceUnavailable);
    return 0;
}

intptr_t SetCommand(intptr_t) {
    NextToken();
    ScannerState afterSet;
    SaveScanner(&afterSet);
    if (AcceptWord(kThe) && AcceptWord(kMenuItems)) {
        ReplaceScriptMenuItems();
        return 0;
    }
    // The test may have taken "the" from a phrase such as "the name of ...", so the scanner
    // returns to the token after "set" before the property is parsed.
    RestoreScanner(afterSet);
    NamedContainer record;
    InitNamedContainer(&record);
    bool known = false;
    const int16_t code = RunProtected([&] {
        ParseNamedContainer(&record, kParsePropertyOnly);
        ExpectWord(kTo, kScriptErrorExpectedTo);
        EvaluateList();
        ScriptValue value = *GetAccumulatorValue();
        InitValue(GetAccumulatorValue());
        GetAccumulatorValue()->type = kValueEmpty;
        // The inner protection releases the value and raises the failure again; the outer one then
        // frees the container record. Each level cleans up only what it holds.
        const int16_t stored = RunProtected([&] { known = PutIntoNamedContainer(&record, &value, kPutInto); });
        EmptySlot(&value);
        if (stored != 0) ReraiseFailure();
    });
    FreeNamedContainer(&record);
    if (code != 0) ReraiseFailure();
    // Raised only after the record is freed, when the store itself ended normally but did not know
    // the property.
    if (!known) RaiseFailure(kScriptErrorUnknownProperty);
    SetResult(nullptr);
    return 0;
}

intptr_t RemoveCommand(intptr_t) {
    NextToken();
    // The word "property" may be left out: "remove size from x" and "remove property size from x"
    // read alike.
    AcceptWord(kProperty);
    if (IsStandardPropertyName()) RaiseFailure(kScriptErrorStandardProperty);
    if (!TokenIsPlainWord()) RaiseFailure(kScriptErrorExpectedPropertyName);
    PascalString name;
    std::memcpy(name, GetTokenText(), GetTokenText()[0] + 1u);
    NextToken();
    ExpectWord(kFrom, kScriptErrorExpectedFrom);
    ObjectHandle object = ParseRequiredObject(1);
    if (RespondsTo(object, msgDeleteUserProperty)) {
        Send(object, msgDeleteUserProperty, reinterpret_cast<intptr_t>(name), -1, -1);
    }
    SetResult(nullptr);
    return 0;
}

intptr_t GlobalCommand(intptr_t) {
    // NextToken passes the keyword on the first round and a comma on later ones. In "global a, b"
    // the name a is declared before b is read, so it stays declared if b then fails.
    do {
        NextToken();
        if (GetTokenType() != kTokenWord) RaiseFailure(kScriptErrorExpectedVariable);
        if (DeclareGlobal(GetTokenText()) == 0) RaiseFailure(kScriptErrorAlreadyLocal);
        NextToken();
    } while (GetTokenType() == kTokenComma);
    SetResult(nullptr);
    return 0;
}

// The forms of add other than the arithmetic one; false for that one.
bool AddOtherForm() {
    static const uint8_t kMenu[] = {4, 'm', 'e', 'n', 'u'};
    static const uint8_t kMenuItem[] = {8, 'm', 'e', 'n', 'u', 'i', 't', 'e', 'm'};
    if (AcceptWord(kProperty)) {
        AddUserProperty();
        return true;
    }
    if (AcceptWord(kMenu)) {
        AddScriptSubmenu();
        return true;
    }
    if (AcceptWord(kMenuItem)) {
        AppendScriptMenuItems();
        return true;
    }
    // No word was taken, so the arithmetic form can start reading at the same token.
    return false;
}
