// The game's quest actions and conditions, by keyword. Handlers read the
// record's attributes only through its typed getters; a required attribute
// that is missing makes an action do nothing and a condition false.
#include <array>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/key_state.h"
#include "platform/message_box.h"
#include "tarvo/code_page.h"
#include "tarvo/logger.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/resources/skin.h"
#include "vexlo/config/standard_config_values.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/water.h"
#include "verdel/items/weapon.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/quest_manager.h"
#include "verdel/progress/town.h"
#include "verdel/progress/unknown_quest_keywords.h"
#include "verdel/progress/user.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

using vexlo::quests::QuestCondition;

namespace {

Logger quests_channel("verdel.quests", Logger::error_flag);

constexpr int debug_key = 0x44; // D
// Must stay equal to DragonMedal::medal_name, because find_medal() looks the medal up by this
// name.
constexpr const char* dragon_medal = "dragon_medal";

bool debug_quests() { return vexlo::standard_config_values().debug_quests.value(); }

// The items of a list attribute; empty when the attribute is missing.
std::vector<std::string> list_attribute(const QuestCondition& record, const char* name) {
    std::string text;
    if (!record.get(name, text))
        return {};
    return properties::split_semicolon_list(text);
}

// A keyword outside the tables shows its box once per run (conditions are
// asked again at every town and map show) and is logged each time.
void report_unknown_keyword(const std::string& keyword, const char* caption) {
    quests_channel.entry() << caption << ": \"" << keyword << "\"" << std::endl;
    if (first_notice_of_unknown_keyword(caption, keyword))
        platform::message_box(keyword, caption, platform::MB_OK);
}

// With "debug/@debug_quests" on, the journal key and ":" come first.
std::wstring journal_title(const std::string& journal_key, const std::string& text_key) {
    std::wstring title = skin_text(text_key);
    // For the key "a/b" and the text "Title" this gives "a/b:Title".
    if (debug_quests())
        title = to_wide_string(journal_key) + L":" + title;
    return title;
}

} // namespace

// The handlers are static functions without state, so each converts to a plain function pointer
// for the tables below. Nesting them in QuestManager gives them the same access to its members as
// its own methods have. A new keyword needs a handler with one of the two signatures, a row in the
// matching table and a larger array size there.
struct QuestManager::Keywords {
    using Action = void (*)(QuestManager&, const QuestCondition&);
    using Condition = bool (*)(QuestManager&, const QuestCondition&);

    // Null when the player is at no farm; current_farm() then logs the keyword, so handlers just
    // do nothing.
    static Farm* farm(QuestManager& manager, const QuestCondition& record) {
        return manager.current_farm(record.keyword.c_str());
    }

    // "location" when given, else the town's own.
    static std::string location(QuestManager& manager, const QuestCondition& record) {
        // The town's name is put in first and relies on get() leaving it alone when the attribute
        // is missing.
        std::string location = manager.owner_->name();
        record.get("location", location);
        return location;
    }

    // Every journal handler must build its key here: QuestJournal::remove_done_entry() puts
    // together the same string when it erases a finished quest. Location "a" and quest "b" give
    // "a/b".
    static std::string journal_key(const std::string& location, const std::string& quest_name) {
        return location + "/" + quest_name;
    }

    // Runs `apply` on each item of the list attribute "name".
    template <class Apply>
    static void for_each_name(const QuestCondition& record, Apply apply) {
        // A missing "name" gives an empty list and no calls, so handlers that only loop over names
        // need no check of their own.
        for (const std::string& name : list_attribute(record, "name"))
            apply(name);
    }

    // Money and items.

    static void enable_bug_item(QuestManager& m, const QuestCondition& a) {
        std::string item;
        int32_t count = 0;
        if (a.get("item", item) && a.get_int("count", count))
            m.game().require_quest_item(item, count);
    }

    static void reset_bug_item(QuestManager& m, const QuestCondition& a) {
        std::string item;
        if (a.get("item", item))
            m.game().clear_quest_item(item);
    }

