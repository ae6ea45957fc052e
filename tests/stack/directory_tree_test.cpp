/*
 * Tests a directory tree of keys and values kept in node blocks of an open stack: where it splits,
 * how keys sort, how entries are deleted and what damaged nodes answer. The tests change a tree
 * through Insert and Delete, which keep the root and first leaf numbers current in a Tree, then
 * check it by Lookup or by loading nodes and reading their fields. A Tree holds only block
 * numbers, so it is of use only with the stack it was built on. A long random run compares the
 * same calls with a std::map.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <string>

#include "stack/record_directory.h"
#include "tests/stack/stack_fixture.h"

namespace {

using Key = std::array<uint8_t, kNameKeyLength>;

// A tree and the two numbers its owner keeps, as a directory anchor does.
struct Tree {
    int32_t keyLength;
    uint32_t root = 0;
    uint32_t firstLeaf = 0;
};

class DirectoryTrees : public StackFileTest {
protected:
    void SetUp() override {
        StackFileTest::SetUp();
        ASSERT_EQ(CreateStack(), kNoError);
    }

    // Big-endian bytes sort as the number does, and the unused rest of the key stays zero, so
    // whole keys can be compared and used in a map.
    static Key IdKey(uint32_t id) {
        Key key{};
        WriteBe32(key.data(), id);
        return key;
    }
    static Key NameKey(const std::string& name) {
        // The length is a single byte, so a name may have at most 255 characters here; the cut to
        // the stored length comes later.
        uint8_t pascal[256] = {static_cast<uint8_t>(name.size())};
        std::copy(name.begin(), name.end(), pascal + 1);
        uint8_t field[kNameFieldSize];
        MakeNameField(pascal, field);
        Key key{};
        MakeNameKey(FourCharCode("CRDH"), field, key.data());
        return key;
    }

    ErrorCode Insert(Tree& tree, const Key& key, uint32_t value) {
        bool rootChanged = false;
        ErrorCode code = DirectoryInsert(stack_, value, key.data(), tree.keyLength, &tree.root, &rootChanged);
        // The first insert makes a root that is also the only leaf, so its number becomes
        // firstLeaf. Later root changes leave firstLeaf alone, as a split keeps the old leaf on
        // the left.
        if (code == kNoError && rootChanged && tree.firstLeaf == 0) tree.firstLeaf = tree.root;
        return code;
    }
    ErrorCode Lookup(const Tree& tree, const Key& key, uint32_t* value) {
        if (tree.root == 0) return kStoreNotFound;
        return DirectoryLookup(stack_, tree.root, key.data(), tree.keyLength, value);
    }
    // Deletes by value, not by key, and the search is given the first leaf, so firstLeaf must be
    // right. When the last entry goes the new root is 0, and firstLeaf is cleared with it so that
    // the next Insert can set it again.
    ErrorCode Delete(Tree& tree, uint32_t value) {
        bool rootChanged = false;
        uint32_t newRoot = 0;
        ErrorCode code = DirectoryDeleteValue(stack_, tree.firstLeaf, value, tree.keyLength, &rootChanged, &newRoot);
        if (code == kNoError && rootChanged) {
            tree.root = newRoot;
            if (newRoot == 0) tree.firstLeaf = 0;
        }
        return code;
    }
    Handle Node(uint32_t number, int32_t keyLength) {
        Handle node = nullptr;
        EXPECT_EQ(LoadDirectoryNode(stack_, number, keyLength, &node), kNoError) << number;
        if (node != nullptr) ReleaseBlock(stack_, number);
        return node;
    }
    static uint32_t Field(Handle node, int32_t at) { return ReadBe32(BlockBytes(node) + at); }
    // An entry is k key bytes and then a four-byte value. With k = 4, entry 1 starts 8 bytes past
    // kNodeEntriesAt and its value 12 bytes past it.
    static uint32_t ValueAt(Handle node, int32_t index, int32_t k) {
        return Field(node, kNodeEntriesAt + index * (k + 4) + k);
    }
    static Key KeyAt(Handle node, int32_t index, int32_t k) {
        Key key{};
        std::copy_n(BlockBytes(node) + kNodeEntriesAt + index * (k + 4), k, key.begin());
        return key;
    }
};

}  // namespace

// Seven keys split 3, 1, 3: a to c stay in the left leaf, d goes up, and e to g fill the new right
// leaf. The root's entry for d carries the right child's number, so d's own value 103 sits in the
// first field of the right leaf; in the root that field holds the left child.
TEST_F(DirectoryTrees, SevenNamesSplitTheLeafUnderTheFourth) {
    Tree tree{kNameKeyLength};
    const std::string names[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (uint32_t i = 0; i < 7; ++i) ASSERT_EQ(Insert(tree, NameKey(names[i]), 100 + i), kNoError);
    Handle root = Node(tree.root, kNameKeyLength);
    EXPECT_EQ(Field(root, kNodeLeafAt), 0u);
    ASSERT_EQ(Field(root, kNodeCountAt), 1u);
    EXPECT_EQ(KeyAt(root, 0, kNameKeyLength), NameKey("d"));
    uint32_t leftNumber = Field(root, kNodeFirstAt);
    uint32_t rightNumber = ValueAt(root, 0, kNameKeyLength);
    EXPECT_EQ(leftNumber, tree.firstLeaf) << "the first leaf stays";
    Handle left = Node(leftNumber, kNameKeyLength);
    Handle right = Node(rightNumber, kNameKeyLength);
    EXPECT_EQ(Field(left, kNodeCountAt), 3u);
    EXPECT_EQ(Field(right, kNodeCountAt), 3u);
    EXPECT_EQ(Field(right, kNodeFirstAt), 103u) << "the separator's value";
    EXPECT_EQ(KeyAt(right, 0, kNameKeyLength), NameKey("e"));
    EXPECT_EQ(Field(left, kNodeNextAt), rightNumber);
    EXPECT_EQ(Field(right, kNodePreviousAt), leftNumber);
    EXPECT_EQ(Field(left, kNodeParentAt), tree.root);
    EXPECT_EQ(Field(right, kNodeParentAt), tree.root);
    EXPECT_EQ(Field(root, kNodeParentAt), 0u);
    uint32_t value = 0;
    ASSERT_EQ(Lookup(tree, NameKey("d"), &value), kNoError);
    EXPECT_EQ(value, 103u);
    for (uint32_t i = 0; i < 7; ++i) {
        ASSERT_EQ(Lookup(tree, NameKey(names[i]), &value), kNoError) << names[i];
        EXPECT_EQ(value, 100 + i);
    }
    EXPECT_EQ(Lookup(tree, NameKey("h"), &value), kStoreNotFound);
    EXPECT_EQ(Insert(tree, NameKey("c"), 999), kStoreKeyTaken);
}

// Sixty entries split into 29, one separator and 30. The 30th key is 300 and its value 30, which
// the right leaf keeps in its first field.
TEST_F(DirectoryTrees, SixtyIdsMakeLeavesOf29And30) {
    Tree tree{kIdKeyLength};
    for (uint32_t id = 1; id <= 60; ++id) ASSERT_EQ(Insert(tree, IdKey(id * 10), id), kNoError);
    Handle root = Node(tree.root, kIdKeyLength);
    ASSERT_EQ(Field(root, kNodeCountAt), 1u);
    EXPECT_EQ(KeyAt(root, 0, kIdKeyLength), IdKey(300)) << "the 30th of the 60 goes up";
    EXPECT_EQ(Field(Node(Field(root, kNodeFirstAt), kIdKeyLength), kNodeCountAt), 29u);
    Handle right = Node(ValueAt(root, 0, kIdKeyLength), kIdKeyLength);
    EXPECT_EQ(Field(right, kNodeCountAt), 30u);
    EXPECT_EQ(Field(right, kNodeFirstAt), 30u);
}

// In a name key the length byte comes before the characters, so b sorts before aa. The pair 0x7F
// and 0x80 would turn round if bytes were signed, and 0xFF and 0x100 if the number were stored low
// byte first.
TEST_F(DirectoryTrees, KeysCompareAsUnsignedBytesLengthFirst) {
    EXPECT_LT(CompareKeyBytes(NameKey("b").data(), NameKey("aa").data(), kNameKeyLength), 0);
    EXPECT_LT(CompareKeyBytes(NameKey("B").data(), NameKey("b").data(), kNameKeyLength), 0);
    EXPECT_LT(CompareKeyBytes(IdKey(0x7F).data(), IdKey(0x80).data(), kIdKeyLength), 0);
    EXPECT_LT(CompareKeyBytes(IdKey(0xFF).data(), IdKey(0x100).data(), kIdKeyLength), 0);
    Tree tree{kNameKeyLength};
    ASSERT_EQ(Insert(tree, NameKey("aa"), 1), kNoError);
    ASSERT_EQ(Insert(tree, NameKey("b"), 2), kNoError);
    ASSERT_EQ(Insert(tree, NameKey("B"), 3), kNoError);
    Handle leaf = Node(tree.root, kNameKeyLength);
    EXPECT_EQ(KeyAt(leaf, 0, kNameKeyLength), NameKey("B"));
    EXPECT_EQ(KeyAt(leaf, 1, kNameKeyLength), NameKey("b"));
    EXPECT_EQ(KeyAt(leaf, 2, kNameKeyLength), NameKey("aa"));
}

// The length is at offset 4, so the 63rd character is at 67. Names alike in their first 63
// characters therefore share a key.
TEST_F(DirectoryTrees, NamesAreCutTo63Characters) {
    std::string longName(80, 'x');
    Key key = NameKey(longName);
    EXPECT_EQ(key[4], 63);
    EXPECT_EQ(key[4 + 63], 'x');
    EXPECT_EQ(NameKey(longName), NameKey(std::string(63, 'x')));
}

TEST_F(DirectoryTrees, DeletingASeparatorPutsTheNextKeyInItsPlace) {
    Tree tree{kNameKeyLength};
    const std::string names[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (uint32_t i = 0; i < 7; ++i) ASSERT_EQ(Insert(tree, NameKey(names[i]), 100 + i), kNoError);
    // Value 103 belongs to d, the separator in the root, not to an entry of a leaf.
    ASSERT_EQ(Delete(tree, 103), kNoError);
    uint32_t value = 0;
    EXPECT_EQ(Lookup(tree, NameKey("d"), &value), kStoreNotFound);
    for (uint32_t i : {0u, 1u, 2u, 4u, 5u, 6u}) {
        ASSERT_EQ(Lookup(tree, NameKey(names[i]), &value), kNoError) << names[i];
        EXPECT_EQ(value, 100 + i);
    }
    EXPECT_EQ(Delete(tree, 103), kStoreMissing);
    for (uint32_t i : {0u, 1u, 2u, 4u, 5u, 6u}) ASSERT_EQ(Delete(tree, 100 + i), kNoError) << i;
    EXPECT_EQ(tree.root, 0u);
    EXPECT_EQ(tree.firstLeaf, 0u);
}

TEST_F(DirectoryTrees, RandomChangesAgreeWithAnOrderedMap) {
    struct Row { int32_t keyLength; int operations; uint32_t keySpace; };
    const Row rows[] = {{kIdKeyLength, 6000, 3000}, {kNameKeyLength, 1500, 400}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyLength);
        CloseStack();
        ASSERT_EQ(CreateStack(), kNoError);
        std::mt19937 random(12345);
        Tree tree{row.keyLength};
        std::map<Key, uint32_t> model;
        std::map<uint32_t, Key> byValue;
        uint32_t nextValue = 1;
        auto keyOf = [&](uint32_t n) {
            return row.keyLength == kIdKeyLength ? IdKey(n) : NameKey("card " + std::to_string(n));
        };
        for (int step = 0; step < row.operations; ++step) {
            uint32_t n = random() % row.keySpace;
            Key key = keyOf(n);
            // Below 30 keys every step inserts; from there on about three in five do, so the tree
            // grows and the delete branch never meets an empty model.
            bool inserting = model.size() < 30 || random() % 5 < 3;
            if (inserting) {
                ErrorCode code = Insert(tree, key, nextValue);
                if (model.count(key) != 0) {
                    ASSERT_EQ(code, kStoreKeyTaken) << step;
                } else {
                    ASSERT_EQ(code, kNoError) << step;
                    model[key] = nextValue;
                    byValue[nextValue] = key;
                    // Each value is used for one entry only, because Delete finds its entry by the
                    // value.
                    ++nextValue;
                }
            } else {
                // Takes the first key at or after the random one, wrapping to the smallest, so
                // each delete step has an entry to remove.
                auto it = model.lower_bound(key);
                if (it == model.end()) it = model.begin();
                uint32_t value = it->second;
                ASSERT_EQ(Delete(tree, value), kNoError) << step;
                byValue.erase(value);
                model.erase(it);
                ASSERT_EQ(Delete(tree, value), kStoreMissing) << step;
            }
            if (step % 250 == 0 || step == row.operations - 1) {
                for (const auto& [k, v] : model) {
                    uint32_t found = 0;
                    ASSERT_EQ(Lookup(tree, k, &found), kNoError) << step;
                    ASSERT_EQ(found, v) << step;
                }
                for (uint32_t probe = 0; probe < row.keySpace; probe += 7) {
                    if (model.count(keyOf(probe)) != 0) continue;
                    uint32_t found = 0;
                    ErrorCode code = Lookup(tree, keyOf(probe), &found);
                    ASSERT_EQ(code, kStoreNotFound) << step;
                }
            }
        }
        // Emptying the tree leaves nothing.
        for (const auto& [v, k] : byValue) ASSERT_EQ(Delete(tree, v), kNoError);
        EXPECT_EQ(tree.root, 0u);
        EXPECT_EQ(tree.firstLeaf, 0u);
    }
}

TEST_F(DirectoryTrees, DamagedNodesAnswerTheirCodes) {
    Tree tree{kIdKeyLength};
    for (uint32_t id = 1; id <= 60; ++id) ASSERT_EQ(Insert(tree, IdKey(id), id), kNoError);
    Handle root = Node(tree.root, kIdKeyLength);
    uint32_t leftNumber = Field(root, kNodeFirstAt);
    Handle left = Node(leftNumber, kIdKeyLength);
    uint32_t value = 0;

    // A child link back to the root loops.
    WriteBe32(BlockBytes(root) + kNodeFirstAt, tree.root);
    // Keys 1 and 0 lie below the separator 30, so both calls follow the changed link.
    EXPECT_EQ(Lookup(tree, IdKey(1), &value), kStoreBrokenTree);
    EXPECT_EQ(Insert(tree, IdKey(0), 500), kStoreBrokenTree);
    WriteBe32(BlockBytes(root) + kNodeFirstAt, leftNumber);

    // A leaf level that loops back on itself.
    uint32_t rightNumber = Field(left, kNodeNextAt);
    Handle right = Node(rightNumber, kIdKeyLength);
    WriteBe32(BlockBytes(right) + kNodeNextAt, leftNumber);
    // No entry has the value 99999, so the search runs on past the right leaf and comes back to
    // the left one.
    EXPECT_EQ(Delete(tree, 99999), kStoreBrokenTree);
    WriteBe32(BlockBytes(right) + kNodeNextAt, 0);

    // A leaf of this tree splits at sixty entries, so it never holds that many. This check comes
    // last because the count is not put back: the node is dropped from the cache instead.
    WriteBe32(BlockBytes(left) + kNodeCountAt, 60);
    EXPECT_EQ(Lookup(tree, IdKey(1), &value), kStoreBadNode);
    EXPECT_EQ(SlotOf(leftNumber), -1) << "a damaged node leaves the cache";
}
