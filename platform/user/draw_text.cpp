// platform/user/draw_text.cpp: DrawText. Lines end at CR LF, LF or CR;
// DT_WORDBREAK breaks a line at its last blank that fits, or between two
// characters when a word alone is too wide (never inside a double-byte
// character). Tabs expand to eight average character widths.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Lays out Shift-JIS text on a DC, either to measure it or to draw it. DrawText splits the text
// into lines, expands tabs, wraps, and only then strips the "&" prefixes line by line, so the
// lines keep their prefixes until they are measured or drawn. All widths come from the font
// selected in the DC at the time of the call. The mnemonic helpers share the same stripping, so a
// label's width, its underline and its key agree.
bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A line as shown: its bytes without prefixes, and where its mnemonic is.
struct ShownLine {
    std::string text;
    int mnemonicAt = -1;  // byte offset in text, -1 for none
    int mnemonicLength = 0;
};

// Only the first mnemonic is recorded, though later prefixes are removed too. "&&A&B" gives the
// text "&AB" with mnemonicAt 2: the offset counts bytes of the stripped text, not of raw. A lone
// "&" at the end is dropped.
ShownLine StripPrefixes(const std::string& raw, bool hasPrefixes) {
    ShownLine line;
    for (size_t i = 0; i < raw.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(raw[i]);
        if (hasPrefixes && byte == '&' && i + 1 < raw.size()) {
            ++i;
            if (raw[i] != '&' && line.mnemonicAt < 0) {
                line.mnemonicAt = static_cast<int>(line.text.size());
                line.mnemonicLength = IsLeadByte(static_cast<unsigned char>(raw[i])) && i + 1 < raw.size() ? 2 : 1;
            }
        } else if (hasPrefixes && byte == '&') {
            continue;
        }
        line.text += raw[i];
        // The second byte is copied along with its lead byte, since it may itself look like a lead
        // byte and would then pair with the wrong neighbour.
        if (IsLeadByte(static_cast<unsigned char>(raw[i])) && i + 1 < raw.size()) {
            line.text += raw[++i];
        }
    }
    return line;
}

std::string ExpandTabs(HDC dc, const std::string& text) {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // At least 1, because the stop is a divisor below.
    int stop = std::max(1, metrics.tmAveCharWidth * 8);
    std::string out;
    for (char c : text) {
        if (c != '\t') {
            out += c;
            continue;
        }
        int width = LOWORD(GetTextExtent(dc, out.c_str(), static_cast<int>(out.size())));
        int spaceWidth = std::max(1, static_cast<int>(LOWORD(GetTextExtent(dc, " ", 1))));
        // The next stop strictly to the right, so a tab already on a stop moves a whole stop on.
        // With stops every 64 and blanks 8 wide, a tab at 20 aims for 64 and adds six blanks,
        // ending at 68.
        int target = (width / stop + 1) * stop;
        do {
            out += ' ';
            width += spaceWidth;
        } while (width < target);
    }
    return out;
}

int Width(HDC dc, const std::string& text) {
    return text.empty() ? 0 : LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int>(text.size())));
}

// Cuts one paragraph into lines no wider than maxWidth.
void WrapParagraph(HDC dc, const std::string& paragraph, int maxWidth, std::vector<std::string>& lines) {
    size_t start = 0;
    while (start < paragraph.size()) {
        size_t end = start;
        size_t lastBlank = std::string::npos;
        size_t lastFit = start;
        while (end < paragraph.size()) {
            size_t next = end + (IsLeadByte(static_cast<unsigned char>(paragraph[end])) && end + 1 < paragraph.size() ? 2 : 1);
            // The first character is accepted even when it is wider than maxWidth; otherwise start
            // would not move and the outer loop would not end.
            if (Width(dc, paragraph.substr(start, next - start)) > maxWidth && end > start) {
                break;
            }
            if (paragraph[end] == ' ') {
                lastBlank = end;
            }
            end = next;
            lastFit = end;
        }
        if (end >= paragraph.size()) {
            lines.push_back(paragraph.substr(start));
            return;
        }
        // A blank at start itself does not count, as cutting there would give an empty line. With
        // characters 8 wide and maxWidth 32, "AB CD" stops before the "D", cuts at the blank and
        // gives "AB" and "CD".
        size_t cut = lastBlank != std::string::npos && lastBlank > start ? lastBlank : lastFit;
        lines.push_back(paragraph.substr(start, cut - start));
        start = cut;
        // The blanks at the cut belong to neither line, and blanks left at the very end make no
        // extra line.
        while (start < paragraph.size() && paragraph[start] == ' ') {
            ++start;
        }
    }
}

}  // namespace

