// tests/shell/menus/menu_enable_cache_test.cpp: the record that enabling by id
// looked up last does not outlive the menus.
#include "tests/shell/menus/menus_fixture.h"

namespace shell_test {
namespace {

using MenuEnableCache = MenusTest;

TEST_F(MenuEnableCache, TheLastRecordLookedUpIsForgottenWhenTheMenusShutDown) {
    ASSERT_NE(MakeFrameWithBar(), nullptr);
    MenuHandle before = MenuRecordForId(kTextMenuId);
    ASSERT_NE(before, nullptr);
    // Another block takes the old record's place, so that the two differ.
    MenuShutdown();
    Handle filler = AllocateHandle(64);
    MenuStartup();
    MenuHandle after = MenuRecordForId(kTextMenuId);
    EXPECT_EQ(after, MenuById(kTextMenuId)) << "the record of the menus now";
    EXPECT_NE(after, before);
    FreeHandle(filler);
}

}  // namespace
}  // namespace shell_test
