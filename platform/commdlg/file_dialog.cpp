// platform/commdlg/file_dialog.cpp: GetOpenFileName and GetSaveFileName.
// The dialog is the file name field over the files of the current type,
// the directories beside it, the types and the drives under them, OK and
// Cancel at the right, and the read-only box under those. What the user
// types in the name field is taken as a DOS path: a directory or a drive
// is entered, a pattern becomes the file list's, a file name is checked as
// the flags ask and answered as a full path.
#include <cstring>
#include <map>
#include <strings.h>

#include "platform/commdlg/file_dialog_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"

namespace commdlg {
namespace {

// Checks the caller's OPENFILENAME, builds a dialog template in memory, runs it modally and writes
// the chosen path back into the record. RunFileDialog holds the FileDialog state on its stack, and
// Running maps the window to it so that FileDialogProc can find it for later messages. Commands go
// through OnCommand; typed text passes from AcceptText to AcceptFile to Answer, which ends the
// dialog. Browsing moves the real DOS current directory and the lists are read from there, so the
// directories are saved before the first move and restored if the caller asks.
constexpr int kDialogX = 36;
constexpr int kDialogY = 24;

// Entries are added at WM_INITDIALOG and removed by RunFileDialog once the dialog has returned.
// The pointers lead into that call's stack, so an entry must not outlive it.
std::map<HWND, FileDialog*>& Running() {
    static std::map<HWND, FileDialog*> running;
    return running;
}

// Lays out the controls in dialog units. The order of the items is also the tab order, and each
// label comes just before the control it names.
std::vector<uint8_t> FileDialogTemplate(const FileDialog& state) {
    const DWORD tab = WS_TABSTOP;
    const DWORD list = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | tab;
    const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | tab;
    TemplateWriter writer(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, kDialogX, kDialogY, 272, 134,
                          state.title.c_str());
    writer.Item(6, 6, 90, 9, stc3, SS_LEFT, kStaticClass, DialogText(TextId::FileNameLabel));
    writer.Item(6, 16, 90, 12, edt1, ES_AUTOHSCROLL | WS_BORDER | tab, kEditClass, "");
    writer.Item(6, 32, 90, 68, lst1, LBS_SORT | list, kListBoxClass, "");
    writer.Item(104, 6, 92, 9, -1, SS_LEFT, kStaticClass, DialogText(TextId::DirectoriesLabel));
    writer.Item(104, 18, 92, 9, stc1, SS_LEFT | SS_NOPREFIX, kStaticClass, "");
    // No LBS_SORT here: the rows must stay in the order FillLists adds them, because LocationOfRow
    // uses the row number as an index into directoryRows. The HASSTRINGS styles keep the text in
    // the control, where DrawRow reads it back.
    writer.Item(104, 32, 92, 68, lst2, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | list, kListBoxClass, "");
    writer.Item(6, 104, 90, 9, stc2, SS_LEFT, kStaticClass, DialogText(TextId::FileTypesLabel));
    writer.Item(6, 114, 90, 36, cmb1, combo, kComboBoxClass, "");
    writer.Item(104, 104, 92, 9, stc4, SS_LEFT, kStaticClass, DialogText(TextId::DrivesLabel));
    writer.Item(104, 114, 92, 68, cmb2, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | combo, kComboBoxClass, "");
    writer.Item(204, 6, 60, 14, IDOK, BS_DEFPUSHBUTTON | WS_GROUP | tab, kButtonClass, DialogText(TextId::Ok));
    writer.Item(204, 24, 60, 14, IDCANCEL, BS_PUSHBUTTON | WS_GROUP | tab, kButtonClass, DialogText(TextId::Cancel));
    // With the box left out, IsDlgButtonChecked in Answer finds no control and reports 0, so
    // OFN_READONLY comes back clear.
    if ((state.record->Flags & OFN_HIDEREADONLY) == 0) {
        writer.Item(200, 68, 70, 12, chx1, BS_AUTOCHECKBOX | WS_GROUP | tab, kButtonClass,
                    DialogText(TextId::ReadOnly));
    }
    return writer.Bytes();
}

// Typed text with its blanks dropped and "/" read as DOS reads it, a "\":
// a path typed here stays a DOS path on the mapped drives.
std::string TypedText(HWND dialog) {
    char buffer[512] = {};
    GetDlgItemText(dialog, edt1, buffer, sizeof buffer);
    std::string text = buffer;
    // For a field of blanks only, the search returns npos and this erases everything; the next
    // line then computes npos + 1, which is 0, and erases nothing more. OnOk ignores the empty
    // result.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    for (size_t at = 0; at < text.size(); ++at) {
        // Steps over both bytes of a double-byte character, so its second byte is never taken for
        // a separator.
        if (at + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[at]))) {
            ++at;
        } else if (text[at] == '/') {
            text[at] = '\\';
        }
    }
    return text;
}

