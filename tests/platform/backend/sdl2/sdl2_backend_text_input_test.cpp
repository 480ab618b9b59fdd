// SDL's text input under the SDL2 backend follows the IME's enable switch: stopped while the
// IME is disabled, so that the desktop's input method does not take the keys, with the keys
// typing their characters from their key events; started again when the IME is enabled, the
// characters then coming from the input method's text. Run in a child on SDL's dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ime/imm.h"
#include "platform/testing/backend_test_controls.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_core.h"

namespace {

// A guard that ends a child stuck in a loop, so that the test fails rather than hangs; not a
// measure of speed.
constexpr unsigned kChildTimeLimitSeconds = 30;

std::string g_seen;

plat::LResult NoteKeysProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam,
                           plat::LParam lParam) {
    if (message == plat::WM_KEYDOWN) {
        g_seen += '[';
        g_seen += std::to_string(wParam);
        g_seen += ']';
    }
    if (message == plat::WM_CHAR) g_seen += static_cast<char>(wParam);
    return plat::DefWindowProc(window, message, wParam, lParam);
}

void Pump() {
    plat::Message m{};
    for (int i = 0; i < 4; ++i) {
        while (plat::PeekMessage(&m, 0, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&m);
            plat::DispatchMessage(&m);
        }
    }
}

void PushKeyDown(SDL_Window* window, SDL_Keycode key, SDL_Scancode scancode, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Reports on stderr: SDL's text input and what the window saw, with the IME disabled and then
// enabled.
void TypeWithTheImeSwitched() {
    alarm(kChildTimeLimitSeconds);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ZN_VIDEO", "sdl2", 1);
    plat::AcceptSdlVideoDriversThatShowNothing(true);
    plat::HandDownPlatformBackendsAfresh();
    std::fprintf(stderr, "backend %s\n", plat::WindowBackendName());
    const plat::WindowClass windowClass{0, &NoteKeysProc, 0, 0, 5, "ZnTextInputTestClass"};
    plat::RegisterWindowClass(windowClass);
    const plat::WindowHandle handle = plat::CreateWindow(
        "ZnTextInputTestClass", "VORNAST", plat::WS_VISIBLE, 0, 0, 0, 64, 64, nullptr);
    auto* window = static_cast<SDL_Window*>(plat::wincore::NativeOf(handle));
    if (window == nullptr) std::_Exit(3);
    for (const bool enabled : {false, true}) {
        plat::WINNLSEnableIME(handle, enabled);
        Pump();
        g_seen.clear();
        PushKeyDown(window, SDLK_z, SDL_SCANCODE_Z, KMOD_NONE);
        PushKeyDown(window, SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT);
        PushKeyDown(window, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
        Pump();
        std::fprintf(stderr, "ime %d text input %d seen %s\n", enabled ? 1 : 0,
                     SDL_IsTextInputActive() == SDL_TRUE ? 1 : 0, g_seen.c_str());
    }
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(Sdl2BackendTextInputTest, TextInputFollowsTheImeAndKeysTypeWhileItIsStopped) {
    // Z is virtual key 90, 1 is 49, Return 13 (its character comes from the key message).
    EXPECT_EXIT(TypeWithTheImeSwitched(), ::testing::ExitedWithCode(0),
                "backend sdl2\n"
                "ime 0 text input 0 seen \\[90\\]z\\[49\\]!\\[13\\]\r\n"
                "ime 1 text input 1 seen \\[90\\]\\[49\\]\\[13\\]\r\n");
}

}  // namespace
