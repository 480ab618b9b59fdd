// What a real X server shows: the picture of a program's window, read back from the server
// (XGetImage) whatever the screen's depth, as plain RGB.
#pragma once
#include <string>

#include "tests/run/picture.h"

// The biggest viewable top-level window named title on the display, read into out; false when
// no such window is there (or the server cannot be reached).
bool ReadXWindowPicture(const std::string& display, const std::string& title, Picture* out);

// The biggest viewable top-level window named title on the display (its X id), 0 when none.
unsigned long XWindowOf(const std::string& display, const std::string& title);
