// script/expressions/token_questions.cpp: questions about the current token, and the
// helpers that consume a word or a token only when it is the one asked for.
#include "core/memory/failure.h"
#include "core/bytes/pascal_string.h"
#include "script/script_internal.h"

bool TokenIsNumber() { return CurrentToken().type == kTokenInteger || CurrentToken().type == kTokenReal; }
bool TokenIsSymbol() { return !TokenIsPlainWord() && !TokenIsReservedWord() && !TokenIsNumber(); }

bool ScannerAcceptWord(const uint8_t* word) {
    if (!TokenIsWord(word)) return false;
    NextToken();
    return true;
}

void ExpectWord(const uint8_t* word, int16_t error) {
    if (!ScannerAcceptWord(word)) RaiseFailure(error);
}

bool AcceptToken(int16_t code) {
    if (CurrentToken().type != code) return false;
    NextToken();
    return true;
}

void ExpectToken(int16_t code, int16_t error) {
    if (!AcceptToken(code)) RaiseFailure(error);
}

void ExpectLineEnd() {
    if (CurrentToken().type != kTokenLineEnd) RaiseFailure(kScriptErrorSyntax);
}

void ExpectLineEndOrElse() {
    const int16_t type = CurrentToken().type;
    if (type != kTokenLineEnd && type != kTokenElse) RaiseFailure(kScriptErrorSyntax);
}
