// Image textures on a recording device: piece sizes and layouts, format
// choice, texel conversion and padding, read-back, and piece drawing.
#include "d3d_fixture.h"

#include <vector>

#include "kavo/app/image_textures.h"
#include "kavo/app/texture_limits.h"
#include "kavo/graphics/memory_image.h"

using namespace Kavo;
using namespace KavoTest;
using platform::Primitive;
using platform::TEXFMT_A4R4G4B4;
using platform::TEXFMT_A8R8G8B8;
using platform::TEXFMT_R5G6B5;

namespace {

struct ImageTexturesTest : D3DFixture {
    // Inside the fixture this name hides Kavo::Image, so a test body that writes Image(...) gets a
    // MemoryImage filled with one pixel value.
    std::unique_ptr<MemoryImage> Image(int width, int height, uint32_t pixel, uint32_t flags = 0) {
        auto image = std::make_unique<MemoryImage>(&mFixture.mApp);
        std::vector<uint32_t> bits(size_t(width) * size_t(height), pixel);
        image->SetBits(bits.data(), width, height);
        image->SetD3DFlags(flags);
        return image;
    }
    // The cast holds for images whose 3D data was built by PrepareImageTextures, so call it after
    // that has succeeded.
    ImageTextures* TexturesOf(MemoryImage& image) { return static_cast<ImageTextures*>(image.Get3DData()); }
};

struct Layout {
    int width, height;
    uint32_t flags;
    int pieceWidth, pieceHeight, columns, rows;
    int lastWidth, lastHeight; // the corner piece's texture
};

} // namespace

TEST(PieceSizes, TableEntries) {
    // An entry may be smaller than the size asked for; the remainder then goes to further pieces.
    // 600 gives 64, hence ten rows with 24 pixels left for the last, while 500 gives 512 and fits
    // in one piece.
    const std::pair<int, int> entries[] = {{0, 1},     {1, 1},     {3, 4},     {60, 64},    {100, 128},
                                           {130, 128}, {200, 256}, {300, 256}, {400, 128},  {500, 512},
                                           {600, 64},  {700, 128}, {800, 256}, {1000, 1024}};
    for (auto [size, entry] : entries)
        EXPECT_EQ(PieceSizeTableEntry(size), entry) << size;
}

