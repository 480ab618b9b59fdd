#include "tests/run/x_keys.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// A guard against an xdotool that never ends, not a measure of speed.
constexpr int kXdotoolLimitMs = 5000;

// xdotool's arguments that give the focus to the first window named title.
std::vector<std::string> FocusArguments(const std::string& title) {
    return {"search", "--limit", "1", "--name", "^" + title + "$", "windowfocus", "--sync"};
}

}  // namespace

bool RunXdotool(const std::string& display, const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"xdotool"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string displayVariable = "DISPLAY=" + display;
    std::string path = "PATH=/usr/bin:/bin:/usr/local/bin";
    char* envp[] = {displayVariable.data(), path.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execve("/usr/bin/xdotool", argv.data(), envp);
        execvpe("xdotool", argv.data(), envp);
        _exit(127);
    }
    if (pid < 0) return false;
    int status = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kXdotoolLimitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

bool PressKeys(const std::string& display, const std::string& title,
               const std::vector<std::string>& keys, int holdMs) {
    // The keys go through XTEST to whatever has the focus, in a run of their own: after a
    // window search xdotool sends them to the window found, and once that window has gone (a
    // key that ends the program or closes a box) a release sent to it is lost and the key
    // stays down on the server for the programs that come after.
    if (!RunXdotool(display, FocusArguments(title))) return false;
    std::vector<std::string> args;
    const std::string hold = std::to_string(holdMs / 1000.0);
    for (const std::string& key : keys) {
        args.insert(args.end(), {"keydown", key, "sleep", hold, "keyup", key, "sleep", hold});
    }
    return RunXdotool(display, args);
}

bool HoldKey(const std::string& display, const std::string& title, const std::string& key,
             bool down) {
    return RunXdotool(display, FocusArguments(title)) &&
           RunXdotool(display, {down ? "keydown" : "keyup", key});
}
