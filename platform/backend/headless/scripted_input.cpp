// Scripted input: the script's parser, the step counter and the events' injection.
#include "platform/backend/headless/scripted_input.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/backend/sdl2/sdl2_keymap.h"
#include "platform/core/environment.h"
#include "platform/core/file.h"
#include "platform/core/thread.h"
#include "platform/display/display.h"
#include "platform/window/window_core.h"
#include "platform/backend/headless/injected_events.h"

namespace plat {

namespace {

struct ScriptState {
    std::mutex mutex;
    bool active = false;
    uint32_t step = 0;
    std::vector<ScriptedInputEvent> events;  // ordered by step, script order within a step
    size_t next = 0;                          // first event not applied yet
};

ScriptState& State() {
    static ScriptState* state = new ScriptState;  // lives for the whole process
    return *state;
}

// The longest line a script can need: a shot's step, verb and blanks with a file name of the
// platform's greatest path length. A longer line is refused before it is held whole.
constexpr size_t kMaxLineBytes = PATH_MAX + 64;
// At most this many bytes of a refused line (or of its key name) are shown in the message.
constexpr size_t kQuotedBytes = 40;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A few dozen bytes of text for a message of one line: cut (with "...") where a character
// starts, and control bytes shown as '?' so that the message stays one line of text.
std::string Quote(std::string_view text) {
    size_t length = text.size();
    if (length > kQuotedBytes) {
        length = kQuotedBytes;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::string shown;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        shown.push_back((c < 0x20 && c != '\t') || c == 0x7F ? '?' : static_cast<char>(c));
    }
    if (length < text.size()) shown += "...";
    return shown;
}

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A step number: decimal digits only, 1 to 4294967295.
bool ParseStep(std::string_view word, uint32_t* out) {
    if (word.empty() || word.size() > 10) return false;
    uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value == 0 || value > 0xFFFFFFFFull) return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

// The virtual key of an SDL scancode name, 0 when the name is unknown or the key has none.
uint32_t VirtualKeyFromName(std::string_view name) {
    const std::string terminated(name);
    const SDL_Scancode scancode = SDL_GetScancodeFromName(terminated.c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN) return 0;
    return VirtualKeyFromScancode(scancode);
}

// Parses one line that is neither blank nor a comment; false with the reason.
bool ParseLine(std::string_view line, ScriptedInputEvent* out, std::string* reason) {
    const std::vector<std::string_view> words = SplitWords(line);
    if (!ParseStep(words[0], &out->step)) {
        *reason = "the step must be a whole number from 1";
        return false;
    }
    if (words.size() < 2) {
        *reason = "expected down, up or close after the step";
        return false;
    }
    const std::string_view verb = words[1];
    if (verb == "shot") {
        if (words.size() != 3) {
            *reason = words.size() < 3 ? "missing file name" : "one file name only";
            return false;
        }
        out->action = ScriptedAction::Shot;
        out->file = std::string(words[2]);
        return true;
    }
    if (verb == "close") {
        if (words.size() != 2) {
            *reason = "close takes no key";
            return false;
        }
        out->action = ScriptedAction::Close;
        out->virtualKey = 0;
        return true;
    }
    if (verb != "down" && verb != "up") {
        *reason = "expected down, up or close after the step";
        return false;
    }
    if (words.size() != 3) {
        *reason = words.size() < 3 ? "missing key name" : "one key name only";
        return false;
    }
    const uint32_t key = VirtualKeyFromName(words[2]);
    if (key == 0) {
        *reason = "unknown key name \"" + Quote(words[2]) + "\"";
        return false;
    }
    out->action = verb == "down" ? ScriptedAction::KeyDown : ScriptedAction::KeyUp;
    out->virtualKey = key;
    return true;
}

// Takes one line of a script (without its newline): a blank line or a comment adds nothing,
// an event line adds its event. False with the error naming the line by its number.
bool TakeLine(std::string_view line, size_t lineNumber, std::vector<ScriptedInputEvent>* parsed,
              std::string* error) {
    if (line.size() > kMaxLineBytes) {
        *error = "line " + std::to_string(lineNumber) + ": longer than " +
                 std::to_string(kMaxLineBytes) + " bytes, which no script line needs: " +
                 Quote(line);
        return false;
    }
    size_t end = line.size();
    while (end > 0 && IsBlank(line[end - 1])) --end;
    const auto refuse = [&](const std::string& reason) {
        *error = "line " + std::to_string(lineNumber) + ": " + reason + ": " +
                 Quote(line.substr(0, end));
        return false;
    };
    // A script is text: a NUL byte is no part of any line, and a name read from the line
    // (a key, a shot's file) would end at it, so that the rest of the word went unseen.
    if (line.find('\0') != std::string_view::npos) return refuse("holds a NUL byte");
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') return true;
    ScriptedInputEvent event;
    std::string reason;
    if (!ParseLine(line, &event, &reason)) return refuse(reason);
    parsed->push_back(std::move(event));
    return true;
}

void SortBySteps(std::vector<ScriptedInputEvent>* events) {
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptedInputEvent& a, const ScriptedInputEvent& b) {
                         return a.step < b.step;
                     });
}

// A script's text cut into lines as its pieces come, each line taken as soon as it is whole.
// No more than one line of the longest length is held at a time, so a text of any size is
// refused at its first line that no script could need.
class ScriptLines {
public:
    ScriptLines(std::vector<ScriptedInputEvent>* events, std::string* error)
        : events_(events), error_(error) {}

