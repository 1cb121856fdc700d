/*
 * Keeps the stack of screens and applies push and pop requests to it in queue order. The push and
 * pop calls append to the queue and notify the current top screen; `update` then runs the queue,
 * lets the back end step and calls `on_calculate` on the active screens. Running a request changes
 * the stack, the back end's hooks and the screen's show, hide and activation state together. A
 * destroyed screen leaves a null entry, which a later pop clears.
 */
#include "vexlo/screens/screen_system.h"

#include <algorithm>
#include <vector>

namespace tarvo::screens {

namespace {

enum class RequestKind {
    push = 0,
    push_modal = 1,
    pop = 3,
    pop_all = 5
};

struct Request {
    RequestKind kind;
    Screen* screen;
};

bool is_pop_kind(RequestKind kind) { return kind == RequestKind::pop || kind == RequestKind::pop_all; }

} // namespace

struct Screen::Impl {
    ScreenSystem& screen_system;
    bool active = false;
    bool modal = false;
};

struct ScreenSystem::Impl {
    ScreenSystem& owner;
    std::vector<Screen*> stack;
    std::vector<Request> requests;
    std::vector<Request> batch;

    Screen* top() const { return stack.empty() ? nullptr : stack.back(); }

    void queue(RequestKind kind, Screen* screen) {
        // Queued before the hooks run, so a hook that asks `has_no_requests` gets false. A modal
        // top and `pop_all` skip `on_request`; an empty stack or a destroyed top gets neither
        // hook.
        requests.push_back({kind, screen});
        Screen* top_screen = top();
        if (!top_screen)
            return;
        if (kind != RequestKind::pop_all && !top_screen->is_modal())
            top_screen->on_request();
        top_screen->on_requests_queued();
    }

    void remove_entries_of(Screen* screen) { std::erase(stack, screen); }

    void run_requests() {
        while (!requests.empty()) {
            batch.clear();
            // Requests that hooks queue during this batch land in the emptied queue and run in the
            // next round of the loop, still within this call.
            std::swap(batch, requests);
            // Index loop: a request may queue more into `requests`, never into `batch`.
            for (size_t i = 0; i < batch.size(); ++i)
                run(batch[i]);
        }
    }

    void run(const Request& request) {
        switch (request.kind) {
        case RequestKind::push: do_push(request.screen); break;
        case RequestKind::push_modal: do_push_modal(request.screen); break;
        case RequestKind::pop: do_pop(); break;
        // Each screen uncovered on the way is shown and activated before its own pop hides it.
        case RequestKind::pop_all:
            while (!stack.empty())
                do_pop();
            break;
        }
    }

    void do_push(Screen* screen) {
        if (Screen* covered = top()) {
            covered->deactivate();
            covered->on_hide();
        }
        // A screen has at most one entry, so pushing it again moves it to the top: A, B, C becomes
        // A, C, B when B is pushed.
        remove_entries_of(screen);
        // A screen once pushed modally leaves as a normal one now, so the back
        // end's count of modal screens stays true.
        screen->impl_->modal = false;
        stack.push_back(screen);
        owner.add_screen(screen);
        screen->on_show();
        screen->set_active(true);
    }

    void do_push_modal(Screen* screen) {
        // Unlike in `do_push`, the covered screen is hidden but not deactivated, so an active one
        // still gets `on_calculate` under the modal screen.
        if (Screen* covered = top())
            covered->on_hide();
        remove_entries_of(screen);
        screen->impl_->modal = true;
        stack.push_back(screen);
        owner.add_modal_screen(screen);
        screen->on_show();
        screen->set_active(true);
    }

    void do_pop() {
        // With entries A, null, B the first round removes B, the second removes the null entry,
        // and A is shown and activated. On an empty stack nothing happens.
        while (!stack.empty()) {
            if (Screen* leaving = top()) {
                leaving->deactivate();
                leaving->on_hide();
            }
            owner.remove_top_screen();
            stack.pop_back();
            if (stack.empty())
                return;
            if (Screen* shown = top()) {
                shown->on_show();
                shown->set_active(true);
                return;
            }
            // A destroyed screen's entry: one pop clears it too.
        }
    }
};

ScreenSystem::ScreenSystem() : impl_(std::make_unique<Impl>(Impl{*this, {}, {}, {}})) {}
ScreenSystem::~ScreenSystem() = default;

void ScreenSystem::push_screen(Screen* screen) {
    on_push_requested(screen);
    impl_->queue(RequestKind::push, screen);
}

void ScreenSystem::push_modal_screen(Screen* screen) {
    on_push_modal_requested(screen);
    impl_->queue(RequestKind::push_modal, screen);
}

void ScreenSystem::pop_screen() {
    on_pop_requested();
    impl_->queue(RequestKind::pop, nullptr);
}

void ScreenSystem::pop_all_screens() { impl_->queue(RequestKind::pop_all, nullptr); }

bool ScreenSystem::has_no_requests() const { return impl_->requests.empty(); }

bool ScreenSystem::is_empty() const { return impl_->stack.empty(); }

Screen* ScreenSystem::top_screen() const { return impl_->top(); }

bool ScreenSystem::contains(const Screen* screen) const {
    return std::find(impl_->stack.begin(), impl_->stack.end(), screen) != impl_->stack.end();
}

void ScreenSystem::update() {
    impl_->run_requests();
    update_back_end();
    for (size_t i = 0; i < impl_->stack.size(); ++i)
        if (Screen* screen = impl_->stack[i]; screen && screen->is_active())
            screen->on_calculate();
}

void ScreenSystem::forget_screen(Screen* screen) {
    auto& requests = impl_->requests;
    auto& stack = impl_->stack;
    if (const auto entry = std::find(stack.begin(), stack.end(), screen); entry != stack.end()) {
        const bool pop_queued =
            std::any_of(requests.begin(), requests.end(), [](const Request& r) { return is_pop_kind(r.kind); });
        // A pop already queued would clear this entry, and a second one would then take the screen
        // below it too.
        if (impl_->top() == screen && screen->is_active() && !pop_queued)
            pop_screen();
        *entry = nullptr;
    }
    // Queued pushes of the dying screen would run on a dead object.
    std::erase_if(requests, [screen](const Request& r) { return r.screen == screen; });
}

Screen::Screen(ScreenSystem& screen_system) : impl_(std::make_unique<Impl>(Impl{screen_system})) {}

Screen::~Screen() { impl_->screen_system.forget_screen(this); }

ScreenSystem& Screen::screen_system() const { return impl_->screen_system; }
bool Screen::is_active() const { return impl_->active; }
bool Screen::is_modal() const { return impl_->modal; }

void Screen::set_active(bool active) {
    if (active == impl_->active)
        return;
    // Set before the hook, so `is_active` already gives the new value inside it.
    impl_->active = active;
    if (active)
        on_activate();
    else
        on_deactivate();
}

void Screen::deactivate() { set_active(false); }

} // namespace tarvo::screens
