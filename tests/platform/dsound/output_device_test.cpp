// A device whose output cannot open: Initialize succeeds with DS_NOOUTPUTDEVICE, the device
// plays on the null sink, and its buffers work as on any other. Where the output opens, or is
// not asked for (the virtual clock, the test's memory sink), Initialize gives DS_OK.
#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/dsound/dsound.h"
#include "platform/testing/sound_test_controls.h"
#include "platform/testing/test_controls.h"
#include "platform/testing/window_test_controls.h"
#include "tests/support/audio_output_roads.h"

namespace {

class OutputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetSoundTestControls();
        plat::ResetWindowTestControls();
    }
    void TearDown() override {
        plat::ResetWindowTestControls();
        plat::HandDownPlatformBackendsAfresh();
        plat::ResetSoundTestControls();
        plat::ResetTestControls();
        EXPECT_EQ(plat::LiveSoundDevices(), 0);
        EXPECT_EQ(plat::LiveSoundBuffers(), 0);
    }

    // A device initialised as the test controls and the road choose: Initialize's result and
    // the sink it got; a buffer made on it is played and its status read into *playing.
    static plat::DSResult InitializeAndPlay(std::string* sink, bool* playing) {
        plat::IDirectSound* device = nullptr;
        EXPECT_EQ(plat::CoCreateDirectSound(&device), plat::DS_OK);
        if (device == nullptr) return plat::DSERR_GENERIC;
        const plat::DSResult result = device->Initialize(nullptr);
        const char* name = plat::CurrentSoundSinkName();
        *sink = name != nullptr ? name : "";
        *playing = false;
        if (plat::DSSucceeded(result) &&
            device->SetCooperativeLevel(1, plat::DSSCL_PRIORITY) == plat::DS_OK) {
            plat::WAVEFORMATEX format{};
            format.wFormatTag = plat::WAVE_FORMAT_PCM;
            format.nChannels = 1;
            format.nSamplesPerSec = 22050;
            format.wBitsPerSample = 16;
            format.nBlockAlign = 2;
            format.nAvgBytesPerSec = 44100;
            plat::DSBUFFERDESC desc{};
            desc.dwSize = sizeof(desc);
            desc.dwFlags = plat::DSBCAPS_CTRLVOLUME | plat::DSBCAPS_STATIC;
            desc.dwBufferBytes = 4410;
            desc.lpwfxFormat = &format;
            plat::IDirectSoundBuffer* buffer = nullptr;
            if (device->CreateSoundBuffer(&desc, &buffer, nullptr) == plat::DS_OK) {
                uint32_t status = 0;
                *playing = buffer->Play(0, 0, plat::DSBPLAY_LOOPING) == plat::DS_OK &&
                           buffer->GetStatus(&status) == plat::DS_OK &&
                           (status & plat::DSBSTATUS_PLAYING) != 0;
                buffer->Release();
            }
        }
        device->Release();
        return result;
    }
};

TEST_F(OutputDeviceTest, AnOutputThatDoesNotOpenIsSaidByInitializesResult) {
    for (const audioroads::Road& road : audioroads::kRoads) {
        SCOPED_TRACE(road.name);
        audioroads::EnvironmentGuard environment;
        plat::UseVirtualClock(false);  // the output is asked for on the real clock only
        audioroads::TakeRoad(road, &environment);
        std::string sink;
        bool playing = false;
        const plat::DSResult result = InitializeAndPlay(&sink, &playing);
        EXPECT_EQ(result, road.opens ? plat::DS_OK : plat::DS_NOOUTPUTDEVICE);
        EXPECT_TRUE(plat::DSSucceeded(result));
        EXPECT_EQ(sink, road.sink);
        EXPECT_TRUE(playing) << "a device without an output still plays its buffers";
    }
}

// Where the output is not asked for, the null or memory sink is the one chosen: DS_OK.
TEST_F(OutputDeviceTest, AnOutputNotAskedForIsNoMissingOutput) {
    struct Case {
        const char* name;
        bool virtualClock;
        plat::SoundSink sink;
        const char* sinkName;
    } cases[] = {
        {"virtual clock", true, plat::SoundSink::Automatic, "null"},
        {"the null sink chosen", false, plat::SoundSink::Null, "null"},
        {"the memory sink chosen", false, plat::SoundSink::Memory, "memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audioroads::EnvironmentGuard environment;
        plat::UseVirtualClock(c.virtualClock);
        plat::UseSoundSink(c.sink);
        audioroads::TakeRoad(audioroads::kRoads[0], &environment);  // an output that fails
        std::string sink;
        bool playing = false;
        EXPECT_EQ(InitializeAndPlay(&sink, &playing), plat::DS_OK);
        EXPECT_EQ(sink, c.sinkName);
        EXPECT_TRUE(playing);
        plat::ResetSoundTestControls();
    }
}

}  // namespace
