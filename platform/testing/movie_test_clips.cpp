// Test clips encoded with FFmpeg: FFV1 video and PCM audio in Matroska, or numbered frames in
// MPEG-1, MPEG-2, Motion JPEG or MPEG-4 video in their usual containers.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/testing/movie_test_clips.h"

namespace plat {

namespace {

// Eight colours with every channel 0 or 255. The bottom half takes the colour three places on, so
// the halves never match: frame 0 is red on top and yellow below.
constexpr uint32_t kPalette[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                  0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF};
// 44100 divides evenly by the default 10 frames per second, giving 4410 stereo samples per frame.
constexpr int kAudioRate = 44100;
// This is the most stereo samples per audio frame sent to the encoder, so a 4410-sample frame goes
// as 1024, 1024, 1024, 1024 and 314.
constexpr int kAudioChunk = 1024;

// Owns every FFmpeg object of one write, and the destructor frees whichever of them were
// allocated, so WriteTestClip can return false at any step and leave the cleanup here.
struct Encoder {
    AVFormatContext* output = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~Encoder() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (output != nullptr) {
            // pb is non-null only after avio_open succeeded, and closing it flushes the file
            // before the context is freed.
            if (output->pb != nullptr) avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }

    // Sends frame (null: flush) and writes what comes out.
    bool Send(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
        // A null input starts draining, after which the receive loop yields each held packet and
        // then AVERROR_EOF.
        if (avcodec_send_frame(codec, input) < 0) return false;
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder needs more input and EOF means a drain has finished; both
            // end this round as success.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return false;
            // Packets come in the codec's time base (1/fps or 1/44100), but the muxer expects the
            // stream's, which avformat_write_header may have changed.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The write takes over the packet's data and blanks it, so the same packet is reused
            // on the next pass.
            if (av_interleaved_write_frame(output, packet) < 0) return false;
        }
    }

