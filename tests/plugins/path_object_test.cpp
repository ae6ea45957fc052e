// tests/plugins/path_object_test.cpp: the path library QRVPAT_P.KBX as the
// player installs it: a new path's fields and label, hits, element counts,
// its rectangle, its stored forms and its contents through the host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvpat_p/path_object.h"
#include "script/script.h"
#include "shell/views/labels.h"
#include "stack/parts.h"

namespace {

using qrvpat::CoordPoint;
using qrvpat::PathFields;
using qrvpat::PathLeg;
using qrvpat::PathRect;

// The class code by which these tests look up the path class, make paths and check their kind.
constexpr uint32_t kPath = FourCharCode("PATH");

// The path's own fields begin right after the part of the instance that belongs to the host's card
// object. The result is a reference into the live object, so the tests also use it to set fields
// that no message has set.
PathFields& Fields(ObjectHandle path) {
    return *reinterpret_cast<PathFields*>(static_cast<uint8_t*>(HandleData(path)) + kHostCardObjectInstancePartSize);
}
// An instance begins with a pointer to its class record, and the library's class data follows the
// host's card object part of that record. All paths of one class therefore share what this
// answers, such as the counter index kept at install.
qrvpat::PathClassData& ClassData(ObjectHandle path) {
    auto* classRecord = *static_cast<uint8_t**>(HandleData(path));
    return *reinterpret_cast<qrvpat::PathClassData*>(classRecord + kHostCardObjectClassPartSize);
}

// Asks the object by message instead of reading its fields, so it works for a path and for its
// label alike.
PathRect RectOf(ObjectHandle object) {
    PathRect rect;
    Send(object, msgGetRect, &rect);
    return rect;
}
bool SameRect(const PathRect& a, const PathRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Spies put in the host's table in place of a service, calling it on.
struct SentMessage {
    intptr_t object;
    Selector selector;
    intptr_t a1;
};
// Filled by SpySend and emptied in SetUp, since it outlives a single test. Tests that count in
// several steps also clear it between them.
std::vector<SentMessage> gSent;
std::vector<intptr_t> gPostedFlags;
HostSlot gOriginalSend = nullptr;
HostSlot gOriginalPost = nullptr;
using SendFunction = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t, intptr_t);

// Records the send before passing it on, so a send made while another is being handled stands
// after it in the list. Only sends that go through the host's table reach this function.
// gOriginalSend must hold the former slot by the time the first one arrives.
intptr_t SpySend(intptr_t object, intptr_t selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
                 intptr_t a6, intptr_t a7, intptr_t a8) {
    gSent.push_back({object, static_cast<Selector>(selector), a1});
    return reinterpret_cast<SendFunction>(gOriginalSend)(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}
intptr_t SpyPostChanges(intptr_t object, intptr_t flags) {
    gPostedFlags.push_back(flags);
    return reinterpret_cast<intptr_t (*)(intptr_t, intptr_t)>(gOriginalPost)(object, flags);
}
intptr_t FailingAllocatePointer(intptr_t) { return 0; }
// Refuses handles of one size, as a full heap would.
HostSlot gOriginalAllocateHandle = nullptr;
// The size to refuse. It is compared for equality, so -1 lets ordinary requests through, and a
// test can fail one allocation of a put while the others succeed.
intptr_t gRefusedHandleSize = -1;
intptr_t AllocateHandleRefusing(intptr_t size) {
    if (size == gRefusedHandleSize) return 0;
    return reinterpret_cast<intptr_t (*)(intptr_t)>(gOriginalAllocateHandle)(size);
}

// What the install entry registers, in order.
struct Registration {
    std::string what;
    std::string name;
    // What the two numbers hold depends on the kind: selector and handler for a handler, setter
    // and getter for a property. A command has its handler in the first, a tell message its
    // selector, a chunk word its indexes and a counter the answer it gave when called with 0.
    intptr_t first;
    intptr_t second;
};
std::vector<Registration> gRegistered;
HostSlot gOriginalAddHandler = nullptr;
int gAtoms = 0;
// The first byte is the length and the characters follow without a closing zero: 3, 'h', 'o', 'p'
// gives "hop".
std::string PascalText(intptr_t text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    return std::string(bytes + 1, bytes + 1 + bytes[0]);
}
// Unlike the other recorders, this one passes the call on. The class needs its real handlers,
// because the install test afterwards makes a path and sends it messages.
intptr_t RecordAddHandler(intptr_t classRecord, intptr_t selector, intptr_t handler) {
    gRegistered.push_back({"handler", "", selector, handler});
    return reinterpret_cast<intptr_t (*)(intptr_t, intptr_t, intptr_t)>(gOriginalAddHandler)(classRecord, selector,
                                                                                            handler);
}
// Answers a made-up index, different from the 7 of the counter recorder, so that a mix-up of the
// two in the class data would show.
intptr_t RecordChunkName(intptr_t name, intptr_t indexes) {
    gRegistered.push_back({"chunk", PascalText(name), indexes, 0});
    return 5;
}
// Calls the counter at once with 0 in place of an object and keeps the answer. The test can then
// check what the counter itself says without holding on to a function pointer.
intptr_t RecordChunkCounter(intptr_t name, intptr_t counter) {
    gRegistered.push_back({"counter", PascalText(name), reinterpret_cast<intptr_t (*)(intptr_t)>(counter)(0), 0});
    return 7;
}
// Gives out 100, 101 and so on in the order of the calls, so the class data shows which word got
// which atom. RecordRegistrations sets the count back to 0.
intptr_t RecordAtom(intptr_t name) {
    gRegistered.push_back({"atom", PascalText(name), 0, 0});
    return 100 + gAtoms++;
}
intptr_t RecordPropertyRegistration(intptr_t name, intptr_t setter, intptr_t getter) {
    gRegistered.push_back({"property", PascalText(name), setter, getter});
    return 0;
}
intptr_t RecordCommand(intptr_t name, intptr_t handler) {
    gRegistered.push_back({"command", PascalText(name), handler, 0});
    return 0;
}
intptr_t RecordTellMessage(intptr_t, intptr_t name, intptr_t selector) {
    gRegistered.push_back({"tell", PascalText(name), selector, 0});
    return 0;
}

// Counts the sends in which both the object and the selector match. The first argument is not
// looked at, so two sends of one message with different arguments count as 2.
int SentCount(intptr_t object, Selector selector) {
    int count = 0;
    for (const SentMessage& sent : gSent) count += sent.object == object && sent.selector == selector ? 1 : 0;
    return count;
}

// An owner whose card is in edit mode.
intptr_t EditingOwnerEditMode(void*, Selector, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t) {
    return 1;
}

// The host with the label classes; the path library installed on demand.
class PathLibrary : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // The label classes must be there before a path is made, because a new path makes a label
        // of its own.
        ASSERT_NE(RegisterLabelClasses(), nullptr);
        gSent.clear();
        gPostedFlags.clear();
    }
    // Kept apart from SetUp so that a test can first put recorders in the host's table or change
    // its version. PathObject calls it for every test, PathInstall leaves it to the test.
    static void InstallPathLibrary() {
        PluginHost::InstallShipped({"QRVPAT_P"});
    }
    void TearDown() override {
        PluginHost::TearDown();
    }

