// script/externals/external_requests.cpp: the services external routines ask for
// through their call block. A request runs with the port and clip that were
// current when the routine was called; a script failure never crosses back
// into the library: sends keep it for after the call, the rest answer 1.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/sjis/sjis_text.h"
#include "core/services/stack_services.h"
#include "graphics/ports/port.h"
#include "graphics/ports/region.h"
#include "script/commands/commands.h"
#include "script/externals/external_calls.h"
#include "script/externals/external_state.h"
#include "script/handlers/handlers.h"
#include "script/script.h"

namespace {

// Slots run from 1 to 47 and the table has one entry more, because index 0 is SlotOf's answer for
// a code it does not know. A new range of codes needs a larger count here and a branch in SlotOf.
constexpr int kRequestSlots = 47;
constexpr int kHexDigitsMaximum = 255;  // the buffer is a PascalString
// The clip that DispatchExternalRequest puts back on the caller's port once a handler has run.
constexpr CoordRect kWholePlane{-32767, -32767, 32767, 32767};

using RequestHandler = void (*)(ExternalCallBlock* block);
// Indexed by slot, not by request code. An entry left null makes DispatchExternalRequest answer
// kRequestUnknown.
RequestHandler gRequests[kRequestSlots + 1]{};

// The block carries addresses as integers. The text must be a length byte followed by at least
// that many bytes, since the handlers take the length on trust from the first byte.
const uint8_t* PascalIn(ExternalCallBlock* block, int k) { return reinterpret_cast<const uint8_t*>(block->requestIn[k]); }
// The buffer belongs to the routine and no size comes with it. Handlers that write a Pascal text
// there can need up to 256 bytes, the length byte and 255 more.
uint8_t* BufferIn(ExternalCallBlock* block, int k) { return reinterpret_cast<uint8_t*>(block->requestIn[k]); }
const char* CTextIn(ExternalCallBlock* block, int k) { return reinterpret_cast<const char*>(block->requestIn[k]); }

// The length is one byte, so longer text is cut: 300 characters give a length of 255 and 256 bytes
// written. No zero is added, and the two buffers must not overlap because memcpy joins them.
void PutPascal(uint8_t* out, const char* text) {
    const size_t length = std::strlen(text);
    out[0] = static_cast<uint8_t>(length > 255 ? 255 : length);
    std::memcpy(out + 1, text, out[0]);
}

// Tabs and line feeds are not blanks here, so ReadInteger refuses a number followed by a line
// feed.
bool IsBlank(uint8_t c) { return c == ' ' || c == '\r'; }

// The text without the spaces and returns around it.
void Trimmed(const uint8_t* text, const uint8_t** start, int32_t* count) {
    // The start answered points into the text itself. When all of it is blank the first loop runs
    // to the end, the second does not move, and the count is 0.
    const uint8_t* p = text + 1;
    const uint8_t* end = text + 1 + text[0];
    while (p < end && IsBlank(*p)) ++p;
    while (end > p && IsBlank(end[-1])) --end;
    *start = p;
    *count = static_cast<int32_t>(end - p);
}

// A signed decimal integer of 32 bits.
bool ReadInteger(const uint8_t* text, int64_t* out) {
    const uint8_t* p = nullptr;
    int32_t count = 0;
    Trimmed(text, &p, &count);
    const uint8_t* end = p + count;
    bool negative = false;
    // Steps over the sign and notes whether it was a minus. Blanks are trimmed only outside the
    // sign, so "- 5" fails at the space.
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    // Catches an empty text, a blank one and a sign with nothing after it.
    if (p == end) return false;
    int64_t value = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        // The bound is one above the largest positive value so that "-2147483648" gets through;
        // the test after the sign is applied turns away the same digits without a minus. Stopping
        // here also keeps the 64-bit product from overflowing, however many digits follow.
        if (value > 2147483648LL) return false;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL) return false;
    *out = value;
    return true;
}

