#pragma once
// A hint layer over the helper's farm (pests, a hired helper, the manual
// clock), its listener on the game's event dispatcher, both hint fonts as
// the fixed-width test font (10 pixels a character, 20 a line), short
// English texts, and a player "Ann" in a session who has seen the first-time
// warnings (a test takes them back). Events go through the real dispatcher.
#include <memory>
#include <string>
#include <vector>

#include "kavo/resources/resource_manager.h"
#include "support/raw_file.h"
#include "vexlo/gui/string_spot.h"
#include "verdel/controls/hint_layer.h"
#include "verdel/farm/helper_fixture.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/water.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"
#include "vexlo/support/fixed_width_font.h"

inline constexpr const char* hint_strings = R"(<root>
  <bonus_events fast_gather="Quick" fast_gather_good="Good" fast_gather_best="Best" fast_pour="Pour"
    fast_pour_good="Good pour" fast_pour_best="Best pour" econom_pour="Thrifty" combo_hits="Combo x" damages="Damage x"/>
  <events no_room="No room" no_water="No water" dropped_item_exp="+%value% exp" dropped_item_gold="+%value% gold"
    dropped_item_crystal="+%value% crystals" dropped_item_water="+%value% water"
    gather_quest_item="%current% of %total%, %left% left"/>
</root>)";

// Counts the events the hint layer raises, and what the player had at the first.
struct RaisedEvents : tarvo::verdel::GameEventsListener {
    int fast_gathers = 0;
    int fast_pours = 0;
    size_t texts_at_first = 0;
    int experience_at_first = 0;
    const tarvo::verdel::HintLayer::Impl* hints = nullptr;
    const tarvo::verdel::Game* game = nullptr;

    void note() {
        if (fast_gathers + fast_pours == 1) {
            texts_at_first = hints->floating_texts().size();
            experience_at_first = game->experience();
        }
    }
    void on_fast_gather() override {
        ++fast_gathers;
        note();
    }
    void on_fast_pour() override {
        ++fast_pours;
        note();
    }
};

struct HintFixture : HelperFixture {
    using Impl = tarvo::verdel::HintLayer::Impl;

    tarvo::verdel::HintLayer layer{nullptr, &farm};
    Impl& hints = layer.listener();
    tarvo::verdel::GameSession session{nullptr};
    std::shared_ptr<tarvo::verdel::User> player = std::make_shared<tarvo::verdel::User>("Ann", "ann");
    RaisedEvents raised;

    HintFixture() : HelperFixture(hint_strings) {
        write_raw("hint_fonts.xml", R"(<ResourceManifest><Resources id="hint_fonts">
  <Font id="root/float_points/font" path="points.txt"/>
  <Font id="root/bonus_events_white/font" path="bonus.txt"/>
</Resources></ResourceManifest>)");
        app.mResourceManager->ParseResourcesFile("hint_fonts.xml");
        for (const char* id : {"root/float_points/font", "root/bonus_events_white/font"})
            static_cast<Kavo::ResourceManager::FontRes&>(*app.mResourceManager->GetFontMap().at(id)).mFont =
                new FixedWidthFont; // owned by the resource manager
        game.events().add(&hints);
        game.events().add(&raised);
        raised.hints = &hints;
        raised.game = &game;
        player->add_shown_hint("first_no_room");
        player->add_shown_hint("first_no_water");
        session.set_user(player);
        game.attach(&session);
    }
    ~HintFixture() override {
        game.events().remove(&hints);
        game.events().remove(&raised);
        game.attach(nullptr);
    }

    void step(float dt) { game.events().update(dt); }

    // A planted ridge (its centre moves by half its size once bound to the farm)
    // whose plant has ten seconds of water, `exp_for_pour` 2 and life 10.
    tarvo::verdel::Vegetation& watered_plant(const tarvo::math::Point2<int>& centre) {
        for (const auto& [name, value] : {std::pair{"hunger_min", "10"}, {"hunger_max", "10"},
                                          {"min_product_delay", "100"}, {"max_product_delay", "100"},
                                          {"exp_for_pour", "2"}, {"life", "10"}})
            managers.set_common("root/vegetations/rose", name, value);
        tarvo::verdel::Ridge& ridge = add_ridge(centre);
        ridge.attach(&farm);
        tarvo::verdel::Vegetation& plant = *ridge.vegetation();
        plant.step(0.0f); // the first step fills the water
        return plant;
    }

    // The texts shown, oldest first.
    std::vector<std::string> texts() const {
        std::vector<std::string> shown;
        for (const Impl::FloatingText& text : hints.floating_texts()) {
            const std::wstring& wide = text.spot->text();
            shown.emplace_back(wide.begin(), wide.end());
        }
        return shown;
    }
    const Impl::FloatingText& last_text() const { return hints.floating_texts().back(); }

    int water_items() {
        const auto* category = farm.inventory().find_category("water");
        return category ? category->total_count() : 0;
    }
    void add_water(int count) {
        for (int i = 0; i < count; ++i)
            game.add_item(std::make_shared<tarvo::verdel::Water>());
    }
};
