/*
 * Holds current folders for the archive lookup in a static list and returns, for the current
 * folder, a path through its held descriptor, reusing an entry that already is the current folder.
 * ForgetCurrentFolderStandIns releases them all and empties the list.
 */
#include "base/archive/current_folder_stand_in.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/held_folder.h"

namespace {

// At most this many folders are held; beyond them no stand-in is made (the lookup then goes
// to the disk alone).
constexpr size_t kHeldFolders = 16;

std::vector<plat::HeldFolder>& HeldFolders() {
    static std::vector<plat::HeldFolder> folders;
    return folders;
}

}  // namespace

bool CurrentFolderStandIn(char* out, size_t size) {
    std::vector<plat::HeldFolder>& folders = HeldFolders();
    const plat::HeldFolder* found = nullptr;
    for (const plat::HeldFolder& folder : folders) {
        if (plat::IsCurrentFolder(folder)) {
            found = &folder;
            break;
        }
    }
    if (found == nullptr) {
        if (folders.size() >= kHeldFolders) return false;
        const plat::HeldFolder current = plat::HoldCurrentFolder();
        if (!plat::IsHeld(current)) return false;
        folders.push_back(current);
        // The pointer into the vector is used before any further push_back, so no reallocation can
        // move it.
        found = &folders.back();
    }
    const std::string path = plat::PathThroughHeldFolder(*found);
    if (path.empty() || path.size() + 1 > size) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

void ForgetCurrentFolderStandIns() {
    for (plat::HeldFolder& folder : HeldFolders()) plat::ReleaseFolder(&folder);
    HeldFolders().clear();
    HeldFolders().shrink_to_fit();
}
