// The sound file readers on fixtures made by sox (sounds/README.md) and on
// small images built here, damaged ones among them. Every image is kept in a
// buffer of exactly its length, so a read past its end is a sanitizer fault.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugins/timed/qrvsnd_p/sound_readers.h"

namespace qrvsnd {
namespace {

using Bytes = std::vector<uint8_t>;

// The path is built from QRV_SOURCE_DIR, so finding a fixture does not depend on the directory the
// test is run from.
std::string FixturePath(const char* name) { return std::string(QRV_SOURCE_DIR) + "/tests/plugins/sounds/" + name; }

// A missing file reads as no bytes and fails the expectation, but the caller still gets the empty
// buffer. ASSERT macros cannot be used here, since they return void from the function.
Bytes Fixture(const char* name) {
    std::ifstream file(FixturePath(name), std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

// Overwrites four bytes in place, high byte first: the shifts run 24, 16, 8, 0, so 0x12345678
// becomes 12 34 56 78. The offset is not checked, so at + 3 must lie inside the buffer.
void Be32At(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// Takes exactly four characters and no terminator, so an id must be at least four long, padded
// with a space where needed, as in "fmt ".
void Append(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}
void AppendBe16(Bytes& b, uint16_t v) { b.push_back(static_cast<uint8_t>(v >> 8)); b.push_back(static_cast<uint8_t>(v)); }
void AppendBe32(Bytes& b, uint32_t v) { AppendBe16(b, static_cast<uint16_t>(v >> 16)); AppendBe16(b, static_cast<uint16_t>(v)); }
void AppendLe16(Bytes& b, uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); }
void AppendLe32(Bytes& b, uint32_t v) { AppendLe16(b, static_cast<uint16_t>(v)); AppendLe16(b, static_cast<uint16_t>(v >> 16)); }

// An AIFF image from its chunks, each already with id and size.
Bytes Form(const char* type, const std::vector<Bytes>& chunks) {
    // The size is written as 0 to hold its place and patched once the chunks are in. It leaves out
    // the first eight bytes, FORM and the size itself: with Comm(0) alone the image is 12 + 26 =
    // 38 bytes and the size 30.
    Bytes b;
    Append(b, "FORM");
    AppendBe32(b, 0);
    Append(b, type);
    for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
    Be32At(b, 4, static_cast<uint32_t>(b.size() - 8));
    return b;
}
Bytes Chunk(const char* id, const Bytes& content) {
    Bytes b;
    Append(b, id);
    AppendBe32(b, static_cast<uint32_t>(content.size()));
    b.insert(b.end(), content.begin(), content.end());
    // Chunks start on even offsets, so odd content gets a pad byte that the size field does not
    // count. Without it a reader would look for the next id one byte too far.
    if (content.size() & 1) b.push_back(0);
    return b;
}
// COMM of an 8-bit mono sound at 22050 Hz, with the AIFF-C type when given.
Bytes Comm(uint32_t frames, const char* compression = nullptr, uint16_t channels = 1) {
    Bytes c;
    AppendBe16(c, channels);
    AppendBe32(c, frames);
    AppendBe16(c, 8);
    // The rate is an 80-bit extended float. Exponent 0x400D less the bias 0x3FFF is 14, and the
    // mantissa's top word 0xAC44 is 44100 with 15 bits below the point, so the value is 44100 / 2
    // = 22050.
    AppendBe16(c, 0x400D);
    AppendBe16(c, 0xAC44);
    // The low six mantissa bytes fill the rate up to ten, which makes the plain COMM content 18
    // bytes and the whole chunk 26.
    for (int i = 0; i < 6; ++i) c.push_back(0);
    if (compression != nullptr) Append(c, compression);
    return Chunk("COMM", c);
}
// The content opens with two words, the offset to the first sample and a block size of 0. The
// samples therefore start 16 bytes after the chunk's id when the offset is 0.
Bytes Ssnd(uint32_t offset, const Bytes& samples) {
    Bytes c;
    AppendBe32(c, offset);
    AppendBe32(c, 0);
    c.insert(c.end(), samples.begin(), samples.end());
    return Chunk("SSND", c);
}
Bytes Fver(uint32_t stamp) {
    Bytes c;
    AppendBe32(c, stamp);
    return Chunk("FVER", c);
}

// A WAVE image: "fmt " of PCM 8-bit mono at rate, then the chunks.
Bytes Riff(uint32_t rate, const std::vector<Bytes>& chunks, uint16_t formatTag = 1) {
    // The chunks passed in begin at byte 36: 12 for RIFF, size and WAVE, then 8 of "fmt " header
    // and 16 of content.
    Bytes b;
    Append(b, "RIFF");
    AppendLe32(b, 0);
    Append(b, "WAVE");
    Append(b, "fmt ");
    AppendLe32(b, 16);
    AppendLe16(b, formatTag);
    AppendLe16(b, 1);
    AppendLe32(b, rate);
    // Bytes per second equal the rate because a frame of 8-bit mono is one byte.
    AppendLe32(b, rate);
    AppendLe16(b, 1);
    AppendLe16(b, 8);
    for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
    uint32_t size = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return b;
}
// The size is given apart from the content so that a test can declare more bytes than follow. No
// pad byte is added for odd content, so a chunk of odd length belongs last.
Bytes LeChunk(const char* id, uint32_t size, const Bytes& content) {
    Bytes b;
    Append(b, id);
    AppendLe32(b, size);
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

// Loads an image held in a buffer of its own length.
struct Loaded {
    // When this is false the record holds nothing to rely on, so tests check it before looking at
    // the other fields.
    bool accepted;
    SoundRecord record;
    Bytes image;
};
Loaded LoadImage(const Bytes& source) {
    // The source is copied because loading rewrites AIFF samples in place. Callers can then
    // compare the untouched source with the loaded image.
    Loaded out {false, {}, source};
    SoundSourceInfo info {};
    info.kind = kSoundSourceMemory;
    info.data = out.image.data();
    out.accepted = SoundLoadRecord(info, out.image.size(), out.record);
    // The frame count has to come back in the caller's info and in the record's own source, both
    // agreeing with record.frames.
    if (out.accepted) {
        EXPECT_EQ(info.frameCount, out.record.frames);
        EXPECT_EQ(out.record.source.frameCount, out.record.frames);
    }
    return out;
}

struct FixtureCase {
    const char* name;
    const char* kind;
    // The cases below show the codes in use: 1 for 11025 Hz, 2 for 22050 and 4 for 44100. Formats
    // are 1 for 8-bit mono, 2 for 8-bit stereo, 4 for 16-bit mono and 8 for 16-bit stereo.
    uint32_t rateCode;
    uint32_t formatCode;
    uint32_t frameBytes;
    uint32_t frames;
};

TEST(SoundReaders, DescribeSoundsMadeByACommonEncoder) {
    const FixtureCase cases[] = {
        {"stereo8_22050.aiff", "AIF", 2, 2, 2, 220},
        {"mono16_22050.aiff", "AIF", 2, 4, 2, 220},
        {"mono8_22006.aiff", "AIF", 2, 1, 1, 220},  // 0.2 % below 22050 Hz
        {"stereo16_22050.aifc", "AIF", 2, 8, 4, 220},
        {"mono16_11025.wav", "WAV", 1, 4, 2, 110},
        {"mono8_8000.wav", "WAV", 4, 1, 1, 80},     // played as 44100 Hz
        {"stereo8_22050.wav", "WAV", 2, 2, 2, 220},
    };
    for (const FixtureCase& c : cases) {
        Bytes file = Fixture(c.name);
        Loaded loaded = LoadImage(file);
        // A refused fixture ends the whole test here, as the fields compared below would mean
        // nothing.
        ASSERT_TRUE(loaded.accepted) << c.name;
        const SoundRecord& r = loaded.record;
        EXPECT_STREQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.source.rateCode, c.rateCode) << c.name;
        EXPECT_EQ(r.source.formatCode, c.formatCode) << c.name;
        EXPECT_EQ(r.frameBytes, c.frameBytes) << c.name;
        EXPECT_EQ(r.frames, c.frames) << c.name;
        // Samples run to the end of these files.
        EXPECT_EQ(r.dataOffset + r.frames * r.frameBytes, file.size()) << c.name;
    }
}

TEST(SoundReaders, MakeAiffSamplesPlayableAndLeaveWaveOnesAlone) {
    Bytes stereo8 = Fixture("stereo8_22050.aiff");
    Loaded eight = LoadImage(stereo8);
    ASSERT_TRUE(eight.accepted);
    uint32_t at = eight.record.dataOffset;
    // AIFF holds 8-bit samples signed and playback wants them unsigned, as WAVE has them. Flipping
    // the top bit converts either way: silence 0x00 becomes 0x80.
    EXPECT_EQ(eight.image[at], stereo8[at] ^ 0x80);
    // The last byte shows that the conversion reaches the end, and the comparison after it that
    // the headers before the samples keep their bytes.
    EXPECT_EQ(eight.image.back(), stereo8.back() ^ 0x80);
    EXPECT_TRUE(std::equal(stereo8.begin(), stereo8.begin() + at, eight.image.begin()));

    Bytes mono16 = Fixture("mono16_22050.aiff");
    Loaded sixteen = LoadImage(mono16);
    ASSERT_TRUE(sixteen.accepted);
    // Two bytes on is the second 16-bit sample. Its bytes must be swapped, from AIFF's high byte
    // first to low byte first.
    at = sixteen.record.dataOffset + 2;
    EXPECT_EQ(sixteen.image[at], mono16[at + 1]);
    EXPECT_EQ(sixteen.image[at + 1], mono16[at]);

    Bytes wave = Fixture("stereo8_22050.wav");
    EXPECT_EQ(LoadImage(wave).image, wave);
}

TEST(SoundReaders, RefuseRatesAndFormatsTheyCannotPlay) {
    Bytes fast = Fixture("mono8_22006.aiff");
    // 47628 Hz, 8 % above 44100.
    fast[0x3E] = 0x40;
    fast[0x3F] = 0x0E;
    // With exponent 0x400E the mantissa's top word is the rate in whole Hz, so 0xBA0C is 47628.
    fast[0x40] = 0xBA;
    fast[0x41] = 0x0C;
    Bytes adpcm = Fixture("mono8_8000.wav");
    // Byte 20 is the low byte of the format tag, the first field after the 12-byte RIFF header and
    // the 8-byte "fmt " header.
    adpcm[20] = 2;
    // One sample byte is less than a three-channel frame, but missing samples alone do not get a
    // sound refused, so it is the channel count that must do it.
    Bytes threeChannels = Form("AIFF", {Comm(1, nullptr, 3), Ssnd(0, {1})});
    const std::pair<const char*, Bytes> refused[] = {
        {"AIFF at 8000 Hz", Fixture("mono8_8000.aiff")},
        {"AIFF 8 % above 44100 Hz", fast},
        {"WAVE of wFormatTag 2", adpcm},
        {"three channels", threeChannels},
    };
    for (const auto& [what, image] : refused) EXPECT_FALSE(LoadImage(image).accepted) << what;
}

TEST(SoundReaders, AiffRateCodeTakesFivePercentEitherSide) {
    // Both calls pass the mantissa of 44100. Exponent 0x400C is two below 0x400E, which divides by
    // four and gives 11025.
    EXPECT_EQ(AiffRateCode(0x400E, 0xAC44), 4u);
    EXPECT_EQ(AiffRateCode(0x400C, 0xAC44), 1u);
    // The percentage is a whole number, truncated: 11686 Hz is 5.99 % above
    // 11025 and taken, 11687 Hz is 6.00 % and not.
    EXPECT_EQ(AiffRateCode(0x400C, 11686 << 2), 1u);
    // The shift by 2 makes up for exponent 0x400C: 11687 << 2 is 46748, which still fits in 16
    // bits and reads as 46748 / 4 Hz.
    EXPECT_EQ(AiffRateCode(0x400C, 11687 << 2), 0u);
    EXPECT_EQ(AiffRateCode(0x400E, 41896), 4u);       // 5 % below 44100
    // Exponent 0x3FFE stands for a value just under 1 Hz, and 0x400F below for 88200 Hz, twice the
    // highest rate. Both get 0, the answer for a rate with no code.
    EXPECT_EQ(AiffRateCode(0x3FFE, 0xFFFF), 0u);
    EXPECT_EQ(AiffRateCode(0x400F, 0xAC44), 0u);
}

TEST(SoundReaders, AiffCNeedsNoCompressionAndTheFirstVersionStamp) {
    // Sixteen samples match the Comm(16) used in the table, so the refused images that hold an
    // SSND are not short of sound.
    Bytes samples(16, 7);
    struct {
        const char* what;
        Bytes image;
        bool accepted;
    } cases[] = {
        {"AIFF-C NONE with FVER", Form("AIFC", {Fver(0xA2805140), Comm(16, "NONE"), Ssnd(0, samples)}), true},
        {"FVER after COMM", Form("AIFC", {Comm(16, "NONE"), Ssnd(0, samples), Fver(0xA2805140)}), true},
        {"another compression", Form("AIFC", {Fver(0xA2805140), Comm(16, "ACE2"), Ssnd(0, samples)}), false},
        {"another stamp", Form("AIFC", {Fver(0xA2805141), Comm(16, "NONE"), Ssnd(0, samples)}), false},
        {"no FVER", Form("AIFC", {Comm(16, "NONE"), Ssnd(0, samples)}), false},
        {"two FVER", Form("AIFC", {Fver(0xA2805140), Fver(0xA2805140), Comm(16, "NONE"), Ssnd(0, samples)}), false},
        {"AIFF with FVER", Form("AIFF", {Fver(0xA2805140), Comm(16), Ssnd(0, samples)}), false},
        {"AIFF with no SSND and no frames", Form("AIFF", {Comm(0)}), true},
        {"AIFF with frames and no SSND", Form("AIFF", {Comm(16)}), false},
        {"SSND before COMM", Form("AIFF", {Ssnd(0, samples), Comm(16)}), true},
        {"two COMM", Form("AIFF", {Comm(16), Comm(16), Ssnd(0, samples)}), false},
        {"another form type", Form("AIFX", {Comm(16), Ssnd(0, samples)}), false},
    };
    for (const auto& c : cases) {
        Loaded loaded = LoadImage(c.image);
        EXPECT_EQ(loaded.accepted, c.accepted) << c.what;
        // An accepted AIFF-C image reports the same kind as a plain AIFF one.
        if (loaded.accepted) {
            EXPECT_STREQ(loaded.record.kind, "AIF") << c.what;
        }
    }
    // The table does not hold a frame count, so the image without SSND is loaded again to see that
    // it is accepted as an empty sound.
    Loaded empty = LoadImage(Form("AIFF", {Comm(0)}));
    EXPECT_EQ(empty.record.frames, 0u);
}

TEST(SoundReaders, WaveNeedsFmtFirstAndSkipsChunksBeforeData) {
    Bytes samples(10, 0x80);
    Bytes list = LeChunk("LIST", 4, {'I', 'N', 'F', 'O'});
    Bytes fact = LeChunk("fact", 4, {10, 0, 0, 0});
    Loaded between = LoadImage(Riff(22050, {list, fact, LeChunk("data", 10, samples)}));
    ASSERT_TRUE(between.accepted);
    EXPECT_STREQ(between.record.kind, "WAV");
    EXPECT_EQ(between.record.frames, 10u);
    // 36 bytes up to the end of "fmt ", 12 each for LIST and fact, and 8 for the data header put
    // the first sample at 68.
    EXPECT_EQ(between.record.dataOffset, 36u + 12 + 12 + 8);

    Bytes listFirst = Riff(22050, {LeChunk("data", 10, samples)});
    // Offset 12 is right behind WAVE, so LIST now stands where "fmt " has to be.
    listFirst.insert(listFirst.begin() + 12, list.begin(), list.end());
    EXPECT_FALSE(LoadImage(listFirst).accepted);
    // A WAVE with no data chunk is refused, unlike the AIFF with no SSND and a frame count of 0.
    EXPECT_FALSE(LoadImage(Riff(22050, {list})).accepted);
    // WAVE rates do not get the AIFF tolerance: 22000 Hz is within 1 % of 22050 and still gets
    // code 4, as 8000 Hz does.
    Bytes rate = Riff(22000, {LeChunk("data", 10, samples)});
    EXPECT_EQ(LoadImage(rate).record.source.rateCode, 4u);
}

TEST(SoundReaders, HonourTheSsndOffset) {
    // Four bytes of padding before the samples are not sound.
    Bytes image = Form("AIFF", {Comm(4), Ssnd(4, {0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 4})});
    Loaded loaded = LoadImage(image);
    ASSERT_TRUE(loaded.accepted);
    // FORM header 12, COMM 26, SSND header 8, its offset and block size 8, then the 4 bytes of
    // padding: 58.
    EXPECT_EQ(loaded.record.dataOffset, 12u + 26 + 8 + 8 + 4);
    EXPECT_EQ(loaded.record.frames, 4u);
    EXPECT_EQ(loaded.image[loaded.record.dataOffset], 1 ^ 0x80);
    // The padding keeps its value, so the sign conversion starts at dataOffset and not at the
    // start of the chunk's content.
    EXPECT_EQ(loaded.image[loaded.record.dataOffset - 1], 0xEE);
    // An offset past the chunk leaves nothing to play.
    Loaded past = LoadImage(Form("AIFF", {Comm(4), Ssnd(0x7FFFFFF0, {1, 2, 3, 4})}));
    ASSERT_TRUE(past.accepted);
    EXPECT_EQ(past.record.frames, 0u);
    // Even with no frames the offset must stay inside the image, so that a caller may form a
    // pointer from it.
    EXPECT_LE(past.record.dataOffset, past.image.size());
}

TEST(SoundReaders, AShortSoundPlaysWhatItHolds) {
    // Frames and data sizes larger than the bytes present, and cut files.
    Bytes aiffLong = Form("AIFF", {Comm(1000), Ssnd(0, {1, 2, 3, 4, 5, 6})});
    Bytes wave = Fixture("stereo8_22050.wav");
    // 101 bytes are 50 stereo frames and one byte of another. The frame cut in half does not
    // count, so 51 are lost.
    Bytes waveCut(wave.begin(), wave.end() - 101);
    // The samples start at 44, and 44 + 0xFFFFFFF0 wraps to 28 in 32 bits. An end worked out that
    // way would lie before the start.
    Bytes waveHuge = Riff(11025, {LeChunk("data", 0xFFFFFFF0, {1, 2, 3})});
    Bytes aiff = Fixture("mono16_22050.aiff");
    // Nine bytes take four whole 16-bit samples and half of a fifth, hence 220 - 5.
    Bytes aiffCut(aiff.begin(), aiff.end() - 9);
    struct {
        const char* what;
        Bytes image;
        uint32_t frames;
    } cases[] = {
        {"AIFF counting more frames than its SSND", aiffLong, 6},
        {"WAVE cut inside its samples", waveCut, 220 - 51},
        {"WAVE data size past the end", waveHuge, 3},
        {"16-bit AIFF cut inside its samples", aiffCut, 220 - 5},
    };
    for (const auto& c : cases) {
        Loaded loaded = LoadImage(c.image);
        ASSERT_TRUE(loaded.accepted) << c.what;
        EXPECT_EQ(loaded.record.frames, c.frames) << c.what;
        // The product is widened to 64 bits first. In 32 bits a damaged frame count could wrap to
        // a small number and pass.
        EXPECT_LE(loaded.record.dataOffset + uint64_t {loaded.record.frames} * loaded.record.frameBytes,
                  c.image.size())
            << c.what;
    }
}

TEST(SoundReaders, RefuseImagesCutOrDamagedInTheirChunks) {
    Bytes aiff = Fixture("stereo8_22050.aiff");
    Bytes wave = Fixture("mono8_8000.wav");
    Bytes formTooLong = Form("AIFF", {Comm(4)});
    formTooLong[13] = 'X';  // not COMM: the walk runs to the FORM size
    Be32At(formTooLong, 4, 0xFFFFFFF0);
    Bytes chunkTooLong = Form("AIFF", {Chunk("COMT", {0, 0}), Comm(4), Ssnd(0, {1, 2, 3, 4})});
    // Offset 16 is the size of COMT, behind the 12-byte FORM header and the chunk's id. The COMM
    // and SSND after it are intact, but a walk that believes the size cannot reach them.
    Be32At(chunkTooLong, 16, 0x7FFFFFFF);
    // The cuts fall inside the structure the readers need, not inside the samples. That is why
    // they are refused, where a file cut in its samples still plays.
    struct {
        const char* what;
        Bytes image;
    } cases[] = {
        {"empty", {}},
        {"FORM alone", Bytes(aiff.begin(), aiff.begin() + 4)},
        // COMM's header at 0x2E, SSND's at 0x48, its offset and block size at 0x50.
        {"AIFF cut inside its COMM header", Bytes(aiff.begin(), aiff.begin() + 0x2E + 5)},
        {"AIFF cut inside COMM", Bytes(aiff.begin(), aiff.begin() + 0x36 + 10)},
        {"AIFF cut inside the SSND header", Bytes(aiff.begin(), aiff.begin() + 0x48 + 6)},
        {"AIFF cut inside the SSND offset", Bytes(aiff.begin(), aiff.begin() + 0x50 + 6)},
        {"FORM size past the end", formTooLong},
        {"chunk size past the end", chunkTooLong},
        {"WAVE cut inside fmt", Bytes(wave.begin(), wave.begin() + 30)},
        {"WAVE cut inside the data header", Bytes(wave.begin(), wave.begin() + 40)},
        // RIFF, size 0x7FFFFFFF, WAVE, "fmt " of 0xFFFFFFF0 bytes, PCM mono 8 bits.
        {"fmt size past the end",
         {0x52, 0x49, 0x46, 0x46, 0xFF, 0xFF, 0xFF, 0x7F, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74, 0x20, 0xF0, 0xFF,
          0xFF, 0xFF, 0x01, 0x00, 0x01, 0x00, 0x11, 0x2B, 0x00, 0x00, 0x11, 0x2B, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00}},
    };
    for (const auto& c : cases) EXPECT_FALSE(LoadImage(c.image).accepted) << c.what;
}

TEST(SoundReaders, ReadALinkedFileAsTheyReadItsImage) {
    for (const char* name : {"stereo16_22050.aifc", "mono16_11025.wav"}) {
        Bytes file = Fixture(name);
        Loaded memory = LoadImage(file);
        SoundSourceInfo info {};
        info.kind = kSoundSourceFile;
        std::string path = FixturePath(name);
        // The zeroed info and the limit of one less than the array keep the path terminated.
        std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
        SoundRecord record {};
        // The length is passed as 0 because a linked file has no image in memory. The results must
        // still match those from the image.
        ASSERT_TRUE(SoundLoadRecord(info, 0, record)) << name;
        EXPECT_STREQ(record.kind, memory.record.kind) << name;
        EXPECT_EQ(record.frames, memory.record.frames) << name;
        EXPECT_EQ(record.dataOffset, memory.record.dataOffset) << name;
        EXPECT_EQ(info.rateCode, memory.record.source.rateCode) << name;
        EXPECT_EQ(info.formatCode, memory.record.source.formatCode) << name;
    }
    SoundRecord missing {};
    std::strcpy(missing.source.path, "/nonexistent/sound.aiff");
    // A file that cannot be opened gives -11. One that opens but is not playable by the reader
    // called gives -1, as below.
    EXPECT_EQ(ReadAiffFromFile(missing), -11);
    SoundRecord wrong {};
    std::string path = FixturePath("mono8_8000.aiff");
    std::strncpy(wrong.source.path, path.c_str(), sizeof wrong.source.path - 1);
    EXPECT_EQ(ReadAiffFromFile(wrong), -1);
    // The same AIFF file is given to the WAVE reader, which must turn it down as well.
    EXPECT_EQ(ReadWaveFromFile(wrong), -1);
}

}  // namespace
}  // namespace qrvsnd