    bool OpenCodec(AVCodecContext* codec, AVStream* stream) {
        // For containers that keep codec headers in their file header, the encoder must put its
        // extradata there, and the flag counts only if set before avcodec_open2.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) {
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if (avcodec_open2(codec, codec->codec, nullptr) < 0) return false;
        // The stream starts at the codec's time base, and the muxer may replace it when the header
        // is written.
        stream->time_base = codec->time_base;
        // What the encoder tells the container beside its parameters (the program streams'
        // buffer size among it).
        for (int i = 0; i < codec->nb_coded_side_data; ++i) {
            const AVPacketSideData& data = codec->coded_side_data[i];
            // Each block is copied into the stream's own side data, and a failed allocation ends
            // the write.
            uint8_t* copy = av_stream_new_side_data(stream, data.type, data.size);
            if (copy == nullptr) return false;
            std::memcpy(copy, data.data, data.size);
        }
        // Copies size, pixel format, extradata and the rest into codecpar, which the muxer reads
        // when it writes the header.
        return avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    }
};

// What a clip's format is made of: the container, the encoder and its pixel format.
struct FormatParts {
    const char* container;
    AVCodecID codec;
    AVPixelFormat pixels;
};

// Each lossy format gets a muxer short name, an encoder and a pixel format, with MJPEG taking the
// full-range YUVJ format that PaintFrame checks for. Ffv1Matroska, and any value outside the enum,
// fall through to lossless RGB.
FormatParts PartsOf(TestClipFormat format) {
    switch (format) {
    case TestClipFormat::Mpeg1Program:
        return {"mpeg", AV_CODEC_ID_MPEG1VIDEO, AV_PIX_FMT_YUV420P};
    case TestClipFormat::Mpeg2Program:
        return {"vob", AV_CODEC_ID_MPEG2VIDEO, AV_PIX_FMT_YUV420P};
    case TestClipFormat::Mpeg2Transport:
        return {"mpegts", AV_CODEC_ID_MPEG2VIDEO, AV_PIX_FMT_YUV420P};
    case TestClipFormat::MjpegAvi:
        return {"avi", AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P};
    case TestClipFormat::Mpeg4Avi:
        return {"avi", AV_CODEC_ID_MPEG4, AV_PIX_FMT_YUV420P};
    case TestClipFormat::Ffv1Matroska:
        break;
    }
    return {"matroska", AV_CODEC_ID_FFV1, AV_PIX_FMT_0RGB32};
}

// Fills frame (allocated by the caller in the clip's pixel format) with picture index.
void PaintFrame(const TestClip& clip, AVFrame* frame, int index) {
    // The lossless RGB clip gets the exact TestClipPixel colours, and every other format shows the
    // frame number in cells.
    if (frame->format == AV_PIX_FMT_0RGB32) {
        for (int y = 0; y < clip.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(frame->data[0] + y * frame->linesize[0]);
            for (int x = 0; x < clip.width; ++x) row[x] = TestClipPixel(clip, index, x, y);
        }
        return;
    }
    // Black and white cells on grey chroma, each pixel's luma moved towards the middle by a
    // grain of its own that changes from frame to frame: it costs the encoder as many bytes
    // as a picture of a real movie costs for its size, so that a frame spans several of a
    // program stream's packs as real ones do, while a cell's centre stays near its colour.
    const bool fullRange = frame->format == AV_PIX_FMT_YUVJ420P;
    // Limited-range YUV puts black at 16 and white at 235, while the full-range format used for
    // MJPEG spans 0 to 255.
    const int black = fullRange ? 0 : 16, white = fullRange ? 255 : 235;
    for (int y = 0; y < clip.height; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < clip.width; ++x) {
            // A multiplicative hash of frame, row and column, wrapped in 32 bits, then (hash >>
            // 16) % 41 gives a grain of 0 to 40. A white cell's luma therefore lies in 195..235
            // and a black cell's in 16..56 (limited range).
            uint32_t grain = static_cast<uint32_t>(index * 7919 + y * 131 + x) * 2654435761u;
            grain = (grain >> 16) % 41;
            const int luma = TestClipNumberPixel(clip.width, index, x, y) != 0
                                 ? white - static_cast<int>(grain)
                                 : black + static_cast<int>(grain);
            row[x] = static_cast<uint8_t>(luma);
        }
    }
    // The U and V planes are half size both ways, rounded up for odd sizes (33x25 gives 17x13).
    // 128 is neutral chroma, so the picture carries luma only.
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < (clip.height + 1) / 2; ++y) {
            std::memset(frame->data[plane] + y * frame->linesize[plane], 128,
                        static_cast<size_t>(clip.width + 1) / 2);
        }
    }
}

}  // namespace

// Only whole cells carry bits, counted row by row. In a 32-wide clip there are 2 columns, so pixel
// (20, 5) lies in bit 1 and is white when index has bit 1 set.
uint32_t TestClipNumberPixel(int width, int index, int x, int y) {
    const int columns = width / kTestClipCell;
    if (x / kTestClipCell >= columns) return 0x000000;  // a part cell at the right edge
    const int bit = (y / kTestClipCell) * columns + x / kTestClipCell;
    // Since >> and & bind tighter than &&, this reads as bit < 31 && ((index >> bit) & 1), and
    // bits from 31 up are always black.
    return bit < 31 && (index >> bit) & 1 ? 0xFFFFFF : 0x000000;
}

