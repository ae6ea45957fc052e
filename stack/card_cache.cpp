// stack/card_cache.cpp: the most recently shown cards, kept loaded so that
// going back to one does not read the file again. Most recent first; a
// locked card is never dropped. Dropping a card does not dispose it: the
// purge of idle parts does that later.
#include <algorithm>
#include <vector>

#include "stack/stack_internal.h"

namespace {

constexpr int32_t kDefaultCacheCapacity = 5;

struct CacheEntry {
    ObjectHandle card;
    bool locked;
};

// The application object's fields, kept beside the cache they govern: its
// "cardcaching" and "cardcachecount" properties set and read them through
// the calls below.
struct CardCache {
    bool caching = false;
    int32_t capacity = 0;
    std::vector<CacheEntry> entries;  // packed at the front, at most capacity
};
CardCache gCache;

int32_t IndexOf(ObjectHandle card) {
    for (size_t i = 0; i < gCache.entries.size(); ++i) {
        if (gCache.entries[i].card == card) return static_cast<int32_t>(i);
    }
    return -1;
}

// From the oldest end, drops the first unlocked card; false when all are locked.
bool DropOldestUnlocked() {
    for (size_t i = gCache.entries.size(); i > 0; --i) {
        if (!gCache.entries[i - 1].locked) {
            gCache.entries.erase(gCache.entries.begin() + static_cast<std::ptrdiff_t>(i - 1));
            return true;
        }
    }
    return false;
}

}  // namespace

void SetCardCachingOn(bool on) {
    if (on == gCache.caching) return;
    if (!on) {
        EmptyCardCache();
        gCache.caching = false;
        return;
    }
    gCache.caching = true;
    if (gCache.capacity == 0) gCache.capacity = kDefaultCacheCapacity;
}

bool IsCardCaching() { return gCache.caching; }

bool SetCardCacheCapacity(int32_t capacity) {
    if (capacity < 0 || !gCache.caching) return false;
    if (capacity < CardCacheCount()) {
        int32_t locked = static_cast<int32_t>(
            std::count_if(gCache.entries.begin(), gCache.entries.end(), [](const CacheEntry& e) { return e.locked; }));
        if (locked > capacity) return false;
        while (CardCacheCount() > capacity) DropOldestUnlocked();
    }
    gCache.capacity = capacity;
    return true;
}

int32_t CardCacheCapacity() { return gCache.capacity; }
int32_t CardCacheCount() { return static_cast<int32_t>(gCache.entries.size()); }

ObjectHandle CachedCard(int32_t index) {
    if (index < 0 || index >= CardCacheCount()) return nullptr;
    return gCache.entries[static_cast<size_t>(index)].card;
}

bool CardCacheLoad(ObjectHandle card) {
    if (card == nullptr || !gCache.caching || gCache.capacity == 0) return false;
    int32_t at = IndexOf(card);
    if (at == 0) return true;
    if (at > 0) {
        CacheEntry entry = gCache.entries[static_cast<size_t>(at)];
        gCache.entries.erase(gCache.entries.begin() + at);
        gCache.entries.insert(gCache.entries.begin(), entry);
        return true;
    }
    if (CardCacheCount() >= gCache.capacity && !DropOldestUnlocked()) return false;
    gCache.entries.insert(gCache.entries.begin(), CacheEntry{card, false});
    return true;
}

bool CardCacheUnload(ObjectHandle card) {
    int32_t at = IndexOf(card);
    if (at < 0 || gCache.entries[static_cast<size_t>(at)].locked) return false;
    gCache.entries.erase(gCache.entries.begin() + at);
    return true;
}

bool CardCacheLock(ObjectHandle card) {
    int32_t at = IndexOf(card);
    if (!gCache.caching || at < 0) return false;
    gCache.entries[static_cast<size_t>(at)].locked = true;
    return true;
}

bool CardCacheUnlock(ObjectHandle card) {
    int32_t at = IndexOf(card);
    if (at < 0 || !gCache.entries[static_cast<size_t>(at)].locked) return false;
    gCache.entries[static_cast<size_t>(at)].locked = false;
    return true;
}

bool CardCacheIsLocked(ObjectHandle card) {
    int32_t at = IndexOf(card);
    return at >= 0 && gCache.entries[static_cast<size_t>(at)].locked;
}

bool IsCardCached(ObjectHandle card) { return card != nullptr && IndexOf(card) >= 0; }

void EmptyCardCache() {
    while (!gCache.entries.empty()) {
        ObjectHandle card = gCache.entries.back().card;
        CardCacheUnlock(card);
        CardCacheUnload(card);
    }
}

void ForgetCachedCard(ObjectHandle card) {
    int32_t at = IndexOf(card);
    if (at >= 0) gCache.entries.erase(gCache.entries.begin() + at);
}

void ResetCardCache() { gCache = CardCache{}; }
