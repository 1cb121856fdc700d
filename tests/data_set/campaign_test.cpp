// The campaign's content read through the game's own loaders: every name that
// a farm, a quest, a power-up, a medal, the map or a skill entry refers to
// resolves (pictures, animations, texts, items, other quests and places), and
// the quests form one chain from the first farm to a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "data_set/campaign_fixture.h"
#include "kavo/common.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/sound_manager.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/property_manager.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/quests/quest.h"
#include "vexlo/quests/quest_dialog.h"
#include "vexlo/quests/quest_progress.h"
#include "vexlo/quests/quests_events.h"
#include "vexlo/quests/quest_reader.h"
#include "vexlo/quests/quest_texts.h"
#include "vexlo/resources/skin.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/farm/bug_entry.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/storages.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/way_map.h"
#include "verdel/farm/weather_factors.h"
#include "verdel/items/inventory_item.h"
#include "verdel/items/weapon.h"
#include "verdel/model/anim_image.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/experience_table.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/resource_manager.h"
#include "verdel/progress/medal.h"
#include "verdel/progress/skills.h"

namespace {

using namespace tarvo;
using vexlo::quests::QuestCondition;
using vexlo::quests::QuestDialog;
using vexlo::quests::QuestMap;

// The order matters. The first entry is the place a new game starts in, the quest test takes all
// after it as the towns that quests have to open, and the walking player looks for a talk in this
// order.
const std::vector<std::string> kLocations = {"location_1", "location_2", "location_3", "location_4", "location_5"};
// Folder of the journal's small pictures: a person's name is added straight to it, and an item's
// name after a further "need\\".
const std::string kMiniPictures = "data\\game\\towns\\quests\\miniimages\\";
// Names the slots of an animation list in the failure messages. It is read with the same index as
// the list, so the order and the number of names have to match the directions the selecter
// returns.
const char* const kDirections[] = {"left", "right", "up", "down", "left_up", "right_up", "left_down", "right_down"};

// Gives an empty text both when the set is missing and when it lacks the property, so a test sees
// a wrong path as an empty value and not as a crash. Checks that need the value must therefore ask
// for more than equality with another lookup.
std::string common_value(const std::string& path, const std::string& name) {
    const properties::Properties* set = vexlo::common_property_manager()->find_properties(path);
    const properties::Property* property = set ? set->own_property(name) : nullptr;
    return property ? property->value() : "";
}

// The same lookup in the language properties, where the farm buttons of the world map have their
// pictures.
std::string language_value(const std::string& path, const std::string& name) {
    const properties::Properties* set = vexlo::language_property_manager()->find_properties(path);
    const properties::Property* property = set ? set->own_property(name) : nullptr;
    return property ? property->value() : "";
}

// A missing value or one that is no number reads as 0. A loop from 1 to such a count runs no
// rounds and checks nothing, which is why several tests also demand that a count is above zero.
int common_int(const std::string& path, const std::string& name) { return std::atoi(common_value(path, name).c_str()); }

// Pads to five digits as the numbered sets are named: 7 becomes "00007". The minimum keeps the
// unsigned subtraction from wrapping, so a number of more than five digits comes back as it is.
std::string zero_padded(int n) {
    std::string digits = std::to_string(n);
    return std::string(5 - std::min<size_t>(5, digits.size()), '0') + digits;
}

// Takes the whole path of a text, with the "@" before its last name.
bool text_exists(const std::string& key) { return vexlo::skin()->text_exist(key); }

class CampaignTest : public CampaignFixture {};

// Every quest file's map, read as the towns read them, with their texts.
std::map<std::string, QuestMap> read_campaign_quests() {
    // Every call reads the files anew, so a test that walks through the quests and changes their
    // state works on objects of its own.
    std::map<std::string, QuestMap> quests;
    for (const std::string& location : kLocations) {
        // The entry is made in place. References into a std::map stay valid while further entries
        // are added, so the quests are read straight into the result.
        QuestMap& map = quests[location];
        vexlo::quests::read_quests_xml(map, verdel::location_quests_xml_path(location));
        // Comes after the quests themselves are read, as the texts are put into the quests that
        // the map already holds.
        vexlo::quests::load_quest_texts("xml/en/en.xml", "root/quests/" + location, map);
    }
    return quests;
}

// Walks every answer of every dialog of a quest map, nested dialogs included.
template <class Visit>
void for_each_answer(const QuestMap& map, Visit visit) {
    // Goes through the dialogs with a stack of its own and not by recursion. The pointers on the
    // stack are borrowed from the quests, so the visitor must leave the map and its dialogs in
    // place while the walk runs.
    for (const auto& [name, quest] : map)
        for (const auto& [sub_name, sub] : quest->sub_quests()) {
            // The stack starts with the step's own dialog, which may be null: a null entry is
            // taken off and skipped.
            std::vector<const QuestDialog*> dialogs = {sub->dialog().get()};
            while (!dialogs.empty()) {
                const QuestDialog* dialog = dialogs.back();
                dialogs.pop_back();
                // The test for null stands in the loop condition, so a step without a dialog and
                // an answer that leads nowhere both run no rounds. A line that is a plain phrase
                // gives a null question and is passed over.
                for (size_t i = 0; dialog && i < dialog->size(); ++i)
                    if (const auto* question = dialog->question(i))
                        for (size_t a = 0; a < question->answer_count(); ++a) {
                            const auto* answer = question->answer(a);
                            visit(*quest, *answer);
                            // Every answer's dialog is followed, whichever the player could really
                            // choose, so the visitor sees all branches. The walk ends because
                            // dialogs nest like a tree; one that led back to itself would keep it
                            // going forever.
                            dialogs.push_back(answer->dialog().get());
                        }
            }
        }
}

// Walks every action and condition record of a quest map.
template <class Visit>
void for_each_record(const QuestMap& map, Visit visit) {
    // Calls the visitor with the quest, the record and a flag that is true for an action and false
    // for a condition. The records come from four places: what opens a quest, what its steps do,
    // what makes an answer active and what an answer does.
    for (const auto& [name, quest] : map) {
        for (const QuestCondition& condition : quest->enable_conditions())
            visit(*quest, condition, false);
        for (const auto& [sub_name, sub] : quest->sub_quests())
            for (const QuestCondition& action : sub->actions())
                visit(*quest, action, true);
    }
    // The second half goes through the answers, at any depth of the dialogs, and passes on the
    // quest each one belongs to, so that a name in a record can be looked up among that quest's
    // steps.
    for_each_answer(map, [&visit](const auto& quest, const vexlo::quests::QuestDialogAnswer& answer) {
        for (const QuestCondition& condition : answer.active_if())
            visit(quest, condition, false);
        for (const QuestCondition& action : answer.actions())
            visit(quest, action, true);
    });
}

// An absent attribute reads as an empty text, so the checks below can ask for an attribute first
// and look at the keyword after.
std::string attribute(const QuestCondition& record, const std::string& name) {
    const auto found = record.attributes.find(name);
    return found == record.attributes.end() ? "" : found->second;
}

} // namespace

