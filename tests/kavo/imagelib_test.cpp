/*
 * Feeds pictures to the TGA, PNG, JPEG, GIF and JPEG 2000 readers and compares the pixels with
 * known 0xAARRGGBB values. Files are built in memory by the image_files helpers, or read from the
 * test data for JPEG 2000, then cut short or patched at header offsets to see that a bad one gives
 * a null image. The later tests go through GetImage, which picks a reader by name, looks on the
 * disk and in archives and merges a separate alpha image into the colours. The writers come last,
 * checked by reading their output back.
 */
#include "kavo/imagelib/image_lib.h"
#include "kavo/pak_test_archive.h"
#include "kavo/resources/pak_interface.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using ImageLib::Image;
using ImageLib::MemorySource;

using Reader = std::unique_ptr<Image> (*)(ImageLib::ImageSource&);

// A null result means the reader refused the bytes.
std::unique_ptr<Image> Read(Reader reader, const std::string& bytes) {
    MemorySource source(bytes.data(), bytes.size());
    return reader(source);
}

// Pixels are taken as width * height values in one block, top row first, with no padding between
// rows.
std::vector<uint32_t> Pixels(const Image& image) {
    return std::vector<uint32_t>(image.GetBits(), image.GetBits() + size_t(image.mWidth) * image.mHeight);
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// caller opens the file.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Channels within `tolerance` of each other (lossy formats).
bool Near(uint32_t a, uint32_t b, int tolerance) {
    // Alpha is one of the four bytes compared, so a wrong alpha fails as well.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// --- TGA

TEST(ImageLibTGA, ReadsBottomUpRowsPastIdAndColourMap) {
    // Bottom row first in the file, whatever the descriptor says.
    const std::string file = image_files::Tga(2, 2, 32, {0x80010203, 0xFF040506, 0x00070809, 0x7F0A0B0C});
    auto image = Read(ImageLib::ReadTGAImage, file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 2);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0x00070809, 0x7F0A0B0C, 0x80010203, 0xFF040506}));
}

TEST(ImageLibTGA, RefusesWhatItCannotRead) {
    const std::string good = image_files::Tga(2, 2, 32, {1, 2, 3, 4});
    std::string rle = good;
    // Byte 2 of a TGA header is the image type, and 10 means run-length coded true colour.
    rle[2] = 10;
    std::string huge = good;
    // Bytes 12 to 15 hold the width and height, two bytes each.
    huge[12] = huge[13] = huge[14] = huge[15] = char(0xFF);
    const std::string cases[] = {
        image_files::Tga(2, 2, 24, {1, 2, 3, 4}), // 24-bit
        good.substr(0, good.size() - 1),          // one byte short
        good.substr(0, 10),                       // short header
        rle,
        huge, // 65535 x 65535 claimed by a tiny file
        image_files::Tga(0, 3, 32, {}),
    };
    for (const std::string& file : cases)
        EXPECT_FALSE(Read(ImageLib::ReadTGAImage, file));
}

// --- PNG

TEST(ImageLibPNG, PaletteWithTransparencyAndGrey) {
    image_files::PngLayout palette;
    palette.width = 3;
    palette.height = 1;
    palette.colour_type = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.trns = {255, 0, 128};
    palette.samples = {0, 1, 2};
    auto image = Read(ImageLib::ReadPNGImage, image_files::Png(palette));
    ASSERT_TRUE(image);
    // The tRNS bytes become the alpha of palette entries 0, 1 and 2. A fully transparent entry
    // keeps its colour: green stays in 0x0000FF00.
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFFFF0000, 0x0000FF00, 0x800000FF}));

    image_files::PngLayout grey;
    grey.width = 2;
    grey.height = 1;
    grey.colour_type = PNG_COLOR_TYPE_GRAY;
    grey.samples = {0x20, 0xE0};
    image = Read(ImageLib::ReadPNGImage, image_files::Png(grey));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFF202020, 0xFFE0E0E0}));
}