    void SpyOnSends() { gOriginalSend = Replace(kHostSendMessage, SpySend); }

    static ObjectHandle NewPath() { return reinterpret_cast<ObjectHandle>(SendToClassId(kPath, msgNew)); }
    static intptr_t Unit(ObjectHandle object) { return reinterpret_cast<intptr_t>(object); }

    // The path's stream, written by its own writer.
    static std::vector<uint8_t> StreamOf(ObjectHandle path) {
        // The writer is used in two passes. With 1 and no block it only answers the length; with 0
        // it writes at the given position and has to answer the same length. The block starts with
        // 0 bytes, so the writer must enlarge it.
        auto length = static_cast<int32_t>(Send(path, msgWriteObjectStream, 1, nullptr, 0));
        Handle block = AllocateHandle(0);
        EXPECT_EQ(Send(path, msgWriteObjectStream, 0, block, 0), length);
        const auto* bytes = static_cast<const uint8_t*>(HandleData(block));
        std::vector<uint8_t> stream(bytes, bytes + length);
        FreeHandle(block);
        return stream;
    }
    // Puts bytes into the path's contents as a text value; answers the answer.
    static intptr_t PutContents(ObjectHandle path, const std::vector<uint8_t>& bytes) {
        Handle text = AllocateHandle(static_cast<int32_t>(bytes.size()));
        // An empty vector may have a null data pointer, which memcpy does not accept even for 0
        // bytes.
        if (!bytes.empty()) std::memcpy(HandleData(text), bytes.data(), bytes.size());
        ScriptValue value;
        InitValue(&value);
        // The value takes a copy of the text, which is why the handle can be freed before the
        // value is used.
        SetValueTextCopy(text, &value, false);
        FreeHandle(text);
        const intptr_t answer = Send(path, msgPutContents, &value);
        DisposeValue(&value);
        return answer;
    }

private:
};

class PathObject : public PathLibrary {
protected:
    void SetUp() override {
        PathLibrary::SetUp();
        InstallPathLibrary();
        // A fatal failure in SetUp keeps the test body from running, so no test of this fixture
        // starts without the path class.
        ASSERT_NE(LookUpClass(kPath), nullptr);
    }
};

void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    // Goes from the high byte to the low one: 128 becomes 00 00 00 80. The shift has to be signed,
    // because the loop ends when it falls below 0.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
// Reads four bytes, high byte first, the reverse of PutBe32. It does not check the length, so the
// vector must hold at least at + 4 bytes. The casts come before the shifts, because a byte of 0x80
// or more shifted by 24 would not fit a signed int.
uint32_t Be32(const std::vector<uint8_t>& in, size_t at) {
    return static_cast<uint32_t>(in[at]) << 24 | static_cast<uint32_t>(in[at + 1]) << 16 |
           static_cast<uint32_t>(in[at + 2]) << 8 | in[at + 3];
}

TEST_F(PathObject, NewPathHasOneStraightLegItsRectangleAndALabelOwnedByIt) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    const PathFields& fields = Fields(path);
    EXPECT_EQ(Send(path, msgGetClassNumber), 2506);
    ASSERT_EQ(fields.legCount, 1);
    ASSERT_NE(fields.legs, nullptr);
    const PathLeg& leg = fields.legs[0];
    EXPECT_EQ(leg.curveType, qrvpat::kCurveStraight);
    EXPECT_EQ(leg.startPoint, (CoordPoint{40, 40}));
    EXPECT_EQ(leg.endPoint, (CoordPoint{200, 280}));
    // 160 down and 240 across: 288.4 along the line.
    EXPECT_EQ(leg.legLength, 288);
    EXPECT_EQ(fields.settings.pathLength, leg.legLength);
    // At 60 ticks to the second, the 60 ticks here and the 1000 ms below are the same time in two
    // units. The play durations start out equal to the durations.
    EXPECT_EQ(fields.settings.duration, 60);
    EXPECT_EQ(fields.settings.playDuration, 60);
    EXPECT_EQ(fields.settings.durationMs, 1000);
    EXPECT_EQ(fields.settings.playDurationMs, 1000);
    EXPECT_EQ(fields.settings.contiguous, 1);
    EXPECT_EQ(fields.settings.units, qrvpat::kUnitsTicks);
    EXPECT_EQ(fields.totalDuration, 60);
    EXPECT_EQ(fields.playState, 0);
    // The rectangle is larger than the leg and leaves 40 on every side: the leg starts at (40,
    // 40), and 240 - 200 and 320 - 280 are both 40.
    EXPECT_TRUE(SameRect(RectOf(path), PathRect{0, 0, 240, 320}));

    auto label = reinterpret_cast<ObjectHandle>(fields.pathLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(IsKindOf(label, kPluginLabelClassCode));
    // The label's owner is the path itself and its rectangle is the path's, so the path has to
    // keep the two rectangles equal whenever its own changes.
    EXPECT_EQ(Send(label, msgGetOwner), Unit(path));
    EXPECT_TRUE(SameRect(RectOf(label), RectOf(path)));
    EXPECT_EQ(LabelOf(label)->fontSize, 12);
    EXPECT_EQ(LabelOf(label)->justify, 1);
    EXPECT_EQ(LabelOf(label)->style, 1);
    EXPECT_EQ(LabelOf(label)->foreColor, 0x00FF);
    Send(path, msgDispose);
}

