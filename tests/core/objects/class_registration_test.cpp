// tests/core/objects/class_registration_test.cpp: the built-in classes in their
// order, the global objects, the creatable kinds and the system message
// names.
#include <gtest/gtest.h>

#include <string>

#include "core/objects/class_registration.h"
#include "core/memory/exit_list.h"
#include "core/lists/name_table.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/resources/resources.h"
#include "program/builtin_classes.h"
#include "program/startup.h"
#include "script/script.h"
#include "object_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

// Runs the whole registration once per test, on fresh heaps, so that each test sees the finished
// class table, the two global objects and the installed plug-ins.
class ClassRegistration : public ObjectRuntime {
protected:
    void SetUp() override {
        // Registration makes 'OBJC' itself.
        FreshMemory::SetUp();
        // The object runtime, host interface, kind tables and resource manager are set up before
        // RegisterClasses, which also installs the plug-ins and fills the table of creatable
        // kinds.
        InitObjectRuntime();
        BuildHostInterface();
        InitKindTables();
        ASSERT_EQ(InitResourceManager(), kNoError);
        // The text container class takes its chunk names from the
        // interpreter's tables.
        InstallScriptEngine();
        InitScriptTables();
        ::testing::internal::CaptureStderr();
        // What registration writes to stderr is captured and dropped, so it does not show in the
        // test output.
        RegisterClasses();
        ::testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        // The exit procedures run first, while the global objects are still set. Both globals are
        // then cleared before the base class ends its part, so neither keeps pointing at an object
        // of this test.
        RunExitProcedures();
        SetRootObject(nullptr);
        SetApplicationObject(nullptr);
        ObjectRuntime::TearDown();
    }
};

// Every built-in class in registration order, under its superclass, with
// the instance size of its 16-bit layout and of ours.
TEST_F(ClassRegistration, MakesEveryBuiltinClassInOrderWithItsSizes) {
    // The first size is compared with the table row and the second with the class record that
    // registration made, so a change to an instance layout has to be carried over here.
    struct Row {
        const char* code;
        const char* superclass;  // "" for the root
        uint16_t instanceBytes;  // the 16-bit layout's
        uint16_t instanceBytes64;
        bool isRegistered;
    };
    // Every superclass stands in an earlier row than its subclasses. The order matters because a
    // subclass does not see handlers added to its superclass later. Codes are case-sensitive: "LBL
    // " and "Lbl " are two classes, the second under the first.
    const Row rows[] = {
        {"OBJC", "", 44, 72, true},        {"EVTH", "OBJC", 56, 96, true},   {"WINH", "EVTH", 366, 424, true},
        {"REVH", "EVTH", 70, 112, true},    {"RWHD", "WINH", 375, 440, true},  {"WNCD", "RWHD", 375, 440, true},
        {"DGCD", "RWHD", 377, 448, true},   {"SBar", "REVH", 96, 152, true},   {"LBL ", "REVH", 90, 136, true},
        {"Lbl ", "LBL ", 90, 136, true},    {"FRAM", "REVH", 134, 192, true},  {"CFRM", "FRAM", 144, 216, true},
        {"TXTC", "OBJC", 44, 72, true},    {"VAR ", "OBJC", 52, 88, true},   {"CTXT", "OBJC", 828, 872, true},
        {"SCRP", "OBJC", 80, 144, true},    {"++++", "REVH", 94, 152, true},   {"Appl", "EVTH", 271, 256, true},
        {"STAK", "++++", 540, 640, true},   {"BKGD", "++++", 146, 216, true},  {"CRDH", "++++", 213, 272, true},
        {"COBJ", "++++", 116, 168, true},   {"+DEF", "COBJ", 142, 216, true},  {"BMAP", "REVH", 110, 160, true},
        {"MPEG", "REVH", 82, 128, true},    {"DYUV", "REVH", 80, 136, true},   {"STEF", "REVH", 104, 160, true},
        {"RLST", "REVH", 82, 136, true},    {"Pale", "OBJC", 60, 96, true},   {"TEHD", "REVH", 84, 136, true},
        {"EDIT", "TEHD", 88, 140, true},  {"ETEH", "TEHD", 96, 160, true},  {"MBOX", "ETEH", 96, 160, true},
        {"PSel", "REVH", 104, 160, true},  {"PTEH", "TEHD", 88, 144, true},  {"RMWH", "WINH", 422, 496, true},
        {"SFRM", "FRAM", 146, 208, true},
    };
    // Packs the characters with the first in the highest byte, so "OBJC" becomes 0x4F424A43. It
    // stops at the end of the text, so the root's missing superclass comes out as 0.
    auto code = [](const char* text) {
        uint32_t value = 0;
        for (int index = 0; index < 4 && text[index] != '\0'; ++index) value = value << 8 | static_cast<uint8_t>(text[index]);
        return value;
    };
    int32_t count = 0;
    const BuiltinClassRow* table = BuiltinClassRows(&count);
    // This has to stop the test on a mismatch: the loop below runs to the table's count and would
    // otherwise read past the end of the rows.
    ASSERT_EQ(count, static_cast<int32_t>(std::size(rows)));
    for (int32_t index = 0; index < count; ++index) {
        const Row& row = rows[index];
        SCOPED_TRACE(row.code);
        EXPECT_EQ(table[index].code, code(row.code));
        EXPECT_EQ(table[index].superclass, code(row.superclass));
        EXPECT_EQ(table[index].instanceBytes, row.instanceBytes);
        EXPECT_EQ(table[index].isRegistered, row.isRegistered);
        ClassRecord* record = LookUpClass(code(row.code));
        // A row marked as not registered must still be in the table but have no class record, so
        // the checks of the record are skipped for it.
        if (!row.isRegistered) {
            EXPECT_EQ(record, nullptr);
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->superclassCode, code(row.superclass));
        EXPECT_EQ(record->instanceSize, row.instanceBytes64);
    }
}