TEST(ImageLibPNG, SixteenBitAndInterlacedFiles) {
    image_files::PngLayout deep;
    deep.width = 1;
    deep.height = 1;
    deep.colour_type = PNG_COLOR_TYPE_RGB;
    deep.bit_depth = 16;
    deep.samples = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    auto image = Read(ImageLib::ReadPNGImage, image_files::Png(deep));
    ASSERT_TRUE(image);
    // Samples are stored high byte first, and the high byte is what is kept: 0x1234 becomes 0x12.
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFF12569A}));

    image_files::PngLayout plain;
    // Neither side is a multiple of 8, so the interlacing passes also meet incomplete 8 x 8
    // blocks.
    plain.width = 11;
    plain.height = 9;
    for (int i = 0; i < plain.width * plain.height; ++i)
        plain.samples.insert(plain.samples.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 7)});
    image_files::PngLayout interlaced = plain;
    interlaced.interlaced = true;
    auto a = Read(ImageLib::ReadPNGImage, image_files::Png(plain));
    auto b = Read(ImageLib::ReadPNGImage, image_files::Png(interlaced));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Pixels(*a), Pixels(*b));
    // Two readings could agree and both be wrong, so one pixel is pinned: for 12 the samples are
    // 12, 36, 255 - 12 = 243 and 84, or 0C, 24, F3 and alpha 54.
    EXPECT_EQ(a->GetBits()[12], 0x540C24F3u);
}

TEST(ImageLibPNG, RefusesBrokenFiles) {
    image_files::PngLayout grey;
    grey.width = 4;
    grey.height = 4;
    grey.colour_type = PNG_COLOR_TYPE_GRAY;
    grey.samples.assign(16, 7);
    const std::string good = image_files::Png(grey);
    std::string corrupt = good;
    corrupt[good.size() / 2] ^= 0x55; // breaks a chunk's check sum
    // The closing IEND chunk takes 12 bytes, so cutting 20 also damages the chunk before it.
    EXPECT_FALSE(Read(ImageLib::ReadPNGImage, good.substr(0, good.size() - 20)));
    EXPECT_FALSE(Read(ImageLib::ReadPNGImage, corrupt));
    EXPECT_FALSE(Read(ImageLib::ReadPNGImage, "not a png at all"));
    EXPECT_FALSE(Read(ImageLib::ReadPNGImage, ""));
}

// --- JPEG

TEST(ImageLibJPEG, GreyColourAndFourComponentFiles) {
    auto grey =
        Read(ImageLib::ReadJPEGImage, image_files::Jpeg(8, 8, 1, JCS_GRAYSCALE, std::vector<uint8_t>(64, 0x5A)));
    ASSERT_TRUE(grey);
    EXPECT_EQ(Pixels(*grey), std::vector<uint32_t>(64, 0xFF5A5A5A));

    std::vector<uint8_t> rgb;
    for (int i = 0; i < 64; ++i)
        rgb.insert(rgb.end(), {200, 100, 50});
    auto colour = Read(ImageLib::ReadJPEGImage, image_files::Jpeg(8, 8, 3, JCS_RGB, rgb));
    ASSERT_TRUE(colour);
    // 0xFFC86432 is 200, 100, 50. The file stores colours converted and compressed, so a
    // difference of 3 per channel is allowed.
    for (uint32_t p : Pixels(*colour))
        EXPECT_TRUE(Near(p, 0xFFC86432, 3)) << std::hex << p;

    // Adobe CMYK (libjpeg marks it so) stores 255 for no ink: full magenta alone is magenta.
    std::vector<uint8_t> cmyk;
    for (int i = 0; i < 64; ++i)
        cmyk.insert(cmyk.end(), {255, 0, 255, 255});
    auto converted = Read(ImageLib::ReadJPEGImage, image_files::Jpeg(8, 8, 4, JCS_CMYK, cmyk));
    ASSERT_TRUE(converted);
    for (uint32_t p : Pixels(*converted))
        EXPECT_TRUE(Near(p, 0xFFFF00FF, 3)) << std::hex << p;
}

