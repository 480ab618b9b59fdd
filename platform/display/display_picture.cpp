// The picture the display shows: read out as 32-bit pixels, and written as a PNG file (rows
// filtered by their left neighbour and deflated with zlib).
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/display_internal.h"
#include "platform/window/window_core.h"

namespace plat {

// Returns the first live window (in use and not being destroyed) that is visible. If none is
// visible, it returns the first live window, and 0 when there is none. The core's mutex is held
// for the whole walk, so no record changes under it.
WindowHandle FirstVisibleWindow() {
    wincore::CoreState& core = wincore::Core();
    std::lock_guard<std::mutex> hold(core.mutex);
    WindowHandle any = 0;
    for (size_t i = 0; i < core.windows.size(); ++i) {
        const wincore::WindowRecord& w = core.windows[i];
        if (!w.inUse || w.destroying) continue;
        if (w.visible) return wincore::HandleOf(i);
        if (any == 0) any = wincore::HandleOf(i);
    }
    return any;
}

namespace {

// Scales the bit field that mask selects to 0..255: the field is shifted down to bit 0 and
// multiplied by 255 over its own maximum. For a green mask 0x07E0 the shift is 5 and the maximum
// 63, so a field of 63 gives 255 and 32 gives 32 * 255 / 63 = 129. An empty mask gives 0.
uint32_t Expand(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t max = mask >> shift;
    return ((value & mask) >> shift) * 255 / max;
}

void PutBe(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v >> 24));
    out->push_back(static_cast<uint8_t>(v >> 16));
    out->push_back(static_cast<uint8_t>(v >> 8));
    out->push_back(static_cast<uint8_t>(v));
}

// Appends one PNG chunk: the data length big-endian, the four-letter type, the data, then the
// CRC-32 of type and data only, which is why the CRC starts after the length.
void PutChunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& data) {
    PutBe(out, static_cast<uint32_t>(data.size()));
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out->data() + start, static_cast<uInt>(out->size() - start));
    PutBe(out, static_cast<uint32_t>(crc));
}

}  // namespace

// Rounds down to whole bytes, with at least 1: 32 bits give 4, 24 give 3, and anything under 8
// bits gives 1 and so takes the palette path.
int32_t FramebufferBytesPerPixel(int32_t bitsPerPixel) { return std::max(1, bitsPerPixel / 8); }

uint32_t FramebufferPixelRgb(const DisplayFramebuffer& fb, const uint8_t* p,
                             const uint8_t (*palette)[3]) {
    // Exactly the pixel's own bytes are read, so that the last pixel of a row never reaches
    // past the framebuffer.
    switch (FramebufferBytesPerPixel(fb.bitsPerPixel)) {
        case 1: {
            // One byte is an index into the 256 palette entries of R, G, B bytes.
            const uint8_t* c = palette[p[0]];
            return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[2];
        }
        case 2: {
            // Two little-endian bytes, split by the framebuffer's own channel masks.
            const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
            return Expand(v, fb.redMask) << 16 | Expand(v, fb.greenMask) << 8 |
                   Expand(v, fb.blueMask);
        }
        case 3:
            // Three bytes stored blue, green, red.
            return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
        default: {
            uint32_t v;
            // memcpy avoids an unaligned 32-bit read; the top byte of the value is dropped.
            std::memcpy(&v, p, 4);
            return v & 0xFFFFFF;
        }
    }
}

bool ReadShownPicture(WindowHandle window, ShownPicture* out) {
    if (out == nullptr) return false;
    const DisplayFramebuffer fb = GetDisplayFramebuffer();
    // In full-screen mode the whole framebuffer is the picture; otherwise it is the client area of
    // the window (the display's window when window is 0) in desktop coordinates.
    Rect area{0, 0, fb.width, fb.height};
    if (!DisplayInFullScreenMode()) {
        const WindowHandle shown = window != 0 ? window : DisplayWindow();
        if (shown == 0 || !WindowClientOnDesktop(shown, &area)) return false;
    }
    // An inverted rectangle gives an empty picture that still returns true; callers check the
    // size.
    const int32_t width = std::max(0, area.right - area.left);
    const int32_t height = std::max(0, area.bottom - area.top);
    out->width = width;
    out->height = height;
    // Pixels outside the framebuffer are skipped below and stay 0, black.
    out->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    DisplayGlobals& s = DisplayState();
    uint8_t palette[256][3];
    {
        std::lock_guard<std::recursive_mutex> hold(s.mutex);
        // The palette is copied under the display mutex, so the pixel loop runs without holding
        // it.
        std::memcpy(palette, s.palette, sizeof(palette));
    }
    const int32_t bytes = FramebufferBytesPerPixel(fb.bitsPerPixel);
    for (int32_t y = 0; y < height; ++y) {
        const int64_t fy = static_cast<int64_t>(area.top) + y;
        if (fy < 0 || fy >= fb.height) continue;
        for (int32_t x = 0; x < width; ++x) {
            const int64_t fx = static_cast<int64_t>(area.left) + x;
            if (fx < 0 || fx >= fb.width) continue;
            // 64-bit coordinates keep row times pitch from overflowing.
            const uint8_t* p = fb.pixels + fy * fb.pitch + fx * bytes;
            out->pixels[static_cast<size_t>(y) * width + x] = FramebufferPixelRgb(fb, p, palette);
        }
    }
    return true;
}

