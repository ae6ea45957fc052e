// core/files/file_dialogs.cpp: the open and save dialogs over COMMDLG, their
// shared buffers, the prompt flag and the exported colouring hook.
#include "core/files/file_dialogs.h"

#include <cstring>
#include <string>

#include "core/sjis/charset.h"
#include "core/files/paths.h"
#include "platform/commdlg/commdlg.h"

namespace {

// Turns a request to open or save into one run of the platform's file dialog. The entry points
// first fill the shared file name and, where types are given, build the filter and default
// extension; RunFileDialog then converts the texts to the Windows character set, shows the dialog
// and converts the answer back. While it is up, the hook colours it with the brush held in
// gDialogs. Because that state is shared, the file name must be set just before each run.
constexpr size_t kFileNameBufferSize = 256;
constexpr size_t kFileTitleBufferSize = 256;
constexpr size_t kExtensionSize = 4;
constexpr size_t kNameBufferSize = 13;  // ParsePath's name out
constexpr COLORREF kLightGrey = PALETTERGB(192, 192, 192);
// A Pascal string written by hand: the length byte 8 counts the four two-character marks and must
// change with them.
const char kParameterTitle[] = "\x08^0^1^2^3";

// There is room for one saved brush, so two pushes can be open at once; a third would lose the
// first.
struct SharedDialogState {
    char fileName[kFileNameBufferSize] = {};
    char defaultExtension[kExtensionSize] = {};
    HBRUSH brush = nullptr;
    HBRUSH savedBrush = nullptr;
    bool isPromptFlagSet = false;
    FileDialogServices services;
};
SharedDialogState gDialogs;

void ClearReply(FileDialogReply& reply) {
    std::memset(&reply, 0, sizeof reply);
}

// A PascalString as a C string, in a buffer of the caller's.
const char* PascalToC(const uint8_t* text, char (&buffer)[256]) {
    // The length byte is at most 255, so text and terminator fit the 256 bytes.
    std::memcpy(buffer, text + 1, text[0]);
    buffer[text[0]] = '\0';
    return buffer;
}

// The filter and the default extension for the types; a negative count
// asks for all files only, with no default extension.
void PrepareTypes(int16_t typeCount, const uint32_t* types, std::string& filter) {
    int16_t count = typeCount < 0 ? 0 : typeCount;
    filter.assign(static_cast<size_t>(FileTypeFilterSize(count)), '\0');
    int32_t used = BuildFileTypeFilter(count, types, filter.data());
    // The filter holds zero bytes between its strings, so its length comes from the builder's
    // count and not from strlen.
    filter.resize(static_cast<size_t>(used));
    gDialogs.defaultExtension[0] = '\0';
    if (count > 0) DefaultExtensionOf(types[0], gDialogs.defaultExtension);
}

}  // namespace

void InstallFileDialogServices(const FileDialogServices& services) {
    if (services.frameWindow != nullptr) gDialogs.services.frameWindow = services.frameWindow;
    if (services.substituteParameters != nullptr) gDialogs.services.substituteParameters = services.substituteParameters;
}

bool SetFileDialogPromptFlag(bool flag) {
    gDialogs.isPromptFlagSet = flag;
    return flag;
}

bool FileDialogPromptFlag() {
    return gDialogs.isPromptFlagSet;
}

