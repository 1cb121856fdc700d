/*
 * Runs the display device on a simulated desktop and checks what opening it leaves behind, then
 * whether drawn pixels arrive in the window's frame. The fixture takes a desktop, Open initialises
 * the device, windowed unless told otherwise, and Display returns it. Anything that must influence
 * opening, such as the colour depth, the 3D setting, injected faults or a capture of debug text,
 * is therefore set up before Open. Frame checks draw on the screen image, call Redraw and read the
 * last presented frame.
 */
#include "display_fixture.h"

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_pixels.h"
#include "platform/debug_output.h"
#include "platform/video/direct_draw_surface.h"
#include "platform/window.h"

using namespace Kavo;
using namespace KavoTest;
using platform::PixelFormat;

TEST(DisplayDevice, WindowedInitDescribesTheDisplay) {
    DisplayFixture f;
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    DDInterface& d = f.Display();
    EXPECT_TRUE(d.IsInitialized());
    EXPECT_EQ(d.mRgbBits, 32);
    EXPECT_EQ(d.mRedShift, 16);
    EXPECT_EQ(d.mGreenBits, 8);
    EXPECT_TRUE(d.IsRgbOrderDisplay());
    EXPECT_EQ(d.GetAspect(), Ratio(4, 3));
    EXPECT_EQ(d.GetDesktopAspect(), Ratio(16, 9));
    EXPECT_EQ(d.GetPresentationRect(), Rect(0, 0, 800, 600));
    ASSERT_NE(d.GetScreenImage(), nullptr);
    // The screen image wraps the draw surface itself and not a copy, so what is drawn on the image
    // is what Redraw presents.
    EXPECT_EQ(d.GetScreenImage()->GetSurface(), d.GetDrawSurface());
    EXPECT_EQ(d.GetScreenImage()->GetWidth(), 800);
    EXPECT_EQ(d.GetPrimarySurface()->width(), 800);
    EXPECT_EQ(d.GetOldCursorAreaImage()->GetWidth(), 64);
    // Once opened, the device is also the application's native display, so both describe the same
    // pixel format.
    EXPECT_EQ(&f.mApp.GetNativeDisplay(), static_cast<NativeDisplay*>(&d));
}

TEST(DisplayDevice, FullScreen565BuildsItsChannelTables) {
    DisplayFixture f(Desktop(PixelFormat::XRGB8888));
    // The mode's depth comes from the application and not from the desktop, which stays at 32 bits
    // here.
    f.mApp.mFullScreenDepth = 16;
    ASSERT_EQ(f.Open(false), DDInterface::RESULT_OK);
    DDInterface& d = f.Display();
    EXPECT_EQ(d.mRgbBits, 16);
    EXPECT_EQ(d.mRedShift, 11);
    EXPECT_EQ(d.mRedBits, 5);
    EXPECT_EQ(d.mGreenShift, 5);
    EXPECT_EQ(d.mGreenBits, 6);
    // The table is indexed by the sum of two 5-bit values, 0 to 31 + 31 = 62, hence 63 entries.
    // Sums above 31 are held at 31, as entry 40 shows.
    ASSERT_EQ(d.GetSaturationTable(0).size(), 63u);
    EXPECT_EQ(d.GetSaturationTable(0)[40], 31);
    // 0x7800 is 15 << 11: 128 * 31 / 255 rounds down to 15, where a shift by three bits would give
    // 16. Green works alike with 63 steps: 8 * 63 / 255 rounds down to 1, and 1 << 5 is 0x20.
    EXPECT_EQ(d.GetFrom8BitTable(0)[128], 0x7800);
    EXPECT_EQ(d.GetFrom8BitTable(0)[255], 0xF800);
    EXPECT_EQ(d.GetFrom8BitTable(1)[8], 0x20);
    EXPECT_NE(d.GetBackBuffer(), nullptr);
    EXPECT_EQ(d.GetPresentationRect(), Rect(0, 0, 800, 600)) << "without 3D the mode is the application's size";
}

