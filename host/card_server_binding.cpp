// host/card_server_binding.cpp: binding the network library by its numbered
// entries, and the wrapper of each entry, which answers as the library
// would say it is absent while nothing is bound.
#include <cstring>
#include <string>

#include "host/card_server.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/module.h"

// Loads tbq.dll on request and keeps the addresses of its entries in one shared record, indexed in
// the order of this table. BindNetworkLibrary finds the library, fills the record and sets the
// bound flag last, after entry 99 has answered 0. Each wrapper tests that flag, then casts the
// address stored for its number to the entry's signature and calls it. TbqShutdown calls entry 91
// and then clears the record, so a later bind starts afresh.
const uint16_t kCardServerOrdinals[kCardServerEntryCount] = {99, 100, 15, 6,  77, 84, 34, 35, 38, 37,
                                                             70, 69,  92, 93, 91, 39, 40, 43, 47};

namespace {

constexpr char kLibraryName[] = "tbq.dll";

struct Binding {
    HINSTANCE module = nullptr;
    // Runs parallel to kCardServerOrdinals: entries[2] is the address of entry 15.
    FARPROC entries[kCardServerEntryCount] = {};
    bool isBound = false;
};
Binding gBinding;
// Kept outside Binding so that Unbind, which resets the whole record, leaves a chosen lookup in
// place.
CardServerEntryLookup gLookup = GetProcAddress;

// Answers -1 for a number not in the table. Entry uses the answer as an index unchecked, so a new
// wrapper needs its number in kCardServerOrdinals and a matching kCardServerEntryCount.
int IndexOf(uint16_t ordinal) {
    for (int k = 0; k < kCardServerEntryCount; ++k) {
        if (kCardServerOrdinals[k] == ordinal) return k;
    }
    return -1;
}

template <typename Function>
Function Entry(uint16_t ordinal) {
    // The cast checks nothing: Function must match the entry's real parameters and return type.
    return reinterpret_cast<Function>(gBinding.entries[IndexOf(ordinal)]);
}

void Unbind() {
    if (gBinding.module != nullptr) FreeLibrary(gBinding.module);
    // Clearing the addresses with the flag leaves no pointer into a freed module.
    gBinding = Binding{};
}

// LoadLibrary reports failure as a small number, so a test for null alone would accept an error
// code as a module.
bool Loaded(HINSTANCE module) { return reinterpret_cast<uintptr_t>(module) > kLoadLastError; }

// The program's folder first; then the bare name, which the library search
// path finds.
std::string LibraryInProgramFolder() {
    char program[260] = {0};
    GetModuleFileName(nullptr, program, sizeof program);
    std::string path = program;
    // The separator is kept: C:\APPS\PLAYER.EXE gives C:\APPS\tbq.dll, and C:PLAYER.EXE gives
    // C:tbq.dll. A path without a separator gives the bare library name.
    const size_t slash = path.find_last_of("\\/:");
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return path + kLibraryName;
}

bool FileExists(const std::string& path) {
    WORD attributes = 0;
    return DosGetFileAttributes(path.c_str(), attributes) == 0;
}

}  // namespace

void SetCardServerEntryLookup(CardServerEntryLookup lookup) { gLookup = lookup != nullptr ? lookup : GetProcAddress; }

bool IsNetworkLibraryBound() { return gBinding.isBound; }

int16_t BindNetworkLibrary() {
    if (gBinding.isBound) return 0;
    Unbind();
    const std::string inFolder = LibraryInProgramFolder();
    const bool useFolder = FileExists(inFolder);
    if (!useFolder && !FileExists(kLibraryName)) return kCardServerUnavailable;
    HINSTANCE module = LoadLibrary(useFolder ? inFolder.c_str() : kLibraryName);
    // A copy in the program's folder that exists but fails to load still leaves the bare name to
    // try.
    if (!Loaded(module) && useFolder) module = LoadLibrary(kLibraryName);
    if (!Loaded(module)) return kCardServerUnavailable;
    // Stored before the lookups so that Unbind can free the module if one of them fails.
    gBinding.module = module;
    for (int k = 0; k < kCardServerEntryCount; ++k) {
        gBinding.entries[k] = gLookup(module, MAKEINTRESOURCE(kCardServerOrdinals[k]));
        // One missing entry undoes the whole binding, which is why the wrappers test only isBound
        // and not their own address.
        if (gBinding.entries[k] == nullptr) {
            Unbind();
            return kCardServerUnavailable;
        }
    }
    // Called through Entry directly, as isBound is still false here.
    const int16_t answer = Entry<int16_t (*)()>(99)();
    if (answer != 0) {
        Unbind();
        return answer;
    }
    gBinding.isBound = true;
    return 0;
}