TEST_F(PathObject, DisposingAPathDisposesItsLabel) {
    // Counts are compared with this starting number because the host may have live objects of its
    // own. A new path adds two, itself and its label, and both must be gone after one dispose.
    const int32_t before = LiveObjectCount();
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    ASSERT_NE(Fields(path).pathLabel, 0);
    EXPECT_EQ(LiveObjectCount(), before + 2);
    Send(path, msgDispose);
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST_F(PathObject, StringListHoldsThePathsTexts) {
    struct Row {
        int item;
        std::vector<uint8_t> sjis;
    };
    // Each row gives only the beginning of a text, as raw Shift-JIS bytes. The check is that the
    // stored string is at least that long and starts with them.
    const Row rows[] = {
        // "ｵﾌﾞｼﾞｪｸﾄ"
        {10, {0xB5, 0xCC, 0xDE, 0xBC, 0xDE, 0xAA, 0xB8, 0xC4}},
        // "が見つかりません。"
        {11, {0x82, 0xAA, 0x8C, 0xA9, 0x82, 0xC2, 0x82, 0xA9, 0x82, 0xE8, 0x82, 0xDC, 0x82, 0xB9, 0x82, 0xF1, 0x81,
              0x42}},
        // "'endpoint'を指定してください。" begins with the quoted word.
        {6, {'\'', 'e', 'n', 'd', 'p', 'o', 'i', 'n', 't', '\''}},
    };
    for (const Row& row : rows) {
        // One length byte and up to 255 characters fit in 256 bytes. The buffer is cleared first,
        // so a call that writes nothing leaves length 0 and fails the length check.
        uint8_t text[256] = {0};
        // The list has the same number, 2506, that a path answers as its class number. The leading
        // colons are needed because the fixture's own Unit, which takes an object, hides the
        // general one.
        PluginCall(Root(), kHostStringFromList, ::Unit(text), 2506, row.item);
        ASSERT_GE(text[0], row.sjis.size()) << row.item;
        EXPECT_EQ(std::vector<uint8_t>(text + 1, text + 1 + row.sjis.size()), row.sjis) << row.item;
    }
    uint8_t last[256] = {0};
    PluginCall(Root(), kHostStringFromList, ::Unit(last), 2506, 23);
    EXPECT_GT(last[0], 0);
}

TEST_F(PathObject, APathIsHitOnlyWhileItsCardIsEdited) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    CoordPoint inside{100, 100};
    CoordPoint outside{300, 400};
    // At run time, whatever the point.
    EXPECT_EQ(Send(path, msgContainsPoint, &inside), 0);

    // A small class made for this test. Its only added method answers 1 for the edit mode, so an
    // object of it can stand in for a card that is being edited.
    ClassRecord* editing = CreateClass(FourCharCode("TEDT"), kRootClassCode, kHostObjectClassPartSize + 8, 4,
                                       kHostObjectInstancePartSize + 8);
    ASSERT_NE(editing, nullptr);
    AddMethod(editing, msgGetEditMode, EditingOwnerEditMode);
    ObjectHandle card = NewObject(FourCharCode("TEDT"));
    ASSERT_NE(card, nullptr);
    Send(path, msgSetOwner, card);
    // Makes sure the set-up works: the path must report edit mode once it has this owner.
    // Otherwise the hit checks below would say nothing about the path's rectangle.
    ASSERT_NE(Send(path, msgGetEditMode), 0);
    EXPECT_NE(Send(path, msgContainsPoint, &inside), 0);
    // The point (300, 400) lies beyond the bottom 240 and the right 320 of a new path. While
    // editing, the rectangle therefore decides, and the point (100, 100) is inside it.
    EXPECT_EQ(Send(path, msgContainsPoint, &outside), 0);
    // A hidden path is not hit even while its card is edited and the point is inside.
    Send(path, msgSetVisible, 0);
    EXPECT_EQ(Send(path, msgContainsPoint, &inside), 0);
    // The path is taken off its owner before either object is disposed, so no link between them is
    // left for the disposals to follow.
    Send(path, msgSetOwner, nullptr);
    Send(path, msgDispose);
    Send(card, msgDispose);
}

TEST_F(PathObject, OnlyTheLegsCounterCountsLegs) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    const int16_t legs = ClassData(path).legsCounterIndex;
    EXPECT_EQ(Send(path, qrvpat::msgCountElements, legs), 1);
    // An index other than the one kept in the class data is answered with -1, not 0, which keeps
    // "not counted here" apart from "none of them".
    EXPECT_EQ(Send(path, qrvpat::msgCountElements, legs + 1), -1);
    ASSERT_EQ(PutContents(path, [] {
                  std::vector<uint8_t> stream;
                  PutBe32(stream, qrvpat::kPathVersion);
                  // The header gives the size of the legs in bytes and then their number: 3 * 64 =
                  // 192 bytes for 3 legs. The legs themselves are left all zero, since only their
                  // number matters here.
                  PutBe32(stream, 3 * 64);
                  PutBe32(stream, 3);
                  PutBe32(stream, 0);
                  stream.resize(stream.size() + 3 * 64);
                  PutBe32(stream, qrvpat::kPlayListTag);
                  PutBe32(stream, 2);
                  PutBe32(stream, 0);
                  PutBe32(stream, 0);
                  PutBe32(stream, qrvpat::kMessagesTag);
                  PutBe32(stream, 0);
                  return stream;
              }()),
              1);
    EXPECT_EQ(Send(path, qrvpat::msgCountElements, legs), 3);
    Send(path, msgDispose);
}

