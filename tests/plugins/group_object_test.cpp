// tests/plugins/group_object_test.cpp: the group library QRVGRP_P as the
// player loads it: its class 'GRPO', its properties, its members found
// through the owner and carried along when it is shown, hidden or moved,
// the member chunk, and its stored settings and member list.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/services/script_value.h"
#include "host/plugin_classes.h"
#include "plugin_host_fixture.h"
#include "script/chunks/chunks.h"
#include "plugins/cardobjects/qrvgrp_p/group_object.h"
#include "script/properties/properties.h"
#include "script/script.h"
#include "shell/views/views.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qrvgrp::GroupFields;
using qrvgrp::GroupRect;

// The first code is the class the library itself registers. The other two belong to classes that
// SetUp creates, so a group meets an owner and parts whose answers come from the small methods
// below.
constexpr uint32_t kGroup = FourCharCode("GRPO");
constexpr uint32_t kOwnerClass = FourCharCode("TGOW");
constexpr uint32_t kPartClass = FourCharCode("TGPT");

// Messages and host slots carry their arguments as intptr_t, so a pointer goes through this cast
// on its way out and is cast back by the method that receives it.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// Test parts: an ID, a layer, a place and a name, as the owner finds them.
struct TestPart {
    // Held without a sign for both layers; OwnerPartById turns it negative for a card part when it
    // compares.
    int32_t id;
    bool background;
    GroupRect rect;
    bool visible;
    std::string name;
};
// The state behind the Part methods, looked up by receiver. They use operator[], so a handle that
// NewPart did not enter would silently gain an empty part instead of failing.
std::map<ObjectHandle, TestPart> gParts;
// The names FakeParseReference can resolve. Groups under test are entered here by hand and have no
// entry in gParts. A name may not contain a space, because the scanner ends a word there.
std::map<std::string, ObjectHandle> gByName;
// Records each opening and closing of a drawing batch in order, so a test can see what encloses
// what.
std::vector<std::string> gBatches;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

QRV_METHOD(PartGetId) { return gParts[Self(receiver)].id; }
QRV_METHOD(PartIsBackground) { return gParts[Self(receiver)].background ? 1 : 0; }
// The caller passes the address of its own rectangle in a1 and the part's place is copied into it;
// the returned 0 carries no result.
QRV_METHOD(PartGetRect) {
    *reinterpret_cast<GroupRect*>(a1) = gParts[Self(receiver)].rect;
    return 0;
}
QRV_METHOD(PartSetRect) {
    gParts[Self(receiver)].rect = *reinterpret_cast<const GroupRect*>(a1);
    return 0;
}
QRV_METHOD(PartSetVisible) {
    gParts[Self(receiver)].visible = a1 != 0;
    return 0;
}
// Answers the bare name as a Pascal string in the buffer at a2, so "field" becomes the byte 5 and
// then five letters. Nothing is cut to fit, so test names have to stay short.
QRV_METHOD(PartReference) {
    const std::string& name = gParts[Self(receiver)].name;
    auto* out = reinterpret_cast<uint8_t*>(a2);
    out[0] = static_cast<uint8_t>(name.size());
    std::memcpy(out + 1, name.data(), name.size());
    return 0;
}

// Card parts are asked for by negated ID, background parts by their own.
QRV_METHOD(OwnerPartById) {
    // The ID asked for in a2 carries the layer in its sign: -5 finds the card part whose id is 5,
    // while 3 finds the background part whose id is 3. The same number with the other sign finds
    // nothing.
    for (auto& [part, data] : gParts) {
        if ((data.background ? data.id : -data.id) == a2) return U(part);
    }
    // Groups are looked for second, among names that begin with "group". Their header ID is
    // compared as it stands, since NewGroup has already made it negative for a card group. A group
    // entered as "me" is therefore not found by ID.
    for (auto& [name, object] : gByName) {
        if (object != nullptr && name.rfind("group", 0) == 0 && HeaderOf(object)->id == a2) return U(object);
    }
    return 0;
}
// A nonzero a1 opens a batch and zero closes it.
QRV_METHOD(OwnerBatch) {
    gBatches.push_back(a1 != 0 ? "begin" : "end");
    return 0;
}

