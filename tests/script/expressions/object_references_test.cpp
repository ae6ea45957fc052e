// tests/script/expressions/object_references_test.cpp: objects named in expressions on
// a small set of part classes: card objects of a text class and of a class
// that keeps no text, reached as the frame's target or through a variable
// that holds a reference, and object descriptions with a bad number.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "graphics/ports/gdi_tracking.h"
#include "script/script.h"
#include "shell/views/views.h"
#include "stack/navigation.h"
#include "stack/parts.h"
#include "tests/script/script_fixture.h"

namespace {

constexpr uint32_t kNoteClass = FourCharCode("NOTE");     // keeps text
constexpr uint32_t kPictureClass = FourCharCode("PICO");  // keeps none

const char kNoteText[] = "hello world";

// Answers a request for contents: a2 is the address of the value to fill, and a1 is a chunk list
// or null. The size leaves out the closing zero byte of the C string.
QRV_METHOD(NoteGetContents) {
    auto* out = reinterpret_cast<ScriptValue*>(a2);
    SetValueTextHandles(HandleFromBytes(reinterpret_cast<const uint8_t*>(kNoteText), sizeof kNoteText - 1), nullptr,
                        nullptr, out, true);
    // A container takes the chunk it is asked for itself.
    auto chunkList = reinterpret_cast<Handle>(a1);
    // Without a chunk the whole text is the answer. With one, the value is narrowed in place, and
    // a chunk that cannot be taken makes the method answer 0, as if it had not handled the
    // request.
    return chunkList == nullptr || NarrowValueToChunk(out, chunkList) ? 1 : 0;
}

// Property names arrive interned, so comparing two numbers compares two names. Answering 0 for
// other names is what leads to error 39 in the tests.
QRV_METHOD(NoteGetProperty) {
    if (a1 != InternObjectPropertyName(Pascal("forecolor").bytes)) return 0;
    // The two answers show which form of the property was asked for: the plain form gives 42 and
    // the long form gives 1, so the way a2 is passed on can be checked from script text.
    SetAccumulatorInteger(a2 >= 0 ? 1 : 42);
    return 1;
}

// Takes its name as a Pascal string instead of an interned number, which lets a script use a
// property whose name was not interned beforehand.
QRV_METHOD(NoteGetUserProperty) {
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    if (std::string(reinterpret_cast<const char*>(name + 1), name[0]) != "mood") return 0;
    SetAccumulatorPascal(Pascal("calm").bytes);
    return 1;
}

// The picture's answer when asked whether it is empty. Tests set it before they evaluate, since it
// keeps its value from one test to the next.
int gPictureEmpty = 0;

// A card that holds one object: the note, card-layer ID 3.
ObjectHandle gCard = nullptr;
// The object the card's lookups hand out. It is the fixture's own note, so it is disposed of there
// and not together with the card.
ObjectHandle gCardNote = nullptr;
// A class of 0 accepts any class. The card layer is carried in the sign of the ID: "card button id
// 3" arrives as -3 and finds the note, while ID 4 arrives as -4 and finds nothing.
QRV_METHOD(CardPartById) {
    const bool anyClass = a1 == 0 || static_cast<uint32_t>(a1) == kNoteClass;
    return anyClass && a2 == -3 ? reinterpret_cast<intptr_t>(gCardNote) : 0;
}
// The note is also card button 1, the last one, and card button "greeting".
QRV_METHOD(CardPartByNumber) {
    // Here a1 is the layer, a2 the class and a3 the number, with -1 standing for the last object.
    // "background button 1" fails on the layer, and "card button 2" on the number.
    const bool anyClass = a2 == 0 || static_cast<uint32_t>(a2) == kNoteClass;
    return anyClass && a1 == 1 && (a3 == 1 || a3 == -1) ? reinterpret_cast<intptr_t>(gCardNote) : 0;
}
// The name arrives in a3 as a Pascal string and is compared exactly, and a1 must be the card
// layer.
QRV_METHOD(CardPartByName) {
    const auto* name = reinterpret_cast<const uint8_t*>(a3);
    const bool named = std::string(reinterpret_cast<const char*>(name + 1), name[0]) == "greeting";
    return a1 == 1 && named ? reinterpret_cast<intptr_t>(gCardNote) : 0;
}
QRV_METHOD(PictureIsEmpty) { return gPictureEmpty; }

class ObjectReferences : public ScriptContext {
protected:
    void SetUp() override {
        ScriptContext::SetUp();
        // The tables are set up before the plug-in names are added to them further down.
        InitKindTables();
        GraphicsStartup();
        ASSERT_NE(RegisterEventHandlerClass(), nullptr);
        ASSERT_NE(RegisterRectViewClass(), nullptr);
        ASSERT_NE(RegisterPartClass(), nullptr);
        ClassRecord* cardObject = RegisterCardObjectClass();
        ASSERT_NE(cardObject, nullptr);
        // The sizes are taken from the card object class, so the records and instances of the new
        // class have room for what it inherits.
        ClassRecord* note = CreateClass(kNoteClass, kCardObjectClassCode, cardObject->recordSize, 4,
                                        cardObject->instanceSize);
        ASSERT_NE(note, nullptr);
        AddMethod(note, msgGetContents, NoteGetContents);
        // Tells the evaluator that this class can give its contents as text; the picture class
        // sets the same flag the other way.
        PartClassDataOf(note)->noTextContents = 0;
        // Makes the card the default layer for this kind, so "button 1" without a layer word means
        // a card button. The picture class is left without it and defaults to the background.
        PartClassDataOf(note)->createdOnCard = 1;
        AddMethod(note, msgGetProperty, NoteGetProperty);
        AddMethod(note, msgGetUserProperty, NoteGetUserProperty);
        ClassRecord* picture = CreateClass(kPictureClass, kCardObjectClassCode, cardObject->recordSize, 4,
                                           cardObject->instanceSize);
        ASSERT_NE(picture, nullptr);
        AddMethod(picture, msgIsEmpty, PictureIsEmpty);
        PartClassDataOf(picture)->noTextContents = 1;
        // In scripts the note class goes by the word "button", so wherever a test line says
        // "button" it reaches the note.
        ASSERT_GE(AddPluginClassName(Pascal("button").bytes, note), 0);
        ASSERT_GE(AddPluginClassName(Pascal("picture").bytes, picture), 0);
        note_ = NewObject(kNoteClass);
        picture_ = NewObject(kPictureClass);
        ASSERT_NE(note_, nullptr);
        ASSERT_NE(picture_, nullptr);
        // A bare class on the root that answers three lookups and nothing else: enough of a card
        // for references to be resolved on it.
        ClassRecord* card = CreateClass(FourCharCode("CRDT"), kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgGetPartByID, CardPartById);
        AddMethod(card, msgGetPartByNumber, CardPartByNumber);
        AddMethod(card, msgGetPartByName, CardPartByName);
        gCard = NewObject(FourCharCode("CRDT"));
        gCardNote = note_;
        // The lambda captures nothing and reads the card from a global, which is why the card is
        // not a member of the fixture.
        InstallStackServices(StackServices{.currentCard = [] { return gCard; }});
    }
    void TearDown() override {
        // The service must stop handing out the card before the card is disposed of on the next
        // line.
        InstallStackServices(StackServices{.currentCard = []() -> ObjectHandle { return nullptr; }});
        Send(gCard, msgDispose);
        gCard = nullptr;
        // Clears the reference in the handler's frame while the objects still exist, so the frame
        // does not go on naming a disposed object. The base class is torn down last because this
        // step still needs its frame.
        SetTarget(nullptr);
        Send(note_, msgDispose);
        Send(picture_, msgDispose);
        ScriptContext::TearDown();
    }

