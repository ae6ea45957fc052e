// tests/plugins/host_table_test.cpp: the host interface table as plug-ins
// find it: the slot map, the suites and their registry, messaging, a
// plug-in's own frame, the block streams, class creation in its forms and the
// names it registers, and the environment record.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/bytes/byte_stream.h"
#include "core/memory/failure.h"
#include "core/libraries/host_services.h"
#include "core/memory/memory.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "host/cell_table.h"
#include "host/plugin_classes.h"
#include "paint/paint.h"
#include "plugin_host_fixture.h"
#include "plugins/common/plugin_support.h"
#include "script/script.h"
#include "stack/parts.h"

namespace {

// Byte offsets of the 21 slots that hold no service. The slot map and the built table are both
// checked against this one set.
const std::set<int> kUnusedOffsets = {0x040, 0x044, 0x048, 0x04C, 0x050, 0x054, 0x058, 0x05C, 0x060, 0x064, 0x068,
                                      0x074, 0x078, 0x07C, 0x1D0, 0x384, 0x398, 0x3A4, 0x3B8, 0x3D4, 0x424};

// Walks the map once, sorting the slots by kind, and then compares the totals. A slot that changes
// kind shows up in two of them.
TEST(HostSlotMap, NamesEverySlotByItsOffset) {
    std::set<int> unused;
    std::set<std::string> names;
    int services = 0;
    int suites = 0;
    for (int k = 0; k < kHostSlotCount; ++k) {
        const HostSlotInfo& slot = kHostSlotMap[k];
        // The first four bytes of the table hold its version, so slot 0 lies at offset 4 and slot
        // 57 at 4 + 228 = 232, which is 0x0E8. HostSlotIndex must undo exactly this.
        EXPECT_EQ(slot.byteOffset, 4 + 4 * k);
        EXPECT_EQ(HostSlotIndex(slot.byteOffset), k);
        switch (slot.kind) {
        case HostSlotKind::kUnused:
            unused.insert(slot.byteOffset);
            // Unused slots share one name, so they are kept out of the set that proves service
            // names unique.
            EXPECT_STREQ(slot.name, "HostUnusedSlot");
            break;
        case HostSlotKind::kSuite: ++suites; break;
        case HostSlotKind::kService:
            ++services;
            // The insert reports false for a name already present, which catches two slots given
            // the same service.
            EXPECT_TRUE(names.insert(slot.name).second) << slot.name;
            break;
        }
    }
    // The kinds must add up to the table: 245 services, 11 suites and 21 unused slots make 277,
    // and the last of them lies at 4 + 4 * 276 = 1108, or 0x454.
    EXPECT_EQ(services, 245);
    EXPECT_EQ(suites, 11);
    EXPECT_EQ(unused, kUnusedOffsets);
    EXPECT_EQ(kHostSlotMap[0].byteOffset, 0x004);
    EXPECT_EQ(kHostSlotMap[kHostSlotCount - 1].byteOffset, 0x454);
    // A service between families, and two neighbours of empty slots.
    EXPECT_STREQ(kHostSlotMap[HostSlotIndex(0x0E8)].name, "HostGetValueChunk");
    EXPECT_STREQ(kHostSlotMap[HostSlotIndex(0x390)].name, "HostPenServices");
    EXPECT_STREQ(kHostSlotMap[HostSlotIndex(0x394)].name, "HostTextEditServices");
}

// The records plug-ins fill keep the field order of the install protocol;
// names are pointer-sized here.
TEST(HostRecords, KeepTheirFieldOrder) {
    EXPECT_EQ(offsetof(PluginClassDescriptor, size), 0u);
    EXPECT_EQ(offsetof(PluginClassDescriptor, classCode), 4u);
    EXPECT_EQ(offsetof(PluginClassDescriptor, classRecordSize), 8u);
    EXPECT_EQ(offsetof(PluginClassDescriptor, methodCountHint), 12u);
    EXPECT_EQ(offsetof(PluginClassDescriptor, instanceSize), 16u);
    // Just the order is checked here, since the five 4-byte fields end at 20 and a pointer of 8
    // bytes is aligned to 24. The fields after it are measured from one another for the same
    // reason.
    EXPECT_LT(offsetof(PluginClassDescriptor, instanceSize), offsetof(PluginClassDescriptor, scriptName));
    EXPECT_EQ(offsetof(PluginClassDescriptor, displayName),
              offsetof(PluginClassDescriptor, scriptName) + sizeof(void*));
    EXPECT_EQ(offsetof(PluginClassDescriptor, openCloseMessages),
              offsetof(PluginClassDescriptor, displayName) + sizeof(void*));
    // The flags are single bytes without gaps, so the sixth lies 5 past the first.
    EXPECT_EQ(offsetof(PluginClassDescriptor, keepsValueTypes), offsetof(PluginClassDescriptor, openCloseMessages) + 5);
    // The size a plug-in must state is that of the protocol with 4-byte names: 20 for the numbers,
    // 8 for two names and 6 for the flags. It is not the sizeof of the record here and must not be
    // replaced by it.
    EXPECT_EQ(kPluginDescriptorSize, 34u);
    EXPECT_EQ(sizeof(HostEnvironmentInfo), 12u);
    EXPECT_EQ(offsetof(HostEnvironmentInfo, flags), 8u);
    EXPECT_EQ(offsetof(HostEnvironmentInfo, variant), 9u);
    EXPECT_EQ(offsetof(ExtendedPluginClassDescriptor, newDeleteMessages),
              offsetof(ExtendedPluginClassDescriptor, synonym) + sizeof(void*));
    EXPECT_EQ(offsetof(ExtendedPluginClassDescriptor, classNumber),
              offsetof(ExtendedPluginClassDescriptor, newDeleteMessages) + 8);
    // Suite entries follow the header, each pointer-sized.
    EXPECT_EQ(sizeof(ServiceSuite) % sizeof(HostSlot), 0u);
    // Entries are named by their protocol offsets, which count a 12-byte header and 4 bytes to an
    // entry, so 0x094 is (148 - 12) / 4 = 34. That is the last of the 35 entries of the CELL
    // suite.
    EXPECT_EQ(SuiteEntryIndex(0x00C), 0);
    EXPECT_EQ(SuiteEntryIndex(0x094), 34);
}

class HostTable : public PluginHost {};

TEST_F(HostTable, IsBuiltWithItsVersionItsEmptySlotsAndElevenSuitesInOrder) {
    const HostInterfaceTable* table = Table();
    EXPECT_EQ(table->version, 0x00010001u);
    EXPECT_GE(static_cast<int32_t>(table->version), 2);
    // An unused slot holds the address of a real routine and not null, so a call through it lands
    // somewhere defined.
    for (int offset : kUnusedOffsets) {
        EXPECT_EQ(table->slots[HostSlotIndex(offset)], reinterpret_cast<HostSlot>(HostUnusedSlot)) << offset;
    }
    struct Expected {
        int slot;
        const char* code;
        uint16_t count;
    };
    // Listed by rising slot offset, the order kHostSuites must have too, because the loop below
    // compares the two by position.
    const Expected expected[] = {{0x39C, "SUBS", 2},  {0x3A0, "CELL", 35}, {0x3A8, "OBUT", 19}, {0x3AC, "LANG", 26},
                                 {0x3B0, "PLGR", 49}, {0x3B4, "MISC", 65}, {0x3BC, "MENH", 11}, {0x3C0, "TVAL", 12},
                                 {0x3C4, "CPDG", 6},  {0x3D0, "DGUT", 8},  {0x3D8, "SMF ", 11}};
    ASSERT_EQ(std::size(expected), std::size(kHostSuites));
    for (size_t k = 0; k < std::size(expected); ++k) {
        EXPECT_EQ(kHostSuites[k].slotOffset, expected[k].slot);
        const ServiceSuite* suite = HostSuite(table, expected[k].slot);
        ASSERT_NE(suite, nullptr) << expected[k].code;
        EXPECT_EQ(suite->header, kSuiteHeader);
        char code[5];
        // FourCharCode takes an array of five characters, so the code is copied along with its
        // final zero and then viewed as such an array.
        std::memcpy(code, expected[k].code, 5);
        EXPECT_EQ(suite->code, FourCharCode(reinterpret_cast<const char(&)[5]>(code)));
        EXPECT_EQ(suite->count, expected[k].count) << expected[k].code;
        EXPECT_EQ(suite->zero, 0);
        // The registry and the table slot must lead to the same suite, not to two equal copies.
        EXPECT_EQ(FindServiceSuite(suite->code), suite);
    }
    // An exact count also shows that no suite made by another test is left in the registry.
    EXPECT_EQ(ServiceSuiteCount(), 11);
    // Entries not built yet lead to the empty routine; the cell entries are set.
    const ServiceSuite* cell = HostSuite(table, kHostCellSuite);
    for (int k = 0; k < kCellSuiteEntryCount; ++k) {
        EXPECT_EQ(SuiteEntries(cell)[k], reinterpret_cast<HostSlot>(kCellSuiteEntries[k])) << k;
    }
    const ServiceSuite* lang = HostSuite(table, kHostLangSuite);
    EXPECT_EQ(SuiteEntries(lang)[SuiteEntryIndex(0x01C)], reinterpret_cast<HostSlot>(HostUnusedSlot));
}

TEST_F(HostTable, TheSubsSuiteMakesAndDisposesSuites) {
    const intptr_t root = Root();
    // The arguments are the header word, the code and the number of entries.
    auto* suite = reinterpret_cast<ServiceSuite*>(
        PluginSuiteCall(root, kHostSubsSuite, kSubsNewSuite, 0x01000000, FourCharCode("TEST"), 3));
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->count, 3);
    // Entries of a new suite begin at the empty routine, so one that is not filled in can still be
    // called.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(SuiteEntries(suite)[k], reinterpret_cast<HostSlot>(HostUnusedSlot));
    // Making a suite also registers it, which raises the count from 11 to 12 and lets it be found
    // by its code.
    EXPECT_EQ(ServiceSuiteCount(), 12);
    EXPECT_EQ(FindServiceSuite(FourCharCode("TEST")), suite);
    PluginSuiteCall(root, kHostSubsSuite, kSubsDisposeSuite, Unit(suite));
    // Disposing of 0 is accepted and changes nothing; the count below falls by one for the two
    // calls.
    PluginSuiteCall(root, kHostSubsSuite, kSubsDisposeSuite, 0);
    EXPECT_EQ(ServiceSuiteCount(), 11);
    EXPECT_EQ(FindServiceSuite(FourCharCode("TEST")), nullptr);
}

