// tests/plugins/stored_fields_test.cpp: a record of plain fields written
// after, and read from behind, a stand-in card object's block through the
// host's real stream calls, and the install tables registered with the host.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/libraries/host_services.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "host/host_services.h"
#include "plugins/common/install_support.h"
#include "plugins/common/stored_fields.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The stored order is not the declared order, and notStored is left out.
struct Sample {
    // The widths add up to the stored size: 1 + 1 + 2 + 4 + 4 = 12 bytes, with no padding and
    // without notStored.
    uint8_t flag;
    int8_t align;
    int16_t font;
    uint32_t code;
    int32_t style;
    uint8_t notStored;
};
using SampleRecord =
    card_objects::StoredFields<&Sample::flag, &Sample::align, &Sample::font, &Sample::style, &Sample::code>;
static_assert(SampleRecord::kSize == 12);

// One global record stands for the instance data, so a test can set and inspect it directly.
Sample gSample;
// Passed as a template argument to the record functions. It ignores the object and leads each call
// to gSample.
Sample* SampleOf(intptr_t /*object*/) { return &gSample; }

// The card object's own part of the block: three bytes.
constexpr intptr_t kCardObjectLength = 3;
std::vector<Selector>& CardObjectCalls() {
    static std::vector<Selector> calls;
    return calls;
}
// Reports three bytes but neither writes nor reads them. The tests therefore check only the bytes
// behind those three and the returned lengths.
QRV_METHOD(StandInCardObject) {
    CardObjectCalls().push_back(selector);
    return kCardObjectLength;
}