// The line scanned as a command: its first word, sent with the rest of
// the line. A failure is kept for after the call.
void SendLine(ExternalCallBlock* block, bool toCard) {
    const uint8_t* text = PascalIn(block, 0);
    uint8_t line[257];
    // A text of 255 bytes loses its last one here, which leaves room in the 257 bytes for the
    // return and the zero. EvaluateText has a larger buffer and takes all 255.
    const int count = text[0] > 254 ? 254 : text[0];
    std::memcpy(line, text + 1, static_cast<size_t>(count));
    line[count] = '\r';
    line[count + 1] = 0;
    ScannerState saved;
    // The calling script may be in the middle of a line, so the scanner's place is put aside. It
    // is restored outside the protected part, so that a failure restores it too.
    SaveScanner(&saved);
    bool handled = false;
    const int16_t code = RunProtected([&] {
        ScanTextFrom(line, count + 1);
        // An empty line, or one that starts with something other than a word, leaves handled false
        // and is answered as failed without a pending failure.
        if (GetTokenType() != kTokenWord) return;
        PascalString word;
        // The word is copied with its length byte, so that it no longer depends on the scanner's
        // token while the command runs.
        std::memcpy(word, GetTokenText(), GetTokenText()[0] + 1u);
        if (toCard) {
            handled = SendMessageTo(CurrentCard(), word, GetScanPointer(), kMessageCommand);
        } else if (GetMessagePathOrder() != 0) {
            // The path order decides who is asked first, CallCommand or RunExternal. The second is
            // asked only when the first did not handle the word, so at most one of them takes it.
            handled = CallCommand(word) || RunExternal(false, word, GetScanPointer(), nullptr);
        } else {
            handled = RunExternal(false, word, GetScanPointer(), nullptr) || CallCommand(word);
        }
    });
    RestoreScanner(saved);
    if (code != 0) {
        // The protected run in DispatchExternalRequest would see nothing of this failure, so the
        // code is stored here for the end of the call. A later failing send overwrites it.
        gExternal.failurePending = 1;
        gExternal.pendingCode = code;
    }
    // The routine gets the same answer for a command that nobody handled and for one that raised;
    // only the second sets failurePending.
    block->requestResult = code == 0 && handled ? kRequestDone : kRequestFailed;
}

void SendToCurrentCard(ExternalCallBlock* block) { SendLine(block, true); }
void SendToPlayer(ExternalCallBlock* block) { SendLine(block, false); }

void EvaluateText(ExternalCallBlock* block) {
    const uint8_t* text = PascalIn(block, 0);
    uint8_t line[258];
    // The largest text puts the return at index 255 and the zero at 256, within the buffer. The
    // length given to the scanner counts the return but not the zero.
    std::memcpy(line, text + 1, text[0]);
    line[text[0]] = '\r';
    line[text[0] + 1] = 0;
    Handle value = AllocateHandle(0);
    ScannerState saved;
    SaveScanner(&saved);
    const int16_t code = RunProtected([&] {
        ScanTextFrom(line, text[0] + 1);
        EvaluateToText(value);
        const int32_t size = HandleSize(value);
        // One byte is added for the closing zero, so the handle's size is one more than the text's
        // length. The data address is fetched after the resize, which may have moved the block.
        if (ResizeHandle(value, size + 1) != 0) RaiseFailure(kMemNotEnough);
        static_cast<uint8_t*>(HandleData(value))[size] = 0;
    });
    RestoreScanner(saved);
    if (code != 0) {
        // Unlike SendLine, a failure here is not kept for after the call: the value is freed and
        // the routine learns of it from the result alone.
        FreeHandle(value);
        block->requestOut[0] = 0;
        block->requestResult = kRequestFailed;
        return;
    }
    block->requestOut[0] = reinterpret_cast<intptr_t>(value);
}

// Counts bytes, so a two-byte Shift-JIS character adds two.
void CTextLength(ExternalCallBlock* block) { block->requestOut[0] = static_cast<intptr_t>(std::strlen(CTextIn(block, 0))); }

void FindInCText(ExternalCallBlock* block) {
    const uint8_t* pattern = PascalIn(block, 0);
    const auto* text = reinterpret_cast<const uint8_t*>(CTextIn(block, 1));
    const uint8_t* found = FindPattern(text, text + std::strlen(CTextIn(block, 1)), pattern, false, false, true);
    // The answer is an address inside the routine's own text, not an offset. The result stays
    // kRequestDone whatever the search finds, so the routine has to look at the address.
    block->requestOut[0] = reinterpret_cast<intptr_t>(found);
}

