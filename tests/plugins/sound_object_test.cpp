// tests/plugins/sound_object_test.cpp: the sound object library QRVSND_P as
// the player loads it: its class 'SOND', its geometry and hit-testing, its
// settings and content stream through the host, import, export, linking and
// contents, and what it does with damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/script_value.h"
#include "host/plugin_classes.h"
#include "platform/mmsystem/mmsystem.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvsnd_p/sound_object.h"
#include "shell/views/views.h"
#include "stack/parts.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qrvsnd::FieldsOf;
using qrvsnd::SoundObjectFields;

const uint32_t kSound = FourCharCode("SOND");
// The card-object base writes this many bytes ahead of the sound's own settings, so the offsets
// into settings below are counted from here.
constexpr int32_t kCardObjectBytes = 10;

std::string FixturePath(const char* name) { return std::string(QRV_SOURCE_DIR) + "/tests/plugins/sounds/" + name; }

// A file that cannot be opened comes back as an empty vector and not as an error, so a missing
// fixture shows up later, in the checks of the test that uses it.
Bytes Fixture(const char* name) {
    std::ifstream file(FixturePath(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

Handle HandleOf(const Bytes& bytes) {
    Handle handle = AllocateHandle(static_cast<int32_t>(bytes.size()));
    // The copy is skipped for empty input, where data() may be null. The caller owns the handle;
    // most tests hand it to Keep.
    if (handle != nullptr && !bytes.empty()) std::memcpy(HandleData(handle), bytes.data(), bytes.size());
    return handle;
}

Bytes BytesOf(Handle handle) {
    const auto* data = static_cast<const uint8_t*>(HandleData(handle));
    return Bytes(data, data + HandleSize(handle));
}

uint32_t Be32(const uint8_t* at) {
    // The bytes are widened to uint32_t before the shift, because a promoted int could not hold a
    // first byte of 0x80 or more shifted by 24.
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}
void SetBe32(uint8_t* at, uint32_t value) {
    // The highest byte goes first: 0x01000003 is stored as 01 00 00 03.
    for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (24 - 8 * k));
}

intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// The owner a sound object asks whether the card is in edit mode.
intptr_t gEditMode = 0;
QRV_METHOD(OwnerEditMode) { return gEditMode; }
// The stop request a deactivated card sound sends itself.
int gStops = 0;
QRV_METHOD(CountStop) {
    ++gStops;
    return 0;
}

// Objects made through NewSound and handles passed to Keep belong to the fixture and are released
// in TearDown, so a test must not dispose of them itself. Every test here starts with the library
// installed and the two recording globals at zero.
class SoundObject : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        InstallShipped("QRVSND_P");
        ASSERT_NE(LookUpClass(kSound), nullptr);
        ClassRecord* owner =
            CreateClass(FourCharCode("TOWN"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(owner, nullptr);
        AddMethod(owner, msgGetEditMode, OwnerEditMode);
        gEditMode = 0;
        gStops = 0;
    }
    void TearDown() override {
        // Objects go before the handles and the host last, since disposing of a sound still runs
        // the library's code, which calls on the host.
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle handle : handles_) FreeHandle(handle);
        PluginHost::TearDown();
    }

    // The shipped library from bin/objects, loaded and installed as the
    // program does.
    static void InstallShipped(const char* name) { PluginHost::InstallShipped({name}); }

    ObjectHandle NewSound() {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kSound, msgNew));
        // A null answer is not recorded, so TearDown has no null object to send to; the test
        // itself checks for null where it matters.
        if (object != nullptr) made_.push_back(object);
        return object;
    }
    Handle Keep(Handle handle) {
        handles_.push_back(handle);
        return handle;
    }
    static SoundObjectFields* Fields(ObjectHandle object) { return FieldsOf(U(object)); }

    // Imports a fixture; answers msgImportFile's answer.
    intptr_t Import(ObjectHandle object, const Bytes& file) {
        Handle data = Keep(HandleOf(file));
        // The third argument is the data block, the fourth the offset in it and the fifth the
        // size. The refusal tests send this message directly to give offsets that do not fit.
        return ::Send(object, msgImportFile, 0, 0, data, 0, static_cast<intptr_t>(file.size()));
    }
    // The object's stream as the card-object base stores it: measured, then
    // written into a block of that size.
    Bytes Stream(ObjectHandle object) {
        intptr_t length = ::Send(object, msgWriteObjectStream, 1, 0, 0);
        // A sound with nothing to store, such as a linked one, measures 0 and gives an empty
        // vector without a write.
        if (length <= 0) return {};
        // The block starts at zero bytes, so the writing pass has to grow it to the measured
        // length by itself.
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(object, msgWriteObjectStream, 0, block, 0), length);
        return BytesOf(block);
    }
    // The stream handed back as the base reads a "data" chunk.
    void ReadStream(ObjectHandle object, const Bytes& stream) {
        Handle block = Keep(HandleOf(stream));
        ::Send(object, msgReadObjectStream, block, 0, 0, 0, static_cast<intptr_t>(stream.size()));
    }
    // The result begins with the card object's ten bytes, and the sound's own settings follow. As
    // with the stream, a first argument of 1 measures and 0 writes.
    Bytes Settings(ObjectHandle object) {
        intptr_t length = ::Send(object, msgWriteObjectData, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(object, msgWriteObjectData, 0, block, 0), length);
        return BytesOf(block);
    }
    // The answer is the number of bytes taken up, the card object's included, which shows that a
    // reader consumed the lists as well.
    intptr_t ReadSettings(ObjectHandle object, const Bytes& settings) {
        return ::Send(object, msgReadObjectData, Keep(HandleOf(settings)), 0);
    }
    static CoordRect RectOf(ObjectHandle object) {
        CoordRect rect{};
        ::Send(object, msgGetRect, &rect);
        return rect;
    }

    std::vector<ObjectHandle> made_;
    std::vector<Handle> handles_;
};