// Handlers for the messaging cases.
intptr_t AnswerSeven(void*, Selector, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    // Seven differs from both 0 and -1, the answers these calls give when no handler ran.
    return 7;
}

TEST_F(HostTable, SendIfHandledCallsOwnAndCopiedHandlersOnly) {
    // The base class derives from the root and gets one handler. The order of the next steps
    // matters, as a subclass takes its copy of the handlers when it is created.
    ClassRecord* base = CreateClass(FourCharCode("TBSE"), kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(base, nullptr);
    AddMethod(base, msgGetClassNumber, AnswerSeven);
    // Made after the handler went in, so it holds a copy of it.
    ASSERT_NE(CreateClass(FourCharCode("TSUB"), FourCharCode("TBSE"), sizeof(ClassRecord), 4, sizeof(RootHeader)),
              nullptr);
    const intptr_t object = reinterpret_cast<intptr_t>(NewObject(FourCharCode("TSUB")));
    ASSERT_NE(object, 0);
    // Starts at 9 so that the 1 and the 0 expected later can only have been written by the call.
    uint8_t handled = 9;
    EXPECT_EQ(PluginCall(object, kHostSendIfHandled, object, Unit(&handled), msgGetClassNumber, 0, 0, 0, 0, 0, 0, 0, 0),
              7);
    EXPECT_EQ(handled, 1);
    // Nothing in the class or above it handles this message, so the call answers -1 and clears the
    // flag.
    EXPECT_EQ(PluginCall(object, kHostSendIfHandled, object, Unit(&handled), msgIsSearchable, 0, 0, 0, 0, 0, 0, 0, 0),
              -1);
    EXPECT_EQ(handled, 0);
    // The flag is optional: with a null pointer the answer is the same and nothing is written.
    EXPECT_EQ(PluginCall(object, kHostSendIfHandled, object, 0, msgIsSearchable, 0, 0, 0, 0, 0, 0, 0, 0), -1);
    // A null receiver gives 0 without a send, and so does a class message to a code that names no
    // class.
    EXPECT_EQ(PluginCall(object, kHostSendUnlessNull, 0, msgGetClassNumber, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(PluginCall(object, kHostSendClassMessage, FourCharCode("NONE"), msgNew, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    // A class code that names no class answers 0.
    EXPECT_EQ(
        PluginCall(object, kHostSendToClass, object, FourCharCode("NONE"), msgGetClassNumber, 0, 0, 0, 0, 0, 0, 0, 0),
        0);
    // The handler is taken from the class named, here the superclass, while the object stays the
    // receiver.
    EXPECT_EQ(
        PluginCall(object, kHostSendToClass, object, FourCharCode("TBSE"), msgGetClassNumber, 0, 0, 0, 0, 0, 0, 0, 0),
        7);
    EXPECT_EQ(PluginSuiteCall(object, kHostObutSuite, kObutRespondsTo, object, msgGetClassNumber), 1);
    EXPECT_EQ(PluginSuiteCall(object, kHostObutSuite, kObutRespondsTo, object, msgIsSearchable), 0);
    // An object counts as a kind of its superclass as well. A code that names no class answers 0
    // and raises nothing.
    EXPECT_EQ(PluginSuiteCall(object, kHostObutSuite, kObutIsKindOf, object, FourCharCode("TBSE")), 1);
    EXPECT_EQ(PluginSuiteCall(object, kHostObutSuite, kObutIsKindOf, object, FourCharCode("NONE")), 0);
    EXPECT_EQ(PluginSuiteCall(object, kHostObutSuite, kObutClassExists, FourCharCode("TSUB")), 1);
    EXPECT_EQ(PluginSuiteCall(object, kHostObutSuite, kObutClassExists, FourCharCode("NONE")), 0);
    Send(reinterpret_cast<ObjectHandle>(object), msgDispose);
}

// Shared by the test and the cleanup routine, which has no other way to report. It keeps its
// contents between runs, so a test clears it first.
std::vector<int>& CleanupOrder() {
    static std::vector<int> order;
    return order;
}
void NoteCleanup(intptr_t data) { CleanupOrder().push_back(static_cast<int>(data)); }

TEST_F(HostTable, APluginFrameCatchesARaiseAfterItsCleanupsRanNewestFirst) {
    CleanupOrder().clear();
    const intptr_t root = Root();
    // Opens a failure frame, runs the body in it and answers the code raised, or 0 if the body
    // came to its end.
    const int16_t code = PluginRunProtected(root, [&] {
        PluginCall(root, kHostPushCleanup, Unit(NoteCleanup), 1);
        PluginCall(root, kHostPushCleanup, Unit(NoteCleanup), 2);
        PluginCall(root, kHostPushCleanup, Unit(NoteCleanup), 3);
        PluginCall(root, kHostRaiseFailure, 42);
        // The raise does not return, so this line must not run; if it did, 99 would appear in the
        // order compared below.
        NoteCleanup(99);
    });
    EXPECT_EQ(code, 42);
    // Pushed as 1, 2, 3 and run as 3, 2, 1, so a later cleanup can still rely on what an earlier
    // step set up.
    EXPECT_EQ(CleanupOrder(), (std::vector<int>{3, 2, 1}));
    // No frame may be left behind, or the next raise would be sent to a body that has already
    // ended.
    EXPECT_EQ(NewestFailureFrame(), nullptr);
    // A normal exit pops the frame without running its cleanups.
    CleanupOrder().clear();
    // The cleanup numbered 5 is dropped unrun when the body ends normally, so work needed in both
    // cases cannot be left to a cleanup.
    EXPECT_EQ(PluginRunProtected(root, [&] { PluginCall(root, kHostPushCleanup, Unit(NoteCleanup), 5); }), 0);
    EXPECT_TRUE(CleanupOrder().empty());
    EXPECT_EQ(NewestFailureFrame(), nullptr);
}

TEST_F(HostTable, APluginLibrarysOwnFrameCatchesTheHostsRaise) {
    Install({"PROBE"});
    // The exported routine opens the frame inside the library itself, so the host's raise has to
    // cross from host code into a frame the host did not make.
    auto raise = reinterpret_cast<int (*)(intptr_t, int, int*)>(Export("PROBE", "ProbeRaiseUnderFrame"));
    ASSERT_NE(raise, nullptr);
    // Zeroed first, so an entry the library does not write stays 0; the third entry is checked for
    // that.
    int order[4] = {0};
    EXPECT_EQ(raise(Root(), 17, order), 17);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 0);
    EXPECT_EQ(NewestFailureFrame(), nullptr);
}

// Gives each test a block of eight bytes filled with 0xEE, a value the cases do not write, so a
// touched byte can be told from an untouched one.
class HostStreams : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        block = AllocateHandle(8);
        ASSERT_NE(block, nullptr);
        std::memset(HandleData(block), 0xEE, 8);
    }
    void TearDown() override {
        // The block is freed while the host is still up, before the base class takes it down.
        FreeHandle(block);
        PluginHost::TearDown();
    }
    // Copies the block, its length included, so a write that grew or shrank it would fail the
    // comparison too.
    std::vector<uint8_t> Bytes() const {
        const auto* data = static_cast<const uint8_t*>(HandleData(block));
        return std::vector<uint8_t>(data, data + HandleSize(block));
    }
    Handle block = nullptr;
};

TEST_F(HostStreams, SizeOnlyWritesAdvanceAsRealOnesAndTouchNothing) {
    const intptr_t root = Root();
    const CoordPoint point{0x0102, 0x0304};
    const CoordRect rect{1, 2, 3, 4};
    const uint8_t bytes[3] = {9, 8, 7};
    // One writer to a row: the bytes it should advance by, and a call taking the position and the
    // size-only flag. The calls hold the locals above by reference and must not outlive this test.
    struct Case {
        const char* what;
        int32_t size;
        std::function<intptr_t(int32_t*, int)> write;
    };
    const Case cases[] = {
        {"BE16", 2,
         [&](int32_t* at, int only) {
             return PluginCall(root, kHostStreamWriteBE16, Unit(block), Unit(at), 0x1234, only);
         }},
        {"BE32", 4,
         [&](int32_t* at, int only) {
             return PluginCall(root, kHostStreamWriteBE32, Unit(block), Unit(at), 0x12345678, only);
         }},
        {"bytes", 3,
         [&](int32_t* at, int only) {
             return PluginCall(root, kHostStreamWriteBytes, Unit(block), Unit(at), 3, Unit(bytes), only);
         }},
        {"byte", 1,
         [&](int32_t* at, int only) {
             return PluginCall(root, kHostStreamWriteByte, Unit(block), Unit(at), 0x55, only);
         }},
        {"point", 4,
         [&](int32_t* at, int only) {
             return PluginCall(root, kHostStreamWritePoint, Unit(block), Unit(at), Unit(&point), only);
         }},
        {"code", 4,
         [&](int32_t* at, int only) {
             return PluginCall(root, kHostStreamWriteCode, Unit(block), Unit(at), FourCharCode("ABCD"), only);
         }},
        {"rect", 8,
         [&](int32_t* at, int only) {
             return PluginCall(root, kHostStreamWriteRect, Unit(block), Unit(at), Unit(&rect), only);
         }},
    };
    for (const Case& c : cases) {
        // Filled afresh before each case. After the loop the block still holds what the last case
        // wrote, and the check at the end reads it, so the rectangle must stay the last row.
        std::memset(HandleData(block), 0xEE, 8);
        int32_t measured = 0;
        // With the flag at 1 the writer returns its size and moves the position, but leaves the
        // block alone. A plug-in can thus measure and write with the same code.
        EXPECT_EQ(c.write(&measured, 1), c.size) << c.what;
        EXPECT_EQ(measured, c.size) << c.what;
        EXPECT_EQ(Bytes(), std::vector<uint8_t>(8, 0xEE)) << c.what;
        // The real pass starts from 0 again and must reach the position the measuring pass
        // reached.
        int32_t written = 0;
        EXPECT_EQ(c.write(&written, 0), c.size) << c.what;
        EXPECT_EQ(written, measured) << c.what;
        // Guards against a writer that advances without storing anything.
        EXPECT_NE(Bytes(), std::vector<uint8_t>(8, 0xEE)) << c.what;
    }
    // The real rectangle, big-endian in field order.
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0, 1, 0, 2, 0, 3, 0, 4}));
}

