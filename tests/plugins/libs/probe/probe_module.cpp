// tests/plugins/libs/probe/probe_module.cpp: a card-object plug-in made as
// the shipped ones are: it checks the host, makes '+PRB' ("probe", synonym
// "prb") from a descriptor with the shared handlers, and exports probes of
// its own failure frame for the tests.
#include "plugins/common/plugin_support.h"

namespace {

constexpr uint32_t kProbeClass = 0x2B505242;  // '+PRB'
constexpr uint8_t kScriptName[] = "\x05probe";
constexpr uint8_t kDisplayName[] = "\x05Probe";
constexpr uint8_t kSynonym[] = "\x03prb";

int gInstallCalls = 0;
int gCleanupOrder[4] = {0};
int gCleanupCount = 0;

void NoteCleanup(intptr_t data) {
    if (gCleanupCount < 4) gCleanupOrder[gCleanupCount++] = static_cast<int>(data);
}

}  // namespace

QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    ++gInstallCalls;
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    PluginClassDescriptor descriptor{kPluginDescriptorSize,
                                     kProbeClass,
                                     kHostCardObjectClassPartSize + 16,
                                     8,
                                     kHostCardObjectInstancePartSize + 8,
                                     kScriptName,
                                     kDisplayName,
                                     0,
                                     1,
                                     1,
                                     1,
                                     1,
                                     1};
    const intptr_t probe = PluginCall(rootObject, kHostCreateObjectClassFromDescriptor, Unit(&descriptor));
    if (probe == 0) return kInstallRefused;
    PluginCall(rootObject, kHostAddClassSynonym, Unit(kSynonym), Unit(kScriptName));
    PluginCall(rootObject, kHostAddHandler, probe, msgCommitChanges, Unit(PassCommitToCardObject));
    PluginCall(rootObject, kHostAddHandler, probe, msgContainsPoint, Unit(ContainsPointWhenVisible));
    PluginCall(rootObject, kHostAddHandler, probe, msgIsSearchable, Unit(AnswerSearchable));
    FinishInstall(rootObject);
    return kInstallDone;
}

QRV_EXPORT int PROBEINSTALLCALLS() { return gInstallCalls; }

// Under a frame of its own: two cleanups, then a raise of code by the host.
// Answers the code the frame caught; the cleanups' data, in the order they
// ran, go to order.
QRV_EXPORT int PROBERAISEUNDERFRAME(intptr_t object, int code, int* order) {
    gCleanupCount = 0;
    const int16_t caught = PluginRunProtected(object, [&] {
        PluginCall(object, kHostPushCleanup, Unit(NoteCleanup), 1);
        PluginCall(object, kHostPushCleanup, Unit(NoteCleanup), 2);
        PluginCall(object, kHostRaiseFailure, code);
        // Never reached: the raise leaves through the frame.
        NoteCleanup(99);
    });
    for (int k = 0; k < gCleanupCount; ++k) order[k] = gCleanupOrder[k];
    return caught;
}

// The environment check with the caller's record (or none).
QRV_EXPORT int PROBECHECKENVIRONMENT(intptr_t object, HostEnvironmentInfo* record) {
    return PluginCheckHostEnvironment(object, record);
}
