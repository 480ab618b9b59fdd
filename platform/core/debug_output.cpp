/*
 * Debug text goes, under one mutex, to an in-memory capture while one runs and to stderr as UTF-8
 * when ZN_DEBUG_OUTPUT is 1. TakeDebugCapture empties the capture but keeps capturing, and
 * StopDebugCapture ends it.
 */
#include "platform/core/debug_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/environment.h"
#include "platform/core/terminal_line.h"
#include "platform/core/text_encoding.h"

namespace plat {

namespace {
std::mutex g_mutex;
bool g_capturing = false;
std::string g_captured;
// Set when stderr's reader has gone for good: the pieces after it are not converted for
// nobody.
bool g_stderrGone = false;

bool SendToStderr() {
    // Read once, after the environment check, so a bad value has already stopped the process; only
    // the exact text "1" turns output on.
    static const bool on = [] {
        CheckProcessEnvironment();
        const char* v = std::getenv("ZN_DEBUG_OUTPUT");
        return v != nullptr && std::strcmp(v, "1") == 0;
    }();
    return on;
}
}  // namespace

void DebugOutput(const char* text) {
    if (text == nullptr) return;
    std::lock_guard<std::mutex> hold(g_mutex);
    if (g_capturing) g_captured += text;
    if (SendToStderr() && !g_stderrGone) {
        const std::string utf8 = SjisToUtf8(text);
        // Only a broken pipe stops later writes; after any other failure the next piece is tried
        // again.
        if (!WriteToStderr(utf8.data(), utf8.size()) && errno == EPIPE) {
            g_stderrGone = true;
        }
    }
}

void StartDebugCapture() {
    std::lock_guard<std::mutex> hold(g_mutex);
    g_capturing = true;
    g_captured.clear();
}

std::string TakeDebugCapture() {
    std::lock_guard<std::mutex> hold(g_mutex);
    std::string out;
    out.swap(g_captured);
    return out;
}

void StopDebugCapture() {
    std::lock_guard<std::mutex> hold(g_mutex);
    g_capturing = false;
    g_captured.clear();
}

}  // namespace plat