bool SameRect(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST_F(SoundObject, InstallMakesTheSoundClassWithItsNamesNumberAndTexts) {
    ClassRecord* sound = LookUpClass(kSound);
    EXPECT_EQ(sound->superclassCode, FourCharCode("COBJ"));
    ClassRecord* found = nullptr;
    // The answer is a position in the table, so 0 is a hit as well. Names are given with a leading
    // length byte.
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\x05sound"), &found), 0);
    EXPECT_EQ(found, sound);
    EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>("\x03snd")));
    EXPECT_EQ(SendToClassId(kSound, msgGetClassNumber), 2508);
    const auto* data = qrvsnd::SoundClassDataOf(reinterpret_cast<intptr_t>(sound));
    EXPECT_EQ(data->preferredDevice, -1);
    // Compared with what the machine reports, so the test also holds where there is no output
    // device.
    EXPECT_EQ(data->waveDeviceCount, static_cast<int16_t>(waveOutGetNumDevs()));

    // STR# 2508: 45 texts, through the host as the library reads them.
    const struct {
        int16_t item;
        const char* text;
    } texts[] = {
        {4, "\x8D\x5C\x95\xB6\x83\x47\x83\x89\x81\x5B\x81\x42"},
        {27, "\xBB\xB3\xDD\xC4\xDE\x20\xCC\xA7\xB2\xD9\x82\xCD\x96\xB3\x8C\xF8\x82\xC5\x82\xB7\x81\x42"},
        {45, "\xD8\xDD\xB8\x20\xCC\xA7\xB2\xD9"},
        {46, ""},
    };
    for (const auto& row : texts) {
        // The length byte starts at 0xFF so that an item nobody answers fails the comparison. Item
        // 46, one past the last, has to come back as an empty string.
        uint8_t out[256] = {0xFF};
        PluginCall(Root(), kHostStringFromList, U(out), 2508, row.item);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), row.text) << "item " << row.item;
    }
    for (int16_t item = 1; item <= 45; ++item) {
        // Here the buffer starts at zero instead, so an item that is not filled in fails the check
        // for a length above 0.
        uint8_t out[256] = {0};
        PluginCall(Root(), kHostStringFromList, U(out), 2508, item);
        EXPECT_GT(out[0], 0) << "item " << item;
    }
}

TEST_F(SoundObject, AnInstallUnderAVersionOneTableIsRefusedWithoutAClass) {
    auto install = reinterpret_cast<int32_t (*)(intptr_t)>(Export("QRVSND_P", "KLVPInstall"));
    ASSERT_NE(install, nullptr);
    // A copy is altered, so the host's own table keeps its version for the fixture's teardown and
    // the other tests.
    HostInterfaceTable table = *Table();
    table.version = 1;
    // These three one-element arrays imitate an object handle: the handle leads to the block, the
    // block to the class record, and the class record's first field to the table. The install call
    // thus finds the altered table along the same path as the real one.
    void* classRecord[1] = {&table};
    void* block[1] = {classRecord};
    void* handle[1] = {block};
    // The count is taken first so that the refusal is shown to come without a class left behind.
    const int16_t classesBefore = PluginClassCount();
    EXPECT_EQ(install(reinterpret_cast<intptr_t>(handle)), kInstallRefused);
    EXPECT_EQ(PluginClassCount(), classesBefore);
}

