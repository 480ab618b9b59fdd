/*
 * Sorts SDL's video drivers into those that show windows and those that do not, and holds a
 * process-wide switch for accepting the second kind.
 */
#include "platform/backend/sdl2/sdl2_video_driver.h"

#include <strings.h>

#include <atomic>

namespace plat {

namespace {

std::atomic<bool> g_acceptDriversThatShowNothing{false};

}  // namespace

bool VideoDriverShowsWindows(const char* driver) {
    if (driver == nullptr) return false;
    for (const char* hidden : {"offscreen", "dummy", "evdev"}) {
        // Compared without case, so "Dummy" is refused just as "dummy" is.
        if (strcasecmp(driver, hidden) == 0) return false;
    }
    return true;
}

bool SdlVideoDriversThatShowNothingAccepted() { return g_acceptDriversThatShowNothing.load(); }

void SetSdlVideoDriversThatShowNothingAccepted(bool accept) {
    g_acceptDriversThatShowNothing.store(accept);
}

}  // namespace plat
