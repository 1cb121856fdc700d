// The helper's choice of work: the nearest candidate of each kind, weighed
// by the player's helper skills and drawn by chance.
#include <array>
#include <cmath>
#include <limits>

#include "platform/crt_random.h"
#include "vexlo/audio/sounds.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

// After a whistle the helper stays without a target this long before it chooses again.
constexpr uint64_t target_whistle_pause_ms = 750;
// For this long after a whistle the kind of work it interrupted has weight zero.
constexpr uint64_t whistle_exclusion_ms = 10000;
constexpr int kinds = 3;
// Indexed by the kind constants of HelperTargetController, as are the sounds below: products 0,
// watering 1, attack 2. Reordering one without the others would mix up skills and work.
constexpr const char* weight_skills[kinds] = {"helper_product", "helper_pour", "helper_attack"};
constexpr const char* kind_sounds[kinds] = {"data/sounds/helper_targets_product", "data/sounds/helper_targets_pour",
                                            "data/sounds/helper_targets_bug"};

// The nearest object of one kind of work and what it takes to make its target.
struct Candidate {
    int kind = 0;
    // Starts at the largest float so that the first object considered is accepted.
    float distance = std::numeric_limits<float>::max();
    // Borrowed from the farm and used only within one choice; the pest is shared because its
    // target keeps it.
    Ridge* ridge = nullptr;
    FlyingProduct* product = nullptr;
    std::shared_ptr<Bug> bug;
    bool found() const { return ridge || product || bug; }
};

float distance_between(const math::Vector2<float>& a, float x, float y) {
    const float dx = x - a.x();
    const float dy = y - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

// Takes the object when it is strictly nearer than the candidate so far.
template <class Fill>
void consider(Candidate& candidate, float distance, Fill fill) {
    if (distance >= candidate.distance)
        return;
    candidate.distance = distance;
    // Clearing all three leaves just the one that fill sets. make_target() relies on this: with a
    // plant at 120 and a landed product at 80, only the product must remain.
    candidate.ridge = nullptr;
    candidate.product = nullptr;
    candidate.bug.reset();
    fill(candidate);
}

// The target receives its own copy of the plant, or null when the product has no source.
std::shared_ptr<Vegetation> source_plant(const FlyingProduct& product) {
    const Vegetation* source = product.source();
    return source ? std::dynamic_pointer_cast<Vegetation>(source->clone()) : nullptr;
}

// The pest and the loose product are recognised by their pointers. What is left is a ridge, where
// only the kind tells harvesting from watering.
std::shared_ptr<HelperTarget> make_target(Farm& farm, const WayMap::NodeIndex& cell, const Candidate& candidate) {
    if (candidate.bug)
        return make_attack_target(&farm, cell, candidate.bug);
    if (candidate.product) {
        const math::Vector2<float>& at = candidate.product->position();
        return make_gather_product_target(&farm, cell, farm.way_map().cell_at(int(at.x()), int(at.y())),
                                          candidate.product->product(), source_plant(*candidate.product));
    }
    if (candidate.kind == HelperTargetController::products)
        return make_gather_on_vegetation_target(cell, candidate.ridge->vegetation_ptr());
    return make_pour_target(&farm, cell, candidate.ridge);
}

// Null for a missing target, for one of another type and for one whose path has been walked to its
// end.
template <class Target>
Target* running_with_path(const std::shared_ptr<HelperTarget>& target) {
    auto* typed = dynamic_cast<Target*>(target.get());
    return typed && !typed->path().empty() ? typed : nullptr;
}

} // namespace

void HelperTargetController::update(float dt) {
    if (target_)
        target_->update(dt);
    if (!target_ && helper_->is_exhausted())
        choose_target();
    // While the pause after a whistle lasts there is no target, so this asks again on each step
    // until choose_target() gets past the pause.
    if (!target_ || target_->is_done())
        choose_target();
}

void HelperTargetController::restart() {
    first_choice_after_whistle_ = true;
    // Remembers the interrupted kind so that the next choices avoid it; if it was nothing, no kind
    // is excluded.
    whistle_kind_ = current_kind_;
    whistle_clock_.restart();
    target_.reset();
}

