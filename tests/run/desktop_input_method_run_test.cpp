// The game on a real X display with the desktop's input method (IBus with Anthy in hiragana
// mode): the keys reach the game as real X key events rather than the input method's
// compositions. The start-up question takes Right and Space (No); on the title, Up moves the
// cursor to EXIT and Z (the shot button) confirms it, which ends the game. Skips when the X
// server or the input method cannot start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/instance_lock.h"
#include "tests/run/game_runner.h"
#include "tests/support/input_method_session.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

// Guards against a run that never ends or a step never reached, not measures of speed.
constexpr int kTimeLimitSeconds = 60;
constexpr int kReadyPolls = 500;  // of 100 ms
// The run's script only tells when the title is up: a shot at a step of it.
const std::string kReadyScript = "30 shot ready.png\n";
const std::string kWindowName = "^VORNAST$";

class DesktopInputMethodRunTest : public ::testing::Test {
protected:
    void SetUp() override { runner_.SetTimeLimit(kTimeLimitSeconds); }
    void TearDown() override { plat::ResetInstanceLocks(); }

    GameRunner runner_;
};

TEST_F(DesktopInputMethodRunTest, TheStartUpQuestionAndZReachTheGame) {
    XServer x(24);
    if (!x.running()) GTEST_SKIP() << x.failure();
    InputMethodSession im(x.display());
    if (!im.running()) GTEST_SKIP() << im.failure();

    const fs::path dir = runner_.NewDir();
    std::vector<std::string> env = {"ZN_VIDEO=sdl2", "ZN_CLOCK=", "ZN_ANSWER="};
    for (const std::string& entry : im.environment()) {
        // The run keeps the runtime folder of its own that the runner gives it.
        if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(entry);
    }
    const int pid = runner_.Start(dir, kReadyScript, env);
    ASSERT_GT(pid, 0);
    // The start-up question, once its box shows (a sanitized build on a busy machine may take
    // a while): No, for a window.
    // SDL makes the box's window afresh while it sets the box up, and keys sent to a window
    // that has just gone are lost: the answer goes once the same window has been seen for a few
    // looks, and again while that window is still there a while after.
    const std::vector<std::string> find = {"xdotool", "search", "--onlyvisible", "--name",
                                           kWindowName};
    std::string box;
    for (int i = 0, same = 0; i < kReadyPolls && same < 5; ++i) {
        std::string now;
        const bool seen = im.Run(find, &now) && !now.empty();
        same = seen && now == box ? same + 1 : 0;
        box = seen ? now : "";
        usleep(100000);
    }
    for (int tries = 0; tries < 5 && !box.empty(); ++tries) {
        im.Run({"xdotool", "search", "--onlyvisible", "--name", kWindowName, "windowfocus",
                "--sync", "key", "--delay", "100", "Right", "space"});
        std::string now;
        for (int i = 0; i < 30 && im.Run(find, &now) && now == box; ++i) usleep(100000);
        if (!im.Run(find, &now) || now != box) break;
    }
    for (int i = 0; i < kReadyPolls && !fs::exists(dir / "ready.png"); ++i) usleep(100000);
    EXPECT_TRUE(fs::exists(dir / "ready.png")) << "the title did not come up (the question stayed)";
    im.Run({"xdotool", "search", "--onlyvisible", "--name", kWindowName, "windowfocus", "--sync"});
    // Held long enough for the game's steps to see each press.
    im.Run({"xdotool", "keydown", "Up", "sleep", "0.3", "keyup", "Up", "sleep", "0.3", "keydown",
            "z", "sleep", "0.3", "keyup", "z"});
    const GameRunResult run = runner_.Finish(pid, dir);
    EXPECT_FALSE(run.timedOut) << "Z did not reach the game";
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
}

}  // namespace
