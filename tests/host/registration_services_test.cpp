// tests/host/registration_services_test.cpp: the slots through which a
// plug-in enters chunk words, chunk counters and global properties into the
// script engine's tables, and OBUT's property-name entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host_interface.h"
#include "core/objects/object.h"
#include "host/host_services.h"
#include "script/chunks/chunks.h"
#include "script/script.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

using Slot2 = intptr_t (*)(intptr_t, intptr_t);
using Slot3 = intptr_t (*)(intptr_t, intptr_t, intptr_t);

template <typename Slot>
Slot SlotAt(int byteOffset) {
    // Takes a byte offset into the table, as the kHost constants give it, and returns the entry as
    // the function type the test names.
    return HostService<Slot>(GetHostInterface(), byteOffset);
}
// The address is good only as long as the Pascal object. A temporary in the argument list lives
// until the full call has ended, which is enough here, but the result must not be kept.
intptr_t Text(const Pascal& text) { return reinterpret_cast<intptr_t>(text.bytes); }

// Registration needs only the address of a procedure; no check looks at the 12.
int32_t CountCells(int16_t) { return 12; }

std::vector<std::string> gPropertyCalls;
void TempoGetter(ObjectHandle object, intptr_t modifier, intptr_t) {
    gPropertyCalls.push_back("get " + std::to_string(modifier) +
                             (object == RootObject() ? " of the root" : " of another object"));
    // A getter hands back its result through the accumulator and not as a return value; this 96 is
    // what the script returns in the test below.
    SetAccumulatorInteger(96);
}
// The test compares its address and runs no script that sets the property, so "set" should not
// turn up among the calls.
void TempoSetter(ObjectHandle, const ScriptValue*, intptr_t, intptr_t) { gPropertyCalls.push_back("set"); }

class RegistrationServices : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHostLayerServices();
        qrvscript::RestartHarness();
        gPropertyCalls.clear();
    }
    void TearDown() override { DisposeExecutionContext(); }
    static std::string Run(const std::string& body) {
        qrvscript::Options options;
        options.text = body;
        // The last line of output is taken as the script's result. back() needs at least one line,
        // so the body must produce output.
        return qrvscript::RunScript(options).lines.back();
    }
};

