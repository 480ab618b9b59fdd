// A folder held open so that it can be entered again by itself, whatever its name (one with no
// Shift-JIS spelling, or bytes that are not UTF-8) and however long its path: the program's
// start folder, or the folder to go back to after a visit elsewhere. Holding takes one
// descriptor until the folder is let go.
#pragma once
#include <string>

namespace plat {

struct HeldFolder {
    int descriptor = -1;  // -1: none held
};

// The current folder; none held when it cannot be opened.
HeldFolder HoldCurrentFolder();
// A folder by its library path (Shift-JIS, backslashes as separators); none held when it is
// missing, is not a folder or its name has no exact file-system spelling.
HeldFolder HoldFolder(const char* path);
inline bool IsHeld(const HeldFolder& folder) { return folder.descriptor >= 0; }
// Makes the held folder the current one; false when none is held or it cannot be entered.
bool EnterFolder(const HeldFolder& folder);
// Whether the current folder is the held one (the same folder, by whatever name).
bool IsCurrentFolder(const HeldFolder& folder);
// A library path that reaches the held folder for as long as it stays held, whatever the
// folder's own name or length (the folder seen through its descriptor); "" when none is held.
std::string PathThroughHeldFolder(const HeldFolder& folder);
// Lets the folder go; it is then none held.
void ReleaseFolder(HeldFolder* folder);

}  // namespace plat