TEST_F(SoundObject, ANewObjectHasTheDefaultsAndAnEightyUnitSquare) {
    ObjectHandle object = NewSound();
    ASSERT_NE(object, nullptr);
    const SoundObjectFields* f = Fields(object);
    // The value is version 1, revision 6. The tests of older and damaged settings change these two
    // parts separately.
    EXPECT_EQ(f->dataVersion, 0x01000006u);
    EXPECT_EQ(f->units, 2);
    EXPECT_EQ(f->playNumber, 1);
    EXPECT_EQ(f->playVolume, 100);
    EXPECT_EQ(f->playStart, 0);
    EXPECT_EQ(f->bufferSize, 0);
    EXPECT_EQ(f->soundInStack, 0);
    EXPECT_EQ(f->playState, 0);
    ASSERT_NE(f->player, nullptr);
    EXPECT_EQ(f->player->volume, 100);
    EXPECT_TRUE(SameRect(RectOf(object), CoordRect{0, 0, 80, 80}));
    // The player exists from the start, yet the object counts as empty until a sound is stored in
    // it.
    EXPECT_EQ(::Send(object, msgIsEmpty), 1);
}

TEST_F(SoundObject, OnlyAnEightyUnitSquareIsAccepted) {
    ObjectHandle object = NewSound();
    const struct {
        CoordRect asked;
        CoordRect after;
    } rows[] = {
        {{10, 10, 90, 90}, {10, 10, 90, 90}},  // moved
        {{10, 10, 90, 100}, {10, 10, 90, 90}},  // 90 wide: nothing changes
        {{0, 0, 40, 40}, {10, 10, 90, 90}},  // smaller
        {{-20, 30, 60, 110}, {-20, 30, 60, 110}},
    };
    // All rows act on one object, so their order matters: a refused rectangle must leave the one
    // accepted before it. The last row spans -20 to 60 and 30 to 110, both 80, so a negative
    // origin is no ground for refusal.
    for (const auto& row : rows) {
        ::Send(object, msgSetRect, &row.asked);
        EXPECT_TRUE(SameRect(RectOf(object), row.after)) << row.asked.top << "," << row.asked.left;
    }
}

TEST_F(SoundObject, ItIsHitOnlyInEditModeAndWhenVisible) {
    ObjectHandle object = NewSound();
    ObjectHandle owner = NewObject(FourCharCode("TOWN"));
    ASSERT_NE(owner, nullptr);
    EventHandlerOf(object)->owner = owner;
    const struct {
        intptr_t editMode;
        intptr_t visible;
        CoordPoint point;
        intptr_t hit;
    } rows[] = {
        {0, 1, {40, 40}, 0},  // run mode
        {1, 1, {40, 40}, 1},
        {1, 1, {90, 40}, 0},  // outside
        {1, 0, {40, 40}, 0},  // hidden
    };
    for (const auto& row : rows) {
        gEditMode = row.editMode;
        CardObjectOf(object)->visible = static_cast<uint8_t>(row.visible);
        EXPECT_EQ(::Send(object, msgContainsPoint, &row.point), row.hit)
            << row.editMode << row.visible << " " << row.point.v;
    }
    // Unlinked before the owner is disposed of, because the sound itself lives until TearDown and
    // would otherwise point at a disposed owner.
    EventHandlerOf(object)->owner = nullptr;
    ::Send(owner, msgDispose);
}

TEST_F(SoundObject, LeavingTheCardStopsACardSoundButNotASharedBackgroundOne) {
    // The counter is put on the sound class itself, so that the stop the object sends itself is
    // seen directly and needs no playing sound.
    AddMethod(LookUpClass(kSound), qrvsnd::msgStop, CountStop);
    ObjectHandle object = NewSound();
    ::Send(object, msgActivate, 1);
    EXPECT_EQ(gStops, 0);
    ::Send(object, msgActivate, 0);
    EXPECT_EQ(gStops, 1) << "a card part";
    HeaderOf(object)->objectNumber = 3;  // a background part, its data shared
    ::Send(object, msgActivate, 0);
    EXPECT_EQ(gStops, 1);
    CardObjectOf(object)->sharedData = 0;
    ::Send(object, msgActivate, 0);
    EXPECT_EQ(gStops, 2) << "a background part with data of each card's";
}

