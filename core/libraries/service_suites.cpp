// core/libraries/service_suites.cpp: the suite registry behind the SUBS suite and the
// plug-ins' exit callbacks.
#include <cstdio>

#include "core/memory/failure.h"
#include "core/libraries/host_services.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/lists/record_list.h"

namespace {

// Holds three pieces of shared state: the routines of the services layer, the registry of service
// suites and the list of plug-in exit callbacks. Questions about class names and object events are
// forwarded to the installed routines and answer false while the pointer is null. The registry
// owns its suites: SubsDisposeSuite and DisposeServiceSuites free them, so a pointer handed out
// must not be freed elsewhere. Both lists are made on first use, which is why the walks check for
// null first.
HostServices gHostServices{};

// Repeats the suite's header, code and count as they were at creation. FindServiceSuite compares
// this copy of the code, so changing the code inside a suite later does not change how it is
// found.
struct SuiteRegistryEntry {
    uint32_t header;
    uint32_t code;
    uint16_t count;
    uint16_t zero;
    ServiceSuite* suite;
};
Handle gRegistry = nullptr;  // RecordList of SuiteRegistryEntry, made with the first suite

struct ExitCallbackEntry {
    PluginExitCallback callback;
    intptr_t data;
};
Handle gExitCallbacks = nullptr;  // RecordList of ExitCallbackEntry

}  // namespace

// Replaces the whole set by copy: a pointer left null in the new set switches off the routine
// installed before it.
void InstallHostServices(const HostServices& services) { gHostServices = services; }
const HostServices& CurrentHostServices() { return gHostServices; }

bool IsPluginClassName(const uint8_t* name) {
    return gHostServices.isClassName != nullptr && gHostServices.isClassName(name);
}

bool PluginClassNamesText(Handle text) {
    return gHostServices.classNamesText != nullptr && gHostServices.classNamesText(text);
}

bool OfferObjectEventToPlugins(ObjectHandle object, int16_t first, int32_t second) {
    if (gHostServices.offerObjectEvent == nullptr) return false;
    return gHostServices.offerObjectEvent(object, first, second);
}

ServiceSuite* SubsNewSuite(uint32_t header, uint32_t code, uint16_t count) {
    if (gRegistry == nullptr) {
        gRegistry = NewRecordList(sizeof(SuiteRegistryEntry));
        if (gRegistry == nullptr) return nullptr;
    }
    // The 16-bit count keeps this well within 32 bits: 65535 slots of 8 bytes take 524280 bytes
    // plus the header.
    const int32_t size = static_cast<int32_t>(sizeof(ServiceSuite) + sizeof(HostSlot) * count);
    auto* suite = static_cast<ServiceSuite*>(AllocatePointer(size));
    if (suite == nullptr) return nullptr;
    suite->header = header;
    suite->code = code;
    suite->count = count;
    suite->zero = 0;
    HostSlot* entries = SuiteEntries(suite);
    for (uint16_t k = 0; k < count; ++k) entries[k] = reinterpret_cast<HostSlot>(HostUnusedSlot);
    const SuiteRegistryEntry entry{header, code, count, 0, suite};
    // Inserted at the front, so a newer suite with the same code hides an older one from
    // FindServiceSuite until the newer is disposed. If the registry cannot take the entry, the
    // suite is freed at once, since nothing else would own it.
    if (RecordListInsert(gRegistry, &entry, 0, -1) < 0) {
        FreePointer(suite);
        return nullptr;
    }
    return suite;
}

void SubsDisposeSuite(ServiceSuite* suite) {
    if (suite == nullptr || gRegistry == nullptr) return;
    for (int16_t slot = RecordListFirst(gRegistry); slot >= 0; slot = RecordListNext(gRegistry, slot)) {
        SuiteRegistryEntry entry{};
        RecordListGet(gRegistry, slot, &entry);
        // Ownership is settled by the registry: a pointer that matches no entry is left alone and
        // not freed.
        if (entry.suite != suite) continue;
        RecordListRemove(gRegistry, slot);
        FreePointer(suite);
        return;
    }
}

ServiceSuite* FindServiceSuite(uint32_t code) {
    if (gRegistry == nullptr) return nullptr;
    for (int16_t slot = RecordListFirst(gRegistry); slot >= 0; slot = RecordListNext(gRegistry, slot)) {
        SuiteRegistryEntry entry{};
        RecordListGet(gRegistry, slot, &entry);
        if (entry.code == code) return entry.suite;
    }
    return nullptr;
}

int16_t ServiceSuiteCount() { return RecordListCount(gRegistry); }

void DisposeServiceSuites() {
    if (gRegistry == nullptr) return;
    HostInterfaceTable* table = GetHostInterface();
    // The table's suite slots are emptied before the suites are freed, so the table is not left
    // pointing at released memory.
    for (const HostSuiteInfo& info : kHostSuites) {
        if (HostSuite(table, info.slotOffset) != nullptr) table->slots[HostSlotIndex(info.slotOffset)] = nullptr;
    }
    for (int16_t slot = RecordListFirst(gRegistry); slot >= 0; slot = RecordListNext(gRegistry, slot)) {
        SuiteRegistryEntry entry{};
        RecordListGet(gRegistry, slot, &entry);
        FreePointer(entry.suite);
    }
    DisposeRecordList(gRegistry);
    gRegistry = nullptr;
}

void ForgetServiceSuites() { gRegistry = nullptr; }

int16_t AddPluginExitCallback(PluginExitCallback callback, intptr_t data) {
    if (gExitCallbacks == nullptr) {
        gExitCallbacks = NewRecordList(sizeof(ExitCallbackEntry));
        if (gExitCallbacks == nullptr) return -1;
    }
    const ExitCallbackEntry entry{callback, data};
    if (RecordListInsert(gExitCallbacks, &entry, 1, -1) < 0) return -1;
    // The count includes the callback just added, so the first registration answers 1.
    return RecordListCount(gExitCallbacks);
}

void RunPluginExitCallbacks() {
    Handle callbacks = gExitCallbacks;
    // The list is detached before the walk. A callback that registers another starts a new list
    // instead of changing the one being walked, and a nested call does not run these callbacks
    // again.
    gExitCallbacks = nullptr;
    if (callbacks == nullptr) return;
    for (int16_t slot = RecordListFirst(callbacks); slot >= 0; slot = RecordListNext(callbacks, slot)) {
        ExitCallbackEntry entry{};
        RecordListGet(callbacks, slot, &entry);
        // Plug-in code expects a raise not to return into it.
        const int16_t code =
            RunProtected([&] { entry.callback(reinterpret_cast<intptr_t>(RootObject()), entry.data); });
        if (code != kNoError) std::fprintf(stderr, "QRVPLAY: a plug-in exit callback failed (%d)\n", code);
    }
    DisposeRecordList(callbacks);
}

int16_t PluginExitCallbackCount() { return RecordListCount(gExitCallbacks); }
