// tests/plugins/plugin_framework_test.cpp: the support every plug-in library
// carries (plugins/common), alone and inside test libraries installed by the
// host: the host checks, element ranges, big-endian access, the string
// conversions and installing in passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/objects/object_kinds.h"
#include "plugin_host_fixture.h"
#include "plugins/common/plugin_support.h"

namespace {

TEST(HostEnvironmentRule, AcceptsThePlayersFormAndTheWildcard) {
    struct Case {
        uint32_t kind;
        uint8_t flags;
        uint8_t variant;
        bool accepted;
    };
    constexpr uint32_t kWildcard = 0x2A2A2A2A;  // "****"
    const Case cases[] = {
        {1, 0x10, 0, true},  // the player's
        {1, 0x11, 0, false},  // bit 0 set
        {1, 0x30, 0, false},  // bits 4-5 are 11
        {1, 0x50, 0, true},  // 0x50 & 0x30 is 0x10
        {2, 0x10, 0, false},  // another kind
        {0x00010001, 0x10, 0, false},  // kind's high half not 0
        {kWildcard, 2, 1, true},      {kWildcard, 0x10, 0, false},
        {kWildcard, 2, 0, false},     {0x00002A2A, 2, 1, false},  // one half alone is no wildcard
    };
    for (const Case& c : cases) {
        const HostEnvironmentInfo record{0x200, c.kind, c.flags, c.variant, 0};
        EXPECT_EQ(AcceptsHostEnvironment(record), c.accepted)
            << std::hex << c.kind << " " << int{c.flags} << " " << int{c.variant};
    }
    // The level is not read.
    EXPECT_TRUE(AcceptsHostEnvironment(HostEnvironmentInfo{0, 1, 0x10, 0, 0}));
}

TEST(ElementRanges, CombineFromTheInsideOut) {
    struct Case {
        ElementRange inner;
        ElementRange outer;
        bool fits;
        ElementRange out;
    };
    const Case cases[] = {
        // Column 2 of row 3.
        {{1, 2, 0, 2}, {3, 1, 3, 0}, true, {3, 2, 3, 2}},
        // Column 2 of columns 3 to 6 is column 4.
        {{1, 2, 0, 2}, {1, 3, 0, 6}, true, {1, 4, 0, 4}},
        // Columns 2 to 5 do not fit in columns 3 to 4.
        {{1, 2, 0, 5}, {1, 3, 0, 4}, false, {-1, 4, 0, 0}},
        // The whole grid inside a row is that row.
        {kWholeGrid, {3, 1, 3, 0}, true, {3, 1, 3, 0}},
        // Within the span but past the outer end.
        {{1, 3, 0, 4}, {1, 2, 0, 4}, false, {-1, 4, 0, 5}},
        // A row misfit after the columns fit.
        {{2, 1, 3, 0}, {1, 1, 1, 0}, false, {-1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        ElementRange out{};
        EXPECT_EQ(CombineElementRange(&out, c.inner, c.outer), c.fits);
        EXPECT_EQ(out.firstRow, c.out.firstRow);
        EXPECT_EQ(out.firstColumn, c.out.firstColumn);
        EXPECT_EQ(out.lastColumn, c.out.lastColumn);
        EXPECT_EQ(out.lastRow, c.out.lastRow);
    }
    // Folding in place, as callers do along a chain.
    ElementRange range = kWholeGrid;
    EXPECT_TRUE(CombineElementRange(&range, ElementRange{1, 2, 0, 2}, range));
    EXPECT_TRUE(CombineElementRange(&range, range, ElementRange{3, 1, 3, 0}));
    EXPECT_EQ(range.firstRow, 3);
    EXPECT_EQ(range.firstColumn, 2);
    EXPECT_EQ(range.lastRow, 3);
    EXPECT_EQ(range.lastColumn, 2);
}

TEST(BigEndianHelpers, ReadWriteAndSwapAtAnyAlignment) {
    uint8_t bytes[12] = {0xFF, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(PluginReadBe16(bytes + 1), 0x0001);
    EXPECT_EQ(PluginReadBe32(bytes + 1), 0x00010002u);
    PluginSwapBeRect(bytes + 1);
    int16_t rect[4];
    std::memcpy(rect, bytes + 1, sizeof rect);
    EXPECT_EQ(rect[0], 1);
    EXPECT_EQ(rect[1], 2);
    EXPECT_EQ(rect[2], 3);
    EXPECT_EQ(rect[3], 4);
    PluginWriteBe32(bytes + 3, 0xA1B2C3D4);
    EXPECT_EQ(bytes[3], 0xA1);
    EXPECT_EQ(bytes[6], 0xD4);
    EXPECT_EQ(PluginSwapBe32(bytes + 3), 0xA1B2C3D4u);
    uint32_t native;
    std::memcpy(&native, bytes + 3, 4);
    EXPECT_EQ(native, 0xA1B2C3D4u);
    StoreBE16(bytes + 9, 0x0A0B);
    EXPECT_EQ(bytes[9], 0x0A);
    EXPECT_EQ(LoadBE16(bytes + 9), 0x0A0B);
    EXPECT_EQ(PluginSwapBe16(bytes + 9), 0x0A0B);
    EXPECT_EQ(bytes[11], 0xFF);
}

TEST(StringConversions, InPlaceBothWays) {
    char buffer[8] = "chart";
    const uint8_t* pascal = CToPascalString(buffer);
    EXPECT_EQ(pascal[0], 5);
    EXPECT_EQ(std::memcmp(pascal + 1, "chart", 5), 0);
    EXPECT_STREQ(PascalToCString(buffer), "chart");
    char empty[2] = {0, 'x'};
    EXPECT_EQ(CToPascalString(empty)[0], 0);
    uint8_t none[2] = {0, 'y'};
    EXPECT_EQ(PascalToCString(none)[0], 0);
}

// A table that records every call, of the layout the host's has.
int gRecordedCalls = 0;
intptr_t RecordCall() { return ++gRecordedCalls; }

TEST(PluginInstall, AVersionOneHostIsRefusedWithoutACall) {
    HostInterfaceTable table{};
    table.version = 0x00000001;
    for (HostSlot& slot : table.slots) slot = reinterpret_cast<HostSlot>(RecordCall);
    // Handle -> block -> class record -> table, as the host lays them out.
    void* classRecord[1] = {&table};
    void* block[1] = {classRecord};
    void* handle[1] = {block};
    const auto root = reinterpret_cast<intptr_t>(handle);
    gRecordedCalls = 0;
    EXPECT_FALSE(PluginHostAccepted(root));
    EXPECT_EQ(gRecordedCalls, 0);
    table.version = 0x00010001;
    EXPECT_TRUE(PluginHostVersionAccepted(root));
}

class PluginLibraries : public PluginHost {};

TEST_F(PluginLibraries, AnInstallEntryUnderAVersionOneTableAnswersRefused) {
    Install({"PROBE"});
    auto install = reinterpret_cast<int32_t (*)(intptr_t)>(Export("PROBE", "KLVOInstall"));
    ASSERT_NE(install, nullptr);
    HostInterfaceTable table{};
    table.version = 1;
    for (HostSlot& slot : table.slots) slot = reinterpret_cast<HostSlot>(RecordCall);
    void* classRecord[1] = {&table};
    void* block[1] = {classRecord};
    void* handle[1] = {block};
    gRecordedCalls = 0;
    const int16_t classesBefore = PluginClassCount();
    EXPECT_EQ(install(reinterpret_cast<intptr_t>(handle)), kInstallRefused);
    EXPECT_EQ(gRecordedCalls, 0);
    EXPECT_EQ(PluginClassCount(), classesBefore);
}

TEST_F(PluginLibraries, TheProbeInstallsItsClassWithTheSharedHandlers) {
    Install({"PROBE"});
    auto calls = reinterpret_cast<int (*)()>(Export("PROBE", "ProbeInstallCalls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 1);
    ClassRecord* probe = LookUpClass(FourCharCode("+PRB"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->superclassCode, FourCharCode("COBJ"));
    EXPECT_EQ(SendToClassId(FourCharCode("+PRB"), msgIsSearchable), 1);
    ClassRecord* found = nullptr;
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\x05probe"), &found), 0);
    EXPECT_EQ(found, probe);
    // Its environment check through the host, with a record of the caller's.
    auto check = reinterpret_cast<int (*)(intptr_t, HostEnvironmentInfo*)>(Export("PROBE", "ProbeCheckEnvironment"));
    ASSERT_NE(check, nullptr);
    HostEnvironmentInfo record{2, 0, 0, 0, 0};
    EXPECT_EQ(check(Root(), &record), 1);
    EXPECT_EQ(record.level, kHostEnvironmentLevel);
    EXPECT_EQ(record.kind, kHostEnvironmentKind);
    EXPECT_EQ(check(Root(), nullptr), 1);
}

TEST_F(PluginLibraries, ASheetFoundBeforeItsListInstallsInTheSecondPass) {
    Install({"ASHEET", "PICKLIST"});
    auto calls = reinterpret_cast<int (*)()>(Export("ASHEET", "AsheetInstallCalls"));
    ASSERT_NE(calls, nullptr);
    // 'LIST' in pass 1, before the list's entry ran; installed in pass 2.
    EXPECT_EQ(calls(), 2);
    ClassRecord* sheet = LookUpClass(FourCharCode("XDST"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->superclassCode, FourCharCode(">LST"));
    // The list's element-reference object, under 'OBJC' with no-op contents.
    auto reference = reinterpret_cast<intptr_t (*)()>(Export("PICKLIST", "PicklistReferenceObject"));
    ASSERT_NE(reference, nullptr);
    auto object = reinterpret_cast<ObjectHandle>(reference());
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(IsKindOf(object, FourCharCode("PCHK")));
    EXPECT_EQ(Send(object, msgGetContents, 1, 2), 0);
}

TEST_F(PluginLibraries, ASheetWithoutItsListIsDroppedAfterAPassThatRemovedNothing) {
    ::testing::internal::CaptureStderr();
    Install({"ASHEET"});
    const std::string report = ::testing::internal::GetCapturedStderr();
    auto calls = reinterpret_cast<int (*)()>(Export("ASHEET", "AsheetInstallCalls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(LookUpClass(FourCharCode("XDST")), nullptr);
    EXPECT_NE(report.find("ASHEET.KBX still waits for another pass and is dropped"), std::string::npos) << report;
}

}  // namespace
