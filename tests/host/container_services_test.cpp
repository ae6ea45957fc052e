// tests/host/container_services_test.cpp: LANG's container entries, which a
// plug-in calls with a container named in script syntax: put into it, read
// it, ask its kind, each answering an error number and leaving the script
// being read where it was.
#include <gtest/gtest.h>

#include <string>

#include "core/error_codes.h"
#include "core/host_interface.h"
#include "host/host_services.h"
#include "script/commands/commands.h"
#include "script/script.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

using Entry2 = intptr_t (*)(intptr_t, intptr_t);
using Entry3 = intptr_t (*)(intptr_t, intptr_t, intptr_t);

// Calls the LANG suite's entries as raw function pointers with integer arguments, the way a
// plug-in does. Put and Get wrap the two value entries, and both initialise and dispose their own
// ScriptValue.
class ContainerServices : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHostLayerServices();
        qrvscript::RestartHarness();
        lang_ = HostSuite(GetHostInterface(), kHostLangSuite);
        ASSERT_NE(lang_, nullptr);
    }
    void TearDown() override { DisposeExecutionContext(); }

    // Turns an entry's offset into its index in the suite and casts it to the given signature. The
    // caller must name the right one, Entry2 or Entry3, as nothing checks the argument count.
    template <typename Entry>
    Entry At(int offset) const {
        return reinterpret_cast<Entry>(SuiteEntries(lang_)[SuiteEntryIndex(offset)]);
    }
    intptr_t Put(const char* container, const char* text, intptr_t mode) const {
        ScriptValue value;
        InitValue(&value);
        SetValuePascalText(Pascal(text).bytes, &value, false);
        const intptr_t code = At<Entry3>(kLangPutIntoContainer)(reinterpret_cast<intptr_t>(Pascal(container).bytes),
                                                                reinterpret_cast<intptr_t>(&value), mode);
        DisposeValue(&value);
        return code;
    }
    std::string Get(const char* container, intptr_t* code) const {
        ScriptValue out;
        InitValue(&out);
        *code = At<Entry2>(kLangGetContainerValue)(reinterpret_cast<intptr_t>(Pascal(container).bytes),
                                                   reinterpret_cast<intptr_t>(&out));
        // Zeroed so that a failed read gives an empty string: the length byte stays 0 when the
        // conversion is skipped.
        PascalString text{};
        if (*code == 0) ValueToPascalLimited(&out, text, 255);
        DisposeValue(&out);
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }

    const ServiceSuite* lang_ = nullptr;
};

TEST_F(ContainerServices, AValuePutIntoAContainerIsReadBackInEachPutMode) {
    intptr_t code = -1;
    // The rows build on one another in the same variable v. Mode 0 replaces, mode 1 puts after and
    // mode 2 puts before: "one" becomes "one!", then "two" becomes "(two". The last mode, 0x10002,
    // keeps only its low half, 2, so "x" goes in front.
    const struct {
        const char* container;
        const char* text;
        intptr_t mode;
        const char* after;
    } rows[] = {
        {"v", "one two", 0, "one two"},
        {"word 1 of v", "!", 1, "one! two"},
        {"word 2 of v", "(", 2, "one! (two"},
        {"v", "x", 0x10002, "xone! (two"},  // the mode is a 16-bit value
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.container);
        EXPECT_EQ(Put(row.container, row.text, row.mode), 0);
        EXPECT_EQ(Get("v", &code), row.after);
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(Get("word 2 of v", &code), "(two");
    // A chunk without its number fails with a different error from a literal such as 3, which is
    // no container at all.
    EXPECT_EQ(Put("item of v", "z", 0), kScriptErrorNotInteger);
    EXPECT_EQ(Put("3", "z", 0), kScriptErrorExpectedContainer);
    // Only the error code matters here, so the returned text is dropped.
    Get("4", &code);
    EXPECT_EQ(code, kScriptErrorExpectedContainer);
}

TEST_F(ContainerServices, TheKindOfAContainerAndTheScannerLeftAsItWas) {
    Put("v", "text", 0);
    auto kindOf = At<Entry3>(kLangGetContainerKind);
    int32_t kind = -1;
    int32_t value = -1;
    // The two snapshots enclose a call that succeeds and one that fails, so the scanner has to
    // come back unchanged from both.
    ScannerState before;
    SaveScanner(&before);
    EXPECT_EQ(kindOf(reinterpret_cast<intptr_t>(Pascal("v").bytes), reinterpret_cast<intptr_t>(&kind),
                     reinterpret_cast<intptr_t>(&value)),
              0);
    EXPECT_EQ(kind, kContentsText);
    EXPECT_EQ(value, 0);
    // Set back to -1, which differs from what the first call stored, so that a write by the
    // failing call would show.
    kind = value = -1;
    EXPECT_EQ(kindOf(reinterpret_cast<intptr_t>(Pascal("\"quoted\"").bytes), reinterpret_cast<intptr_t>(&kind),
                     reinterpret_cast<intptr_t>(&value)),
              kScriptErrorExpectedContainer);
    EXPECT_EQ(kind, -1) << "a failure leaves the outs";
    ScannerState after;
    SaveScanner(&after);
    EXPECT_EQ(after.scanPointer, before.scanPointer);
    EXPECT_EQ(after.tokenType, before.tokenType);
    EXPECT_EQ(after.scanLimit, before.scanLimit);
}

}  // namespace
