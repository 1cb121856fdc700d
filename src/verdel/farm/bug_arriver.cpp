/*
 * Feeds pests onto a farm from two sources that on_update advances: the groups of the running
 * wave, and stealers scheduled when a product appears. bind_properties loads the configuration,
 * start_next_wave copies the groups of a matching wave into a running list, and updates use that
 * list up. The pests key ties these together: it selects the waves that may start, and changing it
 * drops the groups still running. Stealers wait in their own list and do not depend on waves or on
 * the key. Both sources put pests only on free arrive positions and try again on a later update
 * when there is none.
 */
#include "verdel/farm/bug_arriver.h"

#include <algorithm>
#include <cstdio>

#include "platform/crt_random.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/aura.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/bug_entry.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

// Pests of this kind do not stay at the arrive position: create_bug has them appear at a target or
// removes them.
constexpr const char* mole_kind = "krot";

// The n-th element of a numbered list: its name and n in five digits ("wave.00001").
std::string numbered(const std::string& path, const char* element, int n) {
    // Five digits is a minimum width: 3 becomes "00003", while 123456 keeps its six digits.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", n);
    return path + "/" + element + digits;
}

std::shared_ptr<vexlo::VexloPropertyHolder> common_holder(const std::string& path) {
    return std::make_shared<vexlo::VexloPropertyHolder>(path, true);
}

// Called with each new group count, it rebuilds the wave's list from nothing. Groups already
// copied into the running list are not replaced.
void bind_groups(BugArriver::Wave& wave, int count) {
    const std::string path = wave.holder->path();
    wave.groups.clear();
    for (int m = 1; m <= count; ++m) {
        auto group = std::make_shared<BugArriver::Group>();
        group->holder = common_holder(numbered(path, "group.", m));
        // The group owns its holder, and the holder keeps the callback. A shared pointer captured
        // there would close a cycle and the group would never be freed.
        std::weak_ptr<BugArriver::Group> weak = group;
        group->holder->value("bugs", "", properties::make_string_callback_updater([weak](const std::string& bugs) {
                                 if (const auto bound = weak.lock())
                                     bound->bugs = properties::split_semicolon_list(bugs);
                             }));
        group->holder->float_value("delay", 1.0f, properties::make_float_updater(group->delay));
        wave.groups.push_back(std::move(group));
    }
}

} // namespace

// Without a farm or a game the arriver is not registered and gets no events. The reserve covers
// every arrive position, so the search later fits without allocating.
BugArriver::BugArriver(Farm* farm) : farm_(farm) {
    free_candidates_.reserve(arrive_positions_.size());
    if (farm_ && farm_->game())
        farm_->game()->events().add(this);
}

BugArriver::~BugArriver() {
    if (farm_ && farm_->game())
        farm_->game()->events().remove(this);
}

// The next wave index, the pests key and the scheduled stealers are kept. A kept index that no
// longer fits the list is brought back into range by start_next_wave.
void BugArriver::reset() {
    waves_.clear();
    running_groups_.clear();
    // Kept at four: the position updaters write into these elements.
    std::fill(arrive_positions_.begin(), arrive_positions_.end(), math::Point2<int>{});
    arrived_groups_ = 0;
    current_wave_index_ = 0;
}

// The holders come first because the count callbacks build their paths from them. The reset
// precedes the binding because those callbacks fill the lists that it clears.
void BugArriver::bind_properties() {
    const std::string base = "root/locations/" + farm_->location() + "/bug_arriver";
    base_holder_ = common_holder(base);
    positions_holder_ = common_holder(base + "/arrive_positions");
    stealers_holder_ = common_holder(base + "/stole_products");
    reset();
    stealers_holder_->int_value("count", 0,
                                properties::make_int_callback_updater([this](int count) { on_stealers_count(count); }));
    base_holder_->int_value("waves_count", 1,
                            properties::make_int_callback_updater([this](int count) { on_waves_count(count); }));
    base_holder_->int_value("wave_loop", 1, properties::make_int_updater(wave_loop_));
    // Names count from 1 and elements from 0: "pos_1" writes to element 0 and "pos_4" to element
    // 3.
    for (int n = 0; n < 4; ++n)
        positions_holder_->point_value("pos_" + std::to_string(n + 1), {},
                                       properties::make_point_updater(arrive_positions_[size_t(n)]));
}