void ZeroBytes(ExternalCallBlock* block) {
    // Only the low 32 bits of the count are used, unsigned.
    std::memset(BufferIn(block, 0), 0, static_cast<size_t>(static_cast<uint32_t>(block->requestIn[1])));
}

void PascalToCHandle(ExternalCallBlock* block) {
    const uint8_t* text = PascalIn(block, 0);
    // The extra byte is for the zero, so an empty text gives a handle of one byte. A zero inside
    // the Pascal text is copied too and ends the C text early.
    Handle out = AllocateHandle(text[0] + 1);
    if (out == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    std::memcpy(HandleData(out), text + 1, text[0]);
    static_cast<uint8_t*>(HandleData(out))[text[0]] = 0;
    block->requestOut[0] = reinterpret_cast<intptr_t>(out);
}

void CToPascalText(ExternalCallBlock* block) { PutPascal(BufferIn(block, 1), CTextIn(block, 0)); }

void TextToMagnitude(ExternalCallBlock* block) {
    int64_t value = 0;
    if (!ReadInteger(PascalIn(block, 0), &value)) {
        block->requestResult = kRequestFailed;
        return;
    }
    // The negation is done in 64 bits, where -2147483648 has a positive counterpart.
    block->requestOut[0] = static_cast<intptr_t>(value < 0 ? -value : value);
}

void TextToInteger(ExternalCallBlock* block) {
    int64_t value = 0;
    if (!ReadInteger(PascalIn(block, 0), &value)) {
        // The text "-1" gives the same value, so the routine must look at requestResult to tell a
        // failure.
        block->requestOut[0] = -1;
        block->requestResult = kRequestFailed;
        return;
    }
    block->requestOut[0] = static_cast<intptr_t>(value);
}

void TextToBoolean(ExternalCallBlock* block) {
    const uint8_t* p = nullptr;
    int32_t count = 0;
    Trimmed(PascalIn(block, 0), &p, &count);
    // The length is tested first because the comparison covers exactly that many bytes: " TRUE "
    // is trimmed to 4 and accepted, "truely" has 6 and fails. A failure leaves requestOut[0] as it
    // was.
    if (count == 4 && EqualTextFolded(p, reinterpret_cast<const uint8_t*>("true"), 4)) block->requestOut[0] = 1;
    else if (count == 5 && EqualTextFolded(p, reinterpret_cast<const uint8_t*>("false"), 5)) block->requestOut[0] = 0;
    else block->requestResult = kRequestFailed;
}

void UnsignedToText(ExternalCallBlock* block) {
    // Ten digits and the zero fit, and so does the sign in IntegerToText. The two differ only in
    // how they read the same 32 bits: 4294967295 here is -1 there.
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<uint32_t>(block->requestIn[0]));
    PutPascal(BufferIn(block, 1), text);
}

void IntegerToText(ExternalCallBlock* block) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(block->requestIn[0]));
    PutPascal(BufferIn(block, 1), text);
}

// The value's lowest n hexadecimal digits, leading zeros included; n is
// held to what the buffer takes.
void IntegerToHex(ExternalCallBlock* block) {
    const auto value = static_cast<uint32_t>(block->requestIn[0]);
    // Read as unsigned 16 bits, so a count of -1 becomes 65535 and is then held to 255.
    int n = static_cast<uint16_t>(block->requestIn[1]);
    if (n > kHexDigitsMaximum) n = kHexDigitsMaximum;
    uint8_t* out = BufferIn(block, 2);
    out[0] = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) {
        const int shift = 4 * (n - 1 - i);
        // Shifting a 32-bit value by 32 or more is undefined in C++, so places beyond the eighth
        // digit are filled with 0 directly. With 0x1A2B and n = 6 the shifts run 20, 16, 12, 8, 4,
        // 0 and give "001A2B"; with n = 2 only "2B" is left.
        const uint32_t digit = shift < 32 ? (value >> shift) & 0xF : 0;
        out[1 + i] = static_cast<uint8_t>("0123456789ABCDEF"[digit]);
    }
}

