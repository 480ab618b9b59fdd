// Where the instance lock is taken: the runtime folder when a lock can be had there, else a
// folder of the user's own; never through a link, never in a file that is not this user's
// regular file; and a line on stderr when no lock can be had at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/testing/window_test_controls.h"
#include "platform/window/instance_lock.h"
#include "platform/window/instance_lock_path.h"
#include "platform/window/window.h"
#include "tests/platform/window/window_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using namespace plat;

// The window class that SetUp registers and that every FindRunningWindow call asks about; the
// tests expect its lock file under kLockName, in the runtime folder or in the user's own folder.
constexpr const char* kLockClass = "Ab";
constexpr const char* kLockName = "zn-window-4162.lock";
// A uid given to files and folders that must belong to another user; chown to it needs root, so
// the cases that use it are skipped otherwise.
constexpr uid_t kOtherUser = 65534;

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
public:
    // Saves the value at construction so the destructor can restore it; an unset variable stays
    // nullopt, which is kept apart from an empty one, and is unset again rather than set to "".
    explicit ScopedVariable(const char* name) : name_(name) {
        const char* value = std::getenv(name);
        if (value != nullptr) saved_ = value;
    }
    ~ScopedVariable() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    void Set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
    void Unset() { ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// How a description of this test's own finds the lock file at path.
enum class Seen { Missing, Free, Held };

// O_NOFOLLOW makes open fail on a symlink, so a link at path reads as Missing rather than as its
// target. flock locks belong to the open file description, so this fresh descriptor sees a lock
// held by the program under test as Held. If the probe's own lock succeeds, close releases it at
// once. A failure other than EWOULDBLOCK also counts as Free.
Seen LockAt(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Seen::Missing;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Seen::Held : Seen::Free;
}

// Counts newline characters only, so "a\nb\n" gives 2, and a last line without its newline is not
// counted.
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Each test gets a fresh temp folder whose "tmp" is TMPDIR and whose "runtime" is XDG_RUNTIME_DIR;
// the runtime folder is not made here, so tests that want a usable one create it.
class InstanceLockPlaceTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        tmp_ = dir_.path() / "tmp";
        fs::create_directory(tmp_);
        runtime_ = dir_.path() / "runtime";
        tmpdir_.Set(tmp_.string());
        runtimeVariable_.Set(runtime_.string());
        WindowClass c{0, &RecordingProc, 0, 0, 5, kLockClass};
        ASSERT_NE(RegisterWindowClass(c), 0);
    }
    void TearDown() override {
        ResetInstanceLocks();
        WindowFixture::TearDown();
    }

    // TMPDIR/zn-<euid>, e.g. tmp/zn-1000 for euid 1000, the same naming that
    // UserInstanceLockDirectory is checked for at the end of the file.
    fs::path OwnFolder() const { return tmp_ / ("zn-" + std::to_string(::geteuid())); }
    fs::path OwnLock() const { return OwnFolder() / kLockName; }

    // Declared before the variables so it is destroyed after them, once TMPDIR and XDG_RUNTIME_DIR
    // no longer point into it.
    ScopedTempDir dir_;
    ScopedVariable tmpdir_{"TMPDIR"};
    ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR"};
    fs::path tmp_;      // $TMPDIR
    fs::path runtime_;  // $XDG_RUNTIME_DIR unless a case changes it
};