// Takes the text with its prefixes still in. For "E&xit" at x 10 with characters 8 wide, the
// underline runs from 18 to 26, one pixel high, just below the baseline.
void DrawMnemonicText(HDC dc, int x, int y, const std::string& raw) {
    ShownLine line = StripPrefixes(raw, true);
    TextOut(dc, x, y, line.text.c_str(), static_cast<int>(line.text.size()));
    if (line.mnemonicAt >= 0) {
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        int left = x + Width(dc, line.text.substr(0, static_cast<size_t>(line.mnemonicAt)));
        int right = x + Width(dc, line.text.substr(0, static_cast<size_t>(line.mnemonicAt + line.mnemonicLength)));
        HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
        RECT underline{left, y + metrics.tmAscent + 1, right, y + metrics.tmAscent + 2};
        FillRect(dc, &underline, brush);
        DeleteObject(brush);
    }
}

int MnemonicTextWidth(HDC dc, const std::string& raw) {
    return Width(dc, StripPrefixes(raw, true).text);
}

// Letters come back in upper case, so "E&xit" gives 'X' and callers can compare without regard to
// case. The answer is 0 without a mnemonic or when it is a double-byte character.
char MnemonicOf(const std::string& raw) {
    ShownLine line = StripPrefixes(raw, true);
    if (line.mnemonicAt < 0 || line.mnemonicLength != 1) {
        return 0;
    }
    char c = line.text[static_cast<size_t>(line.mnemonicAt)];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace user

int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
    if (dc == nullptr || text == nullptr || rect == nullptr) {
        return 0;
    }
    // With a count given, just that many bytes are copied and no zero byte is needed.
    std::string all(text, count < 0 ? strlen(text) : static_cast<size_t>(count));
    bool hasPrefixes = (format & DT_NOPREFIX) == 0;
    std::vector<std::string> rawLines;
    if ((format & DT_SINGLELINE) != 0) {
        std::string single;
        for (char c : all) {
            if (c != '\r' && c != '\n') single += c;
        }
        rawLines.push_back(single);
    } else {
        size_t start = 0;
        // Runs one step past the last byte to close the final line. Empty text therefore gives one
        // empty line, and "A" followed by a line break gives two lines.
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i] == '\r' || all[i] == '\n') {
                rawLines.push_back(all.substr(start, i - start));
                // Takes CR LF as one break; without this the LF would add an empty line.
                if (i + 1 < all.size() && all[i] == '\r' && all[i + 1] == '\n') ++i;
                start = i + 1;
            }
        }
    }
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    int lineHeight = metrics.tmHeight + ((format & DT_EXTERNALLEADING) != 0 ? metrics.tmExternalLeading : 0);
    int maxWidth = rect->right - rect->left;
    std::vector<std::string> lines;
    for (const std::string& raw : rawLines) {
        std::string line = (format & DT_EXPANDTABS) != 0 ? user::ExpandTabs(dc, raw) : raw;
        if ((format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0) {
            size_t before = lines.size();
            user::WrapParagraph(dc, line, maxWidth, lines);
            // WrapParagraph adds nothing for an empty paragraph, so the blank line is put back to
            // keep its height.
            if (lines.size() == before) lines.emplace_back();
        } else {
            lines.push_back(line);
        }
    }
    int height = lineHeight * static_cast<int>(lines.size());
    // Leaves before the DC's state is touched. The rectangle's left and top stay, and the width
    // given on entry has already served as the wrapping limit.
    if ((format & DT_CALCRECT) != 0) {
        int widest = 0;
        for (const std::string& line : lines) {
            widest = std::max(widest, user::Width(dc, user::StripPrefixes(line, hasPrefixes).text));
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0) {
        y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    } else if ((format & DT_SINGLELINE) != 0 && (format & DT_BOTTOM) != 0) {
        y = rect->bottom - lineHeight;
    }
    int saved = 0;
    if ((format & DT_NOCLIP) == 0) {
        saved = SaveDC(dc);
        IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    }
    for (const std::string& raw : lines) {
        user::ShownLine line = user::StripPrefixes(raw, hasPrefixes);
        int width = user::Width(dc, line.text);
        int x = rect->left;
        if ((format & DT_CENTER) != 0) {
            x = rect->left + (maxWidth - width) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            x = rect->right - width;
        }
        // DrawMnemonicText strips the prefixes itself, so it gets raw. Given line.text, the "&"
        // left from "&&" would be taken as a prefix again.
        if (hasPrefixes) {
            user::DrawMnemonicText(dc, x, y, raw);
        } else {
            TextOut(dc, x, y, line.text.c_str(), static_cast<int>(line.text.size()));
        }
        y += lineHeight;
    }
    // Puts back the clip region from before the call; saved stays 0 with DT_NOCLIP, where nothing
    // was saved.
    if (saved != 0) {
        RestoreDC(dc, saved);
    }
    return height;
}
