// script/handlers/handler_frame.cpp: handler frames and their scopes.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/files/files.h"
#include "core/objects/object.h"
#include "core/lists/record_list.h"
#include "core/selectors.h"
#include "script/script_internal.h"

namespace {

// Builds, scopes and tears down the frame that running handlers share. NewHandlerFrame allocates
// the lists it holds; PushScope sets the current variable table and name aside and starts fresh
// ones, and PopScope brings the last saved pair back. Pushes and pops therefore have to pair up.
// DisposeHandlerFrame unwinds scopes still open, closes files and then frees what the frame owns.
constexpr int16_t kScopeGrowth = 8;
constexpr int16_t kParameterGrowth = 2;
constexpr int16_t kPushedCardGrowth = 1;

// NewDynArray is given element sizes divided by two, so an odd size would lose its last byte.
static_assert(sizeof(SavedScope) % 2 == 0 && sizeof(Handle) % 2 == 0 && sizeof(PushedCard) % 2 == 0);

HandlerFrame* FrameOf(Handle frame) { return static_cast<HandlerFrame*>(HandleData(frame)); }

void FreeIfAny(Handle handle) {
    if (handle != nullptr) FreeHandle(handle);
}

}  // namespace

// A null argument makes the frame create a variable table and own it; a table passed in stays the
// caller's and survives the frame.
Handle NewHandlerFrame(ObjectHandle variables) {
    Handle frame = AllocateClearedHandle(sizeof(HandlerFrame));
    if (frame == nullptr) return nullptr;
    uint8_t ownsVariables = 0;
    if (variables == nullptr) {
        variables = NewObject(kVariableTableClassCode);
        ownsVariables = 1;
    }
    Handle savedScopes = NewDynArray(sizeof(SavedScope) / 2, kScopeGrowth);
    Handle parameterStack = NewDynArray(sizeof(Handle) / 2, kParameterGrowth);
    Handle chunkList = NewChunkList();
    Handle openFiles = NewRecordList(sizeof(OpenScriptFile));
    Handle pushedCards = NewDynArray(sizeof(PushedCard) / 2, kPushedCardGrowth);
    // Fetched only after the allocations above, which may move memory and leave an earlier pointer
    // stale.
    HandlerFrame* fields = FrameOf(frame);
    fields->name[0] = 0;
    fields->localVariables = variables;
    fields->ownsLocalVariables = ownsVariables;
    fields->savedScopes = savedScopes;
    fields->currentScript = nullptr;
    fields->parameterStack = parameterStack;
    fields->chunkList = chunkList;
    fields->textContainer = SharedTextContainer();
    fields->openFiles = openFiles;
    fields->pushedCards = pushedCards;
    // A new frame has no target: the message path gives it the part each
    // message is sent to.
    fields->target = ObjectRef{kPartKindNone, 0, 0, 0, 0, nullptr};
    return frame;
}

void DisposeHandlerFrame(Handle frame) {
    if (frame == nullptr) return;
    // Popping first brings back the table the frame began with, the one ownsLocalVariables speaks
    // of. With a caller's table A and scopes B and C pushed on it, C and B are disposed here and A
    // is left alone.
    while (PopScope(frame, nullptr)) {
    }
    CloseFrameFiles(frame);
    HandlerFrame fields = *FrameOf(frame);
    FreeIfAny(fields.savedScopes);
    if (fields.ownsLocalVariables != 0 && fields.localVariables != nullptr) Send(fields.localVariables, msgDispose);
    // Lists remain here when handlers did not pop them; freeing the array alone would leak them.
    const int32_t parameterLists = DynArrayCount(fields.parameterStack);
    for (int32_t index = 0; index < parameterLists; ++index) {
        Handle parameters = nullptr;
        DynArrayGet(fields.parameterStack, index, &parameters);
        if (parameters != nullptr) DisposeValueList(parameters);
    }
    FreeIfAny(fields.parameterStack);
    FreeIfAny(fields.chunkList);
    if (fields.openFiles != nullptr) DisposeRecordList(fields.openFiles);
    FreeIfAny(fields.pushedCards);
    FreeHandle(frame);
}

void CloseFrameFiles(Handle frame) {
    if (frame == nullptr) return;
    Handle files = FrameOf(frame)->openFiles;
    for (int16_t slot = RecordListFirst(files); slot != -1; slot = RecordListNext(files, slot)) {
        OpenScriptFile file{};
        // A file that will not close is forgotten all the same: nothing
        // could reach it again.
        if (RecordListGet(files, slot, &file)) CloseFileHandle(file.dosHandle);
    }
    if (files != nullptr) ClearRecordList(files);
}

// On failure the frame is unchanged: its fields are switched only once the new table exists and
// the old scope is saved.
bool PushScope(Handle frame) {
    SavedScope scope{};
    scope.variables = FrameOf(frame)->localVariables;
    std::memcpy(scope.name, FrameOf(frame)->name, FrameOf(frame)->name[0] + 1u);
    ObjectHandle variables = NewObject(kVariableTableClassCode);
    if (variables == nullptr) return false;
    if (DynArrayAppend(FrameOf(frame)->savedScopes, &scope) < 0) {
        Send(variables, msgDispose);
        return false;
    }
    FrameOf(frame)->localVariables = variables;
    FrameOf(frame)->name[0] = 0;
    return true;
}

bool PopScope(Handle frame, uint8_t* restoredName) {
    SavedScope scope;
    if (DynArrayCount(FrameOf(frame)->savedScopes) == 0 || !DynArrayPop(FrameOf(frame)->savedScopes, &scope)) {
        return false;
    }
    // The frame lets go of the ended table before that table is disposed, so it does not point at
    // a dead object meanwhile.
    ObjectHandle ended = FrameOf(frame)->localVariables;
    FrameOf(frame)->localVariables = scope.variables;
    std::memcpy(FrameOf(frame)->name, scope.name, scope.name[0] + 1u);
    if (restoredName != nullptr) std::memcpy(restoredName, scope.name, scope.name[0] + 1u);
    if (ended != nullptr) Send(ended, msgDispose);
    return true;
}
