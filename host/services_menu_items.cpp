// host/services_menu_items.cpp: menu items, menu resources and the
// extensible menu for plug-ins, and suite MENH, which carries out and
// follows the Text menu on a plug-in's text object.
#include "core/bytes/pascal_string.h"
#include "host/host_services_internal.h"
#include "paint/paint.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menus.h"

namespace {

// Adapts a plug-in's menu calls to the shell's menu functions. An adapter takes HostUnit values,
// unpacks them with Unit16, UnitFlag or UnitPointer, calls the shell and returns a HostUnit, which
// is 0 where there is nothing to report. The adapters are private here and are reached through the
// host table filled by FillMenuItemSlots or the suite filled by FillMenhSuite. Menus are named
// either by a 16-bit id or by a handle passed as a pointer-sized unit, and the two are not
// interchangeable.
ObjectHandle Object(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
MenuHandle Menu(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
// A command as the menu code passes it: the menu in the low half, the item
// in the high half.
int32_t Command(HostUnit menu, HostUnit item) {
    // Both halves pass through uint16_t so that a negative value cannot spread its sign into the
    // other half. Menu 5 with item 3 gives 0x00030005, and menu -1 with item 3 gives 0x0003FFFF.
    return static_cast<int32_t>(static_cast<uint16_t>(Unit16(menu)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(Unit16(item))) << 16));
}

// A module name arrives zero-ended; null names the program.
struct ModuleName {
    // After a non-null unit, name points into this object's own bytes. The object must therefore
    // outlive the call that uses name, and a copy of it would still point at the first one's
    // buffer.
    explicit ModuleName(HostUnit unit) {
        if (unit == 0) return;
        CToPascalLimited(UnitPointer<const char>(unit), bytes, sizeof bytes);
        name = bytes;
    }
    PascalString bytes{};
    const uint8_t* name = nullptr;
};

// The bits above the face byte are the plug-in's and stay.
HostUnit ApplyStyleMenuItemSlot(HostUnit item, HostUnit bits) {
    // The low byte alone is toggled and then joined to the untouched high byte. With bits 0x4001,
    // a toggled face of 0x03 gives 0x4003. The result is a signed 16-bit value, so a set top bit
    // comes back as a negative unit.
    const auto word = static_cast<uint16_t>(Unit16(bits));
    const uint8_t face = ToggleStyleForMenuItem(Unit16(item), static_cast<uint8_t>(word & 0xFF));
    return static_cast<int16_t>((word & 0xFF00) | face);
}
HostUnit AddMenuNamesSlot(HostUnit names) {
    // A null list adds nothing; otherwise the unit is the address of an array of string pointers.
    if (names != 0) AddExtensibleMenuNames(UnitPointer<const uint8_t* const>(names));
    return 0;
}
HostUnit SetMenuItemEnabledSlot(HostUnit menu, HostUnit item, HostUnit enable) {
    EnableMenuCommand(Unit16(menu), Unit16(item), UnitFlag(enable));
    return 0;
}
HostUnit FindMenuItemSlot(HostUnit text, HostUnit menu, HostUnit item) {
    return FindMenuItem(UnitPointer<const uint8_t>(text), UnitPointer<int16_t>(menu), UnitPointer<int16_t>(item)) ? 1
                                                                                                                  : 0;
}
HostUnit MenuResourceItemTextSlot(HostUnit module, HostUnit menuId, HostUnit item, HostUnit out) {
    const ModuleName name(module);
    auto* text = UnitPointer<uint8_t>(out);
    MenuResourceItemText(name.name, Unit16(menuId), Unit16(item), text);
    // Success is read from the length byte, so out must be a real buffer, and an item whose text
    // is empty answers 0 just as a missing one would.
    return text[0] != 0 ? 1 : 0;
}
HostUnit LoadMenuResourceSlot(HostUnit module, HostUnit menuId) {
    const ModuleName name(module);
    return PointerUnit(LoadModuleMenu(name.name, Unit16(menuId)));
}

// MENH.
HostUnit MenhDoStyleMenuCommand(HostUnit object, HostUnit menu, HostUnit item) {
    // This call wants menu and item packed into one command, while the align, size and font calls
    // below take them apart.
    ApplyStyleMenuItem(Object(object), Command(menu, item));
    return 0;
}
HostUnit MenhUpdateStyleMenus(HostUnit object) {
    UpdateStyleAndSizeMenus(Object(object));
    return 0;
}
HostUnit MenhApplyAlignMenuItem(HostUnit object, HostUnit menu, HostUnit item) {
    ApplyAlignMenuItem(Object(object), Unit16(menu), Unit16(item));
    return 0;
}
HostUnit MenhUpdateAlignMenu(HostUnit object) {
    UpdateAlignMenuFor(Object(object));
    return 0;
}
HostUnit MenhApplySizeMenuItem(HostUnit object, HostUnit menu, HostUnit item) {
    ApplySizeMenuItem(Object(object), Unit16(menu), Unit16(item));
    return 0;
}
HostUnit MenhApplyFontMenuItem(HostUnit object, HostUnit menu, HostUnit item) {
    ApplyFontMenuItem(Object(object), Unit16(menu), Unit16(item));
    return 0;
}
HostUnit MenhUpdateFontMenu(HostUnit object) {
    UpdateFontMenuFor(Object(object));
    return 0;
}
HostUnit MenhImportPicture(HostUnit object) {
    // A null object makes the import a no-op.
    if (object != 0) ImportPictureCommand(Object(object));
    return 0;
}
HostUnit MenhMenuItemText(HostUnit menu, HostUnit item, HostUnit out) {
    auto* text = UnitPointer<uint8_t>(out);
    MenuItemTextById(Unit16(menu), Unit16(item), text);
    // Gives the length byte itself, where MenuResourceItemTextSlot reduces it to 0 or 1.
    return text[0];
}
HostUnit MenhFreeMenu(HostUnit menu) {
    // Takes the menu's handle, not its id; null is skipped.
    if (menu != 0) DisposeMenuRecord(Menu(menu));
    return 0;
}
HostUnit MenhNumberOfMenuItems(HostUnit menu) { return menu != 0 ? NumberOfMenuItems(Menu(menu)) : 0; }

}  // namespace

// The constant picks the slot and the adapter's parameter list is what the plug-in calls against,
// so the order and number of parameters must stay as they are.
void FillMenuItemSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostApplyStyleMenuItem, ApplyStyleMenuItemSlot);
    FillSlot(table, kHostAddMenuNames, AddMenuNamesSlot);
    FillSlot(table, kHostSetMenuItemEnabled, SetMenuItemEnabledSlot);
    FillSlot(table, kHostFindMenuItem, FindMenuItemSlot);
    FillSlot(table, kHostMenuResourceItemText, MenuResourceItemTextSlot);
    FillSlot(table, kHostLoadMenuResource, LoadMenuResourceSlot);
}

void FillMenhSuite(ServiceSuite* suite) {
    SetSuiteEntry(suite, kMenhDoStyleMenuCommand, MenhDoStyleMenuCommand);
    SetSuiteEntry(suite, kMenhUpdateStyleMenus, MenhUpdateStyleMenus);
    SetSuiteEntry(suite, kMenhApplyAlignMenuItem, MenhApplyAlignMenuItem);
    SetSuiteEntry(suite, kMenhUpdateAlignMenu, MenhUpdateAlignMenu);
    SetSuiteEntry(suite, kMenhApplySizeMenuItem, MenhApplySizeMenuItem);
    SetSuiteEntry(suite, kMenhApplyFontMenuItem, MenhApplyFontMenuItem);
    SetSuiteEntry(suite, kMenhUpdateFontMenu, MenhUpdateFontMenu);
    SetSuiteEntry(suite, kMenhImportPicture, MenhImportPicture);
    SetSuiteEntry(suite, kMenhMenuItemText, MenhMenuItemText);
    SetSuiteEntry(suite, kMenhFreeMenu, MenhFreeMenu);
    SetSuiteEntry(suite, kMenhNumberOfMenuItems, MenhNumberOfMenuItems);
}
