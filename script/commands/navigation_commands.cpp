// script/commands/navigation_commands.cpp: go, send, push and pop. A go that finds
// no card only says so in "the result"; every other form clears the
// pending visual effect, which therefore serves one go only.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/services/paint_services.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/commands/command_procedures.h"
#include "script/script_internal.h"
#include "stack/navigation.h"

namespace {

// Reads statements that move between cards or pass text on as a message, and carries them out.
// Each command steps past its own word, tries its fixed phrases, then falls back to a general
// reference, saving and restoring the scanner so that a failed try costs no words. Push and pop
// share a list of card records held in the running handler's frame, while go and push share one
// destination parser. A sent message is scanned from a buffer of its own, with the caller's
// scanner put back afterwards even on failure.
constexpr int kMessageMaximum = 255;

const uint8_t kTo[] = {2, 't', 'o'};
const uint8_t kBack[] = {4, 'b', 'a', 'c', 'k'};
const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kClose[] = {5, 'c', 'l', 'o', 's', 'e'};
const uint8_t kHome[] = {4, 'h', 'o', 'm', 'e'};
const uint8_t kRecent[] = {6, 'r', 'e', 'c', 'e', 'n', 't'};
const uint8_t kCard[] = {4, 'c', 'a', 'r', 'd'};
const uint8_t kDialog[] = {6, 'd', 'i', 'a', 'l', 'o', 'g'};
const uint8_t kFarther[] = {7, 'f', 'a', 'r', 't', 'h', 'e', 'r'};
const uint8_t kNoSuchCard[] = "\x0c" "No such card";
const uint8_t kCardId[] = "\x08" "card id ";
const uint8_t kOfStack[] = "\x0a" " of stack ";
// The names by which a script addresses the program itself.
const uint8_t* const kProgramNames[] = {reinterpret_cast<const uint8_t*>("\x09" "hypercard"),
                                        reinterpret_cast<const uint8_t*>("\x05" "vorta"),
                                        reinterpret_cast<const uint8_t*>("\x07" "kelvane")};

constexpr int16_t kErrorNoCardToPush = 70;
constexpr int16_t kErrorExpectedCard = 45;

// Called once the words are read and before the action, so a statement with words left over fails
// without having moved, pushed or sent anything.
void EndStatement() {
    if (!IsStatementEnd()) RaiseFailure(kScriptErrorSyntax);
}

void FinishGo() {
    SetPendingEffect(nullptr);
    SetResult(nullptr);
}

bool IsCard(ObjectHandle object) { return object != nullptr && HeaderOf(object)->kind == kPartKindCard; }

// The list is reached through the current handler's frame, so there is none when no handler is
// running. Callers must test for null.
Handle PushedCards() {
    Handle frame = CurrentHandlerFrame();
    return frame != nullptr ? static_cast<HandlerFrame*>(frame->data)->pushedCards : nullptr;
}

// The card "recent card" names. None: ID and stack -1.
PushedCard RecentCardRecord() {
    RecentCard recent{};
    if (!PreviousRecentCard(&recent)) return PushedCard{-1, -1};
    return PushedCard{recent.cardId, recent.stackNumber};
}

// Only looks at the current token and leaves it in place. SendCommand has to step past it before
// it checks the statement's end.
bool IsProgramName() {
    for (const uint8_t* name : kProgramNames) {
        if (TokenIsWord(name)) return true;
    }
    return false;
}

// The message's first word, with the rest of the text as its parameters,
// to the object or, without one, to the program's own commands.
void DeliverMessageText(const uint8_t* text, ObjectHandle target) {
    // A length byte allows at most 255 bytes of text, so the text and its closing return always
    // fit. The length byte is dropped on the way: a message of 6 bytes fills line[0] to line[5],
    // puts the return in line[6] and is scanned as 7 bytes.
    uint8_t line[kMessageMaximum + 2];
    std::memcpy(line, text + 1, text[0]);
    line[text[0]] = '\r';
    // The scanner is about to read from a local buffer. It must be back on the caller's text
    // before this function is left, so failures are held until after the restore and raised again
    // then.
    ScannerState saved;
    SaveScanner(&saved);
    ScanTextFrom(line, text[0] + 1);
    const int16_t code = RunProtected([&] {
        if (GetTokenType() != kTokenWord) RaiseFailure(kScriptErrorExpectedMessage);
        PascalString word;
        // The word is copied, length byte included, because the scanner may move on while the
        // message is handled, and the word is still needed to name what was not understood.
        std::memcpy(word, GetTokenText(), GetTokenText()[0] + 1u);
        // An object is handed the rest of the line as parameter text. The program's own commands
        // are given just the word and read on from the scanner.
        const bool handled =
            target != nullptr ? SendMessageTo(target, word, GetScanPointer(), kMessageCommand) : CallCommand(word);
        if (!handled) {
            SetOffendingWord(word);
            RaiseFailure(kScriptErrorCantUnderstand);
        }
        // With no object as target, text left in the result counts as a failure. A message sent to
        // an object keeps its result without this check.
        if (target == nullptr && !ResultIsEmpty()) RaiseFailure(kScriptErrorShowResult);
    });
    RestoreScanner(saved);
    if (code != 0) ReraiseFailure();
}

// The object is asked for its owner, and the move goes through the installed card editing hooks.
// Both callers pass direction 0; a count of 0 stands for "to back" and 1 for "farther".
void MoveLayer(ObjectHandle object, int16_t direction, int16_t count) {
    auto owner = reinterpret_cast<ObjectHandle>(Send(object, msgGetOwner));
    CardEditing().moveObjectLayer(owner, object, direction, count);
    PostRedraw(object);
    SetResult(nullptr);
}

// "send object to back" and "send object farther"; false, with the scanner
// where it was, for any other send.
bool SendLayerForm() {
    ScannerState start;
    SaveScanner(&start);
    ObjectHandle object = ParseObjectReference();
    if (object != nullptr) {
        ScannerState afterObject;
        SaveScanner(&afterObject);
        // "to" may be taken here before "back" fails to match, as in a plain send to an object.
        // The scanner therefore returns to just after the object before "farther" is tried.
        if (AcceptWord(kTo) && AcceptWord(kBack)) {
            MoveLayer(object, 0, 0);
            return true;
        }
        RestoreScanner(afterObject);
        if (AcceptWord(kFarther)) {
            MoveLayer(object, 0, 1);
            return true;
        }
    }
    RestoreScanner(start);
    return false;
}

}  // namespace