TEST_F(ImageTexturesTest, LaysImagesOutInPiecesTheDeviceHolds) {
    ASSERT_TRUE(Attach({1, 1, 1024, 1024, 0, 7}));
    // For 800 x 600 without flags, three columns of 256 cover 768 pixels and the last 32 get a
    // texture of their own width; nine rows of 64 cover 576 and the last 24 are rounded up to 32.
    // Flag value 1 gives one piece for the whole image, and 2 gives 64 x 64 pieces whose last one
    // is not shrunk.
    const Layout layouts[] = {
        {800, 600, 0, 256, 64, 4, 10, 32, 32}, {800, 600, 1, 1024, 1024, 1, 1, 1024, 1024},
        {300, 20, 0, 256, 32, 2, 1, 64, 32},   {100, 50, 0, 128, 64, 1, 1, 128, 64},
        {800, 600, 2, 64, 64, 13, 10, 64, 64},
    };
    for (const Layout& l : layouts) {
        auto image = Image(l.width, l.height, 0xFFFFFFFF, l.flags);
        ImageTextures textures(D3D());
        textures.LayOutPieces(*image);
        SCOPED_TRACE(testing::Message() << l.width << "x" << l.height << " flags " << l.flags);
        EXPECT_EQ(textures.GetPieceWidth(), l.pieceWidth);
        EXPECT_EQ(textures.GetPieceHeight(), l.pieceHeight);
        EXPECT_EQ(textures.GetColumns(), l.columns);
        EXPECT_EQ(textures.GetRows(), l.rows);
        EXPECT_EQ(textures.GetPieces().back().textureWidth, l.lastWidth);
        EXPECT_EQ(textures.GetPieces().back().textureHeight, l.lastHeight);
    }
    auto image = Image(800, 600, 0xFFFFFFFF);
    ImageTextures textures(D3D());
    textures.LayOutPieces(*image);
    // The extents are the image size in units of a piece, fractions included: 800 / 256 = 3.125
    // and 600 / 64 = 9.375.
    EXPECT_FLOAT_EQ(textures.GetUExtent(), 3.125f);
    EXPECT_FLOAT_EQ(textures.GetVExtent(), 9.375f);
    // Pieces are stored row by row, so with 4 columns index 3 ends the first row and index 36 = 9
    // * 4 starts the tenth.
    EXPECT_EQ(textures.GetPieces()[3].textureWidth, 32);   // right column
    EXPECT_EQ(textures.GetPieces()[36].textureHeight, 32); // bottom row

    ASSERT_TRUE(Attach({1, 1, 256, 256, 8, 7}));
    // The same object is laid out again after a new Attach, so the layout has to follow the limits
    // of the device now attached. At 256 x 256 the 600 rows split into 256 + 256 + 88, and 88
    // rounds up to 128.
    textures.LayOutPieces(*image);
    EXPECT_EQ(textures.GetPieceWidth(), 256);
    EXPECT_EQ(textures.GetPieceHeight(), 256);
    EXPECT_EQ(textures.GetPieces()[3].textureHeight, 256);
    EXPECT_EQ(textures.GetPieces()[8].textureHeight, 128);
    EXPECT_EQ(textures.GetPieces().back().textureWidth, 32);
    EXPECT_EQ(textures.GetPieces().back().textureHeight, 128);

    ASSERT_TRUE(Attach({1, 1, 0, 0, 0, 7}));
    textures.LayOutPieces(*image);
    // With zeros in place of the two size limits the counts are those of 64 x 64 pieces: 800 / 64
    // and 600 / 64, both rounded up.
    EXPECT_EQ(textures.GetColumns(), 13);
    EXPECT_EQ(textures.GetRows(), 10);
}

TEST(TexelFormats, ConvertAndReadBack) {
    // 4444 keeps the top four bits of each channel: F, 8, 4, C. 565 drops alpha and keeps 5, 6 and
    // 5 bits: 16 << 11 | 16 << 5 | 24 = 0x8218.
    EXPECT_EQ(ArgbTo4444(0xFF8040C0), 0xF84C);
    EXPECT_EQ(ArgbTo565(0xFF8040C0), 0x8218);
    // The lost low bits come back as zeros, so full alpha returns as 0xF0 from 4444; 565 has no
    // alpha and returns 0xFF.
    EXPECT_EQ(ArgbFrom4444(0xF84C), 0xF08040C0u);
    EXPECT_EQ(ArgbFrom565(0x8218), 0xFF8040C0u);

    struct Case {
        bool opaque;
        uint32_t flags, offered, expected;
    } cases[] = {
        {true, 0, 7, TEXFMT_R5G6B5},
        {true, TEXFLAG_NEVER_565, 7, TEXFMT_A8R8G8B8},
        {false, 0, 7, TEXFMT_A8R8G8B8},
        {false, TEXFLAG_PREFER_4444, 7, TEXFMT_A4R4G4B4},
        {true, TEXFLAG_PREFER_4444, 7, TEXFMT_R5G6B5},
        {false, 0, TEXFMT_A4R4G4B4, TEXFMT_A4R4G4B4},
    };
    // The 4444 preference counts for images with alpha; an opaque one still takes 565. When 4444
    // is the one format offered, it is used without being asked for.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseTextureFormat(c.opaque, c.flags, c.offered), c.expected) << c.opaque << " " << c.flags;
}

