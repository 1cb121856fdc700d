// Every text the program asks the English strings for is there: the keys
// the code spells, the tutorial hints it shows by name, and the families it
// completes with names of the data set (items, power-ups, quest givers,
// towns, medals, skills). A key missing from the strings would show as the
// key itself.
#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data_set/campaign_fixture.h"
#include "data_set/text_key_scan.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/progress/medal.h"
#include "verdel/progress/skills.h"

namespace {

namespace fs = std::filesystem;

const fs::path data_sources = DATA_SOURCES;

std::string source_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every first group of the pattern's matches in the text.
std::set<std::string> matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

// The element names directly inside the first element named `parent`.
std::set<std::string> children_of(const std::string& text, const std::string& parent) {
    size_t open = text.find("<" + parent);
    while (open != std::string::npos && text[open + parent.size() + 1] != '>' && text[open + parent.size() + 1] != ' ')
        open = text.find("<" + parent, open + 1);
    const size_t close = text.find("</" + parent + ">", open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    std::set<std::string> names;
    const std::string inside = text.substr(open, close - open);
    int depth = 0;
    for (size_t at = inside.find('<', 1); at != std::string::npos; at = inside.find('<', at + 1)) {
        if (inside.compare(at, 4, "<!--") == 0)
            continue;
        if (inside[at + 1] == '/') {
            --depth;
            continue;
        }
        const size_t end = inside.find_first_of(" />", at + 1);
        if (depth == 0)
            names.insert(inside.substr(at + 1, end - at - 1));
        if (inside[inside.find('>', at) - 1] != '/')
            ++depth;
    }
    return names;
}

// The names each family of keys the code completes takes, from the data set.
std::map<std::string, std::vector<std::string>> family_names() {
    const std::string properties = source_text(data_sources / "xml" / "properties.xml");
    const std::string items = source_text(data_sources / "xml" / "locations" / "items.xml");
    std::map<std::string, std::vector<std::string>> families;
    const auto add = [&families](const std::string& prefix, const std::string& name) {
        families[prefix].push_back(name);
    };

    // Plants and their flowers (each flower with the description its sell panel shows),
    // weapons, wells and farm upgrades.
    std::vector<std::string>& item_names = families["root/item_names/@"];
    for (const std::string& list : matches(properties, "<vegetations vegetations=\"([^\"]*)\""))
        for (const std::string& kind : matches(list, "([a-z0-9_]+)"))
            item_names.push_back(kind);
    for (const std::string& product : matches(properties, "product=\"(p_[a-z0-9_]+)\"")) {
        item_names.push_back(product);
        item_names.push_back(product + "_desc");
    }
    for (const char* group : {"weapons", "wells", "upgrade_farm_items"})
        for (const std::string& item : children_of(items, group))
            item_names.push_back(item);
    for (const std::string& well : children_of(items, "wells"))
        add("root/shop_screen_farm/desc/@", well);
    // Power-ups by level: the shop names each level and describes it; the owl's stem is "owl_level".
    const std::regex power_up("<([a-z_]+)[^<>]*>\\s*<levels count=\"([0-9]+)\"");
    int power_ups = 0;
    for (auto it = std::sregex_iterator(properties.begin(), properties.end(), power_up); it != std::sregex_iterator();
         ++it, ++power_ups) {
        const std::string name = (*it)[1].str();
        const std::string stem = name == "owl" ? "owl_level" : name;
        for (int level = 1; level <= std::stoi((*it)[2].str()); ++level) {
            item_names.push_back(stem + std::to_string(level));
            add("root/desc/@", stem + std::to_string(level));
        }
    }
    EXPECT_GT(power_ups, 0) << "no power-up found in the shop's properties";

    // The givers and talkers of every town's quests.
    for (const auto& entry : fs::directory_iterator(data_sources / "xml" / "locations"))
        if (entry.path().filename().string().find("_quests.xml") != std::string::npos)
            for (const std::string& person :
                 matches(source_text(entry.path()), "\\b(?:holder|talker|person)=\"([a-z0-9_]+)\""))
                add("root/characters/@", person);
    // The map's towns, one per location.
    for (const std::string& location : matches(properties, "<(location_[0-9]+)>"))
        add("root/global_map/@town_", location.substr(location.find('_') + 1));

    // Every pest, named where a skill against it grows.
    for (const std::string& pest : children_of(properties, "bugs"))
        add("root/bug_names/@", pest);
    for (int difficulty : {0, 1})
        add("root/button/difficult/@", tarvo::verdel::difficult_name(difficulty));
    // The flower shop's auto-bouquet stages: none yet, then one per level.
    for (const char* level : {"0", "1", "2"})
        add("root/tooltips/@auto_bouquet_", level);
    for (const char* sign : {"no_water_sign", "storage_full_sign"})
        add("root/common/@", sign);
    // What the player is told of a player file that could not be read or written.
    for (const char* notice : {"not_saved",
                               "not_saved_first",
                               "scores_damaged",
                               "scores_unreadable",
                               "autosave_damaged",
                               "autosave_unreadable",
                               "autosave_newer",
                               "slot_damaged",
                               "slot_unreadable",
                               "slot_kept",
                               "options_not_saved",
                               "options_not_saved_first",
                               "options_damaged",
                               "options_unreadable",
                               "options_damaged_in_place",
                               "options_unreadable_in_place",
                               "not_saved_blocked",
                               "options_not_saved_blocked",
                               "settings_unreadable_in_place",
                               "settings_damaged",
                               "settings_damaged_not_saved",
                               "properties_not_saved",
                               "properties_not_saved_first",
                               "properties_not_saved_blocked",
                               "no_home_folder"})
        add("root/file_notices/@", notice);

    tarvo::verdel::MedalList medals;
    tarvo::verdel::complete_medal_list(medals);
    for (const tarvo::verdel::MedalPtr& medal : medals)
        for (int level = 0; level <= medal->level_count(); ++level)
            add("root/medals/@", medal->name() + "_" + std::to_string(level));
    std::map<std::string, tarvo::verdel::SkillChoice> groups;
    tarvo::verdel::Skills().build_choices(groups);
    for (const auto& [group, choice] : groups) {
        add("root/level_desc/@", group);
        for (const auto& [skill, amount] : choice.amounts)
            add("root/skill_characteristic_names/@", skill);
    }
    // Why a skill's row is locked.
    for (const char* lock : {"no_helper", "full"})
        add("root/level_desc/@", lock);

    // Families whose names another check holds to the strings: the hints a pest, a power-up
    // or a storage shows by its own name and the bonus kinds (CampaignTest), and the credit
    // lines, read until the one that says "%end%".
    for (const char* checked_elsewhere : {"root/tutorial/@", "root/bonus_events/@", "root/credits/@t"})
        families[checked_elsewhere];
    return families;
}

class TextKeysOnData : public CampaignFixture {};

} // namespace

TEST_F(TextKeysOnData, EveryTextTheProgramAsksForIsInTheEnglishStrings) {
    const fs::path sources = data_sources.parent_path() / "src";
    const TextKeyScan scan = scan_text_keys({sources / "verdel", sources / "vexlo"});
    // The scan finds what it is for: keys, hints by name and by a list of names, families.
    EXPECT_TRUE(scan.keys.count("root/headers/@select_user"));
    EXPECT_TRUE(scan.hints.count("bouquet_take_flower"));
    EXPECT_TRUE(scan.hints.count("bouquets_1"));
    EXPECT_TRUE(scan.families.count("root/item_names/@"));
    const tarvo::vexlo::Skin& skin = *tarvo::vexlo::skin();
    for (const std::string& fault : missing_text_keys(
             scan, [&skin](const std::string& key) { return skin.text_exist(key); }, family_names()))
        ADD_FAILURE() << fault;
}

// The journal lists a quest by its title, a picture of what it asks for and a count. A flower of one
// grade ("Bellflower flower (fine)") looks like the others, and flowers of another grade do not
// count: the title names the grade.
TEST_F(TextKeysOnData, AQuestAskingForAFlowerOfOneGradeNamesTheGradeInItsTitle) {
    const tarvo::vexlo::Skin& skin = *tarvo::vexlo::skin();
    const std::regex task("add_task_count quest_name=\"([a-z0-9_]+)\" item=\"([a-z0-9_]+)\"");
    int graded = 0;
    for (const auto& entry : fs::directory_iterator(data_sources / "xml" / "locations")) {
        const std::string file = entry.path().filename().string();
        const size_t suffix = file.find("_quests.xml");
        if (suffix == std::string::npos)
            continue;
        const std::string location = file.substr(0, suffix);
        const std::string text = source_text(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), task); it != std::sregex_iterator(); ++it) {
            const std::wstring item = skin.text("root/item_names/@" + (*it)[2].str());
            const size_t open = item.find(L'('), close = item.find(L')');
            if (open == std::wstring::npos || close == std::wstring::npos)
                continue;
            ++graded;
            const std::wstring grade = item.substr(open + 1, close - open - 1);
            std::wstring title = skin.text("root/quests/" + location + "/quests/" + (*it)[1].str() + "/@header");
            for (wchar_t& c : title)
                c = wchar_t(std::towlower(c));
            EXPECT_NE(title.find(grade), std::wstring::npos)
                << location << " " << (*it)[1].str() << " asks for " << (*it)[2].str();
        }
    }
    EXPECT_GT(graded, 0) << "no quest asks for a flower of one grade";
}