// The directory part of a path ("T:", "\", "T:\", "SUB\", "T:\SUB\") as a
// directory to enter: without its closing "\" unless that is the root.
std::string DirectoryOfPart(const std::string& part) {
    // "SUB\" becomes "SUB", while "\" and "T:\" stay whole. Cutting "T:\" to "T:" would name the
    // current directory of T instead of its root.
    if (part.size() > 1 && part.back() == '\\' && part[part.size() - 2] != ':') {
        return part.substr(0, part.size() - 1);
    }
    return part;
}

// A path whose directory does not exist, made absolute as text.
std::string AbsoluteText(const std::string& text) {
    // Builds the path without asking whether the folder exists, which ResolveDirectory cannot do.
    // With T:\STACKS current, "X\A.TXT" becomes "T:\STACKS\X\A.TXT" and "\X\A.TXT" becomes
    // "T:\X\A.TXT".
    DosLocation current;
    CurrentLocation(current);
    if (text.size() >= 2 && text[1] == ':') {
        if (text.size() >= 3 && text[2] == '\\') return text;
        char letter = text[0];
        // Setting bit 0x20 lowers the letter, so "C" and "c" both give drive 3. With C standing in
        // \WORK, "C:X\A.TXT" becomes "C:\WORK\X\A.TXT".
        DosLocation onDrive{(letter | 0x20) - 'a' + 1, {}};
        DosGetCurrentDirectory(onDrive.drive, onDrive.directory);
        return JoinPath(LocationText(onDrive), text.substr(2));
    }
    if (!text.empty() && text[0] == '\\') return LocationText(DosLocation{current.drive, {}}) + text.substr(1);
    return JoinPath(LocationText(current), text);
}

