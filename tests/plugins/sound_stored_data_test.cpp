// The sound object's stored settings and its content stream.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugins/timed/qrvsnd_p/sound_stored_data.h"

namespace qrvsnd {
namespace {

using Bytes = std::vector<uint8_t>;

// The bytes are widened before the shift, since a plain int would overflow when a high byte of
// 0x80 or more moves up by 24.
uint32_t Be32(const Bytes& b, size_t at) {
    return uint32_t {b[at]} << 24 | uint32_t {b[at + 1]} << 16 | uint32_t {b[at + 2]} << 8 | b[at + 3];
}
// Uses at(), so a wrong offset throws and fails the test instead of writing outside the block.
void SetBe32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
}

Bytes Written(const SoundSettings& s) {
    // The buffer starts as 0xCC, so a byte the writer skips does not pass for a stored zero.
    Bytes out(SoundObjectDataLength(s.messages.size(), s.effects.size()), 0xCC);
    WriteSoundObjectData(s, out.data());
    return out;
}

// Settings as an older revision wrote them: the revision's own tail.
Bytes Revision(const SoundSettings& s, uint16_t revision) {
    Bytes out = Written(s);
    // The full tail is ten bytes: buffer size 4, playForever 1, message drop time 4, dropMessages
    // 1. Revisions 1 to 3 end after the buffer size, revision 4 after playForever, and revision 0
    // has no tail.
    size_t tail = revision >= 5 ? 10 : revision >= 4 ? 5 : revision >= 1 ? 4 : 0;
    // The tail comes last, so shortening the block is enough. Sample() at revision 3 goes from 604
    // bytes to 604 - 10 + 4 = 598.
    out.resize(out.size() - 10 + tail);
    // The revision is the low half of the version word; the high half stays 0x0100.
    SetBe32(out, 0, 0x01000000u | revision);
    return out;
}

// One message and one effect are included so that the offsets behind both lists are tested too.
// The mute is not set here, because it does not survive reading and would break the round trip.
SoundSettings Sample() {
    SoundSettings s;
    s.units = 3;
    s.playStart = 22050;
    s.playDuration = 44100;
    s.playNumber = 3;
    std::strcpy(s.soundFilePath, "C:\\SOUNDS\\BELL.WAV");
    s.playVolume = 80;
    s.blocking = 1;
    s.soundInStack = 1;
    s.reservedByte = 9;
    SoundMessageEntry message {};
    message.timeMs = 1500;
    // The name is a length byte followed by its characters, with no terminator copied.
    message.name[0] = 4;
    std::memcpy(message.name + 1, "ding", 4);
    s.messages.push_back(message);
    SoundEffectEntry effect {};
    effect.kind = kSoundFadeOut;
    effect.position = 100;
    effect.length = 2205;
    s.effects.push_back(effect);
    s.bufferSize = 500;
    s.playForever = 1;
    s.messageDropTime = 250;
    s.dropMessages = 1;
    return s;
}

TEST(SoundObjectData, NewSettingsAreThreeHundredBytesOfTheLatestVersion) {
    Bytes out = Written(SoundSettings {});
    // 290 bytes up to and including the two list counts, and the tail of 10.
    ASSERT_EQ(out.size(), 300u);
    EXPECT_EQ(Be32(out, 0), 0x01000006u);
    EXPECT_EQ(out[4] << 8 | out[5], 2);         // ticks
    EXPECT_EQ(Be32(out, 14), 1u);               // playNumber
    EXPECT_EQ(Be32(out, 274), 100u);            // playVolume
    EXPECT_EQ(Be32(out, 282), 0u);              // no messages
    EXPECT_EQ(Be32(out, 286), 0u);              // no effects
}

TEST(SoundObjectData, WritesEveryFieldAtItsOffsetAndReadsItBack) {
    SoundSettings s = Sample();
    s.dataVersion = 0x01000002;  // written as the latest whatever was read
    Bytes out = Written(s);
    // A message takes 278 bytes and an effect 26, so this block is 604 bytes long.
    ASSERT_EQ(out.size(), 300u + 278 + 26);
    EXPECT_EQ(Be32(out, 0), 0x01000006u);
    EXPECT_EQ(Be32(out, 6), 22050u);
    EXPECT_EQ(Be32(out, 10), 44100u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&out[18]), "C:\\SOUNDS\\BELL.WAV");
    EXPECT_EQ(out[279], 1);
    EXPECT_EQ(out[280], 1);
    EXPECT_EQ(out[281], 9);
    EXPECT_EQ(Be32(out, 282), 1u);
    EXPECT_EQ(Be32(out, 286 + 6), 1500u);
    EXPECT_EQ(out[286 + 10], 4);
    // The effect count follows the messages, at 286 + 278 = 564, so its place moves with the
    // number of messages.
    EXPECT_EQ(Be32(out, 564), 1u);
    EXPECT_EQ(out[568 + 4] << 8 | out[568 + 5], 2);
    EXPECT_EQ(Be32(out, 568 + 10), 2205u);
    // The tail starts after the one effect, at 568 + 26 = 594, and is packed: the drop time sits
    // at the odd offset 599.
    EXPECT_EQ(Be32(out, 594), 500u);
    EXPECT_EQ(out[598], 1);
    EXPECT_EQ(Be32(out, 599), 250u);
    EXPECT_EQ(out[603], 1);

