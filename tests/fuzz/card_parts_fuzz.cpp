// tests/fuzz/card_parts_fuzz.cpp: any bytes as a stack file gone to in the
// player, every shipped library loaded: the stack, background and card
// records, their object lists and the background data of each card are
// read as going to each card reads them. A go either refuses or reaches a
// card; each object of either layer writes a record that reads back as an
// object, and gives its stream.
#include <algorithm>

#include "core/memory/failure.h"
#include "core/selectors.h"
#include "stack/parts.h"
#include "tests/fuzz/fuzz_environment.h"
#include "tests/fuzz/stack_session.h"

namespace {

constexpr size_t kMaxInput = 1 << 18;
constexpr int32_t kMaxCards = 12;
constexpr int32_t kMaxObjects = 64;

void CheckRecordRoundTrip(ObjectHandle object) {
    const int32_t length = WriteObjectRecord(object, true, nullptr, 0, 0);
    if (length <= 0) return;
    Handle record = AllocateHandle(length);
    FuzzCheck(record != nullptr);
    FuzzCheck(WriteObjectRecord(object, false, record, 0, 0) == length);
    ObjectHandle copy = ObjectFromRecordHandle(record);
    FreeHandle(record);
    FuzzCheck(copy != nullptr);
    Send(copy, msgDispose);
}

void VisitObjects(ObjectHandle card, bool backgroundLayer) {
    const int32_t count = std::min(CountLayerObjects(card, backgroundLayer), kMaxObjects);
    for (int32_t n = 1; n <= count; ++n) {
        ObjectHandle object = LayerObject(card, backgroundLayer, n);
        if (object == nullptr) continue;
        PascalString name;
        name[0] = 0;
        Send(object, msgGetName, name);
        Handle stream = AllocateHandle(0);
        RunProtected([&] {
            const auto length = static_cast<int32_t>(Send(object, msgWriteObjectStream, 1, stream, 0));
            if (length > 0 && ResizeHandle(stream, length) == 0) Send(object, msgWriteObjectStream, 0, stream, 0);
        });
        FreeHandle(stream);
        CheckRecordRoundTrip(object);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    StartStackSession();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    if (!GoToFuzzStack(data, size)) return 0;
    const int32_t cards = std::min(StackOf(CurrentStackPart())->cardCount, kMaxCards);
    for (int32_t number = 1; number <= cards; ++number) {
        if (!GoToCardNumber(number)) continue;
        ObjectHandle card = CurrentCardPart();
        VisitObjects(card, false);
        VisitObjects(card, true);
    }
    return 0;
}
