/*
 * Turns the picture files of one named animation into direction images for each pest kind, and
 * those images into playing spots. A kind's first request fills its image vector, builds the
 * left-facing mirrors and binds the cel grid; later requests find the vector ready. Play settings
 * follow the same first-request pattern in a map of their own. Property updaters write into both
 * maps by address, which works because std::map does not move its elements, so neither may become
 * a container that does. The spot maker keeps no state and takes images, settings and play time
 * from its caller.
 */
#include "verdel/farm/bug_animation_selecter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include <emmintrin.h>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image_cast.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/logger.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/direction.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

Logger picture_error_channel("verdel.bugs", Logger::error_flag);

// The loaded directions and, for the left-facing ones, their mirror sources.
constexpr int loaded_directions[] = {direction_up, direction_right_up, direction_right, direction_right_down,
                                     direction_down};
constexpr std::pair<int, int> mirrored_directions[] = {
    {direction_left_up, direction_right_up}, {direction_left, direction_right}, {direction_left_down, direction_right_down}};

} // namespace

vexlo::VexloPropertyHolder& BugAnimationSelecter::holder(const std::string& kind) {
    std::shared_ptr<vexlo::VexloPropertyHolder>& holder = holders_[kind];
    if (!holder)
        holder = std::make_shared<vexlo::VexloPropertyHolder>("root/bugs/" + kind + "/anims/" + name_, true);
    return *holder;
}

// The updaters keep a reference to the vector, so it must be the one stored in the map, not a
// copy. Mirrors are already in it at this point, so a changed grid reaches both facings alike.
void BugAnimationSelecter::bind_cel_grid(const std::string& kind, std::vector<Kavo::Image*>& images) {
    // One updater per value serves all directions; a grid of no rows or columns would divide the
    // picture by zero.
    holder(kind).int_value("anim_rows", 1, properties::make_int_callback_updater([&images](int rows) {
        for (Kavo::Image* image : images)
            if (image)
                image->mNumRows = std::max(rows, 1);
    }));
    holder(kind).int_value("anim_cols", 1, properties::make_int_callback_updater([&images](int cols) {
        for (Kavo::Image* image : images)
            if (image)
                image->mNumCols = std::max(cols, 1);
    }));
}

// try_emplace tells a new kind from a known one, so the updaters are bound once per kind. A new
// entry's own initial values serve as the defaults: 1 second, looping, not additive.
const AnimationSettings& BugAnimationSelecter::settings(const std::string& kind) {
    auto [entry, added] = settings_.try_emplace(kind);
    AnimationSettings& settings = entry->second;
    if (added) {
        vexlo::VexloPropertyHolder& kind_holder = holder(kind);
        kind_holder.float_value("play_time", settings.play_time, properties::make_float_updater(settings.play_time));
        kind_holder.bool_value("loop", settings.loop, properties::make_bool_updater(settings.loop));
        kind_holder.bool_value("additive", settings.additive, properties::make_bool_updater(settings.additive));
    }
    return settings;
}

const std::vector<Kavo::Image*>& BugAnimationSelecter::animations(const std::string& kind,
                                                                   const std::string& folder) {
    // An entry counts as loaded even when its pictures were missing, so a failed file is neither
    // looked for nor logged again.
    if (const auto found = animations_.find(kind); found != animations_.end())
        return found->second;
    std::vector<Kavo::Image*>& images = animations_[kind];
    images.assign(direction_count, nullptr);
    // The names share one buffer: only the direction at its end changes.
    std::string file;
    file.reserve(64);
    file.append("data/bugs/").append(folder).append("/").append(name_).append("/");
    const size_t prefix = file.size();
    std::string missing;
    for (const int code : loaded_directions) {
        // Cuts the previous direction's name off: for folder "a" and name "stand" the buffer goes
        // back to "data/bugs/a/stand/".
        file.resize(prefix);
        file.append(direction_name(code));
        images[size_t(code)] = ResourceManager::instance()->image("bugs", file);
        if (!images[size_t(code)])
            missing.append(missing.empty() ? "" : ", ").append(file);
    }
    if (!missing.empty())
        picture_error_channel.entry() << "Bug kind '" << kind << "', animation '" << name_
                                      << "': pictures missing (not drawn): " << missing << std::endl;
    // Runs after the loading loop because each mirror needs its source. A missing right-facing
    // picture leaves its left-facing slot null too. The list owns the mirrors, while the vector
    // holds plain pointers to them.
    for (const auto& [code, source] : mirrored_directions) {
        if (Kavo::Image* right = images[size_t(source)]) {
            images[size_t(code)] = mirrored_.emplace_back(make_mirrored_image(*right)).get();
        }
    }
    if (std::any_of(images.begin(), images.end(), [](const Kavo::Image* image) { return image != nullptr; }))
        bind_cel_grid(kind, images);
    return images;
}

