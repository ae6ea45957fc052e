// stack/directory_tree.cpp: the B-trees of a record directory. Keys are k
// unsigned bytes, values block numbers. When a full leaf splits, its middle
// entry goes up as a separator and the entry's value to offset 36 of the new
// right leaf: the value of every key held by an inner node lies at offset 36
// of the leftmost leaf to that key's right. Every operation keeps that rule.
//
// Nodes come from the file: a count past its node is refused on loading,
// and every walk is bounded (by kMaxTreeDepth, or by the block table for
// the leaf level), so that links that loop answer kStoreBrokenTree.
#include <cstring>

#include "stack/record_directory.h"
#include "stack/stack_internal.h"

namespace {

// The node buffer holds count + 1 entries of the longest key.
constexpr int32_t kNodeBufferSize = kDirectoryNodeSize + kNodeSpareBytes;

// Get and Set take a byte offset from the node's start and work on big-endian words; counts, links
// and entry values go through them, while keys are copied as raw bytes.
uint32_t Get(Handle node, int32_t at) { return ReadBe32(BlockBytes(node) + at); }
void Set(Handle node, int32_t at, uint32_t value) { WriteBe32(BlockBytes(node) + at, value); }
int32_t Count(Handle node) { return static_cast<int32_t>(Get(node, kNodeCountAt)); }
void SetCount(Handle node, int32_t count) { Set(node, kNodeCountAt, static_cast<uint32_t>(count)); }
bool IsLeaf(Handle node) { return Get(node, kNodeLeafAt) != 0; }

// An entry is its k key bytes followed by a 4-byte value. With k = 4 the entries lie 8 bytes
// apart, so entry 3 begins 24 bytes past kNodeEntriesAt. A different k for the same tree would put
// the slots elsewhere.
int32_t EntryAt(int32_t index, int32_t k) { return kNodeEntriesAt + index * (k + 4); }
uint8_t* KeyOf(Handle node, int32_t index, int32_t k) { return BlockBytes(node) + EntryAt(index, k); }
// In a leaf this is the stored block number; in an inner node it is the child whose keys lie above
// this entry's key and below the next one's.
uint32_t ValueOf(Handle node, int32_t index, int32_t k) { return Get(node, EntryAt(index, k) + k); }
void SetEntry(Handle node, int32_t index, const uint8_t* key, uint32_t value, int32_t k) {
    std::memmove(KeyOf(node, index, k), key, static_cast<size_t>(k));
    Set(node, EntryAt(index, k) + k, value);
}
// Moves count entries from slot `from` to slot `to` of the same node.
void MoveEntries(Handle node, int32_t from, int32_t to, int32_t count, int32_t k) {
    if (count <= 0) return;
    // Source and target overlap when a gap of a slot or two is opened or closed, hence memmove.
    std::memmove(KeyOf(node, to, k), KeyOf(node, from, k), static_cast<size_t>(count * (k + 4)));
}
// Clears the slots from `from` up to but not including `to`, so that entries which moved away do
// not stay behind in the block.
void ZeroEntries(Handle node, int32_t from, int32_t to, int32_t k) {
    if (to <= from) return;
    std::memset(KeyOf(node, from, k), 0, static_cast<size_t>((to - from) * (k + 4)));
}
void RemoveEntry(Handle node, int32_t index, int32_t k) {
    int32_t count = Count(node);
    MoveEntries(node, index + 1, index, count - index - 1, k);
    ZeroEntries(node, count - 1, count, k);
    SetCount(node, count - 1);
}

// A changed node goes back to the cache; one that cannot is thrown away,
// for the store's revert to read again.
ErrorCode PutNode(StackFileHandle stackFile, uint32_t number, Handle node) {
    // Either way the caller's hold ends here, so the handle must not be used after the call.
    ErrorCode code = WriteBackBlock(stackFile, number, node);
    if (code != kNoError) AbandonBlock(stackFile, number);
    return code;
}

// Equal: 0 with the entry's index and value. Otherwise kStoreNotFound with
// the child to descend into.
ErrorCode SearchNode(Handle node, const uint8_t* key, int32_t k, int32_t* index, uint32_t* result) {
    int32_t count = Count(node);
    // Keys stand in ascending order. With keys 10, 20, 30 a search for 25 stops at index 2 and
    // hands back entry 1's value, the child between 20 and 30; a search for 5 hands back offset
    // 36, and one for 40 the value of entry 2.
    for (int32_t i = 0; i < count; ++i) {
        int order = CompareKeyBytes(key, KeyOf(node, i, k), k);
        if (order == 0) {
            *index = i;
            *result = ValueOf(node, i, k);
            return kNoError;
        }
        if (order < 0) {
            *index = i;
            *result = i == 0 ? Get(node, kNodeFirstAt) : ValueOf(node, i - 1, k);
            return kStoreNotFound;
        }
    }
    *index = count;
    *result = count == 0 ? Get(node, kNodeFirstAt) : ValueOf(node, count - 1, k);
    return kStoreNotFound;
}

// Into a node with a free slot (the spare slot during a split).
void InsertIntoNode(Handle node, const uint8_t* key, uint32_t value, int32_t k) {
    // Works from the right end, shifting larger entries up until the place is open: with 10, 20,
    // 30 and a new 25, 30 moves to slot 3 and 25 takes slot 2. Room is not checked here, and the
    // key must be absent, which NodeInsert settles by searching on the way down.
    int32_t i = Count(node);
    while (i > 0 && CompareKeyBytes(key, KeyOf(node, i - 1, k), k) <= 0) {
        MoveEntries(node, i - 1, i, 1, k);
        --i;
    }
    SetEntry(node, i, key, value, k);
    SetCount(node, Count(node) + 1);
}

// The index of the pointer to child: 0 for offset 36, j + 1 for entry j; -1 when none.
int32_t FindChildIndex(Handle parent, uint32_t child, int32_t k) {
    // The child at result r lies just left of entry r's key and, for r > 0, just right of the key
    // of entry r - 1. LoadSeparator relies on the first relation, DirectoryDeleteValue on the
    // second.
    if (Get(parent, kNodeFirstAt) == child) return 0;
    for (int32_t j = 0; j < Count(parent); ++j) {
        if (ValueOf(parent, j, k) == child) return j + 1;
    }
    return -1;
}

ErrorCode SetParentOf(StackFileHandle stackFile, uint32_t child, uint32_t parent, int32_t k) {
    if (child == 0) return kNoError;
    Handle node = nullptr;
    if (ErrorCode code = LoadDirectoryNode(stackFile, child, k, &node)) return code;
    Set(node, kNodeParentAt, parent);
    return PutNode(stackFile, child, node);
}

// Children first..last of an inner node (0 is offset 36, j + 1 entry j) get it as parent.
ErrorCode ReparentChildren(StackFileHandle stackFile, Handle node, uint32_t number, int32_t first, int32_t last,
                           int32_t k) {
    // For inner nodes alone: in a leaf the same slots hold the directory's values, which must not
    // be loaded as nodes. Callers test IsLeaf first or, like GrowRoot, have just built an inner
    // node.
    for (int32_t index = first; index <= last; ++index) {
        uint32_t child = index == 0 ? Get(node, kNodeFirstAt) : ValueOf(node, index - 1, k);
        if (ErrorCode code = SetParentOf(stackFile, child, number, k)) return code;
    }
    return kNoError;
}

// The buffer belongs to the caller, who must dispose of it on a failure until PlaceNewBlock has
// taken it.
ErrorCode NewDirectoryNode(bool isLeaf, uint32_t first, Handle* out) {
    if (ErrorCode code = NewBlockBuffer(kDirectoryNodeType, kDirectoryNodeSize, kNodeSpareBytes, out)) return code;
    Set(*out, kNodeLeafAt, isLeaf ? 1 : 0);
    Set(*out, kNodeFirstAt, first);
    return kNoError;
}

// What a split hands up: the separator key and the new right node.
struct Promotion {
    // While false, key and node mean nothing and the level above has nothing to insert.
    bool split = false;
    // Sized for the name key, so k may not exceed kNameKeyLength in a tree whose nodes split.
    uint8_t key[kNameKeyLength] = {};
    uint32_t node = 0;
};

// Example with m = 5 and h = 2: the insert makes entries 0..5, entry 2 goes up, entries 0 and 1
// stay, and entries 3..5 fill the new node, which therefore starts with m - h = 3. The caller
// still holds the old node afterwards and has to write or abandon it.
ErrorCode SplitNode(StackFileHandle stackFile, uint32_t number, Handle node, const uint8_t* key, uint32_t value,
                    int32_t k, Promotion* up) {
    const int32_t m = NodeCapacity(k);
    const int32_t h = m / 2;
    if (Count(node) != m) return QRV_STORE_DAMAGE(kStoreBadNode);
    Handle fresh = nullptr;
    if (ErrorCode code = NewDirectoryNode(IsLeaf(node), 0, &fresh)) return code;
    uint32_t freshNumber = 0;
    if (ErrorCode code = NewBlockNumber(stackFile, &freshNumber)) {
        DisposeBuffer(fresh);
        return code;
    }
    InsertIntoNode(node, key, value, k);  // m + 1 entries, the last in the spare bytes
    // The middle entry is copied out before ZeroEntries clears it. For an inner node its value is
    // the child right of the separator, which becomes the new node's leftmost child.
    std::memcpy(up->key, KeyOf(node, h, k), static_cast<size_t>(k));
    Set(fresh, kNodeFirstAt, ValueOf(node, h, k));
    up->node = freshNumber;
    up->split = true;
    for (int32_t i = h + 1; i <= m; ++i) SetEntry(fresh, i - h - 1, KeyOf(node, i, k), ValueOf(node, i, k), k);
    SetCount(fresh, m - h);
    SetCount(node, h);
    ZeroEntries(node, h, m + 1, k);

    Set(fresh, kNodeParentAt, Get(node, kNodeParentAt));
    // The new node goes between the old one and its former right neighbour, at inner levels as
    // well as among the leaves: RebalanceNode finds siblings through these links, and
    // DirectoryDeleteValue walks the leaves by them.
    uint32_t oldNext = Get(node, kNodeNextAt);
    Set(fresh, kNodePreviousAt, number);
    Set(fresh, kNodeNextAt, oldNext);
    Set(node, kNodeNextAt, freshNumber);
    ErrorCode code = kNoError;
    if (oldNext != 0) {
        Handle following = nullptr;
        code = LoadDirectoryNode(stackFile, oldNext, k, &following);
        if (code == kNoError) {
            Set(following, kNodePreviousAt, freshNumber);
            code = PutNode(stackFile, oldNext, following);
        }
    }
    // With m - h entries the new node has m - h + 1 children, indexes 0 to m - h, which still name
    // the old node as their parent.
    if (code == kNoError && !IsLeaf(fresh)) code = ReparentChildren(stackFile, fresh, freshNumber, 0, m - h, k);
    if (code == kNoError) code = PlaceNewBlock(stackFile, freshNumber, fresh, kPriorityDirectory);
    if (code != kNoError) DisposeBuffer(fresh);
    return code;
}

// path holds the nodes above, so that a child link back up is caught.
ErrorCode NodeInsert(StackFileHandle stackFile, uint32_t number, const uint8_t* key, uint32_t value, int32_t k,
                     Promotion* up, uint32_t* path, int32_t depth) {
    // path has kMaxTreeDepth slots, so this test also guards the write to path[depth].
    if (depth >= kMaxTreeDepth) return QRV_STORE_DAMAGE(kStoreBrokenTree);
    for (int32_t above = 0; above < depth; ++above) {
        if (path[above] == number) return QRV_STORE_DAMAGE(kStoreBrokenTree);
    }
    path[depth] = number;
    Handle node = nullptr;
    if (ErrorCode code = LoadDirectoryNode(stackFile, number, k, &node)) return code;
    int32_t index = 0;
    uint32_t found = 0;
    // Inner nodes are searched too, since a key that went up as a separator is no longer in a
    // leaf. A duplicate is thus met on the way down, before a node has changed.
    if (SearchNode(node, key, k, &index, &found) == kNoError) {
        ReleaseBlock(stackFile, number);
        return kStoreKeyTaken;
    }
    const uint8_t* insertKey = key;
    uint32_t insertValue = value;
    // Declared outside the branch because insertKey may point into its key until the insert or
    // split is done.
    Promotion below;
    if (!IsLeaf(node)) {
        // The child is put back before this level goes on, so a split here can load it again to
        // set its parent.
        if (ErrorCode code = NodeInsert(stackFile, found, key, value, k, &below, path, depth + 1)) {
            ReleaseBlock(stackFile, number);
            return code;
        }
        if (!below.split) return ReleaseBlock(stackFile, number);
        insertKey = below.key;
        insertValue = below.node;
    }
    ErrorCode code = kNoError;
    if (Count(node) >= NodeCapacity(k)) {
        code = SplitNode(stackFile, number, node, insertKey, insertValue, k, up);
    } else {
        InsertIntoNode(node, insertKey, insertValue, k);
    }
    if (code != kNoError) {
        // A failed split may leave the node half changed, so it is thrown away, not released.
        AbandonBlock(stackFile, number);
        return code;
    }
    return PutNode(stackFile, number, node);
}

// A new inner root over the old root and the node its split made.
ErrorCode GrowRoot(StackFileHandle stackFile, uint32_t* root, const Promotion& up, int32_t k) {
    Handle node = nullptr;
    // The old root becomes the leftmost child and the node from its split hangs on entry 0, so the
    // tree grows at the top and its leaves stay at one depth. *root changes only once the new node
    // is placed.
    if (ErrorCode code = NewDirectoryNode(false, *root, &node)) return code;
    SetEntry(node, 0, up.key, up.node, k);
    SetCount(node, 1);
    uint32_t number = 0;
    ErrorCode code = NewBlockNumber(stackFile, &number);
    if (code == kNoError) code = ReparentChildren(stackFile, node, number, 0, 1, k);
    if (code == kNoError) code = PlaceNewBlock(stackFile, number, node, kPriorityDirectory);
    if (code != kNoError) {
        DisposeBuffer(node);
        return code;
    }
    *root = number;
    return kNoError;
}

// Left and right are siblings under one parent, right = left's next.
struct SiblingPair {
    uint32_t leftNumber;
    Handle left;
    uint32_t rightNumber;
    Handle right;
};

// Loads the parent of a pair and finds the separator between them.
ErrorCode LoadSeparator(StackFileHandle stackFile, const SiblingPair& pair, uint32_t parentNumber, int32_t k,
                        Handle* parent, int32_t* index) {
    if (ErrorCode code = LoadDirectoryNode(stackFile, parentNumber, k, parent)) return code;
    *index = FindChildIndex(*parent, pair.leftNumber, k);
    // A left child at index i has its separator in entry i, whose value must be the right node.
    // For example, index 2 means the left node is the value of entry 1, and entry 2 separates the
    // pair. On a mismatch the parent is released and the pair stays with the caller.
    if (*index < 0 || *index >= Count(*parent) || ValueOf(*parent, *index, k) != pair.rightNumber) {
        ReleaseBlock(stackFile, parentNumber);
        return QRV_STORE_DAMAGE(kStoreBrokenTree);
    }
    return kNoError;
}

void AbandonPair(StackFileHandle stackFile, const SiblingPair& pair) {
    AbandonBlock(stackFile, pair.leftNumber);
    AbandonBlock(stackFile, pair.rightNumber);
}

// The right node and the separator join the left one; the parent, held
// and unwritten, is answered for the rebalance to go on with.
ErrorCode MergeNodes(StackFileHandle stackFile, const SiblingPair& pair, uint32_t parentNumber, int32_t k,
                     Handle* parentOut) {
    Handle parent = nullptr;
    int32_t index = 0;
    if (ErrorCode code = LoadSeparator(stackFile, pair, parentNumber, k, &parent, &index)) {
        AbandonPair(stackFile, pair);
        return code;
    }
    int32_t nl = Count(pair.left);
    int32_t nr = Count(pair.right);
    if (nl + nr + 1 > NodeCapacity(k)) {
        ReleaseBlock(stackFile, parentNumber);
        AbandonPair(stackFile, pair);
        return QRV_STORE_DAMAGE(kStoreBadNode);
    }
    // The separator comes down with the right node's offset 36 as its value. In leaves that is the
    // separator's own value returning to its key; in inner nodes it is the right node's leftmost
    // child. With nl = 2 and nr = 2 it takes slot 2, and the right entries take slots 3 and 4.
    SetEntry(pair.left, nl, KeyOf(parent, index, k), Get(pair.right, kNodeFirstAt), k);
    for (int32_t j = 0; j < nr; ++j) {
        SetEntry(pair.left, nl + 1 + j, KeyOf(pair.right, j, k), ValueOf(pair.right, j, k), k);
    }
    SetCount(pair.left, nl + nr + 1);
    ErrorCode code = kNoError;
    // Slot nl is child index nl + 1, so with nl = 2 and nr = 2 the children that came over are
    // indexes 3 to 5.
    if (!IsLeaf(pair.left)) code = ReparentChildren(stackFile, pair.left, pair.leftNumber, nl + 1, nl + nr + 1, k);
    // Read before the right node is abandoned, because its buffer must not be used after that.
    uint32_t afterRight = Get(pair.right, kNodeNextAt);
    Set(pair.left, kNodeNextAt, afterRight);
    AbandonBlock(stackFile, pair.rightNumber);
    if (code == kNoError) code = FreeBlockNumber(stackFile, pair.rightNumber);
    if (code == kNoError && afterRight != 0) {
        Handle following = nullptr;
        code = LoadDirectoryNode(stackFile, afterRight, k, &following);
        if (code == kNoError) {
            Set(following, kNodePreviousAt, pair.leftNumber);
            code = PutNode(stackFile, afterRight, following);
        }
    }
    if (code != kNoError) {
        ReleaseBlock(stackFile, parentNumber);
        AbandonBlock(stackFile, pair.leftNumber);
        return code;
    }
    // Takes out the separator and, as its value, the pointer to the freed right node in one step.
    RemoveEntry(parent, index, k);
    // An emptied parent is the root, removed next: the left node takes its place.
    if (Count(parent) == 0) Set(pair.left, kNodeParentAt, 0);
    if (ErrorCode failed = PutNode(stackFile, pair.leftNumber, pair.left)) {
        ReleaseBlock(stackFile, parentNumber);
        return failed;
    }
    *parentOut = parent;
    return kNoError;
}

// Evens out the counts by passing entries through the separator, so key order holds: one key comes
// down from the parent and another goes up in its place. Both nodes are put back or abandoned on
// each way out, so the caller has nothing left to release.
ErrorCode RedistributeNodes(StackFileHandle stackFile, const SiblingPair& pair, uint32_t parentNumber, int32_t k) {
    int32_t nl = Count(pair.left);
    int32_t nr = Count(pair.right);
    int32_t newLeft = (nl + nr) / 2;
    if (nl != newLeft) {
        Handle parent = nullptr;
        int32_t index = 0;
        if (ErrorCode code = LoadSeparator(stackFile, pair, parentNumber, k, &parent, &index)) {
            AbandonPair(stackFile, pair);
            return code;
        }
        Handle left = pair.left;
        Handle right = pair.right;
        ErrorCode code = kNoError;
        if (nl < newLeft) {
            // With nl = 2 and nr = 6, newLeft is 4 and x is 2: the separator comes down to slot 2,
            // right entry 0 goes to slot 3, and right entry 1 gives its key to the parent and its
            // value to the right node's offset 36. Four entries stay on each side.
            int32_t x = newLeft - nl;
            SetEntry(left, nl, KeyOf(parent, index, k), Get(right, kNodeFirstAt), k);
            for (int32_t j = 0; j < x - 1; ++j) SetEntry(left, nl + 1 + j, KeyOf(right, j, k), ValueOf(right, j, k), k);
            // Must follow the SetEntry that used the old separator and offset 36, and come before
            // MoveEntries overwrites entry x - 1.
            std::memcpy(KeyOf(parent, index, k), KeyOf(right, x - 1, k), static_cast<size_t>(k));
            Set(right, kNodeFirstAt, ValueOf(right, x - 1, k));
            MoveEntries(right, x, 0, nr - x, k);
            ZeroEntries(right, nr - x, nr, k);
            SetCount(left, newLeft);
            SetCount(right, nr - x);
            if (!IsLeaf(left)) code = ReparentChildren(stackFile, left, pair.leftNumber, nl + 1, newLeft, k);
        } else {
            // The mirror case: with nl = 6 and nr = 2, x is 2. The right entries shift up by 2,
            // the separator comes down to slot 1, left entry 5 goes to slot 0, and left entry 4
            // gives its key to the parent and its value to the right node's offset 36.
            int32_t x = nl - newLeft;
            MoveEntries(right, 0, x, nr, k);
            SetEntry(right, x - 1, KeyOf(parent, index, k), Get(right, kNodeFirstAt), k);
            for (int32_t j = 0; j < x - 1; ++j) {
                SetEntry(right, j, KeyOf(left, newLeft + 1 + j, k), ValueOf(left, newLeft + 1 + j, k), k);
            }
            std::memcpy(KeyOf(parent, index, k), KeyOf(left, newLeft, k), static_cast<size_t>(k));
            Set(right, kNodeFirstAt, ValueOf(left, newLeft, k));
            ZeroEntries(left, newLeft, nl, k);
            SetCount(left, newLeft);
            SetCount(right, nr + x);
            if (!IsLeaf(right)) code = ReparentChildren(stackFile, right, pair.rightNumber, 0, x, k);
        }
        if (code == kNoError) code = PutNode(stackFile, parentNumber, parent);
        if (code != kNoError) {
            AbandonBlock(stackFile, parentNumber);
            AbandonPair(stackFile, pair);
            return code;
        }
    }
    // Also reached when nothing had to move: the node that caused the rebalance still carries an
    // unwritten removal.
    if (ErrorCode code = PutNode(stackFile, pair.leftNumber, pair.left)) {
        AbandonBlock(stackFile, pair.rightNumber);
        return code;
    }
    return PutNode(stackFile, pair.rightNumber, pair.right);
}

// From an underfull node upward: merge with a sibling of the same parent,
// else take entries from one.
ErrorCode RebalanceNode(StackFileHandle stackFile, uint32_t number, Handle node, int32_t k, bool* rootChanged,
                        uint32_t* newRoot) {
    const int32_t m = NodeCapacity(k);
    const int32_t h = m / 2;
    // A merge takes an entry from the parent, which may leave the parent short in turn, so the
    // loop goes on with it one level up. Sharing entries leaves the parent's count alone and ends
    // the work.
    for (int32_t depth = 0;; ++depth) {
        if (depth > kMaxTreeDepth) {
            AbandonBlock(stackFile, number);
            return QRV_STORE_DAMAGE(kStoreBrokenTree);
        }
        int32_t count = Count(node);
        uint32_t parent = Get(node, kNodeParentAt);
        // The root may hold fewer entries than other nodes. With m = 5, h is 2, so a node with
        // exactly 2 entries still looks for a sibling.
        if (count > h || parent == 0) {
            if (count > 0) return PutNode(stackFile, number, node);
            // An empty root goes; its only child, or nothing, is the root now.
            *newRoot = Get(node, kNodeFirstAt);
            *rootChanged = true;
            AbandonBlock(stackFile, number);
            return FreeBlockNumber(stackFile, number);
        }
        uint32_t next = Get(node, kNodeNextAt);
        uint32_t previous = Get(node, kNodePreviousAt);
        Handle nextNode = nullptr;
        bool nextShares = false;
        if (next != 0 && next != number) {
            if (ErrorCode code = LoadDirectoryNode(stackFile, next, k, &nextNode)) {
                AbandonBlock(stackFile, number);
                return code;
            }
            // Neighbours in the chain may hang under different parents; the key between them then
            // stands higher up, where neither merging nor sharing could reach it.
            nextShares = Get(nextNode, kNodeParentAt) == parent;
            // Strictly below m because the separator needs a slot too: with m = 5, counts 2 and 2
            // merge into 5 entries, while 2 and 3 do not fit.
            if (nextShares && count + Count(nextNode) < m) {
                Handle parentNode = nullptr;
                // On failure MergeNodes has let go of both nodes and the parent, so nothing is
                // left to release.
                if (ErrorCode code = MergeNodes(stackFile, {number, node, next, nextNode}, parent, k, &parentNode)) {
                    return code;
                }
                number = parent;
                node = parentNode;
                continue;
            }
        }
        // Comparing with number and next keeps one block from standing in for two nodes when links
        // loop.
        if (previous != 0 && previous != number && previous != next) {
            Handle previousNode = nullptr;
            if (ErrorCode code = LoadDirectoryNode(stackFile, previous, k, &previousNode)) {
                if (nextNode != nullptr) ReleaseBlock(stackFile, next);
                AbandonBlock(stackFile, number);
                return code;
            }
            if (Get(previousNode, kNodeParentAt) == parent) {
                // From here the left sibling is the partner, for merging or sharing, so the hold
                // on the right neighbour ends first.
                if (nextNode != nullptr) ReleaseBlock(stackFile, next);
                SiblingPair pair{previous, previousNode, number, node};
                if (Count(previousNode) + count < m) {
                    Handle parentNode = nullptr;
                    if (ErrorCode code = MergeNodes(stackFile, pair, parent, k, &parentNode)) return code;
                    number = parent;
                    node = parentNode;
                    continue;
                }
                return RedistributeNodes(stackFile, pair, parent, k);
            }
            ReleaseBlock(stackFile, previous);
        }
        // The right sibling was too full to merge, and there is no left one under this parent.
        if (nextShares) return RedistributeNodes(stackFile, {number, node, next, nextNode}, parent, k);
        if (nextNode != nullptr) ReleaseBlock(stackFile, next);
        // A parent with at least one separator has two children, so a node without a sibling under
        // its parent means broken links.
        AbandonBlock(stackFile, number);
        return QRV_STORE_DAMAGE(kStoreBrokenTree);
    }
}

}  // namespace

