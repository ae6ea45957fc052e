// stack/card_object_class.cpp: 'COBJ', the base of every card object: its
// visibility, dontprint and shared-data settings, its plain text contents,
// and its part of the object's stored form.
//   INFO    the settings (msgWriteObjectData); a class under 'COBJ' appends
//           its own after the base's 10 bytes:
//             OFFSET  SIZE  FIELD
//                0      1   0
//                1      1   bit 0 visible, bit 1 dontprint, bit 2 cantmodify
//                2      8   rectangle: top, left, bottom, right (16 bits each)
//   EXTI    a background object's: 1 byte, 1 when its data is shared
//   "data"  sub-chunks {tag, u32 length, u32 version 0x01000000, content}:
//           "PURE" the plain text, "ADDD" the class's stream
// Numbers are big-endian.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/services/script_services.h"
#include "core/services/script_value.h"
#include "shell/windows/windows.h"
#include "stack/stack_internal.h"

namespace {

// Supplies the behaviour that card object classes inherit, as a table of selectors and handlers
// that RegisterCardObjectClass adds to the class record. For storing, CardObjectGetChunkTags names
// the chunks and CardObjectGetChunk writes one of them; CardObjectSetChunk reads one back into the
// same fields. Handlers send messages to their own object for the single steps, so a derived class
// can replace one step and keep the rest. Two class flags decide whether text and stream contents
// exist, and the shared-data field decides whether the data is listed with the object's definition
// or with the card's data.
constexpr uint16_t kCardObjectMethodHint = 64;
constexpr intptr_t kCommitRedraw = 2;
constexpr int32_t kSubChunkHeaderSize = 12;
// A Pascal string: the first byte, 6, is the length of the name. The escape ends there because "o"
// is not a hexadecimal digit.
const uint8_t kCardObjectScriptName[] = "\x06object";

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

int16_t gSharedDataAtom = -1;
// The name is interned at the first use, and a negative value means not yet done. Callers test
// their own atom for being at least 0 first, so that an unknown property of -1 cannot match an
// atom that is still -1.
int16_t SharedDataAtom() {
    if (gSharedDataAtom < 0) {
        uint8_t name[16];
        CToPascalLimited("shareddata", name, sizeof name);
        gSharedDataAtom = InternPropertyName(name);
    }
    return gSharedDataAtom;
}

// A null handle, a handle without data and a count of 0 all mean that no chunk is given and the
// whole contents are meant.
bool HasChunks(Handle chunks) {
    return chunks != nullptr && chunks->data != nullptr && static_cast<const DynArrayHeader*>(HandleData(chunks))->count > 0;
}

const PartClassData* ClassFlagsOf(ObjectHandle object) { return PartClassDataOf(HeaderOf(object)->classRecord); }
// The class flag is negative, so 0 means that there is text. A class record without part data
// counts as having no text.
bool HasTextContents(ObjectHandle object) {
    const PartClassData* data = ClassFlagsOf(object);
    return data != nullptr && data->noTextContents == 0;
}
bool HasStreamContents(ObjectHandle object) {
    const PartClassData* data = ClassFlagsOf(object);
    return data != nullptr && data->noStreamContents == 0;
}

ObjectHandle OwnerOf(ObjectHandle object) { return EventHandlerOf(object)->owner; }

QRV_METHOD(CardObjectInit) {
    ObjectHandle object = Self(receiver);
    SendToPartBase(object, msgInit);
    CardObject* fields = CardObjectOf(object);
    // Only the fields after the PartObject are cleared; the base has just set up the front part,
    // and wiping it would undo msgInit.
    std::memset(reinterpret_cast<uint8_t*>(fields) + sizeof(PartObject), 0, sizeof(CardObject) - sizeof(PartObject));
    fields->visible = 1;
    fields->sharedData = 1;
    HeaderOf(object)->kind = kPartKindCardObject;
    return 0;
}

QRV_METHOD(CardObjectDispose) {
    ObjectHandle object = Self(receiver);
    DetachSharedTextView(object);
    ObjectHandle owner = OwnerOf(object);
    // The card remembers which object holds the highlighted chunk. It is cleared while the object
    // is still alive, or the card would keep a handle to an object that is gone.
    if (IsLiveObject(owner) && IsKindOf(owner, kCardClassCode) && CardOf(owner)->hiliteHolder == object) {
        Send(owner, msgSetHilitedChunk, 0);
    }
    Handle contents = CardObjectOf(object)->contents;
    // The field is emptied before the handle is freed, so nothing that runs during the rest of the
    // disposal can reach freed contents through the object.
    CardObjectOf(object)->contents = nullptr;
    if (contents != nullptr) FreeHandle(contents);
    intptr_t answer = SendToPartBase(object, msgDispose);
    SetCardSizeWarningQuiet(false);
    return answer;
}

QRV_METHOD(CardObjectContainsPoint) {
    ObjectHandle object = Self(receiver);
    // A hidden object contains no point, whatever its rectangle says.
    return SendToPartBase(object, msgContainsPoint, a1, a2) != 0 && CardObjectOf(object)->visible != 0 ? 1 : 0;
}

// (character, key code, modifiers).
QRV_METHOD(CardObjectCtrlLetterKey) {
    ObjectHandle object = Self(receiver);
    // The handler registered here for msgTakesTextShortcuts answers -1, which counts as yes, so a
    // class that does not want the shortcuts has to answer 0 itself.
    if (Send(object, msgTakesTextShortcuts) != 0 &&
        HandleTextShortcutKey(object, static_cast<uint8_t>(a1), static_cast<int16_t>(a2), static_cast<int16_t>(a3))) {
        return 0;
    }
    return SendToPartBase(object, msgCtrlLetterKey, a1, a2, a3);
}

QRV_METHOD(CardObjectIsEditable) { return Send(Self(receiver), msgGetEditMode); }

// (measure-only flag, block, position): answers 10.
QRV_METHOD(CardObjectWriteObjectData) {
    ObjectHandle object = Self(receiver);
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    // Measuring answers the size without touching the block, which may then be null.
    if (a1 != 0) return kCardObjectSettingsBytes;
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + kCardObjectSettingsBytes)) return 0;
    const CardObject* fields = CardObjectOf(object);
    const CoordRect rect = RectViewOf(object)->bounds;
    // The address is taken only after the reservation, since growing a block can move its data.
    auto* at = static_cast<uint8_t*>(HandleData(block)) + position;
    at[0] = 0;
    // A visible object with cantmodify set and dontprint clear stores 1 + 4 = 5.
    at[1] = static_cast<uint8_t>((fields->visible != 0 ? kObjectVisibleBit : 0) |
                                 (fields->dontPrint != 0 ? kObjectDontPrintBit : 0) |
                                 (fields->part.cantModify != 0 ? kObjectCantModifyBit : 0));
    WriteBe16(at + 2, static_cast<uint16_t>(rect.top));
    WriteBe16(at + 4, static_cast<uint16_t>(rect.left));
    WriteBe16(at + 6, static_cast<uint16_t>(rect.bottom));
    WriteBe16(at + 8, static_cast<uint16_t>(rect.right));
    return kCardObjectSettingsBytes;
}

