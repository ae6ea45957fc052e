// core/memory/free_run_index.cpp: run lengths by unit, a max tree over buckets of
// eight units above them, and two-level bitsets of the runs' starts and of the
// split runs.
#include "core/memory/free_run_index.h"

#include <algorithm>
#include <bit>

#include "core/memory/verify.h"

namespace {

// Sets or clears a unit's bit in a two-level bitset.
void SetBit(std::vector<uint64_t>& bits, std::vector<uint64_t>& words, int unit, bool on) {
    const size_t word = static_cast<size_t>(unit) / 64;
    const uint64_t bit = uint64_t{1} << (unit % 64);
    if (on) {
        bits[word] |= bit;
    } else {
        bits[word] &= ~bit;
    }
    const uint64_t wordBit = uint64_t{1} << (word % 64);
    if (bits[word] != 0) {
        words[word / 64] |= wordBit;
    } else {
        words[word / 64] &= ~wordBit;
    }
}

// The bits of a word at or below bit.
uint64_t UpTo(uint64_t word, int bit) { return bit == 63 ? word : word & ((uint64_t{2} << bit) - 1); }

}  // namespace

FreeRunIndex::FreeRunIndex(int units)
    : units_(units),
      leaves_(static_cast<int>(std::bit_ceil(static_cast<unsigned>((units + kBucketUnits - 1) / kBucketUnits)))),
      lengths_(static_cast<size_t>(units)),
      longest_(2 * static_cast<size_t>(leaves_)),
      starts_((static_cast<size_t>(units) + 63) / 64),
      startWords_((starts_.size() + 63) / 64),
      split_(starts_.size()),
      splitWords_(startWords_.size()) {}

void FreeRunIndex::SetRun(int start, int length, bool split) {
    QRV_VERIFY(start >= 0 && start < units_ && length >= 0 && start + length <= units_);
    const uint16_t old = lengths_[static_cast<size_t>(start)];
    lengths_[static_cast<size_t>(start)] = static_cast<uint16_t>(length);
    if ((old != 0) != (length != 0)) SetBit(starts_, startWords_, start, length != 0);
    const bool wasSplit = (split_[static_cast<size_t>(start) / 64] >> (start % 64) & 1) != 0;
    if (wasSplit != (split && length > 0)) SetBit(split_, splitWords_, start, split && length > 0);

    // The bucket's longest changes only when this run was it or passes it.
    const int bucket = start / kBucketUnits;
    const uint16_t longest = longest_[static_cast<size_t>(bucket + leaves_)];
    if (length > longest) {
        SetBucketLongest(bucket, static_cast<uint16_t>(length));
    } else if (old == longest && length < longest) {
        const uint16_t* first = lengths_.data() + bucket * kBucketUnits;
        const int count = std::min(kBucketUnits, units_ - bucket * kBucketUnits);
        uint16_t rest = 0;
        for (int unit = 0; unit < count; ++unit) rest = std::max(rest, first[unit]);
        SetBucketLongest(bucket, rest);
    }
}

// A shorter bucket leaves the nodes above it as they are: they stay bounds,
// made exact again by the searches that find them too long.
void FreeRunIndex::SetBucketLongest(int bucket, uint16_t longest) {
    size_t node = static_cast<size_t>(bucket + leaves_);
    longest_[node] = longest;
    for (node /= 2; node >= 1 && longest_[node] < longest; node /= 2) longest_[node] = longest;
}

int FreeRunIndex::FirstBucketFrom(int bucket, int length) const {
    if (bucket >= leaves_) return -1;
    size_t node = static_cast<size_t>(bucket + leaves_);
    for (;;) {
        // Up while the subtree holds nothing long enough, then over to the
        // subtree just right of it; the root's right end ends the search.
        while (longest_[node] < length) {
            while (node & 1) {
                node /= 2;
                if (node > 0) longest_[node] = std::max(longest_[2 * node], longest_[2 * node + 1]);
            }
            if (node == 0) return -1;
            ++node;
        }
        while (node < static_cast<size_t>(leaves_)) {
            if (longest_[2 * node] >= length) {
                node = 2 * node;
            } else if (longest_[2 * node + 1] >= length) {
                node = 2 * node + 1;
            } else {
                longest_[node] = std::max(longest_[2 * node], longest_[2 * node + 1]);
                break;
            }
        }
        // Leaves are exact: one long enough is the answer.
        if (node >= static_cast<size_t>(leaves_)) return static_cast<int>(node) - leaves_;
    }
}

int FreeRunIndex::FirstRunFrom(int from, int length) const {
    from = std::max(from, 0);
    // A full chunk answers at once: a search that falls back passes every chunk.
    if (from >= units_ || longest_[1] < length) return -1;
    const int bucket = from / kBucketUnits;
    const int bucketEnd = std::min((bucket + 1) * kBucketUnits, units_);
    for (int unit = from; unit < bucketEnd; ++unit) {
        if (RunLength(unit) >= length) return unit;
    }
    const int found = FirstBucketFrom(bucket + 1, length);
    if (found < 0) return -1;
    for (int unit = found * kBucketUnits;; ++unit) {
        QRV_VERIFY(unit < units_);
        if (RunLength(unit) >= length) return unit;
    }
}

int FreeRunIndex::LastRunBefore(int position) const {
    position = std::min(position, units_);
    if (position <= 0) return -1;
    const int last = position - 1;
    size_t word = static_cast<size_t>(last) / 64;
    uint64_t bits = UpTo(starts_[word], last % 64);
    if (bits == 0) {
        if (word == 0) return -1;
        const size_t before = word - 1;
        size_t summary = before / 64;
        uint64_t words = UpTo(startWords_[summary], static_cast<int>(before % 64));
        while (words == 0) {
            if (summary == 0) return -1;
            words = startWords_[--summary];
        }
        word = summary * 64 + 63 - static_cast<size_t>(std::countl_zero(words));
        bits = starts_[word];
    }
    return static_cast<int>(word * 64) + 63 - std::countl_zero(bits);
}

int FreeRunIndex::FirstSplitRun(int from, int to) const {
    from = std::max(from, 0);
    if (from >= std::min(to, units_)) return -1;
    size_t word = static_cast<size_t>(from) / 64;
    uint64_t bits = split_[word] & (~uint64_t{0} << (from % 64));
    if (bits == 0) {
        const size_t next = word + 1;
        size_t summary = next / 64;
        if (summary >= splitWords_.size()) return -1;
        uint64_t words = splitWords_[summary] & (~uint64_t{0} << (next % 64));
        while (words == 0) {
            if (++summary >= splitWords_.size()) return -1;
            words = splitWords_[summary];
        }
        word = summary * 64 + static_cast<size_t>(std::countr_zero(words));
        bits = split_[word];
    }
    const int unit = static_cast<int>(word * 64) + std::countr_zero(bits);
    return unit < to ? unit : -1;
}
