// Where a class name's instance lock lives, and taking a lock file there without trusting what
// another user may have put in its place.
#include "platform/window/instance_lock_path.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/window/instance_lock.h"

namespace plat {

namespace {

struct DirectoryOverride {
    std::mutex mutex;
    std::string directory;
};

DirectoryOverride& Override() {
    static DirectoryOverride* value = new DirectoryOverride;
    return *value;
}

// An environment variable's value when it is an absolute path, else "".
std::string AbsolutePathVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return "";
    return value;
}

// Opens the user's own folder, making it when missing; -1 unless it is a folder (not a link)
// owned by this user. A folder of the user's that others may use is closed to them first.
int OpenOwnDirectory(const char* directory) {
    int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdir(directory, 0700) != 0 && errno != EEXIST) return -1;
        fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() ||
        ((status.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

InstanceLockTry TryPlace(const InstanceLockPlace& place, int* fdOut) {
    const int directoryFd =
        place.ownDirectory
            ? OpenOwnDirectory(place.directory.c_str())
            : ::open(place.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0) return InstanceLockTry::Unavailable;
    // No link is followed (a link planted at the name must not make a file where it points),
    // and nothing waits on a pipe or device put there.
    const int fd = ::openat(directoryFd, place.fileName.c_str(),
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                            0600);
    ::close(directoryFd);
    if (fd < 0) return InstanceLockTry::Unavailable;
    // Another user's file is not this user's lock: whoever holds it says nothing of this
    // user's instances.
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        ::close(fd);
        return InstanceLockTry::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        *fdOut = fd;
        return InstanceLockTry::Taken;
    }
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? InstanceLockTry::HeldElsewhere : InstanceLockTry::Unavailable;
}

}  // namespace

std::string InstanceLockFileName(const char* className) {
    static const char kHex[] = "0123456789abcdef";
    const std::string name = className != nullptr ? className : "";
    // Long names keep their first 100 bytes in hex and a hash of the whole, so the file name
    // stays within the file system's limit.
    const size_t shown = name.size() <= 100 ? name.size() : 100;
    std::string out = "zn-window-";
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    if (name.size() > shown) {
        uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
        out.push_back('-');
        for (int shift = 60; shift >= 0; shift -= 4) out.push_back(kHex[(hash >> shift) & 15]);
    }
    out += ".lock";
    return out;
}

std::string UserInstanceLockDirectory() {
    std::string base = AbsolutePathVariable("TMPDIR");
    if (base.empty()) base = "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base != "/") base.push_back('/');
    return base + "zn-" + std::to_string(static_cast<unsigned long>(::geteuid()));
}

std::vector<InstanceLockPlace> InstanceLockPlaces(const char* className) {
    std::string directory;
    {
        DirectoryOverride& value = Override();
        std::lock_guard<std::mutex> hold(value.mutex);
        directory = value.directory;
    }
    if (directory.empty()) directory = AbsolutePathVariable("XDG_RUNTIME_DIR");
    const std::string fileName = InstanceLockFileName(className);
    std::vector<InstanceLockPlace> places;
    if (!directory.empty()) places.push_back({directory, fileName, false});
    places.push_back({UserInstanceLockDirectory(), fileName, true});
    return places;
}

InstanceLockTry TryInstanceLockPlaces(const std::vector<InstanceLockPlace>& places, int* fdOut) {
    for (const InstanceLockPlace& place : places) {
        const InstanceLockTry result = TryPlace(place, fdOut);
        if (result != InstanceLockTry::Unavailable) return result;
    }
    return InstanceLockTry::Unavailable;
}

void SetInstanceLockDirectory(const char* directory) {
    DirectoryOverride& value = Override();
    std::lock_guard<std::mutex> hold(value.mutex);
    value.directory = directory != nullptr ? directory : "";
}

}  // namespace plat
