// core/objects/kind_tables.cpp: the three kind tables and the creatable-kind order.
#include <cstddef>
#include <cstring>

#include "core/lists/name_table.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"

namespace {

// Maps kind names to class records through three name tables that share one record layout and one
// adding routine. InitKindTables must run first: until then the tables are null, adding and
// finding answer -1 and counts are 0. BuildLayerKindTable fills the third table from the second,
// ordering plug-in classes by the number each class answers. Searches by class code and ancestry
// start from the plug-in table, while KindClassByIndex picks its table by the sign of the index.
constexpr uint32_t kPaintLayerClass = FourCharCode("BMAP");
constexpr uint32_t kCardObjectClass = FourCharCode("COBJ");

KindTable gBuiltinKinds = nullptr;
KindTable gPluginClasses = nullptr;
KindTable gLayerKinds = nullptr;

// Entries sit at odd offsets in the table's block: copy records in and out.
KindTableRecord RecordOf(const uint8_t* entry) {
    KindTableRecord record;
    std::memcpy(&record, entry, sizeof record);
    return record;
}

// IDs run from 0 to one less than this count, so callers can walk a table by ID; a table not yet
// made counts as empty.
int16_t EntryCount(KindTable table) {
    if (table == nullptr) return 0;
    int32_t count;
    std::memcpy(&count, HandleData(table), sizeof count);  // the table's first field
    return static_cast<int16_t>(count);
}

// A name already present keeps its ID and takes the new class record, so two names that agree in
// their first 15 characters share one entry.
int16_t FindOrAddKind(KindTable table, const uint8_t* name, ClassRecord* classRecord) {
    if (table == nullptr) return -1;
    KindTableRecord record{};
    CopyPascal(name, record.scriptName, kKindNameMaximum);
    int16_t position;
    int16_t id = NameTableFindOrAdd(table, &record, &position);
    if (id < 0) return -1;
    uint8_t* entry = NameTableEntry(table, id);
    // Written after the lookup because a found entry still holds its earlier class; memcpy because
    // the field may be misaligned.
    std::memcpy(entry + offsetof(KindTableRecord, classRecord), &classRecord, sizeof classRecord);
    return id;
}

ClassRecord* ClassOfEntry(KindTable table, int16_t id) {
    if (table == nullptr) return nullptr;
    const uint8_t* entry = NameTableEntry(table, id);
    return entry == nullptr ? nullptr : RecordOf(entry).classRecord;
}

// Sent to the class itself, as every class-level message is.
int32_t ClassNumberOf(ClassRecord* classRecord) {
    // A class with no handler for the selector reaches its default handler and so counts as number
    // 0.
    return static_cast<int32_t>(LookUpMethod(classRecord, msgGetClassNumber)(
        classRecord, msgGetClassNumber, 0, 0, 0, 0, 0, 0, 0, 0));
}

bool HasDisplayName(ClassRecord* classRecord) {
    const PartClassData* data = PartClassDataOf(classRecord);
    return data != nullptr && data->displayName != nullptr;
}

}  // namespace

PartClassData* PartClassDataOf(ClassRecord* classRecord) {
    // The size test keeps the cast below from reading past a smaller record. With 8-byte pointers
    // both structures take 72 bytes, so a record needs at least 144.
    if (classRecord == nullptr || classRecord->recordSize < sizeof(ClassRecord) + sizeof(PartClassData)) {
        return nullptr;
    }
    return reinterpret_cast<PartClassData*>(reinterpret_cast<uint8_t*>(classRecord) + sizeof(ClassRecord));
}

void InitKindTables() {
    gBuiltinKinds = NewNameTable(sizeof(KindTableRecord));
    gPluginClasses = NewNameTable(sizeof(KindTableRecord));
    gLayerKinds = NewNameTable(sizeof(KindTableRecord));
}

KindTable BuiltinKindTable() { return gBuiltinKinds; }
KindTable PluginClassTable() { return gPluginClasses; }
KindTable LayerKindTable() { return gLayerKinds; }