    static void add_items(QuestManager& m, const QuestCondition& a) {
        std::string name;
        // The count is optional here: without it one item, or one unit of money, is added.
        int32_t count = 1;
        if (!a.get("name", name))
            return;
        a.get_int("count", count);
        Game& game = m.game();
        // "money" is tested before the catalogue, so it is a reserved name that can never mean an
        // item.
        if (name == "money") {
            game.add_money(count);
            return;
        }
        if (!game.item_creator().has_item(name)) {
            quests_channel.entry() << "add_items: no item \"" << name << "\" in the catalogue" << std::endl;
            return;
        }
        // Each round creates a separate item, and a count of zero or less adds none.
        for (int32_t i = 0; i < count; ++i)
            game.add_item(game.item_creator().create_item(name));
    }

    static void remove_items(QuestManager& m, const QuestCondition& a) {
        std::string names;
        int32_t count = 1;
        // Only tests that the attribute is there; the names themselves are read again by
        // for_each_name(). Unlike add_items, this action takes a list.
        if (!a.get("name", names))
            return;
        a.get_int("count", count);
        Game& game = m.game();
        // The count applies to each name in full: two names with a count of 3 ask for three of
        // both.
        for_each_name(a, [&](const std::string& name) {
            if (name == "money") {
                game.add_money(-count);
            } else if (const InventoryItemPtr item = game.item_creator().create_item(name)) {
                // The created item serves only as a pattern that tells the game what to take away.
                game.remove_item(*item, count);
            }
        });
        // Runs once after the whole list, when all the counts have been lowered.
        game.remove_spent_items();
    }

    static void set_money(QuestManager& m, const QuestCondition& a) {
        Game& game = m.game();
        // Starting from the present sum makes a record without "count" set the money to what it
        // already is.
        int32_t count = game.money();
        a.get_int("count", count);
        game.set_money(count);
    }

    // Farms, towns, marks, the helper, the weapon.

    static void set_pests_key(QuestManager& m, const QuestCondition& a) {
        std::string key;
        // The key is checked before the farm, so a record without one does not also log a missing
        // farm.
        if (!a.get("key", key))
            return;
        if (Farm* f = farm(m, a))
            f->bug_arriver().set_pests_key(key);
    }

    static void enable_farm(QuestManager& m, const QuestCondition& a) {
        for_each_name(a, [&](const std::string& name) { m.game().enable_farm(name); });
    }
    static void enable_town(QuestManager& m, const QuestCondition& a) {
        for_each_name(a, [&](const std::string& name) { m.game().enable_town(name); });
    }
    static void disable_farm(QuestManager& m, const QuestCondition& a) {
        for_each_name(a, [&](const std::string& name) { m.game().disable_farm(name); });
    }
    static void disable_town(QuestManager& m, const QuestCondition& a) {
        for_each_name(a, [&](const std::string& name) { m.game().disable_town(name); });
    }

    static void store_state(QuestManager& m, const QuestCondition&) { m.store_state(); }
    static void restore_state(QuestManager& m, const QuestCondition&) { m.restore_state(); }

    static void set_mark(QuestManager& m, const QuestCondition& a) {
        std::string mark;
        if (a.get("mark", mark))
            m.game().set_mark(mark);
    }

    static void set_mark_if_mark(QuestManager& m, const QuestCondition& a) {
        std::string condition_mark, mark;
        // Both attributes are read before the game is asked, and the condition mark itself stays
        // set.
        if (a.get("condition_mark", condition_mark) && a.get("mark", mark) && m.game().has_mark(condition_mark))
            m.game().set_mark(mark);
    }

    static void reset_mark(QuestManager& m, const QuestCondition& a) {
        std::string mark;
        if (a.get("mark", mark))
            m.game().remove_mark(mark);
    }

    // Queues the medal for the gained-medal screen, which raises its level.
    static void add_dragon_medal(QuestManager& m, const QuestCondition&) {
        Game& game = m.game();
        const std::shared_ptr<User> user = game.session() ? game.session()->user() : nullptr;
        const MedalPtr medal = user ? find_medal(user->medals(), dragon_medal) : nullptr;
        if (!medal) {
            quests_channel.entry() << "add_dragon_medal: the player has no \"" << dragon_medal << "\"" << std::endl;
            return;
        }
        // At the top level nothing is queued and nothing logged, as a further level would have no
        // place in level_count().
        if (medal->can_gain())
            game.queue_gained_medal(dragon_medal);
    }

