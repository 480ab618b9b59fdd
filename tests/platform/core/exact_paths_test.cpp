// Names that the library's Shift-JIS text cannot hold: every conversion that reaches a file or
// a folder fails rather than hand back another name (the one with '?' in place of what could
// not be converted), and a folder that is only to be entered again is held, not named, so that
// it is reached whatever its name or the length of its path.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/file.h"
#include "platform/core/held_folder.h"
#include "platform/core/text_encoding.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Folder names a user can make that have no Shift-JIS spelling, each with the name that
// replacing the unconvertible bytes by '?' would give.
struct OddName {
    const char* what;
    std::string name;
    std::string replaced;
};

std::vector<OddName> OddNames() {
    return {
        {"an accented letter", Utf8(u8"café"), "caf??"},
        {"an emoji", Utf8(u8"game🎮"), "game????"},
        {"bytes that are not UTF-8", "bad\xff\xfename", "bad??name"},
    };
}

// A path of at least length bytes made of nested folders below base (each name short enough
// for any file system), created.
fs::path DeepFolder(const fs::path& base, size_t length) {
    fs::path deep = base;
    int n = 0;
    while (deep.string().size() < length) deep /= "nested-folder-" + std::to_string(n++);
    fs::create_directories(deep);
    return deep;
}

TEST(ExactConversionTest, ConvertsWhatHasACounterpartAndRefusesTheRest) {
    std::string out = "left over";
    EXPECT_TRUE(plat::Utf8ToSjisExact(Utf8(u8"ゲーム/a.bmp"), &out));
    EXPECT_EQ(out, "\x83\x51\x81\x5B\x83\x80/a.bmp");
    EXPECT_TRUE(plat::SjisToUtf8Exact("\x83\x51\x81\x5B\x83\x80", &out));
    EXPECT_EQ(out, Utf8(u8"ゲーム"));
    for (const OddName& odd : OddNames()) {
        SCOPED_TRACE(odd.what);
        out = "left over";
        EXPECT_FALSE(plat::Utf8ToSjisExact(odd.name, &out));
        EXPECT_EQ(out, "");
    }
    // A lead byte cut off at the end, and bytes that are no Shift-JIS character.
    for (const char* sjis : {"ab\x81", "\x80x", "x\xa0", "\xfd\xfe"}) {
        SCOPED_TRACE(sjis);
        EXPECT_FALSE(plat::SjisToUtf8Exact(sjis, &out));
    }
}

class ExactPathsTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (saved_) {
            ::setenv("TMPDIR", savedTmp_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    void SetTmpDir(const fs::path& folder) {
        const char* tmp = std::getenv("TMPDIR");
        saved_ = tmp != nullptr;
        if (saved_) savedTmp_ = tmp;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }

    ScopedTempDir dir_;

private:
    bool saved_ = false;
    std::string savedTmp_;
};

TEST_F(ExactPathsTest, TheCurrentFolderWithNoShiftJisNameIsNotReportedAsAnother) {
    for (const OddName& odd : OddNames()) {
        SCOPED_TRACE(odd.what);
        fs::create_directory(dir_.path() / odd.name);
        fs::create_directory(dir_.path() / odd.replaced);
        fs::current_path(dir_.path() / odd.name);
        char cwd[plat::kMaxPath] = "untouched";
        EXPECT_FALSE(plat::GetCurrentDir(cwd, sizeof cwd)) << cwd;
        fs::current_path(dir_.path());
    }
}

TEST_F(ExactPathsTest, TheCurrentFolderIsReportedWholeWhateverItsLength) {
    for (size_t length : {size_t{300}, size_t{3000}}) {
        SCOPED_TRACE(length);
        const fs::path deep = DeepFolder(dir_.path(), length);
        fs::current_path(deep);
        std::vector<char> cwd(deep.string().size() + 1);
        ASSERT_TRUE(plat::GetCurrentDir(cwd.data(), cwd.size()));
        EXPECT_EQ(std::string(cwd.data()), deep.string());
        // One byte short does not fit.
        EXPECT_FALSE(plat::GetCurrentDir(cwd.data(), cwd.size() - 1));
        fs::current_path(dir_.path());
    }
}

// A library name with a byte that has no counterpart: every file operation fails and the file
// whose name holds '?' in its place is neither reached nor changed.
TEST_F(ExactPathsTest, FileOperationsRefuseANameThatWouldBecomeAnother) {
    const std::string bad = "x\x80.txt";  // 0x80 is no Shift-JIS character
    const fs::path other = dir_.path() / "x?.txt";
    const fs::path otherFolder = dir_.path() / "d?";
    std::ofstream(other) << "kept";
    fs::create_directory(otherFolder);

    using plat::FileAccess;
    using plat::FileCreation;
    EXPECT_EQ(plat::OpenFile(bad.c_str(), FileAccess::Read, FileCreation::OpenExisting), nullptr);
    EXPECT_EQ(plat::OpenFile(bad.c_str(), FileAccess::Write, FileCreation::CreateAlways), nullptr);
    EXPECT_FALSE(plat::FileExists(bad.c_str()));
    EXPECT_FALSE(plat::DeleteFile(bad.c_str()));
    EXPECT_FALSE(plat::SetCurrentDir("d\x80"));
    EXPECT_FALSE(plat::IsHeld(plat::HoldFolder("d\x80")));
    std::string native;
    EXPECT_FALSE(plat::MapPathExact(bad.c_str(), &native));

    EXPECT_EQ(dir_.ReadFile("x?.txt"), "kept");
    EXPECT_EQ(fs::current_path(), dir_.path());
}

TEST_F(ExactPathsTest, NoTemporaryFileIsNamedInAFolderOfAnotherName) {
    const fs::path odd = dir_.path() / Utf8(u8"café");
    fs::create_directory(odd);
    fs::create_directory(dir_.path() / "caf??");
    SetTmpDir(odd);
    char path[plat::kMaxPath] = {};
    plat::File* file = plat::CreateTempFile(path, sizeof path);
    EXPECT_EQ(file, nullptr) << path;
    plat::CloseFile(file);
    EXPECT_TRUE(fs::is_empty(odd));  // nothing left behind
}

TEST_F(ExactPathsTest, AHeldFolderIsEnteredAgainWhateverItsNameOrLength) {
    std::vector<fs::path> folders;
    for (const OddName& odd : OddNames()) folders.push_back(dir_.path() / odd.name);
    folders.push_back(DeepFolder(dir_.path() / "a", 300));
    folders.push_back(DeepFolder(dir_.path() / "b", 3000));
    for (const fs::path& folder : folders) {
        SCOPED_TRACE(folder.string().size());
        fs::create_directories(folder);
        fs::current_path(folder);
        plat::HeldFolder held = plat::HoldCurrentFolder();
        ASSERT_TRUE(plat::IsHeld(held));
        EXPECT_TRUE(plat::IsCurrentFolder(held));
        fs::current_path(dir_.path());
        EXPECT_FALSE(plat::IsCurrentFolder(held));
        EXPECT_TRUE(plat::EnterFolder(held));
        EXPECT_EQ(fs::current_path(), folder);
        plat::ReleaseFolder(&held);
        EXPECT_FALSE(plat::IsHeld(held));
        EXPECT_FALSE(plat::EnterFolder(held));
        fs::current_path(dir_.path());
    }
}

TEST_F(ExactPathsTest, AFolderIsHeldByItsLibraryName) {
    fs::create_directory(dir_.path() / Utf8(u8"ゲーム"));
    plat::HeldFolder held = plat::HoldFolder("\x83\x51\x81\x5B\x83\x80");
    ASSERT_TRUE(plat::IsHeld(held));
    EXPECT_TRUE(plat::EnterFolder(held));
    EXPECT_EQ(fs::current_path(), dir_.path() / Utf8(u8"ゲーム"));
    plat::ReleaseFolder(&held);
    std::ofstream(dir_.path() / "plain") << "a file";
    EXPECT_FALSE(plat::IsHeld(plat::HoldFolder("plain")));
    EXPECT_FALSE(plat::IsHeld(plat::HoldFolder("missing")));
    EXPECT_FALSE(plat::IsHeld(plat::HoldFolder("")));
}

}  // namespace
