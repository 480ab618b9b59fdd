// Lines for the person at the terminal: what the program says on stderr when it ends at once or
// runs in a way that would otherwise go unnoticed (the log file is not where they look).
#pragma once
#include <cstddef>

namespace plat {

// Writes the Shift-JIS text, converted to UTF-8, as one line on stderr (a line break is added
// when the text has none).
void WriteTerminalLine(const char* text);

// Writes the bytes to stderr as they are. False when stderr takes no more: closed, or a pipe
// whose reader has gone. A failed write ends nothing (the process ignores SIGPIPE).
bool WriteToStderr(const char* data, size_t size);

}  // namespace plat
