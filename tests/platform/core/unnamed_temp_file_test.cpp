// Temporary files with no name: made in $TMPDIR without a name there, read again through
// their own path while open, gone once closed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file.h"
#include "tests/support/temp_dir.h"

namespace {

// Points TMPDIR at a folder of its own inside the scoped directory, so that the folder being empty
// shows that no name was left in it.
class UnnamedTempFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is made before TMPDIR names it, since creation in a missing folder fails.
        std::filesystem::create_directories(Folder());
        setenv("TMPDIR", Folder().c_str(), 1);
    }
    void TearDown() override { unsetenv("TMPDIR"); }
    std::filesystem::path Folder() const { return dir_.path() / "tmp"; }
    ScopedTempDir dir_;
};

TEST_F(UnnamedTempFileTest, WrittenBytesAreReadThroughItsPathAndGoWithIt) {
    plat::File* file = plat::CreateUnnamedTempFile();
    ASSERT_NE(file, nullptr);
    const std::string bytes = "first part, second part";
    // "first part," is 11 bytes and the rest 12; the second write continues where the first ended,
    // so the file reads back as the whole 23-byte string.
    EXPECT_EQ(plat::WriteFile(file, bytes.data(), 11), 11);
    EXPECT_EQ(plat::WriteFile(file, bytes.data() + 11, bytes.size() - 11),
              static_cast<int64_t>(bytes.size() - 11));
    // While the file is open it has no entry in TMPDIR.
    EXPECT_TRUE(std::filesystem::is_empty(Folder()));

    char path[plat::kMaxPath] = {};
    ASSERT_TRUE(plat::OpenFilePath(file, path, sizeof path));
    plat::File* reader =
        plat::OpenFile(path, plat::FileAccess::Read, plat::FileCreation::OpenExisting);
    ASSERT_NE(reader, nullptr) << path;
    // The buffer is 8 bytes longer than the file, so a return of 23 shows that the read stopped at
    // the file's end.
    std::string read(bytes.size() + 8, '\0');
    EXPECT_EQ(plat::ReadFile(reader, read.data(), read.size()),
              static_cast<int64_t>(bytes.size()));
    read.resize(bytes.size());
    EXPECT_EQ(read, bytes);
    plat::CloseFile(reader);

    // Inode and device are taken while the file is open: after closing, the path must either not
    // exist or name another file, so a reused path is not mistaken for the file surviving.
    struct stat open {};
    ASSERT_EQ(::stat(path, &open), 0);
    plat::CloseFile(file);
    struct stat closed {};
    EXPECT_FALSE(::stat(path, &closed) == 0 && closed.st_ino == open.st_ino &&
                 closed.st_dev == open.st_dev);
    EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

TEST_F(UnnamedTempFileTest, AMissingFolderOrAShortBufferFails) {
    plat::File* file = plat::CreateUnnamedTempFile();
    ASSERT_NE(file, nullptr);
    // A 4-byte buffer cannot hold the path, so OpenFilePath reports failure.
    char tiny[4] = {};
    EXPECT_FALSE(plat::OpenFilePath(file, tiny, sizeof tiny));
    plat::CloseFile(file);
    plat::CloseFile(nullptr);

    // With TMPDIR naming a missing folder, creation fails and the folder is not made.
    setenv("TMPDIR", (Folder() / "missing").c_str(), 1);
    EXPECT_EQ(plat::CreateUnnamedTempFile(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "missing"));
}

}  // namespace
