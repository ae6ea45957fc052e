// tests/core/libraries/host_interface_test.cpp: the table plug-ins reach the host by,
// called the way a plug-in calls it: through a class record and a slot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/failure.h"
#include "core/host_interface.h"
#include "tests/core/objects/object_fixture.h"

namespace {

using Unit = intptr_t;
using Send10 = Unit (*)(Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit);
using Unit1 = Unit (*)(Unit);
using Unit2 = Unit (*)(Unit, Unit);
using Unit3 = Unit (*)(Unit, Unit, Unit);
using Unit4 = Unit (*)(Unit, Unit, Unit, Unit);
using Unit5 = Unit (*)(Unit, Unit, Unit, Unit, Unit);

// Both classes answer this selector but with different methods, so the result tells which class
// was reached.
constexpr Selector kProbe = 0x10000001;

// Takes the first two arguments and the eighth, so a slot that drops or shifts one along the way
// gives a wrong sum.
QRV_METHOD(AnswerSum) { return a1 + a2 + a8; }
QRV_METHOD(AnswerTen) { return 10; }

// Notes the order in which cleanups run. It lies outside the fixture because a cleanup is a plain
// function that gets only its data value; SetUp empties it for each test.
std::vector<Unit> gCleanups;
void RecordCleanup(intptr_t data) { gCleanups.push_back(data); }

// What a plug-in holds: any object leads to the table.
const HostInterfaceTable* TableOf(ObjectHandle object) { return HeaderOf(object)->classRecord->hostTable; }

std::string Contents(Handle handle) {
    return std::string(static_cast<const char*>(handle->data), static_cast<size_t>(HandleSize(handle)));
}

class HostInterface : public ObjectRuntime {
protected:
    void SetUp() override {
        ObjectRuntime::SetUp();
        gCleanups.clear();
        // BASE comes first because PLUG names it as its superclass. The table is then taken from
        // the finished object, the way a plug-in finds it.
        ClassRecord* base = MakeClass("BASE", "OBJC");
        AddMethod(base, kProbe, AnswerTen);
        ClassRecord* plugin = MakeClass("PLUG", "BASE");
        AddMethod(plugin, kProbe, AnswerSum);
        object = NewObject(FourCharCode("PLUG"));
        table = TableOf(object);
    }
    // The cast to Function is taken on trust by the compiler, so the caller must name a type with
    // the number of arguments the slot expects.
    template <typename Function>
    Function Slot(int offset) const {
        return HostService<Function>(table, offset);
    }

    ObjectHandle object = nullptr;
    const HostInterfaceTable* table = nullptr;
};

}  // namespace

TEST_F(HostInterface, TheVersionPassesThePluginsTest) {
    ASSERT_EQ(table, GetHostInterface());
    // 65537 is 0x10001, a 1 in each 16-bit half. Read as a signed number it stays positive and
    // passes the comparison with 2.
    EXPECT_EQ(static_cast<int32_t>(table->version), 65537);
    EXPECT_GE(static_cast<int32_t>(table->version), 2);
}

TEST_F(HostInterface, SlotsWithoutAServiceLeadToTheUnusedRoutine) {
    const auto unused = reinterpret_cast<HostSlot>(HostUnusedSlot);
    // These are offsets into the table, not indexes. HostSlotIndex turns them round: 0x004 is
    // index 0 and 0x454 the last slot.
    for (int offset : {0x040, 0x074, 0x1D0, 0x384, 0x398, 0x3A4, 0x3B8, 0x3D4, 0x424, 0x454}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(table->slots[HostSlotIndex(offset)], unused);
    }
    EXPECT_EQ(HostSlotIndex(0x004), 0);
    EXPECT_EQ(HostSlotIndex(0x454), kHostSlotCount - 1);
    // The counter-check: without it, a table that held nothing but the unused routine would pass.
    EXPECT_NE(table->slots[HostSlotIndex(kHostSendMessage)], unused);
}

