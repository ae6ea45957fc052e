// stack/parts.h: the parts of a stack document (stacks, backgrounds, cards
// and card objects) and their stored form. Every part class descends from
// '++++', which gives a part its name, script, user properties, trailing
// data and cantmodify flag, and links it to its record in the stack file.
// A part record is tagged chunks, each class in the part's chain reading
// and writing its own tags.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/core.h"
#include "shell/window_objects/message_windows.h"
#include "shell/views/views.h"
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
// IsObjectNamed, or, for a name as long as a go destination or the record
// store's name key keeps (63 characters), whether the part's name begins
// with it: such a name may be a longer one cut.
bool IsObjectNamedOrCut(ObjectHandle part, const uint8_t* name);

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
// Saves every changed open part (stacks, then backgrounds, then cards), each
// open stack's share in one commit; a part whose commit fails stays changed.
void SaveOpenPartsInOneCommit();
// The text of a failed save's alert, a PascalString into text (256 bytes).
void ComposeSaveFailureText(ObjectHandle stack, intptr_t code, uint8_t* text);

// Picture layers: the paint layer classes a card or a background draws its
// picture with, by colour depth code: 6 'DYUV', 8 'MPEG', any other 'BMAP'.
// The classes are the paint subsystem's; RegisterPictureLayerClass makes a
// stand-in for the document model's tests that keeps its stored stream as
// read and writes it back unchanged.
constexpr uint32_t kDyuvClassCode = FourCharCode("DYUV");
constexpr uint32_t kMpegClassCode = FourCharCode("MPEG");
constexpr int16_t kColorDepthBlackWhite = 0;
constexpr int16_t kColorDepth256 = 1;
constexpr int16_t kColorDepth16 = 3;
constexpr int16_t kColorDepthThousands = 4;
constexpr int16_t kColorDepthMillions = 5;
constexpr int16_t kColorDepthDyuv = 6;
constexpr int16_t kColorDepthMpeg = 8;
// The object number of a card's or a background's picture layer.
constexpr int16_t kPictureLayerNumber = 32767;
struct PictureLayerObject {
    RectViewObject view;  // its owner is the card or background
    Handle stream;        // the stored bytes as read; never null once made (the
                          // paint layer 'BMAP' keeps its picture world here)
    int16_t colorDepth;   // kColorDepth*
    uint8_t dataChanged;
};
inline PictureLayerObject* PictureLayerOf(ObjectHandle layer) {
    return static_cast<PictureLayerObject*>(HandleData(layer));
}
uint32_t PictureClassForDepth(int16_t depthCode);
// The depth code of a name ("blackwhite", "color256", "color16",
// "thousands", "millions", "dyuv", "mpeg", or the integers 256 and 16), a
// PascalString compared case-blind; -1 for anything else.
int16_t ColorDepthFromName(const uint8_t* name);
// The name of a depth code into name (a PascalString); empty for a code
// without one.
void ColorDepthName(int16_t depthCode, uint8_t* name);
// A new layer of the class, numbered kPictureLayerNumber, with the rectangle
// and owned by owner; null when memory runs out.
ObjectHandle NewPictureLayer(uint32_t classCode, ObjectHandle owner, const CoordRect& rect);
// Replaces *layerHolder by a layer of the class for the depth code, which
// takes over the old one's number, identity, flags, owner and rectangle and
// is marked changed; nothing when the layer has that class already or the
// class would be 'DYUV'. Answers the layer after the change.
ObjectHandle ConvertPictureLayer(ObjectHandle* layerHolder, int16_t depthCode);
// Reads a picture class chunk (tagged with the class code) into
// *layerHolder: a layer of another class is disposed, one of the chunk's
// class made when needed, given the owner's rectangle and identity and the
// content, its data-changed flag cleared. False when memory runs out.
bool ReadPictureLayerChunk(ObjectHandle owner, ObjectHandle* layerHolder, uint32_t classCode, Handle block,
                           int32_t position, int32_t length);

