#include "platform/core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/core/fault_injection.h"
#include "platform/core/text_encoding.h"

namespace plat {

struct File {
    int fd;
};

namespace {

// The path with its separators turned to '/', still Shift-JIS.
std::string SlashedPath(const char* path) {
    std::string sjis;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p != 0; ++p) {
        if (IsSjisLeadByte(*p) && p[1] != 0) {
            // A double-byte character: its trail byte may be 0x5C and is not a separator.
            sjis.push_back(static_cast<char>(p[0]));
            sjis.push_back(static_cast<char>(p[1]));
            ++p;
        } else if (*p == '\\') {
            sjis.push_back('/');
        } else {
            sjis.push_back(static_cast<char>(*p));
        }
    }
    return sjis;
}

}  // namespace

std::string MapPath(const char* path) { return SjisToUtf8(SlashedPath(path)); }

bool MapPathExact(const char* path, std::string* native) {
    return path != nullptr && SjisToUtf8Exact(SlashedPath(path), native);
}

File* OpenFile(const char* path, FileAccess access, FileCreation creation) {
    if (path == nullptr) return nullptr;
    if (ConsumeFault(FaultKind::FileOpen)) return nullptr;
    std::string native;
    if (!MapPathExact(path, &native)) return nullptr;
    return OpenNativeFile(native.c_str(), access, creation);
}

File* OpenNativeFile(const char* nativePath, FileAccess access, FileCreation creation) {
    if (nativePath == nullptr) return nullptr;
    int flags = O_CLOEXEC;
    switch (access) {
        case FileAccess::Read: flags |= O_RDONLY; break;
        case FileAccess::Write: flags |= O_WRONLY; break;
        case FileAccess::ReadWrite: flags |= O_RDWR; break;
    }
    switch (creation) {
        case FileCreation::OpenExisting: break;
        case FileCreation::CreateNew: flags |= O_CREAT | O_EXCL; break;
        case FileCreation::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
        case FileCreation::OpenAlways: flags |= O_CREAT; break;
    }
    // Opened without blocking: a named pipe in place of a file would otherwise hold the open
    // until a writer (or reader) comes, which may be never. Only a regular file is kept; a
    // pipe, a device or a folder is refused like a missing file, and the regular file is then
    // read and written in the ordinary blocking way.
    int fd = ::open(nativePath, flags | O_NONBLOCK, 0644);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int statusFlags = ::fcntl(fd, F_GETFL);
    if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    File* f = new (std::nothrow) File{fd};
    if (f == nullptr) ::close(fd);
    return f;
}

void CloseFile(File* file) {
    if (file == nullptr) return;
    ::close(file->fd);
    delete file;
}

int64_t ReadFile(File* file, void* buffer, size_t size) {
    if (file == nullptr) return -1;
    if (ConsumeFault(FaultKind::FileRead)) return -1;
    size_t done = 0;
    char* out = static_cast<char*>(buffer);
    while (done < size) {
        ssize_t n = ::read(file->fd, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t WriteFile(File* file, const void* data, size_t size) {
    if (file == nullptr) return -1;
    size_t done = 0;
    const char* in = static_cast<const char*>(data);
    while (done < size) {
        ssize_t n = ::write(file->fd, in + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t SeekFile(File* file, int64_t offset, SeekOrigin origin) {
    if (file == nullptr) return -1;
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(file->fd, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t FileSize(File* file) {
    if (file == nullptr) return -1;
    struct stat st;
    if (fstat(file->fd, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool DeleteFile(const char* path) {
    std::string native;
    return MapPathExact(path, &native) && ::unlink(native.c_str()) == 0;
}

bool FileExists(const char* path) {
    std::string native;
    struct stat st;
    return MapPathExact(path, &native) && ::stat(native.c_str(), &st) == 0;
}

bool GetCurrentDir(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return false;
    // Any length the system allows: the buffer alone bounds what is reported.
    char* native = ::getcwd(nullptr, 0);
    if (native == nullptr) return false;
    std::string sjis;
    const bool exact = Utf8ToSjisExact(native, &sjis);
    std::free(native);
    if (!exact || sjis.size() + 1 > size) return false;
    std::memcpy(buffer, sjis.c_str(), sjis.size() + 1);
    return true;
}

bool SetCurrentDir(const char* path) {
    std::string native;
    return MapPathExact(path, &native) && ::chdir(native.c_str()) == 0;
}

namespace {

// The system's temporary folder: $TMPDIR, else /tmp.
std::string TempFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A descriptor on a new file of the folder that never had a name there, where the file
// system can make one; otherwise a new named file whose name goes at once.
int OpenUnnamed(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    std::string pattern = folder + "/zn-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named < 0) return -1;
    if (::unlink(pattern.c_str()) != 0) {
        ::close(named);
        return -1;
    }
    return named;
}

}  // namespace

File* CreateTempFile(char* pathOut, size_t size) {
    if (ConsumeFault(FaultKind::FileOpen)) return nullptr;
    std::string pattern = TempFolder() + "/zn-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return nullptr;
    std::string sjis;
    if (pathOut != nullptr) {
        // A folder whose name has no Shift-JIS spelling would be handed back as another name.
        if (!Utf8ToSjisExact(pattern, &sjis) || sjis.size() + 1 > size) {
            ::close(fd);
            ::unlink(pattern.c_str());
            return nullptr;
        }
        std::memcpy(pathOut, sjis.c_str(), sjis.size() + 1);
    }
    File* f = new (std::nothrow) File{fd};
    if (f == nullptr) {
        ::close(fd);
        ::unlink(pattern.c_str());
    }
    return f;
}

File* CreateUnnamedTempFile() {
    if (ConsumeFault(FaultKind::FileOpen)) return nullptr;
    const int fd = OpenUnnamed(TempFolder());
    if (fd < 0) return nullptr;
    File* file = new (std::nothrow) File{fd};
    if (file == nullptr) ::close(fd);
    return file;
}

bool OpenFilePath(const File* file, char* out, size_t size) {
    if (file == nullptr || out == nullptr) return false;
    // The process's own link to the open file: opening it opens the file itself.
    const int length = std::snprintf(out, size, "/proc/self/fd/%d", file->fd);
    return length > 0 && static_cast<size_t>(length) < size;
}

}  // namespace plat
