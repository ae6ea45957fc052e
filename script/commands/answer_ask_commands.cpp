// script/commands/answer_ask_commands.cpp: the answer and ask commands, and the
// reading and dialog placing they share with pick. The user's choice goes
// into "it"; "the result" is emptied after.
#include <cstdio>
#include <cstring>

#include "core/bytes/byte_order.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/files/file_dialogs.h"
#include "core/objects/object.h"
#include "core/resources/resources.h"
#include "core/selectors.h"
#include "graphics/graphics.h"
#include "script/commands/command_procedures.h"
#include "script/context/context.h"
#include "script/commands/dialog_commands.h"
#include "script/commands/dialog_commands_internal.h"
#include "script/expressions/expressions.h"
#include "script/script.h"
#include "script/script_internal.h"
#include "shell/events/cursors.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/events.h"

namespace {

// Words of the commands as Pascal strings: a length byte, then the characters, with no closing
// zero. Code that copies one takes the length byte plus one bytes.
const uint8_t kIt[] = {2, 'i', 't'};
const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kAt[] = {2, 'a', 't'};
const uint8_t kFile[] = {4, 'f', 'i', 'l', 'e'};
const uint8_t kPassword[] = {8, 'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};
const uint8_t kFor[] = {3, 'f', 'o', 'r'};
const uint8_t kSave[] = {4, 's', 'a', 'v', 'e'};
const uint8_t kOpen[] = {4, 'o', 'p', 'e', 'n'};
const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kType[] = {4, 't', 'y', 'p', 'e'};
const uint8_t kOk[] = {2, 'O', 'K'};
const uint8_t kEmpty[] = {0};

constexpr int16_t kAnswerButtonLimit = 3;
// Lies between the button items 1, 3 and 4, so the range of accepted items in RunAnswerDialog
// takes it in without a test of its own.
constexpr int16_t kAnswerCancelItem = 2;
constexpr int16_t kAnswerPromptItem = 5;
constexpr int16_t kAnswerRingItem = 6;
constexpr int16_t kAskOkItem = 1;
constexpr int16_t kAskCancelItem = 2;
constexpr int16_t kAskPromptItem = 3;
constexpr int16_t kAskEntryItem = 4;
constexpr int16_t kAskRingItem = 5;
// As the end of a selection it lies past any PascalString, which holds at most 255 characters.
constexpr int16_t kWholeText = 32767;

// The answer items of the buttons, by count: the last named is item 1.
constexpr int16_t kAnswerItems[kAnswerButtonLimit][kAnswerButtonLimit] = {{1, 0, 0}, {3, 1, 0}, {4, 3, 1}};
// The items that can carry a button name; those a given count leaves over are concealed.
constexpr int16_t kAnswerButtonItems[] = {1, 3, 4};

// Reads "of [type] <text>": its first four characters are the file type.
int16_t ReadFileType(uint32_t* type) {
    // Without "of" the caller's type stays untouched and the answer 0 serves as its type count.
    if (!AcceptWord(kOf)) return 0;
    AcceptWord(kType);
    PascalString text{};
    EvaluateStringInto(text);
    uint8_t code[4] = {' ', ' ', ' ', ' '};
    // A shorter text keeps the spaces: "abc" becomes 'abc ', and an empty text four spaces, still
    // counted as one type.
    for (int index = 0; index < 4 && index < text[0]; ++index) code[index] = text[index + 1];
    *type = ReadBe32(code);
    return 1;
}

// Reads prompt, "for save" or "for open", a default name and a file type, in that order. Without
// "for" the file is opened; "for" before any other word raises kScriptErrorSyntax.
void AskFileCommand() {
    PascalString prompt{};
    EvaluateStringInto(prompt);
    bool isSave = false;
    if (AcceptWord(kFor)) {
        if (AcceptWord(kSave)) {
            isSave = true;
        } else {
            ExpectWord(kOpen, kScriptErrorSyntax);
        }
    }
    PascalString defaultName{};
    uint32_t type = 0;
    int16_t typeCount = 0;
    // Only saving takes a default name; when opening, "with" is left unread.
    if (isSave && AcceptWord(kWith)) EvaluateStringInto(defaultName);
    typeCount = ReadFileType(&type);
    FileDialogReply reply{};
    bool isChosen = false;
    if (isSave) {
        isChosen = AskFileToSave(prompt, defaultName, typeCount, &type, reply);
    } else {
        // AskFileToOpen takes no prompt argument, so the prompt is set beforehand as the first
        // parameter text.
        SetParameterTexts(prompt, nullptr, nullptr, nullptr);
        SetFileDialogPromptFlag(true);
        isChosen = AskFileToOpen(typeCount, &type, reply);
    }
    // Cancelling stores an empty text, so "it" does not keep a value from before the command.
    PutItText(isChosen ? reply.path : kEmpty);
}

}  // namespace

// Does nothing without an execution context. The value is passed by address and disposed of once
// Send returns, so it is valid only during the message.
void PutItText(const uint8_t* text) {
    ObjectHandle context = ExecutionContext();
    if (context == nullptr) return;
    ScriptValue value;
    InitValue(&value);
    SetValuePascalText(text, &value, false);
    Send(context, msgPutVariable, reinterpret_cast<intptr_t>(kIt), 0, kPutInto, reinterpret_cast<intptr_t>(&value));
    DisposeValue(&value);
}

// False means no clause is there, at the statement's end or before "at", and leaves text as it
// was: AnswerCommand relies on this to keep its "OK". Any other word than "with", or a "with" that
// nothing follows, raises kScriptErrorExpectedReply.
bool ReadButtonClause(uint8_t* text) {
    if (IsStatementEnd() || TokenIsWord(kAt)) return false;
    if (!AcceptWord(kWith)) RaiseFailure(kScriptErrorExpectedReply);
    if (IsStatementEnd() || TokenIsWord(kAt)) RaiseFailure(kScriptErrorExpectedReply);
    // An operand, not an expression: the "or" after it is the next clause.
    EvaluateOperand();
    text[0] = 0;
    ValueToPascalLimited(GetAccumulatorValue(), text, 255);
    return true;
}

// Reads one further button name by the rules of ReadButtonClause, with "or" in place of "with".
// False ends the caller's loop without touching text.
bool ReadOrClause(uint8_t* text) {
    if (IsStatementEnd() || TokenIsWord(kAt)) return false;
    // "or" is a reserved word, scanned as its operator.
    if (!AcceptToken(kTokenOr)) RaiseFailure(kScriptErrorExpectedReply);
    if (IsStatementEnd() || TokenIsWord(kAt)) RaiseFailure(kScriptErrorExpectedReply);
    EvaluateOperand();
    text[0] = 0;
    ValueToPascalLimited(GetAccumulatorValue(), text, 255);
    return true;
}

// Opens the dialog at the given point, or centred when there is none or the template is too short
// to hold a rectangle. Answers null when the dialog cannot be opened. Callers note the current
// port before calling, to hand it to CloseCommandDialog.
DialogWindow* OpenPlacedDialog(int16_t dialogId, const CoordPoint* at, int16_t ringItem) {
    Handle templateHandle = GetResourceAny(kDialogType, dialogId);
    if (at != nullptr && templateHandle != nullptr && HandleSize(templateHandle) >= 8) {
        auto* bytes = static_cast<uint8_t*>(HandleData(templateHandle));
        // The template starts with its bounds as four big-endian 16-bit numbers. They are swapped
        // to native order, moved, and swapped back, since the template must stay in its stored
        // form. OpenDialogFromTemplate gets only the id, so the place travels in these bytes.
        SwapBeRectInPlace(bytes);
        CoordRect rect{};
        std::memcpy(&rect, bytes, sizeof rect);
        RectMoveTo(&rect, *at);
        std::memcpy(bytes, &rect, sizeof rect);
        SwapBeRectInPlace(bytes);
    } else {
        CentreTemplateRect(templateHandle);
    }
    DialogWindow* dialog = OpenDialogFromTemplate(dialogId, nullptr, kFrontOfList);
    if (dialog == nullptr) return nullptr;
    SetDialogItemHandle(dialog, ringItem, reinterpret_cast<intptr_t>(DrawDefaultButtonRing));
    UseArrowCursor();
    return dialog;
}

// The port is set last, so that previous is current whatever destroying the dialog did to it.
void CloseCommandDialog(DialogWindow* dialog, GraphicsPort* previous) {
    DestroyDialog(dialog);
    SetCurrentPort(previous);
}

namespace {

AnswerDialogRunner gAnswerRunner = nullptr;
AskDialogRunner gAskRunner = nullptr;

}  // namespace

// A runner given here stands in for the dialog, and null brings the dialog back. Runners are not
// told the "at" point.
void SetCommandDialogRunners(AnswerDialogRunner answer, AskDialogRunner ask) {
    gAnswerRunner = answer;
    gAskRunner = ask;
}

// Leaves answer empty on cancel, on a count outside 1 to 3, and when the dialog cannot be opened;
// otherwise copies the chosen button's name into it.
void RunAnswerDialog(const uint8_t* prompt, const uint8_t* const* buttons, int16_t buttonCount, const CoordPoint* at,
                     uint8_t* answer) {
    answer[0] = 0;
    if (buttonCount < 1 || buttonCount > kAnswerButtonLimit) return;
    if (gAnswerRunner != nullptr) {
        gAnswerRunner(prompt, buttons, buttonCount, answer);
        return;
    }
    GraphicsPort* previous = CurrentPort();
    DialogWindow* dialog = OpenPlacedDialog(kAnswerDialogId, at, kAnswerRingItem);
    if (dialog == nullptr) return;
    int16_t item = 0;
    // A failure inside is caught so that the dialog is closed and the port restored before it is
    // raised again below.
    const int16_t code = RunProtected([&] {
        WriteDialogItemText(dialog, kAnswerPromptItem, prompt);
        // With the buttons "Yes" and "No", row 1 of kAnswerItems is {3, 1, 0}: item 1 is titled
        // "No", item 3 "Yes", and item 4 matches nothing and is concealed.
        for (int16_t index = 0; index < kAnswerButtonLimit; ++index) {
            const int16_t buttonItem = kAnswerButtonItems[index];
            bool isUsed = false;
            for (int16_t button = 0; button < buttonCount; ++button) {
                if (kAnswerItems[buttonCount - 1][button] != buttonItem) continue;
                SetDialogItemTitle(dialog, buttonItem, buttons[button]);
                isUsed = true;
            }
            if (!isUsed) ConcealDialogItem(dialog, buttonItem);
        }
        RevealWindow(&dialog->window);
        // Ends on 0 or on 1 to buttonCount + 1, the extra one being the cancel item. Two buttons
        // accept 1, 2 and 3; hits on the prompt or the ring go round again.
        do {
            RunTopDialog(&item);
        } while (item != 0 && (item < 1 || item > buttonCount + 1));
    });
    CloseCommandDialog(dialog, previous);
    if (code != 0) ReraiseFailure();
    if (item == kAnswerCancelItem || item == 0) return;
    // Turns the item back into a button: with three buttons, item 4 is the first named and item 1
    // the last.
    for (int16_t button = 0; button < buttonCount; ++button) {
        if (kAnswerItems[buttonCount - 1][button] == item) std::memcpy(answer, buttons[button], buttons[button][0] + 1u);
    }
}

// True only for the OK item; otherwise answer stays empty. A password is answered as the decimal
// digits of its hash, never as the typed text.
bool RunAskDialog(const uint8_t* prompt, const uint8_t* defaultText, bool isPassword, const CoordPoint* at,
                  uint8_t* answer) {
    answer[0] = 0;
    if (gAskRunner != nullptr) return gAskRunner(prompt, defaultText, isPassword, answer);
    GraphicsPort* previous = CurrentPort();
    DialogWindow* dialog = OpenPlacedDialog(kAskDialogId, at, kAskRingItem);
    if (dialog == nullptr) return false;
    int16_t item = 0;
    PascalString typed{};
    const int16_t code = RunProtected([&] {
        WriteDialogItemText(dialog, kAskPromptItem, prompt);
        if (isPassword) {
            // The default starts the typed text but is never shown.
            std::memcpy(typed, defaultText, defaultText[0] + 1u);
            WriteDialogItemText(dialog, kAskEntryItem, kEmpty);
            ActivateEditItem(dialog, kAskEntryItem);
            ForgetMaskedKeys();
            RevealWindow(&dialog->window);
            do {
                RunModalDialog(MaskedKeyFilter, &item);
                // The password gathers in typed, key by key, and is not read back from the entry
                // item as a plain answer is.
                if (item == kAskEntryItem) TakeMaskedKey(typed);
            } while (item != kAskOkItem && item != kAskCancelItem && item != 0);
        } else {
            WriteDialogItemText(dialog, kAskEntryItem, defaultText);
            ActivateEditItem(dialog, kAskEntryItem);
            // With the whole default selected, typing replaces it.
            SelectEditItemText(dialog, kAskEntryItem, 0, kWholeText);
            RevealWindow(&dialog->window);
            do {
                RunTopDialog(&item);
            } while (item != kAskOkItem && item != kAskCancelItem && item != 0);
            // Must come before CloseCommandDialog, which destroys the item holding the text.
            ReadDialogItemText(dialog, kAskEntryItem, typed);
        }
    });
    CloseCommandDialog(dialog, previous);
    if (code != 0) ReraiseFailure();
    answer[0] = 0;
    if (item != kAskOkItem) return false;
    if (isPassword) {
        char digits[16];
        // A 32-bit unsigned number has at most ten digits, so the text fits the buffer and its
        // length the length byte.
        const int length = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(PasswordHash(typed, true)));
        answer[0] = static_cast<uint8_t>(length);
        std::memcpy(answer + 1, digits, static_cast<size_t>(length));
    } else {
        std::memcpy(answer, typed, typed[0] + 1u);
    }
    return true;
}

