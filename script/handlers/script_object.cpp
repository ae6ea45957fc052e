// script/handlers/script_object.cpp: the script object 'SCRP' of a stack part: its
// text, its owner, and the handler index built from the text on first use.
#include <cstring>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/handlers/handlers.h"
#include "script/script_internal.h"
#include "script/handlers/script_object.h"
#include "stack/parts.h"

namespace {

constexpr int16_t kIndexGrowth = 4;
const uint8_t kOn[] = "\x02on";
// Split because "f" is a hex digit and would join the escape; "\x02on" needs no split, as "o" is
// not one.
const uint8_t kFunction[] = "\x08" "function";

// Copies the length byte and the characters into a new handle, which the caller owns. Null means
// out of memory.
Handle NewNameHandle(const uint8_t* name) {
    Handle handle = AllocateHandle(name[0] + 1);
    if (handle != nullptr) std::memcpy(HandleData(handle), name, name[0] + 1u);
    return handle;
}

// Handler index entries own their name handles, so those go before the array. The handle is taken
// by reference and set to null, which makes a second call harmless.
void FreeIndex(Handle& index, bool withNames) {
    if (index == nullptr) return;
    if (withNames) {
        const int32_t count = DynArrayCount(index);
        for (int32_t i = 0; i < count; ++i) {
            HandlerIndexEntry entry{};
            DynArrayGet(index, i, &entry);
            if (entry.name != nullptr) FreeHandle(entry.name);
        }
    }
    FreeHandle(index);
    index = nullptr;
}

void FreeIndexes(ScriptObject* fields) {
    FreeIndex(fields->functionIndex, true);
    FreeIndex(fields->messageIndex, true);
    // Structure entries hold no name handles to free.
    FreeIndex(fields->structureIndex, false);
}

// Moves to the first token of the next line.
void NextLine() {
    // If the current token already is the line end, skipping again could swallow the whole
    // following line.
    if (GetTokenType() != kTokenLineEnd) SkipToLineEnd();
    NextToken();
}

bool AtTextEnd(const uint8_t* end) { return GetTokenStart() >= end; }

// Finds the "end" of the handler whose "on" line is current and fills the
// entry's error; the scanner is left on the line after it.
void FindHandlerEnd(HandlerIndexEntry& entry, const uint8_t* name, const uint8_t* text, const uint8_t* end) {
    // Starting with NextLine passes over the rest of the "on" line, parameters included. The first
    // line that begins with an "end" token settles the search, whichever name follows it.
    for (NextLine(); !AtTextEnd(end); NextLine()) {
        if (GetTokenType() != kTokenEnd) continue;
        NextToken();
        // The length byte is compared too, so a name that merely begins with the handler's name
        // does not match.
        if (GetTokenType() == kTokenWord && std::memcmp(GetTokenText(), name, name[0] + 1u) == 0) {
            entry.errorCode = 0;
        } else {
            // For "on mouseUp" closed by "end mouseDown" the wrong word is passed first, so the
            // error offset points at the token after "mouseDown". If no word follows "end", it
            // points at the token found there.
            if (GetTokenType() == kTokenWord) NextToken();
            entry.errorCode = kScriptErrorExpectedHandlerName;
            entry.errorOffset = static_cast<int32_t>(GetTokenStart() - text);
        }
        NextLine();
        return;
    }
    // The text ran out. The error offset is then the text's length, and the handler still goes
    // into the index with its error.
    entry.errorCode = kScriptErrorNoHandlerEnd;
    entry.errorOffset = static_cast<int32_t>(end - text);
}

// Holds the name by value, so collecting handlers needs no handle until the scan is over.
struct FoundHandler {
    bool function;
    PascalString name;
    HandlerIndexEntry entry;
};

// The text is read first and the indexes made after, as making them may
// move the text.
void BuildHandlerIndex(ObjectHandle script) {
    std::vector<FoundHandler> found;
    {
        Handle scriptText = ScriptFields(script)->scriptText;
        const auto* text = static_cast<const uint8_t*>(HandleData(scriptText));
        const uint8_t* end = text + HandleSize(scriptText);
        // The scanner is shared, and an index can be wanted while other text is being scanned, so
        // its state is saved here and restored after the loop.
        ScannerState saved;
        SaveScanner(&saved);
        ScanTextFrom(text, static_cast<int32_t>(end - text));
        while (!AtTextEnd(end)) {
            // A line that starts with something other than an unreserved word cannot open a
            // handler here and is skipped.
            if (GetTokenType() != kTokenWord || TokenIsReservedWord()) {
                NextLine();
                continue;
            }
            const bool on = TokenIsWord(kOn);
            const bool function = TokenIsWord(kFunction);
            NextToken();
            if (!on && !function) continue;
            if (GetTokenType() != kTokenWord || TokenIsReservedWord()) {
                NextLine();
                continue;
            }
            FoundHandler handler{};
            handler.function = function;
            std::memcpy(handler.name, GetTokenText(), GetTokenText()[0] + 1u);
            // The body offset is where the scanner stands once the name has been read, so the
            // parameters still lie ahead of it. It is an offset and not a pointer because the text
            // may move.
            handler.entry = HandlerIndexEntry{nullptr, static_cast<int32_t>(GetScanPointer() - text), 0, 0};
            FindHandlerEnd(handler.entry, handler.name, text, end);
            found.push_back(handler);
        }
        RestoreScanner(saved);
    }
    // The entry size is passed halved, as a count of two-byte units. HandlerIndexEntry therefore
    // needs an even size.
    Handle messages = NewDynArray(sizeof(HandlerIndexEntry) / 2, kIndexGrowth);
    Handle functions = NewDynArray(sizeof(HandlerIndexEntry) / 2, kIndexGrowth);
    bool made = messages != nullptr && functions != nullptr;
    for (FoundHandler& handler : found) {
        if (!made) break;
        handler.entry.name = NewNameHandle(handler.name);
        // Once appended, the name belongs to the index. A name whose append failed belongs to
        // nobody and is freed on the spot, while FreeIndex below takes care of those already
        // appended.
        made = handler.entry.name != nullptr &&
               DynArrayAppend(handler.function ? functions : messages, &handler.entry) >= 0;
        if (!made && handler.entry.name != nullptr) FreeHandle(handler.entry.name);
    }
    // Both arrays go if either is incomplete. The script's fields have not been touched, so a
    // later request builds the index anew.
    if (!made) {
        FreeIndex(messages, true);
        FreeIndex(functions, true);
        RaiseFailure(kMemNotEnough);
    }
    // The two are stored together, which lets a non-null messageIndex stand for both being built.
    ScriptFields(script)->messageIndex = messages;
    ScriptFields(script)->functionIndex = functions;
}

// The result points into the object's handle data. Fetch it again after anything that may
// allocate, as ScriptSetText does.
ScriptObject* FieldsOf(void* receiver) { return ScriptFields(static_cast<ObjectHandle>(receiver)); }

QRV_METHOD(ScriptInit) {
    // The root class sets up its part of the object before the fields here get their values. The
    // index handles must start as null, since null is what makes the first use build them.
    MethodOfClassId(0, kRootClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    ScriptObject* fields = FieldsOf(receiver);
    fields->scriptText = nullptr;
    fields->functionIndex = nullptr;
    fields->messageIndex = nullptr;
    fields->structureIndex = nullptr;
    fields->useCount = 0;
    fields->disposePending = 0;
    fields->ownerReference = ObjectRef{kPartKindNone, 0, 0, 0, 0, nullptr};
    fields->owner = nullptr;
    return 0;
}

QRV_METHOD(ScriptDispose) {
    ScriptObject* fields = FieldsOf(receiver);
    // A script in use is not freed. The request is only noted in disposePending, and text and
    // indexes stay valid for the running handler.
    if (fields->useCount != 0) {
        fields->disposePending = 1;
        return 0;
    }
    FreeIndexes(fields);
    if (fields->scriptText != nullptr) FreeHandle(fields->scriptText);
    fields->scriptText = nullptr;
    // The inherited dispose comes last, when the handles held in the fields are already gone;
    // fields must not be used after it.
    return MethodOfClassId(0, kRootClassCode, msgDispose)(receiver, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}

// (text handle): 1 when taken, 0 when too long or out of memory.
QRV_METHOD(ScriptSetText) {
    Handle source = reinterpret_cast<Handle>(a1);
    const int32_t size = source != nullptr ? HandleSize(source) : 0;
    const auto* bytes = size > 0 ? static_cast<const uint8_t*>(HandleData(source)) : nullptr;
    // Stored text ends with a return. Five bytes without one become six, with the return at index
    // 5; five bytes that end in one stay five. A null or empty source becomes a single return.
    const bool addReturn = size == 0 || bytes[size - 1] != '\r';
    const int32_t total = size + (addReturn ? 1 : 0);
    // The limit counts the added return, so a text of exactly the limit fits only if it already
    // ends in one.
    if (total > kScriptTextLimit) return 0;
    ScriptObject* fields = FieldsOf(receiver);
    if (fields->useCount != 0) return 0;  // a running text must not move
    if (fields->scriptText == nullptr) {
        Handle text = AllocateHandle(total);
        if (text == nullptr) return 0;
        FieldsOf(receiver)->scriptText = text;
    } else if (ResizeHandle(fields->scriptText, total) != 0) {
        return 0;
    }
    // Allocating or resizing may have moved things, so the fields, the text and the source bytes
    // are all fetched afresh; the earlier bytes pointer is not used for the copy.
    fields = FieldsOf(receiver);
    auto* text = static_cast<uint8_t*>(HandleData(fields->scriptText));
    if (size > 0) std::memcpy(text, HandleData(source), static_cast<size_t>(size));
    text[total - 1] = '\r';
    // The indexes hold offsets into the old text, so they are dropped and rebuilt on the next
    // request.
    FreeIndexes(fields);
    HeaderOf(static_cast<ObjectHandle>(receiver))->modified = 1;
    return 1;
}

QRV_METHOD(ScriptGetText) {
    Handle out = reinterpret_cast<Handle>(a1);
    if (out == nullptr) return 0;
    Handle text = FieldsOf(receiver)->scriptText;
    // A script without text empties the caller's handle, so no old contents are left in it.
    if (text == nullptr) {
        ResizeHandle(out, 0);
        return 0;
    }
    CopyHandleInto(text, out);
    return HandleSize(out);
}

// (name, "on" flag): the handler's body offset, -1 when none.
QRV_METHOD(ScriptFind) {
    ObjectHandle script = static_cast<ObjectHandle>(receiver);
    if (FieldsOf(receiver)->scriptText == nullptr) return -1;
    Handle index = nullptr;
    // Building the index can raise a failure. It is caught here and turned into -1, the same
    // answer as for a missing handler. A zero flag selects the functions, any other value the
    // messages.
    if (RunProtected([&] { index = ScriptHandlerIndex(script, a2 == 0); }) != 0) return -1;
    const int32_t found = FindHandlerEntry(index, reinterpret_cast<const uint8_t*>(a1));
    if (found < 0) return -1;
    HandlerIndexEntry entry{};
    DynArrayGet(index, found, &entry);
    // The entry's error code is not looked at, so a handler with a missing "end" is found as well.
    return entry.bodyOffset;
}

QRV_METHOD(ScriptSetOwner) {
    ObjectRef ref{};
    MakeObjectRef(reinterpret_cast<ObjectHandle>(a1), ref);
    FieldsOf(receiver)->ownerReference = ref;
    FieldsOf(receiver)->owner = reinterpret_cast<ObjectHandle>(a1);
    return 0;
}

QRV_METHOD(ScriptGetOwner) {
    // Works on a copy of the reference, because resolving can update it and may move this object's
    // data. The copy and the owner are then written back through freshly fetched fields. A
    // reference of kind kPartKindNone is not resolved: its cached object is the answer, which is
    // null after ScriptInit.
    ObjectRef ref = FieldsOf(receiver)->ownerReference;
    ObjectHandle owner = ref.kind == kPartKindNone ? ref.cachedObject : ResolveObjectRef(ref);
    FieldsOf(receiver)->ownerReference = ref;
    FieldsOf(receiver)->owner = owner;
    return reinterpret_cast<intptr_t>(owner);
}

QRV_METHOD(ScriptObjectSize) {
    const ScriptObject* fields = FieldsOf(receiver);
    intptr_t size = static_cast<intptr_t>(sizeof(ScriptObject));
    size += HandleSize(fields->scriptText) + HandleSize(fields->functionIndex) + HandleSize(fields->messageIndex) +
            HandleSize(fields->structureIndex);
    return size;
}

}  // namespace

ScriptObject* ScriptFields(ObjectHandle script) { return static_cast<ScriptObject*>(HandleData(script)); }

int32_t FindHandlerEntry(Handle index, const uint8_t* name) {
    const int32_t count = DynArrayCount(index);
    // Entries stand in text order and the search goes from the front, so when a script defines the
    // same handler twice, the first one wins.
    for (int32_t i = 0; i < count; ++i) {
        HandlerIndexEntry entry{};
        DynArrayGet(index, i, &entry);
        const auto* entryName = static_cast<const uint8_t*>(HandleData(entry.name));
        // The lengths first: a stored name is only as long as itself.
        if (entryName[0] == name[0] && std::memcmp(entryName + 1, name + 1, name[0]) == 0) return i;
    }
    return -1;
}

Handle ScriptText(ObjectHandle script) { return script != nullptr ? ScriptFields(script)->scriptText : nullptr; }

// The handle returned stays the script's property. Setting a new text or disposing of the script
// frees it, so callers must not keep it across either.
Handle ScriptHandlerIndex(ObjectHandle script, bool functions) {
    if (ScriptFields(script)->scriptText == nullptr) return nullptr;
    // A text without handlers still gets two empty, non-null arrays, so it is scanned once and not
    // on each request.
    if (ScriptFields(script)->messageIndex == nullptr) BuildHandlerIndex(script);
    return functions ? ScriptFields(script)->functionIndex : ScriptFields(script)->messageIndex;
}

Handle ScriptStructureIndex(ObjectHandle script) {
    if (ScriptFields(script)->scriptText == nullptr) return nullptr;
    // The handler index is made first, then the structure index. BuildStructureIndex returns
    // nothing used here; its result is read back from the field.
    if (ScriptFields(script)->messageIndex == nullptr) BuildHandlerIndex(script);
    if (ScriptFields(script)->structureIndex == nullptr) BuildStructureIndex(script);
    return ScriptFields(script)->structureIndex;
}

ClassRecord* RegisterScriptClass() {
    // The class may already exist, so the record is reused and only completed. Its instance size
    // is raised if needed, because NewObject must leave room for all of ScriptObject; a larger
    // size is kept.
    ClassRecord* record = LookUpClass(kScriptClassCode);
    if (record == nullptr) {
        record = CreateClass(kScriptClassCode, kRootClassCode, sizeof(ClassRecord), 8, sizeof(ScriptObject));
    } else if (record->instanceSize < sizeof(ScriptObject)) {
        record->instanceSize = sizeof(ScriptObject);
    }
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, ScriptInit},
        {msgDispose, ScriptDispose},
        {msgSetScriptText, ScriptSetText},
        {msgGetScriptText, ScriptGetText},
        {msgFind, ScriptFind},
        {msgSetScriptOwner, ScriptSetOwner},
        {msgGetScriptOwner, ScriptGetOwner},
        {msgGetObjectSize, ScriptObjectSize},
    };
    for (const auto& method : methods) {
        // Stops at the first method that cannot be added; those before it stay in the record.
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}

ObjectHandle NewPartScriptObject(ObjectHandle owner) {
    ClassRecord* record = LookUpClass(kScriptClassCode);
    // A record alone does not prove that the methods are there, so one of them is looked up and
    // compared with the function here. If it differs, the class is registered again.
    if ((record == nullptr || LookUpMethod(record, msgGetScriptOwner) != &ScriptGetOwner) &&
        RegisterScriptClass() == nullptr) {
        return nullptr;
    }
    ObjectHandle script = NewObject(kScriptClassCode);
    // The owner is set by message after the object exists; before that ScriptInit has left it as
    // none. Null comes back when the class or the object could not be made.
    if (script != nullptr) Send(script, msgSetScriptOwner, owner);
    return script;
}
