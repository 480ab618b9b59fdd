// The SDL2 backend's start on SDL's video drivers that show nothing to a person (its off-screen
// and dummy drivers, which SDL falls back to when no display can be reached): the backend
// refuses them, so that the choice sees no display. Accepted through the test control, the
// dummy driver runs the backend's own loops without a display: an interrupt or terminate
// signal ends the start-up question as closing it does, and still reaches the windows made
// after it.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/backend/backend_entries.h"
#include "platform/testing/backend_test_controls.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"

namespace {

// A guard that ends a child stuck in a loop that never ends, so that the test fails rather
// than hangs; not a measure of speed.
constexpr unsigned kChildTimeLimitSeconds = 30;

// SDL_VIDEODRIVER set for the test's length.
class VideoDriverScope {
public:
    explicit VideoDriverScope(const char* driver) {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) old_ = old;
        setenv("SDL_VIDEODRIVER", driver, 1);
    }
    ~VideoDriverScope() {
        if (old_) {
            setenv("SDL_VIDEODRIVER", old_->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    VideoDriverScope(const VideoDriverScope&) = delete;
    VideoDriverScope& operator=(const VideoDriverScope&) = delete;

private:
    std::optional<std::string> old_;
};

TEST(Sdl2BackendStartTest, DriversThatShowNothingAreNoDisplay) {
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        VideoDriverScope scope(driver);
        EXPECT_EQ(plat::CreateSdl2Backend(), nullptr);
        // The driver itself starts: the refusal is the backend's.
        plat::AcceptSdlVideoDriversThatShowNothing(true);
        plat::WindowBackend* accepted = plat::CreateSdl2Backend();
        plat::AcceptSdlVideoDriversThatShowNothing(false);
        EXPECT_NE(accepted, nullptr);
        delete accepted;
    }
}

bool g_closeSeen = false;

plat::LResult NoteCloseProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam,
                            plat::LParam lParam) {
    if (message == plat::WM_CLOSE) g_closeSeen = true;
    return plat::DefWindowProc(window, message, wParam, lParam);
}

// In a child: the SDL backend on the dummy driver, a terminate signal, then the start-up
// question (yes, no or cancel) and a window made after it.
void AskUnderATerminateSignal() {
    alarm(kChildTimeLimitSeconds);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ZN_VIDEO", "sdl2", 1);
    plat::AcceptSdlVideoDriversThatShowNothing(true);
    plat::HandDownPlatformBackendsAfresh();
    std::fprintf(stderr, "backend %s\n", plat::WindowBackendName());  // SDL's signal handlers set
    raise(SIGTERM);
    const int answer = plat::ShowMessageBox(0, "Start in full screen?", "VORNAST",
                                            plat::MB_YESNOCANCEL);
    std::fprintf(stderr, "answer %d\n", answer);

    const plat::WindowClass windowClass{0, &NoteCloseProc, 0, 0, 5, "ZnSignalTestClass"};
    plat::RegisterWindowClass(windowClass);
    plat::CreateWindow("ZnSignalTestClass", "VORNAST", 0, 0, 0, 0, 64, 64, nullptr);
    plat::Message m{};
    // A few pumps: the signal's close is posted by the first.
    for (int i = 0; i < 8 && !g_closeSeen; ++i) {
        while (plat::PeekMessage(&m, 0, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(&m);
    }
    std::fprintf(stderr, "%s\n", g_closeSeen ? "window closed" : "window left open");
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(Sdl2BackendStartTest, ATerminateSignalEndsTheStartUpQuestionAndReachesLaterWindows) {
    // IDCANCEL is 2: the box ends as when it is closed.
    EXPECT_EXIT(AskUnderATerminateSignal(), ::testing::ExitedWithCode(0),
                "backend sdl2\nanswer 2\nwindow closed\n");
}

}  // namespace
