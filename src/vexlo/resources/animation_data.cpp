/*
 * Fills frame lists either from an image's cel grid or from a binary frame file, and writes such
 * files. The file holds a version byte, a count, the frame records and last the logical frame
 * size. Loading and saving spell out that order separately, so a change to one needs the same
 * change in the other.
 */
#include "vexlo/resources/animation_data.h"

#include <algorithm>
#include <limits>

#include "kavo/graphics/image.h"
#include "tarvo/file_system.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/io/ofstream.h"
#include "vexlo/paths/path_utils.h"

namespace tarvo::vexlo {

namespace {

// Written before a count that follows instead; writers never write it.
constexpr int32_t count_marker = -2;
// Version byte and six int32 fields.
constexpr size_t frame_record_size = 25;

// A record holds the rectangle before the offset, while Frame starts with the offset, hence the
// reordering below. The version byte is read only to step past it.
bool read_frame(io::IStream& in, AnimationData::Frame& frame) {
    uint8_t version = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0;
    in.read_scalar1(&version);
    in.read_int32(left);
    in.read_int32(top);
    in.read_int32(right);
    in.read_int32(bottom);
    in.read_int32(x);
    in.read_int32(y);
    frame = {{x, y}, {left, top}, {right, bottom}};
    return in.good();
}

} // namespace

const AnimationData::Frame& FrameListData::frame(int index) const {
    static const Frame zero{};
    // As unsigned, a negative index becomes a huge number, so one comparison covers both ends. The
    // zero frame is static because a reference to it is returned.
    return unsigned(index) < frames.size() ? frames[size_t(index)] : zero;
}

AnimationRegularData::AnimationRegularData(const Kavo::Image& image) {
    frame_size_ = {image.GetCelWidth(), image.GetCelHeight()};
    // Without the clamp a negative count would turn into an enormous size_t.
    frames.reserve(size_t(std::max(0, image.mNumCols)) * size_t(std::max(0, image.mNumRows)));
    // Columns are the outer loop, so with 3 rows the cel at column 1, row 0 becomes frame 3.
    for (int column = 0; column < image.mNumCols; ++column) {
        for (int row = 0; row < image.mNumRows; ++row) {
            // Width and height become an exclusive corner: a cel at x 64 that is 32 wide gets a
            // right edge of 96.
            const Kavo::Rect cel = image.GetCelRect(column, row);
            frames.push_back({{0, 0}, {cel.mX, cel.mY}, {cel.mX + cel.mWidth, cel.mY + cel.mHeight}});
        }
    }
}

bool AnimationOptimizedData::load(const std::string& path) {
    if (!file_exists(path))
        return false;
    io::IFStream in(path.c_str());
    if (!in.has_file())
        return false;
    uint8_t version = 0;
    in.read_scalar1(&version);
    frames.clear();
    int32_t count = 0;
    // When the first number is the marker, the real count is the number after it.
    if (in.read_int32(count) && count == count_marker)
        in.read_int32(count);
    if (in.good() && count > 0) {
        // The file's own length bounds what a count can ask for.
        frames.reserve(
            std::min(size_t(count), in.reservation(std::numeric_limits<int32_t>::max()) / frame_record_size));
        Frame frame;
        while (int32_t(frames.size()) < count && read_frame(in, frame))
            frames.push_back(frame);
    }
    // The size follows the records, so it is found only once all counted records have been read.
    int32_t width = 0, height = 0;
    in.read_int32(width);
    in.read_int32(height);
    frame_size_ = {width, height};
    return true;
}

bool AnimationOptimizedData::save(const std::string& path) const {
    io::OFStream out(path.c_str());
    if (!out.has_file())
        return false;
    // The same zero byte serves as the version of the file and of each record.
    const uint8_t version = 0;
    out.write_scalar1(&version);
    out.write_int32(int32_t(frames.size()));
    for (const Frame& frame : frames) {
        if (!out.good())
            break;
        out.write_scalar1(&version);
        out.write_int32(frame.source_min.x());
        out.write_int32(frame.source_min.y());
        out.write_int32(frame.source_max.x());
        out.write_int32(frame.source_max.y());
        out.write_int32(frame.offset.x());
        out.write_int32(frame.offset.y());
    }
    out.write_int32(frame_size_.x());
    out.write_int32(frame_size_.y());
    out.close();
    return true;
}

// No separator is added here, so path_folder has to keep the trailing one: "img/a.png" gives
// "img/a_anim.dat".
std::string animation_frame_file_name(const std::string& image_path) {
    return path_folder(image_path) + path_stem(image_path) + "_anim.dat";
}

} // namespace tarvo::vexlo
