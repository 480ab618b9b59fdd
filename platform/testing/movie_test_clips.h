// Short movie clips for tests, made on the spot with FFmpeg's encoders. By default frames of
// a known pattern in a lossless codec (FFV1, 32-bit RGB) in a Matroska file, optionally with a
// 16-bit PCM stereo tone, so that a test can check a shown frame's pixels exactly. In the lossy
// codecs and containers movies are commonly shipped in, each frame shows its own number in
// black and white cells instead, which a test reads back from a shown picture.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

enum class TestClipFormat {
    Ffv1Matroska,  // lossless, every frame a key frame
    Mpeg1Program,  // MPEG-1 video in an MPEG-1 program stream (.mpg)
    Mpeg2Program,  // MPEG-2 video in a DVD-style MPEG-2 program stream (.mpg, .vob)
    Mpeg2Transport,  // MPEG-2 video in an MPEG transport stream (.ts)
    MjpegAvi,      // Motion JPEG in AVI, every frame a key frame
    Mpeg4Avi,      // MPEG-4 part 2 in AVI
};

struct TestClip {
    int width = 32;
    int height = 24;
    int frames = 10;
    int framesPerSecond = 10;
    bool audio = false;        // a tone as long as the video, 44100 Hz stereo (FFV1 only)
    int toneHz = 441;
    TestClipFormat format = TestClipFormat::Ffv1Matroska;
    int keyInterval = 12;      // lossy codecs with groups: frames from one key frame to the next
    int bFrames = 0;           // lossy codecs with groups: B-frames between reference frames
};

// The side of the square cells that show a frame's number (one bit each, the lowest bit in the
// top-left cell, row by row; white for 1, black for 0). A clip of width x height holds
// (width / 16) * (height / 16) bits.
inline constexpr int kTestClipCell = 16;
// The colour (0x000000 or 0xFFFFFF) of pixel (x, y) of frame index in a numbered clip of that
// width.
uint32_t TestClipNumberPixel(int width, int index, int x, int y);
// The number a shown frame of a numbered clip of width x height carries, read at each cell's
// centre from pixel(x, y) (0xRRGGBB); -1 when a cell is neither near black nor near white (no
// frame of the clip is shown there).
int ReadTestClipNumber(int width, int height, const std::function<uint32_t(int, int)>& pixel);

// The colour (0xRRGGBB, every channel 0 or 255) of pixel (x, y) of frame index of a clip of
// width x height: a background that changes with the frame and a white column that moves.
uint32_t TestClipPixel(const TestClip& clip, int index, int x, int y);
// The interleaved stereo samples of the clip's tone (what its audio stream holds).
std::vector<int16_t> TestClipTone(const TestClip& clip);
// Writes the clip to path (a file-system path) in its format. False when FFmpeg refuses.
bool WriteTestClip(const std::string& path, const TestClip& clip);

}  // namespace plat
