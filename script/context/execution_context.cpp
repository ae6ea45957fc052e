// script/context/execution_context.cpp: the execution context class 'CTXT'. The
// first frame's base table is the global table itself; every handler scope
// starts with an empty table; a pushed frame has a base table of its own.
#include <cstring>
#include <utility>

#include "core/numbers/intl_records.h"
#include "core/objects/object.h"
#include "core/lists/record_list.h"
#include "core/selectors.h"
#include "script/script_internal.h"

namespace {

// Keeps the script engine's running state in one object: the current handler frame, the frames it
// displaced and the global variables. Variable messages to the context are passed on to the
// current frame's local table or to the global table, so the same message reaches different
// variables as scopes and frames come and go. A handler is entered by setting the message name and
// then sending the begin message; the end message brings the earlier name back. The class must be
// registered before the start, which creates an object of it.
constexpr uint16_t kContextMethodHint = 11;

struct ContextObject {
    RootHeader root;
    ObjectHandle globalVariables;  // the 'VAR ' table of the globals
    Handle currentFrame;
    Handle savedFrames;            // RecordList of frame handles, the last pushed last
    PascalString messageName;
    PascalString findText;         // the script editor's find dialog
    PascalString replaceText;
    uint8_t findOption1;
    uint8_t findOption2;
    uint8_t findOption3;
};

// The class-wide data: the one text container of every frame.
struct ContextClassData {
    ObjectHandle textContainer;
};

// Set once the object is fully created, so code running during its creation still sees no context;
// cleared by its own dispose method.
ObjectHandle gContext = nullptr;
Handle gIntlFormat = nullptr;
Handle gIntlNames = nullptr;

// The pointer goes straight into the handle's block. Fetch it again after a call that may allocate
// or send messages, as the methods below do, rather than keeping it across the call.
ContextObject* ContextOf(void* receiver) {
    return static_cast<ContextObject*>(HandleData(static_cast<ObjectHandle>(receiver)));
}

HandlerFrame* FrameFields(Handle frame) { return static_cast<HandlerFrame*>(HandleData(frame)); }

// Needs a current frame: neither the context nor the frame is checked for null here.
ObjectHandle LocalTable(void* receiver) { return FrameFields(ContextOf(receiver)->currentFrame)->localVariables; }

QRV_METHOD(ContextInit) {
    MethodOfClassId(0, kRootClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    // Table, list and frame are made before the object's fields are touched, so no field pointer
    // is held while memory is being allocated.
    ObjectHandle globals = NewObject(kVariableTableClassCode);
    Handle savedFrames = NewRecordList(sizeof(Handle));
    // Handing over the globals makes them the first frame's base table. The frame therefore does
    // not own that table, and ContextDispose has to dispose it.
    Handle frame = NewHandlerFrame(globals);
    ContextObject* context = ContextOf(receiver);
    context->globalVariables = globals;
    context->savedFrames = savedFrames;
    context->currentFrame = frame;
    context->messageName[0] = 0;
    context->findText[0] = 0;
    context->replaceText[0] = 0;
    context->findOption1 = 1;
    context->findOption2 = 0;
    context->findOption3 = 0;
    return 0;
}

QRV_METHOD(ContextDispose) {
    ContextObject* context = ContextOf(receiver);
    Handle frame = context->currentFrame;
    if (frame != nullptr) {
        // Ends the scopes of the current frame only; those of the frames beneath end when each is
        // disposed.
        while (PopScope(frame, nullptr)) {
        }
    }
    // Stops at the bottom frame, because popping answers 0 once no saved frame is left. That last
    // frame is disposed separately below.
    while (Send(static_cast<ObjectHandle>(receiver), msgPopHandlerFrame) != 0) {
    }
    context = ContextOf(receiver);
    if (context->savedFrames != nullptr) DisposeRecordList(context->savedFrames);
    DisposeHandlerFrame(context->currentFrame);
    ObjectHandle globals = context->globalVariables;
    // The fields are cleared before the globals get their dispose message, so nothing run by it
    // can find the freed frame through the context.
    context->savedFrames = nullptr;
    context->currentFrame = nullptr;
    context->globalVariables = nullptr;
    if (globals != nullptr) Send(globals, msgDispose);
    if (gContext == receiver) gContext = nullptr;
    // The root class goes last, after the final use of the context's own fields.
    return MethodOfClassId(0, kRootClassCode, msgDispose)(receiver, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}

QRV_METHOD(ContextBeginScope) {
    Handle frame = ContextOf(receiver)->currentFrame;
    if (!PushScope(frame)) return 0;
    // PushScope leaves the frame's name empty, so the name set beforehand with
    // SetContextMessageName is filled in now. The count is the length byte plus the text: a name
    // of 7 characters copies 8 bytes.
    std::memcpy(FrameFields(frame)->name, ContextOf(receiver)->messageName, ContextOf(receiver)->messageName[0] + 1u);
    return 1;
}

QRV_METHOD(ContextEndScope) {
    PascalString restored;
    // With no scope begun the answer is 0 and the message name stays as it was.
    if (!PopScope(ContextOf(receiver)->currentFrame, restored)) return 0;
    std::memcpy(ContextOf(receiver)->messageName, restored, restored[0] + 1u);
    return 1;
}

// (name): 1 declared or already that global, 0 a different local.
QRV_METHOD(ContextDeclareGlobal) {
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    Handle valueArray = nullptr;
    int32_t valueIndex = 0;
    // The lookup yields the place of the global's value, not the value itself. The alias then ties
    // the local name to that same place, so a later put through the local name changes the global.
    if (Send(ContextOf(receiver)->globalVariables, msgLookupVariable, name, &valueArray, &valueIndex) == 0) return 0;
    return Send(LocalTable(receiver), msgDeclareAlias, name, valueArray, valueIndex);
}

// The local table is looked up afresh for each message, so nothing here has to be updated when a
// scope begins or ends.
QRV_METHOD(ContextIsLocal) { return Send(LocalTable(receiver), msgFindVariableName, a1, a2); }

QRV_METHOD(ContextPutVariable) { return Send(LocalTable(receiver), msgPutVariable, a1, a2, a3, a4); }

QRV_METHOD(ContextGetVariable) { return Send(LocalTable(receiver), msgGetVariable, a1, a2, a3, a4, a5); }

QRV_METHOD(ContextGetVariableAt) { return Send(LocalTable(receiver), msgGetVariableAt, a1, a2, a3); }

QRV_METHOD(ContextPutGlobal) {
    // Goes past the frames, so a local variable of the same name is neither read nor changed.
    return Send(ContextOf(receiver)->globalVariables, msgPutVariable, a1, a2, a3, a4);
}

QRV_METHOD(ContextGetGlobal) {
    return Send(ContextOf(receiver)->globalVariables, msgGetVariable, a1, a2, a3, a4, a5);
}

QRV_METHOD(ContextPushFrame) {
    // The null table gives the new frame a base table of its own, which keeps its variables apart
    // from the globals and from the frame it displaces.
    Handle frame = NewHandlerFrame(nullptr);
    if (frame == nullptr) return 0;
    Handle current = ContextOf(receiver)->currentFrame;
    if (RecordListInsert(ContextOf(receiver)->savedFrames, &current, 1, -1) < 0) {
        // The current frame has not been replaced yet, so disposing the new one leaves the context
        // as it was before the message.
        DisposeHandlerFrame(frame);
        return 0;
    }
    ContextOf(receiver)->currentFrame = frame;
    return 1;
}

QRV_METHOD(ContextPopFrame) {
    Handle savedFrames = ContextOf(receiver)->savedFrames;
    const int16_t last = RecordListLast(savedFrames);
    Handle below = nullptr;
    // An empty list gives a last slot below 0, and the bottom frame stays current. The saved
    // handle is read out before its record is removed.
    if (last < 0 || !RecordListGet(savedFrames, last, &below)) return 0;
    RecordListRemove(savedFrames, last);
    DisposeHandlerFrame(ContextOf(receiver)->currentFrame);
    ContextOf(receiver)->currentFrame = below;
    return 1;
}

// The class data lies directly behind the ClassRecord, which is why the record size given to
// CreateClass is the sum of both.
ContextClassData* ClassDataOf(ClassRecord* record) {
    return reinterpret_cast<ContextClassData*>(reinterpret_cast<uint8_t*>(record) + sizeof(ClassRecord));
}

}  // namespace

ClassRecord* RegisterExecutionContextClass() {
    ClassRecord* record = CreateClass(kExecutionContextClassCode, kRootClassCode,
                                      sizeof(ClassRecord) + sizeof(ContextClassData), kContextMethodHint,
                                      sizeof(ContextObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, ContextInit},
        {msgDispose, ContextDispose},
        {msgBeginHandlerScope, ContextBeginScope},
        {msgEndHandlerScope, ContextEndScope},
        {msgDeclareGlobal, ContextDeclareGlobal},
        {msgIsLocalVariable, ContextIsLocal},
        {msgPutVariable, ContextPutVariable},
        {msgGetVariable, ContextGetVariable},
        {msgGetVariableAt, ContextGetVariableAt},
        {msgPutGlobalVariable, ContextPutGlobal},
        {msgGetGlobalVariable, ContextGetGlobal},
        {msgPushHandlerFrame, ContextPushFrame},
        {msgPopHandlerFrame, ContextPopFrame},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    // Needs the text container class to be registered already. It is made only after every method
    // was added, so a failed registration leaves no container behind.
    ObjectHandle textContainer = NewObject(kTextContainerClassCode);
    ClassDataOf(record)->textContainer = textContainer;
    SetRunningTextContainer(textContainer);
    return record;
}

ObjectHandle SharedTextContainer() {
    ClassRecord* record = LookUpClass(kExecutionContextClassCode);
    // The size check keeps the read inside the record if the class was registered without room for
    // this data.
    if (record == nullptr || record->recordSize < sizeof(ClassRecord) + sizeof(ContextClassData)) return nullptr;
    return ClassDataOf(record)->textContainer;
}

ObjectHandle ExecutionContext() { return gContext; }

void StartExecutionContext() {
    gContext = NewObject(kExecutionContextClassCode);
    // The engine's own copies, for its date and time texts.
    for (auto [which, copy] : {std::pair{kIntlFormat, &gIntlFormat}, std::pair{kIntlNames, &gIntlNames}}) {
        // A repeated start frees the earlier copy first. The clone is a separate block, so the
        // engine's copy is not the settings record itself.
        if (*copy != nullptr) FreeHandle(*copy);
        Handle record = IntlSettingsRecord(which);
        *copy = record != nullptr ? CloneHandle(record) : nullptr;
    }
    SetTokenType(kTokenNone);
    InitAccumulator();
}

void DisposeExecutionContext() {
    if (gContext != nullptr) Send(gContext, msgDispose);
    // The dispose method has normally cleared this already; a second shutdown finds null and sends
    // nothing.
    gContext = nullptr;
}

Handle ScriptIntlFormat() { return gIntlFormat; }
Handle ScriptIntlNames() { return gIntlNames; }

Handle CurrentHandlerFrame() {
    if (gContext == nullptr) return nullptr;
    return ContextOf(gContext)->currentFrame;
}

bool FindLocalVariableSlot(const uint8_t* name, VariableSlot* out) {
    if (gContext == nullptr) return false;
    ObjectHandle table = LocalTable(gContext);
    return table != nullptr && FindVariableSlot(table, name, out);
}

ObjectHandle GlobalVariableTable() {
    if (gContext == nullptr) return nullptr;
    return ContextOf(gContext)->globalVariables;
}

Handle FrameChunkList() {
    Handle frame = CurrentHandlerFrame();
    return frame != nullptr ? FrameFields(frame)->chunkList : nullptr;
}

ObjectHandle FrameTextContainer() {
    Handle frame = CurrentHandlerFrame();
    // Without a frame the shared container is still given, unlike the chunk list, which is then
    // null.
    return frame != nullptr ? FrameFields(frame)->textContainer : SharedTextContainer();
}

const uint8_t* ContextMessageName() {
    static const uint8_t kNoName[1] = {0};
    // The result points into the context object and is no copy: a later SetContextMessageName or
    // scope end changes the text behind it.
    return gContext != nullptr ? ContextOf(gContext)->messageName : kNoName;
}

void SetContextMessageName(const uint8_t* name) {
    if (gContext == nullptr) return;
    // The name must be a valid Pascal string, as its length byte alone decides how much is copied.
    std::memcpy(ContextOf(gContext)->messageName, name, name[0] + 1u);
}
