// Advisory lock files standing for running windows of a class name.
#include "platform/window/instance_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/terminal_line.h"
#include "platform/window/instance_lock_path.h"
#include "platform/window/window.h"

namespace plat {

namespace {

struct LockEntry {
    int fd = -1;     // open with the lock held, or -1
    int windows = 0;  // live windows of the class in this process
};

struct LockTable {
    std::mutex mutex;
    std::map<std::string, LockEntry> entries;
    std::map<std::string, int> secondDescriptions;  // TakeSecondInstanceLock
    std::set<std::string> told;  // class names whose missing lock has been reported
};

LockTable& Locks() {
    static LockTable* table = new LockTable;
    return *table;
}

// Says once per class name that no lock could be had, so a second instance goes unseen.
void SayNoLock(LockTable& table, const char* className) {
    {
        std::lock_guard<std::mutex> hold(table.mutex);
        if (!table.told.insert(className).second) return;
    }
    const std::string line = "No single-instance lock can be made in XDG_RUNTIME_DIR or in zn-" +
                             std::to_string(static_cast<unsigned long>(::geteuid())) +
                             " of TMPDIR (or /tmp): a second instance of this program cannot "
                             "be detected";
    WriteTerminalLine(line.c_str());
}

}  // namespace

bool FindRunningWindow(const char* className) {
    if (className == nullptr) return false;
    if (HasWindowOfClass(className)) return true;
    const std::vector<InstanceLockPlace> places = InstanceLockPlaces(className);
    LockTable& table = Locks();
    {
        std::lock_guard<std::mutex> hold(table.mutex);
        LockEntry& entry = table.entries[className];
        if (entry.fd >= 0) return false;  // this process holds it: no other can
        int fd = -1;
        switch (TryInstanceLockPlaces(places, &fd)) {
            case InstanceLockTry::Taken:
                entry.fd = fd;
                return false;
            case InstanceLockTry::HeldElsewhere:
                return true;
            case InstanceLockTry::Unavailable:
                break;
        }
    }
    // Nothing can tell of another instance: the program goes on, and the person is told.
    SayNoLock(table, className);
    return false;
}

void AcquireInstanceLockForWindow(const char* className) {
    if (className == nullptr) return;
    const std::vector<InstanceLockPlace> places = InstanceLockPlaces(className);
    LockTable& table = Locks();
    {
        std::lock_guard<std::mutex> hold(table.mutex);
        LockEntry& entry = table.entries[className];
        ++entry.windows;
        if (entry.fd >= 0) return;
        int fd = -1;
        switch (TryInstanceLockPlaces(places, &fd)) {
            case InstanceLockTry::Taken:
                entry.fd = fd;
                return;
            case InstanceLockTry::HeldElsewhere:  // a second instance that is allowed
                return;
            case InstanceLockTry::Unavailable:
                break;
        }
    }
    // Other instances cannot see this one.
    SayNoLock(table, className);
}

void ReleaseInstanceLockForWindow(const char* className) {
    if (className == nullptr) return;
    LockTable& table = Locks();
    std::lock_guard<std::mutex> hold(table.mutex);
    auto it = table.entries.find(className);
    if (it == table.entries.end()) return;
    LockEntry& entry = it->second;
    if (entry.windows > 0) --entry.windows;
    if (entry.windows == 0) {
        if (entry.fd >= 0) ::close(entry.fd);
        table.entries.erase(it);
    }
}

void ResetInstanceLocks() {
    LockTable& table = Locks();
    std::lock_guard<std::mutex> hold(table.mutex);
    for (auto& entry : table.entries) {
        if (entry.second.fd >= 0) ::close(entry.second.fd);
    }
    table.entries.clear();
    for (auto& second : table.secondDescriptions) ::close(second.second);
    table.secondDescriptions.clear();
    table.told.clear();
    SetInstanceLockDirectory(nullptr);
}

// ---- test controls ----

bool TakeSecondInstanceLock(const char* className) {
    if (className == nullptr) return false;
    const std::vector<InstanceLockPlace> places = InstanceLockPlaces(className);
    LockTable& table = Locks();
    std::lock_guard<std::mutex> hold(table.mutex);
    if (table.secondDescriptions.count(className) != 0) return false;
    int fd = -1;
    if (TryInstanceLockPlaces(places, &fd) != InstanceLockTry::Taken) return false;
    table.secondDescriptions[className] = fd;
    return true;
}

void ReleaseSecondInstanceLock(const char* className) {
    if (className == nullptr) return;
    LockTable& table = Locks();
    std::lock_guard<std::mutex> hold(table.mutex);
    auto it = table.secondDescriptions.find(className);
    if (it == table.secondDescriptions.end()) return;
    ::close(it->second);
    table.secondDescriptions.erase(it);
}

}  // namespace plat
