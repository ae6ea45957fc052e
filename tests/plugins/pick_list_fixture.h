// tests/plugins/pick_list_fixture.h: the shipped pick-list library on a
// plug-in host, or on a drawing host for the tests that draw: installed with
// the test's stand-in naming its element keywords while the host has no
// chunk-name registration; the lists a test makes are kept in made_ for its
// TearDown to dispose.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "core/objects/object.h"
#include "plugin_host_fixture.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"

template <typename Host = PluginHost>
class PickListHost : public Host {
protected:
    using Host::Host;

    template <typename StandIn>
    void InstallPickList(StandIn chunkNames) {
        this->ReplaceUnbuilt(kHostRegisterChunkName, chunkNames);
        Host::InstallShipped({"QRVLST_P"});
        ASSERT_NE(LookUpClass(qrvlst::kPickListClassCode), nullptr);
    }
    // A new list (or an object of a class made under it); 0 when none is made.
    intptr_t NewList(uint32_t classCode = qrvlst::kPickListClassCode) {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(classCode, msgNew));
        if (object != nullptr) made_.push_back(object);
        return reinterpret_cast<intptr_t>(object);
    }
    static qrvlst::PickListClassData& Data() {
        return *qrvlst::ClassDataOfClass(reinterpret_cast<intptr_t>(LookUpClass(qrvlst::kPickListClassCode)));
    }
    // The chunk name the host gave the element keyword.
    static int16_t NameOf(int keyword) {
        return qrvlst::KeywordIndexesOf(Data().elementObject)->keywordIndexes[keyword];
    }

    std::vector<ObjectHandle> made_;
};
