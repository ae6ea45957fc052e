// plugins/lists/qrvlst_p/pick_list_text_settings.cpp: the text-settings
// stream (the object's added data) and the content stream that carries it
// with the cells. The stream, big-endian:
//   OFFSET  SIZE  FIELD
//      0      4   version, 0x02000006
//      4      2   textFont
//      6      2   textSize
//      8      2   textStyle
//     10      2   textHeight
//     12      2   labelTextAlign
//     14      2   labelTextColor
//     16      2   labelTextFont
//     18      2   labelTextSize
//     20      2   labelTextStyle
//     22      2   count a of column info texts
//     24    var   a texts, each with its zero byte (an empty entry is one 0)
//           2     count b of a further list, written 0
//           var   b texts, then b single bytes (read past, never kept)
//           2     count c of column names
//           var   c texts, as the info texts
//           2     defaultColumnAlign
//           2     count d, then d alignments
//           2     defaultTextColor
//           2     count e, then e text colours
// The answered length is rounded up to an even number; the added byte is
// not written. Older versions: up to 0x02000005 no lists, up to 0x02000004
// no textHeight (the label fields follow textStyle), up to 0x02000003 no
// label fields.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "plugins/lists/qrvlst_p/pick_list_storage.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

constexpr int32_t kHeadSize = 22;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }
uint8_t* BytesOf(intptr_t handle) { return handle == 0 ? nullptr : *reinterpret_cast<uint8_t**>(handle); }
int64_t SizeOf(intptr_t object, intptr_t handle) {
    return handle == 0 ? 0 : static_cast<int64_t>(PluginCall(object, kHostHandleSize, handle));
}

intptr_t TextSettingsDamage(int line) {
#ifndef NDEBUG
    std::fprintf(stderr, "pick list text settings damaged (line %d)\n", line);
#else
    (void)line;
#endif
    return kStoredFormRefused;
}
#define Damaged() TextSettingsDamage(__LINE__)

// Bytes of the stream, taken in order; nothing past the end is taken.
class StreamReader {
public:
    StreamReader(const uint8_t* bytes, int64_t size) : bytes_(bytes), left_(size) {}
    bool Word(int16_t* out) {
        if (left_ < 2) return false;
        *out = static_cast<int16_t>(PluginReadBe16(bytes_));
        Skip(2);
        return true;
    }
    bool Long(uint32_t* out) {
        if (left_ < 4) return false;
        *out = PluginReadBe32(bytes_);
        Skip(4);
        return true;
    }
    bool Byte() {
        if (left_ < 1) return false;
        Skip(1);
        return true;
    }
    // A text and its zero byte; false when the zero byte is not there.
    bool Text(std::string* out) {
        const void* end = std::memchr(bytes_, 0, static_cast<size_t>(left_));
        if (end == nullptr) return false;
        const auto length = static_cast<const uint8_t*>(end) - bytes_;
        out->assign(reinterpret_cast<const char*>(bytes_), static_cast<size_t>(length));
        Skip(length + 1);
        return true;
    }

private:
    void Skip(int64_t count) {
        bytes_ += count;
        left_ -= count;
    }
    const uint8_t* bytes_;
    int64_t left_;
};

// A stream as read, before anything of the list changes.
struct StoredTextSettings {
    uint32_t version = 0;
    int16_t textFont = 0, textSize = 0, textStyle = 0, textHeight = 0;
    int16_t labels[5] = {};  // align, colour, font, size, style
    std::vector<std::string> infoTexts;
    std::vector<std::string> names;
    int16_t defaultColumnAlign = 0;
    std::vector<int16_t> aligns;
    int16_t defaultTextColor = 0;
    std::vector<int16_t> textColors;
};

// A count is held to the columns there can be: anything more is damage.
bool ReadCount(StreamReader& in, int16_t* count) { return in.Word(count) && *count >= 0 && *count <= kMostColumns; }

bool ReadTexts(StreamReader& in, std::vector<std::string>* texts) {
    int16_t count = 0;
    if (!ReadCount(in, &count)) return false;
    texts->resize(static_cast<size_t>(count));
    for (std::string& text : *texts) {
        if (!in.Text(&text)) return false;
    }
    return true;
}

bool ReadWords(StreamReader& in, int16_t* fallback, std::vector<int16_t>* words) {
    int16_t count = 0;
    if (!in.Word(fallback) || !ReadCount(in, &count)) return false;
    words->resize(static_cast<size_t>(count));
    for (int16_t& word : *words) {
        if (!in.Word(&word)) return false;
    }
    return true;
}