    // Takes the lines the piece completes; false once a line is refused.
    bool Feed(std::string_view piece) {
        size_t pos = 0;
        while (pos < piece.size()) {
            const size_t newline = piece.find('\n', pos);
            const size_t end = newline == std::string_view::npos ? piece.size() : newline;
            line_.append(piece.substr(pos, std::min(end - pos, kMaxLineBytes + 1 - line_.size())));
            pos = end + 1;
            if (newline != std::string_view::npos || line_.size() > kMaxLineBytes) {
                if (!TakeLine(line_, ++lineNumber_, events_, error_)) return false;
                line_.clear();
            }
        }
        return true;
    }
    // Takes the last line when the text does not end in a newline; false when it is refused.
    bool Finish() { return line_.empty() || TakeLine(line_, ++lineNumber_, events_, error_); }

private:
    std::vector<ScriptedInputEvent>* events_;
    std::string* error_;
    std::string line_;
    size_t lineNumber_ = 0;
};

// The calling thread's first live window, or 0.
WindowHandle OwnWindow() {
    const uint32_t self = CurrentThreadId();
    wincore::CoreState& core = wincore::Core();
    std::lock_guard<std::mutex> hold(core.mutex);
    for (size_t i = 0; i < core.windows.size(); ++i) {
        const wincore::WindowRecord& w = core.windows[i];
        if (w.inUse && !w.destroying && w.ownerThread == self) return wincore::HandleOf(i);
    }
    return 0;
}

void Apply(const ScriptedInputEvent& event, WindowHandle window) {
    switch (event.action) {
        case ScriptedAction::KeyDown: InjectKey(window, event.virtualKey, true); break;
        case ScriptedAction::KeyUp: InjectKey(window, event.virtualKey, false); break;
        case ScriptedAction::Close:
            if (window != 0) InjectClose(window);
            break;
        case ScriptedAction::Shot: {
            std::string error;
            if (!WriteShownPicturePng(0, event.file.c_str(), &error)) {
                std::fprintf(stderr, "ZN_INPUT step %u: shot %s: %s\n", event.step,
                             event.file.c_str(), error.c_str());
            }
            break;
        }
    }
}

// ZN_INPUT is read as the process starts; a bad script ends it there.
void LoadFromEnvironment() {
    CheckProcessEnvironment();
    const char* path = std::getenv("ZN_INPUT");
    if (path == nullptr || *path == '\0') return;
    std::string error;
    if (!LoadScriptedInputFile(path, &error)) StopForEnvironment("ZN_INPUT", error);
}
struct ScriptFromEnvironment {
    ScriptFromEnvironment() { LoadFromEnvironment(); }
} g_scriptFromEnvironment;

}  // namespace

bool ParseScriptedInput(std::string_view text, std::vector<ScriptedInputEvent>* events,
                        std::string* error) {
    std::vector<ScriptedInputEvent> parsed;
    ScriptLines lines(&parsed, error);
    if (!lines.Feed(text) || !lines.Finish()) return false;
    SortBySteps(&parsed);
    *events = std::move(parsed);
    return true;
}

void AdvanceScriptedInput() {
    std::vector<ScriptedInputEvent> due;
    {
        ScriptState& s = State();
        std::lock_guard<std::mutex> hold(s.mutex);
        if (!s.active) return;
        ++s.step;
        while (s.next < s.events.size() && s.events[s.next].step <= s.step) {
            due.push_back(s.events[s.next++]);
        }
    }
    if (due.empty()) return;
    const WindowHandle window = OwnWindow();
    for (const ScriptedInputEvent& event : due) Apply(event, window);
}

bool LoadScriptedInputFile(const char* path, std::string* error) {
    struct stat st {};
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = std::string(path) + (S_ISDIR(st.st_mode)
                                          ? ": is a folder, not a script file"
                                          : ": is a pipe or a device, not a script file");
        return false;
    }
    // Opened as the file layer opens files: a pipe put in place of the script after the look
    // above is refused at once too, instead of waiting for a writer that may never come.
    File* file = OpenNativeFile(path, FileAccess::Read, FileCreation::OpenExisting);
    if (file == nullptr) {
        *error = std::string(path) + ": cannot be read";
        return false;
    }
    // Read line by line, so that a file of any size is refused at its first line that no
    // script could need.
    std::vector<ScriptedInputEvent> events;
    std::string lineError;
    ScriptLines lines(&events, &lineError);
    bool parsed = true;
    char chunk[4096];
    int64_t got = 0;
    while (parsed && (got = ReadFile(file, chunk, sizeof chunk)) > 0) {
        parsed = lines.Feed(std::string_view(chunk, static_cast<size_t>(got)));
    }
    CloseFile(file);
    if (parsed && got < 0) {
        *error = std::string(path) + ": cannot be read";
        return false;
    }
    if (!parsed || !lines.Finish()) {
        *error = std::string(path) + ": " + lineError;
        return false;
    }
    SetScriptedInput(std::move(events));
    return true;
}

void SetScriptedInput(std::vector<ScriptedInputEvent> events) {
    SortBySteps(&events);
    ScriptState& s = State();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.active = true;
    s.step = 0;
    s.events = std::move(events);
    s.next = 0;
}

void ResetScriptedInput() {
    ScriptState& s = State();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.active = false;
    s.step = 0;
    s.events.clear();
    s.next = 0;
}

uint32_t ScriptedInputStep() {
    ScriptState& s = State();
    std::lock_guard<std::mutex> hold(s.mutex);
    return s.step;
}

bool ScriptedInputActive() {
    ScriptState& s = State();
    std::lock_guard<std::mutex> hold(s.mutex);
    return s.active;
}

}  // namespace plat
