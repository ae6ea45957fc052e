// core/memory/free_run_index.h: the free runs of one heap chunk, so that a search
// finds the run a walk over every block would stop at, and the runs that walk
// would merge on its way, without stepping over the blocks in use.
//
// Positions count 8-byte units from the chunk's first block. A run is a
// longest stretch of consecutive free blocks, kept at the unit where it
// starts with its length in units; a run is split while it still spans more
// than one block (its merge is owed to the next search that passes it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class FreeRunIndex {
public:
    explicit FreeRunIndex(int units);

    // The length of the run starting at start, 0 when none starts there.
    int RunLength(int start) const { return lengths_[static_cast<size_t>(start)]; }
    // Records the run starting at start; a length of 0 removes it.
    void SetRun(int start, int length, bool split);

    // The first run starting at from or later at least length long; -1 when none.
    int FirstRunFrom(int from, int length) const;
    // The last run starting before position; -1 when none.
    int LastRunBefore(int position) const;
    // The first split run starting in [from, to); -1 when none.
    int FirstSplitRun(int from, int to) const;

private:
    static constexpr int kBucketUnits = 8;

    int FirstBucketFrom(int bucket, int length) const;
    void SetBucketLongest(int bucket, uint16_t longest);

    int units_;
    int leaves_;                      // buckets rounded up to a power of two
    std::vector<uint16_t> lengths_;   // per unit
    // Max tree over buckets of lengths_, leaves at leaves_: exact at the
    // leaves, a bound above them that searches tighten.
    mutable std::vector<uint16_t> longest_;
    std::vector<uint64_t> starts_;    // a bit per unit where a run starts
    std::vector<uint64_t> startWords_;  // a bit per nonzero word of starts_
    std::vector<uint64_t> split_;     // a bit per unit where a split run starts
    std::vector<uint64_t> splitWords_;  // a bit per nonzero word of split_
};