// Finds the nearest object of each kind, orders the kinds by weight and lets each in turn pass or
// fail a random draw. When none passes the helper strolls, and an exhausted helper heads home
// whatever the draws give.
void HelperTargetController::choose_target() {
    Farm* farm = helper_->farm();
    Game* game = farm ? farm->game() : nullptr;
    if (!game)
        return;
    // Returns with the flag still set, so the pause is tested again on the next call.
    if (first_choice_after_whistle_ && whistle_clock_.time_ms() < target_whistle_pause_ms)
        return;
    const WayMap::NodeIndex cell = helper_->cell();
    const math::Vector2<float>& position = helper_->position();

    // Each weight is the chance to pass the draw: skill level 3 with 0.1 per level and 0.1 at the
    // start gives 0.4.
    std::array<float, kinds> weights{};
    for (int k = 0; k < kinds; ++k)
        weights[size_t(k)] = float(game->skills_const().level_entry(weight_skills[k])) *
                                 helper_->per_level_skill_prob() +
                             helper_->start_skill_prob();
    if (first_choice_after_whistle_) {
        // Lifts the weights above 1 when the base chance is positive, so the first choice after a
        // whistle takes work for certain if an allowed kind has any.
        for (float& weight : weights)
            weight += 1.0f;
        first_choice_after_whistle_ = false;
    }
    // Has to follow the raise above, or the excluded kind would be back at 1. The test for nothing
    // also protects the index, since its value 4 lies outside the three weights.
    if (whistle_clock_.time_ms() < whistle_exclusion_ms && whistle_kind_ != nothing)
        weights[size_t(whistle_kind_)] = 0;

    std::array<Candidate, kinds> found;
    for (int k = 0; k < kinds; ++k)
        found[size_t(k)].kind = k;
    static const Product any_product;
    if (farm->has_products_to_gather() && !any_product.is_at_limit(*game)) {
        Candidate& candidate = found[products];
        for (const auto& ridge : farm->ridges())
            if (const Vegetation* plant = ridge->vegetation(); plant && plant->has_storable_product())
                consider(candidate, distance_between(position, float(ridge->position().x()), float(ridge->position().y())),
                         [&](Candidate& c) { c.ridge = ridge.get(); });
        // Landed products compete with the ridges for the same candidate, so the nearer of the two
        // is kept.
        for (const auto& product : farm->flying_products())
            if (product->has_landed() && product->product() && !product->product()->is_at_limit(*game))
                consider(candidate, distance_between(position, product->position().x(), product->position().y()),
                         [&](Candidate& c) { c.product = product.get(); });
    }
    if (farm->has_thirsty_vegetation())
        for (const auto& ridge : farm->ridges())
            if (const Vegetation* plant = ridge->vegetation(); plant && plant->is_thirsty())
                consider(found[watering],
                         distance_between(position, float(ridge->position().x()), float(ridge->position().y())),
                         [&](Candidate& c) { c.ridge = ridge.get(); });
    if (farm->has_bugs())
        for (const auto& bug : farm->bugs())
            consider(found[attack], distance_between(position, bug->position().x(), bug->position().y()),
                     [&](Candidate& c) { c.bug = bug; });

    // The helper's mark stays off while paths are planned and is restored at the end, so no return
    // may be added in between.
    helper_->remove_mark();

    // Higher weight first, then the nearer; stable, in kind order otherwise.
    std::array<const Candidate*, kinds> order{};
    int count = 0;
    for (const Candidate& candidate : found) {
        if (!candidate.found())
            continue;
        // Insertion sort from the back. With weights 0.4, 0.4, 0.1 and distances 200, 150, 50 for
        // products, watering and attack, watering passes products on distance, and attack stays
        // last although it is nearest.
        int at = count++;
        const float weight = weights[size_t(candidate.kind)];
        while (at > 0) {
            const Candidate& before = *order[size_t(at - 1)];
            const float before_weight = weights[size_t(before.kind)];
            if (before_weight > weight || (before_weight == weight && before.distance <= candidate.distance))
                break;
            order[size_t(at)] = order[size_t(at - 1)];
            --at;
        }
        order[size_t(at)] = &candidate;
    }

    const bool exhausted = helper_->is_exhausted();
    std::shared_ptr<HelperTarget> made;
    current_kind_ = nothing;
    for (int i = 0; i < count; ++i) {
        const Candidate& candidate = *order[size_t(i)];
        const float r = float(platform::crt_rand()) / float(platform::crt_rand_max);
        // The comparison is strict and r can be 0, so a weight of zero never passes. With weights
        // 0.4, 0.4 and 0.1 the second kind is taken with chance 0.6 * 0.4 = 0.24, and none with
        // 0.6 * 0.6 * 0.9 = 0.324.
        if (!(weights[size_t(candidate.kind)] > r))
            continue;
        current_kind_ = candidate.kind;
        if (exhausted)
            continue;
        // A target that found no way is accepted too; it reports done on the next update, which
        // leads to a new choice.
        made = make_target(*farm, cell, candidate);
        vexlo::play_sound(kind_sounds[candidate.kind]);
        break;
    }

    if (!exhausted) {
        if (made)
            target_ = std::move(made);
        else if (auto* walk = running_with_path<HelperTargetWalk>(target_))
            walk->restart_timer();
        else
            target_ = make_walk_target(farm, cell);
    } else if (auto* home = running_with_path<HelperTargetGoHome>(target_)) {
        // The way home is kept in the same manner, renewed by a second at a time.
        home->restart_timer();
    } else {
        target_ = make_go_home_target(farm, cell, helper_);
    }
    helper_->update_mark();
}

} // namespace tarvo::verdel
