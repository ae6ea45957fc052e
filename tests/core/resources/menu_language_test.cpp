// tests/core/resources/menu_language_test.cpp: the base menu language read from the
// program's "MenuLanguage" string.
#include <gtest/gtest.h>

#include <string>

#include "core/memory/exit_list.h"
#include "core/resources/menu_language.h"
#include "core/resources/resources.h"
#include "tests/core/memory/memory_fixture.h"

namespace {

class MenuLanguage : public FreshMemory {
protected:
    void SetUp() override {
        FreshMemory::SetUp();
        ASSERT_EQ(InitResourceManager(), kNoError);
    }
    void TearDown() override {
        RunExitProcedures();
        FreshMemory::TearDown();
    }
};

TEST_F(MenuLanguage, IsTheProgramsMenuLanguageString) {
    ReadBaseMenuLanguage();
    Handle language = BaseMenuLanguage();
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(language->data), static_cast<size_t>(HandleSize(language))),
              "Japanese");
    // No string list carries that name.
    EXPECT_EQ(BaseMenuListId(), 0);
}

}  // namespace
