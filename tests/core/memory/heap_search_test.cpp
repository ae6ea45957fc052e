// tests/core/memory/heap_search_test.cpp: the heaps' indexed search against a walk
// over every block. Long random traces of allocations, resizes and frees run
// through the real manager and through the walk on a copy of the heaps'
// headers; every answer, the rover and the whole layout must agree, out of
// memory included.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "memory_fixture.h"

namespace {

uint8_t* Bytes(void* pointer) { return static_cast<uint8_t*>(pointer); }

// The extra field holds the block's full size, header included, so adding it leads to the
// following header. A chunk's end marker has 0 there and would lead back to itself, so a walk must
// test for the marker before stepping.
MemoryBlockHeader* Next(MemoryBlockHeader* header) {
    return reinterpret_cast<MemoryBlockHeader*>(Bytes(header) + header->extra);
}

MemoryBlockHeader* FirstBlockOf(SmallBlockChunk* chunk) { return reinterpret_cast<MemoryBlockHeader*>(chunk + 1); }

// Where a block lies: the heap, its chunk and the offset in the chunk.
struct Place {
    // The -1 values stand for a place in neither heap and can't equal the place of a block the
    // walk has given out.
    int heap = -1;
    int chunk = -1;
    uint32_t offset = 0;
    bool operator==(const Place&) const = default;
};

// One heap as the plain walk keeps it: the chunks' block bytes (headers are
// all that is read), the ring, the current chunk and the rover.
class WalkedHeap {
public:
    // A copy of the real heap, chunks numbered in ring order from the first.
    explicit WalkedHeap(const SmallBlockHeap& heap) {
        // The ring has no end marker, so the loop runs once before it compares with the first
        // chunk again. The heap must already have a chunk.
        SmallBlockChunk* chunk = heap.first;
        do {
            // The added header is the end marker behind the chunk's capacity; without it the walk
            // would run off the copy.
            auto bytes = std::make_unique<uint8_t[]>(kChunkCapacity + sizeof(MemoryBlockHeader));
            std::memcpy(bytes.get(), FirstBlockOf(chunk), kChunkCapacity + sizeof(MemoryBlockHeader));
            chunks_.push_back(std::move(bytes));
            chunk = chunk->next;
        } while (chunk != heap.first);
        for (size_t i = 0; i < chunks_.size(); ++i) next_.push_back(static_cast<int>((i + 1) % chunks_.size()));
        current_ = RingPosition(heap, heap.first->current);
        // Current chunk and rover are kept in the heap's first chunk. The rover is an address in
        // real memory, so it is turned into an offset there and back into a pointer into the copy.
        rover_ = Block(current_, static_cast<uint32_t>(Bytes(heap.first->rover) - Bytes(FirstBlockOf(heap.first->current))));
    }

    // The wanted chunk must be in this ring, or the loop would go round forever.
    static int RingPosition(const SmallBlockHeap& heap, SmallBlockChunk* wanted) {
        int position = 0;
        for (SmallBlockChunk* chunk = heap.first; chunk != wanted; chunk = chunk->next) ++position;
        return position;
    }

    int ChunkCount() const { return static_cast<int>(chunks_.size()); }
    int Current() const { return current_; }
    // Relative to the current chunk, which works because a successful search sets chunk and rover
    // together.
    uint32_t RoverOffset() const { return static_cast<uint32_t>(Bytes(rover_) - chunks_[static_cast<size_t>(current_)].get()); }
    MemoryBlockHeader* Block(int chunk, uint32_t offset) {
        return reinterpret_cast<MemoryBlockHeader*>(chunks_[static_cast<size_t>(chunk)].get() + offset);
    }
    // Ring order as the real ring is numbered: from the first chunk on.
    std::vector<int> RingOrder() const {
        std::vector<int> order;
        int chunk = 0;
        do {
            order.push_back(chunk);
            chunk = next_[static_cast<size_t>(chunk)];
        } while (chunk != 0);
        return order;
    }

