#pragma once
// A helper on the pests' farm (33 x 41 cells of 25 x 15 pixels), given to the
// game and placed on the cell (10, 20) at (250, 300), with a manual clock
// that stands 6 s after the helper was made (no longer hurried, whistle
// pause over) and a log of the helper's game events.
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/crt_random.h"
#include "tarvo/io/istream.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/helper.h"
#include "verdel/model/game_events.h"
#include "verdel/support/pest_fixture.h"

class HelperEventLog : public tarvo::verdel::GameEventsListener {
public:
    std::vector<std::string> events;
    void on_helper_hungry(tarvo::verdel::Helper*) override { events.push_back("hungry"); }
    void on_helper_fed(tarvo::verdel::Helper*) override { events.push_back("fed"); }
    void on_helper_no_water(tarvo::verdel::Helper*) override { events.push_back("no water"); }
    void on_bug_killed(tarvo::verdel::Bug*) override { events.push_back("killed"); }
    void on_product_gathered(tarvo::verdel::VisualObject*, tarvo::verdel::Product*) override {
        events.push_back("gathered");
    }
};

struct HelperFixture : PestFixture {
    platform::ManualClock clock{1'000'000'000};
    platform::ScopedClock clock_in_force{clock};
    std::shared_ptr<tarvo::verdel::Helper> helper;
    HelperEventLog log;

    explicit HelperFixture(const std::string& strings_document = "<root/>") : PestFixture(strings_document) {
        helper = std::make_shared<tarvo::verdel::Helper>();
        game.set_helper(helper);
        {
            platform::ForcedCrtRand cell({10, 20});
            helper->enter_farm(&farm);
        }
        clock.advance_ms(6000);
        game.events().add(&log);
    }
    ~HelperFixture() override { game.events().remove(&log); }

    // A pest of the farm's list (as arrival would file it).
    std::shared_ptr<tarvo::verdel::Bug> field_bug(float x, float y) {
        auto bug = make_bug("beetle", x, y);
        const_cast<std::list<std::shared_ptr<tarvo::verdel::Bug>>&>(farm.bugs()).push_back(bug);
        return bug;
    }
    // Moves a pest by rewriting the position in its behaviour's record.
    static void move_bug(tarvo::verdel::Bug& bug, float x, float y) {
        tarvo::test::MemoryOut out;
        tarvo::verdel::write_bug_behaviour(out.stream, bug.behaviour());
        std::string bytes = out.bytes();
        const std::string position = tarvo::test::Bytes{}.f32(x).f32(y).data;
        bytes.replace(4, 8, position);
        tarvo::test::MemoryIn in(bytes);
        tarvo::verdel::read_bug_behaviour(in.stream, bug.behaviour());
    }
};