TEST_F(CampaignTest, EveryFarmConfiguresFromItsLocationWithPicturesForAllItShows) {
    verdel::Game game("adventure");
    vexlo::Skin& skin = *vexlo::skin();
    for (const std::string& location : kLocations) {
        SCOPED_TRACE(location);
        // Switching the place changes the current farm, so the reference below is taken again in
        // each round and not kept from the one before.
        game.set_location(location);
        verdel::Farm& farm = *game.current_farm();
        const std::string ridges = "root/locations/" + location + "/farm/ridges/";
        // The farm's count has to agree with the number in its property set, which shows that the
        // farm was really set up from this place's data.
        EXPECT_EQ(farm.ridge_count(), common_int(ridges + "at_start", "ridges_count"));
        EXPECT_GE(farm.ridge_count(), 4) << "too few beds to learn on";
        // The whole count takes in the beds that can still be bought, so it has to be larger than
        // the count at the start.
        EXPECT_GT(farm.all_ridge_count(), farm.ridge_count()) << "no beds for sale";
        EXPECT_GT(farm.day_length(), 30.0f);
        EXPECT_EQ(farm.water_storage().levels_count(), 2);
        EXPECT_EQ(farm.product_storage().levels_count(), 2);
        EXPECT_GT(farm.water_capacity(), 0);
        EXPECT_GT(farm.product_capacity(), 0);

        // A set, so that a picture used by many obstacles is looked up once.
        std::set<std::string> images;
        for (const auto& obstacle : farm.obstacles())
            images.insert(obstacle->image_name());
        // These two are asked for by name because they are reached through a lookup of their own,
        // and not taken from the list of obstacles walked above.
        for (const char* name : {"well_1", "pail_1"}) {
            const auto obstacle = farm.dynamic_obstacle(name);
            // Stops the test here, as the next line reads the obstacle.
            ASSERT_NE(obstacle, nullptr) << name;
            images.insert(obstacle->image_name());
        }
        // Obstacles may have no picture name. The empty entry they leave is dropped, or the lookup
        // below would ask for "root/obstacles/" alone.
        images.erase("");
        EXPECT_GE(images.size(), 3u);
        for (const std::string& image : images)
            EXPECT_NE(skin.find_image("root/obstacles/" + image), nullptr) << image;
        // Beds are numbered in two sets that each start at 1. On a farm with 4 beds at the start,
        // bed 4 is "at_start/ridge_4" and bed 6 is "not_installed/ridge_2".
        for (int n = 1; n <= farm.all_ridge_count(); ++n) {
            const std::string installed = ridges + "at_start/ridge_" + std::to_string(n);
            // For a bed installed at the start this number is 0 or less; the path is built all the
            // same but not looked up.
            const std::string for_sale = ridges + "not_installed/ridge_" + std::to_string(n - farm.ridge_count());
            const std::string image = common_value(n <= farm.ridge_count() ? installed : for_sale, "image");
            EXPECT_NE(skin.find_image("root/obstacles/" + image), nullptr) << "ridge " << n;
        }

        // An empty set would let the loop below pass without a single check.
        ASSERT_FALSE(farm.buy_vegetation_set().empty());
        for (const std::string& kind : farm.buy_vegetation_set())
            EXPECT_TRUE(game.item_creator().has_item(kind)) << kind;

        // The ground and the town picture belong to the place's own group, while the two weather
        // pictures are taken from the common group.
        EXPECT_TRUE(cached_picture(location, "data/game/farms/" + location));
        EXPECT_TRUE(cached_picture("common", "data/game/farms/" + location + "_sun"));
        EXPECT_TRUE(cached_picture("common", "data/game/farms/" + location + "_rain"));
        EXPECT_TRUE(cached_picture(location, "data/game/towns/" + location));
        // Prizes that pests drop are pictures of the prize folder.
        for (int n = 1; n <= common_int("root/locations/" + location + "/farm/prizes_set", "prizes_count"); ++n)
            for (const std::string& prize : properties::split_semicolon_list(
                     common_value("root/locations/" + location + "/farm/prizes_set/prize." + zero_padded(n), "prizes")))
                EXPECT_TRUE(cached_picture(
                    "common", common_value("root/dropped_items/dropped_item_folder", "dropped_items_folder") +
                                  common_value("root/dropped_items/" + prize, "image")))
                    << prize;
    }
}

// Pests walk only on free cells of the way map: none lies under the status panel, where a pest
// could not be clicked.
TEST_F(CampaignTest, NoFarmHasAFreeCellUnderTheStatusPanel) {
    // Position and size come from the skin, so the test follows the panel when its entry is moved
    // or resized.
    const auto panel_at = vexlo::skin()->position("root/game_screen/item_stat");
    const auto panel_size = vexlo::skin()->dimensions("root/game_screen/item_stat");
    // A missing panel could read as having no size. The last cell could then lie before the first,
    // and the loops would pass without looking at a cell.
    ASSERT_GT(panel_size.width(), 0);
    ASSERT_GT(panel_size.height(), 0);
    verdel::Game game("adventure");
    for (const std::string& location : kLocations) {
        game.set_location(location);
        const verdel::WayMap& map = game.current_farm()->way_map();
        // Makes sure the way map has been laid out before its cells are asked for.
        ASSERT_GT(map.columns(), 0) << location;
        const verdel::WayMap::NodeIndex first = map.cell_at(panel_at.x(), panel_at.y());
        // The last pixel of the panel is its start plus its size minus one: a panel 100 wide from
        // x = 10 ends at 109. Without the minus one a panel that ends right at a cell border would
        // claim the next cell too.
        const verdel::WayMap::NodeIndex last =
            map.cell_at(panel_at.x() + panel_size.width() - 1, panel_at.y() + panel_size.height() - 1);
        // Both ends are included, since the first and the last cell may be covered only in part
        // and a pest there would still be hidden.
        for (int column = first.column; column <= last.column; ++column)
            for (int row = first.row; row <= last.row; ++row)
                EXPECT_FALSE(map.is_free(column, row)) << location << " cell " << column << ", " << row;
    }
}

TEST_F(CampaignTest, EveryFlowerShopLevelHasTheIndicatorsTwoStagesWithPictures) {
    for (const std::string& location : kLocations) {
        SCOPED_TRACE(location);
        const std::string path = "root/auto_bouquet_level/" + location;
        // The indicator shows two stages and then its rosette: a third size would show nothing.
        const std::vector<std::string> sizes = properties::split_semicolon_list(common_value(path, "levels_array"));
        // The check is for exactly two, and it stops the test because the stages below are named
        // by that number.
        ASSERT_EQ(sizes.size(), 2u);
        for (const std::string& size : sizes)
            EXPECT_GT(std::atoi(size.c_str()), 0);
        // Each stage needs three pictures. A property that is missing reads as an empty name, for
        // which the picture lookup is expected to fail.
        for (const char* stage : {"/level_0", "/level_1"})
            for (const char* picture : {"level_image", "progress_image", "frame"})
                EXPECT_TRUE(cached_picture("common", common_value(path + stage, picture))) << stage << " " << picture;
        // The picture shown once both stages are full.
        EXPECT_TRUE(cached_picture("common", common_value(path + "/complete", "image")));
        EXPECT_NE(common_value(path + "/control", "dimensions"), "");
    }
}

TEST_F(CampaignTest, PlantsGrowProductsThatExistAndTheKindsTheGameNeedsAreThere) {
    verdel::Game game("adventure");
    vexlo::Skin& skin = *vexlo::skin();
    // This list is the measure for the whole test: what a plant turns into has to be one of its
    // names.
    const std::vector<std::string> kinds =
        properties::split_semicolon_list(common_value("root/vegetations", "vegetations"));
    ASSERT_GE(kinds.size(), 4u);
    // Collected over all plants first and checked afterwards, so a flower that several plants grow
    // is checked once.
    std::set<std::string> products, bonuses;
    // Each counter goes up by a comparison's result, 0 or 1 per entry. The exact numbers do not
    // matter, only that the data has at least one example of each sort.
    int shooting = 0, upgrading = 0, degrading = 0, unattackable = 0;
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string path = "root/vegetations/" + kind;
        EXPECT_TRUE(game.item_creator().has_item(kind));
        EXPECT_NE(skin.find_image(path), nullptr);
        for (const char* next : {"upgrade_to_vegetation", "degrade_to_vegetation"}) {
            // An empty value means that the plant has no such change. Any other has to be a kind
            // of the list, or the plant would turn into something that does not exist.
            const std::string to = common_value(path, next);
            EXPECT_TRUE(to.empty() || std::count(kinds.begin(), kinds.end(), to)) << next << " " << to;
        }
        upgrading += !common_value(path, "upgrade_to_vegetation").empty();
        degrading += !common_value(path, "degrade_to_vegetation").empty();
        // Only the word "false" counts, so a plant without the property is not taken as one that
        // pests leave alone.
        unattackable += common_value(path, "can_attack") == "false";
        // Without nodes the loop below would run no rounds and the plant would add no flower to
        // check.
        const int nodes = common_int(path + "/nodes", "nodes_count");
        EXPECT_GT(nodes, 0) << "nothing to grow on";
        for (int n = 1; n <= nodes; ++n) {
            const std::string node = path + "/nodes/node_" + std::to_string(n);
            // A product entry without a name is collected too, as an empty text, and is caught by
            // the first check of the next loop.
            for (int p = 1; p <= common_int(node, "available_products"); ++p)
                products.insert(common_value(node + "/product_" + std::to_string(p), "product"));
        }
    }
    for (const std::string& product : products) {
        SCOPED_TRACE(product);
        // Has to come before the look at the last letter, as back() may not be called on an empty
        // text.
        ASSERT_FALSE(product.empty());
        EXPECT_NE(skin.find_image("root/products/" + product), nullptr);
        EXPECT_TRUE(product.back() >= '1' && product.back() <= '3') << "names end in their grade";
        EXPECT_TRUE(text_exists("root/item_names/@" + product));
        // Flowers that can be shot are counted over the whole set, as one of them is enough for
        // the check at the end.
        shooting += common_value("root/products/" + product, "shooting") == "true";
        for (const std::string& bonus :
             properties::split_semicolon_list(common_value("root/products/" + product, "bonuses")))
            bonuses.insert(bonus);
    }
    // This plant and its first flower are asked for by name, as the lesson and several tests
    // depend on them and not just on any plant.
    EXPECT_TRUE(std::count(kinds.begin(), kinds.end(), "romashka"));
    EXPECT_TRUE(products.count("p_romashka_1")) << "the bouquet lesson's flower";
    EXPECT_GT(shooting, 0);
    EXPECT_GT(upgrading, 0);
    EXPECT_GT(degrading, 0);
    EXPECT_GT(unattackable, 0);
    // Compared as whole sets: a bonus missing from the data fails, and so does a new one until it
    // is added here.
    EXPECT_EQ(bonuses, (std::set<std::string>{"add_water", "pour_all"}));
    EXPECT_NE(skin.find_image("root/waterpot"), nullptr);
}

