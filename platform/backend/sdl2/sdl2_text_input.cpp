/*
 * Hands SDL's text events to the IME route and switches SDL's text input on or off to follow the
 * window's IME enable status.
 */
#include "platform/backend/sdl2/sdl2_text_input.h"

#include <cstring>

#include "platform/ime/ime_route.h"
#include "platform/ime/imm.h"

namespace plat {

bool RouteSdlTextEvent(const SDL_Event& event, WindowHandle window) {
    switch (event.type) {
        case SDL_TEXTINPUT: {
            const SDL_TextInputEvent& text = event.text;
            // SDL's text sits in a fixed array, so strnlen bounds the length by the array and
            // never reads past it.
            RouteCommittedText(window, std::string_view(text.text, strnlen(text.text, sizeof(text.text))));
            return true;
        }
        case SDL_TEXTEDITING: {
            const SDL_TextEditingEvent& edit = event.edit;
            const std::string_view text(edit.text, strnlen(edit.text, sizeof(edit.text)));
            // The hint is read at each event, so its value at that moment decides whether the text
            // is a whole composition or one piece of it.
            if (SDL_GetHintBoolean(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, SDL_FALSE) == SDL_TRUE) {
                RouteComposition(window, text, edit.start, edit.length);
            } else {
                RouteCompositionPiece(window, text, edit.start);
            }
            return true;
        }
        case SDL_TEXTEDITING_EXT: {
            const SDL_TextEditingExtEvent& edit = event.editExt;
            if (edit.text != nullptr) {
                RouteComposition(window, edit.text, edit.start, edit.length);
                // Freed only after the route has returned, so nothing routed may keep this
                // pointer.
                SDL_free(edit.text);
            }
            return true;
        }
        default:
            return false;
    }
}

void MatchSdlTextInputToIme(WindowHandle window) {
    const bool enabled = WINNLSGetEnableStatus(window);
    // Nothing is done when the two already agree, for example when the IME is enabled and text
    // input is already active.
    if (enabled == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (enabled) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace plat
