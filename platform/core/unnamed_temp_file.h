// Temporary files with no name: made in the temporary folder ($TMPDIR, else /tmp) without a
// name in it, so that the file goes with its last open handle whatever ends the program, a
// kill included. While it is open, a path of its own opens it again (for a reader that takes
// only names).
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

struct UnnamedTempFile;

// A new, empty file open for reading and writing. Null on failure.
UnnamedTempFile* CreateUnnamedTempFile();
// Appends size bytes: the bytes written (fewer only on failure), or -1.
int64_t WriteUnnamedTempFile(UnnamedTempFile* file, const void* data, size_t size);
// The Shift-JIS path that opens the file while it stays open, into a buffer of size bytes;
// false when it does not fit.
bool UnnamedTempFilePath(const UnnamedTempFile* file, char* out, size_t size);
// Closes the file, and with it its data. Null is ignored.
void CloseUnnamedTempFile(UnnamedTempFile* file);

}  // namespace plat
