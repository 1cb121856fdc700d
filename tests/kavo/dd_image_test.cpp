/*
 * Checks how a DDImage moves its pixels between a copy in memory and a DirectDraw surface, and
 * when it can have a surface at all. Each test first opens a display in a chosen pixel format,
 * because the images are created on that display. GenerateDDSurface builds the surface, PurgeBits
 * drops the memory copy, GetBits reads it back and BitsChanged discards a stale surface. Around
 * that cycle the tests set nested locks, failing reads, the colour key that marks transparent
 * pixels, and an image that outlives its display.
 */
#include "display_fixture.h"

#include <vector>

#include "kavo/graphics/dd_image.h"
#include "platform/video/direct_draw_surface.h"

using namespace Kavo;
using namespace KavoTest;
using platform::PixelFormat;

namespace {

struct SurfaceImageTest : ::testing::Test {
    void Open(PixelFormat format) {
        // Replaces any display opened earlier in the same test, which lets one test go through
        // several formats.
        mFixture.emplace(Desktop(format));
        ASSERT_EQ(mFixture->Open(), DDInterface::RESULT_OK);
    }
    DDInterface& Display() { return mFixture->Display(); }

    std::unique_ptr<DDImage> Image(const std::vector<uint32_t>& bits, int width, int height) {
        auto image = std::make_unique<DDImage>(&Display());
        image->SetBits(bits.data(), width, height);
        return image;
    }

    static uint32_t ColorKey(DDImage& image) {
        platform::DDCOLORKEY key;
        EXPECT_EQ(image.GetSurface()->GetColorKey(platform::DDCKEY_SRCBLT, &key), platform::DD_OK);
        return key.dwColorSpaceLowValue;
    }

    std::optional<DisplayFixture> mFixture;
};

} // namespace

TEST_F(SurfaceImageTest, PartialAlphaKeepsTheImageInMemory) {
    Open(PixelFormat::XRGB8888);
    // Alpha 0x80 is neither clear nor opaque, and a colour key can express nothing in between.
    auto image = Image({0xFFFFFFFF, 0x80FFFFFF}, 2, 1);
    EXPECT_EQ(image->GetSurface(), nullptr);
    EXPECT_FALSE(image->LockSurface()) << "no surface, no lock";
    image->PurgeBits();
    EXPECT_FALSE(image->HasSurface());
}

TEST_F(SurfaceImageTest, MovesBetweenMemoryBothAndSurfaceOnly) {
    Open(PixelFormat::RGB565);
    auto image = Image({0xFFFFFFFF, 0xFF000000, 0xFF102030, 0xFFFFFFFF}, 2, 2);
    EXPECT_FALSE(image->HasSurface());

    ASSERT_TRUE(image->GenerateDDSurface());
    EXPECT_TRUE(image->HasSurface());
    EXPECT_TRUE(image->HasBits()) << "both forms";
    EXPECT_TRUE(image->WantsDDSurface());

    image->PurgeBits();
    EXPECT_TRUE(image->HasSurface());
    EXPECT_FALSE(image->HasBits()) << "surface only";

    // The read-back brings white back as (248, 252, 248) from 5-6-5, alpha 255.
    const uint32_t* bits = image->GetBits();
    EXPECT_EQ(bits[0], 0xFFF8FCF8u);
    EXPECT_EQ(bits[1], 0xFF000000u);
    // 0x10, 0x20 and 0x30 are multiples of 8, so the trip through 5-6-5 loses nothing.
    EXPECT_EQ(bits[2], 0xFF102030u);
    // Index 4 lies just past the 2 by 2 pixels: the read-back has to write the end marker again.
    EXPECT_EQ(bits[4], MemoryImage::kBitsMarker);
    EXPECT_TRUE(image->HasSurface()) << "both again";

    image->BitsChanged();
    EXPECT_FALSE(image->HasSurface()) << "a change makes the surface stale";
    EXPECT_TRUE(image->HasBits());

    // Both forms exist again here, so Create has two things to drop.
    image->GenerateDDSurface();
    image->Create(3, 3);
    EXPECT_FALSE(image->HasSurface());
    EXPECT_FALSE(image->HasBits());
}

