// paint/effect_table.cpp: the visual effects by name. One name table, made
// at start-up and kept until the program ends; its entries are
//   OFFSET  SIZE  FIELD
//      0     18   the name, a PascalString of at most 17 characters
//     18      P   the EffectHandler (P: the size of a pointer)
//   18+P      4   the table's own ID
// IDs follow the order of registration, which is the order "effects" lists.
#include <cstring>

#include "paint/paint_internal.h"
#include "script/script.h"

namespace {

constexpr int16_t kNameBytes = kEffectNameLength + 1;
constexpr int16_t kNameFieldSize = kNameBytes + static_cast<int16_t>(sizeof(EffectHandler));

constexpr uint8_t kNameSeparator = 0x0D;  // CR

Handle gEffectTable = nullptr;

struct NameTablePrefix {
    int32_t entryCount;
    int32_t idsIssued;
};

NameTablePrefix PrefixOf(Handle table) {
    NameTablePrefix prefix{};
    std::memcpy(&prefix, HandleData(table), sizeof prefix);
    return prefix;
}

// The name cut to the field, in a record whose handler part is zero.
void MakeRecord(const uint8_t* name, uint8_t (&record)[kNameFieldSize]) {
    std::memset(record, 0, sizeof record);
    const uint8_t length = name[0] > kEffectNameLength ? kEffectNameLength : name[0];
    record[0] = length;
    std::memcpy(record + 1, name + 1, length);
}

EffectHandler HandlerOf(const uint8_t* entry) {
    EffectHandler handler = nullptr;
    std::memcpy(&handler, entry + kNameBytes, sizeof handler);
    return handler;
}

// Equal names, or a is an alias the script engine gives for b.
bool NamesCountAsOne(const uint8_t* a, const uint8_t* b) { return NameMatchesAlias(a, b); }

void Enter(const char* name, EffectHandler handler) {
    PascalString pascal;
    CToPascal(name, pascal);
    AddEffect(pascal, handler);
}

}  // namespace

// The table of an earlier start is not freed: starting the memory manager
// again has already let its heap go.
void RegisterEffects() {
    gEffectTable = NewNameTable(kNameFieldSize);
    Enter("iris", IrisEffect);
    Enter("wipe", WipeEffect);
    Enter("dissolve", DissolveEffect);
    Enter("blinds", BlindsEffect);
    Enter("zip", ZipEffect);
    Enter("scroll", ScrollEffect);
    RegisterPixelDissolve();
    InstallEffectServices();
}

void RegisterPixelDissolve() { Enter("pixeldissolve", DissolveEffect); }

void AddEffect(const uint8_t* name, EffectHandler handler) {
    if (gEffectTable == nullptr || name == nullptr) return;
    uint8_t record[kNameFieldSize];
    MakeRecord(name, record);
    std::memcpy(record + kNameBytes, &handler, sizeof handler);
    int16_t position = 0;
    const int16_t id = NameTableFindOrAdd(gEffectTable, record, &position);
    if (id < 0) return;
    uint8_t* entry = NameTableEntry(gEffectTable, id);
    if (entry != nullptr) std::memcpy(entry + kNameBytes, &handler, sizeof handler);
}

int32_t FindEffectId(const uint8_t* name, EffectHandler* outHandler) {
    if (gEffectTable == nullptr || name == nullptr) return -1;
    int16_t position = 0;
    const int16_t id = NameTableFind(gEffectTable, name, &position);
    if (id < 0) return id;
    const uint8_t* entry = NameTableEntry(gEffectTable, id);
    if (entry != nullptr && outHandler != nullptr) *outHandler = HandlerOf(entry);
    return id;
}

bool EffectTableNamesText(Handle text) {
    if (gEffectTable == nullptr || text == nullptr) return false;
    const int32_t idCount = PrefixOf(gEffectTable).idsIssued;
    if (idCount <= 0) return false;
    if (ResizeHandle(text, idCount * kNameBytes) != kNoError) return false;
    LockHandle(text);
    LockHandle(gEffectTable);
    auto* out = static_cast<uint8_t*>(HandleData(text));
    int32_t length = 0;
    for (int32_t id = 0; id < idCount; ++id) {
        const uint8_t* name = NameTableEntry(gEffectTable, static_cast<int16_t>(id));
        if (name == nullptr) continue;
        bool isRepeat = false;
        for (int32_t earlier = 0; earlier < id && !isRepeat; ++earlier) {
            const uint8_t* other = NameTableEntry(gEffectTable, static_cast<int16_t>(earlier));
            isRepeat = other != nullptr && (NamesCountAsOne(name, other) || NamesCountAsOne(other, name));
        }
        if (isRepeat) continue;
        if (length > 0) out[length++] = kNameSeparator;
        std::memcpy(out + length, name + 1, name[0]);
        length += name[0];
    }
    UnlockHandle(gEffectTable);
    UnlockHandle(text);
    ResizeHandle(text, length);
    return true;
}

bool MatchDirectionWord(const uint8_t* word, const char* keyword) {
    if (word == nullptr || keyword == nullptr) return false;
    for (int i = 0; i < word[0]; ++i) {
        // The keyword's end, a 0, differs from any character of a word.
        if (word[i + 1] != static_cast<uint8_t>(keyword[i]) || keyword[i] == '\0') return false;
    }
    return true;
}
