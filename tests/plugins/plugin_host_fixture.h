// tests/plugins/plugin_host_fixture.h: a host as start-up leaves it for the
// plug-ins: the table built with the host layer's services, the classes up
// to 'COBJ', the name aliases and a root object; and the test plug-ins of
// tests/hostobjects loaded and installed on demand.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/host_interface.h"
#include "core/objects/object.h"
#include "script/properties/properties.h"

// A plug-in's property procedures take every argument as one pointer-sized
// unit, the interface's calling convention, whatever the host's pointer type
// says: calls through them are not type-checked.
#if defined(__clang__)
#define QRV_UNCHECKED_CALL __attribute__((no_sanitize("function")))
#else
#define QRV_UNCHECKED_CALL
#endif
QRV_UNCHECKED_CALL inline void CallPropertySetter(PluginPropertySetter setter, ObjectHandle object,
                                                  const ScriptValue* value, int16_t modifier, Handle chunks = nullptr) {
    setter(object, value, modifier, reinterpret_cast<intptr_t>(chunks));
}
QRV_UNCHECKED_CALL inline void CallPropertyGetter(PluginPropertyGetter getter, ObjectHandle object, int16_t modifier,
                                                  Handle chunks = nullptr) {
    getter(object, modifier, reinterpret_cast<intptr_t>(chunks));
}

class PluginHost : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static intptr_t Root() { return reinterpret_cast<intptr_t>(RootObject()); }
    static const HostInterfaceTable* Table() { return GetHostInterface(); }
    // Loads the libraries (names without ".KBX", in this order) and runs the
    // install passes over their entries.
    static void Install(const std::vector<std::string>& libraries);
    // The same for the libraries the build ships in bin/objects, loaded as
    // the program loads them.
    static void InstallShipped(const std::vector<std::string>& libraries);
    // An export of a loaded test library; null when there is none.
    static void* Export(const char* library, const char* name);
    // Puts a function in a host slot until the test ends; answers what was
    // there. TearDown puts the slots back, the last replaced first.
    template <typename Function>
    HostSlot Replace(int offset, Function function) {
        HostInterfaceTable* table = GetHostInterface();
        const HostSlot original = table->slots[HostSlotIndex(offset)];
        replacedSlots_.push_back({offset, original});
        table->slots[HostSlotIndex(offset)] = reinterpret_cast<HostSlot>(function);
        return original;
    }

    // The same while the slot has no service; a built one is kept.
    template <typename Function>
    void ReplaceUnbuilt(int offset, Function function) {
        if (GetHostInterface()->slots[HostSlotIndex(offset)] == reinterpret_cast<HostSlot>(HostUnusedSlot)) {
            Replace(offset, function);
        }
    }
    // The styled text class ('STEF') the libraries' text objects are made
    // of, registered by the first test that wants it: the class table keeps
    // it for the process.
    static void RegisterStyledFieldClassOnce();

private:
    std::vector<std::pair<int, HostSlot>> replacedSlots_;
};