bool ReadTextSettings(StreamReader& in, StoredTextSettings* s) {
    if (!in.Long(&s->version) || !in.Word(&s->textFont) || !in.Word(&s->textSize) || !in.Word(&s->textStyle)) {
        return false;
    }
    if (s->version > kSettingsWithoutTextHeight && !in.Word(&s->textHeight)) return false;
    if (s->version > kSettingsWithoutLabels) {
        for (int16_t& label : s->labels) {
            if (!in.Word(&label)) return false;
        }
    }
    if (s->version <= kSettingsWithoutLists) return true;
    if (!ReadTexts(in, &s->infoTexts)) return false;
    int16_t skipped = 0;
    if (!in.Word(&skipped) || skipped < 0) return false;
    std::string text;
    for (int k = 0; k < skipped; ++k) {
        if (!in.Text(&text)) return false;
    }
    for (int k = 0; k < skipped; ++k) {
        if (!in.Byte()) return false;
    }
    return ReadTexts(in, &s->names) && ReadWords(in, &s->defaultColumnAlign, &s->aligns) &&
           ReadWords(in, &s->defaultTextColor, &s->textColors);
}

// An array given exactly the stored entries.
void ReplaceColumnTexts(intptr_t object, intptr_t array, const std::vector<std::string>& texts) {
    if (array == 0) return;
    const int count = ColumnEntryCount(object, array, sizeof(intptr_t));
    for (int k = 0; k < count; ++k) {
        const intptr_t entry = reinterpret_cast<intptr_t*>(BytesOf(array))[k];
        if (entry != 0) PluginCall(object, kHostFreeHandle, entry);
    }
    const auto entries = static_cast<int32_t>(texts.size());
    if (PluginCall(object, kHostResizeHandle, array, entries * static_cast<int32_t>(sizeof(intptr_t))) == 0) {
        for (int k = 0; k < entries; ++k) reinterpret_cast<intptr_t*>(BytesOf(array))[k] = 0;
    } else {
        PluginCall(object, kHostResizeHandle, array, 0);
    }
    for (int k = 0; k < entries; ++k) SetColumnText(object, array, k + 1, texts[k].c_str());
}

void ReplaceColumnWords(intptr_t object, intptr_t array, const std::vector<int16_t>& words, int16_t fallback) {
    if (array == 0) return;
    PluginCall(object, kHostResizeHandle, array, 0);
    for (size_t k = 0; k < words.size(); ++k) SetColumnWord(object, array, static_cast<int>(k) + 1, words[k], fallback);
}

void ApplyTextSettings(intptr_t object, const StoredTextSettings& s) {
    PickListTextSettings* text = FieldsOf(object)->textSettings;
    text->textFont = s.textFont;
    text->textSize = s.textSize;
    text->textStyle = s.textStyle;
    if (s.version > kSettingsWithoutTextHeight) text->textHeight = s.textHeight;
    if (s.version > kSettingsWithoutLabels) {
        text->labelTextAlign = s.labels[0];
        text->labelTextColor = s.labels[1];
        text->labelTextFont = s.labels[2];
        text->labelTextSize = s.labels[3];
        text->labelTextStyle = s.labels[4];
    }
    if (s.version <= kSettingsWithoutLists) return;
    ReplaceColumnTexts(object, text->columnInfoTexts, s.infoTexts);
    ReplaceColumnTexts(object, text->columnNames, s.names);
    text->defaultColumnAlign = s.defaultColumnAlign;
    ReplaceColumnWords(object, text->columnAligns, s.aligns, s.defaultColumnAlign);
    text->defaultTextColor = s.defaultTextColor;
    ReplaceColumnWords(object, text->columnTextColors, s.textColors, s.defaultTextColor);
}

int32_t TextsLength(intptr_t object, intptr_t array) {
    int32_t length = 2;
    const int count = ColumnEntryCount(object, array, sizeof(intptr_t));
    for (int k = 1; k <= count; ++k) {
        const char* text = ColumnText(object, array, k);
        length += static_cast<int32_t>(text == nullptr ? 0 : std::strlen(text)) + 1;
    }
    return length;
}

void WriteWord(intptr_t object, intptr_t block, int32_t* at, int16_t value) {
    PluginCall(object, kHostStreamWriteBE16, block, Unit(at), static_cast<uint16_t>(value), 0);
}

