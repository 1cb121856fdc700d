/*
 * Shows one high-score table at a time and steps through the difficulties. The constructor binds
 * skin properties straight into the fields the drawing code reads, so font, colours and positions
 * come from the data. The prev and next buttons change one index; update_difficulty() then brings
 * the label and both buttons in line with it and marks the control for redrawing. on_draw() looks
 * the table up afresh from the mode and that index, so no table is kept between draws.
 */
#include "verdel/screens/high_scores_screen.h"

#include <utility>

#include "kavo/graphics/color_updater.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "tarvo/code_page.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/screens/screen_control.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/resource_manager.h"
#include "verdel/screens/screen_layout.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string high_scores_screen_path = "root/highscores";

} // namespace

HighScoresScreen::HighScoresScreen(App& app, std::string mode, int highlighted_row, HighScoreEntry own_entry)
    : BasicScreen(app.farm_screen_system(), high_scores_screen_path),
      mode_(std::move(mode)),
      ok_button_({control(), high_scores_screen_path + "/ok", "root/button_styles/normal", nullptr}),
      highlighted_row_(highlighted_row),
      own_entry_(std::move(own_entry)),
      own_line_text_(skin_text(high_scores_screen_path + "/@out_line")),
      prev_button_(control(), "root/highscores_difficult/prev"),
      next_button_(control(), "root/highscores_difficult/next"),
      difficulty_text_(control(), high_scores_screen_path + "/difficult_text", "common"),
      fader_(*this, app, 0.25f),
      header_(control(), high_scores_screen_path + "/header", "common"),
      day_header_(control(), high_scores_screen_path + "/day_header", "common"),
      player_header_(control(), high_scores_screen_path + "/player_header", "common"),
      money_header_(control(), high_scores_screen_path + "/money_header", "common"),
      left_properties_(high_scores_screen_path + "/left_difficult", false),
      right_properties_(high_scores_screen_path + "/right_difficult", false),
      properties_(high_scores_screen_path, false) {
    ok_button_.set_label(skin_text("root/button/ok/@label"));
    ok_button_.set_on_click([this] { close(); });
    prev_button_.set_on_click([this] { on_prev(); });
    next_button_.set_on_click([this] { on_next(); });
    difficulty_text_.spot().set_horizontal_center(1);
    header_.spot().set_text(skin_text("root/headers/@highscore_header"));
    day_header_.spot().set_text(skin_text("root/headers/@highscore_day_header"));
    player_header_.spot().set_text(skin_text("root/headers/@highscore_player_header"));
    money_header_.spot().set_text(skin_text("root/headers/@highscore_money_header"));

    // The manager and the image may each be null; the root control then simply gets no background
    // from here.
    ResourceManager* images = ResourceManager::instance();
    Kavo::DDImage* background = images ? images->image("common", "data/highscores/highscores_background") : nullptr;
    if (auto* root = dynamic_cast<vexlo::ScreenControl*>(&control()); root && background)
        root->set_background(background);

    bind_screen_dimensions(*this, properties_);
    properties_.value("font", high_scores_screen_path + "/font",
                      properties::make_string_callback_updater([this](const std::string& id) {
                          // Without a skin the font becomes null, and draw_table() then draws no
                          // lines while the headers still appear.
                          vexlo::Skin* skin = vexlo::skin();
                          font_ = skin ? skin->find_font(id) : nullptr;
                      }));
    properties_.color_value("font_color", Kavo::Color(0, 0, 0), properties::make_color_updater(font_color_));
    properties_.color_value("selected_color", Kavo::Color(0, 0, 0), properties::make_color_updater(selected_color_));
    properties_.point_value("first_line_pos", {0, 0}, properties::make_point_updater(first_line_position_));
    properties_.point_value("out_line_pos", {0, 0}, properties::make_point_updater(own_line_position_));
    properties_.offset_value("offset", {0, 0}, properties::make_vector2_updater(offset_));
    // The trailing underscore is part of the property key, so it has to match the data even if the
    // member is renamed.
    properties_.int_value("money_offset_", 100, properties::make_int_updater(money_offset_));
    bind_placement(left_properties_, prev_button_);
    bind_placement(right_properties_, next_button_);
    // Gives the difficulty label its first text and sets both buttons for index 0, where prev is
    // disabled.
    update_difficulty();
}

HighScoresScreen::~HighScoresScreen() = default;

void HighScoresScreen::close() { screen_system().pop_screen(); }

// The index is not checked here: the disabled prev button is what keeps it from going below 0. Any
// other caller has to respect the same range.
void HighScoresScreen::on_prev() {
    --difficulty_index_;
    update_difficulty();
}

void HighScoresScreen::on_next() {
    ++difficulty_index_;
    update_difficulty();
}

// Holds the index between 0 and 1 through the buttons: at 0 only next is enabled, and one click
// makes it 1, where only prev is.
void HighScoresScreen::update_difficulty() {
    difficulty_text_.spot().set_text(skin_text("root/button/difficult/@" + difficult_name(difficulty_index_)));
    prev_button_.set_enabled(difficulty_index_ > 0);
    next_button_.set_enabled(difficulty_index_ <= 0);
    control().mark_dirty();
}

void HighScoresScreen::on_draw(Kavo::Graphics& g) {
    draw_table(g, high_score_table(make_high_score_table_name(mode_, difficulty_index_)));
    header_.spot().draw(&g);
    day_header_.spot().draw(&g);
    player_header_.spot().draw(&g);
    money_header_.spot().draw(&g);
    difficulty_text_.spot().draw(&g);
}

void HighScoresScreen::draw_table(Kavo::Graphics& g, const HighScoreTable& table) {
    if (!font_)
        return;
    // Rows go down by the y part of offset_: with a first line at y 100 and an offset of 24 they
    // start at 100, 124 and 148. Rows count from 0, so a highlighted row of -1 matches none of
    // them.
    math::Point2<int> at = first_line_position_;
    for (int row = 0; row < table.size(); ++row) {
        const HighScoreEntry& entry = table.entry(row);
        draw_line(g, at, to_wide_string(entry.name), entry, row == highlighted_row_ ? selected_color_ : font_color_);
        at = {at.x(), at.y() + offset_.y()};
    }
    // The extra line needs both conditions: no row of the table is highlighted, and there is a
    // result to show.
    if (highlighted_row_ == -1 && own_entry_.days != -1)
        draw_line(g, own_line_position_, own_line_text_, own_entry_, selected_color_);
}

// The name starts at the left edge, while days and money are right-aligned so that their digits
// line up. With x 50, offset x 200 and money offset 100, days end at 250 and money at 350; a days
// text 30 wide therefore starts at 220.
void HighScoresScreen::draw_line(Kavo::Graphics& g, const math::Point2<int>& at, const std::wstring& name,
                                 const HighScoreEntry& entry, const Kavo::Color& color) {
    const Kavo::Rect no_clip(0, 0, 0, 0);
    // DrawString takes the baseline, while `at` gives the top of the line, hence the added ascent.
    const int baseline = at.y() + font_->GetAscent();
    font_->DrawString(&g, at.x(), baseline, name, color, no_clip);
    const std::wstring days = std::to_wstring(entry.days);
    const int days_right = at.x() + offset_.x();
    font_->DrawString(&g, days_right - font_->StringWidth(days), baseline, days, color, no_clip);
    const std::wstring money = std::to_wstring(entry.money);
    font_->DrawString(&g, days_right + money_offset_ - font_->StringWidth(money), baseline, money, color, no_clip);
}

} // namespace tarvo::verdel
