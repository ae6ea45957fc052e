// script/commands/remaining_commands.cpp: print, page setup, compact, load, unload,
// edit, reset paint, setrandomseed, call, printtoconsole, printblockmap,
// printcardcache and winhelp. Those that report through "the result"
// leave the script running.
#include <cstring>
#include <string>

#include "core/objects/class_registration.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/numbers/random.h"
#include "core/resources/resources.h"
#include "core/services/script_services.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "graphics/drawing/paint_helpers.h"
#include "platform/help/help.h"
#include "platform/user/user.h"
#include "script/commands/command_procedures.h"
#include "script/commands/commands.h"
#include "script/expressions/expressions.h"
#include "script/commands/input_commands.h"
#include "script/commands/remaining_commands.h"
#include "script/context/script_files.h"
#include "script/script_internal.h"
#include "shell/printing/printing.h"
#include "stack/card_editing.h"
#include "stack/navigation.h"
#include "stack/parts.h"

namespace {

constexpr ErrorCode kScriptErrorExpectedScript = 52;
constexpr ErrorCode kScriptErrorExpectedPaint = 59;
constexpr ErrorCode kScriptErrorCardMissing = 70;
constexpr ErrorCode kScriptErrorExpectedCards = 81;
constexpr ErrorCode kScriptErrorExpectedFormfeed = 98;
constexpr ErrorCode kScriptErrorTooManyPrintCommands = 109;

constexpr int16_t kStackMessagesList = 2;
constexpr int16_t kCheckDiskSpace = 39;
constexpr int32_t kGoQuietly = 4;

const uint8_t kAll[] = {3, 'a', 'l', 'l'};
const uint8_t kFrom[] = {4, 'f', 'r', 'o', 'm'};
const uint8_t kTo[] = {2, 't', 'o'};
const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kFormfeeds[] = {9, 'f', 'o', 'r', 'm', 'f', 'e', 'e', 'd', 's'};
const uint8_t kSetup[] = {5, 's', 'e', 't', 'u', 'p'};
const uint8_t kStack[] = {5, 's', 't', 'a', 'c', 'k'};
const uint8_t kThe[] = {3, 't', 'h', 'e'};
const uint8_t kScript[] = {6, 's', 'c', 'r', 'i', 'p', 't'};
const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kIn[] = {2, 'i', 'n'};
const uint8_t kPaint[] = {5, 'p', 'a', 'i', 'n', 't'};

// The first byte is the length, 26 here. The literal is split because E is a hex digit and would
// otherwise be read as part of the escape.
const uint8_t kUnableToLoad[] = "\x1A" "Error, unable to load card";
const uint8_t kUnableToUnload[] = "\x1C" "Error, unable to unload card";
const uint8_t kCannotStick[] = "\x29" "Can not stick the card to this background";
const uint8_t kNoSuchCard[] = "\x0C" "No such card";

// with formfeed: 1, with formfeeds: 2, no "with": 0.
int16_t ParseFormfeedClause() {
    if (!AcceptWord(kWith)) return 0;
    // The singular is a token of its own to the scanner while the plural is an ordinary word,
    // hence the two different calls.
    if (AcceptToken(kTokenFormfeed)) return 1;
    if (AcceptWord(kFormfeeds)) return 2;
    RaiseFailure(kScriptErrorExpectedFormfeed);
    return 0;
}

// An absent object gives 0, so callers need not check for null first.
int32_t IdOf(ObjectHandle object) { return object != nullptr ? static_cast<int32_t>(Send(object, msgGetID)) : 0; }

// count 0: every card, round the stack.
void PrintCardsFromCurrent(int32_t count, int16_t formfeed) {
    if (PrintJobIsOpen()) {
        // The count sits in the low 16 bits and the formfeed mode above them: 3 cards with mode 2
        // make 0x20003.
        const int32_t countAndMode = (count & 0xFFFF) | (static_cast<int32_t>(formfeed) << 16);
        if (!PrintCards(IdOf(CurrentCard()), IdOf(CurrentStack()), countAndMode)) {
            RaiseFailure(kScriptErrorTooManyPrintCommands);
        }
    } else {
        // Without an open job the cards are printed directly, and the formfeed mode plays no part.
        PrintCardRange(true, static_cast<int16_t>(count));
    }
}

// Statements end at a line end or "else".
bool AtStatementEnd() { return GetTokenType() == kTokenLineEnd || GetTokenType() == kTokenElse; }

}  // namespace

