// The display model: its mode (the desktop's, or a full-screen mode), its framebuffer, the
// window whose picture is shown, the exclusive owner and the simulated raster.
#include "platform/display/display.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/core/clock.h"
#include "platform/core/system_info.h"
#include "platform/display/display_internal.h"
#include "platform/window/window_backend.h"

namespace plat {

namespace {

// The rate used when neither the test override nor the backend gives one; DisplayOffersMode also
// always accepts it, and ReadRaster falls back to it for a zero rate.
constexpr uint32_t kDefaultRefresh = 60;
// Full-screen sizes offered besides the desktop's own size, which DisplayOffersMode accepts
// separately.
constexpr int32_t kOfferedSizes[][2] = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024},
};

// The absent driver's answers: mode changes and takeovers go untold, and OwnMasks returns false so
// GetDisplayFramebuffer keeps the masks from Masks.
void NothingToTell() {}
bool OwnMasks(int32_t, uint32_t*, uint32_t*, uint32_t*) { return false; }

// Kept by address and atomic, so installing and looking up need no display lock; it starts at the
// absent driver, so DisplaySurfaces always has a driver to return. An installed driver must stay
// alive for as long as it may be called.
std::atomic<const DisplaySurfacesDriver*> g_surfaces{&kAbsentDisplaySurfaces};

DisplayGlobals& State() {
    static DisplayGlobals state;
    return state;
}

// Order of precedence: the test override, then the backend's rate, then 60 Hz (a backend reporting
// 0 with no override gives 60).
uint32_t BackendRefreshLocked(DisplayGlobals& s) {
    if (s.refreshOverride != 0) return s.refreshOverride;
    const uint32_t rate = Backend().RefreshRate();
    return rate != 0 ? rate : kDefaultRefresh;
}

// The depth goes through DisplayDepthOfDesktop, so a 24-bit desktop reports 32.
DisplayMode DesktopModeLocked(DisplayGlobals& s) {
    const DesktopInfo desktop = GetDesktopInfo();
    return DisplayMode{desktop.width, desktop.height, DisplayDepthOfDesktop(desktop.bitsPerPixel),
                       BackendRefreshLocked(s)};
}

// Windowed, the mode is read from the desktop on each call, so a desktop change shows up at the
// next call.
DisplayMode CurrentModeLocked(DisplayGlobals& s) {
    return s.fullScreen ? s.mode : DesktopModeLocked(s);
}

// 16 bits gives 5-6-5 and 32 gives X8R8G8B8; any other depth (8) gets zero masks, its pixels being
// palette indices.
void Masks(int32_t bits, uint32_t* r, uint32_t* g, uint32_t* b) {
    if (bits == 16) {
        *r = 0xF800, *g = 0x07E0, *b = 0x001F;
    } else if (bits == 32) {
        *r = 0xFF0000, *g = 0xFF00, *b = 0xFF;
    } else {
        *r = *g = *b = 0;
    }
}

// Makes the own framebuffer match the current mode; true when it was made anew.
bool EnsureBufferLocked(DisplayGlobals& s) {
    // An empty buffer is always remade, which is how ResetDisplayInternal forces a new one.
    const DisplayMode mode = CurrentModeLocked(s);
    if (mode.width == s.width && mode.height == s.height && mode.bitsPerPixel == s.bitsPerPixel &&
        !s.buffer.empty()) {
        return false;
    }
    const int32_t bytes = FramebufferBytesPerPixel(mode.bitsPerPixel);
    // Clamped to at least one pixel so a zero-sized desktop still gets a buffer.
    s.width = std::max(1, mode.width);
    s.height = std::max(1, mode.height);
    s.bitsPerPixel = mode.bitsPerPixel;
    // Rows rounded up to a multiple of 8 bytes: 1023 pixels at 16 bits is 2046 bytes, padded to
    // 2048; 800 at 32 bits stays 3200.
    s.pitch = (s.width * bytes + 7) / 8 * 8;
    // Every byte zero: the new framebuffer is black.
    s.buffer.assign(static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height), 0);
    return true;
}