void BooleanToText(ExternalCallBlock* block) {
    // Only the low byte counts, so 256 reads as false.
    PutPascal(BufferIn(block, 1), (block->requestIn[0] & 0xFF) != 0 ? "true" : "false");
}

void PascalTextEqual(ExternalCallBlock* block) {
    const uint8_t* a = PascalIn(block, 0);
    const uint8_t* b = PascalIn(block, 1);
    // The lengths are compared first, so the second text is never read past its own end.
    block->requestOut[0] = a[0] == b[0] && EqualTextFolded(a + 1, b + 1, a[0]) ? 1 : 0;
}

void LineToPascal(ExternalCallBlock* block) {
    const char* text = CTextIn(block, 0);
    uint8_t* out = BufferIn(block, 1);
    // The limit is tested before the byte is read. A line feed does not end the line here, though
    // it stops SkipPointerToLineEnd, and the routine's pointer is not moved.
    int count = 0;
    while (count < 255 && text[count] != 0 && text[count] != '\r') ++count;
    out[0] = static_cast<uint8_t>(count);
    std::memcpy(out + 1, text, static_cast<size_t>(count));
}

void SkipPointerToLineEnd(ExternalCallBlock* block) {
    // The routine passes the address of its pointer, and that pointer itself is moved. It stops on
    // the line end, not after it, so the routine must step over that character before asking for
    // the next line.
    auto** pointer = reinterpret_cast<const char**>(block->requestIn[0]);
    while (**pointer != 0 && **pointer != '\r' && **pointer != '\n') ++*pointer;
}

void SkipPointerToZero(ExternalCallBlock* block) {
    // The pointer is left on the zero, so asking again does not move it.
    auto** pointer = reinterpret_cast<const char**>(block->requestIn[0]);
    while (**pointer != 0) ++*pointer;
}

void NewBlock(ExternalCallBlock* block) {
    // What goes out is a handle, not the address of the data. The routine gives it back through
    // FreeBlock.
    Handle out = AllocateClearedHandle(static_cast<int32_t>(block->requestIn[0]));
    block->requestOut[0] = reinterpret_cast<intptr_t>(out);
    if (out == nullptr) block->requestResult = kRequestFailed;
}

void FreeBlock(ExternalCallBlock* block) {
    if (FreeHandle(reinterpret_cast<Handle>(block->requestIn[0])) != 0) block->requestResult = kRequestFailed;
}

void BlockSize(ExternalCallBlock* block) {
    const int32_t size = HandleSize(reinterpret_cast<Handle>(block->requestIn[0]));
    // A negative size stands for an error and is handed out as it is, along with the failed
    // result.
    block->requestOut[0] = size;
    if (size < 0) block->requestResult = kRequestFailed;
}

void ResizeBlock(ExternalCallBlock* block) {
    // Nothing is written to requestOut: the routine goes on with the handle it passed.
    if (ResizeHandle(reinterpret_cast<Handle>(block->requestIn[0]), static_cast<int32_t>(block->requestIn[1])) != 0) {
        block->requestResult = kRequestFailed;
    }
}

void GetRootObject(ExternalCallBlock* block) { block->requestOut[0] = reinterpret_cast<intptr_t>(RootObject()); }

// Packs the scattered codes into 1 to 47 without gaps: 1 to 28 stay, 39 becomes 29, 101 to 117
// become 30 to 46, and 150 becomes 47.
int SlotOf(int16_t code) {
    if (code >= 1 && code <= 28) return code;
    if (code == 39) return 29;
    if (code >= 101 && code <= 117) return code - 71;
    if (code == 150) return 47;
    return 0;
}

}  // namespace

