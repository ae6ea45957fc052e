// tests/plugins/field_object_test.cpp: the field library QRVFLD_P as the
// player loads it, over the player's styled text object: its class and
// names, a new field and its text object, its stored block and the older
// form, the upgrade, the text pattern, and its properties through the
// host's adapters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/memory/failure.h"
#include "core/objects/highlight_owner.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/services/script_value.h"
#include "graphics/colors/color.h"
#include "graphics/fonts/fonts.h"
#include "graphics/graphics.h"
#include "host/plugin_classes.h"
#include "platform/gdi/window_dc.h"
#include "plugins/cardobjects/qrvfld_p/field_object.h"
#include "script/chunks/chunks.h"
#include "script/script.h"
#include "shell/views/frames.h"
#include "shell/shell.h"
#include "stack/parts.h"
#include "tests/plugins/field_fixture.h"
#include "text/styled_field.h"
#include "tests/fake_backend.h"
#include "text/text.h"

namespace {

using namespace field_test;
using Bytes = std::vector<uint8_t>;
using qrvfld::FieldFields;
using qrvfld::FieldRect;
using qrvfld::FieldSettings;

constexpr uint32_t kTestCard = FourCharCode("TCRD");
constexpr uint32_t kTestService = FourCharCode("TCHK");
constexpr int16_t kLabelChunkIndex = 41;

Bytes Pascal(const std::string& text) {
    Bytes out(256, 0);
    out[0] = static_cast<uint8_t>(text.size());
    std::memcpy(out.data() + 1, text.data(), text.size());
    return out;
}

// The chunk-name registration answers a known index.
intptr_t RegisterChunkName(intptr_t name, intptr_t) {
    return Text(reinterpret_cast<const uint8_t*>(name)) == "label" ? kLabelChunkIndex : 0;
}

// The text object's scroll requests.
std::vector<std::vector<intptr_t>> gScrolls;
QRV_METHOD(RecordScroll) {
    gScrolls.push_back({a1, a2, a3});
    return 0;
}

// A card that accepts or refuses to select a part, and a chunk service that
// finds one range.
bool gCardAccepts = true;
int gSelectAsks = 0;
QRV_METHOD(CardSetSelected) {
    ++gSelectAsks;
    return gCardAccepts ? a1 : 0;
}
QRV_METHOD(CardGetSelected) { return 0; }
QRV_METHOD(CardEditMode) { return 0; }
ObjectHandle gService = nullptr;
QRV_METHOD(AppServiceObject) { return a1 == 2 ? reinterpret_cast<intptr_t>(gService) : 0; }
QRV_METHOD(AppUserLevel) { return 5; }
bool gChunkFound = true;
QRV_METHOD(ServiceCountChunks) {
    if (!gChunkFound) return 0;
    *reinterpret_cast<int32_t*>(a3) = 1;
    *reinterpret_cast<int32_t*>(a4) = 3;
    return 1;
}

class FieldObject : public FieldHost {
protected:
    void SetUp() override {
        FieldHost::SetUp();
        ASSERT_TRUE(AddMethod(styledClass_, msgScroll, RecordScroll));
        gScrolls.clear();
        gCardAccepts = true;
        gChunkFound = true;
        gSelectAsks = 0;
        ClassRecord* card = CreateClass(kTestCard, kEventHandlerClassCode, sizeof(ClassRecord), 8,
                                        sizeof(EventHandlerObject));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgSetSelectedPart, CardSetSelected);
        AddMethod(card, msgGetSelectedPart, CardGetSelected);
        AddMethod(card, msgGetEditMode, CardEditMode);
        ClassRecord* service = CreateClass(kTestService, kEventHandlerClassCode, sizeof(ClassRecord), 8,
                                           sizeof(EventHandlerObject));
        ASSERT_NE(service, nullptr);
        AddMethod(service, msgCountChunks, ServiceCountChunks);
        gService = Keep(NewObject(kTestService));
        ClassRecord* root = LookUpClass(kRootClassCode);
        AddMethod(root, msgGetServiceObject, AppServiceObject);
        AddMethod(root, msgGetUserLevel, AppUserLevel);
        SetApplicationObject(RootObject());
        Replace(kHostRegisterChunkName, RegisterChunkName);
        InstallField();
    }
    void TearDown() override {
        DisposeFields();
        for (Handle handle : handles_) FreeHandle(handle);
        for (ScriptValue& value : values_) DisposeValue(&value);
        FieldHost::TearDown();
    }

