// script/context/variable_table.cpp: the variable table class 'VAR '. A table holds
// values by name: its own values, and names declared "global" that
// designate a slot of the global table's values. Names arrive lower-cased
// (at most 255 characters) and are compared exactly.
#include <cstddef>
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/libraries/host_services.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "script/script_internal.h"

namespace {

constexpr uint16_t kVariableTableMethodHint = 7;
constexpr int16_t kVariableGrowth = 5;

struct VariableTable {
    RootHeader root;
    Handle values;  // DynArray of ScriptValues this table owns
    Handle names;   // DynArray of VariableNames, in order of creation
};

// Where a name's value lives: this table's values, or another's.
struct VariableName {
    Handle name;        // a PascalString
    Handle valueArray;
    int32_t valueIndex;
};
static_assert(sizeof(VariableName) % 2 == 0 && sizeof(ScriptValue) % 2 == 0);

VariableTable* TableOf(void* receiver) {
    return static_cast<VariableTable*>(HandleData(static_cast<ObjectHandle>(receiver)));
}

bool NameEquals(Handle stored, const uint8_t* name) {
    const auto* text = static_cast<const uint8_t*>(HandleData(stored));
    if (text[0] != name[0]) return false;
    // Short names are the rule: the first character rules most out.
    if (name[0] == 0) return true;
    return text[1] == name[1] && (name[0] == 1 || std::memcmp(text + 2, name + 2, name[0] - 1u) == 0);
}

// Every reading of a variable comes here: the entries are compared where
// they lie.
int32_t FindName(void* receiver, const uint8_t* name, VariableName* out) {
    Handle names = TableOf(receiver)->names;
    const int32_t count = DynArrayCount(names);
    if (count <= 0) return -1;
    const uint8_t* entries = static_cast<const uint8_t*>(HandleData(names)) + sizeof(DynArrayHeader);
    for (int32_t index = 0; index < count; ++index) {
        const uint8_t* at = entries + static_cast<size_t>(index) * sizeof(VariableName);
        Handle stored = nullptr;
        std::memcpy(&stored, at + offsetof(VariableName, name), sizeof stored);
        if (NameEquals(stored, name)) {
            if (out != nullptr) std::memcpy(out, at, sizeof *out);
            return index;
        }
    }
    return -1;
}

bool AddName(void* receiver, const uint8_t* name, Handle valueArray, int32_t valueIndex) {
    Handle stored = HandleFromBytes(name, name[0] + 1);
    if (stored == nullptr) return false;
    const VariableName entry{stored, valueArray, valueIndex};
    if (DynArrayAppend(TableOf(receiver)->names, &entry) < 0) {
        FreeHandle(stored);
        return false;
    }
    return true;
}

// Appends a value this table owns; -1 when the array cannot grow.
int32_t AddValue(void* receiver, const ScriptValue& value) { return DynArrayAppend(TableOf(receiver)->values, &value); }

void NewEmptyValue(ScriptValue* value) {
    InitValue(value);
    SetValueEmpty(value, false);
}

// A plug-in's class name, or a synonym the host keeps for one, cannot name
// a new variable.
bool IsClassName(const uint8_t* name) {
    ClassRecord* classRecord = nullptr;
    return KindTableFind(PluginClassTable(), name, &classRecord) >= 0 || IsPluginClassName(name);
}

QRV_METHOD(VariablesInit) {
    MethodOfClassId(0, kRootClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    Handle values = NewDynArray(sizeof(ScriptValue) / 2, kVariableGrowth);
    Handle names = NewDynArray(sizeof(VariableName) / 2, kVariableGrowth);
    TableOf(receiver)->values = values;
    TableOf(receiver)->names = names;
    return 0;
}

QRV_METHOD(VariablesDispose) {
    Handle names = TableOf(receiver)->names;
    for (int32_t index = 0; index < DynArrayCount(names); ++index) {
        VariableName entry;
        DynArrayGet(names, index, &entry);
        FreeHandle(entry.name);
    }
    // Every value this table owns goes, lists too; aliased values live in
    // the global table and stay.
    Handle values = TableOf(receiver)->values;
    for (int32_t index = 0; index < DynArrayCount(values); ++index) {
        ScriptValue value;
        DynArrayGet(values, index, &value);
        DisposeValue(&value);
    }
    if (names != nullptr) FreeHandle(names);
    if (values != nullptr) FreeHandle(values);
    TableOf(receiver)->names = nullptr;
    TableOf(receiver)->values = nullptr;
    return MethodOfClassId(0, kRootClassCode, msgDispose)(receiver, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}

// (name, out values array, out index): made here, empty, when absent.
QRV_METHOD(VariablesLookup) {
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    auto* valueArray = reinterpret_cast<Handle*>(a2);
    auto* valueIndex = reinterpret_cast<int32_t*>(a3);
    VariableName entry;
    if (FindName(receiver, name, &entry) < 0) {
        ScriptValue value;
        NewEmptyValue(&value);
        const int32_t index = AddValue(receiver, value);
        if (index < 0) return 0;
        entry = VariableName{nullptr, TableOf(receiver)->values, index};
        if (!AddName(receiver, name, entry.valueArray, index)) return 0;
    }
    *valueArray = entry.valueArray;
    *valueIndex = entry.valueIndex;
    return 1;
}

// (name, values array, index): 1 when the name now designates that slot,
// 0 when it is already another variable.
QRV_METHOD(VariablesDeclareAlias) {
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    Handle valueArray = reinterpret_cast<Handle>(a2);
    const auto valueIndex = static_cast<int32_t>(a3);
    VariableName entry;
    if (FindName(receiver, name, &entry) >= 0) {
        return entry.valueArray == valueArray && entry.valueIndex == valueIndex ? 1 : 0;
    }
    return AddName(receiver, name, valueArray, valueIndex) ? 1 : 0;
}

// (name, out index).
QRV_METHOD(VariablesFindName) {
    const int32_t index = FindName(receiver, reinterpret_cast<const uint8_t*>(a1), nullptr);
    if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = index;
    return index >= 0;
}

// (name, chunk list, put mode, source value): 1 put, 0 refused, 2 a new
// name that is a plug-in's class name (nothing made).
QRV_METHOD(VariablesPut) {
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    Handle chunkList = reinterpret_cast<Handle>(a2);
    const auto putMode = static_cast<int16_t>(a3);
    auto* source = reinterpret_cast<ScriptValue*>(a4);
    VariableName entry;
    if (FindName(receiver, name, &entry) >= 0) {
        ScriptValue value;
        if (!DynArrayGet(entry.valueArray, entry.valueIndex, &value)) return 0;
        const bool isPut = PutValueChunk(chunkList, putMode, source, &value);
        DynArrayPut(entry.valueArray, entry.valueIndex, &value);
        return isPut ? 1 : 0;
    }
    if (IsClassName(name)) return 2;
    // A new variable starts empty and takes the value as "into" does.
    ScriptValue value;
    NewEmptyValue(&value);
    if (!PutValueChunk(chunkList, kPutInto, source, &value)) {
        DisposeValue(&value);
        return 0;
    }
    const int32_t index = AddValue(receiver, value);
    if (index < 0) {
        DisposeValue(&value);
        return 0;
    }
    if (!AddName(receiver, name, TableOf(receiver)->values, index)) return 0;
    return 1;
}

// Text of the characters as the caller wrote them, or its chunk.
bool NameTextValue(const uint8_t* nameText, int32_t length, Handle chunkList, ScriptValue* out) {
    SetValueTextHandles(HandleFromBytes(nameText, length), nullptr, nullptr, out, false);
    if (out->text.text == nullptr) return false;
    return NarrowValueToChunk(out, chunkList);
}

// (name, name text, chunk list, out value, out undefined flag). The out
// value is overwritten without being disposed.
QRV_METHOD(VariablesGet) {
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    const auto* nameText = reinterpret_cast<const uint8_t*>(a2);
    Handle chunkList = reinterpret_cast<Handle>(a3);
    auto* out = reinterpret_cast<ScriptValue*>(a4);
    auto* undefined = reinterpret_cast<uint8_t*>(a5);
    VariableName entry;
    if (FindName(receiver, name, &entry) >= 0) {
        if (undefined != nullptr) *undefined = 0;
        ScriptValue value;
        if (!DynArrayGet(entry.valueArray, entry.valueIndex, &value)) return 0;
        return GetValueChunk(chunkList, &value, out);
    }
    if (undefined != nullptr) *undefined = 1;
    return NameTextValue(nameText != nullptr ? nameText : name + 1, name[0], chunkList, out);
}

// (index in names, chunk list, out value).
QRV_METHOD(VariablesGetAt) {
    VariableName entry;
    if (a1 < 0 || a1 > INT32_MAX || !DynArrayGet(TableOf(receiver)->names, static_cast<int32_t>(a1), &entry)) return 0;
    ScriptValue value;
    if (!DynArrayGet(entry.valueArray, entry.valueIndex, &value)) return 0;
    return GetValueChunk(reinterpret_cast<Handle>(a2), &value, reinterpret_cast<ScriptValue*>(a3));
}

// (out value): the names joined by ",".
QRV_METHOD(VariablesListNames) {
    auto* out = reinterpret_cast<ScriptValue*>(a1);
    Handle text = AllocateHandle(0);
    if (text == nullptr) return 0;
    Handle names = TableOf(receiver)->names;
    const int32_t count = DynArrayCount(names);
    for (int32_t index = 0; index < count; ++index) {
        VariableName entry;
        DynArrayGet(names, index, &entry);
        if (index > 0) AppendBytes(",", text, 1);
        const auto* stored = static_cast<const uint8_t*>(HandleData(entry.name));
        AppendBytes(stored + 1, text, stored[0]);
    }
    SetValueTextHandles(text, nullptr, nullptr, out, false);
    return 1;
}

}  // namespace

// A value array's elements follow its header, one ScriptValue each; copied
// in and out, since they may lie at any even address. A copy of fixed size,
// not the array's own get and put: this is every reading of a variable.
bool ReadVariableSlot(const VariableSlot& slot, ScriptValue* out) {
    const auto* block = static_cast<const uint8_t*>(HandleData(slot.valueArray));
    DynArrayHeader header;
    std::memcpy(&header, block, sizeof header);
    if (slot.valueIndex < 0 || slot.valueIndex >= header.count) return false;
    std::memcpy(out, block + sizeof header + static_cast<size_t>(slot.valueIndex) * sizeof(ScriptValue), sizeof *out);
    return true;
}

void WriteVariableSlot(const VariableSlot& slot, const ScriptValue& value) {
    auto* block = static_cast<uint8_t*>(HandleData(slot.valueArray));
    DynArrayHeader header;
    std::memcpy(&header, block, sizeof header);
    if (slot.valueIndex < 0 || slot.valueIndex >= header.count) return;
    std::memcpy(block + sizeof header + static_cast<size_t>(slot.valueIndex) * sizeof(ScriptValue), &value, sizeof value);
}

bool FindVariableSlot(ObjectHandle table, const uint8_t* name, VariableSlot* out) {
    VariableName entry;
    if (FindName(table, name, &entry) < 0) return false;
    *out = VariableSlot{entry.valueArray, entry.valueIndex};
    return true;
}

ClassRecord* RegisterVariableTableClass() {
    ClassRecord* record = CreateClass(kVariableTableClassCode, kRootClassCode, sizeof(ClassRecord),
                                      kVariableTableMethodHint, sizeof(VariableTable));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, VariablesInit},
        {msgDispose, VariablesDispose},
        {msgLookupVariable, VariablesLookup},
        {msgDeclareAlias, VariablesDeclareAlias},
        {msgFindVariableName, VariablesFindName},
        {msgPutVariable, VariablesPut},
        {msgGetVariable, VariablesGet},
        {msgGetVariableAt, VariablesGetAt},
        {msgListVariableNames, VariablesListNames},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
