// script/context/containers.cpp: containers named in script syntax. A destination
// is a variable, an object's contents, the selection, the message box or
// "the target"; a named container is a property, a user property or a
// destination, with the chunk written before it. Records that hold an object keep it in use
// until they are freed, so a script cannot dispose of it meanwhile.
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/commands/commands.h"
#include "script/expressions/expressions.h"
#include "script/script_internal.h"
#include "stack/parts.h"

namespace {

constexpr uint32_t kCardObjectClassCode = 0x434F424A;  // 'COBJ'

const uint8_t kThe[] = {3, 't', 'h', 'e'};
const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kSelection[] = {9, 's', 'e', 'l', 'e', 'c', 't', 'i', 'o', 'n'};
const uint8_t kTarget[] = {6, 't', 'a', 'r', 'g', 'e', 't'};
const uint8_t kMsg[] = {3, 'm', 's', 'g'};
const uint8_t kMessage[] = {7, 'm', 'e', 's', 's', 'a', 'g', 'e'};
const uint8_t kBox[] = {3, 'b', 'o', 'x'};
const uint8_t kWindow[] = {6, 'w', 'i', 'n', 'd', 'o', 'w'};

PartClassData* ClassDataOfObject(ObjectHandle object) {
    return PartClassDataOf(static_cast<RootHeader*>(object->data)->classRecord);
}

bool HoldsText(ObjectHandle object) {
    if (!IsKindOf(object, kCardObjectClassCode)) return false;
    const PartClassData* data = ClassDataOfObject(object);
    return data != nullptr && data->noTextContents == 0;
}

bool KeepsValueTypes(ObjectHandle object) {
    const PartClassData* data = ClassDataOfObject(object);
    return data != nullptr && data->keepsValueTypes != 0;
}

bool HasChunks(Handle chunkList) { return chunkList != nullptr && DynArrayCount(chunkList) > 0; }

void ClearDestination(Destination* record) {
    record->kind = kDestinationNone;
    record->object = nullptr;
    record->variableName[0] = 0;
}

void UseObject(ObjectHandle object) {
    if (object != nullptr) BeginObjectUse(object);
}

void EndUse(ObjectHandle object) {
    if (object != nullptr) EndObjectUse(object);
}

// The word of a special destination at the current token; the scanner is
// left after it when one was found, else where it was.
int16_t ReadSpecialWord(bool* sawThe) {
    *sawThe = false;
    // The words begin with t, s or m: most variables' names are let through at once.
    const uint8_t first = GetTokenText()[0] > 0 ? GetTokenText()[1] : 0;
    if ((first != 't' && first != 's' && first != 'm') ||
        (!TokenIsWord(kThe) && !TokenIsWord(kSelection) && !TokenIsWord(kTarget) && !TokenIsWord(kMsg) &&
         !TokenIsWord(kMessage))) {
        return kDestinationNone;
    }
    ScannerState before;
    SaveScanner(&before);
    *sawThe = AcceptWord(kThe);
    if (AcceptWord(kSelection)) return kDestinationSelection;
    if (AcceptWord(kTarget)) return *sawThe ? kDestinationTheTarget : kDestinationTarget;
    // Without a message box its words name a variable.
    if (HasMessageBox() && (AcceptWord(kMsg) || AcceptWord(kMessage))) {
        if (!AcceptWord(kBox)) AcceptWord(kWindow);
        return kDestinationMessageBox;
    }
    RestoreScanner(before);
    return kDestinationNone;
}

// A word with nothing after it on its line is a variable, unless it is
// "me": every other reference takes more than one word.
bool LoneWordBeforeLineEnd() {
    static const uint8_t kMe[] = {2, 'm', 'e'};
    if (!TokenIsPlainWord() || TokenIsWord(kMe)) return false;
    const uint8_t* scan = GetScanPointer();
    const uint8_t* after = SkipBlanks();
    const uint8_t* limit = GetScanLimit();
    const bool atEnd = (limit != nullptr ? after >= limit : *after == 0) || *after == '\r' ||
                       (after[0] == '-' && (limit != nullptr ? after + 1 < limit : after[1] != 0) && after[1] == '-');
    SetScanPointer(scan);
    return atEnd;
}

ObjectHandle Context() {
    ObjectHandle context = ExecutionContext();
    if (context == nullptr) RaiseFailure(kScriptErrorBadChunk);
    return context;
}

// "the" and a global property name not followed by "of": a property of the
// application object.
bool ParseGlobalProperty(NamedContainer* record) {
    ScannerState before;
    SaveScanner(&before);
    ObjectHandle application = ApplicationObject();
    int16_t modifier = -1;
    if (application == nullptr || !AcceptWord(kThe)) return false;
    const int16_t atom = ParsePropertyWord(false, &modifier);
    if (atom < 0 || TokenIsWord(kOf)) {
        RestoreScanner(before);
        return false;
    }
    UseObject(application);
    record->kind = kContainerProperty;
    record->object = application;
    record->propertyAtom = atom;
    record->modifier = modifier;
    return true;
}

// A property phrase: [the] property [of chunks object]; found gives kind 0.
bool ParseProperty(NamedContainer* record) {
    ScannerState before;
    SaveScanner(&before);
    const bool withThe = AcceptWord(kThe);
    int16_t modifier = -1;
    const int16_t atom = ParsePropertyWord(true, &modifier);
    if (atom < 0 || !AcceptWord(kOf)) {
        RestoreScanner(before);
        return withThe && ParseGlobalProperty(record);
    }
    record->chunks = ParseChunkList(nullptr, false, false);
    ObjectHandle object = ParseRequiredObject(1);
    UseObject(object);
    record->kind = kContainerProperty;
    record->object = object;
    record->propertyAtom = atom;
    record->modifier = modifier;
    return true;
}

// A user property: [the] word of object, where the word is no function.
bool ParseUserProperty(NamedContainer* record) {
    ScannerState before;
    SaveScanner(&before);
    AcceptWord(kThe);
    FunctionHandler function = nullptr;
    if (!TokenIsPlainWord() || FindFunction(GetTokenText(), &function) >= 0) {
        RestoreScanner(before);
        return false;
    }
    PascalString name;
    std::memcpy(name, GetTokenText(), GetTokenText()[0] + 1u);
    NextToken();
    if (!AcceptWord(kOf)) {
        RestoreScanner(before);
        return false;
    }
    // Any object names a user property: a card, a background and the stack
    // as well as a card object.
    ObjectHandle object = nullptr;
    const int16_t code = RunProtected([&] {
        object = ParseLiteralObjectReference();
        if (object == nullptr) object = ResolveObjectReference(false, 0, true);
    });
    PassOnTooDeep(code);
    if (code != 0 || object == nullptr) {
        RestoreScanner(before);
        return false;
    }
    UseObject(object);
    record->kind = kContainerUserProperty;
    record->object = object;
    std::memcpy(record->userPropertyName, name, name[0] + 1u);
    return true;
}

// The destination at the current token; lone tells whether it is a lone
// word before its line end, when the caller has asked already.
void ReadDestination(Destination* record, bool objectsWithoutTextAllowed, const bool* lone) {
    ClearDestination(record);
    // "target" is read as the container before it can be read as the
    // target object, so that a put into it is refused.
    bool sawThe = false;
    const int16_t special = ReadSpecialWord(&sawThe);
    if (special != kDestinationNone) {
        record->kind = special;
        return;
    }
    // Only a reference written out names an object here: a variable that
    // holds a reference's text is still the variable.
    const bool isLone = lone != nullptr ? *lone : LoneWordBeforeLineEnd();
    ObjectHandle object = isLone ? nullptr : ParseLiteralObjectReference();
    if (object != nullptr) {
        if (HoldsText(object)) {
            record->kind = kDestinationObject;
        } else if (objectsWithoutTextAllowed) {
            record->kind = kDestinationNoText;
        } else {
            RaiseFailure(kScriptErrorNoData);
        }
        UseObject(object);
        record->object = object;
        return;
    }
    if (GetTokenType() != kTokenWord) RaiseFailure(kScriptErrorExpectedContainer);
    record->kind = kDestinationVariable;
    CopyPascal(GetTokenText(), record->variableName, kVariableNameMaximum);
    NextToken();
}

}  // namespace

