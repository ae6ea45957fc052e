// script/functions/object_functions.cpp: the objects a script can ask about: the
// target, the selected part and its text selection, whether an object
// exists, an object's size, the variables, the library stacks and the
// cached cards. A field's description names its layer, its class and its
// number: "card field 2".
#include <cstdio>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/functions/builtin_functions.h"
#include "script/commands/find_engine.h"
#include "script/script_internal.h"
#include "shell/menus/menus.h"
#include "stack/parts.h"

namespace {

const uint8_t kMenuItem[] = {8, 'm', 'e', 'n', 'u', 'i', 't', 'e', 'm'};
const uint8_t kMenu[] = {4, 'm', 'e', 'n', 'u'};

ObjectHandle SelectedPart() {
    ObjectHandle card = CurrentCard();
    if (card == nullptr) return nullptr;
    return reinterpret_cast<ObjectHandle>(Send(card, msgGetSelectedPart));
}

// The selected part when it is a field, else null.
ObjectHandle SelectedField() {
    ObjectHandle part = SelectedPart();
    if (part == nullptr || !IsSubclassOf(HeaderOf(part)->classRecord, kFieldClassCode)) return nullptr;
    return part;
}

void AnswerReferenceText(ObjectHandle part) {
    PascalString text;
    text[0] = 0;
    if (part != nullptr) Send(part, msgGetReferenceText, 1, text);
    SetAccumulatorPascal(text);
}

// Where an object reference ends: the ")" that closes the call, or, in
// the other forms, the line end, a "," or ")", or an operator.
bool IsReferenceEnd(bool parenthesized) {
    const int16_t type = GetTokenType();
    if (type == kTokenLineEnd || type == kTokenThen || type == kTokenElse || type == kTokenCloseParen) return true;
    return !parenthesized && (type == kTokenComma || (type >= kTokenPlus && type <= kTokenIsNotWithin));
}

void SkipReferenceWords(bool parenthesized) {
    int32_t depth = 0;
    while (depth > 0 || !IsReferenceEnd(parenthesized)) {
        const int16_t type = GetTokenType();
        if (type == kTokenLineEnd) return;
        if (type == kTokenOpenParen) ++depth;
        if (type == kTokenCloseParen) --depth;
        NextToken();
    }
}

}  // namespace

// card button id 3: the layer word of a card object, the class's script
// name, "id" and the ID.
intptr_t TargetFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    ObjectHandle target = CurrentScriptTarget();
    PascalString text;
    text[0] = 0;
    if (target != nullptr && IsLiveObject(target)) {
        if (HeaderOf(target)->kind == kPartKindCardObject) {
            AppendCToPascal(HeaderOf(target)->objectNumber < 1 ? "card " : "bkgnd ", text);
        }
        const PartClassData* data = PartClassDataOf(HeaderOf(target)->classRecord);
        if (data != nullptr && data->scriptName != nullptr) AppendPascal(data->scriptName, text, kPascalMaximum);
        AppendCToPascal(" id ", text);
        AppendIntegerToPascal(static_cast<int32_t>(Send(target, msgGetID)), text, kPascalMaximum);
    }
    SetAccumulatorPascal(text);
    return 0;
}

intptr_t SelectedObjectFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    AnswerReferenceText(SelectedPart());
    return 0;
}

// existence of menuitem ..., of menu <name>, or of an object reference:
// a failure to find it is the answer false, never an error or an alert.
intptr_t ExistenceFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    if (TokenIsWord(kMenuItem)) {
        const int16_t code = RunProtected([] { ScriptMenuItemChecked(); });
        PassOnTooDeep(code);
        SetAccumulatorBoolean(code == 0);
        return 0;
    }
    if (ScannerAcceptWord(kMenu)) {
        PascalString name;
        EvaluateStringInto(name);
        SetAccumulatorBoolean(FindScriptMenu(name) >= 0);
        return 0;
    }
    ScannerState start;
    SaveScanner(&start);
    SetSuppressNotFoundAlert(true);
    const int16_t code = RunProtected([] {
        SetPendingOperator(kNoOperator);
        ParseRequiredObject(0);
    });
    SetSuppressNotFoundAlert(false);
    PassOnTooDeep(code);
    // A reference that found nothing may have stopped anywhere in it, or
    // read only its first words as another object.
    const bool isFound = code == 0 && IsReferenceEnd(parenthesized != 0);
    if (!isFound) {
        RestoreScanner(start);
        SkipReferenceWords(parenthesized != 0);
    }
    SetAccumulatorBoolean(isFound);
    return 0;
}

