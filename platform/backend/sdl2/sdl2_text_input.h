// Internal to the platform layer: SDL2's text events as the IME route takes them, and SDL's
// text input kept in step with the IME's enable switch.
#pragma once
#include <SDL.h>

#include "platform/window/window.h"

namespace plat {

// SDL_TEXTEDITING and SDL_TEXTEDITING_EXT become the window's composition, and SDL_TEXTINPUT
// the committed text (a composition's result, else WM_CHAR bytes). With SDL's hint
// SDL_HINT_IME_SUPPORT_EXTENDED_TEXT set (the backend sets it), an editing event holds the
// whole composition, its `start` the cursor and its `length` the selected stretch (-1: none);
// without it SDL cuts a long composition into pieces, `start` being each piece's offset, and
// the pieces are put together with the cursor at the end. Empty text ends the composition.
// The text of an SDL_TEXTEDITING_EXT event is freed here, as SDL asks of its receiver. False
// for any other event, which is left alone.
bool RouteSdlTextEvent(const SDL_Event& event, WindowHandle window);

// Starts SDL's text input while the IME is enabled and stops it while it is not, so that the
// desktop's input method sees the keys only while a composition may start. Call on the thread
// that runs SDL's events.
void MatchSdlTextInputToIme(WindowHandle window);

}  // namespace plat
