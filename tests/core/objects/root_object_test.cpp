// tests/core/objects/root_object_test.cpp: the object lifecycle, dependents and
// change flags under the update lock.
#include <gtest/gtest.h>

#include <vector>

#include "core/services/shell_services.h"
#include "object_fixture.h"

namespace {

constexpr uint32_t kViewClass = FourCharCode("VIEW");
constexpr uint32_t kListenerClass = FourCharCode("LSTN");

// Instances of kViewClass keep one field after the root header.
struct ViewObject {
    // The header must come first, since HeaderOf and the root methods work on the start of the
    // same block.
    RootHeader root;
    int32_t initialised;
};

// The flags of each msgCommitChanges, in order. One entry is one commit, so the size shows whether
// changes were merged.
std::vector<int32_t> gCommits;

// Calls the root's method directly, because sending msgInit to the receiver would find this method
// again and never end. The field is set only after the root part is done.
QRV_METHOD(ViewInit) {
    MethodOfClassId(0, kRootClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    static_cast<ViewObject*>(static_cast<ObjectHandle>(receiver)->data)->initialised = 1;
    return 0;
}

QRV_METHOD(RecordCommit) {
    gCommits.push_back(static_cast<int32_t>(a1));
    return 0;
}

// A listener that hears a notice; when it is gRemover, it takes gRemoved
// off the list of the object that notified it.
ObjectHandle gRemover = nullptr;
ObjectHandle gRemoved = nullptr;
// Logs before it removes anything, so a listener that takes itself off still appears in the log.
// a1 is the notifying object, whose list is then changed in the middle of its own walk. With
// gRemover null no receiver matches and the method only logs.
QRV_METHOD(ListenerNotice) {
    MessageLog().push_back(LoggedMessage{receiver, selector, a1, a2, a3});
    if (receiver == gRemover) Send(reinterpret_cast<ObjectHandle>(a1), msgRemoveDependent, gRemoved);
    return 0;
}

std::vector<std::vector<int16_t>> gAlerts;
// Keeps all four numbers, so a test also sees that the unused ones are 0.
void RecordAlert(int16_t a, int16_t b, int16_t c, int16_t d) { gAlerts.push_back({a, b, c, d}); }

class RootObject : public ObjectRuntime {
protected:
    void SetUp() override {
        ObjectRuntime::SetUp();
        gCommits.clear();
        gAlerts.clear();
        gRemover = nullptr;
        gRemoved = nullptr;
        // The size covers ViewObject, which gives ViewInit room for its field. The commit method
        // replaces the root's for views only; listeners keep the inherited one and leave gCommits
        // alone.
        ClassRecord* view = CreateClass(kViewClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(ViewObject));
        AddMethod(view, msgInit, ViewInit);
        AddMethod(view, msgCommitChanges, RecordCommit);
        ClassRecord* listener = MakeClass("LSTN", "OBJC");
        AddMethod(listener, msgChangeNotice, ListenerNotice);
        InstallShellServices(ShellServices{.showErrorAlertStrings = RecordAlert});
    }

    // Only makes the listeners. Each test adds them as dependents itself, in index order, which
    // decides who gets a header slot.
    static std::vector<ObjectHandle> Listeners(int count) {
        std::vector<ObjectHandle> listeners;
        for (int i = 0; i < count; ++i) listeners.push_back(NewObject(kListenerClass));
        return listeners;
    }

    // ListenerNotice is the only handler here that writes to the log, so each entry stands for one
    // notice, in the order told.
    static std::vector<void*> NoticeReceivers() {
        std::vector<void*> receivers;
        for (const LoggedMessage& message : MessageLog()) receivers.push_back(message.receiver);
        return receivers;
    }
};

}  // namespace

TEST_F(RootObject, ANewObjectIsInitialisedAndCommitsAllItsFlagsOnce) {
    ObjectHandle view = NewObject(kViewClass);
    ASSERT_NE(view, nullptr);
    const RootHeader* header = HeaderOf(view);
    EXPECT_EQ(header->classRecord, LookUpClass(kViewClass));
    EXPECT_EQ(static_cast<ViewObject*>(view->data)->initialised, 1);
    // Creation gathers its changes under an update lock and releases it at the end, hence a single
    // commit with all flags rather than none or several.
    EXPECT_EQ(gCommits, (std::vector<int32_t>{kChangeAll}));
    EXPECT_EQ(header->updateLockCount, 0);
    EXPECT_EQ(header->pendingChangeFlags, 0);
    EXPECT_EQ(Send(view, msgGetObjectSize), static_cast<intptr_t>(sizeof(ViewObject)));
    EXPECT_EQ(LookUpClass(kViewClass)->instanceCount, 1);
}

TEST_F(RootObject, AKeptLockedObjectWaitsForItsCreatorToUnlock) {
    // The setting serves one object: NewObject puts it back to 0, as the next check shows. The
    // object comes back initialised but with lock count 1 and all flags pending, so its creator
    // can go on changing it and cause just one commit with EndUpdateLock.
    SetKeepNewObjectLocked(1);
    ObjectHandle view = NewObject(kViewClass);
    EXPECT_EQ(KeepNewObjectLocked(), 0);
    EXPECT_EQ(static_cast<ViewObject*>(view->data)->initialised, 1);
    EXPECT_EQ(HeaderOf(view)->updateLockCount, 1);
    EXPECT_EQ(HeaderOf(view)->pendingChangeFlags, kChangeAll);
    EXPECT_TRUE(gCommits.empty());
    EndUpdateLock(view);
    EXPECT_EQ(gCommits, (std::vector<int32_t>{kChangeAll}));
}

TEST_F(RootObject, ADisposedHandleIsReusedEmptyByTheNextNewObject) {
    ObjectHandle first = NewObject(kViewClass);
    // Set so that the check on the second object can show that nothing of the old header survives
    // reuse.
    HeaderOf(first)->modified = 1;
    int32_t live = LiveObjectCount();
    Send(first, msgDispose);
    // Disposal empties the handle but does not give it up: the size drops to 0 and the handle
    // waits for the next NewObject. A kept pointer to it may therefore come to mean another
    // object, here one of a different class and size.
    EXPECT_EQ(HandleSize(first), 0);
    EXPECT_EQ(LiveObjectCount(), live - 1);
    EXPECT_EQ(LookUpClass(kViewClass)->instanceCount, 0);
    ObjectHandle second = NewObject(kListenerClass);
    EXPECT_EQ(second, first);
    EXPECT_EQ(HeaderOf(second)->classRecord, LookUpClass(kListenerClass));
    EXPECT_EQ(HeaderOf(second)->modified, 0);
    EXPECT_EQ(HandleSize(second), static_cast<int32_t>(sizeof(RootHeader)));
}

TEST_F(RootObject, ThePoolGrowsWithTheLiveObjects) {
    std::vector<ObjectHandle> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(NewObject(kListenerClass));
    // Disposed in index order, so objects[39] enters the pool last and is the first to be handed
    // out again.
    for (ObjectHandle object : objects) Send(object, msgDispose);
    EXPECT_EQ(LiveObjectCount(), 0);
    // Every disposed handle was pooled: the next 40 reuse them, newest first.
    for (int i = 39; i >= 0; --i) EXPECT_EQ(NewObject(kListenerClass), objects[i]);
}

TEST_F(RootObject, DisposingWhileInUseWaitsForTheLastEndUse) {
    ObjectHandle view = NewObject(kViewClass);
    // Uses are counted: two begins need two ends. Disposal in between only sets disposalPending
    // and keeps the block at full size. The first EndObjectUse changes nothing, and the second
    // brings the count to zero and carries out the disposal.
    BeginObjectUse(view);
    BeginObjectUse(view);
    EXPECT_EQ(Send(view, msgIsInUse), 1);
    Send(view, msgDispose);
    EXPECT_EQ(HeaderOf(view)->disposalPending, 1);
    EXPECT_EQ(HandleSize(view), static_cast<int32_t>(sizeof(ViewObject)));
    EndObjectUse(view);
    EXPECT_EQ(HandleSize(view), static_cast<int32_t>(sizeof(ViewObject)));
    EndObjectUse(view);
    EXPECT_EQ(HandleSize(view), 0);
}

TEST_F(RootObject, AFourthDependentGoesToTheExtraListAndDuplicatesAreKeptOnce) {
    ObjectHandle view = NewObject(kViewClass);
    auto listeners = Listeners(4);
    for (ObjectHandle listener : listeners) Send(view, msgAddDependent, listener);
    // One duplicate from a header slot and one from the extra list, since both places must be
    // searched. The extra list stays one pointer long.
    Send(view, msgAddDependent, listeners[0]);
    Send(view, msgAddDependent, listeners[3]);
    const RootHeader* header = HeaderOf(view);
    EXPECT_EQ(header->dependents[2], listeners[2]);
    ASSERT_NE(header->extraDependents, nullptr);
    EXPECT_EQ(HandleSize(header->extraDependents), static_cast<int32_t>(sizeof(ObjectHandle)));
    // Slots are told first, then the extra list. The two arguments arrive as a2 and a3 of the
    // notice, behind the notifying object in a1.
    Send(view, msgNotifyDependents, kPropertyChangeCode, msgSetRect);
    EXPECT_EQ(NoticeReceivers(), (std::vector<void*>{listeners[0], listeners[1], listeners[2], listeners[3]}));
    EXPECT_EQ(MessageLog()[3], (LoggedMessage{listeners[3], msgChangeNotice, reinterpret_cast<intptr_t>(view),
                                              kPropertyChangeCode, msgSetRect}));
}

TEST_F(RootObject, RemovingFromTheExtraListKeepsTheOthersInOrder) {
    ObjectHandle view = NewObject(kViewClass);
    auto listeners = Listeners(8);
    for (ObjectHandle listener : listeners) Send(view, msgAddDependent, listener);
    // Of eight listeners, 0 to 2 fill the slots and 3 to 7 go to the extra list, which makes five
    // entries.
    ASSERT_EQ(HandleSize(HeaderOf(view)->extraDependents), 5 * static_cast<int32_t>(sizeof(ObjectHandle)));
    Send(view, msgRemoveDependent, listeners[4]);  // the second of five in the extra list
    EXPECT_EQ(HandleSize(HeaderOf(view)->extraDependents), 4 * static_cast<int32_t>(sizeof(ObjectHandle)));
    Send(view, msgRemoveDependent, listeners[1]);  // a slot
    // A slot is cleared in place and not closed up, so a walk over the slots must pass over null.
    // The extra list, by contrast, shrinks.
    EXPECT_EQ(HeaderOf(view)->dependents[1], nullptr);
    Send(view, msgNotifyDependents, 1, 2);
    EXPECT_EQ(NoticeReceivers(), (std::vector<void*>{listeners[0], listeners[2], listeners[3], listeners[5],
                                                     listeners[6], listeners[7]}));
    // A freed slot is filled before the list grows.
    ObjectHandle late = NewObject(kListenerClass);
    Send(view, msgAddDependent, late);
    EXPECT_EQ(HeaderOf(view)->dependents[1], late);
}

TEST_F(RootObject, TheLastExtraDependentTakesTheListWithIt) {
    ObjectHandle view = NewObject(kViewClass);
    auto listeners = Listeners(4);
    for (ObjectHandle listener : listeners) Send(view, msgAddDependent, listener);
    // The header field goes back to null instead of pointing to an empty list, so null is the one
    // sign that there are no extra dependents.
    Send(view, msgRemoveDependent, listeners[3]);
    EXPECT_EQ(HeaderOf(view)->extraDependents, nullptr);
}

TEST_F(RootObject, ADependentThatLeavesDuringTheNoticeEndsTheWalk) {
    ObjectHandle view = NewObject(kViewClass);
    auto listeners = Listeners(6);
    for (ObjectHandle listener : listeners) Send(view, msgAddDependent, listener);
    // The first extra dependent removes itself when told.
    gRemover = listeners[3];
    // Listeners 3, 4 and 5 are in the extra list. When 3 leaves during its own notice, the list
    // changes under the walk, which stops there: 4 and 5 hear nothing of this notice, though they
    // remain dependents.
    gRemoved = listeners[3];
    Send(view, msgNotifyDependents, 1, 2);
    EXPECT_EQ(NoticeReceivers(),
              (std::vector<void*>{listeners[0], listeners[1], listeners[2], listeners[3]}));
}

TEST_F(RootObject, ADependentThatRemovesALaterOneSkipsIt) {
    ObjectHandle view = NewObject(kViewClass);
    auto listeners = Listeners(6);
    for (ObjectHandle listener : listeners) Send(view, msgAddDependent, listener);
    gRemover = listeners[0];
    // Here the removal comes from a slot, before the walk reaches the extra list. The list has by
    // then shrunk from 3, 4, 5 to 3, 5, and both of these are told.
    gRemoved = listeners[4];
    Send(view, msgNotifyDependents, 1, 2);
    EXPECT_EQ(NoticeReceivers(), (std::vector<void*>{listeners[0], listeners[1], listeners[2], listeners[3],
                                                     listeners[5]}));
}

TEST_F(RootObject, DisposalTellsTheDependentsWithTheDisposeSelector) {
    ObjectHandle view = NewObject(kViewClass);
    ObjectHandle listener = NewObject(kListenerClass);
    Send(view, msgAddDependent, listener);
    ObjectHandle gone = NewObject(kListenerClass);
    Send(view, msgAddDependent, gone);
    // The view still lists this handle, now of size 0, and must pass over it. Create no object
    // between the two disposals: it would reuse the handle and become a dependent by accident.
    Send(gone, msgDispose);  // a dependent without a block hears nothing
    Send(view, msgDispose);
    EXPECT_EQ(MessageLog(), (std::vector<LoggedMessage>{
                                {listener, msgChangeNotice, reinterpret_cast<intptr_t>(view), msgDispose, 0}}));
}

TEST_F(RootObject, ChangeFlagsGatherUnderTheLockAndCommitAtItsEnd) {
    ObjectHandle view = NewObject(kViewClass);
    // Drops the commit made by creation itself.
    gCommits.clear();
    PostRedraw(view);
    EXPECT_EQ(gCommits, (std::vector<int32_t>{kChangeChanged | kChangeRedraw}));
    PostUpdateFlags(view, kChangeGeometry);
    EXPECT_EQ(gCommits.back(), kChangeChanged | kChangeGeometry);
    gCommits.clear();

    // Locks nest. Redraw gives pending flags 3 and geometry adds 4, which makes 7. The first
    // EndUpdateLock lowers the count to 1 and commits nothing; the second commits 7 once and
    // clears the flags.
    BeginUpdateLock(view);
    BeginUpdateLock(view);
    PostRedraw(view);
    EXPECT_EQ(HeaderOf(view)->pendingChangeFlags, 3);
    PostUpdateFlags(view, kChangeGeometry);
    EXPECT_EQ(HeaderOf(view)->pendingChangeFlags, 7);
    EndUpdateLock(view);
    EXPECT_TRUE(gCommits.empty());
    EndUpdateLock(view);
    EXPECT_EQ(gCommits, (std::vector<int32_t>{7}));
    EXPECT_EQ(HeaderOf(view)->pendingChangeFlags, 0);

    BeginUpdateLock(view);
    PostAllChanges(view);
    EXPECT_EQ(HeaderOf(view)->pendingChangeFlags, kChangeAll);
    EndUpdateLock(view);
    EXPECT_EQ(gCommits.back(), kChangeAll);
    BeginUpdateLock(view);
    EndUpdateLock(view);  // nothing pending: no commit
    // The two are 7 and kChangeAll, as the empty lock added none.
    EXPECT_EQ(gCommits.size(), 2u);
    // Both calls must accept null; the test asks only that they return.
    PostRedraw(nullptr);
    EndUpdateLock(nullptr);
}

TEST_F(RootObject, MarkModifiedSetsTheModifiedByte) {
    ObjectHandle view = NewObject(kViewClass);
    EXPECT_EQ(Send(view, msgGetModified), 0);
    Send(view, msgMarkModified);
    EXPECT_EQ(Send(view, msgGetModified), 1);
    Send(view, msgSetModified, 0);
    EXPECT_EQ(Send(view, msgGetModified), 0);
    EXPECT_EQ(Send(view, msgRootReserved), 0);
}

TEST_F(RootObject, AnObjectInUseIsReportedAndNotDeleted) {
    ObjectHandle view = NewObject(kViewClass);
    EXPECT_TRUE(CheckObjectNotInUse(view));
    // Null counts as not in use, so a caller need not test for it first.
    EXPECT_TRUE(CheckObjectNotInUse(nullptr));
    EXPECT_TRUE(gAlerts.empty());
    BeginObjectUse(view);
    EXPECT_FALSE(CheckObjectNotInUse(view));
    EXPECT_EQ(gAlerts, (std::vector<std::vector<int16_t>>{{kObjectInUseItem, 0, 0, 0}}));
    // Pins the number itself, since the check above would pass with any value of the constant.
    EXPECT_EQ(kObjectInUseItem, 26);
}
