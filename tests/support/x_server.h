// A real X server for one test: an Xvfb of its own on a display number that is free, with one
// screen of the chosen size and depth, ready for clients when the constructor returns and ended
// (by its process id) when the object goes. When Xvfb is not installed or does not start,
// running() is false and failure() says why in one line, for the test to skip with:
//
//     XServer x(30);
//     if (!x.running()) GTEST_SKIP() << x.failure();
//     ... start a client with DISPLAY=x.display() ...
#pragma once
#include <sys/types.h>

#include <string>

class XServer {
public:
    // Starts Xvfb with screen 0 of width x height pixels at depth bits (8, 16, 24 or 30).
    explicit XServer(int depth, int width = 640, int height = 480);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return pid_ > 0; }
    // The display's name (":N"), "" when the server is not running.
    const std::string& display() const { return display_; }
    // "DISPLAY=:N", for a child's environment.
    std::string displayVariable() const { return "DISPLAY=" + display_; }
    // Why the server is not running ("" when it is).
    const std::string& failure() const { return failure_; }
    pid_t processId() const { return pid_; }

private:
    // Ends the server and waits for it.
    void Stop();

    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};
