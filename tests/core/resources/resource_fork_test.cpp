/*
 * Builds a minimal resource fork in memory and checks how the fork reader takes it, whole and
 * damaged. ParseFork looks for one resource type and fills a slot, and the slot is then handed to
 * ForkResourceData and ForkResourceName to reach a resource by its index. Parsing must therefore
 * succeed before the other two are called. The damaged forks are copies of the good one with a few
 * bytes changed, so the offsets used in the damage table depend on the layout GoodFork writes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources_internal.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

// A fork of one "STR#" resource, id 7, named "Hi", holding "abc":
//   0  header: data at 16, map at 24, lengths 8 and 53
//  16  data area: length 3, "abc"
//  24  map: 24 reserved bytes, type list at +28, name list at +50
//  52  type list: 1 type, "STR#", 1 resource, references at +10
//  62  reference: id 7, name at 0, data at 0
//  74  name list: 2, "Hi"
std::vector<uint8_t> GoodFork() {
    // 77 is the map's start plus its length, 24 + 53. The zero fill supplies the reserved bytes.
    std::vector<uint8_t> fork(77, 0);
    WriteBe32(&fork[0], 16);
    WriteBe32(&fork[4], 24);
    WriteBe32(&fork[8], 8);
    WriteBe32(&fork[12], 53);
    WriteBe32(&fork[16], 3);
    std::memcpy(&fork[20], "abc", 3);
    // Both offsets count from the start of the map: 24 + 28 = 52 for the types and 24 + 50 = 74
    // for the names.
    WriteBe16(&fork[24 + 24], 28);
    WriteBe16(&fork[24 + 26], 50);
    // Type and resource counts are stored less one, so 0 stands for one, here and at 58.
    WriteBe16(&fork[52], 0);
    std::memcpy(&fork[54], "STR#", 4);
    WriteBe16(&fork[58], 0);
    // Counted from the type list, not from the map: 52 + 10 = 62.
    WriteBe16(&fork[60], 10);
    WriteBe16(&fork[62], 7);
    WriteBe16(&fork[64], 0);
    // One attribute byte and a three-byte data offset; the damage table reaches the offset's high
    // byte at 67.
    WriteBe32(&fork[66], 0);
    fork[74] = 2;
    std::memcpy(&fork[75], "Hi", 2);
    return fork;
}

}  // namespace

TEST(ResourceFork, ReadsAGoodForksResource) {
    std::vector<uint8_t> fork = GoodFork();
    ResourceTypeSlot slot {};
    ASSERT_EQ(ParseFork(fork.data(), static_cast<uint32_t>(fork.size()), kStringListType, slot), kNoError);
    EXPECT_EQ(slot.lastIndex, 0);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(ForkResourceData(slot, 0, &data, &length));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "abc");
    PascalString name;
    ASSERT_TRUE(ForkResourceName(slot, 0, name));
    EXPECT_EQ(PascalText(name), "Hi");
    EXPECT_EQ(ParseFork(fork.data(), static_cast<uint32_t>(fork.size()), kIconType, slot), kResourceNotFound)
        << "a fork without the type";
}

TEST(ResourceFork, DamageAnswersNotFoundAndReadsNothingOutside) {
    // parses tells where the damage shows: false when ParseFork itself must refuse the fork, true
    // when only the bounds of the single resource are wrong.
    struct Row { const char* name; std::function<void(std::vector<uint8_t>&)> damage; bool parses; };
    const Row rows[] = {
        {"shorter than its header", [](std::vector<uint8_t>& f) { f.resize(12); }, false},
        {"a map past the end", [](std::vector<uint8_t>& f) { WriteBe32(&f[4], 70); }, false},
        {"a data area past the end", [](std::vector<uint8_t>& f) { WriteBe32(&f[0], 1000); }, false},
        {"a type list past the end", [](std::vector<uint8_t>& f) { WriteBe16(&f[48], 0xFFF0); }, false},
        {"a name list past the end", [](std::vector<uint8_t>& f) { WriteBe16(&f[50], 0xFFF0); }, false},
        {"more types than the list holds", [](std::vector<uint8_t>& f) { WriteBe16(&f[52], 40); f[54] = 'X'; }, false},
        {"more references than the fork holds", [](std::vector<uint8_t>& f) { WriteBe16(&f[58], 5); }, false},
        {"a reference list past the end", [](std::vector<uint8_t>& f) { WriteBe16(&f[60], 0x8000); }, false},
        {"a data length past the end", [](std::vector<uint8_t>& f) { WriteBe32(&f[16], 1000); }, true},
        {"a data offset past the end", [](std::vector<uint8_t>& f) { f[67] = 0x7F; }, true},
        {"a name past the end", [](std::vector<uint8_t>& f) { f[74] = 200; }, true},
        {"a name offset past the end", [](std::vector<uint8_t>& f) { WriteBe16(&f[64], 0x7000); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> fork = GoodFork();
        row.damage(fork);
        ResourceTypeSlot slot {};
        // The size is taken after the damage, so the shortened fork is passed as 12 bytes.
        ErrorCode parsed = ParseFork(fork.data(), static_cast<uint32_t>(fork.size()), kStringListType, slot);
        if (!row.parses) {
            EXPECT_EQ(parsed, kResourceNotFound);
            continue;
        }
        ASSERT_EQ(parsed, kNoError);
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        PascalString name;
        bool dataFits = ForkResourceData(slot, 0, &data, &length);
        bool nameFits = ForkResourceName(slot, 0, name);
        // Both readers are called for every fork that parses, but a row harms just one of them, so
        // at least one has to answer false. With a name length of 200, for instance, the data
        // still fits and the name must not.
        EXPECT_FALSE(dataFits && nameFits);
    }
}
