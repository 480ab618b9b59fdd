// The desktop's input method for one test: a D-Bus session bus of its own and an IBus daemon on
// it with the Anthy engine in hiragana mode, for the clients of an X display, in a temporary
// home folder (removed afterwards). Ready when the constructor returns, ended (by process id)
// when the object goes. When a piece is not installed or does not start, running() is false
// and failure() says why in one line, for the test to skip with:
//
//     XServer x(24);
//     if (!x.running()) GTEST_SKIP() << x.failure();
//     InputMethodSession im(x.display());
//     if (!im.running()) GTEST_SKIP() << im.failure();
//     ... a client with im.environment() types through IBus; im.Run({"xdotool", ...}) ...
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

class InputMethodSession {
public:
    explicit InputMethodSession(const std::string& display);
    ~InputMethodSession();
    InputMethodSession(const InputMethodSession&) = delete;
    InputMethodSession& operator=(const InputMethodSession&) = delete;

    bool running() const { return ibusPid_ > 0; }
    // Why the session is not running ("" when it is).
    const std::string& failure() const { return failure_; }

    // NAME=value entries an SDL client needs to reach the input method: the display, the bus,
    // the home and configuration folders the daemon uses, SDL_IM_MODULE=ibus and
    // XMODIFIERS=@im=ibus.
    const std::vector<std::string>& environment() const { return environment_; }

    // Runs a program of the system's folders (xdotool, ibus...) with the session's environment
    // and waits for it (at most a few seconds); true when it exited with 0. Its standard
    // output goes to *out when given.
    bool Run(const std::vector<std::string>& args, std::string* out = nullptr) const;

private:
    void Start(const std::string& display);
    void Stop();

    pid_t busPid_ = -1;
    pid_t ibusPid_ = -1;
    std::string home_;
    std::string failure_;
    std::vector<std::string> environment_;
};
