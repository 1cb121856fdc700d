#pragma once
// The game's side of a town's quests: runs the actions and checks the
// conditions that touch the game, keeps what the town and map screens read
// (opened quests, the sub-quests each holder offers, whether anything changed
// since the screen last looked), the farm snapshot of "store_state" and the
// first days of "day_delay". One per town, saved with it.
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vexlo/quests/quest.h"
#include "vexlo/quests/quests_events.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Farm;
class Game;
class Town;

class QuestManager : public vexlo::quests::QuestsEvents {
public:
    static constexpr int location_count = 5;
    static constexpr int power_up_count = 5;

    // What a sub-quest offered when the town screen last looked: its name and,
    // when its dialog is a single question, whether each answer was active.
    struct SubQuestState {
        std::string name;
        std::vector<bool> answers_active;

        void capture(const vexlo::quests::SubQuest& sub_quest, vexlo::quests::QuestsEvents& events);
        // A newly active answer counts as a change, one no longer active does not.
        bool differs(const vexlo::quests::SubQuest& sub_quest, vexlo::quests::QuestsEvents& events) const;
        bool operator==(const SubQuestState&) const = default;
    };

    // The farm and the game's switches as "store_state" found them.
    struct LocationState {
        bool stored = false;
        int32_t water_levels = 0;
        int32_t water_maximum = 0;
        int32_t box_levels = 0;
        int32_t box_maximum = 0;
        bool well = false;
        bool buy_well = false;
        bool buy_water = false;
        bool manual_work = false;
        int32_t money = 0;
        int32_t installed_ridges = 0;
        int32_t all_ridges = 0;
        std::string pests_key;
        bool helper = false;
        std::array<bool, location_count> farms_enabled{};
        std::array<bool, location_count> towns_enabled{};
        // By power_up_names.
        std::array<bool, power_up_count> power_ups_known{};
        std::array<int32_t, power_up_count> power_ups_owned{};
        int32_t well_level = 0;
        std::string weapon;

        bool operator==(const LocationState&) const = default;
    };

    // A holder's sub-quests in the order of (quest name, sub-quest name).
    struct SubQuestOrder {
        bool operator()(const vexlo::quests::SubQuest* a, const vexlo::quests::SubQuest* b) const;
    };
    using SubQuestSet = std::set<vexlo::quests::SubQuest*, SubQuestOrder>;
    using ChangeSnapshot = std::map<std::string, std::map<std::string, SubQuestState>>;

    static const std::array<const char*, location_count> location_names;
    static const std::array<const char*, power_up_count> power_up_names;

    explicit QuestManager(Town* owner) : owner_(owner) {}
    QuestManager(const QuestManager&) = delete;
    QuestManager& operator=(const QuestManager&) = delete;

    void on_quest_opened(vexlo::quests::Quest* quest) override;
    void on_sub_quest_enabled(vexlo::quests::SubQuest* sub_quest) override;
    void on_sub_quest_disabled(vexlo::quests::SubQuest* sub_quest) override;
    // Unknown keywords show a message box once per run; a failing action is logged and skipped.
    void do_action(const vexlo::quests::QuestCondition& action) override;
    bool check_condition(const vexlo::quests::QuestCondition& condition) override;

    // Opens every quest of the town whose enable conditions hold now.
    void update_quests();
    vexlo::quests::QuestMap& quests();
    const std::list<std::string>& opened_quests() const { return opened_quests_; }
    const std::set<std::string>& holders_with_quests() const { return holders_with_quests_; }
    // Copies the holder's sub-quests into `out`; false when it offers none.
    bool sub_quests_of(const std::string& holder, SubQuestSet& out) const;
    bool holder_has_auto_open(const std::string& holder) const;
    const std::map<std::string, SubQuestSet>& available_sub_quests() const { return available_sub_quests_; }

    void snapshot();
    bool has_changed();
    const ChangeSnapshot& change_snapshot() const { return change_snapshot_; }

    void store_state();
    // The stored state, or, with none stored, the farm without restrictions.
    void restore_state();
    const LocationState& location_state() const { return location_state_; }
    const std::map<std::string, int32_t>& day_delays() const { return day_delays_; }

    friend void write_quest_manager(io::OStream& out, const QuestManager& manager);
    friend void read_quest_manager(io::IStream& in, QuestManager& manager);

private:
    struct Keywords;

    Game& game() const;
    // The game's current farm; null (logged) outside a location.
    Farm* current_farm(const char* keyword) const;
    void restore_stored(Game& game, Farm& farm);
    void restore_unrestricted(Game& game, Farm& farm);

    Town* owner_;
    std::list<std::string> opened_quests_;
    std::set<std::string> holders_with_quests_;
    LocationState location_state_;
    ChangeSnapshot change_snapshot_;
    bool changed_ = false;
    std::map<std::string, SubQuestSet> available_sub_quests_;
    std::map<std::string, int32_t> day_delays_;
};

void write_quest_manager(io::OStream& out, const QuestManager& manager);
// Sub-quests are found again by name in the town's quests; names the quests
// no longer have are skipped.
void read_quest_manager(io::IStream& in, QuestManager& manager);
void write_location_state(io::OStream& out, const QuestManager::LocationState& state);
void read_location_state(io::IStream& in, QuestManager::LocationState& state);

} // namespace tarvo::verdel
