// tests/graphics/fonts/font_fixture.h: fresh memory and started fonts for each
// test, Shift-JIS face names, and readable stored "FONT" chunks.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "graphics/fonts/fonts_internal.h"

namespace font_test {

inline constexpr const char* kMsGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
inline constexpr const char* kMsMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                  // ＭＳ 明朝
inline constexpr const char* kMsPGothic = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック

// A PascalString of text.
inline std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> name(256, 0);
    name[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), name.begin() + 1);
    return name;
}
inline std::string Text(const uint8_t* name)
{
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// A handle holding the bytes.
inline Handle Bytes(const std::vector<uint8_t>& bytes)
{
    Handle handle = AllocateHandle(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) {
        MoveBytes(bytes.data(), HandleData(handle), static_cast<int32_t>(bytes.size()));
    }
    return handle;
}
inline std::vector<uint8_t> BytesOf(Handle handle)
{
    const auto* data = static_cast<const uint8_t*>(HandleData(handle));
    return std::vector<uint8_t>(data, data + HandleSize(handle));
}

// A stored chunk's bytes, built by hand: the header, then each entry.
inline std::vector<uint8_t> ChunkHeader()
{
    return {0x00, 0x01, 0x00, 0x00};
}
inline void AppendBe32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}
inline void AppendStoredEntry(std::vector<uint8_t>& bytes, int32_t number, uint32_t carried, const std::string& name)
{
    AppendBe32(bytes, static_cast<uint32_t>(number));
    AppendBe32(bytes, carried);
    AppendBe32(bytes, 0);
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    const size_t area = (name.size() + 4) & ~size_t{3};
    bytes.insert(bytes.end(), area - 1 - name.size(), 0);
}

// A map's entries in order.
inline std::vector<FontMapEntry> EntriesOf(FontMap map)
{
    std::vector<FontMapEntry> entries;
    Handle list = static_cast<FontMapRecord*>(HandleData(map))->entries;
    FontMapEntry entry;
    for (int16_t slot = RecordListFirst(list); slot != -1; slot = RecordListNext(list, slot)) {
        RecordListGet(list, slot, &entry);
        entries.push_back(entry);
    }
    return entries;
}
inline std::vector<std::string> NamesOf(FontMap map)
{
    std::vector<std::string> names;
    for (const FontMapEntry& entry : EntriesOf(map)) {
        names.push_back(Text(entry.name));
    }
    return names;
}

// A map built from the bytes as a whole stored chunk.
inline FontMap MapFromChunk(const std::vector<uint8_t>& bytes)
{
    Handle data = Bytes(bytes);
    FontMap map = NewFontMap(data, 0, static_cast<int32_t>(bytes.size()));
    FreeHandle(data);
    return map;
}
// The map's whole stored form.
inline std::vector<uint8_t> StoredFormOf(FontMap map)
{
    const int32_t length = WriteFontTable(map, true, nullptr, 0);
    Handle out = AllocateHandle(length);
    WriteFontTable(map, false, out, 0);
    std::vector<uint8_t> bytes = BytesOf(out);
    FreeHandle(out);
    return bytes;
}

// Memory started afresh and nothing else: maps hold the stored entries alone.
class FreshFontMemory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitMemoryServices(), kNoError); }
};

// Memory started afresh and fonts started on the platform's installed
// families; fonts stopped after the test.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitMemoryServices(), kNoError);
        FontStartup();
    }
    void TearDown() override { FontShutdown(); }
};

}  // namespace font_test