// A placeholder has no handlers of its own; a code without a row, or the
// root, makes none.
TEST_F(ClassRegistration, APlaceholderAnswersAsItsSuperclass) {
    ClassRecord* application = LookUpClass(FourCharCode("Appl"));
    ASSERT_NE(application, nullptr);
    // The application class brings no draw handler, so the lookup must end at the same handler as
    // for its superclass 'EVTH'.
    EXPECT_EQ(LookUpMethod(application, msgDraw), LookUpMethod(LookUpClass(FourCharCode("EVTH")), msgDraw));
    EXPECT_EQ(RegisterPlaceholderClass(FourCharCode("ZZZZ")), nullptr);
    EXPECT_EQ(RegisterPlaceholderClass(kRootClassCode), nullptr);
}

// The message window's strip class is made by nothing.
TEST_F(ClassRegistration, AClassNeverRegisteredIsNotFoundAndMakesNoObject) {
    EXPECT_EQ(LookUpClass(FourCharCode("STIP")), nullptr);
    // Sending to a class that cannot be found answers 0, so a caller gets no object and has to
    // check for that.
    EXPECT_EQ(SendToClassId(FourCharCode("STIP"), msgNew), 0);
}

// The text views, the message box and window, the paint selection and text
// and the item frame are made too: each answers with its own handlers.
TEST_F(ClassRegistration, TheClassesOnceLeftOutAnswerWithTheirOwnHandlers) {
    struct Row {
        const char* code;
        Selector selector;
    };
    // Each row pairs a class with a message that the root does not handle in the same way.
    const Row rows[] = {
        {"TEHD", msgSetTextFlags},      {"ETEH", msgSetLineProcedure}, {"MBOX", msgShowMessageLine},
        {"PSel", msgSelectPaintRect},   {"PTEH", msgPlaceAtAnchor},    {"RMWH", msgSetMessageContent},
        {"SFRM", msgSelectItem},
    };
    // Reads exactly four characters without looking for the end of the text, so each code here
    // must have all four. The casts to unsigned bytes keep a high character from spreading its
    // sign into the other bytes.
    auto code = [](const char* text) {
        return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
               static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 | static_cast<uint8_t>(text[3]);
    };
    ClassRecord* root = LookUpClass(kRootClassCode);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        ClassRecord* record = LookUpClass(code(row.code));
        ASSERT_NE(record, nullptr);
        // A class without a handler for the message would give the same answer as the root, so a
        // difference shows that one was put in below the root.
        EXPECT_NE(LookUpMethod(record, row.selector), LookUpMethod(root, row.selector));
    }
    // 'EDIT' has no handlers of its own yet: it answers as 'TEHD'.
    EXPECT_EQ(LookUpMethod(LookUpClass(FourCharCode("EDIT")), msgSetTextFlags),
              LookUpMethod(LookUpClass(FourCharCode("TEHD")), msgSetTextFlags));
}

TEST_F(ClassRegistration, AHandlerAddedToASuperclassLaterIsNotSeenByItsSubclasses) {
    ClassRecord* rectView = LookUpClass(FourCharCode("REVH"));
    ASSERT_NE(rectView, nullptr);
    // 'RLST' was made under 'REVH' during SetUp, before this handler is added. Its lookup still
    // ends where the root's does, so handlers must be added to a class before its subclasses are
    // created.
    ASSERT_TRUE(AddMethod(rectView, msgGetClassNumber, LogMessage));
    EXPECT_EQ(LookUpMethod(LookUpClass(FourCharCode("RLST")), msgGetClassNumber),
              LookUpMethod(LookUpClass(kRootClassCode), msgGetClassNumber));
}

TEST_F(ClassRegistration, MakesTheRootObjectAndTheApplicationObject) {
    // The asserts stop the test before ClassIdOf is called on a null object.
    ASSERT_NE(RootObject(), nullptr);
    EXPECT_EQ(ClassIdOf(RootObject()), kRootClassCode);
    ASSERT_NE(ApplicationObject(), nullptr);
    EXPECT_EQ(ClassIdOf(ApplicationObject()), kApplicationClassCode);
}

