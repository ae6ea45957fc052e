// tests/script/libs/xfnlib/xfnlib_module.cpp: external routines that reach
// the player only through their call block, as a library built apart would.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/services/text_services.h"
#include "script/externals/external_calls.h"

namespace {

int gCalls = 0;
intptr_t gSendResult = -1;

intptr_t Request(ExternalCallBlock* block, int16_t code, std::initializer_list<intptr_t> in, int16_t* result) {
    block->requestCode = code;
    int k = 0;
    for (intptr_t value : in) block->requestIn[k++] = value;
    block->requestEntry();
    if (result != nullptr) *result = block->requestResult;
    return block->requestOut[0];
}

template <typename T>
intptr_t Address(T* pointer) { return reinterpret_cast<intptr_t>(pointer); }

struct Pascal {
    explicit Pascal(const std::string& text) {
        bytes[0] = static_cast<uint8_t>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
    uint8_t bytes[256]{};
};

std::string FromPascal(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The text as the routine's value, through a block the player makes.
void Return(ExternalCallBlock* block, const std::string& text) {
    auto handle = reinterpret_cast<Handle>(Request(block, kRequestNewBlock, {static_cast<intptr_t>(text.size())}, nullptr));
    std::memcpy(HandleData(handle), text.data(), text.size());
    block->returnText = handle;
}

}  // namespace

// Each argument's text, and "!" after one whose block does not end at its
// first zero byte.
QRV_EXPORT void MyFunc(ExternalCallBlock* block) {
    std::string out;
    for (int i = 0; i < block->argumentCount; ++i) {
        Handle argument = block->arguments[i];
        const intptr_t size = Request(block, kRequestBlockSize, {Address(argument)}, nullptr);
        const char* text = static_cast<const char*>(HandleData(argument));
        out += text;
        if (size != static_cast<intptr_t>(std::strlen(text)) + 1) out += "!";
        out += "|";
    }
    Return(block, out);
}

QRV_EXPORT void ArgCount(ExternalCallBlock* block) {
    ++gCalls;
    int unused = 0;
    for (int i = block->argumentCount; i < kExternalArgumentMaximum; ++i) unused += block->arguments[i] == nullptr;
    Return(block, std::to_string(block->argumentCount) + " " + std::to_string(unused));
}

QRV_EXPORT void Calls(ExternalCallBlock* block) { Return(block, std::to_string(gCalls)); }

QRV_EXPORT void Refuse(ExternalCallBlock* block) {
    Return(block, "refused");
    block->passOn = 1;
}

QRV_EXPORT void mouseUp(ExternalCallBlock* block) { Refuse(block); }

QRV_EXPORT void ZeroInside(ExternalCallBlock* block) { Return(block, std::string("abc\0def", 7)); }

QRV_EXPORT void Nothing(ExternalCallBlock*) {}

QRV_EXPORT void Q(ExternalCallBlock* block) { Return(block, "q ran"); }

QRV_EXPORT void Hidden(ExternalCallBlock* block) { Return(block, "found"); }

// A script failure inside the send comes back as result 1; the player
// raises it once this routine has returned.
QRV_EXPORT void SendBad(ExternalCallBlock* block) {
    Pascal line("put 1 into");
    int16_t result = -1;
    Request(block, kRequestSendToPlayer, {Address(line.bytes)}, &result);
    gSendResult = result;
    Return(block, "sent");
}

QRV_EXPORT void SendResult(ExternalCallBlock* block) { Return(block, std::to_string(gSendResult)); }

// The answers of the conversion and text requests, each "out result"
// followed by "|".
QRV_EXPORT void Requests(ExternalCallBlock* block) {
    std::string out;
    int16_t result = 0;
    auto add = [&](const std::string& answer) { out += answer + " " + std::to_string(result) + "|"; };
    uint8_t buffer[256]{};

    add(std::to_string(Request(block, kRequestTextToInteger, {Address(Pascal("12x").bytes)}, &result)));
    add(std::to_string(Request(block, kRequestTextToInteger, {Address(Pascal(" -42\r").bytes)}, &result)));
    add(std::to_string(Request(block, kRequestTextToMagnitude, {Address(Pascal("-5").bytes)}, &result)));
    add(std::to_string(Request(block, kRequestTextToBoolean, {Address(Pascal("  TRUE ").bytes)}, &result)));
    Request(block, kRequestTextToBoolean, {Address(Pascal("yes").bytes)}, &result);
    add("-");
    Request(block, kRequestUnsignedToText, {static_cast<intptr_t>(0xFFFFFFFFu), Address(buffer)}, &result);
    add(FromPascal(buffer));
    Request(block, kRequestIntegerToText, {-7, Address(buffer)}, &result);
    add(FromPascal(buffer));
    Request(block, kRequestIntegerToHex, {0x12345, 4, Address(buffer)}, &result);
    add(FromPascal(buffer));
    Request(block, kRequestIntegerToHex, {0xAB, 6, Address(buffer)}, &result);
    add(FromPascal(buffer));
    Request(block, kRequestIntegerToHex, {0xAB, 300, Address(buffer)}, &result);
    add(std::to_string(buffer[0]) + FromPascal(buffer).substr(250));
    Request(block, kRequestBooleanToText, {0x100, Address(buffer)}, &result);
    add(FromPascal(buffer));
    const std::string line(300, 'x');
    Request(block, kRequestLineToPascal, {Address(line.c_str()), Address(buffer)}, &result);
    add(std::to_string(buffer[0]));
    add(std::to_string(Request(block, kRequestCTextLength, {Address("hello")}, &result)));
    add(std::to_string(
        Request(block, kRequestPascalTextEqual, {Address(Pascal("Abc").bytes), Address(Pascal("aBC").bytes)}, &result)));
    const char* text = "one two";
    const intptr_t found = Request(block, kRequestFindInCText, {Address(Pascal("TWO").bytes), Address(text)}, &result);
    add(std::to_string(found == 0 ? -1 : found - Address(text)));
    const char* cursor = "ab\rcd";
    Request(block, kRequestSkipPointerToLineEnd, {Address(&cursor)}, &result);
    add(std::to_string(static_cast<int>(*cursor)));
    auto value = reinterpret_cast<Handle>(Request(block, kRequestEvaluateText, {Address(Pascal("2+3").bytes)}, &result));
    add(value != nullptr ? static_cast<const char*>(HandleData(value)) : "none");
    if (value != nullptr) Request(block, kRequestFreeBlock, {Address(value)}, nullptr);
    add(std::to_string(Request(block, kRequestEvaluateText, {Address(Pascal("2+").bytes)}, &result)));
    Request(block, 111, {}, &result);
    add("-");
    Request(block, 99, {}, &result);
    add("-");
    Return(block, out);
}

namespace {

std::string Argument(ExternalCallBlock* block, int i) {
    return i < block->argumentCount ? std::string(static_cast<const char*>(HandleData(block->arguments[i]))) : "";
}

// A block of the player's holding the text and a zero byte.
Handle CTextBlock(ExternalCallBlock* block, const std::string& text) {
    auto handle = reinterpret_cast<Handle>(Request(block, kRequestNewBlock, {static_cast<intptr_t>(text.size() + 1)}, nullptr));
    std::memcpy(HandleData(handle), text.c_str(), text.size() + 1);
    return handle;
}

// The text of a block an answer handed over, "!" after it when the block
// does not end at its first zero byte; the block is given back.
std::string TakeCText(ExternalCallBlock* block, Handle handle) {
    const intptr_t size = Request(block, kRequestBlockSize, {Address(handle)}, nullptr);
    std::string text(static_cast<const char*>(HandleData(handle)));
    if (size != static_cast<intptr_t>(text.size()) + 1) text += "!";
    Request(block, kRequestFreeBlock, {Address(handle)}, nullptr);
    return text;
}

std::string RealText(ExternalCallBlock* block, double value) {
    uint8_t buffer[256]{};
    Request(block, kRequestRealToText, {Address(&value), Address(buffer)}, nullptr);
    return FromPascal(buffer);
}

// A field's key from its argument: a name for the by-name codes, else a
// number.
intptr_t FieldKey(int16_t code, const std::string& key, Pascal* name) {
    *name = Pascal(key);
    const bool byName = code == kRequestGetFieldTextByName || code == kRequestSetFieldTextByName ||
                        (code >= kRequestGetFieldEditRecordByName && (code - kRequestGetFieldEditRecordByName) % 3 == 0);
    return byName ? Address(name->bytes) : std::stol(key);
}

}  // namespace

// What the message reached, with its arguments.
QRV_EXPORT void Companion(ExternalCallBlock* block) {
    std::string out = "companion heard";
    for (int i = 0; i < block->argumentCount; ++i) out += " " + Argument(block, i);
    Return(block, out);
}

// The real read from the text, written back by the player, and the result.
QRV_EXPORT void TextToReal(ExternalCallBlock* block) {
    double value = -99;
    int16_t result = -1;
    Request(block, kRequestTextToReal, {Address(Pascal(Argument(block, 0)).bytes), Address(&value)}, &result);
    Return(block, RealText(block, value) + " " + std::to_string(result));
}

QRV_EXPORT void RealToText(ExternalCallBlock* block) { Return(block, RealText(block, std::stod(Argument(block, 0)))); }

QRV_EXPORT void FetchGlobal(ExternalCallBlock* block) {
    const auto text = reinterpret_cast<Handle>(Request(block, kRequestFetchGlobalText, {Address(Pascal(Argument(block, 0)).bytes)}, nullptr));
    Return(block, "[" + TakeCText(block, text) + "]");
}

QRV_EXPORT void StoreGlobal(ExternalCallBlock* block) {
    Handle text = CTextBlock(block, Argument(block, 1));
    int16_t result = -1;
    Request(block, kRequestStoreGlobalText, {Address(Pascal(Argument(block, 0)).bytes), Address(text)}, &result);
    Request(block, kRequestFreeBlock, {Address(text)}, nullptr);
    Return(block, std::to_string(result));
}

// FieldText(code, cardLayer, key): the text, or "none" and the result.
QRV_EXPORT void FieldText(ExternalCallBlock* block) {
    const auto code = static_cast<int16_t>(std::stoi(Argument(block, 0)));
    Pascal name("");
    const intptr_t key = FieldKey(code, Argument(block, 2), &name);
    int16_t result = -1;
    const auto text = reinterpret_cast<Handle>(Request(block, code, {std::stoi(Argument(block, 1)), key}, &result));
    Return(block, text != nullptr ? TakeCText(block, text) : "none " + std::to_string(result));
}

// SetFieldText(code, cardLayer, key, text): the result.
QRV_EXPORT void SetFieldText(ExternalCallBlock* block) {
    const auto code = static_cast<int16_t>(std::stoi(Argument(block, 0)));
    Pascal name("");
    const intptr_t key = FieldKey(code, Argument(block, 2), &name);
    Handle text = CTextBlock(block, Argument(block, 3));
    int16_t result = -1;
    Request(block, code, {std::stoi(Argument(block, 1)), key, Address(text)}, &result);
    Request(block, kRequestFreeBlock, {Address(text)}, nullptr);
    Return(block, std::to_string(result));
}

// EditRecords(cardLayer, name, number, id): the results of the six edit
// record requests, each with whether it answered a record.
QRV_EXPORT void EditRecords(ExternalCallBlock* block) {
    const intptr_t layer = std::stoi(Argument(block, 0));
    Pascal name(Argument(block, 1));
    const intptr_t keys[] = {Address(name.bytes), std::stol(Argument(block, 2)), std::stol(Argument(block, 3))};
    std::string out;
    for (int16_t code = kRequestGetFieldEditRecordByName; code <= kRequestSetFieldEditRecordById; ++code) {
        int16_t result = -1;
        block->requestOut[0] = 0;
        const intptr_t answer = Request(block, code, {layer, keys[(code - kRequestGetFieldEditRecordByName) % 3], 0}, &result);
        out += std::to_string(result) + (answer != 0 ? "+" : "") + " ";
    }
    Return(block, out);
}

QRV_EXPORT void PortRect(ExternalCallBlock* block) {
    Request(block, kRequestGetPortRect, {}, nullptr);
    std::string out;
    for (int k = 0; k < 4; ++k) out += std::to_string(block->requestOut[k]) + (k < 3 ? "," : "");
    Return(block, out);
}

QRV_EXPORT void WindowHandles(ExternalCallBlock* block) {
    Request(block, kRequestGetWindowHandles, {}, nullptr);
    std::string out;
    for (int k = 0; k < 4; ++k) out += std::to_string(block->requestOut[k]) + (k < 3 ? " " : "");
    Return(block, out);
}

// ObjectData(reference): the size of the data and the result.
QRV_EXPORT void ObjectData(ExternalCallBlock* block) {
    int16_t result = -1;
    const auto data = reinterpret_cast<Handle>(Request(block, kRequestGetObjectData, {Address(Argument(block, 0).c_str())}, &result));
    std::string out = data != nullptr ? std::to_string(Request(block, kRequestBlockSize, {Address(data)}, nullptr)) : "none";
    if (data != nullptr) Request(block, kRequestFreeBlock, {Address(data)}, nullptr);
    Return(block, out + " " + std::to_string(result));
}

// SetObjectData(reference, first, second): each part's text without its
// zero byte, "-" for no block; the result.
QRV_EXPORT void SetObjectData(ExternalCallBlock* block) {
    Handle parts[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        const std::string text = Argument(block, i + 1);
        if (text == "-") continue;
        parts[i] = reinterpret_cast<Handle>(Request(block, kRequestNewBlock, {static_cast<intptr_t>(text.size())}, nullptr));
        std::memcpy(HandleData(parts[i]), text.data(), text.size());
    }
    const std::string reference = Argument(block, 0);
    int16_t result = -1;
    Request(block, kRequestSetObjectData, {Address(reference.c_str()), Address(parts[0]), Address(parts[1])}, &result);
    for (Handle part : parts) {
        if (part != nullptr) Request(block, kRequestFreeBlock, {Address(part)}, nullptr);
    }
    Return(block, std::to_string(result));
}

// ObjectContents(reference): the contents' text and the result.
QRV_EXPORT void ObjectContents(ExternalCallBlock* block) {
    int16_t result = -1;
    const auto contents = reinterpret_cast<Handle>(Request(block, kRequestGetObjectContents, {Address(Argument(block, 0).c_str())}, &result));
    std::string text;
    if (contents != nullptr) {
        const intptr_t size = Request(block, kRequestBlockSize, {Address(contents)}, nullptr);
        text.assign(static_cast<const char*>(HandleData(contents)), static_cast<size_t>(size));
        Request(block, kRequestFreeBlock, {Address(contents)}, nullptr);
    } else {
        text = "none";
    }
    Return(block, text + " " + std::to_string(result));
}

namespace {

// A word-processing field's edit record by (cardLayer, code, key), the key a
// name for the by-name codes; null with the result when none.
Handle EditRecordOf(ExternalCallBlock* block, int16_t code, int16_t* result) {
    Pascal name("");
    const intptr_t key = FieldKey(code, Argument(block, 2), &name);
    block->requestOut[0] = 0;
    return reinterpret_cast<Handle>(Request(block, code, {std::stoi(Argument(block, 0)), key}, result));
}

// The record copy given back: its text, then the record.
void FreeEditRecord(ExternalCallBlock* block, Handle record) {
    Request(block, kRequestFreeBlock, {Address(static_cast<EditRecord*>(HandleData(record))->text)}, nullptr);
    Request(block, kRequestFreeBlock, {Address(record)}, nullptr);
}

}  // namespace

// EditRecordText(cardLayer, code, key): the text of the record copy the
// player answered, or "none" and the result.
QRV_EXPORT void EditRecordText(ExternalCallBlock* block) {
    int16_t result = -1;
    Handle record = EditRecordOf(block, static_cast<int16_t>(std::stoi(Argument(block, 1))), &result);
    if (record == nullptr) {
        Return(block, "none " + std::to_string(result));
        return;
    }
    const auto* fields = static_cast<const EditRecord*>(HandleData(record));
    std::string text(static_cast<const char*>(HandleData(fields->text)), fields->textLength);
    FreeEditRecord(block, record);
    Return(block, text);
}

// SetEditRecordText(cardLayer, code, key, text): a copy of the field's own
// record with the text replaced, handed back with the code; the result.
QRV_EXPORT void SetEditRecordText(ExternalCallBlock* block) {
    const auto code = static_cast<int16_t>(std::stoi(Argument(block, 1)));
    int16_t result = -1;
    Handle record = EditRecordOf(block, static_cast<int16_t>(code - 3), &result);
    if (record == nullptr) {
        Return(block, "none " + std::to_string(result));
        return;
    }
    const std::string text = Argument(block, 3);
    auto* fields = static_cast<EditRecord*>(HandleData(record));
    Request(block, kRequestResizeBlock, {Address(fields->text), static_cast<intptr_t>(text.size())}, nullptr);
    std::memcpy(HandleData(fields->text), text.data(), text.size());
    fields->textLength = static_cast<uint16_t>(text.size());
    Pascal name("");
    const intptr_t key = FieldKey(code, Argument(block, 2), &name);
    Request(block, code, {std::stoi(Argument(block, 0)), key, Address(record)}, &result);
    FreeEditRecord(block, record);
    Return(block, std::to_string(result));
}
