// core/objects/class_record.cpp: making classes and the sorted ClassTable that maps
// four-character codes to class records.
#include <cstring>

#include "core/host_interface.h"
#include "core/objects/object_internal.h"
#include "core/memory/verify.h"

namespace {

// Entries {code, record} sorted by code as signed numbers; null until the
// first class is made.
Handle gClassTable = nullptr;
int32_t gClassCount = 0;

int32_t ClassCount() { return gClassCount; }

// The address holds only until the table is resized, so callers fetch it again afterwards. The
// table must exist; lookups ensure this by testing the position against a count that is 0 while
// there is no table.
ClassTableEntry* Entries() { return static_cast<ClassTableEntry*>(gClassTable->data); }

// The position of the first entry whose code is not less than classCode.
int32_t LowerBound(uint32_t classCode) {
    int32_t low = 0;
    int32_t high = ClassCount();
    // Codes compare as signed, so those with the top bit set sort first. Insertion and lookup both
    // rely on this same order. When every code is smaller the result is the count, one past the
    // last entry, so callers test the range before reading.
    const auto key = static_cast<int32_t>(classCode);
    while (low < high) {
        int32_t middle = (low + high) / 2;
        if (static_cast<int32_t>(Entries()[middle].classCode) < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// Undoes a CreateClass that could not be completed.
void DiscardRecord(ClassRecord* record, ClassRecord* superclass) {
    ForgetMethodLookups();
    // Either handle may be null, since CreateClass comes here when one of the two allocations
    // failed.
    if (record->tellMessages != nullptr) FreeHandle(record->tellMessages);
    if (record->methodTable != nullptr) FreeHandle(record->methodTable);
    FreePointer(record);
    if (superclass != nullptr) superclass->subclassCount--;
}

uint16_t RoundUpToEven(uint16_t size) { return static_cast<uint16_t>((size + 1) & ~1); }

}  // namespace

void ResetClassTable() {
    ForgetMethodLookups();
    gClassTable = nullptr;
    gClassCount = 0;
}

bool RegisterClassRecord(uint32_t classCode, ClassRecord* record) {
    ForgetMethodLookups();
    int32_t position = LowerBound(classCode);
    if (position < ClassCount() && Entries()[position].classCode == classCode) {
        ClassRecord* replaced = Entries()[position].record;
        Entries()[position].record = record;
        record->registered = 1;
        // The slot already points to the new record, so the old one loses only its registration.
        // It is freed at once if it has no instances or subclasses; otherwise it stays alive for
        // them.
        replaced->registered = 0;
        ReleaseClassRecord(replaced);
        return true;
    }
    int32_t count = ClassCount();
    int32_t grownBytes = (count + 1) * static_cast<int32_t>(sizeof(ClassTableEntry));
    if (gClassTable == nullptr) {
        gClassTable = AllocateHandle(grownBytes);
        if (gClassTable == nullptr) return false;
    } else if (ResizeHandle(gClassTable, grownBytes) != kNoError) {
        return false;
    }
    // Fetched after the resize, which may have moved the block.
    ClassTableEntry* entries = Entries();
    // Opens a gap at position: with 3 entries and position 1, entries 1 and 2 move to 2 and 3.
    MoveBytes(entries + position, entries + position + 1,
              (count - position) * static_cast<int32_t>(sizeof(ClassTableEntry)));
    entries[position] = ClassTableEntry{classCode, record};
    gClassCount++;
    record->registered = 1;
    return true;
}

// Builds a record by copying the superclass's, resetting the fields that must be its own,
// re-adding the inherited methods and registering last. Until that last step the class table is
// unchanged, so a failure only has to discard the record and give back the hold on the superclass.
// Answers null for an unknown superclass or failed memory.
ClassRecord* CreateClass(uint32_t classCode, uint32_t superclassCode, uint16_t recordSize,
                         uint16_t methodCountHint, uint16_t instanceSize) {
    recordSize = RoundUpToEven(recordSize);
    instanceSize = RoundUpToEven(instanceSize);
    ClassRecord* superclass = nullptr;
    int32_t inheritedSize = 0;
    if (superclassCode != 0) {
        superclass = LookUpClass(superclassCode);
        if (superclass == nullptr) return nullptr;
        // A subclass copies the whole superclass record over its start, and
        // its instances hold the superclass's fields before its own.
        QRV_VERIFY(recordSize >= superclass->recordSize);
        QRV_VERIFY(instanceSize >= superclass->instanceSize);
        inheritedSize = superclass->methodTableSize;
        // Held from here on: a class made under the code of its own
        // superclass replaces it without releasing it.
        superclass->subclassCount++;
    }
    QRV_VERIFY(recordSize >= sizeof(ClassRecord) && instanceSize >= sizeof(RootHeader));
    // Counts four fifths of the inherited table as used, adds the hint and one, then enlarges by a
    // quarter to keep slots free. An inherited size of 50 with a hint of 10 gives 40 + 10 + 1 =
    // 51, then 63.
    int32_t tableSize = ((inheritedSize * 4 + 3) / 5 + methodCountHint + 1) * 5 / 4;

    auto* record = static_cast<ClassRecord*>(AllocatePointer(recordSize));
    if (record == nullptr) {
        // There is no record to discard yet, so only the hold on the superclass is given back.
        if (superclass != nullptr) superclass->subclassCount--;
        return nullptr;
    }
    // Also brings over class-wide data that the superclass keeps beyond the ClassRecord fields.
    // The counts, handles and codes copied here are the superclass's and must be overwritten
    // below.
    if (superclass != nullptr) std::memcpy(record, superclass, superclass->recordSize);
    record->hostTable = GetHostInterface();
    record->methodTableSize = static_cast<uint16_t>(tableSize);
    record->recordSize = recordSize;
    record->instanceSize = instanceSize;
    record->superclassCode = superclassCode;
    record->classCode = classCode;
    record->magic = kClassMagic;
    record->superclass = superclass;
    record->defaultHandler = DefaultHandler;
    record->instanceCount = 0;
    record->subclassCount = 0;
    record->registered = 0;
    // Both handles are assigned before either is tested. Otherwise DiscardRecord could find the
    // superclass's copied handle in the record and free it.
    record->tellMessages = AllocateHandle(sizeof(TellMessageList));
    record->methodTable = MakeMethodTable(tableSize);
    if (record->tellMessages == nullptr || record->methodTable == nullptr) {
        DiscardRecord(record, superclass);
        return nullptr;
    }
    if (superclass != nullptr) {
        for (int32_t i = 0; i < superclass->methodTableSize; ++i) {
            // Read through the handles on each pass: adding may grow a table.
            const MethodEntry entry = static_cast<const MethodEntry*>(superclass->methodTable->data)[i];
            if (entry.selector > 0) AddMethod(record, entry.selector, entry.handler);
        }
    }
    if (!RegisterClassRecord(classCode, record)) {
        DiscardRecord(record, superclass);
        return nullptr;
    }
    return record;
}

// Frees a record once it has no instances, no subclasses and no registration, then goes up the
// chain, because losing this subclass may remove the last hold on the superclass. The walk stops
// at the first record still in use.
void ReleaseClassRecord(ClassRecord* record) {
    while (record != nullptr && record->instanceCount == 0 && record->subclassCount == 0 &&
           record->registered == 0) {
        ClassRecord* superclass = record->superclass;
        ForgetMethodLookups();
        FreeHandle(record->methodTable);
        FreeHandle(record->tellMessages);
        FreePointer(record);
        if (superclass == nullptr) break;
        superclass->subclassCount--;
        record = superclass;
    }
}

ClassRecord* LookUpClass(uint32_t classCode) {
    int32_t position = LowerBound(classCode);
    if (position < ClassCount() && Entries()[position].classCode == classCode) return Entries()[position].record;
    return nullptr;
}

// Start with a cursor of 0 and pass it back unchanged. It is a table position, so a class added
// during the walk can shift entries and make one appear twice or not at all.
bool NextClassId(int32_t& cursor, uint32_t& classCode) {
    if (cursor < 0 || cursor >= ClassCount()) return false;
    classCode = Entries()[cursor].classCode;
    cursor++;
    return true;
}

// A class counts as a subclass of itself. The walk compares codes rather than record addresses, so
// a superclass record that has been replaced under its code still matches, but the code must be
// registered.
bool IsSubclassOf(ClassRecord* record, uint32_t classCode) {
    if (LookUpClass(classCode) == nullptr) return false;
    for (; record != nullptr; record = record->superclass) {
        if (record->classCode == classCode) return true;
    }
    return false;
}

bool IsKindOf(ObjectHandle object, uint32_t classCode) {
    return IsLiveObject(object) && IsSubclassOf(ClassOf(object), classCode);
}

uint32_t ClassIdOf(ObjectHandle object) { return IsLiveObject(object) ? ClassOf(object)->classCode : 0; }

bool RespondsTo(ObjectHandle object, Selector selector) {
    if (!IsLiveObject(object)) return false;
    ClassRecord* record = ClassOf(object);
    // Reaching the class's default handler means that no handler of its own was found for the
    // selector.
    return LookUpMethod(record, selector) != record->defaultHandler;
}

ClassRecord* ClassAfter(uint32_t classCode, bool fromStart) {
    int32_t position = 0;
    if (!fromStart) {
        position = LowerBound(classCode);
        // Only an exact match is stepped over; for a code not in the table LowerBound already
        // gives the next one. With codes 10, 20 and 30, both 15 and 10 lead to 20, and 30 leads to
        // null.
        if (position < ClassCount() && Entries()[position].classCode == classCode) position++;
    }
    return position < ClassCount() ? Entries()[position].record : nullptr;
}