// 'BKGD'. The record: the part base's chunks, then "bkgd" (the card-object
// block: a u32 count and the object records), the picture class chunk and
// IDCD ("card", a count, the IDs).
constexpr int32_t kBackgroundInfoBytes = 28;
constexpr uint32_t kTagBackgroundObjects = FourCharCode("bkgd");
// A stored card object record takes at least this many bytes, and a layer
// holds at most kMaximumObjectId objects.
constexpr int32_t kMinimumObjectRecordBytes = 16;
constexpr int32_t kMaximumObjectId = 32700;
constexpr int16_t kCardSizeMinimum = 32;
constexpr int16_t kCardSizeMaximum = 32000;
constexpr uint8_t kBackgroundStylePlain = 0;
constexpr uint8_t kBackgroundStyleGray = 1;
struct BackgroundObject {
    PartObject part;            // its view bounds are the card size
    int32_t number;             // 1-based in the stack's backgroundIDs; -1 stack not open; 0 deleted
    int32_t cardCount;
    Handle layers;              // objectCount + 1 ObjectHandles: 0 the picture layer, then the
                                // card objects, null until loaded
    int32_t boundCardID;        // the card whose data the card objects hold; 0 none
    int16_t objectCount;
    int16_t lastObjectID;
    uint8_t canDelete;
    uint8_t hidePicture;
    uint8_t dontPrint;
    uint8_t openMessageLevel;
    uint8_t style;              // kBackgroundStyle*
    Handle cardIDs;             // cardCount int32_t IDs in order
    // The card-object block as read, kept unread and written back as it is
    // until the objects are unpacked: a handle of its own (offset 0), null
    // once unpacked or when there was none.
    Handle rawObjectData;
    int32_t rawObjectOffset;
    int32_t rawObjectLength;
    int32_t rawObjectNewOffset; // where the block went in the record last written
    uint8_t saveFailed;         // the last save failed: kept in use, still modified
    uint8_t pictureStored;      // the record holds a picture chunk
};
inline BackgroundObject* BackgroundOf(ObjectHandle background) {
    return static_cast<BackgroundObject*>(HandleData(background));
}
inline ObjectHandle* BackgroundLayers(ObjectHandle background) {
    return static_cast<ObjectHandle*>(HandleData(BackgroundOf(background)->layers));
}
// The open-backgrounds list: a new background takes the first free slot.
ObjectHandle OpenBackgroundBySlot(int32_t slot);
int32_t OpenBackgroundSlotCount();
void ResetOpenBackgrounds();
// A new 'BKGD' of the stack with the ID, or null; the caller disposes it.
ObjectHandle NewBackgroundObject(ObjectHandle stack, int32_t id);
// The text of a failed background save's alert, a PascalString into text
// (256 bytes).
void ComposeBackgroundSaveFailureText(ObjectHandle background, intptr_t code, uint8_t* text);

