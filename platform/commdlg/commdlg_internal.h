// platform/commdlg/commdlg_internal.h: what the common dialogs' files share:
// the extended error, the dialogs' texts, templates written in memory, and
// Shift-JIS helpers for the names they show.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/commdlg/commdlg.h"

namespace commdlg {

void SetExtendedError(DWORD error);

// The texts of the dialogs and of their message boxes, Shift-JIS. "%s" in a
// message is replaced, in order, by FormatText's arguments.
enum class TextId {
    OpenTitle,
    SaveTitle,
    FileNameLabel,
    DirectoriesLabel,
    FileTypesLabel,
    DrivesLabel,
    Ok,
    Cancel,
    ReadOnly,
    FileNotFound,
    PathNotFound,
    InvalidFileName,
    ReplaceFile,
    CreateFile,
    DriveNotReady,
    PrintTitle,
    PrinterLabel,
    DefaultPrinter,
    PrintRange,
    AllPages,
    Selection,
    PageRange,
    FromPage,
    ToPage,
    Copies,
    Collate,
    PageRangeWrong,
    CopiesWrong,
    NoDefaultPrinter,
};
const char* DialogText(TextId id);
std::string FormatText(TextId id, const std::string& first, const std::string& second = std::string());

// A DIALOG template in its resource form (the byte table is in
// platform/user/dialogs.h), written item by item.
class TemplateWriter {
public:
    // The dialog class, the system font, no menu.
    TemplateWriter(DWORD style, int x, int y, int width, int height, const char* caption);
    // classCode: 0x80 BUTTON, 0x81 EDIT, 0x82 STATIC, 0x83 LISTBOX, 0x85 COMBOBOX.
    void Item(int x, int y, int width, int height, int id, DWORD style, uint8_t classCode, const char* text);
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void Word(int value);
    void Long(DWORD value);
    void Text(const char* text);
    std::vector<uint8_t> bytes_;
    size_t countAt_ = 0;
};
constexpr uint8_t kButtonClass = 0x80;
constexpr uint8_t kEditClass = 0x81;
constexpr uint8_t kStaticClass = 0x82;
constexpr uint8_t kListBoxClass = 0x83;
constexpr uint8_t kComboBoxClass = 0x85;

// Shift-JIS names. Offsets are byte offsets; the second byte of a
// double-byte character is never taken for a "\", ":" or letter.
// The name as the lists show it: single-byte letters in lower case.
std::string LowerForDisplay(const std::string& text);
// The byte after the last "\" or ":", 0 when there is none.
size_t NameStart(const std::string& path);
bool HasWildcards(const std::string& text);
// A name DOS takes: 8.3, no refused character (wildcards are refused too).
bool IsValidDosName(const std::string& name);

}  // namespace commdlg
