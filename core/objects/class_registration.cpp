// core/objects/class_registration.cpp: the system message names.
#include "core/objects/class_registration.h"

#include <cstring>
#include <initializer_list>

#include "core/lists/name_table.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "core/libraries/plugins.h"

namespace {

// Keeps the names of system messages in one table that is made when the first name is added.
// RegisterSystemMessages enters the fixed list first, then "new" and "delete" names built from the
// script names of layer kinds, backgrounds and cards, and "newstack" last. Every addition passes
// through AddSystemMessageName, which shapes the record, and a search before the table exists
// answers -1.
Handle gSystemMessages = nullptr;  // NameTable of kSystemMessageRecordBytes records

// The messages the system sends to scripts, in the order they are entered.
constexpr const char* kSystemMessageNames[] = {
    "arrowkey",     "cantunderstand", "closebackground", "closecard",      "closefield",    "closestack",
    "domenu",       "doubleclick",    "enterinfield",    "enterkey",       "functionkey",   "hypertext",
    "idle",         "keypressed",     "lock",            "mousedown",      "mouseenter",    "mouseleave",
    "mousestilldown", "mouseup",      "mousewithin",     "openbackground", "opencard",      "openfield",
    "openstack",    "quit",           "resume",          "returninfield",  "returnkey",     "startup",
    "suspend",      "tabkey",         "unlock"};

void AddSystemMessageC(const char* name) {
    PascalString text;
    CToPascalLimited(name, text, kSystemMessageRecordBytes);
    AddSystemMessageName(text);
}

// "new" and "delete" followed by the kind's script name, when the class
// asks for them.
void AddNewAndDeleteNames(ClassRecord* classRecord, const uint8_t* scriptName) {
    const PartClassData* data = PartClassDataOf(classRecord);
    // Callers pass on the kind's class and name without testing them, so a kind without class
    // data, without the flag or without a name is skipped here.
    if (data == nullptr || data->newDeleteMessages == 0 || scriptName == nullptr) return;
    for (const char* prefix : {"new", "delete"}) {
        PascalString name;
        CToPascal(prefix, name);
        // The table's records hold names of at most 33 characters.
        const int16_t room = static_cast<int16_t>(kSystemMessageRecordBytes - 1 - name[0]);
        // After "new" there is room for 34 - 1 - 3 = 30 characters, after "delete" for 27; a
        // longer script name loses its end.
        const int16_t taken = scriptName[0] < room ? scriptName[0] : room;
        std::memcpy(name + 1 + name[0], scriptName + 1, static_cast<size_t>(taken));
        // Updated after the copy, because the old length gives the place where the script name is
        // appended.
        name[0] = static_cast<uint8_t>(name[0] + taken);
        AddSystemMessageName(name);
    }
}

}  // namespace

int16_t AddSystemMessageName(const uint8_t* name) {
    if (gSystemMessages == nullptr) gSystemMessages = NewNameTable(kSystemMessageRecordBytes);
    if (gSystemMessages == nullptr) return -1;
    // Zeroed so that the bytes after a short name are defined in the fixed-size record. A name of
    // 40 characters is cut to 33, leaving one byte for the length.
    uint8_t record[kSystemMessageRecordBytes] = {};
    const uint8_t length = name[0] < kSystemMessageRecordBytes - 1 ? name[0] : kSystemMessageRecordBytes - 1;
    record[0] = length;
    std::memcpy(record + 1, name + 1, length);
    int16_t position;
    return NameTableFindOrAdd(gSystemMessages, record, &position);
}

int16_t FindSystemMessageName(const uint8_t* name) {
    if (gSystemMessages == nullptr) return -1;
    int16_t position;
    return NameTableFind(gSystemMessages, name, &position);
}

// Counts by asking for IDs from 0 up until one has no entry, so it relies on the IDs having no
// gaps and walks the whole table on each call. Without a table the count is 0.
int16_t SystemMessageNameCount() {
    int16_t count = 0;
    while (gSystemMessages != nullptr && NameTableEntry(gSystemMessages, count) != nullptr) ++count;
    return count;
}

void RegisterSystemMessages() {
    for (const char* name : kSystemMessageNames) AddSystemMessageC(name);
    // The creatable kinds after the paint layer's, then backgrounds and cards.
    for (int16_t id = 1; id < LayerKindCount(); ++id) {
        const uint8_t* entry = NameTableEntry(LayerKindTable(), id);
        AddNewAndDeleteNames(KindClassByIndex(id), entry);
    }
    for (uint32_t code : {kBackgroundClassCode, kCardClassCode}) {
        ClassRecord* classRecord = LookUpClass(code);
        const PartClassData* data = PartClassDataOf(classRecord);
        // The test comes before the call because scriptName is read through data to make the
        // argument.
        if (data != nullptr) AddNewAndDeleteNames(classRecord, data->scriptName);
    }
    AddSystemMessageC("newstack");
}
