// The roads a sound device's output is asked for on, for the tests of a missing output device:
// SDL's audio output behind windows of the headless kind (so that no display is needed), with
// SDL's audio driver chosen by the test, and the headless record, which has no output at all.
// The environment the roads set is put back when the guard goes.
#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend_entries.h"
#include "platform/backend/sdl2/sdl2_audio.h"
#include "platform/dsound/sound_mixer.h"
#include "platform/testing/backend_test_controls.h"
#include "platform/window/window.h"

namespace audioroads {

// SDL's audio output with headless windows and the test pads.
inline constexpr plat::BackendRecord kSdlAudioRecord = {
    .makeWindow = plat::CreateHeadlessBackend,
    .makeInput = plat::CreateTestInputBackend,
    .openAudio = plat::snd::OpenSdl2AudioSink,
    .makeNullSink = plat::snd::MakeHeadlessNullAudioSink,
};

// Where PulseAudio's client looks for a server that is not there.
inline constexpr const char* kDeadPulseServer = "unix:/nonexistent/zn-no-pulse-server";

struct Road {
    const char* name;
    bool sdlAudio;            // SDL's output; else the headless record's (its null sink)
    const char* audioDriver;  // SDL_AUDIODRIVER on SDL's road
    bool opens;               // the output opens (no output is missing)
    const char* sink;         // the sink the device plays into
};
inline const Road kRoads[] = {
    {"SDL's PulseAudio driver without a server", true, "pulseaudio", false, "null"},
    {"SDL's dummy driver", true, "dummy", true, "sdl2"},
    {"headless, whose output is its null sink", false, "", true, "null"},
};

// Sets variables for its life and puts them back afterwards.
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    ~EnvironmentGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->value) {
                setenv(it->name.c_str(), it->value->c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }
    void Set(const char* name, const char* value) {
        const char* before = std::getenv(name);
        saved_.push_back({name, before != nullptr ? std::optional<std::string>(before)
                                                  : std::nullopt});
        setenv(name, value, 1);
    }

private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

// Hands the road's records down and chooses its backend on the calling thread, where the
// sound devices are then made (the output is asked for on the backend's thread only).
inline void TakeRoad(const Road& road, EnvironmentGuard* environment) {
    if (road.sdlAudio) {
        environment->Set("SDL_AUDIODRIVER", road.audioDriver);
        environment->Set("PULSE_SERVER", kDeadPulseServer);
        environment->Set("ZN_VIDEO", "sdl2");
        plat::HandDownBackendsAfresh(
            {.sdl2 = &kSdlAudioRecord, .headless = &plat::kHeadlessBackendRecord});
    } else {
        environment->Set("ZN_VIDEO", "headless");
        plat::HandDownPlatformBackendsAfresh();
    }
    plat::WindowBackendName();
}

}  // namespace audioroads
