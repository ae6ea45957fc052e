// tests/fuzz/script_run_fuzz.cpp: arbitrary script text run as the body of
// a handler through the script harness's entry, with a step limit so that
// no input loops for ever. Whatever the text, the run ends with an answer
// or one reported error, never a crash or a read past the text, and leaves
// the engine idle: no handler running, no message in progress, the update
// lock of the first handler released, and the evaluator stack empty.
#include <string>

#include "script/script.h"
#include "tests/fuzz/fuzz_environment.h"
// The harness entry itself: the fuzz targets link the program's libraries
// only, so its one source is compiled in here.
#include "tools/qrvscript/script_harness.cpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    qrvscript::StartHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kScriptTextLimit - 64) return 0;
    qrvscript::Options options;
    options.text.assign(reinterpret_cast<const char*>(data), size);
    options.steps = 2000;
    const qrvscript::Outcome outcome = qrvscript::RunScript(options);
    FuzzCheck(!outcome.lines.empty());
    FuzzCheck(HandlerNestingDepth() == 0);
    FuzzCheck(MessageNestingCount() == 0);
    FuzzCheck(!ScriptLockHeld());
    FuzzCheck(EvaluatorStackDepth() == 0);
    return 0;
}
