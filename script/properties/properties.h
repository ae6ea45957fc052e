// script/properties/properties.h: script properties and user properties. A property
// is named by an atom, an index into one of two name tables (object
// properties, and the application's global properties). A class publishes
// its properties in a property table, a handle holding a 16-bit count and
// ClassProperty entries, which it answers to msgGetPropertyTable; the
// generic getter and setter go through it and the property adapters.
// User properties are name/value pairs kept in ascending order of names.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/selectors.h"

struct ClassRecord;
struct ScriptValue;
using ObjectHandle = Handle;

// Value types of a property.
constexpr int16_t kPropertyInteger = 0;
constexpr int16_t kPropertyBoolean = 1;
constexpr int16_t kPropertyShortString = 2;
constexpr int16_t kPropertyText = 3;
constexpr int16_t kPropertyPoint = 4;
constexpr int16_t kPropertyRect = 5;
constexpr int16_t kPropertyFont = 6;
constexpr int16_t kPropertyTextStyle = 7;
constexpr int16_t kPropertyTextAlign = 8;
constexpr int16_t kPropertyColor = 9;

// The 12-byte entry of a class's property table.
struct ClassProperty {
    int16_t atom;
    int16_t valueType;
    Selector getter;
    Selector setter;
};
static_assert(sizeof(ClassProperty) == 12);

// A plug-in's property: callbacks in place of selectors, called with the
// modifier and the element's chunk list (null for the object itself, and for
// a global property).
using PluginPropertyGetter = void (*)(ObjectHandle object, intptr_t modifier, intptr_t chunks);
using PluginPropertySetter = void (*)(ObjectHandle object, const ScriptValue* value, intptr_t modifier, intptr_t chunks);
struct PluginPropertyHandler {
    int16_t atom;
    ClassRecord* classRecord;   // null for a global property
    PluginPropertyGetter getter;
    PluginPropertySetter setter;
};

// Names of at most 17 characters, compared exactly.
constexpr int16_t kPropertyNameMaximum = 17;
void InitPropertyTables();
int16_t InternObjectPropertyName(const uint8_t* name);
int16_t InternGlobalPropertyName(const uint8_t* name);
bool GetPropertyName(int16_t atom, uint8_t* out, bool objectTable);
// The atom list: modifier words and other small vocabularies.
int16_t InternAtom(const uint8_t* word);
// The atom of a word already in the list, or -1.
int16_t FindAtom(const uint8_t* word);
int16_t ParseModifier();
int16_t ParsePropertyWord(bool objectTable, int16_t* modifier);
void RegisterClassProperty(ClassRecord* classRecord, const uint8_t* name, int16_t valueType, Selector getter,
                           Selector setter);
int16_t RegisterObjectPropertyHandler(const uint8_t* name, ClassRecord* classRecord, PluginPropertyGetter getter,
                                      PluginPropertySetter setter);
int16_t RegisterGlobalPropertyHandler(const uint8_t* name, PluginPropertyGetter getter, PluginPropertySetter setter);
bool FindObjectPropertyHandler(int16_t atom, ClassRecord* classRecord, PluginPropertyGetter* getter,
                               PluginPropertySetter* setter);
bool FindGlobalPropertyHandler(int16_t atom, PluginPropertyGetter* getter, PluginPropertySetter* setter);
bool SetPropertyByAtom(ObjectHandle object, int16_t atom, const ScriptValue* value, int16_t modifier);
bool GetPropertyByAtom(ObjectHandle object, int16_t atom, int16_t modifier);
// A request a plug-in may make of an object: sent only when the object's
// class handles it; -1 otherwise.
constexpr Selector kOptionalRequestSelector = 0x1607AB67;
intptr_t SendOptionalRequest(ObjectHandle object);

// User property lists: pairs of PascalStrings, name then value, in
// ascending byte order of names (a prefix before the longer name).
// FindUserProperty counts pairs from 1; when absent, offset is where the
// pair would go and index the position it would take.
bool FindUserProperty(Handle list, const uint8_t* name, int32_t* offset, int32_t* index);
void UserPropertyOffset(Handle list, int32_t n, int32_t* offset);
int32_t CountUserProperties(Handle list);
void InsertUserProperty(Handle list, int32_t offset, const uint8_t* name, const uint8_t* value);
void DeleteUserProperty(Handle list, int32_t offset);
void SetUserPropertyValue(Handle list, int32_t offset, const uint8_t* value);

// Property adapters: a setter adapter converts the value and sends the
// setter with it, answering the setter's answer; a getter adapter sends the
// getter and leaves the answer in the Accumulator. The index is -1 for
// none; these properties take none, so 0 or more raises
// kScriptErrorBadModifier.
intptr_t SetIntegerProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetIntegerProperty(ObjectHandle object, Selector getter, int16_t index);
intptr_t SetRealProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetRealProperty(ObjectHandle object, Selector getter, int16_t index);
intptr_t SetBooleanProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetBooleanProperty(ObjectHandle object, Selector getter, int16_t index);
intptr_t SetPointProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetPointProperty(ObjectHandle object, Selector getter, int16_t index);
intptr_t SetRectProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetRectProperty(ObjectHandle object, Selector getter, int16_t index);
// A named-value table ends with an entry whose name is null.
struct NamedValue {
    const char* name;
    int16_t code;
};
extern const NamedValue kColorNameTable[];
extern const NamedValue kRulerStyleTable[];
intptr_t SetEnumProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index,
                         const NamedValue* table, bool numbersAllowed, int16_t error);
void GetEnumProperty(ObjectHandle object, Selector getter, int16_t index, const NamedValue* table);
intptr_t SetColorProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetColorProperty(ObjectHandle object, Selector getter, int16_t index);
intptr_t SetFontProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetFontProperty(ObjectHandle object, Selector getter, int16_t index);
intptr_t SetTextAlignProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetTextAlignProperty(ObjectHandle object, Selector getter, int16_t index);
intptr_t SetTextStyleProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetTextStyleProperty(ObjectHandle object, Selector getter, int16_t index);
intptr_t SetCharProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetCharProperty(ObjectHandle object, Selector getter, int16_t index);
intptr_t SetRulerStyleProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index);
void GetRulerStyleProperty(ObjectHandle object, Selector getter, int16_t index);