// Reads the whole statement before any dialog opens, so a syntax error shows none.
intptr_t AnswerCommand(intptr_t) {
    NextToken();
    PascalString prompt{};
    EvaluateStringInto(prompt);
    PascalString buttons[kAnswerButtonLimit] = {};
    // The single button when no "with" clause follows. The count is tested before ReadOrClause, so
    // a fourth name is never stored; its "or" is left over and fails the statement-end test below.
    std::memcpy(buttons[0], kOk, sizeof kOk);
    int16_t count = 1;
    if (ReadButtonClause(buttons[0])) {
        while (count < kAnswerButtonLimit && ReadOrClause(buttons[count])) ++count;
    }
    CoordPoint point{};
    const bool isPlaced = ParseAtPoint(&point);
    if (!IsStatementEnd()) RaiseFailure(kScriptErrorExpectedReply);
    const uint8_t* texts[kAnswerButtonLimit] = {buttons[0], buttons[1], buttons[2]};
    PascalString answer{};
    RunAnswerDialog(prompt, texts, count, isPlaced ? &point : nullptr, answer);
    PutItText(answer);
    SetResult(nullptr);
    ForcePaintAndIdleService();
    return 0;
}

// Takes "file" and "password" as words before the prompt, which is evaluated as an expression.
intptr_t AskCommand(intptr_t) {
    NextToken();
    if (AcceptWord(kFile)) {
        AskFileCommand();
    } else {
        const bool isPassword = AcceptWord(kPassword);
        PascalString prompt{};
        EvaluateStringInto(prompt);
        PascalString defaultText{};
        if (AcceptWord(kWith)) EvaluateStringInto(defaultText);
        CoordPoint point{};
        const bool isPlaced = ParseAtPoint(&point);
        PascalString answer{};
        RunAskDialog(prompt, defaultText, isPassword, isPlaced ? &point : nullptr, answer);
        // RunAskDialog's answer is not looked at: cancelling and an empty plain reply both leave
        // "it" empty.
        PutItText(answer);
    }
    SetResult(nullptr);
    ForcePaintAndIdleService();
    return 0;
}
