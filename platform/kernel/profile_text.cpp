// platform/kernel/profile_text.cpp: the lines of a profile. Lines end with
// CR LF or LF; an edit keeps every other line byte for byte and ends the
// lines it adds the way the file already ends its lines (CR LF for a new
// file).
#include "platform/kernel/codepage.h"
#include "platform/kernel/profile_internal.h"

namespace {

struct Line {
    std::string text;    // without its line end
    std::string ending;  // "\r\n", "\n", or "" for a last line without one
};

enum class LineKind { kOther, kSection, kKey };

struct ParsedLine {
    LineKind kind = LineKind::kOther;
    std::string name;   // section or key
    std::string value;  // key lines only
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        Line line;
        if (end == std::string::npos) {
            line.text = text.substr(start);
            start = text.size();
        } else {
            line.text = text.substr(start, end - start);
            line.ending.assign(1, '\n');
            start = end + 1;
        }
        if (!line.text.empty() && line.text.back() == '\r' && !line.ending.empty()) {
            line.text.pop_back();
            line.ending = "\r\n";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

ParsedLine Parse(const std::string& raw) {
    ParsedLine parsed;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') return parsed;
    if (line[0] == '[') {
        size_t close = FindSingleByte(line, ']');
        parsed.kind = LineKind::kSection;
        parsed.name = Trim(std::string_view(line).substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return parsed;
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos) return parsed;
    parsed.kind = LineKind::kKey;
    parsed.name = Trim(std::string_view(line).substr(0, equals));
    parsed.value = Trim(std::string_view(line).substr(equals + 1));
    if (parsed.value.size() >= 2 && (parsed.value[0] == '"' || parsed.value[0] == '\'') &&
        parsed.value.back() == parsed.value[0]) {
        parsed.value = parsed.value.substr(1, parsed.value.size() - 2);
    }
    return parsed;
}

// [first, end) are the lines of the first section of that name, its header
// at first; false when there is none.
// Names given to the calls lose their blanks as names in the file do, so
// that a key written with a blank at its end is found again.
bool FindSection(const std::vector<Line>& lines, std::string_view section, size_t& first, size_t& end) {
    const std::string wanted = Trim(section);
    for (size_t i = 0; i < lines.size(); ++i) {
        ParsedLine parsed = Parse(lines[i].text);
        if (parsed.kind != LineKind::kSection || !SjisEqualNoCase(parsed.name, wanted)) continue;
        first = i;
        for (end = i + 1; end < lines.size() && Parse(lines[end].text).kind != LineKind::kSection; ++end) {
        }
        return true;
    }
    return false;
}

std::string NewlineOf(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (!line.ending.empty()) return line.ending;
    }
    return "\r\n";
}

std::string Join(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& line : lines) text += line.text + line.ending;
    return text;
}

bool IsBlank(const Line& line) { return Trim(line.text).empty(); }

}  // namespace

size_t FindSingleByte(std::string_view text, char c) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) return i;
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i]))) ++i;
    }
    return std::string_view::npos;
}

bool ProfileLookup(const std::string& text, std::string_view section, std::string_view key, std::string& value) {
    std::vector<Line> lines = SplitLines(text);
    size_t first = 0, end = 0;
    if (!FindSection(lines, section, first, end)) return false;
    const std::string wanted = Trim(key);
    for (size_t i = first + 1; i < end; ++i) {
        ParsedLine parsed = Parse(lines[i].text);
        if (parsed.kind == LineKind::kKey && SjisEqualNoCase(parsed.name, wanted)) {
            value = parsed.value;
            return true;
        }
    }
    return false;
}

std::vector<std::string> ProfileSectionNames(const std::string& text) {
    std::vector<std::string> names;
    for (const Line& line : SplitLines(text)) {
        ParsedLine parsed = Parse(line.text);
        if (parsed.kind == LineKind::kSection) names.push_back(parsed.name);
    }
    return names;
}

bool ProfileKeyNames(const std::string& text, std::string_view section, std::vector<std::string>& keys) {
    keys.clear();
    std::vector<Line> lines = SplitLines(text);
    size_t first = 0, end = 0;
    if (!FindSection(lines, section, first, end)) return false;
    for (size_t i = first + 1; i < end; ++i) {
        ParsedLine parsed = Parse(lines[i].text);
        if (parsed.kind == LineKind::kKey) keys.push_back(parsed.name);
    }
    return true;
}

bool ProfileEdit(const std::string& text, std::string_view section, const char* key, const char* value,
                 std::string& edited) {
    std::vector<Line> lines = SplitLines(text);
    std::string newline = NewlineOf(lines);
    const std::string name = key != nullptr ? Trim(key) : std::string();
    size_t first = 0, end = 0;
    if (!FindSection(lines, section, first, end)) {
        if (key == nullptr || value == nullptr) return false;
        if (!lines.empty()) {
            if (lines.back().ending.empty()) lines.back().ending = newline;
            if (!IsBlank(lines.back())) lines.push_back(Line{"", newline});
        }
        // Appended, not a literal plus a temporary: g++ -O3 warns falsely on that.
        std::string heading(1, '[');
        heading += Trim(section);
        heading += ']';
        lines.push_back(Line{heading, newline});
        lines.push_back(Line{name + "=" + value, newline});
        edited = Join(lines);
        return true;
    }
    auto at = [&](size_t i) { return lines.begin() + static_cast<std::ptrdiff_t>(i); };
    if (key == nullptr) {
        lines.erase(at(first), at(end));
        edited = Join(lines);
        return true;
    }
    for (size_t i = first + 1; i < end; ++i) {
        ParsedLine parsed = Parse(lines[i].text);
        if (parsed.kind != LineKind::kKey || !SjisEqualNoCase(parsed.name, name)) continue;
        if (value == nullptr) {
            lines.erase(at(i));
        } else {
            std::string replaced = parsed.name + "=" + value;
            if (replaced == lines[i].text) return false;
            lines[i].text = replaced;
        }
        edited = Join(lines);
        return true;
    }
    if (value == nullptr) return false;
    // After the section's last line that is not blank, so that the blank
    // lines before the next section stay where they are.
    size_t insertAt = end;
    while (insertAt > first + 1 && IsBlank(lines[insertAt - 1])) --insertAt;
    if (lines[insertAt - 1].ending.empty()) lines[insertAt - 1].ending = newline;
    lines.insert(at(insertAt), Line{name + "=" + value, newline});
    edited = Join(lines);
    return true;
}