// A directory of that name does not count as a file.
bool IsExistingFile(const std::string& path) {
    WORD attributes = 0;
    return DosGetFileAttributes(path.c_str(), attributes) == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void FocusName(HWND dialog) {
    // WM_NEXTDLGCTL rather than SetFocus lets the dialog manager keep its default button right and
    // select the field's text, ready to be typed over. TRUE says that wParam is a window handle.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, edt1)), TRUE);
}

void Warn(HWND dialog, const FileDialog& state, TextId id, const std::string& subject) {
    MessageBox(dialog, FormatText(id, subject).c_str(), state.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    FocusName(dialog);
}

// On No the focus goes back to the name field and the caller returns without ending the dialog, so
// the user can choose another name.
bool Ask(HWND dialog, const FileDialog& state, TextId id, const std::string& subject) {
    bool isYes = MessageBox(dialog, FormatText(id, subject).c_str(), state.title.c_str(),
                            MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    if (!isYes) FocusName(dialog);
    return isYes;
}

// Makes the location current first, because FillLists reads the current directory back from DOS.
// showPatterns is true for typed paths, whose text has been used up and gives way to the patterns;
// moves made in the directory list pass false and leave the name field alone.
void Enter(HWND dialog, FileDialog& state, const DosLocation& location, bool showPatterns) {
    if (!EnterLocation(location)) {
        Warn(dialog, state, TextId::PathNotFound, LowerForDisplay(LocationText(location)));
        return;
    }
    FillLists(dialog, state);
    if (showPatterns) {
        SetDlgItemText(dialog, edt1, state.patterns.c_str());
        FocusName(dialog);
    }
}

// On failure the text is not copied, not even in part. The size needed, terminator included, goes
// into the first two bytes, low byte first: a path of 299 characters needs 300, stored as 44 and
// 1. A one-byte buffer has no room for that and is left as it was.
bool CopyOut(LPSTR buffer, DWORD size, const std::string& text) {
    if (text.size() + 1 > size) {
        if (size >= 2) {
            buffer[0] = static_cast<char>((text.size() + 1) & 0xFF);
            buffer[1] = static_cast<char>(((text.size() + 1) >> 8) & 0xFF);
        }
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// The chosen file goes into the caller's record; the dialog ends.
void Answer(HWND dialog, FileDialog& state, const std::string& path) {
    OPENFILENAME& record = *state.record;
    size_t nameAt = NameStart(path);
    std::string name = path.substr(nameAt);
    bool fits = CopyOut(record.lpstrFile, record.nMaxFile, path);
    // The title is copied only after the path has fitted, and a title that does not fit fails the
    // whole answer.
    if (fits && record.lpstrFileTitle != nullptr) fits = CopyOut(record.lpstrFileTitle, record.nMaxFileTitle, name);
    if (!fits) {
        // The dialog closes as if cancelled; RunFileDialog sees the failure code and reports it
        // through CommDlgExtendedError.
        state.failure = FNERR_BUFFERTOOSMALL;
        EndDialog(dialog, IDCANCEL);
        return;
    }
    size_t dot = name.rfind('.');
    record.nFileOffset = static_cast<WORD>(nameAt);
    if (dot == std::string::npos) {
        // Without a dot the offset points at the terminator of the path.
        record.nFileExtension = static_cast<WORD>(path.size());
    } else {
        // For "T:\SUB\A.TXT" the name starts at 7 and its dot is at 1 within the name, so the
        // extension is at 9. A name that ends in its dot gives 0.
        record.nFileExtension = dot + 1 == name.size() ? 0 : static_cast<WORD>(nameAt + dot + 1);
    }
    // Both flags are output here, so what the caller passed in is cleared before the result is
    // set.
    record.Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (IsDlgButtonChecked(dialog, chx1) != 0) record.Flags |= OFN_READONLY;
    if (record.lpstrDefExt != nullptr && *record.lpstrDefExt != '\0') {
        // A name without a dot counts as having an empty extension, which differs from any default
        // that is set.
        std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        if (strcasecmp(extension.c_str(), record.lpstrDefExt) != 0) record.Flags |= OFN_EXTENSIONDIFFERENT;
    }
    // The record counts filters from 1, the state from 0.
    if (!state.filters.empty()) record.nFilterIndex = static_cast<DWORD>(state.filterIndex + 1);
    EndDialog(dialog, IDOK);
}

// A file name or path the user confirmed.
void AcceptFile(HWND dialog, FileDialog& state, const std::string& text) {
    // Turns the text into a full path, then checks it in a fixed order: folder, default extension,
    // existence, valid name, and last the questions to the user. Each refusal returns with the
    // dialog still open; only a path that passes everything reaches Answer.
    const DWORD flags = state.record->Flags;
    size_t nameAt = NameStart(text);
    std::string folderPart = text.substr(0, nameAt);
    std::string name = text.substr(nameAt);
    DosLocation folder;
    // A bare name belongs to the current directory. Otherwise the folder is resolved without
    // moving the dialog there.
    bool hasFolder = folderPart.empty() ? CurrentLocation(folder) : ResolveDirectory(DirectoryOfPart(folderPart), folder);
    // A file that must exist needs an existing folder too, so either flag is enough to refuse.
    if (!hasFolder && (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0) {
        Warn(dialog, state, TextId::PathNotFound, text);
        return;
    }
    std::string path = hasFolder ? JoinPath(LocationText(folder), name) : AbsoluteText(text);
    const char* defaultExtension = state.record->lpstrDefExt;
    // The extension is added before the existence check, so "REPORT" with default "TXT" is looked
    // up as REPORT.TXT. A typed dot, even a closing one as in "REPORT.", stops this.
    if (name.find('.') == std::string::npos && defaultExtension != nullptr && *defaultExtension != '\0') {
        name += std::string(".") + defaultExtension;
        path += std::string(".") + defaultExtension;
    }
    bool exists = IsExistingFile(path);
    if (exists) {
        // The name as the disk spells it.
        DosFindData found;
        // Without these attributes DOS would skip hidden and system files, and such a file would
        // keep the spelling that was typed.
        if (DosFindFirst(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, found) == 0) {
            path = path.substr(0, NameStart(path)) + found.name;
        }
    } else if ((flags & OFN_NOVALIDATE) == 0 && !IsValidDosName(name)) {
        Warn(dialog, state, TextId::InvalidFileName, name);
        return;
    }
    if (!exists && (flags & OFN_FILEMUSTEXIST) != 0) {
        Warn(dialog, state, TextId::FileNotFound, name);
        return;
    }
    // Asked only when saving; a dialog for opening ignores the flag.
    if (exists && state.isSave && (flags & OFN_OVERWRITEPROMPT) != 0 && !Ask(dialog, state, TextId::ReplaceFile, name)) {
        return;
    }
    if (!exists && (flags & OFN_CREATEPROMPT) != 0 && !Ask(dialog, state, TextId::CreateFile, name)) {
        return;
    }
    Answer(dialog, state, path);
}

// What the name field holds when OK is pressed.
void AcceptText(HWND dialog, FileDialog& state, const std::string& text) {
    size_t nameAt = NameStart(text);
    std::string name = text.substr(nameAt);
    DosLocation location;
    // No name part, as in "T:\", or a dot name can only mean a directory, so failing to resolve it
    // is an error and not a file name to try.
    if (name.empty() || name == "." || name == "..") {
        if (!ResolveDirectory(text, location)) {
            Warn(dialog, state, TextId::PathNotFound, text);
            return;
        }
        Enter(dialog, state, location, true);
        return;
    }
    // Wildcards are tested before the directory and file attempts, since such a name can be
    // neither. "SUB\*.TXT" enters SUB and lists *.TXT there.
    if (HasWildcards(name)) {
        std::string folderPart = text.substr(0, nameAt);
        if (folderPart.empty() ? !CurrentLocation(location) : !ResolveDirectory(DirectoryOfPart(folderPart), location)) {
            Warn(dialog, state, TextId::PathNotFound, text);
            return;
        }
        // Set only once the folder has resolved, so a wrong path leaves the old patterns in place,
        // and before Enter, which fills the file list from them.
        state.patterns = name;
        Enter(dialog, state, location, true);
        return;
    }
    // A plain name may still be a directory: "DEMO" is entered if DOS can change to it and is
    // treated as a file name otherwise.
    if (ResolveDirectory(text, location)) {
        Enter(dialog, state, location, true);
        return;
    }
    AcceptFile(dialog, state, text);
}

void OnOk(HWND dialog, FileDialog& state) {
    HWND directories = GetDlgItem(dialog, lst2);
    // Enter pressed in the directory list arrives as IDOK. It opens the selected row there, and
    // the name field is not read.
    if (GetFocus() == directories) {
        int row = static_cast<int>(SendMessage(directories, LB_GETCURSEL, 0, 0));
        if (row >= 0) Enter(dialog, state, LocationOfRow(state, row), false);
        return;
    }
    std::string text = TypedText(dialog);
    if (!text.empty()) AcceptText(dialog, state, text);
}

void OnDrive(HWND dialog, FileDialog& state) {
    HWND drives = GetDlgItem(dialog, cmb2);
    LRESULT item = SendMessage(drives, CB_GETCURSEL, 0, 0);
    if (item < 0) return;
    // The item data holds the drive number that FillDrives stored, so the text of the row need not
    // be parsed.
    DosLocation location{static_cast<int>(SendMessage(drives, CB_GETITEMDATA, static_cast<WPARAM>(item), 0)), {}};
    // Uses the directory DOS remembers for that drive, so switching back to a drive returns to
    // where it was left.
    if (DosGetCurrentDirectory(location.drive, location.directory) != 0 || !EnterLocation(location)) {
        std::string letter = LowerForDisplay(std::string(1, static_cast<char>('A' + location.drive - 1)) + ":");
        MessageBox(dialog, FormatText(TextId::DriveNotReady, letter).c_str(), state.title.c_str(),
                   MB_OK | MB_ICONEXCLAMATION);
    }
    // Runs after a failure as well: the box already shows the drive the user picked, and FillLists
    // selects the one that is really current.
    FillLists(dialog, state);
}

void OnCommand(HWND dialog, FileDialog& state, int id, WORD code) {
    switch (id) {
    case IDOK:
        OnOk(dialog, state);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    case lst1: {
        HWND files = GetDlgItem(dialog, lst1);
        LRESULT row = SendMessage(files, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives a negative value when no row is selected.
        if (row < 0) break;
        char name[256] = {};
        // LB_GETTEXT takes no buffer size, so the length is tested first; 255 characters plus the
        // terminator is the most that fits.
        if (SendMessage(files, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) >= static_cast<LRESULT>(sizeof name)) break;
        SendMessage(files, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
        if (code == LBN_SELCHANGE) SetDlgItemText(dialog, edt1, name);
        // A listed row is known to be a file name, so the directory and wildcard tests of
        // AcceptText are passed over.
        if (code == LBN_DBLCLK) AcceptFile(dialog, state, name);
        break;
    }
    case lst2:
        if (code == LBN_DBLCLK) {
            int row = static_cast<int>(SendDlgItemMessage(dialog, lst2, LB_GETCURSEL, 0, 0));
            if (row >= 0) Enter(dialog, state, LocationOfRow(state, row), false);
        }
        break;
    case cmb1:
        if (code == CBN_SELCHANGE) {
            LRESULT item = SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0);
            if (item < 0 || static_cast<size_t>(item) >= state.filters.size()) break;
            state.filterIndex = static_cast<size_t>(item);
            // Replaces a pattern typed earlier. Only the file list depends on the patterns, so the
            // directories and drives are not read again.
            state.patterns = state.filters[state.filterIndex].second;
            SetDlgItemText(dialog, edt1, state.patterns.c_str());
            FillFileList(dialog, state);
        }
        break;
    case cmb2:
        if (code == CBN_SELCHANGE) OnDrive(dialog, state);
        break;
    default:
        break;
    }
}

void InitDialog(HWND dialog, FileDialog& state, const std::string& initialName) {
    HWND types = GetDlgItem(dialog, cmb1);
    for (const auto& filter : state.filters) {
        SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.first.c_str()));
    }
    // With no types to choose from, the box is disabled and the patterns set by RunFileDialog stay
    // in force.
    if (state.filters.empty()) {
        EnableWindow(types, FALSE);
    } else {
        SendMessage(types, CB_SETCURSEL, state.filterIndex, 0);
    }
    // Must come before FillLists, which selects the current drive among the items added here.
    FillDrives(dialog);
    CheckDlgButton(dialog, chx1, (state.record->Flags & OFN_READONLY) != 0 ? 1 : 0);
    SetDlgItemText(dialog, edt1, initialName.empty() ? state.patterns.c_str() : initialName.c_str());
    FillLists(dialog, state);
}

// Carries RunFileDialog's state and starting name through the dialog's single creation parameter;
// it needs to last only until WM_INITDIALOG has been handled.
struct Start {
    FileDialog* state;
    std::string initialName;
};

BOOL FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Owner-drawn controls ask for their row height while they are being created, before
    // WM_INITDIALOG, when Running has no entry yet. It is therefore answered without the state,
    // and the hook does not see it.
    if (message == WM_MEASUREITEM) {
        MeasureRow(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message == WM_INITDIALOG) {
        auto* start = reinterpret_cast<Start*>(lParam);
        // Registered before InitDialog, whose changes to the controls can send messages back to
        // this procedure.
        Running()[dialog] = start->state;
        InitDialog(dialog, *start->state, start->initialName);
        const OPENFILENAME& record = *start->state->record;
        if ((record.Flags & OFN_ENABLEHOOK) != 0) {
            // The hook gets the caller's record in lParam, and its result decides whether the
            // dialog manager sets the initial focus.
            return static_cast<BOOL>(record.lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(&record)));
        }
        return TRUE;
    }
    auto found = Running().find(dialog);
    // Messages that arrive before WM_INITDIALOG have no state and get the default handling.
    if (found == Running().end()) return FALSE;
    FileDialog& state = *found->second;
    if ((state.record->Flags & OFN_ENABLEHOOK) != 0) {
        // A nonzero answer means that the hook has dealt with the message, and the dialog's own
        // handling is skipped.
        if (UINT answer = state.record->lpfnHook(dialog, message, wParam, lParam); answer != 0) {
            return static_cast<BOOL>(answer);
        }
    }
    switch (message) {
    case WM_DRAWITEM:
        DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // Follows the 16-bit message layout: the control id is in wParam and the notification code
        // in the high word of lParam.
        OnCommand(dialog, state, static_cast<int>(wParam), HIWORD(static_cast<uintptr_t>(lParam)));
        return TRUE;
    default:
        return FALSE;
    }
}

// Description and patterns pairs, up to the first empty description.
std::vector<std::pair<std::string, std::string>> ReadFilters(LPCSTR filter) {
    std::vector<std::pair<std::string, std::string>> filters;
    // Each string is followed by its terminator, so "Text", "*.TXT", "" yields one pair. A null
    // filter yields an empty list.
    while (filter != nullptr && *filter != '\0') {
        std::string description = filter;
        filter += description.size() + 1;
        std::string patterns = filter;
        // A description without patterns ends the list: nothing follows it.
        if (patterns.empty()) break;
        filter += patterns.size() + 1;
        filters.emplace_back(description, patterns);
    }
    return filters;
}

BOOL RunFileDialog(OPENFILENAME* record, bool isSave) {
    SetExtendedError(0);
    // The size is checked before any other field is read, since it shows whether the record has
    // the expected layout.
    if (record == nullptr || record->lStructSize != sizeof(OPENFILENAME)) {
        SetExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if ((record->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) != 0) {
        SetExtendedError(CDERR_NOTEMPLATE);
        return FALSE;
    }
    if ((record->Flags & OFN_ENABLEHOOK) != 0 && record->lpfnHook == nullptr) {
        SetExtendedError(CDERR_NOHOOK);
        return FALSE;
    }
    // The path is returned through this buffer, so the dialog does not start without one.
    if (record->lpstrFile == nullptr || record->nMaxFile == 0) {
        SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    FileDialog state;
    state.record = record;
    state.isSave = isSave;
    state.title = record->lpstrTitle != nullptr ? record->lpstrTitle
                                                : DialogText(isSave ? TextId::SaveTitle : TextId::OpenTitle);
    state.filters = ReadFilters(record->lpstrFilter);
    // 0 or an index past the end leaves the default of 0, the first filter.
    if (record->nFilterIndex >= 1 && record->nFilterIndex <= state.filters.size()) {
        state.filterIndex = record->nFilterIndex - 1;
    }
    state.patterns = state.filters.empty() ? "*.*" : state.filters[state.filterIndex].second;

    // Taken before the first move, so that a restore leads back to where the caller stood.
    SavedDirectories saved = SaveDirectories();
    DosLocation location;
    if (record->lpstrInitialDir != nullptr && *record->lpstrInitialDir != '\0' &&
        ResolveDirectory(record->lpstrInitialDir, location)) {
        EnterLocation(location);
    }
    // The starting text: a name, or a pattern, with perhaps a folder to start in.
    std::string initial(record->lpstrFile, strnlen(record->lpstrFile, record->nMaxFile));
    size_t nameAt = NameStart(initial);
    std::string initialName = initial.substr(nameAt);
    // Comes after the initial directory, so a relative folder in the file name starts from there,
    // and a folder that resolves takes precedence over it.
    if (nameAt > 0 && ResolveDirectory(DirectoryOfPart(initial.substr(0, nameAt)), location)) {
        EnterLocation(location);
    }
    if (HasWildcards(initialName)) {
        // A starting pattern replaces the filter's own, and with the name cleared InitDialog shows
        // the pattern in the field.
        state.patterns = initialName;
        initialName.clear();
    } else if (!initialName.empty() && (record->Flags & OFN_NOVALIDATE) == 0 && !IsValidDosName(initialName) &&
               !IsExistingFile(initial)) {
        // No dialog has run, so the directories go back whether or not OFN_NOCHANGEDIR is set.
        RestoreDirectories(saved);
        SetExtendedError(FNERR_INVALIDFILENAME);
        return FALSE;
    }

    Start start{&state, initialName};
    std::vector<uint8_t> bytes = FileDialogTemplate(state);
    // The template bytes, the state and the start block are locals here, which works because the
    // call returns only when the dialog has ended.
    int result = DialogBoxIndirectParam(record->hInstance, bytes.data(), bytes.size(), record->hwndOwner,
                                        FileDialogProc, reinterpret_cast<LPARAM>(&start));
    // The window handle is not known here, so the entry is found by its state pointer. A stale one
    // would lead to a dead stack frame if the handle were used again.
    for (auto it = Running().begin(); it != Running().end();) {
        it = it->second == &state ? Running().erase(it) : std::next(it);
    }
    if ((record->Flags & OFN_NOCHANGEDIR) != 0) RestoreDirectories(saved);
    if (result == -1) {
        SetExtendedError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    // After a plain Cancel this is 0, which lets the caller tell cancelling from a failure when
    // both return FALSE.
    SetExtendedError(state.failure);
    return result == IDOK && state.failure == 0 ? TRUE : FALSE;
}

}  // namespace
}  // namespace commdlg

// Opening and saving share one path; the difference is the default title and the question before
// replacing a file.
BOOL GetOpenFileName(OPENFILENAME* record) {
    return commdlg::RunFileDialog(record, false);
}

BOOL GetSaveFileName(OPENFILENAME* record) {
    return commdlg::RunFileDialog(record, true);
}
