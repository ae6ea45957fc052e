// stack/part_class.cpp: '++++', the class every stack part descends from.
#include <cstring>

#include "stack/stack_internal.h"

namespace {

// Passed to CreateClass; the table in RegisterPartClass adds 41 methods, which stays below it.
constexpr uint16_t kPartMethodHint = 48;
// A Pascal string of length 0, used in place of a null name so that readers can look at the length
// byte without a test.
const uint8_t kEmptyName[] = {0};

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// Fetches the handler from the parent class by its code and calls it on the same receiver. The
// part handlers use it to reach inherited behaviour without entering themselves again.
intptr_t SendToRectView(void* receiver, Selector selector, intptr_t a1 = 0) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, 0, 0, 0, 0, 0, 0, 0);
}

// The size comes from the object's own class, so a descendant with more fields has its trailing
// data further on. An object block holds the fields, then trailingLength bytes of data, then
// nameLength characters of name without a length byte.
int32_t FieldsEnd(ObjectHandle part) { return HeaderOf(part)->classRecord->instanceSize; }

// Resizes the object block so that the trailing data holds count bytes,
// keeping the name after it.
bool ResizeTrailing(ObjectHandle part, int32_t count) {
    // The lengths are copied out before any resize, because the block may move and leave this
    // pointer stale; PartOf is asked again at the end.
    PartObject* fields = PartOf(part);
    int32_t old = fields->trailingLength;
    int32_t nameLength = fields->nameLength;
    int32_t end = FieldsEnd(part);
    if (count > old) {
        // Growing must make room before the name can move up. With fields ending at 100, 4 data
        // bytes, a 6-byte name and a count of 10, the block goes from 110 to 116 bytes and the
        // name from 104 to 110. If there is no room, nothing has changed yet.
        if (ResizeHandle(part, end + count + nameLength) != 0) return false;
        auto* data = static_cast<uint8_t*>(HandleData(part));
        std::memmove(data + end + count, data + end + old, static_cast<size_t>(nameLength));
    } else if (count < old) {
        auto* data = static_cast<uint8_t*>(HandleData(part));
        // Shrinking works the other way round: the name moves down first, since cutting the block
        // first would cut off the name.
        std::memmove(data + end + count, data + end + old, static_cast<size_t>(nameLength));
        ResizeHandle(part, end + count + nameLength);
    }
    // Bytes gained by growing hold leftovers until SetPartTrailingBytes fills them.
    PartOf(part)->trailingLength = count;
    return true;
}

// The null and zero values matter later: a script, userProperties or recordRef that is not null is
// taken as owned and is given up in PartDispose.
QRV_METHOD(PartInit) {
    SendToRectView(receiver, msgInit);
    PartObject* part = PartOf(Self(receiver));
    part->script = nullptr;
    part->trailingLength = 0;
    part->nameLength = 0;
    part->cantModify = 0;
    part->userProperties = nullptr;
    part->userPropertyCount = 0;
    part->loadState = 0;
    part->recordRef = nullptr;
    return 0;
}

QRV_METHOD(PartDispose) {
    ObjectHandle part = Self(receiver);
    ObjectHandle script = PartOf(part)->script;
    // The part lets go of the script before disposing it, so nothing that runs during the disposal
    // can reach the dying script through the part.
    PartOf(part)->script = nullptr;
    if (script != nullptr) Send(script, msgDispose);
    if (PartOf(part)->userProperties != nullptr) FreeHandle(PartOf(part)->userProperties);
    PartOf(part)->userProperties = nullptr;
    if (PartOf(part)->recordRef != nullptr) RecordRefDispose(PartOf(part)->recordRef);
    PartOf(part)->recordRef = nullptr;
    // The inherited dispose comes last, since the steps above still read the part's fields.
    return SendToRectView(receiver, msgDispose);
}

QRV_METHOD(PartGetName) {
    // The caller's buffer must hold the length byte and the whole name, 256 bytes for the longest
    // one.
    GetPartName(Self(receiver), reinterpret_cast<uint8_t*>(a1));
    return 0;
}

