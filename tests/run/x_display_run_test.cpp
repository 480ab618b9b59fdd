// The game on a real X server of the test's own (Xvfb), through SDL: the window shows the game
// on a 30-bit screen as on a 24-bit one, an 8-bit palette screen, on which nothing could be
// seen, is refused at start, and keys sent as real X key events start a game, move the ship and
// drop a bomb; the start-up question waits for its answer however many runs came before on
// the server and whatever key is still held from before. What the window shows is read back
// from the server. Each run is bounded in time;
// none of it measures speed. Without Xvfb the tests are skipped, saying so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/run/game_runner.h"
#include "tests/run/picture.h"
#include "tests/run/x_keys.h"
#include "tests/run/x_window_picture.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

// Guards against a run or a look that would go on for good, not measures of speed.
constexpr int kRunLimitSeconds = 60;
constexpr int kLookLimitMs = 20000;

constexpr const char* kTitle = "VORNAST";
// The playing field's columns (its backdrop has no red or green at rest) and the display's.
constexpr int kFieldLeft = 32;
constexpr int kFieldRight = 391;
constexpr int kHudX = 423;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// True while the child runs; an ended child is left for the runner to collect.
bool StillRunning(int processId) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(processId), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
    }
    return info.si_pid == 0;
}

// The ship: pixels with red or green in the field's bottom rows, and their mean column.
struct Ship {
    int pixels = 0;
    double meanX = 0;
};
Ship ShipIn(const Picture& p) {
    Ship s;
    double sumX = 0;
    for (int y = 380; y < std::min(470, p.height); ++y) {
        for (int x = kFieldLeft; x < std::min(kFieldRight, p.width); ++x) {
            const uint32_t rgb = p.at(x, y);
            if (((rgb >> 16) & 255) > 40 || ((rgb >> 8) & 255) > 40) {
                ++s.pixels;
                sumX += x;
            }
        }
    }
    if (s.pixels > 0) s.meanX = sumX / s.pixels;
    return s;
}

class XDisplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner_.SetTimeLimit(kRunLimitSeconds);
        const fs::path res = ZN_GAME_RESOURCES;
        ASSERT_TRUE(LoadPicture((res / "fonts.bmp").string(), &smallFontImage_));
        ASSERT_TRUE(LoadPicture((res / "fontl.bmp").string(), &largeFontImage_));
    }

    // The runner's variables for a run through SDL on the server, on the real clock, with no
    // script and no sound device.
    static std::vector<std::string> OnX(const XServer& x, std::vector<std::string> more = {}) {
        std::vector<std::string> env = {"ZN_VIDEO=sdl2", x.displayVariable(), "ZN_CLOCK=",
                                        "ZN_INPUT=", "SDL_AUDIODRIVER=dummy"};
        env.insert(env.end(), more.begin(), more.end());
        return env;
    }

    // Starts the game on the server and answers its start-up question No (a window) with the
    // keys a person would press; the process id, -1 when it did not get that far.
    int StartWindowed(const XServer& x, const fs::path& dir, std::vector<std::string> more = {}) {
        const int pid = StartAsked(x, dir, std::move(more));
        return pid > 0 && AnswerWindowed(x, dir, pid) ? pid : -1;
    }

    // Starts the game on the server and waits until its start-up question is shown; the
    // process id, -1 (the game stopped, startFailure_ saying why) when it was not.
    int StartAsked(const XServer& x, const fs::path& dir, std::vector<std::string> more = {}) {
        const int pid = runner_.Start(dir, "", OnX(x, std::move(more)));
        if (pid <= 0) return -1;
        // The box is answered once it is drawn and its window has stayed the same for a few
        // looks: SDL makes the window afresh while it sets the box up, and keys sent to a
        // window that has just gone are lost.
        unsigned long box = 0;
        int sameLooks = 0;
        const bool asked = LookUntil(pid, [&] {
            const unsigned long now = XWindowOf(x.display(), kTitle);
            sameLooks = now != 0 && now == box ? sameLooks + 1 : 0;
            box = now;
            Picture p;
            return sameLooks >= 5 && ReadXWindowPicture(x.display(), kTitle, &p) &&
                   std::any_of(p.rgb.begin(), p.rgb.end(), [](uint32_t v) { return v != 0; });
        });
        if (!asked) return Stop(pid, dir, "not shown");
        return pid;
    }

    // Answers the shown question No; false (the game stopped, startFailure_ saying why) when
    // the keys could not be given to it.
    bool AnswerWindowed(const XServer& x, const fs::path& dir, int pid) {
        if (Answer(x, pid, {"Right", "Return"})) return true;
        Stop(pid, dir, "not answered");
        return false;
    }

    // Ends a run that did not start as it should and keeps why in startFailure_; -1.
    int Stop(int pid, const fs::path& dir, const std::string& what) {
        const bool ran = StillRunning(pid);
        ::kill(pid, SIGKILL);
        const GameRunResult run = runner_.Finish(pid, dir);
        startFailure_ = what + (ran ? "" : ", the game ended with " + std::to_string(run.exitCode) +
                                               " (" + std::to_string(run.log.size()) +
                                               " bytes of log): " + run.stderrText);
        return -1;
    }

    // Presses the keys in the game's window, trying again while the window is being made
    // afresh (a focus given to a window that has just gone fails before any key is sent).
    static bool Answer(const XServer& x, int pid, const std::vector<std::string>& keys) {
        return LookUntil(pid, [&] { return PressKeys(x.display(), kTitle, keys); });
    }

    // Reads the game's window until seen(picture) holds, the game ends or the look's limit
    // passes; true when it held. The last picture read is kept in last_.
    bool WatchUntil(const XServer& x, int pid, const std::function<bool(const Picture&)>& seen) {
        return LookUntil(pid, [&] {
            Picture p;
            if (!ReadXWindowPicture(x.display(), kTitle, &p) || p.width < 640 || p.height < 480) {
                return false;
            }
            last_ = p;
            return seen(p);
        });
    }

    // Tries done() until it holds (true), the game ends or the look's limit passes.
    static bool LookUntil(int pid, const std::function<bool()>& done) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kLookLimitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            if (!StillRunning(pid)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    bool TitleShown(const Picture& p) const { return large_.read(p, 100, 100, 7) == kTitle; }

    // Escape, pressed up to `presses` times until the program has ended: each press is held
    // long enough for a slow step (a loaded machine, the sanitizers) to read it, and shorter
    // than the server's auto-repeat delay, then let go wherever the focus is by then.
    static void EscapeUntilEnded(const XServer& x, int pid, int presses) {
        for (int i = 0; i < presses && StillRunning(pid); ++i) {
            HoldKey(x.display(), kTitle, "Escape", true);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            RunXdotool(x.display(), {"keyup", "Escape"});
            for (int waited = 0; waited < 1500 && StillRunning(pid); waited += 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        LookUntil(pid, [] { return false; });  // until it ends, or the look's limit
    }

    GameRunner runner_;
    Picture smallFontImage_;
    Picture largeFontImage_;
    FontReader small_{smallFontImage_, 16};
    FontReader large_{largeFontImage_, 32};
    Picture last_;
    std::string startFailure_;  // why StartWindowed gave -1
};

TEST_F(XDisplayRunTest, AThirtyBitScreenShowsTheTitleInTheWindowOnBothDrawingRoads) {
    // One server for both runs, one after the other, as a person starts the program again:
    // the second run's question waits for its answer as the first one's did.
    XServer x(30, 800, 600);
    if (!x.running()) GTEST_SKIP() << x.failure();
    for (const char* road : {"ZN_DIRECT3D=on", "ZN_DIRECT3D=off"}) {
        SCOPED_TRACE(road);
        const fs::path dir = runner_.NewDir();
        const int pid = StartWindowed(x, dir, {road});
        ASSERT_GT(pid, 0) << "the start-up question was " << startFailure_;
        const bool title = WatchUntil(x, pid, [&](const Picture& p) { return TitleShown(p); });
        EXPECT_TRUE(title) << "the window did not show the title";
        const size_t lit = static_cast<size_t>(
            std::count_if(last_.rgb.begin(), last_.rgb.end(), [](uint32_t v) { return v != 0; }));
        EXPECT_GT(lit, last_.rgb.size() / 10) << "the window is black";
        // Escape on the title ends the program.
        EscapeUntilEnded(x, pid, 2);
        const GameRunResult run = runner_.Finish(pid, dir);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    }
}

TEST_F(XDisplayRunTest, AnEightBitScreenIsRefusedAtStartWithOneLine) {
    XServer x(8, 640, 480);
    if (!x.running()) GTEST_SKIP() << x.failure();
    const fs::path dir = runner_.NewDir();
    // Its start-up question comes first, in SDL's own box: Return answers it.
    const int pid = runner_.Start(dir, "", OnX(x));
    ASSERT_GT(pid, 0);
    LookUntil(pid, [&] { return XWindowOf(x.display(), kTitle) != 0; });
    Answer(x, pid, {"Return"});
    const GameRunResult run = runner_.Finish(pid, dir);
    ASSERT_FALSE(run.timedOut) << "the game hung on a screen that shows nothing";
    // The library's start fails by its result and the game ends, as for any start it refuses.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText,
              Utf8(u8"この画面には表示できません、16 ビット以上の画面で起動してください\n"));
    EXPECT_NE(run.log.find("この画面には表示できません、16 ビット以上の画面で起動してください"),
              std::string::npos)
        << "the log does not say why";
    EXPECT_NE(run.log.find("ウインドウの作成に失敗しました"), std::string::npos);
}

TEST_F(XDisplayRunTest, RealKeyEventsStartAGameMoveTheShipAndDropABomb) {
    XServer x(24, 800, 600);
    if (!x.running()) GTEST_SKIP() << x.failure();
    const fs::path dir = runner_.NewDir();
    const int pid = StartWindowed(x, dir);
    ASSERT_GT(pid, 0) << "the start-up question was " << startFailure_;
    struct Stop {
        GameRunner& runner;
        int pid;
        const fs::path& dir;
        ~Stop() {
            if (StillRunning(pid)) ::kill(pid, SIGKILL);
            runner.Finish(pid, dir);
        }
    } stop{runner_, pid, dir};

    ASSERT_TRUE(WatchUntil(x, pid, [&](const Picture& p) { return TitleShown(p); }))
        << "the window did not show the title";
    // Z starts: level select, then Z again: READY?, and then play. The game reads the keys once
    // a step, so each Z is held until the screen answers it: a quick tap can fall between two
    // reads when the steps are slow (a loaded machine, the sanitizers).
    ASSERT_TRUE(HoldKey(x.display(), kTitle, "z", true));
    const bool selecting = WatchUntil(x, pid, [&](const Picture& p) {
        return small_.read(p, 68, 60, 18) == "SELECT START LEVEL";
    });
    ASSERT_TRUE(HoldKey(x.display(), kTitle, "z", false));
    ASSERT_TRUE(selecting) << "Z on the title did not reach level select";
    ASSERT_TRUE(HoldKey(x.display(), kTitle, "z", true));
    const bool ready = WatchUntil(x, pid, [&](const Picture& p) {
        return large_.read(p, 100, 100, 6) == "READY?";
    });
    ASSERT_TRUE(HoldKey(x.display(), kTitle, "z", false));
    ASSERT_TRUE(ready) << "Z in level select did not start a game";
    ASSERT_TRUE(WatchUntil(x, pid, [&](const Picture& p) {
        return large_.read(p, 100, 100, 6) == "      " && ShipIn(p).pixels > 20;
    })) << "play did not begin";
    const Ship start = ShipIn(last_);
    const std::string bombs = large_.read(last_, kHudX, 270, 1);
    ASSERT_TRUE(bombs >= "1" && bombs <= "9") << "bombs on the display: '" << bombs << "'";

    // Left held moves the ship left.
    ASSERT_TRUE(HoldKey(x.display(), kTitle, "Left", true));
    const bool moved = WatchUntil(x, pid, [&](const Picture& p) {
        const Ship now = ShipIn(p);
        return now.pixels > 20 && now.meanX < start.meanX - 40;
    });
    ASSERT_TRUE(HoldKey(x.display(), kTitle, "Left", false));
    EXPECT_TRUE(moved) << "the ship stayed near column " << start.meanX;

    // X drops a bomb: one fewer on the display (held until it shows, as Z above).
    ASSERT_TRUE(HoldKey(x.display(), kTitle, "x", true));
    const std::string fewer(1, static_cast<char>(bombs[0] - 1));
    const bool dropped = WatchUntil(x, pid, [&](const Picture& p) {
        return large_.read(p, kHudX, 270, 1) == fewer;
    });
    ASSERT_TRUE(HoldKey(x.display(), kTitle, "x", false));
    EXPECT_TRUE(dropped) << "no bomb was dropped";

    // Escape in play, in level select and on the title ends the program.
    EscapeUntilEnded(x, pid, 3);
    EXPECT_FALSE(StillRunning(pid)) << "Escape did not end the program";
}

}  // namespace
