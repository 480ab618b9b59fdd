// The start-up's start directory: noted in a folder whatever its name or the length of its
// path, the log is written there after the current folder changes, and the shut-down returns
// there; a folder whose name would read the same with '?' in place of what Shift-JIS cannot
// hold is never entered nor written.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/log.h"
#include "library/library_module_steps.h"
#include "system/window_data.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct StartFolderCase {
    const char* what;
    std::string name;     // the start folder's path below the test's folder
    std::string replaced; // a sibling named as the start folder with '?' replacements ("" none)
};

void PrintTo(const StartFolderCase& c, std::ostream* out) { *out << c.what; }

// Nested folders making a path of about length bytes below the test's folder, then leaf.
std::string Nested(size_t length, const std::string& leaf) {
    std::string path;
    for (int n = 0; path.size() < length; ++n) path += "nested-folder-" + std::to_string(n) + "/";
    return path + leaf;
}

class StartDirectoryTest : public ::testing::TestWithParam<StartFolderCase> {
protected:
    void TearDown() override {
        SetLogDirectory(nullptr);
        GetLogState() = LogState{};
        GetWindowData().startDirectory[0] = '\0';
    }

    ScopedTempDir dir_;
};

TEST_P(StartDirectoryTest, TheLogAndTheShutDownStayInTheStartFolder) {
    const StartFolderCase& c = GetParam();
    const fs::path start = dir_.path() / c.name;
    fs::create_directories(start);
    fs::create_directories(dir_.path() / "elsewhere");
    if (!c.replaced.empty()) fs::create_directories(start.parent_path() / c.replaced);
    fs::current_path(start);

    ASSERT_EQ(NoteStartDirectory(), 0);
    StartLog();
    fs::current_path(dir_.path() / "elsewhere");
    LogWrite("written\n");
    EXPECT_EQ(fs::current_path(), dir_.path() / "elsewhere");
    ASSERT_EQ(RestoreStartDirectory(), 0);

    EXPECT_EQ(fs::current_path(), start);
    const std::string log = dir_.ReadFile(c.name + "/Log.txt");
    EXPECT_NE(log.find(":written\r\n"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_empty(dir_.path() / "elsewhere"));
    if (!c.replaced.empty()) {
        EXPECT_TRUE(fs::is_empty(start.parent_path() / c.replaced));
    }
}

std::vector<StartFolderCase> Cases() {
    return {
        {"accented", Utf8(u8"café"), "caf??"},
        {"emoji", Utf8(u8"game🎮"), "game????"},
        {"not_utf8", "bad\xff\xfename", "bad??name"},
        {"path_of_300_bytes", Nested(300, "start"), ""},
        {"path_of_3000_bytes", Nested(3000, Utf8(u8"café")), "caf??"},
    };
}

INSTANTIATE_TEST_SUITE_P(Folders, StartDirectoryTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
