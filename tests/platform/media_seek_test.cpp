// Seeking multimedia streams in the lossy codecs and containers movies are shipped in: after a
// seek to a time, the next update shows the frame due at that time (a key frame, a frame in
// the middle of a group, a time in the second half of a frame), whether the stream is paused
// or running, forward or backward, and the frames after it follow in order. The clips' frames
// show their own number, read back from the sample's surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/thread.h"
#include "platform/ddraw/ddraw.h"
#include "platform/media/media.h"
#include "platform/media/media_internal.h"
#include "platform/testing/movie_test_clips.h"
#include "platform/testing/test_controls.h"
#include "tests/support/temp_dir.h"

namespace {

// A clip and the places a test seeks to in it, in half frames (2k: the start of frame k,
// 2k + 1: the middle of frame k).
struct SeekCase {
    const char* name;
    const char* file;
    plat::TestClip clip;
    int keyFrame;         // a key frame past the first group
    int middleOfGroup;    // a frame that is neither a key frame nor next to one
    int halfBeforeKey;    // the middle of the frame just before a key frame
};

plat::TestClip Numbered(plat::TestClipFormat format, int fps, int frames, int keyInterval,
                        int bFrames) {
    plat::TestClip clip;
    clip.width = 64;
    clip.height = 48;
    clip.framesPerSecond = fps;
    clip.frames = frames;
    clip.format = format;
    clip.keyInterval = keyInterval;
    clip.bFrames = bFrames;
    return clip;
}

const SeekCase kCases[] = {
    {"Mpeg1ProgramStream", "clip.mpg", Numbered(plat::TestClipFormat::Mpeg1Program, 25, 80, 12, 2),
     2 * 60, 2 * 30, 2 * 47 + 1},
    {"Mpeg2ProgramStream", "clip.vob", Numbered(plat::TestClipFormat::Mpeg2Program, 25, 80, 12, 2),
     2 * 60, 2 * 30, 2 * 47 + 1},
    {"Mpeg2TransportStream", "clip.ts",
     Numbered(plat::TestClipFormat::Mpeg2Transport, 25, 80, 12, 2), 2 * 60, 2 * 30, 2 * 47 + 1},
    {"MotionJpegAvi", "clip.avi", Numbered(plat::TestClipFormat::MjpegAvi, 30, 40, 1, 0), 2 * 22,
     2 * 10, 2 * 22 + 1},
    {"Mpeg4AviLongGroups", "clip.avi", Numbered(plat::TestClipFormat::Mpeg4Avi, 30, 90, 45, 0),
     2 * 45, 2 * 20, 2 * 44 + 1},
};

void PrintTo(const SeekCase& c, std::ostream* out) { *out << c.name; }

class MediaSeekTest : public ::testing::TestWithParam<SeekCase> {
protected:
    void SetUp() override {
        plat::ResetTestControls();
        plat::UseVirtualClock(true);
        plat::SetVirtualClockReadStep(0);
        ASSERT_EQ(plat::CreateDirectDraw(&dd_), plat::DD_OK);
        const SeekCase& c = GetParam();
        const std::string path = (dir_.path() / c.file).string();
        ASSERT_TRUE(plat::WriteTestClip(path, c.clip));
        ASSERT_EQ(plat::CoCreateMultiMediaStream(&stream_), plat::MS_OK);
        ASSERT_EQ(stream_->Initialize(plat::STREAMTYPE_READ, plat::AMMSF_NOGRAPHTHREAD, nullptr),
                  plat::MS_OK);
        ASSERT_EQ(stream_->AddPrimaryVideoStream(dd_), plat::MS_OK);
        ASSERT_EQ(stream_->OpenFile(path.c_str()), plat::MS_OK);
        plat::MediaStream* video = nullptr;
        ASSERT_EQ(stream_->GetMediaStream(plat::StreamPurpose::Video, &video), plat::MS_OK);
        plat::DirectDrawMediaStream* ddStream = plat::QueryDirectDrawMediaStream(video);
        video->Release();
        ASSERT_NE(ddStream, nullptr);
        const plat::MSResult made = ddStream->CreateSample(nullptr, nullptr, 0, &sample_);
        ddStream->Release();
        ASSERT_EQ(made, plat::MS_OK);
        ASSERT_EQ(sample_->GetSurface(&surface_, nullptr), plat::MS_OK);
        event_ = plat::CreateEvent(true, false);
    }
    void TearDown() override {
        if (sample_ != nullptr) sample_->Release();
        if (surface_ != nullptr) surface_->Release();
        if (stream_ != nullptr) stream_->Release();
        if (event_ != nullptr) plat::CloseEvent(event_);
        if (dd_ != nullptr) dd_->Release();
        plat::UseVirtualClock(false);
    }

    // The stream time of a place in half frames, at or just past it.
    static int64_t TimeOf(int halfFrames) {
        const int64_t perTwoFrames = 2 * GetParam().clip.framesPerSecond;
        return (halfFrames * plat::kStreamTimeUnits + perTwoFrames - 1) / perTwoFrames;
    }
    // One frame time on the virtual clock (microseconds), rounded up.
    static uint64_t FrameMicroseconds() {
        const uint64_t fps = static_cast<uint64_t>(GetParam().clip.framesPerSecond);
        return (1000000 + fps - 1) / fps;
    }