TEST_F(SoundObject, SettingsFollowTheCardObjectsTenBytesAndAreThreeHundredLong) {
    ObjectHandle object = NewSound();
    // 300 is the length with no timed messages and no effects; each list entry adds to it.
    EXPECT_EQ(::Send(object, msgWriteObjectData, 1, 0, 0), kCardObjectBytes + 300);
    Bytes settings = Settings(object);
    ASSERT_EQ(settings.size(), static_cast<size_t>(kCardObjectBytes + 300));
    // Numbers are stored with the highest byte first. Offset 0 holds dataVersion, 4 units, 14
    // playNumber, 274 playVolume, 282 the message count and 286 the effect count.
    const uint8_t* own = settings.data() + kCardObjectBytes;
    EXPECT_EQ(Be32(own), 0x01000006u);
    EXPECT_EQ(own[4] << 8 | own[5], 2);
    EXPECT_EQ(Be32(own + 14), 1u);
    EXPECT_EQ(Be32(own + 274), 100u);
    EXPECT_EQ(Be32(own + 282), 0u);
    EXPECT_EQ(Be32(own + 286), 0u);
}

// Settings of a revision as its version wrote them, after the card
// object's bytes.
Bytes OlderSettings(const Bytes& latest, uint16_t revision) {
    Bytes out = latest;
    // Later revisions added fields at the end of the block, so an older form is the same block
    // with a shorter tail. The newest tail is 10 bytes; revision 3 keeps 4 of them, which turns
    // 310 bytes into 310 - 10 + 4 = 304, and revision 0 keeps none.
    const size_t tail = revision >= 5 ? 10 : revision >= 4 ? 5 : revision >= 1 ? 4 : 0;
    out.resize(out.size() - 10 + tail);
    SetBe32(out.data() + kCardObjectBytes, 0x01000000u | revision);
    return out;
}

TEST_F(SoundObject, OlderSettingsReadWithTheirUpgrades) {
    ObjectHandle writer = NewSound();
    // Before revision 4 this number stood for endless playing, as there was no separate flag.
    // Reading revision 3 turns it into playNumber 1 with playForever set, while revision 4 takes
    // it as it is.
    Fields(writer)->playNumber = 0x0FFFFFFF;
    Fields(writer)->playMuted = 1;
    Fields(writer)->bufferSize = 777;
    const Bytes latest = Settings(writer);
    ASSERT_EQ(latest[kCardObjectBytes + 278], 1) << "stored muted";

    ObjectHandle three = NewSound();
    ReadSettings(three, OlderSettings(latest, 3));
    EXPECT_EQ(Fields(three)->playNumber, 1);
    EXPECT_EQ(Fields(three)->playForever, 1);
    EXPECT_EQ(Fields(three)->bufferSize, 777);
    EXPECT_EQ(Fields(three)->playMuted, 0) << "an object always starts unmuted";
    EXPECT_EQ(Fields(three)->restorePending, 1) << "no linked file: the sound comes with the stream";

    ObjectHandle four = NewSound();
    ReadSettings(four, OlderSettings(latest, 4));
    EXPECT_EQ(Fields(four)->playNumber, 0x0FFFFFFF) << "revision 4 stores playForever itself";

    ObjectHandle zero = NewSound();
    // Set to a value that differs from the writer's 777 and from the default 0, so that both a
    // wrong read and a reset would show.
    Fields(zero)->bufferSize = 500;
    ReadSettings(zero, OlderSettings(latest, 0));
    EXPECT_EQ(Fields(zero)->bufferSize, 500) << "revision 0 has no bufferSize";
    // The object keeps the revision it was read with for now. In the next test an object read from
    // revision 2 shows 0x01000006 after its stream has arrived.
    EXPECT_EQ(Fields(zero)->dataVersion, 0x01000000u);
}