    // Puts a reference to the object into the running handler's frame, where "target" is looked
    // up. Null leaves the frame without a target.
    static void SetTarget(ObjectHandle object) {
        auto* frame = static_cast<HandlerFrame*>(CurrentHandlerFrame()->data);
        MakeObjectRef(object, frame->target);
    }

    // The error raised, or the value's text.
    std::string Evaluate(const std::string& source, bool boolean = false) {
        Scan(source + "\r");
        uint8_t answer = 0;
        // The Boolean form goes through a different entry point, which answers directly; the plain
        // form leaves its value in the accumulator. That is why the two results are fetched
        // differently below.
        const int16_t code = RunProtected([&] {
            if (boolean) {
                answer = EvaluateBoolean();
            } else {
                EvaluateExpression();
            }
        });
        if (code != 0) {
            ResetEvaluatorStorage();
            // Errors come back as text, so a test can compare a failure and a value in the same
            // way.
            return "error " + std::to_string(code);
        }
        if (boolean) return answer != 0 ? "true" : "false";
        PascalString text;
        ScriptValue copy;
        InitValue(&copy);
        CopyValue(GetAccumulatorValue(), &copy, false);
        ValueToPascalLimited(&copy, text, 255);
        DisposeValue(&copy);
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }

    ObjectHandle note_ = nullptr;
    ObjectHandle picture_ = nullptr;
};

TEST_F(ObjectReferences, ATargetOfTextGivesItsContents) {
    // No target has been set yet, so the word names no object.
    EXPECT_EQ(Evaluate("target"), "error 35");
    SetTarget(note_);
    EXPECT_EQ(Evaluate("target"), "hello world");
    // The chunk is taken from the note's contents, "hello world", before the "!" is joined on.
    EXPECT_EQ(Evaluate("word 2 of target & \"!\""), "world!");
    EXPECT_EQ(Evaluate("\"lo w\" is in target"), "true");
    // "the target" is the object's name, not its contents.
    HeaderOf(note_)->kind = kPartKindCardObject;
    // The kind, number and name set here are what the description of the object is made from, and
    // the target is set again after them so that its reference is made from the changed object.
    HeaderOf(note_)->objectNumber = -4;
    Send(note_, msgSetName, reinterpret_cast<intptr_t>(Pascal("Greeting").bytes));
    SetTarget(note_);
    EXPECT_EQ(Evaluate("the target"), "card object \"Greeting\"");
}

TEST_F(ObjectReferences, PropertiesOfObjects) {
    InternObjectPropertyName(Pascal("forecolor").bytes);
    // Interned so that the scanner knows it as a property, although the note does not answer it;
    // the expected 39 therefore comes from the object and not from an unknown word.
    InternObjectPropertyName(Pascal("textstyle").bytes);
    EXPECT_EQ(Evaluate("the forecolor of target"), "error 35");
    SetTarget(note_);
    // "of" takes just the target as its operand, so this is 42 + 1. Had it taken target + 1, there
    // would be no object to ask.
    EXPECT_EQ(Evaluate("the forecolor of target + 1"), "43");
    EXPECT_EQ(Evaluate("forecolor of target"), "42");
    EXPECT_EQ(Evaluate("the long forecolor of target"), "1");
    // The property's value is an integer, but a chunk reads its text: the first character of "42".
    EXPECT_EQ(Evaluate("char 1 of the forecolor of target"), "4");
    EXPECT_EQ(Evaluate("the textstyle of target"), "error 39");
    EXPECT_EQ(Evaluate("the mood of target && \"sea\""), "calm sea");
    EXPECT_EQ(Evaluate("the weather of target"), "error 39");
    // A property word without "of" is a variable.
    EXPECT_EQ(Evaluate("forecolor"), "forecolor");
}

// The picture keeps no text, so using it as a value is an error. In a Boolean context it is asked
// whether it is empty instead: a picture that is not empty counts as true, and an empty one still
// ends in an error.
TEST_F(ObjectReferences, AnObjectWithoutTextIsErrorFortyOneOutsideABooleanContext) {
    SetTarget(picture_);
    EXPECT_EQ(Evaluate("target"), "error 41");
    gPictureEmpty = 0;
    EXPECT_EQ(Evaluate("target", true), "true");
    gPictureEmpty = 1;
    EXPECT_EQ(Evaluate("target", true), "error 10");
    // A command that opens the record takes one such object, not two.
    gPictureEmpty = 0;
    // While the record is open, one object without text evaluates to empty text and its class is
    // noted in the record, for the command to pick up afterwards.
    OpenObjectValueRecord();
    EXPECT_EQ(Evaluate("target"), "");
    uint8_t classFlag = 0;
    uint32_t classCode = 0;
    EXPECT_TRUE(TakeObjectValueRecord(&classFlag, &classCode));
    EXPECT_EQ(classCode, kPictureClass);
    // Taking the record above ended it, so it has to be opened again for the second case.
    OpenObjectValueRecord();
    EXPECT_EQ(Evaluate("target & target"), "error 41");
    // The failed evaluation leaves the record open. Taking it with null pointers closes it without
    // asking for its contents, so later evaluations do not find it.
    TakeObjectValueRecord(nullptr, nullptr);
}

TEST_F(ObjectReferences, AVariableHoldingAReferenceServesAsTheObject) {
    SetTarget(note_);
    ScriptValue value;
    InitValue(&value);
    // The variable holds plain text. It becomes an object when the parser reads that text as a
    // reference of its own.
    SetValuePascalText(Pascal("the target").bytes, &value, false);
    ASSERT_EQ(SetLocalVariable(Pascal("x").bytes, nullptr, kPutInto, &value), kVariablePut);
    DisposeValue(&value);
    Scan("x\r");
    ObjectHandle object = nullptr;
    // This parser raises an error when it finds no object, so it needs the protected call;
    // ParseObjectReference answers null instead.
    EXPECT_EQ(RunProtected([&] { object = ParseRequiredObject(0); }), 0);
    EXPECT_EQ(object, note_);
    // Reading the variable's text must not disturb the line being scanned: the scanner now stands
    // just after "x".
    EXPECT_EQ(GetTokenType(), kTokenLineEnd);
    // A reference to an object of the current card.
    SetValuePascalText(Pascal("card button id 3").bytes, &value, false);
    ASSERT_EQ(SetLocalVariable(Pascal("y").bytes, nullptr, kPutInto, &value), kVariablePut);
    DisposeValue(&value);
    Scan("y\r");
    EXPECT_EQ(ParseObjectReference(), note_);
    EXPECT_EQ(Evaluate("word 1 of card button id 3"), "hello");
    EXPECT_EQ(Evaluate("card button id 4"), "error 35");
    // By number, ordinal and name, through a variable too.
    SetValuePascalText(Pascal("card button 1").bytes, &value, false);
    ASSERT_EQ(SetLocalVariable(Pascal("z").bytes, nullptr, kPutInto, &value), kVariablePut);
    DisposeValue(&value);
    Scan("z\r");
    EXPECT_EQ(ParseObjectReference(), note_);
    EXPECT_EQ(Evaluate("word 2 of card button 1"), "world");
    // "last" reaches the card's lookup as number -1, which the note answers to as well as to 1.
    EXPECT_EQ(Evaluate("word 1 of the last card button"), "hello");
    EXPECT_EQ(Evaluate("word 1 of card button \"greeting\""), "hello");
    EXPECT_EQ(Evaluate("card button 2"), "error 35");
    EXPECT_EQ(Evaluate("background button 1"), "error 35");
    InternObjectPropertyName(Pascal("forecolor").bytes);
    // The object of a property may be a variable too: "y" still holds "card button id 3".
    EXPECT_EQ(Evaluate("the forecolor of y"), "42");
    // Text that names nothing is no object.
    Scan("\"nothing here\"\r");
    EXPECT_EQ(ParseObjectReference(), nullptr);
    // A failed attempt leaves the literal as the current token, so the caller can still read it as
    // an ordinary value.
    EXPECT_EQ(GetTokenType(), kTokenString);
    Scan("\"nothing here\"\r");
    EXPECT_EQ(RunProtected([&] { ParseRequiredObject(0); }), 35);
}

TEST_F(ObjectReferences, NumbersAndIdsMustBePositive) {
    EXPECT_EQ(Evaluate("button 0"), "error 62");
    // The number is read as an operand with its sign, so -2 gets as far as the check and is
    // refused there.
    EXPECT_EQ(Evaluate("card button -2"), "error 62");
    EXPECT_EQ(Evaluate("button id 0"), "error 62");
    EXPECT_EQ(Evaluate("deref \"x\""), "error 113");
    // Each button's number is read as an operand that may name a button.
    std::string buttons;
    for (int i = 0; i < 5000; ++i) buttons += "button ";
    EXPECT_EQ(Evaluate(buttons + "1"), "error 85");
    ObjectDescription description;
    ClearObjectDescription(description);
    // The words fill separate fields: "third" the number 3, "background" the layer 0, and
    // "picture" the class.
    Scan("the third background picture\r");
    EXPECT_EQ(ParsePartDescription(description), kDescriptionRead);
    EXPECT_EQ(description.part.objectValue, 3);
    EXPECT_EQ(description.part.cardLayer, 0);
    EXPECT_EQ(description.part.classCode, kPictureClass);
    ClearObjectDescription(description);
    // One phrase fills two halves of the description: the button goes into the part, and the card
    // and stack after "of" go into the destination. Each place has its own way of selecting, here
    // by name, by number and by name.
    Scan("button \"OK\" of card 3 of stack \"Home\"\r");
    EXPECT_EQ(ParsePartDescription(description), kDescriptionRead);
    EXPECT_EQ(description.part.objectKind, kSelectByName);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(description.part.objectName + 1),
                          description.part.objectName[0]),
              "OK");
    EXPECT_EQ(description.go.cardKind, kSelectByNumber);
    EXPECT_EQ(description.go.cardValue, 3);
    EXPECT_EQ(description.go.stackKind, kSelectByName);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(description.go.stackName + 1), description.go.stackName[0]),
              "Home");
}

