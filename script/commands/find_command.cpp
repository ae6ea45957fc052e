// script/commands/find_command.cpp: the find command reads what to look for, where
// and on which cards, runs the search and goes to the match, leaving it
// highlighted so that the same find again steps on to the next one.
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/commands/command_procedures.h"
#include "script/expressions/expressions.h"
#include "script/commands/find_engine.h"
#include "script/commands/remaining_commands.h"
#include "script/script.h"
#include "script/script_internal.h"
#include "stack/navigation.h"

namespace {

// Parses the rest of the command line into a FindRequest, has FindInStack look for a match, and
// then goes to the card it reports. The parsing helpers share the scanner's current token, so they
// must run in the order the words stand: search text, scope, restriction, case. The highlight is
// the memory between finds: FindInStack reads the old one to know where to resume, and the command
// sets the new one after the card change.
constexpr ErrorCode kScriptErrorExpectedObjectName = 40;
constexpr ErrorCode kScriptErrorExpectedCardOrBackground = 124;
constexpr ErrorCode kScriptErrorNotSearchable = 125;
constexpr int32_t kBrowseTool = 1;
constexpr int32_t kLongestFindName = 63;

// The first byte of each word is its length, so a change of spelling must change that byte too:
// "word" has 4, "chars" has 5.
const uint8_t kWord[] = {4, 'w', 'o', 'r', 'd'};
const uint8_t kChars[] = {5, 'c', 'h', 'a', 'r', 's'};
const uint8_t kCharacters[] = {10, 'c', 'h', 'a', 'r', 'a', 'c', 't', 'e', 'r', 's'};
const uint8_t kString[] = {6, 's', 't', 'r', 'i', 'n', 'g'};
const uint8_t kIn[] = {2, 'i', 'n'};
const uint8_t kOn[] = {2, 'o', 'n'};
const uint8_t kAll[] = {3, 'a', 'l', 'l'};
const uint8_t kThe[] = {3, 't', 'h', 'e'};
const uint8_t kObject[] = {6, 'o', 'b', 'j', 'e', 'c', 't'};
const uint8_t kObjects[] = {7, 'o', 'b', 'j', 'e', 'c', 't', 's'};
const uint8_t kUsing[] = {5, 'u', 's', 'i', 'n', 'g'};
const uint8_t kCase[] = {4, 'c', 'a', 's', 'e'};
const uint8_t kId[] = {2, 'i', 'd'};
const uint8_t kNotFound[] = "\x09" "not found";

// "first" to "tenth" select by number; "last", "middle" and "any" by their
// own selector kinds.
bool ParseOrdinal(int16_t* selector, int32_t* value) {
    // The value is written for the numbered ordinals alone, so callers set it to 0 beforehand.
    // When the token is no ordinal, nothing is consumed and the caller can read the selector in
    // its other form.
    const int16_t type = GetTokenType();
    if (type >= kTokenFirst && type <= kTokenTenth) {
        *selector = kSelectByNumber;
        *value = static_cast<int32_t>(GetTokenValue());
    } else if (type == kTokenLast) {
        *selector = kSelectLast;
    } else if (type == kTokenMiddle) {
        *selector = kSelectMiddle;
    } else if (type == kTokenAny) {
        *selector = kSelectAny;
    } else {
        return false;
    }
    NextToken();
    return true;
}

// card 1, background 2, none 0.
int16_t ParseLayerWord() {
    const int16_t layer = CardOrBackgroundWord();
    // In a scope the 0 serves as kFindBothLayers, so a missing layer word means both layers.
    return layer == 1 || layer == 2 ? layer : 0;
}

// A kind word without a record gives 0, which ParseFindScope turns into the not-searchable error.
uint32_t ClassCodeOf(const ClassRecord* record) { return record != nullptr ? record->classCode : 0; }

// "id" and an integer, or an expression: a number selects by number (kept
// within 1 to 2^31 - 1), a text by name.
void ParseSelector(int16_t* selector, int32_t* value, uint8_t* name) {
    if (AcceptWord(kId)) {
        *selector = kSelectById;
        *value = EvaluateInteger();
        return;
    }
    int16_t kind = 0;
    int32_t number = 0;
    PascalString text;
    if (!ParseSelectorValue(true, &kind, &number, text)) RaiseFailure(kScriptErrorExpectedObjectName);
    *selector = kind;
    // The number 0 and negative ones select the first: -5 becomes 1.
    if (kind == kSelectByNumber) {
        *value = number < 1 ? 1 : number;
    } else if (kind == kSelectByName) {
        // The request's name buffers have 64 bytes, one of them the length, so a 70-byte name
        // keeps its first 63 bytes.
        const uint8_t length = text[0] > kLongestFindName ? kLongestFindName : text[0];
        name[0] = length;
        std::memcpy(name + 1, text + 1, length);
    } else {
        *value = number;
    }
}

void ParseFindScope(FindRequest& request) {
    const bool all = AcceptWord(kAll);
    if (all || GetTokenType() == kTokenAny) {
        // The test for "any" only looked at the token, whereas AcceptWord has already stepped past
        // "all".
        if (!all) NextToken();
        request.layer = ParseLayerWord();
        if (AcceptWord(kObject) || AcceptWord(kObjects)) {
            // Objects of whatever class qualify here, so this returns before the class check
            // below, which would reject the class code of 0.
            request.scope = kFindScopeLayer;
            return;
        }
        int16_t kind = 0;
        ClassRecord* record = nullptr;
        if (!ParseKindWordPlural(&kind, &record) && !ParseKindWord(&kind, &record)) {
            RaiseFailure(kScriptErrorExpectedObjectName);
        }
        request.scope = kFindScopeClass;
        request.classCode = ClassCodeOf(record);
    } else {
        AcceptWord(kThe);
        int16_t selector = 0;
        int32_t value = 0;
        // An ordinal stands before the layer and kind words, as in "second card field", while a
        // number, ID or name follows them, as in "card field 2". ParseSelector therefore runs
        // below only when no ordinal was read.
        const bool ordinal = ParseOrdinal(&selector, &value);
        request.layer = ParseLayerWord();
        int16_t kind = 0;
        ClassRecord* record = nullptr;
        if (!ParseKindWord(&kind, &record)) RaiseFailure(kScriptErrorExpectedObjectName);
        request.scope = kFindScopeObject;
        request.classCode = ClassCodeOf(record);
        if (!ordinal) ParseSelector(&selector, &value, request.objectName);
        request.objectSelector = selector;
        request.objectValue = static_cast<int16_t>(value);
    }
    // The class itself is asked, before any card is visited, whether its objects can be searched.
    // A code of 0 is refused without sending the message.
    if (request.classCode == 0 || SendToClassId(request.classCode, msgIsSearchable) == 0) {
        RaiseFailure(kScriptErrorNotSearchable);
    }
}

void ParseFindRestriction(FindRequest& request) {
    AcceptWord(kThe);
    int16_t selector = 0;
    int32_t value = 0;
    const bool ordinal = ParseOrdinal(&selector, &value);
    const int16_t word = CardOrBackgroundWord();
    // Unlike the layer word of a scope, this word is required, because it decides whether the
    // selector picks one card or a background whose cards are searched.
    if (word != 1 && word != 2) RaiseFailure(kScriptErrorExpectedCardOrBackground);
    request.cardRestriction = word == 1 ? kFindOneCard : kFindBackgroundCards;
    if (!ordinal) ParseSelector(&selector, &value, request.cardName);
    request.cardSelector = selector;
    request.cardValue = value;
}

}  // namespace

