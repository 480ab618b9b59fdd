/*
 * Runs the built game as a child process for the tests. The constructor makes one temporary root
 * under /tmp, and the destructor removes it along with every run directory in it. Start writes the
 * script to input.txt in the run directory and builds the environment from fixed defaults, the
 * sanitizer settings and the caller's extras. It then forks and execs the program there, with the
 * chosen streams and file size limit. Finish waits for that process, kills it at the time limit,
 * and collects the exit status, Log.txt and any captured stderr; Run is Start followed by Finish.
 */
#include "tests/run/game_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

GameRunner::GameRunner() {
    // mkdtemp fills in the XXXXXX in place; when it fails, root_ stays empty and the destructor
    // removes nothing.
    char pattern[] = "/tmp/zn_game_run_XXXXXX";
    if (mkdtemp(pattern) != nullptr) root_ = pattern;
}

GameRunner::~GameRunner() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

std::string GameRunner::ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

fs::path GameRunner::NewDir(const std::vector<std::string>& leftOut) {
    std::string name = "run";
    // Pre-increment names the first directory run1, then run2, and so on, so the directories of
    // one runner never collide.
    name += std::to_string(++dirs_);
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    const fs::path resources = ZN_GAME_RESOURCES;
    if (leftOut.empty()) {
        // With nothing left out, res is a link to the resource folder and no file is copied.
        fs::create_directory_symlink(resources, dir / "res");
    } else {
        fs::create_directory(dir / "res");
        for (const fs::directory_entry& e : fs::directory_iterator(resources)) {
            const std::string name = e.path().filename().string();
            // Names are matched against the top-level file names only, so leaving out "Player.bmp"
            // drops res/Player.bmp from the copy.
            if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) continue;
            fs::copy_file(e.path(), dir / "res" / name);
        }
    }
    return dir;
}

GameRunResult GameRunner::Run(const fs::path& dir, const std::string& script,
                              const std::vector<std::string>& extraEnv) {
    return Finish(Start(dir, script, extraEnv), dir);
}

int GameRunner::Start(const fs::path& dir, const std::string& script,
                      const std::vector<std::string>& extraEnv) {
    const fs::path scriptPath = dir / "input.txt";
    std::ofstream(scriptPath) << script;
    const fs::path errPath = dir / "stderr.txt";
    std::vector<std::string> env = {"ZN_VIDEO=headless", "ZN_CLOCK=virtual",
                                    std::string("ZN_NOW=") + kNow, "ZN_ANSWER=no",
                                    std::string("ZN_INPUT=") + scriptPath.string(),
                                    "PATH=/usr/bin:/bin",
                                    // the single-instance lock of this run alone, so that
                                    // runs side by side do not refuse each other
                                    std::string("XDG_RUNTIME_DIR=") + dir.string()};
    // A sanitized build's game runs under the settings the tests were given (the leak check's
    // suppressions of system libraries among them).
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    for (const std::string& extra : extraEnv) {
        // The name keeps its '=', so "ZN_VIDEO=sdl2" yields "ZN_VIDEO=" and replaces only
        // ZN_VIDEO, not a longer name with the same start; "ZN_INPUT=" sets an empty value rather
        // than removing the variable.
        const std::string name = extra.substr(0, extra.find('=') + 1);
        const auto same = std::find_if(env.begin(), env.end(), [&](const std::string& v) {
            return v.compare(0, name.size(), name) == 0;
        });
        if (same != env.end()) {
            *same = extra;
        } else {
            env.push_back(extra);
        }
    }
    // envp points into env's strings and is built before fork, so those strings must stay
    // untouched until execve.
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = ZN_GAME_PROGRAM;
    char* argv[] = {program.data(), nullptr};

    const pid_t pid = fork();
    if (pid == 0) {
        // A broken pipe ends the program as it would when a shell starts it, whatever this
        // test process does with the signal.
        signal(SIGPIPE, SIG_DFL);
        // Exit code 127 marks a failure before the game began, and Finish reports it as exitCode
        // 127.
        if (chdir(dir.c_str()) != 0) _exit(127);
        switch (streams_) {
            case Streams::Captured: {
                const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (err < 0 || dup2(err, 2) < 0) _exit(127);
                break;
            }
            case Streams::Closed:
                // The descriptors are closed rather than redirected, so the game finds 0, 1 and 2
                // free.
                close(0);
                close(1);
                close(2);
                break;
            case Streams::ReaderGone: {
                int ends[2];
                // The pipe is made in the child, so the parent holds no end of it. After the read
                // end is closed, nothing can read, and a write fails or raises the SIGPIPE made
                // fatal above.
                if (pipe(ends) != 0 || dup2(ends[1], 1) < 0 || dup2(ends[1], 2) < 0) _exit(127);
                close(ends[0]);
                close(ends[1]);
                break;
            }
        }
        if (fileSizeLimit_ > 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit_),
                               static_cast<rlim_t>(fileSizeLimit_)};
            // Without the signal a write beyond the limit fails, as on a full disk.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
            // An ignored signal stays ignored across execve, so the game inherits this setting.
            signal(SIGXFSZ, SIG_IGN);
        }
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    // A failed fork gives -1, for which Finish returns the default result.
    return pid < 0 ? -1 : pid;
}

GameRunResult GameRunner::Finish(int processId, const fs::path& dir) {
    const pid_t pid = processId;
    GameRunResult result;
    int status = 0;
    if (pid <= 0) return result;
    if (timeLimitSeconds_ > 0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds_);
        pid_t ended = 0;
        // WNOHANG polls every 10 ms so the deadline can be checked; a 60 s limit means about 6000
        // polls.
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ended == 0) {
            kill(pid, SIGKILL);
            result.timedOut = true;
            // The blocking wait reaps the killed child, which then reports signal SIGKILL and
            // exitCode -1.
            ended = waitpid(pid, &status, 0);
        }
        if (ended != pid) return result;
    } else if (waitpid(pid, &status, 0) != pid) {
        return result;
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // The files are read only after the process has ended, so their text is complete.
    if (fs::exists(dir / "Log.txt")) result.log = ReadFile(dir / "Log.txt");
    if (streams_ == Streams::Captured) result.stderrText = ReadFile(dir / "stderr.txt");
    return result;
}
