// tests/fuzz/codepage_fuzz.cpp: the code page converter between Shift-JIS
// and UTF-8. The input is read as Shift-JIS and as UTF-8. A conversion either
// fails with its output emptied, or gives a text that converts back, and
// converts again to the same text (code page 932 spells a few characters
// twice, so the first round need not give back the input's own bytes).
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "platform/kernel/codepage.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

void CheckSjis(const std::string& sjis) {
    std::string utf8 = "stale";
    if (!SjisToUtf8(sjis, utf8)) {
        FuzzCheck(utf8.empty());
        return;
    }
    std::string back = "stale";
    FuzzCheck(Utf8ToSjis(utf8, back));
    std::string again;
    FuzzCheck(SjisToUtf8(back, again) && again == utf8);
    FuzzCheck(SjisEqualNoCase(sjis, back) == SjisEqualNoCase(back, sjis));
}

void CheckUtf8(const std::string& utf8) {
    std::string sjis = "stale";
    if (!Utf8ToSjis(utf8, sjis)) {
        FuzzCheck(sjis.empty());
        return;
    }
    std::string back;
    FuzzCheck(SjisToUtf8(sjis, back));
    std::string again;
    FuzzCheck(Utf8ToSjis(back, again) && again == sjis);
}

// Case is ignored for single-byte letters only: the second byte of a
// double-byte character is compared exactly even where it looks like one.
void CheckComparison(const std::string& a, const std::string& b) {
    FuzzCheck(SjisEqualNoCase(a, a));
    FuzzCheck(SjisEqualNoCase(a, b) == SjisEqualNoCase(b, a));
    if (SjisEqualNoCase(a, b)) FuzzCheck(a.size() == b.size());
    std::string upper = a;
    for (size_t at = 0; at < upper.size(); ++at) {
        const auto byte = static_cast<BYTE>(upper[at]);
        if (IsDBCSLeadByte(byte)) {
            ++at;
        } else if (byte >= 'a' && byte <= 'z') {
            upper[at] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    FuzzCheck(SjisEqualNoCase(a, upper));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    for (int value = 0; value < 256; ++value) {
        const bool isLead = (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
        FuzzCheck((IsDBCSLeadByte(static_cast<BYTE>(value)) != FALSE) == isLead);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    const std::string whole(reinterpret_cast<const char*>(data), size);
    CheckSjis(whole);
    CheckUtf8(whole);
    FuzzedDataProvider input(data, size);
    const std::string a = input.ConsumeRandomLengthString(256);
    const std::string b = input.ConsumeRemainingBytesAsString();
    CheckComparison(a, b);
    return 0;
}