intptr_t PrintCommand(intptr_t) {
    NextToken();
    if (AcceptWord(kAll)) {
        if (!AcceptCardsWord()) RaiseFailure(kScriptErrorExpectedCards);
        PrintCardsFromCurrent(0, ParseFormfeedClause());
        SetResult(nullptr);
        return 0;
    }
    // Marks the place after "print" or its "all" test, since the forms below are told apart by
    // trying one and going back here.
    ScannerState start;
    SaveScanner(&start);
    if (AcceptCardWord()) {
        const int16_t formfeed = ParseFormfeedClause();
        // "print card" on its own means the current card. If more follows, as in "print card 3",
        // the word belongs to a destination, so the scanner goes back and reads it again.
        if (AtStatementEnd()) {
            PrintCardsFromCurrent(1, formfeed);
            SetResult(nullptr);
            return 0;
        }
        RestoreScanner(start);
    }
    int32_t count = 0;
    // A trial: a failure here is not passed on but means that the operand is no number, and it is
    // then read as a card.
    const int16_t code = RunProtected([&] { count = EvaluateInteger(); });
    if (code == 0) {
        // The singular is accepted only after 1, so "print 1 card" works and "print 2 card" does
        // not.
        if (!AcceptCardsWord() && !(count == 1 && AcceptCardWord())) RaiseFailure(kScriptErrorExpectedCards);
        PrintCardsFromCurrent(count, ParseFormfeedClause());
        SetResult(nullptr);
        return 0;
    }
    RestoreScanner(start);
    ObjectHandle card = ParseCardDestination();
    const int16_t formfeed = ParseFormfeedClause();
    // Checked before going anywhere, so a malformed statement leaves the current card in place.
    ExpectLineEndOrElse();
    ObjectHandle current = CurrentCard();
    // Printing starts from the current card, so the wanted one must become current first. A
    // nonzero answer means the move failed and is reported like a card that was not found.
    if (card == nullptr || GoToCardWithMessages(card, kGoQuietly) != 0) RaiseFailure(kScriptErrorCardMissing);
    PrintCardsFromCurrent(1, formfeed);
    // Returns to the card the user was on, which was noted before the move.
    if (current != nullptr) GoToCardWithMessages(current, kGoQuietly);
    SetResult(nullptr);
    return 0;
}

intptr_t PageCommand(intptr_t) {
    NextToken();
    // The word "page" means something only together with "setup".
    if (!AcceptWord(kSetup)) RaiseFailure(kScriptErrorCantUnderstand);
    RunPageSetup();
    SetResult(nullptr);
    return 0;
}

intptr_t CompactCommand(intptr_t) {
    NextToken();
    AcceptWord(kStack);
    ExpectLineEndOrElse();
    ObjectHandle stack = CurrentStack();
    // Having no stack and failing to compact end the same way, with the disk space message in the
    // result.
    if (stack != nullptr && CompactStack(stack)) {
        SetResult(nullptr);
        return 0;
    }
    PascalString message;
    GetIndexedString(message, kStackMessagesList, kCheckDiskSpace);
    SetResult(message);
    return 0;
}

intptr_t LoadCardCommand(intptr_t) {
    NextToken();
    ObjectHandle card = ParseCardDestination();
    ExpectLineEndOrElse();
    // A null card is not handed to the cache; it gets the same message as a card that fails to
    // load.
    SetResult(card != nullptr && CardCacheLoad(card) ? nullptr : kUnableToLoad);
    return 0;
}