// (block, position): answers the bytes read, 0 when the block is too short.
QRV_METHOD(CardObjectReadObjectData) {
    ObjectHandle object = Self(receiver);
    auto block = reinterpret_cast<Handle>(a1);
    auto position = static_cast<int32_t>(a2);
    if (block == nullptr || position < 0 ||
        static_cast<int64_t>(position) + kCardObjectSettingsBytes > HandleSize(block)) {
        return 0;
    }
    const auto* at = static_cast<const uint8_t*>(HandleData(block)) + position;
    uint8_t flags = at[1];
    CoordRect rect{static_cast<int16_t>(ReadBe16(at + 2)), static_cast<int16_t>(ReadBe16(at + 4)),
                   static_cast<int16_t>(ReadBe16(at + 6)), static_cast<int16_t>(ReadBe16(at + 8))};
    // Without an owner the message is left out. The direct store after it makes the bounds equal
    // to the stored rectangle, whatever a derived class did in its own msgSetRect.
    if (OwnerOf(object) != nullptr) Send(object, msgSetRect, &rect);
    RectViewOf(object)->bounds = rect;
    CardObject* fields = CardObjectOf(object);
    // The flags are stored directly because the setters would mark the object as modified, and
    // reading it in is no change by the user.
    fields->visible = (flags & kObjectVisibleBit) != 0 ? 1 : 0;
    fields->dontPrint = (flags & kObjectDontPrintBit) != 0 ? 1 : 0;
    fields->part.cantModify = (flags & kObjectCantModifyBit) != 0 ? 1 : 0;
    PostAllChanges(object);
    return kCardObjectSettingsBytes;
}

QRV_METHOD(CardObjectCommitChanges) {
    ObjectHandle object = Self(receiver);
    ObjectHandle owner = OwnerOf(object);
    // The owner does the redrawing, so an object without one does nothing here, and other bits of
    // the argument have no effect.
    if ((a1 & kCommitRedraw) != 0 && owner != nullptr) {
        CoordRect rect{};
        Send(object, msgGetDrawRect, &rect);
        Send(owner, msgRedrawArea, &rect);
    }
    return 0;
}

QRV_METHOD(CardObjectGetSelected) {
    ObjectHandle object = Self(receiver);
    ObjectHandle owner = OwnerOf(object);
    // The card answers the selected part itself, not its number.
    return owner != nullptr && reinterpret_cast<ObjectHandle>(Send(owner, msgGetSelectedPart)) == object ? 1 : 0;
}

QRV_METHOD(CardObjectIsActive) { return SendUnlessNull(OwnerOf(Self(receiver)), msgIsActive); }
QRV_METHOD(CardObjectGetEditMode) { return SendUnlessNull(OwnerOf(Self(receiver)), msgGetEditMode); }

QRV_METHOD(CardObjectSetName) {
    intptr_t answer = SendToPartBase(Self(receiver), msgSetName, a1);
    // The redraw comes after the base has stored the name, so that an object showing its name
    // draws the new one.
    PostRedraw(Self(receiver));
    return answer;
}