TEST_F(SoundObject, TimedMessagesAndEffectsTravelWithTheSettings) {
    ObjectHandle writer = NewSound();
    qrvsnd::SoundMessageEntry message{};
    message.timeMs = 1000;
    // The name is a length byte and its characters, which is why five bytes are compared after
    // reading.
    message.name[0] = 4;
    std::memcpy(message.name + 1, "ding", 4);
    qrvsnd::SoundEffectEntry effect{};
    effect.kind = qrvsnd::kSoundFadeIn;
    effect.position = 5;
    effect.length = 2205;
    Handle messages =
        HandleOf(Bytes(reinterpret_cast<uint8_t*>(&message), reinterpret_cast<uint8_t*>(&message) + sizeof message));
    Handle effects =
        HandleOf(Bytes(reinterpret_cast<uint8_t*>(&effect), reinterpret_cast<uint8_t*>(&effect) + sizeof effect));
    // The fields take over the two lists as plain integers. The handles are not passed to Keep, so
    // TearDown does not free them itself, and each count must match the entries its handle holds.
    Fields(writer)->messageList = U(messages);
    Fields(writer)->messageCount = 1;
    Fields(writer)->effectList = U(effects);
    Fields(writer)->effectCount = 1;
    Fields(writer)->playStart = 22050;
    const Bytes settings = Settings(writer);
    // A stored message takes 278 bytes and a stored effect 26, so one of each brings the 310 bytes
    // to 614.
    ASSERT_EQ(settings.size(), static_cast<size_t>(kCardObjectBytes + 300 + 278 + 26));

    ObjectHandle reader = NewSound();
    EXPECT_EQ(ReadSettings(reader, settings), kCardObjectBytes + 300 + 278 + 26);
    ASSERT_EQ(Fields(reader)->messageCount, 1);
    ASSERT_EQ(Fields(reader)->effectCount, 1);
    const auto* read = static_cast<const qrvsnd::SoundMessageEntry*>(
        HandleData(reinterpret_cast<Handle>(Fields(reader)->messageList)));
    EXPECT_EQ(read->timeMs, 1000);
    EXPECT_EQ(std::memcmp(read->name, message.name, 5), 0);
    const auto* readEffect =
        static_cast<const qrvsnd::SoundEffectEntry*>(HandleData(reinterpret_cast<Handle>(Fields(reader)->effectList)));
    EXPECT_EQ(readEffect->kind, qrvsnd::kSoundFadeIn);
    EXPECT_EQ(readEffect->length, 2205);

    // Before revision 3 message times counted from playStart: the sound that
    // comes with the stream gives the rate to move them by.
    ObjectHandle older = NewSound();
    // The shift of the times cannot happen here yet: playStart is in frames, and the rate is
    // unknown until the stream brings the sound.
    ReadSettings(older, OlderSettings(settings, 2));
    ObjectHandle source = NewSound();
    ASSERT_EQ(Import(source, Fixture("stereo8_22050.wav")), 1);
    ReadStream(older, Stream(source));
    read =
        static_cast<const qrvsnd::SoundMessageEntry*>(HandleData(reinterpret_cast<Handle>(Fields(older)->messageList)));
    // playStart is 22050 frames, which at 22050 frames a second is 1000 ms, so the stored 1000
    // becomes 2000.
    EXPECT_EQ(read->timeMs, 2000);
    EXPECT_EQ(Fields(older)->dataVersion, 0x01000006u);
    EXPECT_EQ(Fields(older)->playStart, 22050) << "the stored range stands";
}

TEST_F(SoundObject, DamagedSettingsAreSkippedAndLoseNothing) {
    ObjectHandle writer = NewSound();
    Fields(writer)->playVolume = 40;
    const Bytes good = Settings(writer);
    // The value is written at this offset in the sound's own settings, then cut bytes are taken
    // off the end. The rows that only cut write back the version already there.
    struct Row {
        const char* what;
        size_t at;
        uint32_t value;
        size_t cut;
    };
    // Three messages would need 834 bytes, more than the whole block of 310. With 0xFFFFFFFF
    // messages the product wraps in 32 bits, so a check that multiplies in that width could let it
    // through.
    const Row rows[] = {
        {"another version", 0, 0x02000006, 0},    {"revision 7", 0, 0x01000007, 0},
        {"N past the block", 282, 3, 0},          {"N x 278 wrapping", 282, 0xFFFFFFFF, 0},
        {"M past the block", 286, 0x7FFFFFFF, 0}, {"cut in the tail", 0, 0x01000006, 5},
        {"cut in the head", 0, 0x01000006, 200},  {"shorter than the card object's block", 0, 0x01000006, 304},
    };
    for (const Row& row : rows) {
        Bytes damaged = good;
        // Written while the block still has its full length: the last row leaves 6 of 310 bytes,
        // and the version starts at byte 10.
        SetBe32(damaged.data() + kCardObjectBytes + row.at, row.value);
        damaged.resize(damaged.size() - row.cut);
        ObjectHandle object = NewSound();
        // 60 and 1 differ from the defaults 100 and 2 and from the writer's 40 and 2, so even a
        // partial read before the refusal would show.
        Fields(object)->playVolume = 60;
        Fields(object)->units = 1;
        ReadSettings(object, damaged);
        EXPECT_EQ(Fields(object)->playVolume, 60) << row.what;
        EXPECT_EQ(Fields(object)->units, 1) << row.what;
        EXPECT_EQ(Fields(object)->messageCount, 0) << row.what;
    }
}

