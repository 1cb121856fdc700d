#pragma once
// A started adventure on the screen fixture, with quest givers to meet: the
// quests of "location_1" give "anna", "bert" and "carl" (standing in that
// order from the top of the picture) one sub-quest each from the start, and
// "dora" one more once the game has the mark "cellar_open"; "location_2"
// has the single giver "ella". Every giver has an opaque 20 x 40 figure and
// a 50 x 80 portrait; every dialog is one question, so that a day changes
// the town only when a quest opens. Tutorial hints are off unless a test
// switches them on.
#include <functional>
#include <memory>
#include <string>

#include "support/raw_file.h"
#include "vexlo/quests/quest.h"
#include "vexlo/resources/skin.h"
#include "verdel/items/scripted_shop_panel.h"
#include "verdel/model/game.h"
#include "verdel/progress/medal.h"
#include "verdel/progress/town.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/screens/town_screen.h"
#include "verdel/support/status_panel_skin.h"

struct WorldFixture : ScreenFixture {
    static constexpr uint32_t figure_colour = 0xFF00C000u;

    WorldFixture() {
        app->set_update_step(32);
        std::filesystem::create_directories("xml/locations");
        write_raw("xml/locations/location_1_quests.xml", R"(<quests>
  <qa enabled_sub_quests="a"><sub_quests><a holder="anna"><dialog><question talker="anna" text="A"><answer text="Bye"/></question></dialog></a></sub_quests></qa>
  <qb enabled_sub_quests="b"><sub_quests><b holder="bert"><dialog><question talker="bert" text="B"><answer text="Bye"/></question></dialog></b></sub_quests></qb>
  <qc enabled_sub_quests="c"><sub_quests><c holder="carl"><dialog><question talker="carl" text="C"><answer text="Bye"/></question></dialog></c></sub_quests></qc>
  <qd enabled_sub_quests="d">
    <enable_condition><have_mark mark="cellar_open"/></enable_condition>
    <sub_quests><d holder="dora"><dialog><question talker="dora" text="D"><answer text="Bye"/></question></dialog></d></sub_quests>
  </qd>
</quests>
)");
        write_raw("xml/locations/location_2_quests.xml", R"(<quests>
  <qe enabled_sub_quests="e"><sub_quests><e holder="ella"><dialog><question talker="ella" text="E"><answer text="Bye"/></question></dialog></e></sub_quests></qe>
</quests>
)");
        stand("location_1", "anna", 100, 100);
        stand("location_1", "bert", 300, 200);
        stand("location_1", "carl", 500, 300);
        stand("location_1", "dora", 600, 50);
        stand("location_2", "ella", 100, 100);
        strings_xml = R"(<root><tutorial game_fin="The end"/></root>)";
        // The farm shop's panel and the towns' status panel.
        for (const std::string& id : shop_panel_pictures()) {
            image_ids.emplace_back(id, id);
            add_picture(id, 4, 4, 0xFFFFFFFFu);
        }
        for (const std::string& id : status_panel_fonts())
            font_ids.push_back(id);
        // The large portrait has no layout here either and stands in the top left corner.
        put_status_panel_view_button_aside(managers.language());
        tarvo::vexlo::set_resources_on_demand(true);
        start_game();
        complete_medal_list(session->user()->medals());
        game().tutorials().set_enabled(false);
        game().clear_new_town_enabled(); // the map's work, when there is one
    }
    ~WorldFixture() override { tarvo::vexlo::set_resources_on_demand(false); }

    tarvo::verdel::Game& game() { return session->game(); }
    tarvo::verdel::Town& town(const std::string& location = "location_1") { return *game().town(location); }
    tarvo::vexlo::quests::SubQuest& sub_quest(const std::string& quest, const std::string& name,
                                              const std::string& location = "location_1") {
        return *tarvo::vexlo::quests::find_quest(town(location).quests(), quest)->find_sub_quest(name);
    }

    // The giver's place and pictures.
    void stand(const std::string& location, const std::string& giver, int x, int y) {
        const std::string path = "root/locations/" + location + "/quest_holders/" + giver;
        managers.set_common(path, "image", giver);
        managers.set_common(path, "position", std::to_string(x) + "; " + std::to_string(y));
        add_picture("data/game/towns/quests/" + giver, 20, 40, figure_colour);
        add_picture("data/game/towns/quests/talkers/" + giver, 50, 80, figure_colour);
    }

    // The town of the location on a screen of its own, after its fade-in;
    // its farm days are a plain screen, counted with the returns from them.
    tarvo::verdel::TownScreen& enter_town(const std::string& location = "location_1") {
        game().set_location(location);
        game().enter_town();
        town_screen = std::make_unique<tarvo::verdel::TownScreen>(*session, [this] { start_farm_day(); },
                                                                  [this] { ++days_back; });
        screens().push_screen(town_screen.get());
        steps(12);
        return *town_screen;
    }
    void start_farm_day() {
        ++farm_days;
        game().enter_farm();
        day_screen = std::make_unique<tarvo::vexlo::BasicScreen>(screens(), "");
        screens().push_screen(day_screen.get());
    }
    void end_farm_day() {
        game().leave_farm();
        screens().pop_screen();
        step();
    }

    // The steps that count down the balloons' 10 quiet seconds.
    int quiet_steps() {
        const float step_seconds = float(app->update_step()) / 1000.0f;
        int count = 0;
        for (float left = 10.0f; left > 0.0f; left -= step_seconds)
            ++count;
        return count;
    }

    // The figure's click point, its middle.
    void click_giver(const tarvo::vexlo::Control& figure) {
        const auto at = figure.absolute_position();
        click(at.x() + figure.dimensions().width() / 2, at.y() + figure.dimensions().height() / 2);
    }

    std::unique_ptr<tarvo::vexlo::BasicScreen> day_screen;
    std::unique_ptr<tarvo::verdel::TownScreen> town_screen;
    int farm_days = 0;
    int days_back = 0;
};