TEST_F(ObjectReferences, AKindWithoutALayerWordIsOnItsClasssDefaultLayer) {
    // The button class is made on the card, the picture class on the background.
    struct Case {
        const char* source;
        uint32_t classCode;
        uint8_t cardLayer;
    };
    // A layer word overrides the default of the class: "picture 2" is on the background but "card
    // picture 2" is on the card. "object" names no class, so its code is 0, and its default layer
    // is the card.
    const Case cases[] = {
        {"button 1", kNoteClass, 1},
        {"card button 1", kNoteClass, 1},
        {"background button 1", kNoteClass, 0},
        {"picture 2", kPictureClass, 0},
        {"the last picture", kPictureClass, 0},
        {"card picture 2", kPictureClass, 1},
        {"object 1", 0, 1},
        {"background object 1", 0, 0},
    };
    for (const Case& c : cases) {
        ObjectDescription description;
        // The description is cleared for each case, so a layer or class left by the previous one
        // cannot make this one pass.
        ClearObjectDescription(description);
        Scan(std::string(c.source) + "\r");
        EXPECT_EQ(ParsePartDescription(description), kDescriptionRead) << c.source;
        EXPECT_EQ(description.part.classCode, c.classCode) << c.source;
        EXPECT_EQ(description.part.cardLayer, c.cardLayer) << c.source;
    }
}

