// The Direct3D path on the window's accelerated renderer, on an X display of the test's own
// (Mesa's OpenGL, no graphics card): the capability scenes pass once the software verdict is
// lifted, and a frame drawn through it agrees with the software blitters' frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "display_fixture.h"
#include "kavo/app/d3d_interface.h"
#include "kavo/app/d3d_tester.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "platform/video/direct_draw_surface.h"
#include "platform/window.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace KavoTest {
namespace {

using Kavo::D3DTester;

#define REQUIRE_DISPLAY(display)                                                                                       \
    if (!(display).ready())                                                                                            \
    GTEST_SKIP() << "no X display for the window device: " << (display).error()

void PrepareTester(D3DTester& tester, const TempDir& folder) {
    tester.SetListFolder(folder.path());
    tester.SetDesktopBits(32);
    tester.SetVidMemoryConstraints(6, 14);
    tester.SetUseRegistry(false);
}

TEST(D3DWindowDevice, TheCapabilityScenesPassAndOnlyTheSoftwareVerdictStopsThem) {
    VirtualDisplay display;
    REQUIRE_DISPLAY(display);
    platform::Window window("3D", 200, 200, false);
    ASSERT_FALSE(window.headless());
    Kavo::KavoAppBase app;
    TempDir folder;

    D3DTester tester;
    PrepareTester(tester, folder);
    tester.TestD3D(&app, &window);
    EXPECT_EQ(tester.GetFailureReason().rfind("No 3D acceleration: ", 0), 0u) << tester.GetFailureReason();
    EXPECT_NE(tester.GetFailureReason().find("llvmpipe"), std::string::npos) << tester.GetFailureReason();

    D3DTester forced;
    PrepareTester(forced, folder);
    forced.SetAcceptSoftwareRasterizer(true);
    forced.TestD3D(&app, &window);
    EXPECT_EQ(forced.GetFailureReason(), "");
    // Texel centres and clamping as Direct3D's: the clipped band image lands on its columns.
    EXPECT_EQ(forced.GetWarning(), "");
}

// A scene as the game draws one, through a graphics context on the screen image: fills in the
// normal and additive modes, a line, images with alpha, tinted, stretched by the point filter and
// rotated.
void DrawScene(Kavo::DDImage& screen, Kavo::MemoryImage& image) {
    using Kavo::Color;
    Kavo::Graphics g(&screen);
    g.SetColor(Color(40, 60, 90));
    g.FillRect(0, 0, 800, 600);
    g.SetColor(Color(255, 0, 0));
    g.FillRect(10, 10, 200, 120);
    g.SetDrawMode(Kavo::DRAWMODE_ADDITIVE);
    g.SetColor(Color(0, 128, 255, 128));
    g.FillRect(100, 60, 200, 120);
    g.SetDrawMode(Kavo::DRAWMODE_NORMAL);
    g.SetColor(Color(255, 255, 0));
    g.DrawLine(20, 300, 400, 360);
    g.DrawImage(&image, 420, 40);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, 160));
    g.DrawImage(&image, 540, 40);
    g.SetColorizeImages(false);
    g.SetFastStretch(true);
    g.DrawImageStretched(&image, 420, 200, 300, 210);
    g.DrawImageRotated(&image, 150, 420, 0.5);
}

std::vector<uint32_t> DrawSurfacePixels(Kavo::DDInterface& display) {
    platform::DirectDrawSurface* surface = display.GetDrawSurface();
    platform::DDSURFACEDESC desc;
    EXPECT_EQ(surface->Lock(nullptr, &desc, platform::DDLOCK_WAIT), platform::DD_OK);
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < desc.dwHeight; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) + ptrdiff_t(y) * desc.lPitch);
        for (uint32_t x = 0; x < desc.dwWidth; ++x)
            pixels.push_back(row[x] & 0xFFFFFF);
    }
    surface->Unlock(nullptr);
    return pixels;
}

std::vector<uint32_t> PatternBits() {
    std::vector<uint32_t> bits(100 * 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            bits[size_t(y) * 100 + size_t(x)] =
                (x + y) % 20 < 10 ? 0xFFFFA000u : (x < 50 ? 0x80208040u : 0xFF0000FFu | uint32_t(x * 2) << 8);
    return bits;
}

// The scene drawn on a fresh display in 3D or not, as the window shows it.
std::vector<uint32_t> DrawnFrame(bool is3D) {
    DisplayFixture fixture(Desktop(platform::PixelFormat::XRGB8888));
    fixture.mApp.mDDInterface = std::make_unique<Kavo::DDInterface>(&fixture.mApp);
    fixture.mApp.mDDInterface->Set3D(is3D);
    EXPECT_EQ(fixture.Open(), Kavo::DDInterface::RESULT_OK);
    Kavo::DDInterface& display = fixture.Display();
    EXPECT_FALSE(fixture.mApp.mMainWindow->headless());
    EXPECT_EQ(display.GetD3DInterface().PresentsFrames(), is3D);
    const std::vector<uint32_t> bits = PatternBits();
    Kavo::MemoryImage image(&fixture.mApp);
    image.SetBits(bits.data(), 100, 70);
    DrawScene(*display.GetScreenImage(), image);
    const uint64_t presented = fixture.mApp.mMainWindow->presented_frames();
    EXPECT_TRUE(display.Redraw(nullptr));
    // The accelerated frame went to the window from the graphics card, not as a picture.
    EXPECT_EQ(fixture.mApp.mMainWindow->presented_frames(), presented + (is3D ? 0 : 1));
    EXPECT_EQ(display.Is3D(), is3D);
    display.ReadShownFrame();
    return DrawSurfacePixels(display);
}

TEST(D3DWindowDevice, AFrameDrawnOnTheWindowAgreesWithTheSoftwareBlitters) {
    VirtualDisplay virtualDisplay;
    REQUIRE_DISPLAY(virtualDisplay);
    const std::vector<uint32_t> accelerated = DrawnFrame(true);
    const std::vector<uint32_t> reference = DrawnFrame(false);
    ASSERT_EQ(accelerated.size(), reference.size());
    // The blitters round a stretched or rotated image's edges a pixel otherwise than the texture
    // sampling does: a pixel agrees when one of the reference's pixels around it has its colour.
    const auto agrees = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = std::clamp(x + dx, 0, 799);
                const int ny = std::clamp(y + dy, 0, 599);
                if (Kavo::ColorDistance(accelerated[size_t(y) * 800 + size_t(x)],
                                        reference[size_t(ny) * 800 + size_t(nx)]) <= 768)
                    return true;
            }
        return false;
    };
    // Inside the rotated image the two bilinear filters also mix the stripes' edges a little
    // otherwise; everywhere else every pixel agrees.
    const Kavo::Rect rotated(130, 390, 150, 140);
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (!agrees(x, y))
                ++(rotated.Contains(x, y) ? inside : outside);
    EXPECT_EQ(outside, 0);
    EXPECT_LT(inside, rotated.mWidth * rotated.mHeight / 20);
    EXPECT_EQ(accelerated[size_t(20) * 800 + 20], 0xFF0000u);
}

} // namespace
} // namespace KavoTest
