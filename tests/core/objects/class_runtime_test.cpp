// tests/core/objects/class_runtime_test.cpp: method tables, the class table and sends.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>

#include <functional>

#include "core/memory/failure.h"
#include "core/objects/object_internal.h"
#include "object_fixture.h"

namespace {

// Exercises class creation, method tables, the class table and message sends on the runtime that
// the ObjectRuntime fixture sets up. Numbered handlers let a test tell, by result or by address,
// which table entry a lookup reached. A test typically makes classes, adds handlers, then reaches
// them through Call on a class record or Send on an object. Order matters: a subclass takes its
// superclass's handlers when it is created, so a handler added to the superclass afterwards does
// not reach it. The replacement tests check how long an old class record stays allocated while an
// instance or a subclass still needs it.
template <int N>
QRV_METHOD(AnswerN) {
    return N;
}

// The pack expansion instantiates AnswerN once per index, so index 5 becomes AnswerN with N = 105.
// As each entry is a separate instantiation, tests can compare handler pointers as well as
// returned numbers.
template <size_t... N>
constexpr std::array<MethodHandler, sizeof...(N)> MakeAnswers(std::index_sequence<N...>) {
    return {AnswerN<static_cast<int>(N) + 100>...};
}

// Handler i answers 100 + i.
const auto kAnswers = MakeAnswers(std::make_index_sequence<64>());

// Fetches the data pointer afresh on each call, so no slot pointer is kept across an AddMethod
// that may resize the table.
const MethodEntry* Slots(ClassRecord* record) { return static_cast<const MethodEntry*>(record->methodTable->data); }

// Invokes the handler directly with the class record standing in as receiver. That works for the
// AnswerN handlers because they ignore their arguments; a handler that uses its receiver as an
// object needs Send instead.
intptr_t Call(ClassRecord* record, Selector selector) {
    return LookUpMethod(record, selector)(record, selector, 0, 0, 0, 0, 0, 0, 0, 0);
}

// The 42 must come back out of RunProtected after passing through SendWhileInUse.
QRV_METHOD(RaiseInHandler) {
    RaiseFailure(42);
    return 0;
}

// Returning 7 after the dispose message shows that the handler ran to its end and that its result
// survived the disposal of its own receiver.
QRV_METHOD(DisposeSelfInHandler) {
    Send(static_cast<ObjectHandle>(receiver), msgDispose);
    return 7;
}

// Neither selector has a handler in the root class, so a test sees an answer to one of them only
// after adding it.
constexpr Selector kProbe = 0x10000001;
constexpr Selector kOther = 0x10000002;

using ClassRuntime = ObjectRuntime;

}  // namespace

// The slot count leaves a quarter of spare room over the expected entries, with integer division
// cutting the result. For ROOT, four fifths of 26 is (104 + 3) / 5 = 21, then 21 + 29 + 1 = 51,
// and 255 / 4 gives 63.
TEST_F(ClassRuntime, TableSizeTakesFourFifthsOfTheSuperclassAndTheHint) {
    // A root with hint 15 gets (0 + 15 + 1) x 5 / 4 = 20 slots.
    ClassRecord* base = CreateClass(FourCharCode("BASE"), 0, sizeof(ClassRecord), 15, sizeof(RootHeader));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->methodTableSize, 20);
    struct Row {
        uint32_t code;
        uint32_t superclass;
        uint16_t hint;
        uint16_t slots;
    };
    const Row rows[] = {
        {FourCharCode("SUB0"), FourCharCode("BASE"), 0, 21},  // ((80 + 3) / 5 + 0 + 1) x 5 / 4
        {FourCharCode("SUB9"), FourCharCode("BASE"), 9, 32},  // (16 + 9 + 1) x 5 / 4
        {FourCharCode("ROOT"), kRootClassCode, 29, 63},       // the root has 26: (21 + 29 + 1) x 5 / 4
    };
    // BASE has to exist before this loop, because two of the rows name it as their superclass and
    // its 20 slots feed their sizes.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slots);
        ClassRecord* record = CreateClass(row.code, row.superclass, sizeof(ClassRecord), row.hint, sizeof(RootHeader));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->methodTableSize, row.slots);
        // The handle holds exactly the slots and nothing else, so its byte size must agree with
        // methodTableSize.
        EXPECT_EQ(HandleSize(record->methodTable), row.slots * static_cast<int32_t>(sizeof(MethodEntry)));
    }
    EXPECT_EQ(LookUpClass(kRootClassCode)->methodTableSize, 26);
}

