/*
 * Sets up an application with a window and display for tests, and paints a known picture into its
 * screen image. A test constructs the fixture, calls Open and checks the returned result before it
 * uses Display, which dereferences the application's display interface. Pattern gives the colour
 * for a position, so a test can compare a shown pixel with what was drawn there.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_pixels.h"
#include "platform/video/desktop_mode.h"
#include "platform/video/direct_draw.h"

namespace KavoTest {

// An application with a headless 800 x 600 window on a desktop of the given format.
struct DisplayFixture {
    explicit DisplayFixture(platform::DesktopMode desktop = {}) : mDesktop(desktop) {
        mApp.mWidth = 800;
        mApp.mHeight = 600;
    }

    int Open(bool windowed = true) {
        mApp.mWindowed = windowed;
        mApp.MakeWindowAndDisplay();
        return mApp.mDisplayResult;
    }

    Kavo::DDInterface& Display() { return *mApp.mDDInterface; }

    // Declared before mApp, so the desktop mode is in place before the application is constructed
    // and outlasts its destruction.
    platform::ScopedDesktopMode mDesktop;
    Kavo::KavoAppBase mApp;
};

inline platform::DesktopMode Desktop(platform::PixelFormat format, int refresh = 60, int width = 1920,
                                     int height = 1080) {
    return platform::DesktopMode{width, height, format, refresh};
}

// A pixel pattern with no two neighbours alike.
inline uint32_t Pattern(int x, int y) {
    // For (100, 50): 700 & 0xFF is 0xBC, 150 is 0x96 and 100 ^ 50 is 0x56, giving 0xFFBC9656.
    return 0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 3) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
}

// Draws the pattern straight into the screen image's surface.
inline void DrawPattern(Kavo::DDInterface& d) {
    Kavo::DDImage* screen = d.GetScreenImage();
    // A failed assertion leaves only this function; the calling test carries on.
    ASSERT_TRUE(screen->LockSurface());
    const Kavo::SurfaceTarget target = Kavo::SurfaceTarget::FromDesc(screen->GetLockedSurfaceDesc());
    for (int y = 0; y < screen->GetHeight(); ++y) {
        for (int x = 0; x < screen->GetWidth(); ++x) {
            const uint32_t p =
                Kavo::ArgbToSurface(Pattern(x, y), d, target.mRedMask, target.mGreenMask, target.mBlueMask);
            if (target.mBitsPerPixel == 16)
                target.Row16(y)[x] = uint16_t(p);
            else
                target.Row32(y)[x] = p;
        }
    }
    screen->UnlockSurface();
}

} // namespace KavoTest