    SoundSettings back;
    ASSERT_TRUE(ReadSoundObjectData(out.data(), out.size(), back));
    // Writing the settings again and comparing bytes covers the stored fields in one go, including
    // those without a check above.
    EXPECT_EQ(Written(back), out);
    EXPECT_EQ(back.dataVersion, 0x01000006u);
}

TEST(SoundObjectData, AStoredMuteReadsBackUnmuted) {
    SoundSettings s = Sample();
    s.playMuted = 1;
    Bytes out = Written(s);
    EXPECT_EQ(out[278], 1);
    SoundSettings back;
    // Set beforehand, so that the 0 expected below shows that reading clears the mute and does not
    // just leave it alone.
    back.playMuted = 1;
    ASSERT_TRUE(ReadSoundObjectData(out.data(), out.size(), back));
    EXPECT_EQ(back.playMuted, 0);
}

TEST(SoundObjectData, OlderRevisionsReadTheirOwnFields) {
    SoundSettings s = Sample();
    s.playNumber = kSoundPlayNumberForever;
    s.playForever = 0;

    // Revision 3 stored endless play as a play count.
    Bytes three = Revision(s, 3);
    ASSERT_EQ(three.size(), 294u + 278 + 26);
    SoundSettings back;
    ASSERT_TRUE(ReadSoundObjectData(three.data(), three.size(), back));
    EXPECT_EQ(back.dataVersion, 0x01000003u);
    // The special count turns into a count of 1 with playForever set, so the endless play is kept
    // in the newer field.
    EXPECT_EQ(back.playNumber, 1);
    EXPECT_EQ(back.playForever, 1);
    // Reading leaves the number as stored and the version at revision 3. Turning samples into
    // milliseconds is left to UpgradeSoundSettings.
    EXPECT_EQ(back.bufferSize, 500);

    // From revision 4 the count stands as stored.
    Bytes four = Revision(s, 4);
    SoundSettings fourBack;
    ASSERT_TRUE(ReadSoundObjectData(four.data(), four.size(), fourBack));
    EXPECT_EQ(fourBack.playNumber, kSoundPlayNumberForever);
    EXPECT_EQ(fourBack.playForever, 0);

    // Revision 0 holds no buffer size: the one the object has stands.
    s.bufferSize = 1234;
    s.messageDropTime = 77;
    Bytes zero = Revision(s, 0);
    ASSERT_EQ(zero.size(), 290u + 278 + 26);
    SoundSettings zeroBack;
    zeroBack.bufferSize = 500;
    ASSERT_TRUE(ReadSoundObjectData(zero.data(), zero.size(), zeroBack));
    EXPECT_EQ(zeroBack.bufferSize, 500);
    // The 77 was in the tail that revision 0 lacks. Unlike the buffer size, the drop time does not
    // keep a value from elsewhere and reads as 0.
    EXPECT_EQ(zeroBack.messageDropTime, 0);
    EXPECT_EQ(zeroBack.messages.size(), 1u);
    EXPECT_EQ(zeroBack.effects.size(), 1u);
}