intptr_t ObjectSizeFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    ObjectHandle object = ParseObjectReference();
    if (object == nullptr) {
        RaiseFailure(kScriptErrorNoSuchObject);
        return 0;
    }
    SetAccumulatorInteger(static_cast<int32_t>(Send(object, msgGetObjectSize)));
    return 0;
}

// "global" or "local" is required.
intptr_t VariablesFunction(intptr_t, intptr_t modifier, intptr_t) {
    ObjectHandle table = nullptr;
    if (modifier != -1 && modifier == FunctionModifierAtom(kModifierGlobal)) {
        table = GlobalVariableTable();
    } else if (modifier != -1 && modifier == FunctionModifierAtom(kModifierLocal)) {
        Handle frame = CurrentHandlerFrame();
        if (frame != nullptr) table = static_cast<HandlerFrame*>(HandleData(frame))->localVariables;
    } else {
        RaiseFailure(kScriptErrorBadModifier);
        return 0;
    }
    ScriptValue names;
    InitValue(&names);
    if (table == nullptr || Send(table, msgListVariableNames, &names) == 0) {
        SetAccumulatorEmpty();
        return 0;
    }
    SetAccumulatorValue(&names);
    DisposeValue(&names);
    return 0;
}

// stack "Name", or stack id N for a stack without a name; a line each.
intptr_t LibrariesFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    Handle text = AllocateHandle(0);
    const int32_t count = LibraryStackCount();
    for (int32_t index = 0; index < count; ++index) {
        ObjectHandle stack = GetLibraryStack(index);
        if (index > 0) AppendBytes("\r", text, 1);
        PascalString name;
        name[0] = 0;
        if (stack != nullptr) Send(stack, msgGetName, name);
        if (name[0] > 0) {
            AppendBytes("stack \"", text, 7);
            AppendBytes(name + 1, text, name[0]);
            AppendBytes("\"", text, 1);
        } else {
            char line[32];
            const int length = std::snprintf(line, sizeof line, "stack id %d",
                                             stack != nullptr ? static_cast<int>(Send(stack, msgGetID)) : 0);
            AppendBytes(line, text, length);
        }
    }
    SetAccumulatorTextHandle(text);
    return 0;
}

// A list of the cached cards' reference texts, in cache order.
intptr_t CachedCardsFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    const int32_t count = CardCacheCount();
    if (count <= 0) {
        SetAccumulatorPascal(reinterpret_cast<const uint8_t*>(""));
        return 0;
    }
    Handle list = NewValueList();
    for (int32_t index = 0; index < count; ++index) {
        PascalString text;
        text[0] = 0;
        ObjectHandle card = CachedCard(index);
        if (card != nullptr) Send(card, msgGetReferenceText, 1, text);
        ScriptValue item;
        InitValue(&item);
        SetValuePascalText(text, &item, false);
        AppendValueListItem(&item, list);
        DisposeValue(&item);
    }
    SetAccumulatorList(list);
    DisposeValueList(list);
    return 0;
}

intptr_t SelectedTextFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    Handle text = AllocateHandle(0);
    ObjectHandle field = SelectedField();
    if (field != nullptr) Send(field, msgGetSelectedText, text);
    SetAccumulatorTextHandle(text);
    return 0;
}

// char S to E of D, counted in characters as chunk expressions count them.
intptr_t SelectedChunkFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    PascalString text;
    text[0] = 0;
    ObjectHandle field = SelectedField();
    if (field != nullptr) {
        int32_t start = 0;
        int32_t end = 0;
        Send(field, msgGetSelection, &start, &end);
        CharacterDescription(field, start, end, text);
    }
    SetAccumulatorPascal(text);
    return 0;
}

intptr_t SelectedFieldFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    PascalString text;
    text[0] = 0;
    ObjectHandle field = SelectedField();
    if (field != nullptr) PartShortName(field, text);
    SetAccumulatorPascal(text);
    return 0;
}

// line N of D, for a selected part with an edit record.
intptr_t SelectedLineFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    PascalString text;
    text[0] = 0;
    ObjectHandle part = SelectedPart();
    if (part != nullptr && RespondsTo(part, msgGetEditRecord) && Send(part, msgGetEditRecord) != 0) {
        int32_t start = 0;
        int32_t end = 0;
        Send(part, msgGetSelection, &start, &end);
        LineDescription(part, start, text);
    }
    SetAccumulatorPascal(text);
    return 0;
}

// The found text, chunk and object that the last find recorded.
intptr_t FoundTextFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorPascal(FoundText());
    return 0;
}

intptr_t FoundChunkFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorPascal(FoundChunk());
    return 0;
}

intptr_t FoundObjectFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorPascal(FoundObject());
    return 0;
}
