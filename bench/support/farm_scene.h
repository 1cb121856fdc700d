/*
 * Constructing the scene moves the process into a temporary folder, writes small XML documents
 * there and creates the skin; only then is the game made and its farm entered, and the
 * constructor's body fills that farm with grids of ridges, beetles and apples. The set-up runs
 * from the member initialisers, so it follows the order in which the members are declared. The
 * working folder, the skin, the on-demand setting and the resource manager's instance belong to
 * the whole process: the destructor clears or restores them, and two scenes must not be alive at
 * once.
 */
#pragma once
// A busy farm for the farm's benchmarks (a day that does not end): 24 planted ridges, 60 pests and 40
// products lying on the field, in a game with in-memory properties and a
// skin whose pictures come from the test application's image table.
#include <filesystem>
#include <memory>
#include <string>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/resources/skin.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/model/controller.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/property_managers.h"
#include "verdel/support/test_app.h"

namespace bench {

class FarmScene {
public:
    static constexpr int ridge_count = 24;
    static constexpr int pest_count = 60;
    static constexpr int product_count = 40;

    FarmScene() : ready_(prepare()), farm_(enter()) {
        // Six to a row: i = 23 gives column 5 and row 3, so the last ridge is centred on (650,
        // 400).
        for (int i = 0; i < ridge_count; ++i)
            add_ridge({100 + (i % 6) * 110, 100 + (i / 6) * 100});
        // Twelve to a row: the last, i = 59, lands at (700, 500).
        for (int i = 0; i < pest_count; ++i)
            farm_.add_bug("beetle", {40 + (i % 12) * 60, 60 + (i / 12) * 110});
        for (int i = 0; i < product_count; ++i)
            lay_apple({70 + (i % 10) * 70, 140 + (i / 10) * 100});
    }
    // The body runs before the members are destroyed, so the process has left the temporary folder
    // by the time dir_ goes.
    ~FarmScene() {
        tarvo::vexlo::destroy_skin();
        tarvo::vexlo::set_resources_on_demand(false);
        tarvo::verdel::ResourceManager::set_instance(nullptr);
        std::filesystem::current_path(old_folder_);
    }
    // A copy would run the teardown twice, and its farm_ would still refer to the first scene's
    // game.
    FarmScene(const FarmScene&) = delete;
    FarmScene& operator=(const FarmScene&) = delete;

    tarvo::verdel::Game& game() { return game_; }
    tarvo::verdel::Farm& farm() { return farm_; }

private:
    bool prepare() {
        tarvo::vexlo::set_skin_language("en");
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
        // The paths under xml/ and the write_raw calls are relative, so they reach the temporary
        // folder only after this change.
        std::filesystem::current_path(dir_.path());
        std::filesystem::create_directories("xml/locations");
        // A new game arms the player with the first weapon of the item catalogue.
        write_raw("xml/locations/items.xml", R"(<weapons><simple_sword attack="1" cursor="attack"/></weapons>
<items><water price="5"/></items>)");
        write_raw("xml/locations/glade.xml", R"(<farm time="1000000"><product_storage>
  <level object="box_1" position="10; 20" progress_height="8" capacity="1000" price="0"/>
</product_storage></farm>)");
        std::string manifest = "<ResourceManifest><Resources id=\"game\">";
        for (const char* id : {"root/bug/target", "root/bugs/beetle/shadow", "root/products/apple",
                               "root/vegetations/rose", "root/product_storage/box_1/storage",
                               "root/product_storage/box_1/content", "root/product_storage/box_1/mask"}) {
            // One path joins the two tables: "root/products/apple" becomes
            // "pictures/root/products/apple.png" both in the manifest and in the application's
            // image table.
            const std::string file = std::string("pictures/") + id + ".png";
            manifest += "<Image id=\"" + std::string(id) + "\" path=\"" + file + "\"/>";
            app_.image_files[file] = {20, 20};
        }
        manifest += "</Resources></ResourceManifest>";
        // The beetle's 25 animation entries, five movements by five directions, are keyed by path
        // without an extension and stay out of the manifest.
        for (const char* name : {"move", "stand", "eat", "hit", "reincorn"})
            for (const char* direction : {"up", "right_up", "right", "right_down", "down"})
                app_.image_files[std::string("data/bugs/beetle/") + name + "/" + direction] = {30, 20};
        write_raw("resources.xml", manifest);
        write_raw("skin.xml", "<root/>");
        write_raw("strings.xml", "<root/>");
        tarvo::vexlo::set_resources_file(dir_ / "resources.xml");
        tarvo::vexlo::set_resources_on_demand(true);
        tarvo::vexlo::set_skin_file(dir_ / "skin.xml");
        tarvo::vexlo::set_skin_text_file(dir_ / "strings.xml");
        tarvo::vexlo::create_skin();
        return true;
    }
    tarvo::verdel::Farm& enter() {
        game_.set_location("glade");
        return *game_.current_farm();
    }
    void add_ridge(const tarvo::math::Point2<int>& centre) {
        const tarvo::math::Dimensions2<int> size(50, 50);
        auto picture = std::make_shared<tarvo::verdel::Obstacle>(centre, size, "", tarvo::math::Vector2<int>(0, 0));
        auto ridge = std::make_shared<tarvo::verdel::Ridge>(centre, size, picture, "root/bench/ridge");
        auto plant = std::make_shared<tarvo::verdel::Vegetation>();
        plant->set_kind("rose");
        // The plant gets a plain pointer back while the ridge takes shared ownership of the plant,
        // so the two do not own each other.
        plant->set_ridge(ridge.get());
        ridge->set_vegetation(plant);
        auto& ridges = const_cast<std::list<std::shared_ptr<tarvo::verdel::Ridge>>&>(farm_.ridges());
        ridges.push_back(ridge);
    }
    void lay_apple(const tarvo::math::Point2<int>& at) {
        auto product = std::make_shared<tarvo::verdel::Product>();
        product->set_name("apple");
        // Start and end are the same point, so the apple has no distance to travel.
        auto controller = std::make_shared<tarvo::verdel::DropProductController>(at, at);
        tarvo::verdel::Vegetation source;
        source.set_kind("rose");
        auto flying = std::make_shared<tarvo::verdel::FlyingProduct>(farm_.way_map().add_mark(at, 10), controller,
                                                                     product, source);
        flying->follow_controller();
        farm_.add_flying_product(flying);
    }

    TestApp app_;
    InMemoryPropertyManagers managers_;
    TempDir dir_;
    // Declared before ready_, so it records the folder before prepare() leaves it.
    std::filesystem::path old_folder_ = std::filesystem::current_path();
    // Its initialiser is what runs prepare(); it must stay above game_, which needs the item
    // catalogue written by then.
    bool ready_;
    tarvo::verdel::Game game_{"adventure"};
    // Bound once by enter(), so it must come after game_ and does not follow a later change of
    // location.
    tarvo::verdel::Farm& farm_;
};

} // namespace bench
