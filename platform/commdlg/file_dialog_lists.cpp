// platform/commdlg/file_dialog_lists.cpp: the lists of the open and save
// dialogs: the current directory above the directory list, that list (the
// root, each directory down to the current one, then its directories, each
// row a folder drawn one step further in), the files that match the type's
// patterns, and the drives.
#include <algorithm>
#include <set>
#include <strings.h>

#include "platform/commdlg/file_dialog_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"

namespace commdlg {
namespace {

// Fills and draws the dialog's lists from the DOS current directory. FillLists refreshes the
// location in the state, rebuilds the directory rows, selects the drive and ends with
// FillFileList, which needs that location. The state's directoryRows runs parallel to the list box
// rows, and LocationOfRow depends on this to turn a row back into a path. Level and kind travel in
// each row's item data, where DrawRow picks them up; FillDrives must have run before FillLists can
// select a drive.
constexpr int kIndentPixels = 8;
constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 12;
constexpr int kTextGap = 4;

std::vector<std::string> SplitDirectory(const std::string& directory) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t at = 0; at < directory.size(); ++at) {
        // The second byte of a double-byte character can equal "\", so the pair is copied whole
        // and not tested as a separator.
        if (at + 1 < directory.size() && IsDBCSLeadByte(static_cast<BYTE>(directory[at]))) {
            part += directory.substr(at, 2);
            ++at;
        } else if (directory[at] == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += directory[at];
        }
    }
    // There is no closing "\" to store the last part. "STACKS\DEMO" gives two parts, and the empty
    // directory of the root gives none.
    if (!part.empty()) parts.push_back(part);
    return parts;
}

std::vector<std::string> SplitPatterns(const std::string& patterns) {
    std::vector<std::string> list;
    size_t start = 0;
    // After the last pattern, start becomes size + 1, which ends the loop. In "*.TXT; *.DOC;" the
    // blank is trimmed and the empty piece at the end is dropped.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = patterns.substr(start, end - start);
        pattern.erase(0, pattern.find_first_not_of(' '));
        pattern.erase(pattern.find_last_not_of(' ') + 1);
        if (!pattern.empty()) list.push_back(pattern);
        start = end + 1;
    }
    return list;
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// Names in a folder matching a pattern, with the attributes asked for
// (directories: only those, without "." and "..").
std::vector<std::string> FindNames(const std::string& pattern, WORD attributes) {
    std::vector<std::string> names;
    DosFindData found;
    for (int error = DosFindFirst(pattern.c_str(), attributes, found); error == 0; error = DosFindNext(found)) {
        bool isDirectory = (found.attribute & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Asking DOS for directories returns ordinary files as well, so the attribute widens the
        // search and the filtering is done here.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (!isDirectory || found.name == "." || found.name == "..") continue;
        } else if (isDirectory) {
            continue;
        }
        names.push_back(found.name);
    }
    return names;
}

void AddRow(HWND list, const std::string& text, int level, int kind) {
    LRESULT row = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The level takes the low byte and the kind the next one: a closed folder at level 3 is 3 + 2
    // * 256 = 515. DrawRow unpacks the two the same way.
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(row), level | (kind << 8));
}

HBRUSH Brush(COLORREF color) {
    return CreateSolidBrush(color);
}

void Shape(HDC dc, COLORREF fill, const POINT* points, int count) {
    HBRUSH brush = Brush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, points, count);
    // The old pen and brush go back first, because a brush must not be deleted while it is
    // selected into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

// A folder with its tab; an open one shows its front leaning forward.
void DrawFolder(HDC dc, int x, int y, bool isOpen) {
    const COLORREF manila = RGB(255, 255, 0);
    const POINT back[] = {{x, y + 1}, {x + 5, y + 1}, {x + 6, y + 2}, {x + 13, y + 2}, {x + 13, y + 11}, {x, y + 11}};
    Shape(dc, manila, back, 6);
    if (isOpen) {
        // Drawn after the back so that it covers it. Its top edge is shifted two pixels to the
        // right of its bottom edge, which makes the lean.
        const POINT front[] = {{x + 2, y + 5}, {x + 15, y + 5}, {x + 13, y + 11}, {x, y + 11}};
        Shape(dc, RGB(255, 255, 255), front, 4);
    }
}