// A scanner over space-separated names, standing in for the script's.
const char* gScan = nullptr;
// Keeps the caller's pointer without copying the text, so the text must stay in place and end in a
// zero byte while FakeParseReference walks it.
intptr_t FakeSetScan(intptr_t text) {
    gScan = reinterpret_cast<const char*>(text);
    return text;
}
intptr_t FakeGetScan() { return U(gScan); }
intptr_t FakeNextToken() { return 0; }
intptr_t FakeParseReference() {
    while (*gScan == ' ') ++gScan;
    // The word runs up to the next space or the final zero, and gScan stays there so that the next
    // call goes on with the following word. For "field nothing" the first call answers the field's
    // handle and the second answers 0, which the members setter reports as error 62.
    const char* start = gScan;
    while (*gScan != ' ' && *gScan != 0) ++gScan;
    auto found = gByName.find(std::string(start, gScan));
    return found == gByName.end() ? 0 : U(found->second);
}
// These two answer 0 so that the library's token calls stay within the test and do not reach the
// script's scanner.
intptr_t FakeTokenStart() { return 0; }
intptr_t FakeScanFrom(intptr_t) { return 0; }

// Gives each test the loaded library, one owner object and helpers that make groups and parts on
// it. Properties are driven through the procedures the library registered, as a script would reach
// them, while Fields and Members look at the instance behind them. What the helpers make is noted
// in the vectors at the end, and TearDown releases it from there.
class GroupObject : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // The script engine, its tables and the built-in names are set up before the library
        // loads, because loading adds the library's class name, properties and member chunk to
        // them.
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        // These globals outlive a test. Clearing them keeps an old part from answering for a new
        // object that happens to get the same handle.
        gParts.clear();
        gByName.clear();
        gBatches.clear();
        PluginHost::InstallShipped({"QRVGRP_P"});
        ASSERT_NE(LookUpClass(kGroup), nullptr);
        // The owner needs no fields of its own, so it derives from the root class with the bare
        // root header as its instance. The 2 is the method count hint, matching the two handlers
        // added next.
        ClassRecord* owner = CreateClass(kOwnerClass, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(owner, nullptr);
        AddMethod(owner, msgGetPartByID, OwnerPartById);
        AddMethod(owner, msgDrawingBatch, OwnerBatch);
        owner_ = NewObject(kOwnerClass);
        // Parts derive from the event handler class because NewPart and TearDown write the owner
        // field that such an object has.
        ClassRecord* part = CreateClass(kPartClass, kEventHandlerClassCode, sizeof(ClassRecord), 8,
                                        kHostCardObjectInstancePartSize);
        ASSERT_NE(part, nullptr);
        AddMethod(part, msgGetID, PartGetId);
        AddMethod(part, msgIsBackgroundPart, PartIsBackground);
        AddMethod(part, msgGetRect, PartGetRect);
        AddMethod(part, msgSetRect, PartSetRect);
        AddMethod(part, msgSetVisible, PartSetVisible);
        AddMethod(part, msgGetReferenceText, PartReference);
        // The members setter reads its references through these host slots, so they are replaced
        // before a test sets that property.
        Replace(kHostSetScanPointer, FakeSetScan);
        Replace(kHostGetScanPointer, FakeGetScan);
        Replace(kHostNextToken, FakeNextToken);
        Replace(kHostParseObjectReference, FakeParseReference);
        Replace(kHostGetTokenStart, FakeTokenStart);
        Replace(kHostScanFrom, FakeScanFrom);
    }
    void TearDown() override {
        for (ObjectHandle object : made_) {
            // The owner link is cut before disposal, so an object going away has no owner to call
            // on. The owner itself is disposed after this loop.
            EventHandlerOf(object)->owner = nullptr;
            ::Send(object, msgDispose);
        }
        // Blocks handed to a group in a message are still the test's own and are freed here, so a
        // block that something else frees must not be given to Keep.
        for (Handle handle : handles_) FreeHandle(handle);
        for (ScriptValue& value : values_) DisposeValue(&value);
        ::Send(owner_, msgDispose);
        PluginHost::TearDown();
    }

    // A group on the owner: a card group unless background is set.
    ObjectHandle NewGroup(bool background = false, bool owned = true) {
        // The object is made by sending msgNew to the class, and is noted for disposal only once
        // it is known to exist.
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kGroup, msgNew));
        if (object == nullptr) return nullptr;
        made_.push_back(object);
        // The sign of both numbers tells the layer: negative for a card group, positive for a
        // background one. The ID adds the count of objects made so far, parts included, so a card
        // group made after one part gets -902. Starting from 900 keeps group IDs clear of the
        // small ones given to parts.
        HeaderOf(object)->objectNumber = background ? 1 : -1;
        HeaderOf(object)->id = background ? 900 + static_cast<int32_t>(made_.size())
                                          : -(900 + static_cast<int32_t>(made_.size()));
        if (owned) EventHandlerOf(object)->owner = owner_;
        return object;
    }
    ObjectHandle NewPart(const std::string& name, int32_t id, bool background, GroupRect rect) {
        ObjectHandle part = NewObject(kPartClass);
        made_.push_back(part);
        EventHandlerOf(part)->owner = owner_;
        // The part starts out visible. Reusing a name would leave the first part in gParts but
        // hand the name over to the second.
        gParts[part] = TestPart{id, background, rect, true, name};
        gByName[name] = part;
        return part;
    }
    // Refers to the fields inside the live object, so a test can also write a field directly where
    // it does not want to go through a property.
    static GroupFields& Fields(ObjectHandle object) { return *qrvgrp::FieldsOf(U(object)); }
    // Reads the list as it lies in memory, four bytes to an ID in the machine's own order, unlike
    // the big-endian stored form. With a count of 0 the block is not touched at all.
    static std::vector<int32_t> Members(ObjectHandle group) {
        std::vector<int32_t> ids;
        for (int32_t k = 0; k < Fields(group).memberCount; ++k) {
            int32_t id = 0;
            // IDs lie without gaps, so the second one starts at byte 4. Copying the bytes makes no
            // demand on alignment.
            std::memcpy(&id, static_cast<uint8_t*>(HandleData(reinterpret_cast<Handle>(Fields(group).members))) + 4 * k,
                        4);
            ids.push_back(id);
        }
        return ids;
    }
    // The text goes through a temporary block, which can be freed straight away because the value
    // takes a copy. The result belongs to values_ and must not be disposed by the test.
    ScriptValue* TextValue(const std::string& text) {
        ScriptValue* value = &values_.emplace_back();
        InitValue(value);
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        if (!text.empty()) std::memcpy(HandleData(handle), text.data(), text.size());
        SetValueTextCopy(handle, value, false);
        FreeHandle(handle);
        return value;
    }
    ScriptValue* NumberValue(int32_t number) {
        ScriptValue* value = &values_.emplace_back();
        InitValue(value);
        SetValueInteger(number, value, false);
        return value;
    }
    // Names are interned as Pascal strings. The buffer holds a length byte and 31 characters, and
    // a longer name is not caught here.
    static int16_t Atom(const char* name) {
        uint8_t pascal[32];
        pascal[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(pascal + 1, name, pascal[0]);
        return InternObjectPropertyName(pascal);
    }
    // The code raised, 0 for none.
    // The procedures the library registered for the class.
    static std::pair<PluginPropertyGetter, PluginPropertySetter> Procedures(const char* property) {
        // Both stay null when the lookup fails or the property has no such procedure; Set then
        // answers -1 and Get answers "no getter" instead of calling through null.
        PluginPropertyGetter getter = nullptr;
        PluginPropertySetter setter = nullptr;
        EXPECT_TRUE(FindObjectPropertyHandler(Atom(property), LookUpClass(kGroup), &getter, &setter)) << property;
        return {getter, setter};
    }
    // Answers the failure code the setter raised, 0 when it raised none, or -1 when there is no
    // setter. Catching the raise here lets a test compare it as a plain number.
    static int16_t Set(ObjectHandle group, const char* property, ScriptValue* value) {
        const auto setter = Procedures(property).second;
        if (setter == nullptr) return -1;
        return RunProtected([&] { CallPropertySetter(setter, group, value, -1); });
    }
    static std::string Get(ObjectHandle group, const char* property) {
        // The getter leaves its answer in the shared accumulator. Putting an odd number there
        // first makes a getter that sets nothing show up as "-12345" instead of repeating the
        // previous answer.
        SetValueInteger(-12345, GetAccumulatorValue(), true);
        const auto getter = Procedures(property).first;
        if (getter == nullptr) return "no getter";
        const int16_t code = RunProtected([&] { CallPropertyGetter(getter, group, -1); });
        if (code != 0) return "raised " + std::to_string(code);
        Handle text = AllocateHandle(0);
        GetValueTextInto(GetAccumulatorValue(), text);
        std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return out;
    }
    Handle Keep(Handle handle) {
        handles_.push_back(handle);
        return handle;
    }
    Handle BlockOf(const Bytes& bytes) {
        Handle block = Keep(AllocateHandle(static_cast<int32_t>(bytes.size())));
        if (!bytes.empty()) std::memcpy(HandleData(block), bytes.data(), bytes.size());
        return block;
    }
    // Writing takes two passes: with 1 the group only measures, with 0 it fills the block, which
    // starts empty and is grown by the writer. Both passes must answer the same length.
    Bytes Written(ObjectHandle group, Selector selector) {
        const intptr_t length = ::Send(group, selector, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(group, selector, 0, block, 0), length);
        const auto* data = static_cast<const uint8_t*>(HandleData(block));
        return Bytes(data, data + HandleSize(block));
    }

    ObjectHandle owner_ = nullptr;
    std::vector<ObjectHandle> made_;
    std::vector<Handle> handles_;
    // A deque, because adding at its end does not move the earlier values; TextValue and
    // NumberValue hand out pointers into it.
    std::deque<ScriptValue> values_;
};