    ObjectHandle NewField() { return MakeField(); }
    static StyledFieldObject& Styled(ObjectHandle field) { return *StyledFieldOf(TextObject(field)); }
    static const qrvfld::FieldClassData& ClassData() {
        return *reinterpret_cast<const qrvfld::FieldClassData*>(reinterpret_cast<uint8_t*>(LookUpClass(kField)) +
                                                                kHostCardObjectClassPartSize);
    }
    using FieldHost::Keep;
    Handle Keep(Handle handle) {
        handles_.push_back(handle);
        return handle;
    }
    // The card object's own part of the object data.
    static intptr_t CardObjectLength(ObjectHandle field) {
        return PluginCall(U(field), kHostSendToClass, U(field), FourCharCode("COBJ"), msgWriteObjectData, 1, 0, 0, 0,
                          0, 0, 0, 0);
    }
    Bytes ObjectData(ObjectHandle field) {
        const intptr_t length = ::Send(field, msgWriteObjectData, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(field, msgWriteObjectData, 0, block, 0), length);
        const auto* data = static_cast<const uint8_t*>(HandleData(block));
        EXPECT_EQ(HandleSize(block), length);
        return Bytes(data, data + HandleSize(block));
    }
    Bytes FieldBlock(ObjectHandle field) {
        const Bytes data = ObjectData(field);
        const auto base = static_cast<size_t>(CardObjectLength(field));
        return Bytes(data.begin() + static_cast<long>(base), data.end());
    }
    Handle BlockOf(const Bytes& bytes) {
        Handle block = Keep(AllocateHandle(static_cast<int32_t>(bytes.size())));
        if (!bytes.empty()) std::memcpy(HandleData(block), bytes.data(), bytes.size());
        return block;
    }
    static void SetText(ObjectHandle field, const std::string& text) {
        ::Send(field, msgSetText, text.data(), static_cast<intptr_t>(text.size()));
    }
    static std::string FieldText(ObjectHandle field) {
        auto text = reinterpret_cast<Handle>(::Send(TextObject(field), msgGetText));
        if (text == nullptr) return "<none>";
        return std::string(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
    }

    ScriptValue* TextValue(const std::string& text) {
        ScriptValue* value = &values_.emplace_back();
        InitValue(value);
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        if (!text.empty()) std::memcpy(HandleData(handle), text.data(), text.size());
        SetValueTextCopy(handle, value, false);
        FreeHandle(handle);
        return value;
    }
    static intptr_t Atom(int property) { return ClassData().propertyAtoms[property]; }
    static int16_t Set(ObjectHandle field, intptr_t atom, ScriptValue* value, intptr_t index = -1,
                       intptr_t* answer = nullptr) {
        return RunProtected([&] {
            const intptr_t handled = ::Send(field, msgSetProperty, atom, value, index);
            if (answer != nullptr) *answer = handled;
        });
    }
    static std::string Get(ObjectHandle field, intptr_t atom) {
        SetValueInteger(-12345, GetAccumulatorValue(), true);
        intptr_t handled = 0;
        const int16_t code = RunProtected([&] { handled = ::Send(field, msgGetProperty, atom, -1); });
        if (code != 0) return "raised " + std::to_string(code);
        if (handled == 0) return "unhandled";
        Handle text = AllocateHandle(0);
        GetValueTextInto(GetAccumulatorValue(), text);
        std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return out;
    }
    // The pattern record as the field answers it, raw or in display form.
    static Bytes Pattern(ObjectHandle field, bool typed) {
        Bytes out(256, 0xEE);
        ::Send(field, msgGetTextPattern, out.data(), typed ? 1 : 0);
        return out;
    }
    static intptr_t SetPattern(ObjectHandle field, const std::string& typed) {
        Bytes record = Pascal(typed);
        return ::Send(field, msgSetTextPattern, record.data());
    }
    static uint16_t Native16(const Bytes& record, int at) {
        uint16_t value = 0;
        std::memcpy(&value, record.data() + at, 2);
        return value;
    }

    std::vector<Handle> handles_;
    std::deque<ScriptValue> values_;
};

TEST_F(FieldObject, InstallMakesTheFieldClassUnderSixNamesWithItsNumberAndProperties) {
    ClassRecord* field = LookUpClass(kField);
    EXPECT_EQ(field->superclassCode, FourCharCode("COBJ"));
    ClassRecord* found = nullptr;
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\005field"), &found), 0);
    EXPECT_EQ(found, field);
    for (const char* name : {"\003fld", "\007wpfield", "\003wpf", "\007dbfield", "\003dbf"}) {
        const auto* pascal = reinterpret_cast<const uint8_t*>(name);
        EXPECT_TRUE(IsClassName(pascal)) << name + 1;
        uint8_t resolved[256] = {0};
        ASSERT_TRUE(ResolveNameAlias(pascal, resolved)) << name + 1;
        ClassRecord* named = nullptr;
        EXPECT_GE(KindTableFind(PluginClassTable(), resolved, &named), 0) << name + 1;
        EXPECT_EQ(named, field) << name + 1;
    }
    EXPECT_EQ(SendToClassId(kField, msgGetClassNumber), 2503);
    int32_t number = 0;
    int32_t kind = 0;
    EXPECT_EQ(SendToClassId(kField, msgGetResourceInfo, U(&number), U(&kind)), 1);
    EXPECT_EQ(number, 2503);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(ClassData().labelChunkName, kLabelChunkIndex);
    const char* names[] = {"style",     "scrolling", "showlines", "showname",   "widemargins", "locktext",
                           "scrollposition", "scrollline", "selection", "autotab", "wordwrap", "enable",
                           "forecolor", "backcolor", "textcolor", "textalign",  "textfont",    "textheight",
                           "textsize",  "textstyle"};
    for (int k = 0; k < qrvfld::kFirstAtomCount; ++k) {
        uint8_t name[256] = {0};
        ASSERT_TRUE(GetPropertyName(ClassData().propertyAtoms[k], name, true)) << names[k];
        EXPECT_EQ(Text(name), names[k]);
    }
    uint8_t name[256] = {0};
    ASSERT_TRUE(GetPropertyName(ClassData().lateAtoms[qrvfld::kPropIsValid], name, true));
    EXPECT_EQ(Text(name), "isvalid");
    ASSERT_TRUE(GetPropertyName(ClassData().lateAtoms[qrvfld::kPropMultiFont], name, true));
    EXPECT_EQ(Text(name), "multifont");
}

TEST_F(FieldObject, ANewFieldIsARectangleOfHundredFortyByThirtyFourWithItsTextObject) {
    ObjectHandle field = NewField();
    ASSERT_NE(field, nullptr);
    FieldRect rect{-1, -1, -1, -1};
    ::Send(field, msgGetRect, &rect);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 34);
    EXPECT_EQ(rect.right, 140);
    ASSERT_NE(TextObject(field), nullptr);
    EXPECT_TRUE(IsKindOf(TextObject(field), kStyledTextFieldClassCode));
    EXPECT_EQ(::Send(TextObject(field), msgGetOwner), U(field));
    EXPECT_EQ(Styled(field).frameStyle, 0) << "the field draws the frame";
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropStyle)), "rectangle");
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropEnable)), "true");
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropLockText)), "false");
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropWordWrap)), "true");
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropShowName)), "false");
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropScrolling)), "false");
    EXPECT_EQ(Get(field, ClassData().lateAtoms[qrvfld::kPropIsValid]), "true");
    EXPECT_EQ(Get(field, ClassData().lateAtoms[qrvfld::kPropMultiFont]), "false");
    const FieldSettings& s = Settings(field);
    EXPECT_EQ(s.optionFlags, 0x80);
    EXPECT_EQ(s.labelAlign, 1);
    EXPECT_EQ(s.labelBackColor, 255);
    EXPECT_EQ(s.labelColor, 0);
    EXPECT_EQ(s.labelSize, PluginSuiteCall(Root(), kHostPlgrSuite, kPlgrDefaultTextSize, 0));
    EXPECT_EQ(s.labelFont, PluginCall(Root(), kHostApplicationFontNumber, 0));
}

TEST_F(FieldObject, AFieldWithoutATextObjectStillSetsItsSettingsAndDisposesCleanly) {
    ObjectHandle field = NewField();
    ObjectHandle text = TextObject(field);
    ::Send(field, msgRemoveDependent, text);
    ::Send(text, msgDispose);
    Fields(field).textObject = 0;
    ::Send(field, msgSetShowLines, 1);
    ::Send(field, msgSetStyle, qrvfld::kShadow);
    ::Send(field, msgSetTextSize, 18);
    EXPECT_EQ(::Send(field, msgGetShowLines), 1);
    EXPECT_EQ(::Send(field, msgGetStyle), qrvfld::kShadow);
    EXPECT_EQ(::Send(field, msgGetTextSize), 0) << "nothing answers for a missing text object";
    EXPECT_EQ(::Send(field, msgDispose), 0);
    EXPECT_FALSE(IsLiveObject(field));
}

