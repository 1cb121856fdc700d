#include "verdel/screens/tutorial_screen.h"

#include <algorithm>
#include <cmath>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "tarvo/properties/value_updater.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/model/app.h"
#include "verdel/screens/skin_text.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/saved_games.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/text_with_button.h"

namespace tarvo::verdel {

namespace {

// Only the two hints the player closes by acting on the plant go without a button.
bool has_close_button(const std::string& hint) { return hint != "flower" && hint != "water"; }

// A balloon this close to what it points at reads as pointing at it.
constexpr int near_gap = 40;
// How much narrower each try wraps the text, down to the narrowest lines tried.
constexpr int narrowing_step = 20;
constexpr int narrowest_text = 100;

} // namespace

void fill_shade(Kavo::MemoryImage& shade, float opacity) {
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    const uint32_t alpha = uint32_t(clamped * 255.0f + 0.5f);
    std::fill_n(shade.GetBits(), size_t(shade.GetWidth()) * size_t(shade.GetHeight()), alpha << 24);
    shade.BitsChanged();
}

void cut_unfade_hole(Kavo::MemoryImage& shade, const math::Point2<int>& position, Kavo::Image& image) {
    // Drawn first into a clear ARGB picture, so that any source format reads the same way.
    Kavo::MemoryImage argb;
    argb.Create(image.GetWidth(), image.GetHeight());
    std::fill_n(argb.GetBits(), size_t(argb.GetWidth()) * size_t(argb.GetHeight()), 0u);
    argb.BitsChanged();
    {
        Kavo::Graphics g(&argb);
        g.DrawImage(&image, 0, 0);
    }
    const uint32_t* hole = argb.GetBits();
    uint32_t* bits = shade.GetBits();
    const int shade_width = shade.GetWidth();
    const int shade_height = shade.GetHeight();
    for (int i = 0; i < argb.GetHeight(); ++i) {
        const int y = position.y() + i;
        if (y < 0 || y >= shade_height)
            continue;
        for (int j = 0; j < argb.GetWidth(); ++j) {
            const int x = position.x() + j;
            if (x < 0 || x >= shade_width)
                continue;
            uint32_t& pixel = bits[size_t(y) * size_t(shade_width) + size_t(x)];
            const uint32_t cut = hole[size_t(i) * size_t(argb.GetWidth()) + size_t(j)] >> 24;
            const uint32_t alpha = pixel >> 24;
            const uint32_t kept = uint32_t(float(alpha) * float(255 - cut) / 255.0f + 0.5f);
            pixel = (pixel & 0x00FFFFFFu) | (kept << 24);
        }
    }
    shade.BitsChanged();
}

TutorialScreen::TutorialScreen(GameSession& session, std::string hint)
    : BasicScreen(session.app()->farm_screen_system(), ""),
      session_(session),
      hint_(std::move(hint)),
      fader_(*this, *session.app(), 0.25f),
      hint_properties_("root/tutorial/" + hint_, false) {
    App& app = *session.app();
    control().set_dimensions({app.mWidth, app.mHeight});
    // The screen draws its own shade.
    set_shade_alpha(0.0f);

    using properties::make_callback_updater;
    balloon_base_ = hint_properties_.value("baloon_base", "root/tutorial/baloon",
                                           make_callback_updater<const std::string&>([this](const std::string& v) {
                                               balloon_base_ = v;
                                               balloon_changed();
                                           }));
    balloon_position_ = hint_properties_.point_value(
        "baloon_pos", balloon_position_, make_callback_updater<const std::string&>([this](const std::string& v) {
            balloon_position_ = vexlo::read_point(v, balloon_position_);
            balloon_changed();
        }));
    unfade_image_path_ = hint_properties_.value("unfade_img_path", "",
                                                make_callback_updater<const std::string&>([this](const std::string& v) {
                                                    unfade_image_path_ = v;
                                                    shade_changed();
                                                }));
    unfade_image_position_ = hint_properties_.point_value(
        "unfade_img_pos", {0, 0}, make_callback_updater<const std::string&>([this](const std::string& v) {
            unfade_image_position_ = vexlo::read_point(v, unfade_image_position_);
            shade_changed();
        }));
    // What the balloon points at, around the stored point or on the screen: the corners of the area it leaves free.
    pointed_from_ = hint_properties_.point_value(
        "pointed_from", {0, 0}, make_callback_updater<const std::string&>([this](const std::string& v) {
            pointed_from_ = vexlo::read_point(v, pointed_from_);
            balloon_changed();
        }));
    pointed_to_ = hint_properties_.point_value(
        "pointed_to", {0, 0}, make_callback_updater<const std::string&>([this](const std::string& v) {
            pointed_to_ = vexlo::read_point(v, pointed_to_);
            balloon_changed();
        }));
    fader_alpha_ = hint_properties_.float_value("fader_alpha", 0.5f, make_callback_updater<float>([this](float v) {
                                                    fader_alpha_ = v;
                                                    shade_changed();
                                                }));
    // The common set is read once; its holder lives only here.
    vexlo::VexloPropertyHolder common("root/tutorial", false);
    balloon_gap_ = common.int_value("baloon_x_offset", 20);

    constructed_ = true;
    show_balloon();
    rebuild_shade();
}

TutorialScreen::~TutorialScreen() {
    if (balloon_)
        balloon_->remove_from_parent();
}

TextWithButton& TutorialScreen::balloon_content() const { return static_cast<TextWithButton&>(*balloon_->content()); }

void TutorialScreen::balloon_changed() {
    if (constructed_)
        show_balloon();
}

void TutorialScreen::shade_changed() {
    if (constructed_)
        rebuild_shade();
}

void TutorialScreen::set_balloon_position(const math::Point2<int>& point) {
    stored_position_ = point;
    has_stored_position_ = true;
    show_balloon();
    rebuild_shade();
}

void TutorialScreen::request_close() { close_requested_ = true; }

void TutorialScreen::keep_in_sight(std::vector<Kavo::Rect> areas, BalloonSearch search, std::optional<Reach> reach) {
    in_sight_ = std::move(areas);
    search_ = search;
    reach_ = reach;
    show_balloon();
}

void TutorialScreen::aim_at(const Kavo::Rect& area) {
    learnt_aim_ = area;
    show_balloon();
}

void TutorialScreen::build_balloon() {
    if (balloon_)
        balloon_->remove_from_parent();
    balloon_ = std::make_shared<vexlo::Tooltip>(balloon_base_);
    Game* game = session_.saved_games() && session_.saved_games()->has_game() ? &session_.game() : nullptr;
    balloon_->set_content(std::make_shared<TextWithButton>(
        game, hint_, skin_text("root/tutorial/@" + hint_), [this] { request_close(); }, has_close_button(hint_)));
}

void TutorialScreen::show_balloon() {
    math::Point2<int> anchor = balloon_position_;
    if (has_stored_position_)
        anchor = math::Point2<int>(anchor.x() + stored_position_.x(), anchor.y() + stored_position_.y());
    const Kavo::Rect point(anchor.x(), anchor.y(), 1, 1);
    const Kavo::Rect pointed(stored_position_.x() + pointed_from_.x(), stored_position_.y() + pointed_from_.y(),
                             pointed_to_.x() - pointed_from_.x(), pointed_to_.y() - pointed_from_.y());
    aim_.reset();
    if (learnt_aim_) {
        aim_ = learnt_aim_;
        anchor = {learnt_aim_->mX + learnt_aim_->mWidth / 2, learnt_aim_->mY};
    } else if (pointed.mWidth > 0 && pointed.mHeight > 0) {
        aim_ = pointed;
    } else if (has_stored_position_ || anchor != math::Point2<int>(0, 0)) {
        aim_ = point;
    }
    build_balloon();
    // A balloon at a place on the field, which the data cannot foresee, leaves what it points
    // at in sight and the status panel and the day clock readable; one at a place of the data
    // keeps off the beds, plants and the well apart from what it points at.
    if (has_stored_position_ || !in_sight_.empty() || learnt_aim_) {
        const Kavo::Rect target = aim_ ? *aim_ : point;
        const auto wrap_at = [&](int width) {
            build_balloon();
            if (width != balloon_content().text_width()) {
                balloon_content().wrap_text_at(width);
                balloon_->fit_to_content();
            }
            place_balloon(*balloon_, anchor.x(), anchor.y(), balloon_gap_);
        };
        const auto place_at_width = [&](int width) {
            wrap_at(width);
            return move_balloon_off_keeping_in_sight(*balloon_, target, {status_panel_area(), day_clock_area()},
                                                     in_sight_, search_);
        };
        const auto place_within_reach = [&](int width) {
            wrap_at(width);
            std::vector<Kavo::Rect> blocks = reach_->readable;
            blocks.push_back(status_panel_area());
            blocks.push_back(day_clock_area());
            return move_balloon_within(*balloon_, target, blocks, in_sight_, reach_->gap);
        };
        // Where the text's usual width finds no free place near what the balloon points at, narrower
        // lines may fit between the beds, the signs and the window's edge before the balloon goes far.
        const int usual = balloon_content().text_width();
        int best_width = usual;
        std::optional<int> best_gap;
        int width = usual;
        for (; width >= narrowest_text; width -= narrowing_step) {
            const std::optional<int> gap = place_at_width(width);
            if (gap && (!best_gap || *gap < *best_gap)) {
                best_gap = gap;
                best_width = width;
            }
            if (gap && *gap <= near_gap)
                break;
        }
        if (reach_ && (!best_gap || *best_gap > reach_->gap)) {
            // No free place within reach: the one within it that hides the least, at the width that
            // hides the least.
            std::optional<int64_t> least;
            for (width = usual; width >= narrowest_text; width -= narrowing_step)
                if (const std::optional<int64_t> hidden = place_within_reach(width);
                    hidden && (!least || *hidden < *least)) {
                    least = hidden;
                    best_width = width;
                }
            if (least) {
                place_within_reach(best_width);
                width = best_width;
            }
        }
        if (width != best_width)
            place_at_width(best_width);
    } else {
        place_balloon(*balloon_, anchor.x(), anchor.y(), balloon_gap_);
    }
    // Whatever the point, the balloon's text starts inside the window: a hint without a place of
    // its own points at the window's corner, where the rule would flip it past the left edge.
    const math::Dimensions2<int> window = control().dimensions();
    const math::Dimensions2<int> size = balloon_->dimensions();
    const math::Point2<int> at = balloon_->position();
    balloon_->set_position({std::clamp(at.x(), 0, std::max(0, window.width() - size.width())),
                            std::clamp(at.y(), 0, std::max(0, window.height() - size.height()))});
    control().add_child(*balloon_);
}

void TutorialScreen::rebuild_shade() {
    const math::Dimensions2<int> size = control().dimensions();
    shade_.Create(size.width(), size.height());
    fill_shade(shade_, fader_alpha_);
    ResourceManager* images = ResourceManager::instance();
    Kavo::DDImage* unfade = images ? images->image("common", unfade_image_path_) : nullptr;
    if (!unfade)
        return;
    math::Point2<int> position = unfade_image_position_;
    if (has_stored_position_)
        position = math::Point2<int>(position.x() + stored_position_.x() + balloon_position_.x(),
                                     position.y() + stored_position_.y() + balloon_position_.y());
    cut_unfade_hole(shade_, position, *unfade);
}

void TutorialScreen::on_calculate() {
    BasicScreen::on_calculate();
    if (!close_requested_)
        return;
    close_requested_ = false;
    screen_system().pop_screen();
}

void TutorialScreen::on_draw(Kavo::Graphics& g) { g.DrawImage(&shade_, 0, 0); }

} // namespace tarvo::verdel
