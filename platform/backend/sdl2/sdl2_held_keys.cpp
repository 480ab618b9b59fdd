/*
 * Asks the X server directly which of a given set of SDL keys are down, when the build has X11
 * support and the window runs on SDL's X11 driver. Each key is mapped to an X key symbol, then to
 * the server's keycode, and looked up in the server's current key map. Other builds and drivers
 * report that the display cannot be asked.
 */
#include "platform/backend/sdl2/sdl2_held_keys.h"

#include <SDL_syswm.h>

#if defined(ZN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/keysym.h>
#define ZN_ASK_X11 1
#endif

namespace plat {

namespace {

#ifdef ZN_ASK_X11
// The X key symbol of an SDL key, 0 for those this does not know.
KeySym SymbolOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN: return XK_Return;
        case SDLK_KP_ENTER: return XK_KP_Enter;
        case SDLK_SPACE: return XK_space;
        case SDLK_ESCAPE: return XK_Escape;
        case SDLK_TAB: return XK_Tab;
        case SDLK_LEFT: return XK_Left;
        case SDLK_RIGHT: return XK_Right;
        case SDLK_UP: return XK_Up;
        case SDLK_DOWN: return XK_Down;
        default: return 0;
    }
}
#endif

}  // namespace

bool KeysHeldOnDisplay(SDL_Window* window, const std::vector<SDL_Keycode>& keys,
                       std::vector<SDL_Keycode>* held) {
    held->clear();
#ifdef ZN_ASK_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return false;
    }
    Display* display = info.info.x11.display;
    char map[32] = {};
    XQueryKeymap(display, map);
    for (const SDL_Keycode key : keys) {
        const KeySym symbol = SymbolOf(key);
        if (symbol == 0) continue;
        const KeyCode code = XKeysymToKeycode(display, symbol);
        // The key map holds one bit per keycode, eight to a byte: keycode 36 is bit 4 of byte 4.
        if (code != 0 && (map[code / 8] & (1 << (code % 8))) != 0) held->push_back(key);
    }
    return true;
#else
    (void)window;
    (void)keys;
    return false;
#endif
}

}  // namespace plat
