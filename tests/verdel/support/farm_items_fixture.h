#pragma once
// A game on a farm with the data documents and skin pictures that the farm's
// items and storages read. The working folder is a temporary one holding
// "xml/locations/items.xml" and the location "glade"; the items document is
// read once per process, so every test shares the one below. Skin pictures
// are declared in a manifest and come from the test application's image
// table (opaque white, of the listed size) unless a test paints them.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "kavo/resources/resource_manager.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/resources/skin.h"
#include "verdel/farm/farm.h"
#include "verdel/model/game.h"
#include "verdel/support/game_fixture.h"
#include "verdel/support/status_panel_skin.h"
#include "vexlo/support/fixed_width_font.h"

inline constexpr const char* test_items_document = R"(<weapons>
  <simple_sword attack="1" cursor="attack"/>
  <rake attack="2.5" cursor="rake_cursor" price="30"/>
  <stick price="5"/>
  <hoe attack="3"/>
</weapons>
<items>
  <water price="5" glade_price="7" field_price="0"/>
  <wells>
    <well_1 price="100" delay="5" fill_time="20" water_capacity="8" pail="pail_1" pail_height="40"/>
    <well_2 price="150"/>
  </wells>
  <upgrade_farm_items>
    <fence price="70"/>
    <gate/>
  </upgrade_farm_items>
  <ridges>
    <orchard price="40"/>
    <meadow price="40"/>
  </ridges>
</items>
)";

// Three box levels and two barrel levels; one barrel element lacks "price" and is skipped.
inline constexpr const char* test_glade_document = R"(<farm>
  <product_storage>
    <level object="box_1" position="10; 20" progress_height="8" capacity="10" price="0"/>
    <level object="box_2" position="30; 20" progress_height="8" capacity="30" price="50"/>
    <level object="box_3" position="50; 20" progress_height="8" capacity="10" price="90"/>
  </product_storage>
  <water_storage>
    <level object="barrel_1" position="5; 300" progress_height="6" capacity="4" price="0"/>
    <level object="barrel_x" position="5; 300" progress_height="6" capacity="4"/>
    <level object="barrel_2" position="25; 300" progress_height="6" capacity="6" price="40"/>
  </water_storage>
</farm>
)";

struct FarmItemsFixture : GameFixture {
    TempDir dir;
    std::filesystem::path old_folder = std::filesystem::current_path();
    // The new game reads the documents, so the folder comes first.
    bool folder_ready;
    tarvo::verdel::Game game{"adventure"};

    // Skin picture ids and their sizes.
    static std::map<std::string, std::pair<int, int>> skin_pictures() {
        std::map<std::string, std::pair<int, int>> pictures;
        for (const char* box : {"box_1", "box_2", "box_3"})
            for (const char* part : {"storage", "content", "mask"})
                pictures[std::string("root/product_storage/") + box + "/" + part] = {4, 8};
        for (const char* barrel : {"barrel_1", "barrel_2"})
            for (const char* part : {"barrel", "water", "mask"})
                pictures[std::string("root/water_storage/") + barrel + "/" + part] = {3, 6};
        pictures["root/quest_items/key"] = {41, 30};
        pictures["root/prize_items/default"] = {6, 4};
        pictures["root/vegetations/rose"] = {20, 16};
        pictures["root/waterpot"] = {8, 6};
        pictures["root/products/apple"] = {12, 30};
        // The well of "well_1" and the status panel's boards.
        for (const char* part : {"pail", "water", "mask"})
            pictures[std::string("root/pail_1/") + part] = {20, 40};
        for (const std::string& board : status_panel_pictures())
            pictures[board] = {200, 158};
        // The farm shop panel's small weather dial.
        for (const char* dial : {"back", "fore", "small_back", "small_fore", "pointer", "normal", "sun", "rain"})
            pictures[std::string("root/whether_time_ctrl/") + dial] = {4, 4};
        return pictures;
    }

    FarmItemsFixture() : FarmItemsFixture(std::map<std::string, std::pair<int, int>>{}) {}
    // With further skin pictures of a test's own, and the skin's strings.
    explicit FarmItemsFixture(std::map<std::string, std::pair<int, int>> extra_pictures,
                              const std::string& strings_document = "<root/>")
        : folder_ready(prepare_folder(std::move(extra_pictures), strings_document)) {}

    bool prepare_folder(std::map<std::string, std::pair<int, int>> extra_pictures,
                        const std::string& strings_document) {
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directories("xml/locations");
        write_raw("xml/locations/items.xml", test_items_document);
        write_raw("xml/locations/glade.xml", test_glade_document);
        std::string manifest = "<ResourceManifest><Resources id=\"game\">";
        extra_pictures.merge(skin_pictures());
        for (const auto& [id, size] : extra_pictures) {
            std::string file = "pictures/" + id + ".png";
            manifest += "<Image id=\"" + id + "\" path=\"" + file + "\"/>";
            app.image_files[file] = size;
        }
        for (const std::string& id : status_panel_fonts())
            manifest += "<Font id=\"" + id + "\" path=\"fonts/" + id + ".txt\"/>";
        manifest += "</Resources></ResourceManifest>";
        write_raw("resources.xml", manifest);
        write_raw("skin.xml", "<root/>");
        write_raw("strings.xml", strings_document);
        tarvo::vexlo::set_resources_file(dir / "resources.xml");
        tarvo::vexlo::set_resources_on_demand(true);
        tarvo::vexlo::set_skin_file(dir / "skin.xml");
        tarvo::vexlo::set_skin_text_file(dir / "strings.xml");
        tarvo::vexlo::create_skin();
        for (const std::string& id : status_panel_fonts()) // owned by the resource manager
            static_cast<Kavo::ResourceManager::FontRes&>(*app.mResourceManager->GetFontMap().at(id)).mFont =
                new FixedWidthFont;
        return true;
    }
    ~FarmItemsFixture() override {
        tarvo::vexlo::destroy_skin();
        tarvo::vexlo::set_resources_on_demand(false);
        std::filesystem::current_path(old_folder);
    }

    // The farm of the location, made current.
    tarvo::verdel::Farm& enter(const std::string& location = "glade") {
        game.set_location(location);
        return *game.current_farm();
    }

    // A skin picture, its pixels to be painted by the test.
    static Kavo::MemoryImage& picture(const std::string& id) { return *tarvo::vexlo::skin()->image(id); }
};
