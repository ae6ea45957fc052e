// Go destinations resolved in "GO.STA" (backgrounds 1001 with cards 2001 to
// 2003, 1002 with 2004 to 2006) and "ONE.STA" (background 1003, cards 3001
// to 3003), from the current card.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/numbers/random.h"
#include "tests/stack/open_parts_fixture.h"

namespace {

// Both are negative so that they match no card or background ID in the rows. Resolve turns them
// into the open stack's own number when a destination is filled.
constexpr int32_t kGo = -100;   // the stack number of GO.STA; as an answer, that stack
constexpr int32_t kOne = -101;  // of ONE.STA
constexpr int16_t kNone = kSelectNone;

// One level of a destination. The kind decides which field counts: value for a number or an ID,
// name for a name, and neither for words such as next or last.
struct Selector3 {
    int16_t kind;
    int32_t value;
    const char* name;
};
// With cardWanted set, naming only a stack or background leads to one of its cards; without it the
// named part itself is the answer. Background number 2 from card 2001 therefore gives 1002 when no
// card is wanted. A row that expects no part has answer 0 and the error in code.
struct Row {
    const char* what;
    int32_t current;  // a card of GO.STA, 0 none
    Selector3 stack;
    Selector3 background;
    Selector3 card;
    bool cardWanted;
    int32_t answer;  // the part's ID (kGo: the stack), 0 none
    int16_t code;
};

constexpr Selector3 kNo{kNone, 0, ""};
Selector3 Num(int32_t n) { return {kSelectByNumber, n, ""}; }
Selector3 Id(int32_t id) { return {kSelectById, id, ""}; }
Selector3 Name(const char* name) { return {kSelectByName, 0, name}; }
Selector3 Word(int16_t kind) { return {kind, 0, ""}; }

// Next and previous card wrap around the stack: after 2006 comes 2001. Backgrounds do not: next
// from the last stays on it and gives 2004, its first card, and previous from the first is not
// found. A card number counts within the given background, so number 2 of 1002 is 2005, but over
// the whole stack when the stack has one background. Naming the current card's background keeps
// card 2002, while naming the other one goes to its first card, 2004.
const Row kRows[] = {
    {"next card after the last is card 1", 2006, kNo, kNo, Word(kSelectNext), true, 2001, 0},
    {"previous card before card 1 is the last", 2001, kNo, kNo, Word(kSelectPrevious), true, 2006, 0},
    {"next card within the stack", 2003, kNo, kNo, Word(kSelectNext), true, 2004, 0},
    {"card number 0", 2001, kNo, kNo, Num(0), true, 0, kGoNotFound},
    {"card number past the count", 2001, kNo, kNo, Num(7), true, 0, kGoNotFound},
    {"card number over the stack", 2001, kNo, kNo, Num(5), true, 2005, 0},
    {"next card without a current card", 0, Id(kGo), kNo, Word(kSelectNext), true, 0, kGoNoSuchPart},
    {"previous card without a current card", 0, Id(kGo), kNo, Word(kSelectPrevious), true, 0, kGoNoSuchPart},
    {"nothing without a current card", 0, kNo, kNo, kNo, true, 0, kGoNoSuchPart},
    {"next background after the last", 2005, kNo, Word(kSelectNext), kNo, true, 2004, 0},
    {"next background after the first", 2002, kNo, Word(kSelectNext), kNo, true, 2004, 0},
    {"previous background before the first", 2002, kNo, Word(kSelectPrevious), kNo, true, 0, kGoNotFound},
    {"previous background after the first", 2005, kNo, Word(kSelectPrevious), kNo, true, 2001, 0},
    {"one background: a number counts over the stack", 0, Id(kOne), Id(1003), Num(3), true, 3003, 0},
    {"two backgrounds: a number counts in the background", 2001, kNo, Id(1002), Num(2), true, 2005, 0},
    {"two backgrounds: past the background's count", 2001, kNo, Id(1002), Num(4), true, 0, kGoNotFound},
    {"only another stack by name", 2003, Name("one.sta"), kNo, kNo, true, 3001, 0},
    {"only the current stack by name", 2003, Name("GO.STA"), kNo, kNo, true, 2001, 0},
    {"background by ID of the current card", 2002, kNo, Id(1001), kNo, true, 2002, 0},
    {"background by ID of another card", 2002, kNo, Id(1002), kNo, true, 2004, 0},
    {"shortcut: the current card by ID", 2003, kNo, kNo, Id(2003), true, 2003, 0},
    {"shortcut: no selectors", 2003, kNo, kNo, kNo, false, 2003, 0},
    {"shortcut: the current stack by number", 2003, Id(kGo), kNo, kNo, false, kGo, 0},
    {"shortcut: the current stack by number, card wanted", 2003, Id(kGo), kNo, kNo, true, 2003, 0},
    {"shortcut: the current background by ID", 2003, kNo, Id(1001), kNo, false, 1001, 0},
    {"first card", 2003, kNo, kNo, Word(kSelectFirst), true, 2001, 0},
    {"last card", 2003, kNo, kNo, Word(kSelectLast), true, 2006, 0},
    {"middle card", 2005, kNo, kNo, Word(kSelectMiddle), true, 2003, 0},
    {"last card of background 2", 2001, kNo, Num(2), Word(kSelectLast), true, 2006, 0},
    {"first card of a background by name", 2001, kNo, Name("SECOND"), Word(kSelectFirst), true, 2004, 0},
    {"this card", 2004, kNo, kNo, Word(kSelectThis), true, 2004, 0},
    {"a background by number, no card wanted", 2001, kNo, Num(2), kNo, false, 1002, 0},
    {"a background number past the count", 2001, kNo, Num(3), kNo, true, 0, kGoNotFound},
    {"a background of no such name", 2001, kNo, Name("third"), kNo, true, 0, kGoNoSuchPart},
    {"a card by an ID of no card", 2001, kNo, kNo, Id(2999), true, 0, kGoNotFound},
    {"a card by ID on another background", 2004, kNo, Id(1002), Id(2001), true, 0, kGoNoSuchPart},
    {"a card by name", 2004, kNo, kNo, Name("ONE"), true, 2001, 0},
    {"a card of no such name", 2004, kNo, kNo, Name("two"), true, 0, kGoNotFound},
    {"a card by ID in another stack", 2001, Id(kOne), kNo, Id(3002), true, 3002, 0},
    {"a stack number of no stack", 2001, Id(400), kNo, kNo, true, 0, kGoNoSuchPart},
    {"a stack name of no open stack", 2001, Name("NOSUCH.STA"), kNo, kNo, true, 0, kGoNotFound},
    {"a stack by ordinal", 2001, Word(kSelectNext), kNo, kNo, true, 0, kGoNoSuchPart},
};

class GoDestinations : public OpenPartsTest {
protected:
    // Card and background IDs, numbers and 0 pass through unchanged.
    int32_t Resolve(int32_t value) const {
        return value == kGo ? Number(go_) : value == kOne ? Number(one_) : value;
    }
    // The name is stored as a length byte followed by the characters without a terminating zero,
    // so an empty name is a single 0 byte. The length must fit in one byte.
    void Fill(const Selector3& selector, int16_t* kind, int32_t* value, uint8_t* name) const {
        *kind = selector.kind;
        *value = Resolve(selector.value);
        name[0] = static_cast<uint8_t>(std::strlen(selector.name));
        std::memcpy(name + 1, selector.name, name[0]);
    }
    GoDestination Destination(const Row& row) const {
        GoDestination destination{};
        ClearGoDestination(destination);
        Fill(row.stack, &destination.stackKind, &destination.stackValue, destination.stackName);
        Fill(row.background, &destination.backgroundKind, &destination.backgroundValue, destination.backgroundName);
        Fill(row.card, &destination.cardKind, &destination.cardValue, destination.cardName);
        return destination;
    }
};

TEST_F(GoDestinations, ResolveToThePartTheirSelectorsName) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        // The current card is set anew for each row, because a relative selector starts from it
        // and a row must not inherit the card of the row before. Rows with current 0 clear it.
        SetCurrentParts(row.current != 0 ? FindCard(Number(go_), row.current) : nullptr);
        GoDestination destination = Destination(row);
        ObjectHandle answer = ResolveGoDestination(destination, row.cardWanted);
        // The code is written into the destination passed in, which is why each row works on its
        // own copy. It must be 0 when a part is found.
        EXPECT_EQ(destination.resultCode, row.code);
        if (row.answer == 0) {
            EXPECT_EQ(answer, nullptr);
        } else if (row.answer == kGo) {
            EXPECT_EQ(answer, go_);
        } else {
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(HeaderOf(answer)->id, row.answer);
        }
        // Comparing handles, not IDs, shows that staying on the current card answers the very
        // object already open.
        if (row.current != 0 && row.answer == row.current) {
            EXPECT_EQ(answer, CurrentCardPart());
        }
    }
}

