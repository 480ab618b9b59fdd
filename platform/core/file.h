// Disk files of the platform layer. Paths are Shift-JIS byte strings as the library holds
// them; a backslash is a directory separator (except where the 0x5C byte is the trail byte
// of a double-byte character) and names are converted to UTF-8 for the file system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

struct File;

enum class FileAccess { Read, Write, ReadWrite };
enum class FileCreation {
    OpenExisting,  // fails when the file is missing
    CreateNew,     // fails when the file exists
    CreateAlways,  // creates or truncates
    OpenAlways,    // opens, creating it when missing
};
enum class SeekOrigin { Begin, Current, End };

constexpr size_t kMaxPath = 260;

// Null when the file cannot be opened. Only a regular file opens: a named pipe, a device or a
// folder is refused at once, as a missing file is, and never waits for the other end.
File* OpenFile(const char* path, FileAccess access, FileCreation creation);
// The same for a path already in the file system's own form (UTF-8, '/' separators), such as
// one taken from the process environment.
File* OpenNativeFile(const char* nativePath, FileAccess access, FileCreation creation);
void CloseFile(File* file);
// Bytes read (0 at the end), or -1 on failure.
int64_t ReadFile(File* file, void* buffer, size_t size);
// Bytes written, or -1 on failure.
int64_t WriteFile(File* file, const void* data, size_t size);
// The new position, or -1 on failure.
int64_t SeekFile(File* file, int64_t offset, SeekOrigin origin);
// The file's size in bytes, or -1.
int64_t FileSize(File* file);
bool DeleteFile(const char* path);
bool FileExists(const char* path);

// The current directory as a Shift-JIS path into a buffer of size bytes; false when it does
// not fit, or when its name has no exact Shift-JIS spelling (never another folder's name).
// A folder that is only to be entered again is better held (held_folder.h): that works
// whatever its name or length.
bool GetCurrentDir(char* buffer, size_t size);
// False also for a path that has no exact file-system spelling.
bool SetCurrentDir(const char* path);

// Creates a new, empty temporary file and returns it open for reading and writing; its
// Shift-JIS path goes to pathOut (size bytes). Null on failure, also when the temporary
// folder's name has no exact Shift-JIS spelling.
File* CreateTempFile(char* pathOut, size_t size);
// A new, empty file with no name, open for reading and writing: made in the temporary folder
// without a name in it, so that it goes with its last open handle whatever ends the program, a
// kill included. Null on failure.
File* CreateUnnamedTempFile();
// The Shift-JIS path that opens the open file itself while it stays open (for a reader that
// takes only names, such as an unnamed file's), into a buffer of size bytes; false when it
// does not fit.
bool OpenFilePath(const File* file, char* out, size_t size);

// The file-system path for a library path: backslashes mapped to '/', Shift-JIS to UTF-8.
// Bytes that cannot be converted become '?': for showing a name, not for reaching a file.
std::string MapPath(const char* path);
// The same for reaching a file: false when a byte has no exact counterpart. Opening, deleting,
// checking a file and entering a folder go this way, so that a name is never exchanged for
// another.
bool MapPathExact(const char* path, std::string* native);

}  // namespace plat
