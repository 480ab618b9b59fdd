// SDL2's text events as the SDL2 backend hands them to the IME route: editing events become
// the composition messages, text input the result or typed bytes. The backend asks SDL for
// whole compositions (SDL_HINT_IME_SUPPORT_EXTENDED_TEXT), as the fixture does; without that
// hint SDL sends a long composition in pieces, which make the whole text again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl2/sdl2_text_input.h"
#include "platform/core/text_encoding.h"
#include "platform/ime/imm.h"
#include "platform/testing/ime_test_controls.h"
#include "window/window_fixture.h"

namespace {

using namespace plat;

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

SDL_Event Editing(const std::string& utf8, int start, int length) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::snprintf(e.edit.text, sizeof(e.edit.text), "%s", utf8.c_str());
    e.edit.start = start;
    e.edit.length = length;
    return e;
}

SDL_Event TextInput(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof(e.text.text), "%s", utf8.c_str());
    return e;
}

// The editing events SDL sends for a composition without the extended-text hint: the text cut
// at character boundaries into pieces that fit an event (31 bytes and the terminator), each
// with its offset and length in characters.
std::vector<SDL_Event> EditingPieces(const std::string& utf8) {
    std::vector<SDL_Event> pieces;
    size_t at = 0;
    int offset = 0;
    do {
        size_t end = at;
        int chars = 0;
        while (end < utf8.size()) {
            size_t next = end + 1;
            while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) {
                ++next;
            }
            if (next - at > SDL_TEXTEDITINGEVENT_TEXT_SIZE - 1) break;
            end = next;
            ++chars;
        }
        pieces.push_back(Editing(utf8.substr(at, end - at), offset, chars));
        at = end;
        offset += chars;
    } while (at < utf8.size());
    return pieces;
}

// SDL's extended-text hint, set for a test's length.
class ExtendedTextHint {
public:
    explicit ExtendedTextHint(bool on) {
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, on ? "1" : "0");
    }
    ~ExtendedTextHint() { SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, nullptr); }
    ExtendedTextHint(const ExtendedTextHint&) = delete;
    ExtendedTextHint& operator=(const ExtendedTextHint&) = delete;
};

class ImeSdlEventTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        hint_.emplace(true);
        ResetImeTestControls();
        window_ = Create(WS_VISIBLE);
        Drain();
    }
    void TearDown() override {
        ResetImeTestControls();
        hint_.reset();
        WindowFixture::TearDown();
    }
    int32_t CursorBytes() {
        return ImmGetCompositionStringA(ImmGetContext(window_), GCS_CURSORPOS, nullptr, 0);
    }
    std::vector<uint32_t> Clauses() {
        uint32_t clauses[8] = {};
        const int32_t n = ImmGetCompositionStringA(ImmGetContext(window_), GCS_COMPCLAUSE,
                                                   clauses, sizeof(clauses));
        return std::vector<uint32_t>(clauses, clauses + (n > 0 ? n / 4 : 0));
    }
    std::optional<ExtendedTextHint> hint_;
    std::string Composition() {
        char buffer[256] = {};
        const int32_t n =
            ImmGetCompositionStringA(ImmGetContext(window_), GCS_COMPSTR, buffer, sizeof(buffer));
        return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    }
    WindowHandle window_ = 0;
};