// Most significant byte first, as stored blocks have it: 12 becomes 0, 0, 0, 12.
Bytes Be32(uint32_t value) {
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(GroupObject, ANewGroupHasItsDefaultsAndClassNumber) {
    ObjectHandle group = NewGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(::Send(group, msgGetClassNumber), 2510);
    // The octal \003 is the length byte of the Pascal string "grp".
    EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>("\003grp")));
    const GroupFields& f = Fields(group);
    EXPECT_EQ(f.style, qrvgrp::kTransparent);
    EXPECT_EQ(f.showName, 1);
    EXPECT_EQ(f.textSize, 12);
    EXPECT_EQ(f.textHeight, 16);
    EXPECT_EQ(f.foreColor, 255);
    EXPECT_EQ(f.backColor, 0);
    EXPECT_EQ(f.memberCount, 0);
    GroupRect rect{};
    ::Send(group, msgGetRect, &rect);
    // Only the size of the new rectangle is checked, not where it lies.
    EXPECT_EQ(rect.right - rect.left, 100);
    EXPECT_EQ(rect.bottom - rect.top, 100);
    EXPECT_EQ(Get(group, "style"), "transparent");
    EXPECT_EQ(Get(group, "textalign"), "left");
}

TEST_F(GroupObject, TextSizeSetsTheHeightAndOutOfRangeSizesChangeNothing) {
    ObjectHandle group = NewGroup();
    // The rows run on one group in order, so the refused sizes 0 and 256 must show the 12 and 16
    // left by the first row. The expected height is four thirds of the size with the fraction
    // dropped: 255 gives 340, 9 gives 12, and 1 gives 1.
    const struct {
        int32_t size;
        int16_t wantSize, wantHeight;
    } rows[] = {{12, 12, 16}, {0, 12, 16}, {256, 12, 16}, {255, 255, 340}, {1, 1, 1}, {9, 9, 12}};
    for (const auto& row : rows) {
        EXPECT_EQ(Set(group, "textsize", NumberValue(row.size)), 0) << row.size;
        EXPECT_EQ(Fields(group).textSize, row.wantSize) << row.size;
        EXPECT_EQ(Fields(group).textHeight, row.wantHeight) << row.size;
    }
    // A height of 0 is ignored without an error, so the 12 from the last row remains. A height set
    // on its own then need not fit the text size.
    EXPECT_EQ(Set(group, "textheight", NumberValue(0)), 0);
    EXPECT_EQ(Fields(group).textHeight, 12);
    EXPECT_EQ(Set(group, "textheight", NumberValue(40)), 0);
    EXPECT_EQ(Get(group, "textheight"), "40");
    // Text that is no number does raise, unlike a number out of range.
    EXPECT_EQ(Set(group, "textsize", TextValue("big")), 9);
}

