// plugins/common/stored_fields.cpp: the 32-bit stream calls beside the byte
// and 16-bit ones of the card-object support.
#include "plugins/common/stored_fields.h"

namespace card_objects {

void WriteBe32(intptr_t object, intptr_t block, int32_t* at, uint32_t value, intptr_t sizeOnly) {
    PluginCall(object, kHostStreamWriteBE32, block, Unit(at), value, sizeOnly);
}

uint32_t ReadBe32(intptr_t object, intptr_t block, int32_t* at) {
    uint32_t value = 0;
    PluginCall(object, kHostStreamReadBE32, block, Unit(at), Unit(&value));
    return value;
}

}  // namespace card_objects
