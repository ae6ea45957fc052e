// script/functions/function_table.cpp: the built-in function table, the lookup of a
// call at the current token, and the argument helpers handlers share.
//   OFFSET  SIZE  FIELD (of each 20-byte entry)
//      0     16   name, a PascalString cut to 15 characters
//     16      4   handler number: 1 + its index in the handler list
// Entries stay in registration order; a name registered again keeps its
// entry and takes the new handler.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "script/functions/builtin_functions.h"
#include "script/commands/commands.h"
#include "script/script_internal.h"

namespace {

// The table is one flat array with this stride. NewDynArray takes the size halved, 10 for 20
// bytes, while FindFunction steps through the block by the full 20, so both must follow this
// constant.
constexpr int16_t kEntryBytes = 20;
// Also the offset of the handler number, which lies right after the name field.
constexpr int16_t kNameBytes = 16;

Handle gFunctionTable = nullptr;
// Entries hold a number into this list instead of a pointer, so the stored field stays 4 bytes
// whatever the pointer size. Re-registering appends here and leaves the replaced handler in place,
// so numbers already stored in other entries stay valid.
std::vector<FunctionHandler> gFunctionHandlers;
// Until RegisterFunctions interns the words, each slot holds -1, the same value RejectModifier
// accepts as no modifier.
int16_t gModifierAtoms[kModifierCount] = {-1, -1, -1, -1, -1, -1, -1};

// A word's position here is its index in gModifierAtoms, so the order has to agree with
// FunctionModifier.
const char* const kModifierWords[kModifierCount] = {"long", "short", "abbreviated", "abbrev", "abbr", "global",
                                                    "local"};

// The built-in names in registration order; names that share a handler
// share it here.
struct BuiltinFunction {
    const char* name;
    FunctionHandler handler;
};
// FindFunction compares bytes exactly and does not shorten the word it is given, so a name longer
// than the 15 characters an entry keeps would be stored cut and not match its full spelling.
// "popupmenuselect" and "appenddirectory" just fit.
const BuiltinFunction kBuiltinFunctions[] = {
    {"date", DateFunction}, {"time", TimeFunction}, {"milliseconds", MillisecondsFunction},
    {"msecs", MillisecondsFunction}, {"ticks", TicksFunction}, {"seconds", SecondsFunction}, {"secs", SecondsFunction},
    {"shiftkey", ShiftKeyFunction}, {"optionkey", OptionKeyFunction}, {"commandkey", CommandKeyFunction},
    {"mouse", MouseFunction}, {"paramcount", ParamCountFunction}, {"params", ParamsFunction}, {"param", ParamFunction},
    {"max", MaxFunction}, {"min", MinFunction}, {"length", LengthFunction}, {"chartonum", CharToNumFunction},
    {"numtochar", NumToCharFunction}, {"offset", OffsetFunction}, {"offsetlist", OffsetListFunction},
    {"lineoffset", LineOffsetFunction}, {"lineoffsetlist", LineOffsetListFunction}, {"abs", AbsFunction},
    {"value", ValueFunction}, {"random", RandomFunction}, {"sin", SinFunction}, {"cos", CosFunction},
    {"tan", TanFunction}, {"atan", AtanFunction}, {"exp", ExpFunction}, {"exp1", Exp1Function}, {"exp2", Exp2Function},
    {"ln", LnFunction}, {"ln1", Ln1Function}, {"log2", Log2Function}, {"sqrt", SqrtFunction},
    {"annuity", AnnuityFunction}, {"compound", CompoundFunction}, {"average", AverageFunction},
    {"trunc", TruncFunction}, {"round", RoundFunction}, {"version", VersionFunction}, {"result", ResultFunction},
    {"mouseloc", MouseLocFunction}, {"mousev", MouseVFunction}, {"mouseh", MouseHFunction},
    {"clickloc", ClickLocFunction}, {"clickh", ClickHFunction}, {"clickv", ClickVFunction}, {"target", TargetFunction},
    {"mouseclick", MouseClickFunction}, {"selectedobject", SelectedObjectFunction}, {"number", NumberFunction},
    {"list", ListFunction}, {"heapspace", HeapSpaceFunction}, {"platform", PlatformFunction},
    {"existence", ExistenceFunction}, {"exists", ExistenceFunction}, {"objectsize", ObjectSizeFunction},
    {"variables", VariablesFunction}, {"libraries", LibrariesFunction}, {"appenddirectory", AppendDirectoryFunction},
    {"classes", ClassesFunction}, {"effects", EffectsFunction}, {"cachedcards", CachedCardsFunction}, {"tool", ToolFunction},
    {"systemcolors", SystemColorsFunction}, {"diskspace", DiskSpaceFunction}, {"sound", SoundFunction},
    {"screenrect", ScreenRectFunction}, {"selectedtext", SelectedTextFunction},
    {"selectedchunk", SelectedChunkFunction}, {"selectedfield", SelectedFieldFunction},
    {"selectedline", SelectedLineFunction}, {"foundtext", FoundTextFunction}, {"foundchunk", FoundChunkFunction},
    {"foundobject", FoundObjectFunction}, {"check", CheckFunction}, {"stackspace", StackSpaceFunction},
    {"menu", MenuFunction}, {"popupmenuselect", PopupMenuSelectFunction},
};
// Adding or removing a name stops the build until this count is changed with it.
static_assert(sizeof kBuiltinFunctions / sizeof kBuiltinFunctions[0] == 82);

// Numbers start at 1, so a zeroed field means no handler; number 3 gives element 2. A number past
// the end of the list also gives null.
FunctionHandler HandlerAt(int32_t index) {
    uint8_t entry[kEntryBytes] = {};
    if (!DynArrayGet(gFunctionTable, index, entry)) return nullptr;
    uint32_t number = 0;
    std::memcpy(&number, entry + kNameBytes, sizeof number);
    return number == 0 || number > gFunctionHandlers.size() ? nullptr : gFunctionHandlers[number - 1];
}

// Converts in place. Callers rely on this afterwards: they test for kValueInteger and otherwise
// read the real field.
void RequireNumber(ScriptValue* value) {
    if (!MakeValueNumeric(value)) RaiseFailure(kScriptErrorNotInteger);
}

}  // namespace

