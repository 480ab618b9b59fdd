// Internal to the platform layer: where the instance lock of a class name lives, and how a lock
// file there is taken.
#pragma once
#include <string>
#include <vector>

namespace plat {

// One place for a class name's lock file: a folder and the file's name in it.
struct InstanceLockPlace {
    std::string directory;
    std::string fileName;
    // A folder of this user's own, made (mode 0700) when missing and used only when it is a
    // real folder, not a link, owned by the user; a folder named by the user (the runtime
    // folder) is used as it is.
    bool ownDirectory = false;

    std::string Path() const { return directory + "/" + fileName; }
};

// "zn-window-<hex of the name's bytes>.lock" (long names shortened with a hash).
std::string InstanceLockFileName(const char* className);
// The folder of this user's own for lock files when the runtime folder is unset or unusable:
// "zn-<effective uid>" in $TMPDIR (an absolute path), else in /tmp.
std::string UserInstanceLockDirectory();
// The places tried, in order: the lock directory set for tests, else $XDG_RUNTIME_DIR (when
// it is an absolute path); then the user's own folder.
std::vector<InstanceLockPlace> InstanceLockPlaces(const char* className);

enum class InstanceLockTry { Taken, HeldElsewhere, Unavailable };

// Tries the places in order through new open file descriptions: the first whose lock file can
// be had answers (Taken, with the descriptor in *fdOut, or HeldElsewhere when another
// description holds it). A lock file is opened without following a link and used only when it
// is a regular file of this user's; a place where none can be had is passed over, and
// Unavailable means no place gave one. Only async-signal-safe calls: a child process after
// fork may use it.
InstanceLockTry TryInstanceLockPlaces(const std::vector<InstanceLockPlace>& places, int* fdOut);

}  // namespace plat
