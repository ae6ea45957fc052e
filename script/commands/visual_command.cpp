// script/commands/visual_command.cpp: "visual" and the effect request it shares with
// "unlock screen with". The request waits as the pending effect until the
// next change of card uses it.
#include <initializer_list>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/services/paint_services.h"
#include "script/commands/command_procedures.h"
#include "script/script_internal.h"

namespace {

constexpr int16_t kErrorNoSuchEffect = 49;
constexpr int32_t kDefaultDurationMs = 1500;
// Units that the effect handler's parse call is told apart by.
constexpr intptr_t kParseDirection = 2;

const uint8_t kEffect[] = {6, 'e', 'f', 'f', 'e', 'c', 't'};
const uint8_t kIn[] = {2, 'i', 'n'};
const uint8_t kOn[] = {2, 'o', 'n'};
const uint8_t kVery[] = {4, 'v', 'e', 'r', 'y'};
const uint8_t kFast[] = {4, 'f', 'a', 's', 't'};

bool TokenIsOneOf(std::initializer_list<const char*> words) {
    for (const char* word : words) {
        PascalString pascal;
        CToPascal(word, pascal);
        if (TokenIsWord(pascal)) return true;
    }
    return false;
}

bool AcceptOneOf(std::initializer_list<const char*> words) {
    if (!TokenIsOneOf(words)) return false;
    NextToken();
    return true;
}

// The duration of "in count [unit]", in ms.
int32_t DurationOfCount(int32_t count) {
    if (AcceptOneOf({"secs", "sec", "seconds"})) return count * 1000;
    if (GetTokenType() == kTokenFirst + 1) {  // "second", read as an ordinal
        NextToken();
        return count * 1000;
    }
    if (AcceptOneOf({"msecs", "msec", "millisecond", "milliseconds"})) return count;
    AcceptOneOf({"ticks", "tick"});
    return static_cast<int32_t>(static_cast<double>(count) * 16.67);
}

// The speed words; none leaves the default.
int32_t DurationOfSpeed() {
    if (AcceptWord(kFast)) return 1000;
    if (AcceptOneOf({"slow", "slowly"})) return 2000;
    ScannerState beforeVery;
    SaveScanner(&beforeVery);
    if (AcceptWord(kVery)) {
        if (AcceptWord(kFast)) return 500;
        if (AcceptOneOf({"slow", "slowly"})) return 2500;
        RestoreScanner(beforeVery);
    }
    return kDefaultDurationMs;
}

}  // namespace

void ParseEffectRequest(EffectRequest* request) {
    *request = EffectRequest{};
    request->duration = kDefaultDurationMs;
    EffectHandler handler = nullptr;
    if (GetTokenType() != kTokenWord || !FindEffect(GetTokenText(), &handler)) RaiseFailure(kErrorNoSuchEffect);
    request->handler = handler;
    NextToken();
    if (IsStatementEnd()) return;
    // "up" and "down" are reserved words, read by their text.
    if (TokenIsPlainWord() || (TokenIsReservedWord() && GetTokenType() != kTokenString && !TokenIsNumber())) {
        PascalString word;
        CopyPascal(GetTokenSourceLower(), word, kPascalMaximum);
        const intptr_t direction = handler(0, 0, 0, 0, reinterpret_cast<intptr_t>(word), kParseDirection, 0);
        if (direction != 0) {
            request->parameter = static_cast<int32_t>(direction);
            NextToken();
        }
    }
    if (IsStatementEnd()) return;
    if (AcceptWord(kIn)) {
        request->duration = DurationOfCount(EvaluateInteger());
    } else {
        request->duration = DurationOfSpeed();
    }
    if (AcceptWord(kOn)) {
        EvaluateRect(&request->area);
        request->areaGiven = 1;
    }
    if (!IsStatementEnd()) RaiseFailure(kScriptErrorBadModifier);
}

intptr_t VisualCommand(intptr_t) {
    NextToken();
    AcceptWord(kEffect);
    EffectRequest request{};
    ParseEffectRequest(&request);
    SetPendingEffect(&request);
    SetResult(nullptr);
    return 0;
}