// 'COBJ', the card objects' base, and '+DEF', the keeper of objects whose
// class is not installed. A card object's number (the root header's
// objectNumber) is negative on the card layer and positive on the
// background layer; its magnitude is the object's ID.
constexpr uint32_t kCardObjectClassCode = FourCharCode("COBJ");
constexpr uint32_t kPlaceholderObjectClassCode = FourCharCode("+DEF");
constexpr uint32_t kFieldClassCode = FourCharCode("+TXT");
// The record modes of msgGetChunkTags for card objects: the definition and
// the card's own data (3 both: a card object in its card's record).
constexpr intptr_t kRecordModeDefinition = 1;
constexpr intptr_t kRecordModeCardData = 2;
constexpr int32_t kCardObjectSettingsBytes = 10;
constexpr uint32_t kTagObjectExtra = FourCharCode("EXTI");
constexpr uint32_t kTagObjectData = FourCharCode("data");
constexpr uint32_t kTagPureText = FourCharCode("PURE");
constexpr uint32_t kTagAddedData = FourCharCode("ADDD");
// The settings byte: visible, dontprint, cantmodify.
constexpr uint8_t kObjectVisibleBit = 0x01;
constexpr uint8_t kObjectDontPrintBit = 0x02;
constexpr uint8_t kObjectCantModifyBit = 0x04;
struct CardObject {
    PartObject part;
    uint8_t visible;
    uint8_t dontPrint;
    uint8_t dataChanged;     // the contents changed since last stored
    uint8_t sharedData;      // a background object's contents are the same on every card
    uint8_t contentsEdited;  // set with dataChanged; the card keeps it across selection changes
    uint8_t endingEdit;      // the card is ending this object's editing
    Handle contents;         // the plain text contents, or null
};
inline CardObject* CardObjectOf(ObjectHandle object) { return static_cast<CardObject*>(HandleData(object)); }
// The class-wide data of 'COBJ' and every class under it, after the part's.
struct CardObjectClassData {
    PartClassData part;
    int32_t classNumber;     // the class's kind number (msgSetClassNumber)
    int16_t resourceId;      // -1 none
    int16_t resourceCount;   // -1 none
};
CardObjectClassData* CardObjectClassDataOf(ClassRecord* classRecord);
// Reads a whole file into memory and hands it to the object's
// msgImportFile (path, file type, data handle, 0, length). Answers its
// answer, 0 when it takes no import, or the file or memory code.
intptr_t ImportFileIntoObject(ObjectHandle object, const uint8_t* path);
struct UnknownChunkEntry {
    uint32_t tag;
    uint32_t length;   // the kept bytes, which follow padded to a multiple of 4
    uint32_t partial;  // 1: a class took the chunk's first part and the rest is kept
    uint32_t version;  // the stored chunk's, written back with a chunk kept whole
};
struct PlaceholderObject {
    CardObject object;
    uint32_t objectDataLength;  // the INFO chunk's content length
    Handle objectData;          // the whole INFO content
    Handle classStream;         // the class part of the stream ("ADDD"), null when none
    uint32_t keptChunksLength;  // bytes used in keptChunks
    Handle keptChunks;          // UnknownChunkEntry records back to back
    uint32_t keptClassCode;     // the class of the object it stands for; 0 none
};
inline PlaceholderObject* PlaceholderOf(ObjectHandle object) {
    return static_cast<PlaceholderObject*>(HandleData(object));
}

// 'CRDH'. The record: the part base's chunks, then "card" (the card's
// object block), "bkgd" (its data for the background objects) and the
// picture class chunk. A stack that keeps backgrounds inside card records
// puts the background's whole record and an empty 'BKGD' chunk in front.
constexpr int32_t kCardInfoBytes = 28;
constexpr uint32_t kTagCardObjects = FourCharCode("card");
constexpr uint32_t kTagEmbeddedBackground = FourCharCode("BKGD");
constexpr int16_t kCardPictureNumber = -kPictureLayerNumber;
constexpr intptr_t kCardNameInUse = -1;
// The record mode of a card object in its card's record.
constexpr intptr_t kRecordModeFull = kRecordModeDefinition | kRecordModeCardData;
struct CardPartObject {
    PartObject part;
    int16_t selectedPart;
    int16_t hoveredPart;
    int16_t pressedPart;
    uint8_t withinToggle;
    uint8_t editMode;
    int16_t paintingPicture;
    uint8_t openMessageLevel;
    CoordPoint lastClickPoint;
    ObjectHandle background;
    Handle layers;              // objectCount + 1 ObjectHandles: 0 the picture layer, then the
                                // card objects; an empty entry is made when first asked for
    uint32_t backgroundID;
    int32_t number;             // 1-based in the stack; 0 in no stack
    int32_t numberInBackground;
    int16_t objectCount;
    int16_t lastObjectID;
    uint8_t canDelete;
    uint8_t hidePicture;
    uint8_t dontPrint;
    Handle rawObjectData;       // a copy of the object block, kept unread; null once unpacked
    Handle backgroundObjectData;  // the card's data for the background objects, stored form
    ObjectHandle hiliteHolder;
    int32_t hiliteChunkCount;
    int32_t hiliteChunkPath[3];
    int32_t hiliteStart;
    int32_t hiliteEnd;
    int32_t rawObjectOffset;
    int32_t rawObjectLength;
    int32_t rawObjectNewOffset;
    int16_t cardWideValue;
    uint8_t saveFailed;         // the last save failed: kept in use, still modified
    uint8_t pictureStored;      // the record holds a picture chunk
};
inline CardPartObject* CardOf(ObjectHandle card) { return static_cast<CardPartObject*>(HandleData(card)); }
inline ObjectHandle* CardLayers(ObjectHandle card) {
    return static_cast<ObjectHandle*>(HandleData(CardOf(card)->layers));
}
// The open-cards list: a new card takes the first empty slot.
ObjectHandle OpenCardBySlot(int32_t slot);
int32_t OpenCardSlotCount();
void ResetOpenCards();
// A new 'CRDH' of the stack with the ID, or null; the caller disposes it.
ObjectHandle NewCard(ObjectHandle stack, int32_t id);
// The text of a failed card save's alert, a PascalString into text (256 bytes).
void ComposeCardSaveFailureText(ObjectHandle card, intptr_t code, uint8_t* text);