namespace {

// A product stealer of a farm: its bug entry and the flower that calls it.
struct Stealer {
    // The place whose bug arriver has the entry.
    std::string location;
    // The entry as it stands in the data, with its prefix and modifiers; kind_of() makes the plain
    // kind of it.
    std::string entry;
    std::string product;
};

// The pests the campaign sends: the kinds of every wave group and stealer (with the
// kinds they turn into), the auras they carry, and the stealers.
struct CampaignPests {
    // Every kind that has to have pictures and a name: those of the waves, those of the stealers
    // and those that they turn into.
    std::set<std::string> kinds;
    // The kinds of the waves alone, kept apart so that the stealer test can tell whether a stealer
    // also comes with a wave.
    std::set<std::string> wave_kinds;
    // Only numbers other than 0, the value of an entry that carries no aura.
    std::set<int> auras;
    std::vector<Stealer> stealers;

    // Brings an entry down to the name under "root/bugs" in two steps, first cleaning it and then
    // truncating it. All tests get the kind through here, so the names they compare were made in
    // the same way.
    static std::string kind_of(const std::string& entry) {
        return verdel::truncate_kind_name(verdel::clean_bug_kind_name(entry));
    }
    // Files one entry twice: its kind and, if it has one, its aura. It does not touch wave_kinds
    // or stealers, which campaign_pests() fills itself.
    void add(const std::string& entry) {
        kinds.insert(kind_of(entry));
        // The aura is read from the entry without its difficulty prefix, so that the prefix is not
        // taken for a part of the modifiers.
        std::string modifiers = verdel::drop_difficulty_prefix(entry);
        // 0 means no aura and is not stored. The test of the tutorial texts adds it by hand, as it
        // needs the text for a plain pest too.
        if (const int aura = verdel::parse_aura_index(modifiers))
            auras.insert(aura);
    }
};

// Goes through the waves and stealers of every farm. The checks inside count for the test that
// called it, so damaged wave data fails each test that needs the pests.
CampaignPests campaign_pests() {
    CampaignPests pests;
    for (const std::string& location : kLocations) {
        const std::string base = "root/locations/" + location + "/bug_arriver";
        const int waves = common_int(base, "waves_count");
        EXPECT_GE(waves, 2) << location;
        for (int w = 1; w <= waves; ++w) {
            // Waves and groups are numbered with five digits: the first group of the second wave
            // is "wave.00002/group.00001".
            const std::string wave = base + "/waves/wave." + zero_padded(w);
            const int groups = common_int(wave, "groups_count");
            EXPECT_GT(groups, 0) << wave;
            for (int g = 1; g <= groups; ++g)
                for (const std::string& entry :
                     properties::split_semicolon_list(common_value(wave + "/group." + zero_padded(g), "bugs"))) {
                    pests.add(entry);
                    // The only place that fills wave_kinds; the stealers below are left out of it.
                    pests.wave_kinds.insert(CampaignPests::kind_of(entry));
                }
        }
        // A farm without stealers has no count, which reads as 0, and the loop is skipped.
        for (int n = 1; n <= common_int(base + "/stole_products", "count"); ++n) {
            const std::string path = base + "/stole_products/bug." + zero_padded(n);
            pests.stealers.push_back({location, common_value(path, "bug_name"), common_value(path, "product_name")});
            // Reads the entry back from the record just stored, so the pest is filed under the
            // same text that the stealer test will see.
            pests.add(pests.stealers.back().entry);
        }
    }
    // Walks a copy, because the loop adds to the set itself. Kinds added here are therefore not
    // looked at again: the loop takes one change from each kind that is sent.
    for (const std::string& kind : std::set<std::string>(pests.kinds))
        if (const std::string next = common_value("root/bugs/" + kind, "reincorn"); !next.empty())
            pests.kinds.insert(next);
    return pests;
}

} // namespace

TEST_F(CampaignTest, EveryPestOfTheWavesAndStealersHasItsAnimationsInEveryDirection) {
    verdel::Game game("adventure");
    vexlo::Skin& skin = *vexlo::skin();
    const CampaignPests pests = campaign_pests();
    const std::set<std::string>& kinds = pests.kinds;
    const std::set<int>& auras = pests.auras;
    // This kind is asked for by name, as it also has an arrival picture of its own, checked below.
    EXPECT_TRUE(kinds.count("krot"));
    EXPECT_GE(kinds.size(), 4u);
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string folder = common_value("root/bugs/" + kind, "folder");
        // The folder is part of every animation lookup, so the test stops here and does not report
        // each picture of the kind as missing.
        ASSERT_FALSE(folder.empty());
        std::vector<std::string> names = {"move", "stand", "eat", "hit"};
        // Only a kind that turns into another needs the animation of the change.
        if (!common_value("root/bugs/" + kind, "reincorn").empty())
            names.push_back("reincorn");
        for (const std::string& name : names) {
            const std::vector<Kavo::Image*>& images = game.bug_animation_selecter(name).animations(kind, folder);
            // The list has one slot per direction, and a null slot is a direction whose picture
            // did not load. The message names it by the same index.
            for (size_t d = 0; d < images.size(); ++d)
                EXPECT_NE(images[d], nullptr) << name << " " << kDirections[d];
        }
        EXPECT_NE(skin.find_image("root/bugs/" + kind + "/shadow"), nullptr);
    }
    EXPECT_NE(skin.find_image("root/krot/arrive"), nullptr);
    EXPECT_NE(skin.find_image("root/bug/target"), nullptr);
    // Only auras that some entry really carries are checked, so the picture table may hold more or
    // fewer numbers than the pests use.
    for (const int aura : auras)
        EXPECT_TRUE(cached_picture("common", common_value("root/aura/aura_" + std::to_string(aura), "image")))
            << "aura " << aura;
    // The helper walks and stands in every direction and shows its three work icons.
    for (const char* name : {"move", "stand"})
        for (const char* direction : {"right", "up", "down", "right_up", "right_down"})
            EXPECT_TRUE(GameData::exists(std::string("data/bugs/helper/") + name + "/" + direction + ".png"))
                << name << " " << direction;
    for (const char* icon : {"pour_icon", "attack_icon", "product_icon"})
        EXPECT_TRUE(cached_picture("common", std::string("data/bugs/helper/") + icon)) << icon;
}

TEST_F(CampaignTest, StealersComeForFlowersTheFarmsGrowAndRunOffWithThemInEveryDirection) {
    verdel::Game game("adventure");
    const CampaignPests pests = campaign_pests();
    ASSERT_FALSE(pests.stealers.empty());
    // All flowers that some plant grows, taken from the plants' nodes in the same way as in the
    // plant test.
    std::set<std::string> grown;
    for (const std::string& kind : properties::split_semicolon_list(common_value("root/vegetations", "vegetations")))
        for (int n = 1; n <= common_int("root/vegetations/" + kind + "/nodes", "nodes_count"); ++n) {
            const std::string node = "root/vegetations/" + kind + "/nodes/node_" + std::to_string(n);
            for (int p = 1; p <= common_int(node, "available_products"); ++p)
                grown.insert(common_value(node + "/product_" + std::to_string(p), "product"));
        }
    // Set by any one of the stealers, so the check at the end asks for a single kind that comes
    // both ways.
    bool stealer_in_waves = false;
    for (const Stealer& stealer : pests.stealers) {
        SCOPED_TRACE(stealer.location + " " + stealer.entry + " " + stealer.product);
        const std::string kind = CampaignPests::kind_of(stealer.entry);
        stealer_in_waves |= pests.wave_kinds.count(kind) != 0;
        // A stealer waits for its flower, so one that no plant grows would be an entry without
        // effect.
        EXPECT_TRUE(grown.count(stealer.product)) << "no plant grows what it comes for";
        // The name of the flower is a part of the animation's name: for "p_rose_1" it is
        // "stoled_p_rose_1". Each flower that is stolen needs its own pictures of the pest
        // carrying it.
        const std::string animation = "stoled_" + stealer.product;
        // A missing entry reads as 0 columns, so this also shows that the animation is described
        // at all, apart from whether its pictures load.
        EXPECT_GT(common_int("root/bugs/" + kind + "/anims/" + animation, "anim_cols"), 0);
        const std::vector<Kavo::Image*>& images =
            game.bug_animation_selecter(animation).animations(kind, common_value("root/bugs/" + kind, "folder"));
        for (size_t d = 0; d < images.size(); ++d)
            EXPECT_NE(images[d], nullptr) << kDirections[d];
    }
    EXPECT_TRUE(stealer_in_waves) << "a stealer kind also comes with the waves";
}

TEST_F(CampaignTest, AllFivePowerUpsHaveTwoLevelsOfAnimationsOnEveryFarm) {
    // Every combination is checked: 5 farms, 5 power-ups, 2 levels and 3 states make 150
    // animations.
    for (const std::string& location : kLocations)
        for (const char* power_up : {"owl", "altar", "neptun", "horn", "clock"}) {
            const std::string path = "root/shop/" + location + "/" + power_up;
            // The levels below are named by number, so the count has to agree with the loop's two.
            EXPECT_EQ(common_int(path + "/levels", "count"), 2) << path;
            EXPECT_NE(common_value(path, "position"), "0; 0") << path;
            for (int level = 1; level <= 2; ++level) {
                const std::string level_path = path + "/levels/level_" + std::to_string(level);
                EXPECT_GT(common_int(level_path, "price"), 0) << level_path;
                // Each state is loaded by the game's own loader from its property path; a null
                // result means that the animation could not be made.
                for (const char* state : {"stand", "active", "action"})
                    EXPECT_NE(verdel::load_anim_image(level_path + "/animations/" + state, true, "common"), nullptr)
                        << level_path << " " << state;
            }
        }
}

