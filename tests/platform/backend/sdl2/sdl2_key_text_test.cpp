// The characters keys type while SDL's text input is stopped, made from the key events as the
// keyboard layout makes them.
#include <gtest/gtest.h>

#include "platform/backend/sdl2/sdl2_key_text.h"

namespace {

using plat::KeyLayout;
using plat::KeyText;

// Each row is one key event passed to KeyText with its layout, and the character it must give; 0
// means the event types nothing, as for Return, Escape, an arrow, a lone Shift, a letter or digit
// held with Ctrl or Alt, and a keypad digit without Num Lock.
TEST(Sdl2KeyTextTest, KeysTypeTheirLayoutsCharacters) {
    struct Case {
        const char* what;
        SDL_Keycode key;
        // Where keycodes agree, the physical key decides: on the JP layout SDLK_BACKSLASH with
        // Shift gives '|' on INTERNATIONAL3 and '_' on INTERNATIONAL1.
        SDL_Scancode scancode;
        // Shift and Caps Lock each make a letter upper case and together cancel, so 'a' with both
        // stays 'a'; Num Lock is what lets keypad digits type.
        uint16_t mod;
        // The same shifted key differs by layout: Shift with 2 types '@' on kUs and '"' on kJp.
        KeyLayout layout;
        char typed;
    };
    const Case cases[] = {
        {"letter", SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, KeyLayout::kUs, 'z'},
        {"shifted letter", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, KeyLayout::kUs, 'A'},
        {"caps lock", SDLK_a, SDL_SCANCODE_A, KMOD_CAPS, KeyLayout::kJp, 'A'},
        {"caps lock and shift", SDLK_a, SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, KeyLayout::kUs, 'a'},
        {"digit", SDLK_1, SDL_SCANCODE_1, KMOD_NONE, KeyLayout::kJp, '1'},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LSHIFT, KeyLayout::kUs, ' '},
        {"US shifted 2", SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT, KeyLayout::kUs, '@'},
        {"JP shifted 2", SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT, KeyLayout::kJp, '"'},
        {"US shifted 0", SDLK_0, SDL_SCANCODE_0, KMOD_LSHIFT, KeyLayout::kUs, ')'},
        {"JP shifted minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LSHIFT, KeyLayout::kJp, '='},
        {"US shifted quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, KeyLayout::kUs, '"'},
        {"JP at", SDLK_AT, SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, KeyLayout::kJp, '@'},
        {"JP shifted colon", SDLK_COLON, SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, KeyLayout::kJp, '*'},
        {"JP shifted caret", SDLK_CARET, SDL_SCANCODE_EQUALS, KMOD_LSHIFT, KeyLayout::kJp, '~'},
        {"JP yen key", SDLK_BACKSLASH, SDL_SCANCODE_INTERNATIONAL3, KMOD_LSHIFT, KeyLayout::kJp, '|'},
        {"JP ro key", SDLK_BACKSLASH, SDL_SCANCODE_INTERNATIONAL1, KMOD_LSHIFT, KeyLayout::kJp, '_'},
        {"JP ro key unshifted", SDLK_BACKSLASH, SDL_SCANCODE_INTERNATIONAL1, KMOD_NONE, KeyLayout::kJp, '\\'},
        {"keypad digit", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, KeyLayout::kUs, '7'},
        {"keypad digit without num lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, KeyLayout::kUs, 0},
        {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, KeyLayout::kUs, '+'},
        {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, KeyLayout::kUs, 0},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, KeyLayout::kUs, 0},
        {"arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, KeyLayout::kUs, 0},
        {"shift itself", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, KeyLayout::kUs, 0},
        {"ctrl with a letter", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, KeyLayout::kUs, 0},
        {"alt with a digit", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, KeyLayout::kUs, 0},
    };
    for (const Case& c : cases) {
        // All rows share one EXPECT, so the trace names the row that failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeyText(c.key, c.scancode, c.mod, c.layout), c.typed);
    }
}

}  // namespace
