/*
 * Shows a bouquet level as a stage picture, a progress bar cut to width and a frame, or as one
 * picture at the top level. The constructor builds the spots for every stage from property holders
 * under the level's path. Drawing reads the level afresh each time, while the tooltip is a text
 * made by refresh.
 */
#include "verdel/controls/auto_bouquet_level_control.h"

#include <string>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/rect.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/text_tooltip.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/auto_bouquet_level.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

// A spot showing the picture the holder's property `name` names, sized to it.
std::shared_ptr<vexlo::ImageSpot> picture_spot(vexlo::VexloPropertyHolder& holder, const std::string& name) {
    auto spot = std::make_shared<vexlo::ImageSpot>();
    spot->set_image(ResourceManager::instance()->image("common", holder.value(name, "")));
    // The progress bar's drawn width is later worked out from these dimensions.
    spot->set_dimensions(spot->image_dimensions());
    return spot;
}

// Keeps the spot at the holder's point property `name`.
void bind_spot_position(vexlo::VexloPropertyHolder& holder, const std::string& name, vexlo::ImageSpot& spot) {
    // The callback holds a bare reference, so the spot must live as long as the holder can call
    // it.
    holder.point_value(name, {0, 0},
                       properties::make_point_callback_updater(
                           [&spot](const math::Point2<int>& position) { spot.set_position(position); }));
}

// The text for the points still missing: none at the top level.
std::wstring missing_points_text(const vexlo::Skin& skin, int32_t points) {
    if (points <= 0)
        return {};
    // One point takes the first text, 2 to 4 the second and 5 or more the third; for 3 points,
    // %count% stands for "3".
    const char* key = points == 1   ? "root/tooltips/@auto_bouquet_count_1"
                      : points <= 4 ? "root/tooltips/@auto_bouquet_count_2"
                                    : "root/tooltips/@auto_bouquet_count_less";
    return skin.text_with(key, {{L"%count%", std::to_wstring(points)}});
}

} // namespace

AutoBouquetLevelControl::AutoBouquetLevelControl(AutoBouquetLevel& level)
    : level_(level), holder_(*this, level.path() + "/control", true) {
    // Stage 0 reads from "/level_0" under the level's path. The holders are kept in members
    // because the position bindings belong to them.
    for (size_t i = 0; i < stages; ++i) {
        auto& holder = stage_holders_[i] =
            std::make_unique<vexlo::VexloPropertyHolder>(level.path() + "/level_" + std::to_string(i), true);
        level_pictures_[i] = picture_spot(*holder, "level_image");
        progress_pictures_[i] = picture_spot(*holder, "progress_image");
        frames_[i] = picture_spot(*holder, "frame");
        bind_spot_position(*holder, "level_image_pos", *level_pictures_[i]);
        bind_spot_position(*holder, "progress_image_pos", *progress_pictures_[i]);
        bind_spot_position(*holder, "frame_pos", *frames_[i]);
    }
    // This holder is local: the picture is read once and nothing stays bound to it.
    vexlo::VexloPropertyHolder complete(level.path() + "/complete", true);
    complete_.set_image(ResourceManager::instance()->image("common", complete.value("image", "")));
    complete_.set_dimensions(complete_.image_dimensions());
    refresh();
}

AutoBouquetLevelControl::~AutoBouquetLevelControl() = default;

// The text is fixed when made, so call this again after the level or its points change. Without a
// skin the tooltip stays as it was.
void AutoBouquetLevelControl::refresh() {
    const vexlo::Skin* skin = vexlo::skin();
    if (!skin)
        return;
    const std::wstring text = skin->text("root/tooltips/@auto_bouquet_" + std::to_string(level_.level())) +
                              missing_points_text(*skin, level_.points_to_next());
    set_tooltip(vexlo::make_text_tooltip("root/tooltip", text));
}

void AutoBouquetLevelControl::on_draw(Kavo::Graphics& g) {
    if (level_.at_top_level()) {
        complete_.draw(&g);
        return;
    }
    const int32_t level = level_.level();
    // Keeps the level within the stage arrays; outside them nothing is drawn.
    if (level < 0 || size_t(level) >= stages)
        return;
    const size_t i = size_t(level);
    level_pictures_[i]->draw(&g);
    const vexlo::ImageSpot& bar = *progress_pictures_[i];
    if (Kavo::Image* image = bar.image()) {
        const math::Dimensions2<int>& size = bar.dimensions();
        // Rounded to whole pixels: a bar 50 wide at progress 0.25 gives 12.5 + 0.5, so 13 columns
        // are drawn from its left edge.
        const int width = int(float(size.width()) * level_.progress() + 0.5f);
        if (width > 0)
            g.DrawImagePart(image, bar.position().x(), bar.position().y(), Kavo::Rect(0, 0, width, size.height()));
    }
    // Drawn last so that the frame lies over the bar.
    frames_[i]->draw(&g);
}

} // namespace tarvo::verdel
