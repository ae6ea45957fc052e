// core/objects/object_kinds.h: the words scripts name kinds of objects with. Three
// kind tables map a script name to a class record: the built-in kinds
// ("stack", "background", "card"), the plug-in classes in order of creation,
// and the creatable kinds that the menus list and the system messages take
// their new and delete names from ("-" for the paint layer first, then the
// plug-in classes that have a display name, by rising class number).
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

struct ClassRecord;

// A name table (core/lists/name_table.h) of KindTableRecords. Each entry's ID is its
// order of addition from 0; entries are never removed.
using KindTable = Handle;

// 24 bytes here, not 20: it holds a pointer.
struct KindTableRecord {
    uint8_t scriptName[16];     // PascalString of at most kKindNameMaximum characters
    ClassRecord* classRecord;
};
constexpr int16_t kKindNameMaximum = 15;

// The class-wide data that every stack part class ('++++' and its
// subclasses, the plug-in classes among them) keeps right behind the host
// part of its class record; each class's own fields follow.
constexpr int16_t kPartClassAtomCount = 13;  // '++++''s 7 modifier and 6 property atoms
struct PartClassData {
    int16_t builtinKindId;       // the built-in kind table's ID; -1 for '++++'
    const uint8_t* scriptName;   // PascalString; empty for '++++'
    const uint8_t* displayName;  // PascalString; null when the class has none
    Handle propertyTable;        // a count and ClassProperty entries
    int16_t atoms[kPartClassAtomCount];
    uint8_t openCloseMessages;   // 1: objects hear "open" and "close" + the script name
    uint8_t newDeleteMessages;   // 1: "new" and "delete" + the script name are system messages
    uint8_t noTextContents;      // 1: objects keep no plain text contents ("PURE")
    uint8_t noStreamContents;    // 1: objects keep no stream contents ("ADDD")
    // Plug-in classes only (zero for the others).
    uint8_t createdOnCard;       // 1: "create" without a layer makes it on the card, else the background
    uint8_t keepsValueTypes;     // 1: a value put into it is handed over as it is, not as text
    int16_t pluginKindId;        // its ID in the plug-in KindTable; -1 when it has none
};
// Null for a record too small to hold the data (a class outside the part tree).
PartClassData* PartClassDataOf(ClassRecord* classRecord);

// A kind index names an entry of the creatable-kind table when 0 or more,
// and the plug-in class of ID -index when negative. An ID of 0 negated stays
// 0, so the first plug-in class has no negative index.

// The three tables, made empty at start-up before the first class is made.
void InitKindTables();
KindTable BuiltinKindTable();
KindTable PluginClassTable();
KindTable LayerKindTable();

// Filling. Each finds or adds the name (cut to kKindNameMaximum) and stores
// the class record in its entry; answers the ID, -1 when the table cannot
// grow (fatal mode off).
int16_t AddBuiltinKindName(const uint8_t* name, ClassRecord* classRecord);
int16_t AddPluginClassName(const uint8_t* name, ClassRecord* classRecord);
// Once, after the plug-ins are installed: "-" for 'BMAP' as entry 0, then
// each plug-in class that has a display name and a class number
// (msgGetClassNumber) above the one before, the smallest first.
void BuildLayerKindTable();

// Lookup. KindTableFind answers the ID, or -1 with out left untouched.
int16_t KindTableFind(KindTable table, const uint8_t* name, ClassRecord** outClassRecord);
ClassRecord* PluginClassByCode(uint32_t classCode);
int16_t PluginClassCount();
int16_t LayerKindCount();
// Null when the index names no entry.
ClassRecord* KindClassByIndex(int16_t kindIndex);
// True when the codes are equal, or when the plug-in class of classCode has
// ancestorCode among its superclasses up to and including 'COBJ'.
bool IsPluginClassDescendant(uint32_t classCode, uint32_t ancestorCode);

// The parsers that take a kind word from the script's current token
// (ParseKindWord and its plural and built-in forms) live with the scanner,
// in script/script.h.
