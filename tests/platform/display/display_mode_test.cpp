// The display's modes as DirectDraw and GDI see them: the desktop's mode until a full-screen
// mode is set, the modes offered and refused, cooperative levels, restoring the desktop, and
// the DirectDraw object made as the class factory does it.
#include <gtest/gtest.h>

#include "tests/platform/display/display_fixture.h"

namespace {

using plat::DD_OK;

using DisplayModeTest = DisplayFixture;

// The fixture's desktop is 1920x1080 at 32 bits and 60 Hz, and DirectDraw's mode, the system
// metrics, the screen's device caps and the monitor frequency must all report it.
TEST_F(DisplayModeTest, TheDesktopsModeUntilAFullScreenModeIsSet) {
    plat::SurfaceDesc mode;
    ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.width, 1920u);
    EXPECT_EQ(mode.height, 1080u);
    EXPECT_EQ(mode.pixelFormat.bitCount, 32u);
    EXPECT_EQ(mode.pixelFormat.redMask, 0xFF0000u);
    EXPECT_EQ(mode.refreshRate, 60u);
    EXPECT_EQ(plat::GetSystemMetrics(plat::SM_CXSCREEN), 1920);
    EXPECT_EQ(plat::GetSystemMetrics(plat::SM_CYSCREEN), 1080);
    plat::DeviceContext* dc = plat::GetDC(0);
    ASSERT_NE(dc, nullptr);
    // Depth is bits per pixel times planes, so the product is checked rather than either value
    // alone.
    EXPECT_EQ(plat::GetDeviceCaps(dc, plat::BITSPIXEL) * plat::GetDeviceCaps(dc, plat::PLANES), 32);
    EXPECT_EQ(plat::GetDeviceCaps(dc, plat::VREFRESH), 60);
    EXPECT_EQ(plat::ReleaseDC(0, dc), 1);
    uint32_t hz = 0;
    EXPECT_EQ(dd_->GetMonitorFrequency(&hz), DD_OK);
    EXPECT_EQ(hz, 60u);
}

// A desktop of a depth the display has no format for (24 or 30 bits, or a format the window
// system does not name, reported as 0 bits) is shown at 32 bits: the depth DirectDraw and GDI
// report is the framebuffer's, and a windowed primary's pixels reach the shown picture.
TEST_F(DisplayModeTest, ADesktopOfAnyOtherDepthThanEightOrSixteenIsShownAtThirtyTwoBits) {
    // desktopBits is handed to SetHeadlessDesktop; shownBits is what every report and the
    // framebuffer must then give.
    struct Case {
        int32_t desktopBits;
        int32_t shownBits;
        // At 16 bits the format is 5-6-5: 0xF800 is red at its maximum of 31, shown as 0xFF0000.
        uint32_t painted;  // in the shown depth's format
        uint32_t shown;    // 0x00RRGGBB
    } cases[] = {
        {32, 32, 0x00123456u, 0x123456u},
        {30, 32, 0x00123456u, 0x123456u},
        {24, 32, 0x00654321u, 0x654321u},
        {0, 32, 0x00ABCDEFu, 0xABCDEFu},
        {15, 32, 0x00102030u, 0x102030u},
        {16, 16, 0xF800u, 0xFF0000u},
    };
    // The normal level is set once; each pass changes only the desktop's depth.
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, plat::DDSCL_NORMAL), DD_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "desktop of " << c.desktopBits << " bits");
        plat::SetHeadlessDesktop(640, 480, c.desktopBits);
        EXPECT_EQ(plat::CurrentDisplayMode().bitsPerPixel, c.shownBits);
        const plat::DisplayFramebuffer fb = plat::GetDisplayFramebuffer();
        EXPECT_EQ(fb.bitsPerPixel, c.shownBits);
        // Rows may be padded, so the pitch is only bounded below: 640 pixels at 4 bytes need at
        // least 2560.
        EXPECT_GE(fb.pitch, fb.width * (c.shownBits / 8));
        plat::SurfaceDesc mode;
        ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
        EXPECT_EQ(mode.pixelFormat.bitCount, static_cast<uint32_t>(c.shownBits));
        plat::DeviceContext* dc = plat::GetDC(0);
        EXPECT_EQ(plat::GetDeviceCaps(dc, plat::BITSPIXEL), c.shownBits);
        EXPECT_EQ(plat::ReleaseDC(0, dc), 1);

        plat::DrawSurface* primary = MakePrimary();
        ASSERT_NE(primary, nullptr);
        // A 4x4 square is painted from (kLeft, kTop); its first and last pixels are read at (0,0)
        // and (3,3) of the shown picture.
        const plat::Rect corner{kLeft, kTop, kLeft + 4, kTop + 4};
        Paint(primary, &corner, [&](int32_t, int32_t) { return c.painted; });
        const plat::ShownPicture shown = Shown(window_);
        ASSERT_EQ(shown.width, kWidth);
        EXPECT_EQ(At(shown, 0, 0), c.shown);
        EXPECT_EQ(At(shown, 3, 3), c.shown);
        // The primary is taken off made_ and released here, so each pass starts with no primary.
        made_.pop_back();
        primary->Release();
    }
    // An 8-bit desktop stays a palette display.
    plat::SetHeadlessDesktop(640, 480, 8);
    EXPECT_EQ(plat::CurrentDisplayMode().bitsPerPixel, 8);
}