TEST_F(PathObject, SettingTheSameRectanglePostsNothing) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    gOriginalPost = Replace(kHostPostChanges, SpyPostChanges);
    SpyOnSends();
    PathRect same = RectOf(path);
    // Setting the rectangle it already has must cost nothing: no change is posted and no drawing
    // batch is sent. The spies are in place before this send, so empty records mean that nothing
    // happened.
    Send(path, msgSetRect, &same);
    EXPECT_TRUE(gPostedFlags.empty());
    EXPECT_EQ(SentCount(Unit(path), msgDrawingBatch), 0);

    PathRect moved{10, 20, 110, 220};
    Send(path, msgSetRect, &moved);
    EXPECT_TRUE(SameRect(RectOf(path), moved));
    ObjectHandle label = reinterpret_cast<ObjectHandle>(Fields(path).pathLabel);
    // The label has to move along with the path. A handler that changed only the path's own
    // rectangle would pass the check before this one and fail here.
    EXPECT_TRUE(SameRect(RectOf(label), moved));
    ASSERT_EQ(gPostedFlags.size(), 1u);
    EXPECT_EQ(gPostedFlags[0], 4);
    EXPECT_EQ(SentCount(Unit(path), msgDrawingBatch), 2);
    Send(path, msgDispose);
}

TEST_F(PathObject, SettingsFollowTheBaseBlockAndReadBack) {
    ObjectHandle path = NewPath();
    ObjectHandle copy = NewPath();
    ASSERT_NE(path, nullptr);
    ASSERT_NE(copy, nullptr);
    // The card object's own block, which the settings follow.
    const auto base = static_cast<int32_t>(MethodOfClassId(0, FourCharCode("COBJ"), msgWriteObjectData)(
        path, msgWriteObjectData, 1, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_GT(base, 0);
    EXPECT_EQ(Send(path, msgWriteObjectData, 1, nullptr, 0), base + 68);

    PathRect moved{8, 16, 108, 216};
    Send(path, msgSetRect, &moved);
    Fields(path).settings.duration = 120;
    Fields(path).settings.blocking = 1;
    Fields(path).settings.anchorPoint = CoordPoint{25, 75};
    // The version is zeroed to show that the writer does not copy this field: the block still
    // begins with 06 00 00 00.
    Fields(path).settings.settingsVersion = 0;
    Handle block = AllocateHandle(0);
    ASSERT_EQ(Send(path, msgWriteObjectData, 0, block, 0), base + 68);
    ASSERT_GE(HandleSize(block), base + 68);
    const auto* bytes = static_cast<const uint8_t*>(HandleData(block)) + base;
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x06, 0, 0, 0}));
    // The duration stands 8 bytes into the settings with its high byte first, so 120 is the last
    // of the four bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 8, bytes + 12), (std::vector<uint8_t>{0, 0, 0, 120}));

    // The reader answers how many bytes it used, the base block included, which must equal what
    // the writer produced.
    EXPECT_EQ(Send(copy, msgReadObjectData, block, 0), base + 68);
    EXPECT_EQ(Fields(copy).settings.duration, 120);
    EXPECT_EQ(Fields(copy).settings.blocking, 1);
    EXPECT_EQ(Fields(copy).settings.anchorPoint, (CoordPoint{25, 75}));
    EXPECT_TRUE(SameRect(RectOf(copy), moved));
    // The rectangle travels in the base block and not in the 68 bytes. After reading it the copy
    // must also bring its label to the new place.
    EXPECT_TRUE(SameRect(RectOf(reinterpret_cast<ObjectHandle>(Fields(copy).pathLabel)), moved));
    FreeHandle(block);
    Send(path, msgDispose);
    Send(copy, msgDispose);
}

TEST_F(PathObject, AFirstVersionSettingsBlockIsBroughtUpToDate) {
    ObjectHandle source = NewPath();
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    Handle block = AllocateHandle(0);
    // The base block has to be a real one, so another path writes a whole block. Only the settings
    // behind it are then cut down and overwritten.
    const auto whole = static_cast<int32_t>(Send(source, msgWriteObjectData, 0, block, 0));
    const int32_t base = whole - 68;
    // Version 1 holds offsets 4 to 31: up to the end size.
    ASSERT_EQ(ResizeHandle(block, base + 32), kNoError);
    auto* at = static_cast<uint8_t*>(HandleData(block)) + base;
    // By offset: version at 0, duration 90 at 8, flip interval 6 at 12, start size (20, 30) at 24
    // and end size (40, 50) at 28. The numbers have their high byte first.
    const uint8_t v1[32] = {0x01, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 90, 0, 0, 0, 6, 0, 0, 0, 0,
                            0,    0, 0, 0, 0, 20, 0, 30, 0, 40, 0, 50};
    std::memcpy(at, v1, sizeof v1);
    EXPECT_EQ(Send(path, msgReadObjectData, block, 0), base + 32);
    const qrvpat::PathSettings& s = Fields(path).settings;
    EXPECT_EQ(s.settingsVersion, qrvpat::kPathVersion);
    EXPECT_EQ(s.duration, 90);
    EXPECT_EQ(s.playDuration, 90);
    // The block holds only ticks, so the milliseconds are worked out from them: 90 * 1000 / 60 =
    // 1500. The play duration, which this block lacks too, is taken from the duration.
    EXPECT_EQ(s.durationMs, 1500);
    EXPECT_EQ(s.playDurationMs, 1500);
    // Six ticks of flip interval are 100 ms.
    EXPECT_EQ(s.flipInterval, 100);
    EXPECT_EQ(s.startSize, (CoordPoint{20, 30}));
    // The anchor point, the message drop time and the play number lie beyond the 32 bytes, so they
    // get set values in place of bytes from outside the block.
    EXPECT_EQ(s.anchorPoint, (CoordPoint{50, 50}));
    EXPECT_EQ(s.messageDropTime, 500);
    EXPECT_EQ(s.playNumber, 1);
    FreeHandle(block);
    Send(path, msgDispose);
    Send(source, msgDispose);
}