TEST_F(FieldObject, ANewFieldStoresThirtyFourBytesWithTheStampThenAnEmptyTail) {
    ObjectHandle field = NewField();
    const Bytes block = FieldBlock(field);
    ASSERT_EQ(block.size(), 34u + 4u) << "the block, then a tail of its length word alone";
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 5), (Bytes{0x80, 0x00, 0x00, 0x00, 0x02}));
    EXPECT_EQ(Bytes(block.begin() + 14, block.begin() + 24),
              (Bytes{0x11, 0x33, 0x55, 0x77, 0x01, 0x00, 0x00, 0x01, 0x00, 0x36}));
    EXPECT_EQ(block[8], 0x00) << "black text";
    EXPECT_EQ(Bytes(block.begin() + 34, block.end()), (Bytes{0, 0, 0, 4}));
    EXPECT_EQ(block[24], 1) << "label centred";
    EXPECT_EQ(block[33], 255);
    ::Send(field, msgSetTextColor, 0);
    EXPECT_EQ(FieldBlock(field)[8], 0xFF) << "white text";
}

TEST_F(FieldObject, StoredSettingsReadBackAndTheOlderFormsAreTakenAsTheyWere) {
    ObjectHandle field = NewField();
    ::Send(field, msgSetShowLines, 1);
    ::Send(field, msgSetLockText, 1);
    ::Send(field, msgSetAutoTab, 1);
    ::Send(field, msgSetStyle, qrvfld::kOpaque);
    ::Send(field, msgSetScrolling, 1);
    ::Send(field, msgSetBackColor, 7);
    ::Send(field, msgSetTextSize, 18);
    ::Send(field, msgSetFontSize, 14);
    const Bytes data = ObjectData(field);
    ObjectHandle copy = NewField();
    EXPECT_EQ(::Send(copy, msgReadObjectData, BlockOf(data), 0), static_cast<intptr_t>(data.size()));
    EXPECT_EQ(std::memcmp(&Settings(copy), &Settings(field), sizeof(FieldSettings)), 0);
    EXPECT_EQ(Styled(copy).lockText, 1);
    EXPECT_EQ(Styled(copy).scrolling, 1);
    EXPECT_EQ(Styled(copy).textSize, 18);
    EXPECT_EQ(Styled(copy).backColor, 7);

    // The older form: 14 bytes, style 7 is the scroll bar on a rectangle,
    // and the label keeps what the new field had.
    const auto base = static_cast<size_t>(CardObjectLength(field));
    Bytes old(data.begin(), data.begin() + static_cast<long>(base) + 14);
    old[base + 0] = 0x01;
    old[base + 4] = 7;
    ObjectHandle older = NewField();
    const FieldSettings fresh = Settings(older);
    EXPECT_EQ(::Send(older, msgReadObjectData, BlockOf(old), 0), static_cast<intptr_t>(base + 14));
    EXPECT_EQ(Settings(older).style, 0x82);
    EXPECT_EQ(Settings(older).optionFlags, 0x01);
    EXPECT_EQ(Settings(older).labelSize, fresh.labelSize);
    EXPECT_EQ(Settings(older).labelBackColor, fresh.labelBackColor);
    EXPECT_EQ(Get(older, Atom(qrvfld::kPropStyle)), "rectangle");
    EXPECT_EQ(Get(older, Atom(qrvfld::kPropScrolling)), "true");
}

TEST_F(FieldObject, TheUpgradeNormalisesTheFlagsAndAWordProcessorFieldBecomesMultifont) {
    ObjectHandle field = NewField();
    ::Send(field, msgSetWideMargins, 1);
    ::Send(field, msgSetShowName, 1);
    ::Send(field, msgSetWordWrap, 0);
    ::Send(field, msgSetTextSize, 20);
    const Bytes data = ObjectData(field);
    const struct {
        intptr_t source;
        uint8_t flags;
        intptr_t multiFont;
    } rows[] = {{FourCharCode("+TXT"), 0x81, 0}, {0x2B575020, 0x89, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        ObjectHandle upgraded = NewField();
        EXPECT_EQ(::Send(upgraded, msgReadAndUpgradeObjectData, BlockOf(data), 0, row.source), 0);
        const FieldSettings& s = Settings(upgraded);
        EXPECT_EQ(s.optionFlags, row.flags);
        EXPECT_EQ(s.editFlags, 1) << "any edit flag becomes autotab";
        EXPECT_EQ(Styled(upgraded).multiFont, row.multiFont);
        EXPECT_EQ(s.labelSize, 20);
        EXPECT_EQ(s.labelFont, s.textFont);
        EXPECT_EQ(s.labelColor, 0);
        EXPECT_EQ(s.labelBackColor, 255);
        EXPECT_EQ(s.labelAlign, 1);
    }
}

TEST_F(FieldObject, TypedPatternsCompileToAKindAndACountOrStayAsTyped) {
    const struct {
        const char* typed;
        intptr_t valid;
        uint16_t kind, count;
        const char* shown;
    } rows[] = {
        {"X10", 1, 0, 10, "X10"}, {"<XXX", 1, 1, 3, "<X3"}, {">X", 1, 2, 1, ">X1"}, {"XXXXX", 1, 0, 5, "X5"},
        {"XX1", 0, 0, 0, "XX1"},  {"<", 0, 0, 0, "<"},       {"Y", 0, 0, 0, "Y"},    {"X1Y", 0, 0, 0, "X1Y"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ObjectHandle field = NewField();
        EXPECT_EQ(SetPattern(field, row.typed), row.valid);
        const Bytes raw = Pattern(field, false);
        if (row.valid != 0) {
            EXPECT_EQ(raw[0], 8);
            EXPECT_EQ(raw[2], 0x40);
            EXPECT_EQ(raw[3], 0);
            EXPECT_EQ(Native16(raw, 4), row.kind);
            EXPECT_EQ(Native16(raw, 6), row.count);
        } else {
            EXPECT_EQ(Text(raw.data()), row.typed);
        }
        EXPECT_EQ(Text(Pattern(field, true).data()), row.shown);
    }
}

TEST_F(FieldObject, SpacesMeanNoPatternStoredAsAnEmptyStringAndReadBackAsTheNoPatternRecord) {
    ObjectHandle field = NewField();
    SetText(field, "Hello");
    EXPECT_EQ(SetPattern(field, "X2"), 1);
    EXPECT_EQ(FieldText(field), "He");
    EXPECT_EQ(SetPattern(field, "   "), 1);
    uint8_t stored[256] = {0xEE};
    PluginCall(U(field), kHostSendToClass, U(field), FourCharCode("COBJ"), msgGetTrailingData, U(stored), 0, 0, 0, 0,
               0, 0, 0);
    EXPECT_EQ(stored[0], 0);
    const Bytes raw = Pattern(field, false);
    EXPECT_EQ(raw[0], 8);
    EXPECT_EQ(raw[2], 0x40);
    EXPECT_EQ(raw[3], 1);
    EXPECT_EQ(Text(Pattern(field, true).data()), "");
    EXPECT_EQ(FieldText(field), "He") << "no pattern leaves the text";
}

TEST_F(FieldObject, SettingAPatternCutsAndCasesTheTextAndTheSameOneChangesNothing) {
    const struct {
        const char* typed;
        const char* text;
        const char* after;
    } rows[] = {{">X3", "hello", "HEL"}, {"<X10", "HeLLo World", "hello worl"}, {"XX", "abc", "ab"},
                {"X9", "Short", "Short"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ObjectHandle field = NewField();
        SetText(field, row.text);
        EXPECT_EQ(SetPattern(field, row.typed), 1);
        EXPECT_EQ(FieldText(field), row.after);
    }
    ObjectHandle field = NewField();
    EXPECT_EQ(SetPattern(field, ">X3"), 1);
    SetText(field, "typed past it");
    EXPECT_EQ(SetPattern(field, ">X3"), 1) << "equal to the display form";
    EXPECT_EQ(FieldText(field), "typed past it");
}

TEST_F(FieldObject, APatternSurvivesSaveAndReload) {
    ObjectHandle field = NewField();
    EXPECT_EQ(SetPattern(field, "<XXXX"), 1);
    const Bytes data = ObjectData(field);
    const auto base = static_cast<size_t>(CardObjectLength(field));
    ASSERT_EQ(data.size(), base + 34 + 4 + 8);
    EXPECT_EQ(Bytes(data.begin() + static_cast<long>(base) + 34, data.begin() + static_cast<long>(base) + 38),
              (Bytes{0, 0, 0, 12}));
    ObjectHandle copy = NewField();
    EXPECT_EQ(::Send(copy, msgReadObjectData, BlockOf(data), 0), static_cast<intptr_t>(data.size()));
    EXPECT_EQ(Text(Pattern(copy, true).data()), "<X4");
    // A damaged tail length is left and the pattern not taken.
    Bytes damaged = data;
    damaged[base + 37] = 200;
    ObjectHandle other = NewField();
    EXPECT_EQ(::Send(other, msgReadObjectData, BlockOf(damaged), 0), static_cast<intptr_t>(base + 34));
    EXPECT_EQ(Text(Pattern(other, true).data()), "");
}

TEST_F(FieldObject, StyleNamesSetTheFrameScrollingTurnsTheBarOnAndNumbersAreRefused) {
    ObjectHandle field = NewField();
    EXPECT_EQ(Set(field, Atom(qrvfld::kPropStyle), TextValue("scrolling")), 0);
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropStyle)), "rectangle");
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropScrolling)), "true");
    EXPECT_EQ(Styled(field).scrolling, 1);
    EXPECT_EQ(Set(field, Atom(qrvfld::kPropStyle), TextValue("gray")), 0);
    EXPECT_EQ(Settings(field).style, 0x84);
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropStyle)), "shadow");
    EXPECT_EQ(Set(field, Atom(qrvfld::kPropStyle), TextValue("3")), 18);
    EXPECT_EQ(Set(field, Atom(qrvfld::kPropStyle), TextValue("round")), 18);
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropStyle)), "shadow");
}