// Must run before the first request, or each one is answered as unknown. It also resets gExternal,
// so it must not run while an external call is in progress.
void RegisterExternalRequestTable() {
    std::memset(gRequests, 0, sizeof gRequests);
    const struct {
        int16_t code;
        RequestHandler handler;
    } rows[] = {
        {kRequestSendToCurrentCard, SendToCurrentCard}, {kRequestEvaluateText, EvaluateText},
        {kRequestCTextLength, CTextLength},             {kRequestFindInCText, FindInCText},
        {kRequestSendToPlayer, SendToPlayer},           {kRequestZeroBytes, ZeroBytes},
        {kRequestPascalToCHandle, PascalToCHandle},     {kRequestCToPascalText, CToPascalText},
        {kRequestTextToMagnitude, TextToMagnitude},     {kRequestTextToInteger, TextToInteger},
        {kRequestTextToBoolean, TextToBoolean},         {kRequestUnsignedToText, UnsignedToText},
        {kRequestIntegerToText, IntegerToText},         {kRequestIntegerToHex, IntegerToHex},
        {kRequestBooleanToText, BooleanToText},         {kRequestPascalTextEqual, PascalTextEqual},
        {kRequestLineToPascal, LineToPascal},           {kRequestSkipPointerToLineEnd, SkipPointerToLineEnd},
        {kRequestSkipPointerToZero, SkipPointerToZero}, {kRequestNewBlock, NewBlock},
        {kRequestFreeBlock, FreeBlock},                 {kRequestBlockSize, BlockSize},
        {kRequestResizeBlock, ResizeBlock},             {kRequestGetRootObject, GetRootObject},
        {kRequestTextToReal, TextToReal},               {kRequestRealToText, RealToText},
        {kRequestFetchGlobalText, FetchGlobalText},     {kRequestStoreGlobalText, StoreGlobalText},
        {kRequestGetFieldTextByName, GetFieldTextByName},
        {kRequestGetFieldTextByNumber, GetFieldTextByNumber},
        {kRequestGetFieldTextById, GetFieldTextById},
        {kRequestSetFieldTextByName, SetFieldTextByName},
        {kRequestSetFieldTextByNumber, SetFieldTextByNumber},
        {kRequestSetFieldTextById, SetFieldTextById},
        {kRequestGetFieldEditRecordByName, GetFieldEditRecordByName},
        {kRequestGetFieldEditRecordByNumber, GetFieldEditRecordByNumber},
        {kRequestGetFieldEditRecordById, GetFieldEditRecordById},
        {kRequestSetFieldEditRecordByName, SetFieldEditRecordByName},
        {kRequestSetFieldEditRecordByNumber, SetFieldEditRecordByNumber},
        {kRequestSetFieldEditRecordById, SetFieldEditRecordById},
        {kRequestGetPortRect, GetPortRect},             {kRequestGetWindowHandles, GetWindowHandles},
        {kRequestGetObjectData, GetObjectData},         {kRequestSetObjectData, SetObjectData},
        {kRequestGetObjectContents, GetObjectContents},
    };
    // A row whose code SlotOf does not know lands in slot 0, which is never dispatched, so a new
    // request needs its code in SlotOf as well as a row.
    for (const auto& row : rows) gRequests[SlotOf(row.code)] = row.handler;
    gExternal = ExternalState{};
}

void DispatchExternalRequest() {
    // Kept in a local because a handler can run script that starts another external call and
    // changes gExternal.current; the answer must still go to this block.
    ExternalCallBlock* block = gExternal.current;
    if (block == nullptr) return;
    const int slot = SlotOf(block->requestCode);
    RequestHandler handler = slot != 0 ? gRequests[slot] : nullptr;
    if (handler == nullptr) {
        // Answered before the port, the clip or the depth is touched, so there is nothing to undo.
        block->requestResult = kRequestUnknown;
        return;
    }
    GraphicsPort* externalPort = CurrentPort();
    SetCurrentPort(gExternal.callerPort);
    // Takes off the clip that covers the caller's own during the call, so that handlers see the
    // clip the script had. It needs the caller's port to be current already, and the push after
    // the handler must match it.
    if (gExternal.callerPort != nullptr) PopClip();
    ++gExternal.requestDepth;
    // Set before the handler runs, so handlers write a result only when they have another answer.
    block->requestResult = kRequestDone;
    // Whatever a handler meets is answered, never raised into the library.
    if (RunProtected([&] { handler(block); }) != 0) block->requestResult = kRequestFailed;
    // Done before the routine's port returns, so that the clip goes to the caller's port.
    // callerPort is read again here, so a call nested inside the handler must have put it back.
    if (gExternal.callerPort != nullptr) PushClipRect(kWholePlane);
    SetCurrentPort(externalPort);
    --gExternal.requestDepth;
}