// After any change of mode: the framebuffer follows, the scanout is dropped, the surfaces of
// the old mode are told.
void ModeChangedLocked(DisplayGlobals& s) {
    // The scanout is the old mode's front buffer, so it is dropped before the new buffer is made.
    s.scanout = nullptr;
    EnsureBufferLocked(s);
    ++s.changeSerial;
}

// Tells every window of the new mode, as the desktop does after each change of display mode
// (WM_DISPLAYCHANGE: the depth in wParam, the size in lParam). Called without the display's
// lock held.
void AnnounceDisplayChange() {
    const DisplayMode mode = CurrentDisplayMode();
    PostMessageToAllWindows(WM_DISPLAYCHANGE, static_cast<WParam>(mode.bitsPerPixel),
                            MakeLParam(mode.width, mode.height));
}

}  // namespace

// 8 and 16 pass through; 24, 30, 0 or any other value becomes 32.
int32_t DisplayDepthOfDesktop(int32_t desktopBitsPerPixel) {
    return desktopBitsPerPixel == 8 || desktopBitsPerPixel == 16 ? desktopBitsPerPixel : 32;
}

const DisplaySurfacesDriver kAbsentDisplaySurfaces = {
    .displayModeChanged = NothingToTell,
    .displayTakenByOtherOwner = NothingToTell,
    .displayFormatMasks = OwnMasks,
};

// Only the address is stored; the driver is not copied.
void InstallDisplaySurfaces(const DisplaySurfacesDriver& driver) { g_surfaces.store(&driver); }

const DisplaySurfacesDriver& DisplaySurfaces() { return *g_surfaces.load(); }

DisplayGlobals& DisplayState() { return State(); }

DisplayMode CurrentDisplayMode() {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    return CurrentModeLocked(s);
}

DisplayMode DesktopDisplayMode() {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    return DesktopModeLocked(s);
}

// Goes through CurrentDisplayMode, which takes the lock itself.
uint32_t DisplayRefreshRate() { return CurrentDisplayMode().refreshRate; }

bool DisplayInFullScreenMode() {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    return s.fullScreen;
}

bool DisplayOffersMode(int32_t width, int32_t height, int32_t bitsPerPixel,
                       uint32_t refreshRate) {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    // Only 16 and 32 bits, even when the desktop itself runs at 8 or 24.
    if (bitsPerPixel != 16 && bitsPerPixel != 32) return false;
    const DisplayMode desktop = DesktopModeLocked(s);
    bool sizeOffered = width == desktop.width && height == desktop.height;
    for (const auto& size : kOfferedSizes) {
        if (size[0] == width && size[1] == height) sizeOffered = true;
    }
    if (!sizeOffered) return false;
    // With a desktop at 144 Hz, the rates 0, 144 and 60 pass and 75 fails; the desktop's rate here
    // includes the test override.
    return refreshRate == 0 || refreshRate == desktop.refreshRate ||
           refreshRate == kDefaultRefresh;
}

DisplayModeResult SetFullScreenDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel,
                                           uint32_t refreshRate) {
    DisplayGlobals& s = State();
    {
        std::lock_guard<std::recursive_mutex> hold(s.mutex);
        // Busy is reported before the mode is checked at all.
        if (s.otherOwner) return DisplayModeResult::Busy;
        // Checking first with rate 0 separates a bad size or depth from a bad rate; the recursive
        // mutex lets DisplayOffersMode lock again.
        if (!DisplayOffersMode(width, height, bitsPerPixel, 0)) return DisplayModeResult::BadMode;
        if (!DisplayOffersMode(width, height, bitsPerPixel, refreshRate)) {
            return DisplayModeResult::BadRefresh;
        }
        s.fullScreen = true;
        // A rate of 0 stores the override's or backend's rate, so the stored mode never has rate
        // 0.
        s.mode = DisplayMode{width, height, bitsPerPixel,
                             refreshRate != 0 ? refreshRate : BackendRefreshLocked(s)};
        ModeChangedLocked(s);
    }
    // The driver and WM_DISPLAYCHANGE are called after the lock is released.
    DisplaySurfaces().displayModeChanged();
    AnnounceDisplayChange();
    return DisplayModeResult::Ok;
}

