// tests/host/object_reference_services_test.cpp: reference texts read back
// as objects (a card field by ID, a word that names nothing), the reference
// an object writes of itself, and an object's content data carried as a
// script value both ways.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/bytes/byte_stream.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "graphics/ports/gdi_tracking.h"
#include "host/host_services.h"
#include "script/script.h"
#include "shell/views/views.h"
#include "stack/parts.h"
#include "tests/script/script_fixture.h"

namespace {

constexpr uint32_t kNoteClass = FourCharCode("NOTF");
constexpr uint32_t kCardClass = FourCharCode("CRDF");
constexpr char kStream[] = "abcde";

// Shared by the methods below, the services and the tests. SetUp makes both objects anew for each
// test and TearDown disposes of them.
ObjectHandle gCard = nullptr;
ObjectHandle gField = nullptr;

// The card holds one field, card-layer ID 3.
QRV_METHOD(CardPartById) {
    // A class of 0 accepts any part. The ID of a card-layer part arrives negated, so "card field
    // id 3" asks for -3, and any other ID gets 0.
    const bool anyClass = a1 == 0 || static_cast<uint32_t>(a1) == kNoteClass;
    return anyClass && a2 == -3 ? reinterpret_cast<intptr_t>(gField) : 0;
}

// The field writes its reference by ID when asked with flag 1.
QRV_METHOD(FieldIdReference) {
    // The caller's buffer in a2 is written only for flag 1; with another flag it stays as it was.
    if (a1 == 1) CToPascal("card field id 3", reinterpret_cast<uint8_t*>(a2));
    return 0;
}

QRV_METHOD(FieldWriteStream) {
    // a3 is the offset at which to start, and StreamWriteBytes moves the local copy forward. The
    // answer is the distance moved: starting at 0, five bytes give 5.
    int32_t at = static_cast<int32_t>(a3);
    StreamWriteBytes(reinterpret_cast<Handle>(a2), &at, 5, kStream, static_cast<int16_t>(a1));
    return at - a3;
}

// Keeps copies of the two byte ranges together with their offsets in the block, so a row can check
// the layout as well as the content, even after the block is gone.
struct StreamRead {
    std::string text;
    std::string stream;
    intptr_t textAt;
    intptr_t streamAt;
    bool operator==(const StreamRead&) const = default;
};
std::vector<StreamRead> gReads;
std::vector<intptr_t> gDataChanged;
QRV_METHOD(FieldReadStream) {
    auto block = reinterpret_cast<Handle>(a1);
    // With no block the pointer falls back to an empty text, which is valid only because offsets
    // and lengths are then 0.
    const auto* bytes = block != nullptr ? static_cast<const char*>(HandleData(block)) : "";
    gReads.push_back({std::string(bytes + a2, static_cast<size_t>(a3)), std::string(bytes + a4, static_cast<size_t>(a5)),
                      a2, a4});
    return 0;
}
QRV_METHOD(FieldSetDataChanged) {
    gDataChanged.push_back(a1);
    return 0;
}

class ObjectReferenceServices : public ScriptContext {
protected:
    void SetUp() override {
        ScriptContext::SetUp();
        InitKindTables();
        GraphicsStartup();
        ASSERT_NE(RegisterEventHandlerClass(), nullptr);
        ASSERT_NE(RegisterRectViewClass(), nullptr);
        ASSERT_NE(RegisterPartClass(), nullptr);
        ClassRecord* cardObject = RegisterCardObjectClass();
        ASSERT_NE(cardObject, nullptr);
        // The new class takes the record and instance sizes of its parent, so the card object
        // class has to be registered first. It adds methods but no fields.
        ClassRecord* note =
            CreateClass(kNoteClass, kCardObjectClassCode, cardObject->recordSize, 8, cardObject->instanceSize);
        ASSERT_NE(note, nullptr);
        AddMethod(note, msgGetIdReferenceText, FieldIdReference);
        AddMethod(note, msgWriteObjectStream, FieldWriteStream);
        AddMethod(note, msgReadObjectStream, FieldReadStream);
        AddMethod(note, msgSetDataChanged, FieldSetDataChanged);
        // Ties the word "field" to the test's class, so a reference text that uses the word can
        // lead to gField.
        ASSERT_GE(AddPluginClassName(Pascal("field").bytes, note), 0);
        gField = NewObject(kNoteClass);
        ASSERT_NE(gField, nullptr);
        ClassRecord* card = CreateClass(kCardClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgGetPartByID, CardPartById);
        gCard = NewObject(kCardClass);
        InstallStackServices(StackServices{.currentCard = [] { return gCard; }});
        gReads.clear();
        gDataChanged.clear();
    }
    void TearDown() override {
        // The service stops answering the card before the card is disposed of, so nothing can
        // fetch a dead object through it.
        InstallStackServices(StackServices{.currentCard = []() -> ObjectHandle { return nullptr; }});
        Send(gCard, msgDispose);
        Send(gField, msgDispose);
        gCard = gField = nullptr;
        ScriptContext::TearDown();
    }
    // The block holds just the characters, without a closing zero, so its size is the length of
    // the text. The caller has to free it.
    static Handle Bytes(const char* text) {
        Handle handle = AllocateHandle(static_cast<int32_t>(std::strlen(text)));
        std::memcpy(HandleData(handle), text, std::strlen(text));
        return handle;
    }
};

TEST_F(ObjectReferenceServices, AReferenceTextFindsItsObjectAndLeavesTheScannerWhereItWas) {
    // Gives the scanner a text of its own and a current token, so that the checks below can tell
    // whether reading a reference put both back.
    Scan("put 1 into x\r");
    const uint8_t* before = GetScanPointer();
    const int16_t tokenBefore = GetTokenType();

    ObjectHandle found = nullptr;
    // RunProtected answers 0 when nothing was raised, and otherwise the code of the failure.
    EXPECT_EQ(RunProtected([&] { found = ObjectFromReferenceText(Pascal("card field id 3").bytes); }), 0);
    EXPECT_EQ(found, gField);
    EXPECT_EQ(GetScanPointer(), before);
    EXPECT_EQ(GetTokenType(), tokenBefore);

    for (const char* text : {"frob", "card field id 4", ""}) {
        SCOPED_TRACE(text);
        // An unknown word, an ID the card does not hold and an empty text all raise 35. The
        // scanner must be restored on this way out too, not just after a success.
        EXPECT_EQ(RunProtected([&] { ObjectFromReferenceText(Pascal(text).bytes); }), 35);
        EXPECT_EQ(GetScanPointer(), before);
        EXPECT_EQ(GetTokenType(), tokenBefore);
    }
}

TEST_F(ObjectReferenceServices, AnObjectWritesItsReferenceOnlyThroughItsOwnHandler) {
    uint8_t text[256] = {0};
    ASSERT_TRUE(GetObjectReferenceText(gField, text));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "card field id 3");
    ObjectHandle found = nullptr;
    // The text just written is read back, so the two directions must agree on the form of a
    // reference.
    EXPECT_EQ(RunProtected([&] { found = ObjectFromReferenceText(text); }), 0);
    EXPECT_EQ(found, gField);

