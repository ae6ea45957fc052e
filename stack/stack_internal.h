// stack/stack_internal.h: what the files of the stack document model share
// and no other subsystem sees.
#pragma once
#include "core/core.h"
#include "stack/stack_file.h"

// The one place damage in a stack file is reported; answers code, after
// naming, in debug builds, the file and line that saw it.
ErrorCode StoreDamage(ErrorCode code, const char* file, int line);
#define QRV_STORE_DAMAGE(code) StoreDamage((code), __FILE__, __LINE__)

// The record directory a block owns goes with its number; kStoreNotEmpty
// while it still lists records.
ErrorCode RemoveEmptyDirectory(StackFileHandle stackFile, uint32_t number);

// Commit and revert of a StackFile. CommitStackFile writes the changed
// blocks, the block table, the free list and last the header, then the gap
// headers; it does nothing when nothing changed, and a failure reverts.
ErrorCode CommitStackFile(StackFileHandle stackFile);
ErrorCode RevertStackFile(StackFileHandle stackFile);
// Copies the live blocks of a committed store into an empty open file
// without free space; destination gets its fixed blocks.
ErrorCode CopyLiveBlocks(StackFileHandle source, StackFileHandle destination);

// Parts. A chunk reader answers kChunkRefused for content that does not
// hold what its tag says; ReadPartRecord then answers kPartRecordDamaged.
#include "stack/navigation.h"
#include "stack/parts.h"
constexpr intptr_t kChunkRefused = -1;
constexpr intptr_t kPartRecordDamaged = -2;
// A new handle holding count bytes from offset of the block; null when
// memory runs out.
Handle CopyBlockBytes(Handle block, int32_t offset, int32_t count);
// Grows the block to at least end bytes; false when it cannot.
bool ReservePartBlock(Handle block, int64_t end);
// The trailing data and the name after the class's fields in the block.
uint8_t* PartTrailingBytes(ObjectHandle part);
bool SetPartTrailingBytes(ObjectHandle part, const uint8_t* bytes, int32_t count);
// name is a PascalString.
bool SetPartName(ObjectHandle part, const uint8_t* name);
// The class's script name (a PascalString; empty for '++++').
const uint8_t* PartScriptName(ObjectHandle part);
// '++++''s handler for a selector, for the subclasses to call first.
intptr_t SendToPartBase(ObjectHandle part, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                        intptr_t a4 = 0, intptr_t a5 = 0);
// User properties (user_properties.cpp), '++++''s handlers.
intptr_t PartSetUserProperty(ObjectHandle part, const uint8_t* name, int32_t index, const ScriptValue* value);
intptr_t PartGetUserProperty(ObjectHandle part, uint8_t* name, int32_t index);
intptr_t PartAddUserProperty(ObjectHandle part, const uint8_t* name, int16_t* index);
intptr_t PartDeleteUserProperty(ObjectHandle part, const uint8_t* name, int32_t index);
intptr_t PartListUserProperties(ObjectHandle part, bool countOnly, Handle out);
// Answers kChunkRefused for a list whose entries run past the handle.
intptr_t PartReadUserPropertyList(ObjectHandle part, Handle list);
intptr_t PartWriteUserPropertyList(ObjectHandle part, bool measureOnly, Handle block, int32_t position);
// The value text of a user property by name, without touching the result;
// false when absent.
bool FindUserPropertyValue(ObjectHandle part, const uint8_t* name, uint8_t* value);
// Name texts (part_names.cpp): the name in double quotes when useName and
// the name is not empty, else "id " and the ID.
void AppendPartDesignation(ObjectHandle part, uint8_t* text, bool useName);
intptr_t PartGetLongName(void*, Selector, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                         intptr_t);
intptr_t PartGetReferenceText(void*, Selector, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);

// Record writing (part_record_io.cpp). FillPartRecordBuffer measures the
// part's record, sizes the buffer to it and writes it there under classCode,
// zeroing what follows; *filled is false when the part has nothing to write.
ErrorCode FillPartRecordBuffer(ObjectHandle part, uint32_t classCode, Handle buffer, bool* filled);
// Whether two record buffers hold the same type and content, zeros after
// the shorter content counting as its end.
bool SameRecordContent(Handle stored, Handle written);
// A new buffer holding the part's record to write over stored (null for a
// record never written); *fresh stays null when the part writes nothing or
// its stored form would not change, so that such a part leaves the file
// alone.
ErrorCode ChangedRecordBuffer(ObjectHandle part, uint32_t classCode, Handle stored, Handle* fresh);
// Writes the part's record to the store, found by its ID when the part has
// no record yet and added when the store has none.
ErrorCode StorePartRecord(ObjectHandle part, uint32_t classCode, RecordStoreHandle store);
// Reads the record at start of the part's buffer into the part and gives the
// buffer back; a record it cannot read closes the part and answers
// kStackUnsupportedVersion.
intptr_t ReadPartRecordBuffer(ObjectHandle part, Handle buffer, int32_t start);