int16_t TbqStartUse() { return gBinding.isBound ? Entry<int16_t (*)()>(100)() : kCardServerUnavailable; }
int16_t TbqLastFailure() { return gBinding.isBound ? Entry<int16_t (*)()>(15)() : kCardServerUnavailable; }
int16_t TbqPeriodicStep() { return gBinding.isBound ? Entry<int16_t (*)()>(6)() : kCardServerUnavailable; }
// The 0 given while unbound makes EncodeParameters fail and ends the list in DecodeParameters.
uint8_t TbqPutValue(intptr_t handle, int32_t* value) {
    return gBinding.isBound ? Entry<uint8_t (*)(intptr_t, int32_t*)>(77)(handle, value) : 0;
}
uint8_t TbqPutBytes(intptr_t handle, uint8_t* bytes, int32_t count) {
    return gBinding.isBound ? Entry<uint8_t (*)(intptr_t, uint8_t*, int32_t)>(84)(handle, bytes, count) : 0;
}
void TbqSetReplyProcedures(CardServerAllocate allocate, CardServerFree release) {
    if (gBinding.isBound) Entry<void (*)(CardServerAllocate, CardServerFree)>(34)(allocate, release);
}
intptr_t TbqOpenService(const char* name, int16_t flags) {
    return gBinding.isBound ? Entry<intptr_t (*)(const char*, int16_t)>(35)(name, flags) : 0;
}
int16_t TbqCall(intptr_t service, const uint8_t* name, const char* procedure, const void* request, int16_t count,
                void** reply) {
    using Call = int16_t (*)(intptr_t, const uint8_t*, const char*, const void*, int16_t, void**);
    return gBinding.isBound ? Entry<Call>(38)(service, name, procedure, request, count, reply)
                            : kCardServerUnavailable;
}
void TbqCloseService(intptr_t service) {
    if (gBinding.isBound) Entry<void (*)(intptr_t)>(37)(service);
}
void TbqDisposeHandle(intptr_t handle) {
    if (gBinding.isBound) Entry<void (*)(intptr_t)>(70)(handle);
}
intptr_t TbqNewHandle(int16_t mode) { return gBinding.isBound ? Entry<intptr_t (*)(int16_t)>(69)(mode) : 0; }
void TbqReserved() {
    if (gBinding.isBound) Entry<void (*)()>(92)();
}
void TbqEndUse() {
    if (gBinding.isBound) Entry<void (*)()>(93)();
}
void TbqShutdown() {
    // Entry 91 has to run before Unbind, which frees the module holding its code.
    if (gBinding.isBound) Entry<void (*)()>(91)();
    Unbind();
}
// CallCardServer turns an answer of 0 into kCardServerUnavailable.
int16_t TbqCallBegun(intptr_t call) { return gBinding.isBound ? Entry<int16_t (*)(intptr_t)>(39)(call) : 0; }
void TbqCallCancel(intptr_t call) {
    if (gBinding.isBound) Entry<void (*)(intptr_t)>(40)(call);
}
int16_t TbqCallResult(intptr_t call) {
    return gBinding.isBound ? Entry<int16_t (*)(intptr_t)>(43)(call) : kCardServerUnavailable;
}
int16_t TbqCallWait(int32_t milliseconds, int16_t flags) {
    return gBinding.isBound ? Entry<int16_t (*)(int32_t, int16_t)>(47)(milliseconds, flags) : kCardServerUnavailable;
}
