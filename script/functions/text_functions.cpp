// script/functions/text_functions.cpp: the running handler's parameters, the measure
// and conversion of texts, the search of a text in another as a character
// position or a line number, and the joining of a folder and a file name.
// Text is Shift-JIS: positions count a double-byte character as one,
// lengths count bytes.
#include <cstdio>
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/sjis/sjis_text.h"
#include "script/functions/builtin_functions.h"
#include "script/script_internal.h"

namespace {

const uint8_t kIn[] = {2, 'i', 'n'};
const uint8_t kUsing[] = {5, 'u', 's', 'i', 'n', 'g'};
const uint8_t kCase[] = {4, 'c', 'a', 's', 'e'};
const uint8_t kMatch[] = {5, 'm', 'a', 't', 'c', 'h'};
const uint8_t kWhole[] = {5, 'w', 'h', 'o', 'l', 'e'};
const uint8_t kLine[] = {4, 'l', 'i', 'n', 'e'};
constexpr uint8_t kReturn = '\r';
constexpr uint8_t kBackslash = '\\';

// The innermost parameter list of the current frame: the name first, then
// the parameters; null when there is none.
Handle CurrentParameterList() {
    Handle frame = CurrentHandlerFrame();
    if (frame == nullptr) return nullptr;
    Handle stack = static_cast<HandlerFrame*>(HandleData(frame))->parameterStack;
    const int32_t depth = DynArrayCount(stack);
    Handle list = nullptr;
    if (depth <= 0 || !DynArrayGet(stack, depth - 1, &list)) return nullptr;
    return list;
}

// A text search's two texts and its options.
struct SearchTexts {
    Handle needle = nullptr;
    Handle haystack = nullptr;
    bool isExact = false;
    bool isWholeLine = false;
    ~SearchTexts() {
        if (needle != nullptr) FreeHandle(needle);
        if (haystack != nullptr) FreeHandle(haystack);
    }
};

// needle, haystack; in the "the" and "of" forms also needle in haystack,
// with [match whole [line]] (lines only) and [using case] after it.
void ReadSearchTexts(SearchTexts& texts, bool parenthesized, bool takesMatch) {
    texts.needle = AllocateHandle(0);
    texts.haystack = AllocateHandle(0);
    EvaluateToTextInto(texts.needle);
    if (parenthesized) {
        if (GetTokenType() != kTokenComma) RaiseFailure(kScriptErrorExpectedComma);
        NextToken();
        EvaluateToTextInto(texts.haystack);
        return;
    }
    if (GetTokenType() == kTokenComma) {
        NextToken();
    } else if (!ScannerAcceptWord(kIn)) {
        RaiseFailure(kScriptErrorExpectedIn);
    }
    EvaluateToTextInto(texts.haystack);
    if (takesMatch && ScannerAcceptWord(kMatch)) {
        if (!ScannerAcceptWord(kWhole)) RaiseFailure(kScriptErrorExpectedWhole);
        ScannerAcceptWord(kLine);
        texts.isWholeLine = true;
    }
    if (ScannerAcceptWord(kUsing)) {
        if (!ScannerAcceptWord(kCase)) RaiseFailure(kScriptErrorExpectedCase);
        texts.isExact = true;
    }
}

int32_t CharacterPosition(Handle text, int32_t byteOffset) {
    const auto* start = static_cast<const uint8_t*>(HandleData(text));
    return CountCharacters(start, start + byteOffset) + 1;
}

void AppendInteger(Handle list, int32_t n) {
    ScriptValue item;
    InitValue(&item);
    SetValueInteger(n, &item, false);
    AppendValueListItem(&item, list);
}

// The list, or the integer 0 when it is empty.
void AnswerPositions(Handle list) {
    if (CountValueListItems(list) == 0) {
        SetAccumulatorInteger(0);
    } else {
        SetAccumulatorList(list);
    }
    DisposeValueList(list);
}

intptr_t Offsets(intptr_t modifier, intptr_t parenthesized, bool isList) {
    RejectModifier(modifier);
    SearchTexts texts;
    ReadSearchTexts(texts, parenthesized != 0, false);
    const int32_t needleBytes = HandleSize(texts.needle);
    Handle positions = NewValueList();
    int32_t at = needleBytes == 0 ? -1 : FindInHandle(texts.haystack, 0, texts.needle, texts.isExact);
    while (at >= 0) {
        AppendInteger(positions, CharacterPosition(texts.haystack, at));
        if (!isList) break;
        at = FindInHandle(texts.haystack, at + needleBytes, texts.needle, texts.isExact);
    }
    AnswerPositions(positions);
    return 0;
}

// Both texts get a return in front and the haystack one at its end, the
// needle one too with match whole line: a match then starts at a line's
// start (and ends at its end).
intptr_t LineOffsets(intptr_t modifier, intptr_t parenthesized, bool isList) {
    RejectModifier(modifier);
    SearchTexts texts;
    ReadSearchTexts(texts, parenthesized != 0, true);
    Handle positions = NewValueList();
    const int32_t needleBytes = HandleSize(texts.needle);
    if (needleBytes == 0 || HandleSize(texts.haystack) == 0) {
        AnswerPositions(positions);
        return 0;
    }
    if (texts.isWholeLine) AppendBytes(&kReturn, texts.needle, 1);
    Handle needle = AllocateHandle(0);
    AppendBytes(&kReturn, needle, 1);
    AppendHandle(texts.needle, needle);
    CopyHandleInto(needle, texts.needle);
    FreeHandle(needle);
    Handle haystack = AllocateHandle(0);
    AppendBytes(&kReturn, haystack, 1);
    AppendHandle(texts.haystack, haystack);
    AppendBytes(&kReturn, haystack, 1);
    CopyHandleInto(haystack, texts.haystack);
    FreeHandle(haystack);
    const auto* text = static_cast<const uint8_t*>(HandleData(texts.haystack));
    const int32_t size = HandleSize(texts.haystack);
    int32_t line = 1;
    int32_t position = 0;
    int32_t at = FindInHandle(texts.haystack, 0, texts.needle, texts.isExact);
    while (at >= 0) {
        while (position < at) {
            const auto* next = static_cast<const uint8_t*>(
                std::memchr(text + position + 1, kReturn, static_cast<size_t>(size - position - 1)));
            if (next == nullptr) break;
            position = static_cast<int32_t>(next - text);
            ++line;
        }
        AppendInteger(positions, line);
        if (!isList) break;
        // The return that ends the matched line may start the next match.
        at = FindInHandle(texts.haystack, at + 1 + needleBytes, texts.needle, texts.isExact);
    }
    AnswerPositions(positions);
    return 0;
}

// A parameter's text in params: texts, slices, integers and booleans as
// themselves; anything else as the value reads as text.
void AppendParameterText(const ScriptValue& value, Handle out) {
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(&value, &copy, false);
    ValueToTextHandle(&copy);
    if (copy.type == kValueText && copy.text.text != nullptr) AppendHandle(copy.text.text, out);
    DisposeValue(&copy);
}

}  // namespace

