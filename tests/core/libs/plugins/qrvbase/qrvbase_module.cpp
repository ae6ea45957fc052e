// tests/core/libs/plugins/qrvbase/qrvbase_module.cpp: a plug-in that makes
// the class 'TBAS' with two handlers and hooks the frame window's button
// messages; its counters are exported for the tests to read.
#include "core/host_interface.h"
#include "core/selectors.h"

namespace {

using CreateClassSlot = intptr_t (*)(intptr_t code, intptr_t superclass, intptr_t recordSize, intptr_t hint,
                                     intptr_t instanceSize);
using AddHandlerSlot = intptr_t (*)(intptr_t classRecord, intptr_t selector, intptr_t handler);
using AddMessageHookSlot = intptr_t (*)(intptr_t callback, intptr_t first, intptr_t last, intptr_t userData,
                                        intptr_t exclusive, intptr_t filter);

// Installs a class, its two message handlers and a message hook through the host's service table,
// and counts how often each is reached. The host calls the install entries with the root object,
// from which the table is obtained; the class must exist before handlers can be attached to its
// record. The counters live in the library, so they can be read only while it is loaded.
constexpr intptr_t kBaseClass = 0x54424153;  // 'TBAS'
constexpr intptr_t kRootClass = 0x4F424A43;  // 'OBJC'
constexpr intptr_t kRoomyBlock = 256;        // more than any record or instance of the host needs
constexpr intptr_t kClassNumber = 2600;
constexpr intptr_t kHookData = 77;

int gInstallCalls = 0;
int gPluginsInstalledCalls = 0;
int gHookCalls = 0;
intptr_t gHookData = 0;

intptr_t AnswerClassNumber(void*, Selector, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t) {
    return kClassNumber;
}

intptr_t CountPluginsInstalled(void*, Selector, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                               intptr_t, intptr_t) {
    // Reaches 2 after one installation: once for this class and once for 'TDRV', which copied the
    // handler.
    ++gPluginsInstalledCalls;
    return 0;
}

// Consumes a message whose word parameter is 1.
uint8_t SeeButtonMessage(intptr_t, intptr_t userData, const HookMessageRecord* message) {
    ++gHookCalls;
    // Keeps the last userData received, which shows that the host hands back the 77 given at
    // registration.
    gHookData = userData;
    return message->wParam == 1 ? 1 : 0;
}

}  // namespace

QRV_EXPORT int32_t BASEINSTALL(intptr_t rootObject) {
    // Shared with BASEREFUSE, so one call of each entry gives 2.
    ++gInstallCalls;
    HostInterfaceTable* host = HostInterfaceOf(rootObject);
    intptr_t base = HostService<CreateClassSlot>(host, kHostCreateClass)(kBaseClass, kRootClass, kRoomyBlock, 4,
                                                                           kRoomyBlock);
    // Without a class record there is nothing to attach handlers to, so the entry gives up before
    // using it.
    if (base == 0) return kInstallRefused;
    auto addHandler = HostService<AddHandlerSlot>(host, kHostAddHandler);
    // Both handlers go in before the entry returns, because a class derived in a later pass copies
    // those present at that time.
    addHandler(base, msgGetClassNumber, reinterpret_cast<intptr_t>(AnswerClassNumber));
    addHandler(base, msgPluginsInstalled, reinterpret_cast<intptr_t>(CountPluginsInstalled));
    // Covers 0x0201 and 0x0202, not exclusively and for the frame window only, so the same message
    // offered for card windows does not raise the hook count.
    HostService<AddMessageHookSlot>(host, kHostAddMessageHook)(reinterpret_cast<intptr_t>(SeeButtonMessage), 0x0201,
                                                              0x0202, kHookData, 0, kHookFrameWindow);
    return kInstallDone;
}

QRV_EXPORT int32_t BASEREFUSE(intptr_t) {
    ++gInstallCalls;
    // A refusal takes the entry off the list, so later passes do not call it again.
    return kInstallRefused;
}

QRV_EXPORT int BASEINSTALLCALLS() { return gInstallCalls; }
QRV_EXPORT int BASEPLUGINSINSTALLEDCALLS() { return gPluginsInstalledCalls; }
QRV_EXPORT int BASEHOOKCALLS() { return gHookCalls; }
QRV_EXPORT intptr_t BASEHOOKDATA() { return gHookData; }
