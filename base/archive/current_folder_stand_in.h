// The current folder as the archive lookup names it when the library cannot spell its path (a
// name with no Shift-JIS spelling, or a path longer than the lookup's buffers): the folder is
// held open and reached through a stand-in path of its descriptor, so that an archive beside
// the game's files (res.ZNA for res\...) is still found there, and never one of a folder
// whose name merely reads the same. Each such folder is held until the archives are closed,
// so that a stand-in never comes to mean another folder while archives opened through it are
// remembered.
#pragma once
#include <cstddef>

// Writes the current folder's stand-in path (with no trailing '/') to out (size bytes); false
// when the folder cannot be held or the stand-in does not fit.
bool CurrentFolderStandIn(char* out, size_t size);

// Lets every folder held for a stand-in go (with the archives, at close).
void ForgetCurrentFolderStandIns();