TEST_F(PathObject, ContentsAreTheStreamAndCopyOnePathIntoAnother) {
    ObjectHandle path = NewPath();
    ObjectHandle other = NewPath();
    ASSERT_NE(path, nullptr);
    ASSERT_NE(other, nullptr);
    const std::vector<uint8_t> stream = StreamOf(path);
    // Header, one leg, "PLST" with count 0, "PMSG" with count 0.
    ASSERT_EQ(stream.size(), 16u + 64 + 16 + 8);
    EXPECT_EQ(Be32(stream, 0), qrvpat::kPathVersion);
    EXPECT_EQ(Be32(stream, 4), 64u);
    EXPECT_EQ(Be32(stream, 8), 1u);
    EXPECT_EQ(Be32(stream, 80), qrvpat::kPlayListTag);
    EXPECT_EQ(Be32(stream, 88), 0u);
    EXPECT_EQ(Be32(stream, 96), qrvpat::kMessagesTag);
    EXPECT_EQ(Be32(stream, 100), 0u);

    ScriptValue value;
    InitValue(&value);
    Send(path, msgGetContents, &value);
    Handle text = AllocateHandle(0);
    ASSERT_TRUE(GetValueTextInto(&value, text));
    const auto* bytes = static_cast<const uint8_t*>(HandleData(text));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + HandleSize(text)), stream);

    // A second path with two legs, a play list and a message.
    std::vector<uint8_t> two;
    PutBe32(two, qrvpat::kPathVersion);
    PutBe32(two, 128);
    PutBe32(two, 2);
    PutBe32(two, 0);
    // Bytes 16 to 79 are the one leg of the first path, and adding them twice gives two equal
    // legs.
    two.insert(two.end(), stream.begin() + 16, stream.begin() + 80);
    two.insert(two.end(), stream.begin() + 16, stream.begin() + 80);
    // The second leg begins at 80 and its start point's v at 84, so 85 is the low byte. The value
    // goes from 40 (00 28) to 7 (00 07).
    two[16 + 64 + 5] = 7;  // the second leg starts at (v 7, ...)
    PutBe32(two, qrvpat::kPlayListTag);
    PutBe32(two, 2);
    PutBe32(two, 1);
    PutBe32(two, 0);
    two.push_back(0xFF);
    two.push_back(0xFE);  // ID -2: a card part
    PutBe32(two, qrvpat::kMessagesTag);
    PutBe32(two, 1);
    PutBe32(two, 250);
    two.push_back(3);
    two.insert(two.end(), {'h', 'o', 'p'});
    ASSERT_EQ(PutContents(other, two), 1);
    ASSERT_EQ(Fields(other).legCount, 2);
    EXPECT_EQ(Fields(other).legs[1].startPoint.v, 7);
    // The second leg now runs from v 7, which would make it about 308 long. The sum is still 2 *
    // 288 = 576, so the lengths stored in the legs are added up and not measured again.
    EXPECT_EQ(Fields(other).settings.pathLength, 2 * 288);
    ASSERT_EQ(Fields(other).playListCount, 1);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(HandleData(reinterpret_cast<Handle>(Fields(other).playListIds)))[0], -2);
    ASSERT_EQ(Fields(other).messageCount, 1);
    const auto* entry =
        reinterpret_cast<const qrvpat::PathMessageEntry*>(HandleData(reinterpret_cast<Handle>(Fields(other).messageList)));
    EXPECT_EQ(entry->time, 250);
    const auto* name = static_cast<const uint8_t*>(HandleData(reinterpret_cast<Handle>(entry->name)));
    EXPECT_EQ(std::string(name + 1, name + 1 + name[0]), "hop");
    // Writing must give back the very bytes that were put, so reading has lost or changed nothing.
    EXPECT_EQ(StreamOf(other), two);

    // And back: the first path takes the second's contents whole.
    Send(other, msgGetContents, &value);
    ASSERT_EQ(Send(path, msgPutContents, &value), 1);
    EXPECT_EQ(StreamOf(path), two);
    DisposeValue(&value);
    FreeHandle(text);
    Send(path, msgDispose);
    Send(other, msgDispose);
}

TEST_F(PathObject, DamagedContentsLeaveThePathAsItWas) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    const std::vector<uint8_t> good = StreamOf(path);
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Row> rows;
    rows.push_back({"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    // Fifty bytes are the whole 16-byte header and 34 of the leg's 64 bytes.
    rows.push_back({"leg cut short", std::vector<uint8_t>(good.begin(), good.begin() + 50)});
    std::vector<uint8_t> huge = good;
    // Byte 8 is the high byte of the leg count, so 1 becomes 0x7F000001, which is 2,130,706,433.
    huge[8] = 0x7F;  // 2 billion legs in a 104-byte stream
    rows.push_back({"leg count beyond the stream", huge});
    std::vector<uint8_t> none = good;
    none[11] = 0;
    rows.push_back({"no leg", none});
    std::vector<uint8_t> ids = good;
    // Byte 91 is the low byte of the play list count. The 200 IDs would take 400 bytes at 2 bytes
    // each, while only the 8 bytes of the messages part follow.
    ids[91] = 200;  // 200 IDs and no bytes for them
    rows.push_back({"play list beyond the stream", ids});
    std::vector<uint8_t> names = good;
    names[103] = 1;  // a message and no bytes for it
    rows.push_back({"message beyond the stream", names});
    std::vector<uint8_t> longName = good;
    longName[103] = 1;
    PutBe32(longName, 10);
    // The 10 before it is the message's time, so this entry is good up to its name and only the
    // name's length byte claims too much.
    longName.push_back(40);  // a 40-byte name of 2 bytes
    longName.insert(longName.end(), {'a', 'b'});
    rows.push_back({"name beyond the stream", longName});

    PathLeg former = Fields(path).legs[0];
    // The rows were all made from the path as new, with its leg starting at (40, 40). With another
    // start point in the live path, both a partly used row and a return to the first state would
    // show in the stream.
    former.startPoint = CoordPoint{11, 12};
    Fields(path).legs[0].startPoint = former.startPoint;
    const std::vector<uint8_t> before = StreamOf(path);
    for (const Row& row : rows) {
        // All rows go to the same path one after another, and each must leave it unchanged. The
        // answer is not checked, only the state of the path.
        PutContents(path, row.bytes);
        EXPECT_EQ(Fields(path).legCount, 1) << row.what;
        EXPECT_EQ(StreamOf(path), before) << row.what;
    }
    Send(path, msgDispose);
}

TEST_F(PathObject, APutWhoseLegBlockCannotBeHadKeepsTheFormerLegs) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    std::vector<uint8_t> stream = StreamOf(path);
    stream[16 + 5] = 99;  // another start point
    // The live leg now ends at (55, 66), while the stream to be put still says (200, 280). The end
    // point thus tells which of the two legs the path holds afterwards.
    Fields(path).legs[0].endPoint = CoordPoint{55, 66};
    const std::vector<uint8_t> before = StreamOf(path);
    // Replaced only after the path is made, because a new path gets its first leg through the same
    // service. From here on the put gets no leg block and must hold on to the former one.
    Replace(kHostAllocatePointer, FailingAllocatePointer);
    PutContents(path, stream);
    ASSERT_NE(Fields(path).legs, nullptr);
    EXPECT_EQ(Fields(path).legCount, 1);
    EXPECT_EQ(Fields(path).legs[0].endPoint, (CoordPoint{55, 66}));
    EXPECT_EQ(StreamOf(path), before);
    Send(path, msgDispose);
}