TEST(DisplayDevice, ResultCodesAndTheirTexts) {
    struct Case {
        const char* name;
        platform::DesktopMode desktop;
        bool windowed;
        platform::DirectDrawFaults faults;
        int result;
        const char* text;
        const char* error;
    };
    // Each case switches on one fault at most, and the designated initialisers leave the others at
    // their defaults. The surface fault is a count of creations: 2 hits the windowed draw surface
    // and 4 the cursor area. The error text names the step that failed and then the DirectDraw
    // code.
    const Case cases[] = {
        {"24-bit desktop",
         Desktop(PixelFormat::RGB888),
         true,
         {},
         6,
         "RESULT_INVALID_COLORDEPTH",
         "CreateSurface Windowed Primary: DDERR_INVALIDPIXELFORMAT"},
        {"no DirectDraw",
         Desktop(PixelFormat::XRGB8888),
         true,
         {.create = true},
         2,
         "RESULT_DD_CREATE_FAIL",
         "DirectDrawCreate: DDERR_GENERIC"},
        {"no clipper",
         Desktop(PixelFormat::XRGB8888),
         true,
         {.clipper = true},
         1,
         "RESULT_FAIL",
         "CreateClipper Windowed: DDERR_OUTOFMEMORY"},
        {"no draw surface",
         Desktop(PixelFormat::XRGB8888),
         true,
         {.failing_surface_creation = 2},
         3,
         "RESULT_SURFACE_FAIL",
         "CreateSurface Windowed DrawSurface: DDERR_OUTOFMEMORY"},
        {"no cursor area",
         Desktop(PixelFormat::XRGB8888),
         true,
         {.failing_surface_creation = 4},
         3,
         "RESULT_SURFACE_FAIL",
         "CreateSurface NewCursorArea: DDERR_OUTOFMEMORY"},
        {"exclusive refused",
         Desktop(PixelFormat::XRGB8888),
         false,
         {.exclusive = true},
         4,
         "RESULT_EXCLUSIVE_FAIL",
         "SetCooperativeLevel FullScreen: DDERR_NOEXCLUSIVEMODE"},
        {"mode refused",
         Desktop(PixelFormat::XRGB8888),
         false,
         {.display_mode = true},
         5,
         "RESULT_DISPCHANGE_FAIL",
         "SetDisplayMode FullScreen: DDERR_INVALIDMODE"},
    };
    for (const Case& c : cases) {
        DisplayFixture f(c.desktop);
        // Declared inside the loop, so the faults are in place before Open and are gone before the
        // next case starts.
        platform::ScopedDirectDrawFaults faults(c.faults);
        EXPECT_EQ(f.Open(c.windowed), c.result) << c.name;
        EXPECT_EQ(DDInterface::ResultToString(c.result), c.text) << c.name;
        EXPECT_EQ(f.Display().GetErrorText(), c.error) << c.name;
        // A device whose opening failed must turn down a redraw instead of touching surfaces it
        // did not get.
        EXPECT_FALSE(f.Display().Redraw(nullptr)) << c.name;
    }
    EXPECT_EQ(DDInterface::ResultToString(0), "RESULT_OK");
    EXPECT_EQ(DDInterface::ResultToString(7), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::ResultToString(42), "RESULT_UNKNOWN");
}

TEST(DisplayDevice, InitPrintsItsSizes) {
    // Whole texts are compared, so padding and order count as well. The second line differs by
    // mode: windowed prints the hack aspect, full screen the desktop.
    const std::vector<std::string> windowed = {
        "Application requests  800 x  600 [ 4: 3]\n", "Hack aspect is                   [ 4: 3]\n",
        "Window is             800 x  600 [ 4: 3]\n", "Draw buffer is        800 x  600 [ 4: 3]\n"};
    const std::vector<std::string> fullScreen = {
        "Application requests  800 x  600 [ 4: 3]\n", "Desktop is           1920 x 1080 [16: 9]\n",
        "Display is            800 x  600 [ 4: 3]\n", "Draw buffer is        800 x  600 [ 4: 3]\n"};
    for (const bool mode : {true, false}) {
        DisplayFixture f;
        platform::DebugOutputCapture capture;
        ASSERT_EQ(f.Open(mode), DDInterface::RESULT_OK);
        EXPECT_EQ(capture.texts(), mode ? windowed : fullScreen);
    }
}

TEST(DisplayDevice, FailedDirectDrawCreationIsJudgedOnceTheSizesAreStored) {
    DisplayFixture f;
    platform::ScopedDirectDrawFaults faults({.create = true});
    platform::DebugOutputCapture capture;
    ASSERT_EQ(f.Open(), DDInterface::RESULT_DD_CREATE_FAIL);
    const DDInterface& d = f.Display();
    // The sizes, the window and the presentation rectangle are set before DirectDraw is created,
    // so they hold although opening failed. The single printed line shows how far it got.
    EXPECT_EQ(d.GetWidth(), 800);
    EXPECT_EQ(d.GetDesktopWidth(), 1920);
    EXPECT_EQ(d.GetPresentationRect(), Rect(0, 0, 800, 600));
    EXPECT_EQ(d.GetWindow(), f.mApp.mMainWindow.get());
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Application requests  800 x  600 [ 4: 3]\n"});
}

