#pragma once
// The modal screen of one tutorial hint: it darkens everything below it,
// may leave a shaped spot bright (the unfade image, singling out what the
// hint talks about) and shows one balloon with the hint's text. The hint's
// properties under "root/tutorial/" + hint place the balloon and the spot;
// a change of one of them while the screen exists applies at once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/place_balloon.h"

namespace Kavo {
class Image;
}

namespace tarvo::verdel {

class GameSession;
class TextWithButton;

class TutorialScreen : public vexlo::BasicScreen {
public:
    TutorialScreen(GameSession& session, std::string hint);
    ~TutorialScreen() override;

    // The point the hint refers to: the balloon's anchor and the spot move by it.
    void set_balloon_position(const math::Point2<int>& point);
    // The balloon's close: the screen pops itself at its next step.
    void request_close();
    // How near what it points at a balloon stands all the same where no free place is that near: over
    // the least of what it would leave in sight, never over the areas to keep readable.
    struct Reach {
        int gap = 0;
        std::vector<Kavo::Rect> readable;
    };
    // What the balloon leaves in sight besides what it points at (the farm's beds, plants and well,
    // on the screen), where the window has room for it, how it looks for a free place, and how near
    // it stands at the least (move_balloon_within).
    void keep_in_sight(std::vector<Kavo::Rect> areas, BalloonSearch search = BalloonSearch::rows_first,
                       std::optional<Reach> reach = std::nullopt);
    // What the balloon points at where only the running game knows its place (a sign hanging under
    // its farm's beds): it stands for the data's area or point, and the balloon points at its top edge.
    void aim_at(const Kavo::Rect& area);

    const std::string& hint() const { return hint_; }
    // The place on the screen the hint was given for, where it has one.
    std::optional<math::Point2<int>> stored_position() const {
        return has_stored_position_ ? std::optional(stored_position_) : std::nullopt;
    }
    GameSession& session() const { return session_; }
    // What the balloon points at on the screen: the area the hint's properties name (about the
    // stored point where there is one), else its point; none for a hint without a place, whose
    // balloon stands in the corner.
    const std::optional<Kavo::Rect>& aim() const { return aim_; }
    vexlo::Tooltip& balloon() const { return *balloon_; }
    TextWithButton& balloon_content() const;
    const Kavo::MemoryImage& shade() const { return shade_; }

protected:
    void on_calculate() override;
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    void build_balloon();
    // Builds the balloon and places it by the hint's point, off what it must leave in sight.
    void show_balloon();
    void rebuild_shade();
    // Builds and places the balloon again once the constructor has read every property.
    void balloon_changed();
    void shade_changed();

    GameSession& session_;
    std::string hint_;
    std::string unfade_image_path_;
    math::Point2<int> unfade_image_position_;
    float fader_alpha_ = 0.5f;
    bool close_requested_ = false;
    Kavo::MemoryImage shade_;
    math::Point2<int> balloon_position_;
    int balloon_gap_ = 20;
    math::Point2<int> pointed_from_;
    math::Point2<int> pointed_to_;
    math::Point2<int> stored_position_;
    bool has_stored_position_ = false;
    std::vector<Kavo::Rect> in_sight_;
    BalloonSearch search_ = BalloonSearch::rows_first;
    std::optional<Reach> reach_;
    std::optional<Kavo::Rect> aim_;
    std::optional<Kavo::Rect> learnt_aim_;
    std::string balloon_base_;
    std::shared_ptr<vexlo::Tooltip> balloon_;
    FaderPushScreenEffect fader_;
    bool constructed_ = false;
    // Last, so that its updaters go before what they touch.
    vexlo::VexloPropertyHolder hint_properties_;
};

// The shade's pixels: black at the opacity (clamped to 0..1) out of 255.
void fill_shade(Kavo::MemoryImage& shade, float opacity);
// Each shade pixel under the image keeps (255 - the image's alpha) / 255 of its alpha;
// image pixels off the shade are skipped.
void cut_unfade_hole(Kavo::MemoryImage& shade, const math::Point2<int>& position, Kavo::Image& image);

} // namespace tarvo::verdel
