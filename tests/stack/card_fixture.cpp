/*
 * Builds stacks, cards and card objects for tests, partly through messages and partly by writing
 * their fields directly. SetUp must have registered the button and field classes before AddObject
 * can make either. A test makes a stack, whose id lists are filled before its cards exist, then
 * makes cards by those ids and hangs objects on them. Reload reads a card back through a second
 * object, so a test can compare what reached the store with what is in memory.
 */
#include "tests/stack/card_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The length byte stands in a literal of its own because a hex escape takes in the hex digits that
// follow: "\x06button" would read the b as part of the number.
const uint8_t kButtonName[] = "\x06" "button";
const uint8_t kFieldName[] = "\x05" "field";

// The field's plain text is its contents; no text empties them.
QRV_METHOD(ReadTextContents) {
    auto object = static_cast<ObjectHandle>(receiver);
    auto block = reinterpret_cast<Handle>(a1);
    // A null block counts as length 0 whatever a3 says, so the contents end up empty and the copy
    // is skipped.
    auto length = static_cast<int32_t>(block != nullptr ? a3 : 0);
    Handle contents = CardObjectOf(object)->contents;
    if (contents == nullptr) {
        contents = AllocateHandle(0);
        CardObjectOf(object)->contents = contents;
    }
    if (contents == nullptr || ResizeHandle(contents, length) != 0) return 0;
    // The data pointers are fetched after the resize, so neither can be left over from before it.
    if (length > 0) std::memcpy(HandleData(contents), static_cast<const uint8_t*>(HandleData(block)) + a2, static_cast<size_t>(length));
    return 0;
}

// Dereferences the superclass record unchecked, so that class must already be registered. The
// script name is kept as a pointer and has to outlive the class.
ClassRecord* MakeObjectClass(uint32_t code, const uint8_t* scriptName, bool textContents) {
    ClassRecord* record =
        CreateClass(code, kCardObjectClassCode, LookUpClass(kCardObjectClassCode)->recordSize, 4, sizeof(CardObject));
    if (record == nullptr) return nullptr;
    PartClassDataOf(record)->scriptName = scriptName;
    PartClassDataOf(record)->noTextContents = textContents ? 0 : 1;
    if (textContents && !AddMethod(record, msgReadTextContents, ReadTextContents)) return nullptr;
    return record;
}

}  // namespace

void CardTest::SetUp() {
    DocumentTest::SetUp();
    ASSERT_NE(MakeObjectClass(kButtonClass, kButtonName, false), nullptr);
    ASSERT_NE(MakeObjectClass(kTextFieldClass, kFieldName, true), nullptr);
    InstallCardClassServices();
}

ObjectHandle CardTest::NewStackWithCards(const std::vector<int32_t>& cardIds, int32_t backgroundId) {
    ObjectHandle stack = NewOpenStack();
    SetBackgroundIds(stack, {backgroundId});
    Handle list = StackOf(stack)->cardIDs;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so needs a void
    // function.
    EXPECT_EQ(ResizeHandle(list, static_cast<int32_t>(cardIds.size() * sizeof(int32_t))), 0);
    std::memcpy(HandleData(list), cardIds.data(), cardIds.size() * sizeof(int32_t));
    StackOf(stack)->cardCount = static_cast<int32_t>(cardIds.size());
    ObjectHandle background = NewBackground(stack, backgroundId);
    Handle ids = BackgroundOf(background)->cardIDs;
    EXPECT_EQ(ResizeHandle(ids, static_cast<int32_t>(cardIds.size() * sizeof(int32_t))), 0);
    std::memcpy(HandleData(ids), cardIds.data(), cardIds.size() * sizeof(int32_t));
    BackgroundOf(background)->cardCount = static_cast<int32_t>(cardIds.size());
    Send(background, msgMarkModified);
    return stack;
}

ObjectHandle CardTest::NewCardOf(ObjectHandle stack, int32_t id, ObjectHandle background) {
    ObjectHandle card = NewCard(stack, id);
    EXPECT_NE(card, nullptr);
    owned_.push_back(card);
    if (background != nullptr) {
        // The pointer and the id name the same background and have to be set together.
        CardOf(card)->background = background;
        CardOf(card)->backgroundID = static_cast<uint32_t>(HeaderOf(background)->id);
        RectViewOf(card)->bounds = RectViewOf(background)->bounds;
        CardOf(card)->numberInBackground = static_cast<int32_t>(Send(background, msgGetNumberOf, card));
    }
    Send(card, msgMarkModified);
    return card;
}

ObjectHandle CardTest::AddObject(ObjectHandle owner, uint32_t classCode, int16_t id, const std::string& name,
                                 const std::string& text) {
    bool onCard = IsKindOf(owner, kCardClassCode);
    Handle layers = onCard ? CardOf(owner)->layers : BackgroundOf(owner)->layers;
    // A reference, so the increment below changes the owner's own count.
    int16_t& count = onCard ? CardOf(owner)->objectCount : BackgroundOf(owner)->objectCount;
    ObjectHandle object = NewObject(classCode);
    EXPECT_NE(object, nullptr);
    // The sign tells the layer: id 3 becomes -3 on a card and stays 3 on a background.
    HeaderOf(object)->objectNumber = static_cast<int16_t>(onCard ? -id : id);
    HeaderOf(object)->stackNumber = HeaderOf(owner)->stackNumber;
    HeaderOf(object)->id = onCard ? HeaderOf(owner)->id : 0;
    EventHandlerOf(object)->owner = onCard ? owner : nullptr;
    RectViewOf(object)->bounds = CoordRect{10, 10, 30, static_cast<int16_t>(40 + id)};
    if (!name.empty()) Send(object, msgSetName, Pascal(name).data());
    if (!text.empty()) SetText(object, text);
    // Objects start at index 1, so the list needs one entry more than there are objects. With a
    // count of 0 it grows to two entries and the object goes into index 1.
    EXPECT_EQ(ResizeHandle(layers, static_cast<int32_t>((count + 2) * sizeof(ObjectHandle))), 0);
    ++count;
    static_cast<ObjectHandle*>(HandleData(layers))[count] = object;
    Send(owner, msgMarkModified);
    return object;
}

std::string CardTest::TextOf(ObjectHandle object) {
    Handle contents = CardObjectOf(object)->contents;
    if (contents == nullptr) return "";
    return std::string(static_cast<const char*>(HandleData(contents)), static_cast<size_t>(HandleSize(contents)));
}

void CardTest::SetText(ObjectHandle object, const std::string& text) {
    Handle contents = CardObjectOf(object)->contents;
    if (contents == nullptr) {
        contents = AllocateHandle(0);
        CardObjectOf(object)->contents = contents;
    }
    ASSERT_EQ(ResizeHandle(contents, static_cast<int32_t>(text.size())), 0);
    if (!text.empty()) std::memcpy(HandleData(contents), text.data(), text.size());
    // The bytes were written past the object's own methods, so the change has to be reported by
    // hand.
    Send(object, msgSetDataChanged, 1);
}

ObjectHandle CardTest::Reload(ObjectHandle stack, int32_t id) {
    ObjectHandle card = NewCard(stack, id);
    EXPECT_NE(card, nullptr);
    owned_.push_back(card);
    EXPECT_EQ(Send(card, msgLoad, StackOf(stack)->store, nullptr), 0);
    return card;
}