TEST_F(CampaignTest, TheQuestsRunFromTheFirstFarmThroughEveryTownToAWin) {
    verdel::Game game("adventure");
    const std::map<std::string, QuestMap> campaign = read_campaign_quests();
    // The condition words the data may use. A word outside this set fails the test, so a new one
    // has to be added here together with the data that uses it.
    const std::set<std::string> conditions = {"quest_status", "have_items", "day_delay", "have_mark",
                                              "have_empty_ridge"};
    // The same for actions. The two sets are kept apart, so an action word used as a condition is
    // reported, and the other way round.
    const std::set<std::string> actions = {"enable_sub_quest",
                                           "disable_sub_quest",
                                           "next_sub_quest",
                                           "open_next_sub_quest",
                                           "set_detail",
                                           "set_quest_status",
                                           "enable_bug_item",
                                           "reset_bug_item",
                                           "add_items",
                                           "remove_items",
                                           "set_money",
                                           "set_pests_key",
                                           "enable_farm",
                                           "enable_town",
                                           "disable_farm",
                                           "disable_town",
                                           "store_state",
                                           "restore_state",
                                           "set_mark",
                                           "add_dragon_medal",
                                           "add_weapon",
                                           "set_mark_if_mark",
                                           "reset_mark",
                                           "enable_helper",
                                           "disable_helper",
                                           "clear_bouquets",
                                           "remove_all_vegetations",
                                           "remove_vegetation",
                                           "add_vegetation",
                                           "enable_buy_vegetation",
                                           "disable_buy_vegetation",
                                           "remove_well",
                                           "add_well",
                                           "add_owl",
                                           "add_neptun",
                                           "add_altar",
                                           "add_horn",
                                           "add_clock",
                                           "update_quest_title",
                                           "add_quest",
                                           "add_quest_location",
                                           "add_task_count",
                                           "add_task",
                                           "add_task_location",
                                           "remove_all_task",
                                           "remove_quest",
                                           "change_quest_person",
                                           "enable_buy_well",
                                           "enable_buy_water",
                                           "enable_manual_work",
                                           "set_max_barrels",
                                           "set_barrels",
                                           "set_max_boxes",
                                           "set_boxes",
                                           "set_ridges"};
    // Products join the catalogue when a plant first grows them: a product counts by its entry.
    const auto is_item = [&](const std::string& name) {
        // Three ways to count as an item: money, which is no entry of the catalogue, a name the
        // catalogue has, and a product with a price in its property set.
        return name == "money" || game.item_creator().has_item(name) ||
               !common_value("root/products/" + name, "price").empty();
    };
    // Filled while the quests are walked and compared after the last town, since a quest in one
    // town may open another or set a mark that matters elsewhere.
    std::set<std::string> used, enabled_towns, enabled_farms, marks, keys;
    for (const auto& [location, map] : campaign) {
        SCOPED_TRACE(location);
        // Stops the test for a town whose quest file gave nothing, as the loops below would pass
        // over it in silence.
        ASSERT_FALSE(map.empty());
        for (const auto& [name, quest] : map) {
            EXPECT_FALSE(quest->header().empty()) << name;
            // A quest needs a step that is enabled from the start, or nobody in town would ever
            // begin it.
            EXPECT_FALSE(quest->enabled_sub_quests().empty()) << name;
            for (const std::string& sub : quest->enabled_sub_quests())
                EXPECT_NE(quest->sub_quests().count(sub), 0u) << name << " enables " << sub;
            for (const auto& [sub_name, sub] : quest->sub_quests()) {
                // The header comes from the language file, so an empty one shows a step whose text
                // is missing there.
                EXPECT_FALSE(sub->header().empty()) << sub_name;
                EXPECT_FALSE(
                    common_value("root/locations/" + location + "/quest_holders/" + sub->holder(), "image").empty())
                    << sub->holder() << " stands nowhere in town";
                // The holder's name links four things that have to agree: the step, the place in
                // town, the character's name and the talker's picture.
                EXPECT_TRUE(text_exists("root/characters/@" + sub->holder())) << sub->holder();
                EXPECT_TRUE(cached_picture("quests", "data/game/towns/quests/talkers/" + sub->holder()));
                const QuestDialog* dialog = sub->dialog().get();
                // The loop below reads the dialog's size, so a step without a dialog ends the test
                // here.
                ASSERT_NE(dialog, nullptr) << sub_name;
                for (size_t i = 0; i < dialog->size(); ++i) {
                    // Each line of a dialog is either a phrase or a question, and the call for the
                    // other one gives null.
                    const auto* phrase = dialog->phrase(i);
                    const auto* question = dialog->question(i);
                    // A question carries a spoken line of its own, so both sorts are checked for
                    // their text and talker through one reference.
                    const auto& line = phrase ? *phrase : question->phrase();
                    EXPECT_FALSE(line.text.empty()) << sub_name << " line " << i + 1;
                    EXPECT_TRUE(cached_picture("quests", "data/game/towns/quests/talkers/" + line.talker));
                    // For a plain phrase the question is null, and the first half of the condition
                    // ends the loop before it is read.
                    for (size_t a = 0; question && a < question->answer_count(); ++a)
                        EXPECT_FALSE(question->answer(a)->text().empty()) << sub_name << " answer " << a + 1;
                }
            }
        }
        // Named captures: clang 14 captures no structured bindings.
        for_each_record(map, [&, &location = location, &map = map](const auto& quest, const QuestCondition& record,
                                                                   bool is_action) {
            // The word decides which of the checks below apply and which attributes they read.
            // Several may hold for one record: "add_task_count" needs both an item that exists and
            // a small picture of it.
            const std::string& k = record.keyword;
            EXPECT_TRUE(is_action ? actions.count(k) : conditions.count(k)) << k;
            used.insert(k);
            // Holds the name of an item, quest, step, town or weapon, depending on the word; it is
            // empty for records that have no such attribute.
            const std::string name = attribute(record, "name");
            if (k == "have_items" || k == "add_items" || k == "remove_items") {
                // One record may name several items, and each of them has to exist.
                for (const std::string& item : properties::split_semicolon_list(name)) {
                    EXPECT_TRUE(is_item(item)) << k << " " << item;
                    // A product with a bonus is used up as it is picked: nobody ever holds one.
                    if (k == "have_items")
                        EXPECT_EQ(common_value("root/products/" + item, "bonuses"), "") << item;
                }
            }
            if (k == "add_task_count" || k == "add_task") {
                EXPECT_TRUE(is_item(attribute(record, "item"))) << k << " " << attribute(record, "item");
            }
            if (k == "add_vegetation" || k == "enable_buy_vegetation") {
                EXPECT_TRUE(game.item_creator().has_item(name)) << k << " " << name;
            }
            // Looked up in the map of this town alone, so a quest can only ask after another quest
            // of the same place.
            if (k == "quest_status") {
                EXPECT_NE(map.count(name), 0u) << "no quest " << name;
            }
            // A step is looked up inside its own quest: the same name in another quest does not
            // count.
            if (k == "next_sub_quest" || k == "open_next_sub_quest") {
                EXPECT_NE(quest.sub_quests().count(name), 0u) << k << " " << name;
            }
            if (k == "add_quest") {
                EXPECT_TRUE(
                    text_exists("root/quests/" + location + "/quests/" + attribute(record, "quest_name") + "/@header"));
            }
            // The journal shows the giver's portrait and a picture of each task's item.
            if (k == "add_quest" || k == "change_quest_person") {
                EXPECT_NE(vexlo::skin()->file_image(kMiniPictures + attribute(record, "person")), nullptr)
                    << k << " " << attribute(record, "person");
            }
            if (k == "add_task_count" || k == "add_task") {
                EXPECT_NE(vexlo::skin()->file_image(kMiniPictures + "need\\" + attribute(record, "item")), nullptr)
                    << k << " " << attribute(record, "item");
            }
            if (k == "add_weapon") {
                // The weapon's loader reports a name it cannot find by throwing, so loading into a
                // temporary is the whole test.
                EXPECT_NO_THROW(verdel::Weapon().load_config(name)) << name;
            }
            // Both sets take the name as it stands in the record, to be compared with the list of
            // places after the loop.
            if (k == "enable_town")
                enabled_towns.insert(name);
            if (k == "enable_farm")
                enabled_farms.insert(name);
            if (k == "set_mark")
                marks.insert(attribute(record, "mark"));
            if (k == "set_pests_key")
                keys.insert(attribute(record, "key"));
        });
    }
    // All places but the first: the player starts there, so no quest has to open its town.
    const std::set<std::string> later(kLocations.begin() + 1, kLocations.end());
    // Equal sets mean two things: each later town is opened by some quest, and no quest opens a
    // town that is not in the list.
    EXPECT_EQ(enabled_towns, later);
    // Nothing grows on a farm until a quest opens it, the first one's included.
    EXPECT_EQ(enabled_farms, std::set<std::string>(kLocations.begin(), kLocations.end()));
    // One mark for the win itself and one for each of the two endings, all of which have to be set
    // somewhere.
    for (const char* mark : {"win", "win_var_1", "win_var_2"})
        EXPECT_TRUE(marks.count(mark)) << mark;
    for (const char* keyword : {"have_items", "open_next_sub_quest", "store_state", "restore_state", "add_quest",
                                "add_task_count", "remove_quest", "set_quest_status"})
        EXPECT_TRUE(used.count(keyword)) << keyword;
    // A pests key a quest sets selects waves of that key somewhere.
    for (const std::string& key : keys) {
        // An empty key asks for no special wave, so it counts as found from the start.
        bool found = key.empty();
        for (const std::string& location : kLocations)
            for (int w = 1; w <= common_int("root/locations/" + location + "/bug_arriver", "waves_count"); ++w)
                found |= common_value("root/locations/" + location + "/bug_arriver/waves/wave." + zero_padded(w),
                                      "key") == key;
        EXPECT_TRUE(found) << "no wave of the key " << key;
    }
    // The power-ups the quests offer in the shop ("shop_<kind>_<level>") exist.
    for (const std::string& mark : marks)
        if (mark.starts_with("shop_")) {
            // Cuts the kind out of the mark: "shop_owl_1" has its last underscore at 8, and 8 - 5
            // = 3 letters from position 5 give "owl". The first farm's shop is enough here, as the
            // power-up test checks the entries of the others.
            EXPECT_NE(common_value("root/shop/location_1/" + mark.substr(5, mark.rfind('_') - 5) + "/levels", "count"),
                      "")
                << mark;
        }
}