// The label text is black on transparent and shadow frames, white on the
// others, while nobody has set it.
TEST_F(FieldObject, TheLabelColourFollowsTheFrameUntilItIsSet) {
    ObjectHandle field = NewField();
    const struct {
        uint8_t style, label;
    } rows[] = {{qrvfld::kShadow, 255}, {qrvfld::kOpaque, 0}, {qrvfld::kTransparent, 255}, {qrvfld::kRectangle, 0}};
    for (const auto& row : rows) {
        ::Send(field, msgSetStyle, row.style);
        EXPECT_EQ(Settings(field).labelColor, row.label) << int{row.style};
    }
    ::Send(field, msgSetRunColor, 9);
    ::Send(field, msgSetStyle, qrvfld::kShadow);
    EXPECT_EQ(Settings(field).labelColor, 9);
}

TEST_F(FieldObject, TextAndLabelSizesOutsideOneToTwoFiftyFiveChangeNothing) {
    ObjectHandle field = NewField();
    ::Send(field, msgSetTextSize, 14);
    ::Send(field, msgSetFontSize, 10);
    const uint16_t labelHeight = Settings(field).labelLineHeight;
    for (intptr_t size : {0, 300, -2, 256}) {
        SCOPED_TRACE(size);
        ::Send(field, msgSetTextSize, size);
        ::Send(field, msgSetFontSize, size);
        EXPECT_EQ(::Send(field, msgGetTextSize), 14);
        EXPECT_EQ(Styled(field).textSize, 14);
        EXPECT_EQ(Settings(field).labelSize, 10);
        EXPECT_EQ(Settings(field).labelLineHeight, labelHeight);
    }
    ::Send(field, msgSetFontSize, 24);
    EXPECT_EQ(Settings(field).labelSize, 24);
    EXPECT_GT(Settings(field).labelLineHeight, labelHeight) << "the strip follows the label size";
}

TEST_F(FieldObject, RedTextOnATransparentFieldMakesTheTextObjectsBackColourRed) {
    ColorRgb red{0xFFFF, 0, 0};
    const auto index = static_cast<intptr_t>(PluginSuiteCall(Root(), kHostPlgrSuite, kPlgrGetColorIndex, U(&red)));
    ObjectHandle opaque = NewField();
    ::Send(opaque, msgSetTextColor, index);
    EXPECT_EQ(::Send(opaque, msgGetTextColor), index);
    EXPECT_NE(Styled(opaque).backColor, index) << "an opaque field keeps its back colour";
    ObjectHandle transparent = NewField();
    ::Send(transparent, msgSetStyle, qrvfld::kTransparent);
    ::Send(transparent, msgSetTextColor, index);
    EXPECT_EQ(::Send(transparent, msgGetTextColor), index);
    EXPECT_EQ(Styled(transparent).backColor, index);
}

TEST_F(FieldObject, ScrollLinesAndPositionsCountFromOneAndTheTextObjectsFromNought) {
    ObjectHandle field = NewField();
    const struct {
        int property;
        const char* value;
        intptr_t part, amount;
    } rows[] = {{qrvfld::kPropScrollLine, "1", 5, 0},
                {qrvfld::kPropScrollLine, "7", 5, 6},
                {qrvfld::kPropScrollPosition, "40", 6, 39}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        gScrolls.clear();
        EXPECT_EQ(Set(field, Atom(row.property), TextValue(row.value)), 0);
        ASSERT_EQ(gScrolls.size(), 1u);
        EXPECT_EQ(gScrolls[0], (std::vector<intptr_t>{1, row.part, row.amount}));
    }
}

