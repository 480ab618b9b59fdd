// The game started in folders whose names the library's Shift-JIS text cannot hold (an
// accented letter, an emoji, bytes that are not UTF-8) and in folders with paths of 300 and
// 3000 bytes, each beside a folder named as its own with '?' in place of what Shift-JIS
// cannot hold. The game works in its own folder (its res/ or res.ZNA read there, Log.txt, the
// save and the shots written there) and the other folder is never touched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/run/game_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTimeLimitSeconds = 50;
// The title, the level select, a little play; Escape records the score (a save).
const std::string kPlayAndSaveScript =
    "3 shot title.png\n5 down Z\n6 up Z\n13 down Z\n14 up Z\n130 down Escape\n131 up Escape\n"
    "140 close\n";

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct FolderCase {
    const char* what;
    bool packed;           // res/ packed into res.ZNA, as the game's folder holds it
    std::string name;      // the game's folder, below the run's own folder
    std::string replaced;  // its name with '?' replacements ("" none: "other"), a sibling that
                           // must stay as it is
    size_t absoluteLength = 0;  // when not 0, name is padded to make the whole path this long
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.what; }

// Nested folders making a path of about length bytes, then leaf.
std::string Nested(size_t length, const std::string& leaf) {
    std::string path;
    for (int n = 0; path.size() < length; ++n) path += "nested-folder-" + std::to_string(n) + "/";
    return path + leaf;
}

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

class WorkingFolderRunTest : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override { runner_.SetTimeLimit(kTimeLimitSeconds); }
    GameRunner runner_;
};

TEST_P(WorkingFolderRunTest, TheGameWorksInItsOwnFolderAndNeverInTheOther) {
    const FolderCase& c = GetParam();
    const fs::path run = runner_.NewDir();
    fs::path own = run / c.name;
    if (c.absoluteLength != 0) {
        const size_t now = own.string().size();
        ASSERT_LT(now + 2, c.absoluteLength);
        own = run / (c.name + "/" + std::string(c.absoluteLength - now - 1, 'p'));
        ASSERT_EQ(own.string().size(), c.absoluteLength);
    }
    const fs::path other = own.parent_path() / (c.replaced.empty() ? "other" : c.replaced);
    fs::create_directories(own);
    if (c.packed) {
        const std::string pack = std::string(ZN_PACK_PROGRAM) + " " + ZN_GAME_RESOURCES + " " +
                                 (run / "packed.ZNA").string();
        ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
        fs::rename(run / "packed.ZNA", own / "res.ZNA");
    } else {
        fs::create_directory_symlink(ZN_GAME_RESOURCES, own / "res");
    }
    // The other folder looks like a game's folder: an archive standing for res/ and a note.
    fs::create_directories(other);
    std::ofstream(other / "res.ZNA") << "not an archive";
    std::ofstream(other / "note.txt") << "keep";

    const GameRunResult result = runner_.Run(own, kPlayAndSaveScript);
    EXPECT_FALSE(result.timedOut) << "the run hung";
    ASSERT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_FALSE(result.log.empty()) << "no Log.txt in the game's folder";
    EXPECT_TRUE(fs::is_regular_file(own / "save.dat"));
    EXPECT_TRUE(fs::is_regular_file(own / "title.png"));
    // Graphs loaded there are read again after a display change, with nothing cut.
    EXPECT_EQ(result.log.find("再読み込みできません"), std::string::npos);

    EXPECT_EQ(Entries(other), (std::set<std::string>{"res.ZNA", "note.txt"}));
    EXPECT_EQ(GameRunner::ReadFile(other / "note.txt"), "keep");
}

std::vector<FolderCase> Cases() {
    return {
        {"accented", false, Utf8(u8"café"), "caf??"},
        {"emoji", false, Utf8(u8"game🎮"), "game????"},
        {"not_utf8", false, "bad\xff\xfename", "bad??name"},
        {"path_of_300_bytes", false, Nested(300, "start"), ""},
        // Longer than a graph's record of its folder holds, short enough to be reported.
        {"path_of_258_bytes", false, Nested(100, "start"), "", 258},
        {"path_of_3000_bytes", false, Nested(3000, Utf8(u8"café")), "caf??"},
        // The archive beside the game's files is read from its own folder.
        {"accented_packed", true, Utf8(u8"café"), "caf??"},
        {"emoji_packed", true, Utf8(u8"game🎮"), "game????"},
        {"path_of_300_bytes_packed", true, Nested(300, "start"), ""},
    };
}

INSTANTIATE_TEST_SUITE_P(Folders, WorkingFolderRunTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