    static void add_weapon(QuestManager& m, const QuestCondition& a) {
        std::string name;
        if (!a.get("name", name))
            return;
        auto weapon = std::make_shared<Weapon>();
        // The weapon is configured before the game receives it. If loading throws, do_action()
        // catches the exception and the player keeps the present weapon.
        weapon->load_config(name);
        m.game().set_weapon(weapon);
    }

    static void enable_helper(QuestManager& m, const QuestCondition&) { m.game().set_helper(std::make_shared<Helper>()); }
    // The null pointer takes the helper away; enable_helper puts in a new one each time it runs.
    static void disable_helper(QuestManager& m, const QuestCondition&) { m.game().set_helper(nullptr); }

    // Plants and the farm's equipment.

    static void clear_bouquets(QuestManager& m, const QuestCondition& a) {
        if (Farm* f = farm(m, a))
            f->clear_bouquets();
    }

    static void remove_all_vegetations(QuestManager& m, const QuestCondition& a) {
        if (Farm* f = farm(m, a))
            for (const auto& ridge : f->ridges())
                if (ridge->vegetation())
                    ridge->remove_vegetation();
    }

    static void remove_vegetation(QuestManager& m, const QuestCondition& a) {
        Farm* f = farm(m, a);
        if (!f)
            return;
        for_each_name(a, [&](const std::string& name) {
            for (const auto& ridge : f->ridges()) {
                if (ridge->vegetation() && ridge->vegetation()->name() == name) {
                    // Takes one plant per listed name, the first match in ridge order. The return
                    // leaves only the lambda, so the next name is still handled; leaving at once
                    // also means that the loop does not go on over ridges after the change.
                    ridge->remove_vegetation();
                    return;
                }
            }
        });
    }

    static void add_vegetation(QuestManager& m, const QuestCondition& a) {
        Farm* f = farm(m, a);
        if (!f)
            return;
        Game& game = m.game();
        for_each_name(a, [&](const std::string& name) {
            // The cast gives null for an item that is not a plant, and such a name is passed over
            // while the rest of the list goes on.
            const auto plant = std::dynamic_pointer_cast<Vegetation>(game.item_creator().create_item(name));
            if (!plant)
                return;
            // The plant enters the player's items before it is planted. If the farm does not take
            // it, for instance because plant_vegetation() finds no place, the one just added is
            // taken out again so that no stray plant is left over.
            game.add_item(plant);
            if (!f->plant_vegetation(plant))
                game.remove_item(*plant, 1);
        });
    }

    static void enable_buy_vegetation(QuestManager& m, const QuestCondition& a) {
        if (Farm* f = farm(m, a))
            for_each_name(a, [&](const std::string& name) { f->enable_buy_vegetation(name); });
    }
    static void disable_buy_vegetation(QuestManager& m, const QuestCondition& a) {
        if (Farm* f = farm(m, a))
            for_each_name(a, [&](const std::string& name) { f->disable_buy_vegetation(name); });
    }

    // The farm operations without attributes.
    template <void (Farm::*operation)()>
    static void on_farm(QuestManager& m, const QuestCondition& a) {
        // The operation is a template argument, so every row of the table that names a Farm method
        // gets its own function with the plain Action signature.
        if (Farm* f = farm(m, a))
            (f->*operation)();
    }

    // A boolean "enable" for a farm switch.
    template <void (Farm::*operation)(bool)>
    static void switch_on_farm(QuestManager& m, const QuestCondition& a) {
        bool enable = false;
        // There is no default for the switch: a record without "enable" leaves it as it is instead
        // of turning it off.
        if (!a.get_bool("enable", enable))
            return;
        if (Farm* f = farm(m, a))
            (f->*operation)(enable);
    }

    // An int "count" for one of the farm's storages.
    template <class Kind, Kind& (Farm::*storage)(), void (Storage::*operation)(int)>
    static void set_storage(QuestManager& m, const QuestCondition& a) {
        int32_t count = 0;
        if (!a.get_int("count", count))
            return;
        // The accessor picks the storage and the operation is a member of the base Storage, so the
        // same code sets the level or the maximum of water and products alike. Kind is needed only
        // to spell the accessor's return type.
        if (Farm* f = farm(m, a))
            ((f->*storage)().*operation)(count);
    }

