// tests/fuzz/dates_fuzz.cpp: dates and collation on arbitrary numbers and
// bytes. Seconds become dates whose fields are in range and that count back
// to the same seconds; any broken-down date counts to some seconds; dates
// are formatted from any format record and from a names record whose names
// fit their 16-byte fields; and the collation order of two texts is
// antisymmetric and agrees with its equality test.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "core/numbers/dates.h"
#include "core/numbers/intl_records.h"
#include "core/bytes/pascal_string.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

void CheckSeconds(uint32_t seconds) {
    DateTimeRecord date {};
    int32_t days = SecondsToDate(seconds, &date);
    FuzzCheck(days == static_cast<int32_t>(seconds / 86400));
    FuzzCheck(date.year >= 1904 && date.year <= 2040);
    FuzzCheck(date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31);
    FuzzCheck(date.hour >= 0 && date.hour < 24 && date.minute >= 0 && date.minute < 60);
    FuzzCheck(date.second >= 0 && date.second < 60 && date.weekday >= 1 && date.weekday <= 7);
    uint32_t back = 0;
    DateToSeconds(date, &back);
    FuzzCheck(back == seconds);
}

// A names record as the resources hold it: each name a PascalString in
// its field.
IntlNamesRecord NamesFrom(FuzzedDataProvider& input) {
    IntlNamesRecord names {};
    std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(sizeof names);
    bytes.resize(sizeof names);
    std::memcpy(&names, bytes.data(), sizeof names);
    for (auto& name : names.dayNames) name[0] = static_cast<uint8_t>(name[0] % 16);
    for (auto& name : names.monthNames) name[0] = static_cast<uint8_t>(name[0] % 16);
    return names;
}

void CheckForms(FuzzedDataProvider& input) {
    IntlFormatRecord format {};
    std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(sizeof format);
    bytes.resize(sizeof format);
    std::memcpy(&format, bytes.data(), sizeof format);
    IntlNamesRecord names = NamesFrom(input);
    const auto seconds = input.ConsumeIntegral<uint32_t>();
    PascalString text;
    for (int16_t form : {kShortDate, kLongDate, kAbbreviatedDate, int16_t {7}}) {
        FormatDateFromRecords(seconds, form, format, names, text);
    }
    FormatTimeFromRecord(seconds, input.ConsumeBool(), format, text);
}

void CheckCollation(FuzzedDataProvider& input) {
    std::vector<uint8_t> a = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 300));
    std::vector<uint8_t> b = input.ConsumeRemainingBytes<uint8_t>();
    const auto lengthA = static_cast<int32_t>(a.size()), lengthB = static_cast<int32_t>(b.size());
    int16_t order = CollateCompare(a.data(), b.data(), lengthA, lengthB);
    FuzzCheck(order >= -1 && order <= 1);
    FuzzCheck(CollateCompare(b.data(), a.data(), lengthB, lengthA) == -order);
    FuzzCheck(CollateCompare(a.data(), a.data(), lengthA, lengthA) == 0);
    int16_t strict = CollateOrder(a.data(), b.data(), lengthA, lengthB);
    FuzzCheck(CollateOrder(b.data(), a.data(), lengthB, lengthA) == -strict);
    CollateDiffers(a.data(), b.data(), lengthA, lengthB);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    FuzzedDataProvider input(data, size);
    CheckSeconds(input.ConsumeIntegral<uint32_t>());
    DateTimeRecord date {};
    date.year = input.ConsumeIntegral<int16_t>();
    date.month = input.ConsumeIntegral<int16_t>();
    date.day = input.ConsumeIntegral<int16_t>();
    date.hour = input.ConsumeIntegral<int16_t>();
    date.minute = input.ConsumeIntegral<int16_t>();
    date.second = input.ConsumeIntegral<int16_t>();
    uint32_t seconds = 0;
    DateToSeconds(date, &seconds);
    CheckForms(input);
    CheckCollation(input);
    return 0;
}