void RestoreDesktopDisplayMode() {
    DisplayGlobals& s = State();
    {
        std::lock_guard<std::recursive_mutex> hold(s.mutex);
        // Already in the desktop's mode: no change, so nothing is told or posted.
        if (!s.fullScreen) return;
        s.fullScreen = false;
        ModeChangedLocked(s);
    }
    DisplaySurfaces().displayModeChanged();
    AnnounceDisplayChange();
}

DisplayFramebuffer GetDisplayFramebuffer() {
    DisplayGlobals& s = State();
    bool remade = false;
    DisplayFramebuffer out{};
    {
        std::lock_guard<std::recursive_mutex> hold(s.mutex);
        // A desktop that changed under a windowed display is a mode change too.
        if (EnsureBufferLocked(s) && !s.firstBuffer) {
            s.scanout = nullptr;
            remade = true;
        }
        s.firstBuffer = false;
        out.width = s.width;
        out.height = s.height;
        out.bitsPerPixel = s.bitsPerPixel;
        // In full screen with a flip chain, the front buffer is handed out in place of the
        // display's own buffer.
        if (s.scanout != nullptr) {
            out.pixels = s.scanout;
            out.pitch = s.scanoutPitch;
        } else {
            out.pixels = s.buffer.data();
            out.pitch = s.pitch;
        }
        Masks(s.bitsPerPixel, &out.redMask, &out.greenMask, &out.blueMask);
        // A display format set by the surface layer's test control (a 5-5-5 display, say)
        // is the framebuffer's too.
        DisplaySurfaces().displayFormatMasks(s.bitsPerPixel, &out.redMask, &out.greenMask,
                                             &out.blueMask);
    }
    // Told outside the lock, like the other mode changes.
    if (remade) DisplaySurfaces().displayModeChanged();
    return out;
}

void SetDisplayScanout(uint8_t* pixels, int32_t pitch) {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    // A non-null scanout is ignored while windowed; null is always accepted and clears it.
    if (pixels != nullptr && !s.fullScreen) return;
    s.scanout = pixels;
    s.scanoutPitch = pitch;
    ++s.changeSerial;
}

void DropDisplayScanout(const uint8_t* pixels) {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    // Only the buffer currently shown is dropped, so a front buffer going away does not clear a
    // newer one.
    if (pixels == nullptr || s.scanout != pixels) return;
    s.scanout = nullptr;
    ++s.changeSerial;
}

void SetDisplayPalette(const uint8_t rgb[256][3]) {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    std::memcpy(s.palette, rgb, sizeof(s.palette));
    ++s.changeSerial;
}

void MarkDisplayChanged() {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    ++s.changeSerial;
}

uint64_t DisplayChangeSerial() {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    return s.changeSerial;
}

void SetDisplayWindow(WindowHandle window) {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    // The serial advances only when the window actually changes.
    if (s.window != window) ++s.changeSerial;
    s.window = window;
}

WindowHandle DisplayWindow() {
    DisplayGlobals& s = State();
    WindowHandle chosen;
    {
        std::lock_guard<std::recursive_mutex> hold(s.mutex);
        chosen = s.window;
    }
    // The handle is copied under the lock and checked outside it; a stale or zero handle falls
    // back to the first visible window.
    if (chosen != 0 && IsWindow(chosen)) return chosen;
    return FirstVisibleWindow();
}

bool WindowClientOnDesktop(WindowHandle window, Rect* out) {
    Rect client{};
    Point origin{0, 0};
    // The client rectangle starts at 0,0, so its right and bottom are the width and height; a 640
    // x 480 client at screen 100,50 gives 100,50 to 740,530.
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return false;
    *out = Rect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return true;
}

