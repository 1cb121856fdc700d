#pragma once
// The pest arrival schedule of one farm: configured waves of groups of pests,
// and stealers called by products appearing. A game-event listener; its
// update is the farm step's event broadcast.
#include <list>
#include <memory>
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

    void on_update(float dt) override;
    void on_product_appeared(Vegetation* plant, Product* product) override;

    void bind_properties();
    // The front group's delay becomes 0.
    void hurry_next_group();
    void next_wave();
    void start_next_wave();
    const std::string& pests_key() const { return pests_key_; }
    void set_pests_key(const std::string& key) { pests_key_ = key; }

    friend void write_bug_arriver(io::OStream& out, const BugArriver& arriver);
    friend void read_bug_arriver(io::IStream& in, BugArriver& arriver);

private:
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
};

void write_bug_arriver(io::OStream& out, const BugArriver& arriver);
void read_bug_arriver(io::IStream& in, BugArriver& arriver);

} // namespace tarvo::verdel