QRV_METHOD(CardObjectSetRect) {
    const auto* rect = reinterpret_cast<const CoordRect*>(a1);
    if (rect == nullptr) return 0;
    const CoordRect& now = RectViewOf(Self(receiver))->bounds;
    // A rectangle equal to the present one stops here, so setting it again costs nothing and
    // triggers none of the base's work.
    if (now.top == rect->top && now.left == rect->left && now.bottom == rect->bottom && now.right == rect->right) {
        return 0;
    }
    return SendToPartBase(Self(receiver), msgSetRect, a1);
}

QRV_METHOD(AnswerMinusOne) { return -1; }
QRV_METHOD(AnswerZero) { return 0; }
QRV_METHOD(AnswerOne) { return 1; }

QRV_METHOD(CardObjectGetNumberOf) {
    ObjectHandle object = Self(receiver);
    ObjectHandle parent = GetParentPart(object);
    // The parent does the counting, since an object does not know its place among the others.
    // Without a parent the answer is -1.
    return parent != nullptr ? Send(parent, msgGetNumberOf, object, 1) : -1;
}

QRV_METHOD(CardObjectGetID) {
    int16_t number = HeaderOf(Self(receiver))->objectNumber;
    // The sign of the object number tells the layer, positive for the background, and is no part
    // of the ID: -7 answers 7. Widening before the negation lets -32768 become 32768 instead of
    // overflowing 16 bits.
    return number < 0 ? -static_cast<intptr_t>(number) : number;
}

// (mode, chunk description, value): modes 0 into, 1 after, 2 before. A
// chunk of the contents is put by the engine's text container; 0 when it
// cannot be.
QRV_METHOD(CardObjectPutContents) {
    ObjectHandle object = Self(receiver);
    if (!HasTextContents(object)) return 0;
    Handle text = AllocateHandle(0);
    if (text == nullptr) RaiseFailure(kMemNotEnough);
    // The value is turned into text of its own before the contents are touched. This handle
    // belongs to the method and has to be freed on each way out, also before a failure is raised.
    ValueTextInto(reinterpret_cast<const ScriptValue*>(a3), text);
    Send(object, msgSetDataChanged, 1);
    Handle contents = CardObjectOf(object)->contents;
    if (contents == nullptr) {
        contents = AllocateHandle(0);
        if (contents == nullptr) {
            FreeHandle(text);
            RaiseFailure(kMemNotEnough);
        }
        // A first put creates the contents, and the object owns the new handle from here on, so a
        // later failure does not leak it.
        CardObjectOf(object)->contents = contents;
    }
    // With a chunk description the text container changes the contents handle in place. Without a
    // container the answer is 0 and the contents stay as they were.
    if (HasChunks(reinterpret_cast<Handle>(a2))) {
        ObjectHandle container = ScriptTextContainer();
        ScriptTextContent destination{contents, nullptr, container};
        ScriptTextContent source{text, nullptr, nullptr};
        const intptr_t done = container != nullptr ? Send(container, msgPutContents, &destination, a2, a1, &source) : 0;
        FreeHandle(text);
        if (destination.companion != nullptr) FreeHandle(destination.companion);
        return done != 0 ? 1 : 0;
    }
    int32_t old = HandleSize(contents);
    int32_t added = HandleSize(text);
    bool stored = true;
    // Mode 0 resizes the contents to the new text alone; the other modes grow them by its length
    // and keep the old bytes.
    if (a1 == 0) {
        stored = ResizeHandle(contents, added) == 0;
        if (stored) MoveBytes(HandleData(text), HandleData(contents), added);
    } else if (ResizeHandle(contents, old + added) != 0) {
        stored = false;
    } else if (a1 == 1) {
        MoveBytes(HandleData(text), static_cast<uint8_t*>(HandleData(contents)) + old, added);
    } else {
        auto* bytes = static_cast<uint8_t*>(HandleData(contents));
        // The old bytes must move up before the new ones go in front, or they would be
        // overwritten. Putting "XY" before "abc" grows the handle to 5 bytes, moves "abc" to
        // offset 2 and writes "XY" at 0. The two ranges overlap when the added text is shorter
        // than the old.
        MoveBytes(bytes, bytes + added, old);
        MoveBytes(HandleData(text), bytes, added);
    }
    // The text is freed before the failure is raised, so that it is released whether or not the
    // resize worked.
    FreeHandle(text);
    if (!stored) RaiseFailure(kMemNotEnough);
    return 1;
}