// Odd sizes are rounded up: 7 extra record bytes become 8, and an instance size of 99 becomes 100.
// Creation also links the record to its superclass, raises that class's subclassCount and gives it
// an empty tell message list.
TEST_F(ClassRuntime, AClassRecordCarriesItsHostPart) {
    ClassRecord* base = CreateClass(FourCharCode("BASE"), kRootClassCode, sizeof(ClassRecord) + 7, 2, 99);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->hostTable, GetHostInterface());
    EXPECT_EQ(base->magic, kClassMagic);
    EXPECT_EQ(base->recordSize, sizeof(ClassRecord) + 8);
    EXPECT_EQ(base->instanceSize, 100);
    EXPECT_EQ(base->classCode, FourCharCode("BASE"));
    EXPECT_EQ(base->superclassCode, kRootClassCode);
    EXPECT_EQ(base->superclass, LookUpClass(kRootClassCode));
    EXPECT_EQ(base->registered, 1);
    EXPECT_EQ(LookUpClass(kRootClassCode)->subclassCount, 1);
    EXPECT_EQ(HandleSize(base->tellMessages), static_cast<int32_t>(sizeof(TellMessageList)));
    EXPECT_EQ(static_cast<TellMessageList*>(base->tellMessages->data)->count, 0);
}

TEST_F(ClassRuntime, ASubclassCopiesClassWideDataAndHandlersButNotLaterOnes) {
    ClassRecord* base = CreateClass(FourCharCode("BASE"), kRootClassCode, sizeof(ClassRecord) + 4, 2, sizeof(RootHeader));
    // Class-wide data sits directly behind the ClassRecord. It must be written before the subclass
    // is made, since the copy is taken at creation.
    std::memcpy(base + 1, "wide", 4);
    AddMethod(base, kProbe, kAnswers[1]);
    ClassRecord* sub = CreateClass(FourCharCode("SUBC"), FourCharCode("BASE"), sizeof(ClassRecord) + 4, 0, sizeof(RootHeader));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(std::memcmp(sub + 1, "wide", 4), 0);
    EXPECT_EQ(Call(sub, kProbe), 101);
    // Root handlers arrive in SUBC by way of BASE, so the copying works over more than one level.
    EXPECT_EQ(LookUpMethod(sub, msgIsInUse), LookUpMethod(LookUpClass(kRootClassCode), msgIsInUse));
    EXPECT_NE(LookUpMethod(sub, msgNew), sub->defaultHandler);
    AddMethod(base, kOther, kAnswers[2]);
    EXPECT_EQ(Call(base, kOther), 102);
    // The subclass already has its own table, so a selector added to the base later falls through
    // to the default handler.
    EXPECT_EQ(LookUpMethod(sub, kOther), sub->defaultHandler);
}

// Growth happens only when an entry finds no free slot. The 21st entry still fits; the 22nd makes
// the table 21 + 21 / 3 = 28 slots. A selector's home slot depends on the table size, so the old
// entries must be looked up again after growing.
TEST_F(ClassRuntime, AFullTableGrowsByAThirdAndKeepsEveryHandler) {
    CreateClass(FourCharCode("BASE"), 0, sizeof(ClassRecord), 15, sizeof(RootHeader));
    ClassRecord* record = CreateClass(FourCharCode("FULL"), FourCharCode("BASE"), sizeof(ClassRecord), 0, sizeof(RootHeader));
    ASSERT_EQ(record->methodTableSize, 21);
    for (int i = 0; i < 21; ++i) ASSERT_TRUE(AddMethod(record, 0x00050003u * (i + 1), kAnswers[i]));
    EXPECT_EQ(record->methodTableSize, 21);
    ASSERT_TRUE(AddMethod(record, 0x7FFF0000, kAnswers[21]));
    EXPECT_EQ(record->methodTableSize, 28);
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Call(record, 0x00050003u * (i + 1)), 100 + i);
    }
    EXPECT_EQ(Call(record, 0x7FFF0000), 121);
    // A selector that was never added must answer 0 and not land on its neighbour 0x7FFF0000.
    EXPECT_EQ(Call(record, 0x7FFF0001), 0);
}