TEST_F(HostStreams, ReadsComeBackBigEndianAndAReadPastTheBlockRaises) {
    const intptr_t root = Root();
    // The first read takes 12 34 and moves to 2, the second takes 56 78 00 05 and moves to 6. The
    // second is not aligned to four bytes and must still come out right.
    const uint8_t stored[8] = {0x12, 0x34, 0x56, 0x78, 0, 5, 0, 6};
    std::memcpy(HandleData(block), stored, 8);
    int32_t at = 0;
    uint16_t half = 0;
    uint32_t word = 0;
    EXPECT_EQ(PluginCall(root, kHostStreamReadBE16, Unit(block), Unit(&at), Unit(&half)), 2);
    EXPECT_EQ(half, 0x1234);
    EXPECT_EQ(PluginCall(root, kHostStreamReadBE32, Unit(block), Unit(&at), Unit(&word)), 4);
    EXPECT_EQ(word, 0x56780005u);
    EXPECT_EQ(at, 6);
    // Two bytes remain: four asked for raise end-of-file and read nothing.
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    const int16_t code =
        PluginRunProtected(root, [&] { PluginCall(root, kHostStreamReadBytes, Unit(block), Unit(&at), 4, Unit(out)); });
    // There is no partial read: asked for four bytes with two left, the reader raises and leaves
    // both the position and the output as they were.
    EXPECT_EQ(code, kEndOfFile);
    EXPECT_EQ(at, 6);
    EXPECT_EQ(out[2], 0xAA);
    // A position a plug-in set wrong is held to the block as well.
    int32_t wild = 1 << 20;
    EXPECT_EQ(
        PluginRunProtected(root, [&] { PluginCall(root, kHostStreamReadBE32, Unit(block), Unit(&wild), Unit(&word)); }),
        kEndOfFile);
    // Four bytes before the block. The write is refused as well, and the comparison below shows
    // that the block kept its eight bytes.
    int32_t negative = -4;
    EXPECT_EQ(
        PluginRunProtected(root, [&] { PluginCall(root, kHostStreamWriteBE16, Unit(block), Unit(&negative), 1, 0); }),
        kEndOfFile);
    EXPECT_EQ(Bytes(), std::vector<uint8_t>(stored, stored + 8));
}

