// host/services_scroll_bars.cpp: scroll-bar parts that plug-in objects make
// for themselves: an 'SBar' owned by the object, each a dependent of the
// other.
#include "core/objects/object.h"
#include "core/selectors.h"
#include "host/host_services_internal.h"
#include "shell/views/frames.h"

namespace {

ObjectHandle Object(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }

// The value starts at the minimum; the kind flag asks for kind 2.
HostUnit NewScrollBarSlot(HostUnit owner, HostUnit kindFlag, HostUnit minimum, HostUnit maximum) {
    if (LookUpClass(kScrollBarClassCode) == nullptr) return 0;
    auto bar = reinterpret_cast<ObjectHandle>(SendToClassId(kScrollBarClassCode, msgNew));
    if (bar == nullptr) return 0;
    Send(bar, msgSetBarKind, UnitFlag(kindFlag) ? kBarKindHorizontal : kBarKindVertical);
    Send(bar, msgSetScrollValues, Unit16(minimum), Unit16(maximum), Unit16(minimum));
    if (owner != 0) {
        Send(bar, msgSetOwner, Object(owner));
        Send(Object(owner), msgAddDependent, bar);
        Send(bar, msgAddDependent, Object(owner));
    }
    return PointerUnit(bar);
}

HostUnit DisposeScrollBarSlot(HostUnit owner, HostUnit bar) {
    if (bar == 0) return 0;
    if (owner != 0) {
        Send(Object(owner), msgRemoveDependent, Object(bar));
        Send(Object(bar), msgRemoveDependent, Object(owner));
    }
    Send(Object(bar), msgDispose);
    return 0;
}

}  // namespace

void FillScrollBarSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostNewScrollBar, NewScrollBarSlot);
    FillSlot(table, kHostDisposeScrollBar, DisposeScrollBarSlot);
}
