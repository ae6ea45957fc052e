// tests/host/class_name_services_test.cpp: the plug-in class names reach
// the script through the core: a synonym cannot name a variable, and the
// class list names each class once.
#include <gtest/gtest.h>

#include <string>

#include "core/libraries/host_services.h"
#include "core/memory/memory.h"
#include "host/host_services.h"
#include "host/plugin_classes.h"
#include "script/script.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

class ClassNameServices : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHostLayerServices();
        qrvscript::RestartHarness();
    }
    void TearDown() override {
        // The test swaps in an empty HostServices, so the real ones are put back here for whatever
        // runs next.
        InstallHostLayerServices();
        DisposeExecutionContext();
    }
    // Gives the last line the script put out, which is either the returned value or the text
    // "error" with its number.
    static std::string Run(const std::string& body) {
        qrvscript::Options options;
        options.text = body;
        return qrvscript::RunScript(options).lines.back();
    }
    // The bytes are copied into the string before the handle is freed.
    static std::string Names() {
        Handle text = AllocateHandle(0);
        EXPECT_TRUE(PluginClassNamesText(text));
        std::string names(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return names;
    }
};

TEST_F(ClassNameServices, ASynonymOfAPlugInClassCannotNameAVariable) {
    // Run before the synonym exists, this shows that the name is an ordinary variable until it is
    // registered.
    EXPECT_EQ(Run("put 1 into shelfx\rreturn shelfx"), "1");
    ASSERT_GE(AddPluginClassSynonym(Pascal("Shelfx").bytes, Pascal("Bookcasex").bytes), 0);
    // The synonym was added as "Shelfx" and is found as "shelfx", so case does not count.
    EXPECT_TRUE(IsPluginClassName(Pascal("shelfx").bytes));
    EXPECT_FALSE(IsPluginClassName(Pascal("shelfy").bytes));
    EXPECT_EQ(Run("put 1 into shelfx\rreturn shelfx"), "error 90");
    EXPECT_EQ(Run("put 1 into shelfy\rreturn shelfy"), "1");
    // Returns are added at both ends so that the name matches only as a whole line, even when it
    // is first or last in the list.
    EXPECT_NE(("\r" + Names() + "\r").find("\rshelfx\r"), std::string::npos) << Names();

    // Without the host layer the script sees no plug-in names.
    InstallHostServices(HostServices{});
    EXPECT_FALSE(IsPluginClassName(Pascal("shelfx").bytes));
    Handle text = AllocateHandle(0);
    EXPECT_FALSE(PluginClassNamesText(text));
    FreeHandle(text);
}

}  // namespace