class StoredFieldsTest : public ::testing::Test {
protected:
    // Memory and the object runtime come up before any class is made, and each class is created
    // after the one it names as its superclass: the root, then COBJ, then TPLG.
    void SetUp() override {
        ASSERT_EQ(InitMemoryServices(), kNoError);
        InitObjectRuntime();
        InstallHostLayerServices();
        BuildHostInterface();
        ASSERT_NE(CreateRootClass(), nullptr);
        ClassRecord* cardObject =
            CreateClass(FourCharCode("COBJ"), kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(cardObject, nullptr);
        // The methods go on COBJ and not on TPLG, so a call logged for a TPLG object shows that
        // the request went up to the superclass.
        AddMethod(cardObject, msgWriteObjectData, StandInCardObject);
        AddMethod(cardObject, msgReadObjectData, StandInCardObject);
        ASSERT_NE(CreateClass(FourCharCode("TPLG"), FourCharCode("COBJ"), sizeof(ClassRecord), 8, sizeof(RootHeader)),
                  nullptr);
        object = NewObject(FourCharCode("TPLG"));
        ASSERT_NE(object, nullptr);
        CardObjectCalls().clear();
        // Initialized in declared order, so 0x11335577 is code and -70000 is style, although the
        // stored order has style first.
        gSample = Sample{0xA5, -2, -300, 0x11335577, -70000, 9};
    }
    void TearDown() override {
        for (Handle block : blocks) FreeHandle(block);
        Send(object, msgDispose);
    }
    intptr_t Self() const { return reinterpret_cast<intptr_t>(object); }
    // An empty vector may have a null data pointer, so the copy is skipped for it. The handle is
    // noted in blocks, and TearDown frees it.
    Handle Block(const Bytes& bytes) {
        Handle block = AllocateHandle(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty()) std::memcpy(HandleData(block), bytes.data(), bytes.size());
        blocks.push_back(block);
        return block;
    }
    static Bytes BytesOf(Handle block) {
        const auto* data = static_cast<const uint8_t*>(HandleData(block));
        return Bytes(data, data + HandleSize(block));
    }
    ObjectHandle object = nullptr;
    std::vector<Handle> blocks;
};

// Big-endian, in the listed order: flag A5, align -2 as FE, font -300 as FED4, style -70000 as
// FFFEEE90, then code.
const Bytes kSampleBytes = {0xA5, 0xFE, 0xFE, 0xD4, 0xFF, 0xFE, 0xEE, 0x90, 0x11, 0x33, 0x55, 0x77};

TEST_F(StoredFieldsTest, TheRecordFollowsTheCardObjectsBlockInListedOrderAndWidths) {
    // Two bytes already in the block make the write start at offset 2 and not at 0.
    Handle block = Block({0xEE, 0xEE});
    const auto blockUnit = reinterpret_cast<intptr_t>(block);
    // With the flag 1 and no block, the call only answers the length, 3 + 12 = 15. The next call
    // writes and must answer the same.
    EXPECT_EQ((card_objects::WriteRecordAfterCardObject<SampleRecord, SampleOf>(Self(), 1, 0, 0)),
              kCardObjectLength + 12);
    EXPECT_EQ((card_objects::WriteRecordAfterCardObject<SampleRecord, SampleOf>(Self(), 0, blockUnit, 2)),
              kCardObjectLength + 12);
    const Bytes written = BytesOf(block);
    // 2 bytes from before, 3 of the card object and 12 of the record make 17.
    ASSERT_EQ(written.size(), 2 + kCardObjectLength + 12u);
    EXPECT_EQ(Bytes(written.begin() + 2 + kCardObjectLength, written.end()), kSampleBytes);
    // Both the length request and the write have to ask the card object for its part.
    EXPECT_EQ(CardObjectCalls(), (std::vector<Selector>{msgWriteObjectData, msgWriteObjectData}));
}

TEST_F(StoredFieldsTest, AReadTakesTheWholeRecordAndKeepsTheUnstoredField) {
    Bytes data(kCardObjectLength, 0);
    data.insert(data.end(), kSampleBytes.begin(), kSampleBytes.end());
    Handle block = Block(data);
    // Cleared first, so that the values checked below can come only from the block. The 9 has to
    // survive because notStored is not in the record.
    gSample = Sample{};
    gSample.notStored = 9;
    EXPECT_EQ((card_objects::ReadRecordAfterCardObject<SampleRecord, SampleOf, card_objects::NothingAfterRead>(
                  Self(), reinterpret_cast<intptr_t>(block), 0, 0, 0, 0, 0, 0, 0)),
              kCardObjectLength + 12);
    EXPECT_EQ(gSample.flag, 0xA5);
    EXPECT_EQ(gSample.align, -2);
    EXPECT_EQ(gSample.font, -300);
    EXPECT_EQ(gSample.style, -70000);
    EXPECT_EQ(gSample.code, 0x11335577u);
    EXPECT_EQ(gSample.notStored, 9);
}

TEST_F(StoredFieldsTest, ABlockThatDoesNotHoldTheWholeRecordChangesNoField) {
    // The copy is compared with the whole record after each refused read, so even a single field
    // changed early would show.
    const Sample before = gSample;
    struct Row {
        const char* what;
        size_t length;
        int64_t start;
    };
    // A start of 1 in a 12-byte block leaves 11 bytes, one too few. A start of -1 would begin in
    // front of the data.
    const Row rows[] = {{"one byte short", 11, 0}, {"before the block", 12, -1}, {"past the end", 12, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Handle block = Block(Bytes(row.length, 0x42));
        EXPECT_FALSE(
            (card_objects::ReadRecordAt<SampleRecord, SampleOf>(Self(), reinterpret_cast<intptr_t>(block), row.start)));
        EXPECT_EQ(std::memcmp(&gSample, &before, sizeof before), 0);
    }
    // A null block is refused like a short one.
    EXPECT_FALSE((card_objects::ReadRecordAt<SampleRecord, SampleOf>(Self(), 0, 0)));
    // Exactly 12 bytes are enough. The same fill now reaches the record, which shows that the rows
    // above would have changed it had they been read.
    Handle exact = Block(Bytes(12, 0x42));
    EXPECT_TRUE((card_objects::ReadRecordAt<SampleRecord, SampleOf>(Self(), reinterpret_cast<intptr_t>(exact), 0)));
    EXPECT_EQ(gSample.font, 0x4242);
}

}  // namespace