// Only 16 and 32 bits at the listed sizes are offered; refresh 0 takes the mode's own rate, 60 is
// accepted and 85 is not, and 24 or 8 bits, an unlisted width such as 641, and a huge width are
// refused.
TEST_F(DisplayModeTest, SetDisplayModeTakesTheOfferedModesAndRefusesTheOthers) {
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, plat::DDSCL_EXCLUSIVE | plat::DDSCL_FULLSCREEN),
              DD_OK);
    struct Case {
        uint32_t width, height, bits, refresh;
        plat::DDResult expected;
    } cases[] = {
        {640, 480, 16, 0, DD_OK},
        {640, 480, 32, 60, DD_OK},
        {800, 600, 16, 0, DD_OK},
        {1024, 768, 32, 0, DD_OK},
        {1920, 1080, 16, 0, DD_OK},             // the desktop's own size
        {640, 480, 24, 0, plat::DDERR_INVALIDMODE},
        {640, 480, 8, 0, plat::DDERR_INVALIDMODE},
        {641, 480, 16, 0, plat::DDERR_INVALIDMODE},
        {640, 480, 16, 85, plat::DDERR_INVALIDMODE},  // a refresh rate the display has not
        {0xFFFFFFFFu, 480, 16, 0, plat::DDERR_INVALIDMODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits << "@"
                                        << c.refresh);
        // Restoring first makes each row start from the desktop, which the refused rows check by
        // its width of 1920.
        ASSERT_EQ(dd_->RestoreDisplayMode(), DD_OK);
        EXPECT_EQ(dd_->SetDisplayMode(c.width, c.height, c.bits, c.refresh, 0), c.expected);
        plat::SurfaceDesc mode;
        ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
        if (c.expected == DD_OK) {
            EXPECT_EQ(mode.width, c.width);
            EXPECT_EQ(mode.height, c.height);
            EXPECT_EQ(mode.pixelFormat.bitCount, c.bits);
            // System metrics follow the set mode, not the desktop.
            EXPECT_EQ(plat::GetSystemMetrics(plat::SM_CYSCREEN), static_cast<int32_t>(c.height));
            EXPECT_TRUE(plat::DisplayInFullScreenMode());
        } else {
            // A refused mode leaves the desktop's.
            EXPECT_EQ(mode.width, 1920u);
            EXPECT_FALSE(plat::DisplayInFullScreenMode());
        }
    }
}

// After a refused refresh rate, the same mode without one still succeeds, at 60 Hz in the 5-6-5
// format.
TEST_F(DisplayModeTest, ARefusedRefreshRateSucceedsWithoutIt) {
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, plat::DDSCL_EXCLUSIVE | plat::DDSCL_FULLSCREEN),
              DD_OK);
    ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16, 72, 0), plat::DDERR_INVALIDMODE);
    ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    plat::SurfaceDesc mode;
    ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.refreshRate, 60u);
    EXPECT_EQ(mode.pixelFormat.redMask, 0xF800u);
    EXPECT_EQ(mode.pixelFormat.greenMask, 0x07E0u);
}

