// script/chunks/chunk_parse.cpp: reading chunk expressions from the script into
// chunk lists.
#include <cstdint>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "script/script_internal.h"

namespace {

const uint8_t kThe[] = {3, 't', 'h', 'e'};
const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kIn[] = {2, 'i', 'n'};
const uint8_t kTo[] = {2, 't', 'o'};

// "first" to "tenth", "last", "middle" and "any": their value.
bool ReadOrdinal(int32_t* value) {
    const int16_t type = GetTokenType();
    if (type > kTokenTenth || type < kTokenAny) return false;
    *value = static_cast<int32_t>(GetTokenValue());
    NextToken();
    return true;
}

int32_t NotBelowZero(int32_t number) { return number < 0 ? 0 : number; }

// Whether ParseChunk could read anything at the current token: "the", an
// ordinal, or a chunk word.
bool MayStartChunk() {
    const int16_t type = GetTokenType();
    if (type <= kTokenTenth && type >= kTokenAny) return true;
    return TokenIsPlainWord() && (TokenIsWord(kThe) || FindChunkName(GetTokenText()) >= 0);
}

}  // namespace

int32_t ReadChunkNumber(bool evaluating) {
    // Inside an expression the pending left operand waits on the stack
    // while the number is evaluated.
    const int32_t depth = EvaluatorStackDepth();
    if (evaluating) PushSecondOperand();
    Handle chunkList = nullptr;
    int32_t number = 0;
    const int16_t code = RunProtected([&] {
        RequireExpression(chunkList);
        // A number too large for an integer counts as the largest one.
        ScriptValue* value = GetAccumulatorValue();
        if (!SlotIsNumeric(value)) RaiseFailure(kScriptErrorNotInteger);
        number = SlotToIntegerInRange(value, -INT32_MAX, INT32_MAX);
    });
    DisposeChunkList(chunkList);
    if (evaluating) PopSecondOperandPushedAt(depth);
    if (code != 0) ReraiseFailure();
    return number;
}

int16_t ParseChunk(ChunkDescriptor* chunk, bool evaluating) {
    ScannerState before;
    SaveScanner(&before);
    AcceptWord(kThe);
    int32_t ordinal = 0;
    const bool hasOrdinal = ReadOrdinal(&ordinal);
    const int16_t chunkName = TokenIsPlainWord() ? FindChunkName(GetTokenText()) : -1;
    if (chunkName < 0) {
        RestoreScanner(before);
        return kNoChunk;
    }
    const int16_t dimension = ChunkNameDimension(chunkName);
    if (hasOrdinal && dimension == 2) RaiseFailure(kScriptErrorChunkDimension);
    *chunk = ChunkDescriptor{chunkName, dimension, 0, 0, 0, 0};
    NextToken();
    if (hasOrdinal) {
        chunk->start = ordinal;
        chunk->end = ordinal;
    } else if (dimension == 1) {
        chunk->start = NotBelowZero(ReadChunkNumber(evaluating));
        chunk->end = AcceptWord(kTo) ? NotBelowZero(ReadChunkNumber(evaluating)) : chunk->start;
    } else if (dimension == 2) {
        chunk->start = NotBelowZero(ReadChunkNumber(evaluating));
        ExpectToken(kTokenComma, kScriptErrorNotPoint);
        chunk->start2 = NotBelowZero(ReadChunkNumber(evaluating));
        chunk->end = chunk->start;
        chunk->end2 = chunk->start2;
        if (AcceptWord(kTo)) {
            chunk->end = NotBelowZero(ReadChunkNumber(evaluating));
            ExpectToken(kTokenComma, kScriptErrorNotPoint);
            chunk->end2 = NotBelowZero(ReadChunkNumber(evaluating));
        }
    }
    return AcceptWord(kOf) || AcceptWord(kIn) ? kChunkThenOf : kChunkAlone;
}

Handle ParseChunkList(Handle chunkList, bool ofRequired, bool evaluating) {
    // Most operands start no chunk: they are let through before any trial.
    if (!MayStartChunk()) return chunkList;
    const bool isMadeHere = chunkList == nullptr;
    Handle list = chunkList;
    const int16_t code = RunProtected([&] {
        while (true) {
            ChunkDescriptor chunk;
            const int16_t answer = ParseChunk(&chunk, evaluating);
            if (answer == kNoChunk) return;
            if (answer == kChunkAlone && ofRequired) RaiseFailure(kScriptErrorExpectedIn);
            if (list == nullptr) list = NewChunkList();
            AppendChunk(list, chunk);
            if (answer == kChunkAlone) return;
        }
    });
    if (code != 0) {
        if (isMadeHere && list != nullptr) FreeHandle(list);
        RaiseFailure(code);
    }
    return list;
}
