#pragma once
// A headless game on a farm ready for the game screen: the weather dial's,
// the storages', the well "pail_1"'s, the status panel's, the balloons' and
// the plant "romashka"'s and the water pot's pictures and the notices' and the panel's fonts in the skin, both music
// lists, and (start_on) a new game of the logged-in player standing on a
// location whose day lasts `day_seconds`, with a crate for 10 products and a
// barrel for 4 waters. Declare further skin entries, images and texts before
// start_on.
#include <filesystem>
#include <memory>
#include <string>

#include "support/raw_file.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/items/water.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/support/status_panel_skin.h"

struct GameDayFixture : ScreenFixture {
    GameDayFixture() {
        for (const char* part : {"back", "fore", "small_back", "small_fore", "pointer", "normal", "sun", "rain"})
            skin_image(std::string("root/whether_time_ctrl/") + part, 8, 8, 0xFF808080u);
        for (const char* part : {"storage", "content", "mask"})
            skin_image(std::string("root/product_storage/box_1/") + part, 4, 8);
        for (const char* part : {"barrel", "water", "mask"})
            skin_image(std::string("root/water_storage/barrel_1/") + part, 3, 6);
        for (const char* part : {"pail", "water", "mask"})
            skin_image(std::string("root/pail_1/") + part, 20, 40);
        skin_image("root/tutorial/baloon", 24, 24);
        skin_image("root/vegetations/romashka", 20, 30);
        skin_image("root/waterpot", 8, 6); // over a thirsty plant
        // The status panel's backs and fonts.
        for (const std::string& board : status_panel_pictures())
            skin_image(board, 200, 600);
        for (const std::string& font : status_panel_fonts())
            font_ids.push_back(font);
        font_ids.push_back("root/font/default");
        std::filesystem::create_directories("data/music");
        write_raw("data/music/game_list.txt", "data/music/field.ogg\n");
        write_raw("data/music/menu_list.txt", "data/music/menu.ogg\n");
        tarvo::vexlo::set_resources_on_demand(true);
    }
    ~GameDayFixture() override { tarvo::vexlo::set_resources_on_demand(false); }

    // A skin image resource of one colour.
    void skin_image(const std::string& id, int width, int height, uint32_t colour = 0xFFFFFFFFu) {
        const std::string file = "skin_images/" + id;
        image_ids.emplace_back(id, file);
        add_picture(file, width, height, colour);
    }

    // A new game (the skin is installed first) on the location. Location
    // documents are read once per process: every test of a location sees the first.
    void start_on(const std::string& location, int day_seconds = 1000) {
        start_game();
        write_raw("xml/locations/" + location + ".xml",
                  "<farm time=\"" + std::to_string(day_seconds) + "\">"
                  "<product_storage><level object=\"box_1\" position=\"10; 20\" progress_height=\"8\" "
                  "capacity=\"10\" price=\"0\"/></product_storage>"
                  "<water_storage><level object=\"barrel_1\" position=\"5; 300\" progress_height=\"6\" "
                  "capacity=\"4\" price=\"0\"/></water_storage></farm>");
        game().set_location(location);
    }

    // Steps until a screen pushed meanwhile is on top and past its fade-in, which holds the input back.
    void settle() {
        steps(2);
        auto* shown = dynamic_cast<tarvo::vexlo::BasicScreen*>(screens().top_screen());
        for (int i = 0; i < 100 && shown && !shown->control().is_visible(); ++i)
            step();
    }

    // Game steps without drawing frames (fades do not advance): long waits stay quick.
    void steps_undrawn(int count) {
        for (int i = 0; i < count; ++i) {
            screens().update();
            clock.advance_ms(app->update_step());
        }
    }

    tarvo::verdel::Game& game() { return session->game(); }
    tarvo::verdel::Farm& farm() { return *game().current_farm(); }

    int water() {
        const tarvo::verdel::Water probe;
        return game().inventory_for(probe).item_count(probe);
    }
    void add_water(int count) {
        for (int i = 0; i < count; ++i)
            game().add_item(std::make_shared<tarvo::verdel::Water>());
    }
    void remove_water() {
        const tarvo::verdel::Water probe;
        game().remove_item(probe, water());
    }
    // Plants of the kind on the farm's first `count` beds.
    void plant(int count, const std::string& kind = "romashka") {
        for (const std::shared_ptr<tarvo::verdel::Ridge>& ridge : farm().ridges()) {
            if (count-- <= 0)
                return;
            auto plant = std::make_shared<tarvo::verdel::Vegetation>();
            plant->set_kind(kind);
            ridge->set_vegetation(plant);
            plant->set_ridge(ridge.get());
        }
    }
    void add_products(const std::string& name, int count) {
        for (int i = 0; i < count; ++i) {
            auto product = std::make_shared<tarvo::verdel::Product>();
            product->set_name(name);
            game().add_item(product);
        }
    }
};
