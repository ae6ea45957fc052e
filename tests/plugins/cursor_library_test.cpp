// tests/plugins/cursor_library_test.cpp: the cursor library AQRVCR_P as the
// player loads it: an install entry that asks for nothing more, and two
// cursors that the resource chain serves only while the library is loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/host_interface.h"
#include "core/memory/memory.h"
#include "core/objects/object_kinds.h"
#include "plugin_host_fixture.h"
#include "plugins/common/plugin_support.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "shell/events/cursors.h"

namespace {

struct CursorRow {
    int16_t id;
    uint16_t image[16];
    uint16_t mask[16];
};

// The shapes as drawn: image then mask rows, most significant bit leftmost.
const CursorRow kCursors[] = {
    {3997,
     {0x0000, 0x0180, 0x0240, 0x0420, 0x0810, 0x1E78, 0x0240, 0x0240, 0x0240, 0x0240, 0x1E78, 0x0810, 0x0420, 0x0240,
      0x0180, 0x0000},
     {0x0000, 0x0180, 0x03C0, 0x07E0, 0x0FF0, 0x1FF8, 0x03C0, 0x03C0, 0x03C0, 0x03C0, 0x1FF8, 0x0FF0, 0x07E0, 0x03C0,
      0x0180, 0x0000}},
    {3998,
     {0x0000, 0x0000, 0x0000, 0x0420, 0x0C30, 0x1428, 0x27E4, 0x4002, 0x4002, 0x27E4, 0x1428, 0x0C30, 0x0420, 0x0000,
      0x0000, 0x0000},
     {0x0000, 0x0000, 0x0000, 0x0420, 0x0C30, 0x1C38, 0x3FFC, 0x7FFE, 0x7FFE, 0x3FFC, 0x1C38, 0x0C30, 0x0420, 0x0000,
      0x0000, 0x0000}},
};

std::vector<uint8_t> Expected(const CursorRow& row) {
    std::vector<uint8_t> bytes;
    for (uint16_t bits : row.image) bytes.insert(bytes.end(), {uint8_t(bits >> 8), uint8_t(bits & 0xFF)});
    for (uint16_t bits : row.mask) bytes.insert(bytes.end(), {uint8_t(bits >> 8), uint8_t(bits & 0xFF)});
    bytes.insert(bytes.end(), {0, 7, 0, 8});  // vertical, then horizontal
    return bytes;
}

// The host answers the image itself, ready for HostUseCursor.
const uint8_t* CursorThroughHost(intptr_t root, int16_t id) {
    return reinterpret_cast<const uint8_t*>(PluginCall(root, kHostCursorById, id));
}

using CursorLibrary = PluginHost;

TEST_F(CursorLibrary, ItsCursorsAreOnTheChainOnlyOnceTheLibraryIsLoaded) {
    for (const CursorRow& row : kCursors) EXPECT_EQ(CursorThroughHost(Root(), row.id), nullptr) << row.id;
    InstallShipped({"AQRVCR_P"});
    for (const CursorRow& row : kCursors) {
        Handle resource = CursorById(row.id);
        ASSERT_NE(resource, nullptr) << row.id;
        ASSERT_EQ(HandleSize(resource), 68) << row.id;
        const uint8_t* data = CursorThroughHost(Root(), row.id);
        ASSERT_EQ(data, HandleData(resource)) << row.id;
        EXPECT_EQ(std::vector<uint8_t>(data, data + 68), Expected(row)) << row.id;
    }
    // Ids the library does not hold stay missing.
    EXPECT_EQ(CursorThroughHost(Root(), 3999), nullptr);
}

TEST_F(CursorLibrary, TheInstallEntryIsNamedByItsStringAndAnswersInstalled) {
    InstallShipped({"AQRVCR_P"});
    auto install = reinterpret_cast<int32_t (*)(intptr_t)>(Export("AQRVCR_P", "CURSORMAIN"));
    ASSERT_NE(install, nullptr);
    const int16_t classesBefore = PluginClassCount();
    EXPECT_EQ(install(Root()), kInstallDone);
    EXPECT_EQ(PluginClassCount(), classesBefore);
    HINSTANCE module = GetModuleHandle("AQRVCR_P");
    ASSERT_NE(module, nullptr);
    char name[32] = "";
    ASSERT_GT(LoadString(module, 30000, name, sizeof name), 0);
    EXPECT_STREQ(name, "CURSORMAIN");
}

}  // namespace