TEST(TexelFormats, ShortRowsAndPartsRepeatTheirLastTexel) {
    std::vector<uint32_t> bits(100 * 2);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint32_t(i);
    std::vector<uint32_t> texels(128 * 4, 0xDEADBEEF);
    // Each source pixel holds its own index, so a texel's value tells where it came from, and
    // 0xDEADBEEF marks texels left alone. The 100 x 2 image gets one extra column and one extra
    // row, which linear filtering can reach at the image's edge; nothing is written further out.
    CopyImageToTexture(bits.data(), 100, 2, 0, 0, reinterpret_cast<uint8_t*>(texels.data()), 128 * 4, 128, 4,
                       TEXFMT_A8R8G8B8);
    EXPECT_EQ(texels[99], 99u);
    EXPECT_EQ(texels[100], 99u);
    EXPECT_EQ(texels[101], 0xDEADBEEFu);
    EXPECT_EQ(texels[128 + 100], 199u);
    EXPECT_EQ(texels[2 * 128 + 100], 199u); // the row after the last copied one
    EXPECT_EQ(texels[3 * 128], 0xDEADBEEFu);
}

TEST_F(ImageTexturesTest, BuildsOnceRecoversBitsAndRebuildsOnChange) {
    ASSERT_TRUE(Attach({1, 1, 1024, 1024, 0, 7}));
    auto image = Image(100, 20, 0x80FF8040);
    ASSERT_TRUE(D3D().PrepareImageTextures(image.get()));
    ImageTextures& textures = *TexturesOf(*image);
    EXPECT_EQ(textures.GetFormat(), TEXFMT_A8R8G8B8);
    // The 100 x 20 image sits in one 128 x 32 piece at four bytes a texel.
    EXPECT_EQ(textures.GetTextureMemory(), 128 * 32 * 4);
    EXPECT_EQ(D3D().GetTexturedImageCount(), 1u);
    const int created = mDevice->texturesCreated;
    ASSERT_TRUE(D3D().PrepareImageTextures(image.get()));
    EXPECT_EQ(mDevice->texturesCreated, created);

    image->GetBits()[5] = 0x12345678;
    // Writing through GetBits alone goes unnoticed; BitsChanged is what marks the textures as out
    // of date.
    image->BitsChanged();
    EXPECT_FALSE(D3D().RecoverBits(image.get())); // the image changed after the build
    ASSERT_TRUE(D3D().PrepareImageTextures(image.get()));
    EXPECT_EQ(mDevice->texturesCreated, created); // same layout: pixels copied again only
    // This write is not followed by BitsChanged, so the textures still count as current and
    // RecoverBits puts their older pixel back over the zero.
    image->GetBits()[5] = 0;
    ASSERT_TRUE(D3D().RecoverBits(image.get()));
    EXPECT_EQ(image->GetBits()[5], 0x12345678u);

    image.reset();
    EXPECT_EQ(D3D().GetTexturedImageCount(), 0u);
}

TEST_F(ImageTexturesTest, ATextureThatCannotBeMadeDrawsNothing) {
    ASSERT_TRUE(Attach({1, 1, 1024, 1024, 0, 7}));
    mDevice->failures["CreateTexture"] = platform::DDERR_OUTOFMEMORY;
    auto image = Image(10, 10, 0xFFFFFFFF);
    D3D().Blt(image.get(), 0, 0, Rect(0, 0, 10, 10), Color(255, 255, 255), 0, false);
    EXPECT_TRUE(mDevice->draws.empty());
    // The failure must not be remembered: the next Blt tries CreateTexture again and draws its
    // single quad.
    mDevice->failures.clear();
    D3D().Blt(image.get(), 0, 0, Rect(0, 0, 10, 10), Color(255, 255, 255), 0, false);
    EXPECT_EQ(mDevice->draws.size(), 1u);
}

