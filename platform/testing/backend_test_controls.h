// Test controls of the backends' hand-down (platform/window/backend_record.h): records handed
// down afresh, with the window and input backends chosen again from them on their next use;
// and the SDL2 backend's start on drivers that show nothing.
#pragma once
#include "platform/window/backend_record.h"

namespace plat {

// Ends the window and input backends in use and hands the records down: the next use of each
// chooses among these records as a program's first use does, on the thread of that use. Empty
// places stand for records not handed down. Call it with no window left (as after
// ResetWindowTestControls).
void HandDownBackendsAfresh(const BackendRecords& records);
// The same with the platform's own records, which the test programs start with.
void HandDownPlatformBackendsAfresh();

// Lets the SDL2 backend start on SDL's video drivers that show nothing (its dummy and
// off-screen drivers), which it refuses as no display otherwise: tests run the backend's loops
// there without a display. Backends started before keep what they were started with.
void AcceptSdlVideoDriversThatShowNothing(bool accept);

}  // namespace plat
