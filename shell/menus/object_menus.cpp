// shell/menus/object_menus.cpp: the object menus, whose first lists the layer
// kinds that have a display name. The program's bar has none of them; a
// menu set here is filled at start-up.
#include <array>
#include <cstring>

#include "shell/menus/menu_commands.h"

namespace {

std::array<MenuHandle, kObjectMenuCount> objectMenus{};

// The kind's display name, null when it has none.
const uint8_t* KindDisplayName(int16_t kind) {
    const uint8_t* entry = NameTableEntry(LayerKindTable(), kind);
    if (entry == nullptr) return nullptr;
    // Records in a name table are not aligned: copy one out to read it.
    KindTableRecord record;
    std::memcpy(&record, entry, sizeof record);
    PartClassData* data = record.classRecord != nullptr ? PartClassDataOf(record.classRecord) : nullptr;
    return data != nullptr ? data->displayName : nullptr;
}

}  // namespace

void SetObjectMenu(int16_t index, MenuHandle record) {
    if (index >= 0 && index < kObjectMenuCount) objectMenus[static_cast<size_t>(index)] = record;
}

MenuHandle ObjectMenu(int16_t index) {
    return index >= 0 && index < kObjectMenuCount ? objectMenus[static_cast<size_t>(index)] : nullptr;
}

void RebuildMenuBar() {
    MenuHandle menu = objectMenus[0];
    if (menu == nullptr || LayerKindTable() == nullptr) return;
    int16_t last = NumberOfMenuItems(menu);
    if (last < 1) return;
    // The last item's text, its final character dropped, leads every name.
    PascalString lead;
    GetMenuItemText(menu, last, lead);
    if (lead[0] > 0) --lead[0];
    int16_t count = LayerKindCount();
    for (int16_t kind = 0; kind < count; ++kind) {
        const uint8_t* name = KindDisplayName(kind);
        if (name == nullptr) continue;
        PascalString text;
        CopyPascal(lead, text, kPascalMaximum);
        AppendPascal(name, text, kPascalMaximum);
        if (kind == 1) {
            SetMenuItemText(menu, last, text);
        } else {
            AppendMenuItem(menu, text);
        }
    }
}
