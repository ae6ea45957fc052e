// tests/script/card_object_contents_test.cpp: a card object of a class that
// keeps its plain text in the base class takes a value into, after or
// before the whole text or a chunk of it, and gives a chunk of it back,
// with the engine's text container working on the chunks.
#include <gtest/gtest.h>

#include <string>

#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "graphics/ports/gdi_tracking.h"
#include "script/chunks/chunks.h"
#include "shell/views/views.h"
#include "stack/parts.h"
#include "tests/script/script_fixture.h"

namespace {

constexpr uint32_t kKeptClass = FourCharCode("KEPT");

class CardObjectContents : public ScriptContext {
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
        ClassRecord* kept =
            CreateClass(kKeptClass, kCardObjectClassCode, cardObject->recordSize, 4, cardObject->instanceSize);
        ASSERT_NE(kept, nullptr);
        PartClassDataOf(kept)->noTextContents = 0;
        object_ = NewObject(kKeptClass);
        ASSERT_NE(object_, nullptr);
    }
    void TearDown() override {
        Send(object_, msgDispose);
        ScriptContext::TearDown();
    }

    intptr_t Put(const std::string& text, int16_t mode, Handle chunks) {
        ScriptValue value = TextValue(text);
        const intptr_t answer = Send(object_, msgPutContents, mode, chunks, &value);
        DisposeValue(&value);
        return answer;
    }
    // The chunk's text, or "(refused)".
    std::string Get(Handle chunks) {
        ScriptValue value;
        InitValue(&value);
        if (Send(object_, msgGetContents, chunks, &value) == 0) return "(refused)";
        const std::string text = HandleText(value.text.text);
        DisposeValue(&value);
        return text;
    }
    std::string Contents() { return Get(nullptr); }

    ObjectHandle object_ = nullptr;
};

TEST_F(CardObjectContents, AValueGoesIntoAfterOrBeforeTheChunkItNames) {
    struct Row {
        const char* start;
        const char* word;
        int32_t number;
        int16_t mode;
        const char* result;
    };
    const Row rows[] = {
        {"alpha beta gamma", "word", 2, kPutInto, "alpha Z gamma"},
        {"alpha beta gamma", "word", 2, kPutAfter, "alpha betaZ gamma"},
        {"alpha beta gamma", "word", 2, kPutBefore, "alpha Zbeta gamma"},
        {"a,b", "item", 4, kPutInto, "a,b,,Z"},  // the missing items are made
        {"a\rb", "line", 1, kPutInto, "Z\rb"},
        {"abc", "char", 2, kPutInto, "aZc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.word) + " " + std::to_string(row.number) + " mode " + std::to_string(row.mode));
        ASSERT_EQ(Put(row.start, kPutInto, nullptr), 1);
        EXPECT_EQ(Put("Z", row.mode, ListOf({Chunk(row.word, row.number)})), 1);
        EXPECT_EQ(Contents(), row.result);
    }
    // The whole text still takes the value as it did.
    EXPECT_EQ(Put("new", kPutInto, ListOf({})), 1);
    EXPECT_EQ(Put("!", kPutAfter, nullptr), 1);
    EXPECT_EQ(Contents(), "new!");
}

TEST_F(CardObjectContents, AChunkOfTheTextIsGivenBackAndTheTextStaysWhole) {
    ASSERT_EQ(Put("one two\rthree,four", kPutInto, nullptr), 1);
    EXPECT_EQ(Get(ListOf({Chunk("word", 2)})), "two");
    EXPECT_EQ(Get(ListOf({Chunk("line", 2)})), "three,four");
    EXPECT_EQ(Get(ListOf({Chunk("item", 2), Chunk("line", 2)})), "four");
    EXPECT_EQ(Get(ListOf({Chunk("word", 9)})), "");
    EXPECT_EQ(Contents(), "one two\rthree,four") << "taking a chunk changes nothing";
}

}  // namespace
