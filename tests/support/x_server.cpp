#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

// How long the server may take to accept clients; a guard against one that never becomes
// ready, not a measure of speed.
constexpr int kReadyLimitMilliseconds = 20000;
// How long an ended server may take to go after the terminate signal before it is killed.
constexpr int kStopLimitMilliseconds = 5000;

// The file descriptor the child writes the display number to once it is ready.
constexpr int kDisplayFd = 3;

// The directory holding the Xvfb program, "" when none on the PATH (or the usual folders).
std::string FindXvfb() {
    std::string path = "/usr/bin:/bin:/usr/local/bin";
    if (const char* env = std::getenv("PATH"); env != nullptr && *env != '\0') {
        path = std::string(env) + ":" + path;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = path.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/Xvfb";
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

// The last non-empty line of a file, "" when none.
std::string LastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

// Waits up to the limit for the child to end; true when it did (and was reaped).
bool WaitForEnd(pid_t pid, int limitMilliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

XServer::XServer(int depth, int width, int height) {
    const std::string program = FindXvfb();
    if (program.empty()) {
        failure_ = "Xvfb is not installed (package xvfb), so no X server can be started";
        return;
    }
    char errPattern[] = "/tmp/zn-xvfb-err-XXXXXX";
    const int errFd = mkstemp(errPattern);
    const std::string errPath = errFd >= 0 ? errPattern : "";
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        if (errFd >= 0) {
            close(errFd);
            unlink(errPath.c_str());
        }
        return;
    }
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    const std::string fdText = std::to_string(kDisplayFd);
    const pid_t pid = fork();
    if (pid == 0) {
        // The display number comes on kDisplayFd; the server's chatter goes to the file.
        // (stderr first: the file may hold kDisplayFd's number, the pipe's end never does
        // as it was opened after the file; a dup2 onto itself keeps close-on-exec, so that
        // case clears it).
        if (errFd >= 0) dup2(errFd, 2);
        if (ends[1] == kDisplayFd) {
            if (fcntl(kDisplayFd, F_SETFD, 0) != 0) _exit(127);
        } else if (dup2(ends[1], kDisplayFd) < 0) {
            _exit(127);
        }
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
        }
        // Its own process group, so that a terminal's signals meant for the test pass it by.
        setpgid(0, 0);
        execl(program.c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0",
              screen.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    if (errFd >= 0) close(errFd);
    if (pid < 0) {
        failure_ = std::string("Xvfb could not be started: ") + std::strerror(errno);
        close(ends[0]);
        if (!errPath.empty()) unlink(errPath.c_str());
        return;
    }
    pid_ = pid;

    // Xvfb writes its display number and a line end once it accepts clients; the pipe ends
    // without one when it fails.
    std::string number;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyLimitMilliseconds);
    bool ready = false;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{ends[0], POLLIN, 0};
        const int polled = poll(&p, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) {
            timedOut = polled == 0;
            break;
        }
        char c = 0;
        const ssize_t got = read(ends[0], &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (c < '0' || c > '9') {
            if (c == '\n') ready = !number.empty();
            break;
        }
        number += c;
    }
    close(ends[0]);

    if (ready) {
        display_ = ":" + number;
    } else {
        Stop();
        std::string why = LastLine(errPath);
        failure_ = "Xvfb (screen " + screen + ") " +
                   (timedOut ? std::string("was not ready in time") : std::string("did not start")) +
                   (why.empty() ? std::string() : ": " + why);
    }
    if (!errPath.empty()) unlink(errPath.c_str());
}

XServer::~XServer() { Stop(); }

void XServer::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!WaitForEnd(pid_, kStopLimitMilliseconds)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    display_.clear();
}
