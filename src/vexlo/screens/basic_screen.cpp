/*
 * Ties a screen's root control, its modal shade and its push effect to the widget manager and to
 * the calls of the screen system. before_attach adds the shade, after_attach may lay an effect
 * control on top and hide the screen, and on_calculate then steps the effect until it ends or
 * on_deactivate cuts it short. Activation and deactivation switch the root's widget flags, while
 * showing and hiding decide whether a still root is marked at every update. All of this works on
 * one Impl, whose effect pointer is set just while an effect plays.
 */
#include "vexlo/screens/basic_screen.h"

#include <algorithm>
#include <cmath>

#include "kavo/widgets/widget_manager.h"
#include "tarvo/report_throw.h"
#include "vexlo/app/app.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/gui/static_fill_rect.h"
#include "vexlo/screens/push_screen_effect.h"
#include "vexlo/screens/screen_control.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

// All six widget flags: a frozen screen's tree is neither updated nor drawn and takes no input.
constexpr int all_widget_flags = Kavo::WIDGET_FLAG_UPDATE | Kavo::WIDGET_FLAG_MARK_DIRTY | Kavo::WIDGET_FLAG_DRAW |
                                 Kavo::WIDGET_FLAG_CLIP | Kavo::WIDGET_FLAG_ALLOW_MOUSE | Kavo::WIDGET_FLAG_ALLOW_FOCUS;
// The shade's alpha under the first modal screen; each open modal screen divides it further.
constexpr int first_shade_alpha = 128;

} // namespace

// Owns the shade, the root and the effect control, but borrows the effect from the concrete
// screen. The manager gets pointers to widgets owned here, so they have to be taken out before
// they are destroyed.
struct BasicScreen::Impl {
    BasicScreen& owner;
    std::string skin_path;
    std::unique_ptr<StaticFillRect> shade;
    std::unique_ptr<Control> root;
    float shade_alpha = 0.0f;
    bool only_when_marked = false;
    PushScreenEffect* effect = nullptr;
    std::unique_ptr<PushScreenEffectControl> effect_control;

    Impl(BasicScreen& owner, std::string skin_path, std::unique_ptr<Control> root)
        : owner(owner), skin_path(std::move(skin_path)), root(std::move(root)) {}

    Kavo::WidgetManager* manager() const { return owner.screen_system().widget_manager(); }

    void add_widget(Control& control) const {
        if (Kavo::WidgetManager* widgets = manager())
            widgets->AddWidget(control.impl());
    }

    void remove_widget(Control& control) const {
        if (Kavo::WidgetManager* widgets = manager())
            widgets->RemoveWidget(control.impl());
    }

    // Keeps the alpha in use rather than the caller's fraction: 0.25 becomes 64 and reads back as
    // about 0.251.
    void set_shade_alpha(int alpha) {
        shade->set_color(Kavo::Color(0, 0, 0, alpha));
        shade_alpha = float(alpha) / 255.0f;
    }

    // A root drawn only when marked is marked where it might have changed unseen.
    void mark_root_if_still() const {
        if (only_when_marked && root)
            root->mark_dirty();
    }

    // A still root marks itself at every update again while another screen lies over it.
    void set_marking_every_update(bool every_update) const {
        if (!only_when_marked || !root)
            return;
        // A root frozen by on_deactivate has no added flags. It falls into the clearing branch and
        // stays at 0, so marking never wakes a covered, frozen tree.
        int& added = root->impl()->mWidgetFlagsMod.mAddFlags;
        if (every_update && added != 0)
            added |= Kavo::WIDGET_FLAG_MARK_DIRTY;
        else
            added &= ~Kavo::WIDGET_FLAG_MARK_DIRTY;
    }

    void set_root_flags(int add, int remove) const {
        if (root)
            root->impl()->mWidgetFlagsMod = Kavo::FlagsMod{add, remove};
    }

    // Ends a running effect: its control leaves, the effect finishes and the screen shows again.
    void end_effect() {
        // Needs a running effect, which both callers check. finish() runs with the control gone
        // and is_running() false, but with the screen still hidden.
        remove_widget(*effect_control);
        effect->set_running(false);
        effect->finish();
        effect = nullptr;
        effect_control->set_effect(nullptr);
        owner.set_visible(true);
    }
};

BasicScreen::BasicScreen(ScreenSystem& screen_system, const std::string& skin_path)
    : BasicScreen(screen_system, skin_path, nullptr) {
    // Built after the delegated constructor has loaded the skin resources, since a ScreenControl
    // looks up its background while it is constructed.
    impl_->root = std::make_unique<ScreenControl>(skin_path, *this);
}

BasicScreen::BasicScreen(ScreenSystem& screen_system, const std::string& skin_path, std::unique_ptr<Control> root)
    : Screen(screen_system), impl_(std::make_unique<Impl>(*this, skin_path, std::move(root))) {
    if (Skin* main = skin(); main && !skin_path.empty())
        main->load_resources(skin_path);
    const math::Dimensions2<int>& layout = screen_dimensions();
    impl_->shade = std::make_unique<StaticFillRect>(std::string());
    impl_->shade->set_rect({0, 0, layout.width(), layout.height()});
    // Fixed at construction from the modal screens open then: 0, 1 and 2 of them give 128, 64 and
    // 42. The max keeps the divisor at 1 or more.
    impl_->set_shade_alpha(first_shade_alpha / (std::max(screen_system.modal_count(), 0) + 1));
    impl_->shade->hide();
    impl_->effect_control = std::make_unique<PushScreenEffectControl>();
    impl_->effect_control->set_position({0, 0});
    impl_->effect_control->set_dimensions(layout);
}