TEST_F(ImeSdlEventTest, EditingThenInputIsACompositionWithItsResult) {
    ASSERT_TRUE(RouteSdlTextEvent(Editing(U8(u8"にほ"), 2, 0), window_));
    EXPECT_EQ(DrainMessageNumbers(), (std::vector<uint32_t>{WM_IME_NOTIFY, WM_IME_STARTCOMPOSITION,
                                                            WM_IME_COMPOSITION}));
    EXPECT_EQ(Composition(), Utf8ToSjis(U8(u8"にほ")));
    EXPECT_EQ(ImmGetCompositionStringA(ImmGetContext(window_), GCS_CURSORPOS, nullptr, 0), 4);

    ASSERT_TRUE(RouteSdlTextEvent(TextInput(U8(u8"日本")), window_));
    EXPECT_EQ(DrainMessageNumbers(),
              (std::vector<uint32_t>{WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
    char result[16] = {};
    ASSERT_EQ(ImmGetCompositionStringA(ImmGetContext(window_), GCS_RESULTSTR, result, 16), 4);
    EXPECT_EQ(std::string(result), Utf8ToSjis(U8(u8"日本")));
}

TEST_F(ImeSdlEventTest, EmptyEditingEndsTheCompositionAndLaterTextIsTyped) {
    RouteSdlTextEvent(Editing("ka", 2, 0), window_);
    Drain();
    RouteSdlTextEvent(Editing("", 0, 0), window_);
    EXPECT_EQ(DrainMessageNumbers(),
              (std::vector<uint32_t>{WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
    RouteSdlTextEvent(TextInput(U8(u8"か")), window_);
    const std::string sjis = Utf8ToSjis(U8(u8"か"));
    std::vector<Message> typed = Drain();
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[0].message, WM_CHAR);
    EXPECT_EQ(typed[0].wParam, static_cast<unsigned char>(sjis[0]));  // lead byte first
    EXPECT_EQ(typed[1].wParam, static_cast<unsigned char>(sjis[1]));
}

TEST_F(ImeSdlEventTest, ExtendedEditingTakesLongTextAndFreesIt) {
    std::string longText;
    for (int i = 0; i < 20; ++i) longText += U8(u8"あ");  // 60 UTF-8 bytes: beyond 32
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.text = SDL_strdup(longText.c_str());
    e.editExt.start = 20;
    ASSERT_TRUE(RouteSdlTextEvent(e, window_));  // frees the text (the leak check sees it)
    EXPECT_EQ(Composition(), Utf8ToSjis(longText));
}

// With the hint, each editing event is the whole text: `start` is the cursor (length -1 while
// typing, as IBus sends it) or the start of the clause being converted.
TEST_F(ImeSdlEventTest, WholeEditingTextCarriesItsCursorOrConvertedClause) {
    struct Case {
        const char8_t* text;
        int start, length;
        int32_t cursorBytes;
        std::vector<uint32_t> clauses;
    };
    const Case cases[] = {
        {u8"にほんご", 4, -1, 8, {0, 8}},          // typed: the cursor at the end
        {u8"にほんご", 2, -1, 4, {0, 8}},          // after Left Left
        {u8"にほんご", 0, -1, 0, {0, 8}},
        {u8"日本語を", 3, 1, 6, {0, 6, 8}},        // the last clause being converted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.text));
        ASSERT_TRUE(RouteSdlTextEvent(Editing(U8(c.text), c.start, c.length), window_));
        EXPECT_EQ(Composition(), Utf8ToSjis(U8(c.text)));
        EXPECT_EQ(CursorBytes(), c.cursorBytes);
        EXPECT_EQ(Clauses(), c.clauses);
    }
}

// Without the hint SDL cuts the text into pieces, each with its offset as `start`: the pieces
// make the whole composition again, the cursor at its end, however many there are.
TEST_F(ImeSdlEventTest, PiecesOfALongCompositionMakeTheWholeText) {
    hint_.emplace(false);
    const std::u8string thirteen = u8"あいうえおかきくけこさしす";
    struct Case {
        std::u8string text;
        size_t pieces;
    };
    const Case cases[] = {
        {u8"にほんご", 1},
        {thirteen, 2},                          // 30 bytes, then 9
        {thirteen + thirteen + u8"abc", 3},     // 30, 30 and 21 bytes
        {u8"か", 1},                            // shorter than before: the text starts anew
    };
    for (const Case& c : cases) {
        const std::string text = U8(c.text.c_str());
        SCOPED_TRACE(text);
        const std::vector<SDL_Event> pieces = EditingPieces(text);
        ASSERT_EQ(pieces.size(), c.pieces);
        for (const SDL_Event& piece : pieces) ASSERT_TRUE(RouteSdlTextEvent(piece, window_));
        const std::string sjis = Utf8ToSjis(text);
        EXPECT_EQ(Composition(), sjis);
        EXPECT_EQ(CursorBytes(), static_cast<int32_t>(sjis.size()));
        EXPECT_EQ(Clauses(), (std::vector<uint32_t>{0, static_cast<uint32_t>(sjis.size())}));
    }
    // The result is the whole text too.
    ASSERT_TRUE(RouteSdlTextEvent(Editing("", 0, 0), window_));
    EXPECT_EQ(Composition(), "");
    Drain();
    for (const SDL_Event& piece : EditingPieces(U8(thirteen.c_str()))) {
        RouteSdlTextEvent(piece, window_);
    }
    ASSERT_TRUE(ImmNotifyIME(ImmGetContext(window_), NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    char result[64] = {};
    ASSERT_EQ(ImmGetCompositionStringA(ImmGetContext(window_), GCS_RESULTSTR, result, 64), 26);
    EXPECT_EQ(std::string(result), Utf8ToSjis(U8(thirteen.c_str())));
}

TEST_F(ImeSdlEventTest, OtherEventsAreLeftAlone) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    EXPECT_FALSE(RouteSdlTextEvent(e, window_));
    EXPECT_TRUE(Drain().empty());
}

}  // namespace
