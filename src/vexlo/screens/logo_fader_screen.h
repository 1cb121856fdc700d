#pragma once
// Logos over a plain background, one after the other, each fading in,
// staying and fading out; then the finish handler. A click or a key skips
// the rest. Time advances by a fixed step per drawn step, so with no frames
// drawn it stands still.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "vexlo/screens/basic_screen.h"

namespace Kavo {
class Graphics;
class Image;
}

namespace tarvo::vexlo {

class LogoFaderObject {
public:
    virtual ~LogoFaderObject() = default;
    // `opacity` lies in (0, 1].
    virtual void draw(Kavo::Graphics& g, float opacity) = 0;
    // Whether its picture depends on the opacity alone: then a step that keeps the opacity shows the
    // frame already on screen, which is not drawn again.
    virtual bool still() const { return false; }
    // Where its drawing can show anything but the background, at any opacity (empty where nowhere);
    // none where that is not known. Only there does a next frame of the screen change.
    virtual std::optional<Kavo::Rect> drawn_area() { return std::nullopt; }
};

// One image stretched over the fixed 800 x 600 layout.
class ImageLogoFaderObject : public LogoFaderObject {
public:
    explicit ImageLogoFaderObject(std::shared_ptr<Kavo::Image> image) : image_(std::move(image)) {}
    void draw(Kavo::Graphics& g, float opacity) override;
    bool still() const override { return true; }
    // Around its pixels that are not fully transparent, as stretched; found once.
    std::optional<Kavo::Rect> drawn_area() override;

private:
    std::shared_ptr<Kavo::Image> image_;
    bool area_found_ = false;
    std::optional<Kavo::Rect> area_;
};

// A Flash movie over the whole application, faded by a black cover over it.
// The framework's Flash widget plays nothing here, so only the cover shows.
class FlashLogoFaderObject : public LogoFaderObject {
public:
    explicit FlashLogoFaderObject(const std::string& movie_file);
    ~FlashLogoFaderObject() override;
    void draw(Kavo::Graphics& g, float opacity) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

class LogoFaderScreen : public BasicScreen {
public:
    explicit LogoFaderScreen(ScreenSystem& screen_system);
    ~LogoFaderScreen() override;

    void add_image(std::shared_ptr<Kavo::Image> image);
    void add_logo(std::shared_ptr<LogoFaderObject> logo);
    void set_show_time(float seconds);
    void set_fade_time(float seconds);
    void set_time_step(float seconds);
    // The background: the application's area, filled with `color` at every draw.
    void set_background_color(const Kavo::Color& color);
    void set_on_finish(std::function<void()> handler);

    // 0 idle or finished, 1 fading in, 2 showing, 3 fading out.
    int phase() const;
    // Whether the last frame was drawn only where it changed, over the frame before it.
    bool drew_in_part() const;

protected:
    void on_calculate() override;
    void on_draw(Kavo::Graphics& g) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