QRV_METHOD(PartSetName) {
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    // A null name clears the name. If memory runs out the old name stays and the part is not
    // marked modified.
    if (!SetPartName(Self(receiver), name != nullptr ? name : kEmptyName)) return kMemNotEnough;
    Send(Self(receiver), msgMarkModified);
    return 0;
}

// The script object exists only while there is text: the first text creates it, and null or empty
// text disposes it. Answers 0 when no script object could be made, otherwise 1 or the script's own
// answer. The text handle stays the caller's; PartSetChunk frees its copy right after the call.
QRV_METHOD(PartSetScript) {
    ObjectHandle part = Self(receiver);
    Handle text = reinterpret_cast<Handle>(a1);
    // Keeps the part in use while the script is called. Both branches run on to the single
    // EndObjectUse, so a new early return would leave the part in use.
    BeginObjectUse(part);
    intptr_t answer = 1;
    if (text != nullptr && HandleSize(text) > 0) {
        if (PartOf(part)->script == nullptr) {
            // The new object is held in a local first, so that PartOf is evaluated after the
            // allocation and not before it.
            ObjectHandle script = NewScriptObject(part);
            PartOf(part)->script = script;
        }
        ObjectHandle script = PartOf(part)->script;
        answer = script != nullptr ? Send(script, msgSetScriptText, text) : 0;
    } else {
        ObjectHandle script = PartOf(part)->script;
        PartOf(part)->script = nullptr;
        if (script != nullptr) Send(script, msgDispose);
    }
    EndObjectUse(part);
    return answer;
}

QRV_METHOD(PartGetScript) {
    Handle out = reinterpret_cast<Handle>(a1);
    if (out == nullptr) return 0;
    ObjectHandle script = PartOf(Self(receiver))->script;
    if (script != nullptr) return Send(script, msgGetScriptText, out);
    // A part without a script empties the caller's handle, so text from an earlier use is not
    // taken for its script.
    ResizeHandle(out, 0);
    return 0;
}

QRV_METHOD(PartSetTrailingDataHandle) {
    Handle data = reinterpret_cast<Handle>(a1);
    int32_t count = data != nullptr ? HandleSize(data) : 0;
    // Works from a clone that this method owns and frees again, whether or not the bytes could be
    // stored. A null or empty handle needs no clone and clears the trailing data.
    Handle copy = count > 0 ? CloneHandle(data) : nullptr;
    if (count > 0 && copy == nullptr) return kMemNotEnough;
    bool stored = SetPartTrailingBytes(Self(receiver), copy != nullptr ? static_cast<uint8_t*>(HandleData(copy)) : nullptr,
                                       count);
    if (copy != nullptr) FreeHandle(copy);
    if (!stored) return kMemNotEnough;
    Send(Self(receiver), msgMarkModified);
    return 0;
}

QRV_METHOD(PartGetTrailingDataHandle) {
    Handle out = reinterpret_cast<Handle>(a1);
    if (out == nullptr) return 0;
    ObjectHandle part = Self(receiver);
    int32_t count = PartOf(part)->trailingLength;
    // The handle ends up exactly as long as the data, so its size tells the caller the length.
    if (ResizeHandle(out, count) != 0) return kMemNotEnough;
    MoveBytes(PartTrailingBytes(part), HandleData(out), count);
    return 0;
}

QRV_METHOD(PartSetTrailingData) {
    const auto* text = reinterpret_cast<const uint8_t*>(a1);
    // The longest Pascal string takes 1 + 255 bytes and just fits. The copy keeps the text in
    // place while the part's block is resized, even if it came from that block. A null text leaves
    // the zeros, which means no data.
    uint8_t copy[256] = {};
    if (text != nullptr) std::memcpy(copy, text, 1u + text[0]);
    if (!SetPartTrailingBytes(Self(receiver), copy + 1, copy[0])) return kMemNotEnough;
    Send(Self(receiver), msgMarkModified);
    return 0;
}

