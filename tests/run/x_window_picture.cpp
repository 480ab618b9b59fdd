/*
 * Reads a top-level window's pixels from an X server into a Picture as packed 0xRRGGBB, whatever
 * the visual's channel masks. Each public call opens its own display through Connection, which
 * ignores X errors while open. FindWindow walks the root's children and keeps the largest viewable
 * one with an exactly matching name, and its attributes give the size and visual used to read and
 * convert the image.
 */
#include "tests/run/x_window_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window may go between finding it and reading it; the default handler would end the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// An 8-, 10- or other-bit channel of a pixel widened to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // An absent mask gives 0 and keeps __builtin_ctzl, which is undefined for 0, from seeing it.
    if (mask == 0) return 0;
    const int shift = __builtin_ctzl(mask);
    const unsigned long max = mask >> shift;
    // For a 10-bit mask 0x3FF00000, the shift is 20 and max is 1023, so 1023 becomes 255 and 512
    // becomes 127.
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

// The biggest viewable child of the root named title, 0 when none.
Window FindWindow(Display* display, const std::string& title, XWindowAttributes* attributes) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    long foundArea = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) == 0 || name == nullptr) continue;
        // The name must match exactly, and it is freed before any skip below.
        const bool named = title == name;
        XFree(name);
        XWindowAttributes a{};
        if (!named || XGetWindowAttributes(display, children[i], &a) == 0 ||
            a.map_state != IsViewable) {
            continue;
        }
        const long area = static_cast<long>(a.width) * a.height;
        // Because the comparison is strict, a zero-area window is never chosen, and on equal areas
        // the earlier child wins.
        if (area > foundArea) {
            found = children[i];
            foundArea = area;
            *attributes = a;
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Opens the display for one look, with errors ignored while it is open.
class Connection {
public:
    explicit Connection(const std::string& name)
        : previous_(XSetErrorHandler(IgnoreXError)), display_(XOpenDisplay(name.c_str())) {}
    ~Connection() {
        if (display_ != nullptr) XCloseDisplay(display_);
        // The old handler returns only after the close, so errors from closing are ignored too.
        XSetErrorHandler(previous_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return display_; }

private:
    XErrorHandler previous_;
    Display* display_;
};

}  // namespace

unsigned long XWindowOf(const std::string& display, const std::string& title) {
    Connection x(display);
    // An unreachable server answers 0, the same as no window.
    if (x.get() == nullptr) return 0;
    XWindowAttributes attributes{};
    return FindWindow(x.get(), title, &attributes);
}

bool ReadXWindowPicture(const std::string& display, const std::string& title, Picture* out) {
    Connection x(display);
    if (x.get() == nullptr) return false;
    XWindowAttributes attributes{};
    const Window window = FindWindow(x.get(), title, &attributes);
    // A window found with an empty size is treated as none.
    if (window == 0 || attributes.width <= 0 || attributes.height <= 0) return false;
    XImage* image = XGetImage(x.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const Visual* visual = attributes.visual;
    out->width = attributes.width;
    out->height = attributes.height;
    out->rgb.assign(static_cast<size_t>(out->width) * out->height, 0);
    for (int y = 0; y < out->height; ++y) {
        for (int x = 0; x < out->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The pixels are stored row by row: pixel (x, y) lands at y * width + x.
            out->rgb[static_cast<size_t>(y) * out->width + x] =
                Channel(pixel, visual->red_mask) << 16 | Channel(pixel, visual->green_mask) << 8 |
                Channel(pixel, visual->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}