bool AskFileToOpen(int16_t typeCount, const uint32_t* types, FileDialogReply& reply) {
    HWND frame = gDialogs.services.frameWindow != nullptr ? gDialogs.services.frameWindow() : nullptr;
    // Only a frame found enabled is held, so one that was already disabled is not enabled by
    // mistake afterwards.
    bool isFrameHeld = frame != nullptr && IsWindowEnabled(frame) && GetFocus() != frame;
    if (isFrameHeld) EnableWindow(frame, FALSE);
    PascalString prompt = {};
    bool hasPrompt = false;
    if (gDialogs.isPromptFlagSet) {
        // Until the dialog manager has installed its parameter texts the
        // title stays the platform's own.
        if (gDialogs.services.substituteParameters != nullptr) {
            gDialogs.services.substituteParameters(reinterpret_cast<const uint8_t*>(kParameterTitle), prompt);
            hasPrompt = true;
        }
    }
    bool isGood = AskOpenFile(hasPrompt ? prompt : nullptr, typeCount, types, reply);
    // Cleared whether the user chose or cancelled, and even if no title could be made, so the flag
    // serves one request.
    gDialogs.isPromptFlagSet = false;
    // The frame may have been destroyed while the dialog ran its message loop. It is enabled
    // before it gets the focus because a disabled window cannot take it.
    if (isFrameHeld && IsWindow(frame)) {
        EnableWindow(frame, TRUE);
        SetFocus(frame);
    }
    return isGood;
}

bool AskToOpenOneType(intptr_t, uint32_t type, FileDialogReply& reply) {
    return AskFileToOpen(1, &type, reply);
}

bool AskOpenFile(const uint8_t* prompt, int16_t typeCount, const uint32_t* types, FileDialogReply& reply) {
    // The buffer still holds the previous dialog's name, which would otherwise show up as the
    // starting name.
    gDialogs.fileName[0] = '\0';
    std::string filter;
    PrepareTypes(typeCount, types, filter);
    char title[256];
    return RunFileDialog(false, prompt != nullptr ? PascalToC(prompt, title) : nullptr, filter.data(),
                         gDialogs.defaultExtension[0] != '\0' ? gDialogs.defaultExtension : nullptr, reply);
}

bool AskFileToSave(const uint8_t* prompt, const uint8_t* defaultName, int16_t typeCount, const uint32_t* types,
                   FileDialogReply& reply) {
    return AskSaveFile(prompt, defaultName, typeCount, types, reply);
}

bool AskToSaveFile(intptr_t, const uint8_t* defaultName, const uint8_t* prompt, uint32_t type,
                   FileDialogReply& reply) {
    return AskFileToSave(prompt, defaultName, 1, &type, reply);
}

namespace {

void StartWithDefaultName(const uint8_t* defaultName) {
    gDialogs.fileName[0] = '\0';
    if (defaultName == nullptr) return;
    char path[256];
    char name[kNameBufferSize] = {};
    // Only the name part is wanted, and the disk is not asked: "C:\DIR\A.TXT" starts the dialog
    // with "A.TXT". The longest valid name, 8 + 1 + 3 bytes, fills the 13-byte buffer with its
    // terminator.
    if (ParsePath(PascalToC(defaultName, path), nullptr, nullptr, name, false) >= 0) {
        std::strcpy(gDialogs.fileName, name);
    }
}

}  // namespace

bool AskSaveFile(const uint8_t* prompt, const uint8_t* defaultName, int16_t typeCount, const uint32_t* types,
                 FileDialogReply& reply) {
    StartWithDefaultName(defaultName);
    std::string filter;
    PrepareTypes(typeCount, types, filter);
    char title[256];
    return RunFileDialog(true, prompt != nullptr ? PascalToC(prompt, title) : nullptr, filter.data(),
                         gDialogs.defaultExtension[0] != '\0' ? gDialogs.defaultExtension : nullptr, reply);
}

bool AskSaveFileAnyType(const uint8_t* prompt, const uint8_t* defaultName, FileDialogReply& reply) {
    StartWithDefaultName(defaultName);
    char title[256];
    return RunFileDialog(true, prompt != nullptr ? PascalToC(prompt, title) : nullptr, nullptr, nullptr, reply);
}