void WriteTexts(intptr_t object, intptr_t block, int32_t* at, intptr_t array) {
    const int count = ColumnEntryCount(object, array, sizeof(intptr_t));
    WriteWord(object, block, at, static_cast<int16_t>(count));
    for (int k = 1; k <= count; ++k) {
        const char* text = ColumnText(object, array, k);
        if (text == nullptr) {
            PluginCall(object, kHostStreamWriteByte, block, Unit(at), 0, 0);
        } else {
            PluginCall(object, kHostStreamWriteBytes, block, Unit(at), static_cast<int32_t>(std::strlen(text) + 1),
                       Unit(text), 0);
        }
    }
}

void WriteWords(intptr_t object, intptr_t block, int32_t* at, int16_t fallback, intptr_t array) {
    const int count = ColumnEntryCount(object, array, sizeof(int16_t));
    WriteWord(object, block, at, fallback);
    WriteWord(object, block, at, static_cast<int16_t>(count));
    for (int k = 1; k <= count; ++k) WriteWord(object, block, at, ColumnWord(object, array, k, fallback));
}

}  // namespace

int32_t TextSettingsStreamLength(intptr_t object) {
    const PickListTextSettings* text = FieldsOf(object)->textSettings;
    if (text == nullptr) return 0;
    return kHeadSize + TextsLength(object, text->columnInfoTexts) + 2 + TextsLength(object, text->columnNames) + 4 +
           2 * ColumnEntryCount(object, text->columnAligns, sizeof(int16_t)) + 4 +
           2 * ColumnEntryCount(object, text->columnTextColors, sizeof(int16_t));
}

// (measure-only flag, block, offset).
QRV_PLUGIN_HANDLER(PickListWriteObjectStream) {
    const intptr_t object = Self(receiver);
    PickListTextSettings* text = FieldsOf(object)->textSettings;
    if (text == nullptr) return 0;
    if (a1 != 0) {
        TrimColumnWords(object, text->columnTextColors, text->defaultTextColor);
        TrimColumnWords(object, text->columnAligns, text->defaultColumnAlign);
        TrimColumnTexts(object, text->columnInfoTexts);
        TrimColumnTexts(object, text->columnNames);
    }
    const int32_t length = TextSettingsStreamLength(object);
    const int32_t answered = (length + 1) & ~1;
    if (a1 != 0) return answered;
    const int64_t end = int64_t{a3} + answered;
    if (a2 == 0 || a3 < 0 || end > INT32_MAX) return 0;
    if (SizeOf(object, a2) < end && PluginCall(object, kHostResizeHandle, a2, static_cast<int32_t>(end)) != 0) return 0;

    auto at = static_cast<int32_t>(a3);
    PluginCall(object, kHostStreamWriteBE32, a2, Unit(&at), text->settingsVersion, 0);
    for (const int16_t value : {text->textFont, text->textSize, text->textStyle, text->textHeight, text->labelTextAlign,
                                text->labelTextColor, text->labelTextFont, text->labelTextSize, text->labelTextStyle}) {
        WriteWord(object, a2, &at, value);
    }
    WriteTexts(object, a2, &at, text->columnInfoTexts);
    WriteWord(object, a2, &at, 0);
    WriteTexts(object, a2, &at, text->columnNames);
    WriteWords(object, a2, &at, text->defaultColumnAlign, text->columnAligns);
    WriteWords(object, a2, &at, text->defaultTextColor, text->columnTextColors);
    return answered;
}

// (block, cell data offset, cell data length, settings offset, settings
// length). A stream that runs past its block or its length, or whose counts
// exceed the columns there can be, is refused whole: the settings stay.
QRV_PLUGIN_HANDLER(PickListReadObjectStream) {
    const intptr_t object = Self(receiver);
    intptr_t answer = Send(object, msgSetContentData, kCellContentsKind, a1, a2, a3);
    if (FieldsOf(object)->textSettings == nullptr) return kStoredFormRefused;
    if (a5 != 0) {
        const int64_t offset = a4;
        const int64_t length = a5;
        if (a1 == 0 || offset < 0 || length < 0 || offset + length > SizeOf(object, a1)) {
            answer = Damaged();
        } else {
            StoredTextSettings stored;
            StreamReader in(BytesOf(a1) + offset, length);
            if (ReadTextSettings(in, &stored)) {
                ApplyTextSettings(object, stored);
            } else {
                answer = Damaged();
            }
        }
    }
    LayOutView(object);
    FieldsOf(object)->textSettings->settingsVersion = kSettingsVersion;
    return answer;
}

}  // namespace qrvlst
