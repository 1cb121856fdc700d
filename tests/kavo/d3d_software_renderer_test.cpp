// The Direct3D path on SDL's software renderer: a frame drawn in 3D reaches the
// draw surface at the present, and a failing draw drops 3D at the next one.
#include "d3d_fixture.h"

#include "kavo/graphics/memory_image.h"
#include "platform/video/direct_draw_surface.h"

using namespace Kavo;
using namespace KavoTest;

namespace {

// Sums the squared differences of the three colour bytes; the top byte is ignored.
int ColorDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

uint32_t DrawSurfacePixel(DDInterface& display, int x, int y) {
    platform::DirectDrawSurface* surface = display.GetDrawSurface();
    platform::DDSURFACEDESC desc;
    EXPECT_EQ(surface->Lock(nullptr, &desc, platform::DDLOCK_WAIT), platform::DD_OK);
    // The pitch is in bytes and a pixel takes four, so a quarter of it is the step from row to
    // row. The pixel is copied out before the unlock, after which the pointer must not be used.
    const uint32_t pixel = static_cast<uint32_t*>(desc.lpSurface)[size_t(y) * size_t(desc.lPitch / 4) + size_t(x)];
    surface->Unlock(nullptr);
    return pixel & 0xFFFFFF;
}

} // namespace

TEST(D3DSoftwareRenderer, AFrameOfFillsAndBlitsMatchesTheSoftwareColours) {
    DisplayFixture f;
    // Made here rather than left to Open, so that 3D is already asked for when the display opens.
    f.mApp.mDDInterface = std::make_unique<DDInterface>(&f.mApp);
    f.mApp.mDDInterface->Set3D(true);
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    DDInterface& display = f.Display();
    D3DInterface& d3d = display.GetD3DInterface();

    MemoryImage image(&f.mApp);
    std::vector<uint32_t> bits(300 * 20, 0x800000FF);
    image.SetBits(bits.data(), 300, 20);
    d3d.FillRect(Rect(10, 10, 50, 50), Color(255, 0, 0), 0);
    d3d.Blt(&image, 30, 30, Rect(0, 0, 300, 20), Color(255, 255, 255), 0, false);
    d3d.FillRect(Rect(400, 100, 10, 10), Color(0, 128, 0, 128), 1);
    ASSERT_TRUE(display.Redraw(nullptr));

    // At (35, 35) the half-transparent blue covers red: 255 * 127 / 255 leaves 0x7F red beside
    // 0x80 blue. The image ends at 30 + 300 = 330, so (400, 45) stays black. At (405, 105) green
    // 128 at alpha 128 adds about 64, or 0x40.
    const struct {
        int x, y;
        uint32_t expected;
    } samples[] = {
        {5, 5, 0x000000},    {20, 20, 0xFF0000},  {35, 35, 0x7F0080},   {100, 40, 0x000080},
        {300, 45, 0x000080}, {400, 45, 0x000000}, {405, 105, 0x004000},
    };
    // 768 is 3 * 16 * 16, so all three colour bytes may be 16 off at once.
    for (const auto& s : samples)
        EXPECT_LE(ColorDistance(DrawSurfacePixel(display, s.x, s.y), s.expected), 768)
            << s.x << "," << s.y << " " << std::hex << DrawSurfacePixel(display, s.x, s.y);
    EXPECT_TRUE(display.Is3D());
}

TEST_F(D3DFixture, AFailingDrawDropsThreeDAtTheNextPresent) {
    mFixture.Display().Set3D(true);
    // There is no Attach in this test: Init with 3D switched on has to create the device, or
    // mDevice would still be null below.
    ASSERT_EQ(mFixture.Display().Init(mFixture.mApp.mMainWindow.get(), true), DDInterface::RESULT_OK);
    mDevice->failures["DrawPrimitive"] = platform::DDERR_GENERIC;
    D3D().FillRect(Rect(0, 0, 4, 4), Color(1, 2, 3), 0);
    EXPECT_FALSE(mFixture.Display().Redraw(nullptr));
    EXPECT_FALSE(mFixture.Display().Is3D());
}