// Each entry's next field is an absolute slot index, with -1 ending the chain. The expected layout
// follows three inserts that collide at home slot 5 and one whose home is occupied by a displaced
// entry.
TEST_F(ClassRuntime, DisplacedEntriesStayReachableThroughTheirChains) {
    CreateClass(FourCharCode("BASE"), 0, sizeof(ClassRecord), 15, sizeof(RootHeader));
    ClassRecord* record = CreateClass(FourCharCode("HASH"), FourCharCode("BASE"), sizeof(ClassRecord), 0, sizeof(RootHeader));
    ASSERT_EQ(record->methodTableSize, 21);
    // Selectors below 0x10000 have their value mod 21 as home slot.
    const Selector a = 5, b = 26, c = 21, d = 47;
    ASSERT_EQ(MethodHomeSlot(b, 21), 5);
    ASSERT_EQ(MethodHomeSlot(c, 21), 0);
    ASSERT_EQ(MethodHomeSlot(0x00010004, 21), 5);  // the high half folds into the sum

    // A new entry always takes its home slot; the entry there moves to the
    // lowest free slot and stays on its chain.
    AddMethod(record, a, kAnswers[0]);
    AddMethod(record, b, kAnswers[1]);  // home 5 holds a: a moves to slot 0
    EXPECT_EQ(Slots(record)[5].selector, b);
    EXPECT_EQ(Slots(record)[0].selector, a);
    EXPECT_EQ(Slots(record)[5].next, 0);

    AddMethod(record, c, kAnswers[2]);  // home 0 holds the displaced a: it moves again, to slot 1
    EXPECT_EQ(Slots(record)[0].selector, c);
    EXPECT_EQ(Slots(record)[0].next, -1);
    EXPECT_EQ(Slots(record)[1].selector, a);
    // When a moves, the link that pointed to it must be updated too, or a could no longer be
    // reached from slot 5.
    EXPECT_EQ(Slots(record)[5].next, 1);

    AddMethod(record, d, kAnswers[3]);  // home 5 holds b, its chain's head: b moves to slot 2
    EXPECT_EQ(Slots(record)[5].selector, d);
    EXPECT_EQ(Slots(record)[2].selector, b);
    EXPECT_EQ(Slots(record)[5].next, 2);
    // The chain now runs from slot 5 (d) to slot 2 (b) to slot 1 (a), newest entry first.
    EXPECT_EQ(Slots(record)[2].next, 1);

    EXPECT_EQ(Call(record, a), 100);
    EXPECT_EQ(Call(record, b), 101);
    EXPECT_EQ(Call(record, c), 102);
    EXPECT_EQ(Call(record, d), 103);

    AddMethod(record, b, kAnswers[9]);  // replaces in place
    EXPECT_EQ(Call(record, b), 109);
    EXPECT_EQ(Slots(record)[2].selector, b);
    // Selector 0 marks an empty slot. Slot 3 is still empty, so replacing b's handler used no new
    // slot.
    EXPECT_EQ(Slots(record)[3].selector, 0u);
}

// A third of one or two slots is 0 in integer division, so growth needs a minimum step or the
// second AddMethod would find no room. Four entries end up in exactly four slots.
TEST_F(ClassRuntime, TablesOfOneOrTwoSlotsStillGrow) {
    ClassRecord* tiny = CreateClass(FourCharCode("TINY"), 0, sizeof(ClassRecord), 0, sizeof(RootHeader));
    ASSERT_EQ(tiny->methodTableSize, 1);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(AddMethod(tiny, kProbe + i, kAnswers[i]));
    EXPECT_EQ(tiny->methodTableSize, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Call(tiny, kProbe + i), 100 + i);
}

