// The game with inputs far larger than any real one. A damaged res\Player.bmp of a gigabyte
// (sparse) is refused as a missing picture is, without writing a copy of it anywhere: the run
// has a small limit on the size of the files it writes, and a write beyond it would end the
// program. An input script of a gigabyte stops the start at once with a short line naming the
// file and the line. Every run is stopped by the runner's time limit should it read on.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/run/game_runner.h"
#include "tests/run/picture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTimeLimitSeconds = 60;
constexpr int kScriptTimeLimitSeconds = 20;
constexpr off_t kHugeSize = off_t{1} << 30;
const std::string kErrorScript = "3 shot error.png\n5 down Z\n6 up Z\n40 close\n";

// Writes head and makes the file kHugeSize bytes long; the rest is a hole that takes no room.
void MakeHugeFile(const fs::path& path, const std::string& head) {
    std::ofstream(path, std::ios::binary) << head;
    ASSERT_EQ(::truncate(path.c_str(), kHugeSize), 0) << path;
}

// While it lives, the files this process and its children write may not grow beyond limit
// bytes; a write beyond it ends the writer (the signal's default action).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = saved_.rlim_max == RLIM_INFINITY || limit < saved_.rlim_max
                               ? limit
                               : saved_.rlim_max;
        set_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        savedAction_ = ::signal(SIGXFSZ, SIG_DFL);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, savedAction_);
    }
    bool set() const { return set_; }

private:
    rlimit saved_{};
    bool set_ = false;
    sighandler_t savedAction_ = SIG_DFL;
};

class BoundedInputsRunTest : public ::testing::Test {
protected:
    void SetUp() override { runner_.SetTimeLimit(kTimeLimitSeconds); }
    GameRunner runner_;
};

TEST_F(BoundedInputsRunTest, AHugeDamagedPictureIsRefusedWithoutACopy) {
    const fs::path missing = runner_.NewDir({"Player.bmp"});
    const GameRunResult missingRun = runner_.Run(missing, kErrorScript);
    ASSERT_EQ(missingRun.exitCode, 0) << missingRun.stderrText;

    const fs::path damaged = runner_.NewDir({"Player.bmp"});
    fs::create_directory(damaged / "tmp");
    MakeHugeFile(damaged / "res" / "Player.bmp", "BM" + std::string(52, '\xFF'));
    GameRunResult run;
    {
        FileSizeLimit limit(16 << 20);
        ASSERT_TRUE(limit.set());
        run = runner_.Run(damaged, kErrorScript, {"TMPDIR=" + (damaged / "tmp").string()});
    }
    EXPECT_FALSE(run.timedOut) << "the run hung";
    ASSERT_EQ(run.exitCode, 0) << "ended by a write beyond the limit? " << run.stderrText;
    EXPECT_TRUE(fs::is_empty(damaged / "tmp"));
    // Refused with the loader's line that a missing picture gets too, and the error screen.
    EXPECT_NE(run.log.find("右記のグラフィックファイルのロードに失敗しました：res\\Player.bmp"),
              std::string::npos)
        << run.log;
    Picture error, missingError;
    ASSERT_TRUE(LoadPicture((damaged / "error.png").string(), &error));
    ASSERT_TRUE(LoadPicture((missing / "error.png").string(), &missingError));
    EXPECT_TRUE(error.rgb == missingError.rgb);
}

TEST_F(BoundedInputsRunTest, AHugeInputScriptStopsTheStartAtOnceWithAShortLine) {
    // Refused at once: the guard is far beyond the time that takes, and far below the time a
    // read of the whole file takes.
    runner_.SetTimeLimit(kScriptTimeLimitSeconds);
    const fs::path dir = runner_.NewDir();
    const struct {
        const char* name;
        std::string head;  // before the gigabyte of zero bytes
        const char* line;
    } cases[] = {
        {"zeros.txt", "", "line 1: longer than "},
        {"late.txt", "# a script\n2 down Z\n", "line 3: longer than "},
        {"letters.txt", "1 down Z\n" + std::string(100000, 'x'), "line 2: longer than "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path script = dir / c.name;
        MakeHugeFile(script, c.head);
        const GameRunResult run = runner_.Run(dir, "", {"ZN_INPUT=" + script.string()});
        EXPECT_FALSE(run.timedOut) << "the whole script was read";
        EXPECT_EQ(run.exitCode, 2);
        const std::string start = "ZN_INPUT: " + script.string() + ": " + c.line;
        EXPECT_EQ(run.stderrText.substr(0, start.size()), start)
            << run.stderrText.substr(0, 300);
        // One line that quotes a few dozen bytes of the script at most.
        EXPECT_LT(run.stderrText.size(), start.size() + 200) << run.stderrText.substr(0, 300);
        EXPECT_EQ(run.stderrText.find('\n'), run.stderrText.size() - 1);
        EXPECT_EQ(run.log, "") << "the game started";
        fs::remove(script);
    }
}

}  // namespace
