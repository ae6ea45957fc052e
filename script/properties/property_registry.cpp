// script/properties/property_registry.cpp: the property name tables, the atom list,
// class and plug-in property tables, and the generic getter and setter.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/lists/name_table.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "script/expressions/word_answers.h"
#include "script/properties/properties.h"
#include "script/script_internal.h"

namespace {

// One length byte plus 17 characters. The size must stay even, because gAtomList is created with
// its element size in 2-byte words (18 / 2 = 9).
constexpr int16_t kNameRecordSize = 18;
constexpr uint32_t kApplicationClassCode = 0x4170706C;  // 'Appl'

Handle gObjectNames = nullptr;
Handle gGlobalNames = nullptr;
Handle gObjectHandlers = nullptr;
Handle gGlobalHandlers = nullptr;
Handle gAtomList = nullptr;
// Counts the atom lists made and the atoms interned.
uint32_t gAtomChanges = 0;
// Whether a word is an atom, kept while the atoms stay.
WordAnswers<uint32_t> gModifierAnswers;

// A name record: the name cut to 17 characters.
struct NameRecord {
    uint8_t name[kNameRecordSize];
};

// The record starts zeroed, so the bytes after a short name are fixed. A 20-character name is kept
// as length 17 with its first 17 characters, so names that differ only after that share one entry.
NameRecord RecordOf(const uint8_t* name) {
    NameRecord record{};
    const uint8_t length = name[0] > kPropertyNameMaximum ? kPropertyNameMaximum : name[0];
    record.name[0] = length;
    std::memcpy(record.name + 1, name + 1, length);
    return record;
}

Handle NamesOf(bool objectTable) {
    // One test is enough for all the tables, since InitPropertyTables makes them together.
    if (gObjectNames == nullptr) InitPropertyTables();
    return objectTable ? gObjectNames : gGlobalNames;
}

int16_t Intern(Handle table, const uint8_t* name) {
    const NameRecord record = RecordOf(name);
    int16_t position = 0;
    return NameTableFindOrAdd(table, &record, &position);
}

// Unlike Intern, this adds nothing for an unknown name; ParsePropertyWord takes a negative answer
// as not found.
int16_t Find(Handle table, const uint8_t* name) {
    const NameRecord record = RecordOf(name);
    int16_t position = 0;
    return NameTableFind(table, record.name, &position);
}

// The handler arrays are also sized in 2-byte words; the assertion below stops an odd size from
// being rounded down.
constexpr int16_t kHandlerWords = sizeof(PluginPropertyHandler) / 2;
static_assert(sizeof(PluginPropertyHandler) % 2 == 0);

const char* const kModifierWords[] = {"long", "short", "abbreviated", "abbrev", "abbr", "global", "local"};

// The class's property entry of that atom.
bool FindClassProperty(ObjectHandle object, int16_t atom, ClassProperty* out) {
    // The table is a 2-byte count followed by packed ClassProperty records, the layout
    // RegisterClassProperty writes. Records start at offset 2, so they are copied out with memcpy
    // rather than read through a pointer that may be misaligned.
    auto* table = reinterpret_cast<Handle>(Send(object, msgGetPropertyTable));
    if (table == nullptr || table->data == nullptr || HandleSize(table) < 2) return false;
    const auto* bytes = static_cast<const uint8_t*>(HandleData(table));
    int16_t count = 0;
    std::memcpy(&count, bytes, 2);
    // The loop is bounded by what the handle can hold as well as by the stored count. If an entry
    // took 12 bytes, a 26-byte table would hold (26 - 2) / 12 = 2, and a count of 5 would still
    // stop after 2.
    const int32_t fits = (HandleSize(table) - 2) / static_cast<int32_t>(sizeof(ClassProperty));
    for (int32_t i = 0; i < count && i < fits; ++i) {
        ClassProperty entry;
        std::memcpy(&entry, bytes + 2 + i * sizeof(ClassProperty), sizeof entry);
        // The first match wins, so of two registrations for one atom the earlier stays in force.
        if (entry.atom == atom) {
            *out = entry;
            return true;
        }
    }
    return false;
}

// Answers null for a class without part data or when memory runs out. The table is made on first
// use with room for the count alone.
Handle PropertyTableOf(ClassRecord* classRecord) {
    PartClassData* data = PartClassDataOf(classRecord);
    if (data == nullptr) return nullptr;
    if (data->propertyTable == nullptr) {
        data->propertyTable = AllocateHandle(2);
        if (data->propertyTable == nullptr) return nullptr;
    }
    return data->propertyTable;
}

}  // namespace