// Each case starts with neither the runtime folder nor the own folder present and XDG_RUNTIME_DIR
// restored, then breaks the runtime setting its own way; "missing" needs no arrangement, because
// the folder was just removed.
TEST_F(InstanceLockPlaceTest, TheUsersOwnFolderServesWhenTheRuntimeFolderIsUnsetOrUnusable) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"the runtime folder is missing", [] {}},
        {"XDG_RUNTIME_DIR is unset", [this] { runtimeVariable_.Unset(); }},
        {"XDG_RUNTIME_DIR is empty", [this] { runtimeVariable_.Set(""); }},
        {"the runtime folder is a file", [this] { std::ofstream(runtime_) << "not a folder"; }},
        // A relative path would put the lock wherever the program was started.
        {"XDG_RUNTIME_DIR is a relative path",
         [this] {
             fs::create_directory(dir_.path() / "relative");
             runtimeVariable_.Set("relative");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the lock taken in the previous case, so this case's FindRunningWindow has to take
        // it afresh.
        ResetInstanceLocks();
        std::error_code ignored;
        fs::remove_all(runtime_, ignored);
        fs::remove_all(OwnFolder(), ignored);
        runtimeVariable_.Set(runtime_.string());
        c.arrange();

        testing::internal::CaptureStderr();
        EXPECT_FALSE(FindRunningWindow(kLockClass));
        // Falling back to the user's own folder prints nothing.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(LockAt(OwnLock()), Seen::Held);
        struct stat folder;
        ASSERT_EQ(::lstat(OwnFolder().c_str(), &folder), 0);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        // Only the owner's permission bits may be set on the folder the program made.
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        EXPECT_FALSE(fs::exists(dir_.path() / "relative" / kLockName));

        // Another instance holding the lock there is seen.
        ResetInstanceLocks();
        // Plays a second instance: a separate open file description takes the lock, and
        // FindRunningWindow must then report a running window.
        const int other = ::open(OwnLock().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        EXPECT_TRUE(FindRunningWindow(kLockClass));
        ::close(other);
    }
}

// With a usable runtime folder, the lock goes there and the fallback folder is never created.
TEST_F(InstanceLockPlaceTest, AUsableRuntimeFolderIsUsedAndTheUsersOwnFolderIsNotMade) {
    fs::create_directory(runtime_);
    EXPECT_FALSE(FindRunningWindow(kLockClass));
    EXPECT_EQ(LockAt(runtime_ / kLockName), Seen::Held);
    EXPECT_FALSE(fs::exists(OwnFolder()));
}

TEST_F(InstanceLockPlaceTest, ALinkAtTheLocksNameIsNotFollowed) {
    fs::create_directory(runtime_);
    const fs::path kept = dir_.path() / "kept.txt";
    std::ofstream(kept) << "the user's file";
    struct Case {
        const char* name;
        fs::path target;
    } cases[] = {{"a link to a missing file", dir_.path() / "made-through-the-link"},
                 {"a link to a file of the user's", kept}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetInstanceLocks();
        std::error_code ignored;
        fs::remove(runtime_ / kLockName, ignored);
        fs::remove_all(OwnFolder(), ignored);
        fs::create_symlink(c.target, runtime_ / kLockName);
        // Recorded before the call, so that the next checks show the call neither created nor
        // removed the link's target.
        const bool existed = fs::exists(c.target);

        EXPECT_FALSE(FindRunningWindow(kLockClass));
        EXPECT_EQ(fs::exists(c.target), existed);
        // An existing target reads as Free, so it was not locked through the link.
        EXPECT_EQ(LockAt(c.target), existed ? Seen::Free : Seen::Missing);
        EXPECT_TRUE(fs::is_symlink(runtime_ / kLockName));
        // The lock is had in the user's own folder instead.
        EXPECT_EQ(LockAt(OwnLock()), Seen::Held);
    }
    // The file behind the link keeps its content after both cases, so it was not truncated or
    // rewritten.
    EXPECT_EQ(dir_.ReadFile("kept.txt"), "the user's file");
}

// A FIFO or a folder at the lock's name is passed over, and the lock is taken in the user's own
// folder.
TEST_F(InstanceLockPlaceTest, OnlyARegularFileOfTheUsersAtTheLocksNameIsTheLock) {
    fs::create_directory(runtime_);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetInstanceLocks();
        std::error_code ignored;
        fs::remove_all(runtime_ / kLockName, ignored);
        fs::remove_all(OwnFolder(), ignored);
        c.make(runtime_ / kLockName);

        EXPECT_FALSE(FindRunningWindow(kLockClass));
        EXPECT_EQ(LockAt(OwnLock()), Seen::Held);
    }
}

// Even with another user's file held locked at the name, this user is told no instance runs, and
// the lock goes to the own folder.
TEST_F(InstanceLockPlaceTest, AnotherUsersFileAtTheLocksNameSaysNothingOfThisUsersInstances) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another user's is made only by root";
    fs::create_directory(runtime_);
    const fs::path theirs = runtime_ / kLockName;
    const int fd = ::open(theirs.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, kOtherUser, kOtherUser), 0);
    // The other user's program holds it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    EXPECT_FALSE(FindRunningWindow(kLockClass));
    EXPECT_EQ(LockAt(OwnLock()), Seen::Held);
    ::close(fd);
}

