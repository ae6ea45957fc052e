// host/services_objects.cpp: text comparison, permissions, the selected
// part, update locks, the clipboard and resource lists for plug-ins, and the
// protection entries of suite OBUT.
#include "core/system/clipboard.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources.h"
#include "core/selectors.h"
#include "core/sjis/sjis_text.h"
#include "core/services/stack_services.h"
#include "core/objects/user_level.h"
#include "host/host_services_internal.h"

namespace {

// Lets plug-ins compare text, ask about permissions, select parts, lock and post updates, use the
// clipboard and read resource lists. Objects cross the boundary as handles held in pointer-sized
// units, and yes-or-no answers as 1 or 0. Functions that act on the selection go through the card
// that is current at the time of the call. FillObjectSlots puts most functions in the host table;
// the OBUT and MISC fillers register the protection entries and a copy function in suites.
ObjectHandle Object(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
const uint8_t* Text(HostUnit unit) { return UnitPointer<const uint8_t>(unit); }
uint8_t* Out(HostUnit unit) { return UnitPointer<uint8_t>(unit); }
HostUnit Truth(bool value) { return value ? 1 : 0; }

// No class of the system answers it; a plug-in's own class may.
constexpr Selector kOptionalRequest = 0x1607AB67;

// Text comparison.
HostUnit CopyLowerPascalSlot(HostUnit source, HostUnit out, HostUnit maximum) {
    // The copy's first byte is its length, so the plug-in gets the resulting length and can tell
    // how much was kept.
    return CopyLowerPascal(Text(source), Out(out), Unit16(maximum))[0];
}
HostUnit EqualPascalSlot(HostUnit a, HostUnit b) { return Truth(EqualPascal(Text(a), Text(b))); }
// The count comes as a separate argument here, while EqualPascalSlot gets by without one.
HostUnit EqualTextFoldedSlot(HostUnit a, HostUnit b, HostUnit count) {
    return Truth(EqualTextFolded(Text(a), Text(b), Unit16(count)));
}

// Permissions and the selected part.
HostUnit CheckUserLevelSlot(HostUnit level, HostUnit report) {
    return Truth(CheckUserLevel(Unit16(level), UnitFlag(report)));
}
// The null test comes first, so no object means not modifiable and IsModifyAllowed is not asked.
HostUnit MayModifySlot(HostUnit object) { return object != 0 && IsModifyAllowed(Object(object)) ? 1 : 0; }
// The selector is fixed, so a plug-in chooses only the object. It goes out through SendIfResponds
// because an object need not answer it.
HostUnit SendOptionalRequestSlot(HostUnit object) { return SendIfResponds(Object(object), nullptr, kOptionalRequest); }
HostUnit SelectPartSlot(HostUnit part) {
    // The card is looked up on each call, so the same part sent after a card change goes to the
    // new card.
    SendUnlessNull(CurrentCard(), msgSetSelectedPart, Object(part));
    return 0;
}
// The object comes back as a plain unit, ready to be passed to the other slots.
HostUnit GetSelectedPartSlot() { return SendUnlessNull(CurrentCard(), msgGetSelectedPart); }

// Update locks and change flags.
HostUnit BeginUpdateSlot(HostUnit object) {
    // Pair each call with EndUpdateSlot on the same object; nothing here closes a lock that was
    // left open.
    BeginUpdateLock(Object(object));
    return 0;
}
HostUnit EndUpdateSlot(HostUnit object) {
    EndUpdateLock(Object(object));
    return 0;
}
HostUnit PostChangesSlot(HostUnit object, HostUnit flags) {
    // All 32 bits of the flags are passed on, unlike the 16-bit ids and levels elsewhere.
    PostUpdateFlags(Object(object), static_cast<int32_t>(flags));
    return 0;
}
HostUnit PostAllChangesSlot(HostUnit object) {
    PostAllChanges(Object(object));
    return 0;
}
HostUnit PostRedrawSlot(HostUnit object) {
    PostRedraw(Object(object));
    return 0;
}

// The clipboard.
HostUnit ClearClipboardSlot() { return ClearClipboard(); }
// Size comes before type and data, an order that is easy to mix up with that of ReadClipboardSlot.
HostUnit WriteClipboardSlot(HostUnit size, HostUnit type, HostUnit data) {
    return WriteClipboardData(static_cast<int32_t>(size), static_cast<uint32_t>(type), UnitPointer<const void>(data));
}
// The out value is 32 bits wide on the plug-in's side.
HostUnit ReadClipboardSlot(HostUnit destination, HostUnit type, HostUnit out) {
    // Starts at 0 so that the plug-in's variable gets a definite value even if the read sets no
    // handle.
    intptr_t systemHandle = 0;
    const int32_t size =
        ReadClipboardData(UnitPointer<HandleRecord>(destination), static_cast<uint32_t>(type), &systemHandle);
    // The handle is received in a pointer-sized local and then narrowed. Handing the plug-in's
    // address straight to ReadClipboardData would write 8 bytes over a 4-byte variable in a 64-bit
    // build. A null out means the handle is not wanted.
    if (out != 0) *UnitPointer<int32_t>(out) = static_cast<int32_t>(systemHandle);
    return size;
}

// Resource lists.
HostUnit StringFromListSlot(HostUnit out, HostUnit listId, HostUnit item) {
    // The string goes to out; the returned 0 does not tell whether the item exists.
    GetIndexedString(Out(out), Unit16(listId), Unit16(item));
    return 0;
}
HostUnit PatternFromListSlot(HostUnit out, HostUnit listId, HostUnit item) {
    PatternFromList(Out(out), Unit16(listId), Unit16(item));
    return 0;
}

// OBUT.
HostUnit ObutIsModifyForbidden(HostUnit object) { return Truth(IsModifyForbidden(Object(object))); }
HostUnit ObutProtectionLevel(HostUnit object) { return ProtectionLevel(Object(object)); }
HostUnit ObutMayModifyForUser(HostUnit object) { return object != 0 && IsModifyAllowedForUser(Object(object)) ? 1 : 0; }

}  // namespace

void FillObjectSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostCopyLowerPascal, CopyLowerPascalSlot);
    FillSlot(table, kHostEqualPascal, EqualPascalSlot);
    FillSlot(table, kHostEqualTextFolded, EqualTextFoldedSlot);
    FillSlot(table, kHostCheckUserLevel, CheckUserLevelSlot);
    FillSlot(table, kHostMayModify, MayModifySlot);
    FillSlot(table, kHostSendOptionalRequest, SendOptionalRequestSlot);
    FillSlot(table, kHostSelectPart, SelectPartSlot);
    FillSlot(table, kHostGetSelectedPart, GetSelectedPartSlot);
    FillSlot(table, kHostBeginUpdate, BeginUpdateSlot);
    FillSlot(table, kHostEndUpdate, EndUpdateSlot);
    FillSlot(table, kHostPostChanges, PostChangesSlot);
    FillSlot(table, kHostPostAllChanges, PostAllChangesSlot);
    FillSlot(table, kHostPostRedraw, PostRedrawSlot);
    FillSlot(table, kHostClearClipboard, ClearClipboardSlot);
    FillSlot(table, kHostWriteClipboard, WriteClipboardSlot);
    FillSlot(table, kHostReadClipboard, ReadClipboardSlot);
    FillSlot(table, kHostStringFromList, StringFromListSlot);
    FillSlot(table, kHostPatternFromList, PatternFromListSlot);
}

// MayModifySlot serves both this suite and the host table, so changing it changes both answers.
void FillObutProtectionEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kObutIsModifyForbidden, ObutIsModifyForbidden);
    SetSuiteEntry(suite, kObutProtectionLevel, ObutProtectionLevel);
    SetSuiteEntry(suite, kObutMayModify, MayModifySlot);
    SetSuiteEntry(suite, kObutMayModifyForUser, ObutMayModifyForUser);
}

// Registers the same function as the host table's slot, so both routes give the same copy and
// length.
void FillMiscCopyEntries(ServiceSuite* suite) { SetSuiteEntry(suite, kMiscCopyLowerPascal, CopyLowerPascalSlot); }
