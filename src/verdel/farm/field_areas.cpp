/*
 * Collects the screen boxes of things standing on the farm, in field coordinates. Each function
 * walks some of the farm's objects and returns a new vector, which is empty when nothing
 * qualifies. field_areas joins plant_areas, the installed beds' pictures and
 * clickable_object_areas, which itself takes in well_areas; beds_for_sale_areas is separate and
 * reads the uninstalled ridges. Boxes are neither merged nor labelled, so they may overlap and a
 * caller cannot tell from a box what it belongs to.
 */
#include "verdel/farm/field_areas.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/controls/well_control.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/storages.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/power_up_object.h"

namespace tarvo::verdel {

std::vector<Kavo::Rect> plant_areas(Farm& farm) {
    std::vector<Kavo::Rect> areas;
    for (const std::shared_ptr<Ridge>& ridge : farm.ridges()) {
        // An uninstalled ridge is treated as having no plant, so the single picture test below
        // drops three cases: no installed bed, no plant, no image.
        Vegetation* plant = ridge->is_installed() ? ridge->vegetation() : nullptr;
        const Kavo::MemoryImage* picture = plant ? plant->image() : nullptr;
        if (!picture)
            continue;
        const math::Point2<int> at = shifted(ridge->position(), plant->image_offset());
        areas.emplace_back(at.x(), at.y(), picture->GetWidth(), picture->GetHeight());
        // Flowers on the ends of the stems may reach past the plant's own picture.
        const Kavo::Rect plant_picture = areas.back();
        // plant_picture is a copy because push_back may move the vector's storage. A flower wholly
        // inside it equals its own intersection and is skipped. With a plant picture spanning x 0
        // to 50, a flower at x 45 that is 10 wide is cut to 5, so it differs and is added whole.
        for (const Kavo::Rect& flower : plant->products().product_areas(at))
            if (plant_picture.Intersection(flower) != flower)
                areas.push_back(flower);
    }
    return areas;
}

std::vector<Kavo::Rect> field_areas(Farm& farm) {
    std::vector<Kavo::Rect> areas = plant_areas(farm);
    for (const std::shared_ptr<Ridge>& ridge : farm.ridges()) {
        const Obstacle* bed = ridge->is_installed() ? ridge->obstacle_const() : nullptr;
        if (!bed || !bed->image())
            continue;
        areas.emplace_back(bed->position().x() + bed->image_offset().x(), bed->position().y() + bed->image_offset().y(),
                           bed->image()->GetWidth(), bed->image()->GetHeight());
    }
    const std::vector<Kavo::Rect> objects = clickable_object_areas(farm);
    areas.insert(areas.end(), objects.begin(), objects.end());
    return areas;
}

std::vector<Kavo::Rect> clickable_object_areas(Farm& farm) {
    std::vector<Kavo::Rect> areas;
    // The list holds pointers, so the power-ups are not copied. Level 0 means not bought, and such
    // a power-up is left out even when it has an animation.
    for (const PowerUpObject* power_up : std::initializer_list<const PowerUpObject*>{
             &farm.owl(), &farm.altar(), &farm.neptun(), &farm.horn(), &farm.clock()})
        if (const auto& spot = power_up->state_animation(); spot && power_up->level() > 0)
            areas.emplace_back(spot->position().x(), spot->position().y(), spot->dimensions().width(),
                               spot->dimensions().height());
    // This is the control's own box; the pictures added further down are separate, so a visible
    // well can contribute both.
    if (const WellControl* well = farm.well(); well && well->is_visible()) {
        const math::Point2<int> at = well->absolute_position();
        areas.emplace_back(at.x(), at.y(), well->dimensions().width(), well->dimensions().height());
    }
    // The well's and the pail's pictures once the well stands, whether or not its pail is shown
    // (the farm shop hides it), and every barrel and crate: the player clicks them all.
    if (farm.has_well_control()) {
        const std::vector<Kavo::Rect> well = well_areas(farm);
        areas.insert(areas.end(), well.begin(), well.end());
    }
    for (Storage* storage : std::initializer_list<Storage*>{&farm.water_storage(), &farm.product_storage()})
        for (int i = 0; i < storage->pictures_count(); ++i) {
            const ChangeCapacityObject& picture = storage->picture(i);
            areas.emplace_back(picture.position().x(), picture.position().y(), picture.size().width(),
                               picture.size().height());
        }
    return areas;
}

// Gives at most two boxes, the well's before the pail's. When only one comes back, it can be
// either of them.
std::vector<Kavo::Rect> well_areas(Farm& farm) {
    std::vector<Kavo::Rect> areas;
    // An empty name is not looked up, and the shared_ptr keeps the obstacle alive while its box is
    // read.
    for (const std::string& name : {farm.well_obstacle_name(), farm.pail_obstacle_name()})
        if (const std::shared_ptr<Obstacle> picture = name.empty() ? nullptr : farm.dynamic_obstacle(name);
            picture && picture->image())
            areas.emplace_back(picture->position().x() + picture->image_offset().x(),
                               picture->position().y() + picture->image_offset().y(), picture->image()->GetWidth(),
                               picture->image()->GetHeight());
    return areas;
}

std::vector<Kavo::Rect> beds_for_sale_areas(Farm& farm) {
    std::vector<Kavo::Rect> areas;
    for (const std::shared_ptr<Ridge>& ridge : farm.uninstalled_ridges())
        if (const Obstacle* bed = ridge->obstacle_const(); bed != nullptr && bed->image() != nullptr)
            areas.emplace_back(bed->position().x() + bed->image_offset().x(),
                               bed->position().y() + bed->image_offset().y(), bed->image()->GetWidth(),
                               bed->image()->GetHeight());
    return areas;
}

} // namespace tarvo::verdel