BasicScreen::~BasicScreen() {
    impl_->remove_widget(*impl_->effect_control);
    impl_->remove_widget(*impl_->shade);
    if (impl_->root) {
        // A root of the screen's own kind takes itself out; any other is taken out here.
        impl_->remove_widget(*impl_->root);
        impl_->root.reset();
    }
    // Freed after the root is gone, so that no root is left drawing from these resources.
    if (Skin* main = skin(); main && !impl_->skin_path.empty())
        main->free_resources(impl_->skin_path);
    screen_system().forget_screen(this);
}

// The downcast rests on the constructors, which take this derived type and hand it to the base.
ScreenSystem& BasicScreen::screen_system() const { return static_cast<ScreenSystem&>(Screen::screen_system()); }

Control& BasicScreen::control() const {
    if (!impl_->root)
        throw_logic_error({__FILE__, __LINE__, "tarvo::vexlo::BasicScreen::control"}, "There is no control installed.");
    return *impl_->root;
}

Control* BasicScreen::root() const { return impl_->root.get(); }

const std::string& BasicScreen::skin_path() const { return impl_->skin_path; }

// Goes through control(), so it throws as well when there is no root.
math::Dimensions2<int> BasicScreen::dimensions() const { return control().dimensions(); }

// The added half rounds to the nearest step: 0.25 gives 63.75, then 64.25, and is cut to 64.
void BasicScreen::set_shade_alpha(float alpha) { impl_->set_shade_alpha(int(std::trunc(alpha * 255.0f + 0.5f))); }

float BasicScreen::shade_alpha() const { return impl_->shade_alpha; }

void BasicScreen::set_visible(bool visible) {
    if (is_modal())
        impl_->shade->set_visible(visible);
    if (impl_->root)
        impl_->root->set_visible(visible);
}

// Records the choice only; the root's flags follow at the next on_activate or on_show.
void BasicScreen::draw_only_when_marked() { impl_->only_when_marked = true; }

void BasicScreen::on_activate() {
    // While an effect plays, the shade stays hidden as after_attach left it; end_effect shows it
    // together with the root.
    if (is_modal() && !impl_->effect)
        impl_->shade->set_visible(true);
    const int marking = impl_->only_when_marked ? Kavo::WIDGET_FLAG_MARK_DIRTY : 0;
    impl_->set_root_flags(all_widget_flags & ~marking, 0);
    // Whatever changed while the tree was frozen shows once.
    impl_->mark_root_if_still();
}

// The effect has to end first: end_effect makes the whole screen visible, shade included, so a
// shade hidden before it would come back.
void BasicScreen::on_deactivate() {
    if (impl_->effect)
        impl_->end_effect();
    if (is_modal())
        impl_->shade->hide();
    impl_->set_root_flags(0, all_widget_flags);
}

void BasicScreen::on_show() {
    screen_system().set_cursor(0);
    // A screen coming back on top may show what changed under the one that covered it.
    impl_->set_marking_every_update(false);
    impl_->mark_root_if_still();
    // Another kind of root keeps its own position.
    if (auto* screen_root = dynamic_cast<ScreenControl*>(impl_->root.get()))
        screen_root->set_centered(is_modal());
}

void BasicScreen::on_hide() { impl_->set_marking_every_update(true); }

void BasicScreen::on_calculate() {
    PushScreenEffectControl& effect_control = *impl_->effect_control;
    if (!impl_->effect)
        return;
    // Marked before the check below, because only a drawn effect control sets the flag that the
    // next step waits for.
    effect_control.mark_dirty();
    // The effect advances only in steps after a frame showed it.
    if (!effect_control.was_drawn() && animations_wait_for_frames())
        return;
    effect_control.clear_drawn();
    if (impl_->effect->step())
        return;
    // The screen is visible and the effect pointer cleared before the hook runs.
    impl_->end_effect();
    on_effect_finished();
}

void BasicScreen::before_attach() { impl_->add_widget(*impl_->shade); }

void BasicScreen::after_attach() {
    PushScreenEffect* effect = create_effect();
    if (!effect)
        return;
    // The effect and its control know each other before start(), which may therefore use control()
    // and finds the screen hidden. is_running() turns true only once start() has returned.
    impl_->effect = effect;
    impl_->add_widget(*impl_->effect_control);
    impl_->effect_control->set_effect(effect);
    effect->set_control(impl_->effect_control.get());
    set_visible(false);
    effect->start();
    effect->set_running(true);
}

// The effect control is not handled here; end_effect or the destructor takes it out.
void BasicScreen::after_detach() { impl_->remove_widget(*impl_->shade); }

} // namespace tarvo::vexlo