TEST_F(FieldObject, MultifontOffBringsBackTheStyleInForceWhenItWentOn) {
    ObjectHandle field = NewField();
    SetText(field, "some text");
    ::Send(field, msgSetTextSize, 18);
    ::Send(field, msgSetTextStyle, 1);
    ::Send(field, msgSetMultiFont, 1);
    EXPECT_EQ(Get(field, ClassData().lateAtoms[qrvfld::kPropMultiFont]), "true");
    EXPECT_EQ(Styled(field).multiFont, 1);
    EXPECT_EQ(Fields(field).typingStyle.size, 18);
    ::Send(field, msgSetTextSize, 30);
    ::Send(field, msgSetTextStyle, 4);
    EXPECT_EQ(::Send(field, msgGetTextSize), 30);
    ::Send(field, msgSetMultiFont, 0);
    EXPECT_EQ(Styled(field).multiFont, 0);
    EXPECT_EQ(::Send(field, msgGetTextSize), 18);
    EXPECT_EQ(::Send(field, msgGetTextStyle), 1);
    // The text properties are left to the script engine while multifont.
    ::Send(field, msgSetMultiFont, 1);
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropTextColor)), "unhandled");
    EXPECT_EQ(Get(field, Atom(qrvfld::kPropTextSize)), "unhandled");
}

TEST_F(FieldObject, ASelectionTheCardRefusesChangesNothingButIsHandled) {
    for (bool accepts : {false, true}) {
        SCOPED_TRACE(accepts);
        gCardAccepts = accepts;
        ObjectHandle card = NewObject(kTestCard);
        kept_.push_back(card);
        ObjectHandle field = NewField();
        ::Send(field, msgSetOwner, card);
        SetText(field, "abcdef");
        ::Send(TextObject(field), msgSetSelection, 5, 5);
        intptr_t handled = 0;
        gSelectAsks = 0;
        EXPECT_EQ(Set(field, Atom(qrvfld::kPropSelection), TextValue("char 2 to 3"), -1, &handled), 0);
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(gSelectAsks, 1);
        int32_t start = -1;
        int32_t end = -1;
        ::Send(TextObject(field), msgGetSelection, &start, &end);
        EXPECT_EQ(start, accepts ? 1 : 5);
        EXPECT_EQ(end, accepts ? 3 : 5);
    }
    ObjectHandle field = NewField();
    EXPECT_EQ(Set(field, Atom(qrvfld::kPropSelection), TextValue("x"), 2), 11) << "an index is refused";
}

