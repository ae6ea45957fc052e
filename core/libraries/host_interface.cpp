// core/libraries/host_interface.cpp: the host interface table and the forwarders of its
// slots. A forwarder reads each argument unit at the width its service takes
// and widens the answer to one unit.
#include "core/host_interface.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/bytes/byte_order.h"
#include "core/bytes/byte_stream.h"
#include "core/memory/exit_list.h"
#include "core/memory/failure.h"
#include "core/libraries/host_services.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"

// HostInterfaceOf walks from an object to the table through first fields.
static_assert(offsetof(HandleRecord, data) == 0);
static_assert(offsetof(RootHeader, classRecord) == 0);
static_assert(offsetof(ClassRecord, hostTable) == 0);
// A plug-in's frame is the host's.
static_assert(sizeof(HostFailureFrame) == sizeof(FailureFrame));
// PushFailureFrameSlot casts the plug-in's frame straight to FailureFrame, so equal size is not
// enough: each shared field must also lie at the same offset. A field moved in only one of the two
// structures stops the build here instead of corrupting frames at run time.
static_assert(offsetof(HostFailureFrame, firstCleanup) == offsetof(FailureFrame, firstCleanup));
static_assert(offsetof(HostFailureFrame, previous) == offsetof(FailureFrame, previous));
static_assert(offsetof(HostFailureFrame, code) == offsetof(FailureFrame, code));