    // The search as a walk over every block; chunksLeft counts the chunks
    // the platform can still give.
    bool Allocate(int32_t size, int* chunksLeft, int* chunk, uint32_t* offset) {
        const uint32_t need = GrossSize(static_cast<uint32_t>(size));
        // The search order decides where a block lands: from the rover to the end of the current
        // chunk, then the other chunks in ring order, then the current chunk from its start. Only
        // after that is a new chunk added. Changing the order would move blocks even where every
        // request still succeeds.
        const int current = current_;
        if (Search(current, rover_, need, size, chunk, offset)) return true;
        for (int other = next_[static_cast<size_t>(current)]; other != current; other = next_[static_cast<size_t>(other)]) {
            if (Search(other, Block(other, 0), need, size, chunk, offset)) return true;
        }
        // Starts over at the first block and runs past the rover again, so it can also join a free
        // block that ends at the rover with the one behind it.
        if (Search(current, Block(current, 0), need, size, chunk, offset)) return true;
        // A failed request isn't without effect: the searches above have joined free neighbours on
        // their way, and those joins stay.
        if (*chunksLeft == 0) return false;
        --*chunksLeft;
        auto bytes = std::make_unique<uint8_t[]>(kChunkCapacity + sizeof(MemoryBlockHeader));
        // The new chunk is one free block over the whole capacity, followed by the end marker.
        // Both headers carry the small class, in the medium heap too, because the layout check
        // compares whole headers with the real ones.
        auto* block = reinterpret_cast<MemoryBlockHeader*>(bytes.get());
        *block = MemoryBlockHeader{kBlockFree, kSmallSizeClass, 0, static_cast<uint16_t>(kChunkCapacity)};
        *Next(block) = MemoryBlockHeader{kChunkEnd, kSmallSizeClass, kChunkCapacity, 0};
        chunks_.push_back(std::move(bytes));
        const int added = ChunkCount() - 1;
        // The new chunk must take over the first one's successor before that link is overwritten,
        // or the rest of the ring would be lost.
        next_.push_back(next_[0]);
        next_[0] = added;
        return Search(added, Block(added, 0), need, size, chunk, offset);
    }

    // Where a block of the walk lies, its chunk counted in ring order.
    Place InRingOrder(Place place) const {
        // Places are stored with chunk numbers, which don't change, while ring positions shift
        // whenever a chunk is added. So the conversion is done anew at each comparison and not
        // once on allocation.
        const std::vector<int> order = RingOrder();
        place.chunk = static_cast<int>(std::find(order.begin(), order.end(), place.chunk) - order.begin());
        return place;
    }

    // Just the tag changes. Joining with free neighbours is left to later searches, and the rover
    // stays where it is.
    void Free(int chunk, uint32_t offset) { Block(chunk, offset)->tag = kBlockFree; }

