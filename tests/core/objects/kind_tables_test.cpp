// tests/core/objects/kind_tables_test.cpp: the kind tables, the creatable-kind order
// and the plug-in class lookups.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/lists/name_table.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "object_fixture.h"
#include "part_classes.h"

namespace {

// Checks the tables that map kind names to IDs and class records, for built-in kinds, plug-in
// classes and creatable layer kinds. Tests make part classes or plug-ins, register names, and look
// them up by Pascal string, index or class code. BuildLayerKindTable derives the creatable kinds
// from classes that already exist, so it is called after they are made. KindClassByIndex then ties
// the tables together, taking a layer index directly and a plug-in ID negated.
struct Name {
    // The Pascal bytes live inside this object. Tests pass the bytes of a temporary, which lasts
    // until the end of the full expression, long enough for the call it is handed to.
    explicit Name(const char* text) { CToPascal(text, bytes); }
    PascalString bytes;
};

class KindTables : public ObjectRuntime, public TestPartClasses {
protected:
    // Order matters: the runtime comes first, then the tables, and ++++ must exist before COBJ can
    // name it as superclass.
    void SetUp() override {
        ObjectRuntime::SetUp();
        InitKindTables();
        MakePartClass("++++", "OBJC", nullptr, 0);
        MakePartClass("COBJ", "++++", nullptr, 0);
    }

