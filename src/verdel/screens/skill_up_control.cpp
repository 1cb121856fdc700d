/*
 * Raises a skill and shows a notice of it: a sentence on a paper sheet and a bar with the old
 * progress and the gain in two colours. The constructor does the raise and collects everything to
 * be shown, update() drives the fade, and the first draw composes the notice into one picture that
 * later draws reuse. Skill names with a known prefix get a sentence that names the plant or bug
 * concerned.
 */
#include <algorithm>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/rect.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/resource_manager.h"
#include "verdel/progress/skills.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string group = "common";
const std::string notice_path = "root/game_screen/special_skill_up";
const std::string bar_path = notice_path + "/progress";

// The result is a plain pointer that the classes here do not delete, and they test it for null
// before using it.
Kavo::Image* resource_picture(const std::string& name) { return ResourceManager::instance()->image(group, name); }

// The sentence of a raised skill and the family whose bar colour it takes.
struct Announcement {
    std::wstring sentence;
    std::string family;
};

// `prefix` + key: the sentence of `text_key` with `placeholder` replaced by
// the text of `names_key` + key.
bool announce_specific(const std::string& skill, const std::string& prefix, const std::string& text_key,
                       const std::wstring& placeholder, const std::string& names_key, Announcement& out) {
    // True only when the name starts with the prefix; otherwise `out` is left untouched for the
    // next attempt.
    if (skill.rfind(prefix, 0) != 0)
        return false;
    const std::string key = skill.substr(prefix.size());
    // Drops the trailing underscore: "attack_specific_" gives the family "attack_specific", and
    // what follows the prefix is the key for the name.
    out.family = prefix.substr(0, prefix.size() - 1);
    out.sentence = skin_text(text_key);
    const vexlo::TextParams params{{placeholder, skin_text(names_key + key)}};
    out.sentence = vexlo::replace_placeholders(out.sentence, params);
    return true;
}

// The prefixed families are tried first and the first match ends the search. Any other skill is
// its own family and takes the general sentence.
Announcement announce(const std::string& skill) {
    Announcement out;
    if (announce_specific(skill, "new_product_specific_", "root/skill_up/@new_product_specific_text",
                          L"%vegetation_name%", "root/item_names/@", out) ||
        announce_specific(skill, "attack_specific_", "root/skill_up/@attack_specific_text", L"%bug%",
                          "root/bug_names/@", out))
        return out;
    out.family = skill;
    out.sentence = vexlo::replace_placeholders(
        skin_text("root/skill_up/@text"),
        {{L"%skill_characteristic_name%", skin_text("root/skill_characteristic_names/@" + skill)}});
    return out;
}

// Blits the part (x, 0, width, height) of `source`, cut to the source,
// straight into the destination at (left + x, top) in `colour`.
void blit_part(Kavo::Image& destination, Kavo::Image& source, int left, int top, int x, int width,
               const Kavo::Color& colour) {
    // Cutting keeps source and destination in step, as both use `from`. With a source 100 wide, x
    // 40 and width 80, columns 40 to 99 are drawn, 60 in all. A width of zero or less draws
    // nothing.
    const int from = std::max(x, 0);
    const int to = std::min(x + width, source.GetWidth());
    if (to <= from || source.GetHeight() <= 0)
        return;
    destination.Blt(&source, left + from, top, Kavo::Rect(from, 0, to - from, source.GetHeight()), colour, 0);
}

} // namespace

// Building the notice is what raises the skill, so it must be built exactly once per raise.
GameScreen::SkillUpControl::SkillUpControl(Skills& skills, const std::string& skill, float amount)
    : paper_sheet_(resource_picture("data/game/level_up/special_skills/paper_sheet")),
      holder_(*this, notice_path, false),
      text_holder_(text_, *this, notice_path + "/text", false, false) {
    // The progress has to be read on both sides of the raise; the bar needs the two values to show
    // the gain.
    progress_before_ = skills.progress(skill);
    skills.raise(skill, amount);
    progress_after_ = skills.progress(skill);

    if (vexlo::Skin* main = vexlo::skin())
        text_.set_font(main->font("root/font/default"));
    text_.set_color(Kavo::Color(60, 60, 60));
    const Announcement announcement = announce(skill);
    text_.set_text(announcement.sentence);
    text_.set_line_align(1);
    if (paper_sheet_)
        holder_.set_dimensions({paper_sheet_->GetWidth(), paper_sheet_->GetHeight()});

    bar_ = std::make_shared<ProgressAnimSpot>(*this, announcement.family);
    bar_->set_progress(progress_before_);
    bar_->set_next_progress(progress_after_);
}