void RegisterFunctions() {
    gFunctionTable = NewDynArray(kEntryBytes / 2, 1);
    // Cleared together with the new table, because the numbers in entries are positions in this
    // list.
    gFunctionHandlers.clear();
    for (int16_t i = 0; i < kModifierCount; ++i) {
        PascalString word;
        CToPascal(kModifierWords[i], word);
        gModifierAtoms[i] = InternAtom(word);
    }
    for (const BuiltinFunction& function : kBuiltinFunctions) {
        if (function.handler == nullptr) continue;
        PascalString word;
        CToPascal(function.name, word);
        RegisterFunction(word, function.handler);
    }
}

int16_t FunctionModifierAtom(FunctionModifier which) { return gModifierAtoms[which]; }

// Gives back the handler the name had before, or null for a new name. With 82 handlers in the
// list, registering "date" again appends number 83 and rewrites the entry to 83; its index does
// not change.
FunctionHandler RegisterFunction(const uint8_t* name, FunctionHandler handler) {
    if (name == nullptr) return nullptr;
    // Serves a registration made before RegisterFunctions, which later starts a new table without
    // that name.
    if (gFunctionTable == nullptr) gFunctionTable = NewDynArray(kEntryBytes / 2, 1);
    PascalString cut;
    CopyPascal(name, cut, kFunctionNameMaximum);
    FunctionHandler old = nullptr;
    // Read before the entry is rewritten, since the old number is lost after that.
    FindFunction(cut, &old);
    const int32_t index = DynArrayInternName(gFunctionTable, cut, kNameBytes);
    if (index < 0) return old;
    gFunctionHandlers.push_back(handler);
    uint8_t entry[kEntryBytes] = {};
    // Fetches the whole entry so that the name bytes go back unchanged when only the number is
    // replaced.
    DynArrayGet(gFunctionTable, index, entry);
    const auto number = static_cast<uint32_t>(gFunctionHandlers.size());
    std::memcpy(entry + kNameBytes, &number, sizeof number);
    DynArrayPut(gFunctionTable, index, entry);
    return old;
}