TEST_F(PathObject, TheStreamIsReadFromItsPartOfTheDataBlockAndWrittenAtItsPosition) {
    ObjectHandle path = NewPath();
    ObjectHandle other = NewPath();
    ASSERT_NE(path, nullptr);
    Fields(path).legs[0].endPoint = CoordPoint{33, 44};
    const std::vector<uint8_t> stream = StreamOf(path);
    // The first 6 bytes stand for data of others in front of the stream. The writer must leave
    // room for them and enlarge the block from 6 to 110 bytes for the 104 of the stream.
    Handle block = AllocateHandle(6);
    ASSERT_EQ(Send(path, msgWriteObjectStream, 0, block, 6), static_cast<intptr_t>(stream.size()));
    ASSERT_EQ(HandleSize(block), static_cast<int32_t>(6 + stream.size()));
    const auto* bytes = static_cast<const uint8_t*>(HandleData(block));
    EXPECT_EQ(std::vector<uint8_t>(bytes + 6, bytes + HandleSize(block)), stream);

    // A stream part that runs past the block is refused.
    EXPECT_EQ(Send(other, msgReadObjectStream, block, 0, 0, 6, static_cast<intptr_t>(stream.size()) + 1), 0);
    EXPECT_NE(Fields(other).legs[0].endPoint, (CoordPoint{33, 44}));
    // A part of length 0 is refused as well, since it has no room for a header.
    EXPECT_EQ(Send(other, msgReadObjectStream, block, 0, 0, 6, 0), 0);
    EXPECT_EQ(Send(other, msgReadObjectStream, block, 0, 0, 6, static_cast<intptr_t>(stream.size())),
              static_cast<intptr_t>(stream.size()));
    EXPECT_EQ(Fields(other).legs[0].endPoint, (CoordPoint{33, 44}));
    FreeHandle(block);
    Send(path, msgDispose);
    Send(other, msgDispose);
}

TEST_F(PathObject, APathComesBackWholeFromItsCardObjectRecord) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    std::vector<uint8_t> two = StreamOf(path);
    // Changes the header from one leg to two: the count goes from 1 to 2 and the leg bytes from 64
    // to 128. Both numbers have their high byte first, so the low byte is the fourth.
    two[8 + 3] = 2;
    two[4 + 3] = 128;
    two.insert(two.begin() + 80, two.begin() + 16, two.begin() + 80);
    two[80 + 5] = 9;  // the second leg starts at (v 9, ...)
    ASSERT_EQ(PutContents(path, two), 1);
    ASSERT_EQ(Fields(path).legCount, 2);
    Fields(path).settings.duration = 300;
    Fields(path).settings.messageDropTime = 700;
    PathRect rect{5, 6, 105, 206};
    Send(path, msgSetRect, &rect);

    // As with the stream, the first call only measures and the second writes. Both must use the
    // same mode for the lengths to agree.
    const int32_t length = WriteObjectRecord(path, true, nullptr, 0, kRecordModeFull);
    ASSERT_GT(length, 0);
    Handle block = AllocateHandle(0);
    ASSERT_EQ(WriteObjectRecord(path, false, block, 0, kRecordModeFull), length);
    ObjectHandle copy = nullptr;
    ASSERT_EQ(ReadObjectRecord(block, 0, &copy), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(IsKindOf(copy, kPath));
    // The record has to carry three things: the stream with legs and lists, the settings, and the
    // base block with the rectangle. The checks from here on look at each of them in the copy.
    EXPECT_EQ(StreamOf(copy), two);
    EXPECT_EQ(Fields(copy).settings.duration, 300);
    EXPECT_EQ(Fields(copy).settings.messageDropTime, 700);
    EXPECT_EQ(Fields(copy).settings.pathLength, Fields(path).settings.pathLength);
    EXPECT_TRUE(SameRect(RectOf(copy), rect));
    FreeHandle(block);
    Send(copy, msgDispose);
    Send(path, msgDispose);
}

TEST_F(PathObject, APathWhoseFirstLegCannotBeHadHasNoContents) {
    // Replaced before the path is made, so its very first leg block is refused. The path must
    // still come into being, with no legs, and both asking for its contents and disposing it must
    // cope with the null pointer.
    Replace(kHostAllocatePointer, FailingAllocatePointer);
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Fields(path).legs, nullptr);
    ScriptValue value;
    InitValue(&value);
    // The value starts as 5, so finding it empty proves that the path cleared it and did not just
    // leave it alone.
    SetValueInteger(5, &value, false);
    Send(path, msgGetContents, &value);
    EXPECT_TRUE(ValueIsEmpty(&value));
    DisposeValue(&value);
    Send(path, msgDispose);
}

TEST_F(PathObject, DisposingAPlayingPathLeavesTheIdleListAndItsObjects) {
    ObjectHandle path = NewPath();
    ObjectHandle moved = NewPath();
    ASSERT_NE(path, nullptr);
    // The playing state is set by hand, with one moved object entered, and no play message is
    // sent. Disposal then has to release that object by itself.
    Fields(path).playState = 1;
    Fields(path).animObjects[0] = Unit(moved);
    Fields(path).animCount = 1;
    SpyOnSends();
    Send(path, msgDispose);
    // The path must take itself off the moved object's dependents. Otherwise that object, which
    // lives on here, would still have a disposed path among them.
    EXPECT_EQ(SentCount(Unit(moved), msgRemoveDependent), 1);
    Send(moved, msgDispose);
}