TEST(ImageLibJPEG, TruncatedAndBrokenFiles) {
    const std::string good = image_files::Jpeg(16, 16, 1, JCS_GRAYSCALE, std::vector<uint8_t>(256, 0x80));
    // Cut inside the entropy-coded data: the library ends it and the image comes back.
    EXPECT_TRUE(Read(ImageLib::ReadJPEGImage, good.substr(0, good.size() - 4)));
    EXPECT_FALSE(Read(ImageLib::ReadJPEGImage, good.substr(0, 100)));
    EXPECT_FALSE(Read(ImageLib::ReadJPEGImage, ""));
    EXPECT_FALSE(Read(ImageLib::ReadJPEGImage, "\xFF\xD8 garbage"));

    // Headers the data cannot back are refused before any decoding: a frame of 2000 x 2000 over
    // the same few bytes, arithmetic coding, a marker segment longer than the file.
    const size_t frame = good.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    std::string vast = good;
    // A frame header has the marker in two bytes, the length in two and the precision in one, so
    // height and width start at offset 5. 0x07D0 is 2000, high byte first.
    vast.replace(frame + 5, 4, "\x07\xD0\x07\xD0");
    EXPECT_FALSE(Read(ImageLib::ReadJPEGImage, vast));
    std::string arithmetic = good;
    // Marker C9 starts a frame with arithmetic coding, where C0 is the baseline Huffman one.
    arithmetic[frame + 1] = '\xC9';
    EXPECT_FALSE(Read(ImageLib::ReadJPEGImage, arithmetic));
    // The segment goes in right after the two-byte start marker and claims 0xFFF0 = 65520 bytes.
    EXPECT_FALSE(Read(ImageLib::ReadJPEGImage, good.substr(0, 2) + "\xFF\xE1\xFF\xF0" + good.substr(2)));
}

// --- GIF

image_files::GifLayout Checker(bool interlaced) {
    // Eleven rows give each of the four interlacing passes at least one row. The indices repeat as
    // 0, 3, 2, 1, which is not a multiple of the width of 5, so neighbouring rows differ and a
    // misplaced row shows.
    image_files::GifLayout layout;
    layout.width = 5;
    layout.height = 11;
    layout.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    layout.transparent = 3;
    layout.interlaced = interlaced;
    for (int i = 0; i < layout.width * layout.height; ++i)
        layout.indices.push_back(uint8_t(i * 7 % 4));
    return layout;
}

TEST(ImageLibGIF, InterlacedWithTransparencyMatchesItsTwin) {
    auto plain = Read(ImageLib::ReadGIFImage, image_files::Gif(Checker(false)));
    auto interlaced = Read(ImageLib::ReadGIFImage, image_files::Gif(Checker(true)));
    ASSERT_TRUE(plain && interlaced);
    // The transparent index comes out as zero in all channels, so the blue of entry 3 is dropped,
    // unlike a transparent PNG palette entry.
    const uint32_t expected[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0x00000000};
    const image_files::GifLayout layout = Checker(false);
    std::vector<uint32_t> want;
    for (uint8_t index : layout.indices)
        want.push_back(expected[index]);
    EXPECT_EQ(Pixels(*plain), want);
    EXPECT_EQ(Pixels(*interlaced), want);

    // Images of fewer than five rows skip the passes that have no rows.
    image_files::GifLayout small = Checker(true);
    // With two rows, row 0 comes from the first pass and row 1 from the last; the two passes
    // between start at rows 4 and 2 and are empty.
    small.height = 2;
    small.indices.resize(10);
    auto two_rows = Read(ImageLib::ReadGIFImage, image_files::Gif(small));
    ASSERT_TRUE(two_rows);
    EXPECT_EQ(Pixels(*two_rows), std::vector<uint32_t>(want.begin(), want.begin() + 10));
}

