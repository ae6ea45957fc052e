// tests/script/libs/xfnlib/xfnlib_module.cpp: external routines that reach
// the player only through their call block, as a library built apart would.
#include <cstdio>
#include <cstring>
#include <string>

#include "script/external_calls.h"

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