// Card-object storage. A CardObjectRecord: class code, record length (16 +
// the chunks, rounded up to 16), version 0x01000000, the object's ID, then
// the object's chunks in a record mode and zero padding.
constexpr int32_t kObjectRecordHeaderBytes = 16;
constexpr uint32_t kObjectRecordVersion = 0x01000000;
// Answers the record length, 0 for no object or nothing to write.
int32_t WriteObjectRecord(ObjectHandle object, bool measureOnly, Handle block, int32_t offset, intptr_t mode);
// 0 with the object read from the record at offset, or 1 with none. The
// object's chunks are read within the record's length.
int32_t ReadObjectRecord(Handle block, int32_t offset, ObjectHandle* object);
// The offset of the chunks of the first record with the ID, or -1.
int32_t FindObjectRecord(Handle block, int32_t start, int32_t id);
intptr_t ReadObjectCardData(ObjectHandle object, Handle block, int32_t start);
// The object of a handle holding one record, or null.
ObjectHandle ObjectFromRecordHandle(Handle record);
ObjectHandle GetCardPart(ObjectHandle card, int32_t n);
ObjectHandle GetBackgroundPart(ObjectHandle card, int32_t n);
void LoadPartObjects(ObjectHandle card);
void RebindBackgroundParts(ObjectHandle card);
void LoadAllPartObjects(ObjectHandle card);
void LoadBackgroundPartCardData(ObjectHandle object, ObjectHandle card);
// The kinds of FindPart, as of go destinations.
constexpr int16_t kFindPartByNumber = 1;
constexpr int16_t kFindPartById = 2;
constexpr int16_t kFindPartByName = 3;
constexpr int16_t kFindPartFirst = 4;
constexpr int16_t kFindPartLast = 5;
constexpr int16_t kFindPartMiddle = 6;
constexpr int16_t kFindPartAny = 7;
// name is a PascalString, used by kFindPartByName.
ObjectHandle FindPart(ObjectHandle card, bool cardLayer, uint32_t classCode, int16_t kind, int32_t value,
                      const uint8_t* name);
int32_t CountParts(ObjectHandle card, bool cardLayer, uint32_t classCode);
// A disposed card leaves the background objects it owned.
void ForgetCardInParts(ObjectHandle card);

// Open parts. The current card, background and stack (null when none),
// set by going to a card; a disposed part stops being current.
ObjectHandle CurrentCardPart();
ObjectHandle CurrentBackgroundPart();
ObjectHandle CurrentStackPart();
void SetCurrentParts(ObjectHandle card);
void ForgetCurrentPart(ObjectHandle part);
// While set, a card that is not open is not read from its file.
bool OpenOnlyLookup();
void SetOpenOnlyLookup(bool on);
// The open stack of the number; null when negative, past the count, or gone.
ObjectHandle StackSlot(int16_t stackNumber);
ObjectHandle StackByNumber(int16_t stackNumber);
bool StackHasRecord(int16_t stackNumber);
// Disposes every open stack, in stack-number order.
void DisposeAllStacks();
// The current part, else an open one, else one read from the stack's file;
// null when none. Names are PascalStrings, compared case-blind. A card
// found is put at the front of the card cache.
ObjectHandle FindBackground(int16_t stackNumber, int32_t id);
ObjectHandle FindBackgroundByName(int16_t stackNumber, const uint8_t* name);
ObjectHandle FindCard(int16_t stackNumber, int32_t id);
ObjectHandle FindCardByName(int16_t stackNumber, const uint8_t* name);
// Whether a part of the stack other than excluded bears the name: the
// current one, an open one, or a stored record.
bool BackgroundNameInUse(int16_t stackNumber, const uint8_t* name, ObjectHandle excluded);
bool CardNameInUse(int16_t stackNumber, const uint8_t* name, ObjectHandle excluded);
// A card's key {card ID, background ID, stack number}; {0, 0, -1} for none.
void MakePartKey(ObjectHandle card, CardPositionRecord* key);
bool PartKeyIsEmpty(const CardPositionRecord& key);
// The 'BKGD', 'CRDH' or 'STAK' the key names; null for another class.
ObjectHandle FindPartByKey(const CardPositionRecord& key, uint32_t classCode);