namespace {

// The phrases first; when they name nothing, the reference's other
// readings (the text of a container, for one), taken only when they read
// to the statement's end. Otherwise the scanner is left after the phrases.
ObjectHandle ParseDestination(bool cardWanted) {
    ScannerState before;
    SaveScanner(&before);
    GoDestination destination;
    ClearGoDestination(destination);
    int16_t phrases = 0;
    const int16_t code =
        RunProtected([&] { phrases = ParseCardBackgroundPhrases(destination, cardWanted, true, false); });
    // Apart from what PassOnTooDeep passes on, a failure in the phrases is dropped and counts as
    // no phrases at all. The words are then read again from the start as an object reference, and
    // a failure there does reach the caller.
    PassOnTooDeep(code);
    if (code != 0 || phrases == 0) {
        RestoreScanner(before);
        return ResolveObjectReference(cardWanted, cardWanted ? 1 : 0, true);
    }
    ObjectHandle found = ResolveGoDestination(destination, cardWanted);
    if (found != nullptr) return found;
    // This place is kept for the case where nothing is found. With "go card 99" and no such card,
    // the scanner ends after 99, so the caller's check for the statement's end passes and go can
    // answer "No such card" instead of a syntax error.
    ScannerState afterPhrases;
    SaveScanner(&afterPhrases);
    RestoreScanner(before);
    ObjectHandle other = nullptr;
    PassOnTooDeep(RunProtected([&] { other = ResolveObjectReference(cardWanted, cardWanted ? 1 : 0, true); }));
    if (other != nullptr && IsStatementEnd()) return other;
    RestoreScanner(afterPhrases);
    return nullptr;
}

}  // namespace

// An object of another kind is answered as null, so callers treat it just like a card that was not
// found.
ObjectHandle ParseCardDestination() {
    ObjectHandle card = ParseDestination(true);
    return IsCard(card) ? card : nullptr;
}

// The answer may be an object of any kind, or null. The caller has to check that it suits.
ObjectHandle ParsePartDestination() { return ParseDestination(false); }

intptr_t GoCommand(intptr_t) {
    NextToken();
    AcceptWord(kTo);
    if (AcceptWord(kBack)) {
        if (AcceptWord(kWith) && AcceptWord(kClose)) {
            EndStatement();
            DismissCardWindow();
        } else {
            EndStatement();
            GoRecentStep(false);
        }
        FinishGo();
        return 0;
    }
    if (AcceptWord(kHome)) {
        EndStatement();
        GoHomeStack(true);
        FinishGo();
        return 0;
    }
    if (AcceptWord(kRecent)) {
        AcceptWord(kCard);
        EndStatement();
        GoRecentStep(false);
        FinishGo();
        return 0;
    }
    bool dialog = false;
    // "with" is taken only together with "dialog". Followed by anything else it is put back, to be
    // read as part of the destination.
    ScannerState beforeWith;
    SaveScanner(&beforeWith);
    if (AcceptWord(kWith)) {
        if (AcceptWord(kDialog)) {
            dialog = true;
        } else {
            RestoreScanner(beforeWith);
        }
    }
    ObjectHandle card = ParseCardDestination();
    EndStatement();
    if (!IsCard(card)) {
        // This way out skips FinishGo, which would wipe the result just set and drop the pending
        // effect.
        SetResult(kNoSuchCard);
        return 0;
    }
    GoToCardWithMessages(card, dialog ? kGoModeDialog : kGoModeCommand);
    // Only a go to a named destination resets the cursor; the back and recent forms step along the
    // recent cards and leave it alone.
    ResetRecentCursor();
    FinishGo();
    return 0;
}