    // The barrels end full: water is added until the next would be beyond
    // the capacity, and never more than the capacity and one.
    static void set_barrels(QuestManager& m, const QuestCondition& a) {
        int32_t count = 0;
        if (!a.get_int("count", count))
            return;
        Farm* f = farm(m, a);
        if (!f)
            return;
        Game& game = m.game();
        // The level is set first because the filling below starts from it.
        f->water_storage().set_level(count);
        // Guards against an endless loop should is_at_limit() never become true. With a capacity
        // of 5, at most six items are added before the loop gives up and logs.
        const int bound = f->water_capacity() + 1;
        for (int added = 0;; ++added) {
            // A new object is made for every round because the last one was handed to the game.
            auto water = std::make_shared<Water>();
            // Asked before the bound is tested, so a storage that fills up with the last permitted
            // item ends without a log entry.
            if (water->is_at_limit(game))
                return;
            if (added == bound) {
                quests_channel.entry() << "set_barrels: stopped after " << bound << " water items" << std::endl;
                return;
            }
            game.add_item(water);
        }
    }

    static void set_ridges(QuestManager& m, const QuestCondition& a) {
        int32_t installed = 0, not_installed = 0;
        // Both numbers are required; a record with only one of them changes no ridge.
        if (!a.get_int("installed", installed) || !a.get_int("not_installed", not_installed))
            return;
        if (Farm* f = farm(m, a))
            f->set_ridges(installed, not_installed);
    }

    // The quest journal.

    static void update_quest_title(QuestManager& m, const QuestCondition& a) {
        std::string quest_name, title_from;
        if (!a.get("quest_name", quest_name) || !a.get("title_from", title_from))
            return;
        const std::string place = location(m, a);
        const std::string key = journal_key(place, quest_name);
        // set_title() makes an empty entry when the key is missing and does not raise the unread
        // flag, so a new title alone does not call for the player's attention. For the place "a",
        // quest "b" and title_from "c" the text comes from
        // "root/quests/a/quests/b/sub_quests/c/@header".
        m.game().quest_journal().set_title(
            key, journal_title(key, "root/quests/" + place + "/quests/" + quest_name + "/sub_quests/" + title_from +
                                        "/@header"));
    }

    static void add_quest(QuestManager& m, const QuestCondition& a) {
        std::string quest_name, person;
        if (!a.get("quest_name", quest_name) || !a.get("person", person))
            return;
        const std::string place = location(m, a);
        const std::string key = journal_key(place, quest_name);
        const std::wstring title = journal_title(key, "root/quests/" + place + "/quests/" + quest_name + "/@header");
        // Replaces an entry already stored under the key, together with its tasks, so task actions
        // for this quest have to come after this one.
        m.game().quest_journal().add_entry(key, person, title, quest_name, place);
    }

    static void add_quest_location(QuestManager& m, const QuestCondition& a) {
        std::string quest_name, person, place;
        // Here "location" is required, with no falling back on the town's name.
        if (!a.get("quest_name", quest_name) || !a.get("person", person) || !a.get("location", place))
            return;
        // The quest is looked up among this town's own quests even when the location names another
        // place. Its title comes from the quest object instead of the skin, so it never gets the
        // debug prefix.
        const vexlo::quests::Quest* quest = vexlo::quests::find_quest(m.quests(), quest_name);
        if (!quest) {
            quests_channel.entry() << "add_quest_location: the town \"" << m.owner_->name() << "\" has no quest \""
                                   << quest_name << "\"" << std::endl;
            return;
        }
        m.game().quest_journal().add_entry(journal_key(place, quest_name), person, quest->header(), quest_name,
                                           place);
    }

    static void add_task_count(QuestManager& m, const QuestCondition& a) {
        std::string quest_name, item;
        int32_t count = 0;
        // The journal adds a new line on every call and does not merge it with an earlier line for
        // the same item.
        if (a.get("quest_name", quest_name) && a.get("item", item) && a.get_int("count", count))
            m.game().quest_journal().add_task_count(journal_key(location(m, a), quest_name), item, count);
    }

