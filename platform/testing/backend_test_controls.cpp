// Test controls of the backends' hand-down.
#include "platform/testing/backend_test_controls.h"

#include "platform/backend/backend_entries.h"
#include "platform/backend/sdl2/sdl2_video_driver.h"
#include "platform/dinput/input_backend.h"
#include "platform/window/window_backend.h"

namespace plat {

// Both backends are forgotten before UseBackends, so the next use of each chooses again from the
// new records.
void HandDownBackendsAfresh(const BackendRecords& records) {
    ForgetInputBackendForTests();
    ForgetBackendForTests();
    UseBackends(records);
}

void HandDownPlatformBackendsAfresh() { HandDownBackendsAfresh(PlatformBackends()); }

// This only sets the SDL2 backend's acceptance flag; backends already running keep theirs.
void AcceptSdlVideoDriversThatShowNothing(bool accept) {
    SetSdlVideoDriversThatShowNothingAccepted(accept);
}

}  // namespace plat
