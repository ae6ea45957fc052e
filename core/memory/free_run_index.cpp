// core/memory/free_run_index.cpp: run lengths by unit, a max tree over buckets of
// eight units above them, and a two-level bitset of the split runs.
#include "core/memory/free_run_index.h"

#include <algorithm>
#include <bit>

#include "core/memory/verify.h"

FreeRunIndex::FreeRunIndex(int units)
    : units_(units),
      leaves_(static_cast<int>(std::bit_ceil(static_cast<unsigned>((units + kBucketUnits - 1) / kBucketUnits)))),
      lengths_(static_cast<size_t>(units)),
      longest_(2 * static_cast<size_t>(leaves_)),
      split_((static_cast<size_t>(units) + 63) / 64),
      splitWords_((split_.size() + 63) / 64) {}

void FreeRunIndex::SetRun(int start, int length, bool split) {
    QRV_VERIFY(start >= 0 && start < units_ && length >= 0 && start + length <= units_);
    lengths_[static_cast<size_t>(start)] = static_cast<uint16_t>(length);

    const int bucket = start / kBucketUnits;
    const auto first = lengths_.begin() + bucket * kBucketUnits;
    uint16_t longest = *std::max_element(first, first + std::min(kBucketUnits, units_ - bucket * kBucketUnits));
    size_t node = static_cast<size_t>(bucket + leaves_);
    longest_[node] = longest;
    for (node /= 2; node >= 1; node /= 2) {
        uint16_t above = std::max(longest_[2 * node], longest_[2 * node + 1]);
        if (longest_[node] == above) break;
        longest_[node] = above;
    }

    const size_t word = static_cast<size_t>(start) / 64;
    const uint64_t bit = uint64_t{1} << (start % 64);
    if (split && length > 0) {
        split_[word] |= bit;
    } else {
        split_[word] &= ~bit;
    }
    const uint64_t wordBit = uint64_t{1} << (word % 64);
    if (split_[word] != 0) {
        splitWords_[word / 64] |= wordBit;
    } else {
        splitWords_[word / 64] &= ~wordBit;
    }
}

int FreeRunIndex::FirstBucketFrom(int bucket, int length) const {
    if (bucket >= leaves_) return -1;
    size_t node = static_cast<size_t>(bucket + leaves_);
    // Up while the subtree holds nothing long enough, then over to the
    // subtree just right of it; the root's right end ends the search.
    while (longest_[node] < length) {
        while (node & 1) node /= 2;
        if (node == 0) return -1;
        ++node;
    }
    while (node < static_cast<size_t>(leaves_)) node = longest_[2 * node] >= length ? 2 * node : 2 * node + 1;
    return static_cast<int>(node) - leaves_;
}

int FreeRunIndex::LastBucketUpTo(int bucket) const {
    if (bucket < 0) return -1;
    size_t node = static_cast<size_t>(bucket + leaves_);
    while (longest_[node] == 0) {
        while ((node & 1) == 0) node /= 2;
        if (node == 1) return -1;
        --node;
    }
    while (node < static_cast<size_t>(leaves_)) node = longest_[2 * node + 1] > 0 ? 2 * node + 1 : 2 * node;
    return static_cast<int>(node) - leaves_;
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
    const int bucket = (position - 1) / kBucketUnits;
    for (int unit = position - 1; unit >= bucket * kBucketUnits; --unit) {
        if (RunLength(unit) > 0) return unit;
    }
    const int found = LastBucketUpTo(bucket - 1);
    if (found < 0) return -1;
    for (int unit = found * kBucketUnits + kBucketUnits - 1;; --unit) {
        QRV_VERIFY(unit >= found * kBucketUnits);
        if (RunLength(unit) > 0) return unit;
    }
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