namespace {

// The one table given to plug-ins. It starts zeroed, so until BuildHostInterface has run its slots
// are null and do not yet hold HostUnusedSlot. A slot holds either a function or, for the rows of
// kHostSuites, a pointer to a suite, both stored as HostSlot.
HostInterfaceTable gHostTable{};

using Unit = intptr_t;

Handle AsHandle(Unit unit) { return reinterpret_cast<Handle>(unit); }
void* AsPointer(Unit unit) { return reinterpret_cast<void*>(unit); }
// Keeps the low 16 bits and reads them as signed, so whatever the plug-in left in the upper part
// of the unit is ignored: 0x1FFFF becomes -1.
int16_t Low16(Unit unit) { return static_cast<int16_t>(unit); }
// The same cut at 32 bits. Where a unit has 64 bits, 0xFFFFFFFF arrives as -1, which is why the
// handle slots below test or clamp for negative offsets and counts.
int32_t Low32(Unit unit) { return static_cast<int32_t>(unit); }

// Object messaging.
Unit SendToSuperclassSlot(Unit self, Unit selector, Unit a1, Unit a2, Unit a3, Unit a4, Unit a5, Unit a6,
                          Unit a7, Unit a8) {
    auto sel = static_cast<Selector>(selector);
    // Only the method lookup starts from the superclass; the method still receives the original
    // object as its receiver. All eight argument units are passed on, whether or not the method
    // takes that many.
    return SuperclassMethodOf(AsHandle(self), sel)(AsPointer(self), sel, a1, a2, a3, a4, a5, a6, a7, a8);
}

Unit SendMessageSlot(Unit self, Unit selector, Unit a1, Unit a2, Unit a3, Unit a4, Unit a5, Unit a6, Unit a7,
                     Unit a8) {
    auto sel = static_cast<Selector>(selector);
    // The receiver is used twice: as a handle to find the method, then as a plain pointer for the
    // method's first argument. It must not be null here; SendUnlessNullSlot is the entry for a
    // receiver that may be.
    return MethodOf(AsHandle(self), sel)(AsPointer(self), sel, a1, a2, a3, a4, a5, a6, a7, a8);
}

Unit SendToClassSlot(Unit self, Unit classCode, Unit selector, Unit a1, Unit a2, Unit a3, Unit a4, Unit a5,
                     Unit a6, Unit a7, Unit a8) {
    auto sel = static_cast<Selector>(selector);
    // The method is looked up by the class code alone, and self is only handed to it as the
    // receiver. The class of self is not consulted, so the caller must name a class whose methods
    // fit the object.
    return MethodOfClassId(0, static_cast<uint32_t>(classCode), sel)(AsPointer(self), sel, a1, a2, a3, a4, a5, a6,
                                                                      a7, a8);
}

Unit SendClassMessageSlot(Unit classCode, Unit selector, Unit a1, Unit a2, Unit a3, Unit a4, Unit a5, Unit a6,
                          Unit a7, Unit a8) {
    // There is no receiver object: the class code stands in its place and SendToClassId does both
    // lookup and call.
    return SendToClassId(static_cast<uint32_t>(classCode), static_cast<Selector>(selector), a1, a2, a3, a4, a5, a6,
                         a7, a8);
}

Unit SendIfHandledSlot(Unit self, Unit handled, Unit selector, Unit a1, Unit a2, Unit a3, Unit a4, Unit a5,
                       Unit a6, Unit a7, Unit a8) {
    // Besides the method's answer this entry has a second result: handled is the address of a
    // single byte in the plug-in, not of a whole unit.
    return SendIfResponds(AsHandle(self), reinterpret_cast<uint8_t*>(handled), static_cast<Selector>(selector), a1,
                          a2, a3, a4, a5, a6, a7, a8);
}

Unit SendUnlessNullSlot(Unit self, Unit selector, Unit a1, Unit a2, Unit a3, Unit a4, Unit a5, Unit a6, Unit a7,
                        Unit a8) {
    // A null receiver answers 0 before any lookup, so the plug-in cannot tell it from a method
    // that itself answered 0.
    if (self == 0) return 0;
    return SendMessageSlot(self, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// Failures and cleanup.
Unit RaiseFailureSlot(Unit code) {
    RaiseFailure(Low16(code));
    return 0;
}

Unit RaiseFailureFromListSlot(Unit listId, Unit code) {
    // The list must be set before the failure is raised, so that it is already in place for
    // whoever handles the code. Both numbers are signed 16-bit values.
    SetFailureTextList(Low16(listId));
    RaiseFailure(Low16(code));
    return 0;
}

Unit RaiseFailureMessageSlot(Unit message) {
    RaiseFailureMessage(reinterpret_cast<const uint8_t*>(message));
    return 0;
}

Unit PushFailureFrameSlot(Unit frame) {
    // The frame is the plug-in's own storage, used in place under the host's type; the layout
    // assertions at the top of the file make this cast valid. The address is dereferenced at once
    // and so must not be null.
    PushFailureFrame(*reinterpret_cast<FailureFrame*>(frame));
    return 0;
}

Unit SetFailureCodeSlot(Unit code) { return SetFailureCode(Low16(code)); }

Unit PopFailureFrameSlot() {
    PopFailureFrame();
    return 0;
}

Unit ReraiseFailureSlot() {
    ReraiseFailure();
    return 0;
}

Unit PushCleanupSlot(Unit callback, Unit data) {
    // The pointer PushCleanup returns goes back as a unit. PopCleanupSlot does not take that
    // pointer but the callback and data pair, so a plug-in has to keep those two values for the
    // matching pop.
    return reinterpret_cast<Unit>(PushCleanup(reinterpret_cast<CleanupProc>(callback), data));
}

Unit PopCleanupSlot(Unit callback, Unit data) {
    PopCleanup(reinterpret_cast<CleanupProc>(callback), data);
    return 0;
}

// Class creation.
Unit AddHandlerSlot(Unit classRecord, Unit selector, Unit handler) {
    AddMethod(reinterpret_cast<ClassRecord*>(classRecord), static_cast<Selector>(selector),
              reinterpret_cast<MethodHandler>(handler));
    return 0;
}

Unit CreateClassSlot(Unit classCode, Unit superclassCode, Unit recordSize, Unit hint, Unit instanceSize) {
    // Class codes are passed at 32 bits, but the two sizes and the hint are cut to 16. A size must
    // therefore stay below 65536: 65544 would arrive as 8.
    return reinterpret_cast<Unit>(CreateClass(static_cast<uint32_t>(classCode), static_cast<uint32_t>(superclassCode),
                                              static_cast<uint16_t>(recordSize), static_cast<uint16_t>(hint),
                                              static_cast<uint16_t>(instanceSize)));
}

// Memory. Offsets and counts from a plug-in are held to the handle's size.
uint8_t* Bytes(Handle handle) { return static_cast<uint8_t*>(handle->data); }

// Opens a gap in the block and fills it from data, or with zeros when data is null. With 10 bytes,
// offset 4 and count 3, the block grows to 13, the 6 bytes from offset 4 move to offset 7, and
// offsets 4 to 6 are filled. The answer is 0 whether or not anything was inserted.
Unit InsertIntoHandleSlot(Unit handle, Unit offset, Unit count, Unit data) {
    Handle block = AsHandle(handle);
    int32_t size = HandleSize(block);
    int32_t at = Low32(offset);
    int32_t inserted = Low32(count);
    // The error is read right after HandleSize, because the size means nothing if that call
    // failed. An offset outside the block is refused, not clamped as in the delete and replace
    // slots; an offset equal to the size is allowed and appends.
    if (LastMemoryError() != kNoError || inserted <= 0 || at < 0 || at > size) return 0;
    if (ResizeHandle(block, size + inserted) != kNoError) return 0;
    // The tail has to move before the gap is filled, or the new bytes would overwrite it. Old and
    // new places can overlap, hence memmove. Bytes reads the data pointer anew on each call, so an
    // address changed by the resize is picked up.
    std::memmove(Bytes(block) + at + inserted, Bytes(block) + at, static_cast<size_t>(size - at));
    if (data != 0) {
        std::memmove(Bytes(block) + at, AsPointer(data), static_cast<size_t>(inserted));
    } else {
        std::memset(Bytes(block) + at, 0, static_cast<size_t>(inserted));
    }
    return 0;
}

// Removes a range and closes the gap. Offset and count are clamped, not refused: with 10 bytes,
// offset 8 and count 5, only 2 bytes are removed and the block shrinks to 8. Unlike the insert and
// replace slots, this one answers with an error code.
Unit DeleteFromHandleSlot(Unit handle, Unit offset, Unit count) {
    Handle block = AsHandle(handle);
    int32_t size = HandleSize(block);
    if (int32_t code = LastMemoryError()) return code;
    int32_t at = std::clamp(Low32(offset), 0, size);
    // The upper bound depends on the clamped offset, so at must be settled first. It keeps at +
    // removed within the block, and the length of the move below from going negative.
    int32_t removed = std::clamp(Low32(count), 0, size - at);
    std::memmove(Bytes(block) + at, Bytes(block) + at + removed, static_cast<size_t>(size - at - removed));
    return ResizeHandle(block, size - removed);
}

// Exchanges oldLength bytes at offset for newLength new ones and shifts the tail to fit. With 10
// bytes, offset 2, old length 3 and new length 5, the tail is 5 bytes, the block grows to 12 and
// the tail moves from offset 5 to 7. A new length of 0 or less just deletes the old range.
Unit ReplaceInHandleSlot(Unit handle, Unit offset, Unit oldLength, Unit newLength, Unit data) {
    Handle block = AsHandle(handle);
    int32_t size = HandleSize(block);
    if (LastMemoryError() != kNoError) return 0;
    int32_t at = std::clamp(Low32(offset), 0, size);
    int32_t replaced = std::clamp(Low32(oldLength), 0, size - at);
    int32_t inserted = std::max(Low32(newLength), 0);
    int32_t tail = size - at - replaced;
    // The two branches differ in order. When growing, the block must be enlarged before the tail
    // can move up; when shrinking, the tail must move down first, because the resize would cut off
    // its end. If growing fails, the block's contents have not been touched.
    if (inserted > replaced) {
        if (ResizeHandle(block, size - replaced + inserted) != kNoError) return 0;
        std::memmove(Bytes(block) + at + inserted, Bytes(block) + at + replaced, static_cast<size_t>(tail));
    } else {
        std::memmove(Bytes(block) + at + inserted, Bytes(block) + at + replaced, static_cast<size_t>(tail));
        ResizeHandle(block, size - replaced + inserted);
    }
    // With null data the new range is left as it is: it holds old bytes or whatever the resize
    // supplied, and is not zeroed as in InsertIntoHandleSlot. The caller then has to fill it.
    if (data != 0 && inserted > 0) std::memmove(Bytes(block) + at, AsPointer(data), static_cast<size_t>(inserted));
    return 0;
}

Unit AllocateHandleSlot(Unit size) { return reinterpret_cast<Unit>(AllocateHandle(Low32(size))); }
Unit FreeHandleSlot(Unit handle) { return FreeHandle(AsHandle(handle)); }
Unit ResizeHandleSlot(Unit handle, Unit size) { return ResizeHandle(AsHandle(handle), Low32(size)); }
Unit HandleSizeSlot(Unit handle) { return HandleSize(AsHandle(handle)); }
Unit AppendToHandleSlot(Unit data, Unit handle, Unit count) {
    // The slot takes the data before the handle, while the other handle slots take the handle
    // first.
    return AppendBytes(AsPointer(data), AsHandle(handle), Low32(count));
}
Unit LockHandleSlot(Unit handle) { return LockHandle(AsHandle(handle)); }
Unit UnlockHandleSlot(Unit handle) { return UnlockHandle(AsHandle(handle)); }
Unit MoveBytesSlot(Unit source, Unit destination, Unit count) {
    // Source comes before destination here, the reverse of memcpy and memmove.
    MoveBytes(AsPointer(source), AsPointer(destination), Low32(count));
    return 0;
}
Unit AllocatePointerSlot(Unit size) { return reinterpret_cast<Unit>(AllocatePointer(Low32(size))); }
Unit FreePointerSlot(Unit pointer) { return FreePointer(AsPointer(pointer)); }

// Unlike ResizePointer, moves the block when it cannot grow where it lies.
Unit ResizePointerSlot(Unit pointer, Unit size) {
    void* block = AsPointer(pointer);
    int32_t newSize = Low32(size);
    // A null pointer makes this a plain allocation, so a plug-in can start from null and grow.
    if (block == nullptr) return reinterpret_cast<Unit>(AllocatePointer(newSize));
    if (ResizePointer(block, newSize) == kNoError) return pointer;
    void* moved = AllocatePointer(newSize);
    // When no new block can be had, the answer is 0 and the old block is neither freed nor
    // changed. The caller still owns it and must keep its old pointer until it has seen a nonzero
    // answer.
    if (moved == nullptr) return 0;
    // Copies the smaller of the two sizes: 100 bytes when a block of 100 grows to 160. The old
    // block is freed only after the copy, and from then on the plug-in must use the returned
    // address alone.
    std::memcpy(moved, block, static_cast<size_t>(std::min(PointerSize(block), newSize)));
    FreePointer(block);
    return reinterpret_cast<Unit>(moved);
}

// One entry for several pointer operations, chosen by number. With query equal to 1 nothing is
// carried out and the answer only says whether the operation exists: 222 gives 1, 2 gives 0. With
// another query value an unknown operation answers 0.
Unit PointerServicesSlot(Unit operation, Unit query, Unit first, Unit second) {
    const Unit op = Low32(operation);
    // This list has to match the cases of the switch below. An operation added to only one of them
    // would be reported wrongly to a plug-in that asks first.
    const bool exists = op == 0 || op == 222 || op == 1 || op == 223 || op == 3;
    if (Low32(query) == 1) return exists ? 1 : 0;
    switch (op) {
    case 0:
    case 222:
        return AllocatePointerSlot(first);
    case 1:
    case 223:
        FreePointer(AsPointer(first));
        // The answer is a fixed 1, whatever FreePointer returned; FreePointerSlot is the entry
        // that passes its result on.
        return 1;
    case 3:
        return ResizePointerSlot(first, second);
    default:
        return 0;
    }
}

// Windows of the player.
Unit GetWindowHandlesSlot(Unit record) {
    GetWindowHandles(reinterpret_cast<WindowHandlesRecord*>(record));
    return 0;
}

Unit AddMessageHookSlot(Unit callback, Unit firstMessage, Unit lastMessage, Unit userData, Unit exclusive,
                        Unit filter) {
    // Message numbers are cut to 16 bits and the two flags to 8, so a flag of 256 would count as
    // 0. The result is reduced to exactly 1 or 0 for the plug-in.
    return AddMessageHook(reinterpret_cast<MessageHookProc>(callback), static_cast<uint16_t>(firstMessage),
                          static_cast<uint16_t>(lastMessage), userData, static_cast<uint8_t>(exclusive),
                          static_cast<uint8_t>(filter))
               ? 1
               : 0;
}

// Byte order and data streams. A stream position comes from the plug-in:
// the stream routines hold every access to the block and raise kEndOfFile
// rather than read or write outside it.
uint8_t* AsBytes(Unit unit) { return reinterpret_cast<uint8_t*>(unit); }
// The position is the address of a 32-bit integer in the plug-in, even where a unit is wider.
int32_t* AsPosition(Unit unit) { return reinterpret_cast<int32_t*>(unit); }
// Reduces the flag to exactly 0 or 1, looking only at the low 16 bits: 5 becomes 1, while 0x10000
// becomes 0.
int16_t SizeOnly(Unit unit) { return static_cast<int16_t>(Low16(unit) != 0); }

Unit ReadBE16Slot(Unit data) { return ReadBe16(AsBytes(data)); }
Unit ReadBE32Slot(Unit data) { return ReadBe32(AsBytes(data)); }
Unit WriteBE16Slot(Unit data, Unit value) {
    WriteBe16(AsBytes(data), static_cast<uint16_t>(value));
    return 0;
}
Unit WriteBE32Slot(Unit data, Unit value) {
    WriteBe32(AsBytes(data), static_cast<uint32_t>(value));
    return 0;
}
Unit StreamReadBE16Slot(Unit block, Unit position, Unit out) {
    // The value read goes out through out, which must point to storage of exactly the width named
    // by the slot. The return value is the stream routine's own result and not the data.
    return StreamReadBe16(AsHandle(block), AsPosition(position), reinterpret_cast<uint16_t*>(out));
}
Unit StreamReadBE32Slot(Unit block, Unit position, Unit out) {
    return StreamReadBe32(AsHandle(block), AsPosition(position), reinterpret_cast<uint32_t*>(out));
}
Unit StreamReadBytesSlot(Unit block, Unit position, Unit count, Unit destination) {
    return StreamReadBytes(AsHandle(block), AsPosition(position), Low32(count), AsPointer(destination));
}
Unit StreamReadByteSlot(Unit block, Unit position, Unit out) {
    return StreamReadByte(AsHandle(block), AsPosition(position), AsBytes(out));
}
Unit StreamReadPointSlot(Unit block, Unit position, Unit out) {
    return StreamReadPoint(AsHandle(block), AsPosition(position), reinterpret_cast<CoordPoint*>(out));
}
Unit StreamReadRectSlot(Unit block, Unit position, Unit out) {
    return StreamReadRect(AsHandle(block), AsPosition(position), reinterpret_cast<CoordRect*>(out));
}
Unit StreamReadCodeSlot(Unit block, Unit position, Unit out) {
    return StreamReadCode(AsHandle(block), AsPosition(position), reinterpret_cast<uint32_t*>(out));
}
Unit StreamWriteBE16Slot(Unit block, Unit position, Unit value, Unit sizeOnly) {
    // The value is cut to the width being written, so its upper bits are dropped without an error.
    // The other integer writers do the same at their own widths.
    return StreamWriteBe16(AsHandle(block), AsPosition(position), static_cast<uint16_t>(value), SizeOnly(sizeOnly));
}
Unit StreamWriteBE32Slot(Unit block, Unit position, Unit value, Unit sizeOnly) {
    return StreamWriteBe32(AsHandle(block), AsPosition(position), static_cast<uint32_t>(value), SizeOnly(sizeOnly));
}
Unit StreamWriteBytesSlot(Unit block, Unit position, Unit count, Unit source, Unit sizeOnly) {
    return StreamWriteBytes(AsHandle(block), AsPosition(position), Low32(count), AsPointer(source),
                            SizeOnly(sizeOnly));
}
Unit StreamWriteByteSlot(Unit block, Unit position, Unit value, Unit sizeOnly) {
    return StreamWriteByte(AsHandle(block), AsPosition(position), static_cast<uint8_t>(value), SizeOnly(sizeOnly));
}
Unit StreamWritePointSlot(Unit block, Unit position, Unit point, Unit sizeOnly) {
    // Points and rectangles are passed by address, unlike the integer values of the neighbouring
    // write slots.
    return StreamWritePoint(AsHandle(block), AsPosition(position), reinterpret_cast<const CoordPoint*>(point),
                            SizeOnly(sizeOnly));
}
Unit StreamWriteRectSlot(Unit block, Unit position, Unit rect, Unit sizeOnly) {
    return StreamWriteRect(AsHandle(block), AsPosition(position), reinterpret_cast<const CoordRect*>(rect),
                           SizeOnly(sizeOnly));
}
Unit StreamWriteCodeSlot(Unit block, Unit position, Unit code, Unit sizeOnly) {
    return StreamWriteCode(AsHandle(block), AsPosition(position), static_cast<uint32_t>(code), SizeOnly(sizeOnly));
}

// Exit callbacks.
Unit AddExitCallbackSlot(Unit callback, Unit data) {
    return AddPluginExitCallback(reinterpret_cast<PluginExitCallback>(callback), data);
}

// The suite registry.
Unit SubsNewSuiteSlot(Unit header, Unit code, Unit count) {
    return reinterpret_cast<Unit>(
        SubsNewSuite(static_cast<uint32_t>(header), static_cast<uint32_t>(code), static_cast<uint16_t>(count)));
}
Unit SubsDisposeSuiteSlot(Unit suite) {
    SubsDisposeSuite(reinterpret_cast<ServiceSuite*>(suite));
    return 0;
}

// MISC entries of the core.
Unit MiscSwapBE16Slot(Unit data) {
    // Turns a big-endian value into host order in place and also returns it. On a little-endian
    // host the bytes 12 34 are read as 0x1234 and stored back as 34 12, so a second call would
    // undo the first. The value is held in a local before the write, and memcpy lets data lie at
    // an odd address.
    const uint16_t value = ReadBe16(AsBytes(data));
    std::memcpy(AsBytes(data), &value, sizeof value);
    return value;
}
Unit MiscSwapBE32Slot(Unit data) {
    const uint32_t value = ReadBe32(AsBytes(data));
    std::memcpy(AsBytes(data), &value, sizeof value);
    return value;
}

template <typename Function>
void SetEntry(ServiceSuite* suite, int byteOffset, Function function) {
    // Callers name an entry by its byte offset, which SuiteEntryIndex turns into an array index.
    // The cast drops the function's real signature, so nothing checks that a forwarder's
    // parameters match what plug-ins pass for that entry.
    SuiteEntries(suite)[SuiteEntryIndex(byteOffset)] = reinterpret_cast<HostSlot>(function);
}

// Only these two suites have entries supplied by the core. For other codes this does nothing, and
// their entries are left to the fillSuite hook called from BuildSuite.
void FillCoreSuiteEntries(ServiceSuite* suite) {
    if (suite->code == FourCharCode("SUBS")) {
        SetEntry(suite, kSubsNewSuite, SubsNewSuiteSlot);
        SetEntry(suite, kSubsDisposeSuite, SubsDisposeSuiteSlot);
    } else if (suite->code == FourCharCode("MISC")) {
        SetEntry(suite, kMiscSwapBE16, MiscSwapBE16Slot);
        SetEntry(suite, kMiscSwapBE32, MiscSwapBE32Slot);
    }
}

// Makes the suite of a row of kHostSuites and hangs it in its slot; the slot
// stays null when memory runs out.
void BuildSuite(const HostSuiteInfo& info) {
    ServiceSuite* suite = SubsNewSuite(kSuiteHeader, info.code, info.count);
    // Stored before the null test on purpose of the slot's meaning: a failed suite replaces
    // HostUnusedSlot with null, which a plug-in can test, whereas the function's address would
    // look like a suite.
    gHostTable.slots[HostSlotIndex(info.slotOffset)] = reinterpret_cast<HostSlot>(suite);
    if (suite == nullptr) return;
    FillCoreSuiteEntries(suite);
    // The hook is optional. It runs after the core entries are in place, so it can add to them and
    // also replace them.
    if (CurrentHostServices().fillSuite != nullptr) CurrentHostServices().fillSuite(suite);
}

template <typename Function>
void Fill(int byteOffset, Function function) {
    // Overwrites what the slot held before, so the last writer wins. As with SetEntry, the
    // function's signature is lost in the cast.
    gHostTable.slots[HostSlotIndex(byteOffset)] = reinterpret_cast<HostSlot>(function);
}

}  // namespace

// Fills the slots that have no service, so that a call through one of them answers 0 instead of
// jumping through a null pointer.
intptr_t HostUnusedSlot() { return 0; }

// The address is the same before and after a rebuild, so a pointer kept by a caller stays good
// while the slots behind it change.
HostInterfaceTable* GetHostInterface() { return &gHostTable; }

// Fills the table in layers, each able to overwrite the one before: the unused default, the core
// forwarders, the slots of the current host services, and last the suites. The host services must
// be set before this call, since their hooks are read here.
void BuildHostInterface() {
    gHostTable.version = kHostInterfaceVersion;
    // Has to come first: run later, it would wipe the services already entered. It also clears
    // what an earlier build left behind.
    for (HostSlot& slot : gHostTable.slots) slot = reinterpret_cast<HostSlot>(HostUnusedSlot);
    Fill(kHostSendToSuperclass, SendToSuperclassSlot);
    Fill(kHostSendMessage, SendMessageSlot);
    Fill(kHostSendToClass, SendToClassSlot);
    Fill(kHostSendClassMessage, SendClassMessageSlot);
    Fill(kHostSendIfHandled, SendIfHandledSlot);
    Fill(kHostSendUnlessNull, SendUnlessNullSlot);
    Fill(kHostRaiseFailure, RaiseFailureSlot);
    Fill(kHostRaiseFailureFromList, RaiseFailureFromListSlot);
    Fill(kHostRaiseFailureMessage, RaiseFailureMessageSlot);
    Fill(kHostPushFailureFrame, PushFailureFrameSlot);
    Fill(kHostSetFailureCode, SetFailureCodeSlot);
    Fill(kHostPopFailureFrame, PopFailureFrameSlot);
    Fill(kHostReraiseFailure, ReraiseFailureSlot);
    Fill(kHostPushCleanup, PushCleanupSlot);
    Fill(kHostPopCleanup, PopCleanupSlot);
    Fill(kHostAddHandler, AddHandlerSlot);
    Fill(kHostCreateClass, CreateClassSlot);
    Fill(kHostInsertIntoHandle, InsertIntoHandleSlot);
    Fill(kHostDeleteFromHandle, DeleteFromHandleSlot);
    Fill(kHostReplaceInHandle, ReplaceInHandleSlot);
    Fill(kHostAllocateHandle, AllocateHandleSlot);
    Fill(kHostFreeHandle, FreeHandleSlot);
    Fill(kHostResizeHandle, ResizeHandleSlot);
    Fill(kHostHandleSize, HandleSizeSlot);
    Fill(kHostAppendToHandle, AppendToHandleSlot);
    Fill(kHostLockHandle, LockHandleSlot);
    Fill(kHostUnlockHandle, UnlockHandleSlot);
    Fill(kHostMoveBytes, MoveBytesSlot);
    Fill(kHostAllocatePointer, AllocatePointerSlot);
    Fill(kHostFreePointer, FreePointerSlot);
    Fill(kHostResizePointer, ResizePointerSlot);
    Fill(kHostPointerServices, PointerServicesSlot);
    Fill(kHostGetWindowHandles, GetWindowHandlesSlot);
    Fill(kHostAddMessageHook, AddMessageHookSlot);
    Fill(kHostReadBE16, ReadBE16Slot);
    Fill(kHostReadBE32, ReadBE32Slot);
    Fill(kHostWriteBE16, WriteBE16Slot);
    Fill(kHostWriteBE32, WriteBE32Slot);
    Fill(kHostStreamReadBE16, StreamReadBE16Slot);
    Fill(kHostStreamReadBE32, StreamReadBE32Slot);
    Fill(kHostStreamReadBytes, StreamReadBytesSlot);
    Fill(kHostStreamReadByte, StreamReadByteSlot);
    Fill(kHostStreamReadPoint, StreamReadPointSlot);
    Fill(kHostStreamReadRect, StreamReadRectSlot);
    Fill(kHostStreamReadCode, StreamReadCodeSlot);
    Fill(kHostStreamWriteBE16, StreamWriteBE16Slot);
    Fill(kHostStreamWriteBE32, StreamWriteBE32Slot);
    Fill(kHostStreamWriteBytes, StreamWriteBytesSlot);
    Fill(kHostStreamWriteByte, StreamWriteByteSlot);
    Fill(kHostStreamWritePoint, StreamWritePointSlot);
    Fill(kHostStreamWriteRect, StreamWriteRectSlot);
    Fill(kHostStreamWriteCode, StreamWriteCodeSlot);
    Fill(kHostAddExitCallback, AddExitCallbackSlot);
    // The hook is optional and receives the whole table after the core forwarders, so it may
    // replace any of them. A slot belonging to a row of kHostSuites is written again by BuildSuite
    // below, so a value set there by the hook does not last.
    if (CurrentHostServices().fillSlots != nullptr) CurrentHostServices().fillSlots(&gHostTable);

    // A table built again (the tests do) starts a new registry: the old one's
    // blocks may belong to a memory manager that started over.
    ForgetServiceSuites();
    // Runs after the registry has been emptied, so that the new suites are not forgotten along
    // with the old ones.
    for (const HostSuiteInfo& info : kHostSuites) BuildSuite(info);
    AddExitProcedure(DisposeServiceSuites);
}
