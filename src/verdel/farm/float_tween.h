#pragma once
// One float that moves linearly from where it stands to a target over a
// given time; the shop entries fade and fill with it.
namespace tarvo::verdel {

class FloatTween {
public:
    explicit FloatTween(float x = 0) : value_(x), start_(x), target_(x) {}

    // Starts from the current value; a duration of 0 or less is ignored.
    void start(float target, float duration);
    // Jumps a running tween to its target.
    void finish();
    // Halts a running tween where it stands.
    void stop() { active_ = false; }
    // Advances a running tween; false when none was running (true on the
    // step that ends one).
    bool update(float dt);
    // Sets the value only: a running tween overwrites it at its next update.
    void set(float x) { value_ = x; }
    float value() const { return value_; }
    bool is_active() const { return active_; }

private:
    float value_;
    bool active_ = false;
    float start_;
    float target_;
    float duration_ = 0;
    float elapsed_ = 0;
};

} // namespace tarvo::verdel
