// tests/plugins/field_fixture.h: the shipped field library over the player's
// styled text object, on a drawing host with a 320x200 screen, its fonts, a
// port over the whole screen and the script and text engines; the fields a
// test makes are disposed when it ends, then the objects it keeps. A test adds its
// classes and methods after SetUp and then calls InstallField.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "graphics/colors/color.h"
#include "graphics/fonts/fonts.h"
#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "drawing_host_fixture.h"
#include "plugins/cardobjects/qrvfld_p/field_object.h"
#include "script/script.h"
#include "shell/views/frames.h"
#include "shell/shell.h"
#include "text/styled_field.h"
#include "text/text.h"
#include "tests/fake_backend.h"

namespace field_test {

constexpr uint32_t kField = FourCharCode("+TXT");

inline intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
inline std::string Text(const uint8_t* pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// The script messages the field sends, with their zero-ended parameter
// texts ("" for none), and the names a script takes.
struct Message {
    std::string name, parameter;
    bool operator==(const Message&) const = default;
};
inline std::vector<Message> gMessages;
inline std::vector<std::string> gHandled;
inline intptr_t NoteScriptMessage(intptr_t, intptr_t name, intptr_t parameter) {
    const std::string named = Text(reinterpret_cast<const uint8_t*>(name));
    gMessages.push_back({named, parameter != 0 ? std::string(reinterpret_cast<const char*>(parameter)) : ""});
    for (const std::string& handled : gHandled) {
        if (handled == named) return 1;
    }
    return 0;
}

class FieldHost : public DrawingHost {
protected:
    FieldHost() : DrawingHost(320, 200, true) {}
    void SetUp() override {
        DrawingHost::SetUp();
        OpenPort(kArea);
        ASSERT_NO_FATAL_FAILURE(StartScriptAndTextEngines());
        styledClass_ = RegisterStyledFieldClass();
        ASSERT_NE(styledClass_, nullptr);
        gMessages.clear();
        gHandled.clear();
    }
    void TearDown() override {
        DisposeFields();
        for (auto it = swapped_.rbegin(); it != swapped_.rend(); ++it) {
            SuiteEntries(HostSuite(Table(), it->suite))[SuiteEntryIndex(it->entry)] = it->original;
        }
        swapped_.clear();
        for (ObjectHandle object : kept_) ::Send(object, msgDispose);
        kept_.clear();
        SetApplicationObject(nullptr);
        DrawingHost::TearDown();
    }

    static void InstallField() {
        PluginHost::InstallShipped({"QRVFLD_P"});
        ASSERT_NE(LookUpClass(kField), nullptr);
    }
    // A suite entry replaced until the test ends.
    template <typename Function>
    void SwapSuiteEntry(int suite, int entry, Function replacement) {
        HostSlot& slot = SuiteEntries(HostSuite(Table(), suite))[SuiteEntryIndex(entry)];
        swapped_.push_back({suite, entry, slot});
        slot = reinterpret_cast<HostSlot>(replacement);
    }
    // An object disposed after the fields.
    ObjectHandle Keep(ObjectHandle object) {
        if (object != nullptr) kept_.push_back(object);
        return object;
    }
    // A new field, owned by the owner when there is one.
    ObjectHandle MakeField(ObjectHandle owner = nullptr) {
        auto field = reinterpret_cast<ObjectHandle>(SendToClassId(kField, msgNew));
        EXPECT_NE(field, nullptr);
        if (field == nullptr) return nullptr;
        made_.push_back(field);
        if (owner != nullptr) EventHandlerOf(field)->owner = owner;
        return field;
    }
    // A field of the owner at 10,10,90,200 holding the text; the messages
    // its making sent are forgotten.
    ObjectHandle MakeTextField(ObjectHandle owner, const std::string& text, bool locked, uint8_t options = 0) {
        ObjectHandle field = MakeField(owner);
        if (field == nullptr) return nullptr;
        qrvfld::FieldRect bounds{10, 10, 90, 200};
        ::Send(field, msgSetRect, &bounds);
        Settings(field).lockText = locked ? 1 : 0;
        Settings(field).optionFlags |= options;
        ::Send(field, msgSetText, text.data(), static_cast<intptr_t>(text.size()));
        gMessages.clear();
        return field;
    }
    void DisposeFields() {
        for (ObjectHandle object : made_) {
            EventHandlerOf(object)->owner = nullptr;
            if (IsLiveObject(object)) ::Send(object, msgDispose);
        }
        made_.clear();
    }

    static qrvfld::FieldFields& Fields(ObjectHandle field) { return *qrvfld::FieldsOf(U(field)); }
    static qrvfld::FieldSettings& Settings(ObjectHandle field) { return Fields(field).settings; }
    static ObjectHandle TextObject(ObjectHandle field) {
        return reinterpret_cast<ObjectHandle>(Fields(field).textObject);
    }
    // The text object's text.
    static std::string FieldText(ObjectHandle field) {
        auto text = reinterpret_cast<Handle>(::Send(TextObject(field), msgGetText));
        if (text == nullptr) return "";
        return std::string(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
    }

    static constexpr CoordRect kArea{0, 0, 200, 320};
    ClassRecord* styledClass_ = nullptr;
    std::vector<ObjectHandle> made_;
    std::vector<ObjectHandle> kept_;

private:
    struct Swapped {
        int suite;
        int entry;
        HostSlot original;
    };
    std::vector<Swapped> swapped_;
};

}  // namespace field_test
