// script/handlers/script_engine.cpp: the engine's start-up, and the routines it
// hands to the core.
#include "core/objects/object.h"
#include "script/commands/command_procedures.h"
#include "script/externals/external_calls.h"
#include "script/handlers/handlers.h"
#include "script/commands/find_engine.h"
#include "script/properties/properties.h"
#include "script/script_internal.h"

namespace {

// The interpreter's tables: the chunk names and counters, the aliases, the
// evaluator's storage and the Accumulator. The reserved words are constant
// tables.
void InitInterpreterTables() {
    // Each reset below puts one shared table or store into its starting state. The core runs this
    // through the initScriptTables entry, so nothing here happens when InstallScriptEngine is
    // called.
    InitChunkNames();
    InitChunkCounters();
    InitNameAliases();
    InitEvaluatorStorage();
    InitAccumulator();
    // No text container is running at start-up, so the pointer is cleared explicitly.
    SetRunningTextContainer(nullptr);
    InitPropertyTables();
}

// The core's adapters take no index.
template <intptr_t (*Set)(ObjectHandle, Selector, const ScriptValue*, int16_t),
          void (*Get)(ObjectHandle, Selector, int16_t)>
ScriptPropertyAdapter AdapterOf() {
    // Set and Get are template arguments, so the lambdas capture nothing and can convert to plain
    // function pointers. Both pass -1 in the index position, and the setter's integer result is
    // dropped.
    return ScriptPropertyAdapter{
        .set = [](ObjectHandle object, Selector setter, const ScriptValue* value) { Set(object, setter, value, -1); },
        .get = [](ObjectHandle object, Selector getter) { Get(object, getter, -1); },
    };
}

// These two wrappers give the service table functions that take just the text and return nothing.
void EvaluateStringService(uint8_t* text) { EvaluateStringInto(text); }
void EvaluateToTextService(Handle text) { EvaluateToTextInto(text); }

// Handed to the core as registerBuiltins, apart from initScriptTables, so the core decides when
// each step runs. The result and the found state are reset before the commands and functions are
// registered.
void RegisterBuiltinTables() {
    InitResult();
    ClearFoundState();
    RegisterCommands();
    RegisterFunctions();
}

// A plug-in's procedures take every argument as one pointer-sized unit, the
// interface's calling convention: the call is not type-checked.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
bool CallObjectPropertyHandler(ObjectHandle object, int16_t atom, const ScriptValue* value, int16_t modifier,
                               Handle chunks) {
    // False means that no plug-in procedure was called, whether for a null object, an unknown
    // property or a missing direction.
    if (object == nullptr) return false;
    PluginPropertyGetter getter = nullptr;
    PluginPropertySetter setter = nullptr;
    // The lookup goes by the property's atom and the object's class record, so two classes can
    // answer the same atom with different procedures.
    if (!FindObjectPropertyHandler(atom, HeaderOf(object)->classRecord, &getter, &setter)) return false;
    // The value pointer alone chooses the direction: non-null sets, null gets. A caller that wants
    // to store an empty value must still pass a pointer to one.
    if (value != nullptr) {
        // A property may have a getter and no setter, or the reverse; the missing one is reported
        // as false and not called.
        if (setter == nullptr) return false;
        // The chunk handle travels as a pointer-sized integer to fit the plug-in calling
        // convention described above.
        setter(object, value, modifier, reinterpret_cast<intptr_t>(chunks));
    } else {
        if (getter == nullptr) return false;
        getter(object, modifier, reinterpret_cast<intptr_t>(chunks));
    }
    // True says only that a procedure ran. Its own success is not passed back.
    return true;
}

}  // namespace

// This stores function addresses for the core to call later; the interpreter's tables are not set
// up here.
void InstallScriptEngine() {
    // Designated initializers must follow the order in which ScriptServices declares its members,
    // so a new entry goes at its declared place. A member left out gets its default value and the
    // compiler need not complain.
    InstallScriptServices(ScriptServices{.isExternalDrawing = ExternalCodeRunning,
                                         .internPropertyName = InternObjectPropertyName,
                                         .modifierAtom = FindAtom,
                                         .internModifierAtom = InternAtom,
                                         .valueToInteger = ServiceValueToInteger,
                                         .valueToBoolean = ServiceValueToBoolean,
                                         .valueToPoint = ServiceValueToPoint,
                                         .valueToRect = ServiceValueToRect,
                                         .setAccumulatorInteger = StoreAccumulatorInteger,
                                         .setAccumulatorBoolean = StoreAccumulatorBoolean,
                                         .setAccumulatorPoint = StoreAccumulatorPoint,
                                         .setAccumulatorRect = StoreAccumulatorRect,
                                         .valueToPascal = ServiceValueToPascal,
                                         .valueToTextHandle = ServiceValueTextInto,
                                         .setAccumulatorPascal = SetAccumulatorPascal,
                                         .setAccumulatorText = ServiceSetAccumulatorText,
                                         .newScriptObject = NewPartScriptObject,
                                         .colorProperty = AdapterOf<SetColorProperty, GetColorProperty>(),
                                         .fontProperty = AdapterOf<SetFontProperty, GetFontProperty>(),
                                         .textAlignProperty = AdapterOf<SetTextAlignProperty, GetTextAlignProperty>(),
                                         .textStyleProperty = AdapterOf<SetTextStyleProperty, GetTextStyleProperty>(),
                                         .addLineToGlobal = AddGlobalLine,
                                         .getGlobalLines = GlobalLinesInto,
                                         .acceptWord = ScannerAcceptWord,
                                         .evaluateString = EvaluateStringService,
                                         .evaluateToText = EvaluateToTextService,
                                         .fontLineHeight = FontLineHeightOf,
                                         .initScriptTables = InitInterpreterTables,
                                         .registerExternalRequests = RegisterExternalRequestTable,
                                         .registerBuiltins = RegisterBuiltinTables,
                                         .initItValue = PrepareItValue,
                                         .setResultText = SetResult,
                                         .textContainer = FrameTextContainer,
                                         .callPluginPropertyHandler = CallObjectPropertyHandler});
    InstallMessageServices();
    InstallPopupServices();
}
