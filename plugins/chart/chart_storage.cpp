// plugins/chart/chart_storage.cpp: the chart's three stored forms: the
// settings block after the card object's data, the chart stream of its
// tables, and the grid as delimited text. Every read is bounded by the
// block and the lengths the host hands in.
// The chart stream:
//   SIZE    FIELD
//      4    version (BE): 0x02000005
//    266    element colours (10), series fore colours (256)
//     30    six text styles: colour, size, font (BE u16), style bits
//    256    series patterns
//   varies  row names 1 to 100: C strings with their zero byte; none is one 0
//   varies  50 pairs: column name i, column info i, as the row names
//    258    series back colours (256), plot-area back colour, name back colour
//      1    plot-area pattern
// Older streams: before 0x02000005 the styles are 4 bytes each (the font a
// single byte), before 0x02000004 there are 10 column pairs, before
// 0x02000002 no back colours and before 0x02000003 no pattern.
#include <cstring>
#include <vector>

#include "plugins/chart/chart_drawing.h"

namespace qrvchart {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

constexpr uint32_t kWideStylesVersion = 0x02000005;
constexpr uint32_t kFiftyPairsVersion = 0x02000004;
constexpr uint32_t kBackColorsVersion = 0x02000002;
constexpr uint32_t kPatternVersion = 0x02000003;
constexpr int kOldColumnPairs = 10;

// Bytes of a stored form, taken in order; a part that runs past the end is
// not taken.
class StreamReader {
public:
    StreamReader(const uint8_t* bytes, size_t size) : bytes_(bytes), left_(size) {}
    const uint8_t* Take(size_t count) {
        if (bytes_ == nullptr || count > left_) return nullptr;
        const uint8_t* at = bytes_;
        bytes_ += count;
        left_ -= count;
        return at;
    }
    // A C string and its zero byte; false when the zero byte is not there.
    bool TakeName(const char** text, size_t* length) {
        if (bytes_ == nullptr) return false;
        const void* end = std::memchr(bytes_, 0, left_);
        if (end == nullptr) return false;
        *length = static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes_);
        *text = reinterpret_cast<const char*>(Take(*length + 1));
        return true;
    }

private:
    const uint8_t* bytes_;
    size_t left_;
};