TEST(DisplayDevice, PixelFormatIsZeroUntilInitialised) {
    KavoAppBase app;
    DDInterface d(&app);
    const NativeDisplay& format = d;
    EXPECT_EQ(format.mRgbBits, 0);
    // OR-ing the masks checks all three at once, as the result is 0 only if each mask is 0.
    EXPECT_EQ(format.mRedMask | format.mGreenMask | format.mBlueMask, 0u);
    EXPECT_EQ(format.mRedBits + format.mGreenBits + format.mBlueBits, 0);
    EXPECT_EQ(format.mRedShift + format.mGreenShift + format.mBlueShift, 0);
    // Memory images meanwhile build their native forms in 32-bit ARGB.
    EXPECT_EQ(app.GetNativeDisplay().mRgbBits, 32);
    EXPECT_EQ(app.GetNativeDisplay().mRedShift, 16);
}

TEST(DisplayDevice, RefreshRateIsClampedAndFlagged) {
    struct Case {
        int reported;
        unsigned rate, ms;
        bool broken;
    };
    // The rate is held between 60 and 100, and the flag is set whenever the reported value had to
    // be changed. The milliseconds are 1000 / rate rounded down: 16 for 60, 13 for 75 and 10 for
    // 100.
    for (const Case& c :
         {Case{0, 60, 16, true}, Case{50, 60, 16, true}, Case{120, 100, 10, true}, Case{75, 75, 13, false}}) {
        DisplayFixture f(Desktop(PixelFormat::XRGB8888, c.reported));
        ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
        EXPECT_EQ(f.Display().GetRefreshRate(), c.rate) << c.reported;
        EXPECT_EQ(f.Display().GetMillisecondsPerRefresh(), c.ms) << c.reported;
        EXPECT_EQ(f.mApp.mVSyncBroken, c.broken) << c.reported;
    }
}

TEST(DisplayDevice, ThreeDStartsOnTheSoftwareRendererAfterCorrectingTheAspect) {
    DisplayFixture f(Desktop(PixelFormat::XRGB8888, 60, 1920, 1080));
    // The device is made by hand before Open so that 3D can be switched on before it initialises.
    f.mApp.mDDInterface = std::make_unique<DDInterface>(&f.mApp);
    f.mApp.mDDInterface->Set3D(true);
    EXPECT_EQ(f.Open(false), DDInterface::RESULT_OK);
    DDInterface& d = f.Display();
    EXPECT_TRUE(d.Is3D());
    EXPECT_TRUE(d.IsAspectCorrected());
    // The application's 4:3 picture at the full height of 1080 is 1440 wide, and (1920 - 1440) / 2
    // = 240 is left free on each side. The primary surface keeps the desktop's width.
    EXPECT_EQ(d.GetPresentationRect(), Rect(240, 0, 1440, 1080));
    EXPECT_EQ(d.GetPrimarySurface()->width(), 1920);

    // A 5:4 desktop gets no correction, so the mode falls back to the application's own width of
    // 800.
    DisplayFixture square(Desktop(PixelFormat::XRGB8888, 60, 1280, 1024));
    square.mApp.mDDInterface = std::make_unique<DDInterface>(&square.mApp);
    square.mApp.mDDInterface->Set3D(true);
    square.Open(false);
    EXPECT_FALSE(square.Display().IsAspectCorrected());
    EXPECT_EQ(square.Display().GetPrimarySurface()->width(), 800);
}

TEST(DisplayDevice, SecondInitReleasesTheFirstSurfaces) {
    DisplayFixture f;
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    platform::DirectDrawSurface* oldDraw = f.Display().GetDrawSurface();
    // The extra reference keeps the old surface alive after the device lets go of it, so its count
    // can still be read. It also keeps the address taken, which makes the comparison with the new
    // surface's pointer meaningful.
    oldDraw->AddRef();
    const DDImage* oldScreen = f.Display().GetScreenImage();
    ASSERT_EQ(f.Open(false), DDInterface::RESULT_OK);
    EXPECT_EQ(oldDraw->references(), 1u) << "only our own reference is left";
    EXPECT_NE(f.Display().GetDrawSurface(), oldDraw);
    // The old image pointer is used only as a value to look up; the test does not read through it
    // after the second Open.
    EXPECT_FALSE(f.Display().HasDDImage(oldScreen));
    oldDraw->Release();
}

