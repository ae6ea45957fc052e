// tests/core/libs/plugins/raiser/raiser_module.cpp: a plug-in whose install
// entry raises a failure through the host, as a plug-in that cannot install
// does.
#include "core/host_interface.h"

namespace {

using RaiseFailureSlot = intptr_t (*)(intptr_t code);
constexpr intptr_t kRaisedCode = 42;
int gRaiserCalls = 0;

}  // namespace

QRV_EXPORT int32_t RAISERINSTALL(intptr_t rootObject) {
    ++gRaiserCalls;
    HostService<RaiseFailureSlot>(HostInterfaceOf(rootObject), kHostRaiseFailure)(kRaisedCode);
    return kInstallDone;
}

QRV_EXPORT int RAISERCALLS() { return gRaiserCalls; }
