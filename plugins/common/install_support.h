// plugins/common/install_support.h: what the install entries share to make
// a class and hand the host its tables: its handlers, synonyms, property names
// (with or without procedures), commands and tell messages, each table
// registered in its order, since the host numbers atoms in the order it is
// given names; and the class-wide data and instance fields a card-object
// class keeps after the host's parts. Names are PascalStrings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "plugins/common/plugin_support.h"

// The host's handler signature, as QRV_PLUGIN_HANDLER declares it.
using PluginHandler = intptr_t (*)(void*, Selector, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                   intptr_t, intptr_t);
struct HandlerEntry {
    Selector selector;
    PluginHandler handler;
};
// A command or function word's procedure, called with the parsing context.
using WordProcedure = intptr_t (*)(intptr_t context);
struct CommandEntry {
    const void* name;
    WordProcedure procedure;
};
struct TellEntry {
    const void* name;
    Selector selector;
};
// A registered property's pair of host procedures.
struct PropertyProcedures {
    PropertySetterProcedure setter;
    PropertyGetterProcedure getter;
};

// What a class descriptor gives besides its size. The flags start as the
// card-object classes mostly have them: new and delete messages, made on
// the card, value types kept.
struct ClassDescription {
    uint32_t classCode;
    uint32_t classRecordSize;
    uint32_t methodCountHint;
    uint32_t instanceSize;
    const uint8_t* scriptName;
    const uint8_t* displayName;
    uint8_t openCloseMessages = 0;
    uint8_t newDeleteMessages = 1;
    uint8_t holdsText = 0;
    uint8_t holdsContentData = 0;
    uint8_t createdOnCard = 1;
    uint8_t keepsValueTypes = 1;
};
// The descriptor the host reads; a subclass is made from one as well.
PluginClassDescriptor DescriptorOf(const ClassDescription& description);
// The class made from its descriptor; 0 when the host makes none.
intptr_t CreateClassFromDescription(intptr_t rootObject, const ClassDescription& description);

// Tables.
void AddHandlers(intptr_t rootObject, intptr_t classRecord, std::span<const HandlerEntry> handlers);
void RegisterCommandWords(intptr_t rootObject, std::span<const CommandEntry> commands);
void RegisterFunctionWords(intptr_t rootObject, std::span<const CommandEntry> functions);
void AddTellMessages(intptr_t rootObject, intptr_t classRecord, std::span<const TellEntry> messages);
void AddClassSynonym(intptr_t rootObject, const void* synonym, const void* scriptName);

// One property name, with null procedures when the class answers the
// property through msgSetProperty and msgGetProperty; answers its atom.
intptr_t RegisterProperty(intptr_t rootObject, const void* name, PropertySetterProcedure setter = nullptr,
                          PropertyGetterProcedure getter = nullptr);

// Each synonym of the class's script name, in order.
template <typename Name, size_t N>
void AddClassSynonyms(intptr_t rootObject, const void* scriptName, Name const (&synonyms)[N]) {
    for (const Name& synonym : synonyms) AddClassSynonym(rootObject, synonym, scriptName);
}
// The names in order, atom k into atoms[k].
template <typename Name, size_t N, typename Atom>
void RegisterPropertyNames(intptr_t rootObject, Name const (&names)[N], Atom* atoms) {
    for (size_t k = 0; k < N; ++k) atoms[k] = static_cast<Atom>(RegisterProperty(rootObject, names[k]));
}
// The names in order, name k with procedures[k]; atom k into atoms[k]
// unless atoms is null.
template <typename Name, size_t N, typename Procedures>
void RegisterPropertyProcedures(intptr_t rootObject, Name const (&names)[N], const Procedures& procedures,
                                int16_t* atoms) {
    for (size_t k = 0; k < N; ++k) {
        const intptr_t atom = RegisterProperty(rootObject, names[k], procedures[k].setter, procedures[k].getter);
        if (atoms != nullptr) atoms[k] = static_cast<int16_t>(atom);
    }
}

// A card-object class's own data after the host's class part, and an
// instance's fields after the host's instance part; the fields are found
// again after every call that may move blocks.
template <typename Data>
Data* OwnClassData(intptr_t classRecord) {
    return reinterpret_cast<Data*>(reinterpret_cast<uint8_t*>(classRecord) + kHostCardObjectClassPartSize);
}
template <typename Fields>
Fields* OwnInstanceFields(intptr_t object) {
    auto* block = *reinterpret_cast<uint8_t**>(object);
    return reinterpret_cast<Fields*>(block + kHostCardObjectInstancePartSize);
}
