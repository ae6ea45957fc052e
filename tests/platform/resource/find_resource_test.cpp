// tests/platform/resource/find_resource_test.cpp: finding, loading and
// freeing resources by type and name in the program and in a library.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/resource.h"
#include "tests/platform/resource/resource_bytes_fixture.h"
#include "tests/platform/resource/restest_fixture.h"

// Looks resources up in a test library and in the program, then loads, locks, changes and frees
// them. The calls build on each other: a find gives a handle to the entry, a load a handle to
// memory, a lock the bytes, and each successful load needs its own free. LoadedLibrary holds the
// library for the length of a scope, and the handles taken from it are good only that long. The
// last test lets that scope end on purpose and checks that they are dead.
TEST(FindResource, FindsByIntegerIdByNameWithoutCaseAndByHashNumber)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    HINSTANCE module = library.Handle();
    // Name and type each take three forms: a number in the pointer's place, a text, or a text of
    // "#" and decimal digits, which means the number. Plain "777" is a name and does not match id
    // 777.
    struct Row { const char* what; LPCSTR name; LPCSTR type; bool found; };
    const Row rows[] = {
        {"menu 777", MAKEINTRESOURCE(777), RT_MENU, true},
        {"menu #777", "#777", RT_MENU, true},
        {"menu 777 as type #4", MAKEINTRESOURCE(777), "#4", true},
        {"dialog by name", "AboutBox", RT_DIALOG, true},
        {"dialog by name in other case", "aboutbox", RT_DIALOG, true},
        {"dialog by name in upper case", "PRTABORTDLG", RT_DIALOG, true},
        {"rcdata by name", "intl0", RT_RCDATA, true},
        {"rcdata 1001", MAKEINTRESOURCE(1001), RT_RCDATA, true},
        {"named custom type", MAKEINTRESOURCE(5), "qrvdata", true},
        {"icon group by name", "Cards", RT_GROUP_ICON, true},
        {"icon image by number", MAKEINTRESOURCE(1), RT_ICON, true},
        {"bitmap by name", "LOGO", RT_BITMAP, true},
        {"fork slot 7", MAKEINTRESOURCE(7), MAKEINTRESOURCE(kMacForkResourceType), true},
        {"missing id", MAKEINTRESOURCE(778), RT_MENU, false},
        {"right name, wrong type", "AboutBox", RT_MENU, false},
        {"id asked by name", "777", RT_MENU, false},
        {"name asked by id", MAKEINTRESOURCE(5), RT_DIALOG, false},
        {"bad number", "#77x", RT_MENU, false},
        {"number past 16 bits", "#70000", RT_MENU, false},
        {"no name", nullptr, RT_MENU, false},
        {"no type", MAKEINTRESOURCE(777), nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FindResource(module, row.name, row.type) != nullptr, row.found);
    }
    // A null module does not stand for the program here, although GetModuleHandle takes null to
    // mean just that.
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(777), RT_MENU), nullptr);
    EXPECT_EQ(FindResource(HandleFromIndex<HINSTANCE>(9), MAKEINTRESOURCE(777), RT_MENU), nullptr);
}

TEST(FindResource, SeparatesTheProgramsResourcesFromALibrarys)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    HINSTANCE program = GetModuleHandle(nullptr);
    // Both modules carry an INTL0 with different bytes, so the contents show which module was
    // searched.
    EXPECT_EQ(Hex(ResourceBytes(program, "INTL0", RT_RCDATA)), Hex(Text("program")));
    EXPECT_EQ(Hex(ResourceBytes(library.Handle(), "INTL0", RT_RCDATA)),
              Hex(Text(".,;$") + Bytes{0, 0, 0xF0}));
    EXPECT_EQ(FindResource(program, MAKEINTRESOURCE(777), RT_MENU), nullptr);
    // A resource handle belongs to its module.
    HRSRC libraryMenu = FindResource(library.Handle(), MAKEINTRESOURCE(777), RT_MENU);
    // The handle is valid, but only with the library; paired with the program it gives no memory
    // and size 0.
    EXPECT_EQ(LoadResource(program, libraryMenu), nullptr);
    EXPECT_EQ(SizeofResource(program, libraryMenu), 0u);
}

TEST(LoadResource, CountsUsesOfOneWritableCopyUntilTheLastFree)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    HRSRC found = FindResource(library.Handle(), MAKEINTRESOURCE(5), "QrvData");
    ASSERT_NE(found, nullptr);
    // Nine bytes: a four-byte number, a two-byte number, two letters and a zero.
    EXPECT_EQ(SizeofResource(library.Handle(), found), 9u);
    HGLOBAL first = LoadResource(library.Handle(), found);
    HGLOBAL second = LoadResource(library.Handle(), found);
    ASSERT_NE(first, nullptr);
    // The second load adds a use to the first copy instead of making another, so a change made
    // through one handle is seen through both.
    EXPECT_EQ(first, second);
    auto* bytes = static_cast<uint8_t*>(LockResource(first));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(Hex(Bytes(bytes, bytes + 9)), Hex(Be32(0x01020304) + Le16(0x0506) + Text("ab") + Bytes{0}));
    bytes[0] = 0xEE;  // the copy is the caller's to change
    EXPECT_EQ(UnlockResource(first), FALSE);
    // FALSE is the answer of a free that worked. This one only lowers the count from two to one.
    EXPECT_EQ(FreeResource(first), FALSE);
    EXPECT_EQ(static_cast<uint8_t*>(LockResource(second))[0], 0xEE) << "one use left: the same copy";
    EXPECT_EQ(FreeResource(second), FALSE);
    EXPECT_EQ(LockResource(second), nullptr) << "freed with its last use";
    // Nothing is left to free, so the answer turns to TRUE.
    EXPECT_EQ(FreeResource(second), TRUE);
    HGLOBAL fresh = LoadResource(library.Handle(), found);
    // The 0xEE written above went with the old copy, so the module's own data was never changed.
    EXPECT_EQ(static_cast<uint8_t*>(LockResource(fresh))[0], 0x01) << "a new copy of the module's data";
    FreeResource(fresh);
}

TEST(LoadResource, LoadedResourcesGoWithTheirLibrary)
{
    // Declared outside the block so that the handles outlive the library they came from.
    HGLOBAL loaded;
    HRSRC found;
    HINSTANCE module;
    {
        LoadedLibrary library(RestestPath());
        ASSERT_TRUE(library.IsLoaded());
        module = library.Handle();
        found = FindResource(module, MAKEINTRESOURCE(777), RT_MENU);
        loaded = LoadResource(module, found);
        ASSERT_NE(LockResource(loaded), nullptr);
    }
    // The checks below mean something only if the module is really gone; one use left over from
    // another test would keep it loaded.
    ASSERT_EQ(GetModuleUsage(module), 0) << "every test frees what it loads";
    // This load was never freed by hand: unloading the module released its memory.
    EXPECT_EQ(LockResource(loaded), nullptr);
    // Both handles are stale by now and must be refused, not followed into unloaded memory.
    EXPECT_EQ(LoadResource(module, found), nullptr);
    EXPECT_EQ(SizeofResource(module, found), 0u);
}
