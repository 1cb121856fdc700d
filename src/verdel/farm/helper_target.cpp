/*
 * Carries out the helper's single jobs: fighting a pest, gathering products, watering, going home
 * and strolling. Each target plans its path when it is constructed, and the work waits until that
 * path has been walked empty; only the attack strikes from a distance and plans again when its
 * pest moves. Because an empty path can mean either arrival or a failed plan, has_path_ keeps the
 * two apart and is_done() ends a job without a way. The working targets ask is_done() again before
 * acting, since the player or the game may have changed the object during the walk. Gathered
 * products go through one shared routine, and skills scale speed and damage.
 */
#include "verdel/farm/helper_target.h"

#include <cmath>
#include <vector>

#include "kavo/graphics/dd_image.h"
#include "platform/crt_random.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/direction.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/bonus.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

// A pest that moves farther than this from where the way to it was planned is planned for again.
constexpr float replan_distance = 30.0f;
constexpr int approach_radius = 3;
constexpr int random_cell_tries = 20;

Kavo::Image* target_icon(const char* name) { return ResourceManager::instance()->image("helper", name); }

// Gives the neutral factor 1.0 when there is no farm or game, so callers can multiply by it
// without a check.
float skill_factor(const Farm* farm, const char* skill) {
    const Game* game = farm ? farm->game() : nullptr;
    return game ? game->skills_const().factor(skill) : 1.0f;
}

float distance(const math::Vector2<float>& a, const math::Vector2<float>& b) {
    const float dx = b.x() - a.x();
    const float dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

// The casts drop the fraction, so x = 99.7 is looked up as 99. Helper::cell() rounds instead, so
// near a cell border the two can name different cells.
WayMap::NodeIndex truncated_cell(const WayMap& map, const math::Vector2<float>& position) {
    return map.cell_at(int(position.x()), int(position.y()));
}

WayMap::NodeIndex ridge_cell(Farm& farm, const Ridge& ridge) {
    return farm.way_map().cell_at(ridge.position().x(), ridge.position().y());
}

// One default product stands for every product when asking whether the storage is full.
bool storage_full(Game& game) {
    static const Product any_product;
    return any_product.is_at_limit(game);
}

// Marking the product claimed comes first: it makes is_done() true for a ground target holding the
// same product, so it is not filed twice. The source may be null, as a ground product need not
// have a known plant.
void file_gathered(Game& game, VisualObject* source, const std::shared_ptr<Product>& product) {
    product->set_claimed(true);
    game.events().product_gathered(source, product.get());
    game.add_item(product);
    apply_bonuses(game, product->bonuses());
}

void refresh_storage(Game& game) {
    if (const std::shared_ptr<Farm> farm = game.current_farm())
        farm->product_storage().update_fill();
}

} // namespace

// The old path is dropped before the search, so a failure to find a goal cannot leave the helper
// walking towards an outdated place. Callers store the result in has_path_.
bool HelperTarget::approach(Farm& farm, const WayMap::NodeIndex& start, const WayMap::NodeIndex& object_cell) {
    WayMap::NodeIndex goal;
    path_.clear();
    if (!find_nearest_free_cell(farm.way_map(), object_cell, approach_radius, goal))
        return false;
    return find_path(path_, farm.way_map(), start, goal);
}

HelperTargetWithIcon::HelperTargetWithIcon(Farm* farm, const char* icon_name)
    : farm_(farm), icon_(target_icon(icon_name)) {}

bool random_free_cell(const WayMap& map, WayMap::NodeIndex& cell) {
    // Guards the remainders below against division by zero on an empty map.
    if (map.columns() <= 0 || map.rows() <= 0)
        return false;
    for (int tries = 0; tries < random_cell_tries; ++tries) {
        const int column = platform::crt_rand() % map.columns();
        const int row = platform::crt_rand() % map.rows();
        if (map.is_free(column, row)) {
            cell = {column, row};
            return true;
        }
    }
    // A crowded map can use up the tries although free cells exist; the output cell is then left
    // as it was.
    return false;
}

// --- Attack ---

HelperTargetAttackBug::HelperTargetAttackBug(Farm* farm, const WayMap::NodeIndex& start, std::shared_ptr<Bug> bug)
    : HelperTargetWithIcon(farm, "data/bugs/helper/attack_icon"), bug_(std::move(bug)) {
    plan(start);
}

// Remembers where the pest stood at planning time. update() measures the pest's drift from this
// point, so both members must be set together.
void HelperTargetAttackBug::plan(const WayMap::NodeIndex& start) {
    has_path_ = approach(*farm_, start, truncated_cell(farm_->way_map(), bug_->position()));
    planned_at_ = bug_->position();
}

float HelperTargetAttackBug::speed_factor() const { return skill_factor(farm_, "helper_attack_speed"); }

