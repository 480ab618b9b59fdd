// The keys the window system holds down at this moment, asked of it directly. SDL knows only
// the presses it has seen: a key already down when a window of the program gets the keyboard
// reaches it later as an ordinary press (on X11 the server's auto-repeat of that key), which
// cannot be told from a new one.
#pragma once
#include <SDL.h>

#include <vector>

namespace plat {

// Those of keys the display behind window holds down now, in *held; false (and *held left
// empty) where the display cannot be asked: a video driver other than X11, or a build without
// X11.
bool KeysHeldOnDisplay(SDL_Window* window, const std::vector<SDL_Keycode>& keys,
                       std::vector<SDL_Keycode>* held);

}  // namespace plat