// The classes are created out of order on purpose. With its top bit set, 0xC1C2C3C4 is negative as
// a signed number and must come before AAAA; an unsigned comparison would put it last.
TEST_F(ClassRuntime, TheClassTableIsSortedAsSignedCodes) {
    const uint32_t high = 0xC1C2C3C4;  // negative as a signed number
    CreateClass(FourCharCode("ZZZZ"), kRootClassCode, sizeof(ClassRecord), 0, sizeof(RootHeader));
    CreateClass(high, kRootClassCode, sizeof(ClassRecord), 0, sizeof(RootHeader));
    CreateClass(FourCharCode("AAAA"), kRootClassCode, sizeof(ClassRecord), 0, sizeof(RootHeader));
    std::vector<uint32_t> codes;
    // NextClassId advances the cursor and fills in code on each call, so the walk has to start at
    // 0 and use the same two variables throughout.
    int32_t cursor = 0;
    uint32_t code = 0;
    while (NextClassId(cursor, code)) codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<uint32_t>{high, FourCharCode("AAAA"), kRootClassCode, FourCharCode("ZZZZ")}));
    EXPECT_NE(LookUpClass(high), nullptr);
    EXPECT_EQ(LookUpClass(FourCharCode("NONE")), nullptr);
    // An unknown superclass makes creation fail, and the failed class must leave no entry in the
    // class table.
    EXPECT_EQ(CreateClass(FourCharCode("ORPH"), FourCharCode("NONE"), sizeof(ClassRecord), 0, sizeof(RootHeader)), nullptr);
    EXPECT_EQ(LookUpClass(FourCharCode("ORPH")), nullptr);
}

// Registering a second PLUG takes the old record out of the class table but does not free it while
// oldObject still uses it. The old object keeps its old handler, and new objects get the
// replacement's.
TEST_F(ClassRuntime, AReplacedClassLivesUntilItsLastInstanceIsGone) {
    ClassRecord* old = MakeClass("PLUG", "OBJC");
    AddMethod(old, kProbe, kAnswers[1]);
    ObjectHandle oldObject = NewObject(FourCharCode("PLUG"));
    ClassRecord* replacement = MakeClass("PLUG", "OBJC");
    AddMethod(replacement, kProbe, kAnswers[2]);
    EXPECT_EQ(LookUpClass(FourCharCode("PLUG")), replacement);
    EXPECT_EQ(old->registered, 0);
    EXPECT_EQ(Send(oldObject, kProbe), 101);
    ObjectHandle newObject = NewObject(FourCharCode("PLUG"));
    EXPECT_EQ(Send(newObject, kProbe), 102);
    EXPECT_EQ(BlockHeaderOf(old)->tag, kBlockInUse);
    Send(oldObject, msgDispose);
    EXPECT_EQ(BlockHeaderOf(old)->tag, kBlockFree);
    // Only the replacement still counts as a subclass of the root; the old record has given up its
    // share.
    EXPECT_EQ(LookUpClass(kRootClassCode)->subclassCount, 1);
}

// Here the old record has no instances, yet it must stay allocated because the new class refers to
// it as its superclass. The new class answers 101 from its copied entry, and SuperclassMethodOf
// finds the same handler in the old record.
TEST_F(ClassRuntime, AClassMadeUnderItsOwnCodeKeepsTheOldOneAsSuperclass) {
    ClassRecord* old = MakeClass("PLUG", "OBJC");
    AddMethod(old, kProbe, kAnswers[1]);
    ClassRecord* extended = MakeClass("PLUG", "PLUG");
    ASSERT_NE(extended, nullptr);
    EXPECT_EQ(extended->superclass, old);
    EXPECT_EQ(BlockHeaderOf(old)->tag, kBlockInUse);
    ObjectHandle object = NewObject(FourCharCode("PLUG"));
    EXPECT_EQ(Send(object, kProbe), 101);
    EXPECT_EQ(SuperclassMethodOf(object, kProbe), kAnswers[1]);
}

TEST_F(ClassRuntime, IsKindOfFollowsTheSuperclassChain) {
    MakeClass("COBJ", "OBJC");
    MakeClass("STAK", "OBJC");
    MakeClass("+BiO", "COBJ");
    ObjectHandle plugin = NewObject(FourCharCode("+BiO"));
    ObjectHandle stack = NewObject(FourCharCode("STAK"));
    EXPECT_TRUE(IsKindOf(plugin, FourCharCode("COBJ")));
    EXPECT_TRUE(IsKindOf(plugin, kRootClassCode));
    EXPECT_FALSE(IsKindOf(stack, FourCharCode("COBJ")));
    EXPECT_FALSE(IsKindOf(nullptr, FourCharCode("COBJ")));
    EXPECT_FALSE(IsKindOf(plugin, FourCharCode("NONE")));
    EXPECT_EQ(ClassIdOf(plugin), FourCharCode("+BiO"));
    Send(plugin, msgDispose);
    // A disposed object is of no kind, even though its class is still registered.
    EXPECT_FALSE(IsKindOf(plugin, FourCharCode("COBJ")));
}

