// plugins/lists/qrvlst_p/pick_list_property_values.cpp: the words of the
// pick list's property values (colours, alignments, frame styles, text
// styles, delimiters, fonts), and reading script values and answering them
// through the host.
#include <cstring>

#include "plugins/lists/qrvlst_p/pick_list_properties.h"

namespace qrvlst {
namespace {

// Types of script values as the host reports them.
constexpr intptr_t kValueText = 0;
constexpr intptr_t kValueSlice = 4;
constexpr intptr_t kValueEmpty = 5;

// Only the ASCII letters A to Z are folded, whatever the locale; other bytes pass unchanged.
std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The word must be stored in lower case, because Find lowers the script's text but not the table
// entry.
struct Word {
    const char* word;
    int32_t value;
};
// The values lie within 0 to 255, the range ColorOf accepts, which leaves -1 free to mean an
// unknown word.
constexpr Word kColors[] = {{"black", 255},  {"white", 0},  {"yellow", 5}, {"green", 229},
                            {"magenta", 32}, {"blue", 236}, {"cyan", 192}, {"red", 216}};
constexpr Word kAlignments[] = {{"left", 0}, {"right", -1}, {"center", 1}, {"aligned", 2}};
// Both "shadow" and "etched" store kShadow, so a list set to etched reads back as shadow.
constexpr Word kStyles[] = {{"transparent", kTransparent},
                            {"rectangle", kRectangle},
                            {"opaque", kOpaque},
                            {"shadow", kShadow},
                            {"etched", kShadow}};
// In the order they are read back.
constexpr Word kTextStyles[] = {{"bold", 1},      {"italic", 2},      {"underline", 4}, {"outline", 8},
                                {"shadow", 0x10}, {"condense", 0x20}, {"extend", 0x40}};

// Compares the whole text without regard to case. On a miss the value is left as it was, so the
// caller's starting value stands.
template <size_t N>
bool Find(const Word (&words)[N], const std::string& text, int32_t* value) {
    const std::string lower = Lower(text);
    for (const Word& word : words) {
        if (lower == word.word) {
            *value = word.value;
            return true;
        }
    }
    return false;
}

// A handle is the address of a pointer to the bytes, so it takes two steps to reach them. A zero
// handle gives null instead of being followed.
uint8_t* BytesOf(intptr_t handle) { return handle == 0 ? nullptr : *reinterpret_cast<uint8_t**>(handle); }

}  // namespace

int32_t ColorOfWord(const std::string& word) {
    int32_t value = -1;
    return Find(kColors, word, &value) ? value : -1;
}

// An unknown word returns 0, which is also the value of "left"; only the known flag tells the two
// apart.
int16_t AlignmentOfWord(const std::string& word, bool* known) {
    int32_t value = 0;
    *known = Find(kAlignments, word, &value);
    return static_cast<int16_t>(value);
}

const char* AlignmentWord(int16_t alignment) {
    if (alignment == 1) return "center";
    if (alignment == -1) return "right";
    return "left";
}

int32_t ListStyleOfWord(const std::string& word) {
    int32_t value = -1;
    return Find(kStyles, word, &value) ? value : -1;
}

// Any value other than the three named ones, not just kRectangle, answers "rectangle".
const char* ListStyleWord(uint8_t style) {
    switch (style) {
    case kTransparent: return "transparent";
    case kOpaque: return "opaque";
    case kShadow: return "shadow";
    default: return "rectangle";
    }
}

// Splits the text at spaces and commas and joins the bits: "bold, italic" gives 1 | 2 = 3. One
// unknown word makes the whole text fail with -1, as does text without any word.
int32_t TextStyleOfWords(const std::string& words) {
    int32_t bits = 0;
    bool any = false;
    size_t at = 0;
    while (at < words.size()) {
        const size_t start = words.find_first_not_of(" ,", at);
        // Only separators were left, as after a trailing comma, so the bits gathered so far stand.
        if (start == std::string::npos) break;
        size_t end = words.find_first_of(" ,", start);
        if (end == std::string::npos) end = words.size();
        const std::string word = Lower(words.substr(start, end - start));
        int32_t bit = 0;
        // Plain drops the styles named before it but not those after it: "bold plain italic" gives
        // 2.
        if (word == "plain") {
            bits = 0;
        } else if (Find(kTextStyles, word, &bit)) {
            bits |= bit;
        } else {
            return -1;
        }
        any = true;
        at = end;
    }
    // The flag separates "plain", a valid 0, from text that named nothing.
    return any ? bits : -1;
}

// Writes the words in table order with ", " between them, a form TextStyleOfWords can read: 0x11
// gives "bold, shadow". Bits outside the table are passed over.
std::string TextStyleWords(int16_t style) {
    if (style == 0) return "plain";
    std::string words;
    for (const Word& word : kTextStyles) {
        if ((style & word.value) == 0) continue;
        if (!words.empty()) words += ", ";
        words += word.word;
    }
    return words;
}

// The two caret forms must be the whole text; otherwise the first byte counts, so "^x" gives the
// caret itself, 94.
uint16_t DelimiterOfText(const std::string& text) {
    const std::string lower = Lower(text);
    if (lower == "^t") return 9;
    if (lower == "^r") return 13;
    // The cast to an unsigned byte keeps a character above 127 from being sign-extended: byte 0xC9
    // gives 201. Empty text gives 0, which DelimiterText turns back into empty text.
    return text.empty() ? 0 : static_cast<uint8_t>(text[0]);
}

std::string DelimiterText(uint16_t delimiter) {
    if (delimiter == 9) return "^t";
    if (delimiter == 13) return "^r";
    if (delimiter == 0) return {};
    return std::string(1, static_cast<char>(delimiter & 0xFF));
}

// The entry holds the width less one: 100 becomes 99, and 1 or less becomes 0.
int16_t WidthEntryOf(int32_t width) {
    if (width <= 1) return 0;
    // A width beyond what the entry holds would wrap to a negative one.
    return static_cast<int16_t>(width - 1 > 32767 ? 32767 : width - 1);
}

namespace properties {

// The value into which the Answer functions below put their result.
intptr_t Accumulator(intptr_t object) { return PluginCall(object, kHostGetAccumulator); }

void AnswerInteger(intptr_t object, int32_t value) {
    PluginCall(object, kHostSetValueInteger, value, Accumulator(object), 1);
}

void AnswerBoolean(intptr_t object, bool value) {
    PluginCall(object, kHostSetValueBoolean, value ? 1 : 0, Accumulator(object), 1);
}

// The word travels with a length byte in front, which can count no further than 255, so longer
// text is cut. AnswerText has no such limit.
void AnswerWord(intptr_t object, const std::string& word) {
    uint8_t pascal[256] = {0};
    const size_t length = word.size() > 255 ? 255 : word.size();
    pascal[0] = static_cast<uint8_t>(length);
    std::memcpy(pascal + 1, word.data(), length);
    PluginCall(object, kHostSetValuePascalText, Unit(pascal), Accumulator(object), 1);
}

void AnswerText(intptr_t object, const std::string& text) {
    // Empty text is answered as the empty value, with no handle needed.
    if (text.empty()) {
        PluginCall(object, kHostSetValueEmpty, Accumulator(object), 1);
        return;
    }
    const intptr_t handle = PluginCall(object, kHostAllocateHandle, static_cast<intptr_t>(text.size()));
    if (handle == 0) {
        RaisePickListError(object, kErrorNoMemory);
        return;
    }
    std::memcpy(BytesOf(handle), text.data(), text.size());
    PluginCall(object, kHostSetValueTextCopy, handle, Accumulator(object), 1);
    // The handle was only a carrier for the copy and is still owned here, so it must be freed.
    PluginCall(object, kHostFreeHandle, handle);
}

bool IsTextValue(intptr_t object, intptr_t value) {
    const intptr_t type = PluginCall(object, kHostGetValueType, value);
    return type == kValueText || type == kValueSlice || type == kValueEmpty;
}

// Raises no error itself; the callers do, each with its own message. On failure the text is left
// untouched, and the handle is freed whether or not the host delivered text.
bool ValueText(intptr_t object, intptr_t value, std::string* text) {
    const intptr_t handle = PluginCall(object, kHostAllocateHandle, 0);
    if (handle == 0) return false;
    const bool got = PluginCall(object, kHostGetValueTextInto, value, handle) != 0;
    if (got) {
        // The handle began with no bytes, so its size and address are read only after the host has
        // filled it.
        const auto size = static_cast<size_t>(PluginCall(object, kHostHandleSize, handle));
        const auto* bytes = reinterpret_cast<const char*>(BytesOf(handle));
        text->assign(bytes == nullptr ? "" : std::string(bytes, size));
    }
    PluginCall(object, kHostFreeHandle, handle);
    return got;
}

bool NumberOf(intptr_t object, intptr_t value, int32_t* out) {
    if (PluginCall(object, kHostGetValueInteger, value, Unit(out)) != 0) return true;
    RaisePickListError(object, kErrorNumberExpected);
    return false;
}

// The host writes one byte, and any nonzero value counts as true. On failure the output keeps its
// old value.
bool BooleanOf(intptr_t object, intptr_t value, bool* out) {
    uint8_t truth = 0;
    if (PluginCall(object, kHostGetValueBoolean, value, Unit(&truth)) == 0) {
        RaisePickListError(object, kErrorBooleanExpected);
        return false;
    }
    *out = truth != 0;
    return true;
}

// The type is tested first, so a value of another type is refused without asking for its text.
bool TextOf(intptr_t object, intptr_t value, std::string* out) {
    if (IsTextValue(object, value) && ValueText(object, value, out)) return true;
    RaisePickListError(object, kErrorTextExpected);
    return false;
}

// Tries a number first, then a word: 216 and "Red" both give 216, while 256 or an unlisted word
// raises the error.
bool ColorOf(intptr_t object, intptr_t value, int16_t* out) {
    int32_t color = -1;
    std::string text;
    if (PluginCall(object, kHostGetValueInteger, value, Unit(&color)) == 0) {
        // This replaces whatever the failed integer read may have left in the colour.
        color = IsTextValue(object, value) && ValueText(object, value, &text) ? ColorOfWord(text) : -1;
    }
    if (color < 0 || color > 255) {
        RaisePickListError(object, kErrorUnknownColor);
        return false;
    }
    *out = static_cast<int16_t>(color);
    return true;
}

// Takes words only. An unknown word still writes 0 to the output, so the caller must go by the
// result.
bool AlignmentOf(intptr_t object, intptr_t value, int16_t* out) {
    std::string text;
    bool known = false;
    if (IsTextValue(object, value) && ValueText(object, value, &text)) *out = AlignmentOfWord(text, &known);
    if (!known) RaisePickListError(object, kErrorUnknownAlignment);
    return known;
}

bool TextStyleOf(intptr_t object, intptr_t value, int16_t* out) {
    std::string text;
    if (!TextOf(object, value, &text)) return false;
    const int32_t bits = TextStyleOfWords(text);
    if (bits < 0) {
        RaisePickListError(object, kErrorUnknownTextStyle);
        return false;
    }
    *out = static_cast<int16_t>(bits);
    return true;
}

// The first byte is the length. The buffer starts zeroed, so if the host writes nothing the name
// comes out empty.
std::string FontName(intptr_t object, int16_t font) {
    uint8_t name[256] = {0};
    PluginCall(object, kHostFontNameFromNumber, 0, font, Unit(name));
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// Raises no error when the host does not find the font; it returns false with the number unchanged
// and leaves the report to the caller.
bool FontNumber(intptr_t object, const std::string& name, int16_t* font) {
    uint8_t pascal[256] = {0};
    const size_t length = name.size() > 255 ? 255 : name.size();
    pascal[0] = static_cast<uint8_t>(length);
    std::memcpy(pascal + 1, name.data(), length);
    uint16_t number = 0;
    if (PluginCall(object, kHostFontNumberFromName, 0, Unit(pascal), Unit(&number)) == 0) return false;
    *font = static_cast<int16_t>(number);
    return true;
}

void PartChanged(intptr_t object) { SendToCardObject(object, msgSetPartChanged, 1); }
void DataChanged(intptr_t object) { SendToCardObject(object, msgSetDataChanged, 1); }
void Redraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }

}  // namespace properties
}  // namespace qrvlst