TEST_F(SoundObject, AnImported16BitAiffIsPlayableInMemoryAndStoredAndExportedAsTheFile) {
    const Bytes file = Fixture("mono16_22050.aiff");
    ASSERT_FALSE(file.empty());
    ObjectHandle object = NewSound();
    ASSERT_EQ(Import(object, file), 1);
    const SoundObjectFields* f = Fields(object);
    EXPECT_EQ(f->soundInStack, 1);
    EXPECT_EQ(f->sampleRate, 22050);
    ASSERT_NE(f->soundRecord, nullptr);
    EXPECT_EQ(f->soundInfo.formatCode, 4u);
    EXPECT_EQ(f->playDuration, f->totalFrames);
    EXPECT_GT(f->totalFrames, 0);
    EXPECT_EQ(f->bufferSize, 500) << "half a second, the first sound";
    EXPECT_EQ(::Send(object, msgIsEmpty), 0);
    // In memory each sample's bytes are swapped.
    const uint32_t offset = f->soundRecord->dataOffset;
    const auto* memory = static_cast<const uint8_t*>(HandleData(reinterpret_cast<Handle>(f->soundData)));
    bool swapped = true;
    // A mono 16-bit frame is two bytes, so each step compares one sample. AIFF stores the high
    // byte first, while playback wants the low byte first. The same offset serves both blocks,
    // because the sound data starts at the same place in memory as in the file.
    for (uint32_t k = 0; k + 1 < f->soundRecord->frames * 2; k += 2) {
        swapped = swapped && memory[offset + k] == file[offset + k + 1] && memory[offset + k + 1] == file[offset + k];
    }
    EXPECT_TRUE(swapped);

    const Bytes stream = Stream(object);
    // The stream is a four-byte version followed by the file, so the swap made in memory has to be
    // undone on writing.
    ASSERT_EQ(stream.size(), file.size() + 4);
    EXPECT_EQ(Be32(stream.data()), 0x01000000u);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), stream.begin() + 4)) << "the stream holds the file's own form";

    ObjectHandle again = NewSound();
    ReadStream(again, stream);
    EXPECT_EQ(Fields(again)->soundInStack, 1);
    EXPECT_EQ(Fields(again)->totalFrames, Fields(object)->totalFrames);
    // The measuring call answers the stream's length, four more than the file. The writing call
    // answers 0, and the block then holds the file's bytes without the version.
    EXPECT_EQ(::Send(again, msgExportFile, 0, 0, 1, 0), static_cast<intptr_t>(file.size() + 4));
    Handle exported = Keep(AllocateHandle(0));
    EXPECT_EQ(::Send(again, msgExportFile, 0, 0, 0, exported), 0);
    EXPECT_EQ(BytesOf(exported), file);
}

TEST_F(SoundObject, TheWholeStoredRecordBringsBackTheRangeAndTheSound) {
    ObjectHandle object = NewSound();
    ASSERT_EQ(Import(object, Fixture("stereo8_22050.wav")), 1);
    // None of the three values is what an import sets, which would be 0, all frames and 500. If
    // reading the stream reset the range or the buffer, the checks below would catch it.
    Fields(object)->playStart = 10;
    Fields(object)->playDuration = 20;
    Fields(object)->bufferSize = 250;
    Handle record = Keep(AllocateHandle(0));
    // The first call only measures and needs no block; the second must answer the same length, or
    // the stored record would not match its announced size.
    const int32_t length = WriteObjectRecord(object, true, nullptr, 0, kRecordModeFull);
    ASSERT_GT(length, 0);
    ASSERT_EQ(WriteObjectRecord(object, false, record, 0, kRecordModeFull), length);

    ObjectHandle read = nullptr;
    ASSERT_EQ(ReadObjectRecord(record, 0, &read), 0);
    ASSERT_NE(read, nullptr);
    // Added by hand because this object came from the record reader and not from NewSound.
    made_.push_back(read);
    const SoundObjectFields* f = Fields(read);
    EXPECT_EQ(f->soundInStack, 1);
    EXPECT_EQ(f->soundInfo.formatCode, 2u);
    EXPECT_EQ(f->totalFrames, Fields(object)->totalFrames);
    EXPECT_EQ(f->playStart, 10) << "kept across the stream";
    EXPECT_EQ(f->playDuration, 20);
    EXPECT_EQ(f->bufferSize, 250);
    EXPECT_EQ(f->restorePending, 0);
    EXPECT_EQ(Stream(read), Stream(object));
}