QRV_METHOD(PartGetTrailingData) {
    auto* out = reinterpret_cast<uint8_t*>(a1);
    if (out == nullptr) return 0;
    ObjectHandle part = Self(receiver);
    // Longer data go through msgGetTrailingDataHandle; the length byte
    // holds the low byte of the length as stored.
    int32_t length = PartOf(part)->trailingLength;
    // A length of 300 is stored as 300 - 256 = 44 while 255 bytes are moved, so the caller's
    // buffer needs 256 bytes whatever the length byte says.
    out[0] = static_cast<uint8_t>(length);
    MoveBytes(PartTrailingBytes(part), out + 1, length < 255 ? length : 255);
    return 0;
}

QRV_METHOD(PartSetCantModify) {
    ObjectHandle part = Self(receiver);
    // Reduced to 0 or 1 so that the comparison below works for any non-zero argument; setting the
    // same state again does not mark the part modified.
    auto flag = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    if (PartOf(part)->cantModify == flag) return 0;
    PartOf(part)->cantModify = flag;
    Send(part, msgMarkModified);
    return 0;
}

QRV_METHOD(PartGetCantModify) { return PartOf(Self(receiver))->cantModify; }

// There is no separate flag for a changed part: both messages are passed on to the object's
// modified flag. A descendant can still answer them in its own way.
QRV_METHOD(PartSetPartChanged) { return Send(Self(receiver), msgSetModified, a1); }
QRV_METHOD(PartGetPartChanged) { return Send(Self(receiver), msgGetModified); }

QRV_METHOD(PartSetUserPropertyHandler) {
    return PartSetUserProperty(Self(receiver), reinterpret_cast<const uint8_t*>(a1), static_cast<int32_t>(a2),
                               reinterpret_cast<const ScriptValue*>(a3));
}
QRV_METHOD(PartGetUserPropertyHandler) {
    return PartGetUserProperty(Self(receiver), reinterpret_cast<uint8_t*>(a1), static_cast<int32_t>(a2));
}
QRV_METHOD(PartAddUserPropertyHandler) {
    return PartAddUserProperty(Self(receiver), reinterpret_cast<const uint8_t*>(a1), reinterpret_cast<int16_t*>(a2));
}
QRV_METHOD(PartDeleteUserPropertyHandler) {
    return PartDeleteUserProperty(Self(receiver), reinterpret_cast<const uint8_t*>(a1), static_cast<int32_t>(a2));
}
QRV_METHOD(PartListUserPropertiesHandler) {
    return PartListUserProperties(Self(receiver), a1 != 0, reinterpret_cast<Handle>(a2));
}
QRV_METHOD(PartReadUserPropertyListHandler) {
    return PartReadUserPropertyList(Self(receiver), reinterpret_cast<Handle>(a1));
}
QRV_METHOD(PartWriteUserPropertyListHandler) {
    return PartWriteUserPropertyList(Self(receiver), a1 != 0, reinterpret_cast<Handle>(a2), static_cast<int32_t>(a3));
}

// (store, descriptor or null): attaches the part to its record.
QRV_METHOD(PartOpen) {
    ObjectHandle part = Self(receiver);
    auto store = reinterpret_cast<RecordStoreHandle>(a1);
    const auto* given = reinterpret_cast<const RecordDescriptor*>(a2);
    // A part that is already attached stays with its record, whatever store or descriptor is
    // passed. Send msgClose first to attach it elsewhere.
    if (PartOf(part)->recordRef != nullptr) return 0;
    if (store == nullptr) return kPartNotAttached;
    RecordDescriptor descriptor;
    if (given != nullptr) {
        descriptor = *given;
    } else {
        // Without a descriptor the part looks for the record with its own class as type and its
        // own ID.
        InitRecordDescriptor(&descriptor);
        descriptor.kind = kFindById;
        descriptor.type = ClassIdOf(part);
        descriptor.id = static_cast<uint32_t>(Send(part, msgGetID));
    }
    RecordRefHandle ref = nullptr;
    Handle buffer = nullptr;
    ErrorCode found = RecordFind(store, descriptor, &ref, &buffer);
    // kStoreNeverWritten still attaches the part. No content is needed for that, and without a
    // buffer the type check below is skipped.
    if (found != kNoError && found != kStoreNeverWritten) {
        if (ref != nullptr) RecordRefDispose(ref);
        return kPartNotAttached;
    }
    if (buffer != nullptr) {
        uint32_t type = 0;
        int32_t capacity = 0;
        int32_t start = 0;
        RecordBufferInfo(buffer, &capacity, &start, &type);
        // The buffer was wanted only for the record's type. It is released while ref is still
        // valid, since the next step may dispose ref.
        RecordRelease(ref, buffer);
        // A descriptor from the caller can lead to a record of another class, and the part must
        // not attach to that.
        if (type != ClassIdOf(part)) {
            RecordRefDispose(ref);
            return kPartNotAttached;
        }
    }
    PartOf(part)->recordRef = ref;
    return 0;
}