TEST_F(PathObject, ListsWhoseHandlesCannotBeHadStayAsTheyWere) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    // One leg, the play list {-2} and the message (250, "hop").
    std::vector<uint8_t> stream = StreamOf(path);
    // Keeps the header and the one leg, 16 + 64 bytes, and drops the two empty lists so that
    // filled ones can be added.
    stream.resize(80);
    PutBe32(stream, qrvpat::kPlayListTag);
    PutBe32(stream, 2);
    PutBe32(stream, 1);
    PutBe32(stream, 0);
    stream.push_back(0xFF);
    stream.push_back(0xFE);
    PutBe32(stream, qrvpat::kMessagesTag);
    PutBe32(stream, 1);
    PutBe32(stream, 250);
    stream.push_back(3);
    stream.insert(stream.end(), {'h', 'o', 'p'});
    ASSERT_EQ(PutContents(path, stream), 1);
    const intptr_t formerIds = Fields(path).playListIds;
    const intptr_t formerMessages = Fields(path).messageList;

    std::vector<uint8_t> other = stream;
    // The play list's ID is at 96 and 97, and the message's time at 106 to 109. Both 250 and 90
    // fit in one byte, so changing the byte at 109 is enough.
    other[96] = 0;
    other[97] = 5;  // the play list {5}
    other[109] = 90;  // the message at 90 ms
    gOriginalAllocateHandle = Replace(kHostAllocateHandle, AllocateHandleRefusing);

    // No 2-byte handle: the play list stays; the messages are new.
    gRefusedHandleSize = 2;
    PutContents(path, other);
    EXPECT_EQ(Fields(path).playListIds, formerIds);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(HandleData(reinterpret_cast<Handle>(Fields(path).playListIds)))[0], -2);
    ASSERT_EQ(Fields(path).messageCount, 1);
    EXPECT_NE(Fields(path).messageList, formerMessages);
    // Looks the entry up anew at each call, because every put may give the path another message
    // list.
    auto entry = [&] {
        return reinterpret_cast<const qrvpat::PathMessageEntry*>(
            HandleData(reinterpret_cast<Handle>(Fields(path).messageList)));
    };
    EXPECT_EQ(entry()->time, 90);
    EXPECT_NE(entry()->name, 0);

    // No 4-byte handle: the message comes without its name, and the entry
    // after it is still read.
    gRefusedHandleSize = 4;
    other[109] = 95;
    PutContents(path, other);
    ASSERT_EQ(Fields(path).messageCount, 1);
    EXPECT_EQ(entry()->time, 95);
    EXPECT_EQ(entry()->name, 0);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(HandleData(reinterpret_cast<Handle>(Fields(path).playListIds)))[0], 5);
    // The size outlives this test, so it is set back to the value that refuses nothing.
    gRefusedHandleSize = -1;
    Send(path, msgDispose);
}

TEST_F(PathObject, LeavingACardOrLosingAMovedObjectStopsAPlayingPath) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    SpyOnSends();
    // With the play state at 0 a deactivation must not send a stop. The same send is made again
    // below while the path counts as playing, and must then stop it.
    Send(path, msgActivate, 0);
    EXPECT_EQ(SentCount(Unit(path), qrvpat::msgStop), 0) << "a stopped path has nothing to stop";
    Fields(path).playState = 1;
    Send(path, msgActivate, 1);
    EXPECT_EQ(SentCount(Unit(path), qrvpat::msgStop), 0) << "activation";
    Send(path, msgActivate, 0);
    EXPECT_EQ(SentCount(Unit(path), qrvpat::msgStop), 1) << "deactivation";
    gSent.clear();
    // The second argument names what happened to the observed object. Its disposal stops the path,
    // while the change of rectangle sent further down does not.
    Send(path, msgChangeNotice, nullptr, msgDispose, 0);
    EXPECT_EQ(SentCount(Unit(path), qrvpat::msgStop), 1) << "a moved object disposed";
    gSent.clear();
    Send(path, msgChangeNotice, nullptr, msgSetRect, 0);
    EXPECT_EQ(SentCount(Unit(path), qrvpat::msgStop), 0) << "another notice";
    // The state was set by hand, so it is set back before the dispose, which treats a playing path
    // differently.
    Fields(path).playState = 0;
    Send(path, msgDispose);
}

TEST_F(PathObject, TellMessagesPassTheirSelectorToThePath) {
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    const std::pair<Selector, Selector> rows[] = {
        {qrvpat::msgCmdPlay, qrvpat::msgPlay},       {qrvpat::msgCmdPause, qrvpat::msgPause},
        {qrvpat::msgCmdStop, qrvpat::msgStop},       {qrvpat::msgCmdAdvance, qrvpat::msgAdvance},
        {qrvpat::msgCmdBackUp, qrvpat::msgBackUp},
    };
    SpyOnSends();
    // The spy passes the tell message on to the path's real handler, which must send the matching
    // selector exactly once. The list is cleared for each row so that earlier rows do not count.
    for (const auto& [tell, selector] : rows) {
        gSent.clear();
        Send(path, tell);
        EXPECT_EQ(SentCount(Unit(path), selector), 1) << std::hex << tell;
    }
    Send(path, msgDispose);
}

// Does not build on PathObject, whose SetUp would install the library before the recorders are in
// the table.
class PathInstall : public PathLibrary {
protected:
    // Must run before InstallPathLibrary. Apart from the handlers, nothing recorded here reaches
    // the host, so the library gets only the recorders' made-up answers.
    void RecordRegistrations() {
        gRegistered.clear();
        gAtoms = 0;
        gOriginalAddHandler = Replace(kHostAddHandler, RecordAddHandler);
        Replace(kHostRegisterChunkName, RecordChunkName);
        Replace(kHostRegisterChunkCounter, RecordChunkCounter);
        Replace(kHostInternAtom, RecordAtom);
        Replace(kHostRegisterProperty, RecordPropertyRegistration);
        Replace(kHostRegisterCommand, RecordCommand);
        Replace(kHostAddTellMessage, RecordTellMessage);
    }
    static std::vector<Registration> Of(const char* what) {
        std::vector<Registration> found;
        for (const Registration& r : gRegistered) {
            if (r.what == what) found.push_back(r);
        }
        return found;
    }
};