// The card cache: the most recent cards, first the newest, each with a
// lock; a locked card is never dropped. Dropping does not dispose.
void SetCardCachingOn(bool on);
bool IsCardCaching();
bool SetCardCacheCapacity(int32_t capacity);
int32_t CardCacheCapacity();
int32_t CardCacheCount();
ObjectHandle CachedCard(int32_t index);
bool CardCacheLoad(ObjectHandle card);
bool CardCacheUnload(ObjectHandle card);
bool CardCacheLock(ObjectHandle card);
bool CardCacheUnlock(ObjectHandle card);
bool CardCacheIsLocked(ObjectHandle card);
bool IsCardCached(ObjectHandle card);
// Unlocks and unloads every card, the oldest first.
void EmptyCardCache();
// A disposed card leaves the cache, locked or not.
void ForgetCachedCard(ObjectHandle card);
// Caching off, no capacity: start-up, and tests between runs.
void ResetCardCache();

// Object references and go destinations.
ObjectHandle ResolvePartRef(ObjectRef& ref);
ObjectHandle ParentOfPart(ObjectHandle part);
bool ObjectRefEquals(const ObjectRef& a, const ObjectRef& b);
ObjectHandle ResolveDestination(GoDestination& destination, bool cardWanted);
ObjectHandle ResolveInStack(ObjectHandle stack, GoDestination& destination, bool cardWanted);
void InstallOpenPartsServices();

// Registration, after 'REVH'; each answers null when memory runs out.
ClassRecord* RegisterPartClass();
ClassRecord* RegisterStackClass();
ClassRecord* RegisterBackgroundClass();
ClassRecord* RegisterCardObjectClass();
ClassRecord* RegisterCardClass();
// '+DEF' hands every chunk to its superclass first and keeps what is left;
// tests may put a class of their own between it and 'COBJ'.
ClassRecord* RegisterPlaceholderObjectClass(uint32_t superclassCode = kCardObjectClassCode);
// The picture layer stand-in under each of 'BMAP', 'MPEG' and 'DYUV'.
ClassRecord* RegisterPictureLayerClass(uint32_t classCode);
// The stack services of 'STAK' (read-only stacks, the current stack's patterns).
void InstallStackClassServices();
// Who hears of a failed save; null restores the error alert.
void SetSaveFailureReporter(void (*reporter)(const uint8_t* text));

// Opening, creating and closing stacks. Names and paths are PascalStrings
// (DOS paths); directory 0 is the current folder. Stack numbers answer, or
// negative codes: -17 unsupported version, -61 and -5 silent, -7 unreadable.
constexpr int16_t kBadStackAlertId = 1059;
constexpr int16_t kUnsupportedVersionAlertId = 1072;
using StackAlertReporter = void (*)(int16_t alertId, const uint8_t* const* texts);
// Who shows the stack alerts (texts: the four of alert 1065); null
// restores the program's alerts.
void SetStackAlertReporter(StackAlertReporter reporter);
// While set, a stack that is not found raises no alert.
void SetSuppressNotFoundAlert(bool on);
intptr_t LookupOpenStack(const uint8_t* name, int16_t directory, bool readOnly, FileReference* reference);
intptr_t OpenStackFile(const uint8_t* name, int16_t directory, bool readOnly, bool recordFolder);
intptr_t FindStackByName(const uint8_t* name, int16_t directory, bool readOnly, bool quiet);
ObjectHandle OpenStackByName(const uint8_t* name, bool quiet);
// 0, -8 (its stack open, in *out), -9, -2 or -1.
intptr_t NewStackFile(const char* path, int16_t directory, ObjectHandle* out);
// A stack with one background and one card, saved and closed; 0 or a code.
intptr_t CreateNewStack(const char* path, int16_t directory);
intptr_t CreateStackAtPath(const char* path);
// The stack's file rewritten without free space: 0, -14 (no store), -9
// (read-only) or -2. A compacted copy of it at the path in the numbered
// folder: 0, -8 (a stack holds that file open, or is current, or it is the
// stack's own file), -14 or -2. Each saves every changed part first.
intptr_t CompactStackFile(ObjectHandle stack);
intptr_t SaveStackCopyAs(ObjectHandle stack, const char* path, int16_t directory);
// Closes the files of stacks nothing uses; unforced, at most every 180 ticks.
void PurgeOpenStacks(bool forced);
// New parts at 1-based positions (below 1: at the end); 0 with the part, 1 without.
intptr_t CreateBackgroundRecord(ObjectHandle stack, int32_t position, ObjectHandle* out);
intptr_t CreateCardRecord(ObjectHandle stack, int32_t position, ObjectHandle background, int32_t positionInBackground,
                          ObjectHandle* out);
