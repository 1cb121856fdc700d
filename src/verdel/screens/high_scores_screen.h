#pragma once
// The high-score tables of a game mode, one per difficulty, with prev and
// next to switch between them. A highlighted row (the player's new entry) is
// drawn in the selected colour; an entry that did not get in is shown on an
// extra line below the table.
#include <string>

#include "kavo/graphics/color.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/model/high_score_table.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace Kavo {
class Font;
}

namespace tarvo::verdel {

class App;

class HighScoresScreen : public vexlo::BasicScreen {
public:
    // `highlighted_row` -1: none; an `own_entry` of days -1: no own-result line.
    HighScoresScreen(App& app, std::string mode, int highlighted_row, HighScoreEntry own_entry);
    ~HighScoresScreen() override;

    void close();
    void on_prev();
    void on_next();
    int difficulty_index() const { return difficulty_index_; }

    vexlo::StringButton& ok_button() { return ok_button_; }
    vexlo::ImagePushButton& prev_button() { return prev_button_; }
    vexlo::ImagePushButton& next_button() { return next_button_; }
    const vexlo::TextSpot& difficulty_text() const { return difficulty_text_.spot(); }

protected:
    void on_cancel() override { close(); }
    void on_accept() override { close(); }
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    void update_difficulty();
    void draw_table(Kavo::Graphics& g, const HighScoreTable& table);
    // Name (when given), days and money of one line starting at `at`.
    void draw_line(Kavo::Graphics& g, const math::Point2<int>& at, const std::wstring& name, const HighScoreEntry& entry,
                   const Kavo::Color& color);

    std::string mode_;
    vexlo::StringButton ok_button_;
    int highlighted_row_;
    HighScoreEntry own_entry_;
    Kavo::Font* font_ = nullptr;
    Kavo::Color font_color_;
    Kavo::Color selected_color_;
    math::Point2<int> first_line_position_;
    math::Point2<int> own_line_position_;
    std::wstring own_line_text_;
    math::Vector2<int> offset_;
    int money_offset_ = 100;
    vexlo::ImagePushButton prev_button_;
    vexlo::ImagePushButton next_button_;
    TextSpotProp difficulty_text_;
    FaderPushScreenEffect fader_;
    TextSpotProp header_;
    TextSpotProp day_header_;
    TextSpotProp player_header_;
    TextSpotProp money_header_;
    int difficulty_index_ = 0;
    // Last, so that their updaters go before what they touch.
    vexlo::VexloPropertyHolder left_properties_;
    vexlo::VexloPropertyHolder right_properties_;
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