TEST(DisplayDevice, HeadlessPresentShowsTheDrawnFrame) {
    for (const bool windowed : {true, false}) {
        DisplayFixture f;
        ASSERT_EQ(f.Open(windowed), DDInterface::RESULT_OK);
        DDInterface& d = f.Display();
        const platform::Window& window = *f.mApp.mMainWindow;
        ASSERT_TRUE(window.headless());
        DrawPattern(d);
        ASSERT_TRUE(d.Redraw(nullptr)) << d.GetErrorText();
        EXPECT_EQ(window.presented_frames(), 1u);
        ASSERT_EQ(window.last_frame_width(), 800);
        ASSERT_EQ(window.last_frame_height(), 600);
        // Wrong pixels are counted and checked once, so a broken frame gives one failure instead
        // of up to 480000.
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                wrong += window.last_frame()[size_t(y) * 800 + size_t(x)] != Pattern(x, y);
        EXPECT_EQ(wrong, 0) << (windowed ? "windowed" : "full screen");

        // A dirty rectangle presents only its part.
        d.GetScreenImage()->LockSurface();
        // The target points into the locked surface, so it may be used only until UnlockSurface.
        const SurfaceTarget target = SurfaceTarget::FromDesc(d.GetScreenImage()->GetLockedSurfaceDesc());
        target.Row32(0)[0] = 0;
        target.Row32(10)[10] = 0;
        d.GetScreenImage()->UnlockSurface();
        // The rectangle covers 5 to 14 in both directions. Of the two blackened pixels (10, 10)
        // lies inside and (0, 0) outside, so in a window the old pattern must still show at (0,
        // 0).
        Rect dirty(5, 5, 10, 10);
        ASSERT_TRUE(d.Redraw(&dirty));
        EXPECT_EQ(window.presented_frames(), 2u);
        EXPECT_EQ(window.last_frame()[10 * 800 + 10], 0xFF000000u);
        EXPECT_EQ(window.last_frame()[5 * 800 + 5], Pattern(5, 5));
        if (windowed) {
            EXPECT_EQ(window.last_frame()[0], Pattern(0, 0));
        } else {
            // The flip shows the back buffer: the dirty part of this frame over what the back buffer
            // held, the primary's picture from before the first flip (black), not the pattern.
            EXPECT_EQ(window.last_frame()[0], 0xFF000000u);
            EXPECT_EQ(window.last_frame()[20 * 800 + 20], 0xFF000000u);
        }
    }
}

TEST(DisplayDevice, VideoOnlyDrawingWrapsTheVideoBuffer) {
    DisplayFixture f;
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    DDInterface& d = f.Display();
    // Switching after Open makes the screen image wrap the back buffer, so drawing goes straight
    // to video memory with no separate draw surface behind the image.
    d.SetDrawToVideoMemory(true);
    ASSERT_NE(d.GetBackBuffer(), nullptr);
    EXPECT_EQ(d.GetScreenImage()->GetSurface(), d.GetBackBuffer());
    EXPECT_TRUE(d.GetScreenImage()->IsVideoOnly());
    DrawPattern(d);
    ASSERT_TRUE(d.Redraw(nullptr));
    // Index 801 is row 1, column 1 of a frame 800 wide. A pixel off the first row would also show
    // a wrong row pitch.
    EXPECT_EQ(f.mApp.mMainWindow->last_frame()[801], Pattern(1, 1));
}

TEST(DisplayDevice, DrawingOnTheScreenImageReachesTheDrawSurface) {
    DisplayFixture f(Desktop(PixelFormat::XRGB8888));
    f.mApp.mFullScreenDepth = 16;
    ASSERT_EQ(f.Open(false), DDInterface::RESULT_OK);
    DDImage* screen = f.Display().GetScreenImage();
    // The rectangle covers columns 10 to 12 and rows 20 and 21. The checks below take its first
    // and last pixel and then the one just under the last, which must stay black.
    screen->FillRect(Rect(10, 20, 3, 2), Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_TRUE(screen->HasSurface());
    EXPECT_FALSE(screen->HasBits()) << "after drawing on the surface it holds the only pixels";
    ASSERT_TRUE(f.Display().Redraw(nullptr));
    const std::vector<uint32_t>& frame = f.mApp.mMainWindow->last_frame();
    // The surface has 16 bits, but white has all channel bits set and comes back as full white in
    // the 32-bit frame.
    EXPECT_EQ(frame[20 * 800 + 10], 0xFFFFFFFFu);
    EXPECT_EQ(frame[21 * 800 + 12], 0xFFFFFFFFu);
    EXPECT_EQ(frame[22 * 800 + 12], 0xFF000000u);
}
