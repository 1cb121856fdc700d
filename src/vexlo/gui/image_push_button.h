#pragma once
// Buttons whose face is a set of skin images, one per state. The push button
// stretches the image of its state (normal, hovered, pressed, disabled) to
// its size; the check button adds a checked flag, toggled by each click,
// with a second set of images and a handler told of every change. Images
// are not owned (skin resources); any may be null, and a null image shows
// nothing while it is current.
#include <functional>
#include <memory>
#include <string>

#include "vexlo/gui/basic_button.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {

class ImagePushButton : public BasicButton {
public:
    // Unless the path is empty, the images are the resources path + "/normal",
    // "/active", "/selected" and "/disabled".
    ImagePushButton(Control& parent, const std::string& skin_path);
    ~ImagePushButton() override;

    // Also makes it the current image. The setters request no redraw.
    void set_normal_image(Kavo::Image* image);
    void set_active_image(Kavo::Image* image);
    void set_selected_image(Kavo::Image* image);
    void set_disabled_image(Kavo::Image* image);
    Kavo::Image* current_image() const;

    bool is_push_button() const override { return true; }
    void on_draw(Kavo::Graphics& g) override;

protected:
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

private:
    void show(Kavo::Image* image);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class ImageCheckButton : public BasicButton {
public:
    // The images path + "/normal", "/active", "/selected", "/disabled" and
    // the same with "checked-" ("/checked-normal"); unchecked.
    ImageCheckButton(Control& parent, const std::string& skin_path);
    ~ImageCheckButton() override;

    // Told the new state at every change, also by set_checked.
    void set_on_check(std::function<void(bool)> handler);
    // Nothing when the value is the current one.
    void set_checked(bool checked);
    bool is_checked() const;
    Kavo::Image* current_image() const;

    void on_draw(Kavo::Graphics& g) override;

protected:
    void on_selected() override;
    // Every release toggles the flag.
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

private:
    // Chooses the image of the state and requests a redraw.
    void update_image();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
