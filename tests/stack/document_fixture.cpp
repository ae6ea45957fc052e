/*
 * Gives document tests their registered classes, stacks, backgrounds and card objects, and takes
 * them down again. SetUp registers the classes on top of the parts fixture; the helpers that make
 * objects put them in owned_, which TearDown walks to dispose of those still live. The record
 * helpers write, add and read back record bytes, while Get and Set send property messages under
 * protection and turn a raised code into an answer.
 */
#include "tests/stack/document_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A point with h 10 and v 20 becomes the text 10,20, which Get can then answer.
void AccumulatePoint(CoordPoint point) {
    PartTest::Accumulator() = std::to_string(point.h) + "," + std::to_string(point.v);
}

// The engine's point conversion refuses every text the background's own
// reading does not take.
CoordPoint RefusePoint(const ScriptValue*) {
    RaiseFailure(kScriptErrorNotPoint);
    return {};
}

}  // namespace

void DocumentTest::SetUp() {
    PartTest::SetUp();
    ASSERT_NE(RegisterBackgroundClass(), nullptr);
    ASSERT_NE(RegisterCardClass(), nullptr);
    ASSERT_NE(RegisterCardObjectClass(), nullptr);
    // Comes after the card object class, which is its superclass unless a derived fixture names
    // another.
    ASSERT_NE(RegisterPlaceholderObjectClass(PlaceholderSuperclass()), nullptr);
    for (uint32_t code : {kBitmapClassCode, kMpegClassCode, kDyuvClassCode}) {
        ASSERT_NE(RegisterPictureLayerClass(code), nullptr);
    }
    InstallScriptServices(ScriptServices{.valueToPoint = RefusePoint, .setAccumulatorPoint = AccumulatePoint});
    ResetOpenBackgrounds();
    ResetOpenCards();
}

void DocumentTest::TearDown() {
    // Cards first, as their saves write their backgrounds' objects' data;
    // then backgrounds, whose saves need their stacks.
    for (ObjectHandle part : owned_) {
        // A part may have been disposed of by its test or along with another part, so each is
        // checked just before the send.
        if (IsLiveObject(part) && IsKindOf(part, kCardClassCode)) Send(part, msgDispose);
    }
    for (ObjectHandle part : owned_) {
        if (IsLiveObject(part) && !IsKindOf(part, kStackClassCode)) Send(part, msgDispose);
    }
    ResetOpenBackgrounds();
    ResetOpenCards();
    PartTest::TearDown();
}

ObjectHandle DocumentTest::NewOpenStack(const std::string& name) {
    RecordStoreHandle store = nullptr;
    EXPECT_EQ(StoreCreate(Dos(name).c_str(), &store, nullptr), kNoError);
    EXPECT_EQ(StoreClose(store), kNoError);
    ObjectHandle stack = NewStackObject(Dos(name).c_str(), false);
    EXPECT_NE(stack, nullptr);
    owned_.push_back(stack);
    EXPECT_EQ(Send(stack, msgOpen), 0);
    return stack;
}

void DocumentTest::SetBackgroundIds(ObjectHandle stack, const std::vector<int32_t>& ids) {
    Handle list = StackOf(stack)->backgroundIDs;
    // The size is in bytes, so three IDs need 12. The data pointer is taken after the resize,
    // which may move the block, and the count has to change together with the list.
    ASSERT_EQ(ResizeHandle(list, static_cast<int32_t>(ids.size() * sizeof(int32_t))), 0);
    std::memcpy(HandleData(list), ids.data(), ids.size() * sizeof(int32_t));
    StackOf(stack)->backgroundCount = static_cast<int32_t>(ids.size());
}

ObjectHandle DocumentTest::NewBackground(ObjectHandle stack, int32_t id) {
    ObjectHandle background = NewBackgroundObject(stack, id);
    EXPECT_NE(background, nullptr);
    owned_.push_back(background);
    return background;
}

ObjectHandle DocumentTest::NewCardObject(uint32_t classCode, int16_t number) {
    ObjectHandle object = NewObject(classCode);
    EXPECT_NE(object, nullptr);
    HeaderOf(object)->objectNumber = number;
    owned_.push_back(object);
    return object;
}