TEST(ImageLibGIF, LongImagesGrowTheCodeWidthAndMayCodeOnWithAFullTable) {
    image_files::GifLayout layout;
    // 12000 pixels of changing colours add enough entries for the codes to grow from 9 bits to the
    // limit of 12, where the table is full at 4096.
    layout.width = 300;
    layout.height = 40;
    for (int i = 0; i < 256; ++i)
        layout.colours.push_back(uint32_t(i * 0x010203));
    for (int i = 0; i < layout.width * layout.height; ++i)
        layout.indices.push_back(uint8_t(i * 31));
    // An encoder may also go on with a full table (at the widest codes) before it clears, or never.
    for (const int full_table_codes : {0, 1, 1000, 100000}) {
        layout.full_table_codes = full_table_codes;
        auto image = Read(ImageLib::ReadGIFImage, image_files::Gif(layout));
        ASSERT_TRUE(image) << full_table_codes;
        // The mask is needed because i * 0x010203 outgrows 24 bits at the top: 255 gives
        // 0x10100FD. The assertion stops at the first wrong pixel instead of reporting thousands.
        for (size_t i = 0; i < layout.indices.size(); ++i)
            ASSERT_EQ(image->GetBits()[i], 0xFF000000u | (layout.indices[i] * 0x010203u & 0xFFFFFF))
                << full_table_codes << " at " << i;
    }
}

TEST(ImageLibGIF, RefusalsAndPartialImages) {
    // A header and a comment block, but no image. The length is passed because the bytes contain
    // zeros, at which a plain literal would end.
    EXPECT_FALSE(Read(ImageLib::ReadGIFImage, std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00\x21\xFE\x01x\x00;", 18)));
    image_files::GifLayout empty = Checker(false);
    empty.width = 0;
    EXPECT_FALSE(Read(ImageLib::ReadGIFImage, image_files::Gif(empty)));
    image_files::GifLayout wide_codes = Checker(false);
    // GIF indices have at most 8 bits, so a starting size of 9 is not valid.
    wide_codes.min_code_size = 9;
    EXPECT_FALSE(Read(ImageLib::ReadGIFImage, image_files::Gif(wide_codes)));
    EXPECT_FALSE(Read(ImageLib::ReadGIFImage, "GIF88a"));

    // Data cut after the first sub-block's start: the rows decoded so far,
    // the rest transparent black.
    const std::string whole = image_files::Gif(Checker(false));
    // The search finds the image descriptor as long as no earlier byte equals a comma. The
    // descriptor takes 10 bytes with its comma.
    const size_t data = whole.find(",") + 10 + 2; // descriptor, code size, length byte
    auto partial = Read(ImageLib::ReadGIFImage, whole.substr(0, data + 4));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->GetBits()[0], 0xFF000000u);
    // Pixel 54 is the last one. In the whole file its index is 54 * 7 % 4 = 2, opaque green, so a
    // zero shows that it was never decoded.
    EXPECT_EQ(partial->GetBits()[54], 0u);
    // Interlaced, the rows of the later passes are the ones left transparent black.
    const std::string interlaced = image_files::Gif(Checker(true));
    // The offset found in the plain file fits here too, as interlacing sets a flag and reorders
    // the rows without moving the headers.
    auto partial_interlaced = Read(ImageLib::ReadGIFImage, interlaced.substr(0, data + 4));
    ASSERT_TRUE(partial_interlaced);
    EXPECT_EQ(partial_interlaced->GetBits()[0], 0xFF000000u);
    // The first pass carries rows 0 and 8, so the few decoded pixels may run on into row 8; that
    // row is left out of the check.
    for (int row = 1; row < 11; ++row)
        for (int x = 0; x < 5 && row != 8; ++x)
            EXPECT_EQ(partial_interlaced->GetBits()[row * 5 + x], 0u) << row << "," << x;

    // A canvas its few bytes of data could never fill is refused before it is taken.
    std::string vast = whole;
    const size_t descriptor = whole.find(",") + 1;
    // Past the comma come left and top, two bytes each, then width and height, low byte first:
    // 0x0FA0 is 4000.
    vast.replace(descriptor + 4, 4, std::string("\xA0\x0F\xA0\x0F", 4)); // 4000 x 4000
    EXPECT_FALSE(Read(ImageLib::ReadGIFImage, vast));

    // The data's bits hold a canvas only as large as its densest coding could fill: one run of a
    // colour, each code one pixel longer than the last, fills 255 x 128 from 251 bytes of codes.
    image_files::GifLayout run;
    // Runs of 1, 2, 3 and so on up to 255 pixels add up to 255 * 256 / 2 = 32640, exactly 255 x
    // 128.
    run.width = 255;
    run.height = 128;
    run.colours = {0x123456, 0xFFFFFF};
    run.densest = true;
    const std::string dense = image_files::Gif(run);
    auto filled = Read(ImageLib::ReadGIFImage, dense);
    ASSERT_TRUE(filled);
    EXPECT_EQ(Pixels(*filled), std::vector<uint32_t>(255 * 128, 0xFF123456));
    std::string taller = dense;
    // Seven bytes from the comma is the height. 512 rows need four times the pixels from the same
    // codes, which even the densest coding cannot give.
    taller.replace(taller.find(",") + 7, 2, std::string("\x00\x02", 2)); // 512 rows
    EXPECT_FALSE(Read(ImageLib::ReadGIFImage, taller));

    // Indices beyond a two-entry table are transparent black, not out of bounds.
    image_files::GifLayout narrow = Checker(false);
    narrow.colours = {0xFFFFFF, 0x123456};
    // A code size of 2 allows indices 2 and 3 to be coded although the table has two entries.
    // Transparency is off, so a zero pixel can come just from the missing entry.
    narrow.min_code_size = 2;
    narrow.transparent = -1;
    auto clipped = Read(ImageLib::ReadGIFImage, image_files::Gif(narrow));
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->GetBits()[2], 0u); // index 2
    EXPECT_EQ(clipped->GetBits()[3], 0xFF123456u);
}