// The runtime folder is never created in this test, so with the own folder unusable no lock can be
// had anywhere, and exactly one stderr line must result.
TEST_F(InstanceLockPlaceTest, TheUsersOwnFolderIsUsedOnlyWhenItIsARealFolderOfTheUsers) {
    const fs::path elsewhere = dir_.path() / "elsewhere";
    fs::create_directory(elsewhere);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool rootOnly;
    } cases[] = {
        {"a link to another folder",
         [&](const fs::path& p) { fs::create_directory_symlink(elsewhere, p); }, false},
        {"a file", [](const fs::path& p) { std::ofstream(p) << "not a folder"; }, false},
        {"a folder of another user's",
         [](const fs::path& p) {
             fs::create_directory(p);
             ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
             ASSERT_EQ(::chmod(p.c_str(), 0777), 0);
         },
         true},
        {"TMPDIR names a missing folder",
         [&](const fs::path&) { tmpdir_.Set((dir_.path() / "missing").string()); }, false},
    };
    for (const Case& c : cases) {
        // Cases that chown need root; the others run for any user.
        if (c.rootOnly && ::geteuid() != 0) continue;  // only root makes another user's folder
        SCOPED_TRACE(c.name);
        ResetInstanceLocks();
        std::error_code ignored;
        fs::remove_all(OwnFolder(), ignored);
        // The TMPDIR case changes the variable, so each case first points it back at tmp_.
        // OwnFolder() is still computed from tmp_.
        tmpdir_.Set(tmp_.string());
        c.make(OwnFolder());

        testing::internal::CaptureStderr();
        EXPECT_FALSE(FindRunningWindow(kLockClass));
        // The window a program opens next does not say it again.
        const WindowHandle window = CreateWindow(kLockClass, "t", 0, 0, 0, 0, 10, 10, nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        // CreateWindow runs inside the capture, so a repeat of the warning would push the count to
        // 2.
        EXPECT_EQ(CountLines(said), 1) << said;
        EXPECT_NE(said.find("a second instance of this program cannot be detected"),
                  std::string::npos)
            << said;
        // Nothing was written into the folder behind the directory link.
        EXPECT_TRUE(fs::is_empty(elsewhere));
        if (window != 0) DestroyWindow(window);
    }
}

// An existing own folder with mode 0777 is used, and its mode is narrowed to owner_all, i.e. 0700.
TEST_F(InstanceLockPlaceTest, TheUsersOwnFolderIsClosedToOthers) {
    fs::create_directory(OwnFolder());
    ASSERT_EQ(::chmod(OwnFolder().c_str(), 0777), 0);
    EXPECT_FALSE(FindRunningWindow(kLockClass));
    EXPECT_EQ(LockAt(OwnLock()), Seen::Held);
    EXPECT_EQ(fs::status(OwnFolder()).permissions(), fs::perms::owner_all);
}

// A trailing slash on TMPDIR is dropped ("/var/tmp/user/" gives "/var/tmp/user/zn-<uid>"), and an
// unset, empty or relative TMPDIR falls back to /tmp.
TEST(InstanceLockFolderTest, TheUsersOwnFolderIsNamedByTheUserInTmpdirOrTmp) {
    ScopedVariable tmpdir("TMPDIR");
    const std::string uid = std::to_string(::geteuid());
    struct Case {
        const char* tmpdir;  // null: unset
        std::string folder;
    } cases[] = {{"/var/tmp/user", "/var/tmp/user/zn-" + uid},
                 {"/var/tmp/user/", "/var/tmp/user/zn-" + uid},
                 {nullptr, "/tmp/zn-" + uid},
                 {"", "/tmp/zn-" + uid},
                 {"relative", "/tmp/zn-" + uid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir != nullptr ? c.tmpdir : "(unset)");
        if (c.tmpdir != nullptr) {
            tmpdir.Set(c.tmpdir);
        } else {
            tmpdir.Unset();
        }
        EXPECT_EQ(UserInstanceLockDirectory(), c.folder);
    }
}

}  // namespace