TEST_F(ClassRegistration, TheCreatableKindsStartWithThePaintLayerAndTakeTheNumberedPlugIns) {
    // The test libraries' classes carry no display name, so entry 0 stays alone.
    EXPECT_EQ(LayerKindCount(), 1);
    // Entry 0 is the paint layer, listed under the name "-"; kinds with a display name come after
    // it.
    EXPECT_EQ(PascalText(NameTableEntry(LayerKindTable(), 0)), "-");
    // The plug-ins were installed on the way.
    EXPECT_NE(LookUpClass(FourCharCode("TBAS")), nullptr);
}

// A part class record with its class number.
struct TestPartClass {
    // The class record must stay the first member: CreateClass answers a ClassRecord pointer,
    // which is cast to this type to reach the fields behind it.
    ClassRecord host;
    PartClassData part;
    int32_t classNumber;
};

// The receiver is the class record itself and not an instance, so the cast finds the number stored
// by MakePartClass.
QRV_METHOD(AnswerClassNumber) { return static_cast<TestPartClass*>(receiver)->classNumber; }

// Creates a class under the root whose record is large enough for the part data and the class
// number, then fills these in. Only the pointers to the names are stored, so the arrays must
// outlive the class. A null display name keeps the class out of the creatable kinds, and
// newDeleteMessages decides whether it gets new and delete message names.
ClassRecord* MakePartClass(const char (&code)[5], const uint8_t* scriptName, const uint8_t* displayName,
                           uint8_t newDeleteMessages, int32_t classNumber) {
    ClassRecord* record =
        CreateClass(FourCharCode(code), kRootClassCode, sizeof(TestPartClass), 4, sizeof(RootHeader));
    EXPECT_NE(record, nullptr);
    AddMethod(record, msgGetClassNumber, AnswerClassNumber);
    auto* part = reinterpret_cast<TestPartClass*>(record);
    part->part.scriptName = scriptName;
    part->part.displayName = displayName;
    part->part.newDeleteMessages = newDeleteMessages;
    part->classNumber = classNumber;
    return record;
}

// Uses the plain object runtime without RegisterClasses, so the classes made in the test are the
// ones that supply names, and the IDs can be foretold.
class SystemMessages : public ObjectRuntime {};

TEST_F(SystemMessages, HoldTheFixedNamesThenTheKindsThatAskThenNewStack) {
    // These are Pascal strings with the length in the first byte. They are static because the
    // class records keep pointers to them.
    static const uint8_t kButton[] = {6, 'b', 'u', 't', 't', 'o', 'n'};
    static const uint8_t kButtonDisplay[] = {6, 'B', 'u', 't', 't', 'o', 'n'};
    static const uint8_t kField[] = {5, 'f', 'i', 'e', 'l', 'd'};
    static const uint8_t kFieldDisplay[] = {5, 'F', 'i', 'e', 'l', 'd'};
    static const uint8_t kCard[] = {4, 'c', 'a', 'r', 'd'};
    static const uint8_t kBackground[] = {10, 'b', 'a', 'c', 'k', 'g', 'r', 'o', 'u', 'n', 'd'};
    InitKindTables();
    AddPluginClassName(kButton, MakePartClass("TBTN", kButton, kButtonDisplay, 1, 2500));
    // The 0 means that the field asks for no messages, while the button above passes 1. Both have
    // a display name and so count as creatable kinds.
    AddPluginClassName(kField, MakePartClass("TFLD", kField, kFieldDisplay, 0, 2501));
    MakePartClass("CRDH", kCard, nullptr, 1, 0);
    MakePartClass("BKGD", kBackground, nullptr, 0, 0);
    BuildLayerKindTable();
    // The three kinds are the paint layer, Button and Field; the card and the background have no
    // display name.
    ASSERT_EQ(LayerKindCount(), 3);
    // Comes after the classes are made and the kind table is built, as the names with new and
    // delete are derived from them.
    RegisterSystemMessages();

    // The order is part of the check: the position of a name is its ID, from 0 for arrowkey to 32
    // for unlock. A name put in between would shift all later IDs.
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
    // Each kind that asks takes two IDs in a row, new and then delete: the button gets 33 and 34,
    // the card 35 and 36.
    EXPECT_EQ(FindSystemMessageName(MakePascal("deletebutton")), 34);
    EXPECT_EQ(FindSystemMessageName(MakePascal("newcard")), 35);
    EXPECT_EQ(FindSystemMessageName(MakePascal("deletecard")), 36);
    EXPECT_EQ(FindSystemMessageName(MakePascal("newstack")), 37);
    // A name that was not registered answers -1, which cannot be mistaken for an ID, as these
    // start at 0.
    EXPECT_EQ(FindSystemMessageName(MakePascal("newfield")), -1);
    EXPECT_EQ(FindSystemMessageName(MakePascal("newbackground")), -1);
    EXPECT_EQ(FindSystemMessageName(MakePascal("deletestack")), -1);
    // 33 fixed names, two each for button and card, and newstack make 38.
    EXPECT_EQ(SystemMessageNameCount(), 38);
    // Adding a name that is there answers its ID.
    EXPECT_EQ(AddSystemMessageName(MakePascal("quit")), 25);
}

}  // namespace
