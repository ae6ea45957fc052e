// tests/platform/media/media_fixture.h: helpers of the media tests: a
// recorder of wave-output callbacks and PCM buffers to play.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/mmsystem/mmsystem.h"

namespace media_test {

// What one callback was told, and on which thread.
struct CallbackEvent {
    UINT message;
    DWORD_PTR instance;
    WAVEHDR* header;
    std::thread::id thread;
    uint64_t framesRendered;  // by the device when the callback ran
};

// Records every callback; pass &recorder as the instance data and
// &CallbackRecorder::Proc as the callback.
class CallbackRecorder {
public:
    static void Proc(HWAVEOUT hwo, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR);
    std::vector<CallbackEvent> Events();
    std::vector<WAVEHDR*> DoneHeaders();

private:
    std::mutex lock_;
    std::vector<CallbackEvent> events_;
};

// A 16-bit PCM buffer of frames and a header over it, prepared by hand.
struct Buffer16 {
    std::vector<int16_t> samples;
    WAVEHDR header{};
    explicit Buffer16(std::vector<int16_t> values, DWORD flags = 0, DWORD loops = 0);
};

PCMWAVEFORMAT PcmFormat(int channels, int bitsPerSample, DWORD rate);
// Opens device 0 with the recorder as callback; fails the test when it cannot.
HWAVEOUT OpenRecorded(CallbackRecorder& recorder, const PCMWAVEFORMAT& format);
// The left (0) or right (1) samples of a capture.
std::vector<int16_t> Channel(const std::vector<int16_t>& capture, int channel);
// `count` mono samples of constant value.
std::vector<int16_t> Constant(int16_t value, size_t count);
// 0, 1, 2, ... count - 1, plus `first`.
std::vector<int16_t> Ramp(int16_t first, size_t count);

// A fresh folder under the temporary directory, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Building RIFF WAVE files: a chunk (with its pad byte when odd), the 16
// bytes of a "fmt " chunk's content, and a whole file of the given chunks.
std::string Chunk(const char* id, const std::string& content);
std::string FormatContent(int channels, int bits, uint32_t rate, uint16_t tag = 1);
std::string RiffWave(const std::string& chunks);
// 16-bit samples as little-endian bytes.
std::string Bytes16(const std::vector<int16_t>& samples);
// A 440 Hz sine at 44100 Hz, amplitude 10000.
std::vector<int16_t> Tone440(size_t frames);

// A named pipe that a launched program writes into. It is opened for
// reading before the program starts; Read answers what the program wrote
// once it has closed its end (nothing when no writer came within a long
// limit, which only a broken launch reaches).
class Fifo {
public:
    explicit Fifo(const std::string& path);
    ~Fifo();
    const std::string& Path() const { return path_; }
    std::optional<std::string> Read();

private:
    std::string path_;
    int descriptor_ = -1;
};

// Sets or removes environment variables, bringing the old values back at
// the end of the test.
class ScopedEnvironment {
public:
    ~ScopedEnvironment();
    void Set(const char* name, const std::string& value);
    void Remove(const char* name);

private:
    void Save(const char* name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Writes an executable file.
void WriteProgram(const std::string& path, const std::string& content);

}  // namespace media_test