intptr_t UnloadCardCommand(intptr_t) {
    NextToken();
    ObjectHandle card = ParseCardDestination();
    ExpectLineEndOrElse();
    bool removed = false;
    if (card != nullptr) {
        // The lock is given up before the card is taken out. The result depends on the unloading
        // alone, so a null card is reported as a failure.
        CardCacheUnlock(card);
        removed = CardCacheUnload(card);
    }
    SetResult(removed ? nullptr : kUnableToUnload);
    return 0;
}

// stickcard card to background: a second reference that is no background
// leaves everything as it was.
intptr_t StickCardCommand(intptr_t) {
    NextToken();
    ObjectHandle card = ParsePartDestination();
    if (card == nullptr || !IsKindOf(card, kCardClassCode)) {
        // The rest of the statement names where it would have gone.
        while (!AtStatementEnd() && GetTokenType() != kTokenNone) NextToken();
        // Set only while a script is active, since only a script could read the result.
        if (IsScriptActive()) SetResult(kNoSuchCard);
        return 0;
    }
    ExpectWord(kTo, kScriptErrorExpectedTo);
    ObjectHandle background = ParsePartDestination();
    // Returns before the result is touched, so it still holds its former value.
    if (background == nullptr || !IsKindOf(background, kBackgroundClassCode)) return 0;
    SetResult(StickCard(card, background, -1) ? nullptr : kCannotStick);
    return 0;
}

// drag from point to point [with modifier keys]: the current card gets a
// mouse-down and a still-down at the start and a mouse-up at the end.
intptr_t DragCommand(intptr_t) {
    NextToken();
    ExpectWord(kFrom, kScriptErrorExpectedFrom);
    CoordPoint from{};
    EvaluatePoint(&from);
    ExpectWord(kTo, kScriptErrorExpectedTo);
    CoordPoint to{};
    EvaluatePoint(&to);
    const uint16_t modifiers = ParseModifierKeys();
    ObjectHandle card = CurrentCard();
    if (card != nullptr) {
        ScannerState saved;
        // The handlers that answer these messages may use the scanner, so the place in this
        // statement is kept and restored, after a failure too.
        SaveScanner(&saved);
        const int16_t code = RunProtected([&] {
            CoordPoint local = from;
            CoordPoint global = from;
            Send(card, msgMouseDown, &local, &global, static_cast<intptr_t>(modifiers), 1);
            // The points go by address and a handler may change them, so both are set afresh
            // before each message.
            local = from;
            global = from;
            // The mouse-down handler may have deleted the card, so it is checked again before each
            // later message.
            if (IsLiveObject(card)) Send(card, msgMouseStillDown, &local, &global, static_cast<intptr_t>(modifiers));
            local = to;
            global = to;
            if (IsLiveObject(card)) Send(card, msgMouseUp, &local, &global, static_cast<intptr_t>(modifiers));
        });
        RestoreScanner(saved);
        if (code != 0) ReraiseFailure();
    }
    SetResult(nullptr);
    return 0;
}

