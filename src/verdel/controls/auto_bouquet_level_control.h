#pragma once
// Where the player stands on a location's auto-bouquet levels: the picture
// of the current level (two stages), a bar filling from the left towards the
// next threshold, a frame over it, a completion picture once every threshold
// is reached, and a tooltip naming the level and the points still missing.
// Layout in the common properties under the level's path: "/control" places
// the control; "/level_0" and "/level_1" name "level_image",
// "progress_image" and "frame" with their "..._pos" positions (bound);
// "/complete" names "image".
#include <array>
#include <memory>

#include "vexlo/gui/control.h"
#include "vexlo/gui/image_spot.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::verdel {

class AutoBouquetLevel;

class AutoBouquetLevelControl : public vexlo::Control {
public:
    // The level is not owned and must outlive the control.
    explicit AutoBouquetLevelControl(AutoBouquetLevel& level);
    ~AutoBouquetLevelControl() override;

    // Rebuilds the tooltip from the current points; the pictures need no refresh.
    void refresh();

    const vexlo::ImageSpot& level_picture(int i) const { return *level_pictures_[size_t(i)]; }
    const vexlo::ImageSpot& progress_picture(int i) const { return *progress_pictures_[size_t(i)]; }
    const vexlo::ImageSpot& frame(int i) const { return *frames_[size_t(i)]; }

    void on_draw(Kavo::Graphics& g) override;

private:
    static constexpr size_t stages = 2;

    AutoBouquetLevel& level_;
    std::array<std::shared_ptr<vexlo::ImageSpot>, stages> level_pictures_;
    std::array<std::shared_ptr<vexlo::ImageSpot>, stages> progress_pictures_;
    std::array<std::shared_ptr<vexlo::ImageSpot>, stages> frames_;
    vexlo::ImageSpot complete_;
    vexlo::PropertyControlHolder holder_;
    // Keep the position bindings of each stage alive.
    std::array<std::unique_ptr<vexlo::VexloPropertyHolder>, stages> stage_holders_;
};

} // namespace tarvo::verdel
