// host/services_registration.cpp: the slots through which a plug-in enters
// words into the script engine's tables while it is installed: atoms,
// properties of its class and global ones, chunk words and their counters,
// commands and functions. A command or function registered under a
// built-in's name replaces it for every script; a command word that several
// libraries register keeps each one's handler (shared_commands.h).
#include "core/libraries/plugins.h"
#include "core/sjis/sjis_text.h"
#include "host/host_services_internal.h"
#include "host/plugin_classes.h"
#include "host/shared_commands.h"
#include "script/chunks/chunks.h"
#include "script/commands/commands.h"
#include "script/properties/properties.h"

namespace {

const uint8_t* String(HostUnit unit) { return UnitPointer<const uint8_t>(unit); }

HostUnit InternAtomSlot(HostUnit word) {
    if (word == 0) return -1;
    PascalString lower;
    CopyLowerPascal(String(word), lower, kPropertyNameMaximum);
    return InternAtom(lower);
}

// Null procedures leave the class to answer the property selectors itself.
HostUnit RegisterPropertySlot(HostUnit name, HostUnit setter, HostUnit getter) {
    if (name == 0) return -1;
    PascalString lower;
    CopyLowerPascal(String(name), lower, kPropertyNameMaximum);
    return RegisterObjectPropertyHandler(lower, LastPluginClass(), reinterpret_cast<PluginPropertyGetter>(getter),
                                         reinterpret_cast<PluginPropertySetter>(setter));
}

// The application's property handlers fall back to these.
HostUnit RegisterGlobalPropertySlot(HostUnit name, HostUnit setter, HostUnit getter) {
    if (name == 0) return -1;
    PascalString lower;
    CopyLowerPascal(String(name), lower, kPropertyNameMaximum);
    return RegisterGlobalPropertyHandler(lower, reinterpret_cast<PluginPropertyGetter>(getter),
                                         reinterpret_cast<PluginPropertySetter>(setter));
}

// A chunk word takes 0 to 2 indexes: the kind's low two bits.
HostUnit RegisterChunkNameSlot(HostUnit name, HostUnit kind) {
    if (name == 0) return -1;
    PascalString lower;
    CopyLowerPascal(String(name), lower, kChunkNameMaximum);
    return RegisterChunkName(lower, static_cast<int16_t>(Unit16(kind) & 3));
}

HostUnit RegisterChunkCounterSlot(HostUnit name, HostUnit counter) {
    if (name == 0) return -1;
    PascalString lower;
    CopyLowerPascal(String(name), lower, kChunkNameMaximum);
    return RegisterChunkCounter(lower, reinterpret_cast<ChunkCounter>(counter));
}

HostUnit RegisterCommandSlot(HostUnit name, HostUnit handler) {
    if (name == 0 || handler == 0) return 0;
    return RegisterPluginCommand(String(name), reinterpret_cast<CommandHandler>(handler), InstallingLibrary()) ? 1 : 0;
}

HostUnit RegisterFunctionSlot(HostUnit name, HostUnit handler) {
    if (name == 0 || handler == 0) return 0;
    return reinterpret_cast<HostUnit>(RegisterFunction(String(name), reinterpret_cast<FunctionHandler>(handler)));
}

HostUnit GetPropertyNameSlot(HostUnit objectTable, HostUnit atom, HostUnit out) {
    if (out == 0) return 0;
    return GetPropertyName(Unit16(atom), UnitPointer<uint8_t>(out), objectTable != 0) ? 1 : 0;
}

}  // namespace

void FillRegistrationSlots(HostInterfaceTable* table) {
    ForgetPluginCommands();
    FillSlot(table, kHostInternAtom, InternAtomSlot);
    FillSlot(table, kHostRegisterChunkName, RegisterChunkNameSlot);
    FillSlot(table, kHostRegisterChunkCounter, RegisterChunkCounterSlot);
    FillSlot(table, kHostRegisterProperty, RegisterPropertySlot);
    FillSlot(table, kHostRegisterGlobalProperty, RegisterGlobalPropertySlot);
    FillSlot(table, kHostRegisterCommand, RegisterCommandSlot);
    FillSlot(table, kHostRegisterFunction, RegisterFunctionSlot);
    FillSlot(table, kHostGetPropertyName, GetPropertyNameSlot);
}

// OBUT +0x014 is the same routine as the slot.
void FillObutPropertyNameEntry(ServiceSuite* suite) { SetSuiteEntry(suite, kObutGetPropertyName, GetPropertyNameSlot); }