TEST_F(FieldObject, LabelElementPropertiesReachTheLabelsOwnAttributes) {
    ObjectHandle field = NewField();
    // A chunk list naming the label.
    Handle chunks = Keep(NewChunkList());
    ChunkDescriptor label{};
    label.chunkName = kLabelChunkIndex;
    ASSERT_GE(AppendChunk(chunks, label), 0);
    intptr_t handled = 0;
    int16_t code = RunProtected(
        [&] { handled = ::Send(field, msgSetElementProperty, Atom(qrvfld::kPropTextSize), TextValue("300"), -1, chunks); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(handled, 1);
    const uint8_t size = Settings(field).labelSize;
    EXPECT_NE(size, 44);
    code = RunProtected(
        [&] { handled = ::Send(field, msgSetElementProperty, Atom(qrvfld::kPropTextSize), TextValue("44"), -1, chunks); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Settings(field).labelSize, 44);
    EXPECT_EQ(::Send(field, msgGetTextSize), Styled(field).textSize) << "the text keeps its size";
    EXPECT_EQ(::Send(field, msgSetElementProperty, Atom(qrvfld::kPropScrollLine), TextValue("1"), -1, chunks), 0);
}

// A chunk of a multifont field's text takes the attribute for its range
// alone; the selection is put back, and a chunk not found raises 8.
TEST_F(FieldObject, AChunksTextSizeAppliesToItsRangeAndAnUnresolvedChunkRaisesEight) {
    ObjectHandle card = NewObject(kTestCard);
    kept_.push_back(card);
    ObjectHandle field = NewField();
    ::Send(field, msgSetOwner, card);
    SetText(field, "abcdef");
    ::Send(field, msgSetTextSize, 12);
    ::Send(field, msgSetMultiFont, 1);
    Handle chunks = Keep(NewChunkList());
    ChunkDescriptor chars{};
    chars.chunkName = 0;
    chars.dimension = 1;
    ASSERT_GE(AppendChunk(chunks, chars), 0);
    intptr_t handled = 0;
    EXPECT_EQ(RunProtected([&] {
                  handled = ::Send(field, msgSetElementProperty, Atom(qrvfld::kPropTextSize), TextValue("30"), -1, chunks);
              }),
              0);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(Fields(field).styleEditState, 0);
    int32_t start = -1;
    int32_t end = -1;
    ::Send(TextObject(field), msgGetSelection, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    ::Send(TextObject(field), msgSetSelection, 1, 3);
    EXPECT_EQ(::Send(field, msgGetTextSize), 30) << "the chunk";
    ::Send(TextObject(field), msgSetSelection, 4, 6);
    EXPECT_EQ(::Send(field, msgGetTextSize), 12) << "the rest";
    gChunkFound = false;
    EXPECT_EQ(RunProtected([&] {
                  ::Send(field, msgSetElementProperty, Atom(qrvfld::kPropTextSize), TextValue("9"), -1, chunks);
              }),
              8);
}

// A line height of 0 follows the font; a field's size is its own and its
// text object's together.
TEST_F(FieldObject, AZeroLineHeightFollowsTheFontAndTheSizeCountsTheTextObject) {
    ObjectHandle field = NewField();
    ::Send(field, msgSetTextHeight, 20);
    EXPECT_EQ(::Send(field, msgGetTextHeight), 20);
    ::Send(field, msgSetTextHeight, 0);
    EXPECT_EQ(::Send(field, msgGetTextHeight), -1) << "0 follows the font";
    const intptr_t own = PluginCall(U(field), kHostSendToClass, U(field), FourCharCode("COBJ"), msgGetObjectSize, 0,
                                    0, 0, 0, 0, 0, 0, 0);
    const intptr_t text = ::Send(TextObject(field), msgGetObjectSize, 0);
    EXPECT_GT(text, 0);
    EXPECT_EQ(::Send(field, msgGetObjectSize, 0), own + text);
}

}  // namespace


namespace {

std::string ValueText(ScriptValue* value) {
    Handle text = AllocateHandle(0);
    GetValueTextInto(value, text);
    std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
    FreeHandle(text);
    return out;
}

TEST_F(FieldObject, AValueGoesIntoAfterOrBeforeTheFieldOrAChunkOfIt) {
    const struct {
        bool chunk;  // the service finds characters 1 to 3
        intptr_t placement;
        const char* result;
    } rows[] = {
        {false, 0, "XY"},       {false, 1, "abcdefXY"}, {false, 2, "XYabcdef"},
        {true, 0, "aXYdef"},    {true, 1, "abcXYdef"},  {true, 2, "aXYbcdef"},
    };
    Handle chunks = Keep(NewChunkList());
    ChunkDescriptor chars{};
    chars.chunkName = 0;
    chars.dimension = 1;
    ASSERT_GE(AppendChunk(chunks, chars), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.chunk) + " " + std::to_string(row.placement));
        ObjectHandle field = NewField();
        SetText(field, "abcdef");
        ScriptValue* value = TextValue("XY");
        EXPECT_EQ(::Send(field, msgPutContents, row.placement, row.chunk ? U(chunks) : 0, value), 1);
        EXPECT_EQ(FieldText(field), row.result);
        if (row.chunk || row.placement != 0) {
            EXPECT_EQ(ValueText(value), row.result) << "read back";
        }
    }
}

TEST_F(FieldObject, AChunkTheServiceCannotResolveTakesNothing) {
    Handle chunks = Keep(NewChunkList());
    ChunkDescriptor chars{};
    chars.chunkName = 0;
    chars.dimension = 1;
    ASSERT_GE(AppendChunk(chunks, chars), 0);
    ObjectHandle field = NewField();
    SetText(field, "abcdef");
    gChunkFound = false;
    EXPECT_EQ(::Send(field, msgPutContents, 0, U(chunks), TextValue("XY")), 0);
    EXPECT_EQ(FieldText(field), "abcdef");
}

TEST_F(FieldObject, AMultifontFieldsContentsCarryItsStylesToAnotherField) {
    ObjectHandle from = NewField();
    SetText(from, "abcdef");
    ::Send(from, msgSetMultiFont, 1);
    ScriptValue* value = TextValue("");
    EXPECT_EQ(::Send(from, msgGetContents, 0, value), 1);
    Handle text = nullptr;
    Handle styles = nullptr;
    ObjectHandle container = nullptr;
    ASSERT_TRUE(GetValueTextHandles(value, &text, &styles, &container));
    ASSERT_NE(styles, nullptr) << "the style stream travels as the second handle";
    EXPECT_GT(HandleSize(styles), 0);
    EXPECT_EQ(ValueText(value), "abcdef");
    ObjectHandle to = NewField();
    ::Send(to, msgSetMultiFont, 1);
    EXPECT_EQ(::Send(to, msgPutContents, 0, 0, value), 1);
    EXPECT_EQ(FieldText(to), "abcdef");
    EXPECT_EQ(ValueText(value), "abcdef") << "the value is left as it was";
    ScriptValue* back = TextValue("");
    ::Send(to, msgGetContents, 0, back);
    Handle backText = nullptr;
    Handle backStyles = nullptr;
    ASSERT_TRUE(GetValueTextHandles(back, &backText, &backStyles, &container));
    ASSERT_NE(backStyles, nullptr);
    ASSERT_EQ(HandleSize(backStyles), HandleSize(styles));
    EXPECT_EQ(std::memcmp(HandleData(backStyles), HandleData(styles), static_cast<size_t>(HandleSize(styles))), 0);
}

TEST_F(FieldObject, ASelectionEndingBeforeItsStartIsIgnored) {
    ObjectHandle field = NewField();
    SetText(field, "abcdef");
    ::Send(field, msgSetSelection, 1, 3);
    ::Send(field, msgSetSelection, 4, 2);
    int32_t start = -1;
    int32_t end = -1;
    ::Send(TextObject(field), msgGetSelection, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
}

}  // namespace

namespace {

Handle CharsChunk() {
    Handle chunks = NewChunkList();
    ChunkDescriptor chars{};
    chars.chunkName = 0;
    chars.dimension = 1;
    EXPECT_GE(AppendChunk(chunks, chars), 0);
    return chunks;
}

TEST_F(FieldObject, SelectingAChunkSelectsItOrThePointBeforeOrAfterIt) {
    const struct {
        intptr_t placement;
        int32_t start, end;
    } rows[] = {{0, 1, 3}, {1, 3, 3}, {2, 1, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.placement);
        ObjectHandle field = NewField();
        SetText(field, "abcdef");
        Handle chunks = Keep(CharsChunk());
        intptr_t answer = 0;
        EXPECT_EQ(RunProtected([&] { answer = ::Send(field, msgSelectChunk, U(chunks), row.placement); }), 0);
        EXPECT_EQ(answer, 1);
        int32_t start = -1;
        int32_t end = -1;
        ::Send(TextObject(field), msgGetSelection, &start, &end);
        EXPECT_EQ(start, row.start);
        EXPECT_EQ(end, row.end);
    }
}

TEST_F(FieldObject, SelectingAChunkOfALockedFieldMakesItTheCardsSelectedPart) {
    ObjectHandle card = NewObject(kTestCard);
    kept_.push_back(card);
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        ObjectHandle field = NewField();
        ::Send(field, msgSetOwner, card);
        SetText(field, "abcdef");
        Settings(field).lockText = locked ? 1 : 0;
        gSelectAsks = 0;
        Handle chunks = Keep(CharsChunk());
        EXPECT_EQ(RunProtected([&] { ::Send(field, msgSelectChunk, U(chunks), 0); }), 0);
        EXPECT_EQ(gSelectAsks, locked ? 1 : 0);
    }
}

TEST_F(FieldObject, AChunkThatCannotBeFoundRaisesEightOnSelectAndDelete) {
    ObjectHandle field = NewField();
    SetText(field, "abcdef");
    gChunkFound = false;
    Handle owned = CharsChunk();  // freed by the failed select
    EXPECT_EQ(RunProtected([&] { ::Send(field, msgSelectChunk, U(owned), 0); }), 8);
    Handle chunks = Keep(CharsChunk());
    AddMethod(LookUpClass(kTestService), msgFindChunk, ServiceCountChunks);
    EXPECT_EQ(RunProtected([&] { ::Send(field, msgDeleteElement, U(chunks)); }), 8);
    EXPECT_EQ(FieldText(field), "abcdef");
}

TEST_F(FieldObject, DeletingAChunkCutsItAndAnEmptyListDeletesNothing) {
    ASSERT_EQ(InitHighlightOwner(), 0);  // the cut keeps its undo state there
    AddMethod(LookUpClass(kTestService), msgFindChunk, ServiceCountChunks);
    ObjectHandle field = NewField();
    SetText(field, "abcdef");
    Handle empty = Keep(NewChunkList());
    EXPECT_EQ(::Send(field, msgDeleteElement, U(empty)), 1);
    EXPECT_EQ(FieldText(field), "abcdef");
    Handle chunks = Keep(CharsChunk());
    intptr_t answer = 0;
    EXPECT_EQ(RunProtected([&] { answer = ::Send(field, msgDeleteElement, U(chunks)); }), 0);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(FieldText(field), "adef");
    ClearHighlightOwner();
}

TEST_F(FieldObject, ImportedTextIsInsertedOnlyForTextDataAndCutToTheRoomLeft) {
    const uint32_t text = FourCharCode("TEXT");
    Handle data = Keep(AllocateHandle(3));
    std::memcpy(HandleData(data), "XYZ", 3);
    ObjectHandle field = NewField();
    EXPECT_EQ(::Send(field, msgImportFile, 0, FourCharCode("PICT"), data, 0, 3), 0);
    EXPECT_EQ(::Send(field, msgImportFile, 0, text, 0, 0, 3), 0);
    EXPECT_EQ(FieldText(field), "");
    EXPECT_EQ(::Send(field, msgImportFile, 0, text, data, 1, 2), 1);
    EXPECT_EQ(FieldText(field), "YZ");
    EXPECT_EQ(::Send(field, msgImportFile, 0, text, data, 2, 40), 1) << "the length is held to the data";
    EXPECT_EQ(FieldText(field), "YZZ");
    ObjectHandle full = NewField();
    SetText(full, std::string(32767, 'a'));
    EXPECT_EQ(::Send(full, msgImportFile, 0, text, data, 0, 3), 1);
    EXPECT_EQ(FieldText(full).size(), 32767u);
}

TEST_F(FieldObject, AFieldIsASearchablePlainTextContainer) {
    ObjectHandle field = NewField();
    EXPECT_EQ(::Send(field, msgIsSearchable), 1);
    int16_t kind = -1;
    int32_t second = -1;
    EXPECT_EQ(::Send(field, msgGetContentsKind, 0, &kind, &second), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(second, 0);
}

}  // namespace

namespace {

// The field's long reference text, as the chunk reports quote it.
std::string ReferenceText(ObjectHandle field) {
    uint8_t reference[256] = {0};
    ::Send(field, msgGetReferenceText, 1, reference);
    return Text(reference);
}

int gTextEndEditings = 0;
QRV_METHOD(CountTextEndEditing) {
    if (a1 == 0) ++gTextEndEditings;
    return 1;
}

TEST_F(FieldObject, AFoundChunkIsHighlightedByTheTextObjectAndNoughtToNoughtTakesItAway) {
    ObjectHandle field = NewField();
    SetText(field, "abcdef");
    EXPECT_EQ(::Send(field, msgHiliteChunk, 0, 0, 2, 4), 1);
    EXPECT_EQ(Fields(field).chunkHilited, 1);
    EXPECT_EQ(Styled(field).highlightMode, 1);
    int32_t start = -1;
    int32_t end = -1;
    ::Send(TextObject(field), msgGetSelection, &start, &end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(::Send(field, msgHiliteChunk, 0, 0, 0, 0), 1);
    EXPECT_EQ(Fields(field).chunkHilited, 0);
    EXPECT_EQ(Styled(field).highlightMode, 0);
    Fields(field).textObject = 0;
    EXPECT_EQ(::Send(field, msgHiliteChunk, 0, 0, 2, 4), 1) << "without a text object";
    EXPECT_EQ(Fields(field).chunkHilited, 0);
    Fields(field).textObject = U(TextObject(field));
}

TEST_F(FieldObject, PuttingIntoAndSelectingAChunkTakeTheFoundHighlightAway) {
    const struct {
        const char* action;
        std::string text;
        int32_t start, end;
    } rows[] = {{"put", "aXYdef", 6, 6}, {"put after", "abcdefXY", 8, 8}, {"select", "abcdef", 1, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        ObjectHandle field = NewField();
        SetText(field, "abcdef");
        ASSERT_EQ(::Send(field, msgHiliteChunk, 0, 0, 4, 5), 1);
        Handle chunks = Keep(CharsChunk());
        const std::string action = row.action;
        if (action == "put") {
            EXPECT_EQ(::Send(field, msgPutContents, 0, U(chunks), TextValue("XY")), 1);
        } else if (action == "put after") {
            EXPECT_EQ(::Send(field, msgPutContents, 1, 0, TextValue("XY")), 1);
        } else {
            EXPECT_EQ(RunProtected([&] { ::Send(field, msgSelectChunk, U(chunks), 0); }), 0);
        }
        EXPECT_EQ(Fields(field).chunkHilited, 0);
        EXPECT_EQ(Styled(field).highlightMode, 0);
        EXPECT_EQ(FieldText(field), row.text);
        int32_t start = -1;
        int32_t end = -1;
        ::Send(TextObject(field), msgGetSelection, &start, &end);
        EXPECT_EQ(start, row.start);
        EXPECT_EQ(end, row.end);
    }
}

TEST_F(FieldObject, DisposingAHighlightedFieldEndsItsTextObjectsEditingFirst) {
    ASSERT_TRUE(AddMethod(LookUpClass(kStyledTextFieldClassCode), msgEndEditing, CountTextEndEditing));
    gTextEndEditings = 0;
    ObjectHandle plain = NewField();
    ::Send(plain, msgDispose);
    EXPECT_EQ(gTextEndEditings, 0);
    ObjectHandle field = NewField();
    SetText(field, "abcdef");
    ::Send(field, msgHiliteChunk, 0, 0, 1, 2);
    ::Send(field, msgDispose);
    EXPECT_EQ(gTextEndEditings, 1);
}

TEST_F(FieldObject, AChunkDescriptionNamesTheRangeAndTheFieldWithinTheMaximum) {
    ObjectHandle field = NewField();
    const std::string whole = "char 12 to 345 of " + ReferenceText(field);
    ASSERT_LT(whole.size(), 255u);
    const auto full = static_cast<intptr_t>(whole.size());
    const struct {
        intptr_t maximum;
        intptr_t answer;
        std::string out;
    } rows[] = {
        {4, 0, ""},
        {5, 0, "char "},
        {8, 0, "char 12"},
        {full - 1, 0, "char 12 to 345 of "},
        {full, 1, whole},
        {255, 1, whole},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.maximum);
        Bytes out = Pascal("old text");
        EXPECT_EQ(::Send(field, msgGetChunkDescription, 0, 0, 12, 345, row.maximum, out.data()), row.answer);
        EXPECT_EQ(Text(out.data()), row.out);
    }
}

TEST_F(FieldObject, TheChunkOwnerIsTheFieldsReferenceAndAFieldHasNoChunkLevels) {
    ObjectHandle field = NewField();
    const std::string reference = ReferenceText(field);
    ASSERT_FALSE(reference.empty());
    Bytes out = Pascal("old");
    EXPECT_EQ(::Send(field, msgGetChunkOwnerText, 255, out.data()), 1);
    EXPECT_EQ(Text(out.data()), reference);
    EXPECT_EQ(::Send(field, msgGetChunkOwnerText, static_cast<intptr_t>(reference.size()) - 1, out.data()), 0);
    int32_t levels = -1;
    uint8_t delimiters[3] = {9, 9, 9};
    EXPECT_EQ(::Send(field, msgGetChunkLevels, 3, delimiters, &levels), 0);
    EXPECT_EQ(levels, 0);
    EXPECT_EQ(delimiters[0], 9);
}

class FieldImports : public FieldObject {
protected:
    void SetUp() override {
        FieldObject::SetUp();
        directory_ = std::filesystem::temp_directory_path() / ("qrv_field_import_" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override {
        std::filesystem::remove_all(directory_);
        FieldObject::TearDown();
    }
    // The file's path in the document form.
    Bytes PathOf(const std::string& name, const std::string& bytes) {
        std::ofstream(directory_ / name, std::ios::binary) << bytes;
        std::string dos = "C:";
        for (char c : (directory_ / name).string()) dos += c == '/' ? '\\' : c;
        return Pascal(dos);
    }
    std::filesystem::path directory_;
};

TEST_F(FieldImports, AFileByItsPathIsInsertedAfterTheTextInTheDocumentForm) {
    ObjectHandle field = NewField();
    SetText(field, "ab");
    ::Send(field, msgSetSelection, 2, 2);
    Bytes path = PathOf("lines.txt", "one\r\ntwo");
    EXPECT_EQ(::Send(field, msgImportFileByPath, path.data()), 1);
    EXPECT_EQ(FieldText(field), "abone\rtwo");
    Bytes missing = Pascal("C:\\no\\such\\file.txt");
    EXPECT_EQ(::Send(field, msgImportFileByPath, missing.data()), 0);
    EXPECT_EQ(FieldText(field), "abone\rtwo");
}

TEST_F(FieldImports, AFileIsCutToTheRoomLeftInTheField) {
    ObjectHandle field = NewField();
    SetText(field, std::string(32765, 'a'));
    Bytes path = PathOf("long.txt", "XYZ");
    EXPECT_EQ(::Send(field, msgImportFileByPath, path.data()), 1);
    const std::string text = FieldText(field);
    EXPECT_EQ(text.size(), 32767u);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'X'), 1);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'Y'), 1);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'Z'), 0) << "cut to the room left";
    EXPECT_EQ(::Send(field, msgImportFileByPath, path.data()), 1);
    EXPECT_EQ(FieldText(field).size(), 32767u) << "a full field takes nothing";
}

}  // namespace