// A pest that is leaving ends the job just as a dead one does, so the helper does not chase it.
bool HelperTargetAttackBug::is_done() const { return !has_path_ || bug_->is_dead() || bug_->is_leaving(); }

// Runs on every step, also while the helper is still walking: first the path is renewed if the
// pest has strayed, then a hit is tried. The path need not be empty for a hit, only the distance
// has to be within the attack range.
void HelperTargetAttackBug::update(float) {
    Game* game = farm_->game();
    Helper* helper = game ? game->helper() : nullptr;
    if (!helper)
        return;
    const WayMap& map = farm_->way_map();
    // Drift is measured from the planning point, not from the last step, so slow movement adds up:
    // 20 units away keeps the path, 31 units renews it.
    if (distance(bug_->position(), planned_at_) > replan_distance) {
        // A walking helper is between cells, so the new path starts at the cell it is already
        // heading for; one that has arrived starts from its own cell.
        const WayMap::NodeIndex start = path_.empty() ? truncated_cell(map, helper->position()) : path_.front();
        // Both marks are taken off before planning and put back after it; keep the calls paired
        // around plan().
        helper->remove_mark();
        bug_->remove_mark();
        plan(start);
        bug_->mark();
        helper->update_mark();
    }
    if (distance(helper->position(), bug_->position()) > helper->attack_range() || is_done() ||
        !helper->can_attack() || bug_->is_leaving())
        return;
    const WayMap::NodeIndex own = truncated_cell(map, helper->position());
    const WayMap::NodeIndex pest = truncated_cell(map, bug_->position());
    // Within one shared cell there is no direction to turn to, so the facing stays as it is.
    if (!(own == pest))
        helper->set_direction(direction_code({own.column, own.row}, {pest.column, pest.row}));
    // Starts the wait before the next hit; without it can_attack() would stay true and every step
    // would strike.
    helper->restart_attack_cooldown();
    bug_->hit(helper->attack() * skill_factor(farm_, "helper_attack"), 1.0f);
    // The reward is paid once: from here on is_done() is true, and the check above returns before
    // another hit.
    if (bug_->is_dead()) {
        game->events().bug_killed(bug_.get());
        game->add_experience(bug_->exp());
    }
}

// --- Products on the ground ---

HelperTargetGatherProduct::HelperTargetGatherProduct(Farm* farm, const WayMap::NodeIndex& start,
                                                     const WayMap::NodeIndex& product_cell,
                                                     std::shared_ptr<Product> product,
                                                     std::shared_ptr<Vegetation> plant)
    : HelperTargetWithIcon(farm, "data/bugs/helper/product_icon"), product_(std::move(product)), plant_(std::move(plant)) {
    has_path_ = approach(*farm_, start, product_cell);
}

float HelperTargetGatherProduct::speed_factor() const { return skill_factor(farm_, "helper_product_speed"); }

// Ends when someone else has claimed the product or its storage limit is reached during the walk.
// A missing game also counts as done, which lets update() dereference the game after this check.
bool HelperTargetGatherProduct::is_done() const {
    Game* game = farm_->game();
    return !has_path_ || product_->is_claimed() || !game || product_->is_at_limit(*game);
}

// No experience: that is given only for products gathered from plants.
void HelperTargetGatherProduct::update(float) {
    if (!path_.empty() || is_done())
        return;
    Game& game = *farm_->game();
    file_gathered(game, plant_.get(), product_);
    refresh_storage(game);
}

// --- Products on a plant ---

HelperTargetGatherProductOnVegetation::HelperTargetGatherProductOnVegetation(const WayMap::NodeIndex& start,
                                                                             std::shared_ptr<Vegetation> plant)
    : HelperTargetWithIcon(plant->ridge() ? plant->ridge()->farm() : nullptr, "data/bugs/helper/product_icon"),
      plant_(std::move(plant)),
      ridge_(plant_->ridge()) {
    // Without a ridge or farm has_path_ stays false, and the target is done from the start.
    if (farm_)
        has_path_ = approach(*farm_, start, ridge_cell(*farm_, *ridge_));
}

float HelperTargetGatherProductOnVegetation::speed_factor() const {
    return skill_factor(farm_, "helper_product_speed");
}

bool HelperTargetGatherProductOnVegetation::is_done() const {
    Game* game = farm_ ? farm_->game() : nullptr;
    // The order of the tests matters: has_path_ is true only if a farm, and so a ridge, was found,
    // which keeps ridge_ from being dereferenced when null. Comparing the pointers notices a ridge
    // that was cleared or replanted.
    return !has_path_ || ridge_->vegetation() != plant_.get() || plant_->is_dead() || !plant_->has_products() ||
           !game || storage_full(*game);
}

