/*
 * Turns a Game into one flat record and back. The fields carry no tags, so `read_game` has to take
 * them in the order `write_game` puts them out, and a new field needs a new version number with a
 * matching test in the reader. The writer knows the newest layout alone; the reader takes the
 * version first and skips what older records lack. Once the part up to the helper is read, the
 * reader ties the game to its holder, prototypes and marks, and then goes on to the journal and
 * the second wallet.
 */
#include "verdel/model/saved_game_stream.h"

#include <list>
#include <queue>
#include <string>

#include "tarvo/io/containers.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "vexlo/config/config_value.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/items/quest_item.h"
#include "verdel/items/weapon.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game_holder.h"
#include "verdel/progress/town.h"

namespace tarvo::verdel {

namespace {

vexlo::ConfigValueReadOnly<bool> debug_quests("debug/@debug_quests", false);

constexpr int32_t current_place_version = 0;
// The first versions that carry a field.
constexpr int32_t version_with_earned = 1;
constexpr int32_t version_with_quest_totals = 2;
constexpr int32_t version_with_difficulty = 3;
constexpr int32_t version_with_gained_medals = 4;
// Marks a move, not a new field: from version 5 the current place stands before the farms, while
// versions 0 to 4 have it after the towns.
constexpr int32_t version_with_place_first = 5;
constexpr int32_t version_with_journal = 6;
constexpr int32_t version_with_second_wallet = 7;

// Runs before any other field is read, since the version decides the layout. A later version
// throws a type of its own, which lets `SavedGames::load` keep such a file instead of treating it
// as damaged.
int32_t read_version(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    // After a failed read the number means nothing, so it is not judged.
    if (!in.good())
        return version;
    if (version > saved_game_version)
        throw NewerSavedGame(("Saved game of version " + std::to_string(version) + " is newer than " +
                              std::to_string(saved_game_version) + ".")
                                 .c_str());
    if (version < 0)
        in.set_failure(("Invalid saved game version (" + std::to_string(version) + ").").c_str());
    return version;
}

// A farm or town count; every record takes bytes, so a count above the bytes
// left is corrupt. A negative count reads nothing.
int32_t read_place_count(io::IStream& in) {
    // With 200 bytes left, a count of 1000 fails here before a single farm is built. The
    // comparison is skipped when the stream reports a negative remainder, and a failed stream
    // gives 0, so the caller's loop does not start.
    int32_t count = 0;
    in.read_int32(count);
    const int64_t remaining = in.remaining();
    if (in.good() && remaining >= 0 && count > remaining)
        in.set_failure(("Invalid place count (" + std::to_string(count) + ").").c_str());
    return in.good() ? count : 0;
}

// Money, an earned total or experience, within what a game reaches.
void read_amount(io::IStream& in, int32_t& value, const char* what) {
    // Both 0 and `Game::max_amount` pass. A value outside the range stays in `value`; the failure
    // is recorded on the stream alone.
    in.read_int32(value);
    if (in.good() && (value < 0 || value > Game::max_amount))
        in.set_failure(("Invalid " + std::string(what) + " (" + std::to_string(value) + ").").c_str());
}

} // namespace

void write_current_place(io::OStream& out, const Game::CurrentPlace& place) {
    out.write_int32(current_place_version);
    out.write_string(place.location);
    out.write_bool(place.on_farm);
    out.write_bool(place.in_town);
}

void read_current_place(io::IStream& in, Game::CurrentPlace& place) {
    // The place has a version of its own, apart from the game's. It selects nothing here, but it
    // must be read to reach the location behind it.
    int32_t version = 0;
    in.read_int32(version);
    in.read_string(place.location);
    in.read_bool(place.on_farm);
    in.read_bool(place.in_town);
}

void write_game(io::OStream& out, const Game& game) {
    out.write_int32(saved_game_version);
    io::write_shared(out, game.game_holder_);
    out.write_string(game.mode_);
    write_current_place(out, game.current_place_);
    out.write_int32(int32_t(game.farms_.size()));
    // The map keys are not written: the reader takes each key from the farm or town it has just
    // read.
    for (const auto& entry : game.farms_)
        write_farm(out, *entry.second);
    out.write_int32(int32_t(game.towns_.size()));
    for (const auto& entry : game.towns_)
        entry.second->write(out);
    write_inventory(out, game.inventory_);
    io::write_shared(out, game.weapon_);
    out.write_int32(game.main_money_);
    out.write_int32(game.main_earned_);
    out.write_int32(game.day_);
    out.write_int32(game.experience_);
    out.write_int32(game.level_);
    out.write_int32(game.skill_points_);
    io::write_container(out, game.enabled_towns_);
    io::write_container(out, game.enabled_farms_);
    io::write_map(out, game.quest_items_remaining_);
    io::write_container(out, game.reserved_names_);
    write_skills(out, game.skills_);
    write_skill_events(out, game.skill_events_);
    io::write_container(out, game.marks_);
    write_tutorial_hints(out, game.tutorials_);
    out.write_bool(game.first_comics_shown_);
    io::write_map(out, game.quest_items_total_);
    out.write_int32(game.difficulty_);
    // A queue can only be walked by popping it and the game is const, so a copy is emptied, front
    // first.
    std::queue<std::string> medals = game.gained_medals_;
    out.write_int32(int32_t(medals.size()));
    for (; !medals.empty(); medals.pop())
        out.write_string(medals.front());
    // The flag tells the reader whether a helper record follows.
    out.write_bool(game.helper_ != nullptr);
    if (game.helper_)
        write_helper(out, *game.helper_);
    write_quest_journal(out, game.quest_journal_);
    out.write_int32(game.location_5_money_);
    out.write_int32(game.location_5_earned_);
}

void read_game(io::IStream& in, Game& game) {
    const int32_t version = read_version(in);
    io::read_shared(in, game.game_holder_);
    // The holder is dereferenced further down, so a record without one has to fail here.
    if (in.good() && !game.game_holder_)
        in.set_failure("Saved game without a game holder.");
    in.read_string(game.mode_);
    if (version >= version_with_place_first)
        read_current_place(in, game.current_place_);

    game.farms_.clear();
    // The stream is tested on each round, which ends the loop at the first failure. Two farms with
    // the same location leave only the later one in the map.
    for (int32_t i = 0, count = read_place_count(in); i < count && in.good(); ++i) {
        auto farm = std::make_shared<Farm>(&game);
        read_farm(in, *farm);
        game.farms_[farm->location()] = farm;
    }
    game.towns_.clear();
    for (int32_t i = 0, count = read_place_count(in); i < count && in.good(); ++i) {
        auto town = std::make_shared<SimpleTown>(&game);
        town->read(in);
        game.towns_[location_name(*town)] = town;
    }
    // Older records have the place here. It is read only to move past its bytes; the game keeps
    // the place it was built with, and the helper's farm below is looked up by that one.
    if (version < version_with_place_first) {
        Game::CurrentPlace discarded;
        read_current_place(in, discarded);
    }

    read_inventory(in, game.inventory_);
    io::read_shared(in, game.weapon_);
    read_amount(in, game.main_money_, "money");
    if (version >= version_with_earned)
        read_amount(in, game.main_earned_, "earned money");
    // Earned money is never left below the money in hand. A version 0 record with 500 money and no
    // earned total ends with 500 earned; 300 money with 900 earned stays as it is.
    if (game.main_money_ > game.main_earned_)
        game.main_earned_ = game.main_money_;

    in.read_int32(game.day_);
    read_amount(in, game.experience_, "experience");
    in.read_int32(game.level_);
    in.read_int32(game.skill_points_);
    io::read_set(in, game.enabled_towns_);
    io::read_set(in, game.enabled_farms_);
    io::read_map(in, game.quest_items_remaining_);
    io::read_set(in, game.reserved_names_);
    read_skills(in, game.skills_);
    read_skill_events(in, game.skill_events_);
    io::read_set(in, game.marks_);
    read_tutorial_hints(in, game.tutorials_);
    in.read_bool(game.first_comics_shown_);
    if (version >= version_with_quest_totals)
        io::read_map(in, game.quest_items_total_);
    if (version >= version_with_difficulty) {
        int32_t difficulty = 0;
        in.read_int32(difficulty);
        game.set_difficulty(difficulty);
    }
    if (version >= version_with_gained_medals) {
        std::list<std::string> medals;
        io::read_list(in, medals);
        // Emptied first, so that the queue holds the record's medals alone, in their saved order.
        game.gained_medals_ = {};
        for (std::string& name : medals)
            game.gained_medals_.push(std::move(name));
    }

    game.helper_.reset();
    bool has_helper = false;
    in.read_bool(has_helper);
    if (has_helper && in.good()) {
        auto helper = std::make_shared<Helper>();
        read_helper(in, *helper);
        game.helper_ = helper;
        // Only a farm the game has: reading never builds a farm from its data.
        const auto farm = game.farms_.find(game.current_place_.location);
        if (game.current_place_.on_farm && farm != game.farms_.end())
            helper->set_farm(farm->second.get());
    }
    // The steps below use what was read, the holder above all, which may be null when the stream
    // has failed without throwing.
    if (!in.good())
        return;

    game.game_holder_->set_game(&game);
    game.item_creator_.init(game.game_holder_);
    for (const auto& entry : game.quest_items_remaining_) {
        QuestItem prototype;
        prototype.set_name(entry.first);
        game.item_creator_.add_prototype(prototype);
    }
    // Needs the day read above. The marks changed from here on adjust the saved set to this run.
    game.marks_by_day_.apply(game, game.day_);
    // The configuration decides, not the record: a game saved with the mark loses it when the
    // setting is off.
    if (debug_quests.value())
        game.set_mark("debug");
    else
        game.remove_mark("debug");
    game.set_mark(difficult_name(game.difficulty_));
    game.remove_spent_items();

    // Read only now, after the set-up above, though it directly follows the helper in the record.
    if (version >= version_with_journal)
        read_quest_journal(in, game.quest_journal_);
    if (version >= version_with_second_wallet) {
        read_amount(in, game.location_5_money_, "money");
        read_amount(in, game.location_5_earned_, "earned money");
    } else {
        game.location_5_money_ = 0;
        game.location_5_earned_ = 0;
    }
    game.read_combos();
}

} // namespace tarvo::verdel
