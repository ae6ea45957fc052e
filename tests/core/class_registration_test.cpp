// tests/core/class_registration_test.cpp: the built-in classes in their
// order, the global objects, the creatable kinds and the system message
// names.
#include <gtest/gtest.h>

#include <string>

#include "core/class_registration.h"
#include "core/exit_list.h"
#include "core/name_table.h"
#include "core/object_kinds.h"
#include "core/plugins.h"
#include "core/resources.h"
#include "program/startup.h"
#include "object_fixture.h"
#include "text_fixture.h"

namespace {

// Gives each test a runtime on which RegisterClasses has been run in full, so the tests only look
// at its results.
class ClassRegistration : public ObjectRuntime {
protected:
    // Calls FreshMemory's set-up directly and not ObjectRuntime's. The runtime, host interface,
    // kind tables and resource manager are all started before RegisterClasses. If the resource
    // manager fails, the assertion returns early and the test body is not run.
    void SetUp() override {
        // Registration makes 'OBJC' itself.
        FreshMemory::SetUp();
        InitObjectRuntime();
        BuildHostInterface();
        InitKindTables();
        ASSERT_EQ(InitResourceManager(), kNoError);
        ::testing::internal::CaptureStderr();
        // Runs with stderr captured, and the captured text is thrown away to keep it out of the
        // test output.
        RegisterClasses();
        ::testing::internal::GetCapturedStderr();
    }
    // The exit procedures run while the runtime is still up. The root and application objects are
    // global, so they are cleared here; otherwise their pointers would outlast the test that made
    // them.
    void TearDown() override {
        RunExitProcedures();
        SetRootObject(nullptr);
        SetApplicationObject(nullptr);
        ObjectRuntime::TearDown();
    }
};

TEST_F(ClassRegistration, MakesEachClassThatExistsUnderItsSuperclass) {
    struct Row {
        uint32_t code;
        uint32_t superclass;
    };
    // The rows form one chain, from the root class through EVTH and REVH down to RLST.
    const Row rows[] = {{FourCharCode("EVTH"), kRootClassCode},
                        {FourCharCode("REVH"), FourCharCode("EVTH")},
                        {FourCharCode("RLST"), FourCharCode("REVH")}};
    ASSERT_NE(LookUpClass(kRootClassCode), nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        ClassRecord* record = LookUpClass(row.code);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->superclassCode, row.superclass);
    }
}

TEST_F(ClassRegistration, AClassNeverRegisteredIsNotFoundAndMakesNoObject) {
    EXPECT_EQ(LookUpClass(FourCharCode("TEHD")), nullptr);
    // Even msgNew, sent to a class that was not registered, is answered with 0.
    EXPECT_EQ(SendToClassId(FourCharCode("TEHD"), msgNew), 0);
}

TEST_F(ClassRegistration, AHandlerAddedToASuperclassLaterIsNotSeenByItsSubclasses) {
    ClassRecord* rectView = LookUpClass(FourCharCode("REVH"));
    ASSERT_NE(rectView, nullptr);
    // RLST lies under REVH, yet its lookup still gives the root's handler. A handler added this
    // late has to be added to each subclass that needs it.
    ASSERT_TRUE(AddMethod(rectView, msgGetClassNumber, LogMessage));
    EXPECT_EQ(LookUpMethod(LookUpClass(FourCharCode("RLST")), msgGetClassNumber),
              LookUpMethod(LookUpClass(kRootClassCode), msgGetClassNumber));
}

TEST_F(ClassRegistration, MakesTheRootObjectAndNoApplicationObjectWhileItsClassIsMissing) {
    ASSERT_NE(RootObject(), nullptr);
    EXPECT_EQ(ClassIdOf(RootObject()), kRootClassCode);
    EXPECT_EQ(ApplicationObject(), nullptr);
}

TEST_F(ClassRegistration, TheCreatableKindsStartWithThePaintLayerAndTakeTheNumberedPlugIns) {
    // The test libraries' classes carry no display name, so entry 0 stays alone.
    EXPECT_EQ(LayerKindCount(), 1);
    EXPECT_EQ(PascalText(NameTableEntry(LayerKindTable(), 0)), "-");
    // The plug-ins were installed on the way.
    EXPECT_NE(LookUpClass(FourCharCode("TBAS")), nullptr);
}

// A part class record with its class number.
struct TestPartClass {
    // Must stay the first field: the code casts between a ClassRecord pointer and a TestPartClass
    // pointer.
    ClassRecord host;
    PartClassData part;
    int32_t classNumber;
};

// The receiver is the class record itself, not an object of the class, so the number is read
// straight from it.
QRV_METHOD(AnswerClassNumber) { return static_cast<TestPartClass*>(receiver)->classNumber; }