intptr_t EditScriptCommand(intptr_t) {
    NextToken();
    AcceptWord(kThe);
    ExpectWord(kScript, kScriptErrorExpectedScript);
    // Either "of" or "in" must follow, while the "the" before "script" may be left out.
    if (!AcceptWord(kOf) && !AcceptWord(kIn)) RaiseFailure(kScriptErrorExpectedIn);
    ObjectHandle object = ParseObjectReference();
    if (object == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
    ExpectLineEndOrElse();
    // No class of the player edits scripts; the message is offered all the same.
    if (RespondsTo(object, msgEditScript)) Send(object, msgEditScript);
    SetResult(nullptr);
    return 0;
}

intptr_t ResetPaintCommand(intptr_t) {
    NextToken();
    if (!AcceptWord(kPaint)) RaiseFailure(kScriptErrorExpectedPaint);
    ResetPaintSettings();
    SetResult(nullptr);
    return 0;
}

intptr_t SetRandomSeedCommand(intptr_t) {
    NextToken();
    // The seed is the integer as evaluated; the same seed starts the same sequence again.
    SetRandomSeed(EvaluateInteger());
    SetResult(nullptr);
    return 0;
}

// No transport for remote calls exists: the command reads its operands and
// targets and leaves every target as it was.
intptr_t CallCommandStatement(intptr_t) {
    NextToken();
    PascalString procedure;
    EvaluateStringInto(procedure);
    if (AcceptWord(kOf)) {
        PascalString service;
        EvaluateStringInto(service);
    }
    if (AcceptWord(kWith)) {
        for (;;) {
            // Each argument is evaluated, so its functions run and its errors are reported, and
            // the value is dropped at once.
            EvaluateExpression();
            SetAccumulatorEmpty();
            if (AcceptToken(kTokenComma)) continue;
            // The "into" is only looked at here and left for the test after the loop to accept.
            if (GetTokenType() == kTokenInto || AtStatementEnd()) break;
            RaiseFailure(kScriptErrorSyntax);
        }
    }
    if (AcceptToken(kTokenInto)) {
        for (;;) {
            NamedContainer target;
            InitNamedContainer(&target);
            // Each target gets a container of its own, parsed under protection so that it is freed
            // before a failure is raised again.
            const int16_t code = RunProtected([&] { ParseNamedContainer(&target, kParseEither); });
            FreeNamedContainer(&target);
            if (code != 0) ReraiseFailure();
            if (AcceptToken(kTokenComma)) continue;
            // After a target only a comma or the statement's end may follow.
            if (!AtStatementEnd()) RaiseFailure(kScriptErrorExpectedComma);
            break;
        }
    }
    SetResult(nullptr);
    return 0;
}

intptr_t PrintToConsoleCommand(intptr_t) {
    NextToken();
    // Evaluating comes first, so an error in the expression ends the command before the handle is
    // allocated.
    EvaluateExpression();
    Handle text = AllocateHandle(0);
    if (text != nullptr) {
        GetValueTextInto(GetAccumulatorValue(), text);
        FreeHandle(text);
    }
    SetAccumulatorEmpty();
    SetResult(nullptr);
    return 0;
}

intptr_t PrintBlockMapCommand(intptr_t) {
    NextToken();
    // No operand is read: the command just steps past its own word and clears the result.
    SetResult(nullptr);
    return 0;
}

intptr_t PrintCardCacheCommand(intptr_t) {
    NextToken();
    SetResult(nullptr);
    return 0;
}

intptr_t WinHelpCommand(intptr_t) {
    NextToken();
    // Looks for a window of this class under any title. The answer may be null, and is then passed
    // on as no owner.
    HWND owner = FindWindow("MainWindow", nullptr);
    PascalString file;
    EvaluateStringInto(file);
    ExpectToken(kTokenComma, kScriptErrorExpectedComma);
    const int32_t command = EvaluateInteger();
    ExpectToken(kTokenComma, kScriptErrorExpectedComma);
    const int32_t data = EvaluateInteger();
    // The length byte is skipped, and the string adds the closing zero that the Windows call
    // expects.
    const std::string path(reinterpret_cast<const char*>(file + 1), file[0]);
    // Only the low 16 bits of the command are used. The data goes through an unsigned 32-bit type
    // first, so that -1 arrives as 0xFFFFFFFF and is not sign-extended where the parameter is 64
    // bits wide.
    WinHelp(owner, path.c_str(), static_cast<UINT>(command & 0xFFFF), static_cast<DWORD_PTR>(static_cast<uint32_t>(data)));
    SetResult(nullptr);
    return 0;
}
