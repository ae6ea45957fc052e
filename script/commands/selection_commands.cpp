// script/commands/selection_commands.cpp: select. The player keeps no selection of
// objects, only of text: a chunk of a field on the current card, which the
// card is told to make the selected part first when the field is editable.
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/commands/input_commands.h"
#include "script/script_internal.h"

namespace {

const uint8_t kText[] = {4, 't', 'e', 'x', 't'};
const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kIn[] = {2, 'i', 'n'};

constexpr intptr_t kSelectWhole = 0;
constexpr intptr_t kSelectAfter = 1;
constexpr intptr_t kSelectBefore = 2;

bool HasChunks(Handle chunkList) { return DynArrayCount(chunkList) > 0; }

// The operand's text, with a return after it, read as the chunk
// expression and the object: select the value of x.
ObjectHandle ReadPhrasesFromOperand(Handle& chunkList) {
    EvaluateOperand();
    Handle text = AllocateHandle(0);
    ObjectHandle object = nullptr;
    ScannerState saved;
    SaveScanner(&saved);
    const int16_t code = RunProtected([&] {
        ValueToTextInto(GetAccumulatorValue(), text);
        const uint8_t cr = '\r';
        AppendBytes(&cr, text, 1);
        ScanTextFrom(static_cast<const uint8_t*>(HandleData(text)), HandleSize(text));
        chunkList = ParseChunkList(chunkList, true, true);
        if (HasChunks(chunkList)) object = ParseObjectReference();
    });
    RestoreScanner(saved);
    FreeHandle(text);
    if (code != 0) ReraiseFailure();
    return object;
}

void SelectChunkOf(ObjectHandle object, Handle& chunkList, intptr_t position) {
    ObjectHandle card = CurrentCard();
    if (object == nullptr) {
        RaiseFailure(kScriptErrorNoSuchObject);
        return;
    }
    // A field elsewhere than on the current card is left alone.
    if (card == nullptr || GetParentPart(object) != card) return;
    if (!RespondsTo(object, msgSelectChunk)) {
        RaiseFailure(kScriptErrorNoFieldSelected);
        return;
    }
    ObjectHandle selecting = object;
    if (Send(object, msgIsEditable) != 0) {
        auto* holder = reinterpret_cast<ObjectHandle>(Send(card, msgSetSelectedPart, object));
        if (holder != nullptr && holder != object) {
            // Another part takes the selection: all of its text.
            selecting = holder;
            if (chunkList != nullptr) FreeHandle(chunkList);
            chunkList = nullptr;
        }
    }
    if (Send(selecting, msgSelectChunk, chunkList, position) != 0 && RespondsTo(selecting, msgSelectionChanged)) {
        SendWhileInUse(selecting, msgSelectionChanged);
    }
}

}  // namespace

// select object | empty | [before | after] text of object |
// [before | after] chunk of object
intptr_t SelectCommand(intptr_t) {
    NextToken();
    const int16_t start = GetTokenType();
    if (start != kTokenBefore && start != kTokenAfter && start != kTokenEmpty) {
        if (ParseObjectReference() != nullptr) {
            ExpectLineEnd();
            SetResult(nullptr);
            return 0;
        }
    }
    if (AcceptToken(kTokenEmpty)) {
        ExpectLineEnd();
        ObjectHandle card = CurrentCard();
        if (card != nullptr) Send(card, msgSetSelectedPart, nullptr);
        SetResult(nullptr);
        return 0;
    }
    intptr_t position = kSelectWhole;
    if (AcceptToken(kTokenBefore)) {
        position = kSelectBefore;
    } else if (AcceptToken(kTokenAfter)) {
        position = kSelectAfter;
    }
    Handle chunkList = nullptr;
    const int16_t code = RunProtected([&] {
        ObjectHandle object = nullptr;
        if (ScannerAcceptWord(kText)) {
            if (!ScannerAcceptWord(kOf) && !ScannerAcceptWord(kIn)) RaiseFailure(kScriptErrorExpectedIn);
            object = ParseObjectReference();
        } else {
            chunkList = ParseChunkList(nullptr, true, true);
            if (HasChunks(chunkList)) {
                object = ParseObjectReference();
            } else {
                object = ReadPhrasesFromOperand(chunkList);
                if (!HasChunks(chunkList)) RaiseFailure(kScriptErrorNoSuchObject);
            }
        }
        SelectChunkOf(object, chunkList, position);
    });
    if (chunkList != nullptr) FreeHandle(chunkList);
    if (code != 0) ReraiseFailure();
    SetResult(nullptr);
    return 0;
}
