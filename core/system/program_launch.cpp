// core/system/program_launch.cpp: starting other programs.
#include "core/sjis/charset.h"
#include "core/bytes/pascal_string.h"
#include "core/system/program_services.h"
#include "platform/launch/launch.h"
#include "platform/user/user.h"

namespace {

constexpr UINT kExecSecondInstance = 16;
constexpr UINT kExecFirstStarted = 32;

// Windows 3.1's answer 16 (a second instance refused its own data) still
// counts as started, as it always has here.
ErrorCode StartAnswer(UINT answer) {
    return answer >= kExecFirstStarted || answer == kExecSecondInstance ? kNoError : kScriptErrorProgramNotStarted;
}

void ToWindowsText(const uint8_t* text, char (&out)[256]) {
    PascalToCBuffer(text, out, sizeof out);
    DocumentToWindowsCString(out, out);
}

}  // namespace

// Started directly, never retried as "COMSPEC /C" and the command: that ran
// a shell over script text.
ErrorCode RunProgram(const uint8_t* commandLine) {
    char line[256];
    ToWindowsText(commandLine, line);
    return StartAnswer(WinExec(line, SW_SHOWNORMAL));
}

// The document is one argument of its own, not text joined after a blank
// for the command line's split to cut at its spaces.
ErrorCode RunProgramWithDocument(const uint8_t* program, const uint8_t* document) {
    char programText[256];
    char documentText[256];
    ToWindowsText(program, programText);
    const bool hasDocument = document != nullptr && document[0] > 0;
    if (hasDocument) {
        ToWindowsText(document, documentText);
    }
    const LPCSTR arguments[] = {documentText};
    return StartAnswer(WinExecArgv(programText, hasDocument ? arguments : nullptr, hasDocument ? 1 : 0,
                                   SW_SHOWNORMAL));
}
