// plugins/cardobjects/qrvpal_p/palette_object.h: the palette object as the
// library sees it: its class-wide data and instance fields after the host's
// parts, and the colour text it reads and writes.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/common/card_object_support.h"
#include "plugins/common/install_support.h"
#include "plugins/common/plugin_support.h"

namespace qrvpal {

using namespace card_objects;

constexpr uint32_t kPaletteObjectClassCode = 0x50414C54;  // 'PALT'
constexpr intptr_t kPaletteClassCode = 0x50616C65;  // 'Pale'
constexpr intptr_t kLabelClassCode = 0x4C626C20;  // 'Lbl '
constexpr uint32_t kBlockCode = 0x43415244;  // 'CARD'
constexpr intptr_t kPaletteClassNumber = 2511;
constexpr uint16_t kMethodCountHint = 26;

struct PaletteClassData {
    int16_t entryChunk;
    int16_t entriesAtom;
    int16_t typeAtom;
};
struct PaletteFields {
    intptr_t palette;
    intptr_t label;
};

constexpr uint32_t kPaletteClassRecordSize = kHostCardObjectClassPartSize + sizeof(PaletteClassData);
constexpr uint32_t kPaletteInstanceSize = kHostCardObjectInstancePartSize + sizeof(PaletteFields);

// One palette entry as the 'Pale' keeps it.
struct ColorEntry {
    uint8_t red, green, blue, flags;
};

inline PaletteFields* FieldsOf(intptr_t object) { return OwnInstanceFields<PaletteFields>(object); }

// The text of a colour, "r,g,b".
inline std::string ColorText(const ColorEntry& entry) {
    return std::to_string(entry.red) + "," + std::to_string(entry.green) + "," + std::to_string(entry.blue);
}

}  // namespace qrvpal