void ParseDestination(Destination* record, bool objectsWithoutTextAllowed) {
    ReadDestination(record, objectsWithoutTextAllowed, nullptr);
}

int16_t IsSpecialDestinationWord() {
    bool sawThe = false;
    const int16_t special = ReadSpecialWord(&sawThe);
    return special;
}

bool GetFromDestination(Destination* record, Handle chunkList, ScriptValue* out, int16_t undefinedRule) {
    switch (record->kind) {
        case kDestinationObject:
        case kDestinationNoText:
            SetValueEmpty(out, false);
            if (Send(record->object, msgGetContents, reinterpret_cast<intptr_t>(chunkList),
                     reinterpret_cast<intptr_t>(out)) == 0) {
                RaiseFailure(kScriptErrorBadChunk);
            }
            return true;
        case kDestinationVariable: {
            uint8_t undefined = 0;
            SetValueEmpty(out, false);
            if (Send(Context(), msgGetVariable, reinterpret_cast<intptr_t>(record->variableName), 0,
                     reinterpret_cast<intptr_t>(chunkList), reinterpret_cast<intptr_t>(out),
                     reinterpret_cast<intptr_t>(&undefined)) == 0) {
                RaiseFailure(kScriptErrorBadChunk);
            }
            if (undefined != 0 && undefinedRule == kUndefinedIsZero) SetValueInteger(0, out, true);
            if (undefined != 0 && undefinedRule == kUndefinedRaises) {
                DisposeValue(out);
                SetValueEmpty(out, false);
                RaiseFailure(kScriptErrorExpectedContainer);
            }
            return true;
        }
        default: {
            // The selection reads as the selected text of the current card's
            // selected field, the message box as its text; "the target" and
            // the rest as empty.
            Handle text = AllocateHandle(0);
            if (record->kind == kDestinationMessageBox) ReadMessageBoxText(text);
            if (record->kind == kDestinationSelection) {
                auto part = reinterpret_cast<ObjectHandle>(SendUnlessNull(CurrentCard(), msgGetSelectedPart));
                if (part != nullptr && IsSubclassOf(HeaderOf(part)->classRecord, kFieldClassCode)) {
                    Send(part, msgGetSelectedText, reinterpret_cast<intptr_t>(text));
                }
            }
            SetValueTextHandles(text, nullptr, FrameTextContainer(), out, false);
            if (HasChunks(chunkList) && !NarrowValueToChunk(out, chunkList)) RaiseFailure(kScriptErrorBadChunk);
            return true;
        }
    }
}

