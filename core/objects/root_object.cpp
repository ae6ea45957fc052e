// core/objects/root_object.cpp: the root class 'OBJC': making and disposing objects
// with a pool that recycles the handles of disposed ones, the use count that
// defers disposal, dependents, and the modified byte.
#include "core/objects/object_internal.h"
#include "core/memory/verify.h"

namespace {

// The pool holds the handles of disposed objects for msgNew to reuse. Its
// capacity is raised by kPoolStep whenever the live objects reach it, so it
// can always take the handle of every live object.
constexpr int32_t kPoolStep = 16;
// The data is an array used as a stack: slots 0 to gPooledCount - 1 hold free handles, RootDispose
// pushes at the end and RootNew pops from it.
Handle gPool = nullptr;
int32_t gPooledCount = 0;
int32_t gPoolCapacity = 0;
int32_t gLiveObjects = 0;

// Works for one creation only: RootNew reads it and sets it back to 0.
uint8_t gKeepNewObjectLocked = 0;
ObjectHandle gApplicationObject = nullptr;
ObjectHandle gRootObject = nullptr;

ObjectHandle* PoolSlots() { return static_cast<ObjectHandle*>(gPool->data); }

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// Derived from the byte size, so null slots are counted too. With 8-byte handles, 24 bytes give 3
// slots.
int32_t ExtraCount(const RootHeader* header) {
    if (header->extraDependents == nullptr) return 0;
    return HandleSize(header->extraDependents) / static_cast<int32_t>(sizeof(ObjectHandle));
}

ObjectHandle* ExtraSlots(const RootHeader* header) {
    return static_cast<ObjectHandle*>(header->extraDependents->data);
}

// Passing null finds the first empty slot, which RootAddDependent relies on. The answer is -1 when
// nothing matches or there is no extra list.
int32_t FindExtra(const RootHeader* header, ObjectHandle dependent) {
    for (int32_t i = 0; i < ExtraCount(header); ++i) {
        if (ExtraSlots(header)[i] == dependent) return i;
    }
    return -1;
}

// An extra list counts by merely existing, which is why RootRemoveDependent frees it with its last
// entry instead of leaving it empty.
bool HasDependents(const RootHeader* header) {
    return header->dependents[0] != nullptr || header->dependents[1] != nullptr ||
           header->dependents[2] != nullptr || header->extraDependents != nullptr;
}

bool GrowPool() {
    int32_t capacity = gPoolCapacity + kPoolStep;
    int32_t bytes = capacity * static_cast<int32_t>(sizeof(ObjectHandle));
    if (gPool == nullptr) {
        gPool = AllocateHandle(bytes);
        if (gPool == nullptr) return false;
    } else if (ResizeHandle(gPool, bytes) != kNoError) {
        return false;
    }
    // Raised only after the memory is there, so a failed growth leaves the capacity as it was.
    gPoolCapacity = capacity;
    return true;
}

// Leaves the class record, the lock and use counts and the pending flags alone: RootNew has set
// them before it sends msgInit.
QRV_METHOD(RootInit) {
    RootHeader* header = HeaderOf(Self(receiver));
    header->extraDependents = nullptr;
    header->dependents[0] = header->dependents[1] = header->dependents[2] = nullptr;
    header->modified = 0;
    header->kind = 0;
    header->subKind = 0;
    header->stackNumber = 0;
    header->id = 0;
    header->objectNumber = 0;
    return 0;
}

QRV_METHOD(RootDispose) {
    ObjectHandle object = Self(receiver);
    RootHeader* header = HeaderOf(object);
    // An object in use is only marked. RootEndUse sends msgDispose again once the count is back at
    // zero, and that second pass does the work.
    if (header->useCount != 0) {
        header->disposalPending = 1;
        return 0;
    }
    // Dependents hear of the disposal while the header and class record are still in place.
    if (HasDependents(header)) Send(object, msgNotifyDependents, msgDispose, 0);
    // The notices run other code that may change the dependents, so the header is looked up again
    // before the extra list is freed.
    header = HeaderOf(object);
    if (header->extraDependents != nullptr) FreeHandle(header->extraDependents);
    // The class record must be reached through the header now, because emptying the handle below
    // takes the header away.
    ClassRecord* record = header->classRecord;
    record->instanceCount--;
    ReleaseClassRecord(record);
    // Live and pooled handles together never exceed the capacity, since RootNew makes a new handle
    // only when the pool is empty. The object being disposed still counts as live, so a slot is
    // free for it.
    QRV_VERIFY(gPooledCount < gPoolCapacity);
    PoolSlots()[gPooledCount++] = object;
    // Only the contents go; the handle itself stays allocated in the pool for the next RootNew.
    ResizeHandle(object, 0);
    gLiveObjects--;
    return 0;
}

// Adds a dependent at most once. The first three go into the header's own slots, the fourth starts
// the extra list and later ones reuse an empty slot there or extend it.
QRV_METHOD(RootAddDependent) {
    ObjectHandle object = Self(receiver);
    auto dependent = reinterpret_cast<ObjectHandle>(a1);
    RootHeader* header = HeaderOf(object);
    for (ObjectHandle slot : header->dependents) {
        if (slot == dependent) return 0;
    }
    if (FindExtra(header, dependent) >= 0) return 0;
    for (ObjectHandle& slot : header->dependents) {
        if (slot == nullptr) {
            slot = dependent;
            return 0;
        }
    }
    if (header->extraDependents == nullptr) {
        Handle extra = HandleFromBytes(&dependent, sizeof(ObjectHandle));
        // The header is looked up anew after the allocation. If no handle came back, the list
        // stays unchanged.
        if (extra != nullptr) HeaderOf(object)->extraDependents = extra;
        return 0;
    }
    int32_t empty = FindExtra(header, nullptr);
    if (empty >= 0) {
        ExtraSlots(header)[empty] = dependent;
        return 0;
    }
    AppendBytes(&dependent, header->extraDependents, sizeof(ObjectHandle));
    return 0;
}

QRV_METHOD(RootRemoveDependent) {
    auto dependent = reinterpret_cast<ObjectHandle>(a1);
    RootHeader* header = HeaderOf(Self(receiver));
    for (ObjectHandle& slot : header->dependents) {
        if (slot == dependent) {
            slot = nullptr;
            return 0;
        }
    }
    int32_t position = FindExtra(header, dependent);
    if (position < 0) return 0;
    int32_t count = ExtraCount(header);
    if (count == 1) {
        FreeHandle(header->extraDependents);
        header->extraDependents = nullptr;
        return 0;
    }
    ObjectHandle* slots = ExtraSlots(header);
    // Closes the gap so that the order is kept. With 4 entries and position 1, entries 2 and 3
    // move down to 1 and 2, and the list is then cut to 3.
    MoveBytes(slots + position + 1, slots + position,
              (count - position - 1) * static_cast<int32_t>(sizeof(ObjectHandle)));
    ResizeHandle(header->extraDependents, (count - 1) * static_cast<int32_t>(sizeof(ObjectHandle)));
    return 0;
}

QRV_METHOD(RootNotifyDependents) {
    ObjectHandle object = Self(receiver);
    for (int slot = 0; slot < 3; ++slot) {
        ObjectHandle dependent = HeaderOf(object)->dependents[slot];
        // Dependents that are no longer live are skipped but keep their slots.
        if (dependent != nullptr && IsLiveObject(dependent)) Send(dependent, msgChangeNotice, object, a1, a2);
    }
    // A dependent may change the list while it hears the notice: read it
    // again after each one and go on after the dependent just told.
    int32_t position = 0;
    for (;;) {
        const RootHeader* header = HeaderOf(object);
        int32_t count = ExtraCount(header);
        while (position < count && ExtraSlots(header)[position] == nullptr) position++;
        if (position >= count) return 0;
        ObjectHandle dependent = ExtraSlots(header)[position];
        if (IsLiveObject(dependent)) Send(dependent, msgChangeNotice, object, a1, a2);
        header = HeaderOf(object);
        if (header->extraDependents == nullptr) return 0;
        // Finds the place by handle, not by index. If A, told at position 0, removes B from A, B,
        // C, then A is still at 0 and the next one told is C at 1.
        position = FindExtra(header, dependent);
        if (position < 0) return 0;
        position++;
    }
}

QRV_METHOD(RootAnswersZero) { return 0; }

QRV_METHOD(RootSetModified) {
    HeaderOf(Self(receiver))->modified = static_cast<uint8_t>(a1);
    return 0;
}

QRV_METHOD(RootGetModified) { return HeaderOf(Self(receiver))->modified; }

QRV_METHOD(RootMarkModified) {
    // Sent as a message, not written to the byte, so a class with its own msgSetModified handler
    // sees the change.
    Send(Self(receiver), msgSetModified, 1);
    return 0;
}

QRV_METHOD(RootBeginUse) {
    HeaderOf(Self(receiver))->useCount++;
    return 0;
}

QRV_METHOD(RootIsInUse) { return HeaderOf(Self(receiver))->useCount > 0 ? 1 : 0; }

QRV_METHOD(RootEndUse) {
    ObjectHandle object = Self(receiver);
    RootHeader* header = HeaderOf(object);
    header->useCount--;
    // Carries out a disposal that RootDispose put off. The object may be gone after this send, so
    // nothing may touch it afterwards.
    if (header->useCount == 0 && header->disposalPending) Send(object, msgDispose);
    return 0;
}

// Makes an object of the class whose record is the receiver, answering 0 when memory runs out.
// Nothing is counted until the object's memory is secured.
QRV_METHOD(RootNew) {
    auto* record = static_cast<ClassRecord*>(receiver);
    // Room in the pool is made before the object exists, so disposal never has to allocate. The
    // first object raises the capacity from 0 to 16, the 17th live one to 32.
    if (gLiveObjects == gPoolCapacity && !GrowPool()) return 0;
    ObjectHandle object;
    if (gPooledCount > 0) {
        // Emptied at disposal, so its new contents are all zero.
        object = PoolSlots()[gPooledCount - 1];
        // The pool count drops only after this succeeds, so on failure the handle remains pooled.
        if (ResizeHandle(object, record->instanceSize) != kNoError) return 0;
        gPooledCount--;
    } else {
        object = AllocateHandle(record->instanceSize);
        if (object == nullptr) return 0;
    }
    gLiveObjects++;
    record->instanceCount++;
    RootHeader* header = HeaderOf(object);
    header->classRecord = record;
    // The object starts locked with all changes pending. Whatever msgInit posts is held back and
    // goes out as one commit at the EndUpdateLock below.
    header->updateLockCount = 1;
    header->pendingChangeFlags = kChangeAll;
    header->useCount = 0;
    header->disposalPending = 0;
    bool keepLocked = gKeepNewObjectLocked != 0;
    // Cleared before msgInit, so objects created during initialization do not inherit the request.
    gKeepNewObjectLocked = 0;
    Send(object, msgInit);
    // With keepLocked the starting lock passes to the caller, who must end it for the first commit
    // to happen.
    if (!keepLocked) EndUpdateLock(object);
    return reinterpret_cast<intptr_t>(object);
}

QRV_METHOD(RootGetObjectSize) { return HandleSize(Self(receiver)); }

}  // namespace

