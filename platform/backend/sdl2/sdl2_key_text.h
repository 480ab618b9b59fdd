// Internal to the platform layer: the character a key press types, made from SDL's key event
// while SDL's text input is stopped (SDL then sends no text events, so the keys' characters
// come from here).
#pragma once
#include <SDL.h>

namespace plat {

// The keyboard layouts whose shifted characters are known. SDL reports each key's keycode as
// the layout's unshifted character, so the layout decides what Shift makes of it.
enum class KeyLayout { kUs, kJp };

// The layout of the keyboard as SDL maps it now: Japanese when the key right of P types '@'.
KeyLayout CurrentKeyLayout();

// The printable ASCII character a key press types with the given modifiers (Shift, Caps Lock,
// Num Lock for the keypad), 0 for none: keys that type no character, and presses with Ctrl,
// Alt or the system key held (their characters come as control codes or system characters,
// made from the key messages).
char KeyText(SDL_Keycode key, SDL_Scancode scancode, uint16_t modifiers, KeyLayout layout);

}  // namespace plat
