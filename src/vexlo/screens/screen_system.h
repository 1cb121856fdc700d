#pragma once
// The stack of screens the player sees and the queue of requests that change
// it. Requests only queue; `update` carries them out at the start of the next
// game step, so a screen may ask for its own removal or for a new screen from
// inside its hooks without the stack changing under it. Screens are not
// owned here. Main thread only.
#include <memory>

namespace tarvo::screens {

class Screen;

class ScreenSystem {
public:
    ScreenSystem();
    virtual ~ScreenSystem();
    ScreenSystem(const ScreenSystem&) = delete;
    ScreenSystem& operator=(const ScreenSystem&) = delete;

    void push_screen(Screen* screen);
    void push_modal_screen(Screen* screen);
    void pop_screen();
    void pop_all_screens();

    bool has_no_requests() const;
    // Entries of destroyed screens still count.
    bool is_empty() const;
    // The top entry; null when the stack is empty or its screen was destroyed.
    Screen* top_screen() const;
    bool contains(const Screen* screen) const;

    // Once per game step: the queued requests, the back end's step, then
    // `on_calculate` of every active screen from the bottom up.
    void update();

protected:
    virtual void on_push_requested(Screen* screen) { (void)screen; }
    virtual void on_push_modal_requested(Screen* screen) { (void)screen; }
    virtual void on_pop_requested() {}
    virtual void add_screen(Screen* screen) { (void)screen; }
    virtual void add_modal_screen(Screen* screen) { (void)screen; }
    // The top entry is still on the stack while this runs.
    virtual void remove_top_screen() {}
    virtual void update_back_end() {}

private:
    friend class Screen;
    // A screen is being destroyed: its stack entry becomes null (queueing a
    // pop when it was the active top) and its queued pushes are dropped.
    void forget_screen(Screen* screen);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Screen {
public:
    explicit Screen(ScreenSystem& screen_system);
    // Forgets itself in the screen system; see ScreenSystem::forget_screen.
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    ScreenSystem& screen_system() const;
    bool is_active() const;
    bool is_modal() const;
    // Calls on_activate or on_deactivate only when the value changes.
    void set_active(bool active);
    void deactivate();

protected:
    virtual void on_activate() {}
    virtual void on_deactivate() {}
    // A request was queued while this screen was the top and not modal.
    virtual void on_request() {}
    virtual void on_show() {}
    virtual void on_hide() {}
    // Any request was queued while this screen was the top.
    virtual void on_requests_queued() {}
    virtual void on_calculate() {}

private:
    friend class ScreenSystem;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::screens
