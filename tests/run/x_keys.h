// Real key events on an X server, sent with xdotool (through the XTEST extension, as a
// keyboard would): keys to the window that has the focus, and the focus given to a window.
#pragma once
#include <string>
#include <vector>

// Runs xdotool with the arguments on the display and waits for it (a few seconds at most);
// true when it ended with status 0.
bool RunXdotool(const std::string& display, const std::vector<std::string>& arguments);

// Gives the keyboard focus to the first window named title and presses the keys there in turn
// (xdotool key names: "Right", "Return", "z"...), each held down for holdMs milliseconds so that
// a program that looks at its keys once a step sees it.
bool PressKeys(const std::string& display, const std::string& title,
               const std::vector<std::string>& keys, int holdMs = 60);

// Gives the focus as PressKeys does and holds the key down (down true) or lets it go.
bool HoldKey(const std::string& display, const std::string& title, const std::string& key,
             bool down);