QRV_METHOD(PartClose) {
    ObjectHandle part = Self(receiver);
    if (PartOf(part)->recordRef != nullptr) RecordRefDispose(PartOf(part)->recordRef);
    PartOf(part)->recordRef = nullptr;
    return 0;
}

// Attaches the part first if needed, because RecordDelete works on a record reference. A part that
// cannot be attached has nothing to delete, and that counts as success.
QRV_METHOD(PartDeleteRecord) {
    ObjectHandle part = Self(receiver);
    auto store = reinterpret_cast<RecordStoreHandle>(a1);
    if (store == nullptr) return kPartNotAttached;
    if (PartOf(part)->recordRef == nullptr) {
        intptr_t opened = Send(part, msgOpen, store, nullptr);
        if (opened == kPartNotAttached) return 0;
        if (opened != 0) return opened;
    }
    if (RecordDelete(store, PartOf(part)->recordRef) == kNoError) {
        // After a successful delete the reference is only cleared, not disposed as in PartClose.
        // After a failed one the part still has it, and msgClose gives it up.
        PartOf(part)->recordRef = nullptr;
        return 0;
    }
    Send(part, msgClose);
    return kPartNotAttached;
}

QRV_METHOD(PartSetRecord) {
    return ReadPartRecord(Self(receiver), reinterpret_cast<Handle>(a1), static_cast<int32_t>(a2));
}

QRV_METHOD(PartGetRecord) {
    return WritePartRecord(Self(receiver), a1 != 0, reinterpret_cast<Handle>(a2), static_cast<int32_t>(a3), a4);
}

// (tag, block, position, length, version): the content lies in the block.
QRV_METHOD(PartSetChunk) {
    // Answers the chunk's length when it was taken, kChunkRefused when it was not, and 0 for a tag
    // that has no case here.
    ObjectHandle part = Self(receiver);
    auto tag = static_cast<uint32_t>(a1);
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    auto length = static_cast<int32_t>(a4);
    const auto* content = static_cast<const uint8_t*>(HandleData(block)) + position;
    if (tag == kTagName) {
        // The length byte comes from the block, so it is checked against the chunk: a chunk of 6
        // bytes can hold a name of at most 5 characters.
        if (1 + content[0] > length) return kChunkRefused;
        uint8_t name[256];
        // Copied out first, because msgSetName resizes an object block and content is a bare
        // address into another block.
        std::memcpy(name, content, 1u + content[0]);
        Send(part, msgSetName, name);
        return length;
    }
    if (tag == kTagScript || tag == kTagProperties) {
        // Both messages take a handle that holds just their data, so the chunk is cut out of the
        // block. The copy is freed here after use.
        Handle copy = CopyBlockBytes(block, position, length);
        if (copy == nullptr) return kChunkRefused;
        intptr_t answer = 0;
        if (tag == kTagScript) {
            Send(part, msgSetScript, copy);
            // A script as read is not a changed script.
            if (PartOf(part)->script != nullptr) Send(PartOf(part)->script, msgSetModified, 0);
        } else {
            answer = Send(part, msgReadUserPropertyList, copy);
        }
        FreeHandle(copy);
        // The answer is set only for the property list, so only that list can turn the whole chunk
        // down at this point.
        return answer == kChunkRefused ? kChunkRefused : length;
    }
    return 0;
}

