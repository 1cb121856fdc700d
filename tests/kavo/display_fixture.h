#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "platform/video/desktop_mode.h"
#include "platform/video/direct_draw.h"

namespace KavoTest {

// An application with a headless 800 x 600 window on a desktop of the given format.
struct DisplayFixture {
    explicit DisplayFixture(platform::DesktopMode desktop = {})
        : mDesktop(desktop)
    {
        mApp.mWidth = 800;
        mApp.mHeight = 600;
    }

    int Open(bool windowed = true)
    {
        mApp.mWindowed = windowed;
        mApp.MakeWindowAndDisplay();
        return mApp.mDisplayResult;
    }

    Kavo::DDInterface& Display() { return *mApp.mDDInterface; }

    platform::ScopedDesktopMode mDesktop;
    Kavo::KavoAppBase mApp;
};

inline platform::DesktopMode Desktop(platform::PixelFormat format, int refresh = 60, int width = 1920,
                                     int height = 1080)
{
    return platform::DesktopMode{width, height, format, refresh};
}

} // namespace KavoTest