TEST_F(RegistrationServices, ChunkWordsAreEnteredLowerCasedAndCutWithTheirKind) {
    auto registerName = SlotAt<Slot2>(kHostRegisterChunkName);
    // The third column is the word as it is stored: in lower case and cut to 15 characters. The
    // fourth is the kind's low two bits, so 5 (binary 101) gives 1.
    const struct {
        const char* word;
        intptr_t kind;
        const char* found;
        int16_t dimension;
    } rows[] = {
        {"Cell", 2, "cell", 2},
        {"member", 1, "member", 1},
        {"ENTRY", 5, "entry", 1},  // only the kind's low two bits
        {"averyverylongchunkword", 0, "averyverylongch", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        // An index is 16 bits wide while a slot answers a full unit, so the answer is narrowed
        // before it is compared.
        const auto index = static_cast<int16_t>(registerName(Text(Pascal(row.word)), row.kind));
        EXPECT_GE(index, 0);
        // Looking the word up in the engine's own table shows that the slot entered it there and
        // did not merely answer a number.
        EXPECT_EQ(FindChunkName(Pascal(row.found).bytes), index);
        EXPECT_EQ(ChunkNameDimension(index), row.dimension);
        EXPECT_EQ(registerName(Text(Pascal(row.found)), row.kind), index) << "found again, not added";
    }
    // A word the engine has keeps its index.
    const int16_t line = FindChunkName(Pascal("line").bytes);
    ASSERT_GE(line, 0);
    // The capital letter makes no difference, and the kind passed along does not make a second
    // entry of a word already known.
    EXPECT_EQ(registerName(Text(Pascal("Line")), 1), line);
}

TEST_F(RegistrationServices, ChunkCountersAreAddedOnlyWithTheirProcedure) {
    auto registerCounter = SlotAt<Slot2>(kHostRegisterChunkCounter);
    EXPECT_EQ(registerCounter(Text(Pascal("Gadgets")), 0), -1) << "missing, and no procedure";
    const intptr_t cells = registerCounter(Text(Pascal("Cells")), reinterpret_cast<intptr_t>(CountCells));
    EXPECT_GE(cells, 0);
    // Without a procedure the slot only looks the name up, so 0 is fine for a counter already
    // entered, and case is ignored. For "Gadgets" the same call answered -1.
    EXPECT_EQ(registerCounter(Text(Pascal("cells")), 0), cells);
    EXPECT_GE(registerCounter(Text(Pascal("Words")), 0), 0) << "a built-in counter is found";
}

TEST_F(RegistrationServices, AGlobalPropertyReachesItsGetterFromAScript) {
    auto registerGlobal = SlotAt<Slot3>(kHostRegisterGlobalProperty);
    // The slot takes the setter before the getter, while FindGlobalPropertyHandler below gives the
    // getter first. Both are passed as plain units, so the compiler would not notice a swap here.
    const auto atom = static_cast<int16_t>(registerGlobal(Text(Pascal("Tempo")), reinterpret_cast<intptr_t>(TempoSetter),
                                                          reinterpret_cast<intptr_t>(TempoGetter)));
    ASSERT_GE(atom, 0);
    PluginPropertyGetter getter = nullptr;
    PluginPropertySetter setter = nullptr;
    ASSERT_TRUE(FindGlobalPropertyHandler(atom, &getter, &setter));
    EXPECT_EQ(getter, TempoGetter);
    EXPECT_EQ(setter, TempoSetter);
    PascalString name{};
    ASSERT_TRUE(GetPropertyName(atom, name, false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "tempo");
    // Goes the whole way: the script's word finds the property, TempoGetter runs, and the
    // accumulator's integer 96 comes out as text.
    EXPECT_EQ(Run("return the tempo"), "96");
    ASSERT_FALSE(gPropertyCalls.empty());
    // A global property belongs to no particular object, so its getter is handed the root object.
    EXPECT_NE(gPropertyCalls[0].find("of the root"), std::string::npos) << gPropertyCalls[0];
    // A null name is refused with -1.
    EXPECT_EQ(registerGlobal(0, 0, 0), -1);
}

TEST_F(RegistrationServices, ObutNamesPropertiesAsTheHostSlotDoes) {
    const ServiceSuite* obut = HostSuite(GetHostInterface(), kHostObutSuite);
    ASSERT_NE(obut, nullptr);
    // Fetched straight from the suite's entries, so the loop can put the suite's entry and the
    // host's slot side by side on the same input.
    auto entry = reinterpret_cast<Slot3>(SuiteEntries(obut)[SuiteEntryIndex(kObutGetPropertyName)]);
    auto slot = SlotAt<Slot3>(kHostGetPropertyName);
    // Object properties and global properties have separate tables: the rows name the object table
    // with 1 and the global one with 0, and each atom is looked up in the table it was entered in.
    const int16_t loudness = InternObjectPropertyName(Pascal("loudness").bytes);
    const int16_t tempo = InternGlobalPropertyName(Pascal("tempo").bytes);
    const struct {
        intptr_t table;
        int16_t atom;
        intptr_t answer;
        const char* name;
    } rows[] = {{1, loudness, 1, "loudness"}, {0, tempo, 1, "tempo"}, {1, 3000, 0, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PascalString fromEntry{};
        PascalString fromSlot{};
        EXPECT_EQ(entry(row.table, row.atom, reinterpret_cast<intptr_t>(fromEntry)), row.answer);
        EXPECT_EQ(slot(row.table, row.atom, reinterpret_cast<intptr_t>(fromSlot)), row.answer);
        // For atom 3000, which names nothing, only the answer 0 is checked and not what the
        // buffers hold.
        if (row.answer != 0) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(fromEntry + 1), fromEntry[0]), row.name);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(fromSlot + 1), fromSlot[0]), row.name);
        }
    }
}

}  // namespace