    static void add_task(QuestManager& m, const QuestCondition& a) {
        std::string quest_name, item;
        if (a.get("quest_name", quest_name) && a.get("item", item))
            m.game().quest_journal().add_task(journal_key(location(m, a), quest_name), item);
    }

    static void add_task_location(QuestManager& m, const QuestCondition& a) {
        std::string place;
        // Only insists that the attribute is there; add_task() reads it again through location().
        if (a.get("location", place))
            add_task(m, a);
    }

    static void remove_all_task(QuestManager& m, const QuestCondition& a) {
        std::string quest_name;
        // The entry stays in the journal with its title and person, ready for new tasks.
        if (a.get("quest_name", quest_name))
            m.game().quest_journal().clear_tasks(journal_key(location(m, a), quest_name));
    }

    static void remove_quest(QuestManager& m, const QuestCondition& a) {
        std::string quest_name;
        if (a.get("quest_name", quest_name))
            m.game().quest_journal().remove_entry(journal_key(location(m, a), quest_name));
    }

    static void change_quest_person(QuestManager& m, const QuestCondition& a) {
        std::string quest_name, person;
        // A key the journal lacks gets a new entry holding nothing but the person.
        if (a.get("quest_name", quest_name) && a.get("person", person))
            m.game().quest_journal().set_person(journal_key(location(m, a), quest_name), person);
    }

    // Conditions.

    static bool have_items(QuestManager& m, const QuestCondition& c) {
        // Holding D in debug mode meets the condition before any attribute is read, so even an
        // incomplete record passes.
        if (debug_quests() && platform::is_key_down_now(debug_key))
            return true;
        std::string name;
        int32_t count = 0;
        if (!c.get("name", name) || !c.get_int("count", count))
            return false;
        Game& game = m.game();
        if (name == "money")
            return game.money() >= count;
        // The item is created only to find out which inventory holds its kind and to count it
        // there. It is never added to the game.
        const InventoryItemPtr item = game.item_creator().create_item(name);
        return item && game.inventory_for(*item).item_count(*item) >= count;
    }

    static bool day_delay(QuestManager& m, const QuestCondition& c) {
        int32_t delay = 0;
        std::string id;
        if (!c.get_int("delay", delay) || !c.get("id", id))
            return false;
        const int32_t today = m.game().day();
        // try_emplace() stores today only when the id is new, so the wait starts the first time
        // the condition is asked. First asked on day 5 with a delay of 3, it is false until day 8,
        // when 8 - 5 reaches 3. Records that share an id share the starting day, and a delay of 0
        // is met at once.
        const int32_t first_day = m.day_delays_.try_emplace(id, today).first->second;
        return today - first_day >= delay;
    }

    static bool have_mark(QuestManager& m, const QuestCondition& c) {
        std::string mark;
        return c.get("mark", mark) && m.game().has_mark(mark);
    }

    static bool have_empty_ridge(QuestManager& m, const QuestCondition& c) {
        Farm* f = farm(m, c);
        // Without a current farm the condition is false, and current_farm() logs that.
        return f && f->has_empty_ridge();
    }

