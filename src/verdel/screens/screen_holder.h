#pragma once
// The single owner of at most one screen. Putting a screen in destroys the one
// held before; emptying destroys the held one. The holder is already in its
// new state while the old screen is destroyed, so a screen may empty its own
// holder (for example in its on_hide).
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

    // Returns the screen now held.
    ScreenType& reset(std::unique_ptr<ScreenType> screen) {
        std::unique_ptr<ScreenType> old = std::exchange(screen_, std::move(screen));
        old.reset();
        return *screen_;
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
