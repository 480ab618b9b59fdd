#include "tests/support/input_method_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// The daemons and tools come from the system's own folders (not a language manager's shims,
// whose Python lacks the bindings the Anthy engine is written with).
constexpr const char* kSystemPath = "/usr/bin:/bin";
// Guards against a daemon or a tool that never becomes ready or never ends; not measures of
// speed.
constexpr int kReadyLimitMilliseconds = 20000;
constexpr int kToolLimitMilliseconds = 10000;
constexpr int kStopLimitMilliseconds = 5000;

// The monotonic clock in milliseconds.
long long NowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Starts a program in a process group of its own with the environment given, stdin and
// stderr on /dev/null (stderr on errFile when given) and stdout on outFd (-1: /dev/null).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd,
            const std::string& errFile = "") {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_RDWR);
    const int err = errFile.empty() ? null : open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (null < 0 || err < 0) _exit(127);
    dup2(null, 0);
    dup2(outFd >= 0 ? outFd : null, 1);
    dup2(err, 2);
    setpgid(0, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Waits up to the limit for the process to end; its exit status, or -1 when it did not end.
int WaitFor(pid_t pid, int limitMilliseconds) {
    const long long deadline = NowMilliseconds() + limitMilliseconds;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (ended < 0 && errno != EINTR) return 128;
        if (NowMilliseconds() >= deadline) return -1;
        usleep(5000);
    }
}

// Ends a process group started by Spawn (its leader's id is the group's) and reaps the
// leader.
void EndGroup(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    if (WaitFor(pid, kStopLimitMilliseconds) < 0) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Helpers the leader started in its group and left behind.
    kill(-pid, SIGKILL);
}

// Reads what fd gives up to the first line end (or its end), within the limit.
std::string ReadLine(int fd, int limitMilliseconds) {
    std::string line;
    const long long deadline = NowMilliseconds() + limitMilliseconds;
    for (;;) {
        const long long left = deadline - NowMilliseconds();
        if (left <= 0) return line;
        pollfd p{fd, POLLIN, 0};
        const int polled = poll(&p, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return line;
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') return line;
        line += c;
    }
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

InputMethodSession::InputMethodSession(const std::string& display) {
    Start(display);
    if (!failure_.empty()) Stop();
}

InputMethodSession::~InputMethodSession() { Stop(); }

void InputMethodSession::Start(const std::string& display) {
    for (const char* program : {"/usr/bin/dbus-daemon", "/usr/bin/ibus-daemon", "/usr/bin/ibus",
                                "/usr/libexec/ibus-engine-anthy", "/usr/bin/xdotool"}) {
        if (access(program, X_OK) != 0) {
            failure_ = std::string(program) +
                       " is not installed (packages dbus, ibus, ibus-anthy, xdotool), so no "
                       "input method can be started";
            return;
        }
    }
    char pattern[] = "/tmp/zn-input-method-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        failure_ = std::string("no temporary home for the input method: ") + std::strerror(errno);
        return;
    }
    home_ = pattern;
    const std::string config = home_ + "/.config";
    // Settings are kept in a key file of the home, which Anthy reads its starting mode from
    // (0: hiragana).
    std::filesystem::create_directories(config + "/glib-2.0/settings");
    std::filesystem::create_directories(home_ + "/run");
    std::filesystem::permissions(home_ + "/run", std::filesystem::perms::owner_all);
    {
        std::ofstream settings(config + "/glib-2.0/settings/keyfile");
        settings << "[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=0\n";
    }
    environment_ = {"PATH=" + std::string(kSystemPath), "DISPLAY=" + display, "HOME=" + home_,
                    "XDG_CONFIG_HOME=" + config, "XDG_CACHE_HOME=" + home_ + "/.cache",
                    "XDG_DATA_HOME=" + home_ + "/.local/share",
                    "XDG_RUNTIME_DIR=" + home_ + "/run", "GSETTINGS_BACKEND=keyfile",
                    "SDL_IM_MODULE=ibus", "XMODIFIERS=@im=ibus", "LANG=C.UTF-8"};
    const std::string log = home_ + "/daemons.log";

    // The session bus: it prints its address once it listens.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = std::string("no pipe for the D-Bus session: ") + std::strerror(errno);
        return;
    }
    busPid_ = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--print-address=1"},
                    environment_, ends[1], log);
    close(ends[1]);
    const std::string address = busPid_ > 0 ? ReadLine(ends[0], kReadyLimitMilliseconds) : "";
    close(ends[0]);
    if (address.empty()) {
        failure_ = "the D-Bus session bus did not start";
        return;
    }
    environment_.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);

    ibusPid_ = Spawn({"/usr/bin/ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                      "--config=disable"},
                     environment_, -1, log);
    if (ibusPid_ <= 0) {
        ibusPid_ = -1;
        failure_ = "ibus-daemon could not be started";
        return;
    }
    // Ready once the daemon answers and takes Anthy as its engine.
    const long long deadline = NowMilliseconds() + kReadyLimitMilliseconds;
    std::string engine;
    while (NowMilliseconds() < deadline) {
        if (WaitFor(ibusPid_, 0) >= 0) {
            ibusPid_ = -1;
            failure_ = "ibus-daemon ended at start";
            return;
        }
        Run({"/usr/bin/ibus", "engine", "anthy"});
        if (Run({"/usr/bin/ibus", "engine"}, &engine) && Trimmed(engine) == "anthy") break;
        usleep(100000);
    }
    if (Trimmed(engine) != "anthy") {
        failure_ = "ibus-daemon did not take the Anthy engine (engine: \"" + Trimmed(engine) + "\")";
        return;
    }
    // The mode Anthy starts in, as it reads it.
    std::string mode;
    if (!Run({"/usr/bin/gsettings", "get", "org.freedesktop.ibus.engine.anthy.common",
              "input-mode"},
             &mode) ||
        Trimmed(mode) != "0") {
        failure_ = "Anthy's input mode is not hiragana (input-mode: \"" + Trimmed(mode) + "\")";
        return;
    }
}

void InputMethodSession::Stop() {
    EndGroup(ibusPid_);
    ibusPid_ = -1;
    EndGroup(busPid_);
    busPid_ = -1;
    if (!home_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
        home_.clear();
    }
}

bool InputMethodSession::Run(const std::vector<std::string>& args, std::string* out) const {
    if (args.empty()) return false;
    std::vector<std::string> command = args;
    if (command[0].find('/') == std::string::npos) command[0] = "/usr/bin/" + command[0];
    int ends[2] = {-1, -1};
    if (out != nullptr && pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t pid = Spawn(command, environment_, ends[1]);
    if (ends[1] >= 0) close(ends[1]);
    if (pid <= 0) {
        if (ends[0] >= 0) close(ends[0]);
        return false;
    }
    if (out != nullptr) {
        out->clear();
        // Tools print little: reading to the end ends when they do.
        const long long deadline = NowMilliseconds() + kToolLimitMilliseconds;
        for (;;) {
            const long long left = deadline - NowMilliseconds();
            if (left <= 0) break;
            pollfd p{ends[0], POLLIN, 0};
            const int polled = poll(&p, 1, static_cast<int>(left));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) break;
            char buffer[256];
            const ssize_t got = read(ends[0], buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            out->append(buffer, static_cast<size_t>(got));
        }
        close(ends[0]);
    }
    const int status = WaitFor(pid, kToolLimitMilliseconds);
    if (status < 0) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    return status == 0;
}
