/*
 * Holds folders as O_PATH descriptors, so later calls can enter, compare or name a folder without
 * going through its name again. A HeldFolder whose descriptor is -1 means none is held, and every
 * function here treats it that way.
 */
#include "platform/core/held_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/core/file.h"

namespace plat {

namespace {

// A path-only descriptor: it needs no right to read the folder, only to reach it.
HeldFolder HoldNative(const char* nativePath) {
    return HeldFolder{::open(nativePath, O_PATH | O_DIRECTORY | O_CLOEXEC)};
}

}  // namespace

HeldFolder HoldCurrentFolder() { return HoldNative("."); }

HeldFolder HoldFolder(const char* path) {
    std::string native;
    if (path == nullptr || path[0] == '\0' || !MapPathExact(path, &native)) return HeldFolder{};
    return HoldNative(native.c_str());
}

bool EnterFolder(const HeldFolder& folder) {
    return IsHeld(folder) && ::fchdir(folder.descriptor) == 0;
}

bool IsCurrentFolder(const HeldFolder& folder) {
    struct stat held;
    struct stat current;
    return IsHeld(folder) && ::fstat(folder.descriptor, &held) == 0 &&
           ::stat(".", &current) == 0 && held.st_dev == current.st_dev &&
           held.st_ino == current.st_ino;
}

std::string PathThroughHeldFolder(const HeldFolder& folder) {
    if (!IsHeld(folder)) return "";
    // This path goes through the process's own descriptor, so it reaches the held folder whatever
    // its name.
    return "/proc/self/fd/" + std::to_string(folder.descriptor);
}

void ReleaseFolder(HeldFolder* folder) {
    if (folder == nullptr || !IsHeld(*folder)) return;
    ::close(folder->descriptor);
    // Set to -1 so a second release does nothing.
    folder->descriptor = -1;
}

}  // namespace plat