TEST_F(SurfaceImageTest, NestedLocksTakeOneDirectDrawLock) {
    Open(PixelFormat::XRGB8888);
    auto image = Image({0xFF010203}, 1, 1);
    // The image has no surface yet, so this lock builds one first; the pointer can be fetched only
    // afterwards.
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    platform::DirectDrawSurface* surface = image->GetSurface();
    EXPECT_EQ(surface->lock_calls(), 2) << "one for filling the new surface, one for the outer lock";
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_TRUE(surface->locked());
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_FALSE(surface->locked());
    EXPECT_FALSE(image->UnlockSurface()) << "an unmatched unlock is refused";
    EXPECT_EQ(surface->lock_calls(), 2);
}

TEST_F(SurfaceImageTest, UnreadableSurfaceAnswersNoBitsAndKeepsItsPixels) {
    Open(PixelFormat::XRGB8888);
    auto image = Image({0xFF112233, 0xFF445566}, 2, 1);
    image->GenerateDDSurface();
    image->PurgeBits();
    // Enough for GetBits, the Blt and DeleteDDSurface below to fail in turn, so that the final
    // GetBits can read the surface again.
    image->GetSurface()->fail_next_locks(3);
    EXPECT_EQ(image->GetBits(), nullptr) << "no bits rather than black ones";
    EXPECT_FALSE(image->HasBits());
    // As a source it draws nothing.
    MemoryImage dest(&mFixture->mApp);
    // Grey, because black pixels or the source's own colours would both show up against it.
    const uint32_t grey[2] = {0xFF808080, 0xFF808080};
    dest.SetBits(grey, 2, 1);
    dest.Blt(image.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    EXPECT_EQ(dest.GetBits()[0], 0xFF808080u);
    EXPECT_EQ(dest.GetBits()[1], 0xFF808080u);
    // The pixels exist nowhere else, so the surface may go only after they have been read back.
    image->DeleteDDSurface();
    EXPECT_TRUE(image->HasSurface()) << "pixels that could not be read stay in the surface";
    EXPECT_EQ(image->GetBits()[1], 0xFF445566u);

    // Drawn on through the memory road (it has transparency) while unreadable: nothing drawn, nothing lost.
    auto keyed = Image({0x00000000, 0xFF445566}, 2, 1);
    ASSERT_TRUE(keyed->GenerateDDSurface());
    keyed->PurgeBits();
    // Used up by the FillRect, which needs the pixels in memory before it can draw; the GetBits at
    // the end then succeeds.
    keyed->GetSurface()->fail_next_locks(1);
    keyed->FillRect(Rect(0, 0, 2, 1), Color(255, 0, 0), 0);
    EXPECT_TRUE(keyed->HasSurface());
    EXPECT_EQ(keyed->GetBits()[1], 0xFF445566u);
}

TEST_F(SurfaceImageTest, ColourKeyChoice) {
    struct Case {
        const char* name;
        PixelFormat format;
        std::vector<uint32_t> bits;
        uint32_t key;
    };
    // In the 16-bit clash the transparent black converts to 0, which opaque black already uses,
    // and 0xFF000008 converts to 1 because 8 >> 3 is 1, so 2 is the lowest free value. In 32 bits
    // the colours 0 and 1 are taken directly, which again leaves 2.
    const Case cases[] = {
        // The first transparent pixel's converted colour, when no opaque pixel shares it.
        {"16-bit candidate", PixelFormat::RGB565, {0xFF000000, 0x00FFFFFF, 0xFF123456}, 0xFFFF},
        // Clash: the lowest value no visible pixel converts to.
        {"16-bit clash", PixelFormat::RGB565, {0xFF000000, 0x00000000, 0xFF000008}, 0x0002},
        {"32-bit candidate", PixelFormat::XRGB8888, {0xFF000000, 0x00FF00FF}, 0x00FF00FF},
        {"32-bit clash", PixelFormat::XRGB8888, {0xFF000000, 0x00000000, 0xFF000001}, 0x000002},
    };
    for (const Case& c : cases) {
        Open(c.format);
        auto image = Image(c.bits, int(c.bits.size()), 1);
        ASSERT_TRUE(image->GenerateDDSurface()) << c.name;
        EXPECT_EQ(ColorKey(*image), c.key) << c.name;
        // Let go before the next case replaces the display.
        image.reset();
    }
}

TEST_F(SurfaceImageTest, TransparencyWithoutBitsGetsKeyZeroOnSixteenBits) {
    Open(PixelFormat::RGB565);
    DDImage image(&Display());
    image.Create(4, 4);
    // The image is marked as transparent but has no bits to pick a key from: 16-bit surfaces fall
    // back to 0, while the 32-bit one below gets no key.
    image.SetImageMode(true, false);
    ASSERT_TRUE(image.GenerateDDSurface());
    EXPECT_EQ(ColorKey(image), 0u);

    Open(PixelFormat::XRGB8888);
    DDImage wide(&Display());
    wide.Create(4, 4);
    wide.SetImageMode(true, false);
    ASSERT_TRUE(wide.GenerateDDSurface());
    platform::DDCOLORKEY key;
    EXPECT_NE(wide.GetSurface()->GetColorKey(platform::DDCKEY_SRCBLT, &key), platform::DD_OK);
}

TEST_F(SurfaceImageTest, NoFreeKeyLeavesAMemoryImage) {
    Open(PixelFormat::RGB565);
    // Every 5-6-5 value opaque, and one transparent pixel: no key is free.
    std::vector<uint32_t> bits;
    // Spreads the 5, 6 and 5 bits of v over the high bits of red, green and blue, so that each
    // colour converts back to exactly v; 0xFFFF gives 0xFFF8FCF8.
    for (uint32_t v = 0; v < 65536; ++v)
        bits.push_back(0xFF000000u | ((v >> 11) << 19) | (((v >> 5) & 0x3F) << 10) | ((v & 0x1F) << 3));
    bits.push_back(0x00000000);
    // 65537 pixels do not fill a rectangle of this width, so opaque black pads them to 257 * 256 =
    // 65792 without using a new value.
    bits.resize(257 * 256, 0xFF000000);
    auto image = Image(bits, 257, 256);
    EXPECT_FALSE(image->GenerateDDSurface());
    EXPECT_FALSE(image->HasSurface());
    // With no surface holding the pixels, the purge has to leave the memory copy alone.
    image->PurgeBits();
    EXPECT_EQ(image->GetBits()[65536], 0u) << "the transparent pixel is still transparent";
}

TEST_F(SurfaceImageTest, DisplayLockIsReentrantForSurfaceCreation) {
    Open(PixelFormat::XRGB8888);
    // Building the surface takes this lock again on the same thread; a lock that could not be
    // re-entered would hang here.
    std::lock_guard held(Display().GetCritSect());
    auto image = Image({0xFF000000}, 1, 1);
    EXPECT_TRUE(image->GenerateDDSurface());
}

TEST_F(SurfaceImageTest, ImagesOutlivingTheDisplayLetGo) {
    Open(PixelFormat::XRGB8888);
    auto image = Image({0xFF123456}, 1, 1);
    image->GenerateDDSurface();
    // The display keeps track of its images, which lets it reach them when it goes away.
    EXPECT_TRUE(Display().HasDDImage(image.get()));
    // The pixels must be back in memory, and the image's display pointer cleared, before the
    // surfaces disappear with the display.
    mFixture->mApp.mDDInterface.reset();
    EXPECT_EQ(image->GetDisplay(), nullptr);
    EXPECT_EQ(image->GetBits()[0], 0xFF123456u);
}
