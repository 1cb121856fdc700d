/*
 * Checks the two sources of animation frames: an image's grid of cels, and a binary frame file
 * that is saved and loaded. Both give frames made of an offset and two source corners, together
 * with a common frame size. The file tests build their input by hand, placing raw integers after a
 * stream header cut from a file that save itself wrote, so they depend on the exact byte layout.
 * The last test covers the path helpers, including the one that derives a frame file's name from
 * an image's name.
 */
#include "vexlo/resources/animation_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kavo/graphics/image.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/io/failure.h"
#include "vexlo/paths/path_utils.h"

using namespace tarvo::vexlo;
using Frame = AnimationData::Frame;

namespace {

// Sets only the size and the grid, which is what the frames are worked out from; no pixels are
// loaded.
Kavo::Image image_of(int width, int height, int columns, int rows) {
    Kavo::Image image;
    image.mWidth = width;
    image.mHeight = height;
    image.mNumCols = columns;
    image.mNumRows = rows;
    return image;
}

bool same(const Frame& a, const Frame& b) {
    return a.offset == b.offset && a.source_min == b.source_min && a.source_max == b.source_max;
}

// A frame of zeros is the answer to an index out of range, so callers get no error for it.
bool is_zero(const Frame& frame) { return same(frame, Frame{}); }

void append_int32(std::string& bytes, int32_t value) {
    // Writes the low byte first, so -2 becomes FE FF FF FF. The cast makes the shift work on an
    // unsigned value.
    for (int i = 0; i < 4; ++i)
        bytes += char(uint32_t(value) >> (8 * i));
}

// The stream header of a frame file, taken from one that `save` wrote.
std::string stream_header() {
    TempDir dir;
    AnimationOptimizedData().save(dir / "empty_anim.dat");
    const std::string bytes = read_raw(dir / "empty_anim.dat");
    // A file without frames ends in 13 bytes after the header: 1 single byte, 4 for the count and
    // 8 for the frame size.
    return bytes.substr(0, bytes.size() - 13);
}

} // namespace

TEST(AnimationData, CelGridFramesGoColumnByColumn) {
    const AnimationRegularData single(image_of(30, 20, 1, 1));
    ASSERT_EQ(single.frame_count(), 1);
    EXPECT_TRUE(same(single.frame(0), Frame{{0, 0}, {0, 0}, {30, 20}}));
    EXPECT_EQ(single.frame_size(), tarvo::math::Vector2<int>(30, 20));

    // Cels here are 20/2 by 40/2, that is 10 by 20. Index 1 goes down to the second row, and index
    // 2 starts the second column.
    const AnimationRegularData grid(image_of(20, 40, 2, 2));
    ASSERT_EQ(grid.frame_count(), 4);
    EXPECT_TRUE(same(grid.frame(0), Frame{{0, 0}, {0, 0}, {10, 20}}));   // top left
    EXPECT_TRUE(same(grid.frame(1), Frame{{0, 0}, {0, 20}, {10, 40}}));  // bottom left
    EXPECT_TRUE(same(grid.frame(2), Frame{{0, 0}, {10, 0}, {20, 20}}));  // top right
    EXPECT_TRUE(same(grid.frame(3), Frame{{0, 0}, {10, 20}, {20, 40}})); // bottom right
    EXPECT_TRUE(is_zero(grid.frame(-1)));
    EXPECT_TRUE(is_zero(grid.frame(4)));
}

TEST(AnimationData, FrameFileRoundTrip) {
    TempDir dir;
    AnimationOptimizedData data;
    data.frames = {{{1, 2}, {3, 4}, {5, 6}}, {{-7, 8}, {9, 10}, {11, 12}}};
    data.set_frame_size({13, 14});
    ASSERT_TRUE(data.save(dir / "a_anim.dat"));
    // A frame takes 25 bytes, one byte and six 4-byte integers, so two frames add 50 to the 13
    // fixed ones.
    EXPECT_EQ(read_raw(dir / "a_anim.dat").size(), stream_header().size() + 1 + 4 + 25 * 2 + 8);

    AnimationOptimizedData read;
    ASSERT_TRUE(read.load(dir / "a_anim.dat"));
    ASSERT_EQ(read.frame_count(), 2);
    EXPECT_TRUE(same(read.frame(1), data.frames[1]));
    EXPECT_EQ(read.frame_size(), tarvo::math::Vector2<int>(13, 14));
    EXPECT_FALSE(read.load(dir / "missing_anim.dat"));
}

TEST(AnimationData, FrameFileCountForms) {
    TempDir dir;
    std::string marked = stream_header() + '\0';
    // In this form a -2 stands where the count would be, and the real count follows it.
    append_int32(marked, -2);
    append_int32(marked, 3);
    for (int i = 0; i < 3; ++i) {
        marked += '\0';
        // The file holds the source corners first and the offset last, unlike the struct. For i =
        // 2 the values 2, 0, 3, 1, 0, 0 give corners {2, 0} and {3, 1}.
        for (int32_t v : {i, 0, i + 1, 1, 0, 0})
            append_int32(marked, v);
    }
    append_int32(marked, 5);
    append_int32(marked, 6);
    write_raw(dir / "marked_anim.dat", marked);
    AnimationOptimizedData data;
    ASSERT_TRUE(data.load(dir / "marked_anim.dat"));
    EXPECT_EQ(data.frame_count(), 3);
    EXPECT_TRUE(same(data.frame(2), Frame{{0, 0}, {2, 0}, {3, 1}}));

    std::string empty = stream_header() + '\0';
    for (int32_t v : {0, 7, 8})
        append_int32(empty, v);
    write_raw(dir / "empty_anim.dat", empty);
    // The same object is loaded again, so the three earlier frames must be gone.
    ASSERT_TRUE(data.load(dir / "empty_anim.dat"));
    EXPECT_EQ(data.frame_count(), 0);
    EXPECT_EQ(data.frame_size(), tarvo::math::Vector2<int>(7, 8));
    EXPECT_TRUE(is_zero(data.frame(0)));

    // A huge count in a short file fails as the stream ends, without reserving for the count.
    std::string lying = stream_header() + '\0';
    append_int32(lying, 0x7fffffff);
    write_raw(dir / "lying_anim.dat", lying);
    // A file cut short throws, whereas a missing one only makes load return false.
    EXPECT_THROW(data.load(dir / "lying_anim.dat"), tarvo::io::Failure);
}

TEST(AnimationData, FrameFileNames) {
    EXPECT_EQ(animation_frame_file_name("images\\ui\\button.png"), "images\\ui\\button_anim.dat");
    // The dot belongs to the folder "a.b", so it must not be taken for the start of an extension.
    EXPECT_EQ(animation_frame_file_name("images/a.b/c"), "images/a.b/c_anim.dat");
    EXPECT_EQ(path_folder("a/b\\c.d.png"), "a/b\\");
    EXPECT_EQ(path_file_name("a/b\\c.d.png"), "c.d.png");
    EXPECT_EQ(path_stem("c.d.png"), "c.d");
}
