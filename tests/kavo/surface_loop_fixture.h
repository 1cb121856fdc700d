#pragma once
// Surface images on a headless display of a chosen format, and raw access to
// their locked pixels, for the tests of the surface loops.
#include "display_fixture.h"

#include <memory>
#include <optional>
#include <vector>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_pixels.h"
#include "platform/video/direct_draw_surface.h"

namespace KavoTest {

struct SurfaceLoopTest : ::testing::Test {
    void Open(platform::PixelFormat format) {
        mFixture.emplace(Desktop(format));
        ASSERT_EQ(mFixture->Open(), Kavo::DDInterface::RESULT_OK);
    }
    Kavo::DDInterface& Display() { return mFixture->Display(); }

    // A w x h surface image whose surface holds the opaque colour `argb` everywhere and nothing else.
    std::unique_ptr<Kavo::DDImage> Surface(int width, int height, uint32_t argb) {
        std::vector<uint32_t> bits(size_t(width) * size_t(height), argb | 0xFF000000u);
        auto image = std::make_unique<Kavo::DDImage>(&Display());
        image->SetBits(bits.data(), width, height);
        EXPECT_TRUE(image->GenerateDDSurface());
        image->DeleteAllNonSurfaceData();
        return image;
    }

    // A memory image (not a surface image) of the given pixels.
    std::unique_ptr<Kavo::MemoryImage> Source(const std::vector<uint32_t>& bits, int width, int height) {
        auto image = std::make_unique<Kavo::MemoryImage>(&mFixture->mApp);
        image->SetBits(bits.data(), width, height);
        return image;
    }

    static uint32_t Raw(Kavo::DDImage& image, int x, int y) {
        EXPECT_TRUE(image.LockSurface());
        const Kavo::SurfaceTarget target = Kavo::SurfaceTarget::FromDesc(image.GetLockedSurfaceDesc());
        const uint32_t value = target.mBitsPerPixel == 16 ? target.Row16(y)[x] : target.Row32(y)[x];
        image.UnlockSurface();
        return value;
    }

    static void SetRaw(Kavo::DDImage& image, int x, int y, uint32_t value) {
        ASSERT_TRUE(image.LockSurface());
        const Kavo::SurfaceTarget target = Kavo::SurfaceTarget::FromDesc(image.GetLockedSurfaceDesc());
        if (target.mBitsPerPixel == 16)
            target.Row16(y)[x] = uint16_t(value);
        else
            target.Row32(y)[x] = value;
        image.UnlockSurface();
    }

    // Every pixel whose raw value differs from `background`, row by row.
    static std::vector<std::pair<int, int>> Changed(Kavo::DDImage& image, uint32_t background) {
        std::vector<std::pair<int, int>> changed;
        for (int y = 0; y < image.mHeight; ++y)
            for (int x = 0; x < image.mWidth; ++x)
                if (Raw(image, x, y) != background)
                    changed.emplace_back(x, y);
        return changed;
    }

    // True while every byte between a row's last pixel and the next row is still 0 (as made).
    static bool PaddingUntouched(Kavo::DDImage& image) {
        const platform::DirectDrawSurface& surface = *image.GetSurface();
        const int used = image.mWidth * platform::bytes_per_pixel(surface.format());
        for (int y = 0; y < surface.height(); ++y)
            for (int i = used; i < surface.pitch(); ++i)
                if (surface.pixels()[size_t(y) * size_t(surface.pitch()) + size_t(i)] != 0)
                    return false;
        return true;
    }

    std::optional<DisplayFixture> mFixture;
};

} // namespace KavoTest
