// script/commands/message_box.cpp: the message box as scripts meet it. Its words
// name a container whose text is the box's, and a line typed into it and
// handed on with Return runs as a command sent to the current card. Putting
// into the box never shows its window: only show and hide do that.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "script/commands/commands.h"
#include "script/context/context.h"
#include "script/handlers/handlers.h"
#include "script/script.h"
#include "script/script_internal.h"
#include "shell/window_objects/message_windows.h"

namespace {

constexpr intptr_t kTextEnd = 32767;
constexpr uint8_t kReturn = '\r';

ObjectHandle Box() {
    ObjectHandle box = MessageBoxObjectHandle();
    return IsLiveObject(box) ? box : nullptr;
}

}  // namespace

bool HasMessageBox() { return Box() != nullptr; }

void ReadMessageBoxText(Handle out) {
    ObjectHandle box = Box();
    Handle text = box != nullptr ? reinterpret_cast<Handle>(Send(box, msgGetText)) : nullptr;
    const int32_t size = text != nullptr ? HandleSize(text) : 0;
    if (ResizeHandle(out, size) != 0) RaiseFailure(kMemNotEnough);
    if (size > 0) std::memcpy(HandleData(out), HandleData(text), static_cast<size_t>(size));
}

void PutIntoMessageBox(ScriptValue* value, Handle chunkList, int16_t putMode) {
    ObjectHandle box = Box();
    if (box == nullptr) RaiseFailure(kScriptErrorBadChunk);
    Handle text = AllocateHandle(0);
    Handle result = AllocateHandle(0);
    if (text == nullptr || result == nullptr) {
        if (text != nullptr) FreeHandle(text);
        if (result != nullptr) FreeHandle(result);
        RaiseFailure(kMemNotEnough);
    }
    // The value owns the box's text from here, and frees it on every way out.
    ScriptValue contents;
    InitValue(&contents);
    SetValueTextHandles(text, nullptr, FrameTextContainer(), &contents, false);
    const int16_t code = RunProtected([&] {
        ReadMessageBoxText(text);
        if (!PutValueChunk(chunkList, putMode, value, &contents)) RaiseFailure(kScriptErrorBadChunk);
        ValueToTextInto(&contents, result);
        Send(box, msgSetText, reinterpret_cast<intptr_t>(HandleData(result)), HandleSize(result));
        // The caret goes after what was put, ready for typing on.
        Send(box, msgSetSelection, kTextEnd, kTextEnd);
    });
    FreeHandle(result);
    DisposeValue(&contents);
    if (code != 0) ReraiseFailure();
}

void RunMessageBoxLine(intptr_t lineData, Handle line, uint8_t character) {
    (void)lineData;
    (void)character;
    if (line == nullptr) return;
    // The command reads up to its return, which the box's line may lack.
    const int32_t size = HandleSize(line);
    std::vector<uint8_t> command(static_cast<size_t>(size) + 1, kReturn);
    if (size > 0) std::memcpy(command.data(), HandleData(line), static_cast<size_t>(size));
    const auto end = std::find(command.begin(), command.end(), kReturn);
    // A blank line is no command, not an error.
    if (std::all_of(command.begin(), end, [](uint8_t byte) { return byte == ' ' || byte == '\t'; })) return;
    SetErrorReported(false);
    const int16_t code = SendCommandLine(command.data());
    // A handler's own failure was shown where it ran.
    if (code != 0 && !ErrorWasReported()) {
        ReportScriptFailure();
        SetErrorReported(true);
    }
}
