// host/plugin_classes.cpp: registration of plug-in classes, their names and
// synonyms, and the environment record of the install protocol.
#include "host/plugin_classes.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/memory/exit_list.h"
#include "core/lists/name_table.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "core/libraries/plugins.h"
#include "core/sjis/sjis_text.h"
#include "script/script.h"
#include "shell/views/views.h"
#include "stack/parts.h"

// Turns the sizes, flags and names a library supplies into object classes, and answers later
// questions about those classes and their names. Both descriptor forms check their argument and
// end in RegisterPluginClass, which tests the sizes, creates the class, fills its part data,
// enters the lower-cased script name in two tables and notes the library being installed. Three
// globals carry the shared state: the name table, made when the first name is added, the newest
// class, and the list pairing class codes with libraries. Synonyms and the name listing work on
// that same table. Messages to a class by its code are sent only after its registration has
// succeeded.
static_assert(kHostObjectClassPartSize == sizeof(ClassRecord));
// Each host constant must equal the size of the struct it mirrors. A field added to one of these
// structs stops the build here until the constant follows.
static_assert(kHostObjectInstancePartSize == sizeof(RootHeader));
static_assert(kHostCardObjectClassPartSize == sizeof(ClassRecord) + sizeof(CardObjectClassData));
static_assert(kHostCardObjectInstancePartSize == sizeof(CardObject));
static_assert(kHostViewClassPartSize == sizeof(ClassRecord));
static_assert(kHostViewInstancePartSize == sizeof(RectViewObject));

namespace {

// Matches the three AddMethod calls in NewChunkReferenceObject; change the two together.
constexpr int16_t kChunkReferenceHandlers = 3;

// Entries: a 16-byte PascalString field.
struct ClassNameRecord {
    // One length byte and 15 characters make the 16 bytes of an entry.
    uint8_t name[kPluginClassNameMaximum + 1];
};
// Null until AddClassName needs it, so readers must treat null as an empty table.
Handle gClassNames = nullptr;
ClassRecord* gLastPluginClass = nullptr;
// Each plug-in class's code with the library that made it.
std::vector<std::pair<uint32_t, HINSTANCE>> gClassLibraries;

// Runs as an exit procedure, queued when the table is made. Clearing the pointers makes a later
// lookup find no names instead of reading freed memory.
void DisposeClassNames() {
    if (gClassNames != nullptr) FreeHandle(gClassNames);
    gClassNames = nullptr;
    gLastPluginClass = nullptr;
}

// Answers the ID of the name, or -1 when the table cannot be made. The record starts zeroed, so a
// short name carries no stray bytes into the table.
int16_t AddClassName(const uint8_t* lowerName) {
    if (gClassNames == nullptr) {
        gClassNames = NewNameTable(sizeof(ClassNameRecord));
        if (gClassNames == nullptr) return -1;
        AddExitProcedure(DisposeClassNames);
    }
    ClassNameRecord record{};
    CopyPascal(lowerName, record.name, kPluginClassNameMaximum);
    int16_t position = 0;
    return NameTableFindOrAdd(gClassNames, &record, &position);
}

// The length byte is cleared first, so a null name comes out as an empty string. The out buffer
// needs at least 16 bytes.
void LowerName(const uint8_t* name, uint8_t* out) {
    out[0] = 0;
    if (name != nullptr) CopyLowerPascal(name, out, kPluginClassNameMaximum);
}

// A subclass begins with its superclass's fields, so neither size may be smaller. Equal sizes
// pass, for a class adding no fields: over a 40-byte instance, 40 is accepted and 36 refused. An
// unknown superclass fails too.
bool SizesFit(uint32_t superclassCode, uint16_t recordSize, uint16_t instanceSize) {
    const ClassRecord* superclass = LookUpClass(superclassCode);
    return superclass != nullptr && recordSize >= superclass->recordSize && instanceSize >= superclass->instanceSize;
}

}  // namespace

