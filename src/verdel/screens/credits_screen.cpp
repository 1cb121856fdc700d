/*
 * Runs the credits as lines of text, each following a walking pest across a black screen,
 * alternately from the right and from the left. on_calculate adds a row about once a second up to
 * five, waits until all have left, clears them and goes on with the next lines, starting over
 * after the last. Each Chunk moves itself in update and sets finished, which on_calculate reads.
 * The screen lives in a file-level holder that on_hide resets.
 */
#include "verdel/screens/credits_screen.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/control.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/screen_holder.h"
#include "verdel/screens/walking_pest.h"

namespace tarvo::verdel {

namespace {

ScreenHolder<CreditsScreen> credits_holder;

constexpr size_t max_rows = 5;
constexpr float walk_speed = 100.0f;
const std::string font_id = "root/credits/font";

Kavo::Font* credits_font() {
    vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->find_font(font_id) : nullptr;
}

// "root/credits/@t0" on, until "%end%"; missing keys are skipped, 10000 at most.
std::vector<std::wstring> read_credit_lines() {
    std::vector<std::wstring> lines;
    const vexlo::Skin* skin = vexlo::skin();
    if (!skin)
        return lines;
    for (int i = 0; i < 10000; ++i) {
        const std::string key = "root/credits/@t" + std::to_string(i);
        if (!skin->text_exist(key))
            continue;
        std::wstring text = skin->text(key);
        if (text == L"%end%")
            break;
        lines.push_back(std::move(text));
    }
    return lines;
}

} // namespace

CreditsScreen::Chunk::Chunk(const std::wstring& line, bool right, int y) : to_the_right(right) {
    WalkingPest pest = make_walking_pest("credits", !right);
    animation = std::move(pest.spot);
    mirrored_image = std::move(pest.mirrored);
    text.set_font(credits_font());
    text.set_color(Kavo::Color(255, 255, 255));
    text.set_text(line);
    // Laid out in the window's width first: a spot without a width would break the line after every letter.
    text.set_dimensions({800, 600});
    text.fit_to_text();
    // Rows start 100 pixels outside the window. The update with zero seconds then places text and
    // pest without moving them.
    position = {right ? -100.0f : 900.0f, float(y)};
    update(0.0f);
}

void CreditsScreen::Chunk::update(float seconds) {
    // The position stays a float: at a 16 ms step a row moves 1.6 pixels, and whole numbers would
    // lose the fraction.
    position = {position.x() + (to_the_right ? walk_speed : -walk_speed) * seconds, position.y()};
    const math::Dimensions2<int> frame = animation ? animation->dimensions() : math::Dimensions2<int>{0, 0};
    const math::Dimensions2<int> size = text.dimensions();
    const int x = int(position.x());
    const int y = int(position.y());
    // The text trails the pest. Moving right with the pest at 300 and a text 200 wide, the text
    // starts at 100 and ends where the pest begins.
    const int text_x = to_the_right ? x - size.width() : x + frame.width();
    text.set_position({text_x, y + (frame.height() - size.height()) / 2});
    // For a text 200 wide, a row moving right is finished once the text starts beyond 1000, and
    // one moving left once it starts below -200, just out of sight.
    finished = to_the_right ? text_x > 800 + size.width() : text_x < -size.width();
    if (animation) {
        animation->update(seconds);
        animation->set_position({x, y});
    }
}

CreditsScreen::CreditsScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), ""),
      session_(session),
      step_seconds_(float(session.app()->update_step()) / 1000.0f) {
    control().set_dimensions({800, 600});
    lines_ = read_credit_lines();
    if (vexlo::Skin* skin = vexlo::skin())
        skin->load_resources("credits");
    // The first row starts at once.
    stopwatch_.reset(100000 * tick_frequency() / 1000);
    back_label_.set_font(credits_font());
    back_label_.set_color(Kavo::Color(255, 255, 255));
    const vexlo::Skin* skin = vexlo::skin();
    back_label_.set_text(skin ? skin->text("root/credits/@back") : std::wstring());
    back_label_.set_dimensions(back_label_.text_dimensions());
    // Centred on the window's middle: a label 60 wide starts at 370.
    back_label_.set_position({400 - back_label_.dimensions().width() / 2, 550});
}

CreditsScreen::~CreditsScreen() = default;

// Needs a line left at next_line_. Row 0 comes from the right at height 50, row 1 from the left at
// 140, and so on down to row 4 at 410.
void CreditsScreen::add_row() {
    const int k = int(rows_.size());
    rows_.push_back(std::make_shared<Chunk>(lines_[size_t(next_line_)], k % 2 == 1, 50 + 90 * k));
    ++next_line_;
}

void CreditsScreen::on_calculate() {
    const auto all_finished = [this] {
        return std::all_of(rows_.begin(), rows_.end(), [](const std::shared_ptr<Chunk>& row) { return row->finished; });
    };
    if (next_line_ < int(lines_.size()) && stopwatch_.elapsed_ms() > 1000) {
        if (rows_.size() < max_rows) {
            stopwatch_.restart();
            add_row();
        } else if (all_finished()) {
            // The stopwatch is not restarted here, so the first row of the next batch is added at
            // the next step.
            rows_.clear();
        }
    }
    // The last batch may have fewer than five rows and still walks out before the start over. With
    // no lines at all this holds at each step, and add_row is never reached.
    if (next_line_ >= int(lines_.size()) && all_finished()) {
        next_line_ = 0;
        rows_.clear();
    }
    control().mark_dirty();
    for (const std::shared_ptr<Chunk>& row : rows_)
        row->update(step_seconds_);
    BasicScreen::on_calculate();
}

void CreditsScreen::on_cancel() { screen_system().pop_screen(); }

void CreditsScreen::on_draw(Kavo::Graphics& g) {
    const Kavo::Color previous = g.GetColor();
    g.SetColor(Kavo::Color(0, 0, 0));
    g.FillRect(0, 0, session_.app()->mWidth, session_.app()->mHeight);
    // The caller's colour is put back after the black fill.
    g.SetColor(previous);
    for (const std::shared_ptr<Chunk>& row : rows_) {
        row->text.draw(&g);
        if (row->animation)
            draw_walking_pest(g, *row->animation);
    }
    back_label_.draw(&g);
}

void CreditsScreen::on_hide() {
    BasicScreen::on_hide();
    // The holder goes first, so the rows and their pests are dropped before the image group is
    // released. It owns this screen, so the lines after it use no member.
    credits_holder.reset();
    if (ResourceManager* images = ResourceManager::instance())
        images->release_group("credits");
}

void show_credits_screen(GameSession& session) {
    // The holder keeps ownership, and the screen system is given only a pointer.
    CreditsScreen& screen = credits_holder.emplace<CreditsScreen>(session);
    session.app()->farm_screen_system().push_screen(&screen);
}

void release_credits_screen() { credits_holder.reset(); }

} // namespace tarvo::verdel