// Fits the picture into the output at its own aspect ratio, centred, with products in 64 bits. For
// example, a 640x480 picture in 1920x1080: 1920 * 480 > 1080 * 640, so w = 1080 * 640 / 480 =
// 1440, left = 240, giving {240, 0, 1680, 1080}. A size of 0 or less gives an empty rect.
Rect FitPictureRect(int32_t outputWidth, int32_t outputHeight, int32_t pictureWidth,
                    int32_t pictureHeight) {
    if (outputWidth <= 0 || outputHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return Rect{0, 0, 0, 0};
    }
    int64_t w = outputWidth, h = outputHeight;
    if (w * pictureHeight > h * pictureWidth) {
        w = h * pictureWidth / pictureHeight;
    } else {
        h = w * pictureHeight / pictureWidth;
    }
    const int32_t left = static_cast<int32_t>((outputWidth - w) / 2);
    const int32_t top = static_cast<int32_t>((outputHeight - h) / 2);
    return Rect{left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h)};
}

bool EncodePicturePng(const ShownPicture& picture, std::vector<uint8_t>* png) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    // Rows of a filter byte and R, G, B per pixel. Filter 1 (each byte minus the byte of the
    // pixel to its left) turns the flat areas and gradients of a game screen into runs of
    // zeros and small values that deflate well.
    const size_t rowBytes = 1 + static_cast<size_t>(picture.width) * 3;
    std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(picture.height));
    for (int32_t y = 0; y < picture.height; ++y) {
        uint8_t* row = raw.data() + rowBytes * y;
        row[0] = 1;
        uint32_t left = 0;
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint32_t v = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            // The shifts leave higher channels in the upper bits, but the cast keeps only the low
            // byte, the channel difference mod 256. For example, 0x102030 after 0x0F2028 stores 1,
            // 0, 8. The first pixel of a row subtracts 0.
            row[1 + x * 3] = static_cast<uint8_t>((v >> 16) - (left >> 16));
            row[2 + x * 3] = static_cast<uint8_t>((v >> 8) - (left >> 8));
            row[3 + x * 3] = static_cast<uint8_t>(v - left);
            left = v;
        }
    }
    // compressBound is the worst-case size, so compress2 (a zlib stream at level 6, as IDAT takes)
    // cannot run out of room; z is cut to the real size after.
    uLongf zSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zSize);
    if (compress2(z.data(), &zSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        return false;
    }
    z.resize(zSize);

    png->clear();
    // 64 bytes cover the rest: the 8-byte signature, 12 bytes of length, type and CRC per chunk
    // and the 13 header bytes, 57 in all.
    png->reserve(z.size() + 64);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (uint8_t byte : kSignature) png->push_back(byte);
    std::vector<uint8_t> header;
    PutBe(&header, static_cast<uint32_t>(picture.width));
    PutBe(&header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return true;
}

bool WriteShownPicturePng(WindowHandle window, const char* path, std::string* error) {
    ShownPicture picture;
    std::vector<uint8_t> png;
    if (path == nullptr || path[0] == '\0') {
        if (error != nullptr) *error = "no file name";
        return false;
    }
    if (!ReadShownPicture(window, &picture) || picture.width <= 0 || picture.height <= 0) {
        if (error != nullptr) *error = "no picture is shown";
        return false;
    }
    if (!EncodePicturePng(picture, &png)) {
        if (error != nullptr) *error = "the picture cannot be compressed";
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        if (error != nullptr) *error = std::string("cannot write ") + path;
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The close is checked too, since buffered bytes may only fail when they are flushed on close.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        if (error != nullptr) *error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

}  // namespace plat
