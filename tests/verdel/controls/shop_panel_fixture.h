#pragma once
// A farm shop panel on a headless game screen: a new game of a logged-in
// player at a farm location (three beds installed, two for sale, the kinds
// "rose" and "tulip" sold, one barrel for ten units of water; the shop lists
// what start() is given), the dialogs' fonts and layout, the farm's shop
// picture (800 x 600), the weather dial's pictures and the plants'
// pictures. Call start(), then open() for the panel on a screen. A location
// document is read once per process: give each shop list its own location.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/shop_control.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/support/status_panel_skin.h"

// A farm document selling the two kinds, with the shop list given.
inline std::string shop_farm_document(const std::string& items) {
    return R"(<farm>
  <buy_vegetation_set vegetations="rose;tulip"/>
  <water_storage><level object="barrel_1" position="5; 300" progress_height="6" capacity="10" price="0"/></water_storage>
  <shop><buy items=")" +
           items + R"("/></shop>
</farm>
)";
}

inline constexpr const char* shop_strings = R"(<root>
  <delimiter text=","/>
  <item_names ridge="Bed" rose="Rose" tulip="Tulip"/>
  <shop_screen_farm>
    <price text="%price%"/>
    <buy_item_price text="Price: %price%"/>
    <sell_item_price text="You get: %price%"/>
    <buy_veg_buy text="%vegetation_name% %price%"/>
    <desc ridge="One more bed"/>
  </shop_screen_farm>
  <button>
    <buy label="Buy"/><cancel label="Cancel"/>
    <buy_veg label="Plant"/><sell_veg label="Sell"/><buy_ridge label="Bed"/>
    <buy_water label="One"/><buy_water_all label="All"/><buy_water_exit label="Exit"/>
    <water_price label="%price% each"/>
  </button>
  <buy_water title="Water" desc="For the barrels" water="%current% of %total%" money="%money% coins"/>
  <buy_water_loc5 title="Lake water" desc="From the lake" water="%current%/%total%" money="%money% pearls"/>
  <tutorial first_vegetation="Plant here" sell_prod="Sell here" buy_water="Water here"/>
</root>)";

// The buy dialog's layout: a 50 x 80 picture frame, the name and price
// lines, a description column 100 wide.
inline constexpr const char* shop_skin = R"(<root>
  <buy_shop_item_screen>
    <image_rect position="10,10" dimensions="50,80"/>
    <item_name_text position="0,100"/>
    <item_price_text position="0,120"/>
    <item_desc_text position="20,140" dimensions="100,40"/>
  </buy_shop_item_screen>
</root>)";

class HostScreen : public tarvo::vexlo::BasicScreen {
public:
    explicit HostScreen(tarvo::vexlo::ScreenSystem& screens) : BasicScreen(screens, "") {
        control().set_dimensions({800, 600});
    }
};

struct ShopPanelFixture : ScreenFixture {
    tarvo::verdel::Game* game = nullptr;
    tarvo::verdel::Farm* farm = nullptr;
    std::unique_ptr<HostScreen> screen;
    std::unique_ptr<tarvo::verdel::ShopControl> panel;

    ShopPanelFixture() {
        app->set_update_step(10);
        skin_xml = shop_skin;
        strings_xml = shop_strings;
        for (const char* id :
             {"root/font/default", "root/font/default_text", "root/font/buy_vegetation", "root/button/normal/font",
              "root/shop_large/font", "root/shop_medium/font"})
            font_ids.push_back(id);
        for (const char* state : {"normal_font", "active_font", "disabled_font"})
            InMemoryPropertyManagers::set(managers.language(), "root/button_styles/shop", state, font_id);
        for (const char* dial : {"back", "fore", "small_back", "small_fore", "pointer", "normal", "sun", "rain"})
            skin_picture(std::string("root/whether_time_ctrl/") + dial, 4, 4);
        skin_picture("root/obstacles/ridge_00", 20, 10);
        skin_picture("root/vegetations/rose", 40, 40);
        skin_picture("root/vegetations/tulip", 40, 60);
        for (const char* part : {"barrel", "water", "mask"})
            skin_picture(std::string("root/water_storage/barrel_1/") + part, 3, 6);
        // The status panel the shop panel carries.
        for (const std::string& board : status_panel_pictures())
            skin_picture(board, 200, 158);
        for (const std::string& font : status_panel_fonts())
            font_ids.push_back(font);
        put_status_panel_view_button_aside(managers.language()); // the first bed's hot spot is (10, 5)
    }
    ~ShopPanelFixture() override {
        panel.reset();
        screen.reset();
        tarvo::vexlo::set_resources_on_demand(false);
    }

    // A skin picture (one colour) declared before start().
    void skin_picture(const std::string& id, int width, int height, uint32_t colour = 0xFFFFFFFFu) {
        add_picture(id + ".png", width, height, colour);
        skin_images.push_back(id);
    }

    // The game at the farm of the location, its beds placed: pictures 20 x 10
    // whose top-left corners are the installed beds' (0, 0), (100, 0),
    // (200, 0) and the beds for sale's (300, 0), (400, 0); each hot spot is
    // the corner + (10, 5), each bed's centre the corner + (25, 25). Items
    // priced by location know "meadow" (a bed costs 40 there).
    tarvo::verdel::Farm& start(const std::string& location = "meadow", const std::string& shop_items = "ridges",
                               bool with_picture = true) {
        const std::string beds = "root/locations/" + location + "/farm/ridges/";
        managers.set_common(beds + "not_installed", "ridges_count", "2");
        int x = 0;
        for (const char* group : {"at_start", "not_installed"})
            for (int n = 1; n <= (group[0] == 'a' ? 3 : 2); ++n, x += 100) {
                const std::string bed = beds + group + "/ridge_" + std::to_string(n);
                managers.set_common(bed, "position", std::to_string(x) + "; 0");
                managers.set_common(bed, "image", "ridge_00");
            }
        if (with_picture)
            add_picture("data/game/farms/" + location, 800, 600, 0xFF336633u);
        game = &start_game();
        std::string manifest = "<ResourceManifest><Resources id=\"shop_test\">";
        for (const std::string& id : skin_images)
            manifest += "<Image id=\"" + id + "\" path=\"" + id + ".png\"/>";
        const std::filesystem::path file = environment.dir / "skin/shop_test.xml";
        write_raw(file, manifest + "</Resources></ResourceManifest>");
        app->mResourceManager->ParseResourcesFile(file);
        tarvo::vexlo::set_resources_on_demand(true);
        write_raw("xml/locations/" + location + ".xml", shop_farm_document(shop_items));
        game->set_location(location);
        farm = game->current_farm().get();
        return *farm;
    }

    // The panel over the farm on a screen of its own (start() first).
    tarvo::verdel::ShopControl& open() {
        screen = std::make_unique<HostScreen>(screens());
        screens().push_screen(screen.get());
        step();
        panel = std::make_unique<tarvo::verdel::ShopControl>(screen->control(), *farm);
        step();
        return *panel;
    }

    std::shared_ptr<tarvo::verdel::Vegetation> plant_on(tarvo::verdel::Ridge& ridge, const std::string& kind) {
        auto plant = std::make_shared<tarvo::verdel::Vegetation>();
        plant->set_kind(kind);
        game->add_item(plant);
        ridge.set_vegetation(plant);
        plant->set_ridge(&ridge);
        return plant;
    }
    tarvo::verdel::Ridge& bed(int index) {
        auto it = farm->ridges().begin();
        std::advance(it, index);
        return **it;
    }

    std::vector<std::string> skin_images;
};