// (chunk description, out value): the value becomes a text value of a copy
// of the contents, held by the object as its container; a chunk of them is
// taken by the engine's text container, which then holds it.
QRV_METHOD(CardObjectGetContents) {
    ObjectHandle object = Self(receiver);
    auto* value = reinterpret_cast<ScriptValue*>(a2);
    if (!HasTextContents(object) || value == nullptr) return 0;
    Handle contents = CardObjectOf(object)->contents;
    if (HasChunks(reinterpret_cast<Handle>(a1))) {
        ObjectHandle container = ScriptTextContainer();
        if (container == nullptr) return 0;
        // An object without contents lends the container an empty handle, so that a chunk can
        // still be asked of it. Only that temporary handle is freed below; the object's own
        // contents stay.
        Handle whole = contents != nullptr ? contents : AllocateHandle(0);
        if (whole == nullptr) RaiseFailure(kMemNotEnough);
        ScriptTextContent source{whole, nullptr, container};
        value->type = kValueText;
        value->text = ScriptTextContent{nullptr, nullptr, container};
        const intptr_t taken = Send(container, msgGetContents, &source, a1, &value->text);
        if (whole != contents) FreeHandle(whole);
        return taken != 0 ? 1 : 0;
    }
    // The caller gets a copy, so what it does with the value cannot change the object. Missing
    // contents give an empty text rather than a failure.
    Handle copy = contents != nullptr ? CloneHandle(contents) : AllocateHandle(0);
    if (copy == nullptr) RaiseFailure(kMemNotEnough);
    value->type = kValueText;
    value->text = ScriptTextContent{copy, nullptr, object};
    return 1;
}

// The class flag decides, not the length: an object whose class has text contents answers 0 even
// while the text is empty.
QRV_METHOD(CardObjectIsEmpty) { return HasTextContents(Self(receiver)) ? 0 : 1; }

QRV_METHOD(CardObjectSetVisible) {
    ObjectHandle object = Self(receiver);
    // An unchanged value returns early, so it neither marks the object as modified nor posts a
    // redraw.
    if (static_cast<int32_t>(a1) == CardObjectOf(object)->visible) return 0;
    CardObjectOf(object)->visible = static_cast<uint8_t>(a1);
    Send(object, msgSetModified, 1);
    PostRedraw(object);
    return 0;
}

QRV_METHOD(CardObjectGetVisible) { return CardObjectOf(Self(receiver))->visible; }
QRV_METHOD(CardObjectGetContentsHandle) { return reinterpret_cast<intptr_t>(CardObjectOf(Self(receiver))->contents); }

// (block, text position, text length, stream position, stream length).
QRV_METHOD(CardObjectReadObjectStream) {
    ObjectHandle object = Self(receiver);
    uint8_t handled = 0;
    // The text message comes before the stream message, and each goes out only when the class has
    // that kind of contents and the object responds. A null block with zero lengths therefore
    // reaches the same handlers and stands for no data.
    if (HasTextContents(object)) SendIfResponds(object, &handled, msgReadTextContents, a1, a2, a3);
    if (HasStreamContents(object)) SendIfResponds(object, &handled, msgReadStreamContents, a1, a4, a5);
    return 0;
}

// A new handle holding the object's record in full form; null when memory
// runs out or there is nothing to write.
QRV_METHOD(CardObjectWriteStoredForm) {
    ObjectHandle object = Self(receiver);
    // A first pass measures and a second writes into a handle of exactly that size. If the two
    // lengths differ, the form is dropped rather than answered half right. A handle that is
    // answered belongs to the caller.
    int32_t length = WriteObjectRecord(object, true, nullptr, 0, kRecordModeFull);
    if (length <= 0) return 0;
    Handle form = AllocateHandle(length);
    if (form == nullptr) return 0;
    if (WriteObjectRecord(object, false, form, 0, kRecordModeFull) != length) {
        FreeHandle(form);
        return 0;
    }
    return reinterpret_cast<intptr_t>(form);
}

QRV_METHOD(CardObjectEditModeChanged) {
    if (CardObjectOf(Self(receiver))->visible != 0) PostRedraw(Self(receiver));
    return 0;
}

// (flag): 1 open, 0 close.
QRV_METHOD(CardObjectEndEditing) {
    ObjectHandle object = Self(receiver);
    // In edit mode only a redraw is posted, so no script hears of an opening or closing while the
    // object is being laid out.
    if (Send(object, msgGetEditMode) != 0) {
        PostRedraw(object);
        return 1;
    }
    const PartClassData* data = ClassFlagsOf(object);
    if (data != nullptr && data->openCloseMessages != 0) {
        uint8_t message[256];
        // The message is the verb followed by the script name, so "open" and "object" make
        // "openobject". The limit of 255 is the longest a Pascal string can be, which fits the
        // buffer with its length byte.
        CToPascalLimited(a1 != 0 ? "open" : "close", message, sizeof message);
        AppendPascal(PartScriptName(object), message, 255);
        SendMessageToObject(object, message, nullptr);
    }
    return 1;
}

QRV_METHOD(CardObjectSetDontPrint) {
    ObjectHandle object = Self(receiver);
    if (static_cast<int32_t>(a1) == CardObjectOf(object)->dontPrint) return 0;
    CardObjectOf(object)->dontPrint = static_cast<uint8_t>(a1);
    Send(object, msgMarkModified);
    return 0;
}

QRV_METHOD(CardObjectGetDontPrint) { return CardObjectOf(Self(receiver))->dontPrint; }

