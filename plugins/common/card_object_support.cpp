// plugins/common/card_object_support.cpp: the host calls the card-object
// libraries share.
#include "plugins/common/card_object_support.h"

namespace card_objects {

intptr_t Send(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
              intptr_t a6) {
    // The host call takes eight message arguments; the last two are filled with zeros.
    return PluginCall(object, kHostSendMessage, object, selector, a1, a2, a3, a4, a5, a6, 0, 0);
}

// Names the class by kCardObjectClassCode and passes on all eight arguments, unlike Send.
intptr_t SendToCardObject(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                          intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    return PluginCall(object, kHostSendToClass, object, kCardObjectClassCode, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

void SendScriptMessage(intptr_t object, const char* name) { SendScriptMessage(object, name, nullptr); }

intptr_t SendScriptMessage(intptr_t object, const char* name, const char* parameter) {
    // The name's bytes live in this local, so the host gets an address that holds only until the
    // call returns.
    const CountedName message(name);
    return PluginCall(object, kHostSendScriptMessage, object, Unit(message.bytes), Unit(parameter));
}

// Makes the block at least position + base + size bytes long: 100, 20 and 8 ask for 128. A block
// already that long is not resized, so it never shrinks here.
bool MakeBlockRoom(intptr_t object, intptr_t block, intptr_t position, intptr_t base, int32_t size) {
    // Summed in 64 bits so that an end beyond INT32_MAX is refused before the narrowing cast
    // below.
    const int64_t end = int64_t{position} + base + size;
    if (block == 0 || end > INT32_MAX) return false;
    return PluginCall(object, kHostHandleSize, block) >= end ||
           PluginCall(object, kHostResizeHandle, block, static_cast<int32_t>(end)) == 0;
}

void WriteByte(intptr_t object, intptr_t block, int32_t* at, uint8_t value, intptr_t sizeOnly) {
    PluginCall(object, kHostStreamWriteByte, block, Unit(at), value, sizeOnly);
}

// The cast to uint16_t keeps a negative value from being sign-extended: -2 is passed as 65534.
void WriteBe16(intptr_t object, intptr_t block, int32_t* at, int16_t value, intptr_t sizeOnly) {
    PluginCall(object, kHostStreamWriteBE16, block, Unit(at), static_cast<uint16_t>(value), sizeOnly);
}

void WriteBe32(intptr_t object, intptr_t block, int32_t* at, uint32_t value, intptr_t sizeOnly) {
    PluginCall(object, kHostStreamWriteBE32, block, Unit(at), value, sizeOnly);
}

// value starts at 0, which is the answer if the host stores nothing.
uint8_t ReadByte(intptr_t object, intptr_t block, int32_t* at) {
    uint8_t value = 0;
    PluginCall(object, kHostStreamReadByte, block, Unit(at), Unit(&value));
    return value;
}

// Read unsigned and then turned signed: 0xFFFE comes back as -2.
int16_t ReadBe16(intptr_t object, intptr_t block, int32_t* at) {
    uint16_t value = 0;
    PluginCall(object, kHostStreamReadBE16, block, Unit(at), Unit(&value));
    return static_cast<int16_t>(value);
}

uint32_t ReadBe32(intptr_t object, intptr_t block, int32_t* at) {
    uint32_t value = 0;
    PluginCall(object, kHostStreamReadBE32, block, Unit(at), Unit(&value));
    return value;
}

}  // namespace card_objects