TEST_F(GroupObject, WordPropertiesTakeTheirWordsAndRaiseTheirErrors) {
    ObjectHandle group = NewGroup();
    // Each row starts from what the one before it left, so a refused word must show the earlier
    // answer: "centre" raises 19 and "aligned" stays. Alignment words are taken in any case, but
    // style words must match exactly, which is why "Frame" raises 18.
    const struct {
        const char* property;
        const char* word;
        int16_t error;
        const char* answer;
    } rows[] = {
        {"textalign", "CENTER", 0, "center"}, {"textalign", "Right", 0, "right"},
        {"textalign", "aligned", 0, "aligned"}, {"textalign", "centre", 19, "aligned"},
        {"style", "frame", 0, "frame"},      {"style", "Frame", 18, "frame"},
        {"style", "opaque", 0, "opaque"},     {"style", "round", 18, "opaque"},
        {"showname", "false", 0, "false"},    {"showname", "maybe", 10, "false"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Set(group, row.property, TextValue(row.word)), row.error) << row.property << " " << row.word;
        EXPECT_EQ(Get(group, row.property), row.answer) << row.property << " " << row.word;
    }
}

TEST_F(GroupObject, TextFontWantsTextAndRaisesTheLibrarysOwnMessage) {
    ObjectHandle group = NewGroup();
    const int16_t fontBefore = Fields(group).textFont;
    ScriptValue* number = &values_.emplace_back();
    InitValue(number);
    SetValueInteger(3, number, false);
    EXPECT_EQ(Set(group, "textfont", number), kFailureMessageText);
    // "文字列を指定してください。"
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(FailureMessage() + 1), FailureMessage()[0]),
              "\x95\xB6\x8E\x9A\x97\xF1\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B");
    EXPECT_EQ(Fields(group).textFont, fontBefore);
    // A name no installed font has leaves the font as it was.
    EXPECT_EQ(Set(group, "textfont", TextValue("No Such Font At All")), 0);
    EXPECT_EQ(Fields(group).textFont, fontBefore);
}

