// The started library on a real X display with the desktop's input method (IBus with Anthy in
// hiragana mode), keys sent as real X key events: while the IME is disabled the input method
// is not consulted, so keys reach the key states, the pad bits and the character queue as
// the keyboard types them, and single-byte and digit inputs get what was typed; with the IME
// enabled a composition arrives whole with its cursor and commits as Shift-JIS. The library
// runs on the SDL2 backend in a child process; the test skips when the X server or the input
// method cannot start.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "library/public/api.h"
#include "platform/core/text_encoding.h"
#include "platform/testing/backend_test_controls.h"
#include "system/input_char_queue.h"
#include "system/key_input.h"
#include "system/key_input_state.h"
#include "tests/support/input_method_session.h"
#include "tests/support/library_fixture.h"
#include "tests/support/x_server.h"

namespace {

// Guards against a run that never ends or a state that never comes; not measures of speed.
constexpr unsigned kChildTimeLimitSeconds = 90;
constexpr int kWaitLimitMilliseconds = 5000;

constexpr const char* kTitle = "ZnDesktopImeTest";
constexpr int kKeyZ = 0x2C;        // ApiReadKeyStates' code of Z
constexpr int kPadKeyboard = 0x1000;
constexpr int kPadZ = 0x10;

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Runs body in a child process with its standard output read back; the child's exit code
// goes to *exitCode (-1 when it did not exit).
std::string RunInChild(const std::function<void()>& body, int* exitCode) {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe";
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        dup2(ends[1], 1);
        alarm(kChildTimeLimitSeconds);
        body();
        std::fflush(stdout);
        std::_Exit(0);
    }
    close(ends[1]);
    std::string out;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(ends[0], buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
    }
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The monotonic clock in milliseconds.
long long NowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Pumps the library until the condition holds or the wait's guard runs out; the condition's
// last value.
bool PumpUntil(const std::function<bool()>& done) {
    const long long deadline = NowMilliseconds() + kWaitLimitMilliseconds;
    for (;;) {
        ApiProcessMessage();
        if (done()) return true;
        if (NowMilliseconds() >= deadline) return false;
        usleep(5000);
    }
}

// Pumps for a few rounds so that what the desktop sent has arrived.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        ApiProcessMessage();
        usleep(10000);
    }
}

std::string TakeCharQueue() {
    std::string taken;
    uint8_t bytes[2];
    for (int n; (n = ReadCharQueue(bytes, 1)) > 0;) taken.append(reinterpret_cast<char*>(bytes), n);
    return taken;
}

// A string input made active, typed into, ended with Return; its text and end state.
std::string TypeIntoInput(const InputMethodSession& im, int singleByte, int digits,
                          const std::string& typed) {
    const HandleValue h = CreateKeyInputHandle(32, 1, singleByte, digits);
    SetActiveKeyInputHandle(h);
    Settle();
    im.Run({"xdotool", "type", "--delay", "30", typed});
    im.Run({"xdotool", "key", "Return"});
    PumpUntil([&] { return CheckKeyInputState(h) != 0; });
    char text[64] = {};
    GetKeyInputText(h, text, sizeof(text));
    const int state = CheckKeyInputState(h);
    SetActiveKeyInputHandle(kNoHandle);
    DeleteKeyInputHandle(h);
    return std::string(text) + " ended " + std::to_string(state);
}