TEST(SoundObjectData, OldRevisionsAreUpgradedOnceWithTheSoundsRate) {
    SoundSettings s = Sample();
    s.dataVersion = 0x01000002;
    s.playStart = 11025;
    s.bufferSize = 11025;     // samples before revision 6
    s.messageDropTime = 2205;
    UpgradeSoundSettings(s, 22050);
    EXPECT_EQ(s.dataVersion, 0x01000006u);
    // The old message time counts from the start of play. 11025 samples at 22050 Hz are 500 ms,
    // which is added to the 1500.
    EXPECT_EQ(s.messages[0].timeMs, 1500 + 500);
    EXPECT_EQ(s.bufferSize, 500);
    // 2205 samples * 1000 / 22050 = 100 ms.
    EXPECT_EQ(s.messageDropTime, 100);
    // The first call raised the version to revision 6, so the second must change nothing.
    // Otherwise the message time would move by another 500 ms.
    UpgradeSoundSettings(s, 22050);
    EXPECT_EQ(s.bufferSize, 500);
    EXPECT_EQ(s.messages[0].timeMs, 2000);

    SoundSettings five = Sample();
    five.dataVersion = 0x01000005;
    five.bufferSize = 22050;
    UpgradeSoundSettings(five, 0);  // no rate: 22050 Hz
    EXPECT_EQ(five.bufferSize, 1000);
    // At revision 5 only the units change. The message time stays at 1500, although playStart is
    // 22050 and would have added 1000.
    EXPECT_EQ(five.messages[0].timeMs, 1500);
}

TEST(SoundObjectData, DamagedOrUnknownSettingsAreSkippedWhole) {
    SoundSettings s = Sample();
    Bytes good = Written(s);
    Bytes hugeCount = good;
    // 278 * 0x0F0F0F10 is about 70 thousand million. A length worked out in 32 bits would lose its
    // top part and no longer show how far the list runs.
    SetBe32(hugeCount, 282, 0x0F0F0F10);  // 278 N past 32 bits
    Bytes countPastEnd = good;
    // Two messages would end at 286 + 2 * 278 = 842, past the 604 bytes of the block.
    SetBe32(countPastEnd, 282, 2);
    Bytes effectsPastEnd = good;
    SetBe32(effectsPastEnd, 564, 0xFFFFFFFF);
    Bytes revisionSeven = good;
    SetBe32(revisionSeven, 0, 0x01000007);
    Bytes otherVersion = good;
    SetBe32(otherVersion, 0, 0x02000006);
    struct {
        const char* what;
        Bytes data;
        // The length is kept apart from the data, so the cut cases pass a whole buffer and only
        // claim that less of it is available.
        size_t available;
    } cases[] = {
        {"message count past 32 bits", hugeCount, hugeCount.size()},
        {"message count past the block", countPastEnd, countPastEnd.size()},
        {"effect count past the block", effectsPastEnd, effectsPastEnd.size()},
        {"tail cut", good, good.size() - 1},
        {"shorter than the fixed part", good, 285},
        {"revision 7", revisionSeven, revisionSeven.size()},
        {"version 0x0200", otherVersion, otherVersion.size()},
    };
    for (const auto& c : cases) {
        // The object starts with values of its own, so a read that fails halfway and has already
        // stored something shows up in the comparison.
        SoundSettings held;
        held.playStart = 42;
        held.bufferSize = 500;
        Bytes before = Written(held);
        EXPECT_FALSE(ReadSoundObjectData(c.data.data(), c.available, held)) << c.what;
        EXPECT_EQ(Written(held), before) << c.what;
    }
    SoundSettings held;
    EXPECT_FALSE(ReadSoundObjectData(nullptr, 300, held));
}