// (tag, measure-only, block, position, version pointer).
QRV_METHOD(PartGetChunk) {
    // Called with measureOnly it answers the size and leaves the block alone; otherwise it writes
    // at position and answers the bytes written. An answer of 0 means there is no such chunk or no
    // room for it.
    ObjectHandle part = Self(receiver);
    auto tag = static_cast<uint32_t>(a1);
    bool measureOnly = a2 != 0;
    auto block = reinterpret_cast<Handle>(a3);
    auto position = static_cast<int32_t>(a4);
    auto* version = reinterpret_cast<uint32_t*>(a5);
    if (version != nullptr) *version = kChunkVersion;
    if (tag == kTagName) {
        uint8_t name[256];
        GetPartName(part, name);
        if (name[0] == 0) return 0;
        if (!measureOnly) {
            // The sum is formed in 64 bits so that a large position cannot overflow before
            // ReservePartBlock sees it.
            if (!ReservePartBlock(block, static_cast<int64_t>(position) + 1 + name[0])) return 0;
            MoveBytes(name, static_cast<uint8_t*>(HandleData(block)) + position, 1 + name[0]);
        }
        return 1 + name[0];
    }
    if (tag == kTagScript) {
        ObjectHandle script = PartOf(part)->script;
        if (script == nullptr) return 0;
        // The size is known only once the script has delivered its text, so even measuring fetches
        // the whole text into a temporary handle.
        Handle text = AllocateHandle(0);
        if (text == nullptr) return 0;
        Send(script, msgGetScriptText, text);
        int32_t size = HandleSize(text);
        if (!measureOnly && size > 0) {
            if (ReservePartBlock(block, static_cast<int64_t>(position) + size)) {
                MoveBytes(HandleData(text), static_cast<uint8_t*>(HandleData(block)) + position, size);
            } else {
                // Nothing was written, so the caller must not count these bytes.
                size = 0;
            }
        }
        FreeHandle(text);
        return size;
    }
    if (tag == kTagProperties) return Send(part, msgWriteUserPropertyList, measureOnly, block, position);
    return 0;
}

// (tag list, first index, class argument): answers how many it put.
QRV_METHOD(PartGetChunkTags) {
    auto* tags = reinterpret_cast<uint32_t*>(a1);
    if (tags == nullptr) return 0;
    // Tags go in from the index given, so a list can be filled in several steps. The list needs
    // room for 4 more tags, or 3 when the part has no name.
    int32_t at = static_cast<int32_t>(a2);
    int32_t first = at;
    // PartGetChunk above has no case for this tag and answers 0 to it.
    tags[at++] = kTagInfo;
    if (PartOf(Self(receiver))->nameLength > 0) tags[at++] = kTagName;
    // Script and properties are listed even when the part has none; PartGetChunk then answers 0
    // for the script.
    tags[at++] = kTagScript;
    tags[at++] = kTagProperties;
    return at - first;
}

QRV_METHOD(PartGetClassNumber) { return kPartClassNumber; }

QRV_METHOD(PartGetPropertyTable) {
    // Read from the class of the object itself, so a descendant's own table is found through this
    // one method.
    PartClassData* data = PartClassDataOf(HeaderOf(Self(receiver))->classRecord);
    return data != nullptr ? reinterpret_cast<intptr_t>(data->propertyTable) : 0;
}

QRV_METHOD(PartGetObjectSize) {
    ObjectHandle part = Self(receiver);
    // Adds to the inherited size what lives outside the object block: the script object and the
    // user property handle.
    intptr_t size = SendToRectView(receiver, msgGetObjectSize);
    if (PartOf(part)->script != nullptr) size += Send(PartOf(part)->script, msgGetObjectSize);
    if (PartOf(part)->userProperties != nullptr) size += HandleSize(PartOf(part)->userProperties);
    return size;
}

// Constant answers shared by the method table: one for msgIsPictureTransparent, zero for
// msgTakesTyping.
QRV_METHOD(AnswerOne) { return 1; }
QRV_METHOD(AnswerZero) { return 0; }