GameScreen::SkillUpControl::~SkillUpControl() = default;

// The fade grows by dt up to 1, so from 0 it is complete when the steps add up to 1. After that
// the control is no longer marked dirty and costs no redraws.
void GameScreen::SkillUpControl::update(float dt) {
    if (fade_ >= 1)
        return;
    fade_ = std::min(fade_ + dt, 1.0f);
    mark_dirty();
}

// Sheet, text and bar are joined in one picture so that they fade as a whole; faded one by one,
// the sheet would show through the others. It is made once, so later changes to the text or bar
// would not appear.
void GameScreen::SkillUpControl::render() {
    picture_ = std::make_shared<Kavo::MemoryImage>();
    picture_->Create(dimensions().width(), dimensions().height());
    Kavo::Graphics g(picture_.get());
    if (paper_sheet_)
        g.DrawImage(paper_sheet_, 0, 0);
    text_.draw(&g);
    bar_->draw(&g);
}

void GameScreen::SkillUpControl::on_draw(Kavo::Graphics& g) {
    if (!picture_)
        render();
    if (fade_ >= 1) {
        g.DrawImage(picture_.get(), 0, 0);
    } else if (fade_ > 0 && g.mDestImage) {
        // Straight into the target: the context's colour and mode play no part in the fade.
        const math::Point2<int> at = absolute_position();
        // The fade becomes the alpha, rounded: 0.5 gives 128.
        const Kavo::Color colour(255, 255, 255, int(fade_ * 255 + 0.5f));
        g.mDestImage->Blt(picture_.get(), at.x(), at.y(),
                          Kavo::Rect(0, 0, picture_->GetWidth(), picture_->GetHeight()), colour, 0);
    }
}

// The gain colour and bar offset are shared by all families, while the main colour comes from the
// family's own entry. Each falls back to the field's present value.
GameScreen::SkillUpControl::ProgressAnimSpot::ProgressAnimSpot(vexlo::Control& parent, const std::string& family)
    : back_(resource_picture("data/game/level_up/special_skills/progress_back")),
      glass_(resource_picture("data/game/level_up/glass")),
      bar_(resource_picture("data/game/level_up/progress")),
      holder_(*this, parent, bar_path, false, false),
      family_holder_(bar_path + "/" + family, false) {
    progress_color_ = family_holder_.color_value("progress_color", progress_color_);
    next_color_ = holder_.color_value("next_progress_color", next_color_);
    if (back_)
        holder_.set_dimensions({back_->GetWidth(), back_->GetHeight()});
    bar_offset_ = holder_.point_value("progress_pos", bar_offset_);
}

GameScreen::SkillUpControl::ProgressAnimSpot::~ProgressAnimSpot() = default;

// Draws from back to front: background, old progress, gain, then the glass over the bar.
void GameScreen::SkillUpControl::ProgressAnimSpot::on_draw(Kavo::Graphics* g) {
    const math::Point2<int> at = position();
    if (back_)
        g->DrawImage(back_, at.x(), at.y());
    const int origin_x = at.x() + bar_offset_.x();
    const int origin_y = at.y() + bar_offset_.y();
    if (bar_ && g->mDestImage && (progress_ > 0 || next_progress_ > 0)) {
        // blit_part() writes to the image directly, so the context's translation is added by hand;
        // the DrawImage calls get it from the context.
        const int left = int(float(origin_x) + g->mTransX + 0.5f);
        const int top = int(float(origin_y) + g->mTransY + 0.5f);
        const float width = float(bar_->GetWidth());
        // The gain starts where the old progress ends. For a bar 200 wide going from 0.3 to 0.45,
        // the first 60 columns take the main colour and the next 30 the gain colour.
        const int filled = int(width * progress_ + 0.5f);
        blit_part(*g->mDestImage, *bar_, left, top, 0, filled, progress_color_);
        // A raise at the skill's limit adds nothing: no gain part.
        blit_part(*g->mDestImage, *bar_, left, top, filled, int(width * (next_progress_ - progress_) + 0.5f),
                  next_color_);
    }
    if (glass_)
        g->DrawImage(glass_, origin_x, origin_y);
}

} // namespace tarvo::verdel