    // Entries are Pascal strings, with the length in byte 0 and the characters after it. An ID
    // outside the table gives a null entry, reported as "(none)".
    static std::string LayerName(int16_t id) {
        const uint8_t* entry = NameTableEntry(LayerKindTable(), id);
        if (entry == nullptr) return "(none)";
        return std::string(reinterpret_cast<const char*>(entry + 1), entry[0]);
    }
};

// IDs are handed out from 0 in the order of adding. Lookup needs the exact name, so a longer word,
// a different case and an empty name each answer -1.
TEST_F(KindTables, BuiltinKindsAnswerTheirIdsAndClasses) {
    ClassRecord* stack = MakePartClass("STAK", "++++", "Stack", 0);
    ClassRecord* background = MakePartClass("BKGD", "++++", "Background", 0);
    ClassRecord* card = MakePartClass("CRDH", "++++", "Card", 0);
    EXPECT_EQ(AddBuiltinKindName(Name("stack").bytes, stack), 0);
    EXPECT_EQ(AddBuiltinKindName(Name("background").bytes, background), 1);
    EXPECT_EQ(AddBuiltinKindName(Name("card").bytes, card), 2);

    struct Row { const char* word; int16_t id; ClassRecord* record; };
    const Row rows[] = {{"stack", 0, stack}, {"background", 1, background}, {"card", 2, card},
                        {"cards", -1, nullptr}, {"Card", -1, nullptr}, {"", -1, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        // Reset for each row, because a failed lookup does not write to it and would otherwise
        // leave the previous row's record.
        ClassRecord* found = nullptr;
        EXPECT_EQ(KindTableFind(BuiltinKindTable(), Name(row.word).bytes, &found), row.id);
        EXPECT_EQ(found, row.record);
    }
}

TEST_F(KindTables, FindingAnAbsentNameLeavesTheOutRecordUntouched) {
    ClassRecord* marker = LookUpClass(kRootClassCode);
    ClassRecord* found = marker;
    EXPECT_EQ(KindTableFind(PluginClassTable(), Name("button").bytes, &found), -1);
    EXPECT_EQ(found, marker);
}

// Adding "button" again replaces its class but keeps ID 0, and the count stays at 2, so IDs handed
// out earlier remain valid.
TEST_F(KindTables, AddingANameAgainKeepsItsIdAndTakesTheNewClass) {
    ClassRecord* first = MakePartClass("+BUT", "COBJ", "Button", 2502);
    ClassRecord* second = MakePartClass("+BU2", "COBJ", "Button", 2507);
    EXPECT_EQ(AddPluginClassName(Name("button").bytes, first), 0);
    EXPECT_EQ(AddPluginClassName(Name("field").bytes, second), 1);
    EXPECT_EQ(AddPluginClassName(Name("button").bytes, second), 0);
    EXPECT_EQ(PluginClassCount(), 2);
    ClassRecord* found = nullptr;
    EXPECT_EQ(KindTableFind(PluginClassTable(), Name("button").bytes, &found), 0);
    EXPECT_EQ(found, second);
}

// Only the stored name is cut. The search name is compared at full length, so the 21 character
// original no longer matches the 15 characters kept.
TEST_F(KindTables, PluginNamesAreCutToFifteenCharacters) {
    ClassRecord* record = MakePlugin("+LNG", "averyveryverylongname", "Long", 2600);
    ClassRecord* found = nullptr;
    EXPECT_EQ(KindTableFind(PluginClassTable(), Name("averyveryverylo").bytes, &found), 0);
    EXPECT_EQ(found, record);
    EXPECT_EQ(KindTableFind(PluginClassTable(), Name("averyveryverylongname").bytes, &found), -1);
}

// The plug-ins are made out of order to show the sort by class number. Paint takes index 0,
// followed by 2502, 2503 and 2510. Left out are a class without a display name, one whose number
// equals the paint layer's 1210, and the second of two classes sharing 2510.
TEST_F(KindTables, CreatableKindsFollowThePaintLayerInRisingClassNumber) {
    ClassRecord* paint = MakePartClass("BMAP", "OBJC", nullptr, 1210);
    ClassRecord* field = MakePlugin("+TXT", "field", "Field", 2503);
    ClassRecord* hidden = MakePlugin("+HID", "hidden", nullptr, 2505);  // no display name
    ClassRecord* button = MakePlugin("+BUT", "button", "Button", 2502);
    MakePlugin("+LOW", "low", "Low", 1210);  // not above the paint layer
    ClassRecord* group = MakePlugin("GRPO", "group", "Group", 2510);
    MakePlugin("GRP2", "twin", "Twin", 2510);  // ties with group, which comes first
    BuildLayerKindTable();

    ASSERT_EQ(LayerKindCount(), 4);
    struct Row { int16_t index; const char* name; ClassRecord* record; };
    const Row rows[] = {{0, "-", paint}, {1, "button", button}, {2, "field", field},
                        {3, "group", group}, {4, "(none)", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(LayerName(row.index), row.name);
        EXPECT_EQ(KindClassByIndex(row.index), row.record);
    }

    // A class without a display name is reached only through the plug-in
    // table, by its negated ID.
    ClassRecord* found = nullptr;
    EXPECT_EQ(KindTableFind(LayerKindTable(), Name("hidden").bytes, &found), -1);
    const int16_t hiddenId = KindTableFind(PluginClassTable(), Name("hidden").bytes, &found);
    // Plug-in IDs follow the order of creation: field is 0 and hidden is 1. They are unrelated to
    // the layer indexes above.
    EXPECT_EQ(hiddenId, 1);
    EXPECT_EQ(KindClassByIndex(static_cast<int16_t>(-hiddenId)), hidden);
    EXPECT_EQ(KindClassByIndex(-99), nullptr);
}

// The hidden class has a high enough number but no display name, and the low one has a name but
// lies below 1210. Each fails one condition, so only the paint layer remains.
TEST_F(KindTables, CreatableKindsHoldOnlyThePaintLayerWhenNoPluginQualifies) {
    ClassRecord* paint = MakePartClass("BMAP", "OBJC", nullptr, 1210);
    MakePlugin("+HID", "hidden", nullptr, 2505);
    MakePlugin("+LOW", "low", "Low", 1000);
    BuildLayerKindTable();
    EXPECT_EQ(LayerKindCount(), 1);
    EXPECT_EQ(KindClassByIndex(0), paint);
}

TEST_F(KindTables, PluginClassesAreFoundByCodeAndAncestor) {
    ClassRecord* button = MakePlugin("+BUT", "button", "Button", 2502);
    ClassRecord* radio = MakePlugin("+RAD", "radio", "Radio", 2520, "+BUT");
    EXPECT_EQ(PluginClassByCode(FourCharCode("+BUT")), button);
    EXPECT_EQ(PluginClassByCode(FourCharCode("+RAD")), radio);
    // COBJ is a registered class but was not made as a plug-in, so this lookup does not find it.
    EXPECT_EQ(PluginClassByCode(FourCharCode("COBJ")), nullptr);

    const uint32_t kButton = FourCharCode("+BUT");
    const uint32_t kRadio = FourCharCode("+RAD");
    const uint32_t kCardObject = FourCharCode("COBJ");
    const uint32_t kPart = FourCharCode("++++");
    struct Row { const char* name; uint32_t code; uint32_t ancestor; bool answer; };
    // The walk goes from the plug-in up its superclasses and stops at COBJ: +RAD, +BUT, COBJ. ++++
    // lies above that and is never reached. Equal codes answer true before the class is looked at,
    // which is why COBJ matches itself without being a plug-in.
    const Row rows[] = {
        {"button is button", kButton, kButton, true},
        {"button is a card object", kButton, kCardObject, true},
        {"radio is a button", kRadio, kButton, true},
        {"radio is a card object", kRadio, kCardObject, true},
        {"button is no radio", kButton, kRadio, false},
        {"the walk ends at the card object class", kButton, kPart, false},
        {"equal codes, whatever they name", kCardObject, kCardObject, true},
        {"not a plug-in class", kCardObject, kPart, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsPluginClassDescendant(row.code, row.ancestor), row.answer);
    }
}

}  // namespace
