// Writing and reading back a saved game of six stocked farms and three towns,
// beside copying the record's bytes. Goals: each at most 20 ms, the record
// under 512 KB (the "bytes" counter).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/items/quest_item.h"
#include "verdel/items/water.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/saved_game_stream.h"
#include "verdel/support/game_surroundings.h"
#include "support/goal.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"

namespace {

// A game's surroundings with an item catalogue of its own (a new game arms the player with its first
// weapon): the rows make their games alone, whatever rows ran before them and read the catalogue.
struct SavedGameSurroundings : GameSurroundings {
    TempDir dir;
    // Taken before the constructor body runs, so it still holds the folder the destructor has to
    // go back to.
    std::filesystem::path old_folder = std::filesystem::current_path();
    SavedGameSurroundings() {
        // The paths below are relative, so the folder change must come before the catalogue is
        // written.
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directories("xml/locations");
        write_raw("xml/locations/items.xml", R"(<weapons><simple_sword attack="1" cursor="attack"/></weapons>)");
        // Drops documents that earlier rows left loaded, once the new catalogue is in place.
        tarvo::verdel::forget_game_documents();
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder before dir itself goes. The documents are forgotten again so that this
    // row's catalogue does not carry over into later rows.
    ~SavedGameSurroundings() {
        tarvo::verdel::forget_game_documents();
        std::filesystem::current_path(old_folder);
    }
};

constexpr int farm_count = 6;
constexpr int town_count = 3;
// With six farms this makes 1,200 separate water items in the record.
constexpr int water_per_farm = 200;
constexpr int quest_item_kinds = 40;
constexpr int marks = 300;

std::unique_ptr<tarvo::verdel::Game> stocked_game() {
    auto game = std::make_unique<tarvo::verdel::Game>("adventure");
    for (int farm = 1; farm <= farm_count; ++farm) {
        game->set_location("location_" + std::to_string(farm));
        for (int i = 0; i < water_per_farm; ++i)
            game->add_item(std::make_shared<tarvo::verdel::Water>());
        game->enable_farm(game->current_place().location);
    }
    game->set_location("");
    // The towns reuse the names of the first three farms, location_1 to location_3.
    for (int town = 1; town <= town_count; ++town)
        game->town("location_" + std::to_string(town));
    for (int kind = 0; kind < quest_item_kinds; ++kind) {
        const std::string name = "quest_item_" + std::to_string(kind);
        // Each kind gets both a requirement of 5 and one item of the same name, so the record
        // carries 40 of each.
        game->require_quest_item(name, 5);
        auto item = std::make_shared<tarvo::verdel::QuestItem>();
        item->set_name(name);
        game->add_item(item);
    }
    for (int mark = 0; mark < marks; ++mark)
        game->set_mark("mark_" + std::to_string(mark));
    game->add_experience(5000);
    return game;
}

// The header goes first because the reading row calls read_header before read_game; the two orders
// must stay matched.
std::string record_of(const tarvo::verdel::Game& game) {
    std::stringbuf buffer;
    tarvo::io::OStream out(&buffer);
    out.write_header();
    tarvo::verdel::write_game(out, game);
    return buffer.str();
}

void BM_SavedGameWrite(benchmark::State& state) {
    // Declared before the game, so it is destroyed after it and the temporary folder outlasts the
    // game.
    const SavedGameSurroundings surroundings;
    const std::unique_ptr<tarvo::verdel::Game> game = stocked_game();
    size_t bytes = 0;
    // The game is built once outside the loop. Each pass times a whole new record, including the
    // buffer's growth and the copy that str() returns.
    for (auto _ : state) {
        const std::string record = record_of(*game);
        bytes = record.size();
        benchmark::DoNotOptimize(record.data());
    }
    state.counters["bytes"] = double(bytes);
    bench::ReportGoal(state, 20e-3);
    bench::ReportSizeGoal(state, "bytes", double(bytes), 512 * 1024);
}
BENCHMARK(BM_SavedGameWrite)->Unit(benchmark::kMillisecond);

void BM_SavedGameRead(benchmark::State& state) {
    const SavedGameSurroundings surroundings;
    // The stocked game is a temporary that is gone after this statement; only its bytes are kept
    // for the loop.
    const std::string record = record_of(*stocked_game());
    for (auto _ : state) {
        // Reading uses up the buffer, so each pass needs a new one. Copying the record into it,
        // and creating and destroying the game, therefore count in the time.
        std::stringbuf buffer(record, std::ios_base::in);
        tarvo::io::IStream in(&buffer);
        in.read_header();
        tarvo::verdel::Game game;
        tarvo::verdel::read_game(in, game);
        benchmark::DoNotOptimize(game.money());
    }
    state.counters["bytes"] = double(record.size());
    bench::ReportGoal(state, 20e-3);
    bench::ReportSizeGoal(state, "bytes", double(record.size()), 512 * 1024);
}
BENCHMARK(BM_SavedGameRead)->Unit(benchmark::kMillisecond);

// Reference row: copying the record's bytes.
void BM_SavedGameReferenceCopy(benchmark::State& state) {
    const SavedGameSurroundings surroundings;
    const std::string record = record_of(*stocked_game());
    // Allocated once, so the loop times the copy alone.
    std::vector<char> target(record.size());
    for (auto _ : state) {
        std::memcpy(target.data(), record.data(), record.size());
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as read, otherwise it could drop the repeated
        // copies.
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = double(record.size());
}
// Reported in microseconds, while the write and read rows use milliseconds; convert before
// comparing.
BENCHMARK(BM_SavedGameReferenceCopy)->Unit(benchmark::kMicrosecond);

} // namespace
