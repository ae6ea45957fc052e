// tests/fuzz/fuzz_environment.h: what every fuzz target sets up once, from
// its LLVMFuzzerInitialize: the headless backend on the virtual clock, a
// folder of the process's own that is also its Windows directory, and the
// memory services. Inputs are outside data; a target checks what the code
// under test promises and stops the process (FuzzCheck) when it breaks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

void StartFuzzEnvironment();
// The process's folder under the temporary directory, removed at exit.
const std::string& FuzzFolder();
// Writes size bytes to the file `name` of the folder; answers its path.
std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size);

// A promise of the code under test that an input broke: names it, then
// aborts so that the fuzzer keeps the input.
[[noreturn]] void FuzzFailed(const char* what, const char* file, int line);
#define FuzzCheck(condition) \
    ((condition) ? (void)0 : FuzzFailed(#condition, __FILE__, __LINE__))
