#pragma once
// A medal of the trophy room: a still picture that shows a second,
// highlight picture while the cursor is over one of the medal's visible
// pixels (set an alpha mask with set_input_mask to follow its outline).
#include "vexlo/gui/image_spot.h"
#include "vexlo/gui/static_image.h"

namespace tarvo::verdel {

class MedalStaticImage : public vexlo::StaticImage {
public:
    // No skin path: the owner sets the picture and places the medal.
    MedalStaticImage();
    ~MedalStaticImage() override;

    // Not owned. Drawn whole over the medal while hovered.
    void set_hover_image(Kavo::Image* image);
    Kavo::Image* hover_image() const { return hover_spot_.image(); }
    bool is_hovered() const { return hovered_; }

    void on_draw(Kavo::Graphics& g) override;
    void on_cursor_move(int x, int y) override;
    void on_cursor_leave() override;

private:
    vexlo::ImageSpot hover_spot_;
    bool hovered_ = false;
};

} // namespace tarvo::verdel
