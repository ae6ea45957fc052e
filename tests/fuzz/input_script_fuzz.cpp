// tests/fuzz/input_script_fuzz.cpp: the headless backend's input script. A
// script either parses into steps whose events lie on the screen, or is
// refused with the number of a line that it has.
#include <string>
#include <vector>

#include "platform/backend/headless/input_script.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<backend::ScriptStep> steps;
    std::string error;
    if (!backend::ParseInputScript(text, kScreenWidth, kScreenHeight, steps, error)) {
        FuzzCheck(steps.empty());
        FuzzCheck(error.rfind("line ", 0) == 0);
        return 0;
    }
    FuzzCheck(error.empty());
    int lastLine = 0;
    for (const backend::ScriptStep& step : steps) {
        FuzzCheck(step.lineNumber > lastLine);
        lastLine = step.lineNumber;
        if (step.kind == backend::ScriptStep::Kind::Snapshot) FuzzCheck(!step.path.empty());
        for (const backend::InputEvent& event : step.events) {
            FuzzCheck(event.x >= 0 && event.x < kScreenWidth && event.y >= 0 && event.y < kScreenHeight);
        }
    }
    return 0;
}