void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
void PutBytes(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count) { out.insert(out.end(), bytes, bytes + count); }
void PutName(intptr_t object, std::vector<uint8_t>& out, HostHandle name) {
    const std::string text = NameText(object, name);
    PutBytes(out, reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
}

std::vector<uint8_t> ChartStream(intptr_t object) {
    std::vector<uint8_t> out;
    PutBe32(out, kStreamVersion);
    const ChartFields* fields = FieldsOf(object);
    PutBytes(out, fields->elementColors, sizeof fields->elementColors);
    PutBytes(out, fields->seriesForeColors, sizeof fields->seriesForeColors);
    for (const ChartTextStyle& style : fields->textStyles) {
        const uint8_t bytes[5] = {style.color, style.size, static_cast<uint8_t>(style.font >> 8),
                                  static_cast<uint8_t>(style.font), style.style};
        PutBytes(out, bytes, sizeof bytes);
    }
    PutBytes(out, fields->seriesPatterns, sizeof fields->seriesPatterns);
    for (HostHandle name : fields->rowNames) PutName(object, out, name);
    for (int k = 0; k < kColumnNameCount; ++k) {
        PutName(object, out, FieldsOf(object)->colNames[k]);
        PutName(object, out, FieldsOf(object)->colInfos[k]);
    }
    fields = FieldsOf(object);
    PutBytes(out, fields->seriesBackColors, sizeof fields->seriesBackColors);
    out.push_back(fields->plotAreaBackColor);
    out.push_back(fields->nameBackColor);
    out.push_back(fields->plotAreaPattern);
    return out;
}

enum class NameRead { kTaken, kDamaged, kNoMemory };

// One stored name into a name slot, replacing what it held.
enum class NameTable { kRows, kColumnNames, kColumnInfos };

HostHandle* NameSlot(intptr_t object, NameTable table, int index) {
    ChartFields* fields = FieldsOf(object);
    switch (table) {
    case NameTable::kRows: return fields->rowNames + index;
    case NameTable::kColumnNames: return fields->colNames + index;
    default: return fields->colInfos + index;
    }
}

NameRead ReadName(intptr_t object, StreamReader& reader, NameTable table, int index) {
    const char* text = nullptr;
    size_t length = 0;
    if (!reader.TakeName(&text, &length)) return NameRead::kDamaged;
    HostHandle name = 0;
    if (length > 0) {
        name = NewNameHandle(object, text, length);
        if (name == 0) return NameRead::kNoMemory;
    }
    HostHandle* slot = NameSlot(object, table, index);
    const HostHandle old = *slot;
    *slot = name;
    FreeHandle(object, old);
    return NameRead::kTaken;
}

// Reads the stream's parts in order; a part that is damaged or cannot be
// kept ends the read, and what was read before it stays.
void ReadChartStream(intptr_t object, StreamReader& reader) {
    const uint8_t* versionBytes = reader.Take(4);
    if (versionBytes == nullptr) return;
    const uint32_t version = PluginReadBe32(versionBytes);
    FieldsOf(object)->streamVersion = version;
    const uint8_t* colors = reader.Take(kElementColorCount + kSeriesCount);
    if (colors == nullptr) return;
    ChartFields* fields = FieldsOf(object);
    std::memcpy(fields->elementColors, colors, kElementColorCount);
    std::memcpy(fields->seriesForeColors, colors + kElementColorCount, kSeriesCount);
    const bool wideStyles = version >= kWideStylesVersion;
    const uint8_t* styles = reader.Take(kTextStyleCount * (wideStyles ? 5 : 4));
    if (styles == nullptr) return;
    for (int k = 0; k < kTextStyleCount; ++k) {
        ChartTextStyle& style = FieldsOf(object)->textStyles[k];
        const uint8_t* at = styles + k * (wideStyles ? 5 : 4);
        style.color = at[0];
        style.size = at[1];
        style.font = wideStyles ? PluginReadBe16(at + 2) : at[2];
        style.style = at[wideStyles ? 4 : 3];
    }
    const uint8_t* patterns = reader.Take(kSeriesCount);
    if (patterns == nullptr) return;
    std::memcpy(FieldsOf(object)->seriesPatterns, patterns, kSeriesCount);
    for (int k = 0; k < kRowNameCount; ++k) {
        if (ReadName(object, reader, NameTable::kRows, k) != NameRead::kTaken) return;
    }
    const int pairs = version >= kFiftyPairsVersion ? kColumnNameCount : kOldColumnPairs;
    for (int k = 0; k < pairs; ++k) {
        if (ReadName(object, reader, NameTable::kColumnNames, k) != NameRead::kTaken) return;
        if (ReadName(object, reader, NameTable::kColumnInfos, k) != NameRead::kTaken) return;
    }
    if (version >= kBackColorsVersion) {
        const uint8_t* back = reader.Take(kSeriesCount + 2);
        if (back == nullptr) return;
        fields = FieldsOf(object);
        std::memcpy(fields->seriesBackColors, back, kSeriesCount);
        fields->plotAreaBackColor = back[kSeriesCount];
        fields->nameBackColor = back[kSeriesCount + 1];
    }
    if (version >= kPatternVersion) {
        const uint8_t* pattern = reader.Take(1);
        if (pattern == nullptr) return;
        FieldsOf(object)->plotAreaPattern = *pattern;
    }
}

void DropCachedContents(intptr_t object) {
    const HostHandle cached = FieldsOf(object)->cachedContents;
    FieldsOf(object)->cachedContents = 0;
    FreeHandle(object, cached);
}

}  // namespace

QRV_PLUGIN_HANDLER(ChartWriteObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t n = SendToCardObject(object, msgWriteObjectData, a1, a2, a3);
    if (a1 == 0) {
        uint8_t stored[kSettingsSize];
        SettingsToStored(FieldsOf(object)->settings, stored);
        const int64_t at = int64_t{a3} + n;
        if (!ReserveBlock(object, a2, at + static_cast<int64_t>(kSettingsSize))) return n;
        std::memcpy(HandleBytes(a2) + at, stored, kSettingsSize);
    }
    return n + static_cast<intptr_t>(kSettingsSize);
}

