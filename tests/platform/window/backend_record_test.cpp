// The window backends' records as a program hands them down: the window layer chooses one by
// ZN_VIDEO, and the input and sound layers take the input backend, the audio output and the
// null sink from the chosen record, whatever its backend calls itself. Nothing handed down ends
// the program saying so; a display that cannot be opened where nothing else can drive the run
// is said once, and a backend without windows stands in.
#include "platform/window/backend_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend_entries.h"
#include "platform/core/clock.h"
#include "platform/dinput/input_backend.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/sound_mixer.h"
#include "platform/testing/backend_test_controls.h"
#include "platform/testing/input_test_controls.h"
#include "platform/testing/sound_test_controls.h"
#include "platform/testing/test_controls.h"
#include "platform/testing/window_test_controls.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_messages.h"

namespace {

// What each stand-in record was asked for: [0] the display's record, [1] the headless one's.
struct Calls {
    int window = 0;
    int input = 0;
    int audio = 0;
    int nullSink = 0;
};
Calls g_calls[2];
bool g_displayStarts = true;
bool g_displayInputStarts = true;

// Both records make headless windows and the test pads: what tells them apart is which entries
// were called.
template <int K>
plat::WindowBackend* StandInWindow() {
    ++g_calls[K].window;
    if (K == 0 && !g_displayStarts) return nullptr;
    return plat::CreateHeadlessBackend();
}
template <int K>
plat::InputBackend* StandInInput() {
    ++g_calls[K].input;
    if (K == 0 && !g_displayInputStarts) return nullptr;
    return plat::CreateTestInputBackend();
}
template <int K>
std::unique_ptr<plat::snd::AudioSink> StandInAudio(plat::snd::Mixer*) {
    ++g_calls[K].audio;
    return nullptr;
}
template <int K>
std::unique_ptr<plat::snd::AudioSink> StandInNullSink(plat::snd::Mixer* mixer) {
    ++g_calls[K].nullSink;
    return plat::snd::MakeHeadlessNullAudioSink(mixer);
}
template <int K>
constexpr plat::BackendRecord kStandIn = {.makeWindow = StandInWindow<K>,
                                          .makeInput = StandInInput<K>,
                                          .openAudio = StandInAudio<K>,
                                          .makeNullSink = StandInNullSink<K>};
constexpr plat::BackendRecords kStandIns = {.sdl2 = &kStandIn<0>, .headless = &kStandIn<1>};

class BackendRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (Saved& v : saved_) {
            if (const char* value = std::getenv(v.name)) v.value = value;
        }
        plat::ResetTestControls();
        plat::ResetWindowTestControls();
        plat::ResetSoundTestControls();
        // The audio output is asked for on the real clock only.
        plat::UseVirtualClock(false);
        g_calls[0] = g_calls[1] = Calls{};
        g_displayStarts = g_displayInputStarts = true;
    }

    void TearDown() override {
        for (const Saved& v : saved_) {
            if (v.value) {
                setenv(v.name, v.value->c_str(), 1);
            } else {
                unsetenv(v.name);
            }
        }
        plat::ResetWindowTestControls();
        plat::HandDownPlatformBackendsAfresh();
        plat::ResetWindowTestControls();
        plat::ResetInputTestControls();
        plat::ResetSoundTestControls();
        plat::ResetTestControls();
    }

    // A sound device made and released; the sink it got.
    static std::string SinkOfANewDevice() {
        plat::IDirectSound* device = nullptr;
        EXPECT_EQ(plat::DirectSoundCreate(nullptr, &device, nullptr), plat::DS_OK);
        if (device == nullptr) return "";
        const std::string name = plat::CurrentSoundSinkName();
        device->Release();
        return name;
    }

    // Sets a variable, or unsets it for an empty value.
    static void Set(const char* name, const char* value) {
        if (value[0] != '\0') {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved saved_[4] = {{"ZN_VIDEO", {}}, {"ZN_INPUT", {}}, {"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}};
};

TEST_F(BackendRecordTest, InputAndSoundComeFromTheRecordZnVideoChooses) {
    struct Case {
        const char* video;  // ZN_VIDEO, "" for unset
        bool displayStarts;
        int chosen;        // the record whose backend is in use
        int displayTried;  // times the display's window backend was asked for
    };
    const Case cases[] = {
        {"headless", true, 1, 0},
        {"sdl2", true, 0, 1},
        // A display named where SDL's video cannot start, with a script to drive the run:
        // headless, with everything of it.
        {"", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ZN_VIDEO=") + c.video + (c.displayStarts ? "" : ", no display"));
        Set("ZN_VIDEO", c.video);
        Set("DISPLAY", ":9999");
        Set("ZN_INPUT", "input.txt");  // checked when the program starts, not here
        g_calls[0] = g_calls[1] = Calls{};
        g_displayStarts = c.displayStarts;
        plat::HandDownBackendsAfresh(kStandIns);

        EXPECT_STREQ(plat::WindowBackendName(), "headless");  // the stand-ins' windows
        EXPECT_EQ(&plat::ChosenBackendRecord(), c.chosen == 0 ? &kStandIn<0> : &kStandIn<1>);
        plat::GetInputBackend();
        EXPECT_EQ(SinkOfANewDevice(), "null");

        const Calls& chosen = g_calls[c.chosen];
        const Calls& other = g_calls[1 - c.chosen];
        EXPECT_EQ(g_calls[0].window, c.displayTried);
        EXPECT_EQ(chosen.window, 1);
        EXPECT_EQ(chosen.input, 1);
        EXPECT_EQ(chosen.audio, 1);
        EXPECT_EQ(chosen.nullSink, 1);
        EXPECT_EQ(other.input, 0);
        EXPECT_EQ(other.audio, 0);
        EXPECT_EQ(other.nullSink, 0);
    }
}

TEST_F(BackendRecordTest, InputThatCannotStartComesFromTheHeadlessRecord) {
    g_displayInputStarts = false;
    plat::HandDownBackendsAfresh(kStandIns);
    setenv("ZN_VIDEO", "sdl2", 1);
    EXPECT_EQ(&plat::ChosenBackendRecord(), &kStandIn<0>);
    EXPECT_STREQ(plat::GetInputBackend().Name(), "test");
    EXPECT_EQ(g_calls[0].input, 1);
    EXPECT_EQ(g_calls[1].input, 1);
    EXPECT_EQ(g_calls[1].window, 0);
}

// The platform's own records under ZN_VIDEO=headless: the headless backend with the test pads
// and the clocked null sink.
TEST_F(BackendRecordTest, ThePlatformsHeadlessRecordGivesHeadlessInputAndTheNullSink) {
    plat::HandDownPlatformBackendsAfresh();
    setenv("ZN_VIDEO", "headless", 1);
    EXPECT_STREQ(plat::WindowBackendName(), "headless");
    EXPECT_EQ(&plat::ChosenBackendRecord(), &plat::kHeadlessBackendRecord);
    EXPECT_STREQ(plat::GetInputBackend().Name(), "test");
    EXPECT_EQ(SinkOfANewDevice(), "null");
}

// Before a backend is chosen, a sound device takes the headless record's null sink and chooses
// no backend (that would bind the backend thread to the sound's caller).
TEST_F(BackendRecordTest, ASoundDeviceBeforeAnyBackendChoosesNone) {
    plat::HandDownBackendsAfresh(kStandIns);
    EXPECT_EQ(SinkOfANewDevice(), "null");
    EXPECT_EQ(g_calls[1].nullSink, 1);
    EXPECT_EQ(g_calls[0].window + g_calls[1].window, 0);
    EXPECT_EQ(g_calls[0].audio + g_calls[1].audio, 0);
}

// No display can be opened (SDL's video does not start, or no display is named) and nothing
// else can drive the run: one line says how to run without a display, and the backend that
// stands in has no windows and answers no question, so that the program goes on to end as it
// chooses rather than being ended here or running on where no one sees it.
TEST_F(BackendRecordTest, NoDisplayAndNothingToDriveTheRunSaysSoAndMakesNoWindows) {
    struct Case {
        const char* video;    // ZN_VIDEO, "" for unset
        const char* display;  // DISPLAY, "" for unset
        const char* input;    // ZN_INPUT, "" for unset
    };
    const Case cases[] = {
        {"sdl2", ":9999", "input.txt"},
        {"sdl2", "", "input.txt"},
        {"sdl2", "", ""},
        {"", ":9999", ""},
        {"", "", ""},
    };
    const std::string head = "No display could be opened (";
    const std::string tail =
        "): to run without one, set ZN_VIDEO=headless and give an input script in ZN_INPUT\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ZN_VIDEO=") + c.video + " DISPLAY=" + c.display +
                     " ZN_INPUT=" + c.input);
        Set("ZN_VIDEO", c.video);
        Set("DISPLAY", c.display);
        Set("WAYLAND_DISPLAY", "");
        Set("ZN_INPUT", c.input);
        g_calls[0] = g_calls[1] = Calls{};
        g_displayStarts = false;
        plat::HandDownBackendsAfresh(kStandIns);
        plat::SetMessageBoxAnswer(plat::IDYES);

        ::testing::internal::CaptureStderr();
        const std::string name = plat::WindowBackendName();
        const bool missing = plat::DisplayMissing();
        const int answer = plat::ShowMessageBox(0, "text", "title", plat::MB_YESNOCANCEL);
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(name, "none");
        EXPECT_TRUE(missing);
        EXPECT_EQ(answer, 0);
        EXPECT_FALSE(plat::Backend().AllowClassRegistration());
        EXPECT_FALSE(plat::Backend().AllowWindowCreation());
        EXPECT_EQ(g_calls[1].window, 0) << "headless windows where nothing drives the run";
        // One line, said once.
        EXPECT_EQ(said.rfind(head, 0), 0u) << said;
        ASSERT_GE(said.size(), head.size() + tail.size()) << said;
        EXPECT_EQ(said.substr(said.size() - tail.size()), tail) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
}

// Headless, with a display or a script to drive the run, no display is missing and a
// question is answered as the test controls (or ZN_ANSWER) say.
TEST_F(BackendRecordTest, ADisplayOrAScriptLeavesNoDisplayMissing) {
    struct Case {
        const char* video;
        bool displayStarts;
        const char* input;
    };
    const Case cases[] = {
        {"headless", false, ""}, {"", true, ""}, {"", false, "input.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ZN_VIDEO=") + c.video + (c.displayStarts ? "" : ", no display") +
                     " ZN_INPUT=" + c.input);
        Set("ZN_VIDEO", c.video);
        Set("DISPLAY", ":9999");
        Set("ZN_INPUT", c.input);
        g_displayStarts = c.displayStarts;
        plat::HandDownBackendsAfresh(kStandIns);
        plat::SetMessageBoxAnswer(plat::IDYES);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(plat::DisplayMissing());
        EXPECT_EQ(plat::ShowMessageBox(0, "text", "title", plat::MB_YESNOCANCEL), plat::IDYES);
        ::testing::internal::GetCapturedStderr();
    }
}

TEST_F(BackendRecordTest, NothingHandedDownEndsTheProgramSayingSo) {
    EXPECT_DEATH(
        {
            plat::HandDownBackendsAfresh({});
            plat::WindowBackendName();
        },
        "No window backend was handed down to the platform");
}

}  // namespace
