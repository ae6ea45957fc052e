// shell/dialogs/message_boxes.cpp: the platform's message boxes for fatal and
// system-level warnings, captioned with the product's name (string 1014),
// and the recursion dialog that the program has no template for.
#include <cstring>

#include "platform/kernel/kernel.h"
#include "shell/dialogs/dialogs_internal.h"
#include "shell/events/program_entry.h"

namespace {

constexpr int kTextBytes = 256;     // at most 255 bytes and the ending zero
constexpr int kCaptionBytes = 80;   // at most 79
constexpr UINT kRecursionTemplate = 16;
constexpr int kRecursionTextItem = 3;
constexpr int16_t kRecursionErrorItem = 85;

HINSTANCE ProgramModule() {
    HINSTANCE instance = ProgramInstance();
    return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

BOOL RecursionDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        PascalString text{};
        ResourceString(text, kScriptErrorListId, kRecursionErrorItem, kPascalMaximum);
        SetDlgItemText(dialog, kRecursionTextItem, PascalToStaticC(text));
        return TRUE;
    }
    if (message == WM_COMMAND) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// The at sign is looked for a character at a time: the second byte of a
// double-byte character may be 0x40 and is not one.
bool ReplaceAtSign(char* text, const char* caption) {
    auto length = static_cast<int32_t>(std::strlen(text));
    int32_t at = 0;
    while (at < length && text[at] != '@') at += IsDbcsLeadByte(static_cast<uint8_t>(text[at])) ? 2 : 1;
    if (at >= length) return false;
    auto captionLength = static_cast<int32_t>(std::strlen(caption));
    if (length - 1 + captionLength + 1 > kTextBytes) {
        std::memmove(text + at, text + at + 1, static_cast<size_t>(length - at));
        return false;
    }
    std::memmove(text + at + captionLength, text + at + 1, static_cast<size_t>(length - at));
    std::memcpy(text + at, caption, static_cast<size_t>(captionLength));
    return true;
}

int ShowProductMessageBox(HWND owner, char* text, UINT style) {
    char caption[kCaptionBytes];
    if (LoadString(ProgramModule(), kProductCaptionString, caption, kCaptionBytes) <= 0) {
        std::strcpy(caption, kProductName);
    }
    ReplaceAtSign(text, caption);
    return MessageBox(owner, text, caption, style);
}

int WarnByStringId(uint16_t stringId) {
    char text[kTextBytes];
    int loaded = LoadString(ProgramModule(), stringId, text, kTextBytes);
    if (loaded <= 0) return loaded;
    return ShowProductMessageBox(GetFocus(), text, kWarningBoxStyle);
}

void RunRecursionDialog(intptr_t argument) {
    HINSTANCE module = ProgramModule();
    HRSRC found = FindResource(module, MAKEINTRESOURCE(kRecursionTemplate), RT_DIALOG);
    if (found == nullptr) return;
    HGLOBAL loaded = LoadResource(module, found);
    const void* dialogTemplate = LockResource(loaded);
    if (dialogTemplate == nullptr) return;
    WindowPortRecord* front = FrontWindow();
    DialogBoxIndirectParam(module, dialogTemplate, SizeofResource(module, found),
                           front != nullptr ? WindowHandleOf(front) : nullptr, RecursionDialogProc,
                           static_cast<LPARAM>(argument));
    UnlockResource(loaded);
    FreeResource(loaded);
}