// Entered with the scanner on the command word itself. No tool, cursor or card change is made
// until the line has been read to its end.
intptr_t FindTextCommand(intptr_t) {
    NextToken();
    FindRequest request;
    if (AcceptWord(kWord)) {
        request.kind = kFindWord;
    } else if (AcceptWord(kChars) || AcceptWord(kCharacters)) {
        request.kind = kFindChars;
    } else if (AcceptWord(kString)) {
        request.kind = kFindString;
    }
    // The kind stays kFindPlain when none of the words above came before the search text.
    EvaluateStringInto(request.searchText);
    if (AcceptWord(kIn)) ParseFindScope(request);
    if (AcceptWord(kOn)) ParseFindRestriction(request);
    if (AcceptWord(kUsing) && AcceptWord(kCase)) request.matchCase = 1;
    ExpectLineEndOrElse();

    SetToolMode(kBrowseTool);
    ObjectHandle application = ApplicationObject();
    // The search turns the busy cursor as it goes from card to card, so the present cursor is kept
    // here and put back afterwards.
    const intptr_t cursor = application != nullptr ? Send(application, msgGetCursor) : 0;
    ObjectHandle object = nullptr;
    int16_t levels = 0;
    FindPosition position;
    const int32_t card = FindInStack(request, &object, &levels, &position);
    if (application != nullptr && IsLiveObject(application)) Send(application, msgSetCursor, cursor);
    // Empties the found strings on both outcomes, so a failed find does not leave the previous
    // match's strings behind.
    SetFoundState(nullptr, 0, position);
    if (card == 0) {
        SetResult(kNotFound);
        return 0;
    }
    // The previous match loses its highlight before the card changes.
    ObjectHandle current = CurrentCard();
    // This must also come after FindInStack, which reads this highlight to find its resume point.
    // A find without a match returns above and leaves the highlight standing.
    if (current != nullptr) Send(current, msgSetHilitedChunk, 0, 0, 0, 0, 0);
    GoDestination destination;
    ClearGoDestination(destination);
    destination.cardKind = kSelectByNumber;
    destination.cardValue = card;
    GoToDestination(destination, kGoModeCommand);
    SetFoundState(object, levels, position);
    // The card is fetched again because the go has changed it, and the object is tested below
    // because it may not have outlived the messages of that change.
    current = CurrentCard();
    if (current != nullptr && IsLiveObject(object)) {
        // The counters and byte offsets go out as the search made them, 0-based and relative to
        // the innermost chunk. The next find reads them back through msgGetHilitedChunk in the
        // same form.
        Send(current, msgSetHilitedChunk, reinterpret_cast<intptr_t>(object), levels,
             reinterpret_cast<intptr_t>(position.counters), position.startOffset, position.endOffset);
    }
    SetResult(nullptr);
    return 0;
}
