// tests/fuzz/scanner_fuzz.cpp: the script scanner on arbitrary text. The
// first byte picks how the text ends (at its exact end, or at a zero byte
// after it) and which helpers run between tokens; the rest is the script.
// Every token that starts before the end moves the scan pointer on, no
// token lies outside the text, nothing is read past its end (the text sits
// in a block of its own size, which the address checker guards), and a
// restored position reads the same token again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object_kinds.h"
#include "script/script.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

struct TokenSeen {
    int16_t type;
    const uint8_t* start;
    const uint8_t* scan;
    int16_t length;
    PascalString text;
};

TokenSeen Current() {
    TokenSeen seen{GetTokenType(), GetTokenStart(), GetScanPointer(), GetTokenLength(), {}};
    std::memcpy(seen.text, GetTokenText(), GetTokenText()[0] + 1u);
    return seen;
}

bool SameToken(const TokenSeen& a, const TokenSeen& b) {
    return a.type == b.type && a.start == b.start && a.scan == b.scan && a.length == b.length &&
           std::memcmp(a.text, b.text, a.text[0] + 1u) == 0;
}

void CheckToken(const uint8_t* begin, const uint8_t* end, const uint8_t* before) {
    const TokenSeen token = Current();
    FuzzCheck(token.start >= before && token.start <= end);
    FuzzCheck(token.scan >= token.start && token.scan <= end);
    if (before < end) FuzzCheck(token.scan > before);
    FuzzCheck(token.type >= kTokenOther && token.type <= kTokenIsNotWithin);
    FuzzCheck(token.length >= 0);
    if (token.type == kTokenWord) {
        FuzzCheck(token.text[0] > 0 && token.length == token.text[0]);
        FuzzCheck(token.text[0] <= token.scan - token.start);
    }
    if (token.type == kTokenString) FuzzCheck(token.length <= token.scan - token.start);
    if (token.type == kTokenInteger || token.type == kTokenReal) {
        FuzzCheck(token.length == token.scan - token.start);
    }
    FuzzCheck(token.start >= begin);
    const uint8_t* source = GetTokenSourceLower();
    FuzzCheck(source[0] <= token.scan - token.start);
    GetTokenFirstChar();
}

// A helper that reads ahead, then a restore: the same token comes back.
void CheckLookAhead(uint8_t choice) {
    ScannerState state;
    SaveScanner(&state);
    const TokenSeen before = Current();
    int16_t index;
    ClassRecord* record;
    switch (choice % 6) {
        case 0: AcceptWindowWords(); break;
        case 1: AcceptMessageBoxWords(); break;
        case 2: AcceptCardsWord(); break;
        case 3: ParseKindWordPlural(&index, &record); break;
        case 4: SkipToLineEnd(); break;
        default: SkipBlanks(); break;
    }
    RestoreScanner(state);
    FuzzCheck(SameToken(before, Current()));
}

void ScanAll(const uint8_t* begin, const uint8_t* end, uint8_t choices, bool bounded) {
    if (bounded) {
        ScanTextFrom(begin, static_cast<int32_t>(end - begin));
    } else {
        SetScanLimit(nullptr);
        ScanFrom(begin);
    }
    const uint8_t* before = begin;
    // Each token moves on, so the text's length bounds the tokens.
    for (ptrdiff_t count = 0; count <= end - begin + 1; ++count) {
        CheckToken(begin, end, before);
        if ((choices & 1) != 0) CheckLookAhead(static_cast<uint8_t>(choices >> 1) + static_cast<uint8_t>(count));
        if (GetScanPointer() == end && GetTokenStart() == end) return;
        before = GetScanPointer();
        NextToken();
    }
    FuzzFailed("a token did not move the scan on", __FILE__, __LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    InstallScriptEngine();
    InitScriptTables();
    RegisterBuiltins();
    InitKindTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0x4000) return 0;
    const uint8_t choices = data[0];
    const bool bounded = (choices & 0x80) == 0;
    std::vector<uint8_t> script(data + 1, data + size);
    if (!bounded) {
        // A zero-ended text ends at its first zero byte.
        script.push_back(0);
        const auto zero = std::find(script.begin(), script.end(), 0);
        script.resize(static_cast<size_t>(zero - script.begin()) + 1);
    }
    // Heap copies of exactly the text, so that a read past it is caught.
    auto* text = new uint8_t[script.size() == 0 ? 1 : script.size()];
    if (!script.empty()) std::memcpy(text, script.data(), script.size());
    const uint8_t* end = text + (bounded ? script.size() : script.size() - 1);
    ScanAll(text, end, choices, bounded);
    delete[] text;

    Handle literal = HandleFromBytes(data + 1, static_cast<int32_t>(size - 1));
    if (literal != nullptr) {
        BlankContinuations(literal);
        FuzzCheck(HandleSize(literal) == static_cast<int32_t>(size - 1));
        FreeHandle(literal);
    }
    SetScanLimit(nullptr);
    return 0;
}