TEST_F(ObjectReferences, AnObjectsScriptIsWhereAPlugInsEvaluationRuns) {
    InstallScriptEngine();
    ObjectHandle part = NewObject(kPartClassCode);
    ASSERT_NE(part, nullptr);
    auto* frame = static_cast<HandlerFrame*>(CurrentHandlerFrame()->data);
    ObjectHandle before = frame->currentScript;
    // Entering a script answers the one that was current before, so the caller can put it back
    // later.
    EXPECT_EQ(EnterObjectScript(part), before);
    // The part was just created, and after the call above it has a script to run in.
    ASSERT_NE(PartOf(part)->script, nullptr);
    EXPECT_EQ(frame->currentScript, PartOf(part)->script);
    // Entering does not undo itself. The earlier script is put back here so that the next check
    // starts from a known state.
    frame->currentScript = before;
    Scan("1 +\r");
    // The missing operand comes back as the error number 6 and is not raised, so no protected call
    // is needed. The current script must be restored on this failing path as well.
    EXPECT_EQ(EvaluateExpressionInObject(part), 6);
    EXPECT_EQ(frame->currentScript, before);
    Send(part, msgDispose);
}

TEST_F(ObjectReferences, CardPhrases) {
    GoDestination go;
    ClearGoDestination(go);
    Scan("next\r");
    // The answers tell the phrases apart: 1 for these card phrases, 2 when a background is named
    // with the card, and 3 for a stack alone.
    EXPECT_EQ(ParseCardBackgroundPhrases(go, false, false, false), 1);
    EXPECT_EQ(go.cardKind, kSelectNext);
    ClearGoDestination(go);
    // The stack's name has no quotes, and both words up to the end of the line are taken as one
    // name.
    Scan("stack My Stack\r");
    EXPECT_EQ(ParseCardBackgroundPhrases(go, false, false, false), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(go.stackName + 1), go.stackName[0]), "My Stack");
    ClearGoDestination(go);
    Scan("last card of background 2\r");
    EXPECT_EQ(ParseCardBackgroundPhrases(go, false, false, false), 2);
    EXPECT_EQ(go.cardKind, kSelectLast);
    EXPECT_EQ(go.backgroundKind, kSelectByNumber);
    EXPECT_EQ(go.backgroundValue, 2);
    // "recent card" names the card shown before the current one in the
    // player's recent cards.
    ResetRecentCardList();
    ClearGoDestination(go);
    Scan("recent card\r");
    EXPECT_EQ(ParseCardBackgroundPhrases(go, false, false, false), 1);
    EXPECT_EQ(go.cardKind, kSelectById);
    // With an empty list there is no earlier card, and the destination gets the ID -1.
    EXPECT_EQ(go.cardValue, -1);
    // The cards are shown in this order in stack 2, so 99 is the current one and 88 the one before
    // it. The stack's ID comes back with the card's, because a recent card may belong to another
    // stack.
    for (int32_t id : {77, 88, 99}) AddRecentCard(2, id);
    ClearGoDestination(go);
    Scan("recent card\r");
    EXPECT_EQ(ParseCardBackgroundPhrases(go, false, false, false), 1);
    EXPECT_EQ(go.cardValue, 88);
    EXPECT_EQ(go.stackKind, kSelectById);
    EXPECT_EQ(go.stackValue, 2);
    // The list outlives this test, so it is emptied again for those that follow.
    ResetRecentCardList();
}

}  // namespace