// --- JPEG 2000

TEST(ImageLibJ2K, CodestreamAndJP2Files) {
    const std::string dir = std::string(VERDEL_TEST_DATA_DIR) + "/imagelib/";
    std::vector<uint32_t> want;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            want.push_back(0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 100) << 8 | uint32_t(255 - x * 60));

    // The codec is state shared by the whole process, so it is released first to start from a
    // known point, whatever ran earlier, and again at the end.
    ImageLib::FreeJ2KCodec();
    EXPECT_FALSE(ImageLib::GetJ2KImage(dir + "tiny.j2k")); // no codec, no read
    ASSERT_TRUE(ImageLib::LoadJ2KCodec());
    for (const char* name : {"tiny.j2k", "tiny.jp2"}) {
        auto image = ImageLib::GetJ2KImage(dir + name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->mWidth, 4);
        EXPECT_EQ(image->mHeight, 3);
        EXPECT_EQ(Pixels(*image), want) << name;
    }
    std::ifstream in(dir + "tiny.j2k", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(Read(ImageLib::ReadJ2KImage, bytes.substr(0, bytes.size() / 2)));
    // 64 x 64 tiles of one pixel: more tiles than a file of this size can hold, in a codestream
    // and in a JP2 file's codestream box.
    std::ifstream jp2_in(dir + "tiny.jp2", std::ios::binary);
    const std::string jp2((std::istreambuf_iterator<char>(jp2_in)), std::istreambuf_iterator<char>());
    // The loop variable is a copy, so the patches leave bytes and jp2 as they were.
    for (std::string tiled : {bytes, jp2}) {
        // These are the start and size markers of a codestream, which lies further in when a JP2
        // file wraps it.
        const size_t siz = tiled.find("\xFF\x4F\xFF\x51");
        ASSERT_NE(siz, std::string::npos);
        // Counted from the start marker, offsets 8 and 12 are the image width and height, 24 and
        // 28 those of a tile, each four bytes with the high byte first. 64 x 64 one-pixel tiles
        // make 4096.
        for (size_t field : {8, 12})
            tiled.replace(siz + field, 4, std::string("\0\0\0\x40", 4));
        for (size_t field : {24, 28})
            tiled.replace(siz + field, 4, std::string("\0\0\0\x01", 4));
        EXPECT_FALSE(Read(ImageLib::ReadJ2KImage, tiled));
    }
    EXPECT_FALSE(Read(ImageLib::ReadJ2KImage, "\xFF\x4F\xFF\x51"));
    EXPECT_FALSE(Read(ImageLib::ReadJ2KImage, "plain text"));
    ImageLib::FreeJ2KCodec();
}

