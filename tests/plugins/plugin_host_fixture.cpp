// tests/plugins/plugin_host_fixture.cpp
#include "plugin_host_fixture.h"

#include "core/memory/exit_list.h"
#include "core/libraries/host_services.h"
#include "core/memory/memory.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/resources/resources.h"
#include "graphics/ports/gdi_tracking.h"
#include "host/host_services.h"
#include "host/plugin_classes.h"
#include "platform/kernel/module.h"
#include "script/chunks/chunks.h"
#include "script/script.h"
#include "shell/views/views.h"
#include "stack/parts.h"
#include "text/styled_field.h"

namespace {

// The DOS spelling of a Linux path through the default drive map (C: is /).
std::string DosPath(const std::string& linuxPath) {
    // The drive letter goes in front and each slash turns into a backslash, so /a/b becomes
    // C:\a\b.
    std::string dos = "C:";
    for (char c : linuxPath) dos += c == '/' ? '\\' : c;
    return dos;
}

}  // namespace

// Each step builds on the ones before it: the root class must exist before the root object is made
// from it, and the object runtime before any class is registered. A failed ASSERT leaves SetUp at
// once; GoogleTest then skips the test body but still runs TearDown.
void PluginHost::SetUp() {
    ASSERT_EQ(InitMemoryServices(), kNoError);
    ASSERT_TRUE(NewExitList());
    InitObjectRuntime();
    InitKindTables();
    InitNameAliases();
    ResetPluginClasses();
    InstallHostLayerServices();
    BuildHostInterface();
    ASSERT_EQ(InitResourceManager(), kNoError);
    ASSERT_NE(CreateRootClass(), nullptr);
    GraphicsStartup();
    ASSERT_NE(RegisterEventHandlerClass(), nullptr);
    ASSERT_NE(RegisterRectViewClass(), nullptr);
    ASSERT_NE(RegisterPartClass(), nullptr);
    ASSERT_NE(RegisterCardObjectClass(), nullptr);
    SetRootObject(NewObject(kRootClassCode));
    ASSERT_NE(RootObject(), nullptr);
    // The script's chunk words and counters, which libraries add to.
    InitChunkNames();
    InitChunkCounters();
    RegisterBuiltInChunkCounters();
}

void PluginHost::TearDown() {
    HostInterfaceTable* table = GetHostInterface();
    // Walking backwards matters when one slot was replaced twice: the second pair holds the first
    // replacement, so only the oldest pair, written last, brings the original back. This comes
    // before the exit callbacks, so those run against the restored table.
    for (auto it = replacedSlots_.rbegin(); it != replacedSlots_.rend(); ++it) {
        table->slots[HostSlotIndex(it->first)] = it->second;
    }
    replacedSlots_.clear();
    RunPluginExitCallbacks();
    RunExitProcedures();
    SetRootObject(nullptr);
}

// All libraries are loaded before the first pass, so one may depend on another that comes later in
// the list. A failed ASSERT returns from this function only, not from the calling test.
void PluginHost::Install(const std::vector<std::string>& libraries) {
    Handle entries = NewRecordList(sizeof(InstallEntryRecord));
    ASSERT_NE(entries, nullptr);
    for (const std::string& name : libraries) {
        const std::string path = DosPath(std::string(QRV_BINARY_DIR) + "/tests/hostobjects/" + name + ".KBX");
        LoadObjectLibrary(path.c_str(), reinterpret_cast<intptr_t>(entries));
    }
    RunInstallPasses(entries);
    DisposeRecordList(entries);
}

void PluginHost::InstallShipped(const std::vector<std::string>& libraries) {
    Handle entries = NewRecordList(sizeof(InstallEntryRecord));
    ASSERT_NE(entries, nullptr);
    for (const std::string& name : libraries) {
        std::string path = "C:";
        for (char c : std::string(QRV_BINARY_DIR) + "/bin/objects/" + name + ".KBX") path += c == '/' ? '\\' : c;
        LoadObjectLibrary(path.c_str(), reinterpret_cast<intptr_t>(entries));
    }
    RunInstallPasses(entries);
    DisposeRecordList(entries);
}

// Null covers both a library that is not loaded and a name it does not export, so call this after
// Install.
void* PluginHost::Export(const char* library, const char* name) {
    HINSTANCE module = GetModuleHandle(library);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

void PluginHost::RegisterStyledFieldClassOnce() {
    // The lookup keeps a second test in the same process from registering the class again.
    if (LookUpClass(FourCharCode("STEF")) == nullptr) {
        ASSERT_NE(RegisterStyledFieldClass(), nullptr);
    }
}
