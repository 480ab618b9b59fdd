// A framebuffer pixel read as 0x00RRGGBB at each depth, from exactly its own bytes: the last
// pixel of a framebuffer that ends with it is read without reaching past its end (the address
// sanitizer would stop the test there), and no byte of the pixel after it counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display/display_internal.h"

namespace {

struct Case {
    int32_t bits;
    std::vector<uint8_t> first;   // the first pixel's bytes
    std::vector<uint8_t> second;  // the next pixel's, which end the framebuffer
    uint32_t firstRgb, secondRgb;
};

TEST(FramebufferPixelTest, EachDepthReadsOnlyItsPixelsOwnBytes) {
    uint8_t palette[256][3] = {};
    palette[0x07][0] = 0x10, palette[0x07][1] = 0x20, palette[0x07][2] = 0x30;
    palette[0xEE][0] = 0x40, palette[0xEE][1] = 0x50, palette[0xEE][2] = 0x60;
    const Case cases[] = {
        {8, {0x07}, {0xEE}, 0x102030u, 0x405060u},
        // A depth the display never runs at, one byte a pixel: still an index.
        {0, {0x07}, {0xEE}, 0x102030u, 0x405060u},
        {16, {0x00, 0xF8}, {0x1F, 0x00}, 0xFF0000u, 0x0000FFu},
        {24, {0x33, 0x22, 0x11}, {0x66, 0x55, 0x44}, 0x112233u, 0x445566u},
        // Three whole bytes a pixel.
        {30, {0x33, 0x22, 0x11}, {0x66, 0x55, 0x44}, 0x112233u, 0x445566u},
        {32, {0x33, 0x22, 0x11, 0xFF}, {0x66, 0x55, 0x44, 0x00}, 0x112233u, 0x445566u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
        const int32_t bytes = plat::FramebufferBytesPerPixel(c.bits);
        ASSERT_EQ(static_cast<size_t>(bytes), c.first.size());
        // Two pixels, one row, nothing after them.
        std::vector<uint8_t> pixels(c.first);
        pixels.insert(pixels.end(), c.second.begin(), c.second.end());
        plat::DisplayFramebuffer fb{};
        fb.pixels = pixels.data();
        fb.pitch = bytes * 2;
        fb.width = 2;
        fb.height = 1;
        fb.bitsPerPixel = c.bits;
        if (c.bits == 16) fb.redMask = 0xF800, fb.greenMask = 0x07E0, fb.blueMask = 0x001F;
        EXPECT_EQ(plat::FramebufferPixelRgb(fb, pixels.data(), palette), c.firstRgb);
        EXPECT_EQ(plat::FramebufferPixelRgb(fb, pixels.data() + bytes, palette), c.secondRgb);
    }
}

}  // namespace