// Rebuilds all waves when the count changes; a count of 0 or less leaves none. The running groups
// are copies and carry on. Each wave is allocated on its own, so growth of the vector does not
// move the key that its updater writes to.
void BugArriver::on_waves_count(int count) {
    waves_count_ = count;
    waves_.clear();
    const std::string path = base_holder_->path() + "/waves";
    for (int n = 1; n <= count; ++n) {
        auto wave = std::make_shared<Wave>();
        wave->holder = common_holder(numbered(path, "wave.", n));
        wave->holder->value("key", "", properties::make_string_updater(wave->key));
        std::weak_ptr<Wave> weak = wave;
        wave->holder->int_value("groups_count", 1, properties::make_int_callback_updater([weak](int groups) {
                                    if (const auto bound = weak.lock())
                                        bind_groups(*bound, groups);
                                }));
        waves_.push_back(std::move(wave));
    }
}

// The settings live in a std::list because the updaters hold the addresses of their fields, which
// must not move as more are added. Stealers already scheduled carry their own copies of the names
// and survive the clear.
void BugArriver::on_stealers_count(int count) {
    stealer_settings_.clear();
    const std::string path = stealers_holder_->path();
    for (int n = 1; n <= count; ++n) {
        StolenProduct& setting = stealer_settings_.emplace_back();
        setting.holder = common_holder(numbered(path, "bug.", n));
        vexlo::VexloPropertyHolder& holder = *setting.holder;
        holder.value("bug_name", "", properties::make_string_updater(setting.bug_name));
        holder.value("product_name", "", properties::make_string_updater(setting.product_name));
        holder.int_value("min_arrive_time", 5, properties::make_int_updater(setting.min_arrive_time));
        holder.int_value("max_arrive_time", 10, properties::make_int_updater(setting.max_arrive_time));
    }
}

// Only the pause is cut. Pests left in the group still enter one per update, and the group goes on
// the update after the last of them.
void BugArriver::hurry_next_group() {
    if (!running_groups_.empty())
        running_groups_.front().delay = 0;
}

// The next index stands one past the running wave, so two steps back reach the wave before it:
// with wave 3 running it goes from 4 to 2. An index of 0 or 1 is left as it is. The key search
// then goes forward from there.
void BugArriver::previous_wave() {
    if (next_wave_index_ > 1)
        next_wave_index_ -= 2;
    start_next_wave();
}

// One pass over the list at most: a pests key that no wave carries runs no
// wave, and the wraps stay inside the list whatever "wave_loop" says.
void BugArriver::start_next_wave() {
    const int count = int(waves_.size());
    if (count == 0)
        return;
    // Keeps the restart index inside the list: with 3 waves, a setting of 7 becomes 2 and a
    // negative one becomes 0.
    const int loop = std::clamp(wave_loop_, 0, count - 1);
    // With 5 waves and a loop of 1, the index after the last wave is 5 and becomes 1, so a restart
    // passes over wave 0.
    if (next_wave_index_ > count - 1 || next_wave_index_ < 0)
        next_wave_index_ = loop;
    int index = next_wave_index_;
    for (int tries = 1; waves_[size_t(index)]->key != pests_key_; ++tries) {
        // Every allowed try has failed. Recording the key here keeps the running key in step with
        // the wanted one, and both wave indexes stay as they were.
        if (tries >= count) {
            running_groups_.clear();
            running_wave_key_ = pests_key_;
            arrived_groups_ = 0;
            return;
        }
        // With a key set, the wrap goes to wave 0 so that the search covers the whole list. With
        // an empty key it goes to one before the loop index, for instance 2 for a loop of 3.
        if (++index > count - 1)
            index = pests_key_.empty() ? std::max(loop - 1, 0) : 0;
    }
    current_wave_index_ = index;
    next_wave_index_ = index + 1;
    const Wave& wave = *waves_[size_t(index)];
    running_wave_key_ = wave.key;
    // The groups are copied by value because on_update removes their entries and counts down their
    // delays. The configured wave stays whole and can run again.
    running_groups_.clear();
    for (const auto& group : wave.groups)
        running_groups_.push_back(*group);
    arrived_groups_ = 0;
}