QRV_PLUGIN_HANDLER(ChartReadObjectData) {
    const intptr_t object = Self(receiver);
    PluginCall(object, kHostBeginUpdate, object);
    const intptr_t n = SendToCardObject(object, msgReadObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    const int64_t at = int64_t{a2} + n;
    const int64_t size = HandleSize(object, a1);
    if (a1 != 0 && at >= 0 && at <= size) {
        uint8_t settings[kSettingsSize];
        std::memcpy(settings, FieldsOf(object)->settings, kSettingsSize);
        ReadStoredSettings(settings, HandleBytes(a1) + at, static_cast<size_t>(size - at));
        std::memcpy(FieldsOf(object)->settings, settings, kSettingsSize);
    }
    SetSettingsU32(FieldsOf(object)->settings, kBlockVersion, kSettingsVersion);
    PostRedraw(object);
    PluginCall(object, kHostEndUpdate, object);
    return n + static_cast<intptr_t>(kSettingsSize);
}

QRV_PLUGIN_HANDLER(ChartWriteObjectStream) {
    const intptr_t object = Self(receiver);
    const std::vector<uint8_t> stream = ChartStream(object);
    const auto length = static_cast<intptr_t>(stream.size());
    if (a1 != 0) return length;
    if (!ReserveBlock(object, a2, int64_t{a3} + length)) return 0;
    std::memcpy(HandleBytes(a2) + a3, stream.data(), stream.size());
    return length;
}

// (data, grid text position and length, chart stream position and length)
QRV_PLUGIN_HANDLER(ChartReadObjectStream) {
    const intptr_t object = Self(receiver);
    if (a3 != 0) Send(object, msgSetTextData, kGridTextKind, a1, a2, a3);
    if (a5 != 0) {
        // A stream that does not lie inside the block is not read at all.
        const uint8_t* bytes = BytesInBlock(object, a1, a4, a5);
        if (bytes != nullptr) {
            // The block stays put while the names are allocated, so the
            // stored bytes are copied first.
            std::vector<uint8_t> copy(bytes, bytes + a5);
            StreamReader reader(copy.data(), copy.size());
            ReadChartStream(object, reader);
        }
    }
    FieldsOf(object)->streamVersion = kStreamVersion;
    return 0;
}

// (kind, measure only, data, position): the grid's delimited text.
QRV_PLUGIN_HANDLER(ChartGetTextData) {
    const intptr_t object = Self(receiver);
    if (a1 != kGridTextKind) return 0;
    HostHandle text = NewHandle(object, 0);
    if (text == 0) return 0;
    int32_t length = 0;
    const intptr_t code = CellCall(object, kCellGetRangeTextEntry, FieldsOf(object)->dataGrid, 0, 0, text, Unit(&length));
    intptr_t answer = 0;
    if (code == 0 && length > 0 && HandleSize(object, text) >= length) {
        answer = length;
        if (a2 == 0) {
            if (ReserveBlock(object, a3, int64_t{a4} + length)) {
                std::memcpy(HandleBytes(a3) + a4, HandleBytes(text), static_cast<size_t>(length));
            } else {
                answer = 0;
            }
        }
    }
    FreeHandle(object, text);
    return answer;
}

// (kind, data, position, length): the grid replaced by delimited text.
QRV_PLUGIN_HANDLER(ChartSetTextData) {
    const intptr_t object = Self(receiver);
    if (a1 != kGridTextKind) return 0;
    // Text that does not lie inside its block is damage: the grid stays.
    const uint8_t* bytes = BytesInBlock(object, a2, a3, a4);
    if (bytes == nullptr || a4 > INT32_MAX) return 0;
    std::vector<uint8_t> copy(bytes, bytes + a4);
    const intptr_t grid = FieldsOf(object)->dataGrid;
    if (CellCall(object, kCellClearTableEntry, grid) != 0) return 0;
    HostHandle text = NewHandle(object, static_cast<int32_t>(a4));
    if (text == 0) return 0;
    if (!copy.empty()) std::memcpy(HandleBytes(text), copy.data(), copy.size());
    CellCall(object, kCellPutRangeTextEntry, grid, 0, text);
    FreeHandle(object, text);
    return 0;
}

QRV_PLUGIN_HANDLER(ChartGetContentsHandle) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetDataChanged) != 0) DropCachedContents(object);
    if (FieldsOf(object)->cachedContents == 0) {
        const intptr_t length = Send(object, msgGetTextData, kGridTextKind, 1, 0, 0);
        if (length > 0 && length <= INT32_MAX) {
            HostHandle text = NewHandle(object, static_cast<int32_t>(length));
            if (text != 0 && Send(object, msgGetTextData, kGridTextKind, 0, text, 0) == length) {
                FieldsOf(object)->cachedContents = text;
            } else {
                FreeHandle(object, text);
            }
        }
    }
    return FieldsOf(object)->cachedContents;
}

QRV_PLUGIN_HANDLER(ChartSetDataChanged) {
    const intptr_t object = Self(receiver);
    if (a1 != 0) {
        DropCachedContents(object);
        FreeValueLabelCache(object);
    }
    return SendToCardObject(object, msgSetDataChanged, a1);
}

}  // namespace qrvchart