class PluginClasses : public PluginHost {
protected:
    // Builds a descriptor the host accepts, with sizes a little above those of the host's card
    // object. A test then changes the one field it is about. The names are kept as pointers, so
    // literals are passed.
    static PluginClassDescriptor Descriptor(uint32_t code, const uint8_t* scriptName) {
        return PluginClassDescriptor{kPluginDescriptorSize,
                                     code,
                                     kHostCardObjectClassPartSize + 8,
                                     4,
                                     kHostCardObjectInstancePartSize + 4,
                                     scriptName,
                                     reinterpret_cast<const uint8_t*>("\x04Test"),
                                     1,
                                     0,
                                     1,
                                     0,
                                     1,
                                     0};
    }
    // The host parts the class names with return characters; they are turned into slashes to make
    // the expected text readable.
    static std::string Names() {
        Handle text = AllocateHandle(0);
        EXPECT_TRUE(ClassNamesText(text));
        std::string names(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        for (char& c : names) {
            if (c == 13) c = '/';
        }
        return names;
    }
};

TEST_F(PluginClasses, ADescriptorOfAnotherSizeIsRefused) {
    const auto* name = reinterpret_cast<const uint8_t*>("\x04test");
    // One below and one above the protocol size, and zero. The size must match exactly, so a
    // longer descriptor is not taken for a newer one.
    for (uint32_t size : {33u, 35u, 0u}) {
        PluginClassDescriptor descriptor = Descriptor(FourCharCode("+TST"), name);
        descriptor.size = size;
        EXPECT_EQ(PluginCall(Root(), kHostCreateObjectClassFromDescriptor, Unit(&descriptor)), 0) << size;
    }
    // A null descriptor is refused like one of the wrong size, and the next two checks show that
    // no class was left half made.
    EXPECT_EQ(PluginCall(Root(), kHostCreateObjectClassFromDescriptor, 0), 0);
    EXPECT_EQ(LookUpClass(FourCharCode("+TST")), nullptr);
    EXPECT_EQ(PluginClassCount(), 0);
    // Sizes below those of 'COBJ' are refused rather than stopping the player.
    PluginClassDescriptor small = Descriptor(FourCharCode("+TST"), name);
    // Too small for the fields a card object instance begins with, which the host would otherwise
    // write past its end.
    small.instanceSize = 40;
    EXPECT_EQ(PluginCall(Root(), kHostCreateObjectClassFromDescriptor, Unit(&small)), 0);
    EXPECT_EQ(LookUpClass(FourCharCode("+TST")), nullptr);
}

TEST_F(PluginClasses, TheDescriptorSetsTheClassFlagsAndNames) {
    const auto* name = reinterpret_cast<const uint8_t*>("\x04Test");
    PluginClassDescriptor descriptor = Descriptor(FourCharCode("+TST"), name);
    auto* record =
        reinterpret_cast<ClassRecord*>(PluginCall(Root(), kHostCreateObjectClassFromDescriptor, Unit(&descriptor)));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->superclassCode, kCardObjectClassCode);
    EXPECT_EQ(LastPluginClass(), record);
    const CardObjectClassData* data = CardObjectClassDataOf(record);
    ASSERT_NE(data, nullptr);
    // The same pointer and not a copy, so the plug-in's name has to stay in place as long as the
    // class uses it.
    EXPECT_EQ(data->part.scriptName, name);
    EXPECT_EQ(data->part.openCloseMessages, 1);
    EXPECT_EQ(data->part.newDeleteMessages, 0);
    // The descriptor states these two the other way round, as what the class has: its third flag
    // is 1 and its fourth is 0, which become 0 and 1 here.
    EXPECT_EQ(data->part.noTextContents, 0);
    EXPECT_EQ(data->part.noStreamContents, 1);
    EXPECT_EQ(data->part.createdOnCard, 1);
    EXPECT_EQ(data->part.keepsValueTypes, 0);
    // This form of descriptor has no place for resources, and -1 marks both numbers as not given.
    EXPECT_EQ(data->resourceId, -1);
    EXPECT_EQ(data->resourceCount, -1);
    ClassRecord* found = nullptr;
    // The table is searched with a lower-case name although the descriptor said "Test". The search
    // answers the ID kept in the class and hands back the record through its last argument.
    EXPECT_EQ(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\x04test"), &found),
              data->part.pluginKindId);
    EXPECT_EQ(found, record);
    EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>("\x04test")));
    // Names are lowered when they go into the table but not when they are looked up, so a caller
    // has to lower a name before asking.
    EXPECT_FALSE(IsClassName(reinterpret_cast<const uint8_t*>("\x04Test")));
}