// Atoms are given out afresh from here on. Class tables hold atoms from these name tables, so
// calling this after properties are registered would leave them with numbers that no longer fit.
void InitPropertyTables() {
    gObjectNames = NewNameTable(kNameRecordSize);
    gGlobalNames = NewNameTable(kNameRecordSize);
    gObjectHandlers = NewDynArray(kHandlerWords, 4);
    gGlobalHandlers = NewDynArray(kHandlerWords, 4);
    gAtomList = NewDynArray(kNameRecordSize / 2, 8);
    // A new list makes every remembered answer in gModifierAnswers stale, so the stamp moves on.
    ++gAtomChanges;
    for (const char* word : kModifierWords) {
        PascalString name;
        CToPascal(word, name);
        // InternAtom calls this function when gAtomList is null, so the list must exist before
        // this loop runs.
        InternAtom(name);
    }
}

// Object and global names are numbered in separate tables. An atom means something only together
// with the table it came from.
int16_t InternObjectPropertyName(const uint8_t* name) { return Intern(NamesOf(true), name); }
int16_t InternGlobalPropertyName(const uint8_t* name) { return Intern(NamesOf(false), name); }

// Copies just the length byte and the characters in use, so out needs room for up to 18 bytes. On
// false, out is untouched.
bool GetPropertyName(int16_t atom, uint8_t* out, bool objectTable) {
    const uint8_t* entry = NameTableEntry(NamesOf(objectTable), atom);
    if (entry == nullptr) return false;
    std::memcpy(out, entry, static_cast<size_t>(entry[0]) + 1);
    return true;
}

int16_t InternAtom(const uint8_t* word) {
    if (gAtomList == nullptr) InitPropertyTables();
    // Raised even when the word was already known. That costs only a new lookup, while a missed
    // change could leave a remembered "no" for a word that has just become an atom.
    ++gAtomChanges;
    return static_cast<int16_t>(DynArrayInternName(gAtomList, word, kNameRecordSize));
}

int16_t FindAtom(const uint8_t* word) {
    if (gAtomList == nullptr) InitPropertyTables();
    const NameRecord record = RecordOf(word);
    return static_cast<int16_t>(DynArrayFindName(gAtomList, record.name));
}

// Accepts whatever has been interned as an atom, not just the words in kModifierWords. The token
// is consumed only on a match; otherwise the scanner stays where it was.
int16_t ParseModifier() {
    if (gAtomList == nullptr || !TokenIsPlainWord()) return -1;
    const NameRecord record = RecordOf(GetTokenText());
    const int32_t index = DynArrayFindName(gAtomList, record.name);
    if (index < 0) return -1;
    NextToken();
    return static_cast<int16_t>(index);
}

bool TokenIsModifierWord() {
    if (gAtomList == nullptr || !TokenIsPlainWord()) return false;
    const uint8_t* word = GetTokenText();
    // Answers are kept per word under the stamp gAtomChanges, so the list is searched again only
    // after InternAtom or InitPropertyTables has changed it. Nothing is consumed.
    return gModifierAnswers.Answer(word, gAtomChanges,
                                   [word] { return DynArrayFindName(gAtomList, RecordOf(word).name) >= 0; });
}

