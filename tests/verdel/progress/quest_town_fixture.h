#pragma once
// A game standing on the farm "quest_meadow" (three ridges, product boxes and
// water barrels, a well) with the town "location_2", whose quest file, quest
// texts and trader data come from the documents below; the game's session has
// a profile with every medal. Records are built by keyword and attributes.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "support/raw_file.h"
#include "vexlo/config/config.h"
#include "vexlo/quests/quest_condition.h"
#include "vexlo/resources/skin.h"
#include "vexlo/config/standard_config_values.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/quest_manager.h"
#include "verdel/progress/town.h"
#include "verdel/progress/user.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/recording_sounds.h"

// The storages of "glade", a well and two plants to buy.
inline std::string quest_meadow_document() {
    std::string document = test_glade_document;
    document.insert(document.rfind("</farm>"), R"(  <dynamic_obstacle name="well_1" position="400; 300" dimensions="50; 30"/>
  <dynamic_obstacle name="pail_1" position="460; 300" dimensions="25; 15"/>
  <buy_vegetation_set vegetations="rose;tulip"/>
  <well_object well="well_1" pail="pail_1"/>
)");
    return document;
}

// "bread" opens at once and offers "ask" (a question whose first answer needs
// the mark "flour"); "thanks" (a question) and "chat" (a phrase) wait to be
// enabled. "cellar" opens with the mark "cellar_open" and offers "dig".
inline constexpr const char* location_2_quests = R"(<quests>
  <bread enabled_sub_quests="ask">
    <sub_quests>
      <ask holder="baker">
        <dialog>
          <question talker="baker" text="Flour?">
            <answer text="Here"><active_if><have_mark mark="flour"/></active_if></answer>
            <answer text="Later"/>
          </question>
        </dialog>
      </ask>
      <thanks holder="baker">
        <dialog><question talker="baker" text="Thanks"><answer text="Bye"/></question></dialog>
      </thanks>
      <chat holder="miller">
        <dialog><phrase talker="miller" text="Hi"/></dialog>
      </chat>
    </sub_quests>
  </bread>
  <cellar enabled_sub_quests="dig">
    <enable_condition><have_mark mark="cellar_open"/></enable_condition>
    <sub_quests>
      <dig holder="miller">
        <dialog><question talker="miller" text="Dig?"><answer text="Yes"/></question></dialog>
      </dig>
    </sub_quests>
  </cellar>
</quests>
)";

inline constexpr const char* quest_strings = R"(<root>
  <quests>
    <location_2>
      <quests>
        <bread header="Bread of the day">
          <sub_quests><thanks header="Bread delivered"/></sub_quests>
        </bread>
      </quests>
    </location_2>
  </quests>
</root>
)";

// "grocer" deals in products (listed twice) and seeds; "smith" in nothing
// listed here. Children of "old_shop" that name no goods kind add nothing.
inline constexpr const char* location_2_document = R"(<farm>
  <traders grocer="product; seed; product" smith=""/>
  <old_shop>
    <product buy="apple; pear" sell="apple"/>
    <seed buy="rose"/>
    <product buy="apple"/>
    <weapon buy="rake" sell="rake"/>
  </old_shop>
</farm>
)";

struct QuestTownFixture : FarmItemsFixture {
    using Record = tarvo::vexlo::quests::QuestCondition;
    using Attributes = std::initializer_list<std::pair<const std::string, std::string>>;

    RecordingSounds* sounds = new RecordingSounds;
    tarvo::verdel::GameSession session{nullptr};
    std::shared_ptr<tarvo::verdel::User> user = std::make_shared<tarvo::verdel::User>("ann", "0");
    bool documents_ready = write_documents();
    tarvo::verdel::Farm& farm = enter("quest_meadow");
    std::unique_ptr<tarvo::verdel::SimpleTown> town = std::make_unique<tarvo::verdel::SimpleTown>(&game, "location_2");

    QuestTownFixture() {
        app.mSoundManager.reset(sounds);
        tarvo::verdel::complete_medal_list(user->medals());
        session.set_user(user);
        game.attach(&session);
        game.item_creator().add_vegetation_kinds("rose;tulip");
    }
    ~QuestTownFixture() override { set_debug_quests(false); }

    bool write_documents() {
        write_raw("xml/locations/quest_meadow.xml", quest_meadow_document());
        write_raw("xml/locations/location_2_quests.xml", location_2_quests);
        write_raw("xml/locations/location_2.xml", location_2_document);
        write_raw("strings.xml", quest_strings);
        tarvo::vexlo::create_skin();
        return true;
    }

    static void set_debug_quests(bool on) {
        tarvo::vexlo::app_config().set("debug/@debug_quests", on);
        tarvo::vexlo::standard_config_values().debug_quests.sync();
    }

    tarvo::verdel::QuestManager& manager() { return town->quest_manager(); }
    static Record record(const std::string& keyword, Attributes attributes = {}) {
        return Record{keyword, std::map<std::string, std::string>(attributes)};
    }
    void act(const std::string& keyword, Attributes attributes = {}) {
        manager().do_action(record(keyword, attributes));
    }
    bool holds(const std::string& keyword, Attributes attributes = {}) {
        return manager().check_condition(record(keyword, attributes));
    }
    // Items of the name in the inventory they belong in.
    int owned(const std::string& name) {
        const tarvo::verdel::InventoryItemPtr item = game.item_creator().create_item(name);
        return item ? game.inventory_for(*item).item_count(*item) : 0;
    }
    int planted(const std::string& kind) {
        int count = 0;
        for (const auto& ridge : farm.ridges())
            count += ridge->vegetation() && ridge->vegetation()->name() == kind;
        return count;
    }
};