TEST_F(GroupObject, MembersKeepTheOwnersPartsOfItsLayerOnceEachInOrder) {
    NewPart("field", 5, false, {0, 0, 10, 10});
    NewPart("button", 7, false, {0, 0, 10, 10});
    NewPart("bgfield", 3, true, {0, 0, 10, 10});
    ObjectHandle other = NewGroup();
    gByName["groupother"] = other;
    ObjectHandle group = NewGroup();
    gByName["me"] = group;
    // Of the seven words two survive: the other group and the group itself are passed over,
    // bgfield lies on the other layer, and the second field and button are repeats. None of this
    // raises an error.
    EXPECT_EQ(Set(group, "members", TextValue("field groupother button me field bgfield button")), 0);
    EXPECT_EQ(Members(group), (std::vector<int32_t>{5, 7}));
    // The getter asks the members for their reference text and parts the answers with a return
    // character.
    EXPECT_EQ(Get(group, "members"), "field\rbutton");

    ObjectHandle background = NewGroup(true);
    EXPECT_EQ(Set(background, "members", TextValue("field bgfield button")), 0);
    EXPECT_EQ(Members(background), (std::vector<int32_t>{3}));

    // A word that is no reference raises 62 and leaves no list.
    EXPECT_EQ(Set(group, "members", TextValue("field nothing")), 62);
    // The field before the bad word had already been found, yet neither it nor the earlier list of
    // two remains.
    EXPECT_EQ(Fields(group).memberCount, 0);
}