TEST_F(PluginClasses, ALongScriptNameIsCutToFifteenInTheTablesAndKeptWhole) {
    // The length byte 0x14 announces 20 letters. It is a literal of its own because the letter
    // after it is a hex digit and would be read as part of the escape.
    const auto* name = reinterpret_cast<const uint8_t*>(
        "\x14"
        "ABCDEFGHIJKLMNOPQRST");
    PluginClassDescriptor descriptor = Descriptor(FourCharCode("+LNG"), name);
    auto* record =
        reinterpret_cast<ClassRecord*>(PluginCall(Root(), kHostCreateObjectClassFromDescriptor, Unit(&descriptor)));
    ASSERT_NE(record, nullptr);
    // The cut affects the tables alone; the class still points to all 20 letters.
    EXPECT_EQ(PartClassDataOf(record)->scriptName, name);
    EXPECT_EQ(Names(), "abcdefghijklmno");
    ClassRecord* found = nullptr;
    // The name is found under its first 15 letters, so two names alike that far could not be told
    // apart in the table.
    EXPECT_GE(KindTableFind(PluginClassTable(),
                            reinterpret_cast<const uint8_t*>("\x0F"
                                                             "abcdefghijklmno"),
                            &found),
              0);
    EXPECT_EQ(found, record);
}

