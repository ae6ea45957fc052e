// tests/platform/media/mmio_test.cpp: multimedia files: reading, seeking and
// the RIFF chunks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/mmsystem/mmsystem.h"
#include "tests/platform/media/media_fixture.h"

using namespace media_test;

namespace {

// Exercises the mmio functions on small files the tests write themselves: plain reading and
// seeking, DOS paths, refusals, and the walk through RIFF chunks. Counting gives the byte at
// offset i the value i, so a byte that was read tells where it came from. In the chunk tests the
// file position is state shared by successive calls: a search starts where the last call left it,
// and its parent chunk sets the limit, so the order of seeks, descents and ascents matters.
std::string Counting(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += static_cast<char>(i);
    }
    return bytes;
}

HMMIO OpenForReading(const std::string& path) {
    // mmioOpen takes a writable string, hence the cast.
    return mmioOpen(const_cast<LPSTR>(path.c_str()), nullptr, MMIO_READ);
}

}  // namespace

TEST(Mmio, ReadsAndSeeksFromTheStartTheCurrentPlaceAndTheEnd) {
    TempFolder folder;
    WriteBytes(folder.File("bytes.bin"), Counting(100));
    HMMIO file = OpenForReading(folder.File("bytes.bin"));
    ASSERT_NE(file, nullptr);
    char buffer[32];
    ASSERT_EQ(mmioRead(file, buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), Counting(10));
    // The read left the position at 10, so 5 further is 15, and the next byte read must have the
    // value 15.
    EXPECT_EQ(mmioSeek(file, 5, SEEK_CUR), 15);
    ASSERT_EQ(mmioRead(file, buffer, 5), 5);
    EXPECT_EQ(buffer[0], 15);
    EXPECT_EQ(mmioSeek(file, 40, SEEK_SET), 40);
    // Seeking by 0 from the current place only asks for the position; later checks use it the same
    // way.
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), 40);
    EXPECT_EQ(mmioSeek(file, -10, SEEK_END), 90);
    // Only 10 bytes remain after offset 90, so a request for 20 is cut short and ends with the
    // byte 99.
    EXPECT_EQ(mmioRead(file, buffer, 20), 10);
    EXPECT_EQ(buffer[9], 99);
    // At the end of the file a read answers 0, which differs from the -1 of an error.
    EXPECT_EQ(mmioRead(file, buffer, 20), 0);
    // Places before the start, an unknown origin and a negative count are all refused with -1.
    EXPECT_EQ(mmioSeek(file, -1, SEEK_SET), -1);
    EXPECT_EQ(mmioSeek(file, -200, SEEK_END), -1);
    EXPECT_EQ(mmioSeek(file, 0, 7), -1);
    EXPECT_EQ(mmioRead(file, buffer, -1), -1);
    EXPECT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
    // A closed handle must be recognised as such by close, read and seek alike.
    EXPECT_EQ(mmioClose(file, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioRead(file, buffer, 1), -1);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_SET), -1);
}