TEST_F(ObjectReferences, MeIsTheOwnerOfTheScriptWhereTheSearchStarts) {
    InstallScriptEngine();
    InternObjectPropertyName(Pascal("forecolor").bytes);
    auto* frame = static_cast<HandlerFrame*>(CurrentHandlerFrame()->data);
    ObjectHandle before = frame->currentScript;
    // Without a current script "me" has no owner to stand for, so both the plain word and a
    // property of it end with error 35.
    frame->currentScript = nullptr;
    EXPECT_EQ(Evaluate("me"), "error 35");
    EXPECT_EQ(Evaluate("the forecolor of me"), "error 35");
    // From here on "me" is the note, though no target was set: it follows the current script and
    // not the frame's target.
    EnterObjectScript(note_);
    EXPECT_EQ(Evaluate("me"), kNoteText);
    EXPECT_EQ(Evaluate("the forecolor of me"), "42");
    EXPECT_EQ(Evaluate("word 2 of me"), "world");
    EnterObjectScript(picture_);
    // The object is found this time, but the picture has no method that answers this property, so
    // the error is 39 and not 35.
    EXPECT_EQ(Evaluate("the forecolor of me"), "error 39");
    // The scripts entered above belong to objects that the fixture disposes of next, so the frame
    // must not go on pointing at them.
    frame->currentScript = before;
}
