// Linked into every test program: tests start with the platform's backends handed down, as the
// library's start-up hands them down, so that a test may use windows, input and sound without
// starting the library; and on the screens they were written for, without the 3D device. A
// test that draws through the device asks for it with plat::OfferDirect3D. The window backend is
// the headless one unless ZN_VIDEO asks otherwise: a test program has no input script, and
// without one a start that finds no display gets no window.
//
// Each test program also gets a runtime folder of its own (XDG_RUNTIME_DIR) in the build tree,
// removed when it ends, so that the instance locks of the windows it opens are neither left
// behind in the user's folders nor shared with programs running beside it.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/backend/backend_entries.h"
#include "platform/testing/d3d_test_controls.h"

namespace {

class TestRuntimeFolder {
public:
    TestRuntimeFolder() {
        std::error_code ignored;
        std::filesystem::create_directories(ZN_TEST_RUNTIME_ROOT, ignored);
        std::string pattern = std::string(ZN_TEST_RUNTIME_ROOT) + "/XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        owner_ = ::getpid();
        ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    ~TestRuntimeFolder() {
        // Child processes a test forks end through here too; only the program removes it.
        if (folder_.empty() || ::getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
    pid_t owner_ = 0;
};

struct TestProgramDefaults {
    TestProgramDefaults() {
        setenv("ZN_VIDEO", "headless", 0);
        plat::UseBackends(plat::PlatformBackends());
        plat::OfferDirect3D(false);
    }
    TestRuntimeFolder runtimeFolder;
} g_testProgramDefaults;

}  // namespace
