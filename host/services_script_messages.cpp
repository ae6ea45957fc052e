// host/services_script_messages.cpp: a command line run for a plug-in and
// script messages sent by name along the message path.
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/services/stack_services.h"
#include "host/host_services_internal.h"
#include "script/handlers/handlers.h"
#include "script/script.h"

namespace {

const uint8_t* Text(HostUnit unit) { return UnitPointer<const uint8_t>(unit); }

// The line is one message in progress: a script error in the handler that
// takes it comes back here as its number even when no other message runs,
// and the reset of the outermost message follows as for any other.
int16_t RunCommandLine(const uint8_t* text) {
    ScannerState saved;
    SaveScanner(&saved);
    const int32_t nesting = MessageNestingCount();
    SetMessageNestingCount(nesting + 1);
    const int16_t code = RunProtected([text] {
        // The plug-in's line is read to its own end.
        SetScanPlace(text);
        ScanFrom(text);
        if (GetTokenType() == kTokenLineEnd) return;
        if (GetTokenType() != kTokenWord) RaiseFailure(kScriptErrorExpectedMessage);
        PascalString word;
        std::memcpy(word, GetTokenText(), GetTokenText()[0] + 1u);
        if (!SendMessageTo(CurrentCard(), word, GetScanPointer(), kMessageCommand)) {
            SetOffendingWord(word);
            RaiseFailure(kScriptErrorCantUnderstand);
        }
    });
    SetMessageNestingCount(nesting);
    if (nesting == 0) RunEndOfMessageReset();
    RestoreScanner(saved);
    return code;
}

HostUnit DoCommandLineSlot(HostUnit text) {
    if (text == 0) return 0;
    return RunCommandLine(Text(text));
}

// The parameter text is read up to its line end or its zero byte.
HostUnit SendScriptMessageSlot(HostUnit target, HostUnit name, HostUnit parameter) {
    if (name == 0) return 0;
    const bool handled = target == 0
                             ? SendMessageToCurrentCard(Text(name), Text(parameter))
                             : SendMessageToObjectKind2(UnitPointer<HandleRecord>(target), Text(name), Text(parameter));
    return handled ? 1 : 0;
}

}  // namespace

void FillScriptMessageSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostDoCommandLine, DoCommandLineSlot);
    FillSlot(table, kHostSendScriptMessage, SendScriptMessageSlot);
}
