#include "platform/core/terminal_line.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/core/text_encoding.h"

namespace plat {

void WriteTerminalLine(const char* text) {
    if (text == nullptr) return;
    std::string line = SjisToUtf8(text);
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    WriteToStderr(line.data(), line.size());
}

bool WriteToStderr(const char* data, size_t size) {
    // The whole text in one write (more only when the system takes part of it), so that it is
    // not interleaved with other output.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDERR_FILENO, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace plat
