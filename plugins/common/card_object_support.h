// plugins/common/card_object_support.h: the host calls every card-object
// library makes the same way: messages to an object and to its card-object
// base, script messages, the host's suites, the rectangle, and the stored
// block's bytes through the host's stream writers and readers.
#pragma once
#include <cstdint>

#include "plugins/common/plugin_support.h"

namespace card_objects {

constexpr intptr_t kCardObjectClassCode = 0x434F424A;  // 'COBJ'

inline intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

intptr_t Send(intptr_t object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0,
              intptr_t a5 = 0, intptr_t a6 = 0);
intptr_t SendToCardObject(intptr_t object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                          intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0, intptr_t a7 = 0, intptr_t a8 = 0);
// The script message, with the object as its target and no parameter.
void SendScriptMessage(intptr_t object, const char* name);
// The same with a parameter text: zero-ended, its parameters separated by
// commas, null for none. Answers whether a handler took the message.
intptr_t SendScriptMessage(intptr_t object, const char* name, const char* parameter);

template <typename... Args>
intptr_t Plgr(intptr_t object, int entry, Args... args) {
    return PluginSuiteCall(object, kHostPlgrSuite, entry, args...);
}
template <typename... Args>
intptr_t Obut(intptr_t object, int entry, Args... args) {
    return PluginSuiteCall(object, kHostObutSuite, entry, args...);
}
template <typename... Args>
intptr_t Menh(intptr_t object, int entry, Args... args) {
    return PluginSuiteCall(object, kHostMenhSuite, entry, args...);
}
template <typename... Args>
intptr_t Misc(intptr_t object, int entry, Args... args) {
    return PluginSuiteCall(object, kHostMiscSuite, entry, args...);
}

// The object's bounds, in the library's own rectangle record.
template <typename Rect>
Rect RectOf(intptr_t object) {
    Rect rect{0, 0, 0, 0};
    Send(object, msgGetRect, Unit(&rect));
    return rect;
}

// The stored block after the card object's: the writers stop at the block's
// end, so a real write first makes the block long enough for size bytes at
// position + base; false when it cannot be.
bool MakeBlockRoom(intptr_t object, intptr_t block, intptr_t position, intptr_t base, int32_t size);
void WriteByte(intptr_t object, intptr_t block, int32_t* at, uint8_t value, intptr_t sizeOnly);
void WriteBe16(intptr_t object, intptr_t block, int32_t* at, int16_t value, intptr_t sizeOnly);
void WriteBe32(intptr_t object, intptr_t block, int32_t* at, uint32_t value, intptr_t sizeOnly);
uint8_t ReadByte(intptr_t object, intptr_t block, int32_t* at);
int16_t ReadBe16(intptr_t object, intptr_t block, int32_t* at);
uint32_t ReadBe32(intptr_t object, intptr_t block, int32_t* at);

}  // namespace card_objects