ClassRecord* RegisterPluginClass(uint32_t superclassCode, uint32_t classCode, uint16_t recordSize,
                                 uint16_t methodCountHint, uint16_t instanceSize, const uint8_t* scriptName,
                                 const uint8_t* displayName, const uint8_t (&flags)[kPluginClassFlagCount]) {
    // Sizes come from the library: CreateClass would stop the player on them.
    if (!SizesFit(superclassCode, recordSize, instanceSize)) return nullptr;
    // From here on the class exists and nothing below takes it back: the record is returned
    // whatever the name tables answer.
    ClassRecord* record = CreateClass(classCode, superclassCode, recordSize, methodCountHint, instanceSize);
    if (record == nullptr) return nullptr;
    PartClassData* data = PartClassDataOf(record);
    // Without part data the flags and display name are not stored, but the script name is still
    // entered in both tables.
    if (data != nullptr) {
        data->openCloseMessages = flags[0];
        data->newDeleteMessages = flags[1];
        // The library says what the class holds, the record what it lacks, so this flag and the
        // next are turned round: 0 is stored as 1, and any other value as 0.
        data->noTextContents = flags[2] == 0 ? 1 : 0;
        data->noStreamContents = flags[3] == 0 ? 1 : 0;
        data->createdOnCard = flags[4];
        data->keepsValueTypes = flags[5];
        data->scriptName = scriptName;
        data->displayName = displayName;
        // Holds -1 only until AddPluginClassName below gives the real ID.
        data->pluginKindId = -1;
    }
    if (CardObjectClassData* objectData = CardObjectClassDataOf(record)) {
        // Both start at -1. The extended descriptor form follows up with msgSetResourceInfo,
        // carrying its own ID and count.
        objectData->resourceId = -1;
        objectData->resourceCount = -1;
    }
    PascalString name;
    // A null script name becomes an empty one here, and that empty name is what both tables
    // receive.
    LowerName(scriptName, name);
    const int16_t kindId = AddPluginClassName(name, record);
    if (data != nullptr) data->pluginKindId = kindId;
    AddClassName(name);
    gLastPluginClass = record;
    // Drops an earlier entry for the same code, so that PluginClassLibrary, which stops at the
    // first match, finds the newest library.
    std::erase_if(gClassLibraries, [classCode](const auto& entry) { return entry.first == classCode; });
    gClassLibraries.emplace_back(classCode, InstallingLibrary());
    return record;
}

ClassRecord* CreatePluginClassFromDescriptor(uint32_t superclassCode, const PluginClassDescriptor* descriptor) {
    // The size is tested before the other fields are read, because a different size means a
    // different layout.
    if (descriptor == nullptr || descriptor->size != kPluginDescriptorSize) return nullptr;
    // The order is fixed: RegisterPluginClass reads these by index, from 0 for open/close messages
    // to 5 for value types.
    const uint8_t flags[kPluginClassFlagCount] = {descriptor->openCloseMessages, descriptor->newDeleteMessages,
                                                  descriptor->holdsText,         descriptor->holdsContentData,
                                                  descriptor->createdOnCard,     descriptor->keepsValueTypes};
    return RegisterPluginClass(
        superclassCode, descriptor->classCode, static_cast<uint16_t>(descriptor->classRecordSize),
        static_cast<uint16_t>(descriptor->methodCountHint), static_cast<uint16_t>(descriptor->instanceSize),
        descriptor->scriptName, descriptor->displayName, flags);
}

ClassRecord* CreatePluginClassFromExtendedDescriptor(const ExtendedPluginClassDescriptor* descriptor) {
    if (descriptor == nullptr) return nullptr;
    constexpr uint16_t kExtendedMethodHint = 16;
    // Same order as in the plain form, but the fifth flag, created on the card, is fixed at 1
    // instead of coming from the descriptor.
    const uint8_t flags[kPluginClassFlagCount] = {descriptor->openCloseMessages,
                                                  descriptor->newDeleteMessages,
                                                  descriptor->holdsText,
                                                  descriptor->holdsContentData,
                                                  1,
                                                  descriptor->keepsValueTypes};
    ClassRecord* record = RegisterPluginClass(
        descriptor->superclassCode, descriptor->classCode, descriptor->classRecordSize, kExtendedMethodHint,
        descriptor->instanceSize, descriptor->scriptName, descriptor->displayName, flags);
    if (record == nullptr) return nullptr;
    // These messages find the class by its code, so they can be sent only once registration has
    // made it.
    SendToClassId(descriptor->classCode, msgSetClassNumber, descriptor->classNumber);
    SendToClassId(descriptor->classCode, msgSetResourceInfo, descriptor->resourceId, descriptor->resourceCount);
    // An empty synonym has a length byte of 0 and makes no alias; nor does a class without a
    // script name.
    if (descriptor->synonym != nullptr && descriptor->synonym[0] != 0 && descriptor->scriptName != nullptr) {
        AddNameAlias(descriptor->synonym, descriptor->scriptName);
    }
    return record;
}