TEST_F(DisplayModeTest, ModesNeedTheExclusiveLevelAndComeBackOnRestoreAndRelease) {
    // SetDisplayMode is refused both before any cooperative level and under the normal one.
    EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), plat::DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, plat::DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), plat::DDERR_NOEXCLUSIVEMODE);
    // The multi-threaded flag may be added to the exclusive full-screen pair.
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, plat::DDSCL_EXCLUSIVE | plat::DDSCL_FULLSCREEN |
                                                    plat::DDSCL_MULTITHREADED),
              DD_OK);
    ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    ASSERT_EQ(dd_->RestoreDisplayMode(), DD_OK);
    EXPECT_EQ(plat::CurrentDisplayMode().width, 1920);
    EXPECT_EQ(plat::CurrentDisplayMode().bitsPerPixel, 32);

    // The last reference to the object gives the display back too.
    ASSERT_EQ(dd_->SetDisplayMode(800, 600, 32, 0, 0), DD_OK);
    dd_->Release();
    // dd_ is cleared after its last release so that it is not used again.
    dd_ = nullptr;
    EXPECT_FALSE(plat::DisplayInFullScreenMode());
    EXPECT_EQ(plat::ExclusiveDisplayOwner(), nullptr);
}

// The rows run in order and build on each other: once dd_ holds exclusive mode for window_,
// another window and another object are refused, and the other object gets it only after dd_ goes
// back to normal. Normal needs no window; exclusive needs full screen and a live window.
TEST_F(DisplayModeTest, CooperativeLevels) {
    plat::DirectDraw* other = nullptr;
    ASSERT_EQ(plat::CreateDirectDraw(&other), DD_OK);
    const plat::WindowHandle second = plat::CreateWindow(kClassName, "second", 0, 0, 0, 0, 64,
                                                         64, nullptr);
    ASSERT_NE(second, 0u);
    constexpr uint32_t kFull = plat::DDSCL_EXCLUSIVE | plat::DDSCL_FULLSCREEN;
    struct Case {
        const char* what;
        plat::DirectDraw* object;
        plat::WindowHandle window;
        uint32_t flags;
        plat::DDResult expected;
    } cases[] = {
        {"normal", dd_, window_, plat::DDSCL_NORMAL, DD_OK},
        {"normal, no window", dd_, 0, plat::DDSCL_NORMAL, DD_OK},
        {"normal, multi-threaded", dd_, window_, plat::DDSCL_NORMAL | plat::DDSCL_MULTITHREADED,
         DD_OK},
        {"exclusive without full screen", dd_, window_, plat::DDSCL_EXCLUSIVE,
         plat::DDERR_INVALIDPARAMS},
        {"normal and exclusive", dd_, window_, plat::DDSCL_NORMAL | kFull,
         plat::DDERR_INVALIDPARAMS},
        {"exclusive without a window", dd_, 0, kFull, plat::DDERR_INVALIDPARAMS},
        {"exclusive with a stale window", dd_, window_ + 0x10000, kFull,
         plat::DDERR_INVALIDPARAMS},
        {"unknown flag", dd_, window_, plat::DDSCL_NORMAL | 0x80000000u,
         plat::DDERR_INVALIDPARAMS},
        {"exclusive", dd_, window_, kFull, DD_OK},
        {"exclusive again", dd_, window_, kFull, DD_OK},
        {"exclusive for another window", dd_, second, kFull, plat::DDERR_HWNDALREADYSET},
        {"another object", other, second, kFull, plat::DDERR_EXCLUSIVEMODEALREADYSET},
        {"another object, normal", other, second, plat::DDSCL_NORMAL, DD_OK},
        {"back to normal", dd_, window_, plat::DDSCL_NORMAL, DD_OK},
        {"the other object now", other, second, kFull, DD_OK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->SetCooperativeLevel(c.window, c.flags), c.expected) << c.what;
    }
    // other held the exclusive level last, so releasing it leaves no owner.
    other->Release();
    EXPECT_EQ(plat::ExclusiveDisplayOwner(), nullptr);
}

