// tests/plugins/libs/asheet/asheet_module.cpp: a sheet plug-in whose class
// 'XDST' derives from the list plug-in's '>LST'; until that class exists it
// answers 'LIST' to be called again. Its name sorts before the list's.
#include "plugins/common/plugin_support.h"

namespace {

constexpr uint32_t kListClass = 0x3E4C5354;  // '>LST'
constexpr uint32_t kSheetClass = 0x58445354;  // 'XDST'
constexpr int32_t kWaitForList = 0x4C495354;  // 'LIST'
constexpr uint8_t kScriptName[] =
    "\x09"
    "datasheet";
constexpr uint8_t kDisplayName[] =
    "\x09"
    "Datasheet";

int gInstallCalls = 0;

}  // namespace

QRV_EXPORT int32_t INSTALLKLVO(intptr_t rootObject) {
    ++gInstallCalls;
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    if (PluginSuiteCall(rootObject, kHostObutSuite, kObutClassExists, kListClass) == 0) return kWaitForList;
    PluginClassDescriptor descriptor{kPluginDescriptorSize,
                                     kSheetClass,
                                     kHostCardObjectClassPartSize + 64,
                                     12,
                                     kHostCardObjectInstancePartSize + 32,
                                     kScriptName,
                                     kDisplayName,
                                     0,
                                     1,
                                     1,
                                     1,
                                     1,
                                     1};
    const intptr_t sheet =
        PluginSuiteCall(rootObject, kHostObutSuite, kObutCreateSubclassFromDescriptor, kListClass, Unit(&descriptor));
    return sheet != 0 ? kInstallDone : kInstallRefused;
}

QRV_EXPORT int ASHEETINSTALLCALLS() { return gInstallCalls; }