TEST_F(ImageTexturesTest, BltDrawsAQuadPerPieceAndLabelsAFailedDraw) {
    ASSERT_TRUE(Attach({1, 1, 1024, 1024, 0, 7}));
    auto image = Image(300, 20, 0xFFFFFFFF);
    // Source columns 200 to 299 cross the border at 256, so 56 pixels come from the first piece
    // and 44 from the second, which is 64 texels wide.
    D3D().Blt(image.get(), 10, 5, Rect(200, 0, 100, 20), Color(255, 255, 255), 0, true);
    ASSERT_EQ(mDevice->draws.size(), 2u);
    const auto& first = mDevice->draws[0];
    EXPECT_EQ(first.type, Primitive::TriangleStrip);
    EXPECT_TRUE(first.linear);
    // Positions are moved by half a pixel, 10 - 0.5, the Direct3D 9 way of lining texel centres up
    // with pixel centres.
    EXPECT_FLOAT_EQ(first.vertices[0].x, 9.5f);
    EXPECT_FLOAT_EQ(first.vertices[2].x, 65.5f); // 56 pixels left in the first piece
    EXPECT_FLOAT_EQ(first.vertices[0].u, 200.f / 256);
    EXPECT_FLOAT_EQ(mDevice->draws[1].vertices[2].u, 44.f / 64);

    mDevice->failures["DrawPrimitive"] = platform::DDERR_GENERIC;
    D3D().Blt(image.get(), 0, 0, Rect(0, 0, 10, 10), Color(255, 255, 255), 0, false);
    // A search from the end limited to position 0 is a starts-with test; the text after the label
    // is left open.
    EXPECT_EQ(mFixture.Display().GetLast3DError().rfind("DrawPrimitive (Tri) 1: ", 0), 0u);
}

TEST_F(ImageTexturesTest, TrianglesOfOnePieceGoInListsOfAHundred) {
    ASSERT_TRUE(Attach({1, 1, 1024, 1024, 0, 7}));
    auto image = Image(100, 100, 0xFFFFFFFF);
    std::vector<std::array<TriVertex, 3>> triangles(250);
    for (auto& triangle : triangles)
        triangle = {TriVertex{0, 0, 0, 0, 0}, TriVertex{10, 0, 1, 0, 0x11223344}, TriVertex{0, 10, 0, 1, 0}};
    D3D().DrawTrianglesTex(reinterpret_cast<const TriVertex(*)[3]>(triangles.data()), 250, Color(255, 0, 0), 0,
                           image.get(), 1, 2, false);
    // 250 triangles go out as 100, 100 and 50, three vertices each.
    ASSERT_EQ(mDevice->draws.size(), 3u);
    EXPECT_EQ(mDevice->draws[0].vertices.size(), 300u);
    EXPECT_EQ(mDevice->draws[2].vertices.size(), 150u);
    const auto& v = mDevice->draws[0].vertices;
    // A vertex whose own colour is 0 takes the colour passed in; a nonzero one keeps its own.
    EXPECT_EQ(v[0].diffuse, 0xFFFF0000u);
    EXPECT_EQ(v[1].diffuse, 0x11223344u);
    EXPECT_FLOAT_EQ(v[1].x, 11);
    // Texture coordinates come in relative to the image and are rescaled to the texture: 1 becomes
    // 100 / 128, since the image fills 100 of 128 columns.
    EXPECT_FLOAT_EQ(v[1].u, 100.f / 128);
}

TEST_F(ImageTexturesTest, TrianglesAcrossPiecesAreClippedPerPiece) {
    ASSERT_TRUE(Attach({1, 1, 1024, 1024, 0, 7}));
    auto image = Image(300, 20, 0xFFFFFFFF);
    // The triangle spans the full width of 300, so the piece border at 256 cuts it. Each part is a
    // polygon drawn as a fan with its own piece's texture.
    const TriVertex triangle[1][3] = {{{0, 0, 0, 0, 0}, {300, 0, 1, 0, 0}, {0, 20, 0, 1, 0}}};
    D3D().DrawTrianglesTex(triangle, 1, Color(255, 255, 255), 0, image.get(), 0, 0, false);
    ASSERT_EQ(mDevice->draws.size(), 2u);
    EXPECT_EQ(mDevice->draws[0].type, Primitive::TriangleFan);
    EXPECT_NE(mDevice->draws[0].texture, mDevice->draws[1].texture);
}
