// tests/core/libs/plugins/aderived/aderived_module.cpp: a plug-in whose class
// 'TDRV' derives from QRVBASE's 'TBAS', so it asks for another pass until
// that class exists, and an entry that asks for passes for ever. The
// library sorts before QRVBASE, so its entries are called first.
#include "core/host_interface.h"

namespace {

using CreateClassSlot = intptr_t (*)(intptr_t code, intptr_t superclass, intptr_t recordSize, intptr_t hint,
                                     intptr_t instanceSize);

constexpr intptr_t kDerivedClass = 0x54445256;  // 'TDRV'
constexpr intptr_t kBaseClass = 0x54424153;     // 'TBAS'
constexpr intptr_t kRoomyBlock = 256;
constexpr int32_t kCallAgain = 7;
constexpr int32_t kAskAgain = 5;

int gDerivedCalls = 0;
int gKeepAskingCalls = 0;

}  // namespace

QRV_EXPORT int32_t DERIVEDINSTALL(intptr_t rootObject) {
    ++gDerivedCalls;
    HostInterfaceTable* host = HostInterfaceOf(rootObject);
    intptr_t derived = HostService<CreateClassSlot>(host, kHostCreateClass)(kDerivedClass, kBaseClass, kRoomyBlock,
                                                                              4, kRoomyBlock);
    return derived != 0 ? kInstallDone : kCallAgain;
}

QRV_EXPORT int32_t KEEPASKING(intptr_t) {
    ++gKeepAskingCalls;
    return kAskAgain;
}

QRV_EXPORT int DERIVEDCALLS() { return gDerivedCalls; }
QRV_EXPORT int KEEPASKINGCALLS() { return gKeepAskingCalls; }