namespace {

// The card's answers the Edit menu depends on; it answers its selected part
// itself, as the real card does.
intptr_t gSelectedPart = 0;
intptr_t gCardActive = 0;
QRV_METHOD(CardSelectedPart) { return gSelectedPart; }
QRV_METHOD(CardActive) { return gCardActive; }
int gTextMenuSetUps = 0;
QRV_METHOD(CountTextMenuSetUp) {
    ++gTextMenuSetUps;
    return 0;
}

TEST_F(FieldObject, SelectAllInTheEditMenuSelectsTheTextOnlyOfTheSelectedActiveField) {
    ClassRecord* cardClass = LookUpClass(kTestCard);
    ASSERT_TRUE(AddMethod(cardClass, msgGetSelectedPart, CardSelectedPart));
    ASSERT_TRUE(AddMethod(cardClass, msgIsActive, CardActive));
    ObjectHandle card = NewObject(kTestCard);
    kept_.push_back(card);
    const struct {
        bool selected, active;
        int32_t end;
    } rows[] = {{true, true, 6}, {true, false, 2}, {false, true, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.selected) + " " + std::to_string(row.active));
        ObjectHandle field = NewField();
        ::Send(field, msgSetOwner, card);
        SetText(field, "abcdef");
        ::Send(field, msgSetSelection, 1, 2);
        gSelectedPart = row.selected ? reinterpret_cast<intptr_t>(field) : 0;
        gCardActive = row.active ? 1 : 0;
        EXPECT_EQ(::Send(field, msgMenuCommand, 3, 8), 0);
        int32_t start = -1;
        int32_t end = -1;
        ::Send(TextObject(field), msgGetSelection, &start, &end);
        EXPECT_EQ(start, row.end == 6 ? 0 : 1);
        EXPECT_EQ(end, row.end);
        ::Send(field, msgSetOwner, 0);
    }
}