    // The length is set to 0 so that the last check can show that neither refused call wrote to
    // the buffer.
    text[0] = 0;
    EXPECT_FALSE(GetObjectReferenceText(nullptr, text));
    EXPECT_FALSE(GetObjectReferenceText(gCard, text)) << "the card has no handler of its own";
    EXPECT_EQ(text[0], 0);
}

TEST_F(ObjectReferenceServices, ContentDataBecomesTheSecondHandleOfATextValue) {
    ScriptValue value{};
    ASSERT_EQ(GetObjectDataValue(gField, &value), 0);
    EXPECT_EQ(value.type, kValueText);
    // The data goes in the companion handle alone; the text handle stays null.
    EXPECT_EQ(value.text.text, nullptr);
    ASSERT_NE(value.text.companion, nullptr);
    ASSERT_EQ(HandleSize(value.text.companion), 5);
    EXPECT_EQ(std::memcmp(HandleData(value.text.companion), kStream, 5), 0);
    // The handle belongs to the caller once the value is filled, so the test frees it.
    FreeHandle(value.text.companion);

    ScriptValue untouched{};
    // Set to integer 7 beforehand, so that a refused call that wrote to the value would show.
    untouched.type = kValueInteger;
    untouched.integer = 7;
    EXPECT_EQ(GetObjectDataValue(nullptr, &untouched), 26);
    // gCard has no method that writes a stream, and is refused with the same code 26 as a null
    // object.
    EXPECT_EQ(GetObjectDataValue(gCard, &untouched), 26);
    EXPECT_EQ(untouched.type, kValueInteger);
    EXPECT_EQ(untouched.integer, 7);
}

TEST_F(ObjectReferenceServices, SettingHandsTheTextAndTheDataToTheObjectAndMarksItChanged) {
    struct Row {
        const char* text;
        const char* second;
        StreamRead read;
    };
    // With both handles, the data starts at the text's length rounded up to a multiple of 8:
    // "hello" has 5 characters and its data begins at 8, and a text of 8 needs no padding. With
    // only one handle there is nothing to join, and both offsets are 0.
    const Row rows[] = {
        {"hello", "xyz", {"hello", "xyz", 0, 8}},  // joined: the text padded to 8
        {"12345678", "q", {"12345678", "q", 0, 8}},
        {"hi", nullptr, {"hi", "", 0, 0}},
        {nullptr, "data", {"", "data", 0, 0}},
        {nullptr, nullptr, {"", "", 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text != nullptr ? row.text : "(no text)");
        gReads.clear();
        gDataChanged.clear();
        ScriptValue value{};
        value.type = kValueText;
        value.text.text = row.text != nullptr ? Bytes(row.text) : nullptr;
        value.text.companion = row.second != nullptr ? Bytes(row.second) : nullptr;
        EXPECT_EQ(SetObjectDataValue(gField, &value), 0);
        // Comparing with a vector of one element also checks that the object is asked to read
        // exactly once for each value, even an empty one.
        EXPECT_EQ(gReads, std::vector<StreamRead>{row.read});
        EXPECT_EQ(gDataChanged, std::vector<intptr_t>{1});
        // Setting does not take over the handles: the caller still owns them and frees them here.
        if (value.text.text != nullptr) FreeHandle(value.text.text);
        if (value.text.companion != nullptr) FreeHandle(value.text.companion);
    }
    // A text value with both handles null is one the field accepts, as the last row shows, so 26
    // can only come from the object.
    ScriptValue value{};
    value.type = kValueText;
    EXPECT_EQ(SetObjectDataValue(nullptr, &value), 26);
    EXPECT_EQ(SetObjectDataValue(gCard, &value), 26);
}

}  // namespace