int16_t ParsePropertyWord(bool objectTable, int16_t* modifier) {
    // Saved before the modifier is tried, because ParseModifier may consume a word. If "long" is
    // followed by a word that names no property, both words are put back and the modifier is reset
    // to -1.
    ScannerState before;
    SaveScanner(&before);
    *modifier = ParseModifier();
    if (TokenIsPlainWord()) {
        const int16_t atom = Find(NamesOf(objectTable), GetTokenText());
        if (atom >= 0) {
            NextToken();
            return atom;
        }
    }
    RestoreScanner(before);
    *modifier = -1;
    return -1;
}

void RegisterClassProperty(ClassRecord* classRecord, const uint8_t* name, int16_t valueType, Selector getter,
                           Selector setter) {
    Handle table = PropertyTableOf(classRecord);
    // A class without a table is skipped silently; only a failed resize below raises.
    if (table == nullptr) return;
    // Properties of the application class go into the global name table, so ParsePropertyWord
    // finds them only when asked for global names.
    const bool global = classRecord->classCode == kApplicationClassCode;
    const ClassProperty entry{global ? InternGlobalPropertyName(name) : InternObjectPropertyName(name), valueType,
                              getter, setter};
    int16_t count = 0;
    std::memcpy(&count, HandleData(table), 2);
    if (ResizeHandle(table, 2 + (count + 1) * static_cast<int32_t>(sizeof entry)) != 0) {
        RaiseFailure(kMemNotEnough);
    }
    // The address is taken after the resize, which may move the block. The count is written last,
    // once the new entry is in place.
    auto* bytes = static_cast<uint8_t*>(HandleData(table));
    std::memcpy(bytes + 2 + count * sizeof entry, &entry, sizeof entry);
    ++count;
    std::memcpy(bytes, &count, 2);
}

int16_t RegisterObjectPropertyHandler(const uint8_t* name, ClassRecord* classRecord, PluginPropertyGetter getter,
                                      PluginPropertySetter setter) {
    // Interning the name also creates the tables if needed, so gObjectHandlers exists by the time
    // of the append. Keep this order.
    const PluginPropertyHandler entry{InternObjectPropertyName(name), classRecord, getter, setter};
    if (DynArrayAppend(gObjectHandlers, &entry) < 0) RaiseFailure(kMemNotEnough);
    return entry.atom;
}

int16_t RegisterGlobalPropertyHandler(const uint8_t* name, PluginPropertyGetter getter, PluginPropertySetter setter) {
    // Global handlers belong to no class, hence the null record; FindGlobalPropertyHandler
    // compares the atom alone.
    const PluginPropertyHandler entry{InternGlobalPropertyName(name), nullptr, getter, setter};
    if (DynArrayAppend(gGlobalHandlers, &entry) < 0) RaiseFailure(kMemNotEnough);
    return entry.atom;
}

bool FindObjectPropertyHandler(int16_t atom, ClassRecord* classRecord, PluginPropertyGetter* getter,
                               PluginPropertySetter* setter) {
    const int32_t count = DynArrayCount(gObjectHandlers);
    for (int32_t i = 0; i < count; ++i) {
        PluginPropertyHandler entry;
        DynArrayGet(gObjectHandlers, i, &entry);
        // The class must be the very same record; base classes are not tried here. When nothing
        // matches, getter and setter keep their old contents.
        if (entry.atom == atom && entry.classRecord == classRecord) {
            *getter = entry.getter;
            *setter = entry.setter;
            return true;
        }
    }
    return false;
}

bool FindGlobalPropertyHandler(int16_t atom, PluginPropertyGetter* getter, PluginPropertySetter* setter) {
    const int32_t count = DynArrayCount(gGlobalHandlers);
    for (int32_t i = 0; i < count; ++i) {
        PluginPropertyHandler entry;
        DynArrayGet(gGlobalHandlers, i, &entry);
        if (entry.atom == atom) {
            *getter = entry.getter;
            *setter = entry.setter;
            return true;
        }
    }
    return false;
}

