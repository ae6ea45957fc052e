// script/commands/convert_command.cpp: the convert command and the date forms it
// writes. A container whose text is no date is left as it stands.
#include <cstdio>
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/numbers/numbers.h"
#include "core/bytes/pascal_string.h"
#include "script/commands/commands.h"
#include "script/context/context.h"
#include "script/values/date_texts.h"
#include "script/expressions/expressions.h"
#include "script/script_internal.h"

namespace {

// Raised when the token where a form should start is no word, when that word is unknown, or when
// long, short or abbreviated is followed by neither "date" nor "time".
constexpr ErrorCode kScriptErrorExpectedDateForm = 51;

// In each of these names the first byte counts the letters after it, so the count and the letters
// must change together.
const uint8_t kTo[] = {2, 't', 'o'};
const uint8_t kSeconds[] = {7, 's', 'e', 'c', 'o', 'n', 'd', 's'};
const uint8_t kSecs[] = {4, 's', 'e', 'c', 's'};
const uint8_t kDateItems[] = {9, 'd', 'a', 't', 'e', 'i', 't', 'e', 'm', 's'};
const uint8_t kLong[] = {4, 'l', 'o', 'n', 'g'};
const uint8_t kShort[] = {5, 's', 'h', 'o', 'r', 't'};
const uint8_t kAbbr[] = {4, 'a', 'b', 'b', 'r'};
const uint8_t kAbbrev[] = {6, 'a', 'b', 'b', 'r', 'e', 'v'};
const uint8_t kAbbreviated[] = {11, 'a', 'b', 'b', 'r', 'e', 'v', 'i', 'a', 't', 'e', 'd'};
const uint8_t kDate[] = {4, 'd', 'a', 't', 'e'};
const uint8_t kTime[] = {4, 't', 'i', 'm', 'e'};
const uint8_t kAnd[] = {3, 'a', 'n', 'd'};

// The length byte is skipped and only the characters are appended, so several texts can be joined
// in one handle. A failed append raises the memory error instead of leaving a shortened text
// unnoticed.
void AppendPascalTo(const uint8_t* text, Handle out) {
    if (AppendBytes(text + 1, out, text[0]) != 0) RaiseFailure(kMemNotEnough);
}

void ClearFrameChunks() {
    Handle chunks = FrameChunkList();
    if (DynArrayCount(chunks) > 0) DynArrayClear(chunks);
}

// "and" is an operator token; a plain word of that spelling counts too.
bool AcceptAnd() { return AcceptToken(kTokenAnd) || AcceptWord(kAnd); }

}  // namespace

// Enters with the current token on the form's first word and leaves on its last, which the caller
// steps over. For "long date and short time" the first call ends on "date" and the second on
// "time", each adding to the same handle.
void FormatDateItems(DateTimeRecord* record, Handle out) {
    uint32_t seconds;
    // The trip to seconds and back makes the record agree with the number the other forms are
    // written from.
    DateToSeconds(*record, &seconds);
    SecondsToDate(seconds, record);
    PascalString text;
    if (TokenIsWord(kSeconds) || TokenIsWord(kSecs)) {
        UnsignedToPascal(seconds, text);
    } else if (TokenIsWord(kDateItems)) {
        char items[64];
        // The fields are written without padding: 14:07:00 on 5 March 2024 begins
        // "2024,3,5,14,7,0," and the weekday number follows.
        const int length = std::snprintf(items, sizeof items, "%d,%d,%d,%d,%d,%d,%d", record->year, record->month,
                                         record->day, record->hour, record->minute, record->second, record->weekday);
        BytesToPascal(reinterpret_cast<const uint8_t*>(items), length, text);
    } else {
        int16_t form = kShortDate;
        if (TokenIsWord(kLong)) {
            form = kLongDate;
        } else if (TokenIsWord(kShort)) {
            form = kShortDate;
        } else if (TokenIsWord(kAbbr) || TokenIsWord(kAbbrev) || TokenIsWord(kAbbreviated)) {
            form = kAbbreviatedDate;
        } else {
            RaiseFailure(kScriptErrorExpectedDateForm);
        }
        NextToken();
        if (TokenIsWord(kDate)) {
            FormatDate(seconds, form, text);
        } else if (TokenIsWord(kTime)) {
            // Time has two forms only, so the abbreviated one is written like the short one.
            FormatTime(seconds, form == kLongDate, text);
        } else {
            RaiseFailure(kScriptErrorExpectedDateForm);
        }
    }
    AppendPascalTo(text, out);
}

intptr_t ConvertCommand(intptr_t) {
    NextToken();
    ClearFrameChunks();
    NamedContainer record;
    // Set up before the protected part, since the release below runs even when parsing fails at
    // its first word.
    InitNamedContainer(&record);
    Handle text = nullptr;
    const int16_t code = RunProtected([&] {
        ParseNamedContainer(&record, kParseDestinationOnly);
        ScriptValue* accumulator = GetAccumulatorValue();
        GetFromNamedContainer(&record, accumulator);
        PascalString dateText;
        ValueToPascalLimited(accumulator, dateText, kPascalMaximum);
        SetAccumulatorEmpty();
        const uint32_t seconds = ParseDateTime(dateText, nullptr);
        ExpectWord(kTo, kScriptErrorExpectedTo);
        // Zero is the parser's answer for no date, which is why it cannot be converted as a
        // moment.
        if (seconds == 0) {
            // No date: step over the form's words and leave the container.
            if (GetTokenType() == kTokenWord) NextToken();
            if (GetTokenType() == kTokenWord) NextToken();
            // This leaves only the protected part; the container is still released and the result
            // still cleared.
            return;
        }
        if (GetTokenType() != kTokenWord) RaiseFailure(kScriptErrorExpectedDateForm);
        DateTimeRecord date;
        SecondsToDate(seconds, &date);
        text = AllocateHandle(0);
        if (text == nullptr) RaiseFailure(kMemNotEnough);
        FormatDateItems(&date, text);
        NextToken();
        if (AcceptAnd()) {
            if (GetTokenType() != kTokenWord) RaiseFailure(kScriptErrorExpectedDateForm);
            const uint8_t blank[] = {1, ' '};
            AppendPascalTo(blank, text);
            FormatDateItems(&date, text);
            NextToken();
        }
        SetAccumulatorTextHandle(text);
        // The accumulator now holds the handle. Forgetting it here keeps the cleanup from freeing
        // it a second time if the put raises.
        text = nullptr;
        PutIntoNamedContainer(&record, GetAccumulatorValue(), kPutInto);
    });
    // Not null only when a failure came between the allocation and the handover.
    if (text != nullptr) FreeHandle(text);
    FreeNamedContainer(&record);
    // Raised again only after both releases, so a failed command leaks neither the text nor the
    // container's use.
    if (code != 0) ReraiseFailure();
    SetResult(nullptr);
    return 0;
}