// Samples each whole cell's centre, e.g. (8, 8) and (24, 8) in a 32x24 clip, and takes the mean of
// the three channels as luma; with height 24 only one row of cells is read.
int ReadTestClipNumber(int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    const int columns = width / kTestClipCell;
    int number = 0;
    for (int row = 0; row < height / kTestClipCell; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int bit = row * columns + column;
            const uint32_t rgb = pixel(column * kTestClipCell + kTestClipCell / 2,
                                       row * kTestClipCell + kTestClipCell / 2);
            const int luma =
                static_cast<int>((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3;
            // A middle grey (65..191) means no numbered frame is shown there, so the read fails at
            // once. The painted luma stays within 40 of black or white, which leaves room for
            // lossy coding.
            if (luma > 64 && luma < 192) return -1;
            // As in the painter, bits past 30 are skipped so the shift stays within int.
            if (luma >= 192 && bit < 31) number |= 1 << bit;
        }
    }
    return number;
}

// The white column sits at x = 3 * index mod width (x = 9 in frame 3 of a 32-wide clip) and wins
// over both halves; the width check avoids a modulo by zero.
uint32_t TestClipPixel(const TestClip& clip, int index, int x, int y) {
    if (clip.width > 0 && x == (index * 3) % clip.width) return 0xFFFFFF;
    return y < clip.height / 2 ? kPalette[index % 8] : kPalette[(index + 3) % 8];
}

// The sample count is frames * 44100 / fps, computed in 64 bits, with fps below 1 taken as 1. The
// defaults give 44100 stereo samples, or 88200 values.
std::vector<int16_t> TestClipTone(const TestClip& clip) {
    const int64_t count =
        static_cast<int64_t>(clip.frames) * kAudioRate / std::max(1, clip.framesPerSecond);
    std::vector<int16_t> samples(static_cast<size_t>(count) * 2);
    for (int64_t i = 0; i < count; ++i) {
        // A sine of amplitude 8000, with the right channel the left negated; 441 Hz at 44100 Hz
        // repeats every 100 samples.
        const double phase = 2.0 * M_PI * clip.toneHz * static_cast<double>(i) / kAudioRate;
        const auto v = static_cast<int16_t>(std::lround(8000.0 * std::sin(phase)));
        samples[static_cast<size_t>(i) * 2] = v;
        samples[static_cast<size_t>(i) * 2 + 1] = static_cast<int16_t>(-v);
    }
    return samples;
}

bool WriteTestClip(const std::string& path, const TestClip& clip) {
    const FormatParts parts = PartsOf(clip.format);
    const bool lossless = clip.format == TestClipFormat::Ffv1Matroska;
    // Audio is written only with the lossless Matroska format, so a lossy clip with audio is
    // refused before anything is allocated.
    if (clip.audio && !lossless) return false;
    Encoder e;
    // This picks the muxer by short name only; no file exists until avio_open, after both codecs
    // opened.
    if (avformat_alloc_output_context2(&e.output, nullptr, parts.container, path.c_str()) < 0) {
        return false;
    }
    const AVCodec* encoder = avcodec_find_encoder(parts.codec);
    e.packet = av_packet_alloc();
    e.frame = av_frame_alloc();
    if (encoder == nullptr || e.packet == nullptr || e.frame == nullptr) return false;
    // Video is created first, so it is stream 0 and audio is stream 1.
    e.videoStream = avformat_new_stream(e.output, nullptr);
    e.video = avcodec_alloc_context3(encoder);
    if (e.videoStream == nullptr || e.video == nullptr) return false;
    e.video->width = clip.width;
    e.video->height = clip.height;
    e.video->pix_fmt = parts.pixels;
    // One tick per frame, so a frame's pts is its index.
    e.video->time_base = AVRational{1, clip.framesPerSecond};
    e.video->framerate = AVRational{clip.framesPerSecond, 1};
    e.video->thread_count = 1;
    if (!lossless) {
        // A fixed fine quantiser keeps the cells' black and white apart in every frame.
        e.video->flags |= AV_CODEC_FLAG_QSCALE;
        // FF_QP2LAMBDA * 2 is quantiser 2 in lambda units, which AV_CODEC_FLAG_QSCALE holds fixed
        // for every frame.
        e.video->global_quality = FF_QP2LAMBDA * 2;
        // MJPEG has intra frames only, so it gets a key frame every frame and no B-frames,
        // whatever the clip asks.
        e.video->gop_size = clip.format == TestClipFormat::MjpegAvi ? 1 : clip.keyInterval;
        e.video->max_b_frames = clip.format == TestClipFormat::MjpegAvi ? 0 : clip.bFrames;
        // The program streams' buffer model wants a rate to plan with.
        e.video->bit_rate = 1000000;
        e.video->rc_max_rate = 4000000;
        // 224 KiB written in bits; it reaches the muxer through the side data that OpenCodec
        // copies.
        e.video->rc_buffer_size = 224 * 1024 * 8;
    }
    e.videoStream->avg_frame_rate = e.video->framerate;
    if (!e.OpenCodec(e.video, e.videoStream)) return false;

    std::vector<int16_t> tone;
    if (clip.audio) {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        e.audioStream = avformat_new_stream(e.output, nullptr);
        e.audio = pcm != nullptr ? avcodec_alloc_context3(pcm) : nullptr;
        if (e.audioStream == nullptr || e.audio == nullptr) return false;
        e.audio->sample_rate = kAudioRate;
        e.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        e.audio->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        // One tick per sample, so an audio frame's pts is the count of stereo samples already
        // written.
        e.audio->time_base = AVRational{1, kAudioRate};
        if (!e.OpenCodec(e.audio, e.audioStream)) return false;
        tone = TestClipTone(clip);
    }
    // Any failure before this point leaves no file on disk.
    if (avio_open(&e.output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(e.output, nullptr) < 0) return false;

    size_t audioDone = 0;  // stereo frames written
    for (int index = 0; index < clip.frames; ++index) {
        // The one AVFrame serves both video and audio, so unref drops the last buffers before it
        // is set up again.
        av_frame_unref(e.frame);
        e.frame->format = parts.pixels;
        e.frame->width = clip.width;
        e.frame->height = clip.height;
        // Allocates planes with FFmpeg's own row padding, which is why PaintFrame steps rows by
        // linesize.
        if (av_frame_get_buffer(e.frame, 0) < 0) return false;
        PaintFrame(clip, e.frame, index);
        e.frame->pts = index;
        if (!e.Send(e.video, e.videoStream, e.frame)) return false;
        // The sound up to the end of this frame.
        const size_t audioEnd = std::min(
            tone.size() / 2,
            static_cast<size_t>(static_cast<int64_t>(index + 1) * kAudioRate /
                                clip.framesPerSecond));
        // After each picture the audio is filled up to the same time. With the defaults, frame 0
        // ends at sample 4410, and the min with the tone size keeps rounding from running past the
        // tone.
        while (e.audio != nullptr && audioDone < audioEnd) {
            const size_t count = std::min<size_t>(kAudioChunk, audioEnd - audioDone);
            av_frame_unref(e.frame);
            e.frame->format = AV_SAMPLE_FMT_S16;
            e.frame->nb_samples = static_cast<int>(count);
            e.frame->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
            e.frame->sample_rate = kAudioRate;
            if (av_frame_get_buffer(e.frame, 0) < 0) return false;
            // Packed S16 stereo takes 4 bytes per sample pair, all of it in data[0].
            std::memcpy(e.frame->data[0], tone.data() + audioDone * 2, count * 4);
            e.frame->pts = static_cast<int64_t>(audioDone);
            if (!e.Send(e.audio, e.audioStream, e.frame)) return false;
            audioDone += count;
        }
    }
    // Null frames drain what each encoder still holds, video and then audio, before the trailer.
    if (!e.Send(e.video, e.videoStream, nullptr)) return false;
    if (e.audio != nullptr && !e.Send(e.audio, e.audioStream, nullptr)) return false;
    // The trailer finishes the container, and Encoder's destructor then closes the file.
    return av_write_trailer(e.output) >= 0;
}

}  // namespace plat
