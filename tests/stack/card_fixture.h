// tests/stack/card_fixture.h: tests of cards and their objects run with
// 'CRDH' and two small card object classes, a button and a field whose
// plain text is its contents, on the document fixture.
#pragma once
#include <string>
#include <vector>

#include "stack/stack_internal.h"
#include "tests/stack/document_fixture.h"

class CardTest : public DocumentTest {
public:
    static constexpr uint32_t kButtonClass = FourCharCode("TBUT");
    static constexpr uint32_t kTextFieldClass = FourCharCode("TFLD");
    void SetUp() override;

protected:
    // A stack with one background (2030) and the cards in order.
    ObjectHandle NewStackWithCards(const std::vector<int32_t>& cardIds, int32_t backgroundId = 2030);
    ObjectHandle NewCardOf(ObjectHandle stack, int32_t id, ObjectHandle background);
    // Appends an object to the card's layer (or the background's) and
    // answers it.
    ObjectHandle AddObject(ObjectHandle owner, uint32_t classCode, int16_t id, const std::string& name = "",
                           const std::string& text = "");
    static std::string TextOf(ObjectHandle object);
    static void SetText(ObjectHandle object, const std::string& text);
    // The card as it would be found again: a new card object loaded from the store.
    ObjectHandle Reload(ObjectHandle stack, int32_t id);
};