namespace {

// One row drawn onto transparent black and reversed: the over blend onto a cleared pixel keeps the
// source's alpha and weighs each channel by 255/256 (one less, down to 0); a transparent pixel stays
// cleared. Four pixels a step.
void mirror_row_onto_clear(uint32_t* dest, const uint32_t* source, int width) {
    // Taking 1 with saturation equals c * 255 >> 8 for a byte: 200 gives 51000 >> 8 = 199, 1 gives
    // 0 and 0 stays 0. The alpha byte of the constant is 0, so alpha is left alone.
    const __m128i one_per_channel = _mm_set1_epi32(0x00010101);
    const __m128i alpha_bits = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        const __m128i weighed = _mm_subs_epu8(pixels, one_per_channel);
        // A pixel of zero alpha may still carry colour; the mask clears it to 0 entirely, as the
        // scalar tail does.
        const __m128i transparent = _mm_cmpeq_epi32(_mm_and_si128(pixels, alpha_bits), _mm_setzero_si128());
        const __m128i drawn = _mm_andnot_si128(transparent, weighed);
        // 0x1B reverses the four pixels within the block, and the blocks fill the row from its
        // right end. With a width of 10, source pixels 0-3 land in 6-9, 4-7 in 2-5, and the tail
        // puts 8 and 9 into 1 and 0.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + width - 4 - x), _mm_shuffle_epi32(drawn, 0x1B));
    }
    for (; x < width; ++x) {
        const uint32_t p = source[x];
        dest[width - 1 - x] = (p >> 24) == 0 ? 0 : (p & 0xFF000000u) | (((p >> 16) & 0xFF) * 255 >> 8) << 16 |
                                                       (((p >> 8) & 0xFF) * 255 >> 8) << 8 | ((p & 0xFF) * 255 >> 8);
    }
}

} // namespace

// Both branches must give the same pixels: the direct one reproduces by arithmetic what drawing
// onto a cleared image yields.
std::shared_ptr<Kavo::MemoryImage> make_mirrored_image(Kavo::Image& image) {
    auto mirror = std::make_shared<Kavo::MemoryImage>();
    const int width = image.GetWidth();
    mirror->Create(width, image.GetHeight());
    Kavo::MemoryImage* source = Kavo::AsMemoryImage(&image);
    // A palettised source keeps its small form: it is drawn as it stands rather than expanded here.
    const uint32_t* pixels = source != nullptr && source->GetColorTable() == nullptr ? source->GetBits() : nullptr;
    uint32_t* row = mirror->GetBits();
    if (pixels != nullptr) {
        // This branch makes no Graphics call on the source, so the flag is set by hand.
        image.mDrawn = true;
        for (int y = 0; y < image.GetHeight(); ++y, row += width, pixels += width)
            mirror_row_onto_clear(row, pixels, width);
    } else {
        // Created bits start cleared: no second pass over the fresh pages.
        {
            Kavo::Graphics g(mirror.get());
            g.DrawImage(&image, 0, 0);
        }
        for (int y = 0; y < image.GetHeight(); ++y, row += width)
            std::reverse(row, row + width);
    }
    mirror->BitsChanged();
    // With 4 columns, the frame from column 0 now sits in column 3; the grid itself keeps its
    // size.
    mirror->mNumRows = image.mNumRows;
    mirror->mNumCols = image.mNumCols;
    return mirror;
}

// The play time comes separately from the settings, so a caller can pace it for one pest. Settings
// are read at this moment: a later property change does not reach spots already made.
void make_direction_spots(const std::vector<Kavo::Image*>& images, const AnimationSettings& settings, float play_time,
                          std::vector<std::shared_ptr<vexlo::AnimationSpot>>& set) {
    set.clear();
    set.reserve(direction_count);
    // The directions of a set come and go together: one allocation holds them all.
    const auto block = std::make_shared<std::array<vexlo::AnimationSpot, direction_count>>();
    for (int code = 0; code < direction_count; ++code) {
        vexlo::AnimationSpot& spot = (*block)[size_t(code)];
        // A missing picture still gets a spot, so the set stays indexable by direction code.
        spot.set_image(size_t(code) < images.size() ? images[size_t(code)] : nullptr);
        spot.set_play_time(play_time);
        spot.set_loop(settings.loop);
        if (settings.additive)
            spot.set_additive();
        spot.play();
        // The pointer shares ownership of the whole block, so holding one spot keeps all the
        // directions alive.
        set.emplace_back(block, &spot);
    }
}

} // namespace tarvo::verdel