// A step that opens by itself right after the dialog before it has something new to
// say: none of its answers waits for items, which a player who has only just
// taken the quest cannot hold, so it would only ask again for what was just agreed.
TEST_F(CampaignTest, AStepThatOpensAtOnceNeverWaitsForItems) {
    // Counts the steps that were looked at, so that the test cannot pass by finding none.
    int opened_at_once = 0;
    for (const auto& [location, map] : read_campaign_quests()) {
        SCOPED_TRACE(location);
        // A failed ASSERT inside the lambda leaves only this one call; the walk then goes on with
        // the next record.
        for_each_record(map, [&opened_at_once](const auto& quest, const QuestCondition& record, bool is_action) {
            if (!is_action || record.keyword != "open_next_sub_quest")
                return;
            ++opened_at_once;
            // Looked up in the quest that the record belongs to, as the action opens a step of its
            // own quest.
            const vexlo::quests::SubQuest* next = quest.find_sub_quest(attribute(record, "name"));
            ASSERT_NE(next, nullptr);
            ASSERT_NE(next->dialog(), nullptr);
            // Only the step's first dialog is checked, as nested ones are reached by choosing an
            // answer that was itself open.
            const QuestDialog& dialog = *next->dialog();
            for (size_t i = 0; i < dialog.size(); ++i)
                if (const auto* question = dialog.question(i))
                    for (size_t a = 0; a < question->answer_count(); ++a)
                        EXPECT_TRUE(question->answer(a)->active_if().empty())
                            << next->name() << " answer " << a + 1 << " waits";
        });
    }
    // Fails if the campaign no longer has a step that opens at once, as nothing above would have
    // been checked then.
    EXPECT_GT(opened_at_once, 0);
}

// A plant a quest gives goes straight into a free bed and is taken back when there is
// none: an answer that gives one is offered only while a bed is free.
TEST_F(CampaignTest, AQuestGivesAPlantOnlyWhileABedIsFree) {
    int gifts = 0;
    for (const auto& [location, map] : read_campaign_quests()) {
        SCOPED_TRACE(location);
        for_each_answer(map, [&gifts](const auto& quest, const vexlo::quests::QuestDialogAnswer& answer) {
            // Two small tests on a record's word: this one finds the action that gives a plant,
            // the next the condition that guards it.
            const auto gives = [](const QuestCondition& action) { return action.keyword == "add_vegetation"; };
            const auto guards = [](const QuestCondition& condition) { return condition.keyword == "have_empty_ridge"; };
            // Answers that give no plant are left alone, whatever their conditions are.
            if (std::none_of(answer.actions().begin(), answer.actions().end(), gives))
                return;
            ++gifts;
            // One guarding condition among any others is enough.
            EXPECT_TRUE(std::any_of(answer.active_if().begin(), answer.active_if().end(), guards))
                << quest.name() << ": a plant for a farm with no free bed";
        });
    }
    EXPECT_GT(gifts, 0);
}

namespace {

// A player who grows whatever a quest asks for: every "have_items" holds, marks and
// towns follow the actions, and at each quest giver the first offered answer is taken.
struct CampaignWalker : vexlo::quests::QuestsEvents {
    // Starts with the first place open, as in a new game; the "enable_town" actions add the
    // others.
    std::set<std::string> towns = {"location_1"};
    // Marks only ever get added here. The main loop replaces this set with the shared one before
    // each look at the town.
    std::set<std::string> marks;
    // Steps that can be talked through now, in the order they were enabled. The two callbacks
    // below keep the list, and the pointers belong to the quests of the campaign map, which has to
    // outlive the walker.
    std::vector<vexlo::quests::SubQuest*> available;

    void on_sub_quest_enabled(vexlo::quests::SubQuest* sub) override { available.push_back(sub); }
    // Takes out every entry of the step, so it cannot be chosen after it has been closed.
    void on_sub_quest_disabled(vexlo::quests::SubQuest* sub) override { std::erase(available, sub); }
    // Only marks and towns are followed, as they decide where the story goes. Other actions that
    // arrive here, such as giving money or items, change nothing in the walker.
    void do_action(const QuestCondition& action) override {
        const std::string name = attribute(action, "name");
        if (action.keyword == "set_mark")
            marks.insert(attribute(action, "mark"));
        // One action may open several towns, given as a list with semicolons.
        if (action.keyword == "enable_town")
            for (const std::string& town : properties::split_semicolon_list(name))
                towns.insert(town);
    }
    // Marks are answered from what has been set so far, so they decide the branches.
    // "quest_status" is always answered with no, and everything else with yes.
    bool check_condition(const QuestCondition& condition) override {
        if (condition.keyword == "have_mark")
            return marks.count(attribute(condition, "mark")) != 0;
        return condition.keyword != "quest_status"; // items are grown, days pass, beds are freed
    }

    // Talks the sub-quest's dialog through: the first active answer of each question.
    void talk(vexlo::quests::SubQuest& sub) {
        // The same walk as in for_each_answer(), but it follows one answer per question where that
        // one follows all.
        std::vector<const QuestDialog*> dialogs = {sub.dialog().get()};
        while (!dialogs.empty()) {
            const QuestDialog* dialog = dialogs.back();
            dialogs.pop_back();
            for (size_t i = 0; dialog && i < dialog->size(); ++i)
                if (auto* question = dialog->question(i))
                    for (size_t a = 0; a < question->answer_count(); ++a)
                        if (auto* answer = question->answer(a); answer->is_active(*this)) {
                            // The actions run at once, so a mark set by this answer already counts
                            // when the next question looks for an active one.
                            answer->run_actions(*this);
                            dialogs.push_back(answer->dialog().get());
                            // Leaves the answers at the first active one. Without it the player
                            // would give every open answer to a question and could reach both
                            // endings in one game.
                            break;
                        }
        }
        // The step's own actions come last, after those of all chosen answers, and may close this
        // step and open the next through the callbacks.
        sub.run_actions(*this);
    }
};

} // namespace