// At most one pest of the front group enters per update. Its pause starts to run only once its
// entries are used up, and the following group waits until then.
void BugArriver::on_update(float dt) {
    update_stealers(dt);
    // Dropped groups do not come back when the old key is set again; a wave has to be started
    // anew.
    if (running_wave_key_ != pests_key_)
        running_groups_.clear();
    if (running_groups_.empty())
        return;
    Group& group = running_groups_.front();
    if (group.bugs.empty()) {
        group.delay -= dt;
        if (group.delay <= 0) {
            running_groups_.pop_front();
            ++arrived_groups_;
        }
        return;
    }
    math::Point2<int> position;
    // Leaves before an entry is taken, so a blocked field delays the group without losing a pest.
    if (!find_arrive_position(position))
        return;
    const auto taken = group.bugs.begin() + platform::crt_rand() % int(group.bugs.size());
    std::string entry = std::move(*taken);
    group.bugs.erase(taken);
    // The entry is used up even when no pest comes of it, for example when the difficulty rules it
    // out.
    create_bug(std::move(entry), position);
    // Reached once per group, when its last entry goes, so the weather scales the pause a single
    // time: 2 seconds at a factor of 1.5 become 3.
    if (group.bugs.empty() && farm_->game())
        group.delay *= farm_->game()->weather().bug_arrive_k(farm_->weather_kind());
}

bool BugArriver::cell_free(const math::Point2<int>& position) const {
    const WayMap& map = farm_->way_map();
    const WayMap::NodeIndex cell = map.cell_at(position.x(), position.y());
    return map.is_free(cell.column, cell.row);
}

// Draws without putting back: an occupied position leaves the candidates, so the search ends after
// at most one try per position. On failure the output is untouched.
bool BugArriver::find_arrive_position(math::Point2<int>& position) {
    free_candidates_.assign(arrive_positions_.begin(), arrive_positions_.end());
    while (!free_candidates_.empty()) {
        const auto candidate = free_candidates_.begin() + platform::crt_rand() % int(free_candidates_.size());
        if (cell_free(*candidate)) {
            position = *candidate;
            return true;
        }
        free_candidates_.erase(candidate);
    }
    return false;
}

// Does not look at whether the cell is free; update_stealers tests that itself.
math::Point2<int> BugArriver::random_arrive_position() const {
    if (arrive_positions_.empty())
        return {};
    return arrive_positions_[size_t(platform::crt_rand()) % arrive_positions_.size()];
}

int BugArriver::difficulty() const { return farm_->game() ? farm_->game()->difficulty() : 0; }

// Returns null when the difficulty refuses the entry, the farm adds no pest, or a mole finds no
// place to appear.
std::shared_ptr<Bug> BugArriver::create_bug(std::string entry, const math::Point2<int>& position) {
    Aura aura;
    const bool has_aura = aura.parse(entry);
    const bool keep_moving = take_keep_moving_flag(entry);
    if (!entry_allowed_for_difficulty(entry, difficulty()))
        return nullptr;
    std::shared_ptr<Bug> bug = farm_->add_bug(entry_kind_part(entry), position);
    if (!bug)
        return nullptr;
    if (has_aura)
        bug->set_aura(aura);
    bug->set_keep_moving(keep_moving);
    if (bug->kind() != mole_kind)
        return bug;
    BugBehaviour& behaviour = bug->behaviour();
    // With no planted ridge, no appearance is attempted. Either failure falls through to the
    // removal below, because the pest is already on the farm by now.
    if (farm_->planted_ridge_count() > 0 && behaviour.appear_at_target()) {
        behaviour.enable_leaving();
        behaviour.disable_plant_seeking();
        behaviour.disable_wandering();
        behaviour.set_holding(true);
        return bug;
    }
    farm_->remove_bug(bug.get());
    return nullptr;
}

