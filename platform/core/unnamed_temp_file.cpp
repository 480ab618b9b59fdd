#include "platform/core/unnamed_temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/fault_injection.h"

namespace plat {

struct UnnamedTempFile {
    int fd;
};

namespace {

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

UnnamedTempFile* CreateUnnamedTempFile() {
    if (ConsumeFault(FaultKind::FileOpen)) return nullptr;
    const int fd = OpenUnnamed(TempFolder());
    if (fd < 0) return nullptr;
    auto* file = new (std::nothrow) UnnamedTempFile{fd};
    if (file == nullptr) ::close(fd);
    return file;
}

int64_t WriteUnnamedTempFile(UnnamedTempFile* file, const void* data, size_t size) {
    if (file == nullptr) return -1;
    size_t done = 0;
    const char* in = static_cast<const char*>(data);
    while (done < size) {
        const ssize_t n = ::write(file->fd, in + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return done != 0 ? static_cast<int64_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool UnnamedTempFilePath(const UnnamedTempFile* file, char* out, size_t size) {
    if (file == nullptr || out == nullptr) return false;
    // The process's own link to the open file: opening it opens the file itself.
    const int length = std::snprintf(out, size, "/proc/self/fd/%d", file->fd);
    return length > 0 && static_cast<size_t>(length) < size;
}

void CloseUnnamedTempFile(UnnamedTempFile* file) {
    if (file == nullptr) return;
    ::close(file->fd);
    delete file;
}

}  // namespace plat