TEST_F(PluginClasses, ClassesListsOneNameOfASynonymPair) {
    PluginClassDescriptor chart = Descriptor(FourCharCode("+CHT"), reinterpret_cast<const uint8_t*>("\x05"
                                                                                                    "chart"));
    PluginClassDescriptor list = Descriptor(FourCharCode("+LST"), reinterpret_cast<const uint8_t*>("\x08"
                                                                                                   "picklist"));
    ASSERT_NE(PluginCall(Root(), kHostCreateObjectClassFromDescriptor, Unit(&chart)), 0);
    // The synonym comes first and the name it stands for second. Both are given with capitals,
    // while the class is registered as "chart", so this call lowers them too.
    EXPECT_GE(PluginCall(Root(), kHostAddClassSynonym,
                         Unit("\x03"
                              "Cht"),
                         Unit("\x05"
                              "Chart")),
              0);
    ASSERT_NE(PluginCall(Root(), kHostCreateObjectClassFromDescriptor, Unit(&list)), 0);
    // The synonym is accepted as a class name, although the listing below gives "chart" alone for
    // the pair.
    EXPECT_TRUE(
        IsClassName(reinterpret_cast<const uint8_t*>("\x03"
                                                     "cht")));
    EXPECT_EQ(Names(), "chart/picklist");
}