TEST_F(GoDestinations, AnyCardIsDrawnFromTheGenerator) {
    SetCurrentParts(FindCard(Number(go_), 2001));
    for (int32_t seed : {1, 7, 12345}) {
        SetRandomSeed(seed);
        // Seeding twice with the same value makes the resolver's draw repeat this one. It matches
        // only if the resolver's first draw is over the six cards of the stack. Cards are numbered
        // 1 to 6 with IDs 2001 to 2006, hence 2000 + expected.
        int32_t expected = RandomInRange(6);
        SetRandomSeed(seed);
        GoDestination destination{};
        ClearGoDestination(destination);
        destination.cardKind = kSelectAny;
        ObjectHandle card = ResolveGoDestination(destination, true);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(CardOf(card)->number, expected);
        EXPECT_EQ(HeaderOf(card)->id, 2000 + expected);
    }
}

TEST_F(GoDestinations, AnyBackgroundGoesToItsFirstCard) {
    SetCurrentParts(FindCard(Number(go_), 2002));
    SetRandomSeed(99);
    int32_t expected = RandomInRange(2);
    SetRandomSeed(99);
    GoDestination destination{};
    ClearGoDestination(destination);
    destination.backgroundKind = kSelectAny;
    ObjectHandle card = ResolveGoDestination(destination, true);
    ASSERT_NE(card, nullptr);
    // The draw is over two backgrounds: 1 gives 1001 with first card 2001, and 2 gives 1002 with
    // first card 2004.
    EXPECT_EQ(HeaderOf(card)->id, expected == 1 ? 2001 : 2004);
}

}  // namespace

namespace {

// A stack whose file has gone is disposed and the destination looked for
// again without it.
TEST_F(GoDestinations, AStackWhoseFileWentIsDroppedAndTheLookupRunsAgain) {
    // Read while one_ is still live, since the lookup below disposes the stack and the number is
    // needed afterwards.
    const int16_t number = Number(one_);
    ASSERT_EQ(CloseStackFile(one_, true), 0);
    ASSERT_EQ(std::remove(Linux("ONE.STA").c_str()), 0);
    GoDestination destination{};
    ClearGoDestination(destination);
    destination.stackKind = kSelectById;
    destination.stackValue = number;
    destination.cardKind = kSelectFirst;
    // The first pass finds the stack by number but not its file, so the stack is disposed. The
    // second pass finds no stack of that number and ends like any unknown one, with kGoNoSuchPart.
    EXPECT_EQ(ResolveGoDestination(destination, true), nullptr);
    EXPECT_EQ(destination.resultCode, kGoNoSuchPart);
    EXPECT_EQ(StackSlot(number), nullptr);
    EXPECT_FALSE(IsLiveObject(one_));
}

}  // namespace
