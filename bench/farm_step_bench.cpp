// The farm's game step (Farm::update at 0.033 s) as a share of that step:
// with a helper at work and 60 running controllers (goal: at most 200 us),
// and with 50 pests that find no plant to go for at every step (goal: at
// most 3 ms). The reference row is the same farm's step with nothing on it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "tarvo/vexlo/skin.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/controller.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/property_managers.h"
#include "verdel/support/test_app.h"

namespace {

using namespace tarvo::verdel;

constexpr float step_seconds = 0.033f;
const char* const storage_pictures[] = {"product_storage/box_1/storage", "product_storage/box_1/content",
                                        "product_storage/box_1/mask",    "water_storage/barrel_1/barrel",
                                        "water_storage/barrel_1/water",  "water_storage/barrel_1/mask",
                                        "vegetations/rose",              "waterpot",
                                        "bug/target",                    "bugs/beetle/shadow"};

// A controller that never ends, as an animation running on the field.
class EndlessController : public Controller {
public:
    void update(float dt) override { phase_ += dt; }
    const char* type_name() const override { return "bench endless controller"; }

private:
    float phase_ = 0;
};

void write_file(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A game on the farm "glade": four ridges, a day that does not end, the
// storage pictures in the application's image table.
struct FarmScene {
    TestApp app;
    InMemoryPropertyManagers managers;
    TempDir dir;
    std::filesystem::path old_folder = std::filesystem::current_path();
    std::unique_ptr<Game> game;
    std::shared_ptr<Farm> farm;

    FarmScene() {
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directories("xml/locations");
        write_file("xml/locations/items.xml", "<weapons><simple_sword attack=\"1\"/></weapons><items><water price=\"5\"/></items>");
        write_file("xml/locations/glade.xml",
                   "<farm time=\"1000000\"><product_storage><level object=\"box_1\" position=\"10; 20\" "
                   "progress_height=\"8\" capacity=\"1000\" price=\"0\"/></product_storage><water_storage><level "
                   "object=\"barrel_1\" position=\"5; 300\" progress_height=\"6\" capacity=\"4\" price=\"0\"/>"
                   "</water_storage></farm>");
        std::string manifest = "<ResourceManifest><Resources id=\"game\">";
        for (const char* picture : storage_pictures) {
            const std::string file = std::string("pictures/") + picture + ".png";
            manifest += std::string("<Image id=\"root/") + picture + "\" path=\"" + file + "\"/>";
            app.image_files[file] = {8, 8};
        }
        write_file("resources.xml", manifest + "</Resources></ResourceManifest>");
        write_file("skin.xml", "<root/>");
        write_file("strings.xml", "<root/>");
        tarvo::vexlo::set_skin_language("en");
        tarvo::vexlo::set_resources_file(dir / "resources.xml");
        tarvo::vexlo::set_resources_on_demand(true);
        tarvo::vexlo::set_skin_file(dir / "skin.xml");
        tarvo::vexlo::set_skin_text_file(dir / "strings.xml");
        tarvo::vexlo::create_skin();
        ResourceManager::set_instance(std::make_shared<ResourceManager>());

        const std::string ridges = "root/locations/glade/farm/ridges/at_start";
        managers.set_common(ridges, "ridges_count", "4");
        for (int n = 1; n <= 4; ++n) {
            managers.set_common(ridges + "/ridge_" + std::to_string(n), "position",
                                std::to_string(100 + 150 * n) + "; 200");
            managers.set_common(ridges + "/ridge_" + std::to_string(n), "dimensions", "50; 50");
        }
        managers.set_common("root/common/helper", "hunger_min", "100000");
        managers.set_common("root/common/helper", "hunger_max", "100000");
        managers.set_common("root/vegetations/rose", "hunger_min", "100000");
        managers.set_common("root/vegetations/rose", "hunger_max", "100000");
        managers.set_common("root/bugs/beetle", "life", "1000000");
        game = std::make_unique<Game>("adventure");
        game->set_location("glade");
        farm = game->enter_farm();
        farm->start_day();
    }
    ~FarmScene() {
        game->set_helper(nullptr);
        farm.reset();
        game.reset();
        ResourceManager::set_instance(nullptr);
        tarvo::vexlo::destroy_skin();
        tarvo::vexlo::set_resources_on_demand(false);
        std::filesystem::current_path(old_folder);
    }

    void plant_all() {
        for (int n = 0; n < 4; ++n) {
            auto plant = std::make_shared<Vegetation>();
            plant->set_kind("rose");
            farm->plant_vegetation(plant);
        }
    }
    void run(benchmark::State& state) {
        for (auto _ : state)
            farm->update(step_seconds);
        // Each iteration's time over the 33 ms it stands for.
        state.counters["share_of_step"] =
            benchmark::Counter(step_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
};

// Reference row: the farm's step with its ridges empty and nobody on the field.
void BM_FarmStepReferenceEmpty(benchmark::State& state) {
    FarmScene scene;
    scene.run(state);
}
BENCHMARK(BM_FarmStepReferenceEmpty)->Unit(benchmark::kMicrosecond);

void BM_FarmStepHelperAnd60Controllers(benchmark::State& state) {
    FarmScene scene;
    scene.plant_all();
    for (int i = 0; i < 60; ++i)
        scene.farm->controllers().add(std::make_shared<EndlessController>());
    scene.game->set_helper(std::make_shared<Helper>());
    scene.run(state);
}
BENCHMARK(BM_FarmStepHelperAnd60Controllers)->Unit(benchmark::kMicrosecond);

void BM_FarmStep50PestsWithoutTargets(benchmark::State& state) {
    FarmScene scene;
    for (int i = 0; i < 50; ++i)
        scene.farm->add_bug("beetle", {50 + 70 * (i % 10), 300 + 50 * (i / 10)});
    scene.run(state);
}
BENCHMARK(BM_FarmStep50PestsWithoutTargets)->Unit(benchmark::kMicrosecond);

} // namespace