    bool ResizeInPlace(int chunk, uint32_t offset, int32_t size) {
        MemoryBlockHeader* header = Block(chunk, offset);
        const uint32_t newGross = GrossSize(static_cast<uint32_t>(size));
        const int32_t limit = header->sizeClass == kSmallSizeClass ? kSmallBlockLimit : kMediumBlockLimit;
        // A block grows in place only within the bytes it already has; a free neighbour isn't
        // used. The limit goes by the block's class, so a medium block may shrink to a small size
        // and stay in its heap.
        if (newGross > header->extra || size > limit) return false;
        // What is cut off becomes a free block of its own, not joined to the one behind it. It is
        // written before the old size is replaced, since its own size is worked out from that.
        // With equal full sizes just the logical size changes.
        if (newGross < header->extra) {
            *reinterpret_cast<MemoryBlockHeader*>(Bytes(header) + newGross) =
                MemoryBlockHeader{kBlockFree, header->sizeClass, 0, static_cast<uint16_t>(header->extra - newGross)};
            header->extra = static_cast<uint16_t>(newGross);
        }
        header->logicalSize = static_cast<uint32_t>(size);
        return true;
    }

private:
    // The start must be the header of a block. On the way, runs of free blocks are joined even if
    // the search fails in the end.
    bool Search(int chunk, MemoryBlockHeader* start, uint32_t need, int32_t size, int* at, uint32_t* offset) {
        for (MemoryBlockHeader* block = start; block->tag != kChunkEnd; block = Next(block)) {
            if (block->tag != kBlockFree) continue;
            for (;;) {
                // At least 8 bytes must be left over, so an exact fit is refused: a free block of
                // 64 can serve a need of 56 but not one of 64. There is therefore a free rest
                // behind each block given out, and the rover can be set to it.
                if (block->extra >= need + 8) {
                    auto* rest = reinterpret_cast<MemoryBlockHeader*>(Bytes(block) + need);
                    *rest = MemoryBlockHeader{kBlockFree, block->sizeClass, 0, static_cast<uint16_t>(block->extra - need)};
                    block->tag = kBlockInUse;
                    block->sizeClass = size > kSmallBlockLimit ? kMediumSizeClass : kSmallSizeClass;
                    block->logicalSize = static_cast<uint32_t>(size);
                    block->extra = static_cast<uint16_t>(need);
                    // The next search starts behind this block, in this chunk, even if this one
                    // had begun elsewhere.
                    current_ = chunk;
                    rover_ = rest;
                    *at = chunk;
                    *offset = static_cast<uint32_t>(Bytes(block) - chunks_[static_cast<size_t>(chunk)].get());
                    return true;
                }
                MemoryBlockHeader* next = Next(block);
                // Also stops at the end marker, whose tag isn't free, so a join never reaches past
                // the chunk.
                if (next->tag != kBlockFree) break;
                block->extra = static_cast<uint16_t>(block->extra + next->extra);
                // The joined header is no longer a block of its own, so a rover on it moves back
                // to the block that swallowed it.
                if (rover_ == next) rover_ = block;
            }
        }
        return false;
    }

