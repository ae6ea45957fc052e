// tests/fuzz/expression_fuzz.cpp: the expression evaluator on arbitrary
// script text. The first byte picks the entry point (an expression, a list,
// a boolean, an integer, a point, or the catching form of plug-ins); the
// rest is one line of script. Whatever the text, the evaluation ends with a
// value or a script error, never a crash or a read past the text; after a
// failure the evaluator stack is as it was, and a value left is of a valid
// type. Deep nesting ends in error 85, not in running out of stack.
#include <cstring>
#include <vector>

#include "core/memory/failure.h"
#include "core/host_interface.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "script/script.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

void Evaluate(uint8_t choice) {
    switch (choice % 6) {
        case 0: EvaluateExpression(); break;
        case 1: EvaluateList(); break;
        case 2: EvaluateBoolean(); break;
        case 3: EvaluateInteger(); break;
        case 4: {
            CoordPoint point;
            EvaluatePoint(&point);
            break;
        }
        default: {
            int32_t number = 0;
            const int16_t code = EvaluateIntegerInObject(nullptr, &number);
            FuzzCheck(code >= 0);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    InitObjectRuntime();
    BuildHostInterface();
    CreateRootClass();
    InitKindTables();
    InstallScriptEngine();
    InitScriptTables();
    RegisterBuiltins();
    RegisterTextContainerClass();
    RegisterVariableTableClass();
    RegisterExecutionContextClass();
    StartExecutionContext();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0x8000) return 0;
    // A heap copy of exactly the text and its line end, so that a read past
    // it is caught.
    std::vector<uint8_t> text(data + 1, data + size);
    text.push_back('\r');
    ScanTextFrom(text.data(), static_cast<int32_t>(text.size()));
    const int32_t depth = EvaluatorStackDepth();
    const int16_t code = RunProtected([&] { Evaluate(data[0]); });
    if (code != 0) {
        FuzzCheck(EvaluatorStackDepth() == depth);
        ResetEvaluatorStorage();
    } else {
        FuzzCheck(GetAccumulatorValue()->type <= kValueList);
    }
    FuzzCheck(GetScanPointer() >= text.data() && GetScanPointer() <= text.data() + text.size());
    SetAccumulatorEmpty();
    EmptySlot(GetSecondOperand());
    SetScanLimit(nullptr);
    return 0;
}