// Frees nothing: the pool and the live objects are only forgotten, so handles from before must not
// be used with the new pool.
void ResetInstancePool() {
    gPool = nullptr;
    gPooledCount = 0;
    gPoolCapacity = 0;
    gLiveObjects = 0;
    gKeepNewObjectLocked = 0;
    gApplicationObject = nullptr;
    gRootObject = nullptr;
}

void InitObjectRuntime() {
    ResetClassTable();
    ResetInstancePool();
}

// Answers null as soon as the class or one of its methods cannot be made. The messages bound to
// RootAnswersZero give classes without their own handler a harmless default answer of 0.
ClassRecord* CreateRootClass() {
    ClassRecord* root = CreateClass(kRootClassCode, 0, sizeof(ClassRecord), kRootMethodCountHint, sizeof(RootHeader));
    if (root == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, RootInit},
        {msgDispose, RootDispose},
        {msgAddDependent, RootAddDependent},
        {msgRemoveDependent, RootRemoveDependent},
        {msgChangeNotice, RootAnswersZero},
        {msgNotifyDependents, RootNotifyDependents},
        {msgCommitChanges, RootAnswersZero},
        {msgSetModified, RootSetModified},
        {msgGetModified, RootGetModified},
        {msgMarkModified, RootMarkModified},
        {msgRootReserved, RootAnswersZero},
        {msgBeginUse, RootBeginUse},
        {msgIsInUse, RootIsInUse},
        {msgEndUse, RootEndUse},
        {msgNew, RootNew},
        {msgGetObjectSize, RootGetObjectSize},
    };
    for (const auto& method : methods) {
        if (!AddMethod(root, method.selector, method.handler)) return nullptr;
    }
    return root;
}

ObjectHandle NewObject(uint32_t classCode) { return reinterpret_cast<ObjectHandle>(SendToClassId(classCode, msgNew)); }

int32_t LiveObjectCount() { return gLiveObjects; }

ObjectHandle ApplicationObject() { return gApplicationObject; }
void SetApplicationObject(ObjectHandle object) { gApplicationObject = object; }
ObjectHandle RootObject() { return gRootObject; }
void SetRootObject(ObjectHandle object) { gRootObject = object; }

void SetKeepNewObjectLocked(uint8_t keepLocked) { gKeepNewObjectLocked = keepLocked; }
uint8_t KeepNewObjectLocked() { return gKeepNewObjectLocked; }