intptr_t ParamCountFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    Handle list = CurrentParameterList();
    SetAccumulatorInteger(list == nullptr ? 0 : CountValueListItems(list) - 1);
    return 0;
}

// mouseup "1","a": the name, then each parameter in double quotes.
intptr_t ParamsFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    Handle list = CurrentParameterList();
    Handle text = AllocateHandle(0);
    const int32_t count = list == nullptr ? 0 : CountValueListItems(list);
    for (int32_t index = 0; index < count; ++index) {
        if (index == 1) AppendBytes(" \"", text, 2);
        if (index > 1) AppendBytes("\",\"", text, 3);
        ScriptValue item;
        InitValue(&item);
        GetValueListItem(list, index, &item);
        AppendParameterText(item, text);
        DisposeValue(&item);
    }
    if (count > 1) AppendBytes("\"", text, 1);
    SetAccumulatorTextHandle(text);
    return 0;
}

intptr_t ParamFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    const int32_t n = FunctionArgumentInteger(parenthesized != 0);
    Handle list = CurrentParameterList();
    ScriptValue item;
    InitValue(&item);
    if (list != nullptr && n >= 0 && GetValueListItem(list, n, &item)) {
        SetAccumulatorValue(&item);
        DisposeValue(&item);
    } else {
        SetAccumulatorEmpty();
    }
    return 0;
}

intptr_t LengthFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    EvaluateFunctionArgument(parenthesized != 0);
    ScriptValue* value = GetAccumulatorValue();
    ValueToTextHandle(value);
    const int32_t bytes = value->type == kValueText && value->text.text != nullptr ? HandleSize(value->text.text) : 0;
    SetAccumulatorInteger(bytes);
    return 0;
}

// The first byte, unsigned: a double-byte character's lead byte.
intptr_t CharToNumFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    EvaluateFunctionArgument(parenthesized != 0);
    PascalString text;
    ValueToPascalLimited(GetAccumulatorValue(), text, 1);
    SetAccumulatorInteger(text[0] == 0 ? 0 : text[1]);
    return 0;
}

intptr_t NumToCharFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    const auto byte = static_cast<uint8_t>(FunctionArgumentInteger(parenthesized != 0) & 0xFF);
    SetAccumulatorBytes(&byte, 1);
    return 0;
}

intptr_t OffsetFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return Offsets(modifier, parenthesized, false);
}

intptr_t OffsetListFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return Offsets(modifier, parenthesized, true);
}

intptr_t LineOffsetFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return LineOffsets(modifier, parenthesized, false);
}

intptr_t LineOffsetListFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return LineOffsets(modifier, parenthesized, true);
}

// appenddirectory(folder, name): only in parentheses. The backslash test
// is on bytes, so a trail byte 0x5C ends the folder as a backslash does.
intptr_t AppendDirectoryFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    if (parenthesized == 0) {
        RaiseFailure(kScriptErrorNoSuchFunction);
        return 0;
    }
    PascalString folder;
    FunctionArgumentText(true, folder);
    if (GetTokenType() != kTokenComma) {
        RaiseFailure(kScriptErrorExpectedComma);
        return 0;
    }
    NextToken();
    PascalString name;
    EvaluateStringInto(name);
    uint8_t joined[2 * kPascalMaximum + 1];
    int32_t length = folder[0];
    std::memcpy(joined, folder + 1, folder[0]);
    if (length == 0 || joined[length - 1] != kBackslash) joined[length++] = kBackslash;
    std::memcpy(joined + length, name + 1, name[0]);
    length += name[0];
    SetAccumulatorBytes(joined, length > kPascalMaximum ? kPascalMaximum : length);
    return 0;
}