// Answers the entry's index, or -1 when the name is absent. An index can come with a null handler,
// so callers that mean to call it must check both.
int32_t FindFunction(const uint8_t* name, FunctionHandler* handler) {
    *handler = nullptr;
    if (gFunctionTable == nullptr) return -1;
    // Every word an expression reads is asked about: compared where it lies.
    const auto* block = static_cast<const uint8_t*>(HandleData(gFunctionTable));
    const auto* header = reinterpret_cast<const DynArrayHeader*>(block);
    for (int32_t index = 0; index < header->count; ++index) {
        const uint8_t* entry = block + sizeof(DynArrayHeader) + static_cast<ptrdiff_t>(index) * kEntryBytes;
        // The length bytes are compared first, which keeps memcmp within the stored name.
        if (entry[0] == name[0] && std::memcmp(entry + 1, name + 1, name[0]) == 0) {
            *handler = HandlerAt(index);
            return index;
        }
    }
    return -1;
}

// On failure the scanner is put back to before any modifier, so the words can be read as something
// else. The modifier is written even then; the handler is set only on success.
bool LookUpFunctionCall(FunctionHandler* handler, int16_t* modifier) {
    ScannerState saved;
    SaveScanner(&saved);
    *modifier = ParseModifier();
    FunctionHandler found = nullptr;
    if (!TokenIsPlainWord() || FindFunction(GetTokenText(), &found) < 0 || found == nullptr) {
        RestoreScanner(saved);
        return false;
    }
    *handler = found;
    NextToken();
    return true;
}

// A handler may evaluate expressions of its own, so the operators and second operand of the
// surrounding expression are set aside around the call.
void CallFunctionHandler(FunctionHandler handler, int16_t modifier, bool parenthesized) {
    const int16_t pending = PendingOperator();
    const int16_t current = CurrentOperator();
    // Taken before the push, so the pop can tell whether that same operand is still there to
    // restore.
    const int32_t depth = EvaluatorStackDepth();
    PushSecondOperand();
    const int16_t code = RunProtected(
        [&] { handler(reinterpret_cast<intptr_t>(RootObject()), modifier, parenthesized ? 1 : 0); });
    if (PopSecondOperandPushedAt(depth)) {
        SetPendingOperator(pending);
        SetCurrentOperator(current);
    }
    // Raised again only after the evaluator state has been put back.
    if (code != 0) ReraiseFailure();
}

void RejectModifier(intptr_t modifier) {
    if (modifier != -1) RaiseFailure(kScriptErrorBadModifier);
}

// Without parentheses just one operand is taken: before "x + 1" the argument is x. The result is
// left in the accumulator.
void EvaluateFunctionArgument(bool parenthesized) {
    if (parenthesized) {
        EvaluateExpression();
    } else {
        EvaluateOperand();
    }
}

int32_t FunctionArgumentInteger(bool parenthesized) {
    EvaluateFunctionArgument(parenthesized);
    ScriptValue* value = GetAccumulatorValue();
    RequireNumber(value);
    if (value->type == kValueInteger) return value->integer;
    // Truncated toward zero through 64 bits; the low 32 bits are kept.
    const double real = value->real;
    // The limit lies just under 2^63, keeping the 64-bit cast defined; larger, infinite and NaN
    // values give 0.
    if (!std::isfinite(real) || std::fabs(real) >= 9.2e18) return 0;
    // For example, -2.7 gives -2 and 4294967297.0 gives 1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(real)));
}

double FunctionArgumentReal(bool parenthesized) {
    EvaluateFunctionArgument(parenthesized);
    ScriptValue* value = GetAccumulatorValue();
    RequireNumber(value);
    return value->type == kValueInteger ? static_cast<double>(value->integer) : value->real;
}

// The buffer needs 256 bytes, a length byte and up to 255 characters.
void FunctionArgumentText(bool parenthesized, uint8_t* out) {
    EvaluateFunctionArgument(parenthesized);
    out[0] = 0;
    ValueToPascalLimited(GetAccumulatorValue(), out, 255);
}
