// Whether the video driver SDL started on shows windows to a person. SDL falls back, when no
// display can be reached, to drivers that draw into memory only; a window there is seen by no
// one, and a program that waits on it (for a key, for an answer) waits for good.
#pragma once

namespace plat {

// False for SDL's drivers that show nothing (its off-screen and dummy drivers, the latter also
// under its evdev name), true for any other (x11, wayland, kmsdrm...).
bool VideoDriverShowsWindows(const char* driver);

// True while the SDL2 backend starts on drivers that show nothing (tests run its loops on SDL's
// dummy driver through this; a program never does).
bool SdlVideoDriversThatShowNothingAccepted();
void SetSdlVideoDriversThatShowNothingAccepted(bool accept);

}  // namespace plat