// Answers false when the object's class does not list the atom or its value type is not handled
// here, so the caller can try something else. The object is marked modified only after a setter
// has been sent.
bool SetPropertyByAtom(ObjectHandle object, int16_t atom, const ScriptValue* value, int16_t modifier) {
    ClassProperty entry;
    if (!FindClassProperty(object, atom, &entry)) return false;
    switch (entry.valueType) {
        case kPropertyInteger: SetIntegerProperty(object, entry.setter, value, modifier); break;
        case kPropertyBoolean: SetBooleanProperty(object, entry.setter, value, modifier); break;
        case kPropertyPoint: SetPointProperty(object, entry.setter, value, modifier); break;
        case kPropertyRect: SetRectProperty(object, entry.setter, value, modifier); break;
        case kPropertyFont: SetFontProperty(object, entry.setter, value, modifier); break;
        case kPropertyTextStyle: SetTextStyleProperty(object, entry.setter, value, modifier); break;
        case kPropertyTextAlign: SetTextAlignProperty(object, entry.setter, value, modifier); break;
        case kPropertyColor: SetColorProperty(object, entry.setter, value, modifier); break;
        case kPropertyShortString: {
            // Text properties have no long or short forms, so a modifier raises before anything is
            // converted or sent.
            if (modifier >= 0) RaiseFailure(kScriptErrorBadModifier);
            PascalString text;
            ValueToPascalText(value, text, 255);
            // The setter receives the address of a local buffer, so it must copy the text before
            // it returns.
            Send(object, entry.setter, reinterpret_cast<intptr_t>(text));
            break;
        }
        case kPropertyText: {
            if (modifier >= 0) RaiseFailure(kScriptErrorBadModifier);
            Handle text = AllocateHandle(0);
            ValueTextInto(value, text);
            // Nothing here frees the handle after the send; from then on it is the setter's to
            // keep or dispose of.
            Send(object, entry.setter, reinterpret_cast<intptr_t>(text));
            break;
        }
        default: return false;
    }
    Send(object, msgMarkModified);
    return true;
}

// The value is left in the Accumulator, and false means no getter was sent.
bool GetPropertyByAtom(ObjectHandle object, int16_t atom, int16_t modifier) {
    ClassProperty entry;
    if (!FindClassProperty(object, atom, &entry)) return false;
    switch (entry.valueType) {
        case kPropertyInteger: GetIntegerProperty(object, entry.getter, modifier); break;
        case kPropertyBoolean: GetBooleanProperty(object, entry.getter, modifier); break;
        case kPropertyPoint: GetPointProperty(object, entry.getter, modifier); break;
        case kPropertyRect: GetRectProperty(object, entry.getter, modifier); break;
        case kPropertyFont: GetFontProperty(object, entry.getter, modifier); break;
        case kPropertyTextStyle: GetTextStyleProperty(object, entry.getter, modifier); break;
        case kPropertyTextAlign: GetTextAlignProperty(object, entry.getter, modifier); break;
        case kPropertyColor: GetColorProperty(object, entry.getter, modifier); break;
        case kPropertyShortString: {
            if (modifier >= 0) RaiseFailure(kScriptErrorBadModifier);
            // Zeroed so that a getter that writes nothing yields an empty string. The 256 bytes
            // fit a length byte and 255 characters.
            uint8_t buffer[256] = {0};
            Send(object, entry.getter, reinterpret_cast<intptr_t>(buffer));
            SetAccumulatorPascal(buffer);
            break;
        }
        case kPropertyText: {
            if (modifier >= 0) RaiseFailure(kScriptErrorBadModifier);
            Handle text = AllocateHandle(0);
            // The Accumulator takes over the empty handle before the getter runs, so the handle
            // has an owner even if the getter raises. The getter must fill this handle in place.
            SetValueTextHandles(text, nullptr, FrameTextContainer(), GetAccumulatorValue(), true);
            Send(object, entry.getter, reinterpret_cast<intptr_t>(text));
            break;
        }
        default: return false;
    }
    return true;
}

// Answers -1 when the object has no such method, so a method that itself returns -1 cannot be told
// apart.
intptr_t SendOptionalRequest(ObjectHandle object) {
    if (!RespondsTo(object, kOptionalRequestSelector)) return -1;
    return Send(object, kOptionalRequestSelector);
}