// In the child: the library started on the SDL2 backend on the display, then the keys typed, one line of what
// arrived for each step.
void TypeOnTheDesktop(const InputMethodSession& im) {
    for (const std::string& entry : im.environment()) putenv(strdup(entry.c_str()));
    setenv("ZN_VIDEO", "sdl2", 1);
    // The desktop's events come in real time.
    plat::UseVirtualClock(false);
    plat::HandDownPlatformBackendsAfresh();
    ApiChangeWindowMode(1);
    ApiSetWindowTitle(kTitle);
    if (ApiInitLibrary() != 0) {
        std::printf("no start\n");
        return;
    }
    im.Run({"xdotool", "search", "--sync", "--name", std::string("^") + kTitle + "$",
            "windowfocus", "--sync"});
    Settle();
    TakeCharQueue();

    // No string input: the IME is disabled.
    im.Run({"xdotool", "type", "--delay", "30", "abc"});
    std::string typed;
    PumpUntil([&] {
        typed += TakeCharQueue();
        return typed.size() >= 3;
    });
    std::printf("chars %s\n", typed.c_str());

    im.Run({"xdotool", "keydown", "z"});
    char keys[256] = {};
    PumpUntil([&] {
        ApiReadKeyStates(keys);
        return keys[kKeyZ] != 0 && (ApiReadPadInputBits(kPadKeyboard) & kPadZ) != 0;
    });
    std::printf("z key %d pad %d\n", keys[kKeyZ], (ApiReadPadInputBits(kPadKeyboard) & kPadZ) != 0);
    im.Run({"xdotool", "keyup", "z"});
    Settle();
    TakeCharQueue();

    std::printf("single-byte %s\n", TypeIntoInput(im, 1, 0, "abc").c_str());
    std::printf("digits %s\n", TypeIntoInput(im, 0, 1, "123").c_str());

    // A string input that takes double-byte text: the IME is enabled, Anthy composes.
    const HandleValue h = CreateKeyInputHandle(64, 1, 0, 0);
    SetActiveKeyInputHandle(h);
    Settle();
    const CharInputState& state = GetCharInputState();
    const std::string nihongo = plat::Utf8ToSjis(U8(u8"にほんご"));
    im.Run({"xdotool", "type", "--delay", "30", "nihongo"});
    PumpUntil([&] { return state.composition == nihongo && state.compositionCursor == 4; });
    std::printf("caret %d", state.compositionCursor);
    im.Run({"xdotool", "key", "--delay", "30", "Left", "Left"});
    PumpUntil([&] { return state.compositionCursor == 2; });
    std::printf(" then %d\n", state.compositionCursor);
    im.Run({"xdotool", "key", "Escape"});
    PumpUntil([&] { return state.composing == 0; });

    const std::string kana = plat::Utf8ToSjis(U8(u8"あいうえおかきくけこさしす"));
    im.Run({"xdotool", "type", "--delay", "30", "aiueokakikukekosasisu"});
    PumpUntil([&] { return state.composition == kana && state.compositionCursor == 13; });
    std::printf("composition %s bytes %zu caret %d\n", state.composition == kana ? "whole" : "cut",
                std::strlen(state.composition), state.compositionCursor);
    im.Run({"xdotool", "key", "Return"});
    PumpUntil([&] { return state.composing == 0 && FindKeyInputRecord(h)->length > 0; });
    im.Run({"xdotool", "key", "Return"});
    PumpUntil([&] { return CheckKeyInputState(h) != 0; });
    char text[64] = {};
    GetKeyInputText(h, text, sizeof(text));
    std::printf("committed %s ended %d\n", std::string(text) == kana ? "as Shift-JIS" : text,
                CheckKeyInputState(h));
    ApiTermLibrary();
}

// The library's state fresh, its log and locks in a folder of the test's own.
class DesktopInputMethodTest : public LibraryFixture {};

TEST_F(DesktopInputMethodTest, KeysReachTheLibraryAndCompositionsArriveWhole) {
    XServer x(24);
    if (!x.running()) GTEST_SKIP() << x.failure();
    InputMethodSession im(x.display());
    if (!im.running()) GTEST_SKIP() << im.failure();
    int exitCode = -1;
    const std::string out = RunInChild([&] { TypeOnTheDesktop(im); }, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(out,
              "chars abc\n"
              "z key 1 pad 1\n"
              "single-byte abc ended 1\n"
              "digits 123 ended 1\n"
              "caret 4 then 2\n"
              "composition whole bytes 26 caret 13\n"
              "committed as Shift-JIS ended 1\n");
}

}  // namespace