    // The size must match the number of rows. Too small a number does not compile, while too large
    // a one leaves rows at the end with an empty name and a null handler. The names are the words
    // quest files use, so renaming one breaks the files that contain it.
    static constexpr std::array<std::pair<std::string_view, Action>, 49> actions{{
        {"enable_bug_item", enable_bug_item},
        {"reset_bug_item", reset_bug_item},
        {"add_items", add_items},
        {"remove_items", remove_items},
        {"set_money", set_money},
        {"set_pests_key", set_pests_key},
        {"enable_farm", enable_farm},
        {"enable_town", enable_town},
        {"disable_farm", disable_farm},
        {"disable_town", disable_town},
        {"store_state", store_state},
        {"restore_state", restore_state},
        {"set_mark", set_mark},
        {"add_dragon_medal", add_dragon_medal},
        {"add_weapon", add_weapon},
        {"set_mark_if_mark", set_mark_if_mark},
        {"reset_mark", reset_mark},
        {"enable_helper", enable_helper},
        {"disable_helper", disable_helper},
        {"clear_bouquets", clear_bouquets},
        {"remove_all_vegetations", remove_all_vegetations},
        {"remove_vegetation", remove_vegetation},
        {"add_vegetation", add_vegetation},
        {"enable_buy_vegetation", enable_buy_vegetation},
        {"disable_buy_vegetation", disable_buy_vegetation},
        {"remove_well", on_farm<&Farm::remove_well>},
        {"add_well", on_farm<&Farm::add_well>},
        {"add_owl", on_farm<&Farm::add_owl>},
        {"add_neptun", on_farm<&Farm::add_neptun>},
        {"add_altar", on_farm<&Farm::add_altar>},
        {"add_horn", on_farm<&Farm::add_horn>},
        {"add_clock", on_farm<&Farm::add_clock>},
        {"update_quest_title", update_quest_title},
        {"add_quest", add_quest},
        {"add_quest_location", add_quest_location},
        {"add_task_count", add_task_count},
        {"add_task", add_task},
        {"add_task_location", add_task_location},
        {"remove_all_task", remove_all_task},
        {"remove_quest", remove_quest},
        {"change_quest_person", change_quest_person},
        {"enable_buy_well", switch_on_farm<&Farm::set_buy_well_enabled>},
        {"enable_buy_water", switch_on_farm<&Farm::set_buy_water_enabled>},
        {"enable_manual_work", switch_on_farm<&Farm::set_manual_work_enabled>},
        {"set_max_barrels", set_storage<WaterStorage, &Farm::water_storage, &Storage::set_max_level>},
        {"set_barrels", set_barrels},
        {"set_max_boxes", set_storage<ProductStorage, &Farm::product_storage, &Storage::set_max_level>},
        {"set_boxes", set_storage<ProductStorage, &Farm::product_storage, &Storage::set_level>},
        {"set_ridges", set_ridges},
    }};

    static constexpr std::array<std::pair<std::string_view, Condition>, 4> conditions{{
        {"have_items", have_items},
        {"day_delay", day_delay},
        {"have_mark", have_mark},
        {"have_empty_ridge", have_empty_ridge},
    }};

    // Works on either table, as the return type follows from its handler type. The search is
    // linear and takes the first match; null means an unknown keyword.
    template <class Table>
    static typename Table::value_type::second_type find(const Table& table, const std::string& keyword) {
        for (const auto& [name, handler] : table)
            if (name == keyword)
                return handler;
        return nullptr;
    }
};

Farm* QuestManager::current_farm(const char* keyword) const {
    // Only a raw pointer is handed on. The game keeps ownership, so handlers use it within the
    // call and do not store it.
    Farm* farm = game().current_farm().get();
    if (!farm)
        quests_channel.entry() << keyword << ": no current farm" << std::endl;
    return farm;
}

void QuestManager::do_action(const QuestCondition& action) {
    const Keywords::Action handler = Keywords::find(Keywords::actions, action.keyword);
    // Tested before the call, as calling through a null function pointer would be undefined.
    if (!handler) {
        report_unknown_keyword(action.keyword, "Can't find quest action");
        return;
    }
    // A quest file naming what the game lacks must not end the game.
    try {
        // An exception ends only this action. What the handler had changed before it threw stays
        // changed, since nothing is rolled back.
        handler(*this, action);
    } catch (const std::exception& e) {
        quests_channel.entry() << "Quest action \"" << action.keyword << "\" failed: " << e.what() << std::endl;
    } catch (...) {
        quests_channel.entry() << "Quest action \"" << action.keyword << "\" failed" << std::endl;
    }
}

bool QuestManager::check_condition(const QuestCondition& condition) {
    const Keywords::Condition handler = Keywords::find(Keywords::conditions, condition.keyword);
    if (!handler) {
        report_unknown_keyword(condition.keyword, "Can't find quest condition");
        // An unknown keyword counts as not met, so what depends on it stays closed.
        return false;
    }
    try {
        return handler(*this, condition);
    } catch (const std::exception& e) {
        quests_channel.entry() << "Quest condition \"" << condition.keyword << "\" failed: " << e.what() << std::endl;
    }
    // Reached only after a caught exception, which makes a failed check the same as an unmet
    // condition.
    return false;
}

} // namespace tarvo::verdel
