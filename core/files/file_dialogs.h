// core/files/file_dialogs.h: asking the user for a file to open or a name to save
// under. A request becomes the platform's open or save dialog: a filter of
// the four-character file types asked for (see paths.h), the first type's
// default extension, a default name, the dialog coloured light grey through
// the exported hook COMMDLGHOOKPROC. The answer is a FileDialogReply with
// the chosen full path in the documents' character set.
//
// The dialogs are modal and never re-entered: they share one file name
// buffer (256 bytes), one default extension and one dialog brush.
#pragma once
#include <cstdint>

#include "core/bytes/pascal_string.h"
#include "platform/user/user.h"

// Cleared before every dialog.
struct FileDialogReply {
    uint8_t good;         // 1 when the user chose a file, 0 when cancelled
    uint8_t readOnly;     // the dialog's read-only box
    uint8_t fileType[4];  // left 0
    uint16_t volume;      // 0
    uint16_t reserved;    // 0
    PascalString path;    // the chosen full path; empty when cancelled
};

// A type count that asks for no type filter (only all files).
constexpr int16_t kNoTypeFilter = -1;

// What the file dialogs need of the window manager and of the dialog
// manager, installed by them at start-up; a null entry keeps the one in
// place. Without them there is no frame window to keep disabled and the
// prompt flag gives the platform's own title.
struct FileDialogServices {
    // The program's frame window; null while there is none.
    HWND (*frameWindow)() = nullptr;
    // The text with the dialog manager's parameter texts put for ^0 to ^3.
    void (*substituteParameters)(const uint8_t* text, uint8_t* out) = nullptr;
};
void InstallFileDialogServices(const FileDialogServices& services);

// Asking to open. AskFileToOpen keeps the frame window disabled meanwhile
// when it was enabled without the focus (and gives it the focus after);
// with the prompt flag set the title is "^0^1^2^3" substituted, and the
// flag is cleared. Each answers the reply's good byte.
bool AskFileToOpen(int16_t typeCount, const uint32_t* types, FileDialogReply& reply);
// The value is not used.
bool AskToOpenOneType(intptr_t value, uint32_t type, FileDialogReply& reply);
// Prompt (the title) or null; the file name starts empty.
bool AskOpenFile(const uint8_t* prompt, int16_t typeCount, const uint32_t* types, FileDialogReply& reply);

// Asking for a name to save under. The name starts as the default name's
// file name part (a default name that does not parse starts it empty). A
// new name can be chosen; an existing file is replaced only when the user
// says so, and the folder must exist.
bool AskFileToSave(const uint8_t* prompt, const uint8_t* defaultName, int16_t typeCount, const uint32_t* types,
                   FileDialogReply& reply);
// The value is not used.
bool AskToSaveFile(intptr_t value, const uint8_t* defaultName, const uint8_t* prompt, uint32_t type,
                   FileDialogReply& reply);
bool AskSaveFile(const uint8_t* prompt, const uint8_t* defaultName, int16_t typeCount, const uint32_t* types,
                 FileDialogReply& reply);
// Without a filter or a default extension.
bool AskSaveFileAnyType(const uint8_t* prompt, const uint8_t* defaultName, FileDialogReply& reply);

// The one-shot prompt flag of the next AskFileToOpen. Set answers it.
bool SetFileDialogPromptFlag(bool flag);
bool FileDialogPromptFlag();

// Runs the save or the open dialog over the shared file name buffer; title,
// filter (pairs, paths.h) and default extension may be null. Answers the
// reply's good byte.
bool RunFileDialog(bool isSave, const char* title, const char* filter, const char* defaultExtension,
                   FileDialogReply& reply);

// The dialogs' hook, exported: WM_INITDIALOG answers 1; WM_CTLCOLOR of a
// button or a static control sets the text background to light grey and
// answers the dialog brush, of the dialog itself answers the brush; every
// other message answers 0.
QRV_EXPORT UINT COMMDLGHOOKPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The brush the hook answers. Push saves the one in place; Pop deletes the
// current one and brings the saved one back (the print dialogs use them).
void PushDialogBrush(HBRUSH brush);
void PopDialogBrush();