void HelperTargetGatherProductOnVegetation::update(float) {
    if (!path_.empty() || is_done())
        return;
    Game& game = *farm_->game();
    // Copied: taking a product off the plant changes the plant's list.
    const std::vector<std::shared_ptr<Product>> hanging(plant_->products().hanging_products().begin(),
                                                         plant_->products().hanging_products().end());
    for (const std::shared_ptr<Product>& product : hanging) {
        // Asked anew for each product, because every one added may fill the storage. Those over
        // the limit stay on the plant.
        if (product->is_at_limit(game))
            continue;
        product->set_claimed(true);
        game.add_experience(product->experience());
        file_gathered(game, plant_.get(), product);
        // The local list still shares ownership, so the product outlives its removal from the
        // plant.
        plant_->products().remove(*product);
    }
    refresh_storage(game);
}

// --- Watering ---

HelperTargetPourVegetation::HelperTargetPourVegetation(Farm* farm, const WayMap::NodeIndex& start, Ridge* ridge)
    : HelperTargetWithIcon(farm, "data/bugs/helper/pour_icon"), ridge_(ridge) {
    has_path_ = approach(*farm_, start, ridge_cell(*farm_, *ridge_));
}

float HelperTargetPourVegetation::speed_factor() const { return skill_factor(farm_, "helper_pour_speed"); }

bool HelperTargetPourVegetation::is_done() const {
    // The plant is looked up on the ridge each time, so a cleared ridge ends the job, while a
    // thirsty new plant on it would be watered instead.
    const Vegetation* plant = ridge_->vegetation();
    return !(has_path_ && plant && plant->is_thirsty());
}

// The helper's water costs the player nothing.
void HelperTargetPourVegetation::update(float) {
    // Pours on each step after arrival until the plant is no longer thirsty.
    if (path_.empty() && !is_done())
        ridge_->vegetation()->pour(false);
}

// --- Going home and walking about ---

HelperTargetGoHome::HelperTargetGoHome(Farm* farm, const WayMap::NodeIndex& start, Helper* helper) {
    const WayMap& map = farm->way_map();
    const int columns = map.columns();
    int i = 1;
    // Tries the middle row from the right edge leftwards and stops at the first cell with a way to
    // it. With 40 columns and 30 rows the goals are {39, 15}, {38, 15} and so on. The counter is
    // declared outside the loop because the check below needs the column that was reached.
    for (; i < columns; ++i)
        if (find_path(path_, map, start, {columns - i, map.rows() / 2}))
            break;
    if (columns - i == start.column)
        helper->set_at_home(true);
}

HelperTargetWalk::HelperTargetWalk(Farm* farm, const WayMap::NodeIndex& start) {
    WayMap::NodeIndex goal;
    // If no free cell was drawn the path stays empty, so the stroll is done at once and the
    // controller chooses again on its next update.
    if (random_free_cell(farm->way_map(), goal))
        find_path(path_, farm->way_map(), start, goal);
}

// The path is planned during this call, so start has to be the helper's cell at this moment.
std::shared_ptr<HelperTarget> make_attack_target(Farm* farm, const WayMap::NodeIndex& start, std::shared_ptr<Bug> bug) {
    return std::make_shared<HelperTargetAttackBug>(farm, start, std::move(bug));
}

std::shared_ptr<HelperTarget> make_gather_product_target(Farm* farm, const WayMap::NodeIndex& start,
                                                         const WayMap::NodeIndex& product_cell,
                                                         std::shared_ptr<Product> product,
                                                         std::shared_ptr<Vegetation> plant) {
    return std::make_shared<HelperTargetGatherProduct>(farm, start, product_cell, std::move(product),
                                                       std::move(plant));
}

// The plant has to be non-null: the constructor reads its ridge before anything else.
std::shared_ptr<HelperTarget> make_gather_on_vegetation_target(const WayMap::NodeIndex& start,
                                                               std::shared_ptr<Vegetation> plant) {
    return std::make_shared<HelperTargetGatherProductOnVegetation>(start, std::move(plant));
}

// The target keeps the bare ridge pointer, so the ridge has to outlive it.
std::shared_ptr<HelperTarget> make_pour_target(Farm* farm, const WayMap::NodeIndex& start, Ridge* ridge) {
    return std::make_shared<HelperTargetPourVegetation>(farm, start, ridge);
}

// Making this target can already change the helper, as the constructor may set its at-home flag.
std::shared_ptr<HelperTarget> make_go_home_target(Farm* farm, const WayMap::NodeIndex& start, Helper* helper) {
    return std::make_shared<HelperTargetGoHome>(farm, start, helper);
}

// Draws from the shared random generator, so each call can lead elsewhere.
std::shared_ptr<HelperTarget> make_walk_target(Farm* farm, const WayMap::NodeIndex& start) {
    return std::make_shared<HelperTargetWalk>(farm, start);
}

} // namespace tarvo::verdel