    // Each chunk has its own allocation, so growing this vector moves the pointers but not the
    // bytes, and the rover stays valid.
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    std::vector<int> next_;
    int current_ = 0;
    MemoryBlockHeader* rover_ = nullptr;
};

SmallBlockHeap& RealHeap(int heap) { return heap == 0 ? Manager().smallHeap : Manager().mediumHeap; }

// Where a real block lies, its chunk counted in ring order from the first.
Place PlaceOf(void* data) {
    // Goes by address alone: the header belongs to the chunk whose range holds it. If no chunk
    // does, the empty place returned at the end fails the comparison with the walk.
    MemoryBlockHeader* header = BlockHeaderOf(data);
    for (int heap = 0; heap < 2; ++heap) {
        SmallBlockChunk* chunk = RealHeap(heap).first;
        int position = 0;
        do {
            uint8_t* start = Bytes(FirstBlockOf(chunk));
            if (Bytes(header) >= start && Bytes(header) < start + kChunkCapacity) {
                return Place{heap, position, static_cast<uint32_t>(Bytes(header) - start)};
            }
            chunk = chunk->next;
            ++position;
        } while (chunk != RealHeap(heap).first);
    }
    return Place{};
}

// Every header of every chunk in ring order, the current chunk and the rover.
void ExpectSameLayout(int heap, WalkedHeap& walked, int step) {
    SCOPED_TRACE(testing::Message() << "heap " << heap << " after step " << step);
    const SmallBlockHeap& real = RealHeap(heap);
    const std::vector<int> order = walked.RingOrder();
    SmallBlockChunk* chunk = real.first;
    // Both rings are followed side by side. Coming back to the first real chunk too early means
    // too few chunks, and not being back there after the loop means too many.
    for (size_t position = 0; position < order.size(); ++position, chunk = chunk->next) {
        ASSERT_TRUE(position == 0 || chunk != real.first) << "the real ring has fewer chunks";
        MemoryBlockHeader* mine = FirstBlockOf(chunk);
        MemoryBlockHeader* theirs = walked.Block(order[position], 0);
        for (;;) {
            // Compares tag, class, logical size and full size at once. Equal headers also mean
            // equal steps, so the two walks stay at the same offset and one end test serves both.
            ASSERT_EQ(std::memcmp(mine, theirs, sizeof(MemoryBlockHeader)), 0)
                << "chunk " << position << " offset " << Bytes(mine) - Bytes(FirstBlockOf(chunk));
            if (mine->tag == kChunkEnd) break;
            mine = Next(mine);
            theirs = Next(theirs);
        }
    }
    ASSERT_EQ(chunk, real.first) << "the real ring has more chunks";
    int current = 0;
    for (SmallBlockChunk* at = real.first; at != real.first->current; at = at->next) ++current;
    // The count is a ring position, so it goes through the order to become the walk's own chunk
    // number.
    EXPECT_EQ(order[static_cast<size_t>(current)], walked.Current());
    EXPECT_EQ(static_cast<uint32_t>(Bytes(real.first->rover) - Bytes(FirstBlockOf(real.first->current))),
              walked.RoverOffset());
}

struct Trace {
    const char* name;
    unsigned seed;
    int steps;
    int mostLive;       // live handles swing between a tenth of this and this
    int mediumPercent;  // requests above 512 bytes
    int chunksLeft;     // new chunks the platform may give; INT_MAX for no cap
};

class HeapSearch : public FreshMemory, public testing::WithParamInterface<Trace> {};

TEST_P(HeapSearch, AgreesWithTheWalkOverEveryBlock) {
    const Trace& trace = GetParam();
    // Running out of memory must come back as a null handle or an error code, since one of the
    // traces provokes it.
    SetMemoryFatalMode(0);
    // Records for every handle the trace holds, made before the copy: record
    // blocks are blocks of the heaps too.
    std::vector<Handle> handles;
    for (int i = 0; i <= trace.mostLive; ++i) handles.push_back(AllocateHandle(0));
    for (Handle handle : handles) FreeHandle(handle);
    handles.clear();

    if (trace.chunksLeft != INT_MAX) LimitPlatformHeapTo(int64_t{trace.chunksLeft} * GrossSize(kChunkBytes) + 1000);
    // From here on, each change to the real heaps has to be repeated on these copies, or they
    // drift apart.
    WalkedHeap walked[2] = {WalkedHeap(Manager().smallHeap), WalkedHeap(Manager().mediumHeap)};
    // One count for both heaps, since they draw their chunks from the same limited platform
    // memory.
    int chunksLeft = trace.chunksLeft;

    std::mt19937 random(trace.seed);
    // Gives 0 to n - 1, so n must be above 0. The generator's output is fixed by the standard,
    // while the library's distributions are not, so a seed gives the same numbers everywhere.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto requestSize = [&] {
        // Medium sizes run from one above the small limit up to and including the medium limit. Of
        // the small ones, a quarter are spread over the whole range from 0 and the rest stay below
        // 96.
        if (below(100) < trace.mediumPercent) return kSmallBlockLimit + 1 + below(kMediumBlockLimit - kSmallBlockLimit);
        return below(4) == 0 ? below(kSmallBlockLimit + 1) : below(96);
    };
    // Allocates in the walked heap the request's size would go to.
    auto walkedAllocate = [&](int32_t size, Place* place) {
        place->heap = size <= kSmallBlockLimit ? 0 : 1;
        return walked[place->heap].Allocate(size, &chunksLeft, &place->chunk, &place->offset);
    };
    // Runs parallel to the handles: the same index means the same block, so both vectors must
    // change together.
    std::vector<Place> places;
    bool growing = true;
    int failures = 0;
    for (int step = 0; step < trace.steps; ++step) {
        SCOPED_TRACE(testing::Message() << trace.name << " step " << step);
        const int live = static_cast<int>(handles.size());
        // Growth and decline alternate instead of settling at one level: with 3000 as the most,
        // the number climbs to 3000, falls to 300 and climbs again, which leaves many holes to
        // search.
        if (live >= trace.mostLive) growing = false;
        if (live <= trace.mostLive / 10) growing = true;
        const int choice = below(100);
        // While growing, 55 in 100 steps allocate, 30 free and 15 resize; while shrinking it is
        // 25, 50 and 25. With nothing live the step must allocate, because there is no handle to
        // pick.
        if (live == 0 || (growing ? choice < 55 : choice < 25)) {
            const int32_t size = requestSize();
            Place expected;
            const bool fits = walkedAllocate(size, &expected);
            Handle handle = AllocateHandle(size);
            ASSERT_EQ(handle != nullptr, fits) << "size " << size;
            if (handle == nullptr) {
                ++failures;
                // Checked at once, because the failed search has joined blocks and may have moved
                // the rover, and the real one must have done the same.
                ExpectSameLayout(expected.heap, walked[expected.heap], step);
                continue;
            }
            ASSERT_EQ(PlaceOf(handle->data), walked[expected.heap].InRingOrder(expected)) << "size " << size;
            handles.push_back(handle);
            places.push_back(expected);
        } else if (growing ? choice < 85 : choice < 75) {
            const size_t victim = static_cast<size_t>(below(live));
            ASSERT_EQ(FreeHandle(handles[victim]), kNoError);
            walked[places[victim].heap].Free(places[victim].chunk, places[victim].offset);
            // The last entry fills the gap, which avoids moving the others; their order doesn't
            // matter here.
            handles[victim] = handles.back();
            places[victim] = places.back();
            handles.pop_back();
            places.pop_back();
        } else {
            const size_t which = static_cast<size_t>(below(live));
            const Place old = places[which];
            const int32_t oldSize = HandleSize(handles[which]);
            // Small steps either way as well as jumps, so both in-place paths run.
            const int32_t size = below(2) == 0 ? std::clamp(oldSize + below(33) - 16, 0, kMediumBlockLimit) : requestSize();
            Place expected = old;
            bool fits = true;
            // An unchanged size touches nothing. Otherwise the new block is found before the old
            // one is freed, so the old bytes can't serve the new request, and a failed resize
            // leaves the old block as it was.
            if (size != oldSize && !walked[old.heap].ResizeInPlace(old.chunk, old.offset, size)) {
                fits = walkedAllocate(size, &expected);
                if (fits) walked[old.heap].Free(old.chunk, old.offset);
            }
            const int16_t code = ResizeHandle(handles[which], size);
            ASSERT_EQ(code == kNoError, fits) << oldSize << " to " << size;
            if (!fits) {
                ++failures;
                // The heap compared is the one the new size was searched in, which may not be the
                // one that still holds the block. The recorded place stays the old one.
                ExpectSameLayout(expected.heap, walked[expected.heap], step);
                continue;
            }
            ASSERT_EQ(PlaceOf(handles[which]->data), walked[expected.heap].InRingOrder(expected))
                << oldSize << " to " << size;
            places[which] = expected;
        }
        // Comparing every header is slow, so it is done now and then; the place of each new or
        // resized block is compared at every step anyway.
        if (step % 97 == 0) {
            ExpectSameLayout(0, walked[0], step);
            ExpectSameLayout(1, walked[1], step);
        }
        // A failed assertion inside the layout check only leaves that function, so the trace has
        // to be ended here.
        if (HasFatalFailure()) return;
    }
    ExpectSameLayout(0, walked[0], trace.steps);
    ExpectSameLayout(1, walked[1], trace.steps);
    // A capped trace must have run out of memory, or it showed nothing.
    if (trace.chunksLeft != INT_MAX) {
        EXPECT_GT(failures, 0);
    }
    // Makes sure that the search really had several chunks to go through. The capped trace can get
    // there too: at least one chunk in each heap at the start and five more make 7.
    EXPECT_GT(walked[0].ChunkCount() + walked[1].ChunkCount(), 6);
    for (Handle handle : handles) FreeHandle(handle);
}

// The caps differ in effect: INT_MAX is also counted down but can't reach 0 in so few steps, while
// 5 is used up and makes later requests fail.
const Trace kTraces[] = {
    {"mostly small", 1, 120000, 3000, 5, INT_MAX},
    {"mixed", 2, 120000, 2000, 30, INT_MAX},
    {"many small chunks", 3, 150000, 6000, 0, INT_MAX},
    {"out of memory", 4, 100000, 1500, 15, 5},
};

INSTANTIATE_TEST_SUITE_P(Traces, HeapSearch, testing::ValuesIn(kTraces),
                         [](const testing::TestParamInfo<Trace>& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores in the name
                             // of a parameterized test, so the spaces have to go.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