bool RunFileDialog(bool isSave, const char* title, const char* filter, const char* defaultExtension,
                   FileDialogReply& reply) {
    // Clearing first means a cancelled dialog answers good 0 and an empty path.
    ClearReply(reply);
    char windowsTitle[256] = {};
    if (title != nullptr) DocumentToWindowsCString(title, windowsTitle);
    char extension[kExtensionSize] = {};
    if (defaultExtension != nullptr) {
        std::strncpy(extension, defaultExtension, kExtensionSize - 1);
        DocumentToWindowsCString(extension, extension);
    }
    // Converted in place, as the dialog reads and writes this same buffer; it is converted back
    // after the dialog, chosen or not.
    DocumentToWindowsCString(gDialogs.fileName, gDialogs.fileName);

    char fileTitle[kFileTitleBufferSize] = {};
    OPENFILENAME record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = GetFocus();
    record.lpstrFilter = filter;
    // The index counts filter pairs from 1, so the first pair is selected.
    record.nFilterIndex = 1;
    record.lpstrFile = gDialogs.fileName;
    record.nMaxFile = kFileNameBufferSize;
    record.lpstrFileTitle = fileTitle;
    record.nMaxFileTitle = kFileTitleBufferSize;
    record.lpstrTitle = title != nullptr ? windowsTitle : nullptr;
    record.lpstrDefExt = defaultExtension != nullptr ? extension : nullptr;
    record.lpfnHook = COMMDLGHOOKPROC;
    // Without this flag COMMDLG ignores lpfnHook and the dialog keeps its usual colours.
    record.Flags = OFN_ENABLEHOOK;
    // Asking that the file exist would keep the save dialog from taking a
    // new name: only an existing file's replacement is asked about.
    if (isSave) record.Flags |= OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;

    // The brush must be in place before the dialog opens, since the hook reads it while the dialog
    // paints. PopDialogBrush below deletes it.
    PushDialogBrush(CreateSolidBrush(kLightGrey));
    BOOL isChosen = isSave ? GetSaveFileName(&record) : GetOpenFileName(&record);
    if (isChosen) {
        char path[kFileNameBufferSize];
        // The reply is converted into a buffer of its own, since the shared one must stay in the
        // Windows set until its conversion below.
        WindowsToDocumentCString(gDialogs.fileName, path);
        CToPascal(path, reply.path);
        reply.good = 1;
        reply.readOnly = (record.Flags & OFN_READONLY) != 0 ? 1 : 0;
    }
    PopDialogBrush();
    WindowsToDocumentCString(gDialogs.fileName, gDialogs.fileName);
    return reply.good != 0;
}

UINT COMMDLGHOOKPROC(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return 1;
    // With no brush pushed, 0 leaves the colouring to the dialog.
    if (message != WM_CTLCOLOR || gDialogs.brush == nullptr) return 0;
    UINT brush = static_cast<UINT>(reinterpret_cast<uintptr_t>(gDialogs.brush));
    // In this form of WM_CTLCOLOR the high word of lParam tells the kind of control, and wParam is
    // its device context.
    switch (HIWORD(static_cast<uintptr_t>(lParam))) {
    case CTLCOLOR_BTN:
    case CTLCOLOR_STATIC:
        // Text is drawn over its own background colour, which must match the brush or the labels
        // would stand in boxes of another shade.
        SetBkColor(reinterpret_cast<HDC>(wParam), kLightGrey);
        return brush;
    case CTLCOLOR_DLG:
        return brush;
    default:
        return 0;
    }
}

// Ownership of the brush passes to this state: the matching pop deletes it, so the caller must
// not.
void PushDialogBrush(HBRUSH brush) {
    gDialogs.savedBrush = gDialogs.brush;
    gDialogs.brush = brush;
}

void PopDialogBrush() {
    if (gDialogs.brush != nullptr) DeleteObject(gDialogs.brush);
    // After two pushes, A then B, the first pop deletes B and brings A back; the second deletes A
    // and leaves no brush.
    gDialogs.brush = gDialogs.savedBrush;
    gDialogs.savedBrush = nullptr;
}