TEST_F(PluginClasses, TheOtherFormsCreateUnderTheirSuperclasses) {
    // The argument form: 'COBJ' and a hint of 0, grown as handlers come.
    auto* argued =
        reinterpret_cast<ClassRecord*>(PluginCall(Root(), kHostCreateObjectClass, FourCharCode("+ARG"),
                                                  kHostCardObjectClassPartSize, kHostCardObjectInstancePartSize,
                                                  Unit("\x03"
                                                       "arg"),
                                                  Unit("\x03"
                                                       "Arg"),
                                                  0, 1, 1, 1, 1, 1));
    ASSERT_NE(argued, nullptr);
    EXPECT_EQ(argued->superclassCode, kCardObjectClassCode);
    EXPECT_EQ(PartClassDataOf(argued)->newDeleteMessages, 1);
    // The extended form: its own superclass, class number and resources, a synonym.
    ExtendedPluginClassDescriptor extended{};
    // The class made just above serves as superclass, so the two forms must be run in this order.
    extended.superclassCode = FourCharCode("+ARG");
    extended.classCode = FourCharCode("+EXT");
    extended.classRecordSize = kHostCardObjectClassPartSize + 4;
    extended.instanceSize = kHostCardObjectInstancePartSize + 4;
    extended.scriptName = reinterpret_cast<const uint8_t*>(
        "\x03"
        "ext");
    extended.displayName = reinterpret_cast<const uint8_t*>(
        "\x03"
        "Ext");
    extended.synonym = reinterpret_cast<const uint8_t*>(
        "\x02"
        "ex");
    // Answered later by the class itself through msgGetClassNumber, without an object being made
    // and without a handler added by this test.
    extended.classNumber = 2700;
    extended.resourceId = 300;
    extended.resourceCount = 2;
    auto* record = reinterpret_cast<ClassRecord*>(
        PluginSuiteCall(Root(), kHostObutSuite, kObutCreateClassFromExtendedDescriptor, Unit(&extended)));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->superclassCode, FourCharCode("+ARG"));
    // This comes out as 1 although no field set above asks for it.
    EXPECT_EQ(PartClassDataOf(record)->createdOnCard, 1);
    EXPECT_EQ(SendToClassId(FourCharCode("+EXT"), msgGetClassNumber), 2700);
    EXPECT_EQ(CardObjectClassDataOf(record)->resourceId, 300);
    PascalString resolved;
    // The synonym was registered along with the class, with no separate call for it as in the test
    // before.
    EXPECT_TRUE(ResolveNameAlias(reinterpret_cast<const uint8_t*>("\x02"
                                                                  "ex"),
                                 resolved));
    // The direct form: a plain class, no names.
    const int16_t before = PluginClassCount();
    EXPECT_NE(PluginCall(Root(), kHostCreateClass, FourCharCode("+DIR"), kRootClassCode, kHostObjectClassPartSize, 2,
                         kHostObjectInstancePartSize),
              0);
    // A class made directly has no script name, so it does not enter the plug-in class table and
    // the count stays the same.
    EXPECT_EQ(PluginClassCount(), before);
    // Under an unknown superclass nothing is made.
    PluginClassDescriptor orphan = Descriptor(FourCharCode("+ORP"), reinterpret_cast<const uint8_t*>("\x03"
                                                                                                     "orp"));
    // The descriptor itself is a good one; the unknown superclass alone makes the call answer 0.
    EXPECT_EQ(
        PluginSuiteCall(Root(), kHostObutSuite, kObutCreateSubclassFromDescriptor, FourCharCode("NONE"), Unit(&orphan)),
        0);
}