TEST_F(GroupObject, MovingCarriesTheMembersButNotANestedGroupAndHidingHidesThem) {
    ObjectHandle field = NewPart("field", 5, false, {20, 30, 40, 50});
    ObjectHandle group = NewGroup();
    ObjectHandle nested = NewGroup();
    gByName["groupnested"] = nested;
    ASSERT_EQ(Set(group, "members", TextValue("field")), 0);
    // A nested group cannot be set as a member; put its ID in the list as stored data may.
    Bytes stream = Cat({Be32(FourCharCode("CARD")), Be32(4), Be32(12), Be32(1), Be32(2), Be32(5),
                        Be32(static_cast<uint32_t>(-HeaderOf(nested)->id))});
    ::Send(group, msgReadObjectStream, BlockOf(stream), 0, 0, 0, 1);
    // A count of 2 shows that reading replaced the list set above, since adding to it would have
    // given 3.
    ASSERT_EQ(Fields(group).memberCount, 2);
    GroupRect nestedBefore{};
    ::Send(nested, msgGetRect, &nestedBefore);

    GroupRect rect{};
    ::Send(group, msgGetRect, &rect);
    // The order is top, left, bottom, right, so this shifts the group 10 to the right. The field
    // goes along from 30 to 40 and from 50 to 60, and its top stays at 20.
    GroupRect moved{rect.top, static_cast<int16_t>(rect.left + 10), rect.bottom, static_cast<int16_t>(rect.right + 10)};
    gBatches.clear();
    ::Send(group, msgSetRect, &moved);
    EXPECT_EQ(gParts[field].rect.left, 40);
    EXPECT_EQ(gParts[field].rect.right, 60);
    EXPECT_EQ(gParts[field].rect.top, 20);
    GroupRect nestedAfter{};
    ::Send(nested, msgGetRect, &nestedAfter);
    EXPECT_EQ(nestedAfter.left, nestedBefore.left);
    // The group's own batch encloses everything drawn for the move.
    ASSERT_GE(gBatches.size(), 2u);
    EXPECT_EQ(gBatches.front(), "begin");
    EXPECT_EQ(gBatches.back(), "end");

    // Only a change of the top-left corner moves the members.
    GroupRect wider = moved;
    // The corner stays where it was, so the members' offset is zero and the field must still be at
    // 40.
    wider.right = static_cast<int16_t>(wider.right + 30);
    ::Send(group, msgSetRect, &wider);
    EXPECT_EQ(gParts[field].rect.left, 40);

    ::Send(group, msgSetVisible, 0, 0);
    EXPECT_FALSE(gParts[field].visible);
    ::Send(group, msgSetVisible, 1, 0);
    EXPECT_TRUE(gParts[field].visible);
}

TEST_F(GroupObject, TheMemberChunkAnswersAReferenceOrEmptyAndTwoChunksRaise) {
    NewPart("field", 5, false, {0, 0, 1, 1});
    NewPart("button", 7, false, {0, 0, 1, 1});
    ObjectHandle group = NewGroup();
    ASSERT_EQ(Set(group, "members", TextValue("field button")), 0);
    const int16_t member = FindChunkName(reinterpret_cast<const uint8_t*>("\006member"));
    ASSERT_GE(member, 0);
    // Members count from 1. Both 3, one past the end, and 0 give empty text, and the message still
    // answers 1 as handled.
    const struct {
        int32_t index;
        const char* answer;
    } rows[] = {{1, "field"}, {2, "button"}, {3, ""}, {0, ""}};
    for (const auto& row : rows) {
        Handle chunks = NewChunkList();
        AppendChunk(chunks, ChunkDescriptor{member, 1, row.index, row.index, 0, 0});
        ScriptValue out;
        InitValue(&out);
        EXPECT_EQ(::Send(group, msgGetContents, chunks, &out), 1) << row.index;
        Handle text = AllocateHandle(0);
        GetValueTextInto(&out, text);
        EXPECT_EQ(std::string(static_cast<const char*>(HandleData(text)), HandleSize(text)), row.answer) << row.index;
        FreeHandle(text);
        DisposeValue(&out);
        FreeHandle(chunks);
    }
    Handle two = NewChunkList();
    AppendChunk(two, ChunkDescriptor{0, 1, 1, 1, 0, 0});
    AppendChunk(two, ChunkDescriptor{member, 1, 1, 1, 0, 0});
    ScriptValue out;
    InitValue(&out);
    // Asking for a chunk within a member is refused with 41. The raise is caught here, so the list
    // and the value can be freed as usual below.
    EXPECT_EQ(RunProtected([&] { ::Send(group, msgGetContents, two, &out); }), 41);
    DisposeValue(&out);
    FreeHandle(two);
}

