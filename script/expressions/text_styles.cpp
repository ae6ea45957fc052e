// script/expressions/text_styles.cpp: text style values, words separated by commas
// ("bold,italic"), and the style bits they stand for.
#include <cstring>

#include "core/error_codes.h"
#include "core/sjis/sjis_text.h"
#include "script/expressions/expressions.h"
#include "script/script_internal.h"

namespace {

// Turns comma-separated style words into bits and back, with one table serving both directions.
// For reading, TextOfValue borrows a script value's bytes and ReadStyleWords records what they
// say; the two parsers then differ in what they refuse. ParseTextStyle lets "plain" stand beside
// other words, while ParseTextStyleStrict also converts lists first and answers an error code for
// that mix. Both leave the caller's bits untouched on failure.
struct StyleWord {
    const char* word;
    int16_t bit;
};
// Bits must stay distinct powers of two; the order here is also the order in which TextStyleToText
// writes the words. "plain" has no bit, so it is kept apart.
constexpr StyleWord kStyleWords[] = {
    {"bold", 1},     {"italic", 2},    {"underline", 4}, {"outline", 8},    {"shadow", 16},
    {"condense", 32}, {"extend", 64},  {"password", 128},
};
const char kPlain[] = "plain";

// What a style text says: the bits, whether "plain" was among the words and
// whether every word was a style word.
struct StyleReading {
    int16_t bits = 0;
    bool plain = false;
    bool otherStyle = false;
    bool valid = true;
};

StyleReading ReadStyleWords(const uint8_t* text, int32_t length) {
    StyleReading reading;
    int32_t start = 0;
    // Going one step past the text lets its end close the last word as a comma would:
    // "bold,italic" (length 11) splits at 4 and 11 and yields 1 | 2 = 3.
    for (int32_t at = 0; at <= length; ++at) {
        if (at < length && text[at] != ',') continue;
        const uint8_t* word = text + start;
        const int32_t size = at - start;
        start = at + 1;
        if (TrimmedTextEqualsC(word, size, kPlain)) {
            reading.plain = true;
            continue;
        }
        bool found = false;
        for (const StyleWord& style : kStyleWords) {
            if (TrimmedTextEqualsC(word, size, style.word)) {
                reading.bits = static_cast<int16_t>(reading.bits | style.bit);
                reading.otherStyle = true;
                found = true;
                break;
            }
        }
        // Reading goes on after an unknown word, so bits may be partly filled; callers must test
        // valid first.
        if (!found) reading.valid = false;
    }
    return reading;
}

// The bytes still belong to the value and may be used only while it lives unchanged. Missing
// storage reads as length 0.
bool TextOfValue(const ScriptValue* value, const uint8_t** bytes, int32_t* length) {
    if (value->type == kValueText) {
        Handle text = value->text.text;
        const bool holds = text != nullptr && text->data != nullptr;
        *bytes = holds ? static_cast<const uint8_t*>(HandleData(text)) : nullptr;
        *length = holds ? HandleSize(text) : 0;
        return true;
    }
    if (value->type == kValueSlice) {
        *bytes = value->slice.characters;
        *length = value->slice.characters != nullptr ? value->slice.length : 0;
        return true;
    }
    return false;
}

}  // namespace

bool ParseTextStyle(const ScriptValue* value, int16_t* bits) {
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    if (!TextOfValue(value, &bytes, &length)) return false;
    const StyleReading reading = ReadStyleWords(bytes, length);
    if (!reading.valid) return false;
    *bits = reading.bits;
    return true;
}

int16_t ParseTextStyleStrict(const ScriptValue* value, int16_t* bits) {
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(value, &copy, false);
    // The conversion works in place, which is why it is done on a copy.
    if (copy.type == kValueList) ValueToTextHandle(&copy);
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    int16_t answer = 0;
    if (!TextOfValue(&copy, &bytes, &length)) {
        answer = kScriptErrorBadTextStyle;
    } else {
        const StyleReading reading = ReadStyleWords(bytes, length);
        if (!reading.valid) {
            answer = kScriptErrorBadTextStyle;
        } else if (reading.plain && reading.otherStyle) {
            answer = kScriptErrorConflictingStyles;
        } else {
            *bits = reading.bits;
        }
    }
    // bytes may point into copy, so it is disposed of only after the reading.
    DisposeValue(&copy);
    return answer;
}

// Writes a PascalString, length byte first: bits 5 gives "bold,underline" with out[0] = 14.
void TextStyleToText(int16_t bits, uint8_t* out) {
    out[0] = 0;
    auto append = [out](const char* word) {
        const auto size = static_cast<int32_t>(std::strlen(word));
        if (out[0] + size > 255) return;
        std::memcpy(out + 1 + out[0], word, static_cast<size_t>(size));
        out[0] = static_cast<uint8_t>(out[0] + size);
    };
    if (bits == 0) {
        append(kPlain);
        return;
    }
    for (const StyleWord& style : kStyleWords) {
        if ((bits & style.bit) == 0) continue;
        if (out[0] > 0) append(",");
        append(style.word);
    }
}