QRV_METHOD(CardObjectSetDataChanged) {
    ObjectHandle object = Self(receiver);
    auto flag = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    CardObjectOf(object)->dataChanged = flag;
    // contentsEdited is only set here: clearing dataChanged leaves it at 1, so it still tells that
    // the contents were edited at some time. The modified state, by contrast, follows the flag
    // both ways.
    if (flag != 0) CardObjectOf(object)->contentsEdited = 1;
    Send(object, msgSetModified, flag);
    return 0;
}

QRV_METHOD(CardObjectGetDataChanged) { return CardObjectOf(Self(receiver))->dataChanged; }
QRV_METHOD(CardObjectIsBackgroundPart) { return HeaderOf(Self(receiver))->objectNumber > 0 ? 1 : 0; }

// (block, offset): an offset of -1 says the card has no data for the
// object, read as an empty "data" chunk.
QRV_METHOD(CardObjectSetRecord) {
    ObjectHandle object = Self(receiver);
    auto block = reinterpret_cast<Handle>(a1);
    auto offset = static_cast<int32_t>(a2);
    // A negative offset must not reach the base. Of those, only -1 has a meaning and empties the
    // object; other values, and a null block with an offset of 0 or more, answer 0 and change
    // nothing.
    if (block != nullptr && offset >= 0) return SendToPartBase(object, msgSetRecord, a1, a2);
    if (offset != -1) return 0;
    // A field is emptied through its text message, because it keeps its text in a text object and
    // not in the contents handle.
    if (IsKindOf(object, kFieldClassCode)) {
        Send(object, msgSetText, nullptr, 0);
    } else {
        Send(object, msgReadObjectStream, nullptr, 0, 0, 0, 0);
    }
    return 0;
}

// The "data" chunk: "PURE" and "ADDD" sub-chunks. Another tag, or one whose
// length passes the chunk's end, stops the reading (answers 0).
intptr_t ReadDataChunk(ObjectHandle object, Handle block, int32_t position, int32_t length) {
    int64_t at = position;
    const int64_t end = static_cast<int64_t>(position) + length;
    // Each pair holds a position and a length. The loop only collects them, and the object is told
    // once at the end, so a malformed chunk is refused before the object has changed. When a tag
    // is repeated, the last one counts.
    int32_t text[2] = {0, 0};
    int32_t stream[2] = {0, 0};
    while (at < end) {
        if (at + kSubChunkHeaderSize > end) return 0;
        const auto* header = static_cast<const uint8_t*>(HandleData(block)) + at;
        uint32_t tag = ReadBe32(header);
        // The length stays unsigned and is compared in 64 bits, so a value such as 0xFFFFFFFF
        // fails the test below instead of turning negative.
        uint32_t size = ReadBe32(header + 4);
        at += kSubChunkHeaderSize;
        // A length is outside input: a sub-chunk must end inside its chunk.
        if (size > static_cast<uint64_t>(end - at)) return 0;
        if (tag == kTagPureText) {
            text[0] = static_cast<int32_t>(at);
            text[1] = static_cast<int32_t>(size);
        } else if (tag == kTagAddedData) {
            stream[0] = static_cast<int32_t>(at);
            stream[1] = static_cast<int32_t>(size);
        } else {
            return 0;
        }
        at += size;
    }
    // A chunk of length 0 skips the loop and sends zeros, which reads as empty contents. With a
    // length of 17 and one "PURE" header of 12 bytes, the text position is the chunk's start plus
    // 12 and the text length is 5.
    Send(object, msgReadObjectStream, block, text[0], text[1], stream[0], stream[1]);
    return length;
}

// (tag, block, position, length, version).
QRV_METHOD(CardObjectSetChunk) {
    ObjectHandle object = Self(receiver);
    intptr_t base = SendToPartBase(object, msgSetChunk, a1, a2, a3, a4, a5);
    // A value other than 0 means that the base has taken the chunk. Only a chunk it does not know
    // is looked at here.
    if (base != 0) return base;
    auto tag = static_cast<uint32_t>(a1);
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    auto length = static_cast<int32_t>(a4);
    switch (tag) {
        case kTagInfo:
            Send(object, msgReadObjectData, block, position);
            // The whole chunk length is answered, not the bytes that were read, so settings that a
            // derived class stores after the base's are stepped over too.
            return length;
        case kTagObjectExtra:
            CardObjectOf(object)->sharedData = static_cast<const uint8_t*>(HandleData(block))[position] != 0 ? 1 : 0;
            return length;
        case kTagObjectData:
            return ReadDataChunk(object, block, position, length);
        default:
            return 0;
    }
}

// The caller must have reserved the 12 bytes at the position; nothing is checked here.
void WriteSubChunkHeader(Handle block, int32_t position, uint32_t tag, int32_t length) {
    auto* at = static_cast<uint8_t*>(HandleData(block)) + position;
    WriteBe32(at, tag);
    WriteBe32(at + 4, static_cast<uint32_t>(length));
    WriteBe32(at + 8, kChunkVersion);
}

