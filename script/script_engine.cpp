// script/script_engine.cpp: the engine's start-up, and the routines it
// hands to the core.
#include "script/script_internal.h"

namespace {

// The interpreter's tables: the chunk names and counters, the aliases, the
// evaluator's storage and the Accumulator. The reserved words are constant
// tables.
void InitInterpreterTables() {
    InitChunkNames();
    InitChunkCounters();
    InitNameAliases();
    InitEvaluatorStorage();
    InitAccumulator();
    SetRunningTextContainer(nullptr);
}

// FIXME: the command and function tables are made here once they exist.
void RegisterBuiltinTables() { InitResult(); }

}  // namespace

void InstallScriptEngine() {
    InstallScriptServices(ScriptServices{.valueToInteger = ServiceValueToInteger,
                                         .valueToBoolean = ServiceValueToBoolean,
                                         .setAccumulatorInteger = StoreAccumulatorInteger,
                                         .setAccumulatorBoolean = StoreAccumulatorBoolean,
                                         .setAccumulatorPoint = StoreAccumulatorPoint,
                                         .setAccumulatorRect = StoreAccumulatorRect,
                                         .valueToPascal = ServiceValueToPascal,
                                         .valueToTextHandle = ServiceValueTextInto,
                                         .setAccumulatorPascal = SetAccumulatorPascal,
                                         .setAccumulatorText = ServiceSetAccumulatorText,
                                         .newScriptObject = NewStandInScriptObject,
                                         .addLineToGlobal = AddGlobalLine,
                                         .acceptWord = ScannerAcceptWord,
                                         .initScriptTables = InitInterpreterTables,
                                         .registerBuiltins = RegisterBuiltinTables,
                                         .initItValue = PrepareItValue});
}
