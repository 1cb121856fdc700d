/*
 * Builds a looping walk animation from property data and draws it at whatever position its caller
 * has given the spot. A failed build returns an empty spot, so callers must check it before
 * passing it to the draw function, which takes a reference.
 */
#include "verdel/screens/walking_pest.h"

#include <algorithm>
#include <vector>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/memory_image.h"
#include "platform/crt_random.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

WalkingPest make_walking_pest(const std::string& group, bool to_the_left) {
    WalkingPest pest;
    vexlo::VexloPropertyHolder loading("root/loading", false);
    const std::vector<std::string> kinds = properties::split_semicolon_list(loading.value("bugs", "snail"));
    if (kinds.empty())
        return pest;
    // The empty-list return above keeps this modulo from dividing by zero; with three kinds, a
    // draw of 7 picks index 1.
    const std::string& kind = kinds[size_t(platform::crt_rand()) % kinds.size()];
    vexlo::VexloPropertyHolder move("root/bugs/" + kind + "/anims/move", true);
    const float play_time = move.float_value("play_time", 1.0f);
    // A grid of no cells would divide the picture by zero.
    const int cols = std::max(move.int_value("anim_cols", 1), 1);
    const int rows = std::max(move.int_value("anim_rows", 1), 1);

    ResourceManager* images = ResourceManager::instance();
    Kavo::Image* image = images ? images->image(group, "data/bugs/" + kind + "/move/right") : nullptr;
    if (!image)
        return pest;
    // These counts are written to the cached picture itself, before the mirror is made from it.
    image->mNumCols = cols;
    image->mNumRows = rows;
    if (to_the_left) {
        pest.mirrored = make_mirrored_image(*image);
        // The spot gets a bare pointer, so `mirrored` must live as long as the spot shows it.
        image = pest.mirrored.get();
    }
    pest.spot = std::make_shared<vexlo::AnimationSpot>();
    pest.spot->set_image(image);
    pest.spot->set_play_time(play_time);
    pest.spot->set_loop(true);
    pest.spot->play();
    return pest;
}

void draw_walking_pest(Kavo::Graphics& g, vexlo::AnimationSpot& pest) {
    const int x = pest.position().x();
    const int y = pest.position().y();
    // Touching the edge still counts as inside: a 64-wide frame draws at x 736 but not at 737.
    if (x < 0 || y < 0 || x + pest.dimensions().width() > 800 || y + pest.dimensions().height() > 600)
        return;
    pest.draw(&g);
}

} // namespace tarvo::verdel
