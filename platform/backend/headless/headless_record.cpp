// The headless backend's record: windows without a display, the test pads for input, and the
// clocked null sink as its audio output (a run without a display has no sound device to open,
// so nothing is missing: sound devices play into the null sink and start as normal).
#include <memory>

#include "platform/backend/backend_entries.h"
#include "platform/dsound/sound_mixer.h"

namespace plat {

constinit const BackendRecord kHeadlessBackendRecord = {
    .makeWindow = CreateHeadlessBackend,
    .makeInput = CreateTestInputBackend,
    .openAudio = snd::MakeHeadlessNullAudioSink,
    .makeNullSink = snd::MakeHeadlessNullAudioSink,
};

}  // namespace plat