// Each way of sending must cope with a missing target: an unknown selector, a null receiver, an
// unregistered class or a disposed object. MethodOfOrNoop returns a handler that can be called
// even for null, so its result needs no check.
TEST_F(ClassRuntime, SendsToNothingAnswerZero) {
    ClassRecord* record = MakeClass("TEST", "OBJC");
    AddMethod(record, kProbe, kAnswers[5]);
    ObjectHandle object = NewObject(FourCharCode("TEST"));
    EXPECT_EQ(Send(object, kProbe), 105);
    EXPECT_EQ(Send(object, kOther), 0);
    EXPECT_EQ(SendUnlessNull(nullptr, kProbe), 0);
    EXPECT_EQ(MethodOfOrNoop(nullptr, kProbe)(nullptr, kProbe, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(SendToClassId(FourCharCode("NONE"), msgNew), 0);
    EXPECT_EQ(MethodOfClassId(0, FourCharCode("TEST"), kProbe), kAnswers[5]);
    Send(object, msgDispose);
    // A disposed object answers 0 instead of reading through its empty block.
    EXPECT_EQ(Send(object, kProbe), 0);
}

// SendIfResponds returns -1 and clears the flag when the class has no entry, so -1 differs from
// the 0 that LogMessage returns. The flag starts at 9 so that both writes show.
TEST_F(ClassRuntime, SendIfRespondsCallsOnlyAnEntryOfTheClass) {
    ClassRecord* record = MakeClass("TEST", "OBJC");
    AddMethod(record, kProbe, LogMessage);
    ObjectHandle object = NewObject(FourCharCode("TEST"));
    uint8_t handled = 9;
    EXPECT_EQ(SendIfResponds(object, &handled, kOther, 1), -1);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(MessageLog().empty());
    EXPECT_EQ(SendIfResponds(object, &handled, kProbe, 1, 2), 0);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(MessageLog(), (std::vector<LoggedMessage>{{object, kProbe, 1, 2, 0}}));
    // Inherited handlers are the class's own: they were copied in.
    EXPECT_TRUE(RespondsTo(object, msgIsInUse));
    EXPECT_FALSE(RespondsTo(nullptr, msgIsInUse));
}

// Delivery follows the sorted class table, so ALFA hears the message before ZETA although it was
// made later. MUTE has no entry and is skipped. The receiver logged is the class record, not an
// object.
TEST_F(ClassRuntime, BroadcastReachesEveryClassWithAnEntryInTableOrder) {
    ClassRecord* zeta = MakeClass("ZETA", "OBJC");
    ClassRecord* alpha = MakeClass("ALFA", "OBJC");
    MakeClass("MUTE", "OBJC");
    AddMethod(zeta, msgPluginsInstalled, LogMessage);
    AddMethod(alpha, msgPluginsInstalled, LogMessage);
    EXPECT_EQ(BroadcastToClasses(msgPluginsInstalled, 3), 0);
    EXPECT_EQ(MessageLog(), (std::vector<LoggedMessage>{{alpha, msgPluginsInstalled, 3, 0, 0},
                                                        {zeta, msgPluginsInstalled, 3, 0, 0}}));
}

// The object counts as in use while its handler runs, so the dispose message inside it takes
// effect only after the handler returns. Afterwards the handle still exists but its block has size
// 0.
TEST_F(ClassRuntime, SendWhileInUseDefersADisposalToTheEndOfTheSend) {
    ClassRecord* record = MakeClass("TEST", "OBJC");
    AddMethod(record, kProbe, DisposeSelfInHandler);
    ObjectHandle object = NewObject(FourCharCode("TEST"));
    int32_t before = LiveObjectCount();
    EXPECT_EQ(SendWhileInUse(object, kProbe), 7);
    EXPECT_EQ(HandleSize(object), 0);
    EXPECT_EQ(LiveObjectCount(), before - 1);
    EXPECT_EQ(SendWhileInUse(nullptr, kProbe), 0);
}

// The use count has to drop back to 0 even when the handler leaves through a failure; otherwise
// the object would stay marked as in use and a later disposal would keep being deferred.
TEST_F(ClassRuntime, SendWhileInUseEndsTheUseAndPassesAFailureOn) {
    ClassRecord* record = MakeClass("TEST", "OBJC");
    AddMethod(record, kProbe, RaiseInHandler);
    ObjectHandle object = NewObject(FourCharCode("TEST"));
    EXPECT_EQ(RunProtected([&] { SendWhileInUse(object, kProbe); }), 42);
    EXPECT_EQ(HeaderOf(object)->useCount, 0);
    EXPECT_EQ(Send(object, msgIsInUse), 0);
}

// LookUpMethodInTable serves as the reference, and LookUpMethod must agree with it after each
// change to a class. A cached answer that outlived an added, replaced or freed method would show
// up as a mismatch.
TEST_F(ClassRuntime, CachedLookupsAnswerAsTheTablesDoThroughClassChanges) {
    const uint32_t codes[] = {kRootClassCode, FourCharCode("BASE"), FourCharCode("SUBA"), FourCharCode("SUBB"),
                              FourCharCode("GONE")};
    // Besides real selectors the list holds 0, the value found in empty slots, which must not be
    // taken for an entry.
    const Selector selectors[] = {kProbe, kOther, msgInit, msgDispose, msgNew, 5, 26, 47, 0};
    ObjectHandle instance = nullptr;
    // Every answer is looked up twice, so the second comes from the cache
    // the step before left behind.
    auto compareAll = [&] {
        for (uint32_t code : codes) {
            ClassRecord* record = LookUpClass(code);
            // Some codes name classes that a later step creates, so they are passed over until
            // then.
            if (record == nullptr) continue;
            for (Selector selector : selectors) {
                SCOPED_TRACE(testing::Message() << std::hex << code << " " << selector);
                EXPECT_EQ(LookUpMethod(record, selector), LookUpMethodInTable(record, selector));
                EXPECT_EQ(LookUpMethod(record, selector), LookUpMethodInTable(record, selector));
            }
        }
        // Once SUBA is made again, the instance still belongs to the old record, which LookUpClass
        // no longer finds. Going through ClassOf keeps that record in the comparison.
        if (instance != nullptr) {
            for (Selector selector : selectors) {
                EXPECT_EQ(MethodOf(instance, selector), LookUpMethodInTable(ClassOf(instance), selector));
            }
        }
    };
    // The steps build on each other and must run in this order: each one changes classes or
    // objects that earlier steps left behind.
    const struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"a base class", [] { MakeClass("BASE", "OBJC", 2); }},
        {"a method of the base", [] { AddMethod(LookUpClass(FourCharCode("BASE")), kProbe, kAnswers[1]); }},
        {"a subclass copying it", [] { MakeClass("SUBA", "BASE", 1); }},
        {"the base's method replaced", [] { AddMethod(LookUpClass(FourCharCode("BASE")), kProbe, kAnswers[2]); }},
        {"a method the subclass lacked", [] { AddMethod(LookUpClass(FourCharCode("SUBA")), kOther, kAnswers[3]); }},
        {"the subclass's table grown",
         [] {
             // Starts with 5, 26 and 47, which are also in the selectors list, so compareAll looks
             // up three of these twelve entries.
             for (int i = 0; i < 12; ++i) AddMethod(LookUpClass(FourCharCode("SUBA")), 5 + 21 * i, kAnswers[10 + i]);
         }},
        {"an instance of the subclass", [&] { instance = NewObject(FourCharCode("SUBA")); }},
        {"a root method replaced", [] { AddMethod(LookUpClass(kRootClassCode), msgInit, kAnswers[4]); }},
        {"a second subclass", [] { MakeClass("SUBB", "SUBA", 0); }},
        {"a class to be freed", [] { AddMethod(MakeClass("GONE", "OBJC", 1), kProbe, kAnswers[5]); }},
        // With no instance the old record is freed; its address may be
        // handed to the new one.
        {"the class made again", [] { MakeClass("GONE", "OBJC", 1); }},
        {"the subclass made again under its own code", [] { MakeClass("SUBA", "SUBA", 0); }},
        {"a method of the class in use", [&] { AddMethod(ClassOf(instance), kOther, kAnswers[6]); }},
    };
    // Fills the cache with answers from the starting state, so that the first step already has
    // something to make stale.
    compareAll();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        compareAll();
    }
    // The last step added this handler to the instance's own class record, not to the SUBA now in
    // the class table.
    EXPECT_EQ(Send(instance, kOther), 106);
    EXPECT_EQ(Send(instance, kProbe), 101);  // copied when the subclass was made
}
