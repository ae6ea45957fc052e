// plugins/common/install_support.cpp: the install entries' registration
// calls to the host.
#include "plugins/common/install_support.h"

PluginClassDescriptor DescriptorOf(const ClassDescription& description) {
    // The values are matched to the descriptor's fields by position alone, with its own size
    // first, so a field added or moved there must be moved here too.
    return {
        kPluginDescriptorSize,       description.classCode,         description.classRecordSize,
        description.methodCountHint, description.instanceSize,      description.scriptName,
        description.displayName,     description.openCloseMessages, description.newDeleteMessages,
        description.holdsText,       description.holdsContentData,  description.createdOnCard,
        description.keepsValueTypes};
}

intptr_t CreateClassFromDescription(intptr_t rootObject, const ClassDescription& description) {
    const PluginClassDescriptor descriptor = DescriptorOf(description);
    // The host gets the address of a local, which lives only until this function returns.
    return PluginCall(rootObject, kHostCreateObjectClassFromDescriptor, Unit(&descriptor));
}

void AddHandlers(intptr_t rootObject, intptr_t classRecord, std::span<const HandlerEntry> handlers) {
    // Rows go to the host strictly in table order, and an empty table makes no call.
    for (const HandlerEntry& entry : handlers) {
        PluginCall(rootObject, kHostAddHandler, classRecord, entry.selector, reinterpret_cast<intptr_t>(entry.handler));
    }
}

void RegisterCommandWords(intptr_t rootObject, std::span<const CommandEntry> commands) {
    for (const CommandEntry& command : commands) {
        // Name and procedure both travel as pointer-sized units, so the compiler cannot notice if
        // they are exchanged.
        PluginCall(rootObject, kHostRegisterCommand, Unit(command.name), reinterpret_cast<intptr_t>(command.procedure));
    }
}

void RegisterFunctionWords(intptr_t rootObject, std::span<const CommandEntry> functions) {
    for (const CommandEntry& function : functions) {
        // The rows have the same type as command rows; only the host service called makes these
        // words functions.
        PluginCall(rootObject, kHostRegisterFunction, Unit(function.name),
                   reinterpret_cast<intptr_t>(function.procedure));
    }
}

void AddTellMessages(intptr_t rootObject, intptr_t classRecord, std::span<const TellEntry> messages) {
    for (const TellEntry& message : messages) {
        // Here the name comes before the selector, while a handler is registered by selector and
        // address without a name.
        PluginCall(rootObject, kHostAddTellMessage, classRecord, Unit(message.name), message.selector);
    }
}

void AddClassSynonym(intptr_t rootObject, const void* synonym, const void* scriptName) {
    // The synonym goes first and the class's script name second, the reverse of the order
    // AddClassSynonyms takes them in.
    PluginCall(rootObject, kHostAddClassSynonym, Unit(synonym), Unit(scriptName));
}

intptr_t RegisterProperty(intptr_t rootObject, const void* name, PropertySetterProcedure setter,
                          PropertyGetterProcedure getter) {
    // A null setter or getter reaches the host as 0. The answer is handed back unchecked, and the
    // table helpers narrow it to their atom type.
    return PluginCall(rootObject, kHostRegisterProperty, Unit(name), reinterpret_cast<intptr_t>(setter),
                      reinterpret_cast<intptr_t>(getter));
}
