// script/expressions/factors.cpp: the smallest operands. The forms are tried in a fixed
// order: an object or the target, a function, a property, a variable, a
// parenthesised expression, a literal, a constant. A form that does not
// match puts the scanner back.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/numbers/numbers.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "script/commands/commands.h"
#include "script/expressions/expressions.h"
#include "script/properties/properties.h"
#include "script/handlers/handlers.h"
#include "script/script_internal.h"

namespace {

const uint8_t kThe[] = {3, 't', 'h', 'e'};
const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kTarget[] = {6, 't', 'a', 'r', 'g', 'e', 't'};
constexpr uint32_t kCardObjectClassCode = 0x434F424A;  // 'COBJ'
constexpr double kLargestIntegerLiteralStart = 214748364.0;

// The non-text object value record.
struct ObjectValueRecord {
    uint8_t open;
    uint8_t seen;
    uint8_t classFlag;
    uint32_t classCode;
};
ObjectValueRecord gObjectValue{};
bool gBooleanContext = false;

bool HasChunk(Handle chunkList) { return chunkList != nullptr && DynArrayCount(chunkList) > 0; }

// The Accumulator's text, taken through its container's chunk handler.
void TakeChunkOfAccumulator(Handle chunkList) {
    if (!HasChunk(chunkList)) return;
    MakeAccumulatorPlainText();
    ScriptValue whole;
    InitValue(&whole);
    whole = *GetAccumulatorValue();
    InitValue(GetAccumulatorValue());
    ScriptValue part;
    InitValue(&part);
    const bool taken = GetValueChunk(chunkList, &whole, &part);
    DisposeValue(&whole);
    if (!taken) {
        DisposeValue(&part);
        RaiseFailure(kScriptErrorBadChunk);
    }
    *GetAccumulatorValue() = part;
}

// Source characters as the Accumulator's text, through the chunk when given.
void SourceTextIntoAccumulator(const uint8_t* characters, int32_t length, Handle chunkList, bool blankContinuations) {
    Handle text = HandleFromBytes(characters, length);
    if (blankContinuations) BlankContinuations(text);
    SetAccumulatorTextHandle(text);
    TakeChunkOfAccumulator(chunkList);
}

bool StringLiteral(Handle chunkList) {
    SourceTextIntoAccumulator(GetTokenStart() + 1, GetTokenLength(), chunkList, true);
    NextToken();
    return true;
}

bool IntegerLiteral(Handle chunkList) {
    const uint8_t* digits = GetTokenStart();
    const int16_t length = GetTokenLength();
    if (HasChunk(chunkList)) {
        SourceTextIntoAccumulator(digits, length, chunkList, false);
        NextToken();
        return true;
    }
    // Digits are gathered while the value stays below 214748364; a literal
    // with digits left over is read as a real.
    int32_t value = 0;
    int16_t at = 0;
    while (at < length && value < kLargestIntegerLiteralStart) {
        value = value * 10 + (digits[at] - '0');
        ++at;
    }
    if (at == length) {
        SetAccumulatorInteger(value);
    } else {
        double real = 0.0;
        ParseUnsignedReal(digits, length, &real);
        SetAccumulatorReal(real);
    }
    NextToken();
    return true;
}

bool RealLiteral() {
    if (TokenIsReservedWord()) {
        SetAccumulatorReal(*reinterpret_cast<const double*>(GetTokenValue()));
        NextToken();
        return true;
    }
    const uint8_t* digits = GetTokenStart();
    const int16_t length = GetTokenLength();
    if (length == 1 && digits[0] == '.') RaiseFailure(kScriptErrorNotInteger);
    // The same reading as a text's, so that a literal equals its own text.
    double real = 0.0;
    ParseUnsignedReal(digits, length, &real);
    SetAccumulatorReal(real);
    NextToken();
    return true;
}

bool IsConstantWord(int16_t type) { return type <= kTokenTen && type >= kTokenTrue; }

bool ConstantWord(Handle chunkList) {
    const int16_t type = GetTokenType();
    const intptr_t value = GetTokenValue();
    NextToken();
    if (type == kTokenTrue || type == kTokenFalse) {
        if (!HasChunk(chunkList)) {
            SetAccumulatorBoolean(type == kTokenTrue);
            return true;
        }
        static const uint8_t kTrueText[] = {4, 't', 'r', 'u', 'e'};
        static const uint8_t kFalseText[] = {5, 'f', 'a', 'l', 's', 'e'};
        const uint8_t* text = type == kTokenTrue ? kTrueText : kFalseText;
        SourceTextIntoAccumulator(text + 1, text[0], chunkList, false);
        return true;
    }
    if (type <= kTokenTen && type >= kTokenZero) {
        SetAccumulatorInteger(static_cast<int32_t>(value));
        if (HasChunk(chunkList)) {
            MakeAccumulatorPlainText();
            TakeChunkOfAccumulator(chunkList);
        }
        return true;
    }
    // The constants' texts outlive every value: a slice will do.
    const auto* text = reinterpret_cast<const uint8_t*>(value);
    ScriptValue* accumulator = GetAccumulatorValue();
    SetValueEmpty(accumulator, true);
    accumulator->slice.characters = text + 1;
    accumulator->slice.length = text[0];
    TakeChunkOfAccumulator(chunkList);
    return true;
}

bool Parenthesised(Handle chunkList) {
    NextToken();
    PushSecondOperand();
    Handle inner = nullptr;
    const int16_t code = RunProtected([&] { RequireExpression(inner); });
    if (inner != nullptr) FreeHandle(inner);
    if (code != 0) ReraiseFailure();
    PopSecondOperand();
    ExpectToken(kTokenCloseParen, kScriptErrorExpectedCloseParen);
    TakeChunkOfAccumulator(chunkList);
    return true;
}

ClassRecord* ClassOfObject(ObjectHandle object) { return static_cast<RootHeader*>(object->data)->classRecord; }

bool IsNonTextClass(ClassRecord* record) {
    const PartClassData* data = PartClassDataOf(record);
    return data != nullptr && data->noTextContents != 0;
}

// The value of an object named in an expression: a card object's contents.
void ObjectContentsIntoAccumulator(ObjectHandle object, Handle chunkList) {
    if (!IsKindOf(object, kCardObjectClassCode)) RaiseFailure(kScriptErrorNoData);
    gObjectValue.seen = 1;
    ClassRecord* record = ClassOfObject(object);
    const bool nonText = IsNonTextClass(record);
    if (nonText) {
        // One object without text per evaluation, and only where the
        // record was opened for it.
        if (gObjectValue.open == 0) RaiseFailure(kScriptErrorNoData);
        gObjectValue.classFlag = 1;
        gObjectValue.classCode = record->classCode;
        gObjectValue.open = 0;
        if (gBooleanContext) {
            if (Send(object, msgIsEmpty) != 0) {
                SetAccumulatorEmpty();
            } else {
                SetAccumulatorBoolean(true);
            }
        } else {
            // The command that opened the record takes the object itself.
            SetAccumulatorEmpty();
        }
        return;
    }
    SetAccumulatorEmpty();
    if (Send(object, msgGetContents, reinterpret_cast<intptr_t>(chunkList),
             reinterpret_cast<intptr_t>(GetAccumulatorValue())) == 0) {
        RaiseFailure(kScriptErrorBadChunk);
    }
}

// A: "the target" as its name, or an object as its contents.
bool ObjectFactor(Handle chunkList) {
    ScannerState before;
    SaveScanner(&before);
    if (AcceptWord(kThe) && TokenIsWord(kTarget)) {
        NextToken();
        ObjectHandle target = CurrentScriptTarget();
        if (target == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
        uint8_t name[256] = {0};
        Send(target, msgGetLongName, 0, 1, reinterpret_cast<intptr_t>(name));
        SetAccumulatorPascal(name);
        TakeChunkOfAccumulator(chunkList);
        return true;
    }
    RestoreScanner(before);
    ObjectHandle object = ParseLiteralObjectReference();
    if (object == nullptr) return false;
    ObjectContentsIntoAccumulator(object, chunkList);
    return true;
}

bool IsWordCharacter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// B1: "the" [modifier] name [of]: a built-in function read without
// parentheses.
bool TheFunctionFactor(Handle chunkList) {
    ScannerState before;
    SaveScanner(&before);
    if (!AcceptWord(kThe)) return false;
    FunctionHandler handler = nullptr;
    int16_t modifier = -1;
    if (!LookUpFunctionCall(&handler, &modifier)) {
        RestoreScanner(before);
        return false;
    }
    AcceptWord(kOf);
    CallFunctionHandler(handler, modifier, false);
    TakeChunkOfAccumulator(chunkList);
    return true;
}

// B3: name "of" argument, for a built-in function; "of" must stand as a
// word of its own.
bool OfFunctionFactor(Handle chunkList) {
    const uint8_t* limit = GetScanLimit();
    auto more = [limit](const uint8_t* p) { return limit != nullptr ? p < limit : *p != 0; };
    const uint8_t* beforeOf = GetScanPointer();
    const uint8_t* at = SkipBlanks();
    const bool isOf = more(at) && more(at + 1) && (at[0] | 0x20) == 'o' && (at[1] | 0x20) == 'f' &&
                      !(more(at + 2) && IsWordCharacter(at[2]));
    if (!isOf) {
        SetScanPointer(beforeOf);
        return false;
    }
    SetScanPointer(at + 2);
    FunctionHandler handler = nullptr;
    int16_t modifier = -1;
    if (!LookUpFunctionCall(&handler, &modifier)) {
        SetScanPointer(beforeOf);
        return false;
    }
    CallFunctionHandler(handler, modifier, false);
    TakeChunkOfAccumulator(chunkList);
    return true;
}

// B2: a function call: a word followed by "(", offered along the message path
// as a function message whose arguments start after the "(".
bool FunctionFactor(Handle chunkList) {
    if (TheFunctionFactor(chunkList)) return true;
    if (!TokenIsPlainWord()) return false;
    const uint8_t* limit = GetScanLimit();
    auto more = [limit](const uint8_t* p) { return limit != nullptr ? p < limit : *p != 0; };
    const uint8_t* after = GetScanPointer();
    while (more(after) && (*after == ' ' || *after == '\t')) ++after;
    if (!more(after) || *after != '(') return OfFunctionFactor(chunkList);
    PascalString name;
    std::memcpy(name, GetTokenText(), GetTokenText()[0] + 1u);
    // The handler's own expressions must leave this one's pending operation.
    const int16_t pending = PendingOperator();
    const int16_t current = CurrentOperator();
    const int32_t depth = EvaluatorStackDepth();
    PushSecondOperand();
    bool handled = false;
    const int16_t code = RunProtected([&] { handled = SearchMessagePath(kMessageFunction, name, after + 1); });
    if (PopSecondOperandPushedAt(depth)) {
        SetPendingOperator(pending);
        SetCurrentOperator(current);
    }
    if (code != 0) ReraiseFailure();
    if (!handled) RaiseFailure(kScriptErrorNoSuchFunction);
    // The handler put the scanner after its arguments, at the ")".
    if (GetTokenType() != kTokenCloseParen) RaiseFailure(kScriptErrorExpectedCloseParen);
    NextToken();
    TakeChunkOfAccumulator(chunkList);
    return true;
}

// C: the property of an object, or a user property.
bool PropertyFactor(Handle chunkList) {
    ScannerState before;
    SaveScanner(&before);
    const bool withThe = AcceptWord(kThe);
    int16_t modifier = -1;
    const int16_t atom = ParsePropertyWord(true, &modifier);
    if (atom >= 0 && AcceptWord(kOf)) {
        Handle objectChunks = ParseChunkList(nullptr, false, true);
        if (AcceptWindowWords()) {
            if (objectChunks != nullptr) FreeHandle(objectChunks);
            RaiseFailure(kScriptErrorNoSuchObject);
        }
        ObjectHandle object = nullptr;
        const int16_t code = RunProtected([&] { object = ParseRequiredObject(1); });
        if (code != 0) {
            if (objectChunks != nullptr) FreeHandle(objectChunks);
            ReraiseFailure();
        }
        bool answered = false;
        const int16_t asked = RunProtected([&] {
            if (!HasChunk(objectChunks)) answered = Send(object, msgGetProperty, atom, modifier) != 0;
            if (!answered) {
                answered = Send(object, msgGetElementProperty, atom, modifier,
                                reinterpret_cast<intptr_t>(objectChunks)) != 0;
            }
        });
        if (objectChunks != nullptr) FreeHandle(objectChunks);
        if (asked != 0) ReraiseFailure();
        if (!answered) RaiseFailure(kScriptErrorUnknownProperty);
        TakeChunkOfAccumulator(chunkList);
        return true;
    }
    RestoreScanner(before);
    if (!withThe) return false;
    AcceptWord(kThe);
    // "the" and a global property name not followed by "of": a property of
    // the application object.
    ScannerState afterThe;
    SaveScanner(&afterThe);
    int16_t globalModifier = -1;
    const int16_t globalAtom = ParsePropertyWord(false, &globalModifier);
    if (globalAtom >= 0 && !TokenIsWord(kOf)) {
        SetAccumulatorEmpty();
        ObjectHandle application = ApplicationObject();
        if (application == nullptr || Send(application, msgGetProperty, globalAtom, globalModifier) == 0) {
            RaiseFailure(kScriptErrorUnknownProperty);
        }
        TakeChunkOfAccumulator(chunkList);
        return true;
    }
    RestoreScanner(afterThe);
    if (!TokenIsPlainWord()) {
        RestoreScanner(before);
        return false;
    }
    PascalString name;
    std::memcpy(name, GetTokenText(), static_cast<size_t>(GetTokenText()[0]) + 1);
    NextToken();
    if (!AcceptWord(kOf)) {
        RestoreScanner(before);
        return false;
    }
    Handle objectChunks = ParseChunkList(nullptr, false, true);
    if (objectChunks != nullptr) FreeHandle(objectChunks);
    ObjectHandle object = ParseRequiredObject(1);
    SetAccumulatorEmpty();
    if (!RespondsTo(object, msgGetUserProperty) ||
        Send(object, msgGetUserProperty, reinterpret_cast<intptr_t>(name), -1, -1) == 0) {
        RaiseFailure(kScriptErrorUnknownProperty);
    }
    TakeChunkOfAccumulator(chunkList);
    return true;
}

// The variable named by the current token.
bool NamedVariableFactor(Handle chunkList) {
    ObjectHandle context = ExecutionContext();
    if (context == nullptr) RaiseFailure(kScriptErrorBadChunk);
    // A variable read whole is copied from where it lies.
    VariableSlot slot;
    if (DynArrayCount(chunkList) == 0 && FindLocalVariableSlot(GetTokenText(), &slot)) {
        NextToken();
        SetAccumulatorEmpty();
        ScriptValue value;
        if (!ReadVariableSlot(slot, &value)) RaiseFailure(kScriptErrorBadChunk);
        CopyValue(&value, GetAccumulatorValue(), false);
        return true;
    }
    PascalString name;
    std::memcpy(name, GetTokenText(), static_cast<size_t>(GetTokenText()[0]) + 1);
    const uint8_t* nameText = GetTokenStart();
    NextToken();
    SetAccumulatorEmpty();
    uint8_t undefined = 0;
    if (Send(context, msgGetVariable, reinterpret_cast<intptr_t>(name), reinterpret_cast<intptr_t>(nameText),
             reinterpret_cast<intptr_t>(chunkList), reinterpret_cast<intptr_t>(GetAccumulatorValue()),
             reinterpret_cast<intptr_t>(&undefined)) == 0) {
        RaiseFailure(kScriptErrorBadChunk);
    }
    return true;
}

// D: the selection or the message box, else a variable.
bool VariableFactor(Handle chunkList) {
    ScannerState start;
    SaveScanner(&start);
    const int16_t special = IsSpecialDestinationWord();
    if (special == kDestinationSelection || special == kDestinationMessageBox) {
        Destination record{};
        record.kind = special;
        ScriptValue value;
        InitValue(&value);
        const int16_t code = RunProtected([&] { GetFromDestination(&record, chunkList, &value, kUndefinedIsName); });
        if (code == 0) SetAccumulatorValue(&value);
        DisposeValue(&value);
        if (code != 0) ReraiseFailure();
        return true;
    }
    // "the target" is read by the object phrases.
    if (special != kDestinationNone) RestoreScanner(start);
    // "the" before a word that is neither a function nor a property.
    if (TokenIsWord(kThe)) {
        ScannerState before;
        SaveScanner(&before);
        if (AcceptWord(kThe) && !TokenIsPlainWord()) RestoreScanner(before);
    }
    return NamedVariableFactor(chunkList);
}

bool IsPositionWord(int16_t type) { return (type <= kTokenTenth && type >= kTokenAny); }

// Whether the plain word at the current token can be read only as a
// variable: it starts no object phrase ("the", "me", "target", "deref",
// a layer, "object" or a kind word), names no message box, is no modifier,
// and neither "(" nor a word that could be "of" follows it. The trial
// readings are then left out; any doubt takes them.
bool OnlyVariableCanStart() {
    static const uint8_t kMe[] = {2, 'm', 'e'};
    static const uint8_t kDeref[] = {5, 'd', 'e', 'r', 'e', 'f'};
    static const uint8_t kDereference[] = {11, 'd', 'e', 'r', 'e', 'f', 'e', 'r', 'e', 'n', 'c', 'e'};
    static const uint8_t kObject[] = {6, 'o', 'b', 'j', 'e', 'c', 't'};
    static const uint8_t kObj[] = {3, 'o', 'b', 'j'};
    static const uint8_t* const kObjectWords[] = {kThe, kMe, kTarget, kDeref, kDereference, kObject, kObj};
    static const uint8_t kMsg[] = {3, 'm', 's', 'g'};
    static const uint8_t kMessage[] = {7, 'm', 'e', 's', 's', 'a', 'g', 'e'};
    // Each of those words begins with one of these letters; most variables' names do not.
    const uint8_t first = GetTokenText()[0] > 0 ? GetTokenText()[1] : 0;
    if (first == 't' || first == 'm' || first == 'd' || first == 'o') {
        for (const uint8_t* word : kObjectWords) {
            if (TokenIsWord(word)) return false;
        }
        if ((TokenIsWord(kMsg) || TokenIsWord(kMessage)) && HasMessageBox()) return false;
    }
    if (TokenIsLayerOrKindWord() || TokenIsModifierWord()) return false;
    const uint8_t* scan = GetScanPointer();
    const uint8_t* next = SkipBlanks();
    SetScanPointer(scan);
    const uint8_t* limit = GetScanLimit();
    if (next == nullptr) return false;
    if (limit != nullptr ? next >= limit : *next == 0) return true;
    return *next != '(' && (*next | 0x20) != 'o';
}

}  // namespace

bool ParseFactorInto(Handle chunkList) {
    const int16_t type = GetTokenType();
    const bool plainWord = TokenIsPlainWord();
    if (plainWord && OnlyVariableCanStart()) return NamedVariableFactor(chunkList);
    if (plainWord || IsPositionWord(type)) {
        if (ObjectFactor(chunkList)) return true;
    }
    if (plainWord) {
        if (FunctionFactor(chunkList)) return true;
        if (PropertyFactor(chunkList)) return true;
        return VariableFactor(chunkList);
    }
    switch (type) {
        case kTokenOpenParen: return Parenthesised(chunkList);
        case kTokenString: return StringLiteral(chunkList);
        case kTokenInteger: return IntegerLiteral(chunkList);
        case kTokenReal: return RealLiteral();
        default: break;
    }
    if (IsConstantWord(type)) return ConstantWord(chunkList);
    return false;
}

void OpenObjectValueRecord() { gObjectValue = ObjectValueRecord{1, 0, 0, 0}; }

bool TakeObjectValueRecord(uint8_t* classFlag, uint32_t* classCode) {
    const bool seen = gObjectValue.classFlag != 0;
    if (classFlag != nullptr) *classFlag = gObjectValue.classFlag;
    if (classCode != nullptr) *classCode = gObjectValue.classCode;
    gObjectValue = ObjectValueRecord{};
    return seen;
}

bool InBooleanContext() { return gBooleanContext; }

bool SetBooleanContext(bool on) {
    const bool was = gBooleanContext;
    gBooleanContext = on;
    return was;
}