TEST_F(FieldObject, TheStyleMenuChangesTheFaceOfASingleFontField) {
    ObjectHandle field = NewField();
    SetText(field, "abcdef");
    auto face = [&] {
        qrvfld::TextStyleRecord record{};
        int16_t mask = qrvfld::kMaskWholeField;
        ::Send(TextObject(field), msgGetTextStyleRecord, &mask, &record);
        return record.face;
    };
    ASSERT_EQ(face(), 0);
    ::Send(field, msgMenuCommand, 11, 2);
    EXPECT_EQ(face(), 1) << "bold";
    ::Send(field, msgMenuCommand, 11, 3);
    EXPECT_EQ(face(), 3) << "and italic";
    ::Send(field, msgMenuCommand, 11, 1);
    EXPECT_EQ(face(), 0) << "plain";
}

TEST_F(FieldObject, AFoundHighlightKeepsTheTextMenusFromBeingSetUp) {
    ASSERT_TRUE(AddMethod(LookUpClass(kStyledTextFieldClassCode), msgSetUpMenus, CountTextMenuSetUp));
    ObjectHandle field = NewField();
    SetText(field, "abcdef");
    gTextMenuSetUps = 0;
    EXPECT_EQ(::Send(field, msgSetUpMenus), 0);
    EXPECT_EQ(gTextMenuSetUps, 1);
    ::Send(field, msgHiliteChunk, 0, 0, 1, 2);
    EXPECT_EQ(::Send(field, msgSetUpMenus), 0);
    EXPECT_EQ(gTextMenuSetUps, 1);
}

}  // namespace

namespace {

// The chunk service's extraction: characters 1 to 3 of the text it is given.
std::string gExtractedFrom;
QRV_METHOD(ServiceExtractChunk) {
    const auto* source = reinterpret_cast<const ScriptTextContent*>(a1);
    auto* out = reinterpret_cast<ScriptTextContent*>(a3);
    gExtractedFrom = std::string(static_cast<const char*>(HandleData(source->text)),
                                 static_cast<size_t>(HandleSize(source->text)));
    if (!gChunkFound || a2 == 0) return 0;
    out->text = AllocateHandle(2);
    std::memcpy(HandleData(out->text), gExtractedFrom.data() + 1, 2);
    return 1;
}

TEST_F(FieldObject, AChunkOfTheContentsIsExtractedByTheChunkServiceWhichHoldsIt) {
    ASSERT_TRUE(AddMethod(LookUpClass(kTestService), msgGetContents, ServiceExtractChunk));
    ObjectHandle field = NewField();
    SetText(field, "abcdef");
    Handle chunks = Keep(CharsChunk());
    ScriptValue* value = TextValue("old");
    EXPECT_EQ(::Send(field, msgGetContents, U(chunks), value), 1);
    EXPECT_EQ(gExtractedFrom, "abcdef");
    EXPECT_EQ(ValueText(value), "bc");
    Handle text = nullptr;
    Handle companion = nullptr;
    ObjectHandle container = nullptr;
    ASSERT_TRUE(GetValueTextHandles(value, &text, &companion, &container));
    EXPECT_EQ(container, gService);
    gChunkFound = false;
    ScriptValue* failed = TextValue("old");
    EXPECT_EQ(::Send(field, msgGetContents, U(chunks), failed), 0);
    EXPECT_EQ(FieldText(field), "abcdef");
}

}  // namespace
