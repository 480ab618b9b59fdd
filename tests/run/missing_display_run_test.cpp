// Starts of the game where no display can be reached: a DISPLAY naming no server (as a stale
// one after a remote login does), no display named at all, and ZN_VIDEO=sdl2 without one. A
// run driven by an input script goes on headless and ends by itself; any other run ends at once
// with exit code 2 and one line saying how to run without a display. None waits for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/instance_lock.h"
#include "tests/run/game_runner.h"

namespace fs = std::filesystem;

namespace {

// A guard against a run that would wait for good, not a measure of speed.
constexpr int kTimeLimitSeconds = 50;
const std::string kTitleScript = "3 shot title.png\n10 close\n";
// A display number no X server on a test machine serves.
const std::string kUnreachableDisplay = "DISPLAY=:9999";

class MissingDisplayRunTest : public ::testing::Test {
protected:
    void SetUp() override { runner_.SetTimeLimit(kTimeLimitSeconds); }
    void TearDown() override { plat::ResetInstanceLocks(); }

    GameRunner runner_;
};

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(MissingDisplayRunTest, AScriptedRunOnAnUnreachableDisplayGoesOnHeadlessAndEnds) {
    const fs::path dir = runner_.NewDir();
    const GameRunResult run = runner_.Run(dir, kTitleScript, {"ZN_VIDEO=", kUnreachableDisplay});
    ASSERT_FALSE(run.timedOut) << "the game waited on a display nobody sees";
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(fs::exists(dir / "title.png")) << "the script did not drive the run";
    EXPECT_EQ(Lines(run.stderrText), 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find("headless"), std::string::npos) << run.stderrText;
}

TEST_F(MissingDisplayRunTest, ARunNoOneCanSeeOrDriveEndsWithCodeTwoAndOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> variables;  // replacing the runner's
    } cases[] = {
        {"unreachable DISPLAY, no script", {"ZN_VIDEO=", kUnreachableDisplay, "ZN_INPUT="}},
        {"no display named, no script", {"ZN_VIDEO=", "ZN_INPUT="}},
        {"ZN_VIDEO=sdl2, no display named, a script", {"ZN_VIDEO=sdl2"}},
        {"ZN_VIDEO=sdl2, unreachable DISPLAY, a script", {"ZN_VIDEO=sdl2", kUnreachableDisplay}},
        {"ZN_VIDEO=sdl2, no display named, no script", {"ZN_VIDEO=sdl2", "ZN_INPUT="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = runner_.NewDir();
        const GameRunResult run = runner_.Run(dir, kTitleScript, c.variables);
        if (run.timedOut) {
            ADD_FAILURE() << "the game waited on a display nobody sees";
            continue;
        }
        EXPECT_EQ(run.exitCode, 2) << run.stderrText;
        EXPECT_FALSE(fs::exists(dir / "title.png")) << "the game ran on";
        EXPECT_EQ(Lines(run.stderrText), 1) << run.stderrText;
        EXPECT_NE(run.stderrText.find("No display could be opened"), std::string::npos)
            << run.stderrText;
        // How to run without a display.
        EXPECT_NE(run.stderrText.find("ZN_VIDEO=headless"), std::string::npos) << run.stderrText;
        EXPECT_NE(run.stderrText.find("ZN_INPUT"), std::string::npos) << run.stderrText;
    }
}

}  // namespace
