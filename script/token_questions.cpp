// script/token_questions.cpp: questions about the current token, and the
// helpers that consume a word or a token only when it is the one asked for.
#include "core/failure.h"
#include "core/pascal_string.h"
#include "script/script_internal.h"

// Tests the current token and consumes it only on a match. The questions read CurrentToken and
// change nothing; NextToken is called only by ScannerAcceptWord and AcceptToken, so after a false
// answer the same token can be tried as something else. ExpectWord and ExpectToken build on those
// two and raise the caller's error instead of answering false.
int16_t GetTokenType() { return CurrentToken().type; }
int16_t GetTokenLength() { return CurrentToken().length; }
intptr_t GetTokenValue() { return CurrentToken().value; }
uint8_t* GetTokenText() { return CurrentToken().text; }

bool TokenIsPlainWord() { return CurrentToken().type == kTokenWord; }
bool TokenIsReservedWord() { return CurrentToken().isReserved != 0; }
bool TokenIsNumber() { return CurrentToken().type == kTokenInteger || CurrentToken().type == kTokenReal; }
bool TokenIsSymbol() { return !TokenIsPlainWord() && !TokenIsReservedWord() && !TokenIsNumber(); }

// The type is tested before the text, so a token of another type with the same letters does not
// match.
bool TokenIsWord(const uint8_t* word) { return TokenIsPlainWord() && EqualPascal(CurrentToken().text, word); }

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

// Checks without consuming: the line end is still the current token afterwards.
void ExpectLineEnd() {
    if (CurrentToken().type != kTokenLineEnd) RaiseFailure(kScriptErrorSyntax);
}

void ExpectLineEndOrElse() {
    const int16_t type = CurrentToken().type;
    if (type != kTokenLineEnd && type != kTokenElse) RaiseFailure(kScriptErrorSyntax);
}