void SetOtherExclusiveOwnerInternal(bool active) {
    DisplayGlobals& s = State();
    bool restored = false;
    {
        std::lock_guard<std::recursive_mutex> hold(s.mutex);
        // Setting the same state again does nothing, so nothing is told twice.
        if (s.otherOwner == active) return;
        s.otherOwner = active;
        // The other program takes the display and leaves it in the desktop's mode.
        if (active && s.fullScreen) {
            s.fullScreen = false;
            ModeChangedLocked(s);
            restored = true;
        }
    }
    if (restored) {
        DisplaySurfaces().displayModeChanged();
        AnnounceDisplayChange();
    }
    // Told after any mode change has been announced.
    if (active) DisplaySurfaces().displayTakenByOtherOwner();
}

void ResetDisplayInternal() {
    DisplayGlobals& s = State();
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> hold(s.mutex);
        s.otherOwner = false;
        s.refreshOverride = 0;
        s.window = 0;
        // The framebuffer is made anew: primaries that pointed at it must let go.
        changed = true;
        s.fullScreen = false;
        s.scanout = nullptr;
        // Made again on first use, in the (maybe new) desktop's mode.
        std::vector<uint8_t>().swap(s.buffer);
        s.width = s.height = s.bitsPerPixel = 0;
        // The remake on first use is not reported again, since the surfaces are told here.
        s.firstBuffer = true;
        ++s.changeSerial;
    }
    if (changed) DisplaySurfaces().displayModeChanged();
}

void SetRefreshOverrideInternal(uint32_t hz) {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    s.refreshOverride = hz;
    // Windowed, the override shows up through BackendRefreshLocked; in full screen the set mode's
    // rate is replaced too, while 0 leaves that rate as it was.
    if (s.fullScreen && hz != 0) s.mode.refreshRate = hz;
}

bool OtherExclusiveOwnerActive() {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    return s.otherOwner;
}

const void* ExclusiveDisplayOwner() {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    return s.exclusiveOwner;
}

bool TakeExclusiveDisplay(const void* owner) {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    if (s.otherOwner) return false;
    // The same owner may take the display again; only a different owner is refused.
    if (s.exclusiveOwner != nullptr && s.exclusiveOwner != owner) return false;
    s.exclusiveOwner = owner;
    return true;
}

void ReleaseExclusiveDisplay(const void* owner) {
    DisplayGlobals& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    // A release by anyone but the holder is ignored.
    if (s.exclusiveOwner == owner) s.exclusiveOwner = nullptr;
}

RasterPosition ReadRaster() {
    const DisplayMode mode = CurrentDisplayMode();
    RasterPosition r{};
    r.visibleLines = static_cast<uint32_t>(std::max(1, mode.height));
    // About one twelfth of the visible lines are added as blank lines, at least one: a height of
    // 480 gives 480 + 40 = 520 lines.
    r.totalLines = r.visibleLines + std::max<uint32_t>(1, (r.visibleLines + 11) / 12);
    const uint64_t rate = mode.refreshRate != 0 ? mode.refreshRate : kDefaultRefresh;
    // At 60 Hz a frame lasts 16666666 ns; the raster runs on the platform clock from its zero, so
    // frame counts frames since then.
    const uint64_t frameNs = 1000000000ull / rate;
    const uint64_t now = PerformanceCounter();  // nanoseconds
    const uint64_t phase = now % frameNs;
    r.frame = now / frameNs;
    r.line = static_cast<uint32_t>(phase * r.totalLines / frameNs);
    r.inVerticalBlank = r.line >= r.visibleLines;
    // The first nanosecond of the frame whose line is the first blank line.
    const uint64_t blankStart = (static_cast<uint64_t>(r.visibleLines) * frameNs +
                                 r.totalLines - 1) / r.totalLines;
    // blankStart rounds up, so its nanosecond already lies on the first blank line; once the phase
    // is past it (inside the blank), the next start is in the next frame.
    const uint64_t toStartNs = phase <= blankStart ? blankStart - phase
                                                   : frameNs - phase + blankStart;
    // The blank ends with the frame, so its end is the next frame's start.
    const uint64_t toEndNs = frameNs - phase;
    // Both rounded up to whole microseconds, so the time to the start is 0 only when the phase is
    // exactly the blank's start.
    r.microsecondsToBlankStart = (toStartNs + 999) / 1000;
    r.microsecondsToBlankEnd = (toEndNs + 999) / 1000;
    return r;
}

}  // namespace plat