// 'STAK' (stack_class.cpp, stack_file.cpp).
constexpr uint32_t kTagPatterns = FourCharCode("PAT ");
constexpr uint32_t kTagFonts = FourCharCode("FONT");
constexpr uint32_t kTagObjectIds = FourCharCode("IDKB");
constexpr uint32_t kTagBackgroundIds = FourCharCode("IDBK");
constexpr uint32_t kTagCardIds = FourCharCode("IDCD");
// Saves the stack and closes its store. Without force a failed save keeps
// the stack open and answers the save's code; with it, the failure is told
// and the store closed all the same.
intptr_t CloseStackFile(ObjectHandle stack, bool force);
// The compactStack service: true when the stack's file was compacted.
bool CompactStackService(ObjectHandle stack);
#define QRV_STACK_METHOD(name) QRV_METHOD(name)
QRV_STACK_METHOD(StackOpen);
QRV_STACK_METHOD(StackClose);
QRV_STACK_METHOD(StackLoad);
QRV_STACK_METHOD(StackSetChunk);
QRV_STACK_METHOD(StackGetChunk);
QRV_STACK_METHOD(StackStoreRecord);
QRV_STACK_METHOD(StackSaveToStack);
// Properties (part_properties.cpp).
QRV_STACK_METHOD(PartSetProperty);
QRV_STACK_METHOD(PartGetProperty);
QRV_STACK_METHOD(StackSetProperty);
QRV_STACK_METHOD(StackGetProperty);
// Save failures (stack_file.cpp): the reason line of a failed save's text,
// and the reporter that is told.
void AppendSaveFailureReason(intptr_t code, uint8_t* text);
void ReportSaveFailureText(const uint8_t* text);

// Whether a card's or background's picture layer goes into its record: one
// made empty for a record without a picture goes only once it was changed,
// so that the record keeps its stored form.
bool PictureLayerToBeStored(ObjectHandle layer, uint8_t pictureStored);

// 'BKGD' (background_class.cpp, background_record.cpp).
// The picture layer, made as an empty 'BMAP' when there is none; null when
// memory runs out.
ObjectHandle BackgroundPictureLayer(ObjectHandle background);
// Whether an object of the background is in use.
bool BackgroundObjectsInUse(ObjectHandle background);
void InstallBackgroundClassServices();
// The atoms of the words the part base and the stack answer as properties
// and modifiers, interned in the engine's tables.
void InternPartAtoms();
// Before the stack's store closes: each open background of the stack is
// disposed (saved first), and one whose disposal waits for its users lets
// go of its record.
void DisposeOpenBackgroundsOf(ObjectHandle stack);
QRV_STACK_METHOD(BackgroundLoad);
QRV_STACK_METHOD(BackgroundSetRecord);
QRV_STACK_METHOD(BackgroundSetChunk);
QRV_STACK_METHOD(BackgroundGetChunk);
QRV_STACK_METHOD(BackgroundGetChunkTags);
QRV_STACK_METHOD(BackgroundOpen);
QRV_STACK_METHOD(BackgroundStoreRecord);
QRV_STACK_METHOD(BackgroundSaveToStack);
QRV_STACK_METHOD(BackgroundDeleteRecord);

// 'CRDH' (card_class.cpp, card_record.cpp) and the card-object storage
// (card_object_storage.cpp).
ObjectHandle FindOpenCard(int16_t stackNumber, int32_t id);
// The card's picture layer, made as an empty 'BMAP' when there is none;
// null when memory runs out.
ObjectHandle CardPictureLayer(ObjectHandle card);
// Before the stack's store closes for good: its open cards are disposed
// whatever their saves answer.
void DisposeOpenCardsOf(ObjectHandle stack);
void InstallCardClassServices();
QRV_STACK_METHOD(CardLoad);
QRV_STACK_METHOD(CardSetRecord);
QRV_STACK_METHOD(CardGetRecord);
QRV_STACK_METHOD(CardSetChunk);
QRV_STACK_METHOD(CardGetChunk);
QRV_STACK_METHOD(CardGetChunkTags);
QRV_STACK_METHOD(CardOpen);
QRV_STACK_METHOD(CardStoreRecord);
QRV_STACK_METHOD(CardSaveToStack);
QRV_STACK_METHOD(CardDeleteRecord);
QRV_STACK_METHOD(CardGetPartByName);
QRV_STACK_METHOD(CardGetPartByID);
QRV_STACK_METHOD(CardGetPartByNumber);
QRV_STACK_METHOD(CardCountByClass);
QRV_STACK_METHOD(CardGetNumberOf);

// The card's handlers of pointer, key and selection events, entered into
// the card class at its registration; false when memory runs out.
bool AddCardEventMethods(ClassRecord* record);

// Card editing (part_membership.cpp, card_menu_commands.cpp): the card's
// handlers of part membership and undo, and of its menus.
bool AddPartMembershipMethods(ClassRecord* record);
bool AddCardMenuMethods(ClassRecord* record);
