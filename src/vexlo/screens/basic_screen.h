#pragma once
// The base of every screen of the game: a stacked screen that owns a tree of
// controls under one root control, loads the skin resources named after its
// skin path, lays a translucent black shade under itself when pushed
// modally, may play a push-screen effect when it comes up, freezes its tree
// while covered, and turns untaken clicks, Enter and Esc into hooks (through
// its root control). Main thread only.
#include <memory>
#include <string>

#include "tarvo/math/dimensions2.h"
#include "vexlo/screens/screen_system.h"

namespace Kavo {
class Graphics;
}

namespace tarvo::vexlo {

class Control;
class PushScreenEffect;
class ScreenControl;
class ScreenSystem;

class BasicScreen : public screens::Screen {
public:
    // The root is a ScreenControl for the skin path; an empty path loads no
    // resources and gives a root without background.
    BasicScreen(ScreenSystem& screen_system, const std::string& skin_path);
    // The given control is the root instead (owned; null leaves none).
    BasicScreen(ScreenSystem& screen_system, const std::string& skin_path, std::unique_ptr<Control> root);
    ~BasicScreen() override;

    ScreenSystem& screen_system() const;
    // Throws std::logic_error "There is no control installed." without a root.
    Control& control() const;
    const std::string& skin_path() const;
    // The root control's size.
    math::Dimensions2<int> dimensions() const;
    // 0..1, stored as the nearest alpha out of 255.
    void set_shade_alpha(float alpha);
    float shade_alpha() const;
    // The shade of a modal screen, then the root.
    void set_visible(bool visible);

protected:
    void on_activate() override;
    void on_deactivate() override;
    void on_show() override;
    void on_hide() override;
    void on_calculate() override;

    // Around the root joining and leaving the widget manager (the screen system calls them).
    virtual void before_attach();
    virtual void after_attach();
    virtual void after_detach();
    virtual void after_detach_done() {}
    // Called by the root control while the screen is the top one and no control took the event.
    virtual void on_cancel() {}
    virtual void on_accept() {}
    virtual void on_select() {}
    // Called by the root control after the background, before the children.
    virtual void on_draw(Kavo::Graphics& g) { (void)g; }
    virtual void on_cursor_move(int x, int y) { (void)x, (void)y; }
    // The effect to play when the screen comes up; owned by the concrete screen.
    virtual PushScreenEffect* create_effect() { return nullptr; }
    // An effect ended by itself (not when covering stopped it).
    virtual void on_effect_finished() {}
    // For a screen whose look changes only where its controls mark themselves dirty (nothing of its
    // own animates): while it is the top screen its root is drawn when marked rather than at every
    // update, so that an unchanged screen costs no drawing. Under another screen it is drawn at every
    // update again, as translucent layers above it are redrawn over it.
    void draw_only_when_marked();

private:
    friend class ScreenSystem;
    friend class ScreenControl;
    // The root or null, for the screen system's attach and detach.
    Control* root() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
