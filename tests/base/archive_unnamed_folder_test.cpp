// Archives in a current folder whose path the library cannot spell (a letter Shift-JIS has
// not, a path longer than the lookup's buffer): res.ZNA beside the files is read there, and
// never the archive of a folder whose name reads the same with '?' in place of that letter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/base/archive_fixture.h"

namespace fs = std::filesystem;

namespace {

using ArchiveUnnamedFolderTest = ArchiveFixture;

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST_F(ArchiveUnnamedFolderTest, TheArchiveOfTheCurrentFolderIsReadWhateverItsPath) {
    fs::path deep = dir_.path();
    for (int n = 0; deep.string().size() < 300; ++n) deep /= "nested-folder-" + std::to_string(n);
    const fs::path odd = dir_.path() / Utf8(u8"café");
    const fs::path other = dir_.path() / "caf??";
    const struct {
        fs::path folder;
        const char* text;
    } folders[] = {{odd, "own"}, {other, "other"}, {deep, "deep"}};
    for (const auto& f : folders) {
        fs::create_directories(f.folder);
        fs::current_path(f.folder);
        WriteBytes("res.ZNA", MakeArchive({{.path = "a.txt", .data = f.text}}));
    }

    // Each folder in turn, and the first one again: each reads its own archive.
    for (const auto& f : {folders[0], folders[1], folders[2], folders[0]}) {
        SCOPED_TRACE(f.text);
        fs::current_path(f.folder);
        EXPECT_EQ(ReadThroughTable("res\\a.txt"), f.text);
    }
}

}  // namespace
