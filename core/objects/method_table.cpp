// core/objects/method_table.cpp: a class's hash table of MethodEntry slots. The first
// entry of every chain lies in its own home slot; entries displaced from
// their home lie in other free slots and are reached through the chain.
#include <algorithm>

#include "core/objects/object_internal.h"
#include "core/memory/verify.h"

namespace {

constexpr int16_t kEndOfChain = -1;
constexpr int32_t kLargestMethodTable = 32767;  // a chain index is 16 bits

// Tables grow only when full, so a chain can be long; every send looks its
// handler up again. An entry holds while no class changes: any method
// entered and any class made or freed (a freed record's address may come
// back as another class) starts a new generation.
struct CachedLookup {
    const ClassRecord* record;
    Selector selector;
    uint32_t generation;
    MethodHandler handler;
};
constexpr uint32_t kLookupCacheSize = 1024;  // a power of two
CachedLookup gLookupCache[kLookupCacheSize] = {};
uint32_t gLookupGeneration = 1;

CachedLookup& CacheSlot(const ClassRecord* classRecord, Selector selector) {
    const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(classRecord) >> 4);
    return gLookupCache[(address ^ (selector * 0x9E3779B1u)) & (kLookupCacheSize - 1)];
}

MethodEntry* Slots(ClassRecord* classRecord) {
    return static_cast<MethodEntry*>(classRecord->methodTable->data);
}

// Enters or replaces the selector; false when no slot is empty.
bool EnterSelector(MethodEntry* table, int32_t size, Selector selector, MethodHandler handler) {
    int32_t home = MethodHomeSlot(selector, size);
    if (table[home].selector == 0) {
        table[home] = MethodEntry{selector, handler, kEndOfChain};
        return true;
    }
    for (int32_t i = home; i != kEndOfChain; i = table[i].next) {
        if (table[i].selector == selector) {
            table[i].handler = handler;
            return true;
        }
    }
    int32_t freeSlot = 0;
    while (freeSlot < size && table[freeSlot].selector != 0) ++freeSlot;
    if (freeSlot == size) return false;
    // The home slot's entry moves out; whoever pointed at it follows it.
    table[freeSlot] = table[home];
    table[home] = MethodEntry{selector, handler, kEndOfChain};
    for (int32_t i = 0; i < size; ++i) {
        if (table[i].next == home) {
            table[i].next = static_cast<int16_t>(freeSlot);
            return true;
        }
    }
    // The moved entry headed this slot's own chain: the new entry now heads it.
    table[home].next = static_cast<int16_t>(freeSlot);
    return true;
}

Handle NewMethodTable(int32_t size) {
    QRV_VERIFY(size > 0 && size <= kLargestMethodTable);
    Handle table = AllocateHandle(size * static_cast<int32_t>(sizeof(MethodEntry)));
    if (table == nullptr) return nullptr;
    auto* slots = static_cast<MethodEntry*>(table->data);
    for (int32_t i = 0; i < size; ++i) slots[i] = MethodEntry{0, nullptr, kEndOfChain};
    return table;
}

}  // namespace

int32_t MethodHomeSlot(Selector selector, int32_t tableSize) {
    uint32_t folded = ((selector >> 16) + (selector & 0xFFFF)) % 65536;
    return static_cast<int32_t>(folded % static_cast<uint32_t>(tableSize));
}

Handle MakeMethodTable(int32_t size) { return NewMethodTable(size); }

void ForgetMethodLookups() {
    // Generation 0 marks the empty entries; it never comes back.
    if (++gLookupGeneration == 0) {
        for (CachedLookup& entry : gLookupCache) entry = CachedLookup{};
        gLookupGeneration = 1;
    }
}

bool AddMethod(ClassRecord* classRecord, Selector selector, MethodHandler handler) {
    QRV_VERIFY(selector != 0 && handler != nullptr);
    ForgetMethodLookups();
    int32_t size = classRecord->methodTableSize;
    if (EnterSelector(Slots(classRecord), size, selector, handler)) return true;

    // Full: a third larger. Growing by a third never grows a table of one or
    // two slots, which could then take no further selector; grow by at least one.
    int32_t grownSize = std::max(size * 4 / 3, size + 1);
    Handle grown = NewMethodTable(grownSize);
    if (grown == nullptr) return false;
    const MethodEntry* old = Slots(classRecord);
    auto* slots = static_cast<MethodEntry*>(grown->data);
    for (int32_t i = 0; i < size; ++i) {
        if (old[i].selector != 0) QRV_VERIFY(EnterSelector(slots, grownSize, old[i].selector, old[i].handler));
    }
    FreeHandle(classRecord->methodTable);
    classRecord->methodTable = grown;
    classRecord->methodTableSize = static_cast<uint16_t>(grownSize);
    QRV_VERIFY(EnterSelector(slots, grownSize, selector, handler));
    return true;
}

MethodHandler LookUpMethodInTable(ClassRecord* classRecord, Selector selector) {
    if (selector == 0) return classRecord->defaultHandler;
    const MethodEntry* table = Slots(classRecord);
    int32_t i = MethodHomeSlot(selector, classRecord->methodTableSize);
    while (i != kEndOfChain && table[i].selector != selector) i = table[i].next;
    return i == kEndOfChain ? classRecord->defaultHandler : table[i].handler;
}

MethodHandler LookUpMethod(ClassRecord* classRecord, Selector selector) {
    CachedLookup& entry = CacheSlot(classRecord, selector);
    if (entry.record == classRecord && entry.selector == selector && entry.generation == gLookupGeneration) {
        return entry.handler;
    }
    const MethodHandler handler = LookUpMethodInTable(classRecord, selector);
    entry = CachedLookup{classRecord, selector, gLookupGeneration, handler};
    return handler;
}
