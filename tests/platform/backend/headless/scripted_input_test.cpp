/*
 * The tests cover the headless backend's scripted input. ParseScriptedInput turns lines of the
 * form "step verb [key or path]" into ScriptedInputEvent records ordered by step; a malformed line
 * is refused with an error that names and quotes it, and the caller's vector is left as it was.
 * LoadScriptedInputFile adds checks at the file level and makes a good script active.
 * SetScriptedInput installs events directly and resets the step count to 0. Each
 * AdvanceScriptedInput call begins the next step and applies that step's events to key state and
 * to the window's message queue. ResetScriptedInput clears the script, and the window tests'
 * TearDown depends on it.
 */
#include "platform/backend/headless/scripted_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "tests/support/temp_dir.h"
#include "tests/platform/window/window_fixture.h"

namespace {

using namespace plat;

using Action = ScriptedAction;

// On failure this helper prints the error and returns the events vector, which the parser leaves
// empty.
std::vector<ScriptedInputEvent> ParseOk(const std::string& text) {
    std::vector<ScriptedInputEvent> events;
    std::string error;
    EXPECT_TRUE(ParseScriptedInput(text, &events, &error)) << error;
    return events;
}

// Letters map to their character codes and Up, Down, Left, Right, Escape and Return to VK_ codes.
// Fields may be split by spaces or tabs, a trailing "\r" is dropped, comments may be indented, and
// the last line needs no newline. A close carries key 0 and an empty path.
TEST(ScriptedInputParse, ReadsEveryKeyOfTheGameAndSkipsBlankAndCommentLines) {
    const std::string script =
        "# title menu\n"
        "\n"
        "1 down Z\r\n"
        "   \t\n"
        "  # indented comment\n"
        "2\tup\tZ\n"
        "3 down X\n"
        "3 down Up\n"
        "4 down Down\n"
        "4 down Left\n"
        "5 down Right\n"
        "6 down Escape\n"
        "7 down P\n"
        "8 down W\n"
        "9 down Return\n"
        "12 close";  // no newline at the end
    const std::vector<ScriptedInputEvent> expected = {
        {1, Action::KeyDown, 'Z', {}},        {2, Action::KeyUp, 'Z', {}},
        {3, Action::KeyDown, 'X', {}},        {3, Action::KeyDown, VK_UP, {}},
        {4, Action::KeyDown, VK_DOWN, {}},    {4, Action::KeyDown, VK_LEFT, {}},
        {5, Action::KeyDown, VK_RIGHT, {}},   {6, Action::KeyDown, VK_ESCAPE, {}},
        {7, Action::KeyDown, 'P', {}},        {8, Action::KeyDown, 'W', {}},
        {9, Action::KeyDown, VK_RETURN, {}},  {12, Action::Close, 0, {}},
    };
    EXPECT_EQ(ParseOk(script), expected);
}

TEST(ScriptedInputParse, OrdersByStepKeepingTheScriptOrderWithinAStep) {
    const std::vector<ScriptedInputEvent> expected = {
        {2, Action::KeyDown, 'X', {}},
        {5, Action::KeyDown, 'Z', {}},
        {5, Action::KeyUp, 'Z', {}},
        {9, Action::Close, 0, {}},
    };
    // The order within a step is kept: step 5's down stays before its up, even though step 9 comes
    // first in the script.
    EXPECT_EQ(ParseOk("9 close\n5 down Z\n2 down X\n5 up Z\n"), expected);
    EXPECT_TRUE(ParseOk("").empty());
    EXPECT_TRUE(ParseOk("# nothing\n\n").empty());
}

struct MalformedCase {
    const char* script;
    const char* expectedStart;  // the error begins with this (it names the line)
};

TEST(ScriptedInputParse, AMalformedLineIsRefusedNamingItsNumber) {
    const MalformedCase cases[] = {
        {"1 down Z\n0 down Z\n", "line 2: the step must be a whole number from 1"},
        {"-3 down Z\n", "line 1: the step must be a whole number from 1"},
        {"x down Z\n", "line 1: the step must be a whole number from 1"},
        {"4294967296 down Z\n", "line 1: the step must be a whole number from 1"},
        {"# c\n\n7\n", "line 3: expected down, up or close"},
        {"1 press Z\n", "line 1: expected down, up or close"},
        {"1 DOWN Z\n", "line 1: expected down, up or close"},
        {"1 down\n", "line 1: missing key name"},
        {"1 down Z X\n", "line 1: one key name only"},
        {"1 up NoSuchKey\n", "line 1: unknown key name \"NoSuchKey\""},
        {"1 close now\n", "line 1: close takes no key"},
        {"1 down Z\n2 up Z\n3 down Z;\n", "line 3: unknown key name"},
    };
    for (const MalformedCase& c : cases) {
        // The vector starts with one event, so a size of 1 afterwards shows the refused parse
        // neither appended to nor cleared it.
        std::vector<ScriptedInputEvent> events = {{1, Action::Close, 0, {}}};
        std::string error;
        EXPECT_FALSE(ParseScriptedInput(c.script, &events, &error)) << c.script;
        // rfind(prefix, 0) == 0 is a starts-with test.
        EXPECT_EQ(error.rfind(c.expectedStart, 0), 0u) << c.script << " gave: " << error;
        // Nothing of a refused script is kept.
        EXPECT_EQ(events.size(), 1u) << c.script;
    }
}

// The literals end in s so the std::string keeps the bytes after the NUL; a plain C string would
// stop there. A NUL is refused even inside a comment or on a last line with no newline, and the
// quote shows each NUL as "?".
TEST(ScriptedInputParse, ALineHoldingANulByteIsRefusedWhereverItIs) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string script;
        const char* expected;  // the whole error: the line, the reason, the line quoted
    } cases[] = {
        {"after a key name", "1 down Z\0junk\n"s, "line 1: holds a NUL byte: 1 down Z?junk"},
        {"inside a file name", "2 up Z\n1 shot a\0b.png\n"s,
         "line 2: holds a NUL byte: 1 shot a?b.png"},
        {"inside the verb", "1 do\0wn Z\n"s, "line 1: holds a NUL byte: 1 do?wn Z"},
        {"after the step", "# c\n7\0 close\n"s, "line 2: holds a NUL byte: 7? close"},
        {"in a comment", "# a\0b\n1 close\n"s, "line 1: holds a NUL byte: # a?b"},
        {"a last line without its newline", "1 close\n3 down X\0"s,
         "line 2: holds a NUL byte: 3 down X?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScriptedInputEvent> events = {{1, Action::Close, 0, {}}};
        std::string error;
        EXPECT_FALSE(ParseScriptedInput(c.script, &events, &error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(events.size(), 1u) << "a refused script left events";
    }
}

TEST(ScriptedInputParse, TheErrorShowsTheLineItself) {
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ASSERT_FALSE(ParseScriptedInput("1 down Z\n2 dwn X\r\n", &events, &error));
    // The reason gains "after the step:" and the line is quoted without its "\r".
    EXPECT_EQ(error, "line 2: expected down, up or close after the step: 2 dwn X");
}

// A shot into a name of PATH_MAX - 1 bytes must parse. Surrounding blanks and "\r" are trimmed,
// and the path goes into the fourth field with key 0.
TEST(ScriptedInputParse, ALineLongerThanAnyScriptNeedsIsRefusedAndOnlyItsStartQuoted) {
    const std::string longPath(PATH_MAX - 1, 'p');
    // A shot into a file with a name of the platform's longest path is a line a script needs.
    const std::vector<ScriptedInputEvent> expected = {{7, Action::Shot, 0, longPath}};
    EXPECT_EQ(ParseOk("\t 7  shot " + longPath + "  \r\n"), expected);

    const struct {
        const char* name;
        std::string script;
        std::string expectedStart;
    } cases[] = {
        {"a line of a megabyte", "1 down Z\n" + std::string(1 << 20, 'x') + "\n",
         "line 2: longer than "},
        {"zero bytes with no end of line", std::string(1 << 20, '\0'), "line 1: longer than "},
        {"a long key name", "3 down " + std::string(3000, 'K') + "\n",
         "line 1: unknown key name \"KKKK"},
        {"a long bad line", "4 jump " + std::string(3000, 'J') + "\n",
         "line 1: expected down, up or close after the step: 4 jump JJJ"},
    };
    // The megabyte of NULs is reported as too long rather than as holding a NUL, so length is
    // checked first. The 3000-byte lines are reported for their content instead. In every case the
    // quote is cut short and marked with "...".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScriptedInputEvent> events;
        std::string error;
        EXPECT_FALSE(ParseScriptedInput(c.script, &events, &error));
        EXPECT_EQ(error.rfind(c.expectedStart, 0), 0u) << error.substr(0, 200);
        // A few dozen bytes of the line at most, with no control bytes.
        EXPECT_LT(error.size(), 160u) << error.substr(0, 200);
        EXPECT_EQ(error.find('\0'), std::string::npos);
        EXPECT_NE(error.find("..."), std::string::npos) << error;
    }
}

TEST(ScriptedInputFile, AHugeFileIsRefusedAtItsFirstOverlongLine) {
    ScopedTempDir dir;
    const struct {
        const char* name;
        std::string head;
        const char* expectedStart;
    } cases[] = {
        {"zeros.txt", "", "zeros.txt: line 1: longer than "},
        {"late.txt", "1 down Z\n# c\n2 up Z\n", "late.txt: line 4: longer than "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream writes the head and closes at the end of the statement, before
        // truncate runs.
        std::ofstream(c.name, std::ios::binary) << c.head;
        // Mostly a hole: 256 MB of zero bytes that take no room.
        ASSERT_EQ(::truncate(c.name, 256 << 20), 0);
        std::string error;
        EXPECT_FALSE(LoadScriptedInputFile(c.name, &error));
        EXPECT_EQ(error.rfind(c.expectedStart, 0), 0u) << error.substr(0, 200);
        EXPECT_LT(error.size(), 160u) << error.substr(0, 200);
        EXPECT_FALSE(ScriptedInputActive());
    }
}

TEST(ScriptedInputFile, AnUnreadableOrBadFileIsNamedInTheError) {
    ScopedTempDir dir;
    std::string error;
    EXPECT_FALSE(LoadScriptedInputFile("missing.txt", &error));
    EXPECT_EQ(error, "missing.txt: cannot be read");
    EXPECT_FALSE(ScriptedInputActive());

    // A pipe is refused at once, without waiting for a writer; a test that hangs here has
    // lost that.
    ASSERT_EQ(::mkfifo("pipe.txt", 0644), 0);
    EXPECT_FALSE(LoadScriptedInputFile("pipe.txt", &error));
    EXPECT_EQ(error, "pipe.txt: is a pipe or a device, not a script file");
    EXPECT_FALSE(LoadScriptedInputFile("/dev/null", &error));
    EXPECT_EQ(error, "/dev/null: is a pipe or a device, not a script file");
    EXPECT_FALSE(ScriptedInputActive());

    std::ofstream("bad.txt") << "1 down Z\n2 jump\n";
    EXPECT_FALSE(LoadScriptedInputFile("bad.txt", &error));
    EXPECT_EQ(error.rfind("bad.txt: line 2: ", 0), 0u) << error;
    EXPECT_FALSE(ScriptedInputActive());

    std::ofstream("good.txt") << "2 down Z\n";
    EXPECT_TRUE(LoadScriptedInputFile("good.txt", &error)) << error;
    EXPECT_TRUE(ScriptedInputActive());
    // The step reads 0 after a load: no step has begun until AdvanceScriptedInput is called.
    EXPECT_EQ(ScriptedInputStep(), 0u);
    ResetScriptedInput();
}

// Applying a script to the window layer.
class ScriptedInputRun : public WindowFixture {
protected:
    // The script is reset before the window fixture's own teardown, so no script stays active for
    // the next test.
    void TearDown() override {
        ResetScriptedInput();
        WindowFixture::TearDown();
    }
};

// With no script, advancing neither counts steps nor posts messages.
TEST_F(ScriptedInputRun, WithoutAScriptStepsAreNotCounted) {
    WindowHandle w = Create();
    Drain();
    AdvanceScriptedInput();
    AdvanceScriptedInput();
    EXPECT_EQ(ScriptedInputStep(), 0u);
    EXPECT_TRUE(Drain(w).empty());
}

// The nth AdvanceScriptedInput call applies the events of step n. A key held between its down and
// its up posts nothing further.
TEST_F(ScriptedInputRun, EventsArriveAtTheStartOfTheirStep) {
    WindowHandle w = Create();
    Drain();
    SetScriptedInput({{2, Action::KeyDown, 'Z', {}}, {2, Action::KeyDown, VK_UP, {}},
                      {4, Action::KeyUp, 'Z', {}}, {5, Action::Close, 0, {}}});

    AdvanceScriptedInput();  // step 1: nothing yet
    EXPECT_EQ(ScriptedInputStep(), 1u);
    EXPECT_FALSE(IsKeyDown('Z'));
    EXPECT_TRUE(Drain(w).empty());

    AdvanceScriptedInput();  // step 2: both keys down, messages in the script's order
    EXPECT_TRUE(IsKeyDown('Z'));
    EXPECT_TRUE(IsKeyDown(VK_UP));
    std::vector<Message> step2 = Drain(w);
    ASSERT_EQ(step2.size(), 2u);
    EXPECT_EQ(step2[0].message, WM_KEYDOWN);
    EXPECT_EQ(step2[0].wParam, static_cast<WParam>('Z'));
    EXPECT_EQ(step2[1].message, WM_KEYDOWN);
    EXPECT_EQ(step2[1].wParam, static_cast<WParam>(VK_UP));

    AdvanceScriptedInput();  // step 3: still held, no new message
    EXPECT_TRUE(IsKeyDown('Z'));
    EXPECT_TRUE(Drain(w).empty());

    AdvanceScriptedInput();  // step 4: Z released, Up still held
    EXPECT_FALSE(IsKeyDown('Z'));
    EXPECT_TRUE(IsKeyDown(VK_UP));
    EXPECT_EQ(DrainMessageNumbers(w), std::vector<uint32_t>{WM_KEYUP});

    AdvanceScriptedInput();  // step 5: the window is closed as a person closes it
    EXPECT_EQ(DrainMessageNumbers(w), std::vector<uint32_t>{WM_CLOSE});
    EXPECT_EQ(ScriptedInputStep(), 5u);
}

// Key state changes even though no window has been created.
TEST_F(ScriptedInputRun, KeysChangeEvenBeforeAWindowExists) {
    SetScriptedInput({{1, Action::KeyDown, VK_ESCAPE, {}}, {1, Action::Close, 0, {}}});
    AdvanceScriptedInput();
    EXPECT_TRUE(IsKeyDown(VK_ESCAPE));
}

// SetScriptedInput starts counting again at 0, so the new script's step 1 is the very next
// advance. 'X' stays down from the old script until that step's KeyUp, which posts WM_KEYUP.
TEST_F(ScriptedInputRun, LoadingAgainStartsCountingAgain) {
    WindowHandle w = Create();
    Drain();
    SetScriptedInput({{1, Action::KeyDown, 'X', {}}});
    AdvanceScriptedInput();
    AdvanceScriptedInput();
    EXPECT_EQ(ScriptedInputStep(), 2u);
    SetScriptedInput({{1, Action::KeyUp, 'X', {}}});
    EXPECT_EQ(ScriptedInputStep(), 0u);
    Drain(w);
    AdvanceScriptedInput();
    EXPECT_FALSE(IsKeyDown('X'));
    EXPECT_EQ(DrainMessageNumbers(w), std::vector<uint32_t>{WM_KEYUP});
}

}  // namespace