TEST_F(HostTable, TheEnvironmentRecordIsTheOneThePluginsAccept) {
    uint8_t record[12];
    // Filled with 0xCC so that the zero bytes of the record must really be written, and cannot
    // pass by chance.
    std::memset(record, 0xCC, sizeof record);
    PluginSuiteCall(Root(), kHostMiscSuite, kMiscGetEnvironment, Unit(record));
    // Compared as raw bytes, so the width and byte order of each field count along with its value.
    const uint8_t expected[12] = {0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(record, expected, 12), 0);
    // A null record: nothing written, nothing broken.
    PluginSuiteCall(Root(), kHostMiscSuite, kMiscGetEnvironment, 0);
    // The check a plug-in makes of its host must accept this record, and takes a null second
    // argument.
    EXPECT_TRUE(CheckHostEnvironment(Root(), nullptr));
}

// The effect is not run here; its address is what the test looks for.
intptr_t NoEffect(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

TEST_F(HostTable, AVisualEffectAddedThroughItsSlotIsFoundByName) {
    // The effects are registered first, so that the new one is added to a table that is ready.
    RegisterEffects();
    const auto* name = reinterpret_cast<const uint8_t*>(
        "\x06"
        "sparks");
    PluginCall(Root(), kHostAddVisualEffect, Unit(name), Unit(NoEffect));
    EffectHandler found = nullptr;
    // The lookup answers an ID of 0 or more when the name is known, and hands back the routine
    // through its second argument.
    EXPECT_GE(FindEffectId(name, &found), 0);
    EXPECT_EQ(found, NoEffect);
}

// Plug-in code is told that a raise does not return into it: its exit
// callbacks and hooks run under a host frame.
int gExitCalls = 0;
// Counts itself before it raises, with its data as the failure code. If the raise came back, the
// second count would give it away.
void RaisingExitCallback(intptr_t root, intptr_t data) {
    ++gExitCalls;
    PluginCall(root, kHostRaiseFailure, static_cast<int>(data));
    ++gExitCalls;  // never reached
}
// Adds its data to the same counter, so a large number keeps its share apart from the single steps
// of the other callback.
void CountingExitCallback(intptr_t, intptr_t data) { gExitCalls += static_cast<int>(data); }

TEST_F(HostTable, ExitCallbacksRunInOrderOnceEachAndARaiseStopsOnlyItsOwn) {
    gExitCalls = 0;
    // Adding a callback answers how many are now waiting. The raising one goes in first, so the
    // other can run only if the failure is held to its own callback.
    EXPECT_EQ(PluginCall(Root(), kHostAddExitCallback, Unit(RaisingExitCallback), 5), 1);
    EXPECT_EQ(PluginCall(Root(), kHostAddExitCallback, Unit(CountingExitCallback), 100), 2);
    ::testing::internal::CaptureStderr();
    RunPluginExitCallbacks();
    const std::string report = ::testing::internal::GetCapturedStderr();
    // One from the callback that raised and 100 from the next. A raise that returned would give
    // 102, and one that ended the whole run would leave 1.
    EXPECT_EQ(gExitCalls, 101);
    // The failure is not passed on to the caller; it is reported on standard error with its code.
    EXPECT_NE(report.find("exit callback failed (5)"), std::string::npos) << report;
    // The list was emptied by the first run, so a second one calls nothing and the total stays at
    // 101.
    RunPluginExitCallbacks();
    EXPECT_EQ(gExitCalls, 101);
    EXPECT_EQ(PluginExitCallbackCount(), 0);
}

}  // namespace
