// graphics/fonts/font_names.cpp: the built-in font numbers and names, the Windows
// face names that stand for built-in numbers, the name hash that numbers the
// other families, and the known-font list that start-up builds from them.
// Japanese names are Shift-JIS escapes, with the text in the comment.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/lists/record_list.h"
#include "core/sjis/sjis_text.h"
#include "graphics/fonts/fonts_internal.h"

namespace {

struct BuiltInFont {
    int16_t number;
    const char* name;
};

// In the order the list receives them; it is then sorted by name.
const BuiltInFont kBuiltInFonts[] = {
    {0, "Osaka"},
    {1, "Osaka"},
    {16436, "Osaka\x81\x7c\x93\x99\x95\x9d"},                              // Osaka－等幅
    {16641, "\x8d\xd7\x96\xbe\x92\xa9\x91\xcc"},                           // 細明朝体
    {16640, "\x92\x86\x83\x53\x83\x56\x83\x62\x83\x4e\x91\xcc"},           // 中ゴシック体
    {16433, "\x93\x99\x95\x9d\x83\x53\x83\x56\x83\x62\x83\x4e"},           // 等幅ゴシック
    {16435, "\x93\x99\x95\x9d\x96\xbe\x92\xa9"},                           // 等幅明朝
    {16701, "\x95\xbd\x90\xac\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e"},   // 平成角ゴシック
    {16700, "\x95\xbd\x90\xac\x96\xbe\x92\xa9"},                           // 平成明朝
    {2, "New York"},
    {3, "Geneva"},
    {4, "Monaco"},
    {5, "Venice"},
    {6, "London"},
    {7, "Athens"},
    {8, "San Francisco"},
    {16, "Palatino"},
    {18, "Zapf Chancery"},
    {20, "Times"},
    {21, "Helvetica"},
    {22, "Courier"},
    {23, "Symbol"},
    {24, "Mobile"},
    {33, "Avant Garde"},
    {34, "New Century Schlbk"},
    {9, "Toronto"},
    {11, "Cairo"},
    {12, "Los Angeles"},
    {13, "Zapf Dingbats"},
    {14, "Bookman"},
    {15, "N Helvetica Narrow"},
};

constexpr const char* kMsGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
constexpr const char* kMsMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                  // ＭＳ 明朝

constexpr int16_t kAnyVariant = -1;

struct FaceNumber {
    const char* upperName;
    int16_t variant;    // kAnyVariant matches every variant not listed before it
    int16_t number;
};

// Searched in order: a face's listed variants come before its catch-all.
const FaceNumber kFaceNumbers[] = {
    {kMsGothic, 0, 16701},
    {kMsGothic, 1, 0},
    {kMsGothic, 2, 1},
    {kMsGothic, 3, 16436},
    {kMsGothic, 4, 16640},
    {kMsGothic, kAnyVariant, 16701},
    {"\x95\x57\x8f\x80\x83\x53\x83\x56\x83\x62\x83\x4e", kAnyVariant, 16433},  // 標準ゴシック
    {"\x95\x57\x8f\x80\x96\xbe\x92\xa9", kAnyVariant, 16435},                  // 標準明朝
    {kMsMincho, 1, 16641},
    {kMsMincho, kAnyVariant, 16700},
    {"MS SANS SERIF", kAnyVariant, 3},
    {"ARIAL", kAnyVariant, 21},
    {"ROMAN", kAnyVariant, 2},
    {"TERMINAL", kAnyVariant, 4},
    {"SCRIPT", kAnyVariant, 18},
    {"TIMES NEW ROMAN", kAnyVariant, 20},
    {"COURIER NEW", kAnyVariant, 22},
    {"SYMBOL", kAnyVariant, 23},
};

Handle gKnownFonts = nullptr;

InstalledFontEntry MakeEntry(int16_t number, int16_t family, const uint8_t* name)
{
    InstalledFontEntry entry{};
    entry.number = number;
    entry.family = family;
    CopyUpperPascal(name, entry.name, kFontNameMaximum);
    return entry;
}

bool EqualsExactly(const uint8_t* name, const char* text)
{
    const size_t length = std::strlen(text);
    return name[0] == length && std::memcmp(name + 1, text, length) == 0;
}

}  // namespace

int16_t FontNumberForFaceName(const uint8_t* upperName, int16_t variant)
{
    for (const FaceNumber& face : kFaceNumbers) {
        if (face.variant != kAnyVariant && face.variant != variant) {
            continue;
        }
        if (EqualsExactly(upperName, face.upperName)) {
            return face.number;
        }
    }
    return kNoFontNumber;
}

int16_t FontNameHash(const uint8_t* name)
{
    PascalString copy;
    CopyPascal(name, copy, kFontNameMaximum);
    RemoveAllSpaces(copy);
    uint32_t h = 0;
    for (int i = 1; i <= copy[0]; ++i) {
        // A negative sum wraps to 2^32 + sum before the reduction.
        const int32_t sum = static_cast<int32_t>(h) * 64 + (static_cast<int32_t>(copy[i]) - 65);
        h = static_cast<uint32_t>(sum) % static_cast<uint32_t>(kFontNameHashModulus);
    }
    return static_cast<int16_t>(h);
}

Handle KnownFontList()
{
    return gKnownFonts;
}

void AddBuiltInFontNames()
{
    DisposeKnownFontList();
    gKnownFonts = NewRecordList(sizeof(InstalledFontEntry));
    if (gKnownFonts == nullptr) {
        return;
    }
    std::vector<InstalledFontEntry> entries;
    for (const BuiltInFont& font : kBuiltInFonts) {
        entries.push_back(MakeEntry(font.number, kNoFontFamily, CToStaticPascal(font.name)));
    }
    // Stable, so that 0 stays before 1 under their one name.
    std::stable_sort(entries.begin(), entries.end(), [](const InstalledFontEntry& a, const InstalledFontEntry& b) {
        return ComparePascalFolded(a.name, b.name) < 0;
    });
    for (const InstalledFontEntry& entry : entries) {
        RecordListInsert(gKnownFonts, &entry, 1, -1);
    }
}

void AddInstalledFamily(const uint8_t* name, int16_t family, int16_t variant)
{
    if (gKnownFonts == nullptr) {
        return;
    }
    const InstalledFontEntry added = MakeEntry(kNoFontNumber, family, name);
    const int16_t number = FontNumberForFaceName(added.name, variant);
    InstalledFontEntry entry;
    for (int16_t slot = RecordListFirst(gKnownFonts); slot != -1; slot = RecordListNext(gKnownFonts, slot)) {
        RecordListGet(gKnownFonts, slot, &entry);
        if (number != kNoFontNumber) {
            // A listed face lends its family to the built-in number, whatever the name.
            if (entry.number == number) {
                entry.family = family;
                RecordListPut(gKnownFonts, slot, &entry);
                return;
            }
            continue;
        }
        const int16_t order = ComparePascalFolded(entry.name, added.name);
        if (order == 0) {
            entry.family = family;
            RecordListPut(gKnownFonts, slot, &entry);
            return;
        }
        if (order > 0) {
            RecordListInsert(gKnownFonts, &added, 0, slot);
            return;
        }
    }
    InstalledFontEntry appended = added;
    appended.number = number;
    RecordListInsert(gKnownFonts, &appended, 1, -1);
}

void DisposeKnownFontList()
{
    DisposeRecordList(gKnownFonts);
    gKnownFonts = nullptr;
}