// (atom, value, modifier, chunks): a plug-in's handler for the atom and the
// object's class takes it, with the modifier and the chunks.
QRV_METHOD(PartSetElementProperty) {
    const auto* value = reinterpret_cast<const ScriptValue*>(a2);
    // A null value must stop here: PartGetElementProperty passes null to the same function to ask
    // for the property, so a set without a value would turn into a get.
    if (value == nullptr) return 0;
    return CallPluginPropertyHandler(Self(receiver), static_cast<int16_t>(a1), value, static_cast<int16_t>(a3),
                                     reinterpret_cast<Handle>(a4))
               ? 1
               : 0;
}

// (atom, modifier, chunks): the handler's getter leaves the value in the
// Accumulator.
QRV_METHOD(PartGetElementProperty) {
    return CallPluginPropertyHandler(Self(receiver), static_cast<int16_t>(a1), nullptr, static_cast<int16_t>(a2),
                                     reinterpret_cast<Handle>(a3))
               ? 1
               : 0;
}

// Only reports whether the part is modified; nothing is written here.
QRV_METHOD(PartSaveToStack) { return Send(Self(receiver), msgGetModified) == 1 ? 1 : 0; }

}  // namespace

// The address points into the object block and goes stale once that block is resized, for instance
// by a new name or new trailing data.
uint8_t* PartTrailingBytes(ObjectHandle part) { return static_cast<uint8_t*>(HandleData(part)) + FieldsEnd(part); }

// The bytes must not lie in the part's own block, which is resized before they are read. With a
// count of 0 they may be null.
bool SetPartTrailingBytes(ObjectHandle part, const uint8_t* bytes, int32_t count) {
    if (count < 0 || !ResizeTrailing(part, count)) return false;
    if (count > 0) MoveBytes(bytes, PartTrailingBytes(part), count);
    return true;
}

bool SetPartName(ObjectHandle part, const uint8_t* name) {
    PartObject* fields = PartOf(part);
    // An offset, not an address, so it still holds after the resize. The name is last in the block
    // and only the end has to move: with fields up to 100 and 4 data bytes, a name of 7 lies at
    // 104 and the block takes 111 bytes.
    int32_t nameAt = FieldsEnd(part) + fields->trailingLength;
    int32_t length = name[0];
    uint8_t copy[256];
    // The name is copied before the resize, since it may itself point into this block.
    std::memcpy(copy, name, 1u + name[0]);
    // A failed resize returns before anything is written, so the old name and its length stay
    // together. A name of the same length needs no resize.
    if (length != fields->nameLength && ResizeHandle(part, nameAt + length) != 0) return false;
    MoveBytes(copy + 1, static_cast<uint8_t*>(HandleData(part)) + nameAt, length);
    PartOf(part)->nameLength = static_cast<int16_t>(length);
    return true;
}

void GetPartName(ObjectHandle part, uint8_t* name) {
    PartObject* fields = PartOf(part);
    int32_t length = fields->nameLength;
    name[0] = static_cast<uint8_t>(length);
    MoveBytes(static_cast<uint8_t*>(HandleData(part)) + FieldsEnd(part) + fields->trailingLength, name + 1, length);
}

// The lengths must match and the characters are compared with case folded. An empty name matches a
// part that has none.
bool IsObjectNamed(ObjectHandle part, const uint8_t* name) {
    if (!IsLiveObject(part) || !IsKindOf(part, kPartClassCode) || name == nullptr) return false;
    uint8_t stored[256];
    GetPartName(part, stored);
    return stored[0] == name[0] && EqualTextFolded(stored + 1, name + 1, name[0]);
}