int CompareKeyBytes(const uint8_t* a, const uint8_t* b, int32_t keyLength) {
    for (int32_t i = 0; i < keyLength; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

void MakeNameField(const uint8_t* name, uint8_t field[kNameFieldSize]) {
    // Clearing the whole field gives equal names equal bytes, padding included, as CompareKeyBytes
    // compares the full key. A null name yields the same field as an empty one.
    std::memset(field, 0, kNameFieldSize);
    if (name == nullptr) return;
    uint8_t length = name[0] > kNameFieldMaxLength ? kNameFieldMaxLength : name[0];
    field[0] = length;
    std::memcpy(field + 1, name + 1, length);
}

void MakeNameKey(uint32_t type, const uint8_t field[kNameFieldSize], uint8_t key[kNameKeyLength]) {
    // Big-endian, so that byte order is numeric order: type 2 (00 00 00 02) sorts before type 256
    // (00 00 01 00). Within a type the length byte comes next, so a shorter name sorts before a
    // longer one whatever its letters.
    WriteBe32(key, type);
    std::memcpy(key + 4, field, kNameFieldSize);
}

ErrorCode LoadDirectoryNode(StackFileHandle stackFile, uint32_t number, int32_t keyLength, Handle* buffer) {
    *buffer = nullptr;
    Handle node = nullptr;
    // On success the caller holds the node and must end that with ReleaseBlock, PutNode or
    // AbandonBlock. The count is tested below as unsigned, so one with its top bit set is refused
    // before Count could return it as negative.
    if (ErrorCode code = FetchBlock(stackFile, number, &node, kNodeSpareBytes, kPriorityDirectory)) return code;
    // A block read first as something else lacks the spare bytes a split needs.
    if (HandleSize(node) < kNodeBufferSize || Get(node, kBlockTypeAt) != kDirectoryNodeType ||
        Get(node, kBlockSizeAt) != kDirectoryNodeSize || Get(node, kBlockReservedAt) != 0 ||
        Get(node, kNodeCountAt) > static_cast<uint32_t>(NodeCapacity(keyLength))) {
        AbandonBlock(stackFile, number);
        return QRV_STORE_DAMAGE(kStoreBadNode);
    }
    *buffer = node;
    return kNoError;
}

ErrorCode DirectoryInsert(StackFileHandle stackFile, uint32_t value, const uint8_t* key, int32_t keyLength,
                          uint32_t* root, bool* rootChanged) {
    *rootChanged = false;
    // Root 0 means an empty directory. The first entry makes a leaf that is also the root, with 0
    // at offset 36 because no separator stands to its left.
    if (*root == 0) {
        Handle leaf = nullptr;
        if (ErrorCode code = NewDirectoryNode(true, 0, &leaf)) return code;
        SetEntry(leaf, 0, key, value, keyLength);
        SetCount(leaf, 1);
        uint32_t number = 0;
        ErrorCode code = NewBlockNumber(stackFile, &number);
        if (code == kNoError) code = PlaceNewBlock(stackFile, number, leaf, kPriorityDirectory);
        if (code != kNoError) {
            DisposeBuffer(leaf);
            return code;
        }
        *root = number;
        *rootChanged = true;
        return kNoError;
    }
    Promotion up;
    uint32_t path[kMaxTreeDepth] = {};
    if (ErrorCode code = NodeInsert(stackFile, *root, key, value, keyLength, &up, path, 0)) return code;
    // Without a root split the root keeps its number, and the caller has nothing new to store.
    if (!up.split) return kNoError;
    if (ErrorCode code = GrowRoot(stackFile, root, up, keyLength)) return code;
    *rootChanged = true;
    return kNoError;
}

ErrorCode DirectoryLookup(StackFileHandle stackFile, uint32_t root, const uint8_t* key, int32_t keyLength,
                          uint32_t* value) {
    *value = 0;
    uint32_t number = root;
    bool isFound = false;
    for (int32_t depth = 0; depth < kMaxTreeDepth; ++depth) {
        Handle node = nullptr;
        if (ErrorCode code = LoadDirectoryNode(stackFile, number, keyLength, &node)) return code;
        int32_t index = 0;
        uint32_t result = 0;
        if (IsLeaf(node)) {
            ErrorCode code = kNoError;
            if (isFound) {
                *value = Get(node, kNodeFirstAt);
            } else {
                // A miss also sets result, to a neighbouring value, so it is copied out only on a
                // match and *value otherwise stays 0.
                code = SearchNode(node, key, keyLength, &index, &result);
                if (code == kNoError) *value = result;
            }
            ReleaseBlock(stackFile, number);
            return code;
        }
        uint32_t next = Get(node, kNodeFirstAt);
        if (!isFound) {
            // A match here makes result the child right of the separator. From there the walk
            // ignores keys and follows offset 36 down to the leaf, where offset 36 holds the
            // value.
            isFound = SearchNode(node, key, keyLength, &index, &result) == kNoError;
            next = result;
        }
        ReleaseBlock(stackFile, number);
        number = next;
    }
    return QRV_STORE_DAMAGE(kStoreBrokenTree);
}

ErrorCode DirectoryDeleteValue(StackFileHandle stackFile, uint32_t firstLeaf, uint32_t value, int32_t keyLength,
                               bool* rootChanged, uint32_t* newRoot) {
    *rootChanged = false;
    *newRoot = 0;
    const int32_t k = keyLength;
    // The leaf that starts a directory has 0 at offset 36 with no key behind it, so a search for 0
    // would match there.
    if (value == 0) return kStoreMissing;
    // The leaf level, from the first leaf: offset 36 first, then the entries.
    uint32_t number = firstLeaf;
    Handle leaf = nullptr;
    int32_t match = -1;  // -1: offset 36
    uint32_t steps = 0;
    // A leaf chain without a loop cannot be longer than the block table.
    uint32_t stepLimit = TableCapacity(stackFile);
    for (; number != 0; ++steps) {
        if (steps > stepLimit) return QRV_STORE_DAMAGE(kStoreBrokenTree);
        if (ErrorCode code = LoadDirectoryNode(stackFile, number, k, &leaf)) return code;
        if (Get(leaf, kNodeFirstAt) == value) break;
        for (int32_t i = 0; i < Count(leaf) && match < 0; ++i) {
            if (ValueOf(leaf, i, k) == value) match = i;
        }
        if (match >= 0) break;
        uint32_t next = Get(leaf, kNodeNextAt);
        ReleaseBlock(stackFile, number);
        leaf = nullptr;
        number = next;
    }
    if (number == 0) return kStoreMissing;

    if (match < 0) {
        // The key is a separator above: the nearest ancestor reached through
        // a pointer other than its leftmost holds it.
        if (Count(leaf) == 0) {
            ReleaseBlock(stackFile, number);
            return QRV_STORE_DAMAGE(kStoreBrokenTree);
        }
        uint32_t child = number;
        uint32_t parentNumber = Get(leaf, kNodeParentAt);
        Handle parent = nullptr;
        int32_t index = 0;
        for (int32_t depth = 0;; ++depth) {
            if (parentNumber == 0 || depth >= kMaxTreeDepth) {
                ReleaseBlock(stackFile, number);
                return QRV_STORE_DAMAGE(kStoreBrokenTree);
            }
            if (ErrorCode code = LoadDirectoryNode(stackFile, parentNumber, k, &parent)) {
                ReleaseBlock(stackFile, number);
                return code;
            }
            index = FindChildIndex(parent, child, k);
            // Index 0 means the leaf lies in the leftmost subtree, so its separator stands higher
            // and the climb goes on. Otherwise entry index - 1 holds the key to delete.
            if (index > 0) break;
            uint32_t above = Get(parent, kNodeParentAt);
            ReleaseBlock(stackFile, parentNumber);
            if (index < 0) {
                ReleaseBlock(stackFile, number);
                return QRV_STORE_DAMAGE(kStoreBrokenTree);
            }
            child = parentNumber;
            parentNumber = above;
        }
        // The leaf's first key replaces the deleted separator. With separator M over a leaf of N
        // and P, N goes up, N's value moves to offset 36, and the leaf keeps P alone.
        std::memcpy(KeyOf(parent, index - 1, k), KeyOf(leaf, 0, k), static_cast<size_t>(k));
        // Put back before the leaf is dealt with, since RebalanceNode may load this parent again.
        if (ErrorCode code = PutNode(stackFile, parentNumber, parent)) {
            ReleaseBlock(stackFile, number);
            return code;
        }
        Set(leaf, kNodeFirstAt, ValueOf(leaf, 0, k));
        match = 0;
    }
    RemoveEntry(leaf, match, k);
    if (Count(leaf) > NodeCapacity(k) / 2) return PutNode(stackFile, number, leaf);
    return RebalanceNode(stackFile, number, leaf, k, rootChanged, newRoot);
}