TEST_F(PathInstall, RegistersHandlersWordsPropertiesCommandsAndTellMessagesInOrder) {
    RecordRegistrations();
    InstallPathLibrary();
    ASSERT_NE(LookUpClass(kPath), nullptr);

    // Selectors in the order in which they must be registered. The comparison is by position, so
    // an added, missing or moved handler fails the test.
    const Selector handlers[] = {
        0x5927DF0A, 0x0372D250, 0x04679BBF, 0x03023F5C, 0x227A87D5, 0x03554EBE, 0x76B24916, 0x032EB8A8, 0x0397AC5C,
        0x2F5DB0A2, 0x49F5F95E, 0x76AA3F84, 0x27A61F32, 0x506DA737, 0x749D39D0, 0x2A6EB31B, 0x2C9DDD66, 0x1D369079,
        0x51CAAFD7, 0x0B351345, 0x4A9A699C, 0x0DF4C250, 0x0DF4C749, 0x0480666D, 0x243D8853, 0x593956A1, 0x624CAD0F,
        0x1C6C5CC6, 0x4116AAC0, 0x6ED29E92, 0x1E2CB568, 0x4F92BBCC, 0x6B679C08,
    };
    const std::vector<Registration> added = Of("handler");
    ASSERT_EQ(added.size(), std::size(handlers));
    for (size_t k = 0; k < added.size(); ++k) {
        EXPECT_EQ(static_cast<Selector>(added[k].first), handlers[k]) << k;
        EXPECT_NE(added[k].second, 0) << k;
    }

    // The steps' order: handlers, "leg", properties, atoms, commands, tell
    // messages, the "legs" counter.
    std::vector<std::string> steps;
    for (const Registration& r : gRegistered) {
        // Neighbouring entries of one kind are taken together. If a kind came back after another
        // had started, its name would appear twice and the comparison would fail.
        if (steps.empty() || steps.back() != r.what) steps.push_back(r.what);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"handler", "chunk", "property", "atom", "command", "tell", "counter"}));

    const std::vector<Registration> chunk = Of("chunk");
    ASSERT_EQ(chunk.size(), 1u);
    EXPECT_EQ(chunk[0].name, "leg");
    EXPECT_EQ(chunk[0].first, 1);

    const std::vector<Registration> properties = Of("property");
    ASSERT_EQ(properties.size(), 33u);
    const std::vector<std::string> someNames = {"duration", "endpoint", "controlpoint", "messagedroptime",
                                                "reverseonreplay", "uselegscaling"};
    for (const std::string& name : someNames) {
        bool found = false;
        for (const Registration& r : properties) found = found || r.name == name;
        EXPECT_TRUE(found) << name;
    }
    for (const Registration& r : properties) {
        EXPECT_NE(r.first, 0) << r.name;
        EXPECT_NE(r.second, 0) << r.name;
        // The setter and the getter are both pointers of the same width, so passing one of them
        // twice would go unnoticed without this check.
        EXPECT_NE(r.first, r.second) << r.name;
    }

    const std::vector<Registration> atoms = Of("atom");
    ASSERT_EQ(atoms.size(), 2u);
    EXPECT_EQ(atoms[0].name, "primary");
    EXPECT_EQ(atoms[1].name, "secondary");

    std::vector<std::string> commands;
    for (const Registration& r : Of("command")) commands.push_back(r.name);
    EXPECT_EQ(commands, (std::vector<std::string>{"animate", "insert", "pause", "seek", "stop", "advance", "backup"}));

    // These eight selectors are also the last eight of the handler list above, in the same order,
    // so each tell word leads to a handler that the class has.
    const std::vector<std::pair<std::string, Selector>> tells = {
        {"insert", 0x593956A1}, {"delete", 0x624CAD0F}, {"play", 0x1C6C5CC6},    {"pause", 0x4116AAC0},
        {"seek", 0x6ED29E92},   {"stop", 0x1E2CB568},   {"advance", 0x4F92BBCC}, {"backup", 0x6B679C08},
    };
    const std::vector<Registration> told = Of("tell");
    ASSERT_EQ(told.size(), tells.size());
    for (size_t k = 0; k < told.size(); ++k) {
        EXPECT_EQ(told[k].name, tells[k].first);
        EXPECT_EQ(static_cast<Selector>(told[k].first), tells[k].second) << tells[k].first;
    }

    const std::vector<Registration> counter = Of("counter");
    ASSERT_EQ(counter.size(), 1u);
    EXPECT_EQ(counter[0].name, "legs");
    EXPECT_EQ(counter[0].first, -1) << "the count is asked of the path";

    // The answers are kept in the class's data.
    ObjectHandle path = NewPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(ClassData(path).legChunkIndex, 5);
    EXPECT_EQ(ClassData(path).primaryAtom, 100);
    EXPECT_EQ(ClassData(path).secondaryAtom, 101);
    EXPECT_EQ(ClassData(path).legsCounterIndex, 7);
    // Seven is the recorder's answer for "legs". The path must compare with the index kept in its
    // class data, and answers its one leg.
    EXPECT_EQ(Send(path, qrvpat::msgCountElements, 7), 1);
    Send(path, msgDispose);
}

TEST_F(PathInstall, AnOlderHostGetsNoPathClass) {
    RecordRegistrations();
    HostInterfaceTable* table = GetHostInterface();
    const uint32_t version = table->version;
    table->version = 0x00000001;
    InstallPathLibrary();
    // The table belongs to the running host, so its version is put back before the checks and
    // before the fixture takes the host down.
    table->version = version;
    EXPECT_EQ(LookUpClass(kPath), nullptr);
    // Not even a handler was added, so the version is looked at before the first registration and
    // the host is left without a half-made class.
    EXPECT_TRUE(gRegistered.empty());
}

}  // namespace