TEST_F(HostInterface, SendSlotsForwardToTheHandlers) {
    const Unit self = reinterpret_cast<Unit>(object);
    // AnswerSum gives 1 + 2 + 30 = 33. The same message sent to the superclass reaches AnswerTen
    // instead and gives 10.
    EXPECT_EQ(Slot<Send10>(kHostSendMessage)(self, kProbe, 1, 2, 0, 0, 0, 0, 0, 30), 33);
    EXPECT_EQ(Slot<Send10>(kHostSendToSuperclass)(self, kProbe, 1, 2, 0, 0, 0, 0, 0, 30), 10);
    // A null object answers 0 without reaching a method.
    EXPECT_EQ(Slot<Send10>(kHostSendUnlessNull)(0, kProbe, 1, 2, 0, 0, 0, 0, 0, 30), 0);
    using SendToClass = Unit (*)(Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit);
    EXPECT_EQ(Slot<SendToClass>(kHostSendToClass)(self, FourCharCode("BASE"), kProbe, 0, 0, 0, 0, 0, 0, 0, 0), 10);
    // Starts at 7 so that the 0 proves the slot wrote the flag. Neither class has a method for
    // 0x10000002, and the call answers -1.
    uint8_t handled = 7;
    EXPECT_EQ(Slot<SendToClass>(kHostSendIfHandled)(self, reinterpret_cast<Unit>(&handled), 0x10000002, 0, 0, 0, 0, 0, 0,
                                                    0, 0),
              -1);
    EXPECT_EQ(handled, 0);
    Unit made = Slot<Send10>(kHostSendClassMessage)(FourCharCode("PLUG"), msgNew, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(IsKindOf(reinterpret_cast<ObjectHandle>(made), FourCharCode("BASE")));
    // A class that does not exist answers 0, which a caller can tell from a new object.
    EXPECT_EQ(Slot<Send10>(kHostSendClassMessage)(FourCharCode("NONE"), msgNew, 0, 0, 0, 0, 0, 0, 0, 0), 0);
}

TEST_F(HostInterface, AFailureRaisedThroughTheTableRunsTheCleanupsPushedThroughIt) {
    // RunProtected takes the failure raised inside and returns its code, so the checks after it
    // can run.
    int16_t code = RunProtected([&] {
        Slot<Unit2>(kHostPushCleanup)(reinterpret_cast<Unit>(RecordCleanup), 11);
        Slot<Unit2>(kHostPushCleanup)(reinterpret_cast<Unit>(RecordCleanup), 12);
        // The cleanup on top has data 12, so this pop for 11 matches nothing there and removes
        // nothing. The failure then runs both, last pushed first: 12, 11.
        Slot<Unit2>(kHostPopCleanup)(reinterpret_cast<Unit>(RecordCleanup), 11);  // not the first: kept
        // 0x10063 cut to 16 bits is 0x63, the code that RunProtected returns.
        Slot<Unit1>(kHostRaiseFailure)(0x10063);  // only the low 16 bits are the code
    });
    EXPECT_EQ(code, 0x63);
    EXPECT_EQ(gCleanups, (std::vector<Unit>{12, 11}));
    EXPECT_EQ(Slot<Unit1>(kHostSetFailureCode)(-5), -5);
    EXPECT_EQ(RunProtected([&] { Slot<Unit2>(kHostRaiseFailureFromList)(30000, 3); }), 3);
    EXPECT_EQ(FailureTextList(), 30000);
    // The list chosen by the failure stays set after it, so the test puts the usual one back.
    SetFailureTextList(kScriptErrorListId);
    // A Pascal string: the first byte is the length 4, so 5 bytes are compared. A failure raised
    // with a message carries the code -1.
    const uint8_t message[] = "\x04oops";
    EXPECT_EQ(RunProtected([&] { Slot<Unit1>(kHostRaiseFailureMessage)(reinterpret_cast<Unit>(message)); }), -1);
    EXPECT_EQ(std::memcmp(FailureMessage(), message, 5), 0);
}

TEST_F(HostInterface, MemorySlotsEditHandles) {
    auto handle = reinterpret_cast<Handle>(Slot<Unit1>(kHostAllocateHandle)(3));
    ASSERT_NE(handle, nullptr);
    std::memcpy(handle->data, "abc", 3);
    Slot<Unit4>(kHostInsertIntoHandle)(reinterpret_cast<Unit>(handle), 1, 2, reinterpret_cast<Unit>("XY"));
    EXPECT_EQ(Contents(handle), "aXYbc");
    // A null source inserts zero bytes instead of copying.
    Slot<Unit4>(kHostInsertIntoHandle)(reinterpret_cast<Unit>(handle), 5, 2, 0);
    EXPECT_EQ(Contents(handle), std::string("aXYbc\0\0", 7));
    EXPECT_EQ(Slot<Unit3>(kHostDeleteFromHandle)(reinterpret_cast<Unit>(handle), 1, 2), kNoError);
    EXPECT_EQ(Contents(handle), std::string("abc\0\0", 5));
    // The arguments are offset, bytes to remove, bytes to insert and source. At offset 1 the
    // single b gives way to 123, so 7 - 2 + 2 shows as the same 7 bytes: the delete above had left
    // 5.
    Slot<Unit5>(kHostReplaceInHandle)(reinterpret_cast<Unit>(handle), 1, 1, 3, reinterpret_cast<Unit>("123"));
    EXPECT_EQ(Contents(handle), std::string("a123c\0\0", 7));
    // Removes a123 and puts in Z, so the size falls from 7 to 4.
    Slot<Unit5>(kHostReplaceInHandle)(reinterpret_cast<Unit>(handle), 0, 4, 1, reinterpret_cast<Unit>("Z"));
    EXPECT_EQ(Contents(handle), std::string("Zc\0\0", 4));
    // Offsets and counts past the end are held to the handle.
    Slot<Unit4>(kHostInsertIntoHandle)(reinterpret_cast<Unit>(handle), 99, 2, 0);
    EXPECT_EQ(HandleSize(handle), 4);
    // Only 2 bytes follow offset 2, so the count of 99 is cut to 2 and Zc remains.
    EXPECT_EQ(Slot<Unit3>(kHostDeleteFromHandle)(reinterpret_cast<Unit>(handle), 2, 99), kNoError);
    EXPECT_EQ(Contents(handle), "Zc");
    // Here the source comes before the handle, unlike in the other slots.
    Slot<Unit3>(kHostAppendToHandle)(reinterpret_cast<Unit>("!"), reinterpret_cast<Unit>(handle), 1);
    EXPECT_EQ(Contents(handle), "Zc!");
    EXPECT_EQ(Slot<Unit1>(kHostHandleSize)(reinterpret_cast<Unit>(handle)), 3);
    EXPECT_EQ(Slot<Unit1>(kHostFreeHandle)(reinterpret_cast<Unit>(handle)), kNoError);
    // Freeing the same handle again answers an error code.
    EXPECT_EQ(Slot<Unit1>(kHostFreeHandle)(reinterpret_cast<Unit>(handle)), kMemBadHandle);
}

TEST_F(HostInterface, ThePointerResizeSlotMovesABlockThatCannotGrowInPlace) {
    auto block = reinterpret_cast<void*>(Slot<Unit1>(kHostAllocatePointer)(100));
    std::memset(block, 0x5A, 100);
    // Shrinking keeps the block where it is, so the pointer from before remains valid. After
    // growth only the returned pointer may be used.
    auto same = reinterpret_cast<void*>(Slot<Unit2>(kHostResizePointer)(reinterpret_cast<Unit>(block), 50));
    EXPECT_EQ(same, block);
    auto moved = reinterpret_cast<uint8_t*>(Slot<Unit2>(kHostResizePointer)(reinterpret_cast<Unit>(block), 300));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(static_cast<void*>(moved), block);
    EXPECT_EQ(moved[49], 0x5A);
    // This byte held 0x5A before the block shrank to 50, so the 0 shows that growth clears
    // everything past the old size instead of bringing old content back.
    EXPECT_EQ(moved[50], 0);
    EXPECT_EQ(PointerSize(moved), 300);
    // A null block makes the call allocate a new one.
    auto made = Slot<Unit2>(kHostResizePointer)(0, 20);
    EXPECT_EQ(PointerSize(reinterpret_cast<void*>(made)), 20);
}

TEST_F(HostInterface, PointerServicesTakeTheirOperationNumbers) {
    auto services = Slot<Unit4>(kHostPointerServices);
    // With 1 as the second argument these operations only answer whether they exist, and no block
    // is touched. Operation 2 is not among them and answers 0 either way.
    for (Unit op : {0, 222, 1, 223, 3}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(services(op, 1, 0, 0), 1);
    }
    EXPECT_EQ(services(2, 1, 0, 0), 0);
    EXPECT_EQ(services(2, 0, 0, 0), 0);
    // With 0 as the second argument the operations do their work: 222 allocates 64 bytes, 3
    // resizes the block to 1000 and 223 frees it. The resize may move the block, so the last call
    // takes its result.
    Unit block = services(222, 0, 64, 0);
    ASSERT_NE(block, 0);
    EXPECT_EQ(PointerSize(reinterpret_cast<void*>(block)), 64);
    Unit grown = services(3, 0, block, 1000);
    EXPECT_EQ(PointerSize(reinterpret_cast<void*>(grown)), 1000);
    EXPECT_EQ(services(223, 0, grown, 0), 1);
    EXPECT_EQ(BlockHeaderOf(reinterpret_cast<void*>(grown))->tag, kBlockFree);
}