ClassRecord* LastPluginClass() { return gLastPluginClass; }

// Registration keeps one entry per code, so the first match is the only one.
HINSTANCE PluginClassLibrary(uint32_t classCode) {
    for (const auto& [code, library] : gClassLibraries) {
        if (code == classCode) return library;
    }
    return nullptr;
}

int16_t AddPluginClassSynonym(const uint8_t* shortName, const uint8_t* className) {
    PascalString shortLower;
    PascalString classLower;
    LowerName(shortName, shortLower);
    LowerName(className, classLower);
    AddNameAlias(shortLower, classLower);
    return AddClassName(shortLower);
}

bool IsClassName(const uint8_t* name) {
    // Entries are cut to 15 characters, so a longer name cannot be among them and is refused
    // before the search.
    if (gClassNames == nullptr || name == nullptr || name[0] > kPluginClassNameMaximum) return false;
    int16_t position = 0;
    return NameTableFind(gClassNames, name, &position) >= 0;
}

// Empties the text, then appends the names. If an append fails, the answer is false and the text
// keeps the names written so far. With no table the text stays empty and the answer is true.
bool ClassNamesText(Handle text) {
    if (ResizeHandle(text, 0) != kNoError) return false;
    // The table's data begins with its entry count as a 32-bit number.
    const int32_t count = gClassNames == nullptr ? 0 : *static_cast<int32_t*>(HandleData(gClassNames));
    bool first = true;
    for (int16_t id = 0; id < count; ++id) {
        ClassNameRecord record{};
        std::memcpy(&record, NameTableEntry(gClassNames, id), sizeof record);
        bool isAlias = false;
        // Compares with earlier entries only, so of two linked names the first entered stays. Both
        // directions are tried because a synonym may be entered before its class. With "field",
        // its synonym "fld" and then "clock", the text holds "field", 13, "clock".
        for (int16_t earlier = 0; earlier < id && !isAlias; ++earlier) {
            ClassNameRecord other{};
            std::memcpy(&other, NameTableEntry(gClassNames, earlier), sizeof other);
            isAlias = NameMatchesAlias(record.name, other.name) || NameMatchesAlias(other.name, record.name);
        }
        if (isAlias) continue;
        const uint8_t newline = 13;
        // The separator goes in front of each name but the first written, which leaves none at the
        // end.
        if (!first && AppendBytes(&newline, text, 1) != kNoError) return false;
        if (AppendBytes(record.name + 1, text, record.name[0]) != kNoError) return false;
        first = false;
    }
    return true;
}

// The handlers are added before msgNew is sent, so the instance answers all three from the start.
// If msgNew yields nothing, the class stays in place.
ObjectHandle NewChunkReferenceObject(uint32_t classCode, uint16_t recordSize, MethodHandler put, MethodHandler get,
                                     MethodHandler remove) {
    if (!SizesFit(kRootClassCode, recordSize, sizeof(RootHeader))) return nullptr;
    ClassRecord* record =
        CreateClass(classCode, kRootClassCode, recordSize, kChunkReferenceHandlers, sizeof(RootHeader));
    if (record == nullptr) return nullptr;
    AddMethod(record, msgPutContents, put);
    AddMethod(record, msgGetContents, get);
    AddMethod(record, msgDeleteContents, remove);
    return reinterpret_cast<ObjectHandle>(SendToClassId(classCode, msgNew));
}

// Overwrites the whole record, setting the last two fields to 0.
void GetHostEnvironment(HostEnvironmentInfo* out) {
    if (out == nullptr) return;
    *out = HostEnvironmentInfo{kHostEnvironmentLevel, kHostEnvironmentKind, kHostEnvironmentFlags, 0, 0};
}

// Lets go of the table without freeing it, unlike DisposeClassNames, and empties the library list
// as well. The next name added starts a new table.
void ResetPluginClasses() {
    gClassNames = nullptr;
    gLastPluginClass = nullptr;
    gClassLibraries.clear();
}
