/*
 * Turns a set of sub-quests into a centred column of push buttons and remembers which one was
 * pressed. The constructor makes and places the buttons; after that each click goes through
 * choose(), which stores the pointer and pops the screen, so the result is ready for whoever
 * opened it. A null pointer stands for going back.
 */
#include "verdel/screens/select_quest_dialog_screen.h"

#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"

namespace tarvo::verdel {

namespace {

const std::string select_quest_dialog_screen_path = "root/select_quest_screen";
const std::string select_quest_button_style = "root/button/normal";

} // namespace

SelectQuestDialogScreen::SelectQuestDialogScreen(App& app, const QuestManager::SubQuestSet& sub_quests)
    : BasicScreen(app.farm_screen_system(), select_quest_dialog_screen_path), fader_(*this, app, 0.25f) {
    const auto add_button = [this](const std::wstring& label, vexlo::quests::SubQuest* sub_quest) {
        auto button = std::make_shared<vexlo::StringPushButton>(control(), "", select_quest_button_style);
        button->set_label(label);
        // The callback keeps the raw sub-quest pointer, not the set, so the sub-quests must
        // outlive this screen.
        button->set_on_click([this, sub_quest] { choose(sub_quest); });
        buttons_.push_back(std::move(button));
    };
    for (vexlo::quests::SubQuest* sub_quest : sub_quests)
        add_button(sub_quest->header(), sub_quest);
    auto return_button = std::make_shared<vexlo::StringPushButton>(control(), "", select_quest_button_style, "root/button/return");
    return_button->set_on_click([this] { choose(nullptr); });
    buttons_.push_back(std::move(return_button));

    int total_height = 0;
    for (const auto& button : buttons_)
        total_height += button->dimensions().height();
    vexlo::Skin* skin = vexlo::skin();
    const math::Point2<int> centre =
        skin ? skin->position(select_quest_dialog_screen_path + "/center") : math::Point2<int>();
    // Half the total height above the centre: three buttons of height 40 around y 300 start at
    // 240, then 280 and 320. The heights must be summed before the first button can be placed.
    int y = centre.y() - total_height / 2;
    for (const auto& button : buttons_) {
        button->set_position({centre.x() - button->dimensions().width() / 2, y});
        y += button->dimensions().height();
    }
}

SelectQuestDialogScreen::~SelectQuestDialogScreen() = default;

void SelectQuestDialogScreen::choose(vexlo::quests::SubQuest* sub_quest) {
    // Stored before the pop, so that chosen() already holds the answer when the opener gets
    // control back.
    chosen_ = sub_quest;
    screen_system().pop_screen();
}

} // namespace tarvo::verdel