int32_t WriteDataChunk(ObjectHandle object, bool measureOnly, Handle block, int32_t position) {
    int32_t at = position;
    // A class may keep its text elsewhere, as a field keeps it in its text object.
    auto contents = reinterpret_cast<Handle>(Send(object, msgGetContentsHandle));
    int32_t textLength = contents != nullptr ? HandleSize(contents) : 0;
    if (HasTextContents(object) && textLength > 0) {
        if (!measureOnly) {
            if (!ReservePartBlock(block, static_cast<int64_t>(at) + kSubChunkHeaderSize + textLength)) return 0;
            WriteSubChunkHeader(block, at, kTagPureText, textLength);
            // The contents are asked for again after the reservation, so that the copy uses the
            // handle and address that hold now.
            contents = reinterpret_cast<Handle>(Send(object, msgGetContentsHandle));
            MoveBytes(HandleData(contents),
                      static_cast<uint8_t*>(HandleData(block)) + at + kSubChunkHeaderSize, textLength);
        }
        at += kSubChunkHeaderSize + textLength;
    }
    if (HasStreamContents(object)) {
        // The stream is measured first, since an empty one gets no sub-chunk at all. It is then
        // written 12 bytes further on, and the header goes into the gap afterwards with the length
        // that the writing pass answered.
        auto size = static_cast<int32_t>(Send(object, msgWriteObjectStream, 1, block, at + kSubChunkHeaderSize));
        if (size > 0) {
            if (!measureOnly) {
                size = static_cast<int32_t>(Send(object, msgWriteObjectStream, 0, block, at + kSubChunkHeaderSize));
                if (!ReservePartBlock(block, static_cast<int64_t>(at) + kSubChunkHeaderSize)) return 0;
                WriteSubChunkHeader(block, at, kTagAddedData, size);
            }
            at += kSubChunkHeaderSize + size;
        }
    }
    // The answer is the total with headers, the same way for measuring and writing: 5 bytes of
    // text and a stream of 20 give 12 + 5 + 12 + 20 = 49.
    return at - position;
}

// (tag, measure-only flag, block, position, version pointer).
QRV_METHOD(CardObjectGetChunk) {
    ObjectHandle object = Self(receiver);
    auto tag = static_cast<uint32_t>(a1);
    bool measureOnly = a2 != 0;
    auto block = reinterpret_cast<Handle>(a3);
    auto base = static_cast<int32_t>(SendToPartBase(object, msgGetChunk, a1, a2, a3, a4, a5));
    // What the base writes for the tag comes first, and this class continues right behind it. Each
    // answer below therefore includes the base's length, and a failed reservation answers that
    // length alone.
    int32_t at = static_cast<int32_t>(a4) + base;
    switch (tag) {
        case kTagInfo:
            return base + Send(object, msgWriteObjectData, measureOnly, block, at);
        case kTagObjectExtra:
            if (!measureOnly) {
                if (!ReservePartBlock(block, static_cast<int64_t>(at) + 1)) return base;
                static_cast<uint8_t*>(HandleData(block))[at] = CardObjectOf(object)->sharedData != 0 ? 1 : 0;
            }
            return base + 1;
        case kTagObjectData:
            return base + WriteDataChunk(object, measureOnly, block, at);
        default:
            return base;
    }
}

// (tag list, first index, record mode).
QRV_METHOD(CardObjectGetChunkTags) {
    ObjectHandle object = Self(receiver);
    auto* tags = reinterpret_cast<uint32_t*>(a1);
    if (tags == nullptr) return 0;
    // The list is filled from the given index, and the answer is the number of tags added, not the
    // next index. If the index is 2 and the base adds 3 tags, a background object without shared
    // data puts its extra tag at 5 and answers 4 for the definition mode.
    intptr_t at = a2;
    bool shared = CardObjectOf(object)->sharedData != 0;
    if ((a3 & kRecordModeDefinition) != 0) {
        at += SendToPartBase(object, msgGetChunkTags, a1, at, a3);
        if (HeaderOf(object)->objectNumber > 0) tags[at++] = kTagObjectExtra;
        if (shared) tags[at++] = kTagObjectData;
    }
    // The data tag belongs to one side only: with the definition when shared, with the card's data
    // when not. A mode with both bits set therefore still lists it once.
    if ((a3 & kRecordModeCardData) != 0 && !shared) tags[at++] = kTagObjectData;
    return at - a2;
}

// (property atom, value, element index).
QRV_METHOD(CardObjectSetProperty) {
    ObjectHandle object = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    // Below the script level the base hears the property, and knows it not.
    if (atom >= 0 && atom == SharedDataAtom() && !CheckUserLevel(kScriptLevel, false)) {
        Send(object, msgSetSharedData, ValueToBoolean(reinterpret_cast<const ScriptValue*>(a2)) ? 1 : 0);
        Send(object, msgMarkModified);
        return 1;
    }
    return SendToPartBase(object, msgSetProperty, a1, a2, a3);
}

QRV_METHOD(CardObjectGetProperty) {
    ObjectHandle object = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    // Reading the property needs no user level, unlike setting it. The value goes back through the
    // accumulator, and the 1 only says that the property was known.
    if (atom >= 0 && atom == SharedDataAtom()) {
        SetAccumulatorBoolean(Send(object, msgGetSharedData) != 0);
        return 1;
    }
    return SendToPartBase(object, msgGetProperty, a1, a2, a3);
}

