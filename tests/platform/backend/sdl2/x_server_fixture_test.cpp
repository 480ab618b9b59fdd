// The tests' own X server: it starts at the depth and size asked, a window can be made and
// shown on it, and it is gone once the fixture is.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <signal.h>

#include <cerrno>

#include "tests/support/x_server.h"

namespace {

TEST(XServerFixtureTest, StartsAtTheDepthAskedTakesAWindowAndEnds) {
    pid_t pid = -1;
    {
        XServer x(30, 320, 200);
        if (!x.running()) GTEST_SKIP() << x.failure();
        pid = x.processId();
        Display* display = XOpenDisplay(x.display().c_str());
        ASSERT_NE(display, nullptr) << x.display();
        const int screen = DefaultScreen(display);
        EXPECT_EQ(DefaultDepth(display, screen), 30);
        EXPECT_EQ(DisplayWidth(display, screen), 320);
        EXPECT_EQ(DisplayHeight(display, screen), 200);
        const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                                  64, 48, 0, 0, 0);
        XMapWindow(display, window);
        XWindowAttributes attributes{};
        EXPECT_NE(XGetWindowAttributes(display, window, &attributes), 0);
        EXPECT_EQ(attributes.width, 64);
        XCloseDisplay(display);
    }
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the X server outlived its fixture";
}

}  // namespace
