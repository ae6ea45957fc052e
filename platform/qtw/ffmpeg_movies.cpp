// platform/qtw/ffmpeg_movies.cpp: the ffmpeg engine's movies: MP4 and MOV
// files read with libavformat, pictures decoded with libavcodec and turned
// into 0x00RRGGBB pixels with libswscale, and the sound decoded whole with
// libswresample into 16-bit stereo at 44100 Hz the first time it is asked
// for. Movies count time in 600 units a second. A frame is found by seeking
// to the key frame before it and decoding on; frames asked for in order
// decode on from the last one.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/qtw/movie_engine.h"

namespace qtw {
namespace {

constexpr uint32_t kFfmpegEngineVersion = 0x2100;
// Every time handed in or out of this engine is in these units, while the libraries count in a
// stream's own time base, so FrameAt and SoundAt convert at the border.
constexpr int32_t kTimeScale = 600;
constexpr int kSoundRate = 44100;
// Decoding on from the last frame is quicker than a seek up to this far.
constexpr double kDecodeOnSeconds = 2.0;
// Open refuses a picture wider or higher than this, which bounds a converted frame at 4096 x 4096
// x 4 bytes, or 64 MiB.
constexpr int kLargestSide = 4096;

// The libraries' closing calls for formats, codecs, frames and packets take the address of the
// pointer and null it, so these closers pass the address of their own copy.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleCloser {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Gives an opened decoder for the stream's codec, or null at the first step that fails; a context
// already made is then freed by its owner. The stream is only read and stays with its format
// context. Pictures and sound both come through here.
std::unique_ptr<AVCodecContext, CodecCloser> OpenDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) return nullptr;
    std::unique_ptr<AVCodecContext, CodecCloser> context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
    context->thread_count = 1;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
}

