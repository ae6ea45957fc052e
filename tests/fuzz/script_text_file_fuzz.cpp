// tests/fuzz/script_text_file_fuzz.cpp: any bytes as a text file that a
// script reads: whole, line by line, in counts and up to a double-byte
// terminator, through the script harness as a script runs it. Each run
// ends with the length of the whole read, no longer than the file, and
// leaves the engine idle with no file open.
#include <algorithm>
#include <cctype>
#include <string>

#include "script/script.h"
#include "tests/fuzz/fuzz_environment.h"
// The harness entry itself, as in script_run_fuzz.
#include "tools/qrvscript/script_harness.cpp"

namespace {

constexpr size_t kMaxInput = 40000;

std::string gScript;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    qrvscript::StartHarness();
    std::string path = "C:" + FuzzFolder() + "/TEXT.TXT";
    std::replace(path.begin(), path.end(), '/', '\\');
    gScript = "put \"" + path + "\" into p\r"
              "open file p\r"
              "read from file p until eof\r"
              "put the length of it into whole\r"
              "close file p\r"
              "open file p\r"
              "repeat 40\r"
              "  read from file p until return\r"
              "  if the result is not empty then exit repeat\r"
              "  get the number of words of it + the number of items of it\r"
              "end repeat\r"
              "read from file p for 100\r"
              "close file p\r"
              "open file p\r"
              "read from file p until \"\x81\x42\"\r"
              "read from file p until tab\r"
              "close file p\r"
              "return whole";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    WriteFuzzFile("TEXT.TXT", data, size);
    qrvscript::Options options;
    options.text = gScript;
    options.steps = 400;
    const qrvscript::Outcome outcome = qrvscript::RunScript(options);
    FuzzCheck(outcome.error == 0 && !outcome.stopped);
    const std::string& whole = outcome.result;
    FuzzCheck(!whole.empty() && whole.size() < 8 && std::all_of(whole.begin(), whole.end(), ::isdigit));
    FuzzCheck(std::stoul(whole) <= size);
    FuzzCheck(HandlerNestingDepth() == 0);
    FuzzCheck(MessageNestingCount() == 0);
    FuzzCheck(!ScriptLockHeld());
    FuzzCheck(EvaluatorStackDepth() == 0);
    return 0;
}
