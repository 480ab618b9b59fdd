// Whole runs of the game where the single-instance lock cannot live in the runtime folder: the
// lock is had in a folder of the user's own, so a second instance is still refused; a link at
// the lock's name is not followed; and when no lock can be had anywhere the game says so in
// one line and goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/run/game_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTimeLimitSeconds = 50;
constexpr const char* kLockName = "zn-window-564f524e415354.lock";  // the class "VORNAST"
const std::string kTitleScript = "3 shot title.png\n10 close\n";

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// True when /proc/locks shows a flock of the process on the file.
bool HoldsFlock(pid_t pid, const fs::path& file) {
    struct stat status;
    if (::stat(file.c_str(), &status) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string inode = ":";
    inode += std::to_string(status.st_ino);
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, owner, device;
        fields >> number >> kind >> mode >> access >> owner >> device;
        if (kind == "FLOCK" && owner == std::to_string(pid) && device.size() > inode.size() &&
            device.compare(device.size() - inode.size(), inode.size(), inode) == 0) {
            return true;
        }
    }
    return false;
}

// True while the child has not ended (it is left to be waited for).
bool StillRunning(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

class InstanceLockRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner_.SetTimeLimit(kTimeLimitSeconds);
        tmp_ = runner_.NewDir() / "tmp";
        fs::create_directory(tmp_);
    }

    // The user's own lock folder the runs are to fall back on.
    fs::path OwnFolder() const { return tmp_ / ("zn-" + std::to_string(::geteuid())); }
    // The variables of a run whose runtime folder is runtime, with the temporary folder tmp_.
    std::vector<std::string> Environment(const fs::path& runtime) const {
        return {"XDG_RUNTIME_DIR=" + runtime.string(), "TMPDIR=" + tmp_.string()};
    }

    GameRunner runner_;
    fs::path tmp_;
};

TEST_F(InstanceLockRunTest, ASecondInstanceIsRefusedWhenTheRuntimeFolderIsMissing) {
    const fs::path missing = tmp_ / "no-runtime-folder";
    const fs::path firstDir = runner_.NewDir();
    const fs::path secondDir = runner_.NewDir();
    // The first instance plays on until it is stopped.
    const int first = runner_.Start(firstDir, "2000000000 close\n", Environment(missing));
    ASSERT_GT(first, 0);
    // Ended however the test ends.
    struct Stop {
        GameRunner& runner;
        int processId;
        const fs::path& dir;
        ~Stop() {
            ::kill(processId, SIGKILL);
            runner.Finish(processId, dir);
        }
    } stop{runner_, first, firstDir};
    // Looks until the first holds its lock, or has ended (a bound against a hang only).
    bool held = false;
    for (int look = 0; look < kTimeLimitSeconds * 100; ++look) {
        held = HoldsFlock(first, OwnFolder() / kLockName);
        if (held || !StillRunning(first)) break;
        ::usleep(10000);
    }
    ASSERT_TRUE(held) << "the first instance took no lock in " << OwnFolder();
    ::kill(first, SIGSTOP);

    const GameRunResult second = runner_.Run(secondDir, kTitleScript, Environment(missing));

    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.stderrText, Utf8(u8"二重起動されています、ソフトを終了します\n"));
    EXPECT_FALSE(fs::exists(secondDir / "title.png")) << "the second instance ran on";
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(InstanceLockRunTest, ALinkAtTheLocksNameIsNotFollowedAndTheUsersOwnFolderHoldsTheLock) {
    const fs::path dir = runner_.NewDir();
    const fs::path runtime = dir / "runtime";
    fs::create_directory(runtime);
    const fs::path target = dir / "made-through-the-link";
    fs::create_symlink(target, runtime / kLockName);

    const GameRunResult run = runner_.Run(dir, kTitleScript, Environment(runtime));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(fs::exists(dir / "title.png")) << "the game did not run";
    EXPECT_FALSE(fs::exists(target));
    // The lock worked from the user's own folder: nothing to tell the person.
    EXPECT_TRUE(fs::is_regular_file(OwnFolder() / kLockName));
    EXPECT_EQ(run.stderrText, "");
}

TEST_F(InstanceLockRunTest, WithNoLockAnywhereTheGameSaysSoInOneLineAndPlays) {
    const fs::path dir = runner_.NewDir();
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    // The user's own folder is a link planted by someone: not used.
    fs::create_directory_symlink(elsewhere, OwnFolder());

    const GameRunResult run = runner_.Run(dir, kTitleScript, Environment(dir / "missing"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(fs::exists(dir / "title.png")) << "the game did not run";
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1)
        << run.stderrText;
    EXPECT_NE(run.stderrText.find("a second instance of this program cannot be detected"),
              std::string::npos)
        << run.stderrText;
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
