// plugins/common/plugin_support.h: what every plug-in library carries to
// join the player: calling the host through its interface table, the install
// checks, a failure frame of its own, element ranges, big-endian access,
// string conversions, keyword matching and the handlers several libraries
// share. A library includes nothing of the player but the host interface
// and the selector values.
#pragma once
#include <cstdint>

#include "core/host_interface.h"
#include "core/selectors.h"

// Calling the host. Every argument goes as one pointer-sized unit and the
// answer comes back as one, whatever types the host's own routine declares:
// that is the interface's calling convention, so the check that a call's
// type matches the routine's is turned off for these two calls alone.
#if defined(__clang__)
#define QRV_HOST_UNIT_CALL __attribute__((no_sanitize("function")))
#else
#define QRV_HOST_UNIT_CALL
#endif
template <typename... Args>
QRV_HOST_UNIT_CALL intptr_t PluginCall(intptr_t object, int slotOffset, Args... args) {
    using Function = intptr_t (*)(decltype(static_cast<intptr_t>(args))...);
    return HostService<Function>(HostInterfaceOf(object), slotOffset)(static_cast<intptr_t>(args)...);
}
template <typename... Args>
QRV_HOST_UNIT_CALL intptr_t PluginSuiteCall(intptr_t object, int suiteSlotOffset, int entryOffset, Args... args) {
    using Function = intptr_t (*)(decltype(static_cast<intptr_t>(args))...);
    const ServiceSuite* suite = HostSuite(HostInterfaceOf(object), suiteSlotOffset);
    return SuiteService<Function>(suite, entryOffset)(static_cast<intptr_t>(args)...);
}
// Pointers and handles as units.
template <typename T>
intptr_t Unit(T* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}

// Install checks. The host's version, read as a signed number, must be at
// least 2; then the environment record must be accepted.
bool PluginHostVersionAccepted(intptr_t rootObject);
// Fills the record through MISC +0x0C8 (a record of its own for null) and
// answers 1 when it is accepted, else 0.
uint8_t PluginCheckHostEnvironment(intptr_t rootObject, HostEnvironmentInfo* record);
// The rule alone: kind 1 with (flags & 0x30) == 0x10 and bit 0 clear, or the
// wildcard kind "****" with flags 2 and variant 1. The level is not read.
bool AcceptsHostEnvironment(const HostEnvironmentInfo& record);
inline bool CheckHostEnvironment(intptr_t rootObject, HostEnvironmentInfo* record) {
    return PluginCheckHostEnvironment(rootObject, record) != 0;
}
// Both checks, as every install entry makes them first.
bool PluginHostAccepted(intptr_t rootObject);
// The install entries' closing call; does nothing.
void FinishInstall(intptr_t rootObject);

// A failure frame of the plug-in's own: runs body(context) with a frame
// linked through the host; answers 0, or the code of a raise that reached
// the frame (its cleanups have run, newest first, and it is unlinked).
int16_t PluginRunProtected(intptr_t object, void (*body)(void* context), void* context);
template <typename Body>
int16_t PluginRunProtected(intptr_t object, Body&& body) {
    return PluginRunProtected(
        object, [](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

// The property procedures the host calls for a registered property: the
// setter with (object, script value, modifier, chunk list), the getter with
// (object, modifier, chunk list). The modifier is an atom, negative for
// none; the chunk list is 0 for the object itself.
using PropertySetterProcedure = void (*)(intptr_t object, intptr_t value, intptr_t modifier, intptr_t chunks);
using PropertyGetterProcedure = void (*)(intptr_t object, intptr_t modifier, intptr_t chunks);

// The handler signature of the host.
#define QRV_PLUGIN_HANDLER(name)                                                                                     \
    intptr_t name([[maybe_unused]] void* receiver, [[maybe_unused]] Selector selector, [[maybe_unused]] intptr_t a1, \
                  [[maybe_unused]] intptr_t a2, [[maybe_unused]] intptr_t a3, [[maybe_unused]] intptr_t a4,          \
                  [[maybe_unused]] intptr_t a5, [[maybe_unused]] intptr_t a6, [[maybe_unused]] intptr_t a7,          \
                  [[maybe_unused]] intptr_t a8)

// Answers 0 and does nothing else: the element-reference object's contents
// procedures, the palette's msgContainsPoint, the group's msgGetContentsHandle.
QRV_PLUGIN_HANDLER(AnswerZero);
QRV_PLUGIN_HANDLER(ElementContentsNoOp);
// Shared card-object handlers. The showname getter leaves the part's
// showName (msgGetShowName) in the Accumulator as a boolean; the commit
// handler passes msgCommitChanges to 'COBJ' unchanged; msgContainsPoint is
// false while the part is hidden, else the 'COBJ' test.
QRV_PLUGIN_HANDLER(GetShowNameProperty);
QRV_PLUGIN_HANDLER(PassCommitToCardObject);
QRV_PLUGIN_HANDLER(ContainsPointWhenVisible);
// msgGetChunkOwnerText (maximum, out PascalString): the long reference text,
// or empty and 0 when it is longer than the maximum; 1 otherwise.
QRV_PLUGIN_HANDLER(GetChunkOwnerText);
// msgIsSearchable: 1.
QRV_PLUGIN_HANDLER(AnswerSearchable);

// Element ranges: first row, first column, last row, last column, counted
// from 1; a last of 0 runs to the end; a first row of -1 marks no range.
struct ElementRange {
    int16_t firstRow;
    int16_t firstColumn;
    int16_t lastRow;
    int16_t lastColumn;
};
constexpr ElementRange kWholeGrid = {1, 1, 0, 0};
// The inner range taken inside the outer one; false, with -1 as out's first
// row, when it does not fit (fields written before the misfit stay).
bool CombineElementRange(ElementRange* out, const ElementRange& inner, const ElementRange& outer);

// Big-endian access at any alignment.
uint16_t PluginReadBe16(const void* address);
uint32_t PluginReadBe32(const void* address);
void PluginWriteBe16(void* address, uint16_t value);
void PluginWriteBe32(void* address, uint32_t value);
// In place: the stored big-endian value becomes the native one.
uint16_t PluginSwapBe16(void* address);
uint32_t PluginSwapBe32(void* address);
void PluginSwapBePoint(void* address);
void PluginSwapBeRect(void* address);
inline uint16_t LoadBE16(const void* address) { return PluginReadBe16(address); }
inline void StoreBE16(void* address, uint16_t value) { PluginWriteBe16(address, value); }

// In place, answering the buffer. A C string of n characters (n at most
// 255) becomes a PascalString in the same bytes, and back.
uint8_t* CToPascalString(void* buffer);
char* PascalToCString(void* buffer);
// A C string's first 255 characters as a PascalString of its own, for the
// names a library writes plainly and the host takes counted.
struct CountedName {
    explicit CountedName(const char* text);
    uint8_t bytes[256] = {};
};

// True, and the scanner moved on, when the current token is the word (a
// lower-case PascalString) as a plain word or as a reserved word's source.
bool MatchScriptKeyword(intptr_t object, const uint8_t* word);