// Library stacks, in the order they were put in use.
bool IsLibraryStack(ObjectHandle stack);
// The "stacks" global's lines, each a folder ending with "\", separated by
// returns; kept here until the script engine keeps globals.
std::string StacksGlobal();
void SetStacksGlobal(const std::string& lines);
// The System stack ("System", else "System.sta", quietly; with report a
// last try of "System" with the not-found alert), remembered once found.
ObjectHandle FindSystemStack(bool report);
bool HasSystemStackNamed(bool report);
ObjectHandle UseSystemStackNow();
// A stack put in use hears "librarystack" once; one taken out hears
// "releasestack" and is deactivated. At shutdown all go, the last first.
void StartUsingStack(ObjectHandle stack);
void StopUsingStack(ObjectHandle stack);
void ReleaseAllLibraryStacks();
// Start-up, and tests between runs.
void ResetLibraryStacks();
int32_t LibraryStackCount();
ObjectHandle GetLibraryStack(int32_t index);
// The stack services of opening and library stacks.
void InstallStackOpeningServices();
// Open stacks in number order give memory back until the amount is freed;
// answers the bytes freed.
int32_t AskOpenStacksToReleaseMemory(int32_t amount);
// Purges of open cards and backgrounds: timed (unforced at most every 180
// ticks; a cached card stays) and for memory (a card the cache holds
// unlocked goes too; 512 bytes counted a part, until the amount).
void PurgeOpenParts(bool force);
// The same walk at the end of every go, without the timer.
void PurgePartsAfterGo();
int32_t PurgePartsToFree(int32_t wanted);
void ResetPartPurges();
void InstallPartPurgeServices();
// Whole-file import. The file type by the name's last four characters
// (".pic" 'PICT', ".pcx"/".pcc" 'PCX ', ".pnt" 'PNTG', ".bmp" 'WBMP', ".txt"
// 'TEXT', else those four characters); 0 for a shorter name.
uint32_t FileTypeFromName(const uint8_t* name);
// True with the file's bytes (none for an empty file); fileType may be null.
bool ReadWholeFile(const uint8_t* name, Handle* data, uint32_t* fileType);
// Imports queued inside a batch are carried out when the outermost batch
// ends; one queued outside a batch at once. EndImportBatch answers 1 when a
// queued file was read. A target gone or cantmodify by then gets nothing.
void BeginImportBatch();
intptr_t EndImportBatch();
intptr_t QueueImport(ObjectHandle target, const uint8_t* fileName);
int16_t ImportBatchDepth();
// What names a file to read: kind kFileSpecificationByPath names it by the
// path (a PascalString) after 8 bytes of 0.
constexpr int16_t kFileSpecificationByPath = 1;
struct FileSpecification {
    int16_t kind;
    uint8_t reserved[8];
    PascalString path;
};
static_assert(offsetof(FileSpecification, path) == 10);
// At most maximum bytes of the text file in the document form, in a new
// handle; without one the user is asked for a 'TEXT' file.
// Null when cancelled or on any failure.
Handle ReadTextFile(const FileSpecification* source, int32_t maximum);