QRV_METHOD(CardObjectSetSharedData) {
    ObjectHandle object = Self(receiver);
    if (static_cast<int32_t>(a1) == CardObjectOf(object)->sharedData) return 0;
    CardObjectOf(object)->sharedData = static_cast<uint8_t>(a1);
    Send(object, msgMarkModified);
    // Sharing decides which contents the object shows on a card, so all of its changes are posted
    // and not just the mark.
    PostAllChanges(object);
    return 0;
}

QRV_METHOD(CardObjectGetSharedData) {
    ObjectHandle object = Self(receiver);
    // Only a background object can report shared data. The field starts at 1 for a card's own
    // object as well, and CardObjectGetChunkTags reads the field itself, so such an object keeps
    // its data with its definition although it answers 0 here.
    return HeaderOf(object)->objectNumber > 0 && CardObjectOf(object)->sharedData != 0 ? 1 : 0;
}

// (PascalString path).
QRV_METHOD(CardObjectImportFromPath) {
    return ImportFileIntoObject(Self(receiver), reinterpret_cast<const uint8_t*>(a1));
}

QRV_METHOD(CardObjectPostRedraw) {
    PostRedraw(Self(receiver));
    return 0;
}

// (flag): update locks nest; the last unlock commits the gathered changes.
QRV_METHOD(CardObjectSetUpdateLock) {
    if (a1 != 0) {
        BeginUpdateLock(Self(receiver));
    } else {
        EndUpdateLock(Self(receiver));
    }
    return 0;
}

// Class-level: the receiver is the class record.
CardObjectClassData* ClassDataOfReceiver(void* receiver) {
    return CardObjectClassDataOf(static_cast<ClassRecord*>(receiver));
}

QRV_METHOD(CardObjectSetClassNumber) {
    CardObjectClassData* data = ClassDataOfReceiver(receiver);
    if (data != nullptr) data->classNumber = static_cast<int32_t>(a1);
    return 0;
}

QRV_METHOD(CardObjectGetClassNumber) {
    const CardObjectClassData* data = ClassDataOfReceiver(receiver);
    return data != nullptr ? data->classNumber : 0;
}

// (out resource ID, out count), 16 bits each.
QRV_METHOD(CardObjectGetResourceInfo) {
    const CardObjectClassData* data = ClassDataOfReceiver(receiver);
    // A -1 in either field means that no resource was set, and then the out values stay untouched.
    // Either pointer may be null when the caller wants just the other number.
    if (data == nullptr || data->resourceId == -1 || data->resourceCount == -1) return 0;
    if (a1 != 0) *reinterpret_cast<int16_t*>(a1) = data->resourceId;
    if (a2 != 0) *reinterpret_cast<int16_t*>(a2) = data->resourceCount;
    return 1;
}

QRV_METHOD(CardObjectSetResourceInfo) {
    CardObjectClassData* data = ClassDataOfReceiver(receiver);
    if (data == nullptr) return 0;
    data->resourceId = static_cast<int16_t>(a1);
    data->resourceCount = static_cast<int16_t>(a2);
    return 0;
}

// The importer class these would use is not part of the system.
QRV_METHOD(CardObjectImporterImport) {
    if (!RespondsTo(Self(receiver), msgImportFile)) RaiseFailure(kScriptErrorCantImport);
    return -1;
}

}  // namespace

CardObjectClassData* CardObjectClassDataOf(ClassRecord* classRecord) {
    // The data lies directly behind the ClassRecord, so the record must be large enough to hold
    // both. A class created with a smaller record gets null, which the callers above test for.
    if (classRecord == nullptr || classRecord->recordSize < sizeof(ClassRecord) + sizeof(CardObjectClassData)) {
        return nullptr;
    }
    return reinterpret_cast<CardObjectClassData*>(reinterpret_cast<uint8_t*>(classRecord) + sizeof(ClassRecord));
}

intptr_t ImportFileIntoObject(ObjectHandle object, const uint8_t* path) {
    if (path == nullptr) return kFileNotFound;
    HFILE file = 0;
    // Reading is all an import does: the file is not opened for writing.
    ErrorCode code = OpenFileForAccess(path, true, &file);
    if (code != kNoError) return code;
    int32_t length = 0;
    code = OpenFileLength(file, &length);
    Handle data = nullptr;
    // Each step runs only while the code is still kNoError, so the first error is kept, and the
    // file is closed and the data freed on every path after a successful open.
    if (code == kNoError) {
        data = AllocateHandle(length);
        if (data == nullptr) code = kMemNotEnough;
    }
    if (code == kNoError) {
        int32_t count = length;
        code = ReadFileBytes(file, &count, HandleData(data));
        // Fewer bytes than the file's length count as an error, so an object never gets a partly
        // filled handle.
        if (code == kNoError && count != length) code = kEndOfFile;
    }
    ErrorCode closed = CloseFileHandle(file);
    // A failure to close is reported only when nothing failed before it.
    if (code == kNoError) code = closed;
    intptr_t answer = code;
    if (code == kNoError) {
        // An object that does not respond to msgImportFile answers 0. The data is freed right
        // after the send, so a handler must copy what it wants to keep.
        answer = RespondsTo(object, msgImportFile) ? Send(object, msgImportFile, path, 0, data, 0, length) : 0;
    }
    if (data != nullptr) FreeHandle(data);
    return answer;
}