class FfmpegMovie : public MovieSource {
public:
    bool Open(const std::string& path) {
        // avformat_open_input frees its context when it fails, so format_ takes ownership only
        // after success.
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return false;
        format_.reset(raw);
        if (avformat_find_stream_info(format_.get(), nullptr) < 0) return false;
        videoIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex_ < 0) return false;
        video_ = format_->streams[videoIndex_];
        decoder_ = OpenDecoder(video_);
        if (!decoder_) return false;
        width_ = decoder_->width;
        height_ = decoder_->height;
        if (width_ <= 0 || height_ <= 0 || width_ > kLargestSide || height_ > kLargestSide) return false;
        // The container's length is in microseconds and is preferred; the stream's own length, in
        // its time base, is the fallback. A container length of 2500000 gives 2.5 seconds, so
        // duration_ becomes 1500. A file that tells neither is refused, so an opened movie has a
        // positive duration.
        double seconds = 0;
        if (format_->duration > 0) {
            seconds = static_cast<double>(format_->duration) / AV_TIME_BASE;
        } else if (video_->duration > 0) {
            seconds = static_cast<double>(video_->duration) * av_q2d(video_->time_base);
        }
        duration_ = static_cast<int32_t>(std::lround(seconds * kTimeScale));
        if (duration_ <= 0) return false;
        const AVRational rate = video_->avg_frame_rate.num > 0 ? video_->avg_frame_rate : video_->r_frame_rate;
        // The length of a frame is the inverse of the rate: 25 frames a second give 24 units, and
        // 30000/1001 gives 20.02, rounded to 20. Very high rates would round to 0, so 1 is the
        // least. Without a rate 20 is taken, which is 30 frames a second.
        frameDuration_ = rate.num > 0 ? std::max<int32_t>(1, static_cast<int32_t>(std::lround(kTimeScale * av_q2d(av_inv_q(rate))))) : 20;
        // Kept in the video stream's time base. Movie time 0 stands for this timestamp, which need
        // not be 0 in the file.
        startTime_ = video_->start_time != AV_NOPTS_VALUE ? video_->start_time : 0;
        // A negative result means there is no sound and does not fail the opening; HasSound and
        // SoundAt test for it. Passing the video index prefers sound that belongs with those
        // pictures.
        audioIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        return frame_ && packet_;
    }

    int32_t TimeScale() const override { return kTimeScale; }
    int32_t Duration() const override { return duration_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int32_t FrameDuration() const override { return frameDuration_; }
    bool HasSound() const override { return audioIndex_ >= 0; }

    // Answers from shown_ when that frame still covers t, decodes on when t is a little ahead, and
    // otherwise seeks first. The state left behind (shown_, shownPts_, nextPts_ and a pending
    // frame) is what makes the next request in order cheap, so a call changes where the file is
    // read.
    bool FrameAt(int32_t t, MovieFrame& frame) override {
        const double seconds = std::clamp<int32_t>(t, 0, duration_) / static_cast<double>(kTimeScale);
        // From here on times are in the stream's time base. With a time base of 1/16384, t = 300
        // is 0.5 seconds and becomes 8192 ticks after startTime_.
        const auto target = startTime_ + static_cast<int64_t>(std::floor(seconds / av_q2d(video_->time_base)));
        const bool onward = shownPts_ != AV_NOPTS_VALUE && target >= shownPts_ &&
                            (target - shownPts_) * av_q2d(video_->time_base) < kDecodeOnSeconds;
        // An unset nextPts_ beside a shown frame means that the stream ran out after it, so the
        // last picture stands for all later times.
        if (shownPts_ != AV_NOPTS_VALUE && target >= shownPts_ && (nextPts_ == AV_NOPTS_VALUE || target < nextPts_)) {
            frame = shown_;
            return true;
        }
        if (!onward) {
            // Pictures between key frames depend on earlier ones, so reading must restart at a key
            // frame at or before the target.
            if (av_seek_frame(format_.get(), videoIndex_, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
            // The decoder still holds pictures from the old place, and after the end of the file
            // it takes no more packets until it is flushed; ended_ is cleared below for the same
            // reason.
            avcodec_flush_buffers(decoder_.get());
            shownPts_ = AV_NOPTS_VALUE;
            nextPts_ = AV_NOPTS_VALUE;
            ended_ = false;
        }
        // Decode until the frame after the target turns up, keeping the last
        // one at or before it.
        bool have = shownPts_ != AV_NOPTS_VALUE;
        // Each turn does one thing: take a waiting frame, fetch one from the decoder, or feed it a
        // packet. With frames at 0, 512 and 1024 and a target of 600, the frames at 0 and 512 are
        // converted in turn; 1024 lies past the target, so it sets nextPts_ and waits in frame_
        // while 512 is the answer.
        while (true) {
            if (pending_) {
                pending_ = false;
                const int64_t pts = frame_->best_effort_timestamp;
                // Without a frame in hand even one past the target is taken, so a time before the
                // first picture still shows something.
                if (pts > target && have) {
                    nextPts_ = pts;
                    pending_ = true;  // kept for the next frame asked for
                    break;
                }
                if (!Convert(shown_)) return false;
                shownPts_ = pts;
                have = true;
                av_frame_unref(frame_.get());
                continue;
            }
            const int got = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (got == 0) {
                pending_ = true;
                continue;
            }
            if (got == AVERROR_EOF) {
                nextPts_ = AV_NOPTS_VALUE;
                break;
            }
            if (got != AVERROR(EAGAIN)) return false;
            // The decoder wants more input but the file has none left; without this stop the loop
            // would go round for ever.
            if (ended_) {
                nextPts_ = AV_NOPTS_VALUE;
                break;
            }
            const int read = av_read_frame(format_.get(), packet_.get());
            // Any failed read counts as the end, not just the end of the file. The null packet
            // makes the decoder hand out the frames it was holding back, which the next turns
            // collect.
            if (read < 0) {
                ended_ = true;
                avcodec_send_packet(decoder_.get(), nullptr);
                continue;
            }
            // Packets of other streams are read past. Each packet is released below, whether it
            // was used or not, before the next read fills it again.
            if (packet_->stream_index == videoIndex_) avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
        }
        if (!have) return false;
        frame = shown_;
        return true;
    }

    // Both count and the result are in stereo pairs, so a pair is two values and 4 bytes: t = 600
    // starts at pair 44100, which is value 88200. Gives 0 when there is no sound, when it could
    // not be decoded, or when t is past its end.
    size_t SoundAt(int32_t t, int16_t* samples, size_t count) override {
        if (audioIndex_ < 0) return 0;
        if (!soundDecoded_) DecodeSound();
        // The product needs 64 bits: in 32 bits it would overflow past about 81 seconds.
        const auto first = static_cast<size_t>(std::max<int64_t>(0, int64_t{t} * kSoundRate / kTimeScale));
        // Sound past the pictures' end is not the movie's.
        const size_t frames = std::min(sound_.size() / 2, static_cast<size_t>(int64_t{duration_} * kSoundRate / kTimeScale));
        if (first >= frames) return 0;
        const size_t n = std::min(count, frames - first);
        std::memcpy(samples, sound_.data() + first * 2, n * 4);
        return n;
    }

private:
    bool Convert(MovieFrame& out) {
        // The call either reuses the old context or frees it and makes another, so scale_ must let
        // go of it first. The source size and format come from each frame, as they may change
        // within a stream, while the output keeps the size found by Open.
        scale_.reset(sws_getCachedContext(scale_.release(), frame_->width, frame_->height,
                                          static_cast<AVPixelFormat>(frame_->format), width_, height_, AV_PIX_FMT_BGR0,
                                          SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scale_) return false;
        out.width = width_;
        out.height = height_;
        out.pixels.assign(static_cast<size_t>(width_) * height_, 0);
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
        int strides[4] = {width_ * 4, 0, 0, 0};
        sws_scale(scale_.get(), frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
        // The bytes lie as blue, green, red and a filler, which read as a little-endian number
        // give 0x00RRGGBB. The filler's value is not promised, so it is cleared.
        for (uint32_t& pixel : out.pixels) pixel &= 0x00FFFFFF;
        return true;
    }

    // The whole sound track, read through a second opening of the file so
    // that the pictures keep their place.
    void DecodeSound() {
        // Set before anything can fail, so a track that cannot be decoded is tried once and then
        // stays silent.
        soundDecoded_ = true;
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, format_->url, nullptr, nullptr) < 0) return;
        std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
        if (avformat_find_stream_info(format.get(), nullptr) < 0) return;
        // The index found by Open holds here too, because this is the same file opened again.
        const AVStream* stream = format->streams[audioIndex_];
        auto decoder = OpenDecoder(stream);
        if (!decoder) return;
        SwrContext* resampler = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &decoder->ch_layout,
                                decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0) {
            swr_free(&resampler);
            return;
        }
        std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
        std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
        // Times count from the pictures' start; sound before it is dropped.
        const double start = startTime_ * av_q2d(video_->time_base);
        bool startPlaced = false;
        size_t drop = 0;
        // Empties the decoder into sound_ and is called after each packet, since one packet may
        // give several frames or none. The first frame settles where the track lies against the
        // pictures.
        auto drain = [&] {
            while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                if (!startPlaced) {
                    // Sound that starts late starts late in the movie too.
                    const double at = frame->best_effort_timestamp != AV_NOPTS_VALUE
                                          ? frame->best_effort_timestamp * av_q2d(stream->time_base) - start
                                          : 0;
                    // Sound starting 0.5 seconds late gets 22050 silent pairs, 44100 values, in
                    // front. Sound starting 0.25 seconds early has 22050 values to drop later.
                    // Doubling after the cut to whole pairs keeps left and right from changing
                    // places.
                    sound_.assign(static_cast<size_t>(std::max(0.0, at) * kSoundRate) * 2, 0);
                    drop = static_cast<size_t>(std::max(0.0, -at) * kSoundRate) * 2;
                    startPlaced = true;
                }
                // This is an upper bound that includes what the resampler still holds, so sound_
                // grows by it and is cut back to what was made; a failed conversion adds nothing.
                // The pointer is taken after the resize, which may move the storage.
                const int room = swr_get_out_samples(resampler, frame->nb_samples);
                if (room > 0) {
                    const size_t had = sound_.size();
                    sound_.resize(had + static_cast<size_t>(room) * 2);
                    auto* out = reinterpret_cast<uint8_t*>(sound_.data() + had);
                    const int made = swr_convert(resampler, &out, room, const_cast<const uint8_t**>(frame->extended_data),
                                                 frame->nb_samples);
                    sound_.resize(had + static_cast<size_t>(std::max(0, made)) * 2);
                }
                av_frame_unref(frame.get());
            }
        };
        while (av_read_frame(format.get(), packet.get()) >= 0) {
            if (packet->stream_index == audioIndex_) {
                avcodec_send_packet(decoder.get(), packet.get());
                drain();
            }
            av_packet_unref(packet.get());
        }
        // The sound decoder may hold frames back too; a null packet releases them for the last
        // drain.
        avcodec_send_packet(decoder.get(), nullptr);
        drain();
        swr_free(&resampler);
        // Dropping waits until the end because the early part may span several frames. It is
        // capped at what there is, so a track wholly before the pictures ends up empty.
        sound_.erase(sound_.begin(), sound_.begin() + static_cast<std::ptrdiff_t>(std::min(drop, sound_.size())));
    }

    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder_;
    std::unique_ptr<AVFrame, FrameCloser> frame_;
    std::unique_ptr<AVPacket, PacketCloser> packet_;
    std::unique_ptr<SwsContext, ScaleCloser> scale_;
    // Borrowed from format_, which owns its streams.
    AVStream* video_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    int width_ = 0;
    int height_ = 0;
    int32_t duration_ = 0;
    int32_t frameDuration_ = 20;
    int64_t startTime_ = 0;
    // The frame last converted, its time, and the time of the one after it
    // when that is known.
    MovieFrame shown_;
    int64_t shownPts_ = AV_NOPTS_VALUE;
    int64_t nextPts_ = AV_NOPTS_VALUE;
    bool pending_ = false;  // frame_ holds a decoded frame not taken yet
    // The file has been read out and the decoder told so; a seek clears it.
    bool ended_ = false;
    bool soundDecoded_ = false;
    std::vector<int16_t> sound_;
};

// The log level is one setting for the whole process, so this quiets other users of the library as
// well.
std::unique_ptr<MovieSource> OpenFfmpegMovie(const std::string& path) {
    av_log_set_level(AV_LOG_QUIET);
    auto movie = std::make_unique<FfmpegMovie>();
    if (!movie->Open(path)) return nullptr;
    // A movie whose first picture cannot be decoded is no movie.
    MovieFrame first;
    // The decoded picture also stays in the movie's own cache, so a first request for time 0 needs
    // no more decoding.
    if (!movie->FrameAt(0, first)) return nullptr;
    return movie;
}

}  // namespace

const MovieEngine* FfmpegMovieEngine() {
    static const MovieEngine engine{"ffmpeg", 0, kFfmpegEngineVersion, {}, OpenFfmpegMovie};
    return &engine;
}

}  // namespace qtw