TEST_F(CampaignTest, APlayerWhoGrowsWhatIsAskedWalksFromTheFirstTownToTheWin) {
    // Not const, unlike in the tests above: talking changes the state of the quests held in here.
    std::map<std::string, QuestMap> campaign = read_campaign_quests();
    // One walker per town, kept between the rounds, because its list of open steps belongs to that
    // town's quests alone.
    std::map<std::string, CampaignWalker> walkers;
    std::vector<std::string> order;
    // Gathers what all towns have led to so far. It decides which towns can be visited and when
    // the story has been won.
    CampaignWalker progress;
    // The limit of 200 talks ends a campaign that goes round in circles; the check for the win
    // after the loop then fails.
    for (int talks = 0; talks < 200 && !progress.marks.count("win"); ++talks) {
        bool talked = false;
        for (const std::string& town : kLocations) {
            // A town that no quest has opened yet is passed over, so the walk cannot run ahead of
            // the story.
            if (!progress.towns.count(town))
                continue;
            CampaignWalker& walker = walkers[town];
            // Has to come before the quests are opened, as a mark set in one town may be what a
            // quest in another is waiting for.
            walker.marks = progress.marks;
            // Enabled steps are reported to the walker, which is how its list gets filled. This
            // runs in each round, so quests that have only now become possible are found.
            vexlo::quests::open_available_quests(campaign[town], walker);
            if (walker.available.empty())
                continue;
            // Takes the step that has been open the longest.
            walker.talk(*walker.available.front());
            // The results are merged into the shared progress and do not replace it, so nothing
            // another town has added is lost.
            progress.marks.insert(walker.marks.begin(), walker.marks.end());
            progress.towns.insert(walker.towns.begin(), walker.towns.end());
            // Talks in a row in one town make one entry: two talks in location_1 and then one in
            // location_2 give a list of two.
            if (order.empty() || order.back() != town)
                order.push_back(town);
            talked = true;
            // One talk per round. The search starts again from the first town, so an earlier place
            // with something new to say comes before a later one.
            break;
        }
        // A round without a talk would be followed by more of the same, so the test stops at the
        // first. As the loop runs at least once, `order` is not empty when its ends are read
        // below.
        ASSERT_TRUE(talked) << "nobody has anything to say before the win";
    }
    EXPECT_TRUE(progress.marks.count("win"));
    // count() gives 0 or 1 for a set, so a sum of 1 means one ending and not the other.
    EXPECT_TRUE(progress.marks.count("win_var_1") + progress.marks.count("win_var_2") == 1) << "one ending";
    // Shows that the walk went through the whole campaign: every town was opened before the win.
    EXPECT_EQ(progress.towns, std::set<std::string>(kLocations.begin(), kLocations.end()));
    EXPECT_EQ(order.front(), "location_1");
    EXPECT_EQ(order.back(), "location_5");
}

TEST_F(CampaignTest, EveryMedalLevelHasItsPicturesAndTitle) {
    verdel::MedalList medals;
    // Fills the list with the medals the game knows; a new user's list starts out empty, and so
    // does this one.
    verdel::complete_medal_list(medals);
    ASSERT_FALSE(medals.empty());
    for (const auto& medal : medals)
        for (int level = 0; level <= medal->level_count(); ++level) {
            // The level is a part of each name, so the second level of "fast_reaction" is
            // "fast_reaction_2". The count starts at 0, a medal that has not been won yet, and
            // includes the last level.
            const std::string key = medal->name() + "_" + std::to_string(level);
            EXPECT_TRUE(text_exists("root/medals/@" + key)) << key;
            EXPECT_TRUE(cached_picture("common", "data/trophy_room/sized/" + key)) << key;
            EXPECT_TRUE(cached_picture("common", "data/trophy_room/sized/" + key + "_overed")) << key;
            // The unsized picture is only demanded for levels that can be won.
            if (level > 0) {
                EXPECT_TRUE(cached_picture("common", "data/trophy_room/" + key)) << key;
            }
            // Counted medals rise at thresholds of their own level's property set.
            if (level > 0 && medal->level_count() > 1 && medal->name() != "dragon_medal" &&
                medal->name() != "game_complete") {
                // The check is for the set as a whole, as its properties differ from medal to
                // medal. Medals with one level and the two named above are left out of it.
                EXPECT_NE(vexlo::common_property_manager()->find_properties(
                              "root/trophy_room_screen/medals/" + medal->name() + "/level_" + std::to_string(level)),
                          nullptr)
                    << key;
            }
        }
}

TEST_F(CampaignTest, TheWorldMapHasEveryTownAndFarmButtonAndTheComicsTheirPages) {
    EXPECT_TRUE(cached_picture("global_map", "data/game/global_map/global_map_back"));
    for (int n = 1; n <= 5; ++n) {
        const std::string town = "root/global_map/town_" + std::to_string(n);
        const std::string farm = "root/global_map/farm_" + std::to_string(n);
        // Both buttons have four states. The town's picture names are common properties, while the
        // farm's are read from the language ones.
        for (const char* state : {"normal_image", "active_image", "selected_image", "disabled_image"}) {
            EXPECT_TRUE(cached_picture("global_map", "data/game/global_map/" + common_value(town, state)))
                << town << " " << state;
            EXPECT_TRUE(cached_picture("global_map", "data/game/global_map/" + language_value(farm, state)))
                << farm << " " << state;
        }
        EXPECT_TRUE(text_exists("root/global_map/@town_" + std::to_string(n)));
    }
    // The opening and the two endings have names of their own; the pages of location_2 to
    // location_5 are added by number.
    std::vector<std::string> pages = {"first_comics", "win_var_1_comics", "win_var_2_comics"};
    for (int n = 2; n <= 5; ++n)
        pages.push_back("location_" + std::to_string(n) + "_comix");
    for (const std::string& page : pages) {
        // Each page is a resource group of its own and has to be loaded before its background can
        // be asked for by name.
        EXPECT_TRUE(data.app.mResourceManager->LoadResources("root/" + page)) << page;
        EXPECT_NE(data.app.mResourceManager->GetImage("root/" + page + "/background").GetDDImage(), nullptr) << page;
        EXPECT_TRUE(text_exists("root/" + page + "/@description")) << page;
    }
    EXPECT_TRUE(text_exists("root/button/continue_game/@label"));
}

TEST_F(CampaignTest, ItemsSkillsExperienceAndDefaultScoresAreThere) {
    verdel::Game game("adventure");
    for (const char* item : {"water", "well_1", "simple_sword", "rake", "pitchfork", "fence"})
        EXPECT_TRUE(game.item_creator().has_item(item)) << item;
    // Every item of the catalogue shows a picture in the shops, but the power-ups,
    // whose levels the farm shop shows through their own entries.
    const std::set<std::string> power_ups = {"owl", "altar", "neptun", "horn", "clock"};
    // Goes through every entry of the catalogue, so an item added to the data is checked without a
    // change here.
    for (const auto& [name, item] : game.item_creator().prototypes()) {
        if (power_ups.count(name))
            continue;
        // Declared outside the macro, so that the result is still there for the check after it; it
        // stays null if making the picture throws.
        std::shared_ptr<vexlo::BasicSpot> picture;
        EXPECT_NO_THROW(picture = item->create_shop_picture()) << name;
        EXPECT_TRUE(picture && std::dynamic_pointer_cast<vexlo::AnimationSpot>(picture)->image()) << name;
    }

    verdel::Skills skills;
    std::map<std::string, verdel::SkillChoice> choices;
    // Fills the map with one choice per skill group, each with the skills it raises and their
    // amounts.
    skills.build_choices(choices);
    EXPECT_GE(choices.size(), 4u);
    for (const auto& [group, choice] : choices)
        EXPECT_FALSE(choice.amounts.empty()) << group;
    // Two samples: a general skill and one whose name ends in a plant kind.
    EXPECT_GT(skills.limit("attack"), 0.0f);
    EXPECT_GT(skills.limit("new_product_specific_rose_1"), 0.0f);
    EXPECT_GE(verdel::ExperienceTable().thresholds().size(), 5u);

    vexlo::xml::XmlNodeReader scores(verdel::default_scores_path());
    for (const char* table : {"adventure_casual", "adventure_hardcore"}) {
        // The tables are found by the game type and the difficulty together, one for each
        // difficulty.
        const auto node = vexlo::xml::find_node(scores, std::string("root/scores/") + table);
        // The next line reads the node, so a missing table ends the test here.
        ASSERT_NE(node, nullptr) << table;
        EXPECT_EQ(node->children.size(), 10u) << table;
    }
}

TEST_F(CampaignTest, TheScreensFindTheirPanelsHeartsEffectsAndLevelUpPictures) {
    for (const char* picture :
         {"data/game/game_menu", "data/main_menu/dialog_roll", "data/highscores/highscores_background",
          "data/game/level_up/level_up_back", "data/game/level_up/glass", "data/game/level_up/progress",
          "data/game/level_up/selected", "data/game/level_up/overed", "data/game/level_up/girl_highlight",
          "data/game/level_up/helper_highlight", "data/game/level_up/special_skills/paper_sheet",
          "data/game/level_up/special_skills/progress_back"})
        EXPECT_TRUE(cached_picture("common", picture)) << picture;
    // An icon per skill group on the level-up page, and a greyed one for the helper's groups.
    std::map<std::string, verdel::SkillChoice> groups;
    // The groups come from the skill data itself, so a new group is checked for its pictures
    // without a change here.
    verdel::Skills().build_choices(groups);
    for (const auto& [group, choice] : groups) {
        EXPECT_TRUE(cached_picture("common", "data/game/level_up/" + group)) << group;
        // Groups of the helper are told by their name alone and need a second, greyed picture.
        if (group.find("helper") != std::string::npos) {
            EXPECT_TRUE(cached_picture("common", "data/game/level_up/" + group + "_disabled")) << group;
        }
    }
    for (const char* row :
         {"attack_bug", "attack_bug_strong", "attack_vegetation", "vegetation_hunger", "helper_hunger"}) {
        // The row's name is its property set: the number of hearts and the picture they are drawn
        // with.
        const std::string path = std::string("root/progresses/") + row;
        EXPECT_GT(common_int(path, "max_hearts"), 0) << row;
        EXPECT_TRUE(cached_picture("common", common_value(path, "image"))) << row;
    }
    // What flies: each effect's particles, and every product as a particle, a shadow and a bouquet flower.
    for (const char* effect : {"product", "water", "prizes"}) {
        // Compares texts: anything greater than the empty text is simply not empty.
        EXPECT_GT(common_value(std::string("root/effects/") + effect, "time"), "") << effect;
        // A description with no emission would give off no particles, so the effect would run
        // unseen.
        EXPECT_GT(vexlo::skin()->particle_description(std::string("root/effects/") + effect + "/particles").emission, 0)
            << effect;
    }
    // The product's name is added to this path as it stands, so the value has to end with its own
    // separator.
    const std::string part_path = common_value("root/effects/product", "part_path");
    for (const std::string& kind : properties::split_semicolon_list(common_value("root/vegetations", "vegetations")))
        for (int n = 1; n <= common_int("root/vegetations/" + kind + "/products", "available_products"); ++n) {
            // Reads the plant's own list of products under "products", where the plant test reads
            // those of the nodes.
            const std::string product =
                common_value("root/vegetations/" + kind + "/products/product_" + std::to_string(n), "product");
            // Three pictures for each flower: in flight, its shadow on the ground and as a part of
            // a bouquet.
            EXPECT_TRUE(cached_picture("common", part_path + product)) << product;
            EXPECT_TRUE(cached_picture("common", "data/products/" + product + "_shadow")) << product;
            EXPECT_TRUE(cached_picture("common", "data/bouquet_products/" + product)) << product;
        }
    for (const char* particles : {"root/particles/level-available", "root/particles/level-available-quests",
                                  "root/particles/trophy-room", "root/particles/owl"}) {
        // The screens start them from the main skin: its particle picture and description.
        EXPECT_GT(vexlo::skin()->particle_description(particles).emission, 0) << particles;
        // The picture is looked up by the same path as the description, so both have to hang on
        // one entry.
        EXPECT_NE(vexlo::skin()->image_by_path(particles), nullptr) << particles;
    }
    EXPECT_FALSE(GameData::read("data/fonts/stat_control_fonts_1.txt").empty());
}