// Refused rows and the test-only rows must all leave the display windowed; a size field of 148
// instead of sizeof(mode) is a bad parameter, 24 bits or a 100 Hz rate is a bad mode, and flag
// 0x100 is a bad flag.
TEST_F(DisplayModeTest, ChangeDisplaySettingsSetsTestsAndRestoresModes) {
    plat::DevMode mode = {};
    mode.size = sizeof(mode);
    mode.fields = plat::DM_PELSWIDTH | plat::DM_PELSHEIGHT | plat::DM_BITSPERPEL;
    mode.pelsWidth = 640;
    mode.pelsHeight = 480;
    mode.bitsPerPel = 16;

    plat::DevMode badSize = mode;
    badSize.size = 148;
    plat::DevMode depth24 = mode;
    depth24.bitsPerPel = 24;
    plat::DevMode refresh = mode;
    refresh.fields |= plat::DM_DISPLAYFREQUENCY;
    refresh.displayFrequency = 100;
    struct Case {
        const char* what;
        const plat::DevMode* mode;
        uint32_t flags;
        int32_t expected;
    } refused[] = {
        {"size field", &badSize, plat::CDS_FULLSCREEN, plat::DISP_CHANGE_BADPARAM},
        {"24 bits", &depth24, plat::CDS_FULLSCREEN, plat::DISP_CHANGE_BADMODE},
        {"refresh rate", &refresh, plat::CDS_FULLSCREEN, plat::DISP_CHANGE_BADMODE},
        {"unknown flag", &mode, 0x100, plat::DISP_CHANGE_BADFLAGS},
        {"24 bits, test only", &depth24, plat::CDS_TEST, plat::DISP_CHANGE_BADMODE},
        {"test only", &mode, plat::CDS_TEST, plat::DISP_CHANGE_SUCCESSFUL},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(plat::ChangeDisplaySettings(c.mode, c.flags), c.expected) << c.what;
        EXPECT_FALSE(plat::DisplayInFullScreenMode()) << c.what;
    }
    ASSERT_EQ(plat::ChangeDisplaySettings(&mode, plat::CDS_FULLSCREEN),
              plat::DISP_CHANGE_SUCCESSFUL);
    // After the switch, the window's device context reports the new 16-bit, 640-wide mode.
    plat::DeviceContext* dc = plat::GetDC(window_);
    EXPECT_EQ(plat::GetDeviceCaps(dc, plat::BITSPIXEL), 16);
    EXPECT_EQ(plat::GetDeviceCaps(dc, plat::HORZRES), 640);
    EXPECT_EQ(plat::ReleaseDC(window_, dc), 1);
    // A null mode with no flags gives the desktop back.
    EXPECT_EQ(plat::ChangeDisplaySettings(nullptr, 0), plat::DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(plat::GetSystemMetrics(plat::SM_CXSCREEN), 1920);
}

TEST_F(DisplayModeTest, ObjectsMadeByTheClassFactoryNeedInitialize) {
    // The forced failure must also write nullptr over the value 1 placed in object beforehand.
    plat::FailNextDirectDrawCreates(1);
    plat::DirectDraw* object = reinterpret_cast<plat::DirectDraw*>(1);
    EXPECT_EQ(plat::CoCreateDirectDraw(&object), plat::DDERR_GENERIC);
    EXPECT_EQ(object, nullptr);

    ASSERT_EQ(plat::CoCreateDirectDraw(&object), DD_OK);
    plat::SurfaceDesc mode;
    uint32_t line = 0;
    // Until Initialize succeeds, each call tried here reports that the object is not initialized.
    EXPECT_EQ(object->GetDisplayMode(&mode), plat::DDERR_NOTINITIALIZED);
    EXPECT_EQ(object->SetCooperativeLevel(window_, plat::DDSCL_NORMAL), plat::DDERR_NOTINITIALIZED);
    EXPECT_EQ(object->GetScanLine(&line), plat::DDERR_NOTINITIALIZED);
    // A failed Initialize leaves the object to be initialized again; a second success is refused.
    plat::FailNextDirectDrawInitializes(1);
    EXPECT_EQ(object->Initialize(nullptr), plat::DDERR_GENERIC);
    EXPECT_EQ(object->Initialize(nullptr), DD_OK);
    EXPECT_EQ(object->Initialize(nullptr), plat::DDERR_ALREADYINITIALIZED);
    EXPECT_EQ(object->GetDisplayMode(&mode), DD_OK);
    // Release returns 0 here, the object holding only this one reference.
    EXPECT_EQ(object->Release(), 0u);
}

TEST_F(DisplayModeTest, CapsFillA380ByteRecord) {
    plat::DDCaps caps = {};
    // A record whose size is 0 is refused.
    EXPECT_EQ(dd_->GetCaps(&caps, nullptr), plat::DDERR_INVALIDPARAMS);  // size not set
    caps.size = sizeof caps;
    plat::DDCaps hel = {};
    // A HEL record sized 380 is accepted alongside it, and the filled record reports size 380.
    hel.size = 380;
    ASSERT_EQ(dd_->GetCaps(&caps, &hel), DD_OK);
    EXPECT_EQ(caps.size, 380u);
    EXPECT_NE(caps.caps & plat::DDCAPS_BLT, 0u);
    EXPECT_EQ(caps.vidMemTotal, plat::kDefaultVideoMemoryBudget);
    // No overlays.
    EXPECT_EQ(caps.maxVisibleOverlays, 0u);
    EXPECT_GE(caps.minOverlayStretch, 1000u);
}

}  // namespace
