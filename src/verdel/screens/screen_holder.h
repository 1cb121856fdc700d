#pragma once
// The single owner of at most one screen. Making a screen in it destroys the
// one held before, and only then builds the new one: a screen's constructor
// and destructor may claim and release what one screen at a time may have (the
// farm's screen controls, the town's view), so the successor is never built
// while its predecessor still lives. The holder is already empty while the old
// screen is destroyed, so a screen may empty its own holder (for example in its
// on_hide).
#include <memory>
#include <utility>

namespace tarvo::verdel {

template <class ScreenType>
class ScreenHolder {
public:
    ScreenHolder() = default;
    ScreenHolder(const ScreenHolder&) = delete;
    ScreenHolder& operator=(const ScreenHolder&) = delete;
    ~ScreenHolder() { reset(); }

    // Destroys the held screen, then builds a `Made` from `args`; returns it.
    template <class Made, class... Args>
    Made& emplace(Args&&... args) {
        reset();
        auto made = std::make_unique<Made>(std::forward<Args>(args)...);
        Made& result = *made;
        screen_ = std::move(made);
        return result;
    }
    void reset() {
        std::unique_ptr<ScreenType> old = std::move(screen_);
        old.reset();
    }
    ScreenType* get() const { return screen_.get(); }
    ScreenType* operator->() const { return screen_.get(); }
    explicit operator bool() const { return screen_ != nullptr; }

private:
    std::unique_ptr<ScreenType> screen_;
};

} // namespace tarvo::verdel