std::shared_ptr<Bug> BugArriver::spawn_bug(const std::string& entry) {
    math::Point2<int> position;
    if (!find_arrive_position(position))
        return nullptr;
    return create_bug(entry, position);
}

// Reads the configured groups rather than the running copies, so kinds that have already arrived
// are included. The set merges repeated kinds.
std::set<std::string> BugArriver::bug_kinds_of_waves() const {
    std::set<std::string> kinds;
    for (const auto& wave : waves_) {
        if (wave->key != pests_key_)
            continue;
        for (const auto& group : wave->groups)
            for (const std::string& entry : group->bugs)
                kinds.insert(clean_bug_kind_name(entry));
    }
    return kinds;
}

// The fraction is cut off, so 2.9 seconds gives 2. The last group gives 0 whatever its pause.
int BugArriver::time_to_next_group() const {
    return running_groups_.size() > 1 ? int(running_groups_.front().delay) : 0;
}

// A plant of another farm's ridge calls no stealer here: every farm's arriver
// hears every product of the game.
void BugArriver::on_product_appeared(Vegetation* plant, Product* product) {
    Ridge* ridge = plant ? plant->ridge() : nullptr;
    if (!ridge || !product || ridge->farm() != farm_)
        return;
    const std::string name = product->name();
    // The first setting in configured order wins; one with either name empty is passed over.
    const auto setting = std::find_if(stealer_settings_.begin(), stealer_settings_.end(), [&](const StolenProduct& s) {
        return !s.bug_name.empty() && !s.product_name.empty() && s.product_name == name;
    });
    if (setting == stealer_settings_.end())
        return;
    // With limits of 5 and 10, a fraction of 0.5 gives a wait of 7.5 seconds.
    const float wait = float(setting->min_arrive_time) +
                       properties::random_fraction() * float(setting->max_arrive_time - setting->min_arrive_time);
    scheduled_stealers_.push_back({ridge, setting->bug_name, setting->product_name, wait});
}

void BugArriver::update_stealers(float dt) {
    for (auto stealer = scheduled_stealers_.begin(); stealer != scheduled_stealers_.end();) {
        const Vegetation* plant = stealer->ridge->vegetation();
        // Checked before the countdown on each update, so a product that is gone calls its stealer
        // off at any point of the wait.
        if (!plant || !plant->products().has_product(stealer->product)) {
            stealer = scheduled_stealers_.erase(stealer);
            continue;
        }
        stealer->time_left -= dt;
        if (stealer->time_left > 0) {
            ++stealer;
            continue;
        }
        const math::Point2<int> position = random_arrive_position();
        if (!cell_free(position)) {
            // The wait is over, so it is held at 0 and the next update draws a position afresh.
            stealer->time_left = 0;
            ++stealer;
            continue;
        }
        std::string entry = stealer->bug;
        Aura aura;
        const bool has_aura = aura.parse(entry);
        std::shared_ptr<Bug> bug =
            entry_allowed_for_difficulty(entry, difficulty()) ? farm_->add_bug(entry_kind_part(entry), position) : nullptr;
        // Unlike a wave entry, the stealer stays listed and tries again on the next update for as
        // long as the product is there.
        if (!bug) {
            ++stealer;
            continue;
        }
        if (has_aura)
            bug->set_aura(aura);
        bug->set_stolen_product(stealer->product);
        stealer = scheduled_stealers_.erase(stealer);
    }
}

} // namespace tarvo::verdel
