// script/handlers/service_entries.cpp: the entries other subsystems and plug-ins
// call: a command line, an arrow key, an expression given as text,
// containers named in script syntax, and font measuring. Each that reads
// text saves the scanner first and puts it back after, so it may be called
// while a handler runs, and answers a failure as its error number.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/services/stack_services.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/port.h"
#include "script/commands/commands.h"
#include "script/handlers/handlers.h"
#include "script/script_internal.h"

namespace {

constexpr int32_t kExpressionLimit = 32767;
constexpr int kContainerTextMaximum = 255;

// Leaves the evaluator stack as it was found, whatever the body did, unless
// an error report in it emptied the stack.
template <typename Body>
int16_t Protected(Body&& body) {
    const int32_t depth = EvaluatorStackDepth();
    PushSecondOperand();
    const int16_t code = RunProtected([&] { body(); });
    PopSecondOperandPushedAt(depth);
    return code;
}

// The command at the current token, to the card's message path; without a
// card only the built-in commands are tried.
bool SendCommandAtToken(ObjectHandle card) {
    PascalString word;
    std::memcpy(word, GetTokenText(), GetTokenText()[0] + 1u);
    if (card == nullptr) return CallCommand(word);
    return SendMessageTo(card, word, GetScanPointer(), kMessageCommand);
}

template <typename Body>
int16_t WithNamedContainer(const uint8_t* container, Body&& body) {
    uint8_t line[kContainerTextMaximum + 1];
    const int length = std::min<int>(container[0], kContainerTextMaximum);
    std::memcpy(line, container + 1, static_cast<size_t>(length));
    line[length] = '\r';
    ScannerState saved;
    SaveScanner(&saved);
    ScanTextFrom(line, length + 1);
    NamedContainer record;
    InitNamedContainer(&record);
    const int16_t code = Protected([&] {
        ParseNamedContainer(&record, kParseEither);
        body(record);
    });
    FreeNamedContainer(&record);
    RestoreScanner(saved);
    return code;
}

}  // namespace

int16_t SendCommandLine(const uint8_t* line) {
    if (line == nullptr) return kScriptErrorCantUnderstand;
    int32_t length = 0;
    while (length < kExpressionLimit && line[length] != '\r' && line[length] != 0) ++length;
    ScannerState saved;
    SaveScanner(&saved);
    ScanTextFrom(line, length);
    const int16_t code = Protected([] {
        if (GetTokenType() != kTokenWord || TokenIsReservedWord()) {
            PascalString word;
            std::memcpy(word, GetTokenSourceLower(), GetTokenSourceLower()[0] + 1u);
            SetOffendingWord(word);
            RaiseFailure(kScriptErrorCantUnderstand);
        }
        const uint8_t* wordStart = GetTokenStart();
        if (!SendCommandAtToken(CurrentCard())) {
            SetOffendingWord(GetTokenText());
            RaiseFailure(kScriptErrorCantUnderstand);
        }
        // A system message nothing handled leaves its arguments unread.
        if (GetTokenStart() == wordStart) {
            while (GetTokenType() != kTokenLineEnd) NextToken();
        }
        if (GetTokenType() != kTokenLineEnd) RaiseFailure(kScriptErrorSyntax);
    });
    RestoreScanner(saved);
    return code;
}

bool SendArrowKey(int16_t keyCode) {
    static const uint8_t kArrowKey[] = {8, 'a', 'r', 'r', 'o', 'w', 'k', 'e', 'y'};
    const char* argument = keyCode == 28 ? "\"left\"\r" : keyCode == 29 ? "\"right\"\r" : keyCode == 30 ? "\"up\"\r"
                                                                                                       : "\"down\"\r";
    return SendMessageToCurrentCard(kArrowKey, reinterpret_cast<const uint8_t*>(argument));
}

// The value is cut to the buffer: a caller's buffer of any size is safe.
bool EvaluateCString(const char* expression, char* buffer, int32_t bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) return false;
    buffer[0] = '\0';
    if (expression == nullptr) return false;
    const auto length = static_cast<int32_t>(strnlen(expression, kExpressionLimit - 1));
    Handle source = HandleFromBytes(expression, length);
    Handle value = AllocateHandle(0);
    if (source == nullptr || value == nullptr || AppendBytes("\r", source, 1) != 0) {
        if (source != nullptr) FreeHandle(source);
        if (value != nullptr) FreeHandle(value);
        return false;
    }
    ScannerState saved;
    SaveScanner(&saved);
    LockHandle(source);
    const int16_t code = Protected([&] {
        ScanTextFrom(static_cast<const uint8_t*>(HandleData(source)), length + 1);
        EvaluateToTextInto(value);
    });
    RestoreScanner(saved);
    if (code == 0) {
        const int32_t count = std::min(HandleSize(value), bufferSize - 1);
        std::memcpy(buffer, HandleData(value), static_cast<size_t>(count));
        buffer[count] = '\0';
    }
    UnlockHandle(source);
    FreeHandle(source);
    FreeHandle(value);
    return code == 0;
}

int16_t PutIntoContainerNamed(const uint8_t* container, ScriptValue* value, int16_t putMode) {
    return WithNamedContainer(container, [&](NamedContainer& record) { PutIntoNamedContainer(&record, value, putMode); });
}

int16_t GetContainerValueNamed(const uint8_t* container, ScriptValue* out) {
    return WithNamedContainer(container, [&](NamedContainer& record) { GetFromNamedContainer(&record, out); });
}

int16_t GetContainerKindNamed(const uint8_t* container, int16_t* kind, int32_t* value) {
    return WithNamedContainer(container,
                              [&](NamedContainer& record) { GetNamedContainerKind(&record, kind, value); });
}

void RaiseErrorFromList(int16_t listId, int16_t code) {
    SetFailureTextList(listId);
    RaiseFailure(code);
    std::abort();  // RaiseFailure returns only when no frame is pushed
}

void GetFontMetrics(int16_t fontNumber, int16_t style, int16_t size, int16_t* lineHeight, int16_t* ascent,
                    int16_t* descent) {
    GraphicsPort* port = CurrentPort();
    PortFontMetrics metrics{};
    if (port == nullptr) {
        // Nothing to measure with: a line as tall as its size.
        metrics.ascent = size;
    } else {
        const int16_t oldFont = port->textFont;
        const int16_t oldFace = port->textFace;
        const int16_t oldSize = port->textSize;
        SetPortFontNumber(0, fontNumber);
        SetPortFontFace(0, style);
        SetPortFontSize(0, size);
        GetPortFontMetrics(&metrics);
        SetPortFontNumber(0, oldFont);
        SetPortFontFace(0, oldFace);
        SetPortFontSize(0, oldSize);
    }
    if (lineHeight != nullptr) {
        *lineHeight = static_cast<int16_t>(metrics.ascent + metrics.descent + metrics.leading);
    }
    if (ascent != nullptr) *ascent = metrics.ascent;
    if (descent != nullptr) *descent = metrics.descent;
}

int16_t FontLineHeightOf(int16_t fontNumber, int32_t faceAndSize) {
    int16_t lineHeight = 0;
    GetFontMetrics(fontNumber, static_cast<int16_t>(faceAndSize & 0xFFFF),
                   static_cast<int16_t>((faceAndSize >> 16) & 0xFFFF), &lineHeight, nullptr, nullptr);
    return lineHeight;
}