ClassRecord* RegisterCardObjectClass() {
    ClassRecord* record =
        CreateClass(kCardObjectClassCode, kPartClassCode, sizeof(ClassRecord) + sizeof(CardObjectClassData),
                    kCardObjectMethodHint, sizeof(CardObject));
    if (record == nullptr) return nullptr;
    CardObjectClassData* data = CardObjectClassDataOf(record);
    data->part.scriptName = kCardObjectScriptName;
    data->part.displayName = nullptr;
    data->part.openCloseMessages = 0;
    data->part.newDeleteMessages = 0;
    // The base has neither text nor stream contents. A derived class must clear the flag for what
    // it keeps, or its data is neither written nor read.
    data->part.noTextContents = 1;
    data->part.noStreamContents = 1;
    data->classNumber = 0;
    // With -1 in both fields CardObjectGetResourceInfo answers 0 until a resource is set.
    data->resourceId = -1;
    data->resourceCount = -1;
    // Entries with AnswerZero, AnswerOne or AnswerMinusOne are defaults: they give each card
    // object an answer, and a derived class adds its own handler only where it differs.
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, CardObjectInit},
        {msgDispose, CardObjectDispose},
        {msgAdjustCursor, AnswerZero},
        {msgContainsPoint, CardObjectContainsPoint},
        {msgCtrlLetterKey, CardObjectCtrlLetterKey},
        {msgIsEditable, CardObjectIsEditable},
        {msgWriteObjectData, CardObjectWriteObjectData},
        {msgCommitChanges, CardObjectCommitChanges},
        {msgReadObjectData, CardObjectReadObjectData},
        {msgGetSelected, CardObjectGetSelected},
        {msgIsActive, CardObjectIsActive},
        {msgSetName, CardObjectSetName},
        {msgSetRect, CardObjectSetRect},
        {msgTakesTextShortcuts, AnswerMinusOne},
        {msgStyleChangeIgnoresLock, AnswerZero},
        {msgGetNumberOf, CardObjectGetNumberOf},
        {msgGetID, CardObjectGetID},
        {msgPutContents, CardObjectPutContents},
        {msgGetContents, CardObjectGetContents},
        {msgIsEmpty, CardObjectIsEmpty},
        {msgSetVisible, CardObjectSetVisible},
        {msgGetVisible, CardObjectGetVisible},
        {msgCardObjectReserved, AnswerZero},
        {msgWriteObjectStream, AnswerZero},
        {msgGetContentsHandle, CardObjectGetContentsHandle},
        {msgReadObjectStream, CardObjectReadObjectStream},
        {msgWriteStoredForm, CardObjectWriteStoredForm},
        {msgCanEditText, AnswerZero},
        {msgAcceptsEditCommands, AnswerOne},
        {msgTakesTabFocus, AnswerZero},
        {msgGetPartFlag, AnswerZero},
        {msgGetEditMode, CardObjectGetEditMode},
        {msgEditModeChanged, CardObjectEditModeChanged},
        {msgEndEditing, CardObjectEndEditing},
        {msgSetDontPrint, CardObjectSetDontPrint},
        {msgGetDontPrint, CardObjectGetDontPrint},
        {msgSetDataChanged, CardObjectSetDataChanged},
        {msgGetDataChanged, CardObjectGetDataChanged},
        {msgActivateText, AnswerZero},
        {msgIsBackgroundPart, CardObjectIsBackgroundPart},
        {msgIsSearchable, AnswerZero},
        {msgSetRecord, CardObjectSetRecord},
        {msgSetChunk, CardObjectSetChunk},
        {msgSetProperty, CardObjectSetProperty},
        {msgGetProperty, CardObjectGetProperty},
        {msgSetSharedData, CardObjectSetSharedData},
        {msgGetSharedData, CardObjectGetSharedData},
        {msgImportFromPath, CardObjectImportFromPath},
        {msgGetChunk, CardObjectGetChunk},
        {msgGetChunkTags, CardObjectGetChunkTags},
        {msgPostObjectRedraw, CardObjectPostRedraw},
        {msgSetUpdateLock, CardObjectSetUpdateLock},
        {msgSetClassNumber, CardObjectSetClassNumber},
        {msgGetClassNumber, CardObjectGetClassNumber},
        {msgGetResourceInfo, CardObjectGetResourceInfo},
        {msgSetResourceInfo, CardObjectSetResourceInfo},
        {msgImporterImport, CardObjectImporterImport},
        {msgImporterStep, AnswerZero},
        {msgImporterFinish, AnswerZero},
        {msgHoldsContentText, AnswerZero},
    };
    for (const auto& method : methods) {
        // A single failed add makes the registration answer null, so a caller never receives a
        // record that lacks some of its methods.
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
