// tests/host/scroll_bar_services_test.cpp: scroll-bar parts made and
// disposed for a plug-in's object through the host table.
#include <algorithm>

#include "core/libraries/host_services.h"
#include "host/host_services.h"
#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

using Unit = intptr_t;
using Call2 = Unit (*)(Unit, Unit);
using Call4 = Unit (*)(Unit, Unit, Unit, Unit);

class HostScrollBars : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        InstallHostLayerServices();
        BuildHostInterface();
    }
    // The caller names the signature, and the slot is cast to it unchecked, so F must have the
    // service's argument count.
    template <typename F>
    static F Slot(int offset) {
        return reinterpret_cast<F>(GetHostInterface()->slots[HostSlotIndex(offset)]);
    }
    // Searches the three dependent entries of a header; reaching the end means the link is absent.
    static bool IsDependent(ObjectHandle of, ObjectHandle dependent) {
        const ObjectHandle* dependents = HeaderOf(of)->dependents;
        return std::find(dependents, dependents + 3, dependent) != dependents + 3;
    }
};

// The arguments are the owner, 1 for horizontal or 0 for vertical, the minimum and the maximum.
// Owner and bar each list the other as a dependent, so both directions are checked.
TEST_F(HostScrollBars, ABarIsMadeForItsOwnerWithItsKindRangeAndValue) {
    ObjectHandle owner = Make(kTestOwnerClassCode);
    auto bar = reinterpret_cast<ObjectHandle>(Slot<Call4>(kHostNewScrollBar)(reinterpret_cast<Unit>(owner), 1, 1, 256));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(ClassIdOf(bar), kScrollBarClassCode);
    EXPECT_EQ(ScrollBarOf(bar)->kind, kBarKindHorizontal);
    EXPECT_EQ(ScrollBarOf(bar)->minimum, 1);
    EXPECT_EQ(ScrollBarOf(bar)->maximum, 256);
    EXPECT_EQ(ScrollBarOf(bar)->value, 1) << "the value starts at the minimum";
    EXPECT_EQ(EventHandlerOf(bar)->owner, owner);
    EXPECT_TRUE(IsDependent(owner, bar));
    EXPECT_TRUE(IsDependent(bar, owner));

    // Disposing must take the bar out of the owner's entries as well as end it, or the owner would
    // keep a link to a dead object.
    Slot<Call2>(kHostDisposeScrollBar)(reinterpret_cast<Unit>(owner), reinterpret_cast<Unit>(bar));
    EXPECT_FALSE(IsDependent(owner, bar));
    EXPECT_FALSE(IsLiveObject(bar));

    // The range 5 to 2 is turned round, so the maximum is raised from 2 to 5 and the bar has a
    // single possible value.
    auto vertical =
        reinterpret_cast<ObjectHandle>(Slot<Call4>(kHostNewScrollBar)(reinterpret_cast<Unit>(owner), 0, 5, 2));
    ASSERT_NE(vertical, nullptr);
    Keep(vertical);
    EXPECT_EQ(ScrollBarOf(vertical)->kind, kBarKindVertical);
    EXPECT_EQ(ScrollBarOf(vertical)->minimum, 5);
    EXPECT_EQ(ScrollBarOf(vertical)->maximum, 5) << "a maximum below the minimum is held to it";
}

}  // namespace
}  // namespace window_test