// A disk drive's face: a grey box with its slot and its light.
void DrawDrive(HDC dc, int x, int y) {
    const POINT box[] = {{x, y + 2}, {x + 15, y + 2}, {x + 15, y + 10}, {x, y + 10}};
    Shape(dc, RGB(192, 192, 192), box, 4);
    const POINT slot[] = {{x + 3, y + 5}, {x + 11, y + 5}, {x + 11, y + 6}, {x + 3, y + 6}};
    Shape(dc, RGB(0, 0, 0), slot, 4);
    RECT light{x + 12, y + 7, x + 14, y + 9};
    HBRUSH green = Brush(RGB(0, 255, 0));
    FillRect(dc, &light, green);
    DeleteObject(green);
}

}  // namespace

void FillLists(HWND dialog, FileDialog& state) {
    // Read from DOS each time, so the lists show where the program really stands, also after a
    // move that failed.
    CurrentLocation(state.location);
    SetDlgItemText(dialog, stc1, LowerForDisplay(LocationText(state.location)).c_str());

    HWND list = GetDlgItem(dialog, lst2);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    std::vector<std::string> parts = SplitDirectory(state.location.directory);
    // The number of parts is also the row of the current directory, since the root takes row 0. In
    // T:\STACKS\DEMO the rows are the root, STACKS and DEMO, and current is 2.
    int current = static_cast<int>(parts.size());
    std::string root = LowerForDisplay(LocationText(DosLocation{state.location.drive, {}}));
    AddRow(list, root, 0, current == 0 ? kCurrentFolder : kOpenFolder);
    for (int i = 0; i < current; ++i) {
        AddRow(list, LowerForDisplay(parts[static_cast<size_t>(i)]), i + 1, i + 1 == current ? kCurrentFolder : kOpenFolder);
    }
    std::vector<std::string> below = FindNames(JoinPath(LocationText(state.location), "*.*"), FILE_ATTRIBUTE_DIRECTORY);
    // Sorted here because the list box does not sort; the same order goes into directoryRows
    // below.
    std::sort(below.begin(), below.end(), LessNoCase);
    for (const std::string& name : below) {
        AddRow(list, LowerForDisplay(name), current + 1, kClosedFolder);
    }
    // Keeps the DOS spelling, while the list box holds the text changed for display. The empty
    // string in front stands for the root and keeps both indexes equal.
    state.directoryRows = parts;
    state.directoryRows.insert(state.directoryRows.begin(), std::string());
    state.directoryRows.insert(state.directoryRows.end(), below.begin(), below.end());
    state.currentDirectoryRow = current;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);

    HWND drives = GetDlgItem(dialog, cmb2);
    LRESULT count = SendMessage(drives, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendMessage(drives, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == state.location.drive) {
            // Setting the selection from code sends no CBN_SELCHANGE, so this does not lead back
            // into OnDrive.
            SendMessage(drives, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        }
    }
    FillFileList(dialog, state);
}

void FillFileList(HWND dialog, const FileDialog& state) {
    HWND list = GetDlgItem(dialog, lst1);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // A file can match more than one pattern: with "*.TXT;R*.*", README.TXT is found twice and
    // shown once.
    std::set<std::string> shown;
    for (const std::string& pattern : SplitPatterns(state.patterns)) {
        for (const std::string& name : FindNames(JoinPath(LocationText(state.location), pattern), 0)) {
            std::string text = LowerForDisplay(name);
            if (shown.insert(text).second) {
                // Added in the order found; the list box sorts by itself.
                SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            }
        }
    }
}

