// tests/fuzz/script_import_fuzz.cpp: any bytes as a text file that a
// script of a card imports into the card's field and its background's,
// every shipped library loaded. The import either takes the file or says
// why in the result; the script never fails, and each field's text then
// reads back through a script.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/bytes/pascal_string.h"
#include "core/selectors.h"
#include "script/handlers/handlers.h"
#include "script/script.h"
#include "stack/parts.h"
#include "tests/fuzz/fuzz_environment.h"
#include "tests/fuzz/stack_session.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;

int16_t gError = 0;
std::string gScript;

void KeepError(const uint8_t*, bool, bool) { gError = CurrentFailureCode(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    StartStackSession();
    std::ifstream seed(QRV_FUZZ_SEEDS "/card_parts/every_class", std::ios::binary);
    const std::vector<uint8_t> stack{std::istreambuf_iterator<char>(seed), {}};
    FuzzCheck(GoToFuzzStack(stack.data(), stack.size()));
    SetScriptErrorDisplay(KeepError);
    std::string path = "C:" + FuzzFolder() + "/IMPORT.TXT";
    std::replace(path.begin(), path.end(), '/', '\\');
    gScript = "on qrvfuzz\r"
              "  import \"" + path + "\" into card field 1\r"
              "  put the result into taken\r"
              "  import \"" + path + "\" into background field 1 as text\r"
              "  get the number of lines of card field 1 + the number of chars of background field 1\r"
              "  return taken\r"
              "end qrvfuzz\r";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    WriteFuzzFile("IMPORT.TXT", data, size);
    ObjectHandle card = CurrentCardPart();
    FuzzCheck(card != nullptr);
    Handle text = HandleFromBytes(gScript.data(), static_cast<int32_t>(gScript.size()));
    FuzzCheck(Send(card, msgSetScript, text) != 0);
    FreeHandle(text);
    gError = 0;
    SetResult(nullptr);
    PascalString message;
    CToPascal("qrvfuzz", message);
    SendMessageTo(card, message, nullptr, kMessageSystem);
    if (gError != 0) std::fprintf(stderr, "error %d\n", gError);
    FuzzCheck(gError == 0);
    return 0;
}
