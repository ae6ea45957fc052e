// core/lists/name_table.cpp: bucketed name tables.
#include "core/lists/name_table.h"

#include <cstring>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"

namespace {

// Stores records that begin with a Pascal string key in one block, grouped by the key's first
// letter so that a lookup searches a single group. A bucket gives the first position and the
// length of its run of neighbouring entries, or -1 and 0 when empty. An entry is the record
// followed by a 4-byte id, which is the number of entries present when it was added. NameTableAdd
// shifts entries to keep runs together, so positions can change while ids stay; gChanges rises
// with a new table or an addition, across tables.
struct Bucket {
    int16_t first;
    int16_t count;
};

struct NameTableHeader {
    int32_t entryCount;
    int32_t entriesIssued;
    int16_t entrySize;
    int16_t version;
    Bucket buckets[kNameTableBuckets];
};
static_assert(sizeof(NameTableHeader) == 120);

constexpr int32_t kHeaderBytes = sizeof(NameTableHeader);

uint32_t gChanges = 0;
constexpr int32_t kIdBytes = 4;

NameTableHeader* HeaderOf(Handle table)
{
    return static_cast<NameTableHeader*>(HandleData(table));
}

uint8_t* EntryAt(Handle table, int32_t position)
{
    return static_cast<uint8_t*>(HandleData(table)) + kHeaderBytes +
           static_cast<int64_t>(position) * HeaderOf(table)->entrySize;
}

int32_t IdOf(Handle table, int32_t position)
{
    int32_t id;
    // Copied bytewise because the id follows a record of whatever size the caller chose and may be
    // unaligned.
    std::memcpy(&id, EntryAt(table, position) + HeaderOf(table)->entrySize - kIdBytes, kIdBytes);
    return id;
}

int BucketOf(const uint8_t* key)
{
    const uint8_t first = key[0] == 0 ? 0 : key[1];
    // "cat" goes to bucket 2; an empty key, a capital or another character goes to the last,
    // bucket 26. Keys that differ in the case of their first letter therefore sit in different
    // buckets and do not find each other.
    return first >= 'a' && first <= 'z' ? first - 'a' : kNameTableBuckets - 1;
}

} // namespace

uint32_t NameTableChanges()
{
    return gChanges;
}

Handle NewNameTable(int16_t recordSize)
{
    Handle table = AllocateHandle(kHeaderBytes);
    if (table == nullptr) {
        return nullptr;
    }
    ++gChanges;
    NameTableHeader* header = HeaderOf(table);
    header->entrySize = static_cast<int16_t>(recordSize + kIdBytes);
    header->version = kNameTableVersion;
    for (Bucket& bucket : header->buckets) {
        bucket = Bucket{-1, 0};
    }
    return table;
}

int16_t NameTableFind(Handle table, const uint8_t* key, int16_t* outPosition)
{
    const Bucket bucket = HeaderOf(table)->buckets[BucketOf(key)];
    // An empty bucket runs from -1 up to -1, so the loop ends at once. On a miss outPosition is
    // left untouched.
    for (int32_t position = bucket.first; position < bucket.first + bucket.count; ++position) {
        const uint8_t* entry = EntryAt(table, position);
        if (entry[0] == key[0] && EqualPascalBlock(entry, key)) {
            *outPosition = static_cast<int16_t>(position);
            return static_cast<int16_t>(IdOf(table, position));
        }
    }
    return -1;
}

int16_t NameTableAdd(Handle table, const void* record, int16_t* outPosition)
{
    const int32_t entryCount = HeaderOf(table)->entryCount;
    const int32_t entrySize = HeaderOf(table)->entrySize;
    // The resize comes first, so a failure leaves the table unchanged, and the pointers below are
    // taken after it because the block may move. Duplicates are not looked for here;
    // NameTableFindOrAdd does that.
    if (ResizeHandle(table, kHeaderBytes + (entryCount + 1) * entrySize) != kNoError) {
        return -1;
    }
    NameTableHeader* header = HeaderOf(table);
    Bucket& bucket = header->buckets[BucketOf(static_cast<const uint8_t*>(record))];
    int32_t position = entryCount;
    if (bucket.count > 0) {
        position = bucket.first + bucket.count;
        // Runs that start at or after the new position move up by one. If "a" holds positions 0
        // and 1 and "c" holds 2, adding another "a" key puts it at 2, moves "c" to 3 and gives the
        // new entry id 3.
        for (Bucket& other : header->buckets) {
            if (other.count > 0 && other.first >= position) {
                ++other.first;
            }
        }
        MoveBytes(EntryAt(table, position), EntryAt(table, position + 1), (entryCount - position) * entrySize);
    } else {
        // A bucket's first entry goes to the end of the block, so nothing has to move.
        bucket.first = static_cast<int16_t>(entryCount);
    }
    uint8_t* entry = EntryAt(table, position);
    MoveBytes(record, entry, entrySize - kIdBytes);
    std::memcpy(entry + entrySize - kIdBytes, &entryCount, kIdBytes);
    ++bucket.count;
    ++header->entryCount;
    ++header->entriesIssued;
    ++gChanges;
    *outPosition = static_cast<int16_t>(position);
    return static_cast<int16_t>(entryCount);
}

int16_t NameTableFindOrAdd(Handle table, const void* record, int16_t* outPosition)
{
    const int16_t id = NameTableFind(table, static_cast<const uint8_t*>(record), outPosition);
    return id >= 0 ? id : NameTableAdd(table, record, outPosition);
}

uint8_t* NameTableEntryAt(Handle table, int16_t position)
{
    // The address points into the block and is good until the table next grows.
    return position >= 0 && position < HeaderOf(table)->entryCount ? EntryAt(table, position) : nullptr;
}

uint8_t* NameTableEntry(Handle table, int16_t id)
{
    const int32_t entryCount = HeaderOf(table)->entryCount;
    // Ids do not tell positions, so this walks the whole table. NameTableEntryAt goes straight to
    // an entry when the position is known and still current.
    for (int32_t position = 0; position < entryCount; ++position) {
        if (static_cast<int16_t>(IdOf(table, position)) == id) {
            return EntryAt(table, position);
        }
    }
    return nullptr;
}