Bytes Fixture(const char* name) {
    std::ifstream file(std::string(QRV_SOURCE_DIR) + "/tests/plugins/sounds/" + name, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An expectation only: a missing fixture is reported by name and the caller goes on with an
    // empty buffer.
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

TEST(SoundDataStream, TakesTheImageBehindItsVersionWord) {
    Bytes stream = {0x01, 0x00, 0x00, 0x00, 'R', 'I', 'F', 'F'};
    size_t imageSize = 0;
    const uint8_t* image = SoundStreamImage(stream.data(), stream.size(), &imageSize);
    // The result points into the stream itself and nothing is copied, so the stream must outlive
    // the image.
    ASSERT_EQ(image, stream.data() + 4);
    EXPECT_EQ(imageSize, 4u);
    // Four bytes are a version word with an empty image behind it. That is valid, so the pointer
    // is not null though the size is 0.
    EXPECT_NE(SoundStreamImage(stream.data(), 4, &imageSize), nullptr);
    EXPECT_EQ(imageSize, 0u);
    // Shorter than its version word, or of another version: nothing.
    EXPECT_EQ(SoundStreamImage(stream.data(), 3, &imageSize), nullptr);
    EXPECT_EQ(SoundStreamImage(stream.data(), 0, &imageSize), nullptr);
    EXPECT_EQ(SoundStreamImage(nullptr, 8, &imageSize), nullptr);
    // Changes the lowest byte of the version word, which shows that the whole word has to match
    // and not just its first bytes.
    stream[3] = 1;
    EXPECT_EQ(SoundStreamImage(stream.data(), stream.size(), &imageSize), nullptr);
}

TEST(SoundDataStream, StoresTheFileAsTheFileHasIt) {
    // Between them the fixtures need the byte swap, the sign flip and, for the WAVE file, no
    // conversion.
    for (const char* name : {"mono16_22050.aiff", "stereo8_22050.aiff", "stereo16_22050.aifc", "mono16_11025.wav"}) {
        Bytes file = Fixture(name);
        // Imported: kept in playable form.
        Bytes held = file;
        SoundSourceInfo info {};
        info.kind = kSoundSourceMemory;
        info.data = held.data();
        SoundRecord record {};
        ASSERT_TRUE(SoundLoadRecord(info, held.size(), record)) << name;
        if (record.kind[0] == 'A') {
            // If loading had left an AIFF image as it was, the comparison with the file below
            // would prove nothing about undoing the conversion.
            EXPECT_NE(held, file) << name;
        }

        // Written: the version, then the file's own bytes; the held image is
        // not touched.
        Bytes stream(held.size() + 4);
        Bytes heldBefore = held;
        // The record comes from loading this same image. The output needs four bytes more than the
        // image for the version word.
        WriteSoundDataStream(held.data(), held.size(), record, stream.data());
        EXPECT_EQ(held, heldBefore) << name;
        EXPECT_EQ(Be32(stream, 0), kSoundStreamVersion);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), stream.begin() + 4)) << name;

        // Read back and loaded again, then exported: the file exactly.
        size_t imageSize = 0;
        const uint8_t* image = SoundStreamImage(stream.data(), stream.size(), &imageSize);
        ASSERT_NE(image, nullptr);
        // Copied out because loading converts the samples in place and would otherwise change the
        // stream.
        Bytes reread(image, image + imageSize);
        SoundSourceInfo again {};
        again.kind = kSoundSourceMemory;
        again.data = reread.data();
        SoundRecord rereadRecord {};
        ASSERT_TRUE(SoundLoadRecord(again, reread.size(), rereadRecord)) << name;
        // Loading the written stream must give the same playable form as the import did, so saving
        // and reopening does not convert the samples twice.
        EXPECT_EQ(reread, held) << name;
        Bytes exported(reread.size() + 4);
        WriteSoundDataStream(reread.data(), reread.size(), rereadRecord, exported.data());
        EXPECT_EQ(Bytes(exported.begin() + 4, exported.end()), file) << name;
    }
}

}  // namespace
}  // namespace qrvsnd
