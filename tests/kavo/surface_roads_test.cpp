// The surface image's drawing entries: which road each call takes (Direct3D,
// DirectDraw's blitter, the surface loops, the memory image's drawing), what
// each road leaves in the surface and the memory copies.
#include "display_fixture.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kavo/app/d3d_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/rasterizer/triangle_draw_table.h"
#include "platform/video/direct_draw_surface.h"

using namespace Kavo;
using namespace KavoTest;
using platform::PixelFormat;

namespace {

// Records the Direct3D calls that reach it.
struct RecordingD3D : D3DInterface {
    using D3DInterface::D3DInterface;
    // Fields that an override does not pass on keep these defaults, so a null source or a false
    // linear can also mean that the entry did not report it.
    struct Call {
        std::string name;
        Image* source = nullptr;
        float x = 0, y = 0;
        Rect srcRect;
        bool linear = false;
    };
    std::vector<Call> calls;

    // The overrides only record and never call the base class. A call that arrives here therefore
    // leaves the surface's pixels as they were, which the pixel checks in 3D mode depend on.
    void record(std::string name, Image* source = nullptr, float x = 0, float y = 0, Rect srcRect = Rect(),
                bool linear = false) {
        calls.push_back(Call{std::move(name), source, x, y, srcRect, linear});
    }

    void FillRect(const Rect&, const Color&, int) override { record("FillRect"); }
    void FillPoly(const Point*, int, const Rect&, const Color&, int, int, int) override { record("FillPoly"); }
    void Blt(Image* src, float x, float y, const Rect& srcRect, const Color&, int, bool linear) override {
        record("Blt", src, x, y, srcRect, linear);
    }
    void BltMirror(Image* src, float x, float y, const Rect& srcRect, const Color&, int, bool) override {
        record("BltMirror", src, x, y, srcRect);
    }
    void BltClipF(Image* src, float x, float y, const Rect& srcRect, const Rect&, const Color&, int) override {
        record("BltClipF", src, x, y, srcRect);
    }
    void BltTransformed(Image* src, const Rect&, const Color&, int, const Rect& srcRect, const Matrix3&, bool, float x,
                        float y, bool) override {
        record("BltTransformed", src, x, y, srcRect);
    }
    void DrawTrianglesTex(const TriVertex (*)[3], int, const Color&, int, Image* src, float, float, bool) override {
        record("DrawTrianglesTex", src);
    }
};

// Counts which surface loop a call reaches.
struct CountingImage : DDImage {
    using DDImage::DDImage;
    // Names are kept in call order. Each override forwards to DDImage, so the pixels are still
    // drawn and can be checked too. The multiply loops are not overridden, so a multiply blit
    // leaves this list empty even when it draws.
    std::vector<std::string> loops;
    void NormalFillRect(const Rect& r, const Color& c) override {
        loops.push_back("NormalFillRect");
        DDImage::NormalFillRect(r, c);
    }
    void AdditiveFillRect(const Rect& r, const Color& c) override {
        loops.push_back("AdditiveFillRect");
        DDImage::AdditiveFillRect(r, c);
    }
    void NormalBlt(Image* s, int x, int y, const Rect& r, const Color& c) override {
        loops.push_back("NormalBlt");
        DDImage::NormalBlt(s, x, y, r, c);
    }
    void AdditiveBlt(Image* s, int x, int y, const Rect& r, const Color& c) override {
        loops.push_back("AdditiveBlt");
        DDImage::AdditiveBlt(s, x, y, r, c);
    }
    void NormalMirrorBlt(Image* s, int x, int y, const Rect& r, const Color& c) override {
        loops.push_back("NormalMirrorBlt");
        DDImage::NormalMirrorBlt(s, x, y, r, c);
    }
    void AdditiveMirrorBlt(Image* s, int x, int y, const Rect& r, const Color& c) override {
        loops.push_back("AdditiveMirrorBlt");
        DDImage::AdditiveMirrorBlt(s, x, y, r, c);
    }
};

// Presents its surface as a 16-bit 4-4-4 layout over a buffer of its own: a layout that the
// triangle rasterizer has no format code for.
struct UnknownLayoutImage : DDImage {
    using DDImage::DDImage;
    // Starts zeroed at the first lock and keeps its contents over later locks, as long as the
    // image size stays the same. Tests copy it before a draw and compare it afterwards.
    std::vector<uint16_t> pixels;
    // Only the outermost lock fills in the description; nested locks just raise the count. The
    // base class is not called, so the real surface stays unlocked and writes under the lock land
    // in the buffer. Rows have no padding: the pitch is two bytes per pixel.
    bool LockSurface() override {
        if (mLockCount == 0) {
            pixels.resize(size_t(mWidth) * size_t(mHeight));
            mLockedSurfaceDesc = platform::DDSURFACEDESC{};
            mLockedSurfaceDesc.dwWidth = uint32_t(mWidth);
            mLockedSurfaceDesc.dwHeight = uint32_t(mHeight);
            mLockedSurfaceDesc.lPitch = mWidth * 2;
            mLockedSurfaceDesc.lpSurface = pixels.data();
            mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount = 16;
            mLockedSurfaceDesc.ddpfPixelFormat.dwRBitMask = 0x0F00;
            mLockedSurfaceDesc.ddpfPixelFormat.dwGBitMask = 0x00F0;
            mLockedSurfaceDesc.ddpfPixelFormat.dwBBitMask = 0x000F;
        }
        ++mLockCount;
        return true;
    }
    bool UnlockSurface() override {
        --mLockCount;
        return true;
    }
};

struct SurfaceRoadsTest : ::testing::Test {
    // emplace destroys the display of an earlier call, so images built on that display have to be
    // gone before Open runs again. A failed ASSERT here returns from Open only; the calling test
    // goes on.
    void Open(PixelFormat format) {
        mFixture.emplace(Desktop(format));
        ASSERT_EQ(mFixture->Open(), DDInterface::RESULT_OK);
    }
    DDInterface& Display() { return mFixture->Display(); }