TEST_F(SoundObject, ALinkedSoundStoresOnlyItsPath) {
    const std::string path = FixturePath("mono16_11025.wav");
    ObjectHandle object = NewSound();
    // The object first holds a sound of its own, so linking has to be seen to drop it:
    // soundInStack goes from 1 to 0 and soundData becomes 0.
    ASSERT_EQ(Import(object, Fixture("stereo8_22050.aiff")), 1);
    EXPECT_EQ(::Send(object, qrvsnd::msgSetSoundFile, path.c_str()), 1);
    const SoundObjectFields* f = Fields(object);
    EXPECT_EQ(f->soundInStack, 0);
    EXPECT_EQ(f->soundData, 0);
    EXPECT_STREQ(f->soundFilePath, path.c_str());
    EXPECT_EQ(f->sampleRate, 11025);
    EXPECT_EQ(::Send(object, msgWriteObjectStream, 1, 0, 0), 0);
    // A linked sound can be loaded and still count as empty, since the question is about sound
    // kept in the stack. The soundRecord check further down shows that it is loaded.
    EXPECT_EQ(::Send(object, msgIsEmpty), 1);
    // An empty value put into it, or an empty path, changes nothing of it.
    ScriptValue empty{};
    PluginCall(U(object), kHostSetValueEmpty, U(&empty), 0);
    ::Send(object, msgPutContents, 0, 0, &empty);
    EXPECT_NE(Fields(object)->soundRecord, nullptr);

    Fields(object)->playStart = 100;
    Fields(object)->playDuration = 200;
    const Bytes settings = Settings(object);
    ObjectHandle reader = NewSound();
    // No stream follows for a linked sound, so reading the settings has to open the file at once.
    // The rate of 11025 can come from that file alone, as the reader was given nothing else.
    ReadSettings(reader, settings);
    EXPECT_EQ(Fields(reader)->sampleRate, 11025) << "the file linked again";
    EXPECT_EQ(Fields(reader)->playStart, 100);
    EXPECT_EQ(Fields(reader)->playDuration, 200);

    // A missing file: no sound, and the range is dropped.
    Bytes moved = settings;
    const char missing[] = "/nonexistent/bell.wav";
    // The path field is 256 bytes at offset 18 and ends at 274, where the volume begins. It is
    // cleared first so that nothing of the longer old path stays behind the new one.
    std::memset(moved.data() + kCardObjectBytes + 18, 0, 256);
    std::memcpy(moved.data() + kCardObjectBytes + 18, missing, sizeof missing);
    ObjectHandle lost = NewSound();
    ReadSettings(lost, moved);
    EXPECT_EQ(Fields(lost)->soundRecord, nullptr);
    EXPECT_EQ(Fields(lost)->playStart, 0);
    EXPECT_EQ(Fields(lost)->playDuration, 0);

    // Unlinking with an empty path.
    EXPECT_EQ(::Send(object, qrvsnd::msgSetSoundFile, ""), 1);
    EXPECT_EQ(Fields(object)->soundRecord, nullptr);
    EXPECT_EQ(Fields(object)->soundFilePath[0], 0);
}

TEST_F(SoundObject, ContentsCarryTheStreamAndAnEmptyValueDropsAStackSound) {
    ObjectHandle object = NewSound();
    ASSERT_EQ(Import(object, Fixture("stereo16_22050.aifc")), 1);
    ScriptValue value{};
    EXPECT_EQ(::Send(object, msgGetContents, 0, &value), 1);
    Handle text = nullptr;
    Handle companion = nullptr;
    intptr_t container = 0;
    ASSERT_NE(PluginCall(U(object), kHostGetValueTextHandle, U(&value), U(&text), U(&companion), U(&container)), 0);
    // What the value carries is the whole stream, its four-byte version included, and not just the
    // sound file.
    EXPECT_EQ(BytesOf(text), Stream(object));

    ObjectHandle other = NewSound();
    EXPECT_EQ(::Send(other, msgPutContents, 0, 0, &value), 1);
    EXPECT_EQ(Stream(other), Stream(object));
    // The value is released after its last use: text was taken from it, and the put into the other
    // object read it.
    PluginCall(U(object), kHostDisposeValue, U(&value));

    ScriptValue empty{};
    PluginCall(U(object), kHostSetValueEmpty, U(&empty), 0);
    EXPECT_EQ(::Send(other, msgPutContents, 0, 0, &empty), 1);
    EXPECT_EQ(Fields(other)->soundData, 0);
    EXPECT_EQ(Fields(other)->soundRecord, nullptr);
    EXPECT_EQ(Fields(other)->playDuration, 0);
    EXPECT_EQ(::Send(other, msgIsEmpty), 1);
    ScriptValue none{};
    EXPECT_EQ(::Send(other, msgGetContents, 0, &none), 1);
    // An object without a sound still answers 1, so the caller has to look at the value itself to
    // learn that there is nothing in it.
    EXPECT_NE(PluginCall(U(other), kHostValueIsEmpty, U(&none)), 0);
}