TEST_F(GroupObject, TheSettingsBlockIsThirtySixBytesAndAForeignHeaderLeavesDefaults) {
    ObjectHandle group = NewGroup();
    ASSERT_EQ(Set(group, "style", TextValue("frame")), 0);
    ASSERT_EQ(Set(group, "textalign", TextValue("right")), 0);
    Fields(group).foreColor = 0x1234;
    const Bytes data = Written(group, msgWriteObjectData);
    // The card object's own 10 bytes come first.
    const size_t base = 10;
    ASSERT_EQ(data.size(), base + 36);
    const Bytes block(data.begin() + static_cast<long>(base), data.end());
    // The third word, 20, counts the bytes after the four header words: 36 less 16. The fifth word
    // already belongs to the settings.
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 20),
              Cat({Be32(FourCharCode("CARD")), Be32(1), Be32(20), Be32(1), Be32(3)}));
    EXPECT_EQ(block[20], 1);
    EXPECT_EQ(block[22], 0xFF);
    // The colour 0x1234 is stored high byte first.
    EXPECT_EQ(block[32], 0x12);
    EXPECT_EQ(block[33], 0x34);

    ObjectHandle copy = NewGroup();
    ::Send(copy, msgReadObjectData, BlockOf(data), 0);
    EXPECT_EQ(Fields(copy).style, qrvgrp::kFrame);
    EXPECT_EQ(Fields(copy).nameAlign, qrvgrp::kAlignRight);
    EXPECT_EQ(Fields(copy).foreColor, 0x1234);

    // These are the header words after the code. Flipping one bit in the last byte of each makes 1
    // into 65 and 20 into 84, and a single wrong word must be enough to have the whole block
    // passed over.
    for (int word : {1, 2, 3}) {
        Bytes bad = data;
        bad[base + 4 * word + 3] ^= 0x40;
        // A new group for each word, so the defaults seen cannot be left over from another read.
        ObjectHandle fresh = NewGroup();
        ::Send(fresh, msgReadObjectData, BlockOf(bad), 0);
        EXPECT_EQ(Fields(fresh).style, qrvgrp::kTransparent) << word;
        EXPECT_EQ(Fields(fresh).foreColor, 255) << word;
    }
}

TEST_F(GroupObject, TheMemberListRoundTripsAndACountPastItsBytesReadsAsEmpty) {
    NewPart("field", 5, false, {0, 0, 1, 1});
    NewPart("button", 7, false, {0, 0, 1, 1});
    ObjectHandle group = NewGroup();
    ASSERT_EQ(Set(group, "members", TextValue("button field")), 0);
    const Bytes stream = Written(group, msgWriteObjectStream);
    // The list is stored in the order the names were given, 7 before 5, and not sorted.
    EXPECT_EQ(stream, Cat({Be32(FourCharCode("CARD")), Be32(4), Be32(12), Be32(1), Be32(2), Be32(7), Be32(5)}));
    ObjectHandle copy = NewGroup();
    ::Send(copy, msgReadObjectStream, BlockOf(stream), 0, 0, 0, 1);
    EXPECT_EQ(Members(copy), (std::vector<int32_t>{7, 5}));

    // The first row agrees with itself, as 1000 IDs and the count do take 4004 bytes, but just one
    // ID follows. The second gives 8 where two IDs need 12. The last ends after two of the four
    // header words.
    const struct {
        const char* what;
        Bytes bytes;
    } bad[] = {
        {"count past the bytes", Cat({Be32(FourCharCode("CARD")), Be32(4), Be32(4 * 1001), Be32(1), Be32(1000), Be32(7)})},
        {"length disagrees", Cat({Be32(FourCharCode("CARD")), Be32(4), Be32(8), Be32(1), Be32(2), Be32(7), Be32(5)})},
        {"other type", Cat({Be32(FourCharCode("CARD")), Be32(3), Be32(12), Be32(1), Be32(2), Be32(7), Be32(5)})},
        {"last word not 1", Cat({Be32(FourCharCode("CARD")), Be32(4), Be32(12), Be32(2), Be32(2), Be32(7), Be32(5)})},
        {"short", Cat({Be32(FourCharCode("CARD")), Be32(4)})},
    };
    // A good list is read before each bad one, so a count of 0 proves that the bad block emptied
    // the list.
    for (const auto& row : bad) {
        ::Send(copy, msgReadObjectStream, BlockOf(stream), 0, 0, 0, 1);
        ASSERT_EQ(Fields(copy).memberCount, 2);
        ::Send(copy, msgReadObjectStream, BlockOf(row.bytes), 0, 0, 0, 1);
        EXPECT_EQ(Fields(copy).memberCount, 0) << row.what;
    }
}

}  // namespace