TEST_F(CampaignTest, EverySoundTheFarmTheShopsAndTheHelperPlayLoads) {
    // The names have to match the files letter by letter, odd spellings included. They carry no
    // ending, as the sound manager finds the file's format itself, and it gives a negative number
    // when it finds none.
    for (const char* sound : {"no_water",
                              "vegetation_pour",
                              "no_room",
                              "product_appear",
                              "product_harvest",
                              "bouquet_submited",
                              "ridge_install",
                              "vegetation_upgrade",
                              "vegetation_degrade",
                              "vegetation_die",
                              "vegetation_hunger",
                              "bug_hit",
                              "bug_die",
                              "bug_attack",
                              "bug_changing",
                              "whistle_to_helper",
                              "helper_click",
                              "helper_targets_product",
                              "helper_targets_pour",
                              "helper_targets_bug",
                              "day_start",
                              "day_end",
                              "vegetation_buy",
                              "vegetation_sell",
                              "sell_one",
                              "sell_all",
                              "buy_water",
                              "buy_water_all",
                              "box_buy",
                              "bochka_buy",
                              "well_buy",
                              "well_use",
                              "tick",
                              "flower_get",
                              "flower_put",
                              "level_up"})
        EXPECT_GE(data.app.mSoundManager->LoadSound(std::string("data\\sounds\\") + sound), 0) << sound;
    // The options' volume sample plays as a sound and as music.
    const std::string sample = vexlo::skin()->file_path("root/sounds/slider");
    // The skin gives the path without an ending. It goes to the sound manager as it is, while the
    // music version is asked for as an .ogg file by name.
    EXPECT_GE(data.app.mSoundManager->LoadSound(sample), 0) << sample;
    EXPECT_FALSE(GameData::read(sample + ".ogg").empty()) << sample;
}

// The texts the game's screens, HUD and events show by fixed keys.
const char* const kScreenTexts[] = {
    "root/bonus_events/@combo_hits",
    "root/bonus_events/@damages",
    "root/bonus_events/@econom_pour",
    "root/bouquet/@price",
    "root/bouquets_screen/@bouquet_orders_caption",
    "root/bouquets_screen/@bouquet_shop_caption",
    "root/bouquets_screen/@flower_shop_caption",
    "root/bouquets_screen/@own_basket_caption",
    "root/button/back/@label",
    "root/button/buy_barrel/@label",
    "root/button/buy_box/@label",
    "root/button/buy_ridge/@label",
    "root/button/buy_veg/@label",
    "root/button/buy_water/@label",
    "root/button/buy_water_all/@label",
    "root/button/buy_water_exit/@label",
    "root/button/cancel/@label",
    "root/button/cancel_day/@label",
    "root/button/continue_game/@label",
    "root/button/credits/@label",
    "root/button/delete/@label",
    "root/button/difficult/@casual",
    "root/button/difficult/@hardcore",
    "root/button/game_adventure/@label",
    "root/button/game_menu/@label",
    "root/button/game_menu_back/@label",
    "root/button/game_menu_exit/@label",
    "root/button/game_menu_load/@label",
    "root/button/game_menu_options/@label",
    "root/button/game_menu_quest/@label",
    "root/button/game_menu_save/@label",
    "root/button/level_up/@label",
    "root/button/menu_exit/@label",
    "root/button/menu_highscores/@label",
    "root/button/menu_load/@label",
    "root/button/menu_trophy_room/@label",
    "root/button/new_game/@label",
    "root/button/new_user/@label",
    "root/button/no/@label",
    "root/button/ok/@label",
    "root/button/options/@label",
    "root/button/return/@label",
    "root/button/sell_veg/@label",
    "root/button/shop/sell/@label",
    "root/button/shop/sell_all/@label",
    "root/button/shop_button_buy_water/@label",
    "root/button/shop_button_sell_prod/@label",
    "root/button/shop_screen_farm/@label",
    "root/button/start_new_day/@label",
    "root/button/to_town_from_shop/@label",
    "root/button/town_to_global_map/@label",
    "root/button/tutorial_baloon_close/@label",
    "root/button/water_price/@label",
    "root/button/yes/@label",
    "root/buy_water/@desc",
    "root/buy_water/@money",
    "root/buy_water/@title",
    "root/buy_water/@water",
    "root/buy_water_loc5/@desc",
    "root/buy_water_loc5/@money",
    "root/buy_water_loc5/@title",
    "root/buy_water_loc5/@water",
    "root/delete_confirmation/@text",
    "root/delimiter/@text",
    "root/desc/@owl_level",
    "root/events/@dropped_item_crystal",
    "root/events/@dropped_item_exp",
    "root/events/@dropped_item_gold",
    "root/events/@dropped_item_water",
    "root/events/@gather_quest_item",
    "root/events/@no_room",
    "root/events/@no_water",
    "root/farm_warning/@full_storage",
    "root/farm_warning/@low_storage_capacity",
    "root/farm_warning/@low_water",
    "root/file_notices/@autosave_damaged",
    "root/file_notices/@autosave_newer",
    "root/file_notices/@autosave_unreadable",
    "root/file_notices/@no_home_folder",
    "root/file_notices/@not_saved",
    "root/file_notices/@not_saved_blocked",
    "root/file_notices/@not_saved_first",
    "root/file_notices/@options_damaged",
    "root/file_notices/@options_damaged_in_place",
    "root/file_notices/@options_not_saved",
    "root/file_notices/@options_not_saved_blocked",
    "root/file_notices/@options_not_saved_first",
    "root/file_notices/@options_unreadable",
    "root/file_notices/@options_unreadable_in_place",
    "root/file_notices/@properties_not_saved",
    "root/file_notices/@properties_not_saved_blocked",
    "root/file_notices/@properties_not_saved_first",
    "root/file_notices/@scores_damaged",
    "root/file_notices/@scores_unreadable",
    "root/file_notices/@settings_damaged",
    "root/file_notices/@settings_damaged_not_saved",
    "root/file_notices/@settings_unreadable_in_place",
    "root/file_notices/@slot_damaged",
    "root/file_notices/@slot_kept",
    "root/file_notices/@slot_unreadable",
    "root/headers/@difficult",
    "root/headers/@enable_tutorial_check_box",
    "root/headers/@enter_new_user_name",
    "root/headers/@highscore_day_header",
    "root/headers/@highscore_header",
    "root/headers/@highscore_money_header",
    "root/headers/@highscore_player_header",
    "root/headers/@select_user",
    "root/item_names/@barrel",
    "root/item_names/@box",
    "root/item_names/@owl_level",
    "root/item_names/@ridge",
    "root/load_slot/@autosave",
    "root/load_slot/@confirm",
    "root/load_slot/@no_slots",
    "root/load_slot/@title",
    "root/main_change_user/@text",
    "root/medal_header_text/@text",
    "root/new_or_continue_game/@text",
    "root/options/@acc_3d",
    "root/options/@custom_cursor",
    "root/options/@fullscreen",
    "root/options/@game_warnings",
    "root/options/@music",
    "root/options/@sound",
    "root/options/@title",
    "root/pause/@text",
    "root/profile_notices/@list_rebuilt",
    "root/profile_notices/@profile_damaged",
    "root/profile_notices/@profile_missing",
    "root/profile_notices/@profile_unreadable",
    "root/quest/header/@text",
    "root/save_slot/@confirm",
    "root/save_slot/@damaged_text",
    "root/save_slot/@empty_text",
    "root/save_slot/@sb",
    "root/save_slot/@successfully_saved",
    "root/save_slot/@text",
    "root/save_slot/@title",
    "root/save_slot/@unreadable_text",
    "root/shop_item/@count",
    "root/shop_item/@level",
    "root/shop_item/@max_count",
    "root/shop_item/@money",
    "root/shop_item/@price",
    "root/shop_screen_farm/buy_item_price/@text",
    "root/shop_screen_farm/buy_veg_buy/@text",
    "root/shop_screen_farm/desc/@barrel",
    "root/shop_screen_farm/desc/@box",
    "root/shop_screen_farm/desc/@ridge",
    "root/shop_screen_farm/price/@text",
    "root/shop_screen_farm/sell_item_price/@text",
    "root/shop_screen_farm/sell_prod/@price",
    "root/skill_up/@attack_specific_text",
    "root/skill_up/@new_product_specific_text",
    "root/skill_up/@text",
    "root/stats/@crystals_title",
    "root/stats/@day_title",
    "root/stats/@money_title",
    "root/stats/@storage_title",
    "root/stats/@water_title",
    "root/tooltips/@auto_bouquet_count_1",
    "root/tooltips/@auto_bouquet_count_2",
    "root/tooltips/@auto_bouquet_count_less",
    "root/tutorial/@bouquet_drag_to_target",
    "root/tutorial/@bouquet_show_back",
    "root/tutorial/@bouquet_show_sell_button",
    "root/tutorial/@bouquet_take_flower",
    "root/tutorial/@buy_water",
    "root/tutorial/@first_flower",
    "root/tutorial/@first_town",
    "root/tutorial/@first_vegetation",
    "root/tutorial/@game_fin",
    "root/tutorial/@game_quests_done",
    "root/tutorial/@global_map_show_town_baloon",
    "root/tutorial/@level_up",
    "root/tutorial/@quest_tooltip",
    "root/tutorial/@sell_prod",
    "root/tutorial/@start_day_baloon",
    "root/tutorial/@town_show_farm_baloon",
    "root/tutorial/@town_talker_large",
    "root/tutorial/@well_tt",
};

