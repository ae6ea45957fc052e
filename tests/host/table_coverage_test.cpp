// tests/host/table_coverage_test.cpp: with the host layer installed, every
// service slot and suite entry of the table holds a service, apart from the
// entries the table leaves unused and those whose routines other parts of
// the player still owe.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/libraries/host_services.h"
#include "host/host_services.h"
#include "tests/script/script_fixture.h"

namespace {

const auto kUnused = reinterpret_cast<HostSlot>(HostUnusedSlot);

class HostTableCoverage : public ScriptContext {
protected:
    void SetUp() override {
        ScriptContext::SetUp();
        InstallHostLayerServices();
        BuildHostInterface();
    }
};

// Slots still on HostUnusedSlot while their routines are owed: none now.
const std::set<std::string> kWaitingSlots = {};

TEST_F(HostTableCoverage, EveryServiceSlotHoldsAServiceBesidesTheWaitingOnes) {
    const HostInterfaceTable* table = GetHostInterface();
    for (int k = 0; k < kHostSlotCount; ++k) {
        const HostSlotInfo& slot = kHostSlotMap[k];
        if (slot.kind != HostSlotKind::kService || kWaitingSlots.count(slot.name) != 0) continue;
        EXPECT_NE(table->slots[k], kUnused) << slot.name;
    }
}

TEST_F(HostTableCoverage, EverySuiteEntryIsSetBesidesTheUnusedAndTheWaitingOnes) {
    const struct {
        int slotOffset;
        std::set<int> unused;  // left unused by the table's layout
        std::set<int> waiting;  // entries not built yet
    } suites[] = {
        {kHostSubsSuite, {}, {}},
        {kHostCellSuite, {}, {}},
        {kHostObutSuite, {}, {}},
        {kHostLangSuite, {0x01C, 0x020}, {}},
        {kHostPlgrSuite, {0x024, 0x030, 0x034, 0x0CC}, {}},
        {kHostMiscSuite,
         {0x030, 0x034, 0x048, 0x054, 0x064, 0x0C4, 0x0CC, 0x0E4, 0x0E8, 0x0F0, 0x0F4, 0x0F8, 0x0FC, 0x100, 0x104},
         {}},
        {kHostMenhSuite, {}, {}},
        {kHostTvalSuite, {}, {}},
        {kHostCpdgSuite, {0x00C, 0x010, 0x014, 0x018, 0x01C}, {}},
        {kHostDgutSuite, {}, {}},
        {kHostSmfSuite, {}, {}},
    };
    for (const auto& row : suites) {
        const ServiceSuite* suite = HostSuite(GetHostInterface(), row.slotOffset);
        ASSERT_NE(suite, nullptr);
        SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&suite->code), 4));
        for (int k = 0; k < suite->count; ++k) {
            const int offset = 0x00C + 4 * k;
            if (row.waiting.count(offset) != 0) continue;
            if (row.unused.count(offset) != 0) {
                EXPECT_EQ(SuiteEntries(suite)[k], kUnused) << std::hex << offset;
            } else {
                EXPECT_NE(SuiteEntries(suite)[k], kUnused) << std::hex << offset;
            }
        }
    }
}

}  // namespace