bool PutIntoDestination(Destination* record, Handle chunkList, ScriptValue* value, int16_t putMode, bool format) {
    const bool keepsNumbers = record->kind == kDestinationVariable ||
                              (record->object != nullptr && KeepsValueTypes(record->object));
    if (format && !keepsNumbers && (value->type == kValueInteger || value->type == kValueReal)) {
        FormatNumberForOutput(value);
    }
    switch (record->kind) {
        case kDestinationObject:
        case kDestinationNoText: {
            const intptr_t done = Send(record->object, msgPutContents, putMode, reinterpret_cast<intptr_t>(chunkList),
                                       reinterpret_cast<intptr_t>(value));
            if (done == 0) RaiseFailure(kScriptErrorBadChunk);
            return true;
        }
        case kDestinationVariable: {
            const intptr_t put = Send(Context(), msgPutVariable, reinterpret_cast<intptr_t>(record->variableName),
                                      reinterpret_cast<intptr_t>(chunkList), putMode,
                                      reinterpret_cast<intptr_t>(value));
            if (put == kVariableClassName) RaiseFailure(kScriptErrorClassNameAsVariable);
            if (put == 0) RaiseFailure(kScriptErrorBadChunk);
            return true;
        }
        case kDestinationSelection: {
            // The current card's selected part takes it.
            ObjectHandle card = CurrentCard();
            auto part = reinterpret_cast<ObjectHandle>(SendUnlessNull(card, msgGetSelectedPart));
            if (part == nullptr) RaiseFailure(kScriptErrorNoSelection);
            if (!HoldsText(part)) RaiseFailure(kScriptErrorNoData);
            if (Send(part, msgPutContents, putMode, reinterpret_cast<intptr_t>(chunkList),
                     reinterpret_cast<intptr_t>(value)) == 0) {
                RaiseFailure(kScriptErrorBadChunk);
            }
            return true;
        }
        case kDestinationMessageBox: PutIntoMessageBox(value, chunkList, putMode); return true;
        default: RaiseFailure(kScriptErrorBadChunk); return false;
    }
}

bool GetDestinationKind(Destination* record, Handle chunkList, int16_t* kind, int32_t* value) {
    *kind = kContentsText;
    *value = 0;
    if (record->kind != kDestinationObject && record->kind != kDestinationNoText) return true;
    if (record->kind == kDestinationNoText) *kind = kContentsOther;
    if (!RespondsTo(record->object, msgGetContentsKind)) return true;
    int16_t answeredKind = 0;
    int32_t answeredValue = 0;
    if (Send(record->object, msgGetContentsKind, reinterpret_cast<intptr_t>(chunkList),
             reinterpret_cast<intptr_t>(&answeredKind), reinterpret_cast<intptr_t>(&answeredValue)) == 0) {
        RaiseFailure(kScriptErrorBadChunk);
    }
    *kind = answeredKind;
    *value = answeredValue;
    return true;
}

