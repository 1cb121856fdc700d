// verdel_sim: a headless farm simulation. It starts a new game on a data set,
// hires the helper, and plays whole days on the first location's farm
// without the game's application object, screens or 3D; per day it prints
// one line of what happened, then the CRC-32 of those lines. With --save, the
// game at the end goes to FILE as a saved game.
//
//   verdel_sim --data DIR [--seed N] [--days N] [--save FILE]
//
// DIR holds xml/properties.xml (the common properties), xml/locations/ (the
// location, items and skills documents), resources.xml, skin.xml and
// strings.xml (the skin and its pictures).
#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "kavo/app/kavo_app_base.h"
#include "tarvo/io/ostream.h"
#include "platform/crt_random.h"
#include "vexlo/app/file_replace.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_manager.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/water.h"
#include "verdel/model/game.h"
#include "verdel/model/game_events.h"
#include "verdel/model/resource_manager.h"

using namespace tarvo::verdel;

namespace {

constexpr float step_seconds = 0.033f;
constexpr const char* location = "location_1";

struct Options {
    std::string data;
    uint32_t seed = 1;
    int days = 3;
    std::string save;
};

bool parse_number(const char* text, auto& value) {
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end;
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--data")
            options.data = value;
        else if (name == "--save")
            options.save = std::filesystem::absolute(value).string();
        else if (name == "--seed" ? !parse_number(value, options.seed) : name == "--days" ? !parse_number(value, options.days) : true)
            return false;
    }
    return argc % 2 == 1 && !options.data.empty() && options.days >= 0;
}

// Counts the pests the helper kills.
struct KillCounter : GameEventsListener {
    int killed = 0;
    void on_bug_killed(Bug*) override { ++killed; }
};

// The common and language properties of the data set, never written back.
struct DataProperties {
    tarvo::vexlo::PropertyManagerRegistry registry;
    DataProperties() {
        for (const auto& [id, file] : {std::pair{tarvo::vexlo::common_property_manager_id, "xml/properties.xml"},
                                       std::pair{tarvo::vexlo::lang_property_manager_id, "xml/properties_en.xml"}}) {
            auto manager = std::make_shared<tarvo::vexlo::VexloPropertyManager>();
            manager->load(file);
            registry[id] = std::move(manager);
        }
        tarvo::vexlo::set_property_manager_registry(&registry);
    }
    ~DataProperties() { tarvo::vexlo::set_property_manager_registry(nullptr); }
};

// The skin of the data set, its pictures read on demand.
struct DataSkin {
    DataSkin() {
        tarvo::vexlo::set_skin_language("en");
        tarvo::vexlo::set_resources_file("resources.xml");
        tarvo::vexlo::set_resources_on_demand(true);
        tarvo::vexlo::set_skin_file("skin.xml");
        tarvo::vexlo::set_skin_text_file("strings.xml");
        tarvo::vexlo::create_skin();
    }
    ~DataSkin() { tarvo::vexlo::destroy_skin(); }
};

int living_plants(const Farm& farm) {
    int count = 0;
    for (const auto& ridge : farm.ridges())
        count += ridge->vegetation() && !ridge->vegetation()->is_dead();
    return count;
}

int product_count(Farm& farm) {
    const InventoryCategory* products = farm.inventory().find_category("product");
    return products ? products->total_count() : 0;
}

std::string day_line(int day, Game& game, Farm& farm, int arrived, int killed) {
    const Helper* helper = game.helper();
    const WayMap::NodeIndex cell = helper ? helper->cell() : WayMap::NodeIndex{-1, -1};
    char line[256];
    std::snprintf(line, sizeof line,
                  "day %d: pests arrived %d killed %d on field %zu; plants %d; products %d; water %d; money %d; "
                  "experience %d; helper (%d, %d)\n",
                  day, arrived, killed, farm.bugs().size(), living_plants(farm), product_count(farm),
                  farm.inventory().item_count(Water()), game.money(), game.experience(), cell.column, cell.row);
    return line;
}

int run(const Options& options) {
    std::error_code error;
    std::filesystem::current_path(options.data, error);
    if (error) {
        std::fprintf(stderr, "verdel_sim: no data set at %s\n", options.data.c_str());
        return 2;
    }
    platform::crt_srand(options.seed);
    Kavo::KavoAppBase app; // loads the pictures; no window is made
    DataProperties properties;
    DataSkin skin;
    ResourceManager::set_instance(std::make_shared<ResourceManager>());

    std::string digest;
    bool saved = true;
    {
        Game game("adventure");
        KillCounter kills;
        game.events().add(&kills);
        game.set_location(location);
        const std::shared_ptr<Farm> farm = game.enter_farm();
        game.set_helper(std::make_shared<Helper>());

        // Weak: a pest kept alive here would keep its mark on the way map.
        std::set<std::weak_ptr<Bug>, std::owner_less<>> seen;
        for (int day = 1; day <= options.days; ++day) {
            farm->start_day();
            seen.clear();
            int arrived = 0;
            const int killed_before = kills.killed;
            while (!farm->day_time_over()) {
                farm->update(step_seconds);
                for (const auto& bug : farm->bugs())
                    arrived += seen.insert(bug).second;
            }
            const std::string line = day_line(day, game, *farm, arrived, kills.killed - killed_before);
            digest += line;
            std::fputs(line.c_str(), stdout);
            game.end_day();
        }
        game.events().remove(&kills);
        if (!options.save.empty() &&
            !tarvo::vexlo::replace_stream_file(options.save, [&](tarvo::io::OStream& out) { write_game(out, game); })) {
            std::fprintf(stderr, "verdel_sim: cannot write %s\n", options.save.c_str());
            saved = false;
        }
        game.set_helper(nullptr);
    }
    ResourceManager::set_instance(nullptr);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(digest.data()), uInt(digest.size()));
    std::printf("crc32 %08lx\n", static_cast<unsigned long>(crc));
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fputs("usage: verdel_sim --data DIR [--seed N] [--days N] [--save FILE]\n", stderr);
        return 2;
    }
    // A data set that lacks what the farm needs (a missing picture, say) is reported, not a crash.
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "verdel_sim: cannot simulate the data set at %s: %s\n", options.data.c_str(),
                     error.what());
        return 1;
    }
}
