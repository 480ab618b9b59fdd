#include "platform/backend/sdl2/sdl2_key_text.h"

namespace plat {

namespace {

// The shifted character of a key that is not a letter, by the layout's unshifted one.
struct ShiftPair {
    char plain;
    char shifted;
};

constexpr ShiftPair kUsShifted[] = {
    {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'},  {'5', '%'}, {'6', '^'}, {'7', '&'},
    {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'},  {'=', '+'}, {'[', '{'}, {']', '}'},
    {'\\', '|'}, {';', ':'}, {'\'', '"'}, {'`', '~'}, {',', '<'}, {'.', '>'}, {'/', '?'},
};

// The Japanese 106/109-key layout; its two backslash keys (yen and ro) are told apart by
// position in the caller.
constexpr ShiftPair kJpShifted[] = {
    {'1', '!'}, {'2', '"'}, {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '&'}, {'7', '\''},
    {'8', '('}, {'9', ')'}, {'0', '~'}, {'-', '='}, {'^', '~'}, {'@', '`'}, {'[', '{'},
    {';', '+'}, {':', '*'}, {']', '}'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {'\\', '|'},
};

template <size_t N>
char Shifted(const ShiftPair (&table)[N], char plain) {
    for (const ShiftPair& pair : table) {
        if (pair.plain == plain) return pair.shifted;
    }
    return 0;
}

// The keypad's characters (with Num Lock for the digits and the point).
char KeypadText(SDL_Keycode key, bool numLock) {
    switch (key) {
        case SDLK_KP_DIVIDE: return '/';
        case SDLK_KP_MULTIPLY: return '*';
        case SDLK_KP_MINUS: return '-';
        case SDLK_KP_PLUS: return '+';
        default: break;
    }
    if (!numLock) return 0;
    if (key == SDLK_KP_0) return '0';
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<char>('1' + (key - SDLK_KP_1));
    if (key == SDLK_KP_PERIOD) return '.';
    return 0;
}

}  // namespace

KeyLayout CurrentKeyLayout() {
    return SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET) == SDLK_AT ? KeyLayout::kJp
                                                                       : KeyLayout::kUs;
}

char KeyText(SDL_Keycode key, SDL_Scancode scancode, uint16_t modifiers, KeyLayout layout) {
    if ((modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return 0;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        const bool upper = shift != ((modifiers & KMOD_CAPS) != 0);
        return static_cast<char>((upper ? 'A' : 'a') + (key - SDLK_a));
    }
    if (key == SDLK_SPACE) return ' ';
    const char keypad = KeypadText(key, (modifiers & KMOD_NUM) != 0);
    if (keypad != 0) return keypad;
    // Other printable keys report their unshifted ASCII character as their keycode.
    if (key <= 0x20 || key >= 0x7F) return 0;
    const char plain = static_cast<char>(key);
    if (!shift) return plain;
    if (layout == KeyLayout::kJp) {
        // The ro key, left of the right Shift, types '_' with Shift; the yen key '|'.
        if (plain == '\\' && scancode == SDL_SCANCODE_INTERNATIONAL1) return '_';
        return Shifted(kJpShifted, plain);
    }
    return Shifted(kUsShifted, plain);
}

}  // namespace plat