    // The number of the frame in the sample's surface (-1: none of the clip's frames).
    int ShownNumber() {
        plat::SurfaceDesc locked{};
        EXPECT_EQ(surface_->Lock(nullptr, &locked, plat::DDLOCK_WAIT), plat::DD_OK);
        const plat::TestClip& clip = GetParam().clip;
        const int number = plat::ReadTestClipNumber(clip.width, clip.height, [&](int x, int y) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.surface) + y * locked.pitch;
            if (locked.pixelFormat.bitCount == 32) {
                uint32_t rgb = 0;
                std::memcpy(&rgb, row + x * 4, 4);
                return rgb & 0xFFFFFF;
            }
            uint16_t p = 0;
            std::memcpy(&p, row + x * 2, 2);
            const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            return (r << 19) | (g << 10) | (b << 3);
        });
        surface_->Unlock(nullptr);
        return number;
    }

    // An asynchronous update that must find its frame due at once: the frame's number, or -2
    // when it stays outstanding (it is then ended).
    int UpdateDue() {
        const plat::MSResult result = sample_->Update(plat::SSUPDATE_ASYNC, event_);
        if (result == plat::MS_S_PENDING) sample_->CompletionStatus(plat::COMPSTAT_ABORT, 0);
        return result == plat::MS_OK ? ShownNumber() : -2;
    }
    // A synchronous update (the due frame, or the next one when none is due); its number.
    int UpdateNow() {
        EXPECT_EQ(sample_->Update(0, nullptr), plat::MS_OK);
        return ShownNumber();
    }

    ScopedTempDir dir_;
    plat::DirectDraw* dd_ = nullptr;
    plat::MultiMediaStream* stream_ = nullptr;
    plat::DirectDrawStreamSample* sample_ = nullptr;
    plat::DrawSurface* surface_ = nullptr;
    plat::Event* event_ = nullptr;
};

TEST_P(MediaSeekTest, APausedStreamSeekedForwardShowsTheFrameOfTheTimeAndThoseAfterIt) {
    const SeekCase& c = GetParam();
    ASSERT_EQ(UpdateNow(), 0);
    for (const int place : {c.middleOfGroup, c.halfBeforeKey, c.keyFrame}) {
        SCOPED_TRACE(testing::Message() << "seek to half frame " << place);
        ASSERT_EQ(stream_->Seek(TimeOf(place)), plat::MS_OK);
        EXPECT_EQ(UpdateDue(), place / 2);
        // Paused, the next synchronous update takes the next frame at once.
        EXPECT_EQ(UpdateNow(), place / 2 + 1);
        // A seek back to the same place shows its frame again.
        ASSERT_EQ(stream_->Seek(TimeOf(place)), plat::MS_OK);
        EXPECT_EQ(UpdateNow(), place / 2);
    }
}

TEST_P(MediaSeekTest, ARunningStreamSeekedBackwardShowsTheFrameOfTheTimeAndGoesOnFromThere) {
    const SeekCase& c = GetParam();
    ASSERT_EQ(stream_->SetState(plat::StreamState::Run), plat::MS_OK);
    const int late = c.keyFrame / 2 + 8;
    plat::AdvanceVirtualClock(static_cast<uint64_t>(late) * FrameMicroseconds());
    ASSERT_EQ(UpdateDue(), late);
    for (const int place : {c.keyFrame, c.halfBeforeKey, c.middleOfGroup}) {
        SCOPED_TRACE(testing::Message() << "seek to half frame " << place);
        ASSERT_EQ(stream_->Seek(TimeOf(place)), plat::MS_OK);
        EXPECT_EQ(UpdateDue(), place / 2);
        for (int next = 1; next <= 3; ++next) {
            plat::AdvanceVirtualClock(FrameMicroseconds());
            EXPECT_EQ(UpdateDue(), place / 2 + next);
        }
    }
}

// A seek's time becomes the container's ticks rounded down: a time in the second half of a
// frame stays in that frame instead of landing on the next one.
TEST(MediaSeekTicks, ATimeBecomesTheTickAtOrBeforeIt) {
    const struct {
        int64_t time;
        int num, den;
        int64_t ticks;
    } cases[] = {
        {7500000, 1, 30, 22},         // frame 22 and a half of a 30 per second stream
        {7333334, 1, 30, 22},         // just past frame 22's start
        {7333333, 1, 30, 21},         // just before it
        {0, 1, 30, 0},
        {7500000, 1, 90000, 67500},   // a program stream's clock: exact
        {12345678, 1, 1000, 1234},    // milliseconds, past the middle of one
        {9999999, 1001, 30000, 29},   // NTSC frames: 29.97 of them less a tick
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::media::TicksAtOrBefore(c.time, c.num, c.den), c.ticks)
            << c.time << " in " << c.num << "/" << c.den;
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, MediaSeekTest, ::testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SeekCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
