// The game started with its standard streams closed or broken, and with a log file it cannot
// write. Closed descriptors are never taken by the program's own files, so the log stays the
// same Shift-JIS file; a stderr whose reader has gone costs nothing but the lines on it; a log
// that cannot be written is said once on stderr, and the game goes on. A run with closed
// streams writes the very log of the same run on an ordinary stderr (runs on the virtual
// clock write the same log to the millisecond).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/run/game_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTimeLimitSeconds = 50;
const std::string kTitleScript = "3 shot title.png\n10 close\n";
// Title, level select, the ready pause and a little play; Escape records the score (a save).
const std::string kSaveScript =
    "5 down Z\n6 up Z\n13 down Z\n14 up Z\n130 down Escape\n131 up Escape\n140 close\n";

// A run that writes on stderr: the line about the missing display at start, every log piece
// as the debugger output, or the line about a save that failed.
struct StderrCase {
    const char* name;
    std::vector<std::string> env;
    bool saveFails;  // a folder where save.dat belongs, with a script that saves
};

const StderrCase kStderrCases[] = {
    {"the line about the missing display", {"ZN_VIDEO="}, false},
    {"the log pieces as debugger output", {"ZN_DEBUG_OUTPUT=1"}, false},
    {"the line about the failed save", {}, true},
};

class StandardStreamsRunTest : public ::testing::Test {
protected:
    void SetUp() override { runner_.SetTimeLimit(kTimeLimitSeconds); }

    // Runs the case in a fresh folder with the streams given; checks that it ended by itself
    // with code 0 and returns the run.
    GameRunResult RunCase(const StderrCase& c, GameRunner::Streams streams, fs::path* dirOut) {
        const fs::path dir = runner_.NewDir();
        if (c.saveFails) fs::create_directory(dir / "save.dat");
        runner_.SetStreams(streams);
        const GameRunResult run = runner_.Run(dir, c.saveFails ? kSaveScript : kTitleScript,
                                              c.env);
        runner_.SetStreams(GameRunner::Streams::Captured);
        EXPECT_FALSE(run.timedOut) << "the run hung";
        EXPECT_EQ(run.signal, 0) << "the run was killed by signal " << run.signal;
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        if (dirOut != nullptr) *dirOut = dir;
        return run;
    }

    // The case's log with an ordinary stderr.
    std::string ReferenceLog(const StderrCase& c) {
        const GameRunResult run = RunCase(c, GameRunner::Streams::Captured, nullptr);
        EXPECT_NE(run.log.find("Alloc memory dump"), std::string::npos);  // the library ended
        return run.log;
    }

    static size_t LineCount(const std::string& text) {
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    GameRunner runner_;
};

TEST_F(StandardStreamsRunTest, StartedWithClosedStreamsTheLogStaysItsOwn) {
    // Every stderr writer at once: the program's own files must not take descriptors 0 to 2,
    // or the UTF-8 copies of the log pieces land in Log.txt.
    const StderrCase c = {"all writers", {"ZN_VIDEO=", "ZN_DEBUG_OUTPUT=1"}, false};
    const std::string reference = ReferenceLog(c);
    ASSERT_FALSE(reference.empty());
    fs::path dir;
    const GameRunResult run = RunCase(c, GameRunner::Streams::Closed, &dir);
    EXPECT_TRUE(fs::exists(dir / "title.png")) << "the game did not run";
    EXPECT_EQ(run.log.size(), reference.size());
    EXPECT_TRUE(run.log == reference) << "Log.txt holds more than the log";
}

TEST_F(StandardStreamsRunTest, AStderrWhoseReaderHasGoneEndsNothing) {
    for (const StderrCase& c : kStderrCases) {
        SCOPED_TRACE(c.name);
        const GameRunResult run = RunCase(c, GameRunner::Streams::ReaderGone, nullptr);
        // The log goes on to the library's end.
        EXPECT_NE(run.log.find("Alloc memory dump"), std::string::npos) << "the log was cut";
    }
}

TEST_F(StandardStreamsRunTest, ALogThatCannotBeWrittenIsSaidOnceAndTheGameGoesOn) {
    {
        SCOPED_TRACE("a folder where Log.txt belongs");
        const fs::path dir = runner_.NewDir();
        fs::create_directory(dir / "Log.txt");
        const GameRunResult run = runner_.Run(dir, kTitleScript);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_TRUE(fs::exists(dir / "title.png")) << "the game did not run";
        EXPECT_TRUE(fs::is_directory(dir / "Log.txt"));
        EXPECT_EQ(LineCount(run.stderrText), 1u) << run.stderrText;
        EXPECT_NE(run.stderrText.find("Log.txt"), std::string::npos) << run.stderrText;
    }
    {
        SCOPED_TRACE("a log that fills the space it has");
        constexpr off_t kLimit = 2048;  // a fraction of the log a run writes
        const fs::path dir = runner_.NewDir();
        runner_.SetFileSizeLimit(kLimit);
        const GameRunResult run = runner_.Run(dir, kSaveScript);
        runner_.SetFileSizeLimit(0);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_TRUE(fs::is_regular_file(dir / "save.dat")) << "the game did not play on";
        EXPECT_LE(run.log.size(), static_cast<size_t>(kLimit));
        EXPECT_FALSE(run.log.empty());
        EXPECT_EQ(LineCount(run.stderrText), 1u) << run.stderrText;
        EXPECT_NE(run.stderrText.find("Log.txt"), std::string::npos) << run.stderrText;
    }
}

}  // namespace