intptr_t SendCommand(intptr_t) {
    NextToken();
    // Tried first because the layer forms begin with an object where a message text would
    // otherwise be evaluated. When it answers false the same words are read again as the message.
    if (SendLayerForm()) return 0;
    PascalString message;
    EvaluateStringInto(message);
    // Without "to" the message goes to the current card. A null target, set below for a program
    // name, makes DeliverMessageText call the program's own commands.
    ObjectHandle target = CurrentCard();
    if (AcceptWord(kTo)) {
        if (IsProgramName()) {
            NextToken();
            target = nullptr;
        } else {
            target = ParseRequiredObject(0);
            if (target == nullptr) RaiseFailure(kScriptErrorBadObjectReference);
        }
    }
    EndStatement();
    DeliverMessageText(message, target);
    return 0;
}

intptr_t PushCommand(intptr_t) {
    NextToken();
    PushedCard record{-1, -1};
    ScannerState start;
    SaveScanner(&start);
    // Both words are needed. If "recent" stands without "card", the scanner goes back and the
    // words are read as an ordinary destination.
    if (AcceptWord(kRecent) && AcceptWord(kCard)) {
        EndStatement();
        record = RecentCardRecord();
    } else {
        RestoreScanner(start);
        ObjectHandle card = ParseCardDestination();
        EndStatement();
        // The header is read straight after this, so the code depends on RaiseFailure not
        // returning.
        if (!IsCard(card)) RaiseFailure(kErrorNoCardToPush);
        record.cardId = HeaderOf(card)->id;
        record.stackNumber = HeaderOf(card)->stackNumber;
    }
    Handle list = PushedCards();
    // With no handler frame there is nowhere to keep the record: nothing is pushed, and the
    // statement still ends without an error.
    if (list != nullptr) DynArrayAppend(list, &record);
    SetResult(nullptr);
    return 0;
}

intptr_t PopCommand(intptr_t) {
    NextToken();
    if (!AcceptCardWord()) RaiseFailure(kErrorExpectedCard);
    PushedCard record{-1, -1};
    Handle list = PushedCards();
    // With no list, or an empty one, the current card stands in for the popped one, so pop is not
    // an error then.
    if (list == nullptr || !DynArrayPop(list, &record)) {
        ObjectHandle card = CurrentCard();
        if (card != nullptr) {
            record.cardId = HeaderOf(card)->id;
            record.stackNumber = HeaderOf(card)->stackNumber;
        }
    } else {
        DynArrayCompact(list);
    }
    // Two forms part here. A bare pop goes to the card; with more words, the card's description is
    // put into a container and no move is made.
    if (IsStatementEnd()) {
        GoDestination destination;
        ClearGoDestination(destination);
        destination.cardKind = kSelectById;
        destination.cardValue = record.cardId;
        destination.stackKind = kSelectById;
        destination.stackValue = record.stackNumber;
        GoToDestination(destination, kGoModeCommand);
        SetResult(nullptr);
        return 0;
    }
    PascalString text;
    std::memcpy(text, kCardId, kCardId[0] + 1u);
    AppendIntegerToPascal(record.cardId, text, kPascalMaximum);
    // The stack is resolved only to learn its name. For card 3012 in a stack named Home the text
    // becomes: card id 3012 of stack "Home". If the stack cannot be resolved, the text stops after
    // the number.
    GoDestination stackOnly;
    ClearGoDestination(stackOnly);
    stackOnly.stackKind = kSelectById;
    stackOnly.stackValue = record.stackNumber;
    ObjectHandle stack = ResolveGoDestination(stackOnly, false);
    if (stack != nullptr) {
        PascalString name;
        name[0] = 0;
        Send(stack, msgGetName, reinterpret_cast<intptr_t>(name));
        static const uint8_t kQuote[] = {1, '"'};
        AppendPascal(kOfStack, text, kPascalMaximum);
        AppendPascal(kQuote, text, kPascalMaximum);
        AppendPascal(name, text, kPascalMaximum);
        AppendPascal(kQuote, text, kPascalMaximum);
    }
    int16_t putMode = kPutInto;
    switch (GetTokenType()) {
        case kTokenInto: putMode = kPutInto; break;
        case kTokenAfter: putMode = kPutAfter; break;
        case kTokenBefore: putMode = kPutBefore; break;
        default: RaiseFailure(kScriptErrorExpectedPutMode);
    }
    NextToken();
    Handle chunks = FrameChunkList();
    // The chunk list belongs to the frame and is reused between statements, so old entries are
    // cleared before the container is parsed.
    if (chunks != nullptr) DynArrayClear(chunks);
    ScriptValue value;
    InitValue(&value);
    SetValuePascalText(text, &value, false);
    NamedContainer container;
    InitNamedContainer(&container);
    // Held failures let the value and the container be released on both outcomes before the
    // failure is passed on.
    const int16_t code = RunProtected([&] {
        ParseNamedContainer(&container, kParseDestinationOnly);
        PutIntoNamedContainer(&container, &value, putMode);
    });
    DisposeValue(&value);
    FreeNamedContainer(&container);
    if (code != 0) ReraiseFailure();
    SetResult(nullptr);
    return 0;
}
