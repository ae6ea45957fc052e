// host/services_menus.cpp: the Text menu's Font, Style, Size and Align
// items for plug-ins, and MISC's align entries.
#include "host/host_services_internal.h"
#include "shell/menus/menu_commands.h"

namespace {

// Passes a plug-in's font, style, size and alignment values to the shell's Text menu functions.
// The update calls return 0, while the two lookups turn a menu item into a size or an alignment
// and return it. The font, style and size calls go into the host table through FillMenuSlots, and
// the align pair goes into a suite through FillMiscAlignEntries.
HostUnit UpdateFontMenuSlot(HostUnit enabled, HostUnit fontNumber) {
    UpdateFontMenu(UnitFlag(enabled), Unit16(fontNumber));
    return 0;
}
HostUnit UpdateStyleMenuSlot(HostUnit enabled, HostUnit face) {
    // The face is cut to its low byte, so 0x0103 arrives as 3.
    UpdateStyleMenu(UnitFlag(enabled), static_cast<uint8_t>(Unit16(face)));
    return 0;
}
// The unnamed third argument is accepted to keep the call's form and is not read.
HostUnit UpdateSizeMenuSlot(HostUnit enabled, HostUnit size, HostUnit) {
    UpdateSizeMenu(UnitFlag(enabled), Unit16(size));
    return 0;
}
HostUnit SizeForSizeMenuItemSlot(HostUnit item, HostUnit currentSize, HostUnit) {
    return SizeForMenuItem(Unit16(item), Unit16(currentSize));
}
HostUnit MiscUpdateAlignMenu(HostUnit enabled, HostUnit alignment) {
    UpdateAlignMenu(UnitFlag(enabled), Unit16(alignment));
    return 0;
}
HostUnit MiscAlignmentForMenuItem(HostUnit item) { return AlignmentForMenuItem(Unit16(item)); }

}  // namespace

void FillMenuSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostUpdateFontMenu, UpdateFontMenuSlot);
    FillSlot(table, kHostUpdateStyleMenu, UpdateStyleMenuSlot);
    FillSlot(table, kHostUpdateSizeMenu, UpdateSizeMenuSlot);
    FillSlot(table, kHostSizeForSizeMenuItem, SizeForSizeMenuItemSlot);
}

void FillMiscAlignEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kMiscUpdateAlignMenu, MiscUpdateAlignMenu);
    SetSuiteEntry(suite, kMiscAlignmentForMenuItem, MiscAlignmentForMenuItem);
}