bool IsObjectNamedOrCut(ObjectHandle part, const uint8_t* name) {
    if (IsObjectNamed(part, name)) return true;
    // The record's name field holds a length byte and kRecordNameFieldSize - 1 characters. Only a
    // name that fills it can have been cut; a shorter one was complete and must match in full.
    if (name == nullptr || name[0] < kRecordNameFieldSize - 1) return false;
    if (!IsLiveObject(part) || !IsKindOf(part, kPartClassCode)) return false;
    uint8_t stored[256] = {0};  // a part without a name leaves it as it is
    GetPartName(part, stored);
    // Equal lengths were settled by IsObjectNamed, so only a longer stored name that begins with
    // the given one is left to find.
    return stored[0] > name[0] && EqualTextFolded(stored + 1, name + 1, name[0]);
}

// Gives an empty Pascal string instead of null, so callers such as DefaultPrefix can append the
// result without a test.
const uint8_t* PartScriptName(ObjectHandle part) {
    PartClassData* data = PartClassDataOf(HeaderOf(part)->classRecord);
    return data != nullptr && data->scriptName != nullptr ? data->scriptName : kEmptyName;
}

// Lets a descendant's handler call the method of this class directly, past its own override. Five
// arguments are passed on and the rest are zero.
intptr_t SendToPartBase(ObjectHandle part, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                        intptr_t a5) {
    return MethodOfClassId(0, kPartClassCode, selector)(part, selector, a1, a2, a3, a4, a5, 0, 0, 0);
}

ClassRecord* RegisterPartClass() {
    // The class data lies in the same block behind the ClassRecord, hence the two sizes added
    // together.
    ClassRecord* record = CreateClass(kPartClassCode, kRectViewClassCode, sizeof(ClassRecord) + sizeof(PartClassData),
                                      kPartMethodHint, sizeof(PartObject));
    if (record == nullptr) return nullptr;
    PartClassData* data = PartClassDataOf(record);
    *data = PartClassData{};
    data->builtinKindId = -1;
    data->scriptName = kEmptyName;
    InternPartAtoms();
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, PartInit},
        {msgDispose, PartDispose},
        {msgSetProperty, PartSetProperty},
        {msgGetProperty, PartGetProperty},
        {msgGetName, PartGetName},
        {msgSetName, PartSetName},
        {msgSetScript, PartSetScript},
        {msgGetScript, PartGetScript},
        {msgSetTrailingDataHandle, PartSetTrailingDataHandle},
        {msgGetTrailingDataHandle, PartGetTrailingDataHandle},
        {msgSetTrailingData, PartSetTrailingData},
        {msgGetTrailingData, PartGetTrailingData},
        {msgTakesTyping, AnswerZero},
        {msgGetLongName, PartGetLongName},
        {msgGetReferenceText, PartGetReferenceText},
        {msgSetCantModify, PartSetCantModify},
        {msgGetCantModify, PartGetCantModify},
        {msgSetElementProperty, PartSetElementProperty},
        {msgGetElementProperty, PartGetElementProperty},
        {msgSetPartChanged, PartSetPartChanged},
        {msgGetPartChanged, PartGetPartChanged},
        {msgSetUserProperty, PartSetUserPropertyHandler},
        {msgGetUserProperty, PartGetUserPropertyHandler},
        {msgAddUserProperty, PartAddUserPropertyHandler},
        {msgDeleteUserProperty, PartDeleteUserPropertyHandler},
        {msgListUserProperties, PartListUserPropertiesHandler},
        {msgReadUserPropertyList, PartReadUserPropertyListHandler},
        {msgWriteUserPropertyList, PartWriteUserPropertyListHandler},
        {msgOpen, PartOpen},
        {msgClose, PartClose},
        {msgSetRecord, PartSetRecord},
        {msgSetChunk, PartSetChunk},
        {msgGetClassNumber, PartGetClassNumber},
        {msgGetPropertyTable, PartGetPropertyTable},
        {msgGetObjectSize, PartGetObjectSize},
        {msgIsPictureTransparent, AnswerOne},
        {msgSaveToStack, PartSaveToStack},
        {msgGetRecord, PartGetRecord},
        {msgDeleteRecord, PartDeleteRecord},
        {msgGetChunk, PartGetChunk},
        {msgGetChunkTags, PartGetChunkTags},
    };
    for (const auto& method : methods) {
        // A class with only some of its methods is not handed out: the first failure makes the
        // whole registration answer null.
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
