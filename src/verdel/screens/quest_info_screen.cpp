/*
 * Turns the opened quests into a column of coloured text lines, then does nothing but draw them.
 * The lines are copies made by build_lines, so a quest that changes while the screen is open shows
 * its old text until build_lines runs again. Both cancel and accept just pop the screen.
 */
#include "verdel/screens/quest_info_screen.h"

#include "vexlo/quests/quest.h"
#include "verdel/model/app.h"
#include "verdel/progress/quest_manager.h"
#include "verdel/screens/skin_font.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t quest_done = 1;

} // namespace

QuestInfoScreen::QuestInfoScreen(App& app, QuestManager& quests)
    : BasicScreen(app.farm_screen_system(), "root/quest_info_screen"), quests_(quests), fader_(*this, app, 0.25f) {
    build_lines();
}

QuestInfoScreen::~QuestInfoScreen() = default;

void QuestInfoScreen::build_lines() {
    lines_.clear();
    const vexlo::quests::QuestMap& map = quests_.quests();
    Kavo::Font* font = skin_font("root/quests/font");
    math::Point2<int> next{0, 0};
    for (const std::string& name : quests_.opened_quests()) {
        const vexlo::quests::Quest* quest = vexlo::quests::find_quest(map, name);
        // Skipped before the position moves on, so an unknown name or an empty detail leaves no
        // gap.
        if (!quest || quest->detail().empty())
            continue;
        auto line = std::make_shared<vexlo::StringSpot>();
        line->set_font(font);
        line->set_color(quest->status() == quest_done ? Kavo::Color(0, 0, 255) : Kavo::Color(0, 0, 0));
        line->set_text(quest->header() + L" -> " + quest->detail());
        line->set_dimensions(line->text_dimensions());
        line->set_position(next);
        next = {next.x(), next.y() + line->dimensions().height()};
        lines_.push_back(std::move(line));
    }
}

void QuestInfoScreen::on_cancel() { screen_system().pop_screen(); }

void QuestInfoScreen::on_accept() { screen_system().pop_screen(); }

void QuestInfoScreen::on_draw(Kavo::Graphics& g) {
    for (const auto& line : lines_)
        line->draw(&g);
}

} // namespace tarvo::verdel