// --- Loading by name, alpha images, writers

std::string SolidPng(int width, int height, uint32_t rgb) {
    image_files::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colour_type = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < width * height; ++i)
        layout.samples.insert(layout.samples.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    return image_files::Png(layout);
}

// A 2 x 1 grey alpha image: blue channel 0x00 and 0xFF.
std::string AlphaPng() {
    image_files::PngLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.colour_type = PNG_COLOR_TYPE_GRAY;
    layout.samples = {0x00, 0xFF};
    return image_files::Png(layout);
}

TEST(ImageLibGetImage, ChoosesReadersAndMergesAlphaImages) {
    TempDir dir;
    WriteFile(dir / "tree.png", SolidPng(2, 1, 0x336699));
    WriteFile(dir / "_tree.png", AlphaPng());
    auto merged = ImageLib::GetImage(dir / "tree");
    ASSERT_TRUE(merged);
    // The colours come from tree.png and the alpha from the blue channel of _tree.png, 0x00 and
    // 0xFF.
    EXPECT_EQ(Pixels(*merged), (std::vector<uint32_t>{0x00336699, 0xFF336699}));
    // Passing false leaves the alpha image out, so the pixels stay opaque. The extension is
    // matched in capitals as well.
    EXPECT_EQ(Pixels(*ImageLib::GetImage(dir / "tree.PNG", false)), std::vector<uint32_t>(2, 0xFF336699));
    // A name with an extension is tried with that format alone and does not fall back to tree.png.
    EXPECT_FALSE(ImageLib::GetImage(dir / "tree.jpeg"));

    // The alpha file named with a trailing "_", any reader.
    std::filesystem::remove(dir / "_tree.png");
    WriteFile(dir / "tree_.jpg", image_files::Jpeg(2, 1, 1, JCS_GRAYSCALE, {0x00, 0xFF}));
    merged = ImageLib::GetImage(dir / "tree");
    ASSERT_TRUE(merged);
    // The alpha went through JPEG here, so it is compared with some tolerance.
    EXPECT_TRUE(Near(merged->GetBits()[0], 0x00336699, 8));
    EXPECT_TRUE(Near(merged->GetBits()[1], 0xFF336699, 8));

    // TGA comes first when the name has no extension.
    WriteFile(dir / "tree.tga", image_files::Tga(1, 1, 32, {0x11223344}));
    EXPECT_EQ(ImageLib::GetImage(dir / "tree", false)->GetBits()[0], 0x11223344u);

    // An alpha image of another size is ignored.
    WriteFile(dir / "big.png", SolidPng(4, 4, 0x010203));
    WriteFile(dir / "_big.png", AlphaPng());
    EXPECT_EQ(Pixels(*ImageLib::GetImage(dir / "big.png")), std::vector<uint32_t>(16, 0xFF010203));
}

TEST(ImageLibGetImage, AlphaOnlyImagesTakeTheAlphaOnlyColour) {
    TempDir dir;
    WriteFile(dir / "_logo.png", AlphaPng());
    EXPECT_EQ(Pixels(*ImageLib::GetImage(dir / "logo.png")), (std::vector<uint32_t>{0x00FFFFFF, 0xFFFFFFFF}));
    EXPECT_EQ(Pixels(*ImageLib::GetImage(dir / "logo.png", true, 0x00FF0000)),
              (std::vector<uint32_t>{0x00FF0000, 0xFFFF0000}));
    // The colour's own top byte is kept and combined with the alpha: 0x40 with 0x00 stays 0x40,
    // and with 0xFF it becomes 0xFF.
    EXPECT_EQ(Pixels(*ImageLib::GetImage(dir / "logo.png", true, 0x40000000)),
              (std::vector<uint32_t>{0x40000000, 0xFF000000}));
    EXPECT_FALSE(ImageLib::GetImage(dir / "missing"));

    // Two threads loading at once each get the colour they asked for.
    const auto load_many = [&](uint32_t colour, bool& all_right) {
        for (int i = 0; i < 20; ++i) {
            const auto image = ImageLib::GetImage(dir / "logo.png", true, int32_t(colour));
            // One wrong or missing image makes the flag false for good. Each thread writes to its
            // own flag.
            all_right = all_right && image && Pixels(*image) == std::vector<uint32_t>{colour, 0xFF000000 | colour};
        }
    };
    bool red_right = true, blue_right = true;
    std::thread red(load_many, 0x00FF0000u, std::ref(red_right));
    load_many(0x000000FFu, blue_right);
    // The join has to come before red_right is read, and before dir goes away, which the thread
    // uses by reference.
    red.join();
    EXPECT_TRUE(red_right);
    EXPECT_TRUE(blue_right);
}