TEST_F(SoundObject, ARefusedImportKeepsTheSoundItHad) {
    ObjectHandle object = NewSound();
    ASSERT_EQ(Import(object, Fixture("stereo8_22050.wav")), 1);
    const Bytes before = Stream(object);
    // Both the frame count and the stored bytes are kept, so a refusal that altered the
    // description but not the data, or the other way round, is found.
    const intptr_t frames = Fields(object)->totalFrames;
    const Bytes file = Fixture("mono8_8000.aiff");
    Bytes cut = Fixture("mono16_22050.aiff");
    cut.resize(30);
    const struct {
        const char* what;
        Bytes data;
    } rows[] = {
        {"8000 Hz AIFF", file},
        {"cut in a chunk header", cut},
        {"not a sound", Bytes(64, 'x')},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Import(object, row.data), 0) << row.what;
        EXPECT_EQ(Fields(object)->totalFrames, frames) << row.what;
        EXPECT_EQ(Stream(object), before) << row.what;
    }
    // An offset and size past the data block are refused without a read.
    Handle data = Keep(HandleOf(Fixture("stereo8_22050.aiff")));
    const intptr_t size = HandleSize(data);
    // From offset 8 the full size would end 8 bytes past the block; the next call starts 4 bytes
    // before it. Offset and size have to be checked together, as the size alone is valid in the
    // first case.
    EXPECT_EQ(::Send(object, msgImportFile, 0, 0, data, 8, size), 0);
    EXPECT_EQ(::Send(object, msgImportFile, 0, 0, data, -4, 8), 0);
    EXPECT_EQ(Stream(object), before);
    // No data at all drops the sound kept in the stack.
    EXPECT_EQ(::Send(object, msgImportFile, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(Fields(object)->soundData, 0);
}

TEST_F(SoundObject, ADamagedStreamIsSkippedAndLosesNothing) {
    ObjectHandle source = NewSound();
    ASSERT_EQ(Import(source, Fixture("mono16_22050.aiff")), 1);
    const Bytes good = Stream(source);
    ObjectHandle object = NewSound();
    // The object is given a good sound first, so each refused stream below has something to lose.
    ReadStream(object, good);
    ASSERT_EQ(Stream(object), good);
    Bytes version = good;
    // The stream accepts its one version exactly: 0x01000001 is refused, although the settings do
    // take several revisions.
    SetBe32(version.data(), 0x01000001);
    Bytes shortStream = {0x01, 0x00};

    const struct {
        const char* what;
        Bytes block;
        intptr_t at;
        intptr_t size;
    } rows[] = {
        {"another version", version, 0, static_cast<intptr_t>(version.size())},
        {"shorter than its version", shortStream, 0, 2},
        {"longer than its block", good, 0, static_cast<intptr_t>(good.size()) + 100},
        {"at past its block", good, static_cast<intptr_t>(good.size()) + 4, 8},
        {"negative offset", good, -4, 8},
    };
    for (const auto& row : rows) {
        Handle block = Keep(HandleOf(row.block));
        ::Send(object, msgReadObjectStream, block, 0, 0, row.at, row.size);
        EXPECT_EQ(Stream(object), good) << row.what;
    }
    // A stream whose sound is refused leaves the old sound and no range.
    Bytes refused = {0x01, 0x00, 0x00, 0x00};
    const Bytes noise(40, 'n');
    refused.insert(refused.end(), noise.begin(), noise.end());
    ReadStream(object, refused);
    EXPECT_EQ(Stream(object), good);
    EXPECT_EQ(Fields(object)->playDuration, 0);
}

}  // namespace
