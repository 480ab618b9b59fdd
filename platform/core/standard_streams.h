// The process's standard streams as the program starts: whatever the starting process left
// them, the program's own files never take their descriptors, and a write to a stream nobody
// reads any more fails instead of ending the program.
#pragma once

namespace plat {

// Opens each of descriptors 0, 1 and 2 that is not open on /dev/null (so the next file opened
// cannot become stdin, stdout or stderr), and ignores SIGPIPE for the whole process (a write
// to a pipe or socket whose reader has gone then fails with EPIPE). Runs at the process's
// start, before any file is opened.
void PrepareStandardStreams();

}  // namespace plat
