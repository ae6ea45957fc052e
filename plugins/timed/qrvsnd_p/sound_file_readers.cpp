// plugins/timed/qrvsnd_p/sound_file_readers.cpp: the readers on a linked
// file, through the multimedia file services. The file is opened for
// reading and closed again before the answer.
#include <cstdio>

#include "platform/mmsystem/mmsystem.h"
#include "plugins/timed/qrvsnd_p/sound_bytes.h"

namespace qrvsnd {
namespace {

class FileBytes final : public SoundBytes {
public:
    explicit FileBytes(HMMIO file) : file_(file) {
        LONG end = mmioSeek(file_, 0, SEEK_END);
        length_ = end < 0 ? 0 : static_cast<uint64_t>(end);
    }
    bool Read(uint64_t offset, void* out, uint32_t count) override {
        if (offset > length_ || count > length_ - offset) return false;
        if (mmioSeek(file_, static_cast<LONG>(offset), SEEK_SET) != static_cast<LONG>(offset)) return false;
        return mmioRead(file_, static_cast<HPSTR>(out), static_cast<LONG>(count)) == static_cast<LONG>(count);
    }
    uint64_t Length() const override { return length_; }
    bool BoundedByForm() const override { return false; }

private:
    HMMIO file_;
    uint64_t length_ = 0;
};

int32_t ReadFile(SoundRecord& record, int32_t (*reader)(SoundBytes&, SoundRecord&)) {
    MMIOINFO info {};
    record.source.path[sizeof record.source.path - 1] = 0;
    HMMIO file = mmioOpen(record.source.path, &info, MMIO_READ);
    if (file == nullptr) return -11;
    int32_t answer;
    {
        FileBytes bytes(file);
        // Offsets are 32-bit: a longer file is not a sound file of ours.
        answer = bytes.Length() > INT32_MAX ? -1 : reader(bytes, record);
    }
    mmioClose(file, 0);
    return answer;
}

}  // namespace

int32_t ReadAiffFromFile(SoundRecord& record) { return ReadFile(record, ReadAiff); }
int32_t ReadWaveFromFile(SoundRecord& record) { return ReadFile(record, ReadWave); }

}  // namespace qrvsnd