TEST_F(CampaignTest, EveryTextTheScreensShowByAFixedKeyIsInTheEnglishStrings) {
    // Uses EXPECT, so one run names all the missing texts and not just the first.
    for (const char* key : kScreenTexts)
        EXPECT_TRUE(text_exists(key)) << key;
    // Texts by name: tutorial hints the game queues, pests, skills and skill groups.
    for (const char* hint :
         {"town_talker", "water", "flower", "first_vegetation_dead", "prize_tutorial", "first_flower", "first_town",
          "first_no_room", "first_no_water", "full_bouquet", "new_ridge", "owl", "quest_button_tt", "start_day", "well",
          "barrel", "box", "buy_water", "can_buy_water"})
        EXPECT_TRUE(text_exists(std::string("root/tutorial/@") + hint)) << hint;
    // Every pest the campaign sends has a name; the hint at the first pest is chosen by its aura.
    const CampaignPests pests = campaign_pests();
    // Includes the kinds that pests turn into, as the player meets those under their own names
    // too.
    for (const std::string& bug : pests.kinds) {
        EXPECT_TRUE(text_exists("root/bug_names/@" + bug)) << bug;
        // The same prefix serves for two sorts of hints: here with the name of the pest, and below
        // with the number of its aura.
        EXPECT_TRUE(text_exists("root/tutorial/@bug_" + bug)) << bug;
    }
    // A copy, to which 0 is added for the pest without an aura, as the pests' own set leaves that
    // number out.
    std::set<int> auras = pests.auras;
    auras.insert(0);
    for (const int aura : auras)
        EXPECT_TRUE(text_exists("root/tutorial/@bug_" + std::to_string(aura))) << "aura " << aura;
    std::map<std::string, verdel::SkillChoice> groups;
    verdel::Skills().build_choices(groups);
    for (const auto& [group, choice] : groups) {
        // A group has one description, while each skill in it has its own name in the list of what
        // is gained.
        EXPECT_TRUE(text_exists("root/level_desc/@" + group)) << group;
        for (const auto& [skill, amount] : choice.amounts)
            EXPECT_TRUE(text_exists("root/skill_characteristic_names/@" + skill)) << skill;
    }
    for (const char* bonus :
         {"fast_pour", "fast_pour_good", "fast_pour_best", "fast_gather", "fast_gather_good", "fast_gather_best"})
        EXPECT_TRUE(text_exists(std::string("root/bonus_events/@") + bonus)) << bonus;
}

// The weather the player sees over the field: the sun dries the beds sooner than a normal day
// does, and rain keeps them wet longer.
TEST_F(CampaignTest, TheSunDriesTheBedsSoonerAndRainKeepsThemWetLonger) {
    // Index 0 is the normal day, 1 the sun and 2 the rain. A smaller factor means that a bed gets
    // thirsty sooner, so the sun has to lie below the normal day and the rain above it.
    const verdel::WeatherFactors weather;
    EXPECT_LT(weather.hungry_k(1), weather.hungry_k(0)) << "sun";
    EXPECT_GT(weather.hungry_k(2), weather.hungry_k(0)) << "rain";
}

// The hard difficulty asks more of the player on the first farm than the easy one, which a
// player who follows the tips wins: dearer seeds that sell back for less, more pests of more life
// and more pours per plant stage, and never less of any.
TEST_F(CampaignTest, TheHardDifficultyIsHarderOnTheFirstFarm) {
    // The table the game program runs with, read from the data set; the test owns it.
    struct RunningTable {
        // The object that gets registered. It is a member, so it has been read completely before
        // the constructor's body passes on its address.
        verdel::DifficultyTable table;
        RunningTable() { verdel::set_difficulty_table(&table); }
        // Takes the pointer back whichever way the test ends, so later tests do not find the
        // address of a table that is gone.
        ~RunningTable() { verdel::set_difficulty_table(nullptr); }
    } running;
    // Made after the table, so it is destroyed first and the table is there for the whole life of
    // the game.
    verdel::Game game("adventure");
    struct Demands {
        // Sums over the sample plants and the waves, not values of a single plant or pest, so one
        // item that stays the same does not fail the comparison.
        int seed_price = 0, sale_price = 0, pests = 0, pours = 0;
        float pest_life = 0;
    };
    // Adds up what the first farm asks for at one difficulty. It changes the game it is given, so
    // its results are plain numbers that stay valid after the next call.
    const auto demands = [&game](int difficulty) {
        // Has to come first, as prices, pours and the life of pests are all worked out for the
        // difficulty that is set now.
        game.set_difficulty(difficulty);
        Demands d;
        for (const char* plant : {"romashka", "bell_1", "rose_1"}) {
            const auto seed = game.item_creator().create_item(plant);
            // The price as the player would pay it, with the game's skills taken into account;
            // they are the same in both calls, so only the difficulty makes a difference.
            d.seed_price += verdel::effective_buy_price(*seed, game.skills());
            d.sale_price += verdel::effective_sell_price(*seed, game.skills());
            verdel::Vegetation grown;
            grown.set_kind(plant);
            // A plant that has just been given its kind has had no water, so what is left to pour
            // is all that it needs.
            d.pours += grown.pours_left();
        }
        const std::string waves = "root/locations/location_1/bug_arriver/waves/wave.";
        for (int w = 1; w <= common_int("root/locations/location_1/bug_arriver", "waves_count"); ++w)
            for (int g = 1; g <= common_int(waves + zero_padded(w), "groups_count"); ++g)
                for (const std::string& entry : properties::split_semicolon_list(
                         common_value(waves + zero_padded(w) + "/group." + zero_padded(g), "bugs")))
                    if (verdel::entry_allowed_for_difficulty(entry, difficulty)) {
                        // Only entries that may come at this difficulty get here, so an entry
                        // meant for the hard game adds to its sum alone.
                        ++d.pests;
                        // Needs no farm, as the pest only takes on its kind and is asked for its
                        // full life.
                        verdel::Bug pest(nullptr);
                        pest.set_kind(verdel::clean_bug_kind_name(entry));
                        d.pest_life += pest.max_life();
                    }
        return d;
    };
    // Both sums are taken before anything is compared. The game is left at the hard setting
    // afterwards, which nothing below depends on.
    const Demands easy = demands(0);
    const Demands hard = demands(1);
    EXPECT_GT(hard.seed_price, easy.seed_price);
    // The one comparison that goes down: a seed that sells back for less makes a mistake dearer.
    EXPECT_LT(hard.sale_price, easy.sale_price);
    EXPECT_GT(hard.pests, easy.pests);
    EXPECT_GT(hard.pest_life, easy.pest_life);
    // May be equal, as the number of pours need not rise for the sample plants, but it must not
    // fall.
    EXPECT_GE(hard.pours, easy.pours);
    // Without pests in the easy game the comparison above would hold for any number in the hard
    // one, so the easy farm has to have some.
    EXPECT_GT(easy.pests, 0);
}
