#pragma once
// The pest arrival schedule of one farm: configured waves of groups of pests,
// and stealers called by products appearing. A game-event listener: the farm
// step's broadcast updates it, and the farm being played updates it again.
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "verdel/model/game_events.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class Bug;
class Farm;
class Ridge;

class BugArriver : public GameEventsListener {
public:
    struct Group {
        std::vector<std::string> bugs; // bug entries still to arrive
        float delay = 1.0f;            // pause after the group, seconds
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };
    struct Wave {
        std::list<std::shared_ptr<Group>> groups;
        std::string key;
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };
    struct StolenProduct {
        std::string bug_name;
        std::string product_name;
        int32_t min_arrive_time = 5;
        int32_t max_arrive_time = 10;
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };
    struct ScheduledStealer {
        Ridge* ridge = nullptr;
        std::string bug;
        std::string product;
        float time_left = 0;
    };

    // Adds itself to the game's dispatcher; removes itself when destroyed.
    explicit BugArriver(Farm* farm);
    ~BugArriver() override;
    // The property callbacks point at this arriver.
    BugArriver(const BugArriver&) = delete;
    BugArriver& operator=(const BugArriver&) = delete;

    void on_update(float dt) override;
    void on_product_appeared(Vegetation* plant, Product* product) override;

    // Binds the configuration of the farm's location, starting from nothing.
    void bind_properties();
    // The front group's delay becomes 0.
    void hurry_next_group();
    void next_wave() { start_next_wave(); }
    // Starts the wave before the running one again.
    void previous_wave();
    void start_next_wave();
    const std::string& pests_key() const { return pests_key_; }
    void set_pests_key(const std::string& key) { pests_key_ = key; }
    // A pest of the entry at a free arrive position; empty when none is free
    // or no pest was made.
    std::shared_ptr<Bug> spawn_bug(const std::string& entry);
    // The kinds of every entry of the waves that carry the pests key.
    std::set<std::string> bug_kinds_of_waves() const;

    int current_wave_index() const { return current_wave_index_; }
    int next_wave_index() const { return next_wave_index_; }
    int arrived_groups() const { return arrived_groups_; }
    // The front group's pause in whole seconds while more than one group is left.
    int time_to_next_group() const;
    const std::vector<std::shared_ptr<Wave>>& waves() const { return waves_; }
    const std::list<Group>& running_groups() const { return running_groups_; }
    const std::list<ScheduledStealer>& scheduled_stealers() const { return scheduled_stealers_; }

    friend void write_bug_arriver(io::OStream& out, const BugArriver& arriver);
    friend void read_bug_arriver(io::IStream& in, BugArriver& arriver);

private:
    void reset();
    void on_waves_count(int count);
    void on_stealers_count(int count);
    void update_stealers(float dt);
    bool find_arrive_position(math::Point2<int>& position);
    math::Point2<int> random_arrive_position() const;
    bool cell_free(const math::Point2<int>& position) const;
    std::shared_ptr<Bug> create_bug(std::string entry, const math::Point2<int>& position);
    int difficulty() const;

    Farm* farm_;
    std::vector<math::Point2<int>> arrive_positions_ = std::vector<math::Point2<int>>(4);
    std::vector<std::shared_ptr<Wave>> waves_;
    std::string running_wave_key_;
    std::list<Group> running_groups_;
    int32_t next_wave_index_ = 0;
    int32_t current_wave_index_ = 0;
    int32_t arrived_groups_ = 0;
    int32_t wave_loop_ = 1;
    int32_t waves_count_ = 1;
    std::string pests_key_;
    std::shared_ptr<vexlo::VexloPropertyHolder> base_holder_;
    std::shared_ptr<vexlo::VexloPropertyHolder> positions_holder_;
    std::shared_ptr<vexlo::VexloPropertyHolder> stealers_holder_;
    std::list<StolenProduct> stealer_settings_;
    std::list<ScheduledStealer> scheduled_stealers_;
    // Scratch of the arrive-position search, so that a step allocates nothing.
    std::vector<math::Point2<int>> free_candidates_;
};

void write_bug_arriver(io::OStream& out, const BugArriver& arriver);
void read_bug_arriver(io::IStream& in, BugArriver& arriver);

} // namespace tarvo::verdel