namespace {

// The frame drawing, as the host's pen and rectangle calls see it.
std::vector<std::string> gDrawn;
intptr_t NoteFrame(intptr_t, intptr_t rect) {
    const auto* r = reinterpret_cast<const GroupRect*>(rect);
    gDrawn.push_back("frame " + std::to_string(r->top) + " " + std::to_string(r->left) + " " +
                     std::to_string(r->bottom) + " " + std::to_string(r->right));
    return 0;
}
// The pen calls take the horizontal place first, the reverse of the rectangle's top and left.
intptr_t NoteMove(intptr_t, intptr_t h, intptr_t v) {
    gDrawn.push_back("move " + std::to_string(h) + " " + std::to_string(v));
    return 0;
}
intptr_t NoteLine(intptr_t, intptr_t h, intptr_t v) {
    gDrawn.push_back("line " + std::to_string(h) + " " + std::to_string(v));
    return 0;
}
intptr_t Ignore() { return 0; }
// A fixed width of 30 makes the end of the gap for the name predictable.
intptr_t NameWidth() { return 30; }

TEST_F(GroupObject, TheFrameDropsByTheNameHeightAndLeavesAGapForTheName) {
    Replace(kHostRectFrame, NoteFrame);
    Replace(kHostMovePenTo, NoteMove);
    Replace(kHostDrawLineTo, NoteLine);
    Replace(kHostDrawTextRun, Ignore);
    Replace(kHostMeasureTextRun, NameWidth);
    // No port in this host: the colour and font calls are left out.
    for (int slot : {kHostSetColorIndexes, kHostResetColors, kHostSetPortFontNumber, kHostSetPortFontSize,
                     kHostSetPortFontFace, kHostRectErase}) {
        Replace(slot, Ignore);
    }
    ObjectHandle group = NewGroup();
    GroupRect bounds{10, 20, 110, 220};
    ::Send(group, msgSetRect, &bounds);
    // With the left edge at 20, the line starts at 26, runs down, across and up, and comes back to
    // 58. The name starts at 28 and is 30 wide, so the gap ends where the name does. The top line
    // lies 8 below the bounds for "frame" and 16 for "rectangle". The right and bottom lines are
    // drawn at 219 and 109, one inside the bounds.
    const struct {
        const char* style;
        bool showName;
        std::vector<std::string> drawn;
    } rows[] = {
        {"frame", false, {"frame 10 20 110 220"}},
        {"frame", true,
         {"move 26 18", "line 20 18", "line 20 109", "line 219 109", "line 219 18", "line 58 18", "move 28 23"}},
        {"rectangle", true,
         {"move 26 26", "line 20 26", "line 20 109", "line 219 109", "line 219 26", "line 58 26", "move 28 23"}},
        {"opaque", true, {"move 28 23"}},
        {"transparent", false, {}},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(Set(group, "style", TextValue(row.style)), 0);
        Fields(group).showName = row.showName ? 1 : 0;
        // Cleared after the style is set, so that only the calls made for msgDraw are compared.
        gDrawn.clear();
        ::Send(group, msgDraw, 0);
        EXPECT_EQ(gDrawn, row.drawn) << row.style << " " << row.showName;
    }
}

}  // namespace
