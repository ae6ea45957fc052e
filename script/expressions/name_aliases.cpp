// script/expressions/name_aliases.cpp: short names that stand for longer ones in
// scripts ("cd" for "card"). Plug-ins add the short names of their classes.
#include <cstring>

#include "core/lists/name_table.h"
#include "core/bytes/pascal_string.h"
#include "script/script_internal.h"

namespace {

// A name table entry: the alias (the key) and the name it stands for.
struct NameAliasRecord {
    uint8_t alias[kAliasMaximum + 1];
    uint8_t name[kAliasMaximum + 1];
};

Handle gAliases = nullptr;

void AddCAlias(const char* alias, const char* name) {
    PascalString aliasText;
    PascalString nameText;
    AddNameAlias(CToPascal(alias, aliasText), CToPascal(name, nameText));
}

}  // namespace

void InitNameAliases() {
    gAliases = NewNameTable(sizeof(NameAliasRecord));
    AddCAlias("bkgnd", "background");
    AddCAlias("bg", "background");
    AddCAlias("cd", "card");
    AddCAlias("cols", "columns");
}

int16_t AddNameAlias(const uint8_t* alias, const uint8_t* name) {
    if (gAliases == nullptr) return -1;
    NameAliasRecord record{};
    CopyPascal(alias, record.alias, kAliasMaximum);
    CopyPascal(name, record.name, kAliasMaximum);
    int16_t position;
    return NameTableFindOrAdd(gAliases, &record, &position);
}

bool ResolveNameAlias(const uint8_t* name, uint8_t* out) {
    if (gAliases == nullptr || name[0] > kAliasMaximum) return false;
    int16_t position;
    const int16_t id = NameTableFind(gAliases, name, &position);
    const uint8_t* entry = id < 0 ? nullptr : NameTableEntryAt(gAliases, position);
    if (entry == nullptr) return false;
    // Entries may sit at odd offsets: copied out, not cast.
    NameAliasRecord record;
    std::memcpy(&record, entry, sizeof record);
    CopyPascal(record.name, out, kAliasMaximum);
    return true;
}

bool NameMatchesAlias(const uint8_t* a, const uint8_t* b) {
    if (EqualPascal(a, b)) return true;
    PascalString name;
    return ResolveNameAlias(a, name) && EqualPascal(name, b);
}