void InitNamedContainer(NamedContainer* record) {
    record->kind = kContainerNothing;
    record->object = nullptr;
    record->propertyAtom = -1;
    record->modifier = -1;
    record->userPropertyName[0] = 0;
    ClearDestination(&record->destination);
    record->chunks = nullptr;
}

void ParseNamedContainer(NamedContainer* record, int16_t mode) {
    if (mode != kParseDestinationOnly) {
        if (ParseProperty(record) || ParseUserProperty(record)) return;
        if (mode == kParsePropertyOnly) RaiseFailure(kScriptErrorExpectedPropertyName);
    }
    // A lone word is no chunk, unless it is a chunk word missing its number.
    const bool lone = LoneWordBeforeLineEnd();
    if (!lone || FindChunkName(GetTokenText()) >= 0) {
        record->chunks = ParseChunkList(record->chunks, true, false);
        ParseDestination(&record->destination, true);
    } else {
        // Nothing was read: the word is still the lone one.
        ReadDestination(&record->destination, true, &lone);
    }
    record->kind = kContainerDestination;
}

bool PutIntoNamedContainer(NamedContainer* record, ScriptValue* value, int16_t putMode) {
    switch (record->kind) {
        case kContainerProperty: {
            intptr_t known = 0;
            if (!HasChunks(record->chunks)) {
                known = Send(record->object, msgSetProperty, record->propertyAtom, reinterpret_cast<intptr_t>(value),
                             record->modifier);
            }
            if (known == 0) {
                known = Send(record->object, msgSetElementProperty, record->propertyAtom,
                             reinterpret_cast<intptr_t>(value), record->modifier,
                             reinterpret_cast<intptr_t>(record->chunks));
            }
            return known != 0;
        }
        case kContainerUserProperty:
            return Send(record->object, msgSetUserProperty, reinterpret_cast<intptr_t>(record->userPropertyName), -1,
                        reinterpret_cast<intptr_t>(value)) != 0;
        case kContainerDestination: {
            ObjectHandle object = record->destination.object;
            if (object == nullptr) {
                // No object's use to end whatever happens: nothing to protect.
                PutIntoDestination(&record->destination, record->chunks, value, putMode, true);
                return true;
            }
            UseObject(object);
            const int16_t code =
                RunProtected([&] { PutIntoDestination(&record->destination, record->chunks, value, putMode, true); });
            EndUse(object);
            if (code != 0) ReraiseFailure();
            return true;
        }
        default: return false;
    }
}

bool GetFromNamedContainer(NamedContainer* record, ScriptValue* out) {
    switch (record->kind) {
        case kContainerProperty:
        case kContainerUserProperty: {
            SetAccumulatorEmpty();
            intptr_t answered = 0;
            if (record->kind == kContainerUserProperty) {
                answered = Send(record->object, msgGetUserProperty,
                                reinterpret_cast<intptr_t>(record->userPropertyName), -1, -1);
            } else {
                if (!HasChunks(record->chunks)) {
                    answered = Send(record->object, msgGetProperty, record->propertyAtom, record->modifier);
                }
                if (answered == 0) {
                    answered = Send(record->object, msgGetElementProperty, record->propertyAtom, record->modifier,
                                    reinterpret_cast<intptr_t>(record->chunks));
                }
            }
            *out = *GetAccumulatorValue();
            InitValue(GetAccumulatorValue());
            SetValueEmpty(GetAccumulatorValue(), false);
            return answered != 0;
        }
        case kContainerDestination:
            return GetFromDestination(&record->destination, record->chunks, out, kUndefinedIsName);
        default: return false;
    }
}

bool GetNamedContainerKind(NamedContainer* record, int16_t* kind, int32_t* value) {
    if (record->kind == kContainerDestination) {
        return GetDestinationKind(&record->destination, record->chunks, kind, value);
    }
    *kind = kContentsText;
    *value = 0;
    return true;
}

void FreeNamedContainer(NamedContainer* record) {
    if (record->chunks != nullptr) FreeHandle(record->chunks);
    EndUse(record->object);
    EndUse(record->destination.object);
    InitNamedContainer(record);
}
