#include "verdel/farm/bug_animation_selecter.h"

#include <algorithm>
#include <utility>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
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

const std::vector<std::string>& BugAnimationSelecter::file_names(const std::string& kind, const std::string& folder) {
    auto [entry, added] = file_names_.try_emplace(kind);
    if (!added)
        return entry->second;
    // Each name is built in one buffer: the folder part is shared by all directions.
    std::string prefix = "data/bugs/";
    prefix.append(folder).append("/").append(name_).append("/");
    entry->second.reserve(direction_count);
    for (int code = 0; code < direction_count; ++code) {
        const std::string direction = direction_name(code);
        std::string& file = entry->second.emplace_back();
        file.reserve(prefix.size() + direction.size());
        file.append(prefix).append(direction);
    }
    return entry->second;
}

void BugAnimationSelecter::bind_cel_grid(const std::string& kind, Kavo::Image& image) {
    auto holder = std::make_shared<vexlo::VexloPropertyHolder>("root/bugs/" + kind + "/anims/" + name_, true);
    // A grid of no rows or columns would divide the picture by zero.
    holder->int_value("anim_rows", 1,
                      properties::make_int_callback_updater([&image](int rows) { image.mNumRows = std::max(rows, 1); }));
    holder->int_value("anim_cols", 1,
                      properties::make_int_callback_updater([&image](int cols) { image.mNumCols = std::max(cols, 1); }));
    holders_.push_back(std::move(holder));
}

const std::vector<Kavo::Image*>& BugAnimationSelecter::animations(const std::string& kind,
                                                                   const std::string& folder) {
    if (const auto found = animations_.find(kind); found != animations_.end())
        return found->second;
    std::vector<Kavo::Image*>& images = animations_[kind];
    images.assign(direction_count, nullptr);
    const std::vector<std::string>& names = file_names(kind, folder);
    std::string missing;
    for (const int code : loaded_directions) {
        images[size_t(code)] = ResourceManager::instance()->image("bugs", names[size_t(code)]);
        if (!images[size_t(code)])
            missing += (missing.empty() ? "" : ", ") + names[size_t(code)];
    }
    if (!missing.empty())
        picture_error_channel.entry() << "Bug kind '" << kind << "', animation '" << name_
                                      << "': pictures missing (not drawn): " << missing << std::endl;
    for (const auto& [code, source] : mirrored_directions) {
        if (Kavo::Image* right = images[size_t(source)]) {
            images[size_t(code)] = mirrored_.emplace_back(make_mirrored_image(*right)).get();
        }
    }
    for (Kavo::Image* image : images)
        if (image)
            bind_cel_grid(kind, *image);
    return images;
}

std::shared_ptr<Kavo::MemoryImage> make_mirrored_image(Kavo::Image& image) {
    auto mirror = std::make_shared<Kavo::MemoryImage>();
    const int width = image.GetWidth();
    mirror->Create(width, image.GetHeight());
    mirror->Clear();
    {
        Kavo::Graphics g(mirror.get());
        g.DrawImage(&image, 0, 0);
    }
    uint32_t* row = mirror->GetBits();
    for (int y = 0; y < image.GetHeight(); ++y, row += width)
        std::reverse(row, row + width);
    mirror->BitsChanged();
    mirror->mNumRows = image.mNumRows;
    mirror->mNumCols = image.mNumCols;
    return mirror;
}

AnimationSettings read_animation_settings(const std::string& kind, const std::string& name) {
    vexlo::VexloPropertyHolder holder("root/bugs/" + kind + "/anims/" + name, true);
    AnimationSettings settings;
    settings.play_time = holder.float_value("play_time", 1.0f);
    settings.loop = holder.bool_value("loop", true);
    settings.additive = holder.bool_value("additive", false);
    return settings;
}

void make_direction_spots(const std::vector<Kavo::Image*>& images, const AnimationSettings& settings, float play_time,
                          std::vector<std::shared_ptr<vexlo::AnimationSpot>>& set) {
    set.clear();
    set.reserve(direction_count);
    for (int code = 0; code < direction_count; ++code) {
        auto spot = std::make_shared<vexlo::AnimationSpot>();
        spot->set_image(size_t(code) < images.size() ? images[size_t(code)] : nullptr);
        spot->set_play_time(play_time);
        spot->set_loop(settings.loop);
        if (settings.additive)
            spot->set_additive();
        spot->play();
        set.push_back(std::move(spot));
    }
}

} // namespace tarvo::verdel
