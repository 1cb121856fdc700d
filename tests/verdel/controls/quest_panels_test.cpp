/*
 * Checks how quest entries show their tasks and how the quest panel stacks and rebuilds them. An
 * entry is built either directly from a list of tasks or by the panel from the game's journal, and
 * it compares the requirements with what the game holds. Whether the stock is shown depends on an
 * option in the process-wide user configuration, so the fixture resets that configuration before
 * and after each test. Expected positions follow from the picture sizes that the fixture
 * registers.
 */
#include <gtest/gtest.h>

#include "vexlo/config/config.h"
#include "vexlo/gui/input.h"
#include "vexlo/config/standard_config_values.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/quest_screen_control.h"
#include "verdel/controls/quests_info_control.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {
namespace {

using Task = QuestJournal::Task;

const std::string pictures = "data\\game\\towns\\quests\\miniimages\\";
const Kavo::Color kPanelWhite(255, 255, 255, 255);
const Kavo::Color kPanelGreen(0, 255, 0, 255);

// A catalogue item that is not kept on a farm.
class Apple : public InventoryItem {
public:
    int buy_price() const override { return 1; }
    int sell_price() const override { return 1; }
    std::string name() const override { return "apple"; }
    std::string type_key() const override { return "goods"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override { return nullptr; }
    // Apple adds no fields of its own, so a new one serves as the copy.
    std::shared_ptr<InventoryItem> clone() const override { return std::make_shared<Apple>(); }
    const char* type_name() const override { return "Apple"; }
};

struct QuestPanelsTest : ::testing::Test {
    // The comma delimiter is what groups thousands in the count texts, as in "1,500".
    QuestPanelsTest() : hud("<root/>", "<root><delimiter text=\",\"/></root>") {
        // As after the start-up's load: every option has its default.
        vexlo::user_config().sections.clear();
        // Brings the option values in line with the emptied sections; without it a value set by an
        // earlier test could stay. The default of show_capacity is 1, which the key test relies on
        // for its first "3/10".
        vexlo::user_config().sync_values();
        hud.skin.add_font("count_font");
        // The pictures are found by name: a portrait by the person, a task's picture by the item
        // under "need". Their sizes are the numbers behind the layout tests.
        hud.skin.app.add_picture(pictures + "granny", 50, 80, 0xFFFF0000u);
        hud.skin.app.add_picture(pictures + "smith", 40, 60, 0xFF00FF00u);
        hud.skin.app.add_picture(pictures + "need\\apple", 20, 20, 0xFF0000FFu);
        hud.skin.app.add_picture(pictures + "need\\money", 16, 16, 0xFFFFFF00u);
        hud.install();
        HudEnvironment::set_common("root/quest_screen/count_text", "font", "count_font");
        game.item_creator().add_prototype(Apple());
    }
    // The tests change the option through shared configuration, so it is emptied for whatever runs
    // next.
    ~QuestPanelsTest() override { vexlo::user_config().sections.clear(); }

    void hold_apples(int count) {
        for (int i = 0; i < count; ++i)
            game.add_item(std::make_shared<Apple>());
    }
    static void set_option(int value) { vexlo::standard_config_values().show_capacity.set(value); }
    static int option() { return vexlo::standard_config_values().show_capacity.value(); }