std::vector<uint8_t> DocumentTest::Closed(std::vector<uint8_t> record) {
    AddChunk(record, "TAIL", {});
    return record;
}

// Writes the part twice from offset 0. The first pass only measures: it must leave the block empty
// and answer the size the second one writes. The copy is cut to that size, so spare room in the
// block is not compared.
std::vector<uint8_t> DocumentTest::RecordIn(ObjectHandle part, intptr_t mode) {
    Handle block = AllocateHandle(0);
    intptr_t measured = WritePartRecord(part, true, block, 0, mode);
    EXPECT_EQ(HandleSize(block), 0) << "measuring wrote";
    intptr_t written = WritePartRecord(part, false, block, 0, mode);
    EXPECT_EQ(measured, written);
    std::vector<uint8_t> bytes = BytesOf(block);
    bytes.resize(static_cast<size_t>(written));
    FreeHandle(block);
    return bytes;
}

void DocumentTest::AddRecord(RecordStoreHandle store, uint32_t type, uint32_t id, const std::string& name,
                             const std::vector<uint8_t>& content) {
    Handle buffer = nullptr;
    ASSERT_EQ(NewRecordBuffer(type, static_cast<uint32_t>(content.size()), 0, &buffer), kNoError);
    // The content goes after the buffer's leading kRecordContentStart bytes, which are not counted
    // in the size asked for above.
    std::memcpy(static_cast<uint8_t*>(HandleData(buffer)) + kRecordContentStart, content.data(), content.size());
    RecordKey key{};
    key.type = type;
    key.id = id;
    key.position = kAppendPosition;
    CToPascalLimited(name.c_str(), key.name, sizeof key.name);
    RecordRefHandle ref = nullptr;
    ASSERT_EQ(RecordAdd(store, key, &ref, buffer), kNoError);
    RecordRefDispose(ref);
}

std::vector<uint8_t> DocumentTest::StoredRecord(RecordStoreHandle store, uint32_t type, uint32_t id) {
    RecordDescriptor descriptor;
    InitRecordDescriptor(&descriptor);
    descriptor.kind = kFindById;
    descriptor.type = type;
    descriptor.id = id;
    RecordRefHandle ref = nullptr;
    Handle buffer = nullptr;
    EXPECT_EQ(RecordFind(store, descriptor, &ref, &buffer), kNoError);
    std::vector<uint8_t> bytes;
    if (buffer != nullptr) {
        const auto* data = static_cast<const uint8_t*>(HandleData(buffer)) + kRecordContentStart;
        int32_t size = HandleSize(buffer) - kRecordContentStart;
        int32_t at = 0;
        // Each chunk has a 12-byte head with the tag at 0 and the content length at 4, so a chunk
        // of 8 content bytes moves the position by 20. Stopping after TAIL leaves out whatever the
        // buffer holds behind it.
        while (at + 12 <= size) {
            uint32_t tag = ReadBe32(data + at);
            at += 12 + static_cast<int32_t>(ReadBe32(data + at + 4));
            if (tag == kTagTail) break;
        }
        bytes.assign(data, data + at);
        RecordRelease(ref, buffer);
    }
    RecordRefDispose(ref);
    return bytes;
}

std::string DocumentTest::Get(ObjectHandle part, const char* property, const char* modifier) {
    // Set first, so a getter that puts nothing in the accumulator shows as (none) and not as the
    // value of an earlier call.
    Accumulator() = "(none)";
    int16_t code = RunProtected([&] {
        Send(part, msgGetProperty, Atom(property), modifier != nullptr ? Atom(modifier) : -1, -1);
    });
    return code != 0 ? "error " + std::to_string(code) : Accumulator();
}

int16_t DocumentTest::Set(ObjectHandle part, const char* property, const std::string& text, int32_t element) {
    std::vector<uint8_t> value = Pascal(text);
    return RunProtected([&] { Send(part, msgSetProperty, Atom(property), Value(value), element); });
}