void FillDrives(HWND dialog) {
    HWND drives = GetDlgItem(dialog, cmb2);
    SendMessage(drives, CB_RESETCONTENT, 0, 0);
    for (int drive : MappedDrives()) {
        std::string text = LowerForDisplay(std::string(1, static_cast<char>('A' + drive - 1)) + ":");
        LRESULT item = SendMessage(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The drive number goes along as item data, for OnDrive to read and for FillLists to match
        // against the current drive.
        SendMessage(drives, CB_SETITEMDATA, static_cast<WPARAM>(item), drive);
    }
}

DosLocation LocationOfRow(const FileDialog& state, int row) {
    DosLocation location{state.location.drive, {}};
    // A row outside the list stands for the current directory, so entering it changes nothing.
    if (row < 0 || static_cast<size_t>(row) >= state.directoryRows.size()) return state.location;
    if (row <= state.currentDirectoryRow) {
        // Starts at 1 to pass over the root's empty name. With the rows "", STACKS, DEMO, row 0
        // gives "" and row 2 gives "STACKS\DEMO".
        for (int i = 1; i <= row; ++i) {
            if (i > 1) location.directory += '\\';
            location.directory += state.directoryRows[static_cast<size_t>(i)];
        }
        return location;
    }
    location.directory = state.location.directory;
    // At the root there is nothing to separate, and a leading "\" would be doubled by
    // LocationText.
    if (!location.directory.empty()) location.directory += '\\';
    location.directory += state.directoryRows[static_cast<size_t>(row)];
    return location;
}

void MeasureRow(MEASUREITEMSTRUCT& measure) {
    // Uses the screen's device context, as the message carries no context of its own to measure
    // with.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The row takes the taller of the text and the 12-pixel glyph with 2 pixels to spare, so it is
    // at least 14 high.
    measure.itemHeight = static_cast<UINT>(std::max<LONG>(kGlyphHeight + 2, metrics.tmHeight));
}

void DrawRow(const DRAWITEMSTRUCT& draw) {
    bool isCombo = draw.CtlType == ODT_COMBOBOX;
    // This id means there is no item to draw, as when the list is empty.
    if (draw.itemID == 0xFFFFFFFFu) return;
    LRESULT length = SendMessage(draw.hwndItem, isCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, draw.itemID, 0);
    // An error from the length query is negative and is turned into an empty text. The terminator
    // that the control writes falls on the string's own.
    std::string text(static_cast<size_t>(std::max<LRESULT>(0, length)), '\0');
    SendMessage(draw.hwndItem, isCombo ? CB_GETLBTEXT : LB_GETTEXT, draw.itemID, reinterpret_cast<LPARAM>(text.data()));
    HDC dc = draw.hDC;
    bool isSelected = (draw.itemState & ODS_SELECTED) != 0;
    HBRUSH background = Brush(GetSysColor(isSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(dc, &draw.rcItem, background);
    DeleteObject(background);
    int level = static_cast<int>(draw.itemData & 0xFF);
    int kind = static_cast<int>((draw.itemData >> 8) & 0xFF);
    // A drive's item data is its number and not a level, so combo rows are not indented. A
    // directory at level 2 starts 2 + 16 pixels from the left edge.
    int x = draw.rcItem.left + 2 + (isCombo ? 0 : level * kIndentPixels);
    int height = draw.rcItem.bottom - draw.rcItem.top;
    int y = draw.rcItem.top + (height - kGlyphHeight) / 2;
    if (isCombo) {
        DrawDrive(dc, x, y);
    } else {
        // The folders leading down to the current one and the current one itself are drawn open.
        DrawFolder(dc, x, y, kind != kClosedFolder);
    }
    // Keeps the text from painting its own background over the row just filled.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(isSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    TextOut(dc, x + kGlyphWidth + kTextGap, draw.rcItem.top + (height - metrics.tmHeight) / 2, text.c_str(),
            static_cast<int>(text.size()));
    // Drawn last, since the focus rectangle inverts what is already there and a later fill would
    // wipe it out.
    if ((draw.itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &draw.rcItem);
}

}  // namespace commdlg