    HudEnvironment hud;
    Game game;
    vexlo::Input input;
};

TEST_F(QuestPanelsTest, CountsShowTheStockBesideTheRequirementUntilItSuffices) {
    // A requirement that is met shows alone in green, whatever the option. One that is not met is
    // white, and the option decides whether the stock stands before it. "money" and "crystal" are
    // both measured against the game's money. "crystal" and "feather" have no picture here and
    // still get a count text.
    const struct {
        const char* item;
        int required;
        int apples, money;
        int option;
        const wchar_t* text;
        Kavo::Color colour;
    } cases[] = {
        {"apple", 10, 3, 0, 1, L"3/10", kPanelWhite},
        {"apple", 10, 3, 0, 0, L"10", kPanelWhite},
        {"apple", 10, 0, 0, 1, L"0/10", kPanelWhite},
        {"apple", 10, 10, 0, 1, L"10", kPanelGreen},
        {"apple", 10, 12, 0, 0, L"10", kPanelGreen},
        {"money", 1500, 0, 2000, 1, L"1,500", kPanelGreen},
        {"crystal", 1500, 0, 1000, 1, L"1,000/1,500", kPanelWhite},
        {"feather", 5, 0, 0, 1, L"0/5", kPanelWhite}, // not in the catalogue yet: none held
    };
    for (const auto& c : cases) {
        // Hides the fixture's game, so that apples and money do not add up from case to case.
        Game game;
        game.item_creator().add_prototype(Apple());
        for (int i = 0; i < c.apples; ++i)
            game.add_item(std::make_shared<Apple>());
        game.set_money(c.money);
        // Set before the entry is built, since the entry makes its text while it is constructed.
        set_option(c.option);
        const QuestsInfoControl entry(game, "granny", L"", {Task{c.item, true, c.required}});
        ASSERT_EQ(entry.task_pictures().size(), 1u);
        const auto& count = entry.task_pictures()[0].count_text;
        ASSERT_NE(count, nullptr) << c.item;
        EXPECT_EQ(count->text(), c.text) << c.item << " " << c.apples << " " << c.option;
        EXPECT_EQ(count->color(), c.colour) << c.item << " " << c.apples << " " << c.option;
    }
    // With the flag false the task asks for no number, so there is a picture but no text.
    const QuestsInfoControl uncounted(game, "granny", L"", {Task{"apple", false, 0}});
    EXPECT_EQ(uncounted.task_pictures()[0].count_text, nullptr);
}

TEST_F(QuestPanelsTest, TasksFillARowOfFiveThenASecondRow) {
    HudEnvironment::set_common("root/quest_screen/quests_tasks", "offset_per_x", "5");
    HudEnvironment::set_common("root/quest_screen/quests_tasks", "offset_task_x", "2");
    HudEnvironment::set_common("root/quest_screen/quests_tasks", "offset_text_x", "3");
    // The third task's picture is missing: it takes no room.
    const std::vector<Task> tasks = {{"apple", false, 0}, {"apple", true, 10}, {"ghost", false, 0},
                                     {"apple", false, 0}, {"apple", false, 0}, {"apple", false, 0},
                                     {"apple", false, 0}};
    const QuestsInfoControl entry(game, "granny", L"Find apples", tasks);
    EXPECT_EQ(entry.header().text(), L"Find apples");
    EXPECT_EQ(entry.portrait().position(), math::Point2<int>(0, 0)) << "under a header without a font";
    EXPECT_EQ(entry.portrait().dimensions(), math::Dimensions2<int>(50, 80));
    // The row starts at the portrait's 50 + 5 = 55, and a picture moves on by its width + 2: 55 +
    // 20 + 2 = 77. The second task's count then starts at 77 + 20 + 2 = 99, is 40 wide and adds 3,
    // giving 142. The missing picture has no width but still adds its 2, giving 144. The sixth
    // task starts again at 55, one picture height lower.
    const std::vector<math::Point2<int>> expected = {{55, 0}, {77, 0}, {142, 0}, {144, 0}, {166, 0}, {55, 20}, {77, 20}};
    ASSERT_EQ(entry.task_pictures().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(entry.task_pictures()[i].picture->position(), expected[i]) << i;
    EXPECT_EQ(entry.task_pictures()[2].picture->dimensions(), math::Dimensions2<int>(0, 0));
    // "0/10" in the ten-pixel font, on the portrait's height, after the second picture.
    const vexlo::TextSpot& count = *entry.task_pictures()[1].count_text;
    EXPECT_EQ(count.position(), math::Point2<int>(99, 0));
    // Four characters of ten pixels make the 40.
    EXPECT_EQ(count.dimensions(), math::Dimensions2<int>(40, 80));
    // The first row's end; the second row is not measured.
    EXPECT_EQ(entry.dimensions(), math::Dimensions2<int>(188, 100));

    // Without a portrait the row starts at the bare offset of 5 and ends at 5 + 20 + 2 = 27. The
    // height is 0 although the picture is 20 high, because a first row does not add its pictures
    // to the height.
    const QuestsInfoControl nobody(game, "nobody", L"", {{"apple", false, 0}});
    EXPECT_EQ(nobody.portrait().dimensions(), math::Dimensions2<int>(0, 0));
    EXPECT_EQ(nobody.task_pictures()[0].picture->position(), math::Point2<int>(5, 0));
    EXPECT_EQ(nobody.dimensions(), math::Dimensions2<int>(27, 0));
}

TEST_F(QuestPanelsTest, ThePanelStacksTheJournalInKeyOrderFromTheTop) {
    const std::string panel_path = "root/quest_screen/quest_screen_control";
    HudEnvironment::set_common(panel_path, "position", "10; 10");
    HudEnvironment::set_common(panel_path, "dimensions", "300; 500");
    vexlo::Control frame;
    {
        QuestScreenControl empty(frame, game);
        EXPECT_TRUE(empty.entries().empty());
        // The width comes from the property, but the height of 500 gives way to that of the
        // entries, here none.
        EXPECT_EQ(empty.dimensions(), math::Dimensions2<int>(300, 0));
    }
    QuestJournal& journal = game.quest_journal();
    // Added against the key order, so that the order of adding cannot pass for the sorting.
    journal.add_entry("b_town/fence", "smith", L"Fence", "fence", "b_town");
    journal.add_entry("a_town/pie", "granny", L"Pie", "pie", "a_town");
    QuestScreenControl panel(frame, game);
    ASSERT_EQ(panel.entries().size(), 2u);
    EXPECT_EQ(panel.entries()[0]->header().text(), L"Pie");
    EXPECT_EQ(panel.entries()[0]->position(), math::Point2<int>(0, 0));
    EXPECT_EQ(panel.entries()[0]->dimensions().height(), 80);
    // The second entry starts where the 80-pixel portrait of the first ends; with the 60 of its
    // own portrait the panel becomes 140 high.
    EXPECT_EQ(panel.entries()[1]->position(), math::Point2<int>(0, 80));
    EXPECT_EQ(panel.entries()[1]->dimensions().height(), 60);
    EXPECT_EQ(panel.entries()[1]->parent(), &panel);
    EXPECT_EQ(panel.dimensions(), math::Dimensions2<int>(300, 140));
    // The "10; 10" of the property does not remain as the position: the panel stands at its
    // parent's origin.
    EXPECT_EQ(panel.position(), math::Point2<int>(0, 0));
    EXPECT_EQ(panel.parent(), &frame);
}

TEST_F(QuestPanelsTest, CFlipsTheOptionAndRebuildsWhileLeavingTheKeyToOthers) {
    hold_apples(3);
    game.quest_journal().add_entry("a_town/pie", "granny", L"Pie", "pie", "a_town");
    game.quest_journal().add_task_count("a_town/pie", "apple", 10);
    vexlo::Control frame;
    QuestScreenControl panel(frame, game);
    // Looks the entry up anew on every call, because a rebuild replaces the entries and a kept
    // reference would point to a destroyed one.
    auto count_shown = [&] { return panel.entries().at(0)->task_pictures().at(0).count_text->text(); };
    ASSERT_EQ(count_shown(), L"3/10");

    vexlo::KeyPressEvent c(input, 67, false);
    EXPECT_TRUE(panel.accepts_event(c).value());
    // False even though the key has its effect, so that other controls still receive it.
    EXPECT_FALSE(panel.process_event(c).value()) << "never taken";
    EXPECT_EQ(option(), 0);
    EXPECT_EQ(count_shown(), L"10");
    panel.process_event(c);
    EXPECT_EQ(option(), 1);
    EXPECT_EQ(count_shown(), L"3/10");

    // Other keys, a release, and a C another control took do nothing.
    const QuestsInfoControl* shown = panel.entries().at(0).get();
    vexlo::KeyPressEvent d(input, 68, false);
    vexlo::KeyReleaseEvent release(input, 67);
    vexlo::KeyPressEvent taken(input, 67, false);
    // Marks the press as already used by another control, the one thing that sets it apart from
    // the C that works.
    taken.set_taker(&frame);
    // The type is spelled out because pointers to different event classes give no common type to
    // deduce.
    for (const vexlo::events::Event* event : std::initializer_list<const vexlo::events::Event*>{&d, &release, &taken}) {
        EXPECT_TRUE(panel.accepts_event(*event).value());
        EXPECT_FALSE(panel.process_event(*event).value());
    }
    EXPECT_EQ(option(), 1);
    EXPECT_EQ(panel.entries().at(0).get(), shown) << "not rebuilt";
    // Accepting goes by the kind of event: key events pass even when they then do nothing, while
    // this one is refused beforehand.
    EXPECT_FALSE(panel.accepts_event(vexlo::SelectPressEvent(input)).value());
}

} // namespace
} // namespace tarvo::verdel
