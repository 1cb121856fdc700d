#pragma once
// A control that shows one still picture named by a skin path (a background
// piece, an icon, a portrait). The picture is cut to the control's size
// unless a scale stretches it; the control takes no input.
#include <memory>
#include <string>

#include "vexlo/gui/basic_static.h"

namespace tarvo::vexlo {

class StaticImage : public BasicStatic {
public:
    // Position and size from the skin; the picture is the file of the path's
    // "path" attribute, else the image resource named by the path itself.
    explicit StaticImage(const std::string& skin_path);
    StaticImage(Control& parent, const std::string& skin_path);
    ~StaticImage() override;

    const std::string& skin_path() const;
    // Loads the picture of another path; the current path loads nothing.
    void set_skin_path(const std::string& skin_path);
    // Not owned. An image resizes the control to it; null keeps the size and shows nothing.
    void set_image(Kavo::Image* image);
    Kavo::Image* image() const;
    void set_scale(float scale);
    float scale() const;
    // (0, 0) without a picture.
    math::Dimensions2<int> image_dimensions() const;

    void on_draw(Kavo::Graphics& g) override;

protected:
    void on_resized() override;

private:
    void load_image();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
