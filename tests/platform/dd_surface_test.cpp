/*
 * Drives the DirectDraw objects on a headless desktop and checks pixel memory, result codes and
 * the frames that reach a window. The fixture installs a desktop mode and creates the DirectDraw
 * object; tests then make surfaces, write pixels between Lock and Unlock, and move them with Blt.
 * A primary surface needs a fixed order: cooperative level, display mode, then the flip chain.
 * After that a Blt onto the primary or a Flip presents a frame to the window. Tests release their
 * surfaces before the fixture releases the DirectDraw object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/video/desktop_mode.h"
#include "platform/video/direct_draw.h"
#include "platform/video/pixel_format.h"
#include "platform/window.h"

using namespace platform;

namespace {

// A DirectDraw object on a headless desktop of the given format.
struct DirectDrawFixture {
    // Uses EXPECT because the ASSERT macros return from the function and do not compile in a
    // constructor.
    explicit DirectDrawFixture(PixelFormat format = PixelFormat::XRGB8888)
        : desktop(DesktopMode{1024, 768, format, 60}) {
        EXPECT_EQ(DirectDrawCreate(&dd), DD_OK);
    }
    // The destructor body runs before the members are destroyed, so dd is released while the
    // desktop mode is still installed.
    ~DirectDrawFixture() { dd->Release(); }

    // Gives a system-memory surface in the desktop's format. The caller owns the single reference
    // and must release it.
    DirectDrawSurface* make(int width, int height) {
        DDSURFACEDESC desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        desc.dwWidth = uint32_t(width);
        desc.dwHeight = uint32_t(height);
        DirectDrawSurface* surface = nullptr;
        EXPECT_EQ(dd->CreateSurface(&desc, &surface), DD_OK);
        return surface;
    }

    // A primary surface with one back buffer, as a full-screen game flips them.
    void make_flip_chain(DirectDrawSurface*& primary, DirectDrawSurface*& back) {
        DDSURFACEDESC desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        // A failed ASSERT leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well. Both returned surfaces are the caller's to
        // release.
        ASSERT_EQ(dd->CreateSurface(&desc, &primary), DD_OK);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    }

    ScopedDesktopMode desktop;
    DirectDraw* dd = nullptr;
};

// The pitch counts bytes, not pixels, so the row offset is added to a byte pointer before the cast
// to 32-bit words.
uint32_t* row32(const DDSURFACEDESC& desc, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + ptrdiff_t(y) * desc.lPitch);
}

// Fills a 32-bit surface with pixel (x, y) = y * 256 + x.
void fill_numbered(DirectDrawSurface* s) {
    DDSURFACEDESC desc;
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
    for (int y = 0; y < s->height(); ++y)
        for (int x = 0; x < s->width(); ++x)
            row32(desc, y)[x] = uint32_t(y * 256 + x);
    s->Unlock(nullptr);
}

uint32_t pixel32(DirectDrawSurface* s, int x, int y) {
    uint32_t v;
    // Reads the surface memory directly, without a lock, so it leaves the lock state and the lock
    // count untouched. It fits 32-bit formats only, at four bytes per pixel.
    std::memcpy(&v, s->pixels() + ptrdiff_t(y) * s->pitch() + x * 4, 4);
    return v;
}

} // namespace

TEST(DDSurface, LockDescribesTheWholeSurfaceInTheDisplayFormat) {
    struct Case {
        PixelFormat format;
        uint32_t bits, red, green, blue;
    };
    for (const Case& c :
         {Case{PixelFormat::XRGB8888, 32, 0xFF0000, 0xFF00, 0xFF}, Case{PixelFormat::RGB565, 16, 0xF800, 0x07E0, 0x1F},
          Case{PixelFormat::XRGB1555, 16, 0x7C00, 0x03E0, 0x1F},
          Case{PixelFormat::RGB888, 24, 0xFF0000, 0xFF00, 0xFF}}) {
        DirectDrawFixture f(c.format);
        DirectDrawSurface* s = f.make(7, 3);
        DDSURFACEDESC desc;
        ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
        EXPECT_EQ(desc.dwWidth, 7u);
        EXPECT_EQ(desc.dwHeight, 3u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, c.bits);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, c.red);
        EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, c.green);
        EXPECT_EQ(desc.ddpfPixelFormat.dwBBitMask, c.blue);
        // Seven pixels take 28, 14 or 21 bytes at 32, 16 or 24 bits; the pitch must exceed that,
        // so rows have to be stepped by pitch and not by width.
        EXPECT_GT(desc.lPitch, int32_t(7 * c.bits / 8)) << "rows are padded";
        EXPECT_EQ(desc.lpSurface, s->pixels());
        EXPECT_EQ(s->Unlock(nullptr), DD_OK);
        // Release returns the references that remain, so zero shows that Lock and Unlock kept
        // none.
        EXPECT_EQ(s->Release(), 0u);
    }
}

TEST(DDSurface, LockRulesAndInjectedFailure) {
    DirectDrawFixture f;
    DirectDrawSurface* s = f.make(4, 4);
    DDSURFACEDESC desc;
    RECT part{0, 0, 1, 1};
    // Only a lock of the whole surface is accepted. The refused call must not leave the surface
    // locked, which the Unlock below confirms.
    EXPECT_EQ(s->Lock(&part, &desc, DDLOCK_WAIT), DDERR_INVALIDPARAMS);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT), DDERR_SURFACEBUSY);
    // A locked surface can't take part in a Blt either.
    EXPECT_EQ(s->Blt(nullptr, s, nullptr, DDBLT_WAIT), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    // Makes just the next Lock fail as if the surface were lost; the one after it succeeds again.
    s->fail_next_locks(1);
    EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT), DDERR_SURFACELOST);
    EXPECT_FALSE(s->locked());
    EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
    s->Unlock(nullptr);
    // Five locks were tried, but the refused, busy and lost ones do not count, which leaves two.
    EXPECT_EQ(s->lock_calls(), 2);
    // AddRef and Release both return the new count, here going from one to two and back.
    EXPECT_EQ(s->AddRef(), 2u);
    EXPECT_EQ(s->Release(), 1u);
    s->Release();
}

TEST(DDSurface, BltCopiesStretchesAndHonoursTheSourceKey) {
    DirectDrawFixture f;
    DirectDrawSurface* src = f.make(4, 4);
    DirectDrawSurface* dst = f.make(8, 8);
    fill_numbered(src);

    // Rectangles are left, top, right, bottom with the last two exclusive, so both of these are
    // two by two and nothing is stretched.
    RECT to{1, 2, 3, 4};
    RECT from{2, 1, 4, 3};
    ASSERT_EQ(dst->Blt(&to, src, &from, DDBLT_WAIT), DD_OK);
    // Source pixel (2, 1) holds 1 * 256 + 2 = 0x0102 and lands on the target's corner (1, 2).
    EXPECT_EQ(pixel32(dst, 1, 2), 0x0102u);
    EXPECT_EQ(pixel32(dst, 2, 3), 0x0203u);
    EXPECT_EQ(pixel32(dst, 0, 0), 0u);

    // Doubled: every source pixel covers two by two.
    RECT big{0, 0, 8, 8};
    ASSERT_EQ(dst->Blt(&big, src, nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(pixel32(dst, 0, 0), 0x0000u);
    EXPECT_EQ(pixel32(dst, 1, 1), 0x0000u);
    // Halving (7, 6) gives source pixel (3, 3), which holds 0x0303; in the same way (5, 2) comes
    // from (2, 1).
    EXPECT_EQ(pixel32(dst, 7, 6), 0x0303u);
    EXPECT_EQ(pixel32(dst, 5, 2), 0x0102u);

    // The key skips matching source pixels only when asked for.
    DDCOLORKEY key{0x0101, 0x0101};
    src->SetColorKey(DDCKEY_SRCBLT, &key);
    RECT zero_box{0, 0, 4, 4};
    RECT cleared{0, 0, 4, 4};
    DirectDrawSurface* black = f.make(4, 4);
    // The black surface was never painted, so copying it sets the box to zero and a skipped pixel
    // can be told from a copied one.
    dst->Blt(&cleared, black, nullptr, DDBLT_WAIT);
    ASSERT_EQ(dst->Blt(&zero_box, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC), DD_OK);
    EXPECT_EQ(pixel32(dst, 1, 1), 0u) << "keyed pixel left alone";
    EXPECT_EQ(pixel32(dst, 2, 1), 0x0102u);
    // The key is still set on the source, but without DDBLT_KEYSRC it has no effect and the pixel
    // is copied.
    ASSERT_EQ(dst->Blt(&zero_box, src, nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(pixel32(dst, 1, 1), 0x0101u);

    black->Release();
    src->Release();
    dst->Release();
}

TEST(DDSurface, BltRefusesBadRectanglesUnlessClipped) {
    DirectDrawFixture f;
    DirectDrawSurface* src = f.make(4, 4);
    DirectDrawSurface* dst = f.make(4, 4);
    fill_numbered(src);
    // On four by four surfaces this runs two pixels past the right and bottom edges, the next has
    // no width, and the third is one column too wide for the source.
    RECT outside{2, 2, 6, 6};
    RECT empty{1, 1, 1, 3};
    RECT beyond_source{0, 0, 5, 4};
    EXPECT_EQ(dst->Blt(&outside, src, nullptr, DDBLT_WAIT), DDERR_INVALIDRECT);
    EXPECT_EQ(dst->Blt(&empty, src, nullptr, DDBLT_WAIT), DDERR_INVALIDRECT);
    EXPECT_EQ(dst->Blt(nullptr, src, &beyond_source, DDBLT_WAIT), DDERR_INVALIDRECT);

    DirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(f.dd->CreateClipper(0, &clipper), DD_OK);
    dst->SetClipper(clipper);
    // Drops the test's own reference at once; the Blt below must still be clipped through the
    // surface.
    clipper->Release();
    // Clipping cuts the rectangle off without rescaling: target (2, 2) still shows source (0, 0),
    // and (3, 3) shows source (1, 1), which is 0x0101.
    ASSERT_EQ(dst->Blt(&outside, src, nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(pixel32(dst, 2, 2), 0u);
    EXPECT_EQ(pixel32(dst, 3, 3), 0x0101u);

    // A second desktop mode sits on top of the first while both fixtures live, which yields a
    // 16-bit surface beside the 32-bit ones. Blt does not convert between formats but refuses the
    // pair.
    DirectDrawFixture other(PixelFormat::RGB565);
    DirectDrawSurface* narrow = other.make(4, 4);
    EXPECT_EQ(dst->Blt(nullptr, narrow, nullptr, DDBLT_WAIT), DDERR_INVALIDPIXELFORMAT);
    narrow->Release();
    src->Release();
    dst->Release();
}

TEST(DDSurface, PrimaryPresentsIntoTheWindowOnBltAndFlip) {
    DirectDrawFixture f(PixelFormat::RGB565);
    Window window("test", 6, 4, true);
    ASSERT_TRUE(window.headless());
    // Exclusive mode has to come first, since SetDisplayMode fails with DDERR_NOEXCLUSIVEMODE
    // without it. The flip chain is made last because it takes its size and format from the
    // display mode.
    ASSERT_EQ(f.dd->SetCooperativeLevel(&window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(f.dd->SetDisplayMode(6, 4, 16), DD_OK);

    DirectDrawSurface* primary = nullptr;
    DirectDrawSurface* back = nullptr;
    ASSERT_NO_FATAL_FAILURE(f.make_flip_chain(primary, back));
    EXPECT_EQ(primary->width(), 6);
    EXPECT_EQ(back->format(), PixelFormat::RGB565);

    DDSURFACEDESC locked;
    ASSERT_EQ(back->Lock(nullptr, &locked, DDLOCK_WAIT), DD_OK);
    // Paints the second pixel of the top row; the other pixels stay zero.
    static_cast<uint16_t*>(locked.lpSurface)[1] = 0xFFFF;
    back->Unlock(nullptr);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(window.presented_frames(), 1u);
    ASSERT_EQ(window.last_frame_width(), 6);
    // The 16-bit frame is kept as 32-bit words with the top byte set, so 0xFFFF becomes 0xFFFFFFFF
    // and zero becomes 0xFF000000.
    EXPECT_EQ(window.last_frame()[1], 0xFFFFFFFFu);
    EXPECT_EQ(window.last_frame()[0], 0xFF000000u);

    DirectDrawSurface* plain = f.make(6, 4);
    // Drawing onto the primary presents at once, with no Flip, and the unpainted surface
    // overwrites the white pixel.
    ASSERT_EQ(primary->Blt(nullptr, plain, nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(window.presented_frames(), 2u);
    EXPECT_EQ(window.last_frame()[1], 0xFF000000u);

    plain->Release();
    back->Release();
    primary->Release();
}

// A headless window keeps each presented frame as XRGB words; every format,
// the display's own fast one included, gives what the per-pixel conversion gives,
// and the frame is the one presented even after its buffer is drawn on again.
TEST(DDSurface, KeptFramesMatchThePerPixelConversionInEveryFormat) {
    constexpr int width = 37, height = 5;
    for (PixelFormat format : {PixelFormat::XRGB8888, PixelFormat::RGB888, PixelFormat::RGB565, PixelFormat::XRGB1555}) {
        const int bpp = bytes_per_pixel(format);
        // At three bytes per pixel this is 37 * 3 + 12 = 123 bytes, so rows do not even start on
        // four-byte boundaries.
        const int pitch = width * bpp + 12; // rows padded, as surfaces' may be
        std::vector<uint8_t> pixels(size_t(pitch) * height);
        // A fixed seed gives the same varied bytes, padding included, on every run.
        uint32_t state = 7;
        for (uint8_t& byte : pixels) {
            state = state * 214013u + 2531011u;
            byte = uint8_t(state >> 16);
        }
        Window window("test", width, height, true);
        window.present(pixels.data(), pitch, format, width, height);
        // The expected values come from this copy. The original buffer is then overwritten, so a
        // window that still read from it would show 0x5A bytes and fail.
        const std::vector<uint8_t> presented = pixels;
        std::fill(pixels.begin(), pixels.end(), uint8_t(0x5A));
        ASSERT_EQ(window.last_frame_width(), width);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(window.last_frame()[size_t(y) * width + size_t(x)],
                          to_xrgb8888(format, presented.data() + ptrdiff_t(y) * pitch + x * bpp))
                    << int(format) << " at " << x << ", " << y;
    }
}

// Headless, the window holds a primary surface's frame in the surface's own bytes; whatever then
// changes those bytes without presenting (a lock, the next flip's drawing, the surface's release, a
// move to another window) leaves the window's last frame as it was presented.
TEST(DDSurface, PresentedFramesOutliveChangesOfThePrimaryBytes) {
    DirectDrawFixture f;
    Window window("test", 2, 1, true);
    Window other("other", 2, 1, true);
    ASSERT_EQ(f.dd->SetCooperativeLevel(&window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(f.dd->SetDisplayMode(2, 1, 32), DD_OK);
    DirectDrawSurface* primary = nullptr;
    DirectDrawSurface* back = nullptr;
    ASSERT_NO_FATAL_FAILURE(f.make_flip_chain(primary, back));
    DirectDrawSurface* plain = f.make(2, 1);
    // Writes two pixels through a lock and presents nothing, even when the surface is the primary.
    const auto paint = [](DirectDrawSurface* s, uint32_t left, uint32_t right) {
        DDSURFACEDESC locked;
        ASSERT_EQ(s->Lock(nullptr, &locked, DDLOCK_WAIT), DD_OK);
        row32(locked, 0)[0] = left;
        row32(locked, 0)[1] = right;
        s->Unlock(nullptr);
    };
    const auto shown = [](const Window& w) { return std::vector<uint32_t>(w.last_frame()); };

    // Each check is the window's first look at its frame since the change.
    paint(plain, 0x112233, 0x445566);
    ASSERT_EQ(primary->Blt(nullptr, plain, nullptr, DDBLT_WAIT), DD_OK);
    const std::vector<uint32_t> first{0xFF112233, 0xFF445566};
    paint(primary, 0x777777, 0x888888); // drawn straight onto the screen, not presented
    EXPECT_EQ(shown(window), first);

    paint(back, 0x010203, 0x040506);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    paint(back, 0x999999, 0xAAAAAA); // the bytes shown before the flip
    EXPECT_EQ(shown(window), (std::vector<uint32_t>{0xFF010203, 0xFF040506}));

    paint(back, 0x0A0B0C, 0x0D0E0F);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    ASSERT_EQ(f.dd->SetCooperativeLevel(&other, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    // The primary now presents to the other window, so the first one must keep the frame of the
    // last flip.
    ASSERT_EQ(primary->Blt(nullptr, plain, nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(shown(window), (std::vector<uint32_t>{0xFF0A0B0C, 0xFF0D0E0F}));
    // One Blt and two Flips reached this window; the Blt after the switch is not counted here.
    EXPECT_EQ(window.presented_frames(), 3u);

    plain->Release();
    back->Release();
    primary->Release();
    // All surfaces are gone by now, so the frame has to live in the window itself.
    EXPECT_EQ(shown(other), first);
}

TEST(DDSurface, DisplayModeAndFaultsReportTheirCodes) {
    DirectDrawFixture f;
    // No window has been given exclusive level yet, so the mode change is refused whatever the
    // mode.
    EXPECT_EQ(f.dd->SetDisplayMode(800, 600, 32), DDERR_NOEXCLUSIVEMODE);
    Window window("test", 8, 8, true);
    ASSERT_EQ(f.dd->SetCooperativeLevel(&window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(f.dd->SetDisplayMode(800, 600, 8), DDERR_INVALIDMODE);
    {
        // The fault applies only while this object lives, and makes a mode fail that is otherwise
        // valid.
        ScopedDirectDrawFaults faults(DirectDrawFaults{.display_mode = true});
        EXPECT_EQ(f.dd->SetDisplayMode(800, 600, 32), DDERR_INVALIDMODE);
    }
    {
        // The count starts at one within this scope: the first creation succeeds and the second
        // fails.
        ScopedDirectDrawFaults faults(DirectDrawFaults{.failing_surface_creation = 2});
        DirectDrawSurface* first = f.make(2, 2);
        DDSURFACEDESC desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = desc.dwHeight = 2;
        // Starts non-null so the check proves that a failed creation writes null to the output.
        DirectDrawSurface* second = first;
        EXPECT_EQ(f.dd->CreateSurface(&desc, &second), DDERR_OUTOFMEMORY);
        EXPECT_EQ(second, nullptr);
        first->Release();
    }
    uint32_t hz = 0;
    EXPECT_EQ(f.dd->GetMonitorFrequency(&hz), DD_OK);
    // The rate comes from the desktop mode that the fixture installed.
    EXPECT_EQ(hz, 60u);
    EXPECT_STREQ(dd_result_name(DDERR_INVALIDPIXELFORMAT), "DDERR_INVALIDPIXELFORMAT");
    // A code without a name is given as its eight hexadecimal digits.
    EXPECT_STREQ(dd_result_name(0x12345678), "12345678");
}