    // The height is the pixel count divided by the width, so the width must be nonzero and divide
    // the count, or the last partial row is left out. T needs a constructor that takes the
    // display.
    template <typename T = DDImage>
    std::unique_ptr<T> Image(const std::vector<uint32_t>& bits, int width) {
        auto image = std::make_unique<T>(&Display());
        image->SetBits(bits.data(), width, int(bits.size()) / width);
        return image;
    }
    // The display in 3D mode with a recording Direct3D device.
    RecordingD3D& Enter3D() {
        auto d3d = std::make_unique<RecordingD3D>(&Display());
        // The reference is taken before the pointer is moved away. The display owns the device
        // from then on, so the recorder may be used only while the display still holds it.
        RecordingD3D& recorder = *d3d;
        Display().SetD3DInterface(std::move(d3d));
        Display().Set3D(true);
        return recorder;
    }

    // Empty until Open, because each test picks its desktop format first. Display() must not be
    // called before that.
    std::optional<DisplayFixture> mFixture;
};

// Any colour other than plain white counts as a tint and rules out the plain copy roads.
const Color kTint(255, 128, 0, 200);

} // namespace

TEST_F(SurfaceRoadsTest, EntriesOnThe3DDrawSurfaceGoToDirect3D) {
    Open(PixelFormat::XRGB8888);
    RecordingD3D& d3d = Enter3D();
    DDImage& screen = *Display().GetScreenImage();
    ASSERT_TRUE(DDImage::Check3D(&screen));
    auto sprite = Image({0xFFFFFFFF, 0xFF000000, 0x80FFFFFF, 0xFF00FF00}, 2);
    const Point points[3] = {{0, 0}, {5, 0}, {0, 5}};
    // All zero: the recorder draws nothing, so only the choice of road matters here and not the
    // geometry.
    const TriVertex triangle[1][3] = {};
    Matrix3 matrix;

    struct Case {
        const char* what;
        std::function<void()> draw;
        std::string call; // empty: nothing reaches Direct3D
    };
    const Case cases[] = {
        {"fill", [&] { screen.FillRect(Rect(1, 1, 4, 4), kTint, 0); }, "FillRect"},
        {"polygon", [&] { EXPECT_TRUE(screen.PolyFill(points, 3, Rect(0, 0, 800, 600), kTint, 0, 0, 0, 0)); },
         "FillPoly"},
        {"tinted blit", [&] { screen.Blt(sprite.get(), 10, 20, Rect(0, 0, 2, 2), kTint, 0); }, "Blt"},
        {"mirrored blit", [&] { screen.BltMirror(sprite.get(), 3, 4, Rect(0, 0, 2, 2), Color::White, 0); },
         "BltMirror"},
        {"float blit inside the clip",
         [&] { screen.BltF(sprite.get(), 5.5f, 6.0f, Rect(0, 0, 2, 2), Rect(0, 0, 100, 100), Color::White, 0); },
         "Blt"},
        {"float blit across the clip edge",
         [&] { screen.BltF(sprite.get(), 99.5f, 6.0f, Rect(0, 0, 2, 2), Rect(0, 0, 100, 100), Color::White, 0); },
         "BltClipF"},
        {"float blit outside the clip",
         [&] { screen.BltF(sprite.get(), 200.0f, 6.0f, Rect(0, 0, 2, 2), Rect(0, 0, 100, 100), Color::White, 0); }, ""},
        {"matrix blit",
         [&] {
             screen.BltMatrix(sprite.get(), 50, 50, matrix, Rect(0, 0, 800, 600), Color::White, 0, Rect(0, 0, 2, 2),
                              true);
         },
         "BltTransformed"},
        {"triangles",
         [&] { screen.BltTrianglesTex(sprite.get(), triangle, 1, Rect(0, 0, 800, 600), Color::White, 0, 0, 0, false); },
         "DrawTrianglesTex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that exactly one call proves the entry neither went elsewhere
        // nor drew twice.
        d3d.calls.clear();
        c.draw();
        if (c.call.empty()) {
            EXPECT_TRUE(d3d.calls.empty());
        } else {
            ASSERT_EQ(d3d.calls.size(), 1u);
            EXPECT_EQ(d3d.calls[0].name, c.call);
        }
    }

    // The blit is cut to the image first; the float blit inside the clip is filtered.
    d3d.calls.clear();
    // The 2 by 2 sprite at (799, -1) overlaps the 800 pixel wide image in one pixel. Losing the
    // top row moves the target down to y = 0 and the source to its second row; losing the right
    // column leaves width 1, hence Rect(0, 1, 1, 1).
    screen.Blt(sprite.get(), 799, -1, Rect(0, 0, 2, 2), kTint, 0);
    ASSERT_EQ(d3d.calls.size(), 1u);
    EXPECT_EQ(d3d.calls[0].x, 799.0f);
    EXPECT_EQ(d3d.calls[0].y, 0.0f);
    EXPECT_EQ(d3d.calls[0].srcRect, Rect(0, 1, 1, 1));
    d3d.calls.clear();
    screen.BltF(sprite.get(), 5.5f, 6.0f, Rect(0, 0, 2, 2), Rect(0, 0, 100, 100), Color::White, 0);
    EXPECT_TRUE(d3d.calls.at(0).linear);

    // Elsewhere the polygon is left to the caller.
    auto plain = Image({0xFFFFFFFF}, 1);
    // False tells the caller that nothing was drawn and that it has to fill the polygon by other
    // means.
    EXPECT_FALSE(plain->PolyFill(points, 3, Rect(0, 0, 1, 1), kTint, 0, 0, 0, 0));
}

TEST_F(SurfaceRoadsTest, PlainCopiesOnThe3DDrawSurfaceUseTheDirectDrawBlitter) {
    Open(PixelFormat::XRGB8888);
    RecordingD3D& d3d = Enter3D();
    DDImage& screen = *Display().GetScreenImage();
    // A keyed source: the transparent pixel is left out by the blitter.
    auto sprite = Image({0xFF102030, 0x00000000, 0xFF405060, 0xFF708090}, 2);
    // The source gets its surface up front, since the blitter copies from surface to surface.
    ASSERT_TRUE(sprite->GenerateDDSurface());
    screen.FillRect(Rect(0, 0, 800, 600), Color::White, 0); // reaches the recorder only
    // A lock taken before 3D began lets go around the blit and is taken again.
    Display().Set3D(false);
    // The lock is taken with 3D mode off and the blit then runs with it on, so the blit meets a
    // lock it did not take itself. The count must come back as 1, or the caller's own unlock would
    // no longer balance.
    ASSERT_TRUE(screen.LockSurface());
    Display().Set3D(true);
    screen.Blt(sprite.get(), 10, 20, Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(screen.GetLockCount(), 1);
    EXPECT_TRUE(screen.GetSurface()->locked());
    Display().Set3D(false);
    screen.UnlockSurface();
    // A re-lock that fails keeps the count and leaves no stale description to loops under the lock.
    ASSERT_TRUE(screen.LockSurface());
    Display().Set3D(true);
    // The lock that fails is the one after the blit, so the pixels are already on the surface. The
    // count stays 1 although the surface is unlocked, and the caller's UnlockSurface still brings
    // it to 0. The null pixel pointer is how code under the lock can tell that there is nothing to
    // write to.
    screen.GetSurface()->fail_next_locks(1);
    screen.Blt(sprite.get(), 30, 20, Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(screen.GetLockCount(), 1);
    EXPECT_FALSE(screen.GetSurface()->locked());
    EXPECT_EQ(screen.GetLockedSurfaceDesc().lpSurface, nullptr);
    Display().Set3D(false);
    screen.UnlockSurface();
    EXPECT_EQ(screen.GetLockCount(), 0);
    Display().Set3D(true);
    EXPECT_EQ(d3d.calls.size(), 1u) << "only the fill";
    EXPECT_TRUE(sprite->mDrawn);

    Display().Set3D(false); // read the draw surface back
    const uint32_t* bits = screen.GetBits();
    // Pixels are indexed as y * 800 + x, the screen being 800 wide.
    EXPECT_EQ(bits[20 * 800 + 10], 0xFF102030u);
    // The background is still black here, because the white fill before the blits was only
    // recorded and never reached the surface.
    EXPECT_EQ(bits[20 * 800 + 11], 0xFF000000u) << "the keyed pixel is not drawn";
    EXPECT_EQ(bits[21 * 800 + 11], 0xFF708090u);
    EXPECT_EQ(bits[20 * 800 + 30], 0xFF102030u) << "blitted before the re-lock failed";
    Display().Set3D(true);

    // With a transform in progress, a tint or partial alpha, Direct3D draws.
    d3d.calls.clear();
    d3d.mTransformStack.push_back(Matrix3());
    screen.Blt(sprite.get(), 10, 20, Rect(0, 0, 2, 2), Color::White, 0);
    // Emptied again so that the next blits reach Direct3D for their own reasons. The four recorded
    // calls stand for one cause each: the transform, the tint, draw mode 1 and the
    // half-transparent source pixel.
    d3d.mTransformStack.clear();
    screen.Blt(sprite.get(), 10, 20, Rect(0, 0, 2, 2), kTint, 0);
    screen.Blt(sprite.get(), 10, 20, Rect(0, 0, 2, 2), Color::White, 1);
    auto partial = Image({0x80FFFFFF}, 1);
    screen.Blt(partial.get(), 10, 20, Rect(0, 0, 1, 1), Color::White, 0);
    EXPECT_EQ(d3d.calls.size(), 4u);
}

TEST_F(SurfaceRoadsTest, In3DModeOnlyTheCursorAreasDrawWithSurfaceLoops) {
    Open(PixelFormat::XRGB8888);
    RecordingD3D& d3d = Enter3D();
    auto sprite = Image({0xFFFFFFFF}, 1);
    auto image = Image<CountingImage>({0xFF000000, 0xFF000000}, 2);
    // The image has a surface, yet it is not the 3D draw surface. In this mode that sends both
    // calls to the memory bits: no loop is counted and the pixels are full white.
    ASSERT_TRUE(image->GenerateDDSurface());
    image->FillRect(Rect(0, 0, 1, 1), Color::White, 0);
    image->Blt(sprite.get(), 1, 0, Rect(0, 0, 1, 1), Color::White, 0);
    EXPECT_TRUE(image->loops.empty());
    EXPECT_EQ(image->GetBits()[0], 0xFFFFFFFFu) << "drawn on the bits";
    EXPECT_EQ(image->GetBits()[1], 0xFFFFFFFFu);

    auto cursorArea = std::make_unique<CountingImage>(&Display());
    cursorArea->SetBits(std::vector<uint32_t>(4, 0xFF000000).data(), 2, 2);
    // Ownership passes to the display on the next line, which also makes this image a cursor area;
    // the reference keeps it reachable for the checks.
    CountingImage& cursor = *cursorArea;
    Display().SetOldCursorAreaImage(std::move(cursorArea));
    cursor.Blt(sprite.get(), 1, 1, Rect(0, 0, 1, 1), Color::White, 0);
    cursor.FillRect(Rect(0, 0, 1, 1), Color::White, 0);
    EXPECT_EQ(cursor.loops, std::vector<std::string>{"NormalBlt"}) << "fills take the memory road still";
    EXPECT_TRUE(d3d.calls.empty());
}

TEST_F(SurfaceRoadsTest, FillAndBlitRoadsByModeAndImageAlpha) {
    Open(PixelFormat::RGB565);
    auto white = Image({0xFFFFFFFF}, 1);
    // An empty loops list has two meanings that bitsKept tells apart: with true the draw went to
    // the memory bits, with false it took the surface road and the counted loops had no part in
    // it.
    struct Case {
        const char* what;
        bool transparentImage;
        bool blit;
        int mode;
        std::vector<std::string> loops;
        bool bitsKept;
        uint32_t pixel; // read back at (0, 0)
    };
    const Case cases[] = {
        {"normal fill", false, false, 0, {"NormalFillRect"}, false, 0xFFF8FCF8},
        {"additive fill", false, false, 1, {"AdditiveFillRect"}, false, 0xFFF8FCF8},
        {"multiply fill draws nothing, drops the bits", false, false, 2, {}, false, 0xFF000000},
        {"normal blit", false, true, 0, {"NormalBlt"}, false, 0xFFF8FCF8},
        {"additive blit", false, true, 1, {"AdditiveBlt"}, false, 0xFFF8FCF8},
        {"multiply blit", false, true, 2, {}, false, 0xFF000000},
        {"fill on an image with transparency", true, false, 0, {}, true, 0xFFFFFFFF},
        {"blit onto an image with transparency", true, true, 0, {}, true, 0xFFFEFEFE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second pixel alone decides whether the image has transparency. The draws touch only
        // the first, so the image keeps its kind during the case.
        auto image = Image<CountingImage>({0xFF000000, c.transparentImage ? 0x00000000u : 0xFF000000u}, 2);
        ASSERT_TRUE(image->GenerateDDSurface());
        if (c.blit)
            image->Blt(white.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, c.mode);
        else
            image->FillRect(Rect(0, 0, 1, 1), Color::White, c.mode);
        EXPECT_EQ(image->loops, c.loops);
        // Has to be checked before GetBits, which reads the surface back and so creates the memory
        // copy again.
        EXPECT_EQ(bool(image->HasBits()), c.bitsKept);
        // The memory road changes the bits, which makes the surface stale.
        EXPECT_EQ(image->HasSurface(), !c.bitsKept);
        // The value shows the road as well. A surface pixel went through 5-6-5, so white reads
        // back as 0xF8, 0xFC, 0xF8; the memory blend's 0xFE in each channel could not have come
        // out of that layout.
        EXPECT_EQ(image->GetBits()[0], c.pixel);
    }
    // A multiply blit of white over white keeps (30, 62, 30) of 5-6-5.
    auto lit = Image({0xFFFFFFFF}, 1);
    ASSERT_TRUE(lit->GenerateDDSurface());
    // The target is white because multiplying onto black, as in the table above, gives black
    // whatever the source is. The kept values widen to 30 << 3 = 0xF0 and 62 << 2 = 0xF8.
    lit->Blt(white.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 2);
    EXPECT_EQ(lit->GetBits()[0], 0xFFF0F8F0u);
}

TEST_F(SurfaceRoadsTest, BlitsAreCutToTheImage) {
    Open(PixelFormat::XRGB8888);
    auto row = Image({0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}, 4);
    auto image = Image({0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}, 4);
    // x = 4 is the first column past the right edge, and the next call's y = -1 puts the one-row
    // source wholly above the image.
    image->Blt(row.get(), 4, 0, Rect(0, 0, 4, 1), Color::White, 0);
    image->Blt(row.get(), 0, -1, Rect(0, 0, 4, 1), Color::White, 0);
    EXPECT_FALSE(row->mDrawn) << "entirely outside: nothing, not even the drawn flag";
    // Two source columns are lost on the left, so source pixels 2 and 3 land on columns 0 and 1
    // and column 2 stays black.
    image->Blt(row.get(), -2, 0, Rect(0, 0, 4, 1), Color::White, 0);
    EXPECT_TRUE(row->mDrawn);
    const uint32_t* bits = image->GetBits();
    EXPECT_EQ(bits[0], 0xFF000003u);
    EXPECT_EQ(bits[1], 0xFF000004u);
    EXPECT_EQ(bits[2], 0xFF000000u);
}

TEST_F(SurfaceRoadsTest, MirroredBlitsDrawOnTheSurfaceEvenWithTransparency) {
    Open(PixelFormat::XRGB8888);
    auto row = Image({0xFF000001, 0xFF000002, 0x00000000}, 3);
    auto image = Image<CountingImage>({0x00000000, 0xFF000000, 0xFF000000}, 3);
    // The first target pixel is transparent. A plain blit onto such an image goes to the memory
    // bits, but the mirrored one uses the surface and drops the bits.
    image->BltMirror(row.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
    EXPECT_EQ(image->loops, std::vector<std::string>{"NormalMirrorBlt"});
    EXPECT_FALSE(image->HasBits());
    const uint32_t* bits = image->GetBits();
    // Mirrored, the row reads transparent, 2, 1, so the two opaque pixels end up in columns 1 and
    // 2.
    EXPECT_EQ(bits[1], 0xFF000002u);
    EXPECT_EQ(bits[2], 0xFF000001u);
    image->BltMirror(row.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, 1);
    image->BltMirror(row.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, 2);
    // Still the additive loop after the mode 2 call, so that call reached none of the counted
    // loops.
    EXPECT_EQ(image->loops.back(), "AdditiveMirrorBlt");
    EXPECT_FALSE(image->HasBits()) << "the multiply mode draws nothing and still drops the bits";

    // An image with partial alpha has no surface: the mirrored blit draws nothing (the memory image
    // has none) and loses nothing.
    auto partial = Image<CountingImage>({0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF}, 3);
    for (const int mode : {0, 1}) {
        partial->BltMirror(row.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, mode);
        EXPECT_TRUE(partial->loops.empty());
        EXPECT_EQ(partial->GetSurface(), nullptr);
        // Asserted before the pixels are read, so the values below come from the original bits and
        // not from a copy made again by GetBits.
        ASSERT_TRUE(partial->HasBits());
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(partial->GetBits()[x], 0x80FFFFFFu) << "mode " << mode << " pixel " << x;
    }
}

TEST_F(SurfaceRoadsTest, NormalBlitRoads) {
    Open(PixelFormat::RGB565);
    auto black = [&] {
        auto image = Image({0xFF000000, 0xFF000000, 0xFF000000}, 3);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a lambda that returns an image. The same holds for greyImage below.
        EXPECT_TRUE(image->GenerateDDSurface());
        return image;
    };
    // Volatile road: white blended from its bits, (30, 61, 30); the copy road gives white.
    auto white = Image({0xFFFFFFFF}, 1);
    auto dest = black();
    dest->Blt(white.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
    auto changing = Image({0xFFFFFFFF}, 1);
    changing->SetVolatile(true);
    // Drawn next to the first blit, so one read-back compares the two roads: 31, 63, 31 from the
    // copy and one or two steps less from the blend, 61 << 2 = 0xF4 in green.
    dest->Blt(changing.get(), 1, 0, Rect(0, 0, 1, 1), Color::White, 0);
    EXPECT_FALSE(changing->HasNativeAlphaData()) << "the volatile road prepares nothing";
    const uint32_t* bits = dest->GetBits();
    EXPECT_EQ(bits[0], 0xFFF8FCF8u);
    EXPECT_EQ(bits[1], 0xFFF0F4F0u);

    // A keyed surface source: the DirectDraw road leaves the key out; from video memory into system
    // memory the copy road draws the read-back key colour.
    auto keyed = Image({0xFFFFFFFF, 0x00000000}, 2);
    ASSERT_TRUE(keyed->GenerateDDSurface());
    // Without its bits the source exists only as a surface, which carries transparency as a key
    // colour and no longer as alpha.
    keyed->PurgeBits();
    ASSERT_FALSE(keyed->HasBits());
    auto greyImage = [&] {
        // Grey 0x80 survives 5-6-5 unchanged (16 << 3 and 32 << 2 are both 0x80), so an untouched
        // pixel compares equal to the value set here.
        auto image = Image({0xFF808080, 0xFF808080}, 2);
        EXPECT_TRUE(image->GenerateDDSurface());
        return image;
    };
    auto viaBlitter = greyImage();
    viaBlitter->Blt(keyed.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    EXPECT_EQ(viaBlitter->GetBits()[1], 0xFF808080u);
    auto keyedInVideo = Image({0xFFFFFFFF, 0x00000000}, 2);
    // Set before the surface is made, so that the surface is created in video memory. Apart from
    // this the source is the same as keyed, and the different second pixel comes from the road
    // alone.
    keyedInVideo->SetVideoMemory(true);
    ASSERT_TRUE(keyedInVideo->GenerateDDSurface());
    keyedInVideo->PurgeBits();
    auto viaCopy = greyImage();
    viaCopy->Blt(keyedInVideo.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    EXPECT_EQ(viaCopy->GetBits()[1], 0xFF000000u) << "the key, 0";
    EXPECT_EQ(viaCopy->GetBits()[0], 0xFFF8FCF8u);

    // Copy road from a memory source with transparency: its transparent pixels are skipped.
    auto holes = Image({0xFFFFFFFF, 0x00FFFFFF}, 2);
    auto grey = greyImage();
    // The skipped pixel has white colour under alpha 0. Grey in the result shows that alpha
    // decides, since a copied colour would be white.
    grey->Blt(holes.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    EXPECT_EQ(grey->GetBits()[1], 0xFF808080u);

    // Run-length road for partial alpha and tints.
    auto half = Image({0x80FFFFFF}, 1);
    auto target = black();
    target->Blt(half.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
    // White at alpha 0x80 is premultiplied to 16, 32, 16 in 5-6-5 and added to black, which widens
    // to 0x80 in each channel.
    EXPECT_EQ(target->GetBits()[0], 0xFF808080u) << "0x8410";
}

TEST_F(SurfaceRoadsTest, CoverageSpans) {
    Open(PixelFormat::RGB565);
    // 10 pixels of 16 bits: rows are padded to 64 bytes.
    auto image = Image(std::vector<uint32_t>(30, 0xFF000000), 10);
    ASSERT_TRUE(image->GenerateDDSurface());
    // Ten pixels take 20 bytes, so the padding must be there for this test to mean anything: a
    // loop that stepped by width and not by pitch would put the second and third rows in the wrong
    // place.
    ASSERT_GT(image->GetSurface()->pitch(), 20);
    std::vector<uint8_t> coverage(10 * 3, 255);
    coverage[1 * 10 + 4] = 0;
    // A span is row, first column, width. These cover columns 2 to 4 of row 0, columns 3 and 4 of
    // row 1 and the whole of row 2; the zero coverage byte falls on the last pixel of the second
    // span.
    const Span spans[] = {{0, 2, 3}, {1, 3, 2}, {2, 0, 10}};
    image->FillScanLinesWithCoverage(spans, 3, Color::White, 0, coverage.data(), 0, 0, 10, 3);
    EXPECT_FALSE(image->HasBits());
    const uint32_t* bits = image->GetBits();
    EXPECT_EQ(bits[1], 0xFF000000u);
    // White packs as (30, 62, 30); (0 * 1 + packed * 255) >> 8 gives (29, 61, 29).
    EXPECT_EQ(bits[2], 0xFFE8F4E8u);
    EXPECT_EQ(bits[10 + 3], 0xFFE8F4E8u);
    // The pixel lies inside a span, yet coverage 0 leaves the target as it was.
    EXPECT_EQ(bits[10 + 4], 0xFF000000u) << "coverage 0";
    // The last and first pixels of row 2 show that a span reaching both edges is filled
    // completely.
    EXPECT_EQ(bits[20 + 9], 0xFFE8F4E8u);
    EXPECT_EQ(bits[20 + 0], 0xFFE8F4E8u);

    // GetBits restored the memory copy; this makes sure the surface exists beside it. A draw on
    // the surface would drop the bits, so finding them afterwards proves an early return.
    image->GenerateDDSurface();
    image->FillScanLinesWithCoverage(spans, 0, Color::White, 0, coverage.data(), 0, 0, 10, 3);
    EXPECT_TRUE(image->HasBits()) << "count 0 does nothing at all";
}

TEST_F(SurfaceRoadsTest, CoverageSpansOnThe3DDrawSurfaceLeaveTheCallersSpans) {
    Open(PixelFormat::XRGB8888);
    RecordingD3D& d3d = Enter3D();
    DDImage& screen = *Display().GetScreenImage();
    std::vector<uint8_t> coverage(200 * 200, 255);
    const Span spans[] = {{30, 12, 5}, {32, 10, 3}};
    // The spans are sent as one image covering their bounding box. Columns run from 10 to 12 + 5 =
    // 17 and rows from 30 to 33, which gives a 7 by 3 source at (10, 30); row 31 is part of it
    // although no span lies there. The offsets are worked out without writing to the caller's
    // array.
    screen.FillScanLinesWithCoverage(spans, 2, Color::White, 0, coverage.data(), 0, 0, 200, 200);
    EXPECT_EQ(spans[0].mX, 12);
    EXPECT_EQ(spans[0].mY, 30);
    EXPECT_EQ(spans[1].mX, 10);
    ASSERT_EQ(d3d.calls.size(), 1u);
    EXPECT_EQ(d3d.calls[0].name, "Blt");
    EXPECT_EQ(d3d.calls[0].x, 10.0f);
    EXPECT_EQ(d3d.calls[0].y, 30.0f);
    EXPECT_EQ(d3d.calls[0].srcRect, Rect(0, 0, 7, 3));
}

TEST_F(SurfaceRoadsTest, MatrixBlitsDrawOnTheSurfaceOrOnTheBitsForAnUnknownLayout) {
    Open(PixelFormat::RGB565);
    // Outside 3D mode the matrix and triangle blits go through the triangle rasterizer, so its
    // table is set up before the first of them.
    InitTriangleDrawTable();
    auto sprite = Image(std::vector<uint32_t>(16, 0xFFFFFFFF), 4);
    Matrix3 identity;
    const Rect all(0, 0, 8, 8);

    auto onSurface = Image(std::vector<uint32_t>(64, 0xFF000000), 8);
    ASSERT_TRUE(onSurface->GenerateDDSurface());
    onSurface->BltMatrix(sprite.get(), 4, 4, identity, all, Color::White, 0, Rect(0, 0, 4, 4), false);
    EXPECT_FALSE(onSurface->HasBits()) << "drawn on the surface";
    EXPECT_EQ(onSurface->GetBits()[4 * 8 + 4], 0xFFF8FCF8u);
    EXPECT_EQ(onSurface->GetBits()[0], 0xFF000000u);

    // No format code for 4-4-4: no 32-bit pixels go into it, the bits are drawn on instead.
    auto unknown = Image<UnknownLayoutImage>(std::vector<uint32_t>(64, 0xFF000000), 8);
    // The surface has to exist first; otherwise drawing on the bits would say nothing about the
    // layout being turned down.
    ASSERT_NE(unknown->GetSurface(), nullptr);
    const std::vector<uint16_t> before = unknown->pixels;
    unknown->BltMatrix(sprite.get(), 4, 4, identity, all, Color::White, 0, Rect(0, 0, 4, 4), false);
    EXPECT_EQ(unknown->pixels, before);
    // The layout is known only under a lock, and that lock must be released again when the call
    // turns to the bits.
    EXPECT_EQ(unknown->GetLockCount(), 0);
    ASSERT_TRUE(unknown->HasBits());
    // Full 0xFF in every channel: the pixel was written at 32 bits and never passed through a
    // narrower layout.
    EXPECT_EQ(unknown->GetBits()[4 * 8 + 4], 0xFFFFFFFFu);
    EXPECT_EQ(unknown->GetBits()[0], 0xFF000000u);

    // One half of the 8 by 8 image, with its right angle at (0, 0) and the texture coordinates
    // running from 0 to 1 along both sides. The pixel checked at (1, 1) lies well inside it.
    const TriVertex triangles[1][3] = {{{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}}};
    auto unknownTriangles = Image<UnknownLayoutImage>(std::vector<uint32_t>(64, 0xFF000000), 8);
    ASSERT_NE(unknownTriangles->GetSurface(), nullptr);
    const std::vector<uint16_t> before2 = unknownTriangles->pixels;
    unknownTriangles->BltTrianglesTex(sprite.get(), triangles, 1, all, Color::White, 0, 0, 0, false);
    EXPECT_EQ(unknownTriangles->pixels, before2);
    EXPECT_EQ(unknownTriangles->GetBits()[1 * 8 + 1], 0xFFFFFFFFu);

    // A failing lock ends the call: nothing drawn, the memory copies stay.
    auto locked = Image(std::vector<uint32_t>(64, 0xFF000000), 8);
    ASSERT_TRUE(locked->GenerateDDSurface());
    // Armed only after the surface is made, so the lock that fails is the one BltMatrix asks for.
    locked->GetSurface()->fail_next_locks(1);
    locked->BltMatrix(sprite.get(), 4, 4, identity, all, Color::White, 0, Rect(0, 0, 4, 4), false);
    ASSERT_TRUE(locked->HasBits());
    EXPECT_EQ(locked->GetBits()[4 * 8 + 4], 0xFF000000u);
}

TEST_F(SurfaceRoadsTest, AnOpaqueSourceIsBlendedFromItsOwnBitsWhereTheDisplayKeepsTheirLayout) {
    // Each source is drawn twice, plainly and tinted and stretched, once as it comes and once with
    // its premultiplied copy made beforehand: both must leave the same pixels.
    struct Case {
        const char* what;
        PixelFormat format;
        uint32_t corner; // one pixel of the source
        // Whether drawing makes the premultiplied copy by itself. It can be skipped only for a
        // fully opaque source on a 32-bit display, where the source's bits already have the
        // display's layout.
        bool copyMade;
    };
    const Case cases[] = {
        {"opaque on 32 bits", PixelFormat::XRGB8888, 0xFF123456, false},
        {"partly transparent", PixelFormat::XRGB8888, 0x80123456, true},
        {"fully transparent pixel", PixelFormat::XRGB8888, 0x00123456, true},
        {"opaque on 16 bits", PixelFormat::RGB565, 0xFF123456, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.format);
        std::vector<uint32_t> bits(16 * 8);
        // Gives the pixels varied colours. The largest product, 127 * 0x010305 = 0x807F7B, stays
        // below the alpha byte, so the pixels remain opaque and only the corner set below can
        // change that.
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = 0xFF000000u | uint32_t(i * 0x010305u);
        bits[0] = c.corner;
        // Builds a fresh source and target on each call, so a copy made in one run cannot help the
        // other. Both images end with the call, before the next case opens a new display.
        const auto drawn = [&](bool prepared) {
            auto source = Image(bits, 16);
            if (prepared)
                source->GetNativeAlphaData(*Display().GetScreenImage()->GetDisplay());
            auto dest = Image(std::vector<uint32_t>(32 * 16, 0xFF405060u), 32);
            EXPECT_TRUE(dest->GenerateDDSurface());
            dest->Blt(source.get(), 1, 1, Rect(0, 0, 16, 8), Color::White, 0);
            // The stretched blit fills rows 9 to 14 and the plain one rows 1 to 8, so neither
            // hides the other's result.
            dest->StretchBlt(source.get(), Rect(2, 9, 24, 6), Rect(0, 0, 16, 8), Rect(0, 0, 32, 16), kTint, 0, true);
            EXPECT_EQ(source->HasNativeAlphaData(), prepared || c.copyMade);
            const uint32_t* pixels = dest->GetBits();
            // Copied out because the pixels belong to dest, which is destroyed on return.
            return std::vector<uint32_t>(pixels, pixels + 32 * 16);
        };
        EXPECT_EQ(drawn(false), drawn(true));
    }
}
