// stack/parts.h: the parts of a stack document (stacks, backgrounds, cards
// and card objects) and their stored form. Every part class descends from
// '++++', which gives a part its name, script, user properties, trailing
// data and cantmodify flag, and links it to its record in the stack file.
// A part record is tagged chunks, each class in the part's chain reading
// and writing its own tags.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "shell/views.h"
#include "stack/record_store.h"

constexpr uint32_t kPartClassCode = FourCharCode("++++");
constexpr uint32_t kStackClassCode = FourCharCode("STAK");
constexpr uint32_t kScriptClassCode = FourCharCode("SCRP");
constexpr intptr_t kPartClassNumber = 1201;

// Chunks: a 12-byte header {tag, content length, version}, the content
// right after it. A record is its chunks in tag order closed by "TAIL".
constexpr int32_t kChunkHeaderSize = 12;
constexpr uint32_t kChunkVersion = 0x01000000;
constexpr int32_t kChunkTagListSize = 256;
constexpr uint32_t kTagInfo = FourCharCode("INFO");
constexpr uint32_t kTagName = FourCharCode("NAME");
constexpr uint32_t kTagScript = FourCharCode("SCRP");
constexpr uint32_t kTagProperties = FourCharCode("PROP");
constexpr uint32_t kTagTail = FourCharCode("TAIL");
// ReadPartRecord's answer for a record of a newer format.
constexpr intptr_t kPartRecordTooNew = -1;
// msgLoad of a part whose record is being read.
constexpr int16_t kPartLoading = 5;

// '++++''s fields, after the view's; the object's block holds, after its
// class's instance fields, trailingLength bytes of trailing data and then
// nameLength bytes of name.
struct PartObject {
    RectViewObject view;
    ObjectHandle script;        // the 'SCRP' object; null without script
    int32_t trailingLength;
    int16_t nameLength;
    uint8_t cantModify;
    Handle userProperties;      // the PROP form; null until one is added or read
    int16_t userPropertyCount;
    int16_t loadState;          // kPartLoading while the record is read
    RecordRefHandle recordRef;  // null while not attached
};
inline PartObject* PartOf(ObjectHandle part) { return static_cast<PartObject*>(HandleData(part)); }

// The record loops. Each answers the bytes written or consumed from
// position; WritePartRecord with measureOnly writes nothing and answers the
// same. ReadPartRecord answers kPartRecordTooNew for a chunk version above
// 0x0100FFFF, and stops before a chunk no class of the part takes.
intptr_t WritePartRecord(ObjectHandle part, bool measureOnly, Handle block, int32_t position, intptr_t classArgument);
intptr_t ReadPartRecord(ObjectHandle part, Handle block, int32_t position);
// A plug-in's record in a part's trailing data: a u32 of length + 4, the
// bytes, padded to even. ReadTrailingDataItem answers -1 for a length below
// 4 or past the block.
int32_t WriteTrailingDataItem(ObjectHandle part, bool measureOnly, Handle block, int32_t position);
int32_t ReadTrailingDataItem(ObjectHandle part, Handle block, int32_t position);

// The name a part keeps, as a PascalString into name (256 bytes).
void GetPartName(ObjectHandle part, uint8_t* name);
// Whether the part's name equals name (a PascalString), case-blind.
bool IsObjectNamed(ObjectHandle part, const uint8_t* name);

// The stored font table of a stack (the FONT chunk's content): version
// words 1 and 0, then entries {number u32, carried u32, reserved u32, name
// PascalString of at most 31}, each padded to a multiple of 4.
struct StoredFontTableEntry {
    uint32_t number;
    uint32_t carried;
    uint32_t reserved;
    uint8_t name[32];
};
constexpr int32_t kStoredFontNameMaximum = 31;
int32_t FontTableEntrySize(int32_t nameLength);
int32_t WriteFontTableVersion(Handle table);
bool AppendFontTableEntry(Handle table, int32_t* offset, const StoredFontTableEntry& entry);
int32_t ReadFontTableVersion(Handle table);
bool ReadFontTableEntry(Handle table, int32_t* offset, StoredFontTableEntry* entry);
bool FontTableHasData(Handle table);
bool FontTableReadable(Handle table);

// 'STAK'. The file reference's name is the stack's path name.
constexpr int32_t kStackPatternBytes = 320;
constexpr int32_t kStackInfoBytes = 24;
struct StackObject {
    PartObject part;
    FileReference fileReference;  // its readOnly: opened for reading only
    uint8_t fileOpen;
    uint8_t libraryOpen;
    int16_t libraryModule;
    int16_t reservedA;
    int16_t reservedB;
    uint8_t patterns[kStackPatternBytes];
    int16_t activationCount;
    uint8_t openMessageLevel;
    uint8_t hasRecord;
    uint8_t backgroundsInCards;
    uint8_t fullScreen;
    uint8_t hideMenuBar;
    int32_t nextObjectID;
    int32_t cardCount;
    int32_t backgroundCount;
    Handle cardIDs;             // cardCount int32_t IDs in stack order
    Handle backgroundIDs;
    int32_t protectionValue;
    uint8_t userLevelCeiling;
    uint8_t cantDelete;
    uint8_t colorPlatform;
    Handle fontTable;           // a FontMap, null when none
    Handle recordCopy;          // the stack record as last read or written
    RecordStoreHandle store;    // while fileOpen
    HINSTANCE libraryHandle;    // the companion library's module while libraryOpen
    uint8_t saveFailed;         // the last save failed: the stack stays modified
};
inline StackObject* StackOf(ObjectHandle stack) { return static_cast<StackObject*>(HandleData(stack)); }

// The patterns of a new stack.
extern const uint8_t kDefaultStackPatterns[kStackPatternBytes];

// Codes of the stack's file operations.
constexpr intptr_t kStackNoRecord = -5;
constexpr intptr_t kStackNotStackRecord = -15;
constexpr intptr_t kStackFileChanged = -16;
constexpr intptr_t kStackUnsupportedVersion = -17;
constexpr intptr_t kPartNotAttached = -14;

// A new 'STAK' for the stack file at the DOS path (at most 63 characters
// of file name; the directory number 0 is the current folder). Null when
// memory runs out.
ObjectHandle NewStackObject(const char* path, bool readOnly);
// The open-stacks list: a stack's number is its index, never reused in a run.
ObjectHandle OpenStackByNumber(int16_t number);
int16_t OpenStackSlotCount();
// Forgets every stack: start-up, and tests between runs.
void ResetOpenStacks();
// The text of a failed save's alert, a PascalString into text (256 bytes).
void ComposeSaveFailureText(ObjectHandle stack, intptr_t code, uint8_t* text);

// Registration, after 'REVH'; each answers null when memory runs out.
ClassRecord* RegisterPartClass();
ClassRecord* RegisterStackClass();
// The stack services of 'STAK' (read-only stacks, the current stack's patterns).
void InstallStackClassServices();
// Who hears of a failed save; null restores the error alert.
void SetSaveFailureReporter(void (*reporter)(const uint8_t* text));
