// tests/fuzz/plugin_block_fuzz.cpp: the stored record of a card object of
// each shipped library's classes, read as a card reads its object list.
// The first byte picks the class; the rest is the record after its header
// (its chunks: the settings, the class's own, the text and the stream).
// A record either makes no object or an object whose own record reads
// back as an object again, the same length the second time.
#include <algorithm>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/memory/failure.h"
#include "core/selectors.h"
#include "stack/parts.h"
#include "tests/fuzz/fuzz_environment.h"
#include "tests/fuzz/stack_session.h"

namespace {

constexpr size_t kMaxInput = 1 << 17;

// Every card object class the shipped libraries add.
constexpr uint32_t kClasses[] = {
    FourCharCode("+BUT"), FourCharCode("+TXT"), FourCharCode("+RGr"), FourCharCode("+BiO"), FourCharCode("GRPO"),
    FourCharCode("PALT"), FourCharCode(">LST"), FourCharCode("DSHT"), 0x00001269,           FourCharCode("MOOV"),
    FourCharCode("SOND"), FourCharCode("PATH"), FourCharCode("TMER"),
};
constexpr size_t kClassCount = sizeof kClasses / sizeof kClasses[0];

void PutBe32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// The object's record written out: null when it writes none.
Handle WrittenRecord(ObjectHandle object) {
    const int32_t length = WriteObjectRecord(object, true, nullptr, 0, 0);
    if (length <= 0) return nullptr;
    Handle record = AllocateHandle(length);
    FuzzCheck(record != nullptr);
    FuzzCheck(WriteObjectRecord(object, false, record, 0, 0) == length);
    return record;
}

// Reads the record as an object; the object's own record must read back,
// and write the same length again.
void ReadAndWriteBack(Handle record) {
    ObjectHandle object = ObjectFromRecordHandle(record);
    if (object == nullptr) return;

    Handle first = WrittenRecord(object);
    Send(object, msgDispose);
    if (first == nullptr) return;
    ObjectHandle again = ObjectFromRecordHandle(first);
    FuzzCheck(again != nullptr);
    Handle second = WrittenRecord(again);
    Send(again, msgDispose);
    FuzzCheck(second != nullptr && HandleSize(second) == HandleSize(first));
    FreeHandle(first);
    FreeHandle(second);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    StartStackSession();
    // Objects are read on a card of an open stack, as in the player.
    std::ifstream seed(QRV_FUZZ_SEEDS "/card_parts/every_class", std::ios::binary);
    const std::vector<uint8_t> stack{std::istreambuf_iterator<char>(seed), {}};
    FuzzCheck(GoToFuzzStack(stack.data(), stack.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kMaxInput) return 0;
    const uint32_t classCode = kClasses[data[0] % kClassCount];
    const size_t body = size - 1;
    const auto length = static_cast<int32_t>((kObjectRecordHeaderBytes + body + 15) / 16 * 16);
    Handle record = AllocateHandle(length);
    FuzzCheck(record != nullptr);
    auto* bytes = static_cast<uint8_t*>(HandleData(record));
    PutBe32(bytes, classCode);
    PutBe32(bytes + 4, static_cast<uint32_t>(length));
    PutBe32(bytes + 8, kObjectRecordVersion);
    PutBe32(bytes + 12, 1);
    std::copy(data + 1, data + size, bytes + kObjectRecordHeaderBytes);
    std::fill(bytes + kObjectRecordHeaderBytes + body, bytes + length, 0);
    // A card reads its objects inside the go's failure frame.
    RunProtected([&] { ReadAndWriteBack(record); });
    FreeHandle(record);
    return 0;
}