TEST(ImageLibGetImage, ReadsFromArchives) {
    pak_test::TempFolder temp;
    ASSERT_TRUE(gPakInterface->AddPakFile(
        temp.Write("main.pak", pak_test::ArchiveBytes({{temp.EntryName("pic.gif"), image_files::Gif(Checker(true))},
                                                       {temp.EntryName("_pic.png"), SolidPng(5, 11, 0x0000FF)}}))));
    auto image = ImageLib::GetImage((temp.path() / "pic").string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 5);
    EXPECT_EQ(image->GetBits()[1], 0xFF000000u); // transparent index, alpha from the alpha image
    EXPECT_EQ(image->GetBits()[3], 0xFFFF0000u);
}

// Names are tried in the archives and on the disk alike: a folder the disk lacks leaves the
// archive's pictures, and a disk folder named in another letter case still comes first.
TEST(ImageLibGetImage, FindsEachNameWhereTheFileLayerWould) {
    pak_test::TempFolder temp;
    // The disk holds this picture under other letter case than the name asked for below, and the
    // archive has a green PNG at the same place. The TGA's value shows which one was taken.
    temp.Write("Sub/Tree.TGA", image_files::Tga(1, 1, 32, {0x11223344}));
    ASSERT_TRUE(gPakInterface->AddPakFile(
        temp.Write("main.pak", pak_test::ArchiveBytes({{temp.EntryName("gone/pic.png"), SolidPng(2, 1, 0x0000FF)},
                                                       {temp.EntryName("gone/pic_.png"), AlphaPng()},
                                                       {temp.EntryName("sub/tree.png"), SolidPng(1, 1, 0x00FF00)}}))));
    // The folder gone exists only inside the archive, where both the picture and its alpha image
    // with the trailing underscore have to be found.
    auto image = ImageLib::GetImage((temp.path() / "gone" / "pic").string());
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0x000000FF, 0xFF0000FF}));
    image = ImageLib::GetImage((temp.path() / "sub" / "tree").string(), false);
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>{0x11223344});
    EXPECT_FALSE(ImageLib::GetImage((temp.path() / "gone" / "tree").string()));
}

TEST(ImageLibWriters, PngRoundTripAndJpegDropsAlpha) {
    TempDir dir;
    // Pixels with low or zero alpha are included because the round trip must keep their colour and
    // alpha bit for bit.
    std::unique_ptr<uint32_t[]> bits(
        new uint32_t[6]{0x00000000, 0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF, 0x12345678});
    const Image image(3, 2, std::move(bits));
    ASSERT_TRUE(ImageLib::WritePNGImage(dir / "out.png", image));
    auto back = ImageLib::GetPNGImage(dir / "out.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(Pixels(*back), Pixels(image));

    ASSERT_TRUE(ImageLib::WriteJPEGImage(dir / "out.jpg", image, 90));
    auto jpeg = ImageLib::GetJPEGImage(dir / "out.jpg");
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->mWidth, 3);
    // JPEG has no alpha channel, so each pixel comes back opaque, even those written with alpha 0.
    for (uint32_t p : Pixels(*jpeg))
        EXPECT_EQ(p >> 24, 0xFFu);

    // A missing folder is not created; the writer reports the failure through its result.
    EXPECT_FALSE(ImageLib::WritePNGImage(dir / "no/such/dir/x.png", image));
    EXPECT_FALSE(ImageLib::WriteJPEGImage(dir / "no/such/dir/x.jpg", image, 90));
}

} // namespace
