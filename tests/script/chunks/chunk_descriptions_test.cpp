// tests/script/chunks/chunk_descriptions_test.cpp: the short name of a card object
// and the description of a line of its text.
#include <string>

#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "tests/script/script_fixture.h"
#include "tests/core/objects/part_classes.h"

namespace {

// A made-up card and field class stand behind the two description routines. The field's parent
// comes from the installed stack service, its number from the card's CardNumberOf and its text
// from FieldContents, so the expected strings can be followed from the answers given here. SetUp
// must fill gCard before a description is asked for, since the service hands it out.
ObjectHandle gCard = nullptr;
intptr_t gAskedSameClass = -1;

ObjectHandle CardOfEveryPart(ObjectHandle) { return gCard; }

// The card numbers every object 2 among its class.
QRV_METHOD(CardNumberOf) {
    // Kept so that the test can check that the number was asked for among objects of the same
    // class.
    gAskedSameClass = a2;
    return 2;
}

// (chunk list, out value): three lines.
QRV_METHOD(FieldContents) {
    auto* out = reinterpret_cast<ScriptValue*>(a2);
    // Eight bytes: "ab" at 0 and 1, a return at 2, "cd" at 3 and 4, a return at 5, "ef" at 6 and
    // 7.
    SetValueTextHandles(HandleFromBytes("ab\rcd\ref", 8), nullptr, nullptr, out, false);
    return 1;
}

class ChunkDescriptions : public ScriptContext {
protected:
    void SetUp() override {
        ScriptContext::SetUp();
        ClassRecord* cardClass = CreateClass(FourCharCode("TCRD"), kRootClassCode, sizeof(ClassRecord), 2,
                                             sizeof(RootHeader));
        ASSERT_NE(cardClass, nullptr);
        AddMethod(cardClass, msgGetNumberOf, CardNumberOf);
        ClassRecord* fieldClass = classes.MakePartClass("TFLD", "OBJC", nullptr, 1);
        reinterpret_cast<TestPartClass*>(fieldClass)->part.scriptName = fieldName;
        AddMethod(fieldClass, msgGetContents, FieldContents);
        gCard = NewObject(FourCharCode("TCRD"));
        field = NewObject(FourCharCode("TFLD"));
        HeaderOf(field)->kind = kPartKindCardObject;
        // The sign picks the layer word, negative for "card" and positive for "bkgnd". The 4
        // itself does not show, since the number comes from CardNumberOf.
        HeaderOf(field)->objectNumber = -4;
        StackServices services{};
        services.getParentPart = CardOfEveryPart;
        InstallStackServices(services);
    }
    void TearDown() override {
        // From here on the parent service answers null.
        gCard = nullptr;
        ScriptContext::TearDown();
    }

    static std::string Text(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

    TestPartClasses classes;
    Pascal fieldName{"field"};
    ObjectHandle field = nullptr;
};

TEST_F(ChunkDescriptions, NamesACardObjectByItsLayerClassAndNumber) {
    PascalString name;
    PartShortName(field, name);
    EXPECT_EQ(Text(name), "card field 2");
    EXPECT_EQ(gAskedSameClass, 1);
    HeaderOf(field)->objectNumber = 4;
    PartShortName(field, name);
    EXPECT_EQ(Text(name), "bkgnd field 2");
}

TEST_F(ChunkDescriptions, DescribesTheLineOfAnOffset) {
    struct Row {
        int32_t offset;
        const char* description;
    };
    const Row rows[] = {{0, "line 1 of card field 2"}, {2, "line 1 of card field 2"}, {3, "line 2 of card field 2"},
                        {7, "line 3 of card field 2"}, {-9, "line 1 of card field 2"},
                        {INT32_MAX, "line 3 of card field 2"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        PascalString description;
        LineDescription(field, row.offset, description);
        EXPECT_EQ(Text(description), row.description);
    }
}

}  // namespace
