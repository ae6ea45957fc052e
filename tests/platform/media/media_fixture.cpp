// tests/platform/media/media_fixture.cpp: helpers of the media tests.
#include "tests/platform/media/media_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backend/audio.h"

namespace media_test {

// Gives the media tests their tools: a recorder for wave-output callbacks, sample buffers and
// formats, builders for WAVE files, and guards for folders, pipes and environment variables. The
// expected WAVE bytes are put together here from little-endian pieces, with Chunk and
// FormatContent feeding RiffWave. The recorder takes its events under a lock, since callbacks may
// come from another thread than the one that reads them. Setup failures are mostly reported with
// EXPECT, so a helper carries on and its caller must check what it got.
void CallbackRecorder::Proc(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                            DWORD_PTR) {
    // Proc is static, so the recorder has to travel as the instance data that OpenRecorded passes.
    auto* self = reinterpret_cast<CallbackRecorder*>(instance);
    std::lock_guard<std::mutex> hold(self->lock_);
    self->events_.push_back({message, instance, reinterpret_cast<WAVEHDR*>(param1),
                             std::this_thread::get_id(), backend::HeadlessAudioFramesRendered()});
}

// Answers a copy made under the lock, so a caller can walk it while further callbacks arrive.
std::vector<CallbackEvent> CallbackRecorder::Events() {
    std::lock_guard<std::mutex> hold(lock_);
    return events_;
}

// Keeps the order in which buffers finished; a header finished twice is listed twice.
std::vector<WAVEHDR*> CallbackRecorder::DoneHeaders() {
    std::vector<WAVEHDR*> done;
    for (const CallbackEvent& event : Events()) {
        if (event.message == WOM_DONE) {
            done.push_back(event.header);
        }
    }
    return done;
}

Buffer16::Buffer16(std::vector<int16_t> values, DWORD flags, DWORD loops)
    : samples(std::move(values)) {
    // The header points into samples, so the vector must not grow, and a copied Buffer16 would
    // still point at the original's data.
    header.lpData = reinterpret_cast<LPSTR>(samples.data());
    header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof(int16_t));
    header.dwFlags = WHDR_PREPARED | flags;
    header.dwLoops = loops;
}

PCMWAVEFORMAT PcmFormat(int channels, int bitsPerSample, DWORD rate) {
    PCMWAVEFORMAT format{};
    format.wf.wFormatTag = WAVE_FORMAT_PCM;
    format.wf.nChannels = static_cast<WORD>(channels);
    format.wf.nSamplesPerSec = rate;
    // One mono 16-bit frame is 1 * 16 / 8 = 2 bytes, which at 44100 Hz gives 88200 bytes a second.
    format.wf.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
    format.wf.nAvgBytesPerSec = rate * format.wf.nBlockAlign;
    format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    return format;
}

HWAVEOUT OpenRecorded(CallbackRecorder& recorder, const PCMWAVEFORMAT& format) {
    // Stays null if the open fails without setting it, which callers can assert on.
    HWAVEOUT handle = nullptr;
    EXPECT_EQ(waveOutOpen(&handle, 0, &format.wf, reinterpret_cast<DWORD_PTR>(&CallbackRecorder::Proc),
                          reinterpret_cast<DWORD_PTR>(&recorder), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    return handle;
}

std::vector<int16_t> Channel(const std::vector<int16_t>& capture, int channel) {
    std::vector<int16_t> samples;
    // A capture interleaves left and right, so one channel is every second sample from its own
    // offset.
    for (size_t i = static_cast<size_t>(channel); i < capture.size(); i += 2) {
        samples.push_back(capture[i]);
    }
    return samples;
}

std::vector<int16_t> Constant(int16_t value, size_t count) { return std::vector<int16_t>(count, value); }

std::vector<int16_t> Ramp(int16_t first, size_t count) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<int16_t>(first + static_cast<int16_t>(i));
    }
    return samples;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qrv-media-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so path_ may be taken only afterwards.
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error-code form does not throw on a failed removal, which a destructor must not do.
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    EXPECT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as an empty string, so a comparison fails plainly.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

std::string Little(uint32_t value, int byteCount) {
    std::string bytes;
    for (int i = 0; i < byteCount; ++i) {
        // Lowest byte first: 44100 is 0xAC44 and gives 44 AC 00 00 in four bytes.
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

}  // namespace

std::string Chunk(const char* id, const std::string& content) {
    // The size leaves out the pad byte: "xyz" is recorded as 3 but takes 12 bytes with header and
    // pad.
    std::string chunk = std::string(id, 4) + Little(static_cast<uint32_t>(content.size()), 4) + content;
    if (content.size() % 2 != 0) {
        chunk += '\0';
    }
    return chunk;
}

std::string FormatContent(int channels, int bits, uint32_t rate, uint16_t tag) {
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    return Little(tag, 2) + Little(static_cast<uint32_t>(channels), 2) + Little(rate, 4) +
           Little(rate * blockAlign, 4) + Little(blockAlign, 2) + Little(static_cast<uint32_t>(bits), 2);
}

std::string RiffWave(const std::string& chunks) {
    // The RIFF size counts the four bytes of "WAVE" and the chunks, but not the eight bytes before
    // them.
    return "RIFF" + Little(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

std::string Bytes16(const std::vector<int16_t>& samples) {
    std::string bytes;
    for (int16_t sample : samples) {
        bytes += Little(static_cast<uint16_t>(sample), 2);
    }
    return bytes;
}

std::vector<int16_t> Tone440(size_t frames) {
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<int16_t>(std::lround(10000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100)));
    }
    return samples;
}

Fifo::Fifo(const std::string& path) : path_(path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    // A blocking open would wait for a writer, and the program is launched only after this.
    descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(descriptor_, 0) << path;
}

Fifo::~Fifo() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

std::optional<std::string> Fifo::Read() {
    // A limit against a launch that never comes, not a wait for timing.
    constexpr int kLimitMs = 30000;
    std::string content;
    for (;;) {
        pollfd wanted{descriptor_, POLLIN, 0};
        // Both a timeout and a poll error end here; the limit starts anew with each wait.
        if (poll(&wanted, 1, kLimitMs) != 1) {
            return std::nullopt;
        }
        char bytes[4096];
        // Waiting bytes are taken before a hang-up counts, since poll can report both at once.
        // Only a read of 0 together with POLLHUP means the writer has come and gone.
        const ssize_t count = read(descriptor_, bytes, sizeof(bytes));
        if (count > 0) {
            content.append(bytes, static_cast<size_t>(count));
        } else if (count == 0 && (wanted.revents & POLLHUP)) {
            return content;
        }
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    // Undone backwards, so a variable changed twice ends with the value it had before the first
    // change.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
}

void ScopedEnvironment::Save(const char* name) {
    const char* value = std::getenv(name);
    // The value is copied because a later setenv may invalidate getenv's pointer; nullopt keeps an
    // unset variable apart from an empty one.
    saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

void ScopedEnvironment::Set(const char* name, const std::string& value) {
    Save(name);
    setenv(name, value.c_str(), 1);
}

void ScopedEnvironment::Remove(const char* name) {
    Save(name);
    unsetenv(name);
}

void WriteProgram(const std::string& path, const std::string& content) {
    WriteBytes(path, content);
    // WriteBytes has closed the file by now; a program still open for writing could not be
    // started.
    EXPECT_EQ(chmod(path.c_str(), 0700), 0) << path;
}

}  // namespace media_test