// Makes a class under the root whose record is large enough for the part data and the number. The
// name pointers are stored as given, so the names must live as long as the record. The array type
// of code admits only four characters and their ending zero.
ClassRecord* MakePartClass(const char (&code)[5], const uint8_t* scriptName, const uint8_t* displayName,
                           uint8_t newDeleteMessages, int32_t classNumber) {
    ClassRecord* record =
        CreateClass(FourCharCode(code), kRootClassCode, sizeof(TestPartClass), 4, sizeof(RootHeader));
    // An ASSERT cannot be used here, because it returns without a value.
    EXPECT_NE(record, nullptr);
    AddMethod(record, msgGetClassNumber, AnswerClassNumber);
    auto* part = reinterpret_cast<TestPartClass*>(record);
    part->part.scriptName = scriptName;
    part->part.displayName = displayName;
    part->part.newDeleteMessages = newDeleteMessages;
    part->classNumber = classNumber;
    return record;
}

// Kept apart from ClassRegistration, since this test makes its own part classes and does not call
// RegisterClasses.
class SystemMessages : public ObjectRuntime {};

TEST_F(SystemMessages, HoldTheFixedNamesThenTheKindsThatAskThenNewStack) {
    // The names are static because the class records keep pointers to them. The first byte of each
    // is its length.
    static const uint8_t kButton[] = {6, 'b', 'u', 't', 't', 'o', 'n'};
    static const uint8_t kButtonDisplay[] = {6, 'B', 'u', 't', 't', 'o', 'n'};
    static const uint8_t kField[] = {5, 'f', 'i', 'e', 'l', 'd'};
    static const uint8_t kFieldDisplay[] = {5, 'F', 'i', 'e', 'l', 'd'};
    static const uint8_t kCard[] = {4, 'c', 'a', 'r', 'd'};
    static const uint8_t kBackground[] = {10, 'b', 'a', 'c', 'k', 'g', 'r', 'o', 'u', 'n', 'd'};
    InitKindTables();
    // Button and field are entered as plug-ins with display names; card and background are only
    // created. The 1 or 0 after the display name decides whether a class gets new and delete
    // messages.
    AddPluginClassName(kButton, MakePartClass("TBTN", kButton, kButtonDisplay, 1, 2500));
    AddPluginClassName(kField, MakePartClass("TFLD", kField, kFieldDisplay, 0, 2501));
    MakePartClass("CRDH", kCard, nullptr, 1, 0);
    MakePartClass("BKGD", kBackground, nullptr, 0, 0);
    BuildLayerKindTable();
    // The three entries are the built-in one plus button and field. The classes must exist before
    // this table is built, and the table is built before the messages are registered.
    ASSERT_EQ(LayerKindCount(), 3);
    RegisterSystemMessages();

    // The position in this list is the expected ID, from 0 to 32, so a name put in or taken out
    // shifts the IDs after it.
    const char* const fixed[] = {
        "arrowkey",      "cantunderstand", "closebackground", "closecard",      "closefield",  "closestack",
        "domenu",        "doubleclick",    "enterinfield",    "enterkey",       "functionkey", "hypertext",
        "idle",          "keypressed",     "lock",            "mousedown",      "mouseenter",  "mouseleave",
        "mousestilldown", "mouseup",       "mousewithin",     "openbackground", "opencard",    "openfield",
        "openstack",     "quit",           "resume",          "returninfield",  "returnkey",   "startup",
        "suspend",       "tabkey",         "unlock"};
    int16_t id = 0;
    for (const char* name : fixed) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindSystemMessageName(MakePascal(name)), id++);
    }
    // The field asks for no new and delete names, nor do backgrounds here;
    // the stack has only its new name.
    EXPECT_EQ(FindSystemMessageName(MakePascal("newbutton")), 33);
    // IDs run on from the fixed names: button takes 33 and 34, card 35 and 36, and the stack's
    // single name 37, which makes 38 in all.
    EXPECT_EQ(FindSystemMessageName(MakePascal("deletebutton")), 34);
    EXPECT_EQ(FindSystemMessageName(MakePascal("newcard")), 35);
    EXPECT_EQ(FindSystemMessageName(MakePascal("deletecard")), 36);
    EXPECT_EQ(FindSystemMessageName(MakePascal("newstack")), 37);
    EXPECT_EQ(FindSystemMessageName(MakePascal("newfield")), -1);
    EXPECT_EQ(FindSystemMessageName(MakePascal("newbackground")), -1);
    EXPECT_EQ(FindSystemMessageName(MakePascal("deletestack")), -1);
    EXPECT_EQ(SystemMessageNameCount(), 38);
    // Adding a name that is there answers its ID.
    EXPECT_EQ(AddSystemMessageName(MakePascal("quit")), 25);
}

}  // namespace