TEST(Mmio, OpensADosPathWhateverTheCaseOfItsNames) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("Sounds"));
    WriteBytes(folder.File("Sounds/Tone.wav"), "RIFF");
    ScopedEnvironment environment;
    environment.Set("QRV_DRIVES", "C=/;Q=" + folder.Path());
    // Neither name has the case it has on disk, Sounds/Tone.wav, so the lookup has to ignore case.
    HMMIO file = mmioOpen(const_cast<LPSTR>("Q:\\SOUNDS\\TONE.WAV"), nullptr, MMIO_READ);
    ASSERT_NE(file, nullptr);
    char bytes[4];
    EXPECT_EQ(mmioRead(file, bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "RIFF");
    mmioClose(file, 0);
    MMIOINFO info{};
    // No drive M is configured; the null handle carries no reason, so that comes back in
    // wErrorRet.
    EXPECT_EQ(mmioOpen(const_cast<LPSTR>("M:\\TONE.WAV"), &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
}

TEST(Mmio, RefusesWhatCannotBeReadAndSaysWhy) {
    TempFolder folder;
    WriteBytes(folder.File("there.bin"), "x");
    struct Row {
        const char* name;
        std::string path;
        DWORD flags;
        UINT error;
    };
    // The last two rows name a file that exists, so it is their flags that are refused.
    const Row rows[] = {
        {"missing file", folder.File("missing.bin"), MMIO_READ, MMIOERR_FILENOTFOUND},
        {"a folder", folder.Path(), MMIO_READ, MMIOERR_FILENOTFOUND},
        {"writing", folder.File("there.bin"), 0x00000001, MMSYSERR_INVALFLAG},
        {"creating", folder.File("there.bin"), 0x00001000, MMSYSERR_INVALFLAG},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MMIOINFO info{};
        EXPECT_EQ(mmioOpen(const_cast<LPSTR>(row.path.c_str()), &info, row.flags), nullptr);
        EXPECT_EQ(info.wErrorRet, row.error);
    }
    MMIOINFO info{};
    // Buffering and sharing flags beside MMIO_READ do not stop the file from opening.
    HMMIO file = mmioOpen(const_cast<LPSTR>(folder.File("there.bin").c_str()), &info,
                          MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(info.wErrorRet, 0u);
    mmioClose(file, 0);
}

TEST(Mmio, DescendsIntoChunksAndAscendsPastTheirPadByte) {
    TempFolder folder;
    // The list's size of 8 covers its type INFO and the four bytes after it. The size is built
    // with an explicit length because its zero bytes would otherwise end the string.
    const std::string list = "LIST" + std::string("\x08\x00\x00\x00", 4) + "INFOabcd";
    // The odd-sized chunk comes with a pad byte before the next one.
    const std::string chunks = Chunk("odd!", "xyz") + list + Chunk("fmt ", FormatContent(1, 8, 11025)) +
                               Chunk("data", "12345");
    WriteBytes(folder.File("chunks.wav"), RiffWave(chunks));
    HMMIO file = OpenForReading(folder.File("chunks.wav"));
    ASSERT_NE(file, nullptr);

    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    // The four chunks take 12, 16, 24 and 14 bytes with headers and padding, 66 in all, so the
    // form's size is 70.
    EXPECT_EQ(riff.cksize, 4 + chunks.size());
    // The data offset lies just after the id and size, at the form type; the first chunk starts at
    // 12.
    EXPECT_EQ(riff.dwDataOffset, 8u);

    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(file, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(data.cksize, 5u);
    // The last 6 bytes are the five of content and one of padding, so the content starts at 12 +
    // 66 - 6 = 72.
    EXPECT_EQ(data.dwDataOffset, 12 + chunks.size() - 6);
    char content[5];
    ASSERT_EQ(mmioRead(file, content, 5), 5);
    EXPECT_EQ(std::string(content, 5), "12345");
    ASSERT_EQ(mmioAscend(file, &data, 0), MMSYSERR_NOERROR);
    // Ascending from the content's end at 77 must also skip the pad byte and reach 78, the end of
    // the file.
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), static_cast<LONG>(12 + chunks.size()));
    MMCKINFO next{};
    // The position is now the parent's end, so there is nothing left to enter.
    EXPECT_EQ(mmioDescend(file, &next, &riff, 0), MMIOERR_CHUNKNOTFOUND);

    // From the start of the form again: the next chunk, then the list by type.
    ASSERT_EQ(mmioSeek(file, 12, SEEK_SET), 12);
    // Without a search flag the next chunk is entered whatever its id.
    ASSERT_EQ(mmioDescend(file, &next, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(next.ckid, mmioFOURCC('o', 'd', 'd', '!'));
    EXPECT_EQ(next.cksize, 3u);
    ASSERT_EQ(mmioAscend(file, &next, 0), MMSYSERR_NOERROR);
    // The form header's 12 bytes, the chunk's header of 8, then three bytes of content and one of
    // padding: 24.
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), 12 + 8 + 4);
    MMCKINFO info{};
    info.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    ASSERT_EQ(mmioDescend(file, &info, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
    EXPECT_EQ(info.ckid, FOURCC_LIST);
    // Entering a list leaves the position after its type, four bytes past the data offset.
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), static_cast<LONG>(info.dwDataOffset + 4));
    MMCKINFO absent{};
    absent.ckid = mmioFOURCC('c', 'u', 'e', ' ');
    // Back to the first chunk, so that the search passes over all four before it gives up.
    ASSERT_EQ(mmioSeek(file, 12, SEEK_SET), 12);
    EXPECT_EQ(mmioDescend(file, &absent, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    mmioClose(file, 0);
}

TEST(Mmio, FindsNoChunkInAHeaderCutShortOrPastItsParent) {
    TempFolder folder;
    struct Row {
        const char* name;
        std::string bytes;
        bool hasForm;
    };
    // The first row has 6 of a chunk header's 8 bytes. The second has an intact chunk followed by
    // one claiming 0x7FFFFFFF bytes. The third ends after two of the form type's four bytes.
    const Row rows[] = {
        {"cut inside a chunk header", RiffWave(std::string("fmt \x10\x00", 6)), true},
        {"a size that runs past the parent",
         RiffWave(Chunk("abcd", "12") + "data" + std::string("\xFF\xFF\xFF\x7F", 4)), true},
        {"cut inside the form type", std::string("RIFF\x04\x00\x00\x00WA", 10), false},
        {"empty", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(folder.File("cut.wav"), row.bytes);
        HMMIO file = OpenForReading(folder.File("cut.wav"));
        ASSERT_NE(file, nullptr);
        MMCKINFO riff{};
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        const MMRESULT form = mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF);
        // Where the form itself is intact, the search inside it must fail; otherwise the first
        // descent already does.
        if (row.hasForm) {
            ASSERT_EQ(form, MMSYSERR_NOERROR);
            MMCKINFO wanted{};
            // No row contains this id, so the search has to go on until it meets the damaged
            // header.
            wanted.ckid = mmioFOURCC('z', 'z', 'z', 'z');
            EXPECT_EQ(mmioDescend(file, &wanted, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
        } else {
            EXPECT_EQ(form, MMIOERR_CHUNKNOTFOUND);
        }
        mmioClose(file, 0);
    }
}