int16_t AddBuiltinKindName(const uint8_t* name, ClassRecord* classRecord) {
    return FindOrAddKind(gBuiltinKinds, name, classRecord);
}

int16_t AddPluginClassName(const uint8_t* name, ClassRecord* classRecord) {
    return FindOrAddKind(gPluginClasses, name, classRecord);
}

// A selection sort: each round scans all plug-in classes for the smallest number above the last
// one added. If 'BMAP' answers 2 and the plug-ins answer 7, 5 and 5, the rounds add the first 5,
// then 7, and the third finds nothing and returns.
void BuildLayerKindTable() {
    static const uint8_t kPaintLayerName[] = {1, '-'};
    FindOrAddKind(gLayerKinds, kPaintLayerName, LookUpClass(kPaintLayerClass));
    int32_t lastNumber = static_cast<int32_t>(SendToClassId(kPaintLayerClass, msgGetClassNumber));
    const int16_t pluginCount = EntryCount(gPluginClasses);
    for (int16_t round = 0; round < pluginCount; ++round) {
        int16_t chosen = -1;
        int32_t chosenNumber = 0;
        for (int16_t id = 0; id < pluginCount; ++id) {
            ClassRecord* candidate = ClassOfEntry(gPluginClasses, id);
            if (candidate == nullptr || !HasDisplayName(candidate)) continue;
            int32_t number = ClassNumberOf(candidate);
            // Strictly greater than lastNumber, so a class numbered at or below 'BMAP' is left
            // out, and of several classes with equal numbers only the one with the lowest ID gets
            // in.
            if (number > lastNumber && (chosen < 0 || number < chosenNumber)) {
                chosen = id;
                chosenNumber = number;
            }
        }
        if (chosen < 0) return;
        // A local copy, because adding to the layer table can allocate and move blocks while the
        // name is still being read.
        const KindTableRecord record = RecordOf(NameTableEntry(gPluginClasses, chosen));
        FindOrAddKind(gLayerKinds, record.scriptName, record.classRecord);
        lastNumber = chosenNumber;
    }
}

int16_t KindTableFind(KindTable table, const uint8_t* name, ClassRecord** outClassRecord) {
    if (table == nullptr) return -1;
    int16_t position;
    int16_t id = NameTableFind(table, name, &position);
    // The entry is fetched by the position the search reported, which is separate from the ID, the
    // order of addition.
    if (id >= 0 && outClassRecord != nullptr) *outClassRecord = RecordOf(NameTableEntryAt(table, position)).classRecord;
    return id;
}

ClassRecord* PluginClassByCode(uint32_t classCode) {
    const int16_t count = EntryCount(gPluginClasses);
    for (int16_t id = 0; id < count; ++id) {
        ClassRecord* record = ClassOfEntry(gPluginClasses, id);
        if (record != nullptr && record->classCode == classCode) return record;
    }
    return nullptr;
}

int16_t PluginClassCount() { return EntryCount(gPluginClasses); }

int16_t LayerKindCount() { return EntryCount(gLayerKinds); }

// Index 2 is entry 2 of the layer table and -3 is the plug-in class with ID 3.
ClassRecord* KindClassByIndex(int16_t kindIndex) {
    if (kindIndex >= 0) return ClassOfEntry(gLayerKinds, kindIndex);
    return ClassOfEntry(gPluginClasses, static_cast<int16_t>(-kindIndex));
}

bool IsPluginClassDescendant(uint32_t classCode, uint32_t ancestorCode) {
    if (classCode == ancestorCode) return true;
    ClassRecord* record = PluginClassByCode(classCode);
    if (record == nullptr) return false;
    for (ClassRecord* superclass = record->superclass; superclass != nullptr; superclass = superclass->superclass) {
        // Tested before the stop at 'COBJ' below, so 'COBJ' itself counts as an ancestor but
        // classes above it, such as 'OBJC', do not.
        if (superclass->classCode == ancestorCode) return true;
        if (superclass->classCode == kCardObjectClass) return false;
    }
    return false;
}
